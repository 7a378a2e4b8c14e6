// The tempo-follow record of a time-stretch engine: a ring of pace values
// (1 the set tempo) ahead of the grains, and the running average of their
// reciprocals over the span a grain covers. The engine keeps it set up while
// the effect's automation flag is on and follows it once a tempo source has
// written values into it: the output resampler and the pitched grains take
// their steps from the ring, the grain splicing and the vocoder their ratio
// from its average. The automatic routine writes none, so in the program
// the engine stretches as set.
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
  int32_t tfr_Frames = 0;    // the input frames the last block asked for
  int64_t tfr_Written = 0;   // values a tempo source has written into the ring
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
// The automatic pitch routine: the pitch in semitones for the input at
// `position` under automation, and how many values it used. It has no pitch
// source and gives nothing: both outputs stay as the caller set them.
void RunAutomaticPitch(const TSPSEffectAccess* effect, TempoFollowRecord* record, int32_t position, double pitch,
                       double tempoFactor, float* pitchOut, int32_t* countOut);
// A tempo source's values into the ring at its write cursor (wrapping); the
// engine follows the ring once it holds some. False without a ring.
bool WriteTempoFollowValues(TempoFollowRecord* record, const float* values, int32_t count);
// The ring's value at its read cursor, which then moves on (wrapping at the
// ring's end); a value that is 0, negative or not a number reads as 1, so a
// ring nothing has written yet paces like the set tempo instead of
// stalling. 1 for a record without a ring.
double NextTempoFollowValue(TempoFollowRecord* record);
// The input frames the output resampler needs for `frames` output frames at
// the pace of the ring's next values (by input frame: until their output
// adds up to `frames`; by output frame: the input each of them takes),
// rounded up; kept in the record as its frame count. The cursor stays.
int32_t TempoFollowFramesWanted(TempoFollowRecord* record, int32_t frames);
// The grain's span length / tempo factor goes to the result with the
// output position, the ring's last value and the end; the average over it.
double TempoFollowUpdate(TempoFollowResult* result, TempoFollowRecord* record, int32_t length, int32_t position,
                         int32_t outputPosition, float value, int32_t end, int32_t mode);
// Sum of 1 / value (0 counts as 1) over the trunc(c - (a + b) x tempo
// factor) values, at most b, before frame a + b of the ring, divided by that
// count and a half; fewer than one gives the last average, a walk past the
// ring's start twice 1.0.
double TempoFollowAverage(TempoFollowRecord* record, int32_t a, int32_t b, int32_t c);
