/*
 * Checks the denoiser on frames small enough to work out by hand, along with the threshold laws,
 * the smoothing and gain kernels and the display functions. The frame tests bind a parameter
 * effect to an engine, pass a flat spectrum and a noise print with one loud bin, and read single
 * bins back. Spectra are interleaved, so bin k lies at 2k (real) and 2k + 1 (imaginary), and bin 5
 * is found at 10 and 11.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/fftengine/DenoiseLaws.h"
#include "dsp/fftengine/EngineFixture.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/SpectralDisplay.h"
#include "dsp/fftengine/SpectralKernels.h"

namespace dsptest {
namespace {

TEST(DenoiserLaws, ThresholdsAtTheirDocumentedSettings) {
  EXPECT_NEAR(DenoiserThreshold(50.0f), 2.263f, 0.0005f);
  EXPECT_NEAR(DehisserThreshold(35.0f), 2.809f, 0.001f);
}

class DenoiseFrameTest : public EngineTest {
 protected:
  // A 16-point frame's spectrum: every bin (re, im) = (1, 1) except bin 5,
  // which the print covers, and the denoiser bound with the given settings.
  struct Result {
    std::vector<float> frame;
  };
  // The mix goes to parameter 1 and the sub-bass flag to parameter 2. Engine and work buffers are
  // new for each call, so no history carries over from one result to the next.
  Result Run(float mix, bool subBass) {
    CFFTMBFX engine(kEngineCompound, 1, 0, 16);
    // The print's frame length equals the frame's, so its 8 values apply to the 8 bins one to one.
    engine.m_pNoiseFrameSetup->frameLength = 16;
    engine.m_pDenoiseCurves->historyRestart = 1;  // as the block loop sets it on a restart
    ParameterEffect* denoiser = Keep(new ParameterEffect({0, 1, 2, 12, 26, 27}));
    denoiser->SetParameterValueById(1, mix, false, false);
    denoiser->SetParameterValueById(2, subBass ? 1.0f : 0.0f, false, false);
    engine.m_pDenoiserEffect = denoiser;
    // 18 floats hold 16 points as 9 complex bins, from 0 to 8.
    std::vector<float> frame(18, 1.0f), copy(18), M(18), work(18), G(18), history(18);
    std::vector<float> print(8, 0.0f);
    // Far above the bin's own magnitude of about 1.41, so its gain closes, while the zeros
    // elsewhere leave the other bins open.
    print[5] = 100.0f;
    engine.DenoiseFrame(frame.data(), copy.data(), 16, 8, nullptr, M.data(), work.data(), G.data(), print.data(),
                        history.data(), 1.0f, 1.0f, 3);
    return {frame};
  }
};

TEST_F(DenoiseFrameTest, ABinWithoutGainKeepsTheDryShareOfMix12AndNothingAtMix40) {
  const Result mix12 = Run(12.0f, false);
  // The dry share follows from the mix as a level in dB: 10^(-12/20) = 0.251.
  EXPECT_NEAR(mix12.frame[10], 0.251f, 0.0005f);
  EXPECT_NEAR(mix12.frame[11], 0.251f, 0.0005f);
  EXPECT_NEAR(mix12.frame[8], 1.0f, 1e-5f);  // an open bin passes
  // Nothing but the floor the second stage gives every zero part.
  const Result mix40 = Run(40.0f, false);
  EXPECT_EQ(mix40.frame[10], 0.0001f);
  EXPECT_EQ(mix40.frame[11], 0.0001f);
}

TEST_F(DenoiseFrameTest, TheSubBassFlagRemovesTheThreeLowestBinsAndHalvesBinThree) {
  const Result r = Run(40.0f, true);
  // Only the imaginary parts of bins 0 to 2 are read, at indices 1, 3 and 5.
  for (int bin = 0; bin < 3; ++bin) EXPECT_NEAR(r.frame[2 * bin + 1], 0.00001f, 1e-7f) << bin;
  // Bin 3 is halved in both parts, and bin 4 at index 8 already passes in full, so the cut ends
  // there.
  EXPECT_NEAR(r.frame[6], 0.5f, 1e-6f);
  EXPECT_NEAR(r.frame[7], 0.5f, 1e-6f);
  EXPECT_NEAR(r.frame[8], 1.0f, 1e-6f);
}

TEST_F(DenoiseFrameTest, AnAdaptiveThresholdWithoutMeasurementKeepsTheFixedThreshold) {
  // Flag 33 on, camcorder off: the print is still subtracted.
  CFFTMBFX engine(kEngineCompound, 1, 0, 16);
  engine.m_pNoiseFrameSetup->frameLength = 16;
  engine.m_pDenoiseCurves->historyRestart = 1;
  // Built by hand because Run does not list parameters 33 and 38. Parameter 38 is listed but not
  // set.
  ParameterEffect* denoiser = Keep(new ParameterEffect({0, 1, 33, 38}));
  denoiser->SetParameterValueById(33, 1.0f, false, false);
  denoiser->SetParameterValueById(1, 40.0f, false, false);
  engine.m_pDenoiserEffect = denoiser;
  std::vector<float> frame(18, 1.0f), copy(18), M(18), work(18), G(18), history(18), print(8, 0.0f);
  print[5] = 100.0f;
  engine.DenoiseFrame(frame.data(), copy.data(), 16, 8, nullptr, M.data(), work.data(), G.data(), print.data(),
                      history.data(), 1.0f, 1.0f, 3);
  EXPECT_EQ(frame[10], 0.0001f);
}

TEST_F(DenoiseFrameTest, APrintLongerThanTheFrameIsAveragedDown) {
  // The print was taken at 32 points: 16 values, averaged in pairs onto 8 bins.
  CFFTMBFX engine(kEngineCompound, 1, 0, 16);
  engine.m_pNoiseFrameSetup->frameLength = 32;
  engine.m_pDenoiseCurves->historyRestart = 1;
  ParameterEffect* denoiser = Keep(new ParameterEffect({0, 1}));
  denoiser->SetParameterValueById(1, 40.0f, false, false);
  engine.m_pDenoiserEffect = denoiser;
  std::vector<float> frame(18, 1.0f), copy(18), M(18), work(18), G(18), history(18), print(16, 0.0f);
  // Print values 10 and 11 average to 100 on bin 5, the same load as in the tests with a print of
  // equal length. Values 8 and 9 are zero, so bin 4 stays open; a wrong pairing would spill into
  // it.
  print[10] = print[11] = 100.0f;
  engine.DenoiseFrame(frame.data(), copy.data(), 16, 8, nullptr, M.data(), work.data(), G.data(), print.data(),
                      history.data(), 1.0f, 1.0f, 3);
  EXPECT_EQ(frame[10], 0.0001f);
  EXPECT_NEAR(frame[8], 1.0f, 1e-6f);
}

TEST(SpectralKernels, BlockSmoothingDrawsLinesBetweenBlockMeans) {
  // The target starts at -1, so a value that was not written would show.
  std::vector<float> src(16), dst(16, -1.0f);
  for (int i = 0; i < 16; ++i) src[i] = static_cast<float>(i);
  SmoothCurveBlocks(src.data(), dst.data(), 16, 2);
  EXPECT_FLOAT_EQ(dst[0], 0.0f);
  // 2.5 is the mean of 2 and 3; the next value, 3.5, lies halfway to 4.5, the mean of 4 and 5.
  EXPECT_FLOAT_EQ(dst[1], 2.5f);
  EXPECT_FLOAT_EQ(dst[2], 3.5f);
}

TEST(SpectralKernels, SmoothingOverTimeRisesAndFallsByItsAmounts) {
  float state[2] = {1.0f, 1.0f};
  // Both states start at 1: the first input lies below and exercises the fall, the second lies
  // above and exercises the rise.
  const float input[2] = {0.0f, 3.0f};
  float out[2];
  SmoothCurveOverTime(input, out, state, 4, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // fall 100 keeps the state
  EXPECT_FLOAT_EQ(out[1], 3.0f);  // rise 0 jumps to the input
}

TEST(SpectralKernels, AnIsolatedOpenBinBelowTheLevelLimitIsClosed) {
  struct Case {
    float level;
    bool closed;
  };
  // The first level is 60 dB. The second is one percent above 90 dB, about 31939, and is enough to
  // keep the same lone bin open.
  for (const Case c : {Case{1000.0f, true}, Case{std::pow(10.0f, 90.0f / 20.0f) * 1.01f, false}}) {
    std::vector<float> g(128, 0.00001f), G, levels(128, c.level);
    g[20] = 1.0f;
    G = g;
    RemoveGainIslands(g.data(), G.data(), levels.data(), 256, 0);
    EXPECT_EQ(G[20] <= kGainClosed, c.closed) << c.level;
  }
}

TEST(SpectralDisplay, TheCounterIsDueOnEveryFifthBlockAndCountsABlockOnce) {
  DisplayCounter counter;
  counter.CounterUnit = 512;
  std::vector<int> dueBlocks;
  for (int block = 1; block <= 10; ++block) {
    // `due` and `counted` belong to one block and are shared by both calls. `counted` tells the
    // second call that the block has been counted; resetting it between the calls would count ten
    // blocks as twenty.
    int32_t due = 0, counted = 0;
    StepDisplayCounter(&counter, &due, &counted, 0.0f);
    StepDisplayCounter(&counter, &due, &counted, 0.0f);
    if (due) dueBlocks.push_back(block);
  }
  EXPECT_EQ(dueBlocks, (std::vector<int>{5, 10}));
}

TEST(SpectralDisplay, AnAllZeroSpectrumShowsTheFloorInEveryBin) {
  std::vector<float> spectrum(34, 0.0f), out(16);
  ComputeDisplaySpectrum(16, spectrum.data(), nullptr, out.data(), nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
  // Silence yields a small positive floor, not zero, in all 16 bins.
  for (float v : out) EXPECT_NEAR(v, 0.000141f, 1e-6f);
}

}  // namespace
}  // namespace dsptest
