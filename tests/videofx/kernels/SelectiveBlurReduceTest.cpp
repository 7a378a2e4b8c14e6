// The selective blur and the area reducer against their formulas; the
// reducer's fixed-point vector path against its plain division.
#include "video/bitmaps/IplBridge.h"
#include "video/bitmaps/LpbiLayout.h"
#include "videofx/kernels/ImageKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A linear congruential generator, so a seed gives the same bytes on every run. The values spread
// around 100: the default 256 yields -28 to 227, and the cast wraps the negatives to 228 to 255,
// so each byte value can occur. A spread of 60 yields 70 to 129.
std::vector<BYTE> Pattern(size_t n, uint32_t seed, int spread = 256) {
  std::vector<BYTE> bytes(n);
  uint32_t s = seed;
  for (auto& b : bytes) {
    // The multiplication wraps modulo 2^32, which is defined for unsigned numbers. The next line
    // takes the top byte, because the low bits of such a generator repeat after short periods.
    s = s * 1664525u + 1013904223u;
    b = static_cast<BYTE>(100 + static_cast<int>((s >> 24) % spread) - spread / 2);
  }
  return bytes;
}

// The expected byte is computed here independently of the kernels, and both of them must hit it
// exactly. The 1x1 case is nothing but border; the 3x3 case with radius 1 has a single inner
// pixel.
TEST(SelectiveBlur, InsideTheBorderEachChannelWeighsItsNeighboursByHowCloseTheyAre) {
  struct Case {
    int32_t width, height, radius, threshold;
  } cases[] = {{3, 3, 1, 20}, {5, 5, 2, 30}, {7, 4, 1, 255}, {9, 6, 2, 1}, {1, 1, 1, 10}, {21, 7, 2, 40},
               {30, 5, 1, 120}, {17, 9, 4, 16}};
  using Kernel = bool (*)(const BITMAPINFOHEADER*, const BYTE*, const BITMAPINFOHEADER*, BYTE*, int32_t, int32_t);
  for (const Case c : cases) {
    for (Kernel kernel : {&SelectiveBlur_C, &SelectiveBlur_SSE2}) {
      BITMAPINFOHEADER header = JXMakeDibHeader(c.width, c.height, 24);
      const size_t stride = Row24Bytes(c.width);
      // The narrow spread keeps neighbours at most 59 apart, so thresholds such as 16 or 40 let
      // some of them weigh in and shut others out.
      const auto source = Pattern(stride * c.height, 21, 60);
      // 0xEE is 238, outside the source's 70 to 129, so a border byte copied from the source would
      // be noticed as well as a blurred one.
      std::vector<BYTE> out(source.size(), 0xEE);
      ASSERT_TRUE(kernel(&header, source.data(), &header, out.data(), c.threshold, c.radius));
      const int32_t side = 2 * c.radius + 1;
      // The largest sum the weights can reach, when all neighbours equal the centre: radius 1 and
      // threshold 20 give 8 * 20 = 160.
      const int32_t a = (side * side - 1) * c.threshold;
      for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width * 3; ++x) {
          const size_t at = y * stride + x;
          const int32_t px = x / 3;
          // The window would leave the picture here, so the kernel has to skip these pixels. x
          // counts bytes and px pixels, and the radius applies to pixels.
          if (y < c.radius || y >= c.height - c.radius || px < c.radius || px >= c.width - c.radius) {
            ASSERT_EQ(0xEE, out[at]) << "border " << x << "," << y;
            continue;
          }
          const int32_t v = source[at];
          int32_t sw = 0, swn = 0;
          for (int32_t dy = -c.radius; dy <= c.radius; ++dy)
            for (int32_t dx = -c.radius; dx <= c.radius; ++dx) {
              if (!dx && !dy) continue;
              // Steps of three bytes stay within the same colour channel.
              const int32_t n = source[(y + dy) * stride + x + 3 * dx];
              // The weight falls with the difference and ends at zero: with threshold 20 and a
              // centre of 100, a neighbour of 110 weighs 10 and one of 120 nothing.
              const int32_t w = std::max(0, c.threshold - std::abs(v - n));
              sw += w;
              swn += w * n;
            }
          // The centre takes the weight its neighbours leave over, then the sum is divided by a
          // through the truncated factor 65536 / a. That rounds down: for a flat area of 100 and a
          // = 160 the factor is 409, and 16000 * 409 >> 16 is 99, not 100. A kernel that divides
          // exactly would fail here.
          const int32_t expected = std::min(255, ((v * (a - sw) + swn) * (65536 / a)) >> 16);
          ASSERT_EQ(expected, out[at]) << c.width << "x" << c.height << " r" << c.radius << " " << x << "," << y
                                       << (kernel == &SelectiveBlur_C ? " plain" : " vector");
        }
      }
    }
  }
}

TEST(SelectiveBlur, ThresholdZeroDoesNothingAndMismatchedHeadersAreRefused) {
  BITMAPINFOHEADER header = JXMakeDibHeader(5, 5, 24);
  std::vector<BYTE> source = Pattern(Row24Bytes(5) * 5, 3), out(source.size(), 7);
  // With threshold zero the weight total and so the divisor of the formula would be zero. The
  // kernels report success and leave the output alone.
  ASSERT_TRUE(SelectiveBlur_C(&header, source.data(), &header, out.data(), 0, 2));
  ASSERT_TRUE(SelectiveBlur_SSE2(&header, source.data(), &header, out.data(), 0, 1));
  EXPECT_EQ(std::vector<BYTE>(source.size(), 7), out);
  BITMAPINFOHEADER other = JXMakeDibHeader(5, 4, 24);
  EXPECT_FALSE(SelectiveBlur(&header, source.data(), &other, out.data(), 10, 1));
  BITMAPINFOHEADER lying = header;
  lying.biSizeImage = 20;  // fewer bytes than its rows
  EXPECT_FALSE(SelectiveBlur(&lying, source.data(), &header, out.data(), 10, 1));
  BITMAPINFOHEADER deep = JXMakeDibHeader(5, 5, 32);
  EXPECT_FALSE(SelectiveBlur(&deep, source.data(), &deep, out.data(), 10, 1));
  // Checked once more at the end, since the refused calls must not have written a partial picture
  // either.
  EXPECT_EQ(std::vector<BYTE>(source.size(), 7), out);
}

// The area average of one line by covered lengths: output j covers source
// [j × S / D, (j + 1) × S / D), sample i weighs its overlap (in units of
// 1 / D); the total over S, exactly or through 65536 / S.
std::vector<int32_t> AreaLine(const std::vector<int32_t>& in, int32_t outputs, bool fixed) {
  const int64_t count = static_cast<int64_t>(in.size());
  // Lines are never enlarged: asking 3 samples for 5 outputs gives 3.
  if (outputs > count) outputs = static_cast<int32_t>(count);
  std::vector<int32_t> out(outputs);
  for (int32_t j = 0; j < outputs; ++j) {
    int64_t total = 0;
    for (int64_t i = 0; i < count; ++i) {
      // Both intervals are scaled by the number of outputs so that they stay whole. For 7 samples
      // to 3 outputs, output 0 covers [0, 7): samples 0 and 1 weigh 3, sample 2 weighs 1, and the
      // weights add up to 7.
      const int64_t lo = std::max(i * outputs, j * count), hi = std::min((i + 1) * outputs, (j + 1) * count);
      if (hi > lo) total += in[i] * (hi - lo);
    }
    // The truncated factor can lose one: seven samples of 100 total 700, 65536 / 7 is 9362, and
    // 700 * 9362 >> 16 is 99 where the plain division gives 100. Counts that are powers of two up
    // to 65536 lose nothing.
    out[j] = static_cast<int32_t>(fixed ? (total * (65536 / count)) >> 16 : total / count);
  }
  return out;
}

// Owns the pixels and an IplImage header that points into them. A copied Picture would still point
// at the bytes of the one it was copied from, so the tests build each one in place.
struct Picture {
  int32_t width, height;
  size_t stride;
  std::vector<BYTE> bytes;
  IplImage image;
  Picture(int32_t w, int32_t h, uint32_t seed)
      : width(w), height(h), stride(Row24Bytes(w)), bytes(Pattern(Row24Bytes(w) * h, seed)) {
    image.nChannels = 3;
    image.width = w;
    image.height = h;
    image.widthStep = static_cast<int>(stride);
    image.imageData = image.imageDataOrigin = bytes.data();
  }
};

TEST(Reduce, EachDestinationPixelAveragesTheSourceAreaItCoversOnBothPaths) {
  struct Case {
    int32_t sw, sh, dw, dh;
  } cases[] = {{1, 1, 1, 1}, {7, 5, 3, 2}, {4, 4, 2, 2}, {5, 3, 5, 3}, {13, 9, 5, 4}, {3, 2, 5, 4}, {40, 7, 9, 3}};
  // Set when the two formulas differ on some byte of the cases. Without such a byte, the exact
  // comparison could not tell the vector path's rounding from the plain one.
  bool fixedBelow = false;
  for (const Case c : cases) {
    Picture source(c.sw, c.sh, 31);
    // A destination larger than the source gets the source's size, so 3x2 into 5x4 fills 3x2
    // pixels and leaves the rest.
    const int32_t ow = std::min(c.dw, c.sw), oh = std::min(c.dh, c.sh);
    for (bool fixed : {false, true}) {
      Picture destination(c.dw, c.dh, 32);
      // The destination starts with a pattern of its own, kept here to prove later that the bytes
      // outside the outputs still hold it.
      const std::vector<BYTE> before = destination.bytes;
      ASSERT_TRUE(fixed ? Reduce_SSE2(&source.image, &destination.image) : Reduce_C(&source.image, &destination.image));
      // Horizontal pass into bytes, then vertical, per channel.
      std::vector<std::vector<int32_t>> rows(c.sh);
      // The passes cannot be merged or swapped, because the first one truncates to whole bytes.
      // Rows 0, 1 and 1, 2 become 0 and 1 and then 0, while one average over the four would be 1.
      for (int32_t y = 0; y < c.sh; ++y) {
        rows[y].assign(ow * 3, 0);
        for (int32_t ch = 0; ch < 3; ++ch) {
          std::vector<int32_t> line(c.sw);
          for (int32_t x = 0; x < c.sw; ++x) line[x] = source.bytes[y * source.stride + 3 * x + ch];
          const auto reduced = AreaLine(line, ow, fixed);
          for (int32_t x = 0; x < ow; ++x) rows[y][3 * x + ch] = reduced[x];
        }
      }
      for (int32_t b = 0; b < ow * 3; ++b) {
        std::vector<int32_t> column(c.sh);
        for (int32_t y = 0; y < c.sh; ++y) column[y] = rows[y][b];
        const auto reduced = AreaLine(column, oh, fixed);
        for (int32_t y = 0; y < oh; ++y) {
          ASSERT_EQ(reduced[y], destination.bytes[y * destination.stride + b])
              << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " fixed " << fixed << " byte " << b << " row " << y;
          if (fixed) {
            // Both results start from the same column, which the fixed horizontal pass has already
            // rounded, so the difference shows the loss of the vertical pass alone.
            const auto exact = AreaLine(column, oh, false);
            EXPECT_LE(exact[y] - reduced[y], 1);
            if (exact[y] != reduced[y]) fixedBelow = true;
          }
        }
      }
      // Beyond the outputs nothing is written.
      for (int32_t y = 0; y < c.dh; ++y)
        for (size_t b = 0; b < destination.stride; ++b)
          if (y >= oh || b >= static_cast<size_t>(ow) * 3)
            ASSERT_EQ(before[y * destination.stride + b], destination.bytes[y * destination.stride + b]);
    }
  }
  EXPECT_TRUE(fixedBelow) << "the fixed-point path shows its rounding somewhere";
}

TEST(Reduce, RegionsOfInterestOnBothSidesAndOtherDepthsAreRefused) {
  Picture source(8, 6, 41), destination(6, 4, 42);
  // The source region starts at column 2, row 1 and is 4x4; the destination region starts at
  // column 1, row 1 and is 2x2. The index sums below carry these offsets.
  IplROI from{0, 2, 1, 4, 4}, to{0, 1, 1, 2, 2};
  source.image.roi = &from;
  destination.image.roi = &to;
  ASSERT_TRUE(Reduce_C(&source.image, &destination.image));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x)
      for (int32_t ch = 0; ch < 3; ++ch) {
        // Two exact halvings: (a + b) / 2 per pass, truncating.
        int32_t rowA = (source.bytes[(1 + 2 * y) * source.stride + 3 * (2 + 2 * x) + ch] +
                        source.bytes[(1 + 2 * y) * source.stride + 3 * (3 + 2 * x) + ch]) / 2;
        int32_t rowB = (source.bytes[(2 + 2 * y) * source.stride + 3 * (2 + 2 * x) + ch] +
                        source.bytes[(2 + 2 * y) * source.stride + 3 * (3 + 2 * x) + ch]) / 2;
        EXPECT_EQ((rowA + rowB) / 2, destination.bytes[(1 + y) * destination.stride + 3 * (1 + x) + ch]);
      }
  source.image.nChannels = 4;
  EXPECT_FALSE(Reduce(&source.image, &destination.image));
}

}  // namespace
