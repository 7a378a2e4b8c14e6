// Alpha, premultiplied, cross-fade and mask mixes on small pictures: exact
// bytes for the plain and the SSE2 paths, odd widths with row padding,
// bottom-up rows and sub-rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "video/mix/AlphaMix.h"
#include "video/mix/MixKernels.h"
#include "video/mix/MixImage.h"

namespace {

TEST(AlphaMix, PlainPathWeighsEachPixelByAlphaAndVolume) {
  struct Case {
    uint32_t volume;
    uint8_t alpha;
    uint8_t expected;  // source 200 over destination 10
  };
  const Case cases[] = {
      {256, 255, 200}, {256, 0, 10}, {256, 128, 105}, {300, 255, 200}, {128, 255, 105}, {1, 255, 11},
  };
  WithSSE2(false, [&] {
    for (const Case& c : cases)
      for (int32_t width : {1, 5}) {  // 5: 15 bytes of pixels, one padding byte per row
        MixImage d(width, 3, 24, 10), s(width, 3, 24, 200), a(width, 3, 8, c.alpha);
        d.px.back() = 77;  // padding of the top row stays
        ASSERT_TRUE(AlphaMix(&d.h, d.px.data(), nullptr, &s.h, s.px.data(), nullptr, &a.h, a.px.data(), c.volume,
                             256, false, false));
        EXPECT_EQ(c.expected, d.At(width - 1, 0)[2]) << c.volume << " " << int(c.alpha) << " w" << width;
        EXPECT_EQ(c.expected, d.At(0, 2)[0]) << c.volume << " " << int(c.alpha) << " w" << width;
        if (width == 5) EXPECT_EQ(77, d.px.back());
      }
  });
  MixImage d(2, 2, 24, 10), s(2, 2, 24, 200), a(2, 2, 8, 255);
  EXPECT_FALSE(AlphaMix(&d.h, d.px.data(), nullptr, &s.h, s.px.data(), nullptr, &a.h, a.px.data(), 0, 256, false,
                        false));
  EXPECT_EQ(10, d.At(0, 0)[0]);
  MixImage wrongAlpha(2, 2, 24);
  EXPECT_FALSE(AlphaMix(&d.h, d.px.data(), nullptr, &s.h, s.px.data(), nullptr, &wrongAlpha.h, wrongAlpha.px.data(),
                        256, 256, false, false));
}

TEST(AlphaMix, SubRectanglesUseAnAlphaOfTheSourceSizeOrOfTheRectangle) {
  WithSSE2(false, [] {
    // Source pixel (1, 1) onto destination (2, 0); the alpha as big as the
    // source rectangle is addressed from the rectangle's corner.
    MixImage d(3, 2, 24, 0), s(3, 3, 24, 0), small(1, 1, 8, 255), full(3, 3, 8, 0);
    s.Set(1, 1, 1, 2, 3);
    RECT dr{2, 0, 3, 1}, sr{1, 1, 2, 2};
    ASSERT_TRUE(AlphaMix(&d.h, d.px.data(), &dr, &s.h, s.px.data(), &sr, &small.h, small.px.data(), 256, 256, false,
                         false));
    EXPECT_EQ(3, d.At(2, 0)[2]);
    EXPECT_EQ(0, d.At(1, 0)[2]);
    full.Set(1, 1, 255, 0, 0);
    d.Fill(0, 0, 0);
    ASSERT_TRUE(AlphaMix(&d.h, d.px.data(), &dr, &s.h, s.px.data(), &sr, &full.h, full.px.data(), 256, 256, false,
                         false));
    EXPECT_EQ(2, d.At(2, 0)[1]);
    MixImage odd(2, 1, 8, 255);  // neither size
    EXPECT_FALSE(AlphaMix(&d.h, d.px.data(), &dr, &s.h, s.px.data(), &sr, &odd.h, odd.px.data(), 256, 256, false,
                          false));
  });
}

TEST(AlphaMix, SSE2PathTruncatesEachProductAndSkipsOrCopiesWholeRuns) {
  // 64 pixels a row: head pixels before the 16-byte boundary, full runs of
  // 16 and a tail.
  struct Case {
    uint32_t volume;
    uint8_t alpha;
    uint8_t expected;  // source 200 over destination 100
  };
  const Case cases[] = {
      {256, 128, 149},  // (100 × 127 >> 8) + (200 × 128 >> 8)
      {256, 0, 100},   {256, 255, 200},
      {128, 255, 150},  // opaque run at half volume
      {128, 128, 124},  // a' = 64
      {255, 255, 200},
  };
  WithSSE2(true, [&] {
    for (const Case& c : cases) {
      MixImage d(64, 3, 24, 100), s(64, 3, 24, 200), a(64, 3, 8, c.alpha);
      ASSERT_TRUE(AlphaMix(&d.h, d.px.data(), nullptr, &s.h, s.px.data(), nullptr, &a.h, a.px.data(), c.volume, 256,
                           false, false));
      // The middle of the block lies in a full run whatever the alignment.
      for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(c.expected, d.At(32, 1)[ch]) << "v" << c.volume << " a" << int(c.alpha);
    }
  });
  // Head and tail pixels are mixed one by one, (s × a + d × (255 − a)) >> 8,
  // while a transparent run of 16 is skipped.
  alignas(16) uint8_t d[3 * 48];
  alignas(16) uint8_t s[3 * 48] = {};
  alignas(16) uint8_t a[48] = {};
  std::fill(std::begin(d), std::end(d), uint8_t{100});
  AlphaMix24_SSE2(d + 3, s, a, 40, 1);  // 15 pixels to the boundary, 16, then 9
  EXPECT_EQ(100, d[0]);
  EXPECT_EQ(99, d[3]);
  EXPECT_EQ(99, d[3 + 3 * 14]);
  EXPECT_EQ(100, d[3 + 3 * 15]);
  EXPECT_EQ(100, d[3 + 3 * 30 + 2]);
  EXPECT_EQ(99, d[3 + 3 * 31]);
  EXPECT_EQ(99, d[3 + 3 * 39 + 2]);
  EXPECT_EQ(100, d[3 + 3 * 40]);
}

TEST(AlphaMix, PremultipliedSourcesAddOverWhatTheAlphaLeaves) {
  struct Case {
    bool saturate;
    uint8_t alpha, expected;  // source 100 over destination 200
  };
  for (const Case& c : {Case{false, 0, 44}, Case{true, 0, 255}, Case{false, 255, 100}, Case{true, 128, 199}}) {
    MixImage d(3, 1, 24, 200), s(3, 1, 24, 100), a(3, 1, 8, c.alpha);
    ASSERT_TRUE(AlphaMix(&d.h, d.px.data(), nullptr, &s.h, s.px.data(), nullptr, &a.h, a.px.data(), 256, 256, true,
                         c.saturate));
    EXPECT_EQ(c.expected, d.At(1, 0)[1]) << c.saturate << " " << int(c.alpha);
  }
}

TEST(CrossFade, VolumesWeighTheTwoFrames) {
  struct Case {
    bool sse2;
    int32_t width;
    uint32_t dstVolume, srcVolume;
    HRESULT result;
    uint8_t expected;  // source 200, destination 100
  };
  const Case cases[] = {
      {false, 6, 200, 100, 0, 133},  // normalised to 171 and 85
      {true, 64, 200, 100, 0, 132},  // the kernel truncates both products
      {true, 6, 200, 100, 0, 133},   // width 6 is left to the plain path
      {false, 3, 128, 128, 0, 150},
      {false, 3, 256, 10, 1, 100},
      {false, 3, 0, 256, 1, 200},
  };
  for (const Case& c : cases)
    WithSSE2(c.sse2, [&] {
      MixImage d(c.width, 2, 24, 100), s(c.width, 2, 24, 200);
      EXPECT_EQ(c.result, CrossFade(&d.h, d.px.data(), nullptr, nullptr, nullptr, nullptr, c.dstVolume, &s.h,
                                    s.px.data(), nullptr, nullptr, nullptr, c.srcVolume));
      EXPECT_EQ(c.expected, d.At(c.width / 2, 1)[0]) << c.dstVolume << "+" << c.srcVolume << " w" << c.width;
    });
  MixImage tiny(8, 8, 24, 100);
  CrossFade24_SSE2(tiny.px.data(), 100, tiny.px.data(), 100, 6, 8);  // width 6: nothing
  EXPECT_EQ(100, tiny.px[0]);
}

TEST(CrossFade, ReplacingClearsWhatTheSourceDoesNotCover) {
  MixImage d(4, 4, 24, 90), s(2, 2, 24, 200), da(4, 4, 8, 7), sa(2, 2, 8, 255);
  uint8_t active = 0;
  RECT dr{1, 1, 3, 3};
  EXPECT_EQ(1, CrossFade(&d.h, d.px.data(), &dr, &da.h, da.px.data(), &active, 0, &s.h, s.px.data(), nullptr, &sa.h,
                         sa.px.data(), 256));
  EXPECT_EQ(0, d.At(0, 0)[0]);
  EXPECT_EQ(200, d.At(1, 1)[0]);
  EXPECT_EQ(200, d.At(2, 2)[2]);
  EXPECT_EQ(0, d.At(3, 3)[1]);
  EXPECT_EQ(0, *da.At(0, 0));
  EXPECT_EQ(255, *da.At(2, 1));
  EXPECT_EQ(1, active);
  RECT outside{10, 10, 12, 12};
  EXPECT_EQ(E_INVALIDARG, CrossFade(&d.h, d.px.data(), &outside, nullptr, nullptr, nullptr, 0, &s.h, s.px.data(),
                                    nullptr, nullptr, nullptr, 128));
  EXPECT_EQ(E_FAIL, CrossFade(&d.h, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &s.h, s.px.data(), nullptr,
                              nullptr, nullptr, 128));
}

TEST(CrossFade, AlphasOfBothFramesCombine) {
  struct Case {
    bool flagGiven;
    uint8_t flag;
    uint8_t colour, alpha, flagAfter;
  };
  // n = s = 128, source 200 with alpha 255 over destination 100 with alpha 64.
  const Case cases[] = {
      {true, 1, 112, 159, 1},   // both alphas active: (n × 64 + s × 255) >> 8
      {true, 0, 149, 255, 1},   // destination alpha taken as opaque
      {false, 0, 149, 255, 0},  // the same, nothing to tell
  };
  for (const Case& c : cases) {
    MixImage d(3, 1, 24, 100), s(3, 1, 24, 200), da(3, 1, 8, 64), sa(3, 1, 8, 255);
    uint8_t flag = c.flag;
    EXPECT_EQ(0, CrossFade(&d.h, d.px.data(), nullptr, &da.h, da.px.data(), c.flagGiven ? &flag : nullptr, 128, &s.h,
                           s.px.data(), nullptr, &sa.h, sa.px.data(), 128));
    EXPECT_EQ(c.colour, d.At(2, 0)[0]) << c.flagGiven << int(c.flag);
    EXPECT_EQ(c.alpha, *da.At(2, 0)) << c.flagGiven << int(c.flag);
    EXPECT_EQ(c.flagAfter, flag);
  }
}

TEST(MaskMixes, CombineAndFillThroughMasks) {
  MixImage d(4, 3, 8, 200), s(2, 2, 8, 128);
  RECT dr{1, 1, 3, 3}, sr{0, 0, 2, 2};
  ASSERT_TRUE(MulMix_8Bit(&d.h, d.px.data(), &dr, &s.h, s.px.data(), &sr));
  EXPECT_EQ(100, *d.At(1, 1));
  EXPECT_EQ(100, *d.At(2, 2));
  for (auto [x, y] : {std::pair{0, 0}, {3, 1}, {0, 2}, {2, 0}}) EXPECT_EQ(0, *d.At(x, y)) << x << "," << y;
  RECT far{20, 20, 22, 22};
  d.FillAll(9);
  ASSERT_TRUE(MulMix_8Bit(&d.h, d.px.data(), &far, &s.h, s.px.data(), &sr));
  for (uint8_t v : d.px) EXPECT_EQ(0, v);

  MixImage a(3, 1, 8, 200), b(3, 1, 8, 100);
  ASSERT_TRUE(AddMix8Bit(&a.h, a.px.data(), nullptr, &b.h, b.px.data(), nullptr));
  EXPECT_EQ(255, *a.At(2, 0));

  struct Case {
    COLORREF colour;
    uint8_t mask;
    uint8_t red;  // over red 50
  };
  for (const Case& c : {Case{0x0000FF, 255, 255}, Case{0x000080, 255, 128}, Case{0x0000FF, 0, 49}}) {
    MixImage img(5, 2, 24, 50), m(5, 2, 8, c.mask);
    ASSERT_TRUE(FillColorThroughMask24(&img.h, img.px.data(), nullptr, c.colour, &m.h, m.px.data()));
    EXPECT_EQ(c.red, img.At(4, 1)[2]) << std::hex << c.colour << " " << int(c.mask);
    EXPECT_EQ(c.mask ? 0 : 49, img.At(4, 1)[0]);  // (50 × 65535) >> 16 without the mask
  }
  MixImage grey(3, 3, 8, 10), m(3, 3, 8, 255);
  ASSERT_TRUE(FillValueThroughMask8(&grey.h, grey.px.data(), nullptr, 0x180, &m.h, m.px.data()));
  EXPECT_EQ(128, *grey.At(1, 1));
  MixImage otherSize(2, 3, 8, 255);
  EXPECT_FALSE(FillValueThroughMask8(&grey.h, grey.px.data(), nullptr, 5, &otherSize.h, otherSize.px.data()));
}

TEST(MixKernels, ScaleAndAddEveryByteOfTheBlock) {
  MixImage img(5, 3, 24, 200);  // row padding is scaled too
  ScaleBytes_SSE2(img.px.data(), 128, 5, 3);
  for (uint8_t v : img.px) EXPECT_EQ(100, v);
  std::vector<uint8_t> d(300, 200), s(300, 100);
  AddMix24_SSE2(d.data() + 1, s.data(), 298, 1);
  EXPECT_EQ(200, d[0]);
  EXPECT_EQ(255, d[1]);
  EXPECT_EQ(255, d[298]);
  EXPECT_EQ(200, d[299]);
}

}  // namespace

namespace {

TEST(AlphaMix, WideVectorsGiveTheBytesOfTheSixteenPixelSteps) {
  // Mattes whose runs of 16 blend, skip and copy in every pairing, at
  // several alignments and lengths, for both kernels and several volumes.
  const size_t pixels = 16 * 9 + 7;
  std::vector<uint8_t> alpha(pixels), source(3 * pixels), start(3 * pixels + 16);
  for (size_t i = 0; i < pixels; ++i) {
    const size_t run = i / 16;
    alpha[i] = run % 3 == 0 ? static_cast<uint8_t>(1 + (i * 37) % 254) : run % 3 == 1 ? 0 : 255;
    if (run == 7) alpha[i] = static_cast<uint8_t>(i * 11);  // a run with both 0 and 255 in it
  }
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 13 + 7);
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 29 + 3);
  for (size_t offset : {0, 3, 7, 12}) {
    for (uint32_t volume : {256u, 255u, 128u, 3u}) {
      std::vector<uint8_t> results[2];
      for (int wide : {0, 1}) {
        const bool before = UseWideMixVectors(wide != 0);
        std::vector<uint8_t> d = start;
        const int32_t count = static_cast<int32_t>(pixels - 5);
        if (volume == 256) AlphaMix24_SSE2(d.data() + offset, source.data(), alpha.data(), count, 1);
        else AlphaMixVolume24_SSE2(d.data() + offset, source.data(), alpha.data(), count, 1, volume);
        UseWideMixVectors(before);
        results[wide] = d;
      }
      EXPECT_EQ(results[0], results[1]) << "offset " << offset << " volume " << volume;
    }
  }
}

}  // namespace
