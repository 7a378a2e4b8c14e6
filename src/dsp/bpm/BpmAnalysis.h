// The BPM analysis entry points: the automatic tempo analysis of a sound
// (onsets, the tracker bank, the tempo estimate, its candidates and beats)
// and the level scans that look for the next or previous attack in an
// object's source.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/bpm/BeatTracking.h"
#include "dsp/bpm/TrackerBank.h"
#include "dsp/tempo/OnsetDetector.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

constexpr int32_t kBpmAnalysisBlock = 16000;
constexpr float kDefaultBpm = 120.0f;

// Status of an analysis: the estimator found the tempo; the best tracker gave
// it; nothing was found (120 BPM); no locked tracker for the bar raster.
enum BpmAnalysisStatus : int32_t {
  BPM_STATUS_ESTIMATED = 0,
  BPM_STATUS_FROM_TRACKER = 1,
  BPM_STATUS_NONE = 2,
  BPM_STATUS_NOT_LOCKED = 3,
};

// The request and result of an analysis, as the BPM dialogs and the beat
// tracker share it: 24 words. Tap values are stored divided by 4.
struct BPMAnalysisResult {
  int32_t ar_FirstTap = 0;
  int32_t ar_LatestTap = 0;
  int32_t ar_TapSpan = 0;  // ms / 4
  int32_t ar_TapCount = 0;
  int32_t ar_RefPosition = 0;  // the phase of the beat raster
  int32_t ar_Raster1 = 0;      // the beat length
  int32_t ar_Raster2 = 0;      // the last beat found
  float ar_Tempo = 0.0f;
  float ar_ShownTempo = 0.0f;
  int32_t ar_TrackerWord1 = 0;
  int32_t ar_Candidate = 0;
  int32_t ar_BarStartBeat = 0;
  int32_t ar_Alternative = 0;
  int32_t ar_BarStartBeat2 = 0;
  int32_t ar_AutoCandidate = kBeatNone;
  int32_t ar_TrackerWord2 = 0;
  int32_t ar_AnalysisStart = 0;
  int32_t ar_AnalysisEnd = 0;
  int32_t ar_CandidateCount = 0;
  int32_t ar_Status = BPM_STATUS_NONE;
  int32_t ar_TrackerWord3 = 0;
  int32_t ar_Tracker = kBeatNone;  // the tracker of the bank the result follows
  int32_t ar_TrackerWord4 = 0;
  int32_t ar_NewBarStart = 0;
};
static_assert(sizeof(BPMAnalysisResult) == 96);

// What an analysis found besides the result: its candidates and the beats
// of the chosen tracker (sorted sample positions).
struct BpmAnalysisOutcome {
  BPMAnalysisResult bo_Result;
  BPMCandidate bo_Candidates[kTempoCandidates];
  std::vector<int32_t> bo_Beats;
  float bo_Second = 0.0f;
  float bo_Third = 0.0f;
  // Where the music starts (a frame of the source), or kBeatNone.
  int32_t bo_MusicStart = kBeatNone;
  // The trackers whose beats differ least from those a bar before them, by
  // the onsets' frequency class and by their level (also in the result's
  // first two tracker words); kBeatNone when no tracker compared a bar.
  int32_t bo_SteadiestTrackers[2] = {kBeatNone, kBeatNone};
  // The first frame analysed: the candidates' phases count from it.
  int32_t bo_Origin = 0;
};

// The offline analysis, block by block: feed interleaved 16-bit stereo (or
// mono) blocks in order, then finish.
class OfflineBeatAnalysis {
 public:
  // `automatic` 0 is the tracking of a preview: narrower windows, the lock
  // steered from outside.
  OfflineBeatAnalysis(int32_t sampleRate, int32_t channels, int32_t automatic = 1);
  void Feed(const int16_t* samples, int32_t frames);
  void Finish(BpmAnalysisOutcome* outcome);
  const TrackerBank& Bank() const { return *bank_; }
  const BeatAnalysis& Analysis() const { return analysis_; }
  TrackerBank& MutableBank() { return *bank_; }
  BeatAnalysis& MutableAnalysis() { return analysis_; }
  int32_t Position() const { return position_; }

 private:
  void TakeNewOnsets();
  void EvaluateTempo();

  int32_t channels_;
  std::vector<int16_t> stereo_;
  OnsetDetector detector_;
  std::vector<int32_t> recent_;
  int32_t recentWrite_ = 0;
  int32_t ringRead_ = 0;
  BeatAnalysis analysis_;
  std::vector<TrackerBank> bankStore_;
  TrackerBank* bank_;
  std::vector<int32_t> histogram_;
  int32_t position_ = 0;
  int32_t sinceEvaluation_ = 0;
  int32_t lastReferenceOnset_ = 0;
  bool started_ = false;
};

// Analyses a sound held in memory (interleaved 16-bit, `channels` 1 or 2).
bool AnalyseBpm(const int16_t* samples, int32_t frames, int32_t channels, int32_t sampleRate,
                BpmAnalysisOutcome* outcome);
// Analyses the media project's range (span kind 1: its range, at most 50
// seconds; 0: the whole project). False when it holds no 16-bit data or the
// analysis was cancelled.
bool RunBpmAnalysis(ProjektInfo* project, BpmAnalysisOutcome* outcome, int32_t spanKind);
// The same over [from, to) of the project's frames.
bool RunBpmAnalysisOfSpan(ProjektInfo* project, int32_t from, int32_t to, BpmAnalysisOutcome* outcome);

// One third of the greatest frame level (the last channel's signed value)
// in the second of frames from `start`, moved to end at the project's end;
// -1 without data.
int32_t GetReferenceLevel(ProjektInfo* project, SampleInfo* sample, int32_t start);
bool IsLevelSteady(ProjektInfo* project, SampleInfo* sample, int32_t start);
// The first frame of the 50-frame window whose level rises by more than the
// reference level after a steady stretch; the project's length when none.
int32_t FindNextAttack(PlayListEntry* object, int32_t start);
int32_t FindPreviousAttack(PlayListEntry* object, int32_t start);
