// The outside MIDI engine: it owns the MIDI output devices and the MIDI
// clock. The program hands it batches of time-stamped messages; the engine
// keeps them in one time-ordered queue and sends each when the clock reaches
// its time, on a thread of its own.
//
// What the program relies on: the messages of one device go out in the order
// of their time stamps, also across batches (equal stamps in the order they
// were handed over); the clock starts at 0 with `_startMidiTimer`; a flush
// drops only what is not yet due.
//
// Devices: the General MIDI synthesizer (FluidSynth with the system's GM
// sound font) is device 0 when it can be had, then the output ports of the
// ALSA sequencer. For tests and renders the devices can be replaced by
// recording sinks, and the clock by one the caller steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace midiengine {

// One message handed to the engine (16 bytes): its engine time, then the
// message (status, two data bytes, a spare byte).
struct MidiEngineEvent {
  uint16_t seconds;
  uint16_t zero;
  uint16_t milliseconds;  // 0..999
  uint16_t track;         // the source track of a MIDI project's event, else 0
  uint8_t message[4];
  uint32_t spare;
};
static_assert(sizeof(MidiEngineEvent) == 16);

// The argument of `_startMidiTimer` (8 bytes): 1000, 1000 and 1.
struct MidiTimerSetup {
  uint32_t resolution;
  uint16_t rate;
  uint16_t mode;
};
static_assert(sizeof(MidiTimerSetup) == 8);

// What `_getMidiTime` fills: the fields of a `MidiEngineEvent`'s time.
struct MidiEngineTime {
  uint16_t seconds;
  uint16_t zero;
  uint16_t milliseconds;
  uint16_t spare;
};

// Messages this close to the clock (ms) are due: they have gone to the
// device's output, which a flush does not take back.
constexpr int64_t kOutputLeadMs = 10;
// Most messages the engine's queue holds; a batch beyond it is refused as
// an overload.
constexpr int kMaxQueuedMessages = 1 << 20;

// The engine's eight calls.
int _InitMidiEngine(int multipleInstances);
// Opens the output device; 0 on success.
int _initMidiDevice(int device, int flags);
// Starts the clock from 0; 0 on success.
int _startMidiTimer(const MidiTimerSetup* setup);
void _resetMidiSynch();
// Takes a copy of `count` messages for `device`; negative when overloaded
// (or for a device that is not open), else 0.
int _startMidiJob(int count, int flags, const MidiEngineEvent* events, int device);
void _getMidiTime(MidiEngineTime* time);
// Drops every message not yet due (later than the clock + kOutputLeadMs).
void _flushAllJobs();
// Stops the clock and the output; what was queued is dropped.
void _stopMidi();

// The output and input devices, as the backends count them.
int MidiOutputDeviceCount();
int MidiInputDeviceCount();
std::string MidiOutputDeviceName(int device);

// A message as a device received it: the stamp it was handed over with and
// the clock when it went out (both milliseconds of engine time).
struct SentMessage {
  int device;
  uint8_t message[3];
  int64_t stampMs;
  int64_t sentMs;
};

// Tests and renders: `devices` recording devices replace the backends, and
// the clock moves only by StepMidiClock (no thread), or with `realClock` in
// real time on the engine's thread. 0 devices goes back to the backends and
// the real clock.
void UseRecordingDevices(int devices, bool realClock = false);
// Moves the stepped clock on by `ms` and sends what falls due, in order.
void StepMidiClock(int64_t ms);
// What the recording devices received since the last call, and the sizes of
// the batches handed over since then.
std::vector<SentMessage> TakeSentMessages();
std::vector<int> TakeJobSizes();

// Renders: device 0 becomes FluidSynth with `soundFont`, writing a 16-bit
// stereo wave file of `sampleRate` through its file renderer; the clock is
// stepped and the sound between two messages is rendered before the later
// one plays. False when the synthesizer or the file cannot be had.
bool StartMidiRender(const char* wavePath, const char* soundFont, int sampleRate);
// Renders the rest up to the stepped clock, closes the file and goes back to
// the backends.
void FinishMidiRender();
// The system's General MIDI sound font, or empty.
std::string DefaultSoundFont();

}  // namespace midiengine
