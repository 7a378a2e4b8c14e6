// A pitch curve: n semitone values spread evenly over a stretch of positions,
// read at one position with the two values that mark "no pitch here" passed
// on rather than interpolated.
#pragma once

#include <cstdint>

constexpr float kPitchCurveNoPitch = 1000000.0f;
constexpr float kPitchCurveNoPitchAlt = 1000001.0f;

// True when the value is one of the two no-pitch markers (compared bit for bit).
bool IsPitchCurveMarker(float value);

// Reads `outputs` values of the curve (`count` values over `stretch`
// positions) from position + offset on; false when nothing or not all could
// be written. Negative positions read the first value; positions at or past
// the stretch wrap.
bool LookupPitchCurve(const float* curve, int32_t count, float* output, int32_t outputs, int32_t stretch,
                      int32_t position, int32_t offset);
