// The tempo-follow record of a time-stretch engine: a ring of ratio values
// ahead of the grains, and the running average of their reciprocals over the
// span a grain covers. The engine keeps it set up while the effect's
// automation flag is on; it follows the ring only once something writes
// values into it (nothing does yet: read as zeros, the ring would stall the
// resamplers), so the engine's tempo-follow switch stays off.
#pragma once

#include <cstdint>
#include <vector>

struct TSPSEffectAccess;

struct TempoFollowRecord {
  const TSPSEffectAccess* tfr_Effect = nullptr;
  int32_t tfr_Switch = 0;
  int32_t tfr_Position = 0;  // the ring's base: the frame its first value belongs to
  int32_t tfr_Enabled = 0;   // 0 for pure resampling
  std::vector<float> tfr_Values;  // the value ring; its size is the ring's size
  int32_t tfr_Read = 0;
  int32_t tfr_Write = 0;
  int32_t tfr_AnalysisLength = 0;  // frames
  int32_t tfr_Window = 0;          // frames
  int32_t tfr_ReadAhead = 0;       // 0: one value an input frame, 1: one an output frame
  int32_t tfr_ChangeMark = 0;
  // The output resampler's running totals: frames made beyond those
  // expected, and the frames expected.
  int64_t tfr_Totals[2] = {};
  double tfr_Average = 1.0;  // the last average handed out
  double tfr_TempoFactor = 1.0;
  int32_t tfr_DataEnd = 800000000;
};

// What the last update handed to the grain mode.
struct TempoFollowResult {
  int32_t tfs_OutputPosition = 0;
  int32_t tfs_Length = 0;
  int32_t tfs_End = 0;
  int32_t tfs_Mode = 0;
  float tfs_Value = 0.0f;
};

// The analysis length and window of the record for the algorithm flags at a
// tempo factor; `studioBuffer` in elements.
int32_t TempoFollowAnalysisLength(uint32_t algorithmFlags, int32_t studioBuffer, double tempoFactor);
int32_t TempoFollowWindow(uint32_t algorithmFlags, double tempoFactor);

// Every counter, cursor and average back to its start; the ring is kept.
void ClearTempoFollow(TempoFollowRecord* record);
// The value ring for the analysis length (its size in values: the length
// and 1000 more), made when missing; the cursors go to its start.
void PrepareTempoFollowRing(TempoFollowRecord* record);
void InitTempoFollow(TempoFollowRecord* record, const TSPSEffectAccess* effect, int32_t position, int32_t followSwitch,
                     double tempoFactor);
// The grain's span length / tempo factor goes to the result with the
// output position, the ring's last value and the end; the average over it.
double TempoFollowUpdate(TempoFollowResult* result, TempoFollowRecord* record, int32_t length, int32_t position,
                         int32_t outputPosition, float value, int32_t end, int32_t mode);
// Sum of 1 / value (0 counts as 1) over the trunc(c - (a + b) x tempo
// factor) values, at most b, before frame a + b of the ring, divided by that
// count and a half; fewer than one gives the last average, a walk past the
// ring's start twice 1.0.
double TempoFollowAverage(TempoFollowRecord* record, int32_t a, int32_t b, int32_t c);
