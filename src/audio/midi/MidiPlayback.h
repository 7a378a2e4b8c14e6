// MIDI playback: the program's side of the MIDI engine (outside/midiengine).
// It starts the engine at start-up, opens the MIDI play device when playback
// is prepared, starts the engine clock, keeps per-track and per-device state
// so that playback can start in the middle of a piece with the right programs
// and controllers and stop without hanging notes, sends note-offs, and plays
// a MIDI project on its own for the file preview. While the audio output
// renders a movie block by block, each MIDI object that meets the block is
// turned into time-stamped messages (PlayObjectMidiBlock).
//
// Times: the engine's clock counts milliseconds from the start of playback.
// The MIDI clock is the engine time of the block being rendered, the MIDI
// play position the movie position of that block (samples).
//
// Threads: everything here runs where the block renderer runs (the user
// interface thread, or the looping output's timer under the shared audio
// lock); the engine does its timing on its own thread.
#pragma once

#include <cstdint>
#include <functional>

struct ChannelMap;
struct PlayListEntry;
struct PlayUnit;
struct ProjektInfo;
struct SampleInfo;

// The last known state of the 16 channels of one output device, for chasing
// controllers and programs when playback starts in mid-piece. 0xFF (0xFFFF
// for pitch bends) is unset; each value has the movie time (ms) it was set at.
class MIDIStatusStruct {
 public:
  MIDIStatusStruct() { Reset(); }
  virtual ~MIDIStatusStruct() = default;
  // Every value unset, every stamp earlier than any real time.
  void Reset();

  uint8_t ms_Controllers[16 * 128];  // channel * 128 + controller
  uint8_t ms_Programs[16];
  uint8_t ms_Pressure[16];
  uint16_t ms_PitchBend[16];  // second data byte * 128 + first
  int32_t ms_Stamps[2096];    // controllers, programs, pressures, bends
};
constexpr int kStampProgram = 2048;
constexpr int kStampPressure = 2064;
constexpr int kStampBend = 2080;

// What one track has sent to the engine.
struct MidiTrackState {
  uint32_t mts_Flags = 0;        // MTS_*; bits 16..31: sustain down on channel (bit - 16)
  uint8_t mts_Notes[16 * 128] = {};  // note-ons not yet answered, at most 64
  int16_t mts_Shifts[16 * 128] = {};  // quantise shift of the last note-on (ms)
  MIDIStatusStruct mts_Status;
  SampleInfo* mts_Track = nullptr;
  uint8_t mts_Active = 0;
  int32_t mts_LastScheduled = -1;  // movie position of the last block; -1 before the first
  int32_t mts_DeviceOpened = 0;
};
constexpr uint32_t MTS_NOTE_SENT = 0x1;
constexpr uint32_t MTS_CHASED = 0x2;
constexpr uint32_t MTS_SUSTAIN_SHIFT = 16;

// The flags of an object's channel map (`cm_Setting`), its enable mask
// (`cm_Values[0]`), its pending notes-off mask (`cm_Value3`), its quantise
// steps per bar (`cm_Reserved`), its volumes (`cm_Bytes2[0..15]`).
constexpr uint8_t CMF_QUANTISE_OWN_START = 0x01;
constexpr uint8_t CMF_ALL_CHANNELS = 0x02;
constexpr uint8_t CMF_NO_CONTROLLERS = 0x04;
constexpr uint8_t CMF_SOUNDING = 0x10;
constexpr uint8_t CMF_FIRST_BLOCK = 0x20;
constexpr uint8_t CMF_NO_CHASE = 0x40;
constexpr uint8_t CMF_SEND_STATE = 0x80;

// The track's state (made on first use with `create`), or null.
MidiTrackState* GetMidiTrackState(SampleInfo* track, bool create);

// The program-wide MIDI state.
struct MidiGlobals {
  int32_t deviceCount = 0;
  bool noHardware = false;
  bool firstUse = true;
  bool playing = false;
  int32_t lastRunMessages = 0;  // messages of the scheduler's last run
  int32_t playPosition = 0;     // movie position of the block being rendered
  double clockMs = 0;           // engine time of that block
  int32_t lastJobResult = 0;
};
MidiGlobals& Midi();
// The per-device state (one per output device counted at start-up); null
// before OpenMidiDevice or the preview made it.
MIDIStatusStruct* GetDeviceMidiStatus(int32_t device);

// Start-up ("Initializing MIDI"): starts the engine, counts the devices.
int32_t InitMidi();
// Counts the program's own top-level windows whose title begins with the
// program's name (other programs' windows cannot be seen) and tells the
// engine whether more than one instance runs.
void StartMidiEngine();
int32_t CountWindowsWithTitlePrefix(const char* prefix);
// The "MidiPlayDevice" setting.
int32_t GetMidiPlayDevice();
int32_t OpenMidiDevice(ProjektInfo* project, int32_t device, bool first);
// 1 to go on with playback, 0 to abort it.
int32_t PrepareMidiPlayback(ProjektInfo* project, bool force);
void StartMidiPlayback();
int32_t StopMidiPlayback(ProjektInfo* project);
void AdvanceMidiClock(ProjektInfo* project, int32_t samples);
// How the stop waits for the note-offs to reach the device (ms); a test
// puts its own in and gets the old one back.
std::function<void(int32_t)> SetMidiStopWait(std::function<void(int32_t)> wait);

// The notes-off family (masks: a bit per channel).
void SendTrackNotesOff(SampleInfo* track, ProjektInfo* project, int32_t seconds, int32_t milliseconds, int32_t device,
                       uint32_t mask);
void SendTrackNotesOffAtPosition(ProjektInfo* project, int32_t position, SampleInfo* track, int32_t device, uint32_t mask);
void SendNotesOffAllTracks(ProjektInfo* project, int32_t position, uint32_t mask, int32_t skipTrack);
int32_t SendObjectEndNotesOff(ProjektInfo* project, SampleInfo* track, PlayListEntry* object, int32_t end,
                              int32_t blockStart, int32_t blockEnd, uint32_t mask);
void SendTrackNotesOffNow(ProjektInfo* project, SampleInfo* track, bool atOnce);
int32_t SendAllNotesOff(ProjektInfo* project);

// The file preview: the MIDI project alone from `start` (samples) on
// `device` (-1: the MIDI play device).
int32_t PlayMidiProjectPreview(ProjektInfo* project, int32_t start, int32_t device);
// The file preview of a MIDI file: read into a project of its own (kept
// until the next preview or FreeMidiFilePreview) and played from its start;
// false when the file cannot be read or no device plays it.
bool PlayMidiFilePreview(const char* path);
void FreeMidiFilePreview();
// True while the preview of `path` plays (until its end time).
bool IsMidiPreviewRunning(const char* path);
bool ProjectHasMidiObjects(ProjektInfo* project, bool inRange);
void RequestMidiObjectRestart(PlayListEntry* object);
void ReportMidiDeviceError(int32_t device);

// Block scheduling: the object's events in [MIDI play position, + length)
// to the engine; the block length, or 0 when nothing was scheduled.
int32_t PlayObjectMidiBlock(ProjektInfo* project, PlayUnit* unit, PlayListEntry* object, SampleInfo* track,
                            int32_t length, bool atOnce);
// Every MIDI object of the movie for one block, then the clock moves on.
void PlayMovieMidiBlock(ProjektInfo* project, PlayUnit* unit, int32_t length);
void ChaseTrackMidiState(ProjektInfo* project, SampleInfo* track, int32_t position);
void ChaseObjectMidiState(SampleInfo* track, PlayListEntry* object, int32_t position, MIDIStatusStruct* status);
// The index of the first event at or after `seconds` - 0.002, or -1.
int32_t FindMidiEventAtSeconds(const struct MidiEvent* events, int32_t count, double seconds);

// The playback services of MIDI for the play units and the audio output.
void InstallMidiPlaybackServices();
