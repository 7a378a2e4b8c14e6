/*
 * Schedules the events of MIDI objects on the MIDI engine, block by block in step with the
 * playback position. PrepareMidiPlayback opens the device and marks objects for a restart,
 * StartMidiPlayback starts the timer, PlayMovieMidiBlock schedules one block and then moves the
 * clock, and StopMidiPlayback flushes, ends what sounds and stops the engine. The MidiGlobals hold
 * position and clock, a state per track counts the notes that still need a note-off, and a status
 * per device collects controller values when playback starts in mid-piece. The file preview
 * differs: it hands over the whole piece at once and keeps its own note list.
 */
#include "audio/midi/MidiPlayback.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/midi/MidiProjects.h"
#include "audio/output/AudioServices.h"
#include "audio/output/PeakMeters.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "outside/midiengine/MidiEngine.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

using midiengine::MidiEngineEvent;

namespace {

constexpr int kBatch = 1024;
// Smaller than kBatch, so a batch of the initial state goes out before the buffer is quite full.
constexpr int kStateBatch = 1008;
// Caps the count per note and with it the number of note-offs that one note can cause at a stop.
constexpr int kMaxNoteCount = 64;
constexpr int kMaxTracks = 128;
constexpr char kTrackStateKind[] = "midi track state";
constexpr char kPlaybackProjectKind[] = "midi playback project";

const midiengine::MidiTimerSetup kTimerSetup = {1000, 1000, 1};

// A staging entry: the message, then room for the scheduler's own use.
struct StagedEntry {
  MidiEngineEvent event;
  int64_t timeMs;  // engine time, for sorting
  uint8_t scratch[16];
};
static_assert(sizeof(StagedEntry) == 40);

// The senders have buffers of their own, so note-offs sent while another job is being staged don't
// overwrite it. g_Packed is shared, because SendMidiJob fills it and hands it over in one step.
StagedEntry g_SchedulerStage[kBatch];
StagedEntry g_NotesOffStage[kBatch];
StagedEntry g_AllNotesOffStage[kBatch];
MidiEngineEvent g_Packed[kBatch];
MidiEngineEvent g_PreviewStage[kBatch];

// Sized once from the device count when first needed and kept from then on; GetDeviceMidiStatus
// answers null until then.
std::unique_ptr<std::vector<MIDIStatusStruct>> g_DeviceStatus;
int64_t g_LastMeterMs = -1000;  // engine time of the last velocity on a meter
// The project StopMidiPlayback falls back on when it is called with null, as the installed stop
// service does.
ProjektInfo* g_PlayingProject = nullptr;
std::string g_PreviewFile;
// In timeGetTime milliseconds, which wrap around; compare by signed difference as
// IsMidiPreviewRunning does.
DWORD g_PreviewEnd = 0;
// The note and sustain messages the running file preview handed to the
// engine, with their engine times, so that its stop can end what sounds.
struct PreviewNote {
  int64_t ms;
  uint8_t status, data1, data2;
};
std::vector<PreviewNote> g_PreviewNotes;
int32_t g_PreviewDevice = 0;

// Returned by reference so that SetMidiStopWait can swap the function in place.
std::function<void(int32_t)>& StopWait() {
  static std::function<void(int32_t)> wait = [](int32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  return wait;
}

// Looked up on every use, not kept: a test may install a table of kinds of
// its own, and a state stored under a kind that table does not hold would
// never be freed with its track.
AttachmentId TrackStateKind() {
  const AttachmentId found = FindAttachmentKind<SampleInfo>(kTrackStateKind);
  if (found >= 0) return found;
  AttachmentKind<SampleInfo> kind;
  kind.name = kTrackStateKind;
  // The track owns its state through this kind: the callback takes the pointer out of the track
  // and deletes it.
  kind.free = [](SampleInfo* track) {
    delete static_cast<MidiTrackState*>(TakeAttachmentData(track, FindAttachmentKind<SampleInfo>(kTrackStateKind)));
  };
  return RegisterAttachmentKind(kind);
}

// Nothing is stored under this kind here; it is registered for its callback, which clears
// g_PlayingProject when that very project is freed, so that a later stop does not use the old
// pointer. An earlier registration is left as it is.
void RegisterPlaybackProjectKind() {
  if (FindAttachmentKind<ProjektInfo>(kPlaybackProjectKind) >= 0) return;
  AttachmentKind<ProjektInfo> kind;
  kind.name = kPlaybackProjectKind;
  kind.free = [](ProjektInfo* project) {
    if (project == g_PlayingProject) g_PlayingProject = nullptr;
  };
  RegisterAttachmentKind(kind);
}

// The fallback also covers a null project and a rate of 0, so the conversions below never divide
// by zero. At 48000, 24000 samples are 500 ms.
int32_t RateOf(const ProjektInfo* project) { return project && project->pi_Periods > 0 ? project->pi_Periods : 44100; }
double SamplesToMs(const ProjektInfo* project, double samples) { return samples * 1000.0 / RateOf(project); }
double MsToSamples(const ProjektInfo* project, double ms) { return ms * RateOf(project) / 1000.0; }

// At least one entry is made even without an output device.
void EnsureDeviceStatus() {
  if (!g_DeviceStatus) g_DeviceStatus = std::make_unique<std::vector<MIDIStatusStruct>>(
                           static_cast<size_t>(std::max(Midi().deviceCount, 1)));
}

// Splits the time into the engine's two fields: 12345 ms becomes 12 s and 345 ms. A negative time
// becomes 0 s and 0xFFFF, the 16-bit form of -1 ms, which stands for sending at once. The whole
// time stays in timeMs for sorting.
void SetEntry(StagedEntry& entry, int64_t timeMs, uint8_t status, uint8_t data1, uint8_t data2, uint16_t track = 0) {
  std::memset(&entry, 0, sizeof entry);
  entry.event.seconds = static_cast<uint16_t>(timeMs < 0 ? 0 : timeMs / 1000);
  entry.event.milliseconds = static_cast<uint16_t>(timeMs < 0 ? 0xFFFF : timeMs % 1000);
  entry.event.track = track;
  entry.event.message[0] = status;
  entry.event.message[1] = data1;
  entry.event.message[2] = data2;
  entry.timeMs = timeMs;
}

// Packs the staged batch and hands it to the engine.
int SendMidiJob(int count, int flags, const StagedEntry* entries, int device) {
  if (count <= 0) return 0;
  // Only the engine's part of each entry is copied; the sort time and the scratch bytes stay
  // behind. The count must not exceed kBatch, the size of g_Packed.
  for (int i = 0; i < count; ++i) g_Packed[i] = entries[i].event;
  Midi().lastJobResult = midiengine::_startMidiJob(count, flags, g_Packed, device);
  return Midi().lastJobResult;
}

// A staging buffer that sends whenever it is full.
class Stage {
 public:
  // The buffer is borrowed and nothing is sent on destruction, so a user must end with Flush or
  // lose the entries still staged.
  Stage(StagedEntry* entries, int device, int limit = kBatch) : entries_(entries), device_(device), limit_(limit) {}
  void Add(int64_t timeMs, uint8_t status, uint8_t data1, uint8_t data2, uint16_t track = 0) {
    SetEntry(entries_[count_++], timeMs, status, data1, data2, track);
    ++total_;
    // After a full batch count() is 0 again. ScheduleObjectMidiEvents reads a 0 right after Add as
    // the sign that a batch has just gone out.
    if (count_ >= limit_) Flush();
  }
  void Flush() {
    // result_ is the answer to the latest batch only, while total_ counts on across batches.
    if (count_) result_ = SendMidiJob(count_, 0, entries_, device_);
    count_ = 0;
  }
  int total() const { return total_; }
  int count() const { return count_; }
  StagedEntry* entries() { return entries_; }
  int result() const { return result_; }

 private:
  StagedEntry* entries_;
  int device_;
  int limit_;
  int count_ = 0;
  int total_ = 0;
  int result_ = 0;
};

bool IsMidiSource(const PlayListEntry* object) {
  return object && object->ple_SourceProjekt && object->ple_SourceSample &&
         (object->ple_SourceSample->si_Kind & SF_MIDI);
}

int64_t EngineNow() {
  midiengine::MidiEngineTime now{};
  midiengine::_getMidiTime(&now);
  return static_cast<int64_t>(now.seconds) * 1000 + now.milliseconds;
}

// Note-offs for every counted note of the channels in `mask`, then the
// sustain releases; the state's flags become 0.
void StageTrackNotesOff(MidiTrackState* state, Stage& stage, int64_t timeMs, uint32_t mask) {
  for (int channel = 0; channel < 16; ++channel) {
    if (!((mask >> channel) & 1)) continue;
    for (int note = 0; note < 128; ++note) {
      // A reference, so counting down also empties the entry; the same note is not ended twice by
      // a later call.
      uint8_t& count = state->mts_Notes[channel * 128 + note];
      if (count > kMaxNoteCount) count = kMaxNoteCount;
      for (; count > 0; --count) stage.Add(timeMs, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0);
    }
  }
  // The pedal flags take one bit per channel from MTS_SUSTAIN_SHIFT up. The shift tests all of
  // them at once and skips the loop when no pedal is down.
  if (state->mts_Flags >> MTS_SUSTAIN_SHIFT) {
    for (int channel = 0; channel < 16; ++channel) {
      const uint32_t bit = 1u << (MTS_SUSTAIN_SHIFT + channel);
      if (!((mask >> channel) & 1) || !(state->mts_Flags & bit)) continue;
      // Controller 64 is the sustain pedal and value 0 lifts it. Without this, notes held by the
      // pedal would ring on after their note-offs.
      stage.Add(timeMs, static_cast<uint8_t>(0xB0 | channel), 64, 0);
      state->mts_Flags &= ~bit;
    }
  }
}

SampleInfo* TrackAt(ProjektInfo* project, int index) {
  int i = 0;
  for (SampleInfo* track : TracksOf(project))
    if (i++ == index) return track;
  return nullptr;
}

}  // namespace

// Puts every value outside what MIDI can send: 0xFF lies above the 7-bit maximum of 127 and 0xFFFF
// above the 14-bit bend maximum of 16383. The stamps become large negative numbers, so the first
// event that is collected counts as later.
void MIDIStatusStruct::Reset() {
  std::memset(ms_Controllers, 0xFF, sizeof ms_Controllers);
  std::memset(ms_Programs, 0xFF, sizeof ms_Programs);
  std::memset(ms_Pressure, 0xFF, sizeof ms_Pressure);
  std::memset(ms_PitchBend, 0xFF, sizeof ms_PitchBend);
  std::memset(ms_Stamps, 0x80, sizeof ms_Stamps);
}

MidiGlobals& Midi() {
  static MidiGlobals globals;
  return globals;
}

// Callers also use the null answer to learn that a device number is negative or beyond the list.
MIDIStatusStruct* GetDeviceMidiStatus(int32_t device) {
  if (!g_DeviceStatus || device < 0 || device >= static_cast<int32_t>(g_DeviceStatus->size())) return nullptr;
  return &(*g_DeviceStatus)[static_cast<size_t>(device)];
}

// With create false a track without a state gives null, which lets the stop paths pass over tracks
// that never took part. A new state belongs to the track's attachment, so callers must not delete
// it.
MidiTrackState* GetMidiTrackState(SampleInfo* track, bool create) {
  if (!track) return nullptr;
  const AttachmentId kind = TrackStateKind();
  auto* state = static_cast<MidiTrackState*>(GetAttachmentData(track, kind));
  if (!state && create) {
    state = new MidiTrackState;
    state->mts_Track = track;
    SetAttachmentData(track, kind, state);
  }
  return state;
}

// Gives back the earlier function, so a caller can put it back afterwards. The new one must be
// callable, because StopMidiPlayback calls it without a test.
std::function<void(int32_t)> SetMidiStopWait(std::function<void(int32_t)> wait) {
  return std::exchange(StopWait(), std::move(wait));
}

int32_t CountWindowsWithTitlePrefix(const char* prefix) {
  if (!prefix || !*prefix) return 0;
  struct Count {
    const char* prefix;
    int32_t count;
  } count{prefix, 0};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* c = reinterpret_cast<Count*>(param);
        char title[256] = {};
        GetWindowText(window, title, 255);
        // Compares without regard to case and only as far as the prefix reaches. The count travels
        // through the callback's parameter.
        if (strncasecmp(title, c->prefix, std::strlen(c->prefix)) == 0) ++c->count;
        // TRUE keeps the enumeration going to the last window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.count;
}

void StartMidiEngine() {
  const int32_t count = CountWindowsWithTitlePrefix("Brevalon") + CountWindowsWithTitlePrefix("Brevalon Audio");
  TraceLog("\n%d Brevalon Instances currently running !\n", count);
  midiengine::_InitMidiEngine(count > 1 ? 1 : 0);
}

int32_t InitMidi() {
  StartMidiEngine();
  // Counted once, after the engine has started. The later device checks compare with this number,
  // so it must be set before any notes are sent.
  Midi().deviceCount = midiengine::MidiOutputDeviceCount();
  // An input device alone is enough to count as hardware.
  Midi().noHardware = Midi().deviceCount == 0 && midiengine::MidiInputDeviceCount() == 0;
  return 1;
}

int32_t GetMidiPlayDevice() { return ProgramSettings.MidiPlayDevice; }

// Called once per track when a movie is prepared. Only the call with first set resets position and
// clock, so the later tracks share the same zero point. Answers 1 when the engine opened the
// device, which it reports as 0.
int32_t OpenMidiDevice(ProjektInfo* project, int32_t device, bool first) {
  MidiGlobals& g = Midi();
  if (first) {
    // Playback begins at the left edge of the range; the clock counts from 0 whatever that
    // position is.
    g.playPosition = project ? project->pi_RangeInfo.ri_Left : 0;
    g.clockMs = 0;
    EnsureDeviceStatus();
  }
  // Done once per program run: the device is opened, the timer started and the engine stopped
  // again before the regular opening below.
  if (g.firstUse) {
    midiengine::_initMidiDevice(device, 0);
    midiengine::_resetMidiSynch();
    midiengine::_startMidiTimer(&kTimerSetup);
    midiengine::_stopMidi();
    g.firstUse = false;
  }
  return midiengine::_initMidiDevice(device, 0) == 0 ? 1 : 0;
}

void RequestMidiObjectRestart(PlayListEntry* object) {
  ChannelMap* map = GetObjectChannelMap(object, true);
  if (!map) return;
  // Clears the mark of sounding notes and asks the next scheduled block to send the channel state
  // first and to accept events that lie just before the block.
  map->cm_Setting = static_cast<uint8_t>((map->cm_Setting & ~CMF_SOUNDING) | CMF_FIRST_BLOCK | CMF_SEND_STATE);
}

void ReportMidiDeviceError(int32_t device) {
  // The top bit marks an input device and the other bits are its index. A plain -1 becomes index
  // 0x7FFFFFFF, lies beyond the device count and shows no message.
  const bool input = device < 0;
  const int32_t index = device & 0x7FFFFFFF;
  const int32_t count = input ? midiengine::MidiInputDeviceCount() : midiengine::MidiOutputDeviceCount();
  if (index >= count) return;
  const std::string name = input ? std::string() : midiengine::MidiOutputDeviceName(index);
  char text[256];
  std::snprintf(text, sizeof text, GetResStringOrDefault(3997, "The MIDI device\n'%s'\ncannot be opened."),
                name.c_str());
  ShowMessage(text);
}

// Answers 0 when playback should not start at all, and 1 otherwise, even if MIDI stays silent.
// With force set it renews the marks on objects and tracks but opens no device.
int32_t PrepareMidiPlayback(ProjektInfo* project, bool force) {
  MidiGlobals& g = Midi();
  // A running playback is left alone, so its clock and note counts are not disturbed.
  if (g.playing && !force) return 1;
  if (!project) return 1;
  RegisterPlaybackProjectKind();
  const int32_t device = GetMidiPlayDevice();
  if (project->pi_Type != PROJEKT_MEDIA) {
    bool midiObjects = false, otherObjects = false;
    for (SampleInfo* track : TracksOf(project)) {
      for (PlayListEntry* object : ObjectsOf(track)) {
        if (IsMidiSource(object)) {
          RequestMidiObjectRestart(object);
          midiObjects = true;
        } else {
          otherObjects = true;
        }
      }
      // -1 tells PlayObjectMidiBlock that the next block is the track's first, which makes it
      // collect the channel state up to that position.
      GetMidiTrackState(track, true)->mts_LastScheduled = -1;
    }
    if (!force && midiObjects && midiengine::MidiOutputDeviceCount() > 0) {
      if (g.noHardware && !otherObjects) {
        ShowMessageById(3999, MB_OK);
        return 0;
      }
      g.playing = false;
      if (!g.noHardware) {
        bool firstTrack = true;
        for (SampleInfo* track : TracksOf(project)) {
          const int32_t opened = OpenMidiDevice(project, device, firstTrack);
          firstTrack = false;
          // When the movie holds only MIDI objects, a device that cannot be opened ends the
          // attempt. With other objects present playback goes on without MIDI.
          if (!opened && !otherObjects) {
            ReportMidiDeviceError(device);
            midiengine::_stopMidi();
            return 0;
          }
          // One successful opening is enough for MIDI to count as playing; the result per track is
          // kept in its state as well.
          g.playing = g.playing || opened;
          MidiTrackState* state = GetMidiTrackState(track, true);
          state->mts_DeviceOpened = opened;
          state->mts_LastScheduled = -1;
        }
      }
      if (g.playing) {
        g_PlayingProject = project;
        return 1;
      }
      // Falls through to 1 below, so the other objects still play.
      LogPrintf(1, "Midi-Device not available !");
    }
    return 1;
  }
  // A media project has its events in itself rather than in objects on tracks, so the kind of its
  // first sample decides whether MIDI is needed.
  SampleInfo* first = reinterpret_cast<SampleInfo*>(GetHead(&project->pi_SampleInfoList));
  if (!force && first && (first->si_Kind & SF_MIDI) && device != -2 && midiengine::MidiOutputDeviceCount() > 0) {
    if (g.noHardware) {
      ShowMessageById(3999, MB_OK);
      return 0;
    }
    g.playing = OpenMidiDevice(project, device, true) != 0;
    if (!g.playing) {
      ReportMidiDeviceError(device);
      return 0;
    }
    g_PlayingProject = project;
  }
  return 1;
}

void StartMidiPlayback() {
  // Far enough before 0 that the first velocity passes the 100 ms limit: 0 - (-1000) is 1000.
  g_LastMeterMs = -1000;
  midiengine::_resetMidiSynch();
  midiengine::_startMidiTimer(&kTimerSetup);
}

// SendAllNotesOff with the note-offs at engine time `at`.
static int32_t SendAllNotesOffAt(ProjektInfo* project, int64_t at) {
  const int32_t device = GetMidiPlayDevice();
  Stage stage(g_AllNotesOffStage, device);
  // Only a movie has track states to end; with another project or null nothing is staged and the
  // answer is 0.
  if (project && project->pi_Type == PROJEKT_MOVIE) {
    int index = 0;
    for (SampleInfo* track : TracksOf(project)) {
      if (index++ >= kMaxTracks) break;
      MidiTrackState* state = GetMidiTrackState(track, false);
      // A track becomes active when its state is collected for its first block, so inactive tracks
      // have no notes to end.
      if (!state || !state->mts_Active) continue;
      if (state->mts_Flags & MTS_NOTE_SENT) {
        for (int channel = 0; channel < 16; ++channel) {
          for (int note = 0; note < 128; ++note) {
            uint8_t& count = state->mts_Notes[channel * 128 + note];
            if (count > kMaxNoteCount) count = kMaxNoteCount;
            for (; count > 0; --count)
              stage.Add(at, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0);
          }
        }
      }
      for (int channel = 0; channel < 16; ++channel) {
        const uint32_t bit = 1u << (MTS_SUSTAIN_SHIFT + channel);
        if (!(state->mts_Flags & bit)) continue;
        stage.Add(at, static_cast<uint8_t>(0xB0 | channel), 64, 0);
        state->mts_Flags &= ~bit;
      }
      // Sends each track's note-offs as a job of their own; the total still counts on for the
      // caller's waiting time.
      stage.Flush();
    }
    // A separate pass without the kMaxTracks limit. It makes the tracks inactive, so later
    // note-offs are ignored until ChaseTrackMidiState activates them again.
    for (SampleInfo* track : TracksOf(project)) {
      if (MidiTrackState* state = GetMidiTrackState(track, false)) {
        state->mts_Active = 0;
        state->mts_Flags = 0;
      }
    }
  }
  stage.Flush();
  return stage.total();
}

// The 8 ms put the note-offs slightly ahead of the engine's present time.
int32_t SendAllNotesOff(ProjektInfo* project) { return SendAllNotesOffAt(project, EngineNow() + 8); }

// The file preview hands the whole piece to the engine at once and keeps no
// track state: at its stop (after the flush, so that they follow everything
// that still goes out) one note-off for every note-on that went out or is
// about to, and a release for every channel whose pedal went down. A note
// that had ended gets a harmless second note-off.
static int32_t SendPreviewNotesOff() {
  if (g_PreviewNotes.empty()) return 0;
  const int64_t now = EngineNow();
  // The latest time that may still go out after the flush: the engine keeps what lies within its
  // output lead. The extra 1 ms covers the edge.
  const int64_t kept = now + midiengine::kOutputLeadMs + 1;
  std::vector<uint8_t> counts(16 * 128, 0);
  bool pedal[16] = {};
  for (const PreviewNote& n : g_PreviewNotes) {
    const int kind = n.status & 0xF0, channel = n.status & 0x0F;
    uint8_t& count = counts[static_cast<size_t>(channel * 128 + (n.data1 & 0x7F))];
    // A note-on with velocity 0 is a note-off by the MIDI standard, hence the test of data2 here
    // and 0x90 in the next branch.
    if (kind == 0x90 && n.data2 > 0) {
      if (n.ms <= kept && count < kMaxNoteCount) ++count;
    } else if (kind == 0x80 || kind == 0x90) {
      // Compared with now and not with kept: a note-off still ahead may not have gone out yet, so
      // it does not cancel its note-on. With now at 5000, a note from 4900 to 5100 stays counted
      // and gets a note-off.
      if (n.ms <= now && count > 0) --count;
    } else if (n.ms <= kept && n.data2 >= 64) {
      // Stays set even if the pedal was lifted later; a second release does no harm.
      pedal[channel] = true;
    }
  }
  // Emptied before sending, so another stop does not repeat the note-offs.
  g_PreviewNotes.clear();
  Stage stage(g_NotesOffStage, g_PreviewDevice);
  // One step behind the last note-on that can still sound, so no note starts after its own
  // note-off.
  const int64_t at = kept + 1;
  for (int channel = 0; channel < 16; ++channel) {
    for (int note = 0; note < 128; ++note)
      for (uint8_t count = counts[static_cast<size_t>(channel * 128 + note)]; count > 0; --count)
        stage.Add(at, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0);
    if (pedal[channel]) stage.Add(at, static_cast<uint8_t>(0xB0 | channel), 64, 0);
  }
  stage.Flush();
  return stage.total();
}

int32_t StopMidiPlayback(ProjektInfo* project) {
  MidiGlobals& g = Midi();
  if (!project) project = g_PlayingProject;
  if (!g.playing) {
    // Not playing as far as the flags go, but the engine is stopped all the same; there are no
    // counted notes to end.
    midiengine::_stopMidi();
    return 1;
  }
  // The flush first: the engine keeps what is within its output's lead,
  // note-ons as well, so the note-offs go in behind that lead and follow
  // every note that still starts.
  midiengine::_flushAllJobs();
  int32_t sent = SendAllNotesOffAt(project, EngineNow() + std::max<int64_t>(8, midiengine::kOutputLeadMs + 1));
  sent += SendPreviewNotesOff();
  // The engine needs time to put the note-offs out before it is stopped, longer when much is
  // queued. With 60 messages in the last run and 30 note-offs the wait is 100 + 120 + 60 = 280 ms.
  int32_t wait = 100;
  if (g.lastRunMessages > 50) wait += 2 * g.lastRunMessages;
  if (sent > 20) wait += 2 * sent;
  StopWait()(wait);
  midiengine::_stopMidi();
  g.playing = false;
  g_PreviewFile.clear();
  // Without this mark ChaseTrackMidiState collects no state for the track until a new preparation
  // opens the device again.
  if (project && project->pi_Type == PROJEKT_MOVIE)
    for (SampleInfo* track : TracksOf(project))
      if (MidiTrackState* state = GetMidiTrackState(track, false)) state->mts_DeviceOpened = 0;
  g_PlayingProject = nullptr;
  return 1;
}

// Moves position and clock together and must run once per block, after all tracks are scheduled,
// since they time their events from both values. The clock keeps fractions: 1024 samples at 44100
// add about 23.22 ms, so rounding does not pile up.
void AdvanceMidiClock(ProjektInfo* project, int32_t samples) {
  Midi().playPosition += samples;
  Midi().clockMs += samples * 1000.0 / RateOf(project);
}

void SendTrackNotesOff(SampleInfo* track, ProjektInfo*, int32_t seconds, int32_t milliseconds, int32_t device,
                       uint32_t mask) {
  if (device < 0 || device >= Midi().deviceCount) return;
  MidiTrackState* state = GetMidiTrackState(track, false);
  // An inactive track has sent nothing since its last stop, so there is nothing to end.
  if (!state || !state->mts_Active) return;
  Stage stage(g_NotesOffStage, device);
  // The time fields 0 s and -1 ms stand for "at once".
  const int64_t at = milliseconds < 0 ? -1 : static_cast<int64_t>(seconds) * 1000 + milliseconds;
  StageTrackNotesOff(state, stage, at, mask);
  stage.Flush();
  state->mts_Flags = 0;
}

void SendTrackNotesOffAtPosition(ProjektInfo* project, int32_t position, SampleInfo* track, int32_t device,
                                 uint32_t mask) {
  const MidiGlobals& g = Midi();
  // Measures from the start of the current block; a position before it is treated as the block's
  // start. The extra 1 ms puts the note-off behind events of the same time. At 44100 Hz, with the
  // block at 441000, the clock at 10000 ms and position 463050, this gives 500 + 10000 + 1 = 10501
  // ms.
  const double t = SamplesToMs(project, std::max(position, g.playPosition) - g.playPosition) + g.clockMs + 1;
  // The small addend keeps a result just below a whole millisecond from being cut down to the one
  // before.
  const int64_t ms = static_cast<int64_t>(t + 1e-6);
  SendTrackNotesOff(track, project, static_cast<int32_t>(ms / 1000), static_cast<int32_t>(ms % 1000), device, mask);
}

void SendNotesOffAllTracks(ProjektInfo* project, int32_t position, uint32_t mask, int32_t skipTrack) {
  if (!Midi().playing) return;
  int index = 0;
  for (SampleInfo* track : TracksOf(project)) {
    // The index counts tracks from 0, so a skipTrack of -1 leaves out none.
    if (index++ == skipTrack) continue;
    SendTrackNotesOffAtPosition(project, position, track, GetMidiPlayDevice(), mask);
  }
}

int32_t SendObjectEndNotesOff(ProjektInfo* project, SampleInfo* track, PlayListEntry* object, int32_t end,
                              int32_t blockStart, int32_t blockEnd, uint32_t mask) {
  const ChannelMap* map = object ? object->ple_ChannelMap : nullptr;
  const bool sounding = map && (map->cm_Setting & CMF_SOUNDING);
  // With a block from 1000 to 2000, an end at 1500 sends. An end at 900 sends only if the object
  // still sounds, as when its end moved behind the playback position. An end at 2000 waits for the
  // next block.
  if (end < blockEnd && (end >= blockStart || sounding)) {
    SendTrackNotesOffAtPosition(project, end, track, GetMidiPlayDevice(), mask);
    return 1;
  }
  return 0;
}

// With atOnce the negative milliseconds ask for immediate sending; otherwise the notes end at the
// current clock, and only during playback.
void SendTrackNotesOffNow(ProjektInfo* project, SampleInfo* track, bool atOnce) {
  if (atOnce) {
    SendTrackNotesOff(track, project, 0, -1, 0, 0xFFFF);
  } else if (Midi().playing) {
    const int64_t ms = static_cast<int64_t>(Midi().clockMs);
    SendTrackNotesOff(track, project, static_cast<int32_t>(ms / 1000), static_cast<int32_t>(ms % 1000),
                      GetMidiPlayDevice(), 0xFFFF);
  }
}

// Accepts an event up to 2 ms early, so one stored at 0.9985 s is found when 1.0 is asked for.
// Searches from the front and expects events in time order; -1 stands for null or nothing that
// late.
int32_t FindMidiEventAtSeconds(const MidiEvent* events, int32_t count, double seconds) {
  if (!events) return -1;
  for (int32_t i = 0; i < count; ++i)
    if (events[i].me_Time >= seconds - 0.002) return i;
  return -1;
}

namespace {

// Collects the controllers, programs, pressures and bends of `events` before
// `untilMs` (source time) into `status`, stamped with movie time.
void ChaseEvents(const MidiEvent* events, int32_t count, double untilMs, double f, double originMs,
                 const ChannelMap* map, MIDIStatusStruct* status) {
  const bool all = !map || (map->cm_Setting & CMF_ALL_CHANNELS);
  const uint16_t enabled = map ? static_cast<uint16_t>(map->cm_Values[0]) : 0xFFFF;
  for (int32_t i = 0; i < count; ++i) {
    const MidiEvent& e = events[i];
    const double ms = e.me_Seconds * 1000.0 + e.me_Milliseconds;
    // Depends on time order: the rest of the events lies at or after the start position.
    if (ms >= untilMs) break;
    const uint8_t s = e.me_Message[0];
    if (s >= 0xF0) continue;
    const int source = s & 0x0F;
    if (!all && !((enabled >> source) & 1)) continue;
    const int channel = all ? source : (map->cm_Route[source] & 0x0F);
    // Moves the event to movie time, so that events of several objects on a track can be compared.
    // With an origin of 1000 ms and a factor of 2, an event at 500 ms gets the stamp 1250.
    const int32_t t = static_cast<int32_t>(originMs + ms / f);
    auto store = [&](int stamp, auto& slot, auto value) {
      // The later event wins whatever order the objects are visited in; with equal stamps the
      // value stored first stays.
      if (t > status->ms_Stamps[stamp]) {
        slot = value;
        status->ms_Stamps[stamp] = t;
      }
    };
    // Notes are not collected: playback that starts inside a long note does not sound it.
    switch (s & 0xF0) {
      case 0xB0: {
        const int index = channel * 128 + (e.me_Message[1] & 0x7F);
        store(index, status->ms_Controllers[index], e.me_Message[2]);
        break;
      }
      case 0xC0: store(kStampProgram + channel, status->ms_Programs[channel], e.me_Message[1]); break;
      case 0xD0: store(kStampPressure + channel, status->ms_Pressure[channel], e.me_Message[1]); break;
      case 0xE0:
        // The second data byte holds the upper seven bits: 64 and 0 make 8192, the centre.
        // SendInitialState splits the value the same way.
        store(kStampBend + channel, status->ms_PitchBend[channel],
              static_cast<uint16_t>(e.me_Message[2] * 128 + e.me_Message[1]));
        break;
      default: break;
    }
  }
}

float TempoFactorOf(PlayListEntry* object, ProjektInfo* project) {
  const float f = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, project);
  // Callers divide by the factor, so zero, negative and tiny values are replaced by 1.
  return f > 0.0001f ? f : 1.0f;
}

}  // namespace

void ChaseObjectMidiState(SampleInfo*, PlayListEntry* object, int32_t position, MIDIStatusStruct* status) {
  if (!object || !status) return;
  ProjektInfo* source = object->ple_SourceProjekt;
  const float f = TempoFactorOf(object, nullptr);
  // The source sample that plays at `position`, but not past the object's end. With
  // ple_StartSample 1000, ple_StartZeit 5000 and position 8000 the result is 4000.
  const int32_t end = std::min(object->ple_EndSample, object->ple_StartSample + position - object->ple_StartZeit);
  // The factor turns the object's played time into the time scale of its source events.
  const double untilMs = SamplesToMs(source, end) * f;
  // The place in the movie where source sample 0 would lie; it may be negative when the object
  // starts deep in its source.
  const double originMs = SamplesToMs(source, object->ple_StartZeit - object->ple_StartSample);
  ChaseEvents(MidiEventsOf(source), MidiEventCount(source), untilMs, f, originMs, object->ple_ChannelMap, status);
}

void ChaseTrackMidiState(ProjektInfo* project, SampleInfo* track, int32_t position) {
  MidiTrackState* state = GetMidiTrackState(track, true);
  if (!state) return;
  // Forgets the counted notes without ending them, so anything that must stop has to be ended
  // before this call.
  std::memset(state->mts_Notes, 0, sizeof state->mts_Notes);
  std::memset(state->mts_Shifts, 0, sizeof state->mts_Shifts);
  state->mts_Status.Reset();
  state->mts_Flags = MTS_CHASED;
  // Set before the device is checked, so the track can take part in note-offs even if no state is
  // collected.
  state->mts_Active = 1;
  const int32_t device = GetMidiPlayDevice();
  MIDIStatusStruct* status = GetDeviceMidiStatus(device);
  if (!status || device >= Midi().deviceCount) return;
  // The status belongs to the device and is shared by its tracks. It is emptied for each track, so
  // one track's values don't reach another's channels.
  status->Reset();
  if (!state->mts_DeviceOpened) return;
  for (PlayListEntry* object : ObjectsOf(track))
    if (object->ple_StartZeit < position && IsMidiSource(object))
      ChaseObjectMidiState(track, object, position, status);
  (void)project;
}

namespace {

// The channel state the piece reached, before the object's first notes.
void SendInitialState(MidiTrackState* state, ChannelMap* map, MIDIStatusStruct* status, Stage& stage, int64_t at) {
  // When all channels pass, the collected values go out as they are. Otherwise the map's own
  // program, bank and volume come in, and its routing decides the channels.
  const bool all = map->cm_Setting & CMF_ALL_CHANNELS;
  const bool chase = !(map->cm_Setting & CMF_NO_CHASE);
  auto sendController = [&](int channel, int controller, uint8_t value) {
    stage.Add(at, static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller), value);
    // Keeps the pedal flag in step with what is sent, so that a stop knows which channels need a
    // release.
    if (controller == 64 && state) {
      const uint32_t bit = 1u << (MTS_SUSTAIN_SHIFT + channel);
      state->mts_Flags = value >= 64 ? (state->mts_Flags | bit) : (state->mts_Flags & ~bit);
    }
  };
  auto takeController = [&](int channel, int controller) -> int {
    uint8_t& v = status->ms_Controllers[channel * 128 + controller];
    const int value = v == 0xFF ? -1 : v;
    // Taking a value out makes sure it is sent once, although the bank controllers are read here
    // and the rest in a later loop.
    v = 0xFF;
    return value;
  };
  if (all) {
    for (int c = 0; c < 16; ++c) {
      if (status->ms_Programs[c] != 0xFF) {
        // Bank select, controllers 0 and 32, must go out before the program change, because a
        // device applies the bank when the program arrives.
        const int high = takeController(c, 0), low = takeController(c, 32);
        if (high >= 0) sendController(c, 0, static_cast<uint8_t>(high));
        if (low >= 0) sendController(c, 32, static_cast<uint8_t>(low));
        stage.Add(at, static_cast<uint8_t>(0xC0 | c), status->ms_Programs[c], 0);
        status->ms_Programs[c] = 0xFF;
      }
      if (status->ms_PitchBend[c] != 0xFFFF) {
        stage.Add(at, static_cast<uint8_t>(0xE0 | c), status->ms_PitchBend[c] & 0x7F, (status->ms_PitchBend[c] >> 7) & 0x7F);
        status->ms_PitchBend[c] = 0xFFFF;
      }
      if (status->ms_Pressure[c] != 0xFF) {
        stage.Add(at, static_cast<uint8_t>(0xD0 | c), status->ms_Pressure[c], 0);
        status->ms_Pressure[c] = 0xFF;
      }
      for (int k = 1; k < 128; ++k) {
        // The bank controllers go out only together with a program; 0 is left out by starting at
        // 1.
        if (k == 32) continue;
        const int value = takeController(c, k);
        if (value >= 0) sendController(c, k, static_cast<uint8_t>(value));
      }
    }
    return;
  }
  const uint16_t enabled = static_cast<uint16_t>(map->cm_Values[0]);
  uint16_t done = 0;
  for (int source = 0; source < 16; ++source) {
    if (!((enabled >> source) & 1)) continue;
    const int c = map->cm_Route[source] & 0x0F;
    // Several source channels may be routed to one output channel; the first enabled one sets its
    // state.
    if ((done >> c) & 1) continue;
    done |= static_cast<uint16_t>(1u << c);
    // The map's own program goes before the collected one. 0xFF means that the map sets none.
    int program = map->cm_Bytes1[source] != 0xFF ? map->cm_Bytes1[source] : -1;
    if (program < 0 && chase && status->ms_Programs[c] != 0xFF) {
      program = status->ms_Programs[c];
      status->ms_Programs[c] = 0xFF;
    }
    if (program >= 0) {
      // The upper byte is the value for controller 0, the lower one for 32, and 0xFF in either
      // means unset. 0x0105 sends 1 and 5; 0xFF05 sends 5 and takes the other from the collected
      // state if that is wanted.
      const uint16_t pair = map->cm_Words[source];
      int high = (pair >> 8) != 0xFF ? (pair >> 8) : -1;
      int low = (pair & 0xFF) != 0xFF ? (pair & 0xFF) : -1;
      if (high < 0 && chase) high = takeController(c, 0);
      if (low < 0 && chase) low = takeController(c, 32);
      if (high >= 0) sendController(c, 0, static_cast<uint8_t>(high));
      if (low >= 0) sendController(c, 32, static_cast<uint8_t>(low));
      stage.Add(at, static_cast<uint8_t>(0xC0 | c), static_cast<uint8_t>(program), 0);
    }
    if (map->cm_Bytes2[source] != 0xFF) sendController(c, 7, map->cm_Bytes2[source]);
    if (!chase) continue;
    if (status->ms_PitchBend[c] != 0xFFFF) {
      stage.Add(at, static_cast<uint8_t>(0xE0 | c), status->ms_PitchBend[c] & 0x7F, (status->ms_PitchBend[c] >> 7) & 0x7F);
      status->ms_PitchBend[c] = 0xFFFF;
    }
    if (status->ms_Pressure[c] != 0xFF) {
      stage.Add(at, static_cast<uint8_t>(0xD0 | c), status->ms_Pressure[c], 0);
      status->ms_Pressure[c] = 0xFF;
    }
    for (int k = 1; k < 128; ++k) {
      // 6 and 38 are data entry, and 98 to 101 select the parameter they write. Their effect
      // depends on the order in which they came, which last values alone no longer tell.
      if (k == 6 || k == 32 || k == 38 || (k >= 98 && k <= 101)) continue;
      const int value = takeController(c, k);
      if (value >= 0) sendController(c, k, static_cast<uint8_t>(value));
    }
  }
}

// An insertion sort: the batch is nearly in order, so few entries move. The strict comparison
// keeps entries of equal time in their sequence, so a note-off staged before a note-on stays
// before it.
void SortMidiJobByTime(int count, StagedEntry* entries) {
  for (int i = 1; i < count; ++i) {
    const StagedEntry entry = entries[i];
    int j = i - 1;
    for (; j >= 0 && entries[j].timeMs > entry.timeMs; --j) entries[j + 1] = entries[j];
    entries[j + 1] = entry;
  }
}

void ScheduleObjectMidiEvents(ProjektInfo* project, SampleInfo* track, PlayUnit* unit, PlayListEntry* object,
                              PlayListEntry* piece, int32_t blockStart, int32_t blockEnd, int32_t objectEnd,
                              int32_t meterSlot) {
  // `piece` gives placement, source and channel map; `object` gives tempo, volume, transposition
  // and the remembered event index. They differ for a looped object, where the piece is a
  // temporary copy for one pass.
  ChannelMap* map = piece->ple_ChannelMap;
  ProjektInfo* source = piece->ple_SourceProjekt;
  MidiEvent* events = MidiEventsOf(source);
  const int32_t count = MidiEventCount(source);
  if (!map || !events || count <= 0) return;
  const bool all = map->cm_Setting & CMF_ALL_CHANNELS;
  const uint16_t filter = all ? 0xFFFF : static_cast<uint16_t>(map->cm_Values[0]);
  const double f = TempoFactorOf(object, project);
  const int32_t s = piece->ple_StartSample;
  const int32_t p = piece->ple_StartZeit;
  // E is the object's end in source event time, so it carries the tempo factor. B is the block's
  // start in played time, to be compared with event times already divided by the factor.
  const double E = SamplesToMs(project, static_cast<double>(s) + objectEnd - p) * f;
  const double B = SamplesToMs(project, static_cast<double>(s) + blockStart - p);
  MidiTrackState* state = GetMidiTrackState(track, false);
  // An inactive state is treated like none, so no notes are counted in it.
  if (state && !state->mts_Active) state = nullptr;
  MidiGlobals& g = Midi();
  const int32_t device = GetMidiPlayDevice();
  MIDIStatusStruct* status = GetDeviceMidiStatus(device);
  if (device < 0 || device >= g.deviceCount || !status) return;
  g.lastRunMessages = 0;

  // Quantising.
  bool quantise = false;
  double step = 0, O = 0, Q = 0;
  if (map->cm_Reserved && !all) {
    // O shifts the grid to the movie's time. With CMF_QUANTISE_OWN_START it is 0 and the grid
    // starts with the object itself.
    O = (map->cm_Setting & CMF_QUANTISE_OWN_START) ? 0 : SamplesToMs(project, p);
    Q = SamplesToMs(project, s);
    double tempo = source->pi_BPM;
    // Inside a movie the grid follows the movie's tempo rather than that of the source file.
    if (unit && unit->pu_Project && unit->pu_Project->pi_Type == PROJEKT_MOVIE) tempo = unit->pu_Project->pi_BPM;
    const int beats = project->pi_BarMeasures[0] >= 1 ? project->pi_BarMeasures[0] : 4;
    if (tempo * map->cm_Reserved != 0) {
      // The length of one grid step: 4 beats at 100 BPM with 8 steps per bar give 240000 / 800 =
      // 300 ms.
      step = beats * 60000.0 / (tempo * map->cm_Reserved);
      quantise = true;
    }
  }

  Stage stage(g_SchedulerStage, device);
  const int64_t clockAtBlock = static_cast<int64_t>(g.clockMs);  // the initial state's time
  if (map->cm_Setting & CMF_SEND_STATE) {
    // Uses the same buffer as `stage`, so it must be flushed before the first event is added
    // below.
    Stage stateStage(g_SchedulerStage, device, kStateBatch);
    SendInitialState(state, map, status, stateStage, clockAtBlock);
    stateStage.Flush();
    g.lastRunMessages += stateStage.total();
    // Both flags hold for one restart only; left set, the state would go out again with each
    // block.
    map->cm_Setting &= static_cast<uint8_t>(~(CMF_SEND_STATE | CMF_NO_CHASE));
    if (state) state->mts_Flags &= ~MTS_CHASED;
  }
  // A mask of channels whose notes are to end now. An end equal to the block's start and a block
  // one sample long make the test in SendObjectEndNotesOff come out true. Cleared so that it
  // happens once.
  if (map->cm_Value3) {
    SendObjectEndNotesOff(project, track, piece, blockStart, blockStart, blockStart + 1, static_cast<uint16_t>(map->cm_Value3));
    map->cm_Value3 = 0;
  }
  // Placed after the state and the note-offs: an object muted during playback still ends its
  // channels, but starts no new notes.
  if (IsObjectMuted(object)) return;

  // Where to start: the remembered index, else a search.
  StyleInfo* style = GetObjectStyleInfo(object, true);
  auto positionOf = [&](const MidiEvent& e) {
    return MsToSamples(project, e.me_Time * 1000.0) / f + p - s;
  };
  int32_t index = -1;
  // The remembered index spares a search in each block. It counts only if its event lies before
  // this block; after a jump back or a loop wrap the search starts anew. 0 stands for nothing
  // remembered.
  if (style && style->sti_Values[0] > 0 && style->sti_Values[0] < count &&
      positionOf(events[style->sti_Values[0]]) < blockStart)
    index = style->sti_Values[0];
  if (index < 0) index = FindMidiEventAtSeconds(events, count, f * SamplesToMs(project, s) / 1000.0);
  if (index < 0) return;

  const bool firstBlock = map->cm_Setting & CMF_FIRST_BLOCK;
  double L = blockStart;
  // Lets in events that rounding has put slightly before the block, so the first notes of an
  // object are not lost. A first block at 44100 accepts positions from 44097.5.
  if (firstBlock) L = blockStart - 2.5;
  else if (blockStart - p >= 0 && blockStart - p <= 2) L = blockStart - 1.1;
  const bool countsAsFirst = firstBlock || (blockStart - p >= 0 && blockStart - p <= 2);
  int loudest = 0;

  for (; index < count; ++index) {
    const MidiEvent& e = events[index];
    const uint8_t status0 = e.me_Message[0];
    const bool system = status0 >= 0xF0;
    const int sourceChannel = status0 & 0x0F;
    if (!system && !((filter >> sourceChannel) & 1)) continue;
    const double eventMs = e.me_Time * 1000.0;
    const bool inside = eventMs < E - 1;
    // In the last millisecond before the end note-ons are dropped, but note-offs still pass. With
    // E at 2000, a note-on at 1999.5 is left out and a note-off there is sent.
    const bool atEnd = !inside && eventMs < E;
    const double position = positionOf(e);
    // Events are in time order, so the first one past the object's end or the block ends the walk.
    if ((!inside && !atEnd) || position >= blockEnd) break;
    if (position < L) continue;
    // In a MIDI file 0xFF starts a meta event such as a tempo or a text; sent to a device it would
    // be a reset.
    if (status0 == 0xFF) continue;
    uint8_t message[4] = {e.me_Message[0], e.me_Message[1], e.me_Message[2], 0};
    const int outChannel = all ? sourceChannel : (map->cm_Route[sourceChannel] & 0x0F);
    if (!system) message[0] = static_cast<uint8_t>((status0 & 0xF0) | outChannel);
    // The next block starts its walk here; events already played are then passed over by the test
    // against L.
    if (style) style->sti_Values[0] = index;
    double T = std::trunc((e.me_Seconds * 1000.0 + e.me_Milliseconds) / f);
    const uint8_t kind = status0 & 0xF0;
    bool send = true;
    if (system) {
      // system messages pass as they are
    } else if (kind == 0x90 && message[2] > 0) {
      if (atEnd) {
        send = false;
      } else {
        double velocity = message[2];
        if (!all && object->ple_Volume != 65535) velocity = velocity * object->ple_Volume / 65535.0;
        // The signed track volume is shifted to a range of 0 to 65535. With si_Volume 0, a
        // velocity of 100 becomes 100 * 32768 / 65535, about 50.
        if (track->si_Volume != 32767) velocity = velocity * (track->si_Volume + 32768) / 65535.0;
        // Not below 1, because a note-on with velocity 0 would act as a note-off.
        velocity = std::clamp(velocity, 1.0, 127.0);
        message[2] = static_cast<uint8_t>(velocity + 0.499);
        loudest = std::max<int>(loudest, message[2]);
        // Has to come before the counting: note-offs must name the pitch that was sent, not the
        // one in the source.
        ApplyObjectTranspose(message, object, sourceChannel);
        map->cm_Setting |= CMF_SOUNDING;
        if (state) {
          state->mts_Flags |= MTS_NOTE_SENT;
          uint8_t& n = state->mts_Notes[outChannel * 128 + message[1]];
          if (n < kMaxNoteCount) ++n;
        }
        if (quantise) {
          // Rounds the event's time in the grid to the nearest step. With T 520, O 1000, Q 0 and a
          // step of 300, 1520 lies nearest to step 5 at 1500, so the note moves to 500.
          const double d = std::trunc((T + O - Q) / step + 0.5);
          const double moved = std::trunc(Q + d * step - O);
          // Remembers the move, -20 in that case, so the note-off can be moved by as much and the
          // note keeps its length.
          if (state) state->mts_Shifts[outChannel * 128 + message[1]] = static_cast<int16_t>(moved - T);
          T = moved;
        }
      }
    } else if (kind == 0x80 || kind == 0x90) {
      // A note-off from before the block belongs to a note that this start did not play.
      if (countsAsFirst && position < blockStart) {
        send = false;
      } else {
        ApplyObjectTranspose(message, object, sourceChannel);
        if (state) {
          uint8_t& n = state->mts_Notes[outChannel * 128 + message[1]];
          if (n > 0) --n;
          if (quantise) T += state->mts_Shifts[outChannel * 128 + message[1]];
        }
      }
    } else if (kind == 0xB0) {
      if ((map->cm_Setting & CMF_NO_CONTROLLERS) && !all) {
        // The map's own bank has been sent with the state, so bank changes from the file must not
        // replace it.
        send = false;
      } else if ((message[1] == 0 || message[1] == 32) && !all && map->cm_Words[sourceChannel] != 0xFFFF) {
        send = false;
      } else if (message[1] == 64 && state) {
        const uint32_t bit = 1u << (MTS_SUSTAIN_SHIFT + outChannel);
        state->mts_Flags = message[2] > 63 ? (state->mts_Flags | bit) : (state->mts_Flags & ~bit);
      }
    } else if (kind == 0xC0) {
      // The same for the program: one chosen in the map holds against program changes in the file.
      if (!all && map->cm_Bytes1[sourceChannel] != 0xFF) send = false;
    }
    if (!send) continue;
    // Engine time is the clock at the block's start plus the event's distance from it. With T
    // 1500, B 1000 and the clock at 4000 ms the event goes out at 4500.
    int64_t engineMs = static_cast<int64_t>(std::floor(T - B + g.clockMs + 1e-9));
    // An event let in slightly early could fall below zero, and a negative time has the meaning of
    // sending at once.
    if (engineMs < 0 || (firstBlock && engineMs == -1)) engineMs = 0;
    stage.Add(engineMs, message[0], message[1], message[2], e.me_Track);
    ++g.lastRunMessages;
    // The loudest velocity shows on the track's meter, at most every 100 ms.
    if (unit && loudest > 0 && engineMs - g_LastMeterMs >= 100) {
      // Times 256 brings the 7-bit velocity to a 16-bit level: 127 becomes 32512. A louder note
      // within the 100 ms waits in `loudest` for the next report.
      QueuePeakValues(unit, static_cast<int64_t>(position), loudest * 256, loudest * 256, meterSlot);
      g_LastMeterMs = engineMs;
      loudest = 0;
    }
    if (stage.count() == 0) {
      // A full batch went out.
      if (stage.result() < 0) ShowMessage("MidiEngine overload !\nToo much MidiJobs.");
    } else if (quantise && stage.count() == kBatch - 1) {
      // Sorted while one place is left, because the next Add fills the batch and sends it.
      SortMidiJobByTime(stage.count(), stage.entries());
    }
  }
  // Only quantising can put times out of order, since it moves notes but not the controllers
  // between them.
  if (quantise) SortMidiJobByTime(stage.count(), stage.entries());
  stage.Flush();
  map->cm_Setting &= static_cast<uint8_t>(~CMF_FIRST_BLOCK);
}

}  // namespace

int32_t PlayObjectMidiBlock(ProjektInfo* project, PlayUnit* unit, PlayListEntry* object, SampleInfo* track,
                            int32_t length, bool atOnce) {
  // Checked for each object, so an abort takes effect in the middle of a block.
  if (AudioAbortRequested()) {
    TraceLog("No MidiOutput (AbortPlayback)!!!\n");
    return 0;
  }
  if (!project || !object || !track) return 0;
  // With this flag set, only the project's two pi_PlayPLE objects sound.
  if (unit && (unit->pu_ProjectFlags & 0x80) && object != project->pi_PlayPLE[0] && object != project->pi_PlayPLE[1])
    return 0;
  ChannelMap* map = GetObjectChannelMap(object, true);
  if (!map) return 0;
  MidiTrackState* state = GetMidiTrackState(track, true);
  // The meter slot is the track's position in the list, counted from 0.
  int32_t meterSlot = 0;
  for (SampleInfo* t : TracksOf(project)) {
    if (t == track) break;
    ++meterSlot;
  }
  // The block starts at the shared play position, which this method does not move, so the other
  // objects of the block see the same start.
  const int32_t start = Midi().playPosition;
  const int32_t end = start + length;
  const bool firstBlockOfTrack = state->mts_LastScheduled < 0;
  if (firstBlockOfTrack) {
    ChaseTrackMidiState(project, track, start);
    state->mts_LastScheduled = start;
  }
  int32_t effectiveEnd = object->ple_EndZeit;
  if (auto* next = reinterpret_cast<PlayListEntry*>(GetSucc(&object->ple_MinNode))) {
    // The next object on the track cuts this one off where it begins, unless it is marked as
    // overlapping. A node without a successor is the end of the list, not an object.
    if (next->ple_MinNode.mln_Succ && next->ple_StartZeit < effectiveEnd && !(next->ple_Flags & PLE_OVERLAP_START))
      effectiveEnd = next->ple_StartZeit;
  }
  if (unit && unit->pu_RangeEnd > 0) effectiveEnd = std::min(effectiveEnd, unit->pu_RangeEnd - 1);
  // The object lies outside the block. If it still sounds, because it was moved or shortened, its
  // notes end now.
  if (end < object->ple_StartZeit || effectiveEnd < start) {
    if (map->cm_Setting & CMF_SOUNDING) {
      SendTrackNotesOffNow(project, track, atOnce);
      map->cm_Setting &= static_cast<uint8_t>(~CMF_SOUNDING);
    }
  } else {
    // The object starts in or near the track's first block, so the state is collected afresh from
    // this object alone and what earlier objects left is dropped.
    if (firstBlockOfTrack && object->ple_StartZeit > start - length) {
      if (MIDIStatusStruct* status = GetDeviceMidiStatus(GetMidiPlayDevice())) {
        status->Reset();
        ChaseObjectMidiState(track, object, start, status);
      }
      // Collected values reach the device only if the flag makes ScheduleObjectMidiEvents send
      // them.
      map->cm_Setting |= CMF_FIRST_BLOCK | CMF_SEND_STATE;
    } else if (start < state->mts_LastScheduled) {
      ChaseTrackMidiState(project, track, start);
      map->cm_Setting |= CMF_FIRST_BLOCK | CMF_SEND_STATE;
    }
    const int32_t loopLength = object->ple_LoopEnd - object->ple_LoopStart;
    if ((object->ple_Flags & PLE_LOOPED) && loopLength > 0) {
      // The part of the block the object covers, cut at every wrap of its
      // loop; each piece plays through a copy of the object placed there.
      const int32_t from = std::max(start, object->ple_StartZeit), to = std::min(end, effectiveEnd);
      int64_t source = static_cast<int64_t>(object->ple_StartSample) + (from - object->ple_StartZeit);
      // Folds the source position into the loop. With a loop from 1000 to 5000, source 11000
      // becomes 1000 + 10000 % 4000 = 3000.
      if (source >= object->ple_LoopStart) source = object->ple_LoopStart + (source - object->ple_LoopStart) % loopLength;
      for (int32_t at = from; at < to;) {
        // A first piece may lie before the loop and then runs only to its start; the pieces after
        // it run to the loop's end.
        const int64_t pieceEnd = source < object->ple_LoopStart ? object->ple_LoopStart : object->ple_LoopEnd;
        const int32_t length = static_cast<int32_t>(std::min<int64_t>(pieceEnd - source, to - at));
        PlayListEntry piece = *object;
        // A copy of the map, because scheduling changes its flags and the piece must not share the
        // object's pointer.
        ChannelMap pieceMap = *map;
        piece.ple_ChannelMap = &pieceMap;
        piece.ple_StartSample = static_cast<int32_t>(source);
        piece.ple_EndSample = static_cast<int32_t>(source + length);
        piece.ple_StartZeit = at;
        piece.ple_EndZeit = piece.ple_TempEndZeit = at + length;
        const int32_t loopEndAt = static_cast<int32_t>(at + (pieceEnd - source));
        // The end passed on is the wrap and not the end of the block, so note-ons are held back
        // just before the loop starts over.
        ScheduleObjectMidiEvents(project, track, unit, object, &piece, start, end, std::min(effectiveEnd, loopEndAt),
                                 meterSlot);
        // Notes still held at the wrap are ended there; their note-offs may lie behind the loop's
        // end and would never be reached.
        if (pieceEnd == object->ple_LoopEnd && loopEndAt <= to)
          SendObjectEndNotesOff(project, track, &piece, loopEndAt, start, end, 0xFFFF);
        // Takes over the flags that scheduling cleared or set. Without this each piece would send
        // the initial state again, and the mark of sounding notes would be lost.
        map->cm_Setting = pieceMap.cm_Setting;
        map->cm_Value3 = pieceMap.cm_Value3;
        at += length;
        source = object->ple_LoopStart;
      }
    } else {
      ScheduleObjectMidiEvents(project, track, unit, object, object, start, end, effectiveEnd, meterSlot);
    }
    if (SendObjectEndNotesOff(project, track, object, effectiveEnd, start, end, 0xFFFF))
      map->cm_Setting &= static_cast<uint8_t>(~CMF_SOUNDING);
    map->cm_Setting &= static_cast<uint8_t>(~CMF_FIRST_BLOCK);
  }
  // Stored for blocks without events as well, since the test for a jump back compares with it.
  state->mts_LastScheduled = start;
  return length;
}

void PlayMovieMidiBlock(ProjektInfo* project, PlayUnit* unit, int32_t length) {
  if (!project || !Midi().playing || length <= 0) return;
  for (SampleInfo* track : TracksOf(project))
    for (PlayListEntry* object : ObjectsOf(track))
      if (IsMidiSource(object)) PlayObjectMidiBlock(project, unit, object, track, length, false);
  // Once per block, after the last track, because every object is timed from the unmoved clock.
  AdvanceMidiClock(project, length);
}

int32_t PlayMidiProjectPreview(ProjektInfo* project, int32_t start, int32_t device) {
  if (device == -1) device = GetMidiPlayDevice();
  if (!project || device < 0 || device >= midiengine::MidiOutputDeviceCount()) return 0;
  // Ends a running playback or preview first, while g_PreviewNotes still lists its notes.
  StopMidiPlayback(nullptr);
  const int64_t startMs = static_cast<int64_t>(SamplesToMs(project, start));
  midiengine::_initMidiDevice(device, 0);
  MidiEvent* events = MidiEventsOf(project);
  const int32_t count = MidiEventCount(project);
  int n = 0;
  g_PreviewNotes.clear();
  g_PreviewDevice = device;
  auto add = [&](int64_t ms, uint8_t s, uint8_t d1, uint8_t d2, uint16_t track) {
    const int kind = s & 0xF0;
    // Kept for SendPreviewNotesOff: notes and pedal moves are what could ring on after a stop.
    if (kind == 0x80 || kind == 0x90 || (kind == 0xB0 && d1 == 64)) g_PreviewNotes.push_back({ms, s, d1, d2});
    MidiEngineEvent& e = g_PreviewStage[n++];
    e = MidiEngineEvent{static_cast<uint16_t>(ms / 1000), 0, static_cast<uint16_t>(ms % 1000), track, {s, d1, d2, 0}, 0};
    // Sends a full stage and begins again at 0; the rest goes out after the last event.
    if (n == kBatch) {
      midiengine::_startMidiJob(n, 0, g_PreviewStage, device);
      n = 0;
    }
  };
  // Starting in mid-piece, the controllers and programs set before that point are sent first at
  // time 0, so the notes sound with the right settings.
  if (start > 0) {
    EnsureDeviceStatus();
    if (MIDIStatusStruct* status = GetDeviceMidiStatus(device)) {
      // From an unset state: what earlier playback left there is not the piece's.
      status->Reset();
      ChaseEvents(events, count, static_cast<double>(startMs), 1.0, 0.0, nullptr, status);
      for (int c = 0; c < 16; ++c) {
        for (int k = 0; k < 128; ++k)
          if (status->ms_Controllers[c * 128 + k] != 0xFF)
            add(0, static_cast<uint8_t>(0xB0 | c), static_cast<uint8_t>(k), status->ms_Controllers[c * 128 + k], 0);
        if (status->ms_Programs[c] != 0xFF) add(0, static_cast<uint8_t>(0xC0 | c), status->ms_Programs[c], 0, 0);
      }
    }
  }
  int32_t first = FindMidiEventAtSeconds(events, count, startMs / 1000.0);
  if (first >= 0) {
    for (int32_t i = first; i < count; ++i) {
      const MidiEvent& e = events[i];
      if (e.me_Message[0] == 0xFF) continue;
      // Times count from the start position. The search may return an event up to 2 ms early,
      // hence the lower limit of 0.
      const int64_t ms = std::max<int64_t>(0, e.me_Seconds * 1000 + e.me_Milliseconds - startMs);
      add(ms, e.me_Message[0], e.me_Message[1], e.me_Message[2], e.me_Track);
    }
  }
  if (n) midiengine::_startMidiJob(n, 0, g_PreviewStage, device);
  // Makes StopMidiPlayback take its full path, with flush and note-offs.
  Midi().playing = true;
  midiengine::_startMidiTimer(&kTimerSetup);
  return 0;
}

namespace {
// Owned here and deleted by FreeMidiFilePreview. It is separate from g_PlayingProject, which
// belongs to others.
ProjektInfo* g_PreviewProject = nullptr;
}  // namespace

// May be called repeatedly, as the pointer is cleared. Stop the preview before, as
// PlayMidiFilePreview does.
void FreeMidiFilePreview() {
  if (g_PreviewProject) DeleteProjekt(g_PreviewProject);
  g_PreviewProject = nullptr;
}

bool PlayMidiFilePreview(const char* path) {
  if (!path) return false;
  StopMidiPlayback(nullptr);
  FreeMidiFilePreview();
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "";
  params.npp_DirName = "";
  params.npp_SampleRate = 48000;
  params.npp_Sample.sp_Flags = SF_MIDI;
  params.npp_Flags |= NPP_NOT_LISTED;
  ProjektInfo* project = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!project) return false;
  // On a failed import or a missing device the new project is deleted here, before
  // g_PreviewProject takes it over.
  if (!ImportMidiFile(path, nullptr, project, nullptr, nullptr) || GetMidiPlayDevice() >= midiengine::MidiOutputDeviceCount()) {
    DeleteProjekt(project);
    return false;
  }
  g_PreviewProject = project;
  PlayMidiProjectPreview(project, 0, -1);
  // Set after the start, because the stop of a running playback clears the name.
  g_PreviewFile = path;
  // The piece's length in milliseconds from now: 96000 samples at 48000 Hz end the preview after
  // 2000 ms.
  g_PreviewEnd = timeGetTime() + static_cast<DWORD>(SamplesToMs(project, project->pi_Size));
  return true;
}

// The signed difference stays right when the millisecond counter wraps: with now at 0xFFFFFF00 and
// the end at 0x100 it is -512, so the preview still runs.
bool IsMidiPreviewRunning(const char* path) {
  return path && !g_PreviewFile.empty() && g_PreviewFile == path &&
         static_cast<int32_t>(timeGetTime() - g_PreviewEnd) < 0;
}

bool ProjectHasMidiObjects(ProjektInfo* project, bool inRange) {
  for (SampleInfo* track : TracksOf(project))
    for (PlayListEntry* object : ObjectsOf(track))
      if (IsMidiSource(object) && (!inRange || IsObjectInRange(project, object))) return true;
  return false;
}

void InstallMidiPlaybackServices() {
  RegisterPlaybackProjectKind();
  TrackStateKind();
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& s) {
    s.prepareMidiTracks = [](ProjektInfo* project, bool deviceUsed) {
      // Without the device the call is forced, which prepares the track marks but leaves the
      // device closed.
      return PrepareMidiPlayback(project, !deviceUsed) != 0;
    };
    s.startMidiClock = [] {
      // The timer starts only if the preparation opened a device.
      if (Midi().playing) StartMidiPlayback();
    };
    s.stopMidiPlayback = [] { StopMidiPlayback(nullptr); };
    s.isMidiPlaying = [] { return Midi().playing; };
  });
  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.relocateMidiOutput = [](ProjektInfo* project, int32_t from, int32_t to) {
      // The notes end while playPosition still holds the old place, from which their time is
      // measured. Only then does the position jump; the clock runs on, since engine time does not
      // go back.
      SendNotesOffAllTracks(project, from, 0xFFFF, -1);
      Midi().playPosition = to;
    };
  });
}
