#include "dsp/tempo/TransientFinder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A frame counts as part of the attack above this many times the background.
constexpr float kAttackOverBackground = 3.0f;
// The sharpest frame must stand this far above the background.
constexpr float kClearRise = 6.0f;
// The attack's beginning is reached after this many frames at the background.
constexpr int32_t kQuietRun = 100;
constexpr int32_t kZeroCrossingReach = 50;

}  // namespace

bool FindTransientInWindow(const float* window, int32_t frames, int32_t reference, int32_t* position,
                           int32_t* correction) {
  if (!window || frames < 2 * kTransientSubBlock) return false;
  std::vector<float> mono(static_cast<size_t>(frames)), change(static_cast<size_t>(frames), 0.0f);
  for (int32_t i = 0; i < frames; ++i) mono[static_cast<size_t>(i)] = 0.5f * (window[2 * i] + window[2 * i + 1]);
  double mean = 0.0;
  for (int32_t i = 1; i < frames; ++i) {
    change[static_cast<size_t>(i)] = std::fabs(mono[static_cast<size_t>(i)] - mono[static_cast<size_t>(i - 1)]);
    mean += change[static_cast<size_t>(i)];
  }
  mean /= frames - 1;
  float background = -1.0f;
  for (int32_t from = 0; from + kTransientSubBlock <= frames; from += kTransientSubBlock) {
    const float peak = *std::max_element(change.begin() + from, change.begin() + from + kTransientSubBlock);
    background = background < 0.0f ? peak : std::min(background, peak);
  }
  background = std::max(background, static_cast<float>(0.005 * mean));
  const auto sharpest = std::max_element(change.begin(), change.end());
  if (*sharpest <= 0.0f || *sharpest < kClearRise * background) return false;
  // Back from the sharpest frame to where the difference last sat at the background.
  const float threshold = kAttackOverBackground * background;
  int32_t start = static_cast<int32_t>(sharpest - change.begin()), quiet = 0;
  for (int32_t i = start - 1; i >= 0 && quiet < kQuietRun; --i) {
    if (change[static_cast<size_t>(i)] > threshold) {
      start = i;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  // The cut goes where the signal crosses zero, so that it makes no click,
  // when one lies close before.
  for (int32_t i = start; i > 0 && i > start - kZeroCrossingReach; --i)
    if ((mono[static_cast<size_t>(i - 1)] <= 0.0f) != (mono[static_cast<size_t>(i)] <= 0.0f)) {
      start = i;
      break;
    }
  if (position) *position = start;
  if (correction) *correction = reference - start;
  return true;
}
