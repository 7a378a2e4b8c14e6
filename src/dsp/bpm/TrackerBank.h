// The tempo tracker bank: 120 hypotheses that a sound's beat has a given
// tempo and falls on a given onset. Each active tracker walks from beat to
// beat over the onsets found so far, keeps its period and statistics, and is
// scored; the tempo of an analysis is chosen from the bank. All positions are
// samples of the analysed source; a beat lasts 60 x rate / BPM samples.
#pragma once

#include <cstdint>

constexpr int32_t kTrackerCount = 120;
constexpr int32_t kTrackerFamilies = 20;
constexpr int32_t kBeatOnsetRing = 100;
constexpr int32_t kTrackerBeatRing = 100;
constexpr int32_t kReferenceTempi = 7;
constexpr int32_t kBeatNone = -999;
// The trackers from 80 on are those the candidates seed.
constexpr int32_t kSeededTrackers = 80;

// Samples of one beat at `bpm` for a sound at `rate` (the analysis follows
// the media's rate; 44.1 kHz gives the familiar 2646000 / BPM).
inline double BeatLength(int32_t rate, double bpm) { return bpm > 0.0 ? 60.0 * rate / bpm : 0.0; }

// One beat position within a bar: how its onset's strengths and distance
// compare with the onset one bar before it.
struct BarRecord {
  int32_t br_Start;  // 1: the next beat starts the record again
  int32_t br_StartPosition;
  int32_t br_BeatNumber;
  double br_SumA, br_SumB, br_SumDistance;
  int32_t br_Count;
  double br_AverageA, br_AverageB, br_AverageDistance;
};

struct TrackerStats {
  BarRecord ts_Bars[4];
  int32_t ts_BeatInBar;
  int32_t ts_BarCounter;
  int32_t ts_Misses[3];  // beats looked for one, two and three periods ahead
  int32_t ts_MissTotal;  // since the last beat
  int32_t ts_BeatCount;
  float ts_LockedTempo;
  double ts_TempoStepSum;
  double ts_DriftSum;
  float ts_Score;
  float ts_Secondary;
  double ts_SumA, ts_SumB, ts_ChangeA, ts_ChangeB;
  int32_t ts_Reference;
  double ts_ExtraOnsets;
  int32_t ts_Stalls;
  int32_t ts_BeatRing[kTrackerBeatRing];
  int32_t ts_BeatWrite;
  int32_t ts_LastBeat;  // the latest beat added to the ring
  int8_t ts_OnsetFlags[kBeatOnsetRing];  // indexed like the onset ring: 1 a confirmed beat
  // Phase histogram of the beats against the analysis start.
  int32_t ts_BinBeat, ts_BinQuarter, ts_BinHalf, ts_BinThreeQuarter;
  int32_t ts_HistogramCount;
  double ts_DistanceSum;
  int32_t ts_Dominant;
  float ts_Shape;
  int32_t ts_ReferenceBeat, ts_SteadyBeat;
};

struct BeatTracker {
  float bt_Tempo;
  int32_t bt_StartPosition;
  int32_t bt_StartIndex;  // in the onset ring
  int32_t bt_Phase[2];
  int32_t bt_ChosenId;
  TrackerStats bt_Stats;
  // Follow state.
  int32_t bt_BeatCounter;  // wraps at 100
  int32_t bt_Running;
  int32_t bt_Intervals;
  double bt_IntervalSum;
  int32_t bt_Period, bt_LockedPeriod, bt_InitialPeriod;
  int32_t bt_LastBeat;
  float bt_LastA, bt_LastB;
  int32_t bt_LastOnsetIndex;
  int32_t bt_LookAheadMark;
  int32_t bt_Ring2[kTrackerBeatRing];
  int32_t bt_Ring2Write;
  int32_t bt_RestartBars;  // the next beat starts the bar records again
  int32_t bt_New, bt_Active, bt_Selected, bt_SelectionCount, bt_Confirmations, bt_Id, bt_ReferenceFlag, bt_StartFlag;
};

// What the onset detector found so far and what the bank is compared with.
struct BeatAnalysis {
  int32_t ba_SampleRate = 44100;
  int32_t ba_Onsets[kBeatOnsetRing] = {};  // 0: empty
  float ba_StrengthA[kBeatOnsetRing] = {};
  float ba_StrengthB[kBeatOnsetRing] = {};
  int32_t ba_RingStart = 0;  // the oldest entry once the ring is full; the next write
  int32_t ba_RingCount = 0;
  int32_t ba_AnalysedEnd = 0;
  int32_t ba_Automatic = 0;  // 1 while the automatic analysis runs
  float ba_ReferenceTempo = 0.0f;
  int32_t ba_ReferencePosition = 0;
  float ba_ReferenceTempi[kReferenceTempi] = {};
  float ba_SeedCopies[kReferenceTempi] = {};
  int32_t ba_StartOffset = 0;
  int32_t ba_Confident = 0;
  int32_t ba_ChosenIndex = kBeatNone;
  float ba_ChosenTempo = 0.0f;
  float ba_Confidence = 0.0f;
  float ba_ResultTempo = 0.0f;
  // Onsets added so far, and the count and ring start the per-block update
  // of a preview saw last.
  int32_t ba_OnsetTotal = 0;
  int32_t ba_SavedOnsetTotal = 0;
  int32_t ba_SavedRingStart = 0;
};

struct TrackerBank {
  BeatTracker tb_Trackers[kTrackerCount] = {};
  int32_t tb_Lock = kBeatNone;
  int32_t tb_Hold = 0;
};

void ResetTrackerBank(TrackerBank* bank);
// Appends one onset to the analysis's ring (the oldest falls out when full).
void AddAnalysisOnset(BeatAnalysis* analysis, int32_t position, float strengthA, float strengthB);
// Ring index of the k-th onset in time order.
int32_t OnsetRingIndex(const BeatAnalysis& analysis, int32_t k);

bool IsTempoFree(const TrackerBank& bank, float tempo);
// False when nothing could start (no tempo, missing onsets, every family busy).
bool StartTrackerFamily(TrackerBank* bank, int32_t onset, float tempo, const BeatAnalysis& analysis);
void SeedTrackersFromReferences(TrackerBank* bank, BeatAnalysis* analysis);
void RunActiveTrackers(TrackerBank* bank, BeatAnalysis* analysis);
void AdvanceTracker(TrackerBank* bank, int32_t index, BeatAnalysis* analysis);
float ScoreTracker(BeatTracker* tracker);

struct TrackerTempoChoice {
  float tc_Tempo = 0.0f;
  float tc_Second = 0.0f;
  float tc_Third = 0.0f;
  int32_t tc_Best = kBeatNone;
  int32_t tc_StartIndex = kBeatNone;
  int32_t tc_StartPosition = 0;
};
TrackerTempoChoice ChooseTrackerTempo(TrackerBank* bank, BeatAnalysis* analysis);
float RefineTrackerTempo(const TrackerBank& bank, float tempo);
bool IsNearReferenceTempo(const TrackerBank& bank, float tempo, const BeatAnalysis& analysis);

// The weight of an onset that lies one bar after another, by the bar distance.
double BarFactor(double distance);
int32_t FindOnsetOneBarBefore(int32_t position, const BeatAnalysis& analysis, double period);
int32_t PickOnsetNearPrediction(const BeatAnalysis& analysis, int32_t predicted, double period, bool weighted);
int32_t PickOnsetInBeatWindow(const BeatAnalysis& analysis, int32_t lastBeat, int32_t span, bool automatic);
// Three ids, or false for a tracker without siblings.
bool GetSiblingTrackers(int32_t id, int32_t siblings[3]);
int32_t UpdatePhaseHistogram(int32_t beat, BeatTracker* tracker, const BeatAnalysis& analysis);
int32_t FindOnsetIndex(const BeatAnalysis& analysis, int32_t position);
// Kind 1 adds the position to the beat ring, kind 0 stores `value` in the
// onset flags at the position's ring index.
void RecordTrackerBeat(int32_t position, int32_t kind, int32_t value, BeatTracker* tracker,
                       const BeatAnalysis& analysis, bool secondRing);
int32_t RemainingSpan(const BeatAnalysis& analysis, int32_t position);

// Going back from `index` - 1 over at most 99 ring entries, the index of the
// `count`-th onset flagged as one of the tracker's beats; kBeatNone.
int32_t FindFlaggedOnsetBefore(int32_t index, const TrackerStats& stats, int32_t count);
// Compares the beat's onset with the one a bar (four flagged beats) before
// it, in the bar record of the beat's place in the bar. `restart` starts
// all four records again.
void UpdateBeatErrorStats(int32_t beat, const BeatAnalysis& analysis, TrackerStats* stats, bool restart);
// How much the tracker's beats differ from those a bar before them: the
// mean change of strength A (first) and B (second) over the bar records
// that compared any; false when none did.
bool TrackerBarErrors(const BeatTracker& tracker, double* first, double* second);
// The tracker with the smallest first bar error, then the one whose second
// error undercuts the smallest value so far (the first when none does);
// false when no tracker with a tempo compared a bar.
bool SelectBestTracker(const TrackerBank& bank, int32_t* first, int32_t* second);

// The onset ring in time order with the tracker's flags for it.
struct UnrolledBeats {
  int32_t ub_Positions[kBeatOnsetRing] = {};
  int8_t ub_Flags[kBeatOnsetRing] = {};
  int8_t ub_FlagCopy[kBeatOnsetRing] = {};
};
// From the ring's start index when the entry there is set (else in stored
// order). A pending tempo change is taken first: the tempo and its beat
// length (20000 without a tempo) go to `tempo` and `beatLength`.
void UnrollBeatRing(const BeatAnalysis& analysis, const TrackerStats& stats, UnrolledBeats* out,
                    int32_t* tempoChanged, float tempo, float* storedTempo, int32_t* beatLength);
// False when a flagged beat lies strictly within a quarter period of the
// position.
bool NoFlaggedBeatNear(const UnrolledBeats& beats, int32_t position, int32_t period);
// After the beat at `a`: predicts the next one a period `x` on unless a
// beat or a ring entry already lies there, and clears what lies between
// the beats (with `keep` false also the flags of beats there, and ring
// entries near a flagged beat at a or a period on).
void InsertPredictedBeat(TrackerStats* stats, int32_t a, UnrolledBeats* beats, double x, bool keep,
                         const BeatAnalysis& analysis, int32_t* savedRingStart);

// Appends a beat to the tracker's beat ring when it lies after the latest
// one added (or when both are 0), which it becomes; false when it does not.
bool AddTrackerBeat(TrackerStats* stats, int32_t position);
// The per-buffer step of a preview for the trackers the candidates seed
// (80 to 119): the onsets that arrived since the last step no longer carry
// the marks of the onsets their ring slots held before; each tracker's beats
// are predicted a period apart from its latest beat (its start at first)
// and matched with the onsets near them, an onset more than a third of a
// beat after the latest beat becoming its latest beat and a marked onset;
// then the next beat is predicted after each marked beat, and marks between
// the beats and predictions near marked beats are cleared, so that the
// ring keeps the beats no onset confirmed and the prediction of the next.
void UpdateTrackerPhases(TrackerBank* bank, BeatAnalysis* analysis);
