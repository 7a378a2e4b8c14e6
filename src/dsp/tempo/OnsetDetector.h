// The onset detector: follows the peak level of a sound in 1000-frame steps,
// takes a step whose level jumps as an onset, places it at 100-frame
// resolution, moves it back to the zero crossing before it, classifies it and
// keeps it among the recent onsets. The beat tracker reads those; the
// time-stretch engine uses them as segment borders and may mark them as beats.
#pragma once

#include <cstdint>

struct ProjektInfo;

constexpr int32_t kOnsetStep = 1000;
constexpr int32_t kOnsetPart = 100;
constexpr int32_t kRecentOnsets = 100;
constexpr int32_t kOnsetRingCapacity = 512;
// Frames of level history: enough to search back from an onset and to read
// the 600 frames after it when the step that found it ends in a later block.
constexpr int32_t kOnsetHistory = 4096;

struct OnsetEntry {
  int32_t oe_Position;
  float oe_Rise;
  float oe_Strength;
  int32_t oe_FrequencyClass;  // 3: few zero crossings (low attack), 0: many
};

struct OnsetDetector {
  int32_t od_Mode = 0;
  int32_t od_StepFrame = 0;  // 0 .. 999
  int32_t od_Frames = 0;     // absolute frames seen
  float od_StepPeak = 0.0f;
  float od_StepPeaks[10] = {};
  int32_t od_StepPeakWrite = 0;
  float od_PreviousPeak = 0.0f;
  float od_PeakBefore = 0.0f;
  float od_PartPeaks[10] = {};
  float od_PreviousPartPeaks[10] = {};
  int32_t od_LastOnset = 0;
  int32_t od_HasLastOnset = 0;
  int32_t od_FirstOnset = 0;
  int32_t od_FirstPending = 1;
  int32_t od_MinDistance = 2500;
  float od_Threshold = 4000.0f;
  int32_t od_Capacity = kOnsetRingCapacity;  // set by the owner, at most kOnsetRingCapacity
  int32_t od_RingWrite = 0;
  OnsetEntry od_Ring[kOnsetRingCapacity] = {};
  int32_t* od_Output = nullptr;  // the caller's list, od_Capacity entries
  int32_t od_OutputWrite = 0;
  float od_HistoryLevel[kOnsetHistory] = {};  // by absolute frame modulo the size
  float od_HistorySum[kOnsetHistory] = {};
  // Steps of the whole analysed range (its length / 1000; 0: no end) and how
  // many are done.
  int32_t od_StepLimit = 0;
  int32_t od_StepsDone = 0;
  // The tempo grid, when the owner knows a tempo: the half-beat points
  // predicted next, newest last.
  double od_GridTempo = 0.0;
  int32_t od_GridPredictions[3] = {};
  int32_t od_GridPredictionCount = 0;
};

// One block: exactly one of the three inputs.
struct OnsetBlock {
  const int16_t* ob_Int16 = nullptr;      // interleaved stereo
  const float* ob_FloatStereo = nullptr;  // interleaved stereo, full scale 1.0
  const float* ob_FloatMono = nullptr;
  int32_t ob_Frames = 0;
  int32_t ob_Position = 0;  // absolute frame of the block's first frame
  int32_t ob_FirstBlock = 0;
  int32_t ob_Origin = 0;
  int32_t ob_Automatic = 0;       // the automatic tempo analysis runs
  float ob_Sensitivity = 48.0f;   // 0 .. 100
  int32_t ob_SkipAttackSearch = 0;
  int32_t ob_MarkerSwitch = 0;
  ProjektInfo* ob_Project = nullptr;
  int32_t ob_LastMarkerPosition = 0;
  int32_t* ob_Recent = nullptr;  // kRecentOnsets entries, null: no onset is accepted
  int32_t ob_RecentWrite = 0;
};

// The jump a step's peak must make over the two steps before it.
float OnsetThreshold(bool automaticAnalysis, float sensitivity);
// Frames an onset must lie after the last one.
int32_t OnsetMinimumDistance(float threshold, bool firstStepOfFirstBlock);

void ResetOnsetDetector(OnsetDetector* detector, int32_t mode);
// Limits the detector to the steps of `frames` frames from now (0: none).
void SetOnsetRange(OnsetDetector* detector, int32_t frames);
// A tempo in BPM at 44.1 kHz (0: none) for the grid predictions.
void SetOnsetTempoGrid(OnsetDetector* detector, double bpm);
// Onsets accepted in this block.
int32_t DetectOnsets(OnsetDetector* detector, OnsetBlock* block);
