// Grain lengths and latency correction of the time-stretch engine.
#include "dsp/tempo/EngineRatios.h"

#include <gtest/gtest.h>

namespace tempotest {
namespace {

// Checks the arithmetic that turns a stretch ratio, mode and sample rate into grain lengths and
// partial ratios, and the latency correction derived from a ring's fill. SetEngineRatios reads
// settings from one struct and both reads and writes the ratios struct, so values left by one call
// can affect the next.
TEST(StretchEngineRatiosTest, GrainLengthsFollowRatioRateAndSwitch) {
  const struct {
    int32_t mode;
    double ratio;
    int32_t rate;
    int32_t shortTransition;
    int32_t longLength, shortLength;
  } cases[] = {
      {STRETCH_MODE_SOLA, 1.3, 44100, 0, 3700, 1400},
      {STRETCH_MODE_SOLA, 1.3, 40000, 0, 3356, 1269},
      {STRETCH_MODE_SOLA, 0.5, 44100, 0, 900, 900},
      {STRETCH_MODE_SEGMENT_PROCESS, 0.9, 44100, 0, 2600, 1200},
      {STRETCH_MODE_SOLA, 1.3, 48000, 1, 1034, 1034},
      {STRETCH_MODE_SOLA, 1.0, 8000, 0, 900, 900},  // 181 frames is too short
      {STRETCH_MODE_PHASE_VOCODER, 1.3, 44100, 0, 1000, 1000},
  };
  // Lengths scale with the rate and drop the fraction: at 40000 Hz, 1400 * 40000 / 44100 = 1269.8
  // gives 1269. Fresh structs for each row keep earlier ratios out of the result.
  for (const auto& c : cases) {
    GrainRatios ratios;
    EngineRatioInputs settings;
    settings.eri_Mode = c.mode;
    settings.eri_SampleRate = c.rate;
    settings.eri_ShortTransition = c.shortTransition;
    const EngineGrainLengths lengths = SetEngineRatios(&ratios, &settings, c.ratio);
    EXPECT_EQ(lengths.egl_Long, c.longLength) << c.ratio << " at " << c.rate;
    EXPECT_EQ(lengths.egl_Short, c.shortLength) << c.ratio << " at " << c.rate;
    EXPECT_DOUBLE_EQ(ratios.gr_Sola, c.ratio);
  }
}

TEST(StretchEngineRatiosTest, ModesSplitTimeAndPitch) {
  GrainRatios ratios;
  // The resampling ratio carries part of the stretch and the grains do the rest: 1.5 / 2.0 = 0.75.
  ratios.gr_Resample = 2.0;
  EngineRatioInputs settings;
  settings.eri_Mode = STRETCH_MODE_SOLA;
  SetEngineRatios(&ratios, &settings, 1.5);
  EXPECT_DOUBLE_EQ(ratios.gr_Grain, 0.75);
  EXPECT_DOUBLE_EQ(ratios.gr_GrainPitch, 1.0);
  settings.eri_Mode = STRETCH_MODE_SEGMENT_COPY;
  SetEngineRatios(&ratios, &settings, 1.5);
  EXPECT_DOUBLE_EQ(ratios.gr_Resample, 1.0);
  EXPECT_DOUBLE_EQ(ratios.gr_Grain, 1.5);
  // Has to be set again, because the segment copy call reset it to 1. With varispeed on, the time
  // ratio follows this 1.25 instead of the 1.5 passed in, leaving the grains 1.25 / 1.25 = 1.
  ratios.gr_Resample = 1.25;
  ratios.gr_Varispeed = 1;
  settings.eri_Mode = STRETCH_MODE_SOLA;
  SetEngineRatios(&ratios, &settings, 1.5);
  EXPECT_DOUBLE_EQ(ratios.gr_Time, 1.25);
  EXPECT_DOUBLE_EQ(ratios.gr_Grain, 1.0);
}

TEST(StretchEngineRatiosTest, LatencyCorrectionFollowsTheRingFill) {
  EXPECT_EQ(CorrectEngineLatency(5, 0, 0), 8);
  EXPECT_EQ(CorrectEngineLatency(5, 11, 0), 5);
  EXPECT_EQ(CorrectEngineLatency(5, 20, 0), 4);
  EXPECT_EQ(CorrectEngineLatency(20000, 2 * 64 + 5001, 64), 20000 - 10101);
  // The fill that takes 10101 off a latency of 20000 brings a latency of 5 only down to -2, not to
  // -10096.
  EXPECT_EQ(CorrectEngineLatency(5, 2 * 64 + 5001, 64), -2);
}

}  // namespace
}  // namespace tempotest
