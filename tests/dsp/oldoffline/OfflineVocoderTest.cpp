/*
 * Checks the vocoder from its parts up to whole runs: the mixing of one carrier sample, the
 * smoothing coefficients, and processing in which the modulator's spectrum shapes a carrier. A run
 * overwrites the modulator sample in place, so tests read the output back from it and measure
 * single frequencies with ToneLevel. Carrier, process type and curves are shared module state;
 * they have to be set, and the curves prepared, before the run starts.
 */
#include "dsp/oldoffline/OfflineVocoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineFilterFixture.h"

namespace offlinetest {
namespace {

class OfflineVocoderTest : public OfflineFilterTest {
 protected:
  void SetUp() override {
    OfflineFilterTest::SetUp();
    savedCarrier_ = OfflineVocoderCarrier();
    savedRun_ = OfflineFilterRunState();
    OfflineVocoderCarrier() = VocoderCarrierSettings{};
  }
  void TearDown() override {
    // The carrier settings hold a plain pointer to a sample the test made, so they are put back
    // before the base class tears down.
    OfflineVocoderCarrier() = savedCarrier_;
    OfflineFilterRunState() = savedRun_;
    OfflineFilterTest::TearDown();
  }
  // A vocoder run at N = 2048, method 7 (the dialog's defaults) of the
  // modulator over its whole length with a white-noise carrier.
  void Vocode(SampleInfo* modulator, int32_t frames, int32_t stride) {
    // The fixed seed gives the same carrier in each run, so the level comparisons are repeatable.
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> u(-8000, 8000);
    // Half the modulator's length: the carrier has to be read a second time to cover the range.
    std::vector<int16_t> noise(frames / 2);
    for (int16_t& v : noise) v = static_cast<int16_t>(u(gen));
    SampleInfo* carrier = NewSample(frames / 2, 16);
    ASSERT_NE(carrier, nullptr);
    Put(carrier, noise);
    OfflineVocoderCarrier().carrier = carrier;
    OfflineFilterSettings().Filter_Precision = 7;
    OfflineFilterRunState().ProcessType = OFFLINE_PROCESS_VOCODER;
    ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, modulator, nullptr, 0, frames, 0, frames, stride, 0, 0),
              1);
  }

 private:
  VocoderCarrierSettings savedCarrier_;
  OfflineFilterRun savedRun_;
};

// Correlates a stretch of v with one frequency at 48000 Hz. The factor 2 / count makes a sine of
// amplitude A read as A when the stretch holds whole cycles, as 32000 values of 3000 Hz do (2000
// cycles). The stretch must lie inside v, and f must be above 0, where a constant would read
// doubled.
double ToneLevel(const std::vector<double>& v, int32_t from, int32_t count, double f) {
  std::complex<double> sum = 0.0;
  for (int32_t t = from; t < from + count; ++t) sum += v[t] * std::polar(1.0, -2 * M_PI * f * t / 48000.0);
  return 2.0 * std::abs(sum) / count;
}

// One period is 44100 / 441 = 100 samples. The carrier input is 0, so a value other than 0 is the
// pulse, 35000 x 0.5 = 17500. At most index 50 and 51 hits together mean that exactly samples 0 to
// 50 are on.
TEST_F(OfflineVocoderTest, PulsesAt441HzLastFiftyOneSamplesOfEachHundred) {
  VocoderCarrierSettings& s = OfflineVocoderCarrier();
  s.pulseAmount = 0.5f;
  s.pulseFrequency = 441.0f;
  for (int32_t period = 0; period < 3; ++period) {
    int32_t on = 0;
    for (int32_t i = 0; i < 100; ++i) {
      const float v = MixCarrierSample(&s, 100 * period + i, 0.0f);
      if (v != 0.0f) {
        EXPECT_EQ(v, 35000.0f * 0.5f);
        EXPECT_LE(i, 50);
        ++on;
      }
    }
    EXPECT_EQ(on, 51) << period;
  }
}

TEST_F(OfflineVocoderTest, WithoutNoiseAndPulsesTheCarrierIsItsSampleTimesTheGain) {
  VocoderCarrierSettings& s = OfflineVocoderCarrier();
  // A quarter is exact in binary, so the products can be compared exactly; the sample position has
  // no influence here.
  s.carrierGain = 0.25f;
  EXPECT_EQ(MixCarrierSample(&s, 0, 1000.0f), 250.0f);
  EXPECT_EQ(MixCarrierSample(&s, 77, -400.0f), -100.0f);
}

TEST_F(OfflineVocoderTest, SmoothingValuesGiveTheirCoefficients) {
  EXPECT_EQ(VocoderSmoothingCoefficient(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(VocoderSmoothingCoefficient(50.0f), 0.5f);
  EXPECT_FLOAT_EQ(VocoderSmoothingCoefficient(90.0f), 0.9f);
  // Up to 90 the tested values are simply divided by 100. The last ten steps add only 10 / 130, so
  // 100 gives about 0.977 and stays below 1.
  EXPECT_FLOAT_EQ(VocoderSmoothingCoefficient(100.0f), 10.0f / 130.0f + 0.9f);
}

TEST_F(OfflineVocoderTest, ASineModulatorOnANoiseCarrierPeaksAtTheSine) {
  const int32_t frames = 48000;
  PrepareAt(2048);
  std::vector<int16_t> sine(frames);
  for (int32_t t = 0; t < frames; ++t) sine[t] = static_cast<int16_t>(std::lrint(300.0 * std::sin(2 * M_PI * 3000.0 * t / 48000.0)));
  SampleInfo* s = NewSample(frames, 16);
  ASSERT_NE(s, nullptr);
  Put(s, sine);
  Vocode(s, frames, 1);
  const std::vector<int16_t> out = Get<int16_t>(s);
  std::vector<double> v(out.begin(), out.end());
  // Measured from 8000 to 40000, away from both ends of the range. The carrier is equally strong
  // at all the frequencies compared, so a peak at 3000 Hz can only come from the modulator.
  const double at = ToneLevel(v, 8000, 32000, 3000.0);
  EXPECT_GT(at, 0.0);
  for (double f : {500.0, 1500.0, 6000.0, 12000.0}) EXPECT_GT(at, 4.0 * ToneLevel(v, 8000, 32000, f)) << f;
}

// A tone carrier a quarter as long as the range under a noise modulator: the
// output is the tone, from the range's start to its end (the carrier read
// again from its start), and little else.
TEST_F(OfflineVocoderTest, ANoiseModulatorOnAShortToneCarrierGivesTheToneThroughTheRange) {
  const int32_t frames = 48000, carrierFrames = 12000;
  PrepareAt(2048);
  std::mt19937 gen(5);
  std::normal_distribution<double> noise(0.0, 3000.0);
  std::vector<int16_t> modulator(frames);
  // The clamp keeps rare large values inside 16 bits, where the cast would otherwise change them.
  for (int16_t& v : modulator) v = static_cast<int16_t>(std::lrint(std::clamp(noise(gen), -30000.0, 30000.0)));
  std::vector<int16_t> tone(carrierFrames);
  // The tone fits 250 whole cycles into its 12000 frames, so reading it again from the start
  // continues the phase without a jump.
  for (int32_t t = 0; t < carrierFrames; ++t)
    tone[t] = static_cast<int16_t>(std::lrint(2000.0 * std::sin(2 * M_PI * 1000.0 * t / 48000.0)));
  SampleInfo* s = NewSample(frames, 16);
  SampleInfo* carrier = NewSample(carrierFrames, 16);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(carrier, nullptr);
  Put(s, modulator);
  Put(carrier, tone);
  // Set up by hand, because Vocode would put its own noise in as the carrier.
  OfflineVocoderCarrier().carrier = carrier;
  OfflineFilterSettings().Filter_Precision = 7;
  OfflineFilterRunState().ProcessType = OFFLINE_PROCESS_VOCODER;
  ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, s, nullptr, 0, frames, 0, frames, 1, 0, 0), 1);
  const std::vector<int16_t> out = Get<int16_t>(s);
  const std::vector<double> v(out.begin(), out.end());
  // The early stretch lies in the carrier's first pass, the late one in its fourth (36000 to
  // 48000). Similar levels show that the carrier did not run out on the way.
  const double early = ToneLevel(v, 2000, 8000, 1000.0), late = ToneLevel(v, 38000, 8000, 1000.0);
  EXPECT_GT(early, 500.0);
  EXPECT_GT(late, 0.5 * early);
  EXPECT_LT(late, 2.0 * early);
  for (double f : {300.0, 3000.0, 7000.0, 15000.0}) EXPECT_LT(ToneLevel(v, 38000, 8000, f), 0.05 * late) << f;
}

TEST_F(OfflineVocoderTest, EachChannelFollowsItsOwnEnvelope) {
  // Left a sine, right silence: the right channel stays silent.
  const int32_t frames = 32000;
  PrepareAt(2048);
  std::vector<int16_t> pcm(2 * frames, 0);
  for (int32_t t = 0; t < frames; ++t)
    pcm[2 * t] = static_cast<int16_t>(std::lrint(300.0 * std::sin(2 * M_PI * 3000.0 * t / 48000.0)));
  SampleInfo* s = NewSample(frames, 16, true);
  ASSERT_NE(s, nullptr);
  Put(s, pcm);
  // The mono noise carrier serves both channels, so a quiet right side shows that its level came
  // from its own modulator and not from the left one.
  Vocode(s, frames, 2);
  const std::vector<int16_t> out = Get<int16_t>(s);
  double left = 0.0, right = 0.0;
  for (int32_t t = 0; t < frames; ++t) left += std::abs(out[2 * t]), right += std::abs(out[2 * t + 1]);
  EXPECT_GT(left, 0.0);
  EXPECT_LT(right, 0.01 * left);
}

TEST_F(OfflineVocoderTest, TheRiseIsLaidOnceAndEditsOfCurveTwoStay) {
  const int32_t frames = 20000;
  PrepareAt(2048);
  SampleInfo* s = NewSample(frames, 16);
  ASSERT_NE(s, nullptr);
  Put(s, std::vector<int16_t>(frames, 100));
  Vocode(s, frames, 1);
  std::vector<float>& gain2 = OfflineFilterCurves().sets[1].Gain;
  EXPECT_FLOAT_EQ(gain2[0], 1.0f);
  // At point 512 the rise is 27.5 dB, a factor of about 23.7; it starts from 1 at point 0.
  EXPECT_NEAR(gain2[512], std::pow(10.0, 1.375), 1e-2);
  gain2[512] = 7.0f;
  // The modulator now holds the first run's output, which does not matter as only the curve is
  // checked. Laying the rise again would replace the 7.
  Vocode(s, frames, 1);
  EXPECT_EQ(gain2[512], 7.0f);
  // The dialog opening again starts from fresh curves and the rise.
  OfflineFilterCurves().FirstUse = 1;
  // The resolution is unchanged, so without FirstUse this call would keep the edited curve.
  PrepareFilterCurves();
  Vocode(s, frames, 1);
  EXPECT_NEAR(OfflineFilterCurves().sets[1].Gain[512], std::pow(10.0, 1.375), 1e-2);
}

}  // namespace
}  // namespace offlinetest
