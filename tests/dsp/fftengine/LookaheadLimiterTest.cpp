/*
 * Drives the look-ahead limiter from its settings to its output: the values derived at
 * initialisation, the split of the allowed delay, and the ceiling on loud noise. Both processing
 * tests attach the look-ahead buffer, then reset, then process, and the state carries over from
 * one block to the next.
 */
#include "dsp/fftengine/LookaheadLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The declipper's settings at 44.1 kHz.
DynamicsState DeclipperLimiter(int32_t rate = 0) {
  DynamicsState s;
  s.AttackMs = 15.0f;
  s.ReleaseMs = 30.0f;
  s.RangeDb = -100.0f;
  s.CeilingDb = -0.1f;
  s.Ratio = s.UpperRatio = 1.0f;
  s.Flags = kDynamicsFlagClip;
  s.SampleRate = rate;
  InitDynamicsProcessor(&s, 0);
  return s;
}

TEST(LookaheadLimiter, TheDeclippersSettingsGiveTheirDerivedValuesAndTable) {
  const DynamicsState s = DeclipperLimiter();
  // 15 ms at 44100 Hz is 661.5 frames, cut to 661; the rate of 0 passed here gives the 44.1 kHz
  // result.
  EXPECT_EQ(s.WindowLength, 661);
  EXPECT_EQ(s.GainPeriod, 8);
  EXPECT_NEAR(s.ClipFall, 0.04f, 1e-6f);
  EXPECT_FLOAT_EQ(s.GainTable[0], std::pow(10.0f, -0.005f));
  for (int i = 1; i < kDynamicsTableSize; ++i) ASSERT_EQ(s.GainTable[i], 1.0f) << i;
}

TEST(LookaheadLimiter, WindowAndLookAheadFitTheMaximumDelay) {
  struct Case {
    int32_t mono;
    int32_t window;
    int32_t lookahead;
  };
  // The two lengths share the 600 frames of delay: 550 + 50 in mono, 500 + 100 otherwise. The
  // derived window of 661 would not fit, so it is shortened.
  for (const Case c : {Case{1, 550, 50}, Case{0, 500, 100}}) {
    DynamicsState s = DeclipperLimiter();
    std::vector<float> ring(8192, 0.0f), look(256), out(2 * 64);
    s.channel[0].LookaheadBuffer = look.data();
    ResetDynamicsProcessor(&s);
    DynamicsRing r{ring.data(), 0, static_cast<int32_t>(ring.size())};
    float* outputs[1] = {out.data()};
    ProcessDynamicsBlock(&s, outputs, 64, 1, 1.0f, 0, 600, 0, c.mono, &r, 100000);
    EXPECT_EQ(s.Window, c.window);
    EXPECT_EQ(s.LookaheadLength, c.lookahead);
  }
}

TEST(LookaheadLimiter, NoOutputSamplePassesTheCeilingAndSilenceStaysSilent) {
  DynamicsState s = DeclipperLimiter();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> loud(-40000.0f, 40000.0f);
  std::vector<float> ring(44100);
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = i < 20000 ? 0.0f : loud(random);
  std::vector<float> look(256), out(2 * 1000);
  s.channel[0].LookaheadBuffer = look.data();
  ResetDynamicsProcessor(&s);
  float* outputs[1] = {out.data()};
  float peak = 0.0f;
  for (int32_t block = 0; block < 20; ++block) {
    DynamicsRing r{ring.data(), block * 2000, static_cast<int32_t>(ring.size())};
    ProcessDynamicsBlock(&s, outputs, 1000, 1, 1.0f, 0, 600, 0, 1, &r, 100000);
    for (float v : out) {
      ASSERT_TRUE(std::isfinite(v));
      // Blocks 0 to 8 end at ring value 18000, well before the noise begins at 20000. Block 9
      // borders on it and is not held to zero.
      if (block < 9) ASSERT_EQ(v, 0.0f);
      peak = std::max(peak, std::fabs(v));
    }
  }
  // -0.1 dB is a factor of 0.98855, or about 32391.9 of 32767, which leaves less than one unit for
  // rounding. The lower bound proves that the loud part was reached.
  EXPECT_LE(peak, 32392.6f);
  EXPECT_GT(peak, 30000.0f);
}

}  // namespace
