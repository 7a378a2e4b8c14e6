// The voice mode's voices, pitch rules and periods, and the pitch detector's
// frame sizes by sample rate.
#include "dsp/tempo/VoiceMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "dsp/tempo/PitchCurve.h"

namespace tempotest {
namespace {

// Each octave step doubles or halves the 4096-value frame of 44100 Hz: 96000 is one step up
// (8192), 8000 two down (1024). In these rows the hop is a 32nd of the analysis length, and the
// analysis length is a quarter of the frame. The exception is the row with flags 3, where the
// analysis takes the whole 4096 and the hop grows to 128.
TEST(StretchVoiceModeTest, DetectorFrameSizesFollowTheSampleRate) {
  const struct {
    int32_t rate, flags, step, frame, analysis, hop;
  } cases[] = {
      {44100, 0, 0, 4096, 1024, 32}, {48000, 0, 0, 4096, 1024, 32}, {22050, 0, -1, 2048, 512, 16},
      {8000, 0, -2, 1024, 256, 8},   {96000, 0, 1, 8192, 2048, 64}, {44100, 3, 0, 4096, 4096, 128},
  };
  for (const auto& c : cases) {
    // Flags come first in the call and rate second, the reverse of the table's columns. Both are
    // integers, so a swap would still compile.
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
  // The 4096-value frame is read at every fourth value, which gives the 1024 of the window.
  EXPECT_EQ(d.pd_Decimation, 4);
  ASSERT_EQ(d.pd_Window.size(), 1024u);
  EXPECT_FLOAT_EQ(d.pd_Window[0], 0.0f);
  // The window must come back to zero on its last value. A Hann window divided by N instead of N -
  // 1 would leave about 9.4e-6 here and miss the tolerance.
  EXPECT_NEAR(d.pd_Window[1023], 0.0f, 1e-6);
  EXPECT_EQ(d.pd_Marks.size(), static_cast<size_t>(kPitchMarkRing));
  EXPECT_NEAR(d.pd_Upper, 60.96, 0.01);
  EXPECT_EQ(d.pd_Hold, 5 * 44100);
  FreePitchDetector(&d);
}

// The second argument blends between the old period and the scaled one: 200 x (1 + 0.5 x (0.5 -
// 1)) = 150. At 0 the ratio has no effect, at 1 it applies in full. The last case would reach 4000
// without the upper limit.
TEST(StretchVoiceModeTest, VoicedPeriodMovesByTheRatio) {
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 1.0, 0.5), 100.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 0.5, 0.5), 150.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 1.0, 1.0), 200.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(200, 0.0, 0.5), 200.0);
  EXPECT_DOUBLE_EQ(VoicePeriod(2000, 1.0, 2.0), 3000.0);  // held at 3000
}

TEST(StretchVoiceModeTest, VoiceCountsAndDelays) {
  // Types 0 and 9 have a single voice, and a type below the range falls back to one as well.
  const int32_t expected[] = {1, 3, 3, 3, 3, 3, 3, 4, 4, 1};
  for (int32_t type = 0; type < 10; ++type) EXPECT_EQ(HarmonizerVoiceCount(type), expected[type]) << type;
  EXPECT_EQ(HarmonizerVoiceCount(-1), 1);
  VoiceParameters v;
  // A voice left at its default index is not delayed, nor is a missing one (null). Index 2 gets
  // half of the 0.3 passed in.
  EXPECT_DOUBLE_EQ(HarmonizerVoiceDelay(&v, 0.3), 0.0);
  v.vp_VoiceIndex = 2;
  EXPECT_DOUBLE_EQ(HarmonizerVoiceDelay(&v, 0.3), 0.15);
  EXPECT_DOUBLE_EQ(HarmonizerVoiceDelay(nullptr, 0.3), 0.0);
}

TEST(StretchVoiceModeTest, PitchRulesOfTheVoices) {
  VoiceParameters v;
  double grain = 0.0;
  // The return value scales the period and `grain` receives the ratio for the grain itself. The
  // two differ here: 0.5 is returned and 0.8 goes to the grain. With vp_FixedRatio set, the grain
  // takes 0.5 too.
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 300, 100, 0, VOICE_PITCH_RATIO, &v, 0.5, 0.8), 0.5);
  EXPECT_DOUBLE_EQ(grain, 0.8);
  v.vp_FixedRatio = 1;
  HarmonizerVoiceRatio(&grain, 300, 100, 0, VOICE_PITCH_RATIO, &v, 0.5, 0.8);
  EXPECT_DOUBLE_EQ(grain, 0.5);
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 300, 100, 0, VOICE_PITCH_KEEP, &v, 0.5, 0.8), 1.0);
  // A rule number outside the known ones acts like VOICE_PITCH_KEEP and returns 1.
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 300, 100, 0, 7, &v, 0.5, 0.8), 1.0);

  // A curve of +12 semitones, with a gap at its third value.
  float curve[4] = {12.0f, 12.0f, kPitchCurveNoPitch, 12.0f};
  // The voice refers to this local array and does not own it, so the array has to outlive the
  // calls below. vp_FixedRatio is still 1 from the earlier step.
  v.vp_Curves[0] = curve;
  v.vp_CurveLength = 4;
  v.vp_CurveStretch = 400;
  v.vp_StartSource = 50;
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 100, 0, 10, VOICE_PITCH_CURVE, &v, 0.5, 0.8), 1.0);  // before the start
  // Twelve semitones up halve the period: 2^(-12 / 12) = 0.5. The fourth argument, 60, is now past
  // vp_StartSource; with 10 the curve was not applied.
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 100, 0, 60, VOICE_PITCH_CURVE, &v, 0.5, 0.8), 0.5);
  EXPECT_DOUBLE_EQ(grain, 1.0);
  // At 200 of the 400 the curve is at its third value, the gap. The result is -1, a mark for "no
  // pitch" and not a ratio, so it must not be multiplied into a period.
  EXPECT_DOUBLE_EQ(HarmonizerVoiceRatio(&grain, 200, 0, 60, VOICE_PITCH_CURVE, &v, 0.5, 0.8), -1.0);
  // No pitch leaves the period as it is.
  EXPECT_DOUBLE_EQ(VoiceCurvePeriod(200, 1.0, -1.0), 200.0);
}

}  // namespace
}  // namespace tempotest

namespace tempotest {
namespace {

// Interleaved stereo with the same value in both channels, at a fixed 44100 Hz.
std::vector<float> StereoTone(int32_t frames, double hz, double level) {
  std::vector<float> v(static_cast<size_t>(frames) * 2);
  for (int32_t f = 0; f < frames; ++f)
    v[2 * f] = v[2 * f + 1] = static_cast<float>(level * std::sin(2 * M_PI * hz * f / 44100.0));
  return v;
}

TEST(StretchPitchDetectorTest, MarksFollowTheToneAndSilenceIsUnvoiced) {
  PitchDetector d;
  InitPitchDetector(&d, 0, 44100, 0);
  const std::vector<float> tone = StereoTone(44100, 220.0, 0.4);
  // The detector keeps its state between calls, so the tone can arrive in blocks. Offsets count
  // two floats a frame, and the last block holds only the 100 frames that are left.
  for (int32_t at = 0; at < 44100; at += 1000) RunPitchDetector(&d, tone.data() + 2 * at, std::min(1000, 44100 - at));
  ASSERT_GT(d.pd_MarksMade, 100);
  // Past the first frames the marks lie one period (200.45 frames) apart and are voiced.
  int32_t voiced = 0, checked = 0;
  // Starting at half skips the marks made while the detector settles. The bound k + 1 keeps the
  // second mark of each pair within those made.
  for (int64_t k = d.pd_MarksMade / 2; k + 1 < d.pd_MarksMade; ++k) {
    const PitchMark* a = PitchMarkAt(&d, k);
    const PitchMark* b = PitchMarkAt(&d, k + 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->pm_Position - a->pm_Position, 44100.0 / 220.0, 2.0) << k;
    voiced += a->pm_Voicing >= 1.0f;
    ++checked;
  }
  EXPECT_EQ(voiced, checked);
  FreePitchDetector(&d);

  PitchDetector quiet;
  InitPitchDetector(&quiet, 0, 44100, 0);
  const std::vector<float> silence(2 * 44100, 0.0f);
  RunPitchDetector(&quiet, silence.data(), 44100);
  // Silence still yields marks, at a fixed step: one second has room for about 42 of them at 1028
  // frames each.
  ASSERT_GT(quiet.pd_MarksMade, 10);
  for (int64_t k = 1; k + 1 < quiet.pd_MarksMade; ++k) {
    EXPECT_EQ(PitchMarkAt(&quiet, k)->pm_Voicing, 0.0f);
    // The countdown of N / D = 256 values runs out one value later: 257 x 4 frames.
    EXPECT_EQ(PitchMarkAt(&quiet, k + 1)->pm_Position - PitchMarkAt(&quiet, k)->pm_Position, 1028);
  }
}

TEST(StretchPitchDetectorTest, ClassifiesAToneVoicedAndNoiseNot) {
  PitchDetector d;
  InitPitchDetector(&d, 0, 44100, 0);
  std::vector<float> tone(200), noise(200);
  uint32_t seed = 1;
  for (int32_t i = 0; i < 200; ++i) {
    tone[i] = static_cast<float>(12000 * std::sin(2 * M_PI * i / 200.0));
    seed = seed * 1664525u + 1013904223u;
    // The cast to signed comes before the subtraction; in unsigned arithmetic, values below 1000
    // would wrap to huge numbers. The noise spans -1000 to 999.
    noise[i] = static_cast<float>(static_cast<int32_t>(seed >> 16) % 2000 - 1000);
  }
  float amplitude = 0;
  float voicing = 0;
  for (int i = 0; i < 8; ++i) {
    voicing = ClassifyVoicedFrame(&d, tone.data(), 200, 200, 200, &amplitude);
    // The caller hands each result back as the previous voicing, so the eight rounds act as
    // consecutive frames. The noise rounds below therefore start from a voiced state and have to
    // leave it.
    d.pd_LastVoicing = voicing;
  }
  EXPECT_EQ(voicing, 1.0f);
  EXPECT_NEAR(amplitude, 12000.0f / 32768.0f, 0.01f);
  // Quiet noise whose marks come at uneven steps.
  for (int i = 0; i < 8; ++i) {
    voicing = ClassifyVoicedFrame(&d, noise.data(), 200, 200, 120, &amplitude);
    d.pd_LastVoicing = voicing;
  }
  EXPECT_EQ(voicing, 0.0f);
}

// Hann-windowed analysis frames of N = 1024 values of partials at the given
// bins (cycles per frame) and amplitudes; b starts one value later.
void HarmonicFrames(const std::vector<std::pair<double, double>>& partials, std::vector<float>* a, std::vector<float>* b) {
  // The two extra values make room for a spectrum in place: N / 2 + 1 = 513 complex bins need 1026
  // floats.
  constexpr int32_t n = 1024;
  a->assign(n + 2, 0.0f);
  b->assign(n + 2, 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    const double w = 0.5 * (1.0 - std::cos(2.0 * M_PI * i / (n - 1)));
    double x = 0.0, y = 0.0;
    for (const auto& [bin, level] : partials) {
      x += level * std::sin(2.0 * M_PI * bin * i / n + 0.3);
      // One value of delay turns a partial's phase by 2 pi x bin / N, about 0.126 radians for bin
      // 20.6. That difference carries the fraction of the bin, which a single frame's peak cannot
      // show. The window is not shifted with it.
      y += level * std::sin(2.0 * M_PI * bin * (i + 1) / n + 0.3);
    }
    (*a)[static_cast<size_t>(i)] = static_cast<float>(w * x);
    (*b)[static_cast<size_t>(i)] = static_cast<float>(w * y);
  }
}

TEST(StretchPitchDetectorTest, SpectrumEstimateFindsTheFundamentalOfHarmonicsAndKeepsANarrowBand) {
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> partials;
    int32_t fundamental;
  } cases[] = {
      {"a voice of four harmonics", {{20.6, 1.0}, {41.2, 0.8}, {61.8, 0.6}, {82.4, 0.5}}, 21},
      {"a lone tone", {{30.3, 1.0}}, 31},
      {"a weak fundamental under strong harmonics", {{15.4, 0.3}, {30.8, 1.0}, {46.2, 0.9}, {61.6, 0.7}}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> a, b;
    HarmonicFrames(c.partials, &a, &b);
    PitchEstimateMemory memory;
    // All slots start at -1, so a positive first slot and an index of 1 show that one call stores
    // exactly one measure.
    memory.pem_Measures.assign(8, -1.0f);
    // The call overwrites `a` with what it keeps of the spectrum, as pairs of real and imaginary
    // parts. The frames must be built again before the next call.
    const int32_t f = EstimatePitchFromSpectrum(a.data(), b.data(), 1024, 0, &memory);
    EXPECT_NEAR(f, c.fundamental, 1);
    EXPECT_EQ(memory.pem_Fundamental, f);
    EXPECT_GT(memory.pem_Power, 0.0f);
    // What stays of the spectrum lies at the fundamental, a few bins wide.
    int32_t low = 1 << 30, high = -1;
    for (int32_t k = 1; k <= 512; ++k)
      if (a[2 * k] != 0.0f) low = std::min(low, k), high = std::max(high, k);
    EXPECT_LE(high, f + 1);
    EXPECT_GE(low, f - 5);
    EXPECT_EQ(memory.pem_MeasureIndex, 1);
    EXPECT_GT(memory.pem_Measures[0], 0.0f);
    // The next frame keeps to it.
    HarmonicFrames(c.partials, &a, &b);
    EXPECT_EQ(EstimatePitchFromSpectrum(a.data(), b.data(), 1024, 0, &memory), f);
  }
}

TEST(StretchPitchDetectorTest, RefinedPeakMustStandWellAboveTheVotedOne) {
  std::vector<double> w(100, 1.0);
  // Weights are held per bin, while the indices count values, two a bin.
  w[30] = 100.0;  // value index 60
  const struct {
    int32_t index;
    double at;  // the weighted power at the index's bin
    int32_t refined;
  } cases[] = {{50, 1.0, 60}, {50, 30.0, 50}, {80, 1.0, 60}, {190, 1.0, 190}, {0, 1.0, 0}};
  // From index 50 the peak of 100 wins against 1, but not against 30, which it exceeds only about
  // 3.3 times. Index 190 stays because the peak at 60 lies too far below it, and index 0 is
  // returned unchanged.
  for (const auto& c : cases) {
    std::vector<double> v = w;
    v[static_cast<size_t>(c.index / 2)] = c.at;
    EXPECT_EQ(RefinePeakIndex(v, c.index, 0.6, 30.0), c.refined) << c.index << " " << c.at;
  }
}

TEST(StretchPitchDetectorTest, MarksOfAHarmonicVoiceLieOnePeriodApart) {
  // 180 Hz with four harmonics falling in level, as a sung vowel has them.
  PitchDetector d;
  InitPitchDetector(&d, 0, 44100, 0);
  std::vector<float> voice(2 * 44100);
  for (int32_t f = 0; f < 44100; ++f) {
    double x = 0.0;
    // The levels add up to at most 0.3 x 2.28 = 0.69, so the sum stays within full scale.
    for (int32_t h = 1; h <= 5; ++h) x += 0.3 / h * std::sin(2 * M_PI * 180.0 * h * f / 44100.0);
    voice[2 * f] = voice[2 * f + 1] = static_cast<float>(x);
  }
  for (int32_t at = 0; at < 44100; at += 1000) RunPitchDetector(&d, voice.data() + 2 * at, std::min(1000, 44100 - at));
  ASSERT_GT(d.pd_MarksMade, 100);
  // Each step within 3 % of the period, and on average within 0.5 %.
  const double period = 44100.0 / 180.0;
  int32_t voiced = 0, checked = 0;
  const int64_t first = d.pd_MarksMade / 2;
  for (int64_t k = first; k + 1 < d.pd_MarksMade; ++k) {
    const PitchMark* a = PitchMarkAt(&d, k);
    const PitchMark* b = PitchMarkAt(&d, k + 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->pm_Position - a->pm_Position, period, 0.03 * period) << k;
    voiced += a->pm_Voicing >= 1.0f;
    ++checked;
  }
  // The single steps add up to last minus first, so dividing by their count gives the mean step.
  // Its limit is about 1.2 frames of the 245, against 7.35 for a single step.
  const double mean = static_cast<double>(PitchMarkAt(&d, d.pd_MarksMade - 1)->pm_Position -
                                          PitchMarkAt(&d, first)->pm_Position) / checked;
  EXPECT_NEAR(mean, period, 0.005 * period);
  // Unlike the pure tone, this voice may have up to a tenth of its marks below full voicing.
  EXPECT_GE(voiced, checked * 9 / 10);
  FreePitchDetector(&d);
}

}  // namespace
}  // namespace tempotest
