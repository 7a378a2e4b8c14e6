// The attack search around an onset: where an attack begins, and nothing
// where no attack stands out.
#include "dsp/tempo/TransientFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kFrames = 2000, kRate = 44100;

// A stereo window of `kFrames` frames: a quiet tone, and from `attack` on a
// noise burst rising over `rise` frames (a click of one frame when rise is 0).
std::vector<float> Window(double tone, int32_t attack, int32_t rise) {
  std::vector<float> w(2 * kFrames);
  uint32_t noise = 7;
  for (int32_t f = 0; f < kFrames; ++f) {
    double x = tone * std::sin(2 * M_PI * 220.0 * f / kRate);
    noise = noise * 1664525u + 1013904223u;
    if (attack >= 0 && rise == 0 && f == attack) x += 0.8;
    if (attack >= 0 && rise > 0 && f >= attack)
      x += 0.4 * std::min(1.0, (f - attack + 1.0) / rise) * (static_cast<double>(noise >> 8) / (1 << 23) - 1.0);
    w[2 * f] = w[2 * f + 1] = static_cast<float>(x);
  }
  return w;
}

TEST(StretchTransientTest, FindsWhereTheAttackBeginsAndNothingWithoutOne) {
  const struct {
    double tone;
    int32_t attack, rise;
    bool found;
    int32_t earliest, latest;  // where the attack may be placed
  } cases[] = {
      {0.15, 1161, 600, true, 1110, 1200},  // soft attack over a tone, reported 161 frames late
      {0.15, 900, 30, true, 850, 905},      // sharp attack, reported early
      {0.0, 700, 0, true, 690, 700},        // a click in silence
      {0.15, -1, 0, false, 0, 0},           // the tone alone
      {0.0, -1, 0, false, 0, 0},            // silence
  };
  for (const auto& c : cases) {
    const std::vector<float> w = Window(c.tone, c.attack, c.rise);
    int32_t position = -1, correction = -1;
    ASSERT_EQ(FindTransientInWindow(w.data(), kFrames, 1000, &position, &correction), c.found) << c.attack;
    if (!c.found) {
      EXPECT_EQ(position, -1);
      continue;
    }
    EXPECT_GE(position, c.earliest) << c.attack;
    EXPECT_LE(position, c.latest) << c.attack;
    EXPECT_EQ(correction, 1000 - position);
  }
  EXPECT_FALSE(FindTransientInWindow(nullptr, kFrames, 1000, nullptr, nullptr));
  EXPECT_FALSE(FindTransientInWindow(Window(0.15, 1161, 600).data(), 300, 100, nullptr, nullptr));
}

}  // namespace
