// The voice mode's voices, pitch rules and periods, and the pitch detector's
// frame sizes by sample rate.
#include "dsp/tempo/VoiceMode.h"

#include <gtest/gtest.h>

#include "dsp/tempo/PitchCurve.h"

namespace tempotest {
namespace {

TEST(StretchVoiceModeTest, DetectorFrameSizesFollowTheSampleRate) {
  const struct {
    int32_t rate, flags, step, frame, analysis, hop;
  } cases[] = {
      {44100, 0, 0, 4096, 1024, 32}, {48000, 0, 0, 4096, 1024, 32}, {22050, 0, -1, 2048, 512, 16},
      {8000, 0, -2, 1024, 256, 8},   {96000, 0, 1, 8192, 2048, 64}, {44100, 3, 0, 4096, 4096, 128},
  };
  for (const auto& c : cases) {
    const PitchDetectorSizes s = PitchDetectorSizesFor(c.flags, c.rate);
    EXPECT_EQ(s.pds_OctaveStep, c.step) << c.rate;
    EXPECT_EQ(s.pds_Frame, c.frame) << c.rate;
    EXPECT_EQ(s.pds_Analysis, c.analysis) << c.rate;
    EXPECT_EQ(s.pds_Hop, c.hop) << c.rate;
  }
}

TEST(StretchVoiceModeTest, DetectorStartsWithItsWindowRingAndNormaliser) {
  PitchDetector d;
  InitPitchDetector(&d, 0, 44100, 1);
  EXPECT_TRUE(d.pd_Flags & PITCH_DETECTOR_NORMALISE);  // version 1 levels the input
  EXPECT_EQ(d.pd_Decimation, 4);
  ASSERT_EQ(d.pd_Window.size(), 1024u);
  EXPECT_FLOAT_EQ(d.pd_Window[0], 0.0f);
  EXPECT_NEAR(d.pd_Window[1023], 0.0f, 1e-6);
  EXPECT_EQ(d.pd_Marks.size(), static_cast<size_t>(kPitchMarkRing));
  EXPECT_NEAR(d.pd_Upper, 60.96, 0.01);
  EXPECT_EQ(d.pd_Hold, 5 * 44100);
  FreePitchDetector(&d);
}

TEST(StretchVoiceModeTest, VoicedPeriodMovesByTheRatio) {
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 1.0, 0.5), 100.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 0.5, 0.5), 150.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 1.0, 1.0), 200.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 0.0, 0.5), 200.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(2000, 1.0, 2.0), 3000.0);  // held at 3000
}

TEST(StretchVoiceModeTest, VoiceCountsAndDelays) {
  const int32_t expected[] = {1, 3, 3, 3, 3, 3, 3, 4, 4, 1};
  for (int32_t type = 0; type < 10; ++type) EXPECT_EQ(HarmonizerVoiceCount(type), expected[type]) << type;
  EXPECT_EQ(HarmonizerVoiceCount(-1), 1);
  VoiceParameters v;
  EXPECT_DOUBLE_EQ(HarmonizerVoiceDelay(&v, 0.3), 0.0);
  v.vp_VoiceIndex = 2;
  EXPECT_DOUBLE_EQ(HarmonizerVoiceDelay(&v, 0.3), 0.15);
  EXPECT_DOUBLE_EQ(HarmonizerVoiceDelay(nullptr, 0.3), 0.0);
}

TEST(StretchVoiceModeTest, PitchRulesOfTheVoices) {
  VoiceParameters v;
  double grain = 0.0;
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 300, 100, 0, VOICE_PITCH_RATIO, &v, 0.5, 0.8), 0.5);
  EXPECT_DOUBLE_EQ(grain, 0.8);
  v.vp_FixedRatio = 1;
  HarmonizerVoiceRatio(&grain, 300, 100, 0, VOICE_PITCH_RATIO, &v, 0.5, 0.8);
  EXPECT_DOUBLE_EQ(grain, 0.5);
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 300, 100, 0, VOICE_PITCH_KEEP, &v, 0.5, 0.8), 1.0);
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 300, 100, 0, 7, &v, 0.5, 0.8), 1.0);

  // A curve of +12 semitones, with a gap at its third value.
  float curve[4] = {12.0f, 12.0f, kPitchCurveNoPitch, 12.0f};
  v.vp_Curves[0] = curve;
  v.vp_CurveLength = 4;
  v.vp_CurveStretch = 400;
  v.vp_StartSource = 50;
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 100, 0, 10, VOICE_PITCH_CURVE, &v, 0.5, 0.8), 1.0);  // before the start
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 100, 0, 60, VOICE_PITCH_CURVE, &v, 0.5, 0.8), 0.5);
  EXPECT_DOUBLE_EQ(grain, 1.0);
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 200, 0, 60, VOICE_PITCH_CURVE, &v, 0.5, 0.8), -1.0);
  // No pitch leaves the period as it is.
  EXPECT_DOUBLE_EQ(VoiceCurvePeriod(200, 1.0, -1.0), 200.0);
}

}  // namespace
}  // namespace tempotest
