/*
 * Checks the engine's real-time block loop from outside: samples go in through a shared stream,
 * come out block by block and are compared with the input shifted by the stated latency. RunStereo
 * does this for float stereo, while the 16-bit and mono tests set up their own engines.
 * CurrentStream() holds a plain pointer to the stream in use, so that stream must outlive the
 * calls that read it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "dsp/fftengine/EngineFixture.h"
#include "dsp/fftengine/FftEngine.h"

namespace dsptest {
namespace {

TEST(SpectralLatency, FiguresAtN2048) {
  EXPECT_EQ(GetSpectralLatency(1, 2048), 13240);
  EXPECT_EQ(GetSpectralLatency(2, 2048), 8144);
  EXPECT_EQ(GetSpectralLatency(8, 2048), 8140);
  EXPECT_EQ(GetSpectralLatency(10, 2048), 8144);
  // Filled with -1 to show that a refused mode, here 10, leaves the output untouched.
  int32_t fixed = -1, frame = -1;
  EXPECT_FALSE(GetFrameLatencyParts(10, 2048, &fixed, &frame));
  EXPECT_EQ(fixed, -1);
}

// Adds a float stereo runner to the engine fixture, whose helpers set up the engine and perform
// single calls.
class SpectralBlockLoop : public EngineTest {
 protected:
  // Runs a stereo float stream through the real-time loop in blocks of
  // `frames` and returns the interleaved output.
  std::vector<float> RunStereo(int32_t filterMode, const std::vector<float>& input, int32_t frames) {
    CFFTMBFX engine(kEngineCompound, 1, 0, 2048);
    CAudioEffect* source = Keep(new ParameterEffect({}, 9100));
    engine.m_pInputEffect = source;
    SetUpRealTime(engine, filterMode, 2, frames, true);
    InputStream stream;
    stream.bytes.resize(input.size() * 4);
    std::memcpy(stream.bytes.data(), input.data(), stream.bytes.size());
    // The stream is a local, so the shared pointer is cleared again before returning; otherwise it
    // would dangle.
    CurrentStream() = &stream;
    std::vector<float> out;
    std::vector<float> block(static_cast<size_t>(2 * frames));
    // Whole blocks are run until the input is used up, so the output is rounded up: 40000 frames
    // in blocks of 2048 give 20 calls and 40960 frames. The latency is not flushed, so the input
    // must be long enough to contain the delayed part.
    for (size_t done = 0; done < input.size(); done += block.size()) {
      RunCall(engine, 2, nullptr, block.data());
      out.insert(out.end(), block.begin(), block.end());
    }
    CurrentStream() = nullptr;
    return out;
  }
};

TEST_F(SpectralBlockLoop, AnImpulseComesOutAfterTheStatedLatency) {
  for (int32_t filterMode : {1, 2, 8}) {
    SCOPED_TRACE(filterMode);
    const int32_t latency = GetSpectralLatency(filterMode, 2048);
    std::vector<float> input(2 * 40000, 0.0f);
    // Different sizes and signs on the two channels would reveal a swap or a mix. In mode 1 the
    // impulse at frame 1000 is due at 1000 + 13240 = 14240.
    input[2 * 1000] = 0.5f;
    input[2 * 1000 + 1] = -0.25f;
    const std::vector<float> out = RunStereo(filterMode, input, 2048);
    size_t peak = 0;
    for (size_t i = 0; i < out.size() / 2; ++i)
      if (std::fabs(out[2 * i]) > std::fabs(out[2 * peak])) peak = i;
    EXPECT_EQ(static_cast<int32_t>(peak), 1000 + latency);
    // The folded double-length window of mode 1 passes an impulse within 0.5 %.
    const float tolerance = filterMode == 1 ? 5e-3f : 1e-5f;
    EXPECT_NEAR(out[2 * peak], 0.5f, tolerance);
    EXPECT_NEAR(out[2 * peak + 1], -0.25f, tolerance);
  }
}

TEST_F(SpectralBlockLoop, WithFlatGainsTheLoopIsTheIdentityAfterTheLatency) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  // Mode 1 folds a window of 2N into N points: the samples N apart that the
  // fold lays on one another do not cancel exactly in the overlap-add, so it
  // reconstructs within about -30 dB only.
  struct Case {
    int32_t filterMode;
    double bound;
  };
  for (const Case c : {Case{2, 1e-5}, Case{8, 1e-5}, Case{1, 0.04}}) {
    const int32_t filterMode = c.filterMode;
    SCOPED_TRACE(filterMode);
    const int32_t latency = GetSpectralLatency(filterMode, 2048);
    std::vector<float> input(2 * 60000);
    for (float& v : input) v = uniform(random);
    const std::vector<float> out = RunStereo(filterMode, input, 1024);
    double worst = 0.0;
    // The index t - latency stays inside the input: 59 blocks of 1024 yield 60416 frames, only 416
    // more than went in, and each latency is above 8000.
    for (size_t t = static_cast<size_t>(latency); t < out.size() / 2; ++t)
      for (int c = 0; c < 2; ++c)
        worst = std::max(worst, std::fabs(double{out[2 * t + c]} - input[2 * (t - latency) + c]));
    EXPECT_LT(worst, c.bound);
  }
}

TEST_F(SpectralBlockLoop, ASixteenBitDestinationNeverReceivesMinus32768) {
  CFFTMBFX engine(kEngineCompound, 1, 0, 2048);
  engine.m_pInputEffect = Keep(new ParameterEffect({}, 9100));
  SetUpRealTime(engine, 2, 2, 2048, false);
  InputStream stream;
  // Every input sample is the lowest 16-bit value, the one that must not reach the output.
  std::vector<int16_t> values(2 * 40000, -32768);
  stream.bytes.resize(values.size() * 2);
  std::memcpy(stream.bytes.data(), values.data(), stream.bytes.size());
  CurrentStream() = &stream;
  std::vector<int16_t> block(2 * 2048);
  int16_t lowest = 0;
  // 18 calls take 36864 of the 40000 frames, well past the latency of 8144, so full-scale samples
  // do arrive. The exact -32767 shows that they are limited by one step and not reduced further.
  for (int call = 0; call < 18; ++call) {
    RunCall(engine, 2, block.data(), nullptr);
    for (int16_t v : block) lowest = std::min(lowest, v);
  }
  EXPECT_EQ(lowest, -32767);
}

TEST_F(SpectralBlockLoop, AMonoRunLeavesTheSecondChannelsRingsAsTheyWere) {
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  engine.m_pInputEffect = Keep(new ParameterEffect({}, 9100));
  SetUpRealTime(engine, 2, 1, 2048, true);
  std::vector<float> block(2048);
  RunCall(engine, 1, nullptr, block.data());
  WolaState* w = engine.m_pBlockState;
  // Marks the second channel's input and output rings over their full allocation; any write to
  // them in the three mono calls below would replace a 7.0.
  for (int32_t i = 0; i < w->ringAlloc; ++i) w->in2[i] = w->out2[i] = 7.0f;
  for (int call = 0; call < 3; ++call) RunCall(engine, 1, nullptr, block.data());
  for (int32_t i = 0; i < w->ringAlloc; ++i) {
    ASSERT_EQ(w->in2[i], 7.0f) << i;
    ASSERT_EQ(w->out2[i], 7.0f) << i;
  }
}

TEST(SpectralEngineBuffers, TheCompoundOutputRingHolds57152ValuesAtAStudioBufferOf16384) {
  EXPECT_EQ(SpectralOutputRingLength(2, 16384), 57152);
}

}  // namespace
}  // namespace dsptest
