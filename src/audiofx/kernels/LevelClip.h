// The peak level of a block in dB, and the cutting of a curve's line
// segments to the plot rectangle.
#pragma once

#include <cstdint>

// What the caller's level display shows; the caller measures only while
// `active` is non-zero.
struct LevelMeterValues {
  int32_t active = 0;
  float channelDb = 0.0f;  // the measured channel
  float overallDb = 0.0f;
};

// Levels are 20·log10(peak · gain / 32767), kept within -140 dB .. cap,
// where cap is 0 dB with flag bit 0 set and 2 dB without. With channel
// buffers (channels > 0) only the first is measured and its level stored as
// the channel level; else `samples` is measured. With neither the result is
// -100 and nothing is stored. Returns the overall level.
float MeasurePeakLevelDb(const float* samples, int32_t n, uint32_t flags, float gain, int32_t channels,
                         const float* const* channelBuffers, LevelMeterValues* values);

struct ClipPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A segment and the rectangle it is cut to (right and bottom included), with
// where the visible end points go.
struct ClipLineRecord {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  ClipPoint* from = nullptr;
  ClipPoint* to = nullptr;
};

// 1 when the cut segment is to be drawn, 0 when nothing of it is visible;
// the end points are always written. A segment with one end outside must run
// left to right.
int32_t ClipLineToRect(ClipLineRecord record);
