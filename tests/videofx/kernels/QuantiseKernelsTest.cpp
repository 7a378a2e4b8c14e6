// The blend back, the quantising and the colour shifts: plain and vector
// paths side by side on pictures of one pixel, odd widths with row padding,
// and widths long enough for the vector blocks.
#include "videofx/kernels/ImageKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Runs the plain and the vector path of each pixel kernel on equal copies of a repeatable byte
// pattern and compares both with a formula worked out in the test. The kernels write in place, so
// the untouched input is kept to compute the expected bytes. Quantising and colour shifts must
// agree exactly on both paths, while the blend's vector blocks may come out one lower. Refused
// arguments are checked at the end of the blend and colour shift tests.
struct Size {
  int32_t width, height;
};

// A linear congruential generator whose unsigned arithmetic wraps by definition. The top byte is
// taken because the low bits of such a generator repeat quickly. The same length and seed give the
// same bytes.
std::vector<BYTE> Pattern(size_t n, uint32_t seed) {
  std::vector<BYTE> bytes(n);
  uint32_t s = seed;
  for (auto& b : bytes) {
    s = s * 1664525u + 1013904223u;
    b = static_cast<BYTE>(s >> 24);
  }
  return bytes;
}

// 16-byte aligned storage with the pixels `offset` bytes in, so that the
// vector path meets each start alignment.
struct Buffer {
  std::vector<BYTE> storage;
  BYTE* data;
  Buffer(const std::vector<BYTE>& bytes, size_t offset) : storage(bytes.size() + 32) {
    auto base = reinterpret_cast<uintptr_t>(storage.data());
    // The outer % 16 turns a step of 16 into 0 when the storage is already aligned; a remainder of
    // 5 gives a step of 11. The 32 spare bytes leave room for up to 15 of alignment plus the
    // offset. The pointer is valid only while this object's storage stays in place.
    data = storage.data() + ((16 - base % 16) % 16) + offset;
    std::copy(bytes.begin(), bytes.end(), data);
  }
};

TEST(Blend, EveryByteButTheLastRowsPaddingMixesByTheAmountAndTheVectorBlocksShiftEachTerm) {
  const Size sizes[] = {{1, 1}, {5, 3}, {7, 2}, {33, 4}};
  const int32_t amounts[] = {0, 1, 12345, 16384, 32767};
  bool blockBelow = false;
  for (const Size size : sizes) {
    const size_t row = Row24Bytes(size.width), total = row * size.height;
    // Padding between rows is blended too, and only the last row stops at its pixels: 5 × 3 with
    // 16-byte rows covers 2 × 16 + 15 = 47 of 48 bytes.
    const size_t covered = (size.height - 1) * row + size.width * 3;
    const auto destination = Pattern(total, 1), source = Pattern(total, 2);
    for (const int32_t a : amounts) {
      for (size_t offset : {size_t{0}, size_t{3}}) {
        Buffer plain(destination, offset), vector(destination, offset);
        ASSERT_TRUE(Blend_C(plain.data, source.data(), a, size.width, size.height));
        ASSERT_TRUE(Blend_SSE2(vector.data, source.data(), a, size.width, size.height));
        // Single bytes until the destination is 8-byte aligned, then 32-byte
        // blocks, then single bytes.
        const size_t head = std::min(covered, (8 - reinterpret_cast<uintptr_t>(vector.data) % 8) % 8);
        const size_t blocksEnd = head + (covered - head) / 32 * 32;
        for (size_t i = 0; i < total; ++i) {
          const int32_t d = destination[i], s = source[i];
          int32_t single = (s * (32767 - a) + d * a) >> 15;
          // Each term loses its fraction before the sum, so a block can be one lower. With s =
          // 100, d = 51 and a = 16384 the terms are 49.99 and 25.5: the single form gives 75, the
          // block 49 + 25 = 74.
          int32_t block = ((2 * s * (32767 - a)) >> 16) + ((2 * d * a) >> 16);
          if (i >= covered) single = block = d;  // the last row's padding
          ASSERT_EQ(single, plain.data[i]) << size.width << "x" << size.height << " a " << a << " byte " << i;
          const int32_t expected = i >= head && i < blocksEnd ? block : single;
          ASSERT_EQ(expected, vector.data[i]) << size.width << "x" << size.height << " a " << a << " byte " << i;
          EXPECT_LE(single - vector.data[i], 1);
          if (vector.data[i] + 1 == single) blockBelow = true;
        }
      }
    }
  }
  // Without one such byte the test could not tell the block rounding from the plain one.
  EXPECT_TRUE(blockBelow) << "the block rounding shows somewhere";
}

TEST(Blend, FullAmountGivesTheDestinationLessOneForEveryByteAboveZero) {
  std::vector<BYTE> d(Row24Bytes(5) * 2), s(d.size(), 200);
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<BYTE>(i * 17);
  auto plain = d;
  ASSERT_TRUE(Blend_C(plain.data(), s.data(), 32767, 5, 2));
  // The source has weight 0 here, and d × 32767 / 32768 falls just short of d, so the shift rounds
  // it down to d - 1. The bound ends at the last row's 15 pixel bytes.
  for (size_t i = 0; i < Row24Bytes(5) + 15; ++i) EXPECT_EQ(d[i] ? d[i] - 1 : 0, plain[i]) << i;
  // Amounts run from 0 to 32767; values on either side are refused, as is a width of 0.
  EXPECT_FALSE(Blend_C(plain.data(), s.data(), 32768, 5, 2));
  EXPECT_FALSE(Blend_SSE2(plain.data(), s.data(), -1, 5, 2));
  EXPECT_FALSE(Blend(plain.data(), s.data(), 100, 0, 2));
}

TEST(Quantise, MaskAndOffsetAndThresholdMapEveryByteTheSameOnBothPaths) {
  struct Case {
    BYTE mask, offset;
  } cases[] = {{0xE0, 31}, {0xC0, 63}};
  // The lengths lie below, at and just above 32 bytes, and 100 leaves a tail of 4 after three such
  // blocks.
  for (size_t n : {size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{100}}) {
    const auto bytes = Pattern(n, static_cast<uint32_t>(n));
    for (const Case c : cases) {
      auto plain = bytes, vector = bytes;
      MaskAndOffset_C(plain.data(), n, c.mask, c.offset);
      MaskAndOffset_SSE2(vector.data(), n, c.mask, c.offset);
      for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(static_cast<BYTE>(c.offset + (bytes[i] & c.mask)), plain[i]) << n << " " << i;
        ASSERT_EQ(plain[i], vector[i]) << n << " " << i;
      }
    }
    auto plain = bytes, vector = bytes;
    Threshold_C(plain.data(), n);
    Threshold_SSE2(vector.data(), n);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(bytes[i] >= 128 ? 255 : 0, plain[i]);
      ASSERT_EQ(plain[i], vector[i]);
    }
  }
  // The edges: 0 → 31 and 255 → 255 for the weak step; 127 → 0, 128 → 255.
  std::vector<BYTE> edges(40, 0);
  edges[1] = 255;
  edges[2] = 127;
  edges[3] = 128;
  auto weak = edges;
  MaskAndOffset_SSE2(weak.data(), weak.size(), 0xE0, 31);
  EXPECT_EQ(31, weak[0]);
  EXPECT_EQ(255, weak[1]);
  auto strong = edges;
  Threshold_SSE2(strong.data(), strong.size());
  EXPECT_EQ(0, strong[2]);
  EXPECT_EQ(255, strong[3]);
}

TEST(ColorShift, EachKindMovesOrMasksTheChannelsOfEveryPixelAndLeavesThePadding) {
  const Size sizes[] = {{1, 1}, {5, 3}, {17, 2}, {33, 3}};
  for (const Size size : sizes) {
    const int32_t stride = static_cast<int32_t>(Row24Bytes(size.width));
    const auto picture = Pattern(static_cast<size_t>(stride) * size.height, 9);
    for (int32_t kind = 1; kind <= 3; ++kind) {
      auto plain = picture, vector = picture;
      ASSERT_TRUE(ColorShift_C(kind, plain.data(), stride, size.width, size.height));
      ASSERT_TRUE(ColorShift_SSE2(kind, vector.data(), stride, size.width, size.height));
      for (int32_t y = 0; y < size.height; ++y) {
        for (int32_t x = 0; x < stride; ++x) {
          const size_t i = static_cast<size_t>(y) * stride + x;
          int32_t expected = picture[i];
          if (x < size.width * 3) {
            // Reads the pixel from the untouched picture, since a shift in place overwrites
            // channels that the other bytes still need.
            const BYTE* p = &picture[static_cast<size_t>(y) * stride + (x / 3) * 3];
            const int32_t b = p[0], g = p[1], r = p[2];
            // Rows are the kinds 1 to 3, columns the bytes of a pixel in blue, green, red order. A
            // pixel (10, 20, 30) becomes (20, 30, 10) with kind 1 and (30, 10, 20) with kind 2;
            // kind 3 turns 255, 255, 255 into 112, 112, 224.
            const int32_t shifted[3][3] = {{g, r, b}, {r, b, g}, {b & 0x70, g & 0x70, r & 0xE0}};
            expected = shifted[kind - 1][x % 3];
          }
          ASSERT_EQ(expected, plain[i]) << size.width << "x" << size.height << " kind " << kind << " byte " << i;
          ASSERT_EQ(expected, vector[i]) << size.width << "x" << size.height << " kind " << kind << " byte " << i;
        }
      }
    }
    // Shift 1 three times gives the picture back.
    auto again = picture;
    for (int i = 0; i < 3; ++i) ColorShift_SSE2(1, again.data(), stride, size.width, size.height);
    // Kind 1 rotates three channels by one place, so three passes restore them; comparing whole
    // buffers includes the padding.
    EXPECT_EQ(picture, again);
  }
  std::vector<BYTE> small(16);
  // Kind 4 does not exist, and a stride of 14 is shorter than the 15 bytes that five pixels need.
  EXPECT_FALSE(ColorShift(4, small.data(), 16, 5, 1));
  EXPECT_FALSE(ColorShift(1, small.data(), 14, 5, 1));
}

}  // namespace
