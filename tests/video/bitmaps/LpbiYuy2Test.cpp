// 24-bit pictures to YUY2 and back: exact bytes for known colours, odd
// widths (the last pixel pairs with itself), both row orders.
#include "video/bitmaps/LpbiYuy2.h"

#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lpbitest;

namespace {

// Converts small pictures to YUY2 and back and compares the bytes, with pixels held in the blue,
// green, red order of a DIB. Four YUY2 bytes describe two neighbouring pixels: a brightness for
// each, at bytes 0 and 2, and one shared chroma pair at bytes 1 and 3. YUY2 rows run from the top,
// whatever the picture's own row order.
struct Colour {
  uint8_t b, g, r;
};

TEST(LpbiYuy2, KnownColoursGiveTheirBytesBothWays) {
  struct Case {
    const char* what;
    Colour in;
    uint8_t y, u, v;
    // Kept apart from the input because the round trip is not exact for all colours: pure red
    // comes back with blue 1.
    Colour back;
  } cases[] = {
      {"black", {0, 0, 0}, 16, 128, 128, {0, 0, 0}},
      {"white", {255, 255, 255}, 235, 128, 128, {255, 255, 255}},
      {"red", {0, 0, 255}, 81, 91, 240, {1, 0, 255}},
      {"mid grey", {128, 128, 128}, 126, 128, 128, {128, 128, 128}},
  };
  for (int height : {2, -2}) {
    for (int width : {1, 2, 3}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " width " + std::to_string(width) + (height < 0 ? " top-down" : ""));
        Block picture(width, height, 24, 0);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.at(x, y);
            p[0] = c.in.b, p[1] = c.in.g, p[2] = c.in.r;
          }
        const size_t stride = Yuy2Stride(width);
        ASSERT_EQ((2u * width + 3) & ~3u, stride);
        // No expected byte equals 0xEE, so a byte the conversion leaves out shows up as a
        // mismatch.
        std::vector<uint8_t> yuy2(stride * 2, 0xEE);
        ASSERT_TRUE(ConvertLpbi24ToYuy2(picture.header(), picture.pixels(), yuy2.data()));
        // The pair count rounds up: width 3 gives two pairs, and the second repeats pixel 2, so
        // its bytes 0 and 2 still agree.
        for (int row = 0; row < 2; ++row)
          for (int pair = 0; pair < (width + 1) / 2; ++pair) {
            const uint8_t* q = yuy2.data() + stride * row + 4 * pair;
            EXPECT_EQ(c.y, q[0]);
            EXPECT_EQ(c.u, q[1]);
            EXPECT_EQ(c.y, q[2]);
            EXPECT_EQ(c.v, q[3]);
          }
        Block back(width, height, 24, 0x77);
        ASSERT_TRUE(ConvertYuy2ToLpbi24(yuy2.data(), back.header(), back.pixels()));
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < width; ++x) {
            const uint8_t* p = back.at(x, y);
            EXPECT_EQ(c.back.b, p[0]);
            EXPECT_EQ(c.back.g, p[1]);
            EXPECT_EQ(c.back.r, p[2]);
          }
        // Row padding of the picture is left alone.
        if (back.stride > 3u * width) EXPECT_EQ(0x77, back.pixels()[3 * width]);
      }
    }
  }
}

TEST(LpbiYuy2, RowsRunTopDownAndPairsShareTheirChroma) {
  // A bottom-up 2 × 2 picture: top row white, bottom row black; the pair of
  // the top row is YUY2 row 0. A black-white pair shares one chroma.
  Block picture(2, 2, 24, 0);
  for (int x = 0; x < 2; ++x) std::fill(picture.at(x, 0), picture.at(x, 0) + 3, 255);
  std::vector<uint8_t> yuy2(8);
  ASSERT_TRUE(ConvertLpbi24ToYuy2(picture.header(), picture.pixels(), yuy2.data()));
  // White comes first although a bottom-up picture stores its top row last in memory.
  EXPECT_EQ((std::vector<uint8_t>{235, 128, 235, 128, 16, 128, 16, 128}), yuy2);
  Block pair(2, 1, 24, 0);
  std::fill(pair.at(1, 0), pair.at(1, 0) + 3, 255);
  // One row of one pair rewrites just the first four bytes, so the checks below stay within them.
  ASSERT_TRUE(ConvertLpbi24ToYuy2(pair.header(), pair.pixels(), yuy2.data()));
  EXPECT_EQ(16, yuy2[0]);
  EXPECT_EQ(235, yuy2[2]);
  EXPECT_EQ(128, yuy2[1]);
  EXPECT_EQ(128, yuy2[3]);
}

// A wrong depth is refused in both directions, and so is a null input pointer.
TEST(LpbiYuy2, OnlyUncompressed24BitPicturesConvert) {
  Block mono(2, 2, 8), colour(2, 2, 24);
  std::vector<uint8_t> yuy2(16);
  EXPECT_FALSE(ConvertLpbi24ToYuy2(mono.header(), mono.pixels(), yuy2.data()));
  EXPECT_FALSE(ConvertYuy2ToLpbi24(yuy2.data(), mono.header(), mono.pixels()));
  EXPECT_FALSE(ConvertLpbi24ToYuy2(colour.header(), nullptr, yuy2.data()));
  EXPECT_FALSE(ConvertYuy2ToLpbi24(nullptr, colour.header(), colour.pixels()));
}

}  // namespace
