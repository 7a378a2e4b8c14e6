/*
 * Reads standard MIDI files into projects that hold one array of MidiEvent records, writes such
 * projects back to a file, and looks after the list of them that hangs on a movie. An import runs
 * through ReadMidiFile, which builds a tempo map, counts the events and merges the tracks by time;
 * ImportMidiFile then hands the array to a project. What makes a project MIDI is the SF_MIDI flag
 * on its first track, and objects refer to it by ple_SourceProjekt together with a locked
 * ple_SourceSample. Figures beside the events (track counts, note-ons, the source of a copy,
 * unused passes) sit in an attachment made on first demand. Copying, relinking, marking and
 * purging share that list, and its membership is tested by pointer, not by content.
 */
#include "audio/midi/MidiProjects.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/midi/MidiPlayback.h"
#include "audio/midi/SmfFile.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/layout/BexFileDialog.h"
#include "model/edit/TempoVolume.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr char kMidiFactsKind[] = "midi project facts";
// Tracks past this limit are not read, though the track count kept in the facts is still the
// file's own.
constexpr int kMaxImportTracks = 128;
// AddTempo still stores when the count equals this number, so the table of changes needs one slot
// more: index 1024 is the last one written, and entry 0 is the default tempo.
constexpr int kMaxTempoChanges = 1024;
// Deltas this large are damage, not time.
constexpr uint32_t kMaxDelta = 0x78000000;

// Looked up on every use, not kept, so that facts are never stored under a
// kind the installed table of kinds does not hold (and would not free).
AttachmentId MidiFactsKind() {
  // The lookup comes first so that a second call does not register the kind again.
  const AttachmentId found = FindAttachmentKind<ProjektInfo>(kMidiFactsKind);
  if (found >= 0) return found;
  AttachmentKind<ProjektInfo> kind;
  kind.name = kMidiFactsKind;
  kind.free = [](ProjektInfo* project) {
    // Finds the kind by name again when a project is freed, so the function captures nothing.
    // TakeAttachmentData hands over the pointer, and deleting null does nothing.
    delete static_cast<MidiProjectFacts*>(TakeAttachmentData(project, FindAttachmentKind<ProjektInfo>(kMidiFactsKind)));
  };
  return RegisterAttachmentKind(kind);
}

SampleInfo* FirstMidiTrack(ProjektInfo* project) {
  // The cast takes the list node for the start of the SampleInfo, so the node has to stay the
  // first member of that record.
  return project ? reinterpret_cast<SampleInfo*>(GetHead(&project->pi_SampleInfoList)) : nullptr;
}

// Gives a division above zero for a project without one, so callers can divide by it.
int32_t DivisionOf(const ProjektInfo* project) {
  return project && project->pi_TicksPerBeat > 0 ? project->pi_TicksPerBeat : kMidiDefaultDivision;
}

// Stores one time in two forms that must agree: 12.3456 s gives me_Seconds 12, me_Milliseconds 345
// (cut, not rounded) and me_Time 12.3456. Past 65535 s the whole seconds stay at the top of their
// 16 bits while me_Time goes on; negative times become 0.
void SetEventTime(MidiEvent& event, double seconds) {
  if (seconds < 0) seconds = 0;
  const double whole = std::floor(seconds);
  event.me_Seconds = static_cast<uint16_t>(std::min(whole, 65535.0));
  event.me_Milliseconds = static_cast<uint16_t>(std::min(999.0, (seconds - whole) * 1000.0));
  event.me_Time = seconds;
}

void MarkModified(ProjektInfo* project) { project->pi_StateFlags |= PS_MODIFIED; }

}  // namespace

MidiEvent* MidiEventsOf(ProjektInfo* project) {
  return project && project->pi_MidiArray ? reinterpret_cast<MidiEvent*>(project->pi_MidiArray) : nullptr;
}

int32_t MidiEventCount(const ProjektInfo* project) {
  // pi_MidiArraySize is in bytes, so whoever sets it must use a multiple of the record size; a
  // remainder is cut off here.
  return project && project->pi_MidiArray ? project->pi_MidiArraySize / static_cast<int32_t>(sizeof(MidiEvent)) : 0;
}

// Returns null just for a null project, because missing facts are created on the spot. Callers
// holding a valid project use the result without a test.
MidiProjectFacts* GetMidiProjectFacts(ProjektInfo* project) {
  if (!project) return nullptr;
  const AttachmentId kind = MidiFactsKind();
  auto* facts = static_cast<MidiProjectFacts*>(GetAttachmentData(project, kind));
  if (!facts) {
    facts = new MidiProjectFacts;
    SetAttachmentData(project, kind, facts);
  }
  return facts;
}

MidiTempoMap::MidiTempoMap(int32_t division) : division_(division > 0 ? division : kMidiDefaultDivision) {
  // Entry 0 covers the time from tick 0 at the default tempo, so a lookup finds an entry even in a
  // file without tempo events. With division 480 and 120 BPM a tick lasts 60 / 57600 s, about 1.04
  // ms.
  changes_[0] = {0, kMidiDefaultBpm, 60.0 / (division_ * kMidiDefaultBpm), 0.0};
}

// Each entry keeps the second at which it starts, so a lookup needs one entry and no summing. With
// division 480, a change at tick 960 to 1000000 microseconds (60 BPM) starts at 960 * 60 / 57600 =
// 1.0 s; tick 1440 then falls at 1.0 + 480 * 60 / 28800 = 2.0 s.
void MidiTempoMap::AddTempo(int64_t tick, uint32_t microsecondsPerQuarter) {
  // A zero tempo would divide by zero below.
  if (microsecondsPerQuarter == 0) return;
  const double bpm = 60000000.0 / microsecondsPerQuarter;
  if (!haveTempo_) {
    firstBpm_ = bpm;
    haveTempo_ = true;
  }
  Change& last = changes_[count_ - 1];
  // The ticks must not fall from entry to entry, since TicksToSeconds searches back from the end;
  // an earlier tick is moved up to the last one.
  if (tick < last.tick) tick = last.tick;
  const double start = static_cast<double>(tick - last.tick) * last.secondsPerTick + last.startSeconds;
  const Change change = {tick, bpm, 60.0 / (division_ * bpm), start};
  // This is also how a tempo at tick 0 takes the place of the default entry. The start time does
  // not move, because the distance to the last entry is 0.
  if (tick == last.tick) {
    last = change;  // a change at the same tick replaces the one before
    return;
  }
  if (count_ > kMaxTempoChanges) return;
  changes_[count_++] = change;
}

// Walks back to the last change at or before the tick and goes on from there at that entry's
// speed; past the final change its tempo simply continues.
double MidiTempoMap::TicksToSeconds(int64_t tick) const {
  int i = count_ - 1;
  while (i > 0 && changes_[i].tick > tick) --i;
  return static_cast<double>(tick - changes_[i].tick) * changes_[i].secondsPerTick + changes_[i].startSeconds;
}

void MarkAsMidiProject(ProjektInfo* project) {
  if (SampleInfo* track = FirstMidiTrack(project)) track->si_Kind |= SF_MIDI;
}

bool IsMidiProject(const ProjektInfo* project) {
  if (!project) return false;
  const auto* track = reinterpret_cast<const SampleInfo*>(GetHead(&project->pi_SampleInfoList));
  return track && (track->si_Kind & SF_MIDI);
}

// Recounts the facts from the events themselves. Events on tracks 0, 2 and 2 give a trackCount of
// 3 (highest number plus one) and a trackFigure of 2 (numbers in use). The second looks at the low
// byte of the number, so tracks 1 and 257 count once there.
void CountMidiProjectStats(ProjektInfo* project) {
  MidiProjectFacts* facts = GetMidiProjectFacts(project);
  if (!facts) return;
  const MidiEvent* events = MidiEventsOf(project);
  const int32_t count = MidiEventCount(project);
  int32_t highest = -1, noteOns = 0;
  bool used[256] = {};
  int32_t distinct = 0;
  for (int32_t i = 0; i < count; ++i) {
    const MidiEvent& e = events[i];
    highest = std::max<int32_t>(highest, e.me_Track);
    const uint8_t low = static_cast<uint8_t>(e.me_Track & 0xFF);
    if (!used[low]) {
      used[low] = true;
      ++distinct;
    }
    // A note-on with velocity 0 means note-off in MIDI, so it is not counted.
    if ((e.me_Message[0] & 0xF0) == 0x90 && e.me_Message[2] > 0) ++noteOns;
  }
  facts->trackCount = highest + 1;
  facts->trackFigure = distinct;
  facts->noteOns = noteOns;
}

namespace {

// The import's and the export's progress display: 20 steps over the events.
// Where a longer task (loading a movie) already shows its progress, that one
// stays and this shows nothing.
class MidiProgress {
 public:
  MidiProgress(const char* text, int64_t count)
      : m_step(std::max<int64_t>(1, count / 20)), m_own(count > 0 && !ProgressDisplayActive) {
    if (m_own) StartProgressWithText(0, 20, text, 0, 0, 0);
  }
  ~MidiProgress() {
    if (m_own) EndProgress();
  }
  // A copy would end the same display twice.
  MidiProgress(const MidiProgress&) = delete;
  MidiProgress& operator=(const MidiProgress&) = delete;
  // With this many events handled: one step after every twentieth part.
  void Handled(int64_t done) {
    if (m_own && done > 0 && done % m_step == 0) SetProgress(-1, 0);
  }

 private:
  int64_t m_step;
  bool m_own;
};

}  // namespace

namespace {

// What reading a standard MIDI file gives: its merged events (typed memory,
// the caller's), their facts, the tempo and division, and the piece's length.
struct MidiFileRead {
  MidiEvent* events = nullptr;
  int64_t count = 0;
  int32_t fileTracks = 0;
  int32_t lastTrackWithEvents = 0;
  int32_t noteOns = 0;
  int32_t division = kMidiDefaultDivision;
  double firstBpm = kMidiDefaultBpm;
  int32_t projectLength = 0;  // samples at the rate asked for
  // The cast fits because ReadMidiFile refuses files whose events need more than 0x7FFFFFFF bytes.
  int32_t Bytes() const { return static_cast<int32_t>(count * static_cast<int64_t>(sizeof(MidiEvent))); }
  // For a caller that does not pass the events on to a project. The size comes from count, so
  // count must still be the one read; a second call does nothing.
  void Free() {
    if (events) FreeTypedMemory(events, Bytes(), MEMTYPE_PROJECT_DATA);
    events = nullptr;
  }
};

// Reads the file's events, merged in time order. With `at120` the times are
// those of the piece played at 120 BPM (as a movie in a window and a file
// read without a movie have them), else at the file's own tempo. The smf
// handle stays open for the caller (closed on failure). False when the file
// cannot be read or memory is short. Without `progressShown` the reading shows
// no progress.
bool ReadMidiFile(const char* path, bool at120, int32_t rate, MidiFileRead* out, SmfFile** handle, bool progressShown = true) {
  *handle = nullptr;
  SmfFile* smf = nullptr;
  int format = 0;
  const int fileTracks = SmfOpen(&smf, path, &format, 'r');
  if (fileTracks < 0) return false;
  const int tracks = std::min(fileTracks, kMaxImportTracks);
  // In a file with several tracks, the first serves for tempo and time signatures and its events
  // are not taken. File track 1 therefore becomes event track 0; a file with a single track gives
  // its events from that track.
  const int firstTrack = tracks > 1 ? 1 : 0;
  int division = SmfGetDivision(smf);
  if (division <= 0) division = kMidiDefaultDivision;

  // The tempo map from the first track: 120 BPM until its first tempo event.
  MidiTempoMap tempo(division);
  const uint8_t* data = nullptr;
  int length = 0;
  // The three data bytes are the microseconds per quarter, highest byte first: 07 A1 20 is 500000,
  // that is 120 BPM.
  for (long tick; (tick = SmfFindMeta(smf, 0, kSmfMetaTempo, &data, &length)) >= 0;)
    if (data && length >= 3) tempo.AddTempo(tick, static_cast<uint32_t>(data[0] << 16 | data[1] << 8 | data[2]));
  double endQuarters = 0;
  // The position of the last time signature, in quarters, is the least end of the piece; the merge
  // below raises it to the last event when that lies later.
  for (long tick; (tick = SmfFindMeta(smf, 0, kSmfMetaTimeSignature, &data, &length)) >= 0;)
    endQuarters = static_cast<double>(tick) / division;

  // First pass: count.
  int64_t count = 0;
  int32_t noteOns = 0, lastTrackWithEvents = 0;
  SmfEvent event;
  for (int t = firstTrack; t < tracks; ++t) {
    while (SmfReadEvents(smf, t, &event, 1) == 1) {
      ++count;
      // Counted from the first track read, so it matches the numbers stored in me_Track.
      lastTrackWithEvents = t - firstTrack;
      if ((event.se_Status & 0xF0) == 0x90 && event.se_Data2 > 0) ++noteOns;
    }
  }
  // Counting has read the tracks to their ends, and the merge needs them from the start again.
  SmfRewind(smf);
  const int64_t bytes = count * static_cast<int64_t>(sizeof(MidiEvent));
  if (bytes > 0x7FFFFFFF) {
    SmfClose(&smf);
    return false;
  }
  // A file without events is not an error: the array stays null and the reading goes on to a
  // project length.
  auto* events = count ? static_cast<MidiEvent*>(AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_PROJECT_DATA))
                       : nullptr;
  if (count && !events) {
    SmfClose(&smf);
    return false;
  }
  // MidiEventsDiffer compares whole records with memcmp, so bytes that the merge does not set must
  // have a fixed value too.
  if (events) std::memset(events, 0, static_cast<size_t>(bytes));

  // Scales the times so that the first tempo becomes 120 BPM, while later changes keep their ratio
  // to it. In a file at 60 BPM, quarter 4 lies at 4 s; times 60 / 120 that is 2 s, where 120 BPM
  // puts it.
  const double g = at120 ? tempo.FirstBpm() / kMidiDefaultBpm : 1.0;

  // Second pass: merge the tracks in time order (on equal ticks the lower
  // track first).
  struct Pending {
    bool have = false;
    SmfEvent event{};
    int64_t tick = 0;
  };
  // Indexed by the file's track number. When the first track is left out, its slot stays without
  // an event and is never picked.
  std::vector<Pending> next(static_cast<size_t>(tracks));
  auto advance = [&](int t) {
    Pending& p = next[static_cast<size_t>(t)];
    p.have = SmfReadEvents(smf, t, &p.event, 1) == 1;
    // The file stores distances, so the tick is summed up per track. A delta at or above the limit
    // adds nothing, which puts the event on the tick of the one before it.
    if (p.have && p.event.se_Delta < kMaxDelta) p.tick += p.event.se_Delta;
  };
  for (int t = firstTrack; t < tracks; ++t) advance(t);
  int64_t stored = 0;
  double largestSecond = 0;
  MidiProgress progress(GetResStringOrDefault(4000, "Reading MIDI file..."), progressShown ? count : 0);
  while (stored < count) {
    int best = -1;
    for (int t = firstTrack; t < tracks; ++t) {
      // The strict comparison keeps the lower track on equal ticks; with <= the order of
      // simultaneous events would turn round.
      const Pending& p = next[static_cast<size_t>(t)];
      if (p.have && (best < 0 || p.tick < next[static_cast<size_t>(best)].tick)) best = t;
    }
    if (best < 0) break;
    Pending& p = next[static_cast<size_t>(best)];
    MidiEvent& e = events[stored++];
    SetEventTime(e, tempo.TicksToSeconds(p.tick) * g);
    e.me_Track = static_cast<uint16_t>(best - firstTrack);
    e.me_Message[0] = p.event.se_Status;
    e.me_Message[1] = p.event.se_Data1;
    e.me_Message[2] = p.event.se_Data2;
    e.me_Message[3] = p.event.se_Data3;
    // The place in quarters comes straight from the tick, so neither the tempo map nor the 120 BPM
    // scaling touches it.
    e.me_Quarters = static_cast<double>(p.tick) / division;
    endQuarters = std::max(endQuarters, e.me_Quarters);
    largestSecond = std::max<double>(largestSecond, e.me_Seconds);
    advance(best);
    progress.Handled(stored);
  }

  // The end is rounded up to a full quarter before it becomes a time: 7.25 quarters count as 8.
  const double endSeconds = tempo.TicksToSeconds(static_cast<int64_t>(std::ceil(endQuarters) * division)) * g;
  // The longer of two ends wins: a second after the whole second of the latest event, or the full
  // quarter above. At 240 BPM an event at 3.2 s (quarter 12.8) gives 4 s against 3.25 s, so 4 s,
  // or 192000 samples at 48000.
  const double lengthSamples = std::max((largestSecond + 1) * rate, endSeconds * rate);
  out->events = events;
  out->count = stored;
  out->fileTracks = fileTracks;
  out->lastTrackWithEvents = lastTrackWithEvents;
  out->noteOns = noteOns;
  out->division = division;
  out->firstBpm = tempo.FirstBpm();
  // The cap keeps the length inside 32 bits.
  out->projectLength = static_cast<int32_t>(std::min(lengthSamples, 2.0e9));
  *handle = smf;
  return true;
}

}  // namespace

// Makes a new project from the file or, with `refill`, puts the events into an existing one, so
// objects linked to that one keep their project. Null does not always mean failure: with option 4
// the new project stays in the movie's list and in `created`, and just the return value is null.
ProjektInfo* ImportMidiFile(const char* path, ProjektInfo* movie, ProjektInfo* refill, ProjektInfo** created,
                            int32_t* options) {
  if (created) *created = nullptr;
  if (!path) return nullptr;
  const int32_t rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 48000;
  // Times are those of the piece played at 120 BPM where the movie shows in
  // a window (or without a movie).
  MidiFileRead read;
  SmfFile* smf = nullptr;
  if (!ReadMidiFile(path, !movie || movie->pi_BexView, rate, &read, &smf)) return nullptr;
  MidiEvent* events = read.events;
  const int64_t count = read.count;
  const int64_t bytes = read.Bytes();
  const int32_t division = read.division;
  const int32_t projectLength = read.projectLength;
  const uint8_t* data = nullptr;
  int length = 0;
  // The import road's file length: the piece at the movie's tempo.
  if (movie) {
    // A tempo outside 5 to 800 BPM is not used for scaling. At 60 BPM a piece of 480000 samples is
    // reported as 480000 * 120 / 60 = 960000.
    const double bpm = movie->pi_BPM;
    SetIFILength(bpm < 5 || bpm > 800 ? projectLength
                                      : static_cast<int64_t>(projectLength * (kMidiDefaultBpm / bpm)));
  }

  ProjektInfo* project = refill;
  if (refill) {
    // The old array goes only after the new file was read, so a failed read leaves the project as
    // it was. It must be freed with its old size, before that field is reset.
    if (refill->pi_MidiArray) FreeTypedMemory(refill->pi_MidiArray, refill->pi_MidiArraySize, MEMTYPE_PROJECT_DATA);
    refill->pi_MidiArray = nullptr;
    refill->pi_MidiArraySize = 0;
    refill->pi_Size = projectLength;
    if (SampleInfo* track = FirstMidiTrack(refill)) track->si_Length = projectLength;
  } else {
    const std::filesystem::path file(path);
    const std::string name = file.filename().string();
    std::string folder = file.parent_path().string();
    // The folder is passed with its closing slash, the same form in which ExportMidi stores it in
    // pi_DirName.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = name.c_str();
    params.npp_DirName = folder.c_str();
    params.npp_SampleRate = rate;
    params.npp_BPM = movie ? movie->pi_BPM : kMidiDefaultBpm;
    params.npp_Value = movie ? DivisionOf(movie) : kMidiDefaultDivision;
    params.npp_Sample.sp_Flags = SF_MIDI;
    params.npp_Sample.sp_Length = projectLength;
    if (movie) params.npp_Flags |= NPP_NOT_LISTED;
    project = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!project) {
      // No project took the events over, so they are released here together with the file handle.
      if (events) FreeTypedMemory(events, static_cast<int32_t>(bytes), MEMTYPE_PROJECT_DATA);
      SmfClose(&smf);
      return nullptr;
    }
    project->pi_TimeFormat = 6;
    if (created) *created = project;
  }
  // A movie in a window that has no tempo objects yet takes the piece's
  // tempo (the events play at 120 BPM there, and its objects follow it).
  if (movie && movie->pi_BexView && movie->pi_Type == PROJEKT_MOVIE && CountTempoObjects(movie) == 0)
    AdaptProjektToTempo(movie, read.firstBpm, 0.0, nullptr);
  MarkAsMidiProject(project);
  if (movie && !refill && !IsInMidiProjectList(movie, project))
    AddTail(&movie->pi_MidiProjectList, &project->pi_MinNode, &movie->pi_MidiProjects);
  // From here on the array hangs on the project, so the read result must not be freed any more.
  project->pi_MidiArray = reinterpret_cast<uint8_t*>(events);
  project->pi_MidiArraySize = static_cast<int32_t>(count * static_cast<int64_t>(sizeof(MidiEvent)));
  // The event ticks are counted in the file's own division, so it replaces the one the project was
  // created with.
  project->pi_TicksPerBeat = division;
  project->pi_BPM = read.firstBpm;
  MidiProjectFacts* facts = GetMidiProjectFacts(project);
  // These figures differ from those of CountMidiProjectStats: trackCount is the file's number of
  // tracks, with the tempo track, and trackFigure the index of the last track that has events.
  facts->trackCount = read.fileTracks;
  facts->trackFigure = read.lastTrackWithEvents;
  facts->noteOns = read.noteOns;
  MarkModified(project);

  // The track names go to the trace only; nothing in the project keeps them.
  for (int t = 1, tracks = std::min(read.fileTracks, kMaxImportTracks); t < tracks; ++t)
    for (long tick; (tick = SmfFindMeta(smf, t, kSmfMetaTrackName, &data, &length)) >= 0;)
      if (data) TraceLog("MIDI Name: %s\n", reinterpret_cast<const char*>(data));
  SmfClose(&smf);

  if (movie && !refill && options) {
    // Without bit 1 the caller's value is overwritten: 1 for a movie, 2 for another kind of
    // project. Bit 4 therefore takes effect only together with bit 1, as in 5, while 2 and 3
    // differ: a 3 is kept and drops the project, a 2 is first replaced.
    if (!(*options & 1)) *options = movie->pi_Type == PROJEKT_MOVIE ? 1 : 2;
    if (*options & 2) {
      RemoveNode(&project->pi_MinNode, &movie->pi_MidiProjects);
      // The node is cleared after it left the list, so the project is deleted without pointers to
      // its former neighbours.
      project->pi_MinNode = MinNode{};
      DeleteProjekt(project);
      // The caller must not be left with a pointer to the deleted project.
      if (created) *created = nullptr;
      return nullptr;
    }
    if (*options & 4) return nullptr;
  }
  return project;
}

// Reads the file at 120 BPM, without a progress display, and walks both event lists side by side.
// It answers true only when division, tempo, tracks, messages and times agree and neither list has
// events left over.
bool MidiFileGivesEvents(const char* path, ProjektInfo* project) {
  if (!path || !*path || !project) return false;
  MidiFileRead read;
  SmfFile* smf = nullptr;
  if (!ReadMidiFile(path, true, project->pi_Periods > 0 ? project->pi_Periods : 48000, &read, &smf, false))
    return false;
  SmfClose(&smf);
  const double bpm = project->pi_BPM > 0 ? project->pi_BPM : kMidiDefaultBpm;
  bool same = read.division == DivisionOf(project) &&
              std::llround(60000000.0 / read.firstBpm) == std::llround(60000000.0 / bpm);
  // A file keeps times in ticks: an event within one tick of its time is
  // where the file can put it.
  const double tick = 0.5 / read.division + 1e-9;
  const MidiEvent* events = MidiEventsOf(project);
  const int32_t count = MidiEventCount(project);
  int64_t j = 0;
  for (int32_t i = 0; same && i < count; ++i) {
    const MidiEvent& e = events[i];
    // Skipping moves only the project's index; `j` stays on the file's next event, so the two
    // lists keep in step.
    if (e.me_Message[0] == 0xFF) continue;  // never written
    if (j >= read.count) {
      same = false;
      break;
    }
    const MidiEvent& f = read.events[j++];
    same = e.me_Track == f.me_Track && std::memcmp(e.me_Message, f.me_Message, 4) == 0 &&
           std::fabs(e.me_Time - f.me_Time) <= tick;
  }
  // Events left in the file also make it different.
  same = same && j == read.count;
  read.Free();
  return same;
}

// Returns 1 when the project now stands for the written file, and 0 when the user cancelled, the
// file could not be written or the project has no events. An empty or null path asks the user for
// one.
int ExportMidi(const char* path, ProjektInfo* project, double bpm, bool askOverwrite) {
  if (!project) return 0;
  std::string target;
  if (path && *path) {
    target = path;
  } else {
    // Proposed: the project's name as a ".MID" file in the folder of the
    // last MIDI export.
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%s",
                  std::filesystem::path(project->pi_FileName).replace_extension(".MID").string().c_str());
    char folder[MAX_PATH];
    std::snprintf(folder, sizeof folder, "%s", GetLastFolderForType(kLastFolderMidiExport, project).c_str());
    // The title is looked up after the filter, through the same buffer.
    const std::string filter = GetResStringOrDefault(440, "MIDI files (*.mid)|*.mid|All files (*.*)|*.*||");
    char chosen[MAX_PATH];
    if (ShowFileDialogEx(chosen, 402, folder, name, filter.c_str(), FALSE, 0) != 1 ||
        !*chosen)
      return 0;
    RememberFolderForType(kLastFolderMidiExport, project, chosen);
    target = chosen;
  }
  // Done before the test for an existing file, so the question concerns the name that will really
  // be written.
  if (std::filesystem::path(target).extension().empty()) target += ".MID";
  struct stat info;
  if (askOverwrite && ::stat(target.c_str(), &info) == 0) {
    char text[800];
    std::snprintf(text, sizeof text, GetResStringOrDefault(1642, "The file \n'%s' \nalready exists! Overwrite?"),
                  target.c_str());
    // Any answer but 1 stops here, before the project's state or the disk has been touched.
    if (AskTwoChoices(text, 1643, 1583) != 1) return 0;
  }
  // Set ahead of the writing and cleared only at the end, so each early return in between leaves
  // the project marked as modified.
  MarkModified(project);
  SmfFile* smf = nullptr;
  int format = 0;
  if (SmfOpen(&smf, target.c_str(), &format, 'w') < 0) return 0;
  // The tempo is a divisor in the next line, so zero and negative values fall back to the default.
  if (bpm <= 0) bpm = kMidiDefaultBpm;
  const uint32_t microseconds = static_cast<uint32_t>(60000000.0 / bpm);
  const uint8_t tempo[3] = {static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
                            static_cast<uint8_t>(microseconds)};
  SmfWriteMeta(smf, 0, kSmfMetaTempo, tempo, 0);
  SmfWriteMeta(smf, 0, kSmfMetaSequencer, "Brevalon", 0);
  const int32_t division = DivisionOf(project);
  SmfSetDivision(smf, division);
  // At 120 BPM and division 480 this is 0.96, so an event at 1000 ms gets tick 960.
  const double ticksPerMs = bpm * division / 60000.0;
  const MidiEvent* events = MidiEventsOf(project);
  const int32_t count = MidiEventCount(project);
  // The absolute tick of the last event written; the file wants the distance from it, not the tick
  // itself.
  int64_t previous = 0;
  int written = 0;
  MidiProgress progress(GetResStringOrDefault(445, "Writing MIDI file..."), count);
  // Counting inside the loop header lets the events skipped with `continue` move the progress on
  // as well.
  for (int32_t i = 0; i < count; progress.Handled(++i)) {
    const MidiEvent& e = events[i];
    if (e.me_Message[0] == 0xFF) continue;
    // A tick read from a file comes back as the same tick, not one below it
    // from the rounding of the conversions there and back.
    const int64_t tick = static_cast<int64_t>(e.me_Time * 1000.0 * ticksPerMs + 1e-6);
    // The distance is stored unsigned, so a step back would turn into a huge delta. Such an event
    // is logged and left out, and `previous` stays where it was.
    if (tick < previous) {
      char when[64];
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      std::strftime(when, sizeof when, "%c", &local);
      uint32_t message;
      std::memcpy(&message, e.me_Message, 4);
      TraceLog("%s: ExportMidi: exported array not sorted, event %x at %d ticks / %d ms", when, message,
               static_cast<int>(tick), static_cast<int>(e.me_Milliseconds));
      LogPrintf(5, "%s: ExportMidi: exported array not sorted, event %x at %d ticks / %d ms", when, message,
                static_cast<int>(tick), static_cast<int>(e.me_Milliseconds));
      continue;
    }
    const SmfEvent out = {static_cast<uint32_t>(tick - previous), e.me_Message[0], e.me_Message[1], e.me_Message[2],
                          e.me_Message[3]};
    SmfWriteEvents(smf, 0, &out, 1);
    previous = tick;
    ++written;
  }
  if (SmfClose(&smf) < 0) {
    // Not all of it reached the file: no half-written file is left, and the
    // project stays modified under its old name.
    std::remove(target.c_str());
    return 0;
  }
  if (!events) return 0;
  const std::filesystem::path file(target);
  std::string folder = file.parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // Folder and name are taken from the chosen target, so the project belongs to the new file from
  // now on.
  std::snprintf(project->pi_DirName, sizeof project->pi_DirName, "%s", folder.c_str());
  SetProjektFileName(project, file.filename().string().c_str());
  project->pi_StateFlags &= ~PS_MODIFIED;
  return 1;
}

// Copies the events that pass a filter into a new project and adds it to the movie's list if a
// movie is given. In `flags`, 1 allows a copy without events, 2 leaves out system messages other
// than F0 and F7, and 4 leaves out F0 and F7. Bit n of the mask lets channel n through: 0x0202
// takes channels 1 and 9, counted from 0.
ProjektInfo* DuplicateMidiProject(ProjektInfo* movie, ProjektInfo* source, int32_t track, int32_t channelMask,
                                  uint32_t flags) {
  if (!source) return nullptr;
  const MidiEvent* events = MidiEventsOf(source);
  const int32_t count = MidiEventCount(source);
  // With both at -1 nothing is filtered, and flags 2 and 4 have no effect.
  const bool all = track == -1 && channelMask == -1;
  auto passes = [&](const MidiEvent& e) {
    if (all) return true;
    // Compares the low byte of the track number, as trackFigure does, so an event on track 257
    // passes for track 1.
    if (track != -1 && (e.me_Track & 0xFF) != track) return false;
    const uint8_t status = e.me_Message[0];
    if (status == 0xF0 || status == 0xF7) return !(flags & 4);
    if (status >= 0xF1) return !(flags & 2);
    return ((static_cast<uint32_t>(channelMask) >> (status & 0x0F)) & 1) != 0;
  };
  // Counting first gives an array of exactly the size needed, and decides whether a copy is made
  // at all.
  int32_t passing = 0;
  for (int32_t i = 0; i < count; ++i)
    if (passes(events[i])) ++passing;
  if (!passing && !(flags & 1)) return nullptr;

  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = source->pi_FileName;
  params.npp_DirName = source->pi_DirName;
  params.npp_SampleRate = source->pi_Periods;
  params.npp_BPM = source->pi_BPM;
  params.npp_Value = DivisionOf(source);
  params.npp_Sample.sp_Flags = SF_MIDI;
  params.npp_Sample.sp_Length = source->pi_Size;
  params.npp_Flags |= NPP_NOT_LISTED;
  ProjektInfo* copy = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!copy) return nullptr;
  if (passing) {
    const int32_t bytes = passing * static_cast<int32_t>(sizeof(MidiEvent));
    auto* out = static_cast<MidiEvent*>(AllocTypedMemory(bytes, MEMTYPE_PROJECT_DATA));
    if (!out) {
      TraceLog("!!! no memory in DuplicateMidiProject\n");
      // The copy is not in the movie's list yet, so there is no node to take out first.
      DeleteProjekt(copy);
      return nullptr;
    }
    if (all) {
      std::memcpy(out, events, static_cast<size_t>(bytes));
    } else {
      int32_t n = 0;
      for (int32_t i = 0; i < count; ++i)
        if (passes(events[i])) out[n++] = events[i];
    }
    copy->pi_MidiArray = reinterpret_cast<uint8_t*>(out);
    copy->pi_MidiArraySize = bytes;
  }
  copy->pi_BPM = source->pi_BPM;
  copy->pi_BarMeasures[0] = source->pi_BarMeasures[0];
  copy->pi_BarMeasures[1] = source->pi_BarMeasures[1];
  copy->pi_TicksPerBeat = DivisionOf(source);
  copy->pi_RangeInfo = source->pi_RangeInfo;
  MarkAsMidiProject(copy);
  // The filter may have removed tracks or notes, so the source's figures cannot be taken over.
  CountMidiProjectStats(copy);
  // Lets FindMidiProjectCopy recognise the copy later instead of making another.
  GetMidiProjectFacts(copy)->source = source;
  if (movie) AddTail(&movie->pi_MidiProjectList, &copy->pi_MinNode, &movie->pi_MidiProjects);
  return copy;
}

// Gives 1 for different and 0 for equal; a null project differs from anything, and two projects
// without events are equal. The comparison covers times as well as messages, so a copy differs
// once its tempo was changed.
int MidiEventsDiffer(const ProjektInfo* a, const ProjektInfo* b) {
  if (!a || !b) return 1;
  if (!a->pi_MidiArray && !b->pi_MidiArray) return 0;
  if (!a->pi_MidiArray || !b->pi_MidiArray || a->pi_MidiArraySize != b->pi_MidiArraySize) return 1;
  return std::memcmp(a->pi_MidiArray, b->pi_MidiArray, static_cast<size_t>(a->pi_MidiArraySize)) != 0;
}

bool IsInMidiProjectList(const ProjektInfo* movie, const ProjektInfo* project) {
  if (!movie || !project) return false;
  for (const ProjektInfo* listed : NodesOf<const ProjektInfo>(&movie->pi_MidiProjectList, &movie->pi_MidiProjects))
    if (listed == project) return true;
  return false;
}

// Tries the project itself, then the one it was copied from, then a listed copy of it. Either side
// may have been edited since the copying, so a link through `source` counts only while the events
// are still the same.
ProjektInfo* FindMidiProjectCopy(ProjektInfo* movie, ProjektInfo* project) {
  if (!movie || !project) return nullptr;
  if (IsInMidiProjectList(movie, project)) return project;
  ProjektInfo* source = GetMidiProjectFacts(project)->source;
  // The list test must stay in front: it compares just the pointer, and MidiEventsDiffer reads
  // from `source` only once it was found in the list.
  if (source && IsInMidiProjectList(movie, source) && !MidiEventsDiffer(source, project)) return source;
  for (ProjektInfo* listed : NodesOf<ProjektInfo>(&movie->pi_MidiProjectList, &movie->pi_MidiProjects))
    if (GetMidiProjectFacts(listed)->source == project && !MidiEventsDiffer(listed, project)) return listed;
  return nullptr;
}

// The one place here where an object's source changes. The old sample's lock is given back before
// the new one is taken, so writing the two fields directly would upset the balance. A null project
// leaves the object without a source.
void SetObjectMidiSource(PlayListEntry* object, ProjektInfo* project) {
  if (!object) return;
  if (object->ple_SourceSample) UnLockSample(object->ple_SourceSample);
  object->ple_SourceProjekt = project;
  object->ple_SourceSample = FirstMidiTrack(project);
  if (object->ple_SourceSample) LockSample(object->ple_SourceSample);
}

// Goes through the tracks of `movie` alone; its undo steps keep their links to `from`.
void RelinkMidiObjects(ProjektInfo* movie, ProjektInfo* from, ProjektInfo* to) {
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_SourceProjekt == from) SetObjectMidiSource(object, to);
}

namespace {

bool IsMidiObject(const PlayListEntry* object) {
  return object && object->ple_SourceProjekt && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_MIDI);
}

// The movie's own project for a MIDI object whose project is `other`'s.
void LocalizeObject(ProjektInfo* movie, ProjektInfo* other, PlayListEntry* object) {
  ProjektInfo* old = object->ple_SourceProjekt;
  // With `other` given, only projects from its list are localized; null takes any project that the
  // movie does not list.
  if (other && !IsInMidiProjectList(other, old)) return;
  if (IsInMidiProjectList(movie, old)) return;
  ProjektInfo* copy = FindMidiProjectCopy(movie, old);
  // Flag 1 makes a copy even when the project has no events, so an empty MIDI object gets its own
  // project as well.
  if (!copy) copy = DuplicateMidiProject(movie, old, -1, -1, 1);
  if (!copy) return;
  // Relinks every object of the movie that used the old project. Objects that shared it go on
  // sharing one copy, and the later ones leave at the list test above.
  RelinkMidiObjects(movie, old, copy);
}

}  // namespace

void LocalizeMidiProjects(ProjektInfo* movie, ProjektInfo* other) {
  if (!movie || !other || movie == other || other->pi_MidiProjects == 0) return;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (IsMidiObject(object)) LocalizeObject(movie, other, object);
}

void LocalizeObjectMidiProject(ProjektInfo* movie, PlayListEntry* object) {
  if (movie && IsMidiObject(object)) LocalizeObject(movie, nullptr, object);
}

// Clears the mark on each project that an object of `movie` uses. It is also run on undo steps, so
// their objects keep projects in use.
void ClearMidiUseMarks(ProjektInfo* movie) {
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_SourceProjekt) object->ple_SourceProjekt->pi_StateFlags &= ~PS_UNUSED_SUBPROJEKT;
}

// Marks the whole list as unused and then clears the mark where a use is found; the marks stay set
// for the caller. Of three projects, one used by an object and one only by an undo step, mode 0
// returns 1 and mode 1 returns 2. With `object` given, its project alone counts as used.
int32_t MarkUnusedMidiProjects(ProjektInfo* movie, PlayListEntry* object, int32_t mode) {
  if (!movie) return 0;
  for (ProjektInfo* listed : NodesOf<ProjektInfo>(&movie->pi_MidiProjectList, &movie->pi_MidiProjects))
    listed->pi_StateFlags |= PS_UNUSED_SUBPROJEKT;
  if (object) {
    if (object->ple_SourceProjekt) object->ple_SourceProjekt->pi_StateFlags &= ~PS_UNUSED_SUBPROJEKT;
  } else {
    ClearMidiUseMarks(movie);
    bool anyMarked = false;
    for (ProjektInfo* listed : NodesOf<ProjektInfo>(&movie->pi_MidiProjectList, &movie->pi_MidiProjects))
      anyMarked |= (listed->pi_StateFlags & PS_UNUSED_SUBPROJEKT) != 0;
    // The undo steps are searched only while some project still looks unused, since they can only
    // clear marks.
    if (mode == 1 && anyMarked)
      for (ProjektInfo* step : NodesOf<ProjektInfo>(&movie->pi_UndoProjektList, &movie->pi_UndoProjekts))
        ClearMidiUseMarks(step);
  }
  int32_t used = 0;
  for (ProjektInfo* listed : NodesOf<ProjektInfo>(&movie->pi_MidiProjectList, &movie->pi_MidiProjects))
    if (!(listed->pi_StateFlags & PS_UNUSED_SUBPROJEKT)) ++used;
  return used;
}

bool PurgeUnusedMidiProjects(ProjektInfo* movie) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || (movie->pi_Flags & PF_AUTOSAVE)) return false;
  // Mode 1 counts the undo steps too, so a project that an undo could bring back is not purged.
  MarkUnusedMidiProjects(movie, nullptr, 1);
  bool deleted = false;
  // The loop deletes the node it stands on, so it needs the traversal that allows this.
  for (ProjektInfo* listed : SafeNodesOf<ProjektInfo>(&movie->pi_MidiProjectList, &movie->pi_MidiProjects)) {
    MidiProjectFacts* facts = GetMidiProjectFacts(listed);
    if (!(listed->pi_StateFlags & PS_UNUSED_SUBPROJEKT)) {
      facts->unusedPasses = 0;
      continue;
    }
    // A project goes on its third unused pass in a row: the counter reaches 1, 2, then 3. A single
    // pass in use sets it back to 0.
    if (++facts->unusedPasses > 2) {
      RemoveNode(&listed->pi_MinNode, &movie->pi_MidiProjects);
      listed->pi_MinNode = MinNode{};
      DeleteProjekt(listed);
      deleted = true;
    }
  }
  return deleted;
}

void ScaleMidiEventTimes(MidiEvent* events, int32_t count, double oldValue, double newValue) {
  if (!events || count <= 0 || newValue == 0) return;
  // A faster tempo shortens the times: going from 120 to 60 BPM doubles them, from 60 to 120
  // halves them.
  const double f = oldValue / newValue;
  for (int32_t i = 0; i < count; ++i) {
    MidiEvent& e = events[i];
    // Seconds and milliseconds are joined before scaling so that the carry comes out right: 1 s
    // 500 ms times 2 is 3000 ms, stored as 3 s 0 ms.
    const double ms = (e.me_Seconds * 1000.0 + e.me_Milliseconds) * f;
    e.me_Time *= f;
    e.me_Quarters *= f;
    const int64_t whole = static_cast<int64_t>(ms);
    e.me_Seconds = static_cast<uint16_t>(std::min<int64_t>(whole / 1000, 65535));
    e.me_Milliseconds = static_cast<uint16_t>(whole % 1000);
  }
}

// Scales the events of the object's project, so the new times reach each object that uses the same
// project. Returns false when there is nothing to change, including a difference below 0.0001 BPM.
bool SetMidiProjectTempo(PlayListEntry* object, double bpm) {
  if (!object || !object->ple_SourceProjekt || bpm <= 0) return false;
  if (std::fabs(object->ple_BPM - bpm) < 0.0001) return false;
  ProjektInfo* project = object->ple_SourceProjekt;
  // Needs the object's old tempo, so it has to run before ple_BPM is overwritten.
  ScaleMidiEventTimes(MidiEventsOf(project), MidiEventCount(project), object->ple_BPM, bpm);
  object->ple_BPM = static_cast<float>(bpm);
  // Taken from the object's float value, so both hold the same number.
  project->pi_BPM = object->ple_BPM;
  return true;
}

void AdaptMidiObjectToTempo(PlayListEntry* object, ProjektInfo* movie) {
  if (!object || !movie || movie->pi_BPM <= 0 || object->ple_BPM <= 0) return;
  // Must be worked out before SetMidiProjectTempo, which sets the object's tempo to the movie's
  // and would make the ratio 1.
  const float d = static_cast<float>(object->ple_BPM / movie->pi_BPM);
  SetMidiProjectTempo(object, movie->pi_BPM);
  object->ple_StartSample = static_cast<int32_t>(object->ple_StartSample * d);
  object->ple_EndSample = static_cast<int32_t>(object->ple_EndSample * d);
  object->ple_LoopStart = static_cast<int32_t>(object->ple_LoopStart * d);
  object->ple_LoopEnd = static_cast<int32_t>(object->ple_LoopEnd * d);
  // The start stays in place and only the length is scaled. From 120 to 60 BPM the factor is 2, so
  // an object from 1000 to 5000 ends at 1000 + 2 * 4000 = 9000.
  object->ple_EndZeit = object->ple_StartZeit + static_cast<int32_t>(d * (object->ple_EndZeit - object->ple_StartZeit));
  object->ple_TempEndZeit = object->ple_EndZeit;
  // The Orig fields take the scaled values as well; otherwise they would still hold positions in
  // the old tempo.
  object->ple_OrigStartSample = object->ple_StartSample;
  object->ple_OrigEndSample = object->ple_EndSample;
  object->ple_OrigLoopStart = object->ple_LoopStart;
  object->ple_OrigLoopEnd = object->ple_LoopEnd;
}

void HandleMidiObjectCommand(ProjektInfo* movie, PlayListEntry* object, const MidiObjectCommand& command) {
  if (!object) return;
  switch (command.command) {
    case kMidiCommandTranspose: {
      // Notes sounding under the old transposition end first.
      if (Midi().playing) SendNotesOffAllTracks(movie, GetStartMarkerPos(movie), 0xFFFF, -1);
      // A fraction is cut toward zero, so the transposition is in whole semitones.
      const int32_t semitones = static_cast<int32_t>(command.value);
      SetObjectChannelMapDefault(object, semitones);
      break;
    }
    case kMidiCommandAdaptTempo:
      // A movie named in the command takes precedence over the one passed in.
      AdaptMidiObjectToTempo(object, command.movie ? command.movie : movie);
      break;
    default:
      break;
  }
}
