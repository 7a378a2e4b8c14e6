/*
 * Checks the declipper at two levels: the run tracker and cubic fit are called directly with
 * hand-picked numbers, while the engine runs whole mono signals held in memory. For an engine run,
 * a test builds a configured engine, hands it a signal and gets back the joined output blocks.
 * Input reaches the engine through a pull function that reads the current stream, which is set
 * only for the length of a run. Tests that count pulls install a recording version first, clear
 * its shared log, and put the old function back afterwards.
 */
#include "dsp/blockfun/DeclipEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

#include "dsp/fftengine/EngineFixture.h"
#include "dsp/fftengine/FftEngine.h"

namespace dsptest {
namespace {

// Frames of every pull the declipper makes.
std::vector<int32_t>& Pulls() {
  // The list lives as long as the test process, so a test clears it before its run; otherwise it
  // would also count the pulls of earlier tests.
  static std::vector<int32_t> pulls;
  return pulls;
}
int32_t RecordingPull(CAudioEffect* effect, uint8_t* buffer, int32_t bytes, bool flush) {
  // A mono float frame takes 4 bytes, so a pull of 88 bytes is logged as 22 frames.
  Pulls().push_back(bytes / 4);
  return PullFromStream(effect, buffer, bytes, flush);
}

class DeclipEngineTest : public EngineTest {
 protected:
  // A mono float declipper engine with the given settings: ids 0 run limit,
  // 1 output level, 2 clipping level, 3 adjust, 4 mode, 5 smoothing, 6 inverse.
  CFFTMBFX* NewEngine(float runLimit, float outputDb, float clipDb, float mode, float smoothing, bool bypass = false) {
    // This replaces the engine of an earlier call, so a pointer returned before is dead from here
    // on.
    engine_ = std::make_unique<CFFTMBFX>(kEngineDeclipper, 1, 1, 2048);
    ParameterEffect* declipper = Keep(new ParameterEffect({0, 1, 2, 3, 4, 5, 6}, 193));
    declipper->SetParameterValueById(0, runLimit, false, false);
    declipper->SetParameterValueById(1, outputDb, false, false);
    declipper->SetParameterValueById(2, clipDb, false, false);
    declipper->SetParameterValueById(4, mode, false, false);
    declipper->SetParameterValueById(5, smoothing, false, false);
    if (bypass) declipper->SetEffectBypass(true, true, false);
    engine_->m_pDeclipper = declipper;
    engine_->m_pHostEffect = declipper;
    engine_->m_pParams->OverrideEffect() = declipper;
    // One null slot for the single channel: Run fills the float slot before each block, and the
    // 16-bit slot stays null.
    engine_->m_pRunState->destFloat.assign(1, nullptr);
    engine_->m_pRunState->dest16.assign(1, nullptr);
    return engine_.get();
  }
  std::vector<float> Run(CFFTMBFX* engine, const std::vector<float>& input, int32_t frames) {
    InputStream stream;
    stream.bytes.resize(input.size() * 4);
    std::memcpy(stream.bytes.data(), input.data(), stream.bytes.size());
    CurrentStream() = &stream;
    std::vector<float> out, block(static_cast<size_t>(frames));
    // Only whole blocks are run: 48000 samples in blocks of 2048 give 23 blocks, so the output
    // ends at 47104 samples.
    for (size_t done = 0; done + frames <= input.size(); done += frames) {
      engine->m_pRunState->destFloat[0] = block.data();
      // The restart flag is 1 for the first block only; later blocks carry on from the state it
      // left.
      engine->ProcessDeclipBlock(1, done == 0 ? 1 : 0, frames);
      out.insert(out.end(), block.begin(), block.end());
    }
    // The stream is a local, so the shared pointer to it must be cleared before returning.
    CurrentStream() = nullptr;
    return out;
  }
  std::unique_ptr<CFFTMBFX> engine_;
};

TEST(DeclipTracker, AtMinusPointOneDbTheThresholdLiesBetween32392And32393) {
  for (const float value : {32392.0f, 32393.0f}) {
    DeclipHistory h;
    // 10^(-0.005) x 32768 is about 32392.9, so only the second value lies above it.
    h.threshold = std::pow(10.0f, 0.05f * -0.1f) * 32768.0f;
    h.runLimit = 2;
    ClipRunTracker t;
    float reconstruction[kDeclipCollected] = {};
    DeclipTrackSample(&t, &h, h.collectedA, reconstruction, value, 0, 0, nullptr, 0, 10, 1.0f);
    EXPECT_EQ(t.state, value == 32393.0f ? 1 : 0) << value;
  }
}

TEST(DeclipTracker, WithRunLimitTwoTwoSamplesCollectAndOneIsDropped) {
  DeclipHistory h;
  h.threshold = 30000.0f;
  h.runLimit = 2;
  ClipRunTracker t;
  float reconstruction[kDeclipCollected] = {};
  DeclipTrackSample(&t, &h, h.collectedA, reconstruction, 31000.0f, 0, 0, nullptr, 0, 10, 1.0f);
  // The quiet sample ends a run of one, below the limit of two, and the tracker returns to state
  // 0.
  DeclipTrackSample(&t, &h, h.collectedA, reconstruction, 100.0f, 0, 0, nullptr, 0, 10, 1.0f);
  EXPECT_EQ(t.state, 0);
  DeclipTrackSample(&t, &h, h.collectedA, reconstruction, 31000.0f, 0, 0, nullptr, 0, 10, 1.0f);
  DeclipTrackSample(&t, &h, h.collectedA, reconstruction, 31500.0f, 0, 0, nullptr, 0, 10, 1.0f);
  EXPECT_EQ(t.state, 2);
}

TEST(DeclipCubic, CoincidingPointsLeaveTheValuesAlone) {
  float values[4] = {7, 7, 7, 7};
  // Points are given as position and value pairs. The last two share position 5 with values 3 and
  // 4, so no cubic passes through both.
  EXPECT_FALSE(FitCubicThroughPoints(values, 4, -3, 1, -1, 2, 5, 3, 5, 4));
  EXPECT_EQ(values[0], 7.0f);
  EXPECT_TRUE(FitCubicThroughPoints(values, 4, -3, 1, -1, 1, 5, 1, 6, 1));
  EXPECT_FLOAT_EQ(values[2], 1.0f);
}

TEST_F(DeclipEngineTest, ARestartBlockOf1000FramesPullsTheLookAheadInChunks) {
  const SpectralInputPull old = SetSpectralInputPull(&RecordingPull);
  CFFTMBFX* engine = NewEngine(2, 0, -0.1f, 0, 1);
  Pulls().clear();
  Run(engine, std::vector<float>(1000, 0.0f), 1000);
  SetSpectralInputPull(old);
  // The sum is 3022 frames: the block's own 1000 and 2022 ahead of it.
  EXPECT_EQ(Pulls(), (std::vector<int32_t>{22, 1000, 1000, 1000}));
}

TEST_F(DeclipEngineTest, SixteenBitOutputIsLimitedAndTruncated) {
  CFFTMBFX engine(kEngineDeclipper, 1, 1, 2048);
  std::vector<int16_t> out(4);
  engine.m_pRunState->dest16.assign(1, out.data());
  // The limit is symmetric, so the negative side stops at -32767, and fractions are cut towards
  // zero.
  const float values[4] = {40000.0f, -40000.0f, 1.9f, -1.9f};
  engine.StoreChannelOutput(values, 4, 0, 1, 0);
  EXPECT_EQ(out, (std::vector<int16_t>{32767, -32767, 1, -1}));
}

TEST_F(DeclipEngineTest, ABypassedDeclipperTrailsItsPulledInputBy2022FramesWithoutGain) {
  const SpectralInputPull old = SetSpectralInputPull(&RecordingPull);
  CFFTMBFX* engine = NewEngine(2, -6.0f, -0.1f, 0, 1, true);
  std::vector<float> input(8192, 0.0f);
  input[100] = 0.5f;
  input[5000] = -0.25f;
  Pulls().clear();
  const std::vector<float> out = Run(engine, input, 1024);
  SetSpectralInputPull(old);
  int32_t pulled = 0;
  for (int32_t p : Pulls()) pulled += p;
  // Eight blocks of 1024 give 8192 frames and the pulls total 10214: the look-ahead is fetched
  // once, not for each block.
  EXPECT_EQ(pulled, static_cast<int32_t>(out.size()) + 2022);
  // Output stays aligned with the input despite the look-ahead, and the -6 dB setting is not
  // applied.
  EXPECT_FLOAT_EQ(out[100], 0.5f);
  EXPECT_FLOAT_EQ(out[5000], -0.25f);
}

TEST_F(DeclipEngineTest, APlateauTooLongForTheCollectedBuffersOnlyTakesTheGain) {
  // 999 samples of each half-stream beyond the threshold (a mono plateau of
  // 1998 samples) cannot be collected with the samples around them.
  CFFTMBFX* engine = NewEngine(2, -6.0f, -0.1f, 0, 1);
  std::vector<float> input(8192, 0.1f);
  for (int32_t i = 2000; i < 2000 + 2 * 999; ++i) input[i] = 32767.0f / 32768.0f;
  const std::vector<float> out = Run(engine, input, 2048);
  // -6 dB is 10^(-6/20), a factor of about 0.501.
  const float g = std::pow(10.0f, -0.3f);
  for (int32_t i = 2000; i < 2000 + 2 * 999; ++i) ASSERT_FLOAT_EQ(out[i], g * input[i]) << i;
}

TEST_F(DeclipEngineTest, AClippedSineIsRebuiltCloserToTheUnclippedOne) {
  // A 997 Hz sine at 1.5 x full scale clipped to 16 bits, repaired at -6 dB.
  const int32_t n = 48000;
  std::vector<float> clipped(n), sine(n);
  for (int32_t i = 0; i < n; ++i) {
    sine[i] = static_cast<float>(1.5 * std::sin(2.0 * M_PI * 997.0 * i / 48000.0));
    clipped[i] = std::clamp(sine[i], -32767.0f / 32768.0f, 32767.0f / 32768.0f);
  }
  CFFTMBFX* engine = NewEngine(2, -6.0f, -0.1f, 0, 1);
  const std::vector<float> out = Run(engine, clipped, 2048);
  const float g = std::pow(10.0f, -0.3f);
  double before = 0.0, after = 0.0;
  int32_t count = 0;
  // The first 4096 samples, two blocks, are left out of both sums.
  for (int32_t i = 4096; i < static_cast<int32_t>(out.size()); ++i, ++count) {
    const double want = g * sine[i];
    before += std::pow(g * clipped[i] - want, 2.0);
    after += std::pow(out[i] - want, 2.0);
  }
  // Both sums cover the same samples, so their ratio needs no averaging. 10 dB means a tenth of
  // the squared error.
  const double gainDb = 10.0 * std::log10(before / after);
  std::cout << "declipper: RMS error against the unclipped sine falls by " << gainDb << " dB\n";
  EXPECT_GE(gainDb, 10.0);
}

}  // namespace
}  // namespace dsptest
