// Beat tracking: the tempo estimate from an inter-onset histogram, the tempo
// candidates built around it, tap tempo, the status line and the metronome
// click tables. The offline analysis (BpmAnalysis.h) and the BPM dialogs
// drive these over the tracker bank of TrackerBank.h.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/bpm/TrackerBank.h"

constexpr int32_t kHistogramBins = 4000;  // tenths of BPM
constexpr int32_t kHistogramPeaks = 6;
constexpr int32_t kTempoCandidates = 20;
constexpr int32_t kCandidateEntries = 20;
constexpr int32_t kClickLength = 250;

struct HistogramPeak {
  float hp_Tempo = 0.0f;
  int32_t hp_Weight = 0;
};

// Adds the distances of onsets 4 to 19 entries apart, read as four beats, to
// the histogram, for the onsets from `from` on of `onsets` (time order,
// `count` entries, 0 ends the table). Counts within 50.0 .. 190.0 BPM.
void BuildOnsetHistogram(const int32_t* onsets, int32_t count, int32_t from, int32_t sampleRate,
                         int32_t histogram[kHistogramBins]);
// The heaviest runs of non-zero bins, heaviest first; their count. Thins the
// histogram by 1 a bin when it holds more than 450.
int32_t PickHistogramPeaks(int32_t histogram[kHistogramBins], HistogramPeak peaks[kHistogramPeaks]);
// Of the first four peaks the fastest that two (then one) of the others
// stand to in a ratio near 2, 1.5 or 1.25; else the heaviest.
float ChooseHarmonicTempo(const HistogramPeak* peaks, int32_t count);

struct PhaseEntry {
  int32_t pe_Phase = 0;
  int32_t pe_Group = 0;
  int32_t pe_Tracker = kBeatNone;
  float pe_Tempo = 0.0f;
  float pe_Weight = 0.0f;
  int32_t pe_Raster[2] = {0, 0};
  int32_t pe_Chosen = 0;
};

struct BPMCandidate {
  float bc_Tempo = 0.0f;
  PhaseEntry bc_Entries[kCandidateEntries];
  int32_t bc_EntryCount = 0;
  int32_t bc_Alternatives[4] = {kBeatNone, kBeatNone, kBeatNone, kBeatNone};
  int32_t bc_Current = 0;
  int32_t bc_AlternativeCount = 0;
};

// The candidates around the estimate `tempo`: its fractions and multiples,
// then e, 2e, e/2, f, 2f and f/2 where no kept one lies within 2.5 BPM; a
// candidate is kept only when a tracker of the bank within 2 BPM of it has
// weight. Returns the count.
int32_t BuildTempoCandidates(float tempo, float weight, const TrackerBank& bank, int32_t currentTracker, float e,
                             float f, BPMCandidate candidates[kTempoCandidates]);

// Starts trackers 81 + k, 91 + k, 101 + k and 111 + k from the first four
// alternatives of candidate k, where those trackers are free: the
// candidate's tempo from the entry's phase and raster. Each records its id
// in its entry and follows the tracker of the candidate's current entry.
// From candidate 9 on only the first of them fits the bank; seeding stops
// at the first candidate that would need another. Returns the count started.
int32_t SeedTrackersFromCandidates(TrackerBank* bank, BPMCandidate* candidates, int32_t count);

// (taps - 1) x 60000 / |span|, at most 300; 0 without taps or span.
float TappedTempo(int32_t taps, double spanMs);
// The candidate within 3.3325 BPM of a tapped tempo, or -1.
int32_t FindTappedCandidate(float tapped, const BPMCandidate* candidates, int32_t count);
// Taps steer the lock from the fifth on: before, the tapped tempo is only
// shown and no candidate is chosen (-1).
struct TapEvaluation {
  float te_Tempo = 0.0f;
  int32_t te_Candidate = -1;
};
TapEvaluation EvaluateTapTempo(int32_t taps, double spanMs, const BPMCandidate* candidates, int32_t count);
// "Locked 120.0, Tapped 118.5" and its three other forms.
std::string FormatBeatStatus(float lockedTempo, float tappedTempo);

// What the lock of a preview follows: the histogram's estimate, the tempo
// the dialogs gave (0 none), and the tracker groups of the chosen phase
// entry, of the bar and of the alternative entry (kBeatNone none). A
// tracker's group is its index / 10.
struct LockRequest {
  float lr_Estimate = 0.0f;
  float lr_ReferenceTempo = 0.0f;
  int32_t lr_PhaseGroup = kBeatNone;
  int32_t lr_BarGroup = kBeatNone;
  int32_t lr_AlternativeGroup = kBeatNone;
};
struct LockState {
  int32_t lk_Locked = kBeatNone;
  int32_t lk_Hold = 0;       // a lock held long keeps until a new choice proves itself
  int32_t lk_Outscored = 0;  // evaluations the estimate's best outscored the alternative
  int32_t lk_Chosen[kTrackerCount] = {};
};
inline int32_t TrackerGroup(int32_t tracker) { return tracker / 10; }
// One evaluation of the lock; the locked tracker (kBeatNone unlocked).
int32_t SelectLockedTracker(const TrackerBank& bank, const LockRequest& request, LockState* state);

// The bar phase of a request at `request` (such as a tap on the first beat
// of a bar) against a grid of 4-beat bars from `anchor`, a beat numbered 0:
// the beat number (0 .. 3) the request falls on, kBeatNone when no place
// stands out.
int32_t EstimateBarPhase(int32_t request, int32_t anchor, double period);

// 1000 Hz and 500 Hz sines of kClickLength samples at the sound's rate.
void FillClickTables(float high[kClickLength], float low[kClickLength], int32_t sampleRate);

// The start of the music: the first onset (time order) with more than 8 of
// the onsets within 120000 samples from it, less 1000; 0 when that onset lies
// at most 100000 in; kBeatNone when there is none.
int32_t FindMusicStart(const BeatAnalysis& analysis);
