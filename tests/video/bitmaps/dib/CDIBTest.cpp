/*
 * Checks CDIB by comparing its memory block, header, colour table and pixels with values worked
 * out by hand. Input is built on the spot: packed blocks in memory, BMP files put together byte by
 * byte and a JPEG coded from known rows. Pixel rows lie bottom-up in memory, while Rgb and
 * GetPixelAddress count them from the top, and many expected values depend on that difference.
 * Refused input is tested for what it leaves behind as well: Create keeps the old picture,
 * ReadFromFile frees it. The tests of the shared capability record need to start with no CDIB
 * alive, because the record exists just as long as some object does.
 */
#include "video/bitmaps/dib/CDIB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>
#include <vector>

#include "outside/jpeg/JpegCodec.h"
#include "platform/mfc/File.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiTestBlocks.h"
#include "video/bitmaps/dib/DibTestSupport.h"
#include "video/bitmaps/dib/DrawCapabilities.h"

using dibtest::Make24;
using dibtest::Rgb;

namespace {

// A BMP file built at the documented offsets: 14-byte file header, then the
// info header (40 or 12 bytes), the colour table and the pixels at bfOffBits.
std::vector<uint8_t> Bmp8(int w, int h, bool coreHeader, std::vector<uint32_t> palette,
                          const std::vector<uint8_t>& indices, size_t cutPixels = 0) {
  // A core header has no colour count: its table always has 2^8 entries.
  if (coreHeader) palette.resize(256, 0);
  // Behind a core header the table entries are three bytes, blue, green and red. Behind an info
  // header a fourth, zero byte follows.
  const size_t header = coreHeader ? 12 : 40, entry = coreHeader ? 3 : 4;
  const size_t stride = lpbitest::Stride(w, 8);
  // For 4 colours and an info header the pixels start at 14 + 40 + 16 = 70, for a core header at
  // 14 + 12 + 768 = 794.
  const size_t off = 14 + header + palette.size() * entry;
  // cutPixels shortens the buffer while the header fields below still claim the full size, which
  // makes a file that ends too early. Fields that aren't set stay zero.
  std::vector<uint8_t> b(off + stride * h - cutPixels, 0);
  b[0] = 'B';
  b[1] = 'M';
  lpbitest::Put32(b, 2, static_cast<uint32_t>(off + stride * h));
  lpbitest::Put32(b, 10, static_cast<uint32_t>(off));
  lpbitest::Put32(b, 14, static_cast<uint32_t>(header));
  if (coreHeader) {
    // A core header stores width and height in 16 bits each, so the fields after them lie at other
    // offsets than in an info header.
    lpbitest::Put16(b, 18, static_cast<uint16_t>(w));
    lpbitest::Put16(b, 20, static_cast<uint16_t>(h));
    lpbitest::Put16(b, 22, 1);
    lpbitest::Put16(b, 24, 8);
  } else {
    lpbitest::Put32(b, 18, static_cast<uint32_t>(w));
    lpbitest::Put32(b, 22, static_cast<uint32_t>(h));
    lpbitest::Put16(b, 26, 1);
    lpbitest::Put16(b, 28, 8);
    // The colour count is at offset 32 of the info header, so at 14 + 32 = 46 in the file.
    lpbitest::Put32(b, 46, static_cast<uint32_t>(palette.size()));
  }
  for (size_t i = 0; i < palette.size(); ++i) {
    const size_t at = 14 + header + i * entry;
    // The palette values are written 0xRRGGBB, so the lowest byte is blue and goes first.
    b[at] = static_cast<uint8_t>(palette[i]);
    b[at + 1] = static_cast<uint8_t>(palette[i] >> 8);
    b[at + 2] = static_cast<uint8_t>(palette[i] >> 16);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = off + stride * static_cast<size_t>(y) + x;
      // When pixels are cut off, the last indices have no place in the buffer and are left out.
      if (at < b.size()) b[at] = indices[static_cast<size_t>(y * w + x)];
    }
  return b;
}

// The file written at an offset inside a larger file, to show reading starts
// at the file's current position.
bool ReadBmp(CDIB& dib, const std::vector<uint8_t>& bytes, const char* name) {
  // Seven filler bytes come first. A reader that went back to the start of the file would meet
  // 0xEE instead of the BM mark.
  std::vector<uint8_t> file(7 + bytes.size(), 0xEE);
  std::copy(bytes.begin(), bytes.end(), file.begin() + 7);
  const auto path = jxtest::HomeDir() / name;
  jxtest::WriteFileBytes(path, file);
  CFile f;
  // ASSERT_TRUE can't be used here, since it returns without a value and this function answers
  // bool.
  EXPECT_TRUE(f.Open(path.string().c_str(), CFile::modeRead));
  EXPECT_EQ(7, f.Seek(7, CFile::begin));
  return dib.ReadFromFile(&f) != 0;
}

}  // namespace

TEST(CDIB, WithoutPictureAnswersZeroAndDrawsNothing) {
  CDIB dib;
  EXPECT_EQ(0, dib.GetWidth());
  EXPECT_EQ(0, dib.GetHeight());
  EXPECT_EQ(0, dib.GetBitCount());
  EXPECT_EQ(0u, dib.GetStride());
  EXPECT_EQ(0u, dib.GetImageSize());
  EXPECT_EQ(0u, dib.GetDIBSize());
  EXPECT_EQ(0u, dib.GetColorCount());
  EXPECT_EQ(nullptr, dib.GetPixelAddress(0, 0));
  EXPECT_EQ(0, dib.Resize(4, 4));
  EXPECT_EQ(0, dib.SetFromLpbi(nullptr));
  // Null header and bits together count as success and leave the object empty, whereas a null
  // block is refused.
  EXPECT_EQ(1, dib.SetFromHeaderAndBits(nullptr, nullptr));
  dibtest::SurfaceDc target(8, 8, RGB(1, 2, 3));
  dib.Draw(&target.dc, 0, 0);
  dib.DrawTransparent(&target.dc, 0, 0, 0, 0, -1, -1, 0);
  dib.DrawDibStretch(&target.dc, 0, 0, 8, 8, 0, 0, 4, 4);
  // The point lies inside the 8 × 8 area of the stretch call, so an unchanged colour shows that it
  // painted nothing.
  EXPECT_EQ(RGB(1, 2, 3), target.surface(3, 3));
}

TEST(CDIB, CreateSetsTheDocumentedHeaderAndKeepsTheOldPictureOnFailure) {
  CDIB dib;
  ASSERT_TRUE(dib.Create(5, 3, 24, 0));
  // The header is read byte by byte at its offsets: width at 4, height at 8, planes at 12, depth
  // at 14 and image size at 20.
  const auto* h = reinterpret_cast<const uint8_t*>(dib.GetLpbi());
  EXPECT_EQ(40u, lpbitest::Get32(h, 0));
  EXPECT_EQ(5u, lpbitest::Get32(h, 4));
  EXPECT_EQ(3u, lpbitest::Get32(h, 8));
  EXPECT_EQ(1u, lpbitest::Get16(h, 12));
  EXPECT_EQ(24u, lpbitest::Get16(h, 14));
  // 5 pixels take 15 bytes, rounded up to a multiple of four.
  EXPECT_EQ(16u * 3, lpbitest::Get32(h, 20));  // stride 16
  EXPECT_EQ(16u, dib.GetStride());
  EXPECT_EQ(40u + 48, dib.GetDIBSize());
  BITMAPINFOHEADER* before = dib.GetLpbi();
  // The byte size of this picture doesn't fit in 32 bits. The call must fail before the old block
  // is let go, which the unchanged pointer below shows.
  EXPECT_EQ(0, dib.Create(0x7FFFFFF, 0x7FFFFFF, 24, 0));
  EXPECT_EQ(before, dib.GetLpbi());
  EXPECT_EQ(5, dib.GetWidth());

  RECT r{2, 3, 12, 7};
  ASSERT_TRUE(dib.CreateForRect(&r, 8, 256));
  // The size is the difference of the edges, 12 − 2 and 7 − 3; where the rectangle lies plays no
  // part.
  EXPECT_EQ(10, dib.GetWidth());
  EXPECT_EQ(4, dib.GetHeight());
  EXPECT_EQ(256u, dib.GetColorCount());
  EXPECT_EQ(0, dib.CreateForRect(nullptr, 8, 0));
}

TEST(CDIB, CopiesAttachesAndDetaches) {
  CDIB a;
  // The value tells the position: (2, 1) holds 2 × 16 + 1 = 0x21.
  Make24(a, 3, 2, [](int x, int y) { return DWORD(x * 16 + y); });
  CDIB copy(&a);
  ASSERT_EQ(3, copy.GetWidth());
  EXPECT_EQ(0, std::memcmp(copy.GetLpbi(), a.GetLpbi(), a.GetDIBSize()));
  // Equal bytes at another address: the copy owns a block of its own, so both objects can free
  // theirs.
  EXPECT_NE(copy.GetLpbi(), a.GetLpbi());
  // A null source is allowed and gives an object without a picture.
  CDIB none(static_cast<const CDIB*>(nullptr));
  EXPECT_EQ(nullptr, none.GetLpbi());

  CDIB b;
  ASSERT_TRUE(b.CopyFromLpbi(a.GetLpbi()));
  EXPECT_EQ(0x21u, Rgb(b, 2, 1));
  // Detach hands the block to the caller and leaves b empty. From here until Attach nobody else
  // frees it.
  BITMAPINFOHEADER* block = b.Detach();
  EXPECT_EQ(nullptr, b.GetLpbi());
  CDIB c;
  c.Attach(block);  // c frees it
  EXPECT_EQ(0x10u, Rgb(c, 1, 0));
}

TEST(CDIB, SetFromHeaderAndBitsStacksNewRowsBelowOldOnes) {
  // Each block is filled with one byte value, so a pixel tells which block its row came from.
  lpbitest::Block first(2, 2, 24, 0x11), second(2, 1, 24, 0x22), wide(3, 1, 24, 0x33);
  CDIB dib;
  ASSERT_TRUE(dib.SetFromLpbi(first.header()));
  EXPECT_EQ(2, dib.GetHeight());
  // The object already holds a picture of the same width, so the row is added to it instead of
  // replacing it: 2 + 1 = 3 rows.
  ASSERT_TRUE(dib.SetFromHeaderAndBits(second.header(), second.pixels()));
  ASSERT_EQ(3, dib.GetHeight());
  // Bottom-up: the new row is the bottom one, the old ones above it.
  EXPECT_EQ(0x222222u, Rgb(dib, 1, 2));
  EXPECT_EQ(0x111111u, Rgb(dib, 0, 0));
  EXPECT_EQ(0x111111u, Rgb(dib, 1, 1));
  // SetFromLpbi also adds to a picture that is there. Rows 3 wide don't fit under rows 2 wide, so
  // the call is refused and the three rows stay.
  EXPECT_EQ(0, dib.SetFromLpbi(wide.header()));
  EXPECT_EQ(3, dib.GetHeight());
  lpbitest::Block lying(2, 1, 24, 0x55);
  // At four bytes an entry, a table of this many colours needs more than 32 bits to count its
  // bytes. Both ways of taking a block have to refuse it and leave the object empty.
  lpbitest::Put32(lying.bytes, 32, 0xFFFFFFFF);  // biClrUsed
  CDIB other;
  EXPECT_EQ(0, other.SetFromLpbi(lying.header()));
  EXPECT_EQ(0, other.CopyFromLpbi(lying.header()));
  EXPECT_EQ(nullptr, other.GetLpbi());
  // A header that claims more pixels than it describes copies no more than
  // the new block holds.
  lpbitest::Block liar(2, 1, 24, 0x44, 0, 4096);
  // The source really has the extra 4096 bytes, so reading them would stay inside its memory. What
  // matters is the new block, which has room for 8 bytes of pixels: 2 × 3, rounded up to a
  // multiple of four.
  liar.bytes.resize(liar.bytes.size() + 4096, 0x44);
  CDIB fresh;
  ASSERT_TRUE(fresh.SetFromHeaderAndBits(liar.header(), liar.pixels()));
  EXPECT_EQ(0x444444u, Rgb(fresh, 1, 0));
}

TEST(CDIB, ReadsBmpFilesWithInfoAndCoreHeaders) {
  const std::vector<uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  // Rows of the file are bottom-up: indices of row 0 are the bottom row.
  const std::vector<uint8_t> indices{1, 2, 3, 0, 3, 2, 1, 0, 2, 2, 2, 2};
  struct Case {
    const char* name;
    bool core;
  } cases[] = {{"info.bmp", false}, {"core.bmp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDIB dib;
    // Whichever header the file has, the object ends up with a 40-byte info header and four-byte
    // table entries, so the checks below serve both cases.
    ASSERT_TRUE(ReadBmp(dib, Bmp8(4, 3, c.core, palette, indices), c.name));
    EXPECT_EQ(4, dib.GetWidth());
    EXPECT_EQ(3, dib.GetHeight());
    EXPECT_EQ(8, dib.GetBitCount());
    const auto* block = reinterpret_cast<const uint8_t*>(dib.GetLpbi());
    EXPECT_EQ(40u, lpbitest::Get32(block, 0));
    // The core file has no colour count, so its whole table of 2^8 entries is kept; the info file
    // names 4.
    const uint32_t colors = c.core ? 256 : 4;
    EXPECT_EQ(colors, lpbitest::Get32(block, 32));  // biClrUsed
    // Table entries are 4 bytes, fourth zero; blue first.
    EXPECT_EQ(0x00FF0000u, lpbitest::Get32(block, 40 + 4));
    // Entry 3 is pure blue. Blue is the first byte, which becomes the lowest when the four are
    // read as one number.
    EXPECT_EQ(0x000000FFu, lpbitest::Get32(block, 40 + 12));
    // The pixels follow the table directly: at 40 + 16 = 56 for 4 colours, at 40 + 1024 = 1064 for
    // 256.
    const uint8_t* bits = block + 40 + 4 * colors;
    EXPECT_EQ(0, std::memcmp(bits, indices.data(), 4));
    // A row is 4 bytes, so 8 + 3 is the last pixel of the third stored row, the top one in the
    // picture.
    EXPECT_EQ(2, bits[8 + 3]);
  }
}

TEST(CDIB, DamagedBmpFilesFreeThePicture) {
  const std::vector<uint32_t> palette{0, 0xFFFFFF};
  const std::vector<uint8_t> indices(16, 1);
  // The last 3 of the 16 pixel bytes are missing, though the header still promises them.
  std::vector<uint8_t> short_ = Bmp8(4, 4, false, palette, indices, 3);
  std::vector<uint8_t> notBm = Bmp8(4, 4, false, palette, indices);
  notBm[0] = 'X';
  std::vector<uint8_t> oddHeader = Bmp8(4, 4, false, palette, indices);
  // The header size is what tells the two kinds apart; 64 is neither 12 nor 40.
  lpbitest::Put32(oddHeader, 14, 64);
  std::vector<uint8_t> noWidth = Bmp8(4, 4, false, palette, indices);
  lpbitest::Put32(noWidth, 18, 0);
  std::vector<uint8_t> headerOnly(notBm.begin(), notBm.begin() + 20);
  std::vector<uint8_t> hugeTable = Bmp8(4, 4, false, palette, indices);
  // At 24 bits the pixels need no table, yet the colour count is still checked: as a signed int
  // this value would be −1.
  lpbitest::Put16(hugeTable, 28, 24);
  lpbitest::Put32(hugeTable, 46, 0xFFFFFFFF);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"short pixels", short_}, {"not BM", notBm}, {"header size 64", oddHeader},
               {"zero width", noWidth}, {"cut header", headerOnly}, {"colour count no int holds", hugeTable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDIB dib;
    // The object starts with a picture, so the null pointer afterwards shows that a failed read
    // frees it. This differs from Create, which keeps the old one.
    Make24(dib, 2, 2, [](int, int) { return 0u; });
    EXPECT_FALSE(ReadBmp(dib, c.bytes, "damaged.bmp"));
    EXPECT_EQ(nullptr, dib.GetLpbi());
  }
}

TEST(CDIB, TintedCopyMovesTowardsTheColourAndPaintsTheKeyExactly) {
  CDIB source;
  constexpr DWORD key = 0x102030;
  // Pixel 0 has the key colour, pixel 1 an ordinary one and pixel 2 is white.
  Make24(source, 3, 1, [](int x, int) { return x == 0 ? key : x == 1 ? 0x804020u : 0xFFFFFFu; });
  // A COLORREF has red in its lowest byte, while pixels read as 0xRRGGBB. The same colour
  // therefore appears below as 0x0064C8.
  const COLORREF colour = RGB(0, 100, 200);  // red 0, green 100, blue 200
  struct Case {
    // The share of the source that is kept: 1 leaves its colours as they are, 0 gives the plain
    // tint colour.
    double amount;
    DWORD middle;  // the tint of 0x804020
  } cases[] = {
      {1.0, 0x804020},
      {2.0, 0x804020},  // clamped to 1
      {0.0, 0x0064C8},
      {-3.0, 0x0064C8},  // clamped to 0
      // a = b = 128: (C × 128 + i × 128) >> 8 per channel
      {0.5, ((0x00 + 0x80) / 2) << 16 | ((100 + 0x40) / 2) << 8 | ((200 + 0x20) / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    CDIB tinted;
    ASSERT_TRUE(tinted.CreateTintedCopy(&source, key, colour, c.amount));
    // The key pixel takes the tint colour whatever the amount, even at 1.0 where its neighbour
    // stays unchanged.
    EXPECT_EQ(0x0064C8u, Rgb(tinted, 0, 0));
    // At 0.5 the channels are (0 + 128) / 2 = 0x40, (100 + 64) / 2 = 0x52 and (200 + 32) / 2 =
    // 0x74, so 0x405274.
    EXPECT_EQ(c.middle, Rgb(tinted, 1, 0));
  }
  // The source may be the object itself.
  ASSERT_TRUE(source.CreateTintedCopy(&source, key, colour, 0.0));
  EXPECT_EQ(0x0064C8u, Rgb(source, 2, 0));
  CDIB empty, out;
  EXPECT_EQ(0, out.CreateTintedCopy(&empty, 0, 0, 1));
}

TEST(CDIB, AlphaBlendOfRectanglesByEachByteOfTheAlphaPicture) {
  // The plain blend is ((255 − a) × destination + a × source + 127) / 255; a premultiplied source
  // counts in full, with 255 in place of a. For a = 128 that gives 38427 / 255 = 150 and 63827 /
  // 255 = 250. With a = 0 the premultiplied sum is 76627, over the limit of 65025 = 255 × 255, so
  // it is clamped to 255.
  struct Case {
    BYTE alpha;
    bool premultiplied;
    BYTE expected;  // source 200, destination 100
  } cases[] = {
      {255, false, 200}, {255, true, 200}, {0, false, 100},
      {0, true, 255},  // added and clamped
      {128, false, (127 * 100 + 128 * 200 + 127) / 255},
      {128, true, (127 * 100 + 255 * 200 + 127 > 65025 ? 65025 : 127 * 100 + 255 * 200 + 127) / 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.alpha) << " " << c.premultiplied);
    lpbitest::Block source(4, 4, 24, 200), alpha(4, 4, 24, 0);
    *alpha.at(2, 1) = c.alpha;  // only the blue byte of alpha pixel (2, 1)
    CDIB dib;
    Make24(dib, 4, 4, [](int, int) { return 0x646464u; });
    // Three pictures, three origins: the rectangle is in the source, alphaAt is its corner in the
    // alpha picture and to its corner in the destination.
    const RECT rect{1, 1, 3, 3};
    const POINT alphaAt{1, 0}, to{2, 2};
    ASSERT_TRUE(dib.AlphaBlendRectFromLpbi(source.header(), &rect, alpha.header(), &alphaAt, &to, c.premultiplied));
    // Source (2, 2) ↔ alpha (2, 1) ↔ destination (3, 3).
    EXPECT_EQ(c.expected, dib.GetPixelAddress(3, 3)[0]);
    // The other bytes have alpha 0.
    EXPECT_EQ(c.premultiplied ? 255 : 100, dib.GetPixelAddress(3, 3)[1]);
    // (1, 1) lies outside the 2 × 2 area that starts at (2, 2) and must stay as it was.
    EXPECT_EQ(0x646464u, Rgb(dib, 1, 1));
    // Two pixels from 3 on would end at 5 in a picture 4 wide, so the call is refused as a whole.
    const POINT outside{3, 3};
    EXPECT_EQ(0, dib.AlphaBlendRectFromLpbi(source.header(), &rect, alpha.header(), &alphaAt, &outside, false));
  }
}

TEST(CDIB, CopyRectCountsRowsFromTheTopAndRefusesRectanglesOutside) {
  lpbitest::Block source(4, 3, 24, 0);
  // The blue byte spells the place, row times ten plus column, so 11 is (1, 1) and 22 is (2, 2).
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) *source.at(x, y) = static_cast<uint8_t>(10 * y + x);
  CDIB dib;
  Make24(dib, 5, 5, [](int, int) { return 0xFFFFFFu; });
  // The right and bottom edges are not included: this is the 2 × 2 area with columns and rows 1
  // and 2. It lands on columns 0 and 1, rows 3 and 4.
  const RECT rect{1, 1, 3, 3};
  const POINT to{0, 3};
  ASSERT_TRUE(dib.CopyRectFromLpbi(source.header(), &rect, &to));
  EXPECT_EQ(11, dib.GetPixelAddress(0, 3)[0]);
  EXPECT_EQ(22, dib.GetPixelAddress(1, 4)[0]);
  EXPECT_EQ(0xFFFFFFu, Rgb(dib, 2, 3));
  // One ends at column 5 of a source 4 wide, the other starts left of it.
  const RECT tooWide{1, 0, 5, 1}, negative{-1, 0, 1, 1};
  // Two rows from row 4 on would need a row 5, which a picture 5 high doesn't have.
  const POINT bottom{0, 4};
  EXPECT_EQ(0, dib.CopyRectFromLpbi(source.header(), &tooWide, &to));
  EXPECT_EQ(0, dib.CopyRectFromLpbi(source.header(), &negative, &to));
  EXPECT_EQ(0, dib.CopyRectFromLpbi(source.header(), &rect, &bottom));
}

TEST(CDIB, ColourEffectsGreyAndHalve) {
  CDIB dib;
  Make24(dib, 1, 1, [](int, int) { return 0x0A1420u; });
  dib.ApplyColorEffect(DIB_COLOR_EFFECT_DARKEN);
  EXPECT_EQ(0x050A10u, Rgb(dib, 0, 0));
  // Effects change the picture in place, so grey is worked out from the halved colour and not from
  // the first one.
  dib.ApplyColorEffect(DIB_COLOR_EFFECT_GREY);
  EXPECT_EQ(0x0A0A0Au, Rgb(dib, 0, 0));  // (5 + 10 + 16) / 3
  // An effect number the method doesn't know leaves the picture alone.
  dib.ApplyColorEffect(7);
  EXPECT_EQ(0x0A0A0Au, Rgb(dib, 0, 0));
}

TEST(CDIB, ResizeResamplesAndKeepsTheDepth) {
  CDIB dib;
  Make24(dib, 2, 2, [](int x, int) { return x ? 0xFFFFFFu : 0u; });
  ASSERT_TRUE(dib.Resize(8, 4));
  EXPECT_EQ(8, dib.GetWidth());
  EXPECT_EQ(4, dib.GetHeight());
  // The outermost columns are compared, because the ones near the black and white border may be
  // blended by the resampling.
  EXPECT_EQ(0u, Rgb(dib, 0, 2));
  EXPECT_EQ(0xFFFFFFu, Rgb(dib, 7, 2));
}

TEST(CDIB, LoadsJpegFilesAsBottomUp24BitPictures) {
  // A 16 × 16 picture, red above green, coded by the JPEG library.
  std::vector<BYTE> rows(16 * 16 * 3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The layout is Bgr24, so p[0] is blue, p[1] green and p[2] red.
      BYTE* p = &rows[(y * 16 + x) * 3];
      p[0] = 0;
      p[1] = y < 8 ? 0 : 255;
      p[2] = y < 8 ? 255 : 0;
    }
  std::vector<BYTE> jpeg;
  CJpegEncoder encoder;
  // 48 is the length of a row in bytes, 16 × 3.
  ASSERT_TRUE(encoder.Encode(rows.data(), 48, 16, 16, JpegPixelLayout::Bgr24, 95, jpeg));
  const auto path = jxtest::HomeDir() / "two.jpg";
  jxtest::WriteFileBytes(path, jpeg);
  CDIB dib;
  ASSERT_TRUE(dib.LoadJpegFile(path.string().c_str()));
  EXPECT_EQ(16, dib.GetWidth());
  EXPECT_EQ(16, dib.GetHeight());  // positive: bottom-up
  // Rows 2 and 13 lie well away from the border at row 8. JPEG loses detail, so the channels are
  // compared with limits and not with exact values.
  const DWORD top = Rgb(dib, 4, 2), bottom = Rgb(dib, 4, 13);
  EXPECT_GT((top >> 16) & 255, 200u);
  EXPECT_LT((top >> 8) & 255, 50u);
  EXPECT_GT((bottom >> 8) & 255, 200u);
  EXPECT_LT((bottom >> 16) & 255, 50u);

  jxtest::WriteFileBytes(jxtest::HomeDir() / "bad.jpg", {0xFF, 0xD8, 0x00});
  CDIB bad;
  // A file of three bytes, a missing file and a null path all answer 0.
  EXPECT_EQ(0, bad.LoadJpegFile((jxtest::HomeDir() / "bad.jpg").string().c_str()));
  EXPECT_EQ(0, bad.LoadJpegFile((jxtest::HomeDir() / "missing.jpg").string().c_str()));
  EXPECT_EQ(0, bad.LoadJpegFile(nullptr));
}

TEST(CDIB, EveryObjectSharesOneCapabilityRecordWhileAnyLives) {
  EXPECT_EQ(nullptr, GetSharedDrawCapabilities());
  {
    CDIB a;
    // Neither getter takes a reference: after these calls the count below is still 2 for two
    // objects. The pointer is therefore good only while a CDIB lives.
    CSystemDrawCapabilities* shared = GetSharedDrawCapabilities();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, a.GetDrawCapabilities());
    EXPECT_TRUE(shared->HasTransparentBlt());
    EXPECT_TRUE(shared->HasAlphaBlend());
    CDIB b(&a);
    EXPECT_EQ(shared, b.GetDrawCapabilities());
    EXPECT_EQ(2, shared->GetRefCount());
  }
  // With a and b gone the count has dropped to zero and the record with it.
  EXPECT_EQ(nullptr, GetSharedDrawCapabilities());
  // The next object makes a new record that counts from one again.
  CDIB again;
  EXPECT_EQ(1, again.GetDrawCapabilities()->GetRefCount());
}

TEST(CDIB, RuntimeClassIsCdibAndCreatableByName) {
  CDIB dib;
  EXPECT_STREQ("CDIB", dib.GetRuntimeClass()->m_lpszClassName);
  // CreateObject builds the object on the heap by way of its runtime class and leaves it to the
  // caller to delete.
  CObject* made = RUNTIME_CLASS(CDIB)->CreateObject();
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDIB)));
  delete made;
}

TEST(CDIB, PicturesMadeOnSeveralThreadsShareOneRecordSafely) {
  std::vector<std::thread> threads;
  // Threads add to an atomic counter, and the one expectation on it runs in the main thread after
  // they have ended.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&wrong] {
      // Both objects die at the end of each round, so the shared record may be freed and made anew
      // many times while other threads are taking it.
      for (int i = 0; i < 300; ++i) {
        CDIB dib;
        if (!dib.Create(8, 8, 24, 0) || !dib.GetDrawCapabilities() || !dib.GetDrawCapabilities()->HasAlphaBlend())
          ++wrong;
        CDIB copy(&dib);
        // While dib lives the record can't be replaced, so the copy must have been given the same
        // one.
        if (copy.GetDrawCapabilities() != dib.GetDrawCapabilities()) ++wrong;
      }
    });
  // Joining first makes sure that no thread still holds a CDIB when the record is expected to be
  // gone.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, wrong.load());
  EXPECT_EQ(nullptr, GetSharedDrawCapabilities());
}
