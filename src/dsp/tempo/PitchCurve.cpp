/*
 * Reads a pitch curve by folding the position into the stretch, scaling it to a fractional curve
 * index and then taking one of two routes. A single output is one value, interpolated where the
 * index falls between two. Several outputs step through the curve at an even rate and fill the
 * gaps between the values they land on. On both routes a no-pitch marker at either side of a gap
 * makes the gap no-pitch too, since blending a marker with a semitone value would give a huge
 * false pitch.
 */
#include "dsp/tempo/PitchCurve.h"

#include <cmath>
#include <cstring>

bool IsPitchCurveMarker(float value) {
  uint32_t bits = 0, a = 0, b = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::memcpy(&a, &kPitchCurveNoPitch, sizeof a);
  std::memcpy(&b, &kPitchCurveNoPitchAlt, sizeof b);
  return bits == a || bits == b;
}

bool LookupPitchCurve(const float* curve, int32_t count, float* output, int32_t outputs, int32_t stretch,
                      int32_t position, int32_t offset) {
  if (!curve || count < 1 || !output || outputs < 1 || stretch < 1) return false;
  int64_t h = (static_cast<int64_t>(position) + offset) % stretch;  // the remainder keeps the sign
  if (h < 0) h = 0;
  if (h > stretch - 1) h = stretch - 1;
  const float t = static_cast<float>(count) / static_cast<float>(stretch);
  const float c = static_cast<float>(h) * t;
  const float v = static_cast<float>(outputs + h) * t;
  const float f = c - std::floor(c);
  if (outputs == 1) {
    const int32_t g = static_cast<int32_t>(std::floor(c));
    if (f == 0.0f) {
      output[0] = curve[g < count ? g : count - 1];
      return true;
    }
    // The last value has no neighbour to blend with, so it is held.
    if (g + 1 >= count) {
      output[0] = curve[count - 1];
      return true;
    }
    const float w = v - std::floor(v);
    if (w == 0.0f) {
      output[0] = curve[g];
    } else if (IsPitchCurveMarker(curve[g]) || IsPitchCurveMarker(curve[g + 1])) {
      output[0] = kPitchCurveNoPitch;
    } else {
      output[0] = curve[g] + (curve[g + 1] - curve[g]) * w;
    }
    return true;
  }
  // Several outputs: each takes the curve value its index reaches; the
  // outputs that stayed on the previous value are interpolated towards it.
  const float top = std::fmin(static_cast<float>(count - 1), v);
  // The step spreads the whole indices covered over the outputs. With 5 values over 10 positions
  // and 4 outputs from position 0, v is 2 and d is 0.5, so the outputs reach indices 0, 0, 1 and
  // 1: the second is interpolated and the fourth repeats the third.
  const double d = (std::trunc(top) - std::trunc(c)) / static_cast<double>(outputs);
  int32_t previousIndex = static_cast<int32_t>(std::trunc(c));
  int32_t previousOutput = 0;
  output[0] = curve[previousIndex < count ? previousIndex : count - 1];
  for (int32_t j = 1; j < outputs; ++j) {
    const int32_t index = static_cast<int32_t>(std::trunc(j * d + c));
    if (index >= count) {
      for (int32_t k = j; k < outputs; ++k) output[k] = 0.0f;
      return true;
    }
    if (index == previousIndex) continue;
    const float value = curve[index];
    const float from = output[previousOutput];
    for (int32_t k = previousOutput + 1; k < j; ++k) {
      output[k] = IsPitchCurveMarker(value) || IsPitchCurveMarker(from)
                      ? kPitchCurveNoPitch
                      : from + (value - from) * static_cast<float>(k - previousOutput) /
                                   static_cast<float>(j - previousOutput);
    }
    output[j] = value;
    previousIndex = index;
    previousOutput = j;
  }
  for (int32_t k = previousOutput + 1; k < outputs; ++k) output[k] = output[previousOutput];
  return true;
}
