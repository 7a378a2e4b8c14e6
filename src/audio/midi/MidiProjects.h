// MIDI projects: a media project whose one track is marked MIDI and that
// holds, instead of samples, an array of time-stamped MIDI events read from a
// standard MIDI file. Each movie keeps the MIDI projects of its objects in its
// own list (`pi_MidiProjectList`), so editing the MIDI part of one movie never
// changes another; this unit imports files into such projects, duplicates
// them, keeps the lists, changes the tempo of MIDI objects and exports a
// project as a MIDI file again.
#pragma once

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;

// One event of a MIDI project's array (48 bytes, stored as they are in the
// project files' MIDI chunk):
//   0  whole seconds (16 bit)      2  zero (16 bit)
//   4  milliseconds 0..999 (16 bit) 6  source track (16 bit)
//   8  status, data 1, data 2, data 3 (status 0xFF: skipped by export and drawing)
//  12  12 zero bytes
//  24  time in seconds (double)    32  time in quarter notes (double)
//  40  8 zero bytes
// Tracks count from the file's first track with events (the conductor track
// of a file of more than one track is not counted). The array is sorted by
// time.
struct MidiEvent {
  uint16_t me_Seconds;
  uint16_t me_Zero1;
  uint16_t me_Milliseconds;
  uint16_t me_Track;
  uint8_t me_Message[4];
  uint8_t me_Zero2[12];
  double me_Time;
  double me_Quarters;
  uint8_t me_Zero3[8];
};
static_assert(sizeof(MidiEvent) == 48);

// The project's events (null without) and their count.
MidiEvent* MidiEventsOf(ProjektInfo* project);
int32_t MidiEventCount(const ProjektInfo* project);

// Facts of a MIDI project that its record has no member for.
struct MidiProjectFacts {
  int32_t trackCount = 0;   // the file's track count, or the highest track in use + 1
  int32_t trackFigure = 0;  // the last track with events, or how many tracks are in use
  int32_t noteOns = 0;      // note-ons with a velocity above 0
  ProjektInfo* source = nullptr;  // the project this one was copied from (compared, never followed)
  int32_t unusedPasses = 0;       // housekeeping passes in a row that found it unused
  std::string movieFile;          // the file a movie's save wrote for it, this session
};
// The project's facts (made on first use), or null without a project.
MidiProjectFacts* GetMidiProjectFacts(ProjektInfo* project);

// The tempo of a file before its first tempo event, and the division used
// when a file or project gives none.
constexpr double kMidiDefaultBpm = 120.0;
constexpr int32_t kMidiDefaultDivision = 384;

// A file's tempo changes: 120 BPM from tick 0 until the first tempo event,
// then each change from its own tick.
class MidiTempoMap {
 public:
  explicit MidiTempoMap(int32_t division);
  // A tempo event (microseconds per quarter note) at `tick`; at most 1024
  // changes are kept. Ticks must not go down.
  void AddTempo(int64_t tick, uint32_t microsecondsPerQuarter);
  double TicksToSeconds(int64_t tick) const;
  // The tempo of the first tempo event, 120 BPM without one.
  double FirstBpm() const { return firstBpm_; }
  int32_t Division() const { return division_; }

 private:
  struct Change {
    int64_t tick;
    double bpm;
    double secondsPerTick;
    double startSeconds;
  };
  int32_t division_;
  double firstBpm_ = kMidiDefaultBpm;
  bool haveTempo_ = false;
  Change changes_[1025];
  int count_ = 1;
};

// Reads a standard MIDI file into a MIDI project: a new one (stored through
// `created` as well), or `refill`'s events replaced. With a movie the project
// goes into the movie's MIDI list and its lengths are those at the movie's
// sample rate, and the import road's file length (SetIFILength) is the
// project's length at the movie's tempo. Null when the file cannot be read or
// memory is short.
// `options` (may be null) is in/out: bit 0 set keeps the caller's bits;
// otherwise they become 1 for a movie and 2 for any other target; bit 1
// drops the project again (null), bit 2 returns null with the project stored
// through `created`.
ProjektInfo* ImportMidiFile(const char* path, ProjektInfo* movie, ProjektInfo* refill, ProjektInfo** created,
                            int32_t* options);
// Writes the project's events as a format 0 file at `bpm` (120 when 0):
// a tempo event and the program's name as a sequencer event at tick 0, then
// every event whose status is not 0xFF, with the project's division. Without
// a path nothing is written. With `askOverwrite`, an existing file is
// overwritten only when the user says so. 1 when written; 0 also when not
// all of it reached the file (a full disk), which is then removed.
int ExportMidi(const char* path, ProjektInfo* project, double bpm, bool askOverwrite);

// True when the file at `path`, read as a movie being opened reads it, gives
// the project's events (each within one tick of its time), its tempo and its
// division.
bool MidiFileGivesEvents(const char* path, ProjektInfo* project);

// A copy of the MIDI project: every event, or those of `track` (-1 all) on
// the channels of `channelMask` (-1 all), system-exclusive pieces unless
// flags bit 2, other system messages unless flags bit 1. Null when no event
// passes (unless flags bit 0) or memory is short. With a movie the copy goes
// into its MIDI list.
ProjektInfo* DuplicateMidiProject(ProjektInfo* movie, ProjektInfo* source, int32_t track, int32_t channelMask,
                                  uint32_t flags);
// 0 when both arrays are equal byte for byte (or both missing), else 1.
int MidiEventsDiffer(const ProjektInfo* a, const ProjektInfo* b);
bool IsInMidiProjectList(const ProjektInfo* movie, const ProjektInfo* project);
// The movie's own project for `project`: itself when listed, its source when
// listed and equal, or a listed copy of it with equal events; else null.
ProjektInfo* FindMidiProjectCopy(ProjektInfo* movie, ProjektInfo* project);
// Every MIDI object of `movie` whose project belongs to `other`'s list gets
// a project of `movie`'s own list.
void LocalizeMidiProjects(ProjektInfo* movie, ProjektInfo* other);
void LocalizeObjectMidiProject(ProjektInfo* movie, PlayListEntry* object);
void SetObjectMidiSource(PlayListEntry* object, ProjektInfo* project);
void RelinkMidiObjects(ProjektInfo* movie, ProjektInfo* from, ProjektInfo* to);
// Housekeeping: the number of listed projects in use (by `object` alone
// when given; with mode 1 the undo steps count as well).
int32_t MarkUnusedMidiProjects(ProjektInfo* movie, PlayListEntry* object, int32_t mode);
void ClearMidiUseMarks(ProjektInfo* movie);
// Deletes the projects found unused three passes in a row; true when any.
bool PurgeUnusedMidiProjects(ProjektInfo* movie);
void CountMidiProjectStats(ProjektInfo* project);
void MarkAsMidiProject(ProjektInfo* project);
bool IsMidiProject(const ProjektInfo* project);

// Scales the times of `count` events by old / new (a tempo change from
// `oldValue` to `newValue` BPM).
void ScaleMidiEventTimes(MidiEvent* events, int32_t count, double oldValue, double newValue);
// The object plays at `bpm`: its project's events are scaled from the
// object's tempo; true when anything changed.
bool SetMidiProjectTempo(PlayListEntry* object, double bpm);
// The object follows the movie's tempo: its project's events and its source
// and arrangement positions are scaled.
void AdaptMidiObjectToTempo(PlayListEntry* object, ProjektInfo* movie);

// Commands on a selected MIDI object: transpose (the value in semitones) and
// adapt to the movie's tempo.
constexpr int32_t kMidiCommandTranspose = 33153;
constexpr int32_t kMidiCommandAdaptTempo = 33155;
struct MidiObjectCommand {
  int32_t command;
  ProjektInfo* movie;
  double value;
};
void HandleMidiObjectCommand(ProjektInfo* movie, PlayListEntry* object, const MidiObjectCommand& command);
