/*
 * Measures the sound around a cut and resynthesises single phase-vocoder frames. The cut analysis
 * reduces both sides to peaks per window, plus sign changes before the cut, and derives its two
 * distances from those small tables alone. The frame routine turns each bin into magnitude and
 * phase step, using WrapPhaseDifference, then adds the steps up into new phases and transforms
 * back. Its only memory between frames is the caller's two phase arrays.
 */
#include "dsp/kernels/PhaseVocoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audiofx/kernels/FftAccess.h"

namespace {

constexpr int32_t kCutWindowSamples = 2 * kCutWindowFrames;
constexpr float kQuietPeak = 5.0f;
constexpr int32_t kCrossingJump = 40;
constexpr int32_t kFewCrossings = 4;

}  // namespace

void AnalyzeCutSurroundings(const float* samples, int32_t firstFrames, int32_t secondStart, int32_t secondEnd,
                            int32_t skip, int32_t* backoff, int32_t* onset) {
  if (backoff) *backoff = 0;
  if (onset) *onset = 0;
  float firstPeak[kCutWindows] = {};
  int32_t crossings[kCutWindows] = {};
  float secondPeak[kCutWindows] = {};
  if (skip == 0 && samples) {
    const int32_t firstSamples = std::min(std::max(firstFrames, 0) * 2, kCutWindows * kCutWindowSamples);
    float previous = 0.0f;
    for (int32_t i = 0; i < firstSamples; ++i) {
      const float x = samples[i];
      const int32_t w = i / kCutWindowSamples;
      firstPeak[w] = std::max(firstPeak[w], std::fabs(x));
      // Neighbouring samples belong to different channels, so opposite signs on left and right
      // count too. A sample of exactly 0 makes the product 0 and hides a crossing.
      if (x * previous < 0.0f) ++crossings[w];
      previous = x;
    }
    const int32_t secondSamples =
        std::min(std::max(secondEnd - secondStart, 0) * 2, kCutWindows * kCutWindowSamples);
    const float* second = samples + 2 * static_cast<int64_t>(std::max(firstFrames, 0));
    for (int32_t i = 0; i < secondSamples; ++i) {
      const int32_t w = i / kCutWindowSamples;
      secondPeak[w] = std::max(secondPeak[w], std::fabs(second[i]));
    }
  }
  const float mean = (firstPeak[kCutWindows - 1] + secondPeak[0]) / 2.0f;
  int32_t quiet = -1, drop = -1, change = -1;
  for (int32_t k = kCutWindows - 1; k >= 0 && quiet < 0; --k)
    if (firstPeak[k] < kQuietPeak) quiet = (kCutWindows - 1 - k) * kCutWindowFrames;
  for (int32_t k = kCutWindows - 1; k >= 1 && drop < 0; --k)
    if (firstPeak[k] < 0.1f * mean) drop = (kCutWindows - 1 - k) * kCutWindowFrames;
  // A change between the last two windows gives -100, so the sign of the distance cannot tell
  // whether one was found; k = 5 gives 300.
  bool changeFound = false;
  for (int32_t k = kCutWindows - 1; k >= 1 && !changeFound; --k) {
    if (std::abs(crossings[k] - crossings[k - 1]) > kCrossingJump &&
        (crossings[k - 1] < kFewCrossings || crossings[k] < kFewCrossings)) {
      change = (kCutWindows - 2 - k) * kCutWindowFrames;
      changeFound = true;
    }
  }
  int32_t b = 0;
  if (quiet >= 0) b = quiet;
  else if (changeFound) b = change;
  else if (drop >= 0) b = drop;
  int32_t o = 0;
  for (int32_t i = 0; i < kCutWindows; ++i) {
    // The limit rises with distance: at a mean of 1000, window 3 must exceed 5000 to give an onset
    // of 300. Window 0 can never pass, as twice the mean already includes its own peak.
    if (secondPeak[i] > static_cast<float>(std::min(i + 2, kCutWindows)) * mean) {
      o = i * kCutWindowFrames;
      break;
    }
  }
  if (skip != 0) b = o = 0;
  if (backoff) *backoff = b;
  if (onset) *onset = o;
}

float WrapPhaseDifference(float d, float wrapLimit, float period) {
  // One step is enough for the difference of two atan2 angles, which stays within a full turn
  // either way: 4 becomes -2.28318.
  if (d > wrapLimit) d -= period;
  if (d < -wrapLimit) d += period;
  return d;
}

void PhaseVocoderFrame(float* frame, float* out, int32_t n, int32_t lastBin, int32_t outN, int32_t outLastBin,
                       float* phaseSum, float* lastPhase, float analysisScale, float synthesisScale, float gain,
                       float gainSwitch, float wrapLimit, float period) {
  // A failed transform returns before the phase arrays change, so the stream can go on with the
  // next frame.
  if (!frame || !out || RealFftForward(frame, n) != 0) return;
  lastBin = std::clamp(lastBin, -1, n / 2);
  for (int32_t k = 0; k <= lastBin; ++k) {
    const float re = frame[2 * k], im = frame[2 * k + 1];
    const float mag = std::sqrt(re * re + im * im);
    float d = 0.0f;
    // A bin without magnitude has no usable angle; storing atan2's 0 would give the next frame a
    // false step.
    if (mag != 0.0f) {
      const float phi = std::atan2(im, re);
      d = phi - lastPhase[k];
      lastPhase[k] = phi;
    }
    d = WrapPhaseDifference(d, wrapLimit, period);
    frame[2 * k] = mag;
    frame[2 * k + 1] = d * analysisScale;
  }
  if (out != frame) std::memmove(out, frame, sizeof(float) * static_cast<size_t>(std::min(outN, n) + 2));
  if (outN > n) std::fill(out + n + 2, out + outN + 2, 0.0f);
  outLastBin = std::clamp(outLastBin, -1, outN / 2);
  for (int32_t k = 0; k <= outLastBin; ++k) {
    // The sum must grow even for silent bins and carry over between frames, or the partials would
    // jump in phase at each frame.
    phaseSum[k] += out[2 * k + 1];
    const float theta = phaseSum[k] * synthesisScale;
    const float m = out[2 * k];
    out[2 * k] = m * std::cos(theta);
    out[2 * k + 1] = m * std::sin(theta);
  }
  if (gainSwitch != 1.0f)
    for (int32_t i = 0; i < outN + 2; ++i) out[i] *= gain;
  RealFftInverse(out, n);
}
