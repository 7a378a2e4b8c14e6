// The colour conversions of the video output and the JXV codec: bottom-up
// 24-bit rows to YUY2, YV12 and 32-bit rows, and YUY2 to and from YV12, each
// path against the formula it is given, and the paths' stated differences.
#include "videofx/kernels/ImageKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Size {
  int32_t width, height;
};

// The same seed gives the same bytes, so a failure repeats exactly. The unsigned product wraps by
// rule, and the top byte is taken because the low bits of such a generator repeat after a short
// cycle. Seed 3 gives 60 as the first byte.
std::vector<BYTE> Pattern(size_t n, uint32_t seed) {
  std::vector<BYTE> bytes(n);
  uint32_t s = seed;
  for (auto& b : bytes) {
    s = s * 1664525u + 1013904223u;
    b = static_cast<BYTE>(s >> 24);
  }
  return bytes;
}

int32_t Sat(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// An exact-size heap block, so that a read past its end is a fault under
// the address checker.
std::unique_ptr<BYTE[]> Exact(const std::vector<BYTE>& bytes) {
  auto block = std::make_unique<BYTE[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.get());
  return block;
}

TEST(RgbToYuy2, BothPathsGiveTheIntegerFormulaTopDownForOddAndPaddedRows) {
  // Width 1 has no second pixel at all, the odd widths end in half a pair, 16 is a round number of
  // pairs, and 37 leaves a remainder after any even step.
  const Size sizes[] = {{1, 1}, {2, 1}, {5, 3}, {16, 2}, {37, 3}};
  for (const Size size : sizes) {
    const int32_t sourceStride = static_cast<int32_t>(Row24Bytes(size.width));
    // An odd width still fills a whole pair, and four spare bytes follow: width 5 takes three
    // pairs, 12 bytes, in a stride of 16.
    const int32_t outStride = ((size.width + 1) / 2) * 4 + 4;
    const auto source = Pattern(static_cast<size_t>(sourceStride) * size.height, 3);
    auto exact = Exact(source);
    // Both outputs start as 0xAB, which is how a write into the spare bytes can be noticed.
    std::vector<BYTE> plain(static_cast<size_t>(outStride) * size.height, 0xAB), vector = plain;
    ASSERT_TRUE(RgbToYuy2_C(plain.data(), exact.get(), outStride, sourceStride, size.width, size.height));
    ASSERT_TRUE(RgbToYuy2_SSE2(vector.data(), exact.get(), outStride, sourceStride, size.width, size.height));
    for (int32_t y = 0; y < size.height; ++y) {
      // Output row 0 comes from the last stored row, so the source is walked backwards while the
      // output goes forwards.
      const BYTE* in = &source[static_cast<size_t>(size.height - 1 - y) * sourceStride];
      for (int32_t x = 0; x < size.width; x += 2) {
        const BYTE* p0 = in + 3 * x;
        // At an odd width the last pixel stands in for its missing partner, so both lumas are
        // equal and the chroma is that of one pixel. Reading three bytes on would take padding or
        // leave the block.
        const BYTE* p1 = x + 1 < size.width ? p0 + 3 : p0;
        // Bytes are blue, green, red, with weights scaled by 65536. The constant 0x108000 is the
        // offset 16 plus one half, so the shift rounds to nearest. White sums to 15433764 and
        // gives 235.
        const int32_t y0 = (6416 * p0[0] + 33039 * p0[1] + 16829 * p0[2] + 0x108000) >> 16;
        const int32_t y1 = (6416 * p1[0] + 33039 * p1[1] + 16829 * p1[2] + 0x108000) >> 16;
        // The constant 1220960 is 32 times 38155, which takes the offset 16 out of both lumas
        // before scaling. The result has the 15-bit scale of the shifted colour sums below, so
        // they can be subtracted directly.
        const int32_t l = (y0 + y1) * 38155 - 1220960;
        // The difference can be negative, so the shift must keep the sign and round downwards. A
        // pure blue pair has lumas of 41 and l = 1907750; U is then 240, and the red difference on
        // the next line gives V 110.
        const int32_t u = Sat(((((((p0[0] + p1[0]) << 15) - l) >> 10) * 507) + 0x808000) >> 16);
        const int32_t v = Sat(((((((p0[2] + p1[2]) << 15) - l) >> 10) * 642) + 0x808000) >> 16);
        const int32_t expected[4] = {y0, u, y1, v};
        for (int k = 0; k < 4; ++k) {
          // A pair of pixels takes four bytes, so at even x the pair starts at 2 * x.
          const size_t at = static_cast<size_t>(y) * outStride + 2 * x + k;
          ASSERT_EQ(expected[k], plain[at]) << size.width << "x" << size.height << " " << x << "," << y << " " << k;
          ASSERT_EQ(expected[k], vector[at]) << size.width << "x" << size.height << " " << x << "," << y << " " << k;
        }
      }
      EXPECT_EQ(0xAB, plain[static_cast<size_t>(y) * outStride + outStride - 1]);
    }
  }
  // Black gives Y 16, U 128, V 128.
  std::vector<BYTE> black(8, 0), out(4);
  ASSERT_TRUE(RgbToYuy2_C(out.data(), black.data(), 4, 8, 2, 1));
  EXPECT_EQ((std::vector<BYTE>{16, 128, 16, 128}), out);
  // Two pixels need four output bytes, so a stride of 3 must be refused.
  EXPECT_FALSE(RgbToYuy2(out.data(), black.data(), 3, 8, 2, 1, 0));
}

TEST(RgbToYv12, TheVectorPathUsesIntegerFactorsAndThePlainPathRoundsFloats) {
  // 5x3 has a last column and row outside any full 2x2 block: they get luma, but the chroma loops
  // below stop before them.
  const Size sizes[] = {{2, 2}, {5, 3}, {16, 4}, {34, 6}};
  int differing = 0;
  for (const Size size : sizes) {
    const size_t row = static_cast<size_t>(size.width) * 3;
    // The luma stride is made even so that half of it is a whole chroma stride, which the
    // converters are not given separately. Width 5 gives 8 and 4.
    const int32_t yStride = size.width + (size.width & 1) + 2;
    const int32_t cStride = yStride / 2;
    const auto source = Pattern(row * size.height, 5);
    auto exact = Exact(source);
    const size_t ySize = static_cast<size_t>(yStride) * size.height, cSize = static_cast<size_t>(cStride) * (size.height / 2);
    std::vector<BYTE> yc(ySize, 1), vc(cSize, 1), uc(cSize, 1), ys(ySize, 1), vs(cSize, 1), us(cSize, 1);
    ASSERT_TRUE(RgbToYv12_C(yc.data(), vc.data(), uc.data(), exact.get(), size.width, size.height, yStride));
    ASSERT_TRUE(RgbToYv12_SSE2(ys.data(), vs.data(), us.data(), exact.get(), size.width, size.height, yStride));
    auto pixel = [&](int32_t x, int32_t y) { return &source[static_cast<size_t>(size.height - 1 - y) * row + 3 * x]; };
    // Half is added before the cast because the cast truncates. Values above 254.5 are caught
    // first, as they would otherwise round past a byte.
    auto round = [](float v) { return v < 0.f ? 0 : v > 254.5f ? 255 : static_cast<int32_t>(v + 0.5f); };
    for (int32_t y = 0; y < size.height; ++y) {
      for (int32_t x = 0; x < size.width; ++x) {
        const BYTE* p = pixel(x, y);
        const size_t at = static_cast<size_t>(y) * yStride + x;
        ASSERT_EQ(round(16.f + 0.257f * p[2] + 0.504f * p[1] + 0.098f * p[0]), yc[at]) << x << "," << y;
        // The shift drops the fraction instead of rounding it. A pixel with red 2 and nothing else
        // gives 132 >> 8 = 0 and so 16, while the float formula gives 16.514 and rounds to 17.
        ASSERT_EQ(((25 * p[0] + 129 * p[1] + 66 * p[2]) >> 8) + 16, ys[at]) << x << "," << y;
        differing += yc[at] != ys[at];
      }
    }
    for (int32_t k = 0; k < size.height / 2; ++k) {
      for (int32_t j = 0; j < size.width / 2; ++j) {
        // The four pixels are picked by their place in the upright picture; the lambda turns the
        // rows over, so the pairing starts from the top row even when the height is odd.
        const BYTE* q[4] = {pixel(2 * j, 2 * k), pixel(2 * j + 1, 2 * k), pixel(2 * j, 2 * k + 1),
                            pixel(2 * j + 1, 2 * k + 1)};
        int32_t su = 0, sv = 0;
        float b = 0, g = 0, r = 0;
        for (const BYTE* p : q) {
          // The weights cancel to zero for grey. Shifting by 10 divides by 256 and by the four
          // pixels at once, so the sum is rounded down only once. Four blue pixels give 114240 >>
          // 10 = 111, hence 239; the extremes are 16 and 239, so no clamp is needed.
          su += 112 * p[0] - 74 * p[1] - 38 * p[2];
          sv += 112 * p[2] - 94 * p[1] - 18 * p[0];
          b += p[0];
          g += p[1];
          r += p[2];
        }
        // The plain path averages the colours first and rounds only at the end: the same blue
        // block gives 239.945 and so 240.
        b *= 0.25f;
        g *= 0.25f;
        r *= 0.25f;
        const size_t at = static_cast<size_t>(k) * cStride + j;
        ASSERT_EQ((su >> 10) + 128, us[at]) << j << "," << k;
        ASSERT_EQ((sv >> 10) + 128, vs[at]) << j << "," << k;
        ASSERT_EQ(round(128.f - 0.148f * r - 0.291f * g + 0.439f * b), uc[at]) << j << "," << k;
        ASSERT_EQ(round(128.f + 0.439f * r - 0.368f * g - 0.071f * b), vc[at]) << j << "," << k;
      }
    }
  }
  // Without at least one differing luma byte, the pattern would not tell the two formulas apart.
  EXPECT_GT(differing, 0) << "the two paths round differently";
}

TEST(Yuy2ToYv12, TheVectorPathRoundsTheChromaAverageUpAndThePlainPathDown) {
  const Size sizes[] = {{2, 2}, {6, 3}, {32, 4}, {40, 6}};
  for (const Size size : sizes) {
    const int32_t stride = size.width * 2 + 4, yStride = size.width + 2, cStride = size.width / 2 + 1;
    // An odd height rounds up here, so three rows give two chroma rows, unlike the RGB conversion
    // above.
    const int32_t chromaRows = (size.height + 1) / 2;
    const auto yuy2 = Pattern(static_cast<size_t>(stride) * size.height, 7);
    auto exact = Exact(yuy2);
    for (bool vectorPath : {false, true}) {
      std::vector<BYTE> y(static_cast<size_t>(yStride) * size.height, 0), v(static_cast<size_t>(cStride) * chromaRows, 0),
          u = v;
      ASSERT_TRUE(vectorPath ? Yuy2ToYv12_SSE2(exact.get(), stride, y.data(), v.data(), u.data(), yStride, cStride,
                                               size.width, size.height)
                             : Yuy2ToYv12_C(exact.get(), stride, y.data(), v.data(), u.data(), yStride, cStride,
                                            size.width, size.height));
      for (int32_t r = 0; r < size.height; ++r)
        for (int32_t x = 0; x < size.width; ++x)
          ASSERT_EQ(yuy2[static_cast<size_t>(r) * stride + 2 * x], y[static_cast<size_t>(r) * yStride + x]);
      for (int32_t k = 0; k < chromaRows; ++k) {
        const size_t r0 = static_cast<size_t>(2 * k) * stride;
        // The last row of an odd height is averaged with itself, which returns the byte unchanged
        // under either rounding.
        const size_t r1 = 2 * k + 1 < size.height ? r0 + stride : r0;
        for (int32_t j = 0; j < size.width / 2; ++j) {
          // Chroma bytes 10 and 11 give 10 in the plain path and 11 in the vector path.
          const int32_t up = vectorPath ? 1 : 0;
          ASSERT_EQ((yuy2[r0 + 4 * j + 1] + yuy2[r1 + 4 * j + 1] + up) >> 1, u[static_cast<size_t>(k) * cStride + j])
              << size.width << "x" << size.height << " " << vectorPath << " " << j << "," << k;
          ASSERT_EQ((yuy2[r0 + 4 * j + 3] + yuy2[r1 + 4 * j + 3] + up) >> 1, v[static_cast<size_t>(k) * cStride + j]);
        }
      }
    }
  }
}

TEST(Yv12ToYuy2, ThePlainPathRepeatsChromaRowsAndTheVectorPathInterpolatesBetweenThem) {
  // Height 2 has only edge rows, 6 and 8 have interpolated rows between them, and 7 ends with a
  // chroma row that serves a single luma row.
  const Size sizes[] = {{2, 2}, {4, 6}, {34, 8}, {20, 7}};
  for (const Size size : sizes) {
    const int32_t stride = size.width * 2 + 8, yStride = size.width + 3, cStride = size.width / 2 + 2;
    const int32_t chromaRows = (size.height + 1) / 2;
    const auto y = Pattern(static_cast<size_t>(yStride) * size.height, 11);
    const auto v = Pattern(static_cast<size_t>(cStride) * chromaRows, 12);
    const auto u = Pattern(static_cast<size_t>(cStride) * chromaRows, 13);
    auto ye = Exact(y), ve = Exact(v), ue = Exact(u);
    std::vector<BYTE> plain(static_cast<size_t>(stride) * size.height, 0), vector = plain;
    ASSERT_TRUE(Yv12ToYuy2_C(plain.data(), stride, ye.get(), ve.get(), ue.get(), yStride, cStride, size.width,
                             size.height));
    ASSERT_TRUE(Yv12ToYuy2_SSE2(vector.data(), stride, ye.get(), ve.get(), ue.get(), yStride, cStride, size.width,
                                size.height));
    const int32_t last = chromaRows - 1;
    for (int32_t r = 0; r < size.height; ++r) {
      for (int32_t j = 0; j < size.width / 2; ++j) {
        auto c = [&](const std::vector<BYTE>& plane, int32_t row) { return plane[static_cast<size_t>(row) * cStride + j]; };
        auto interpolated = [&](const std::vector<BYTE>& plane) {
          // The first two and last two rows have no neighbour to blend with on one side, so they
          // take the nearest chroma row. These exits also keep k + 2 from going past the last row.
          if (r < 2) return static_cast<int32_t>(c(plane, 0));
          if (r >= size.height - 2) return static_cast<int32_t>(c(plane, last));
          // Row k + 1 is the one the plain path repeats, and it has weight 3. With chroma 40, 80,
          // 120, rows 2 and 3 become 70 and 90 where the plain path gives 80 twice.
          const int32_t k = (r - 2) / 2;
          return r % 2 == 0 ? (c(plane, k) + 3 * c(plane, k + 1) + 2) >> 2
                            : (3 * c(plane, k + 1) + c(plane, k + 2) + 2) >> 2;
        };
        const BYTE* luma = &y[static_cast<size_t>(r) * yStride + 2 * j];
        const int32_t wantPlain[4] = {luma[0], c(u, r / 2), luma[1], c(v, r / 2)};
        const int32_t wantVector[4] = {luma[0], interpolated(u), luma[1], interpolated(v)};
        for (int k = 0; k < 4; ++k) {
          const size_t at = static_cast<size_t>(r) * stride + 4 * j + k;
          ASSERT_EQ(wantPlain[k], plain[at]) << size.width << "x" << size.height << " row " << r << " pair " << j;
          ASSERT_EQ(wantVector[k], vector[at]) << size.width << "x" << size.height << " row " << r << " pair " << j;
        }
      }
    }
  }
}

TEST(Rgb24ToRgb32, EachPixelCarriesTheByteAfterItAndNoRowIsReadPastItsEnd) {
  // A stride of exactly three times the width leaves no padding, so the byte after a row's last
  // pixel belongs to the next stored row. The other strides have one byte of padding there.
  struct Case {
    int32_t width, height, sourceStride;
  } cases[] = {{1, 1, 3}, {1, 1, 4}, {5, 3, 16}, {4, 2, 12}, {21, 3, 63}, {40, 2, 120}, {37, 3, 112}};
  for (const Case c : cases) {
    const auto source = Pattern(static_cast<size_t>(c.sourceStride) * c.height, 17);
    auto exact = Exact(source);  // nothing after the last stored row
    const int32_t outStride = c.width * 4;
    std::vector<BYTE> plain(static_cast<size_t>(outStride) * c.height), vector = plain;
    ASSERT_TRUE(Rgb24ToRgb32_C(plain.data(), exact.get(), outStride, c.sourceStride, c.width, c.height));
    ASSERT_TRUE(Rgb24ToRgb32_SSE2(vector.data(), exact.get(), outStride, c.sourceStride, c.width, c.height));
    for (int32_t y = 0; y < c.height; ++y) {
      const size_t in = static_cast<size_t>(c.height - 1 - y) * c.sourceStride;
      for (int32_t x = 0; x < c.width; ++x) {
        const size_t next = in + 3 * x + 3;
        // Output row 0 is the last stored row, so its last pixel has no row behind it. Zero is
        // expected even where a padding byte exists, as in the case of width 1 and stride 4.
        const bool lastOfAll = y == 0 && x == c.width - 1;
        const int32_t expected[4] = {source[in + 3 * x], source[in + 3 * x + 1], source[in + 3 * x + 2],
                                     lastOfAll ? 0 : source[next]};
        for (int k = 0; k < 4; ++k) {
          const size_t at = static_cast<size_t>(y) * outStride + 4 * x + k;
          ASSERT_EQ(expected[k], plain[at]) << c.width << "x" << c.height << " " << x << "," << y << " " << k;
          ASSERT_EQ(expected[k], vector[at]) << c.width << "x" << c.height << " " << x << "," << y << " " << k;
        }
      }
    }
  }
  std::vector<BYTE> small(16);
  // One pixel needs four bytes out and three bytes in; each call makes one of the strides a byte
  // too short.
  EXPECT_FALSE(Rgb24ToRgb32(small.data(), small.data(), 3, 3, 1, 1, 0));
  EXPECT_FALSE(Rgb24ToRgb32(small.data(), small.data(), 4, 2, 1, 1, 0));
}

}  // namespace
