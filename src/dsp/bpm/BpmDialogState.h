// The state the BPM dialogs share (the BPM and bar wizard, the BPM finder
// and the Loop Finder): the analysis result and its candidates, the state
// flags, the status line of the beat tracker, the tap sequence, and the
// operations on the tempo candidates, bar raster and objects that the
// dialogs' actions use. One record for the program; user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/bpm/BeatTracking.h"
#include "dsp/bpm/BpmAnalysis.h"

struct PlayListEntry;
struct ProjektInfo;

// bs_Flags.
enum : uint32_t {
  BPMS_GUARD = 0x1,
  BPMS_LOCKED = 0x2,
  BPMS_EDIT_EXISTING = 0x4,
  BPMS_NO_ARRANGEMENT = 0x8,
  BPMS_ACTION_SPLIT = 0x10,
  BPMS_ACTION_ADAPT = 0x20,
  BPMS_ACTION_FILE_ONLY = 0x40,
  BPMS_SPLIT_SETS_MOVIE_TEMPO = 0x800,
  BPMS_ADAPT_SETS_MOVIE_TEMPO = 0x1000,
  BPMS_ADAPT_OBJECT = 0x2000,
  BPMS_BOX_2261 = 0x100,
  BPMS_BOX_2263 = 0x200,
  BPMS_BOX_2264 = 0x400,
  BPMS_ADAPT_STRETCH = 0x10000,
  BPMS_ADAPT_RESAMPLE = 0x20000,
  BPMS_ADAPT_MIXDOWN = 0x40000,
  BPMS_RESTORE_TEMPO_FACTOR = 0x100000,
  BPMS_ACTION_RUNS = 0x200000,
  BPMS_MARK_TEMPO_FILE = 0x400000,
  BPMS_TEMPORARY_RASTER = 0x800000,
  BPMS_FIRST_PART_ONLY = 0x1000000,
  BPMS_ALL_PARTS = 0x4000000,
};

// Caller flags of the wizard's entry.
enum : uint32_t {
  BPMW_CUT_ADJUSTMENT = 0x1,
  BPMW_FIRST_PART_ONLY = 0x2,
  BPMW_ANY_LENGTH = 0x4,
  BPMW_EXCLUSIVE = 0x8,
};

// Timers of the BPM dialogs (window timer ids).
enum : uint32_t {
  BPM_TIMER_TAP_TIMEOUT = 100,
  BPM_TIMER_TAP_RANGE_END = 101,
  BPM_TIMER_PLAY = 102,
  BPM_TIMER_TAP_RESET = 103,
};
constexpr uint32_t kBpmTapTimeoutMs = 2000;
constexpr uint32_t kBpmPlayTimerMs = 15;

struct BPMTapState {
  int32_t tp_Counter = -1;  // -1 idle
  int64_t tp_StartTime = 0;
  int64_t tp_FirstTime = 0;
  int32_t tp_StartPosition = 0;
  int32_t tp_FirstPosition = 0;
  int64_t tp_Elapsed = 0;
};

struct BPMDialogState {
  uint32_t bs_Flags = 0;
  BPMAnalysisResult bs_Result;
  BPMAnalysisResult bs_Saved;
  BPMCandidate bs_Candidates[kTempoCandidates];
  // The frame of the media the candidates' phases count from.
  int32_t bs_CandidateOrigin = 0;
  std::string bs_StatusText;
  double bs_TempoTaken = 0.0;
  ProjektInfo* bs_Arrangement = nullptr;
  PlayListEntry* bs_Object = nullptr;
  PlayListEntry* bs_MixdownObject = nullptr;
  // The file the wizard's mixdown makes while it runs.
  std::string bs_MixdownTarget;
  // The movie range of the last split at bars.
  int32_t bs_SplitStart = 0, bs_SplitEnd = 0;
  // The media project of the open wizard, and whether its preview plays.
  ProjektInfo* bs_Media = nullptr;
  bool bs_Previewing = false;
  bool bs_AnalysisDone = false;
  bool bs_DetectedTempoUsed = false;
  int32_t bs_PlayPosition = -1;
  uint32_t bs_PlayTimer = 0;
  bool bs_FirstTick = false;
  int32_t bs_StartMarker = 0;
  int32_t bs_EndMarker = 0;
  std::vector<int32_t> bs_BarPositions;
  std::vector<int32_t> bs_BarKinds;
  std::vector<int32_t> bs_TapList;
  BPMTapState bs_Tap;
  int32_t bs_TappedCount = 0;  // the beat tracker's tap count
  bool bs_Mute = false;
  uint32_t bs_Colour1 = 0, bs_Colour2 = 0;
  uint32_t bs_ColoursInEffect[2] = {0, 0xC0C0C0};
  int32_t bs_ViewWindow = 330750;
  int32_t bs_BeatsPerBar = 4;
  int32_t bs_SampleRate = 44100;
  int32_t bs_SpeedFactor = 1;
  float bs_ClickGain = 1.0f;
  float bs_PreviewGain = 0.5f;
};

BPMDialogState& GetBPMDialogState();
void ResetBPMDialogState();
void ClearAnalysisResult();
void RestoreSavedAnalysisResult();
void SetBPMStateFlags(uint32_t bits);
void ClearBPMStateFlags(uint32_t bits);
bool TestBPMStateFlags(uint32_t bits);
// Stores the beat tracker's status line; locked while it is not empty and
// does not say "nlocked".
void SetBPMStatusText(const std::string& text);
float GetAnalysisResultBPM();
// The wizard takes 15 s to 10 minutes of sound (any length with the caller
// flag).
bool IsWizardLengthAccepted(int32_t seconds, uint32_t callerFlags);
// The click gain of a volume fader position (0 .. 100: -20 .. 0 dB).
float ClickGainOfFader(int32_t position);

// What a tap asks of the dialog's timers.
struct BPMTapActions {
  bool ta_Timeout = false;            // restart 100
  int64_t ta_RangeEndMs = -1;         // restart 101 with this time (-1 none)
  bool ta_StopRangeEnd = false;       // kill 101
  bool ta_StopTimeout = false;        // kill 100
  bool ta_StartPlayback = false;      // the press starts the preview
};
// One press of the tap button at `nowMs` (system milliseconds): the first
// press starts a sequence at the play position (or the start marker), each
// later one is a tap whose span goes into the result. `rate` is the media's.
BPMTapActions TapBeat(int64_t nowMs, int32_t rate, bool playing, int32_t playSamples);
// A tap timer ran out: 100 and 101 end the sequence, 103 clears the taps.
void OnBPMTapTimer(uint32_t id);

// The BPM dialogs' wave display following the play position: while the
// range between the start and end markers does not fit the visible range
// [*from, *to], a play position (at the earliest `rangeLeft`) outside it
// brings the view of `length` samples from the range start, or ending at the
// play position once it is further in. True when the view moved.
bool FollowPlayView(int32_t play, int32_t rangeLeft, int32_t startMarker, int32_t endMarker, int32_t length,
                    int32_t* from, int32_t* to);

// Candidates.
bool SelectCandidate(int32_t index);
bool SelectNextCandidate();
bool SelectPreviousCandidate();
bool FindCandidateInRange(float low, float high, bool select);
bool HasDoubleTempoCandidate(bool select);
bool HasHalfTempoCandidate(bool select);
bool SelectAlternative(int32_t index);
// The selected candidate and the count; false without a valid selection.
bool GetSelectedCandidate(int32_t* index, int32_t* count);
// The current alternative of the selected candidate and their count.
bool GetSelectedAlternative(int32_t* current, int32_t* count);
// Stores the beat (clamped to the bar) on which bars start and unlocks the
// tracker; true when the beat was in range.
bool SetBarStartBeat(int32_t beat, int32_t beatsPerBar);
int32_t GetBarStartBeat();

// The BPM finder's tempo field: the typed text as a tempo within 20 .. 300
// (a candidate within 3.5 BPM is selected); the corrected text shown.
float ApplyFinderTempoText(const std::string& text, std::string* shown);
// The BPM finder's tempo fader (0 .. 28000).
float FinderTempoOfFader(int32_t position);
int32_t FinderFaderOfTempo(float tempo);

// Applying a result: the signed distance from `position` to the nearest bar
// line of the raster at `tempo` (the sound's rate, beats per bar of the
// state) within the movie; 0 on a line or when the next lies past the end.
int32_t FindNearestBarOffset(ProjektInfo* media, ProjektInfo* movie, int32_t position, double tempo,
                             int32_t* barPosition, double* barLength);
// Moves an object in its movie by `distance`; a start before 0 skips source.
void MoveObjectInMovie(PlayListEntry* object, int32_t distance, bool growMovie);
// The name of piece `split` (1 ..) of a split object: the name cut so that it
// and " R%03d" fit in 29 characters.
std::string SplitPieceName(const std::string& name, int32_t split);
// Whether splitting at `tempo` into a movie of `movieTempo` must ask first.
bool NeedsTempoRatioQuestion(double tempo, double movieTempo, uint32_t flags);
