// Depth conversions: every source depth into 24 bits with exact colours,
// run-length sources whose runs skip pixels, and the lossless round trips
// between masks, colour and 32-bit pictures.
#include "video/bitmaps/LpbiConvert.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lpbitest;

namespace {

// Entry i goes to byte 40 + 4 * i, right behind the header. The block must have been made with
// room for the entries, which is the constructor's fifth argument; otherwise they land on the
// pixels.
void SetTable(Block& b, std::initializer_list<uint32_t> rgbs) {
  size_t i = 0;
  for (uint32_t rgb : rgbs) Put32(b.bytes, 40 + 4 * i++, rgb);  // RGBQUAD: blue, green, red, 0
}

// The block is built by a function when its case runs. `want` is indexed [y][x] and needs as many
// rows and columns as that block, since the loops take their limits from the block.
struct DepthCase {
  const char* what;
  std::function<Block()> make;
  // Expected 0x00RRGGBB of picture pixel (x, y), y from the top.
  std::vector<std::vector<uint32_t>> want;
};

TEST(LpbiConvert, EveryDepthBecomesExact24BitPixels) {
  const DepthCase cases[] = {
      {"1-bit, odd width", [] {
         Block b(3, 2, 1, 0, 2);
         SetTable(b, {0x000000, 0xFF8040});
         *b.at(0, 0) = 0xA0;  // 1 0 1
         *b.at(0, 1) = 0x40;  // 0 1 0
         return b;
       },
       {{0xFF8040, 0x000000, 0xFF8040}, {0x000000, 0xFF8040, 0x000000}}},
      {"4-bit", [] {
         // The high half of a byte is the left pixel: 0x12 0x30 reads as entries 1, 2, 3, and the
         // last half byte lies past the width.
         Block b(3, 1, 4, 0, 16);
         SetTable(b, {0, 0x111111, 0x222222, 0x333333});
         b.pixels()[0] = 0x12;
         b.pixels()[1] = 0x30;
         return b;
       },
       {{0x111111, 0x222222, 0x333333}}},
      {"8-bit top-down, index past the table is black", [] {
         // Two pixels still take a row of 4 bytes, so the second row starts at byte 4. Its index 7
         // has no entry in a table of two.
         Block b(2, -2, 8, 0, 2);
         SetTable(b, {0x0000FF, 0x00FF00});
         b.pixels()[0] = 1;  // top row in memory first
         b.pixels()[1] = 0;
         b.pixels()[4] = 7;
         b.pixels()[5] = 1;
         return b;
       },
       {{0x00FF00, 0x0000FF}, {0x000000, 0x00FF00}}},
      {"16-bit 5-5-5", [] {
         // Full 5-bit channels must become 255, not 31 * 8 = 248. 0x03FF is green 0x03E0 together
         // with blue 0x001F.
         Block b(2, 1, 16);
         Put16(b.bytes, 40, 0x7C00);  // red
         Put16(b.bytes, 42, 0x03FF);  // green + blue
         return b;
       },
       {{0xFF0000, 0x00FFFF}}},
      {"16-bit 5-6-5 bit fields", [] {
         // The three masks take the place of a colour table, so biClrUsed is set to 0 and the
         // pixel sits at 40 + 12 = 52.
         Block b(1, 1, 16, 0, 3);  // room for the 12 mask bytes
         Put32(b.bytes, 16, BI_BITFIELDS);
         Put32(b.bytes, 32, 0);
         Put32(b.bytes, 40, 0xF800);
         Put32(b.bytes, 44, 0x07E0);
         Put32(b.bytes, 48, 0x001F);
         Put16(b.bytes, 52, 0x07E0);
         return b;
       },
       {{0x00FF00}}},
      {"32-bit", [] {
         Block b(1, 1, 32);
         Put32(b.bytes, 40, 0xAA123456);
         return b;
       },
       {{0x123456}}},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.what);
    Block source = c.make();
    const int w = source.width, h = source.rows();
    // The pixels are the tail of the block, so this skips the header and whatever table or masks
    // follow it. The 8-bit case has 56 bytes and two rows of 4, which gives 48.
    const size_t pixelOffset = source.bytes.size() - source.stride * h;
    Block out(w, h, 24, 0xEE);
    EXPECT_TRUE(ConvertLpbiTo24(out.header(), out.pixels(), source.header(), source.bytes.data() + pixelOffset));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(c.want[y][x], out.rgb(x, y)) << x << "," << y;
  }
}

TEST(LpbiConvert, RunLengthSkipsStayZero) {
  // 4 × 2, 8 bits: bottom row "two of 1, delta right 1", end of bitmap.
  Block source(4, 2, 8, 0, 2);
  SetTable(source, {0x000000, 0x102030});
  // In pairs: 2, 1 paints two pixels with entry 1; 0, 2 is an escape whose next two bytes move 1
  // right and 0 up; 0, 1 ends the bitmap.
  const uint8_t runs[] = {2, 1, 0, 2, 1, 0, 0, 1};
  // Cuts the block to 56 bytes so that it ends with the last run byte, with no spare bytes behind
  // it.
  source.bytes.resize(40 + 8 + sizeof runs);
  std::memcpy(source.bytes.data() + 48, runs, sizeof runs);
  Put32(source.bytes, 16, BI_RLE8);
  Put32(source.bytes, 20, sizeof runs);
  Block out(4, 2, 24, 0xEE);
  // The result is the number of rows, 2, even though the runs paint in one of them. The target was
  // filled with 0xEE, so the zeros found below were written by the conversion.
  EXPECT_EQ(2, ConvertLpbiViaGdi(out.header(), out.pixels(), source.header(), source.bytes.data() + 48));
  EXPECT_EQ(0x102030u, out.rgb(0, 1));
  EXPECT_EQ(0x102030u, out.rgb(1, 1));
  for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {0, 0}, {3, 0}}) EXPECT_EQ(0u, out.rgb(x, y)) << x << "," << y;

  // A run that claims more bytes than biSizeImage holds stops at the end.
  Put32(source.bytes, 20, 3);
  EXPECT_EQ(2, ConvertLpbiViaGdi(out.header(), out.pixels(), source.header(), source.bytes.data() + 48));
}

TEST(LpbiConvert, MismatchedBlocksAreLeftUnwritten) {
  Block source(3, 2, 24, 0x11), other(5, 2, 24, 0xEE);
  const std::vector<uint8_t> before = other.bytes;
  EXPECT_FALSE(ConvertLpbiTo24(other.header(), other.pixels(), source.header(), source.pixels()));
  EXPECT_EQ(before, other.bytes);
  Block eight(3, 2, 8, 0, 256);  // with its colour table, which the conversion reads
  // The target is 5 wide and the source 3. This function reports the refusal as 0 rows.
  EXPECT_EQ(0, ConvertLpbiViaGdi(other.header(), other.pixels(), eight.header(), eight.pixels())) << "other size";

  // The graphics tally must return to this value, so the new block has to be freed under the same
  // memory type it was counted under.
  const int32_t before17 = Memory[MEMTYPE_GRAPHICS].load();
  BITMAPINFOHEADER* made = CreateLpbi24From(eight.header());
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(24, made->biBitCount);
  FreeLpbiBlock(made, MEMTYPE_GRAPHICS);
  EXPECT_EQ(before17, Memory[MEMTYPE_GRAPHICS].load());
}

TEST(LpbiConvert, MasksAndAlphaRoundTripExactly) {
  // Odd widths give the rows padding at both depths: a width of 3 takes 9 of 12 bytes in 24 bits
  // and 3 of 4 in 8 bits.
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {5, 3}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Block mask(w, h, 8), color(w, h, 24);
    for (size_t i = 0; i < mask.bytes.size() - 40; ++i) mask.pixels()[i] = static_cast<uint8_t>(i * 37 + 1);
    for (size_t i = 0; i < color.bytes.size() - 40; ++i) color.pixels()[i] = static_cast<uint8_t>(i * 11 + 5);

    // The caller owns the new block and frees it with the memory type passed here. The mask value
    // is found in the green byte, px[1], and packing must give it back unchanged.
    BITMAPINFOHEADER* wide = ExpandLpbi8To24(mask.header(), mask.pixels(), MEMTYPE_TEMPORARY);
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(0u, wide->biClrUsed);
    const auto* px = reinterpret_cast<const uint8_t*>(wide) + 40;
    EXPECT_EQ(mask.pixels()[0], px[1]);
    Block back(w, h, 8);
    EXPECT_TRUE(PackLpbi24To8(wide, px, back.header(), back.pixels()));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(*mask.at(x, y), *back.at(x, y));
    FreeLpbiBlock(wide, MEMTYPE_TEMPORARY);

    // No memory type is passed here, but the block is a temporary one and is freed as such below.
    BITMAPINFOHEADER* both = CombineLpbiWithAlpha(color.header(), color.pixels(), mask.header(), mask.pixels());
    ASSERT_NE(nullptr, both);
    EXPECT_EQ(32, both->biBitCount);
    Block color2(w, h, 24), mask2(w, h, 8);
    EXPECT_TRUE(SplitLpbi32(both, reinterpret_cast<uint8_t*>(both) + 40, color2.header(), color2.pixels(),
                            mask2.header(), mask2.pixels()));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(color.rgb(x, y), color2.rgb(x, y));
        EXPECT_EQ(*mask.at(x, y), *mask2.at(x, y));
      }
    FreeLpbiBlock(both, MEMTYPE_TEMPORARY);
  }
  Block color(3, 2, 24), narrow(2, 2, 8);
  // A mask 2 wide does not fit a picture 3 wide, so there is no block to free.
  EXPECT_EQ(nullptr, CombineLpbiWithAlpha(color.header(), color.pixels(), narrow.header(), narrow.pixels()));
}

}  // namespace

namespace {

// A claim of 0 stands for the depth's full count, 256 entries of 4 bytes at 8 bits. A palette is
// refused when the table needed is larger than the size passed in, as with 1000 entries claimed
// and 16 stored.
TEST(LpbiConvert, PaletteIsMadeOnlyFromATableInsideTheBlock) {
  struct Case {
    const char* what;
    int bits;
    uint32_t claimed;  // biClrUsed
    uint32_t stored;   // table entries the block really holds
    bool made;
  } cases[] = {
      {"16 colours, all there", 4, 16, 16, true},
      {"8 bits, depth's 256 colours", 8, 0, 256, true},
      {"header claims 1000 colours in a table of 16", 8, 1000, 16, false},
      {"depth's 256 colours, table of 2", 8, 0, 2, false},
      {"24 bits without a table", 24, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block b(2, 2, c.bits, 0, c.stored);
    // Written after the block is built, so that the header's claim can differ from the table
    // really there.
    Put32(b.bytes, 32, c.claimed);
    // The block's bytes end right after the table: the pixels live apart.
    HPALETTE palette = CreatePaletteFromLpbi(b.header(), 40 + b.table);
    EXPECT_EQ(c.made, palette != nullptr);
    // A palette that was made is a GDI object the caller must delete.
    if (palette) DeleteObject(palette);
  }
  EXPECT_EQ(nullptr, CreatePaletteFromLpbi(nullptr, 1024));
}

}  // namespace
