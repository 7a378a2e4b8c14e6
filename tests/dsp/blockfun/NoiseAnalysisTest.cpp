// The noise-print analysis wrapper over a range of a real stereo sample:
// each channel's print lands in the denoiser's buffers at the level white
// noise gives under a Hann window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "audio/MovieFixture.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

class NoiseAnalysisWrapper : public MovieTest {};

// The mean magnitude of a bin of white noise of deviation s, Hann-windowed
// over N, in the print's scale (divided by N, times 100).
double PrintLevel(double s, int32_t N) { return s * std::sqrt(3.0 * N / 8.0) * std::sqrt(M_PI) / 2.0 / N * 100.0; }

}  // namespace

TEST_F(NoiseAnalysisWrapper, EachChannelsPrintOfTheRangeGoesToTheDenoisersBuffers) {
  // One second of stereo white noise, the left channel twice as loud, and a
  // loud tone after the range that must not reach the print.
  const int32_t frames = 2 * kRate;
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<int16_t> values;
  for (int32_t i = 0; i < frames; ++i) {
    const double tone = i >= kRate ? 12000.0 * std::sin(2.0 * M_PI * 1000.0 * i / kRate) : 0.0;
    values.push_back(static_cast<int16_t>(std::lrint(656.0 * noise(random) + tone)));
    values.push_back(static_cast<int16_t>(std::lrint(328.0 * noise(random) + tone)));
  }
  SampleInfo* track = dsptest::NewMemorySample(frames, 16, kRate, true, &media_);
  ASSERT_NE(track, nullptr);
  dsptest::PutTrackValues(track, values);
  ProjektInfo* project = media_.back();
  auto* compound = new CCompoundDenoisDehiss(203);
  CAudioEffect* denoiser = compound->Denoiser();
  {
    CBlockFunNoiseAnalysis analysis(denoiser);
    ASSERT_NE(analysis.Engine(), nullptr);
    analysis.Start();
    ASSERT_TRUE(analysis.AnalyseProjectRange(project, 1, 0, kRate, 2048));
    analysis.Stop();
  }
  const float* left = denoiser->GetParameterFloatBuffer(11, 1025);
  const float* right = denoiser->GetParameterFloatBuffer(12, 1025);
  const float* average = denoiser->GetParameterFloatBuffer(13, 1025);
  ASSERT_TRUE(left && right && average);
  double l = 0.0, r = 0.0;
  for (int32_t k = 20; k < 1000; ++k) {
    l += left[k];
    r += right[k];
  }
  l /= 980.0;
  r /= 980.0;
  EXPECT_NEAR(l, PrintLevel(656.0, 2048), 0.1 * PrintLevel(656.0, 2048));
  EXPECT_NEAR(r, PrintLevel(328.0, 2048), 0.1 * PrintLevel(328.0, 2048));
  // No tone in the print: its bin is no louder than its neighbours.
  const int32_t bin = static_cast<int32_t>(std::lround(1000.0 * 2048 / kRate));
  EXPECT_LT(left[bin], 2.0 * l);
  EXPECT_FLOAT_EQ(average[100], 0.5f * (left[100] + right[100]));
  // The display range follows the print.
  EXPECT_GT(denoiser->GetParameterValueById(51), 0.5 * l);
  // A range of nothing, or the longest resolution the buffers cannot hold,
  // is refused.
  CBlockFunNoiseAnalysis again(denoiser);
  EXPECT_FALSE(again.AnalyseProjectRange(project, 1, 100, 100, 2048));
  EXPECT_FALSE(again.AnalyseProjectRange(project, 2, 0, kRate, 2048));
  EXPECT_FALSE(again.AnalyseProjectRange(nullptr, 1, 0, kRate, 2048));
  EXPECT_EQ(denoiser->GetParameterBufferSize(11), 2049 * 4);
  compound->CloseEffect();
}

}  // namespace audiotest
