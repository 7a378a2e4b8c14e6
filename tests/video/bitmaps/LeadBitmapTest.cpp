// The imaging kit's bitmap value: made from a picture with its mask, written
// back as 24-bit colour and mask, copied into a new packed DIB, and tested
// for emptiness.
#include "video/bitmaps/LeadBitmap.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

using namespace lpbitest;

namespace {

// Runs once per row order, because the bitmap's lines are bottom-up either way: a top-down picture
// has to be turned over on the way in and again on the way out.
TEST(LeadBitmap, ColourAndMaskGoThereAndBack) {
  for (int height : {2, -2}) {
    SCOPED_TRACE(height < 0 ? "top-down" : "bottom-up");
    Block colour(3, height, 24), mask(3, height, 8);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        uint8_t* p = colour.at(x, y);
        p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 200;
        *mask.at(x, y) = static_cast<uint8_t>(10 * y + x);
      }
    LeadBitmap* bitmap = LpbiToLeadBitmap(colour.header(), colour.pixels(), mask.header(), mask.pixels(), true);
    ASSERT_NE(nullptr, bitmap);
    ASSERT_NE(nullptr, bitmap->alpha);
    // Three pixels of 3 bytes make 9, rounded up to the next multiple of 4.
    EXPECT_EQ(12u, bitmap->bytesPerLine);
    // Lines are bottom-up: line 0 is the picture's bottom row (y = 1).
    EXPECT_EQ(1, bitmap->data[1]);
    EXPECT_EQ(10, bitmap->alpha->data[0]);
    EXPECT_FALSE(IsLeadBitmapEmpty(bitmap->alpha.get()));
    bitmap->data[3 * 2 + 2] = 7;  // bottom row, x = 2, red
    bitmap->alpha->data[0] = 99;  // bottom row, x = 0
    Block colourBack(3, height, 24, 0x55), maskBack(3, height, 8, 0x55);
    // This call also frees the bitmap, so nothing may read it afterwards. The targets start as
    // 0x55 to show which bytes get written.
    LeadBitmapToLpbi(colourBack.header(), colourBack.pixels(), maskBack.header(), maskBack.pixels(), bitmap);
    // Blue was x = 2 and green y = 1; the red 7 is the byte changed in the bitmap. Pixel (0, 0)
    // below keeps its red of 200, which is 0xC8.
    EXPECT_EQ(0x070102u, colourBack.rgb(2, 1));
    EXPECT_EQ(0xC80000u, colourBack.rgb(0, 0));
    EXPECT_EQ(99, *maskBack.at(0, 1));
    EXPECT_EQ(2, *maskBack.at(2, 0));
    EXPECT_EQ(0x55, maskBack.pixels()[3]) << "the mask's row padding stays";
  }
}

TEST(LeadBitmap, RefusalsAndAWriteBackOfAnotherSizeLeaveThePictures) {
  Block colour(3, 2, 24, 1), mask(4, 2, 8, 1), mono(3, 2, 16);
  // Three refusals that return null: a mask 4 wide for a picture 3 wide, a 16-bit picture, and a
  // missing pixel pointer.
  EXPECT_EQ(nullptr, LpbiToLeadBitmap(colour.header(), colour.pixels(), mask.header(), mask.pixels(), true));
  EXPECT_EQ(nullptr, LpbiToLeadBitmap(mono.header(), mono.pixels(), nullptr, nullptr, false));
  EXPECT_EQ(nullptr, LpbiToLeadBitmap(colour.header(), nullptr, nullptr, nullptr, false));
  LeadBitmap* bitmap = LpbiToLeadBitmap(colour.header(), colour.pixels(), mask.header(), mask.pixels(), false);
  ASSERT_NE(nullptr, bitmap);
  EXPECT_EQ(nullptr, bitmap->alpha) << "alpha not wanted";
  Block wider(4, 2, 24, 9);
  const std::vector<uint8_t> before = wider.bytes;
  // The bitmap is 3 x 2 and the target 4 x 2, so nothing is written; the comparison takes in the
  // header and the padding too.
  LeadBitmapToLpbi(wider.header(), wider.pixels(), nullptr, nullptr, bitmap);
  EXPECT_EQ(before, wider.bytes);
}

TEST(LeadBitmap, NewPackedDibAndEmptiness) {
  Block mask(5, 3, 8, 0);
  LeadBitmap* bitmap = LpbiToLeadBitmap(mask.header(), mask.pixels(), nullptr, nullptr, false);
  ASSERT_NE(nullptr, bitmap);
  EXPECT_TRUE(IsLeadBitmapEmpty(bitmap));
  // Five 8-bit pixels lie in lines of 8 bytes, so bytes 5 to 7 are padding and must not count as
  // content. Byte 4, set next, is the last real pixel.
  bitmap->data[bitmap->bytesPerLine * 2 + 5] = 1;  // padding only
  EXPECT_TRUE(IsLeadBitmapEmpty(bitmap));
  bitmap->data[bitmap->bytesPerLine * 2 + 4] = 1;
  EXPECT_FALSE(IsLeadBitmapEmpty(bitmap));
  BITMAPINFOHEADER* block = LeadBitmapToNewLpbi(bitmap);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(40u, Get32(block, 0));
  EXPECT_EQ(5u, Get32(block, 4));
  EXPECT_EQ(3u, Get32(block, 8));
  EXPECT_EQ(8u, Get16(block, 14));
  EXPECT_EQ(24u, Get32(block, 20)) << "biSizeImage: 3 lines of 8";
  EXPECT_EQ(0u, Get32(block, 32)) << "biClrUsed";
  EXPECT_EQ(1, reinterpret_cast<uint8_t*>(block)[40 + 2 * 8 + 4]);
  FreeLpbiBlock(block, MEMTYPE_GRAPHICS);
  LeadBitmapToLpbi(nullptr, nullptr, nullptr, nullptr, bitmap);  // frees the handle
  // A bitmap that was never filled counts as empty and yields no DIB.
  LeadBitmap none;
  EXPECT_TRUE(IsLeadBitmapEmpty(&none));
  EXPECT_EQ(nullptr, LeadBitmapToNewLpbi(&none));
}

}  // namespace
