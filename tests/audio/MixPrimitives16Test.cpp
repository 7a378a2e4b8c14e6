// The 16-bit pan, ramp, volume and rate-conversion kernels, by their exact
// sample values and clip counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "audio/playback/MixPrimitives16.h"
#include "audio/AudioTestSupport.h"

namespace {

// Runs the kernels on small buffers with hand-computed results, and on seeded random data, and
// compares exact samples and the clip totals. The pan kernels take their length in single values
// over both channels, so 4 means two stereo frames, while the stereo and mono-to-stereo ramps take
// it in frames. ClipCountLeft and ClipCountRight are shared counters that the kernels add to, so a
// test that clips more than once clears them before the next check. The resamplers likewise carry
// their last frame from call to call, and ResetResamplers starts them from silence.
class MixPrimitives16Test : public AudioEngineState {};

// One source frame mixed into one destination frame. For a mono source the right source value is
// ignored and both outputs come from sourceLeft.
struct PanCase {
  const char* name;
  bool monoSource;
  // Positive values lower the left side and negative ones the right, out of 32768: 16384 leaves
  // the left at (32768 - 16384) / 32768, one half, and the right at unity.
  int32_t pan;
  // An arithmetic right shift of the source, so odd negative values round downwards: 1001 gives
  // 500 but -1001 gives -501.
  int32_t shift;
  // True overwrites the destination, false adds to it. The set cases start from nonzero values
  // such as 7 to show that these are dropped.
  bool set;
  int16_t sourceLeft, sourceRight;  // mono: sourceLeft
  int16_t destLeft, destRight;      // before
  int16_t wantLeft, wantRight;
  int32_t clipsLeft, clipsRight;
};

TEST_F(MixPrimitives16Test, PanKernelsWriteAddAndSaturate) {
  const PanCase cases[] = {
      {"centre add clips left", false, 0, 0, false, 30000, 5, 10000, 5, 32767, 10, 1, 0},
      {"centre add clips negative", false, 0, 0, false, -30000, -30000, -10000, 100, -32768, -29900, 1, 0},
      // The left-gain kernel saturates like its twins instead of wrapping to -25536.
      {"left gain add saturates", false, 1, 0, false, 30000, 100, 10000, 0, 32767, 100, 1, 0},
      {"left gain half", false, 16384, 0, true, 1000, 1000, 7, 7, 500, 1000, 0, 0},
      {"right gain half", false, -16384, 0, true, 1000, 1000, 7, 7, 1000, 500, 0, 0},
      {"right gain add saturates", false, -1, 0, false, 100, 30000, 0, 10000, 100, 32767, 0, 1},
      {"shift halves", false, 0, 1, true, 1001, -1001, 0, 0, 500, -501, 0, 0},
      {"mono centre set", true, 0, 0, true, 1234, 0, 1, 2, 1234, 1234, 0, 0},
      {"mono full right keeps left", true, 32767, 0, false, 1000, 0, 77, 5, 77, 1005, 0, 0},
      {"mono full left keeps right", true, -32768, 0, false, 1000, 0, 5, 77, 1005, 77, 0, 0},
      {"mono left gain", true, 16384, 0, true, 1000, 0, 0, 0, 500, 1000, 0, 0},
      {"mono right gain", true, -16384, 0, true, 1000, 0, 0, 0, 1000, 500, 0, 0},
      {"mono add saturates both", true, 0, 0, false, 20000, 0, 20000, -20000, 32767, 0, 1, 0},
  };
  for (const PanCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The kernels only add to the counters, so clips of the previous case would otherwise be
    // counted again here.
    ClipCountLeft = ClipCountRight = 0;
    // The frame is laid down twice. Both copies must come out alike, and each clip is therefore
    // counted twice, which is why the expected counts are doubled below.
    std::vector<int16_t> dst = {c.destLeft, c.destRight, c.destLeft, c.destRight};
    if (c.monoSource) {
      // Two mono samples are enough for a length of 4, because the length counts the stereo values
      // written.
      const int16_t src[2] = {c.sourceLeft, c.sourceLeft};
      MixMonoToStereo16(src, dst.data(), 4, c.pan, c.shift, c.set);
    } else {
      const int16_t src[4] = {c.sourceLeft, c.sourceRight, c.sourceLeft, c.sourceRight};
      MixStereo16(src, dst.data(), 4, c.pan, c.shift, c.set);
    }
    EXPECT_EQ(c.wantLeft, dst[0]);
    EXPECT_EQ(c.wantRight, dst[1]);
    EXPECT_EQ(dst[0], dst[2]);
    EXPECT_EQ(dst[1], dst[3]);
    EXPECT_EQ(2 * c.clipsLeft, ClipCountLeft);
    EXPECT_EQ(2 * c.clipsRight, ClipCountRight);
  }
}

// The SSE2 pan kernels against the plain loops on the same full-range data:
// every pan family, shifts, set and add, block lengths that leave a rest of
// one to three frames, and buffers off their 16-byte alignment.
TEST_F(MixPrimitives16Test, Sse2PanKernelsMatchThePlainLoops) {
  // The kernel choice is global, so it is kept here and put back at the end for the tests that
  // follow.
  const MixKernels saved = ActiveMixKernels();
#if defined(__SSE2__)
  EXPECT_EQ(MixKernels::kSse2, saved);  // the program starts on the fast path
#endif
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  // The longest block is 1024 frames, moved by at most one value. The rest of the 1030 frames is
  // compared too, so a kernel that writes past its block shows up.
  std::vector<int16_t> source(2 * 1030), destination(2 * 1030);
  for (auto& v : source) v = static_cast<int16_t>(sample(random));
  for (auto& v : destination) v = static_cast<int16_t>(sample(random));

  struct Run {
    std::vector<int16_t> out;
    int32_t clipsLeft, clipsRight;
  };
  // Each run works on a fresh copy of the same destination, so the add mode starts from equal data
  // for both kernel sets. The offset moves source and destination by one 16-bit value, two bytes.
  auto mix = [&](MixKernels kernels, bool mono, int32_t frames, int32_t offset, int32_t pan, int32_t shift,
                 bool set) {
    UseMixKernels(kernels);
    ClipCountLeft = ClipCountRight = 0;
    std::vector<int16_t> dst(destination);
    if (mono)
      MixMonoToStereo16(source.data() + offset, dst.data() + offset, 2 * frames, pan, shift, set);
    else
      MixStereo16(source.data() + offset, dst.data() + offset, 2 * frames, pan, shift, set);
    return Run{dst, ClipCountLeft, ClipCountRight};
  };
  int32_t clipped = 0;
  for (bool mono : {false, true})
    for (int32_t pan : {0, 1, -1, 16384, -16384, 12345, 32767, -32768})
      for (int32_t shift : {0, 1, 5, 15, 31})
        for (bool set : {false, true})
          for (int32_t frames : {1, 3, 4, 7, 1024})
            for (int32_t offset : {0, 1}) {
              SCOPED_TRACE(testing::Message() << (mono ? "mono" : "stereo") << " pan " << pan << " shift " << shift
                                              << (set ? " set" : " add") << " frames " << frames << " offset "
                                              << offset);
              // The plain loop is the reference: samples and both clip counts of the SSE2 run must
              // equal it exactly, with no tolerance for rounding.
              const Run plain = mix(MixKernels::kPlain, mono, frames, offset, pan, shift, set);
              const Run fast = mix(MixKernels::kSse2, mono, frames, offset, pan, shift, set);
              ASSERT_EQ(plain.out, fast.out);
              EXPECT_EQ(plain.clipsLeft, fast.clipsLeft);
              EXPECT_EQ(plain.clipsRight, fast.clipsRight);
              clipped += plain.clipsLeft + plain.clipsRight;
            }
  EXPECT_GT(clipped, 1000);  // the data reached the saturation, on both sides
  UseMixKernels(saved);
}

TEST_F(MixPrimitives16Test, ZeroFramesTouchNothing) {
  int16_t src[2] = {1, 2};
  int16_t dst[2] = {3, 4};
  MixStereo16(src, dst, 1, 0, 0, true);  // one value: no whole frame
  MixMonoToStereo16(src, dst, 0, 0, 0, true);
  InterleaveChannels16(src, src, dst, 0);
  EXPECT_EQ(3, dst[0]);
  EXPECT_EQ(4, dst[1]);
}

// The gain starts at the first value and moves by (end - start) / frames, so the end gain itself
// is not reached within the block. From 32768 to 0 over four frames it is 32768, 24576, 16384,
// 8192, which turns 1000 into 1000, 750, 500, 250. The other channel stays at unity.
TEST_F(MixPrimitives16Test, RampsRunLinearlyOnOneChannel) {
  const int16_t src[8] = {1000, 800, 1000, 800, 1000, 800, 1000, 800};
  int16_t dst[8] = {};
  MixStereo16RampLeft(src, dst, 4, 32768, 0, 0, true);
  EXPECT_EQ((std::vector<int16_t>{1000, 800, 750, 800, 500, 800, 250, 800}), std::vector<int16_t>(dst, dst + 8));
  MixStereo16RampRight(src, dst, 4, 0, 32768, 0, true);
  EXPECT_EQ((std::vector<int16_t>{1000, 0, 1000, 200, 1000, 400, 1000, 600}), std::vector<int16_t>(dst, dst + 8));
  const int16_t mono[4] = {-2000, -2000, -2000, -2000};
  int16_t mixed[8] = {};
  // Equal start and end make a constant gain. -2000 shifted by 1 is -1000, halved on the left to
  // -500, and both are added to the zeroed buffer.
  MixMonoToStereo16RampLeft(mono, mixed, 4, 16384, 16384, 1, false);
  EXPECT_EQ((std::vector<int16_t>{-500, -1000, -500, -1000, -500, -1000, -500, -1000}),
            std::vector<int16_t>(mixed, mixed + 8));
  // Adds onto the result of the call before: -500 - 2000 gives -2500 and -1000 - 2000 gives -3000.
  MixMonoToStereo16RampRight(mono, mixed, 2, 32768, 32768, 0, false);
  EXPECT_EQ(-2500, mixed[0]);
  EXPECT_EQ(-3000, mixed[1]);
}

TEST_F(MixPrimitives16Test, VolumeRampsAndGains) {
  int16_t falling[4] = {1000, 1000, 1000, 1000};
  VolumeRamp16(falling, 4, 65536, 0);  // gains 65536, 49152, 32768, 16384
  EXPECT_EQ((std::vector<int16_t>{1000, 750, 500, 250}), std::vector<int16_t>(falling, falling + 4));

  int16_t rising[4] = {20000, -20000, 20000, 100};
  // 65536 is unity, so 131072 doubles: 40000 and -40000 are clamped and 100 becomes 200. The
  // samples belong to no side, so each of the three clips counts in both counters.
  VolumeRamp16(rising, 4, 131072, 131072);
  EXPECT_EQ((std::vector<int16_t>{32767, -32768, 32767, 200}), std::vector<int16_t>(rising, rising + 4));
  EXPECT_EQ(3, ClipCountLeft);
  EXPECT_EQ(3, ClipCountRight);

  ClipCountLeft = ClipCountRight = 0;
  int16_t down[2] = {30000, 30000};
  VolumeRamp16(down, 2, 200000, 65536);  // a falling ramp clamps without counting
  EXPECT_EQ(32767, down[0]);
  EXPECT_EQ(0, ClipCountLeft + ClipCountRight);

  int16_t scaled[2] = {1000, 1000};
  ScaledVolumeRamp16(scaled, 2, 8192, 8192, 65536);  // half a level of unity
  EXPECT_EQ(500, scaled[0]);

  alignas(4) int16_t frames[4] = {30000, 1000, 1000, -30000};
  // Here the values are stereo frames, so clips are counted by side: 60000 on the left of the
  // first frame, -60000 on the right of the second.
  ApplyGain16(frames, 4, 2 * 65536);
  EXPECT_EQ((std::vector<int16_t>{32767, 2000, 2000, -32768}), std::vector<int16_t>(frames, frames + 4));
  EXPECT_EQ(1, ClipCountLeft);
  EXPECT_EQ(1, ClipCountRight);
}

TEST_F(MixPrimitives16Test, InterleaveRoundTrip) {
  const int16_t left[3] = {1, 2, 3};
  const int16_t right[3] = {-1, -2, -3};
  int16_t both[6] = {};
  // The length is the total of both channels, 6 for three frames, and the way back takes the same
  // number.
  InterleaveChannels16(left, right, both, 6);
  EXPECT_EQ((std::vector<int16_t>{1, -1, 2, -2, 3, -3}), std::vector<int16_t>(both, both + 6));
  int16_t l[3] = {}, r[3] = {};
  DeinterleaveChannels16(both, l, r, 6);
  EXPECT_EQ(std::vector<int16_t>(left, left + 3), std::vector<int16_t>(l, l + 3));
  EXPECT_EQ(std::vector<int16_t>(right, right + 3), std::vector<int16_t>(r, r + 3));
}

TEST_F(MixPrimitives16Test, ResampleHalfStepInterpolatesAndContinues) {
  ResetResamplers();
  // A stereo source; one frame more than is consumed, for the interpolation.
  std::vector<int16_t> src;
  for (int16_t i = 0; i < 9; ++i) {
    src.push_back(static_cast<int16_t>(1000 * i));
    src.push_back(static_cast<int16_t>(-1000 * i));
  }
  std::vector<int16_t> out(16);
  // The length is twice the number of output frames, and the result is the number of source frames
  // used up: 8 output frames at a step of 0.5 consume 4.
  EXPECT_EQ(4, Resample16(out.data(), src.data(), 16, 0.5, 2));
  // From silence: 0 + half of frame 0, frame 0, halfway to frame 1, frame 1 ...
  EXPECT_EQ((std::vector<int16_t>{0, 0, 0, 0, 500, -500, 1000, -1000, 1500, -1500, 2000, -2000, 2500, -2500, 3000,
                                  -3000}),
            out);
  // The next block carries on where the last one stopped.
  std::vector<int16_t> next(4);
  // The source pointer moves on by the 4 consumed frames, 8 values. Frame 3 is remembered from the
  // first call, so the first output lies halfway between 3000 and 4000.
  EXPECT_EQ(1, Resample16(next.data(), src.data() + 8, 4, 0.5, 2));
  EXPECT_EQ((std::vector<int16_t>{3500, -3500, 4000, -4000}), next);

  ResetResamplers();
  const int16_t mono[5] = {0, 100, 200, 300, 400};
  int16_t monoOut[2];
  // Mono too writes length / 2 frames, here two. The position advances before each output, so a
  // step of 2 from silence lands on the second and fourth samples, 100 and 300.
  EXPECT_EQ(4, Resample16(monoOut, mono, 4, 2.0, 1));
  EXPECT_EQ(100, monoOut[0]);
  EXPECT_EQ(300, monoOut[1]);
  EXPECT_EQ(0, Resample16(monoOut, mono, 0, 2.0, 1));
}

TEST_F(MixPrimitives16Test, Resample24KeepsSignAndFullRange) {
  ResetResamplers();
  // Stores the low three bytes, lowest first, as packed 24-bit samples.
  auto put = [](std::vector<uint8_t>& bytes, int32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value >> 16));
  };
  std::vector<uint8_t> src;
  for (int32_t v : {-8388608, 8388607, 8388607, -8388608, 0, 0}) put(src, v);
  std::vector<uint8_t> out(12);
  EXPECT_EQ(2, Resample24(out.data(), src.data(), 4, 1.0, 2));
  // Puts the three bytes into the top of a 32-bit word and shifts back arithmetically, so that bit
  // 23 becomes the sign.
  auto get = [&](size_t at) {
    return static_cast<int32_t>((uint32_t{out[at]} << 8) | (uint32_t{out[at + 1]} << 16) |
                                (uint32_t{out[at + 2]} << 24)) >> 8;
  };
  EXPECT_EQ(-8388608, get(0));
  EXPECT_EQ(8388607, get(3));
  EXPECT_EQ(8388607, get(6));
  EXPECT_EQ(-8388608, get(9));
}

TEST_F(MixPrimitives16Test, FloatPanKernels) {
  float bus[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // With source and destination the same, add mode must scale instead of adding the signal to
  // itself: the left becomes 0.5, not 1.5.
  MixStereoFloat(bus, bus, 4, 16384, 0, false);  // same buffer: the gain in place
  EXPECT_FLOAT_EQ(0.5f, bus[0]);
  EXPECT_FLOAT_EQ(1.0f, bus[1]);
  MixStereoFloat(bus, bus, 4, 0, 0, false);  // same buffer, centre: nothing
  EXPECT_FLOAT_EQ(0.5f, bus[0]);
  float dst[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  // The bus now holds 0.5 and 1.0. The right is halved by the pan, so both sides add 0.5 to 0.25.
  MixStereoFloat(bus, dst, 4, -16384, 0, false);
  EXPECT_FLOAT_EQ(0.75f, dst[0]);
  EXPECT_FLOAT_EQ(0.75f, dst[1]);
  const float mono[2] = {0.5f, -0.5f};
  float stereo[4] = {};
  // Full right gives exactly 0 on the left, not 0.5 / 32768. The second call adds to this result:
  // 0.5 + 0.25 on the right gives 0.75.
  MixMonoToStereoFloat(mono, stereo, 4, 32767);
  EXPECT_EQ((std::vector<float>{0.0f, 0.5f, 0.0f, -0.5f}), std::vector<float>(stereo, stereo + 4));
  MixMonoToStereoFloat(mono, stereo, 4, -16384);
  EXPECT_EQ((std::vector<float>{0.5f, 0.75f, -0.5f, -0.75f}), std::vector<float>(stereo, stereo + 4));
}

}  // namespace
