/*
 * Checks the splice kernels on small interleaved stereo buffers: a crossfade that copies a piece
 * of a source into a destination, in float and 16-bit form, and a search for the lag at which two
 * stretches line up. The crossfade tests mostly use a source of ones over a zero destination, so a
 * faded sample is its own weight, or noise over a constant, so an untouched sample stands out. The
 * search tests cut both stretches out of one noise buffer at known starts, which fixes the lag to
 * expect. One test clears the shared processing flag and has to put it back.
 */
#include "dsp/kernels/SpliceKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/samples/ProcessingFlag.h"

namespace {

// A destination of `frames` stereo frames holding `value`, and a source
// whose frame i holds (1, 1) so that a faded frame shows its weight.
std::vector<float> Frames(int32_t frames, float value) { return std::vector<float>(2 * frames, value); }

// The weight with which frame i of the destination took the unit source.
std::vector<float> Weights(const std::vector<float>& d, int32_t from, int32_t count) {
  // Reads the left channel alone, since frame i sits at floats 2i and 2i + 1.
  std::vector<float> w;
  for (int32_t i = from; i < from + count; ++i) w.push_back(d[2 * i]);
  return w;
}

// Left and right are drawn independently, and the seed makes a run repeatable. The limit of 8000
// lets a sample be cast to 16 bits without overflow.
std::vector<float> Noise(int32_t frames, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-8000.0f, 8000.0f);
  std::vector<float> s(2 * frames);
  for (float& x : s) x = u(gen);
  return s;
}

TEST(SpliceCrossfade, FadeWeightsOfLengthFour) {
  struct Case {
    int32_t shape;
    bool in;
    std::vector<float> weights;
  };
  // A fade of length 4 takes its weights at 0, 1/4, 1/2 and 3/4, so a fade-in starts at exactly 0
  // and does not reach 1 itself; the copied part follows with full weight. The raised cosine is
  // already above one half at its midpoint.
  const Case cases[] = {
      {CROSSFADE_LINEAR, true, {0.0f, 0.25f, 0.5f, 0.75f}},
      {CROSSFADE_LINEAR, false, {1.0f, 0.75f, 0.5f, 0.25f}},
      {CROSSFADE_RAISED_COSINE, true, {0.0f, 0.188f, 0.611f, 0.950f}},
  };
  for (const Case& c : cases) {
    const std::vector<float> source = Frames(64, 1.0f);
    std::vector<float> d = Frames(64, 0.0f);
    // 12 frames: 4 faded in, 4 copied, 4 faded out.
    CrossfadeStereoFloat(source.data(), 64, d.data(), 0, 0, 12, 4.0f, c.shape, 4.0f, c.shape, 10, 0);
    // The piece covers frames 10 to 21: fade-in at 10 to 13, copy at 14 to 17, fade-out at 18 to
    // 21. Frames 9 and 22, checked below, are the neighbours that must stay zero.
    const std::vector<float> got = Weights(d, c.in ? 10 : 18, 4);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.weights[i], 0.0005f) << c.shape << c.in << i;
    for (int32_t i = 14; i < 18; ++i) EXPECT_EQ(d[2 * i], 1.0f) << i;
    EXPECT_EQ(d[2 * 9], 0.0f);
    EXPECT_EQ(d[2 * 22], 0.0f);
  }
}

// Joining two pieces relies on the fades being added to what is there. If the second call
// overwrote instead, frame 8 would drop to 0, its fade-in weight, rather than stay at 1.
TEST(SpliceCrossfade, FadesAddOntoTheDestinationAndEqualLinearFadesSumToOne) {
  std::vector<float> source = Frames(64, 1.0f);
  std::vector<float> d = Frames(64, 0.0f);
  CrossfadeStereoFloat(source.data(), 64, d.data(), 0, 0, 12, 4.0f, CROSSFADE_LINEAR, 4.0f, CROSSFADE_LINEAR, 0, 0);
  // The next piece's fade-in lies on this one's fade-out.
  CrossfadeStereoFloat(source.data(), 64, d.data(), 0, 0, 12, 4.0f, CROSSFADE_LINEAR, 4.0f, CROSSFADE_LINEAR, 8, 0);
  // Fade-out weights 1, .75, .5, .25 plus fade-in 0, .25, .5, .75.
  for (int32_t i = 8; i < 12; ++i) EXPECT_FLOAT_EQ(d[2 * i], 1.0f) << i;
}

// Six frames cannot hold two fades of 4, so both are dropped and the piece replaces the
// destination at full weight. Source frame 3 is float 6 and destination frame 20 is float 40;
// floats 39 and 52 are the samples just outside the 12 written.
TEST(SpliceCrossfade, APieceShorterThanBothFadesIsCopiedWhole) {
  std::vector<float> source = Noise(64, 1);
  std::vector<float> d = Frames(64, 5.0f);
  CrossfadeStereoFloat(source.data(), 64, d.data(), 0, 3, 6, 4.0f, CROSSFADE_LINEAR, 4.0f, CROSSFADE_LINEAR, 20, 0);
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(d[40 + i], source[6 + i]) << i;
  EXPECT_EQ(d[39], 5.0f);
  EXPECT_EQ(d[52], 5.0f);
}

TEST(SpliceCrossfade, SkipLeavesTheDestinationUntouched) {
  std::vector<float> source = Noise(64, 2);
  std::vector<float> d = Frames(64, 5.0f);
  // The fourth argument is the skip switch: with 1 the call writes nothing, so the whole buffer is
  // compared and not just the piece.
  CrossfadeStereoFloat(source.data(), 64, d.data(), 1, 0, 12, 4.0f, CROSSFADE_LINEAR, 4.0f, CROSSFADE_LINEAR, 0, 0);
  EXPECT_EQ(d, Frames(64, 5.0f));
}

TEST(SpliceCrossfade, AShapeWithoutFadeNeitherTouchesNorSkipsItsFrames) {
  std::vector<float> source = Noise(64, 3);
  std::vector<float> d = Frames(64, 5.0f);
  // Shape 2 stands for no fade. The fade lengths still shorten the copy to 12 - 4 - 4 = 4 frames,
  // but neither position moves past the missing fade-in: source frame 0 lands on destination frame
  // 10, and frame 14 keeps its 5.
  CrossfadeStereoFloat(source.data(), 64, d.data(), 0, 0, 12, 4.0f, 2, 4.0f, 2, 10, 0);
  // The copy of 4 frames starts right at the destination start.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(d[20 + i], source[i]) << i;
  EXPECT_EQ(d[28], 5.0f);
}

TEST(SpliceCrossfade, ALagReadingOutsideTheSourceIsDropped) {
  struct Case {
    int32_t start;
    int32_t lag;
    int32_t readFrom;
  };
  // 2 * 64 - 0 > 2 * (start + 8 + lag) keeps the lag; start + lag < 0 drops it.
  const Case cases[] = {{10, 5, 15}, {50, 6, 50}, {10, -4, 6}, {2, -4, 2}};
  // The lag moves the read position only if the shifted piece ends before the source does: 10 + 8
  // + 5 = 23 is below 64, so reading starts at 15. With 50 + 8 + 6 = 64 the piece would end
  // exactly at the source's end, which already counts as outside, so reading stays at 50. A start
  // of 2 with lag -4 would read from -2 and falls back to 2.
  for (const Case& c : cases) {
    std::vector<float> source = Noise(64, 4);
    std::vector<float> d = Frames(64, 0.0f);
    // Fades of length 0 let the first destination frame show the source sample at full weight.
    CrossfadeStereoFloat(source.data(), 64, d.data(), 0, c.start, 8, 0.0f, CROSSFADE_LINEAR, 0.0f,
                         CROSSFADE_LINEAR, 0, c.lag);
    EXPECT_EQ(d[0], source[2 * c.readFrom]) << c.start << " " << c.lag;
  }
}

TEST(SpliceCrossfade, SixteenBitFadesTruncateTheirSumAndStayInRange) {
  std::vector<int16_t> source(2 * 16, 1000);
  source[2 * 1] = 30000;
  std::vector<int16_t> d(2 * 16, 7);
  d[2 * 1] = 20000;
  CrossfadeStereo16(source.data(), 16, d.data(), 0, 0, 12, 4.0f, CROSSFADE_LINEAR, 4.0f, CROSSFADE_LINEAR, 0, 0);
  EXPECT_EQ(d[0], 7);            // 0 * 1000 + 7
  EXPECT_EQ(d[2 * 1], 27500);    // 0.25 * 30000 + 20000
  EXPECT_EQ(d[2 * 2], 507);      // 0.5 * 1000 + 7
  EXPECT_EQ(d[2 * 4], 1000);     // copied
  EXPECT_EQ(d[2 * 11], 257);     // 0.25 * 1000 + 7
  // At frame 3 the fade-in weight is 0.75, so the sum is 0.75 * 32000 + 32000 = 56000. It has to
  // stop at 32767; wrapping to 16 bits would give a negative sample.
  std::vector<int16_t> loud(2 * 16, 32000);
  std::vector<int16_t> e(2 * 16, 32000);
  CrossfadeStereo16(loud.data(), 16, e.data(), 0, 0, 12, 4.0f, CROSSFADE_LINEAR, 4.0f, CROSSFADE_LINEAR, 0, 0);
  EXPECT_EQ(e[2 * 3], 32767);
}

TEST(SpliceSearch, FindsTheLagOfAStretchShiftedByTen) {
  const int32_t frames = 8000;
  const std::vector<float> source = Noise(frames, 5);
  // The rating is a distance, 0 for equal stretches, so -1 as the start value proves that the
  // search wrote it.
  double similarity = -1.0;
  // The lag is the second start minus the first, here 1010 - 1000. It is divided by the lag
  // divisor and cut to a whole number: with 4.0 below, 10 / 4 = 2.5 becomes 2. The rating may be
  // left out by passing null.
  const int32_t lag =
      FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, 1000, 900, 1010, 900, 2048, 1024, 900, 1.0,
                       &similarity);
  EXPECT_EQ(lag, 10);
  EXPECT_NEAR(similarity, 0.0, 1e-6);
  // The other way round gives the negative lag.
  EXPECT_EQ(FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, 1010, 900, 1000, 900, 2048, 1024, 900,
                             1.0, nullptr),
            -10);
  // The lag divisor scales the result.
  EXPECT_EQ(FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, 1000, 900, 1010, 900, 2048, 1024, 900,
                             4.0, nullptr),
            2);
}

TEST(SpliceSearch, SixteenBitSourceAndCallerSegmentsFindTheSameLag) {
  const int32_t frames = 8000;
  const std::vector<float> noise = Noise(frames, 6);
  std::vector<int16_t> pcm(noise.size());
  for (size_t i = 0; i < noise.size(); ++i) pcm[i] = static_cast<int16_t>(noise[i]);
  EXPECT_EQ(FindSpliceOffset(nullptr, pcm.data(), nullptr, nullptr, frames, 3000, 700, 3017, 700, 2048, 1024, 700, 1.0,
                             nullptr),
            17);
  // Segments handed in by the caller replace the source, so the call below passes no frames and
  // starts of 0. They are mono, left plus right, and stay zero beyond the 700 frames filled.
  std::vector<float> a(2048 + 2, 0.0f), b(2048 + 2, 0.0f);
  for (int32_t i = 0; i < 700; ++i) {
    a[i] = noise[2 * (3000 + i)] + noise[2 * (3000 + i) + 1];
    b[i] = noise[2 * (3017 + i)] + noise[2 * (3017 + i) + 1];
  }
  double similarity = -1.0;
  EXPECT_EQ(FindSpliceOffset(nullptr, nullptr, a.data(), b.data(), 0, 0, 700, 0, 700, 2048, 1024, 700, 1.0,
                             &similarity),
            17);
  EXPECT_NEAR(similarity, 0.0, 1e-6);
}

TEST(SpliceSearch, IdenticalAndUnrelatedStretchesRateAsTheyShould) {
  const int32_t frames = 8000;
  const std::vector<float> source = Noise(frames, 7);
  double same = -1.0;
  EXPECT_EQ(FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, 2000, 1000, 2000, 1000, 2048, 1024,
                             1000, 1.0, &same),
            0);
  EXPECT_NEAR(same, 0.0, 1e-6);
  // A huge lag divisor measures the stretches as they lie (lag 0).
  double unrelated = 0.0;
  EXPECT_EQ(FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, 1000, 1000, 5000, 1000, 2048, 1024,
                             1000, 1e9, &unrelated),
            0);
  EXPECT_NEAR(unrelated, 0.83, 0.05);
}

TEST(SpliceSearch, StartsWithoutRoomGiveLagZero) {
  const int32_t frames = 3000;
  const std::vector<float> source = Noise(frames, 8);
  struct Case {
    int32_t startA;
    int32_t startB;
  };
  // Negative starts, and starts leaving fewer than 1024 frames behind them.
  const Case cases[] = {{-1, 100}, {100, -5}, {1977, 100}, {100, 1977}};
  // The room needed behind a start is 1024 frames, although the stretches are just 500 long: 3000
  // - 1977 = 1023 is one too few. Such a call returns 0 and leaves the rating alone, which the 7.0
  // shows; a lag of 0 by itself does not tell it from a real match.
  for (const Case& c : cases) {
    double similarity = 7.0;
    EXPECT_EQ(FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, c.startA, 500, c.startB, 500, 2048,
                               1024, 500, 1.0, &similarity),
              0);
    EXPECT_EQ(similarity, 7.0) << c.startA << " " << c.startB;
  }
  // 1976 leaves exactly 1024 frames: searched.
  EXPECT_EQ(FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, 1972, 500, 1976, 500, 2048, 1024, 500,
                             1.0, nullptr),
            4);
}

TEST(SpliceSearch, AStoppedRunStillReturnsALag) {
  const int32_t frames = 8000;
  const std::vector<float> source = Noise(frames, 9);
  // The flag is shared, so its old value is kept and put back right after the search; left at 0 it
  // would stop work in later tests too.
  const int32_t was = ProcessingEnabledFlag.exchange(0);
  double similarity = -1.0;
  const int32_t lag = FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, 1000, 900, 1010, 900, 2048,
                                       1024, 900, 1.0, &similarity);
  ProcessingEnabledFlag = was;
  // A stopped search promises no particular lag, just one within half the stretch length, 900 / 2
  // = 450, and a finite rating.
  EXPECT_GE(lag, -450);
  EXPECT_LE(lag, 450);
  EXPECT_TRUE(std::isfinite(similarity));
}

}  // namespace
