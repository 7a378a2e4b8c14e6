// Blur, sharpen, echo, the video level and anti-flicker on small frames,
// against values worked out here from their formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "model/objects/EffectTable.h"
#include "videofx/video4/EffectFixture.h"
#include "video/bitmaps/PalEffect.h"
#include "videofx/video4/ColourEffects.h"
#include "videofx/video4/Filters.h"

namespace {

using fxtest::Frame;

// Adds nothing to its base. Tests of effects that read settings from a video object use the object
// and track that SetUp makes anew for each test, so a value or effect switched on in one test does
// not carry over to the next.
class Filters : public fxtest::EffectTest {};

TEST_F(Filters, PlainBlurCutsItsKernelAtTheBorderAndRenormalises) {
  for (int32_t g : {-32768, -20000, -7768, 20000}) {
    SCOPED_TRACE(g);
    // The filter works in place, so a second frame with the same pattern keeps the input that the
    // expected values are worked out from.
    Frame f(6, 5), before(6, 5);
    f.Fill(fxtest::Pattern);
    before.Fill(fxtest::Pattern);
    vfx::PlainBlur(f.Header(), f.Bits(), g);
    // The strength picks an odd kernel size in steps of 25000, and the remainder sets the weight
    // of the outer ring. For -20000 the sum is 12768, giving s = 3 and d = 0.0567; for -7768 it is
    // 25000, giving s = 5 with d = 0, which is a plain 3 by 3 average.
    const int s = 2 * ((g + 32768) / 25000) + 3;
    const double d = ((g + 32768) % 25000) * 0.00004 / (s * s);
    // The 4s - 4 ring cells and the (s - 2) squared inner cells add up to 1. At g = -32768, d is 0
    // and e is 1, so the picture must come back exactly, and only that case is checked without
    // tolerance.
    const double e = (1 - (4 * s - 4) * d) / ((s - 2) * (s - 2));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        for (int c = 0; c < 3; ++c) {
          double sum = 0, weight = 0;
          for (int dy = -s / 2; dy <= s / 2; ++dy)
            for (int dx = -s / 2; dx <= s / 2; ++dx) {
              const int xx = x + dx, yy = y + dy;
              if (xx < 0 || yy < 0 || xx >= 6 || yy >= 5) continue;
              const double w = (std::abs(dx) == s / 2 || std::abs(dy) == s / 2) ? d : e;
              sum += w * before.At(xx, yy)[c];
              // Only cells inside the frame add their weight, so the division below keeps a flat
              // area at its value even in a corner.
              weight += w;
            }
          EXPECT_NEAR(f.At(x, y)[c], static_cast<int>(sum / weight + 0.5), g == -32768 ? 0 : 1)
              << x << "," << y << " channel " << c;
        }
  }
}

TEST_F(Filters, PlainSharpenUsesItsThreeByThreeKernelAndNothingAtTheBottom) {
  for (int32_t l : {-32768, -32767, 0, 32767}) {
    SCOPED_TRACE(l);
    Frame f(5, 4), before(5, 4);
    f.Fill(fxtest::Pattern);
    before.Fill(fxtest::Pattern);
    vfx::PlainSharpen(f.Header(), f.Bits(), l);
    // Integer division makes the strength coarse: -32767 still gives k = 0 and leaves the picture
    // as it was, 0 gives 47 / 8 = 5 and 32767 gives 95 / 8 = 11.
    const int k = l < -32767 ? 0 : ((l + 32768) / 683) / 8;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 3; ++c) {
          int ring = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (dx || dy) ring += before.At(std::clamp(x + dx, 0, 4), std::clamp(y + dy, 0, 3))[c];
          // The centre weighs 8k + 32 and each of the eight neighbours -k, which sums to 32, so a
          // flat area keeps its value. Neighbours beyond the border repeat the nearest edge pixel,
          // which keeps that sum whole there too.
          const int v = static_cast<int>(std::floor(((8 * k + 32) * before.At(x, y)[c] - k * ring) / 32.0));
          EXPECT_EQ(f.At(x, y)[c], fxtest::Clamp255(v)) << x << "," << y;
        }
  }
}

TEST_F(Filters, SelectiveBlurWeighsNeighboursByTheirCloseness) {
  struct Case {
    int32_t g;
    int w, h;
  };
  // Radius 1 and 2 (the vector kernel's, where SSE is usable) and 3.
  for (Case k : {Case{-32767, 4, 3}, Case{0, 7, 6}, Case{20000, 8, 8}}) {
    SCOPED_TRACE(k.g);
    Frame f(k.w, k.h), before(k.w, k.h);
    f.Fill(fxtest::Pattern);
    before.Fill(fxtest::Pattern);
    const int32_t threshold = 20000;
    vfx::SelectiveBlur(f.Header(), f.Bits(), k.g, threshold);
    // The three strengths give radius 1, 2 and 3, and the threshold gives t = 52768 / 257 = 205. A
    // neighbour that differs by t or more gets no weight.
    const int R = (k.g + 32768) / 21845 + 1, t = std::max(1, (threshold + 32768) / 257);
    // A is the most the neighbours can weigh together, and D its reciprocal in 16-bit fixed point,
    // cut down. Radius 1 gives A = 8 * 205 = 1640 and D = 39, so a flat 100 comes out as 97.
    const int A = ((2 * R + 1) * (2 * R + 1) - 1) * t, D = 65536 / A;
    for (int y = 0; y < k.h; ++y)
      for (int x = 0; x < k.w; ++x)
        for (int c = 0; c < 3; ++c) {
          const int v = before.At(x, y)[c];
          long sw = 0, swn = 0;
          for (int yy = std::max(0, y - R); yy <= std::min(k.h - 1, y + R); ++yy)
            for (int xx = std::max(0, x - R); xx <= std::min(k.w - 1, x + R); ++xx) {
              if (xx == x && yy == y) continue;
              const int n = before.At(xx, yy)[c];
              const int w = std::max(0, t - std::abs(v - n));
              sw += w, swn += static_cast<long>(w) * n;
            }
          // The centre takes whatever weight the neighbours leave unused, including that of cells
          // outside the frame, so the total is A at every pixel.
          EXPECT_EQ(f.At(x, y)[c], std::min<long>(255, ((v * (A - sw) + swn) * D) >> 16)) << x << "," << y;
        }
  }
}

TEST_F(Filters, SelectiveSharpenRaisesOnlyPixelsThatDifferEnoughFromTheirNeighbours) {
  Frame f(4, 3), before(4, 3);
  f.Fill([](int x, int y) { return std::array<int, 3>{x == 1 && y == 1 ? 180 : 100, 100 + x, 90}; });
  before.Fill([](int x, int y) { return std::array<int, 3>{x == 1 && y == 1 ? 180 : 100, 100 + x, 90}; });
  const int32_t l = 0, threshold = -30000;
  vfx::SelectiveSharpen(f.Header(), f.Bits(), l, threshold);
  // Here x4 is 2 and t is 10, so a pixel is sharpened once its differences add up to 80.
  const int x4 = (l + 32768) / 21845 + 1, t = std::max(1, (threshold + 32768) / 257);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) {
        const int v = before.At(x, y)[c];
        std::vector<int> n;
        int diff = 0;
        for (int yy = std::max(0, y - 1); yy <= std::min(2, y + 1); ++yy)
          for (int xx = std::max(0, x - 1); xx <= std::min(3, x + 1); ++xx)
            if (xx != x || yy != y) {
              n.push_back(before.At(xx, yy)[c]);
              diff += std::abs(v - n.back());
            }
        int want = v;
        // The limit is 8t even at the border, where there are only three or five neighbours. The
        // pixel left of the bright one differs from it by 80 and from the others by 0, so it just
        // reaches the limit and is darkened.
        if (diff >= 8 * t) {
          int acc = 0;
          // The running sum is cut to an integer after each neighbour, so the terms cannot be
          // added up first. At the bright pixel each of the eight terms is 12.5 but the sum goes
          // -12, -24 and on to -96; then 360 - 96 = 264 is clamped to 255.
          for (int k : n) acc = static_cast<int>(acc - static_cast<double>(x4 - 1) / n.size() * k);
          want = fxtest::Clamp255(static_cast<int>(acc + static_cast<double>(x4) * v));
        }
        EXPECT_EQ(f.At(x, y)[c], want) << x << "," << y << " channel " << c;
      }
  EXPECT_GT(f.At(1, 1)[0], 180) << "the bright pixel stands out more";
  EXPECT_EQ(f.At(3, 2)[2], 90) << "a flat area stays";
}

TEST_F(Filters, TheFirstEchoFrameShowsUnchangedAndTheNextBlendsWithIt) {
  On(FX_ECHO, 0);
  // The store belongs to the thread, so frames kept by an earlier test could otherwise be blended
  // into the first one here.
  vfx::ThreadEchoStore().Clear();
  Frame first(3, 2), second(3, 2);
  first.Fill([](int x, int y) { return std::array<int, 3>{100 + x, 50 + y, 200}; });
  const std::vector<int> shown = first.Pixels();
  vfx::RunEcho(first.Header(), first.Bits(), nullptr, nullptr, Object(), ObjectTrack(), 0, 0);
  EXPECT_EQ(first.Pixels(), shown);
  // The left column is nearly black and must show the previous frame whole; the other columns must
  // blend.
  second.Fill([](int x, int) { return x == 0 ? std::array<int, 3>{0, 1, 0} : std::array<int, 3>{10, 220, 30}; });
  vfx::RunEcho(second.Header(), second.Bits(), nullptr, nullptr, Object(), ObjectTrack(), 0, 0);
  const int s = (0 + 32768) / 2;
  const double weights[3] = {0.9, 0.7, 0.2};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c) {
        const int previous = shown[(y * 3 + x) * 3 + c];
        const int current = x == 0 ? std::array<int, 3>{0, 1, 0}[c] : std::array<int, 3>{10, 220, 30}[c];
        // Each channel has its own share of the new frame. For blue it is 0.75 * 0.9 = 0.675, so
        // 10 over 101 gives 39; for red it is only 0.15, so the old red stays longest.
        const double k = (s + 32767) / 65536.0 * weights[c];
        const int want = x == 0 ? previous : static_cast<int>(current * k + previous * (1 - k));
        EXPECT_EQ(second.At(x, y)[c], want) << x << "," << y << " channel " << c;
      }
}

TEST_F(Filters, TheVideoLevelScalesEveryByteAndAFadeStartsBlack) {
  // A full object: level 256, nothing changes.
  EXPECT_EQ(vfx::ComputeVideoLevel(Object(), ObjectTrack(), 1000, 0, nullptr, nullptr, nullptr), 256);
  struct Case {
    int32_t volume, trackLevel, effect;
    int32_t want;
  };
  // Volume, track level and effect multiply, and each case lowers one of them at most: half volume
  // or a track level of 0 gives 128, and an effect of -16384, a quarter of its range, gives 64.
  for (Case c : {Case{65535, 32767, 32767, 256}, Case{32768, 32767, 32767, 128}, Case{65535, 0, 32767, 128},
                 Case{65535, 32767, -16384, 64}}) {
    object_->ple_Volume = c.volume;
    ObjectTrack()->si_Volume = c.trackLevel;
    On(RFX_VIDEO_LEVEL, c.effect);
    const double L = c.volume * (c.trackLevel == 32767 ? 1.0 : (c.trackLevel + 32768) / 65535.0) *
                     (c.effect == 32767 ? 1.0 : (c.effect + 32768) / 65535.0);
    const int level = static_cast<int>(std::floor(L * 256 / 65535 + 0.5));
    EXPECT_EQ(level, c.want);
    EXPECT_EQ(vfx::ComputeVideoLevel(Object(), ObjectTrack(), 1000, 0, nullptr, nullptr, nullptr), level);
    Frame f(3, 2);
    f.Fill(fxtest::Pattern);
    vfx::ApplyVideoLevel(f.Header(), f.Bits(), Object(), ObjectTrack(), 1000, 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_EQ(f.At(x, y)[ch], level == 256 ? fxtest::Pattern(x, y)[ch] : (fxtest::Pattern(x, y)[ch] * level + 128) >> 8);
  }
  // Everything goes back to full level, so that the fade alone decides the values below.
  object_->ple_Volume = 65535;
  On(RFX_VIDEO_LEVEL, 32767);
  object_->ple_TempStartOffset = 4410;
  uint16_t fade = 0;
  uint8_t in = 0;
  EXPECT_DOUBLE_EQ(vfx::ComputeFadeFactor(Object(), object_->ple_StartZeit, 0, &fade, &in), 0.0);
  EXPECT_EQ(fade, 0);
  EXPECT_EQ(in, 1);
  // Halfway through the 4410 samples of the fade the factor is 0.5, which is 128 on the scale of
  // 256.
  EXPECT_DOUBLE_EQ(vfx::ComputeFadeFactor(Object(), object_->ple_StartZeit + 2205, 0, &fade, &in), 0.5);
  EXPECT_EQ(fade, 128);
  EXPECT_DOUBLE_EQ(vfx::ComputeFadeFactor(Object(), object_->ple_StartZeit, RENDER_NO_FADES, &fade, &in), 1.0);
  Frame f(3, 2);
  f.Fill([](int, int) { return std::array<int, 3>{255, 255, 255}; });
  vfx::ApplyVideoLevel(f.Header(), f.Bits(), Object(), ObjectTrack(), object_->ple_StartZeit, 0);
  for (int v : f.Pixels()) EXPECT_EQ(v, 0);
  EXPECT_TRUE(object_->ple_MixStateFlags & vfx::kStateLevelApplied);
}

TEST_F(Filters, AntiFlickerBlendsLinePairsByTheirDifference) {
  Frame same(2, 2);
  same.Fill([](int, int) { return std::array<int, 3>{255, 100, 0}; });
  vfx::SelectiveDeinterlace(same.Header(), same.Bits());
  // Equal lines give d = 0, yet the weights add up to 255 and the shift divides by 256, so 255
  // becomes 254 and 100 becomes 99.
  for (int y = 0; y < 2; ++y) EXPECT_EQ((std::array<int, 3>{same.At(0, y)[0], same.At(0, y)[1], same.At(0, y)[2]}),
                                        (std::array<int, 3>{254, 99, 0}));
  Frame odd(2, 3), before(2, 3);
  odd.Fill(fxtest::Pattern);
  before.Fill(fxtest::Pattern);
  vfx::SelectiveDeinterlace(odd.Header(), odd.Bits());
  // Pairs are formed from the bottom, so the line left over is the top one.
  EXPECT_EQ(0, std::memcmp(odd.At(0, 0), before.At(0, 0), 6)) << "the top line of an odd frame stays";
  for (int x = 0; x < 2; ++x) {
    const BYTE* a = before.At(x, 2);  // the lowest line and the one above it
    const BYTE* b = before.At(x, 1);
    // The cap of 127 keeps a line's own weight above that of its partner. At x = 0 the differences
    // are 11, 29 and 203, so d = 121 and the blue of the lowest line goes from 27 to 21.
    const int d = std::min(127, (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) * 128 / 256);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(odd.At(x, 2)[c], (d * b[c] + (255 - d) * a[c]) >> 8);
      EXPECT_EQ(odd.At(x, 1)[c], (d * a[c] + (255 - d) * b[c]) >> 8);
    }
  }
  Frame one(3, 1), kept(3, 1);
  one.Fill(fxtest::Pattern);
  kept.Fill(fxtest::Pattern);
  vfx::SelectiveDeinterlace(one.Header(), one.Bits());
  EXPECT_EQ(one.Pixels(), kept.Pixels());
}

TEST_F(Filters, MotionAndThePaletteColourPixelsFromTheProgramsPaletteTable) {
  InitPalEffects();
  const CPalEffect* palette = GetPalEffects();
  ASSERT_TRUE(palette && palette->IsLoaded());
  auto colour = [&](int ramp, int column) {
    const BYTE* c = palette->Colour(ramp, column);
    return std::array<int, 3>{c[0], c[1], c[2]};
  };
  auto pixel = [](Frame& f, int x, int y) { return std::array<int, 3>{f.At(x, y)[0], f.At(x, y)[1], f.At(x, y)[2]}; };
  auto scene = [](int x, int y) { return std::array<int, 3>{30 * x, 20 + y, 10}; };
  On(FX_PALETTE, 0);
  Frame p(3, 2);
  p.Fill(scene);
  vfx::RunColourEffects(p.Header(), p.Bits(), Object(), ObjectTrack(), 0, 0);
  // The middle value picks ramp 79. Within it the column runs backwards with the channel sum, so
  // black takes column 767 and the first pixel, with sum 30, takes 737.
  const int ramp = static_cast<int>((0 + 32768) * 159 / 65535.0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const auto c = scene(x, y);
      EXPECT_EQ(pixel(p, x, y), colour(ramp, 767 - (c[0] + c[1] + c[2])));
    }
  SFXSetPassive(Object(), FX_PALETTE);

  struct Case {
    int32_t value;
  };
  for (Case c : {Case{32767}, Case{-32768}}) {
    SCOPED_TRACE(c.value);
    // Each case must begin without a stored frame, or its first round would be compared with the
    // last frame of the case before.
    vfx::ThreadMotionStore().Clear();
    On(FX_MOTIONDETECT, c.value);
    // The two values give h = 181, which colours straight from the difference, and h = 100, which
    // goes through the accumulator.
    const int h = (c.value + 32768) / 800 + 100;
    std::vector<int> accumulator(6, 0);
    for (int round = 0; round < 2; ++round) {
      Frame f(3, 2);
      f.Fill(scene);
      vfx::RunMotionDetect(f.Header(), f.Bits(), Object(), 0);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
          const auto s = scene(x, y);
          const int e = round == 0 ? s[0] + s[1] + s[2] : 0;  // against black, then against itself
          std::array<int, 3> want;
          int& a = accumulator[y * 3 + x];
          if (h >= 160) {
            want = colour(h + 60, 767 - e);
          } else {
            // The accumulator carries over between rounds. With h = 100 the largest first
            // difference is 91, so m is -9: the pixel takes column 767 and its accumulator returns
            // to 0.
            const int m = e + a - h;
            if (m < 0) want = colour(h + 60, 767), a = 0;
            else if (m <= 767) want = colour(h + 60, 767 - m), a = m;
            else want = colour(0, 0), a = std::min(m, 1000);
          }
          EXPECT_EQ(pixel(f, x, y), want) << "round " << round << " pixel " << x << "," << y;
        }
    }
  }
  FreePalEffects();
}

TEST_F(Filters, AFrameStoreStartsOverWhenTheSizeChanges) {
  vfx::FrameStore store;
  bool isNew = false;
  uint8_t* a = store.GetFrameBuffer(1, 4, 2, &isNew);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(isNew);
  // The mark shows that key 1 keeps its buffer and that key 2 gets a zeroed one of its own.
  a[0] = 9;
  EXPECT_EQ(store.GetFrameBuffer(1, 4, 2, &isNew), a);
  EXPECT_FALSE(isNew);
  uint8_t* b = store.GetFrameBuffer(2, 4, 2, &isNew);
  EXPECT_FALSE(isNew) << "a new key of the same size is not a size change";
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(store.Count(), 2u);
  // One key asking for another size empties the whole store, key 2 included, so a and b are not
  // read after this call.
  store.GetFrameBuffer(1, 5, 2, &isNew);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(store.Count(), 1u);
}

}  // namespace
