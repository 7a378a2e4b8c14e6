// Packed-DIB layout: headers the helpers write (read back at their byte
// offsets), the measuring rules on hand-made headers, allocation balance in
// the typed memory counters, and refusal of headers that lie or overflow.
#include "video/bitmaps/LpbiLayout.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lpbitest;

namespace {

// One row of the table: make builds a block, memoryType names the counter its bytes are booked
// under, and blockBytes is the exact growth expected there. The remaining fields are the header
// values to read back.
struct MadeHeader {
  const char* what;
  BITMAPINFOHEADER* (*make)();
  int32_t memoryType;
  uint32_t blockBytes;
  int32_t width, height;
  uint16_t bits;
  uint32_t sizeImage, clrUsed;
};

TEST(LpbiLayout, HelpersWriteTheDocumentedHeaderBytes) {
  const MadeHeader cases[] = {
      {"24-bit 3x2: rows of 12 bytes", [] { return CreateLpbi(3, 2, 24, MEMTYPE_VIDEO); }, MEMTYPE_VIDEO, 40 + 24, 3, 2,
       24, 24, 0},
      {"1x1 8-bit: no table", [] { return CreateLpbi(1, 1, 8, MEMTYPE_GRAPHICS); }, MEMTYPE_GRAPHICS, 44, 1, 1, 8, 4,
       0},
      {"top-down keeps its sign", [] { return CreateLpbi(5, -3, 32, MEMTYPE_VIDEO); }, MEMTYPE_VIDEO, 40 + 60, 5, -3,
       32, 60, 0},
      {"AllocLpbi with 4 colours",
       [] {
         // AllocLpbi hands the block out through its first argument and returns its whole size.
         // Three 8-bit pixels round up to a 4-byte row, so two rows after a 16-byte table give 40
         // + 16 + 8 = 64.
         BITMAPINFOHEADER* b = nullptr;
         EXPECT_EQ(40u + 16 + 4 * 2, AllocLpbi(&b, 3, 2, 8, 4));
         return b;
       },
       MEMTYPE_DIB, 40 + 16 + 8, 3, 2, 8, 8, 4},
      {"grey header of 1-bit", [] { return CreateLpbiHeader(7, 7, 1); }, MEMTYPE_GRAPHICS, 48, 7, 7, 1, 28, 2},
  };
  for (const MadeHeader& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter is shared by the whole program, so only the difference from this starting value
    // is compared.
    const int32_t before = Memory[c.memoryType].load();
    BITMAPINFOHEADER* block = c.make();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(before + static_cast<int32_t>(c.blockBytes), Memory[c.memoryType].load());
    EXPECT_EQ(40u, Get32(block, 0));
    EXPECT_EQ(static_cast<uint32_t>(c.width), Get32(block, 4));
    // The cast keeps the bit pattern, so a height of -3 is compared as 0xFFFFFFFD and the top-down
    // sign is checked too.
    EXPECT_EQ(static_cast<uint32_t>(c.height), Get32(block, 8));
    EXPECT_EQ(1u, Get16(block, 12));
    EXPECT_EQ(c.bits, Get16(block, 14));
    EXPECT_EQ(0u, Get32(block, 16));
    // The grey header shows that biSizeImage does not tell what the block holds. It describes
    // seven rows of 4 bytes, 28 in all, while its 48 bytes are just the header and two 4-byte
    // colours.
    EXPECT_EQ(c.sizeImage, Get32(block, 20));
    EXPECT_EQ(0u, Get32(block, 24));
    EXPECT_EQ(0u, Get32(block, 28));
    EXPECT_EQ(c.clrUsed, Get32(block, 32));
    EXPECT_EQ(0u, Get32(block, 36));
    // Each maker has its own release call, and FreeLpbi also clears the caller's pointer. The grey
    // header shares MEMTYPE_GRAPHICS with the 1x1 case, so it is told apart by its function
    // pointer at index 4; reordering the table means changing that index.
    if (c.memoryType == MEMTYPE_DIB) {
      FreeLpbi(&block);
      EXPECT_EQ(nullptr, block);
    } else if (c.make == cases[4].make) {
      FreeLpbiHeader(block);
    } else {
      FreeLpbiBlock(block, c.memoryType);
    }
    EXPECT_EQ(before, Memory[c.memoryType].load()) << "freed with the size it was taken with";
  }
}

// A refused picture gives a null block from the Create functions and a size of 0 from AllocLpbi.
TEST(LpbiLayout, CreationRefusesEmptyAndOverflowingPictures) {
  EXPECT_EQ(nullptr, CreateLpbi(0, 5, 24, MEMTYPE_VIDEO));
  EXPECT_EQ(nullptr, CreateLpbi(5, 0, 24, MEMTYPE_VIDEO));
  EXPECT_EQ(nullptr, CreateLpbi(5, 5, 0, MEMTYPE_VIDEO));
  EXPECT_EQ(nullptr, CreateLpbiHeader(0, 1, 8));
  // 70000 × 70000 × 4 bytes wraps a 32-bit size to something small.
  EXPECT_EQ(nullptr, CreateLpbi(70000, 70000, 32, MEMTYPE_VIDEO));
  // Here the row alone is too long: 2147483647 × 4 is about 8 GiB, so the width has to be checked
  // before it is multiplied by the height.
  EXPECT_EQ(nullptr, CreateLpbi(INT32_MAX, 1, 32, MEMTYPE_VIDEO));
  BITMAPINFOHEADER* b = nullptr;
  // A negative height must be measured by its absolute value, or the product would turn negative
  // and slip under an upper limit.
  EXPECT_EQ(0u, AllocLpbi(&b, 70000, -70000, 32, 0));
  EXPECT_EQ(nullptr, b);
  EXPECT_EQ(0u, AllocLpbi(nullptr, 1, 1, 24, 0));
}

// Several of these functions write a default back into the header they measure, so the blocks are
// writable and the stored fields are read back after the call.
TEST(LpbiLayout, MeasuringFollowsTheSizeRules) {
  {  // biSize 0 reads as 40 and carries 40 afterwards
    Block b(2, 2, 24);
    Put32(b.bytes, 0, 0);
    EXPECT_EQ(40u, GetLpbiHeaderSize(b.header()));
    EXPECT_EQ(40u, Get32(b.bytes.data(), 0));
  }
  {  // 8-bit, biClrUsed 0: 256 colours for palettes, no table in the block
    // Two notions of the table meet here. GetLpbiColorTableSize counts 256 × 4 = 1024 bytes, and
    // GetLpbiBits skips them; GetLpbiTableBytes counts what biClrUsed says is present, and
    // GetLpbiPixels starts right after the header. The GetLpbiBits address is only compared, as it
    // lies beyond this small picture.
    Block b(4, 1, 8);
    EXPECT_EQ(256u, GetLpbiColorCount(b.header()));
    EXPECT_EQ(256u, GetLpbiNumColors(b.header()));
    EXPECT_EQ(1024u, GetLpbiColorTableSize(b.header()));
    EXPECT_EQ(0u, GetLpbiTableBytes(b.header()));
    EXPECT_EQ(b.bytes.data() + 40, GetLpbiPixels(b.header()));
    EXPECT_EQ(b.bytes.data() + 40 + 1024, GetLpbiBits(b.header()));
  }
  {  // 24-bit 3 × -2 with biSizeImage 0 becomes 24 and stores it
    // A row of 72 bits takes 12 bytes, and the height counts without its sign: 2 × 12 = 24, plus
    // 40 for the header gives 64.
    Block b(3, -2, 24, 0, 0, 0);
    EXPECT_EQ(24u, GetLpbiImageSize(b.header()));
    EXPECT_EQ(24u, Get32(b.bytes.data(), 20));
    EXPECT_EQ(64u, GetLpbiTotalSize(b.header()));
  }
  {  // 101 × 3: stride 304, 912 bytes; a negative width has no size
    Block b(101, 3, 24, 0, 0, 0);
    EXPECT_EQ(912u, GetLpbiImageSize(b.header()));
    // The block is built with a valid width, which is then overwritten, so the buffer itself is
    // never sized from -101.
    Block n(1, 3, 24, 0, 0, 0);
    Put32(n.bytes, 4, static_cast<uint32_t>(-101));
    EXPECT_EQ(0u, GetLpbiImageSize(n.header()));
    EXPECT_EQ(0, GetLpbiWidth(n.header()));
  }
  {  // run-length with biSizeImage 0: 0, nothing stored
    // The length of run-length data depends on its contents, so it can't be worked out from width
    // and height. The same compression is then tried with 24 bits, since BI_RLE8 belongs to 8-bit
    // pixels only.
    Block b(4, 4, 8, 0, 0, 0);
    Put32(b.bytes, 16, BI_RLE8);
    EXPECT_EQ(0u, GetLpbiImageSize(b.header()));
    EXPECT_EQ(0u, Get32(b.bytes.data(), 20));
    EXPECT_TRUE(IsLpbiCompressionValid(b.header()));
    Put16(b.bytes, 14, 24);
    EXPECT_FALSE(IsLpbiCompressionValid(b.header()));
  }
  {  // bit fields: 12 mask bytes
    // The three 4-byte masks are really in the block, so both table measures agree here, unlike in
    // the 8-bit case.
    Block b(2, 2, 16, 0, 0);
    Put32(b.bytes, 16, BI_BITFIELDS);
    EXPECT_EQ(12u, GetLpbiColorTableSize(b.header()));
    EXPECT_EQ(12u, GetLpbiTableBytes(b.header()));
  }
  {  // a core header (12 bytes) with 4 bits: 16 colours
    // A core header keeps width and height as 16-bit values at 4 and 6, and its bit count at 10
    // instead of 14. The buffer has 40 bytes so that viewing it as the longer structure stays
    // inside it.
    std::vector<uint8_t> core(40, 0);
    Put32(core, 0, 12);
    Put16(core, 4, 8);
    Put16(core, 6, 8);
    Put16(core, 8, 1);
    Put16(core, 10, 4);
    auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(core.data());
    EXPECT_FALSE(IsLpbiInfoHeader(h));
    EXPECT_EQ(16u, GetLpbiColorCount(h));
  }
  EXPECT_EQ(0, GetLpbiAbsHeight(nullptr));
  EXPECT_EQ(0u, GetLpbiColorCount(nullptr));
  // The size is both returned and stored through the second argument: 12 - 2 = 10 wide, 5 - 3 = 2
  // high.
  RECT r{2, 3, 12, 5};
  SIZE s{};
  EXPECT_EQ(10, GetRectSize(&r, &s).cx);
  EXPECT_EQ(2, s.cy);
}

TEST(LpbiLayout, GreyRampSpansBlackToWhite) {
  BITMAPINFOHEADER* one = CreateLpbiHeader(3, 3, 1);
  ASSERT_NE(nullptr, one);
  // The table follows the 40-byte header, four bytes an entry: blue, green, red and a reserved
  // zero. One bit gives just the two ends of the ramp.
  const uint8_t* t = reinterpret_cast<const uint8_t*>(one) + 40;
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}), std::vector<uint8_t>(t, t + 8));
  FreeLpbiHeader(one);
  BITMAPINFOHEADER* eight = CreateLpbiHeader(3, 3, 8);
  ASSERT_NE(nullptr, eight);
  t = reinterpret_cast<const uint8_t*>(eight) + 40;
  // With 256 entries the level equals the index; 4 × i + 2 is the red byte of entry i.
  for (int i : {0, 1, 128, 255}) EXPECT_EQ(i, t[4 * i + 2]) << i;
  FreeLpbiHeader(eight);
  // A table of one colour has a start but no end to ramp to. The 99 put there first shows that the
  // entry is really written as black.
  Block single(1, 1, 8, 0, 1);
  single.bytes[40] = 99;
  EXPECT_TRUE(SetLpbiGrayPalette(single.header()));
  EXPECT_EQ(0, single.bytes[40]);
  EXPECT_FALSE(InitLpbiHeader(single.header(), 0, 1, 8, 0, false));
  EXPECT_FALSE(SetLpbiHeader(single.header(), 1, 0, 8, 0, 0, 0, 0, 0, 0));
}

TEST(LpbiLayout, CloneCopiesOnlyBlocksOfTheSameLayout) {
  // The 0x5A fill makes the pixels recognisable, so comparing all 64 bytes covers both the header
  // and the copied rows.
  Block plain(3, 2, 24, 0x5A);
  BITMAPINFOHEADER* copy = CloneLpbi(plain.header(), plain.pixels(), MEMTYPE_VIDEO);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, std::memcmp(copy, plain.bytes.data(), plain.bytes.size()));
  FreeLpbiBlock(copy, MEMTYPE_VIDEO);

  // A colour table makes the layouts differ: a fresh header, pixels not copied.
  Block palette(3, 2, 8, 0x5A, 16);
  // The caller can't tell from the result whether pixels were copied: the clone is not null here
  // either, but its header has biClrUsed 0 instead of 16.
  copy = CloneLpbi(palette.header(), palette.pixels(), MEMTYPE_VIDEO);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0u, copy->biClrUsed);
  FreeLpbiBlock(copy, MEMTYPE_VIDEO);

  // A biSizeImage larger than the rows: never read past the source's rows.
  Block lying(3, 2, 24, 0x5A, 0, 4096);
  // The clone gets the size worked out from its rows, 2 × 12 = 24, and not the 4096 the source
  // claims.
  copy = CloneLpbi(lying.header(), lying.pixels(), MEMTYPE_VIDEO);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(24u, copy->biSizeImage);
  FreeLpbiBlock(copy, MEMTYPE_VIDEO);
  EXPECT_EQ(nullptr, CloneLpbi(plain.header(), nullptr, MEMTYPE_VIDEO));
}

// A usable header needs a size that fits and at least as many bytes as its rows take. INT32_MIN is
// listed because it has no positive counterpart in 32 bits, so taking its absolute value would
// overflow.
TEST(LpbiLayout, GeometryRefusesHeadersThatDisagreeWithTheirRows) {
  struct Case {
    const char* what;
    int32_t width, height;
    uint16_t bits;
    uint32_t compression;
    // Wider than the header field so that -1 can mean "exactly the rows" without taking away a
    // real 32-bit value.
    int64_t sizeImage;
    bool usable;
  } cases[] = {
      {"exact", 3, 2, 24, BI_RGB, -1, true},
      {"biSizeImage 0 is computed", 3, 2, 24, BI_RGB, 0, true},
      {"biSizeImage larger (file padding)", 3, 2, 24, BI_RGB, 100, true},
      {"biSizeImage short of the rows", 3, 2, 24, BI_RGB, 23, false},
      {"width x height x bytes beyond 2 GiB", 70000, 70000, 32, BI_RGB, 0, false},
      {"height INT32_MIN", 1, INT32_MIN, 8, BI_RGB, 0, false},
      {"zero width", 0, 2, 24, BI_RGB, 0, false},
      {"run-length", 3, 2, 8, BI_RLE8, 0, false},
      {"no depth", 3, 2, 0, BI_RGB, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The block stays a 1x1 picture while its header is patched, so the answer has to come from
    // the header fields alone.
    Block b(1, 1, 8);
    Put32(b.bytes, 4, static_cast<uint32_t>(c.width));
    Put32(b.bytes, 8, static_cast<uint32_t>(c.height));
    Put16(b.bytes, 14, c.bits);
    Put32(b.bytes, 16, c.compression);
    // The factor 2 is the height of the one case marked -1: 12 × 2 = 24 bytes. That makes 23 in
    // the later case exactly one byte short.
    Put32(b.bytes, 20, c.sizeImage < 0 ? static_cast<uint32_t>(Stride(c.width, c.bits) * 2) : uint32_t(c.sizeImage));
    LpbiGeometry g;
    EXPECT_EQ(c.usable, GetLpbiGeometry(b.header(), &g));
  }
}

}  // namespace
