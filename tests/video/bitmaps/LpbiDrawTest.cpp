// Fills, pixels, lines and copies on packed DIBs: exact pixels for 1×1
// pictures, odd widths with row padding, bottom-up and top-down rows.
#include "video/bitmaps/LpbiDraw.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

using namespace lpbitest;

namespace {

// Blocks start filled with this byte, so a stray write shows up as a changed value. The colours
// the tests draw do not contain it.
constexpr uint8_t kUntouched = 0xEE;
const uint32_t kUntouchedRgb = 0xEEEEEE;

// Right and bottom are exclusive. An all-zero rectangle therefore holds no pixel, which is how the
// cases below say that nothing may be painted.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Every pixel is the colour inside `r` and untouched outside; padding bytes
// are untouched unless `padding` holds what they must be.
void ExpectFilled(Block& b, const RECT& r, uint32_t rgb) {
  for (int y = 0; y < b.rows(); ++y)
    for (int x = 0; x < b.width; ++x) EXPECT_EQ(Inside(r, x, y) ? rgb : kUntouchedRgb, b.rgb(x, y)) << x << "," << y;
}

// `rect` is passed on when useRect is set; otherwise the fill gets a null pointer, meaning the
// whole picture. `ok` is the expected return value, and `painted` is the area after clipping,
// counted from the top row.
struct FillCase {
  const char* what;
  int width, height;
  bool useRect;
  RECT rect;
  bool ok;
  RECT painted;
};

// An empty rectangle and one that misses the picture are different things here: {2, 2, 2, 9} fills
// the whole picture and returns true, while {5, 5, 9, 9} on a 4 x 4 picture paints nothing and
// returns false.
TEST(LpbiDraw, FillLpbi24PaintsExactlyTheClippedRectangle) {
  const FillCase cases[] = {
      {"1x1 whole", 1, 1, false, {}, true, {0, 0, 1, 1}},
      {"odd width, padded rows, whole", 3, 2, false, {}, true, {0, 0, 3, 2}},
      {"full width of 5 rows (doubling 1,2,4 then 1)", 5, 5, true, {0, 0, 5, 5}, true, {0, 0, 5, 5}},
      {"full-width band", 5, 7, true, {0, 2, 5, 5}, true, {0, 2, 5, 5}},
      {"narrow rectangle", 7, 5, true, {1, 1, 4, 3}, true, {1, 1, 4, 3}},
      {"reaching outside is clipped", 5, 4, true, {-2, -1, 3, 9}, true, {0, 0, 3, 4}},
      {"empty rectangle means whole", 3, 3, true, {2, 2, 2, 9}, true, {0, 0, 3, 3}},
      {"top-down narrow", 5, -4, true, {1, 0, 3, 2}, true, {1, 0, 3, 2}},
      {"top-down whole", 3, -3, false, {}, true, {0, 0, 3, 3}},
      {"completely outside", 4, 4, true, {5, 5, 9, 9}, false, {}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.what);
    Block b(c.width, c.height, 24, kUntouched);
    EXPECT_EQ(c.ok, FillLpbi24(b.header(), b.pixels(), 0x123456, c.useRect ? &c.rect : nullptr));
    ExpectFilled(b, c.painted, 0x123456);
    // A fresh block, so that the second fill cannot pass on pixels the first one left.
    b = Block(c.width, c.height, 24, kUntouched);
    // COLORREF has red in the low byte: the same colour swapped.
    EXPECT_EQ(c.ok, FillLpbiColorRef(b.header(), b.pixels(), 0x563412, c.useRect ? &c.rect : nullptr));
    ExpectFilled(b, c.painted, 0x123456);
  }
}

// With three equal channels the 24-bit fill gives the same bytes as the byte fill, padding
// included. A row here is 9 pixel bytes and 3 of padding, so byte 9 is the first that belongs to
// no pixel.
TEST(LpbiDraw, GreyFillIsTheByteFillIncludingPadding) {
  Block grey(3, 3, 24, kUntouched), bytes(3, 3, 24, kUntouched);
  EXPECT_TRUE(FillLpbi24(grey.header(), grey.pixels(), 0x404040, nullptr));
  EXPECT_TRUE(FillLpbi8(bytes.header(), bytes.pixels(), 0x40, nullptr));
  EXPECT_EQ(bytes.bytes, grey.bytes);
  EXPECT_EQ(0x40, grey.pixels()[9]) << "padding byte of the first row";
}

// The rows called clear pass the value 0. An inverted rectangle is refused with false and leaves
// the mask as it was; it is not taken as the whole picture.
TEST(LpbiDraw, ClearAndByteFillsOnMasks) {
  struct Case {
    const char* what;
    int width, height;
    BYTE value;
    bool useRect;
    RECT rect;
    bool ok;
    RECT painted;
  } cases[] = {
      {"clear whole 1x1", 1, 1, 0, false, {}, true, {0, 0, 1, 1}},
      {"clear rectangle reaching outside", 5, 3, 0, true, {3, -4, 9, 2}, true, {3, 0, 5, 2}},
      {"clear rectangle completely outside", 5, 3, 0, true, {6, 0, 9, 2}, false, {}},
      {"clear inverted rectangle", 5, 3, 0, true, {3, 0, 1, 2}, false, {}},
      {"fill containing rectangle", 5, 3, 7, true, {-1, -1, 9, 9}, true, {0, 0, 5, 3}},
      {"fill narrow, odd width", 7, 3, 7, true, {2, 1, 5, 2}, true, {2, 1, 5, 2}},
      {"fill full-width band, top-down", 5, -4, 7, true, {0, 1, 5, 3}, true, {0, 1, 5, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block b(c.width, c.height, 8, kUntouched);
    EXPECT_EQ(c.ok, FillLpbi8(b.header(), b.pixels(), c.value, c.useRect ? &c.rect : nullptr));
    for (int y = 0; y < b.rows(); ++y)
      for (int x = 0; x < b.width; ++x) EXPECT_EQ(Inside(c.painted, x, y) ? c.value : kUntouched, *b.at(x, y));
  }
}

TEST(LpbiDraw, HeadersThatLieAboutTheirRowsAreRefusedUntouched) {
  // The buffer holds exactly biSizeImage bytes; the rows need more. Under
  // the address checker a kernel that believed the height would overrun.
  struct Case {
    const char* what;
    int32_t width, height;
    // Rows of 3 pixels take 12 bytes, so two need 24 and 200 need 2400. In the last case 0x30000
    // bytes a row times 0x10000 rows is 0x300000000, whose low 32 bits are 0: a check in 32 bits
    // would find that it fits.
    uint32_t sizeImage;
  } cases[] = {
      {"biSizeImage short by one byte", 3, 2, 23},
      {"height larger than the buffer", 3, 200, 24},
      {"width x height overflows 32 bits", 0x10000, 0x10000, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes(40 + c.sizeImage, kUntouched);
    // Fields are written at their byte offsets: 4 width, 8 height, 12 planes, 14 bits per pixel,
    // 16 compression, 20 biSizeImage, 32 biClrUsed.
    Put32(bytes, 0, 40);
    Put32(bytes, 4, static_cast<uint32_t>(c.width));
    Put32(bytes, 8, static_cast<uint32_t>(c.height));
    Put16(bytes, 12, 1);
    Put16(bytes, 14, 24);
    Put32(bytes, 16, 0);
    Put32(bytes, 20, c.sizeImage);
    Put32(bytes, 32, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
    const std::vector<uint8_t> before = bytes;
    EXPECT_FALSE(FillLpbi24(h, bytes.data() + 40, 0x102030, nullptr));
    EXPECT_FALSE(FillLpbi8(h, bytes.data() + 40, 9, nullptr));
    EXPECT_FALSE(ClearLpbi(h, bytes.data() + 40, nullptr));
    // Row 1 and columns 0 to 2 lie inside the claimed picture in the three cases, so clipping
    // alone would not stop this line. The refusal is seen by comparing the bytes.
    DrawHLineLpbi24(h, 0, 2, 1, 0xFF);
    const COLORREF blue = 0xFF;
    DrawLineLpbi24(h, 0, 0, 2, 150, 1, 1, &blue);
    EXPECT_EQ(before, bytes);
  }
}

TEST(LpbiDraw, PixelsRoundTripAndAnswerWhiteOutside) {
  Block b(3, 2, 24, kUntouched);
  const LONG stride = static_cast<LONG>(b.stride);
  SetPixelLpbi24(b.header(), stride, 2, 1, 0x0000FF);  // red, memory row 1 = top row
  EXPECT_EQ(0xFF0000u, b.rgb(2, 0));
  EXPECT_EQ(0x0000FFu, GetPixelLpbi24(b.header(), stride, 2, 1));
  // One position past each of the four sides: reading answers white and writing does nothing.
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
    EXPECT_EQ(0x00FFFFFFu, GetPixelLpbi24(b.header(), stride, x, y));
    SetPixelLpbi24(b.header(), stride, x, y, 0);
  }
  EXPECT_EQ(0x00FFFFFFu, GetPixelLpbi24(nullptr, stride, 0, 0));
  // Two rows of 12 bytes make 24, so 21 left means that three bytes changed and the calls outside
  // the picture wrote nothing.
  EXPECT_EQ(21, std::count(b.bytes.begin() + 40, b.bytes.end(), kUntouched)) << "one pixel written";
}

// `draw` gets just the header, as the line functions find the pixels from it. `red` lists the lit
// pixels in any order; the rest must be untouched.
struct LineCase {
  const char* what;
  int width, height;
  std::function<void(BITMAPINFOHEADER*)> draw;
  std::vector<std::pair<int, int>> red;  // (x, y from the top)
};

TEST(LpbiDraw, LinesAndFramesLightExactlyTheirPixels) {
  const COLORREF red = 0x0000FF;
  // A skip entry leaves its pixels as they are. With runs of 3 over x = 0 to 11, 0-2 are red, 3-5
  // skipped, 6-8 red and 9-11 skipped.
  static const COLORREF dash[] = {red, LPBI_PATTERN_SKIP};
  // DrawLineLpbi24 takes its pattern colours with red in the high byte, unlike the COLORREF order
  // of the other line functions, so red has to be spelled differently for it.
  static const COLORREF memoryOrderRed[] = {0xFF0000};
  std::vector<std::pair<int, int>> dashed;
  for (int x : {0, 1, 2, 6, 7, 8}) dashed.push_back({x, 1});
  // The vertical pattern starts at the lower end: y = 11 to 9 are red, 8 to 6 skipped, 5 to 3 red.
  // Counting from the top would light 0 to 2 instead.
  std::vector<std::pair<int, int>> dashedUp;
  for (int y : {11, 10, 9, 5, 4, 3}) dashedUp.push_back({0, y});
  // Clipping differs by function. A horizontal line ending at x = 5 in a picture 5 wide is dropped
  // whole, while a frame or a sloping line that leaves the picture keeps the part inside.
  const LineCase cases[] = {
      {"h line, ends inclusive", 5, 3, [&](auto* b) { DrawHLineLpbi24(b, 1, 3, 0, red); }, {{1, 0}, {2, 0}, {3, 0}}},
      {"h line past the right edge draws nothing", 5, 3, [&](auto* b) { DrawHLineLpbi24(b, 1, 5, 0, red); }, {}},
      {"h line reversed draws nothing", 5, 3, [&](auto* b) { DrawHLineLpbi24(b, 3, 1, 0, red); }, {}},
      {"v line on 1x1", 1, 1, [&](auto* b) { DrawVLineLpbi24(b, 0, 0, 0, red); }, {{0, 0}}},
      {"v line top-down", 3, -3, [&](auto* b) { DrawVLineLpbi24(b, 2, 1, 2, red); }, {{2, 1}, {2, 2}}},
      {"frame clipped at the left", 5, 4,
       [&](auto* b) { DrawFrameLpbi24(b, -1, 0, 2, 3, red); },
       {{0, 0}, {1, 0}, {2, 0}, {0, 3}, {1, 3}, {2, 3}, {2, 1}, {2, 2}}},
      {"dashed h run 3 (red, skip) over 12", 12, 3,
       [&](auto* b) { DrawDashedHLineLpbi24(b, 0, 11, 1, 3, 2, dash); }, dashed},
      {"dashed v runs from the bottom up", 3, 12,
       [&](auto* b) { DrawDashedVLineLpbi24(b, 0, 0, 11, 3, 2, dash); }, dashedUp},
      {"dashed of one pixel draws nothing", 3, 3,
       [&](auto* b) { DrawDashedHLineLpbi24(b, 1, 1, 1, 3, 2, dash); }, {}},
      {"line (0,0)-(3,4): five points, not the end", 5, 5,
       [&](auto* b) { DrawLineLpbi24(b, 0, 0, 3, 4, 1, 1, memoryOrderRed); },
       {{0, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}},
      {"line leaving the picture keeps its inside points", 3, 3,
       [&](auto* b) { DrawLineLpbi24(b, -2, 1, 3, 1, 1, 1, memoryOrderRed); }, {{0, 1}, {1, 1}, {2, 1}}},
      {"fill rect treats right and bottom as inclusive", 4, 4,
       [&](auto* b) { FillRectLpbi24(b, RECT{1, 1, 2, 2}, red); }, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    Block b(c.width, c.height, 24, kUntouched);
    c.draw(b.header());
    for (int y = 0; y < b.rows(); ++y)
      for (int x = 0; x < b.width; ++x) {
        const bool lit = std::find(c.red.begin(), c.red.end(), std::pair{x, y}) != c.red.end();
        EXPECT_EQ(lit ? 0xFF0000u : kUntouchedRgb, b.rgb(x, y)) << x << "," << y;
      }
  }
}

TEST(LpbiDraw, CopyBitmapClipsAgainstBothPictures) {
  // Source pixels carry their own coordinates: red = x, green = y.
  Block source(6, 5, 24);
  // A copy from the wrong place then shows in the pixel itself, which names the source column and
  // row it came from.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      uint8_t* p = source.at(x, y);
      p[2] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[0] = 0x77;
    }
  // dx is at.x - from.left and dy is at.y - from.top. With the point (-2, -3) the destination's
  // (0, 0) shows source (2, 3), and the 6 x 5 source has 4 columns and 2 rows left from there, so
  // `lands` is {0, 0, 4, 2}.
  struct Case {
    const char* what;
    int width, height;
    POINT at;
    RECT from;
    bool ok;
    int dx, dy;  // destination pixel (x, y) shows source (x - dx, y - dy) inside `lands`
    RECT lands;
  } cases[] = {
      {"negative point shifts the source", 4, 3, {-2, -3}, {0, 0, 6, 5}, true, -2, -3, {0, 0, 4, 2}},
      {"full-width block copy", 6, 5, {0, 0}, {0, 0, 6, 5}, true, 0, 0, {0, 0, 6, 5}},
      {"into the middle, clipped right", 5, 4, {3, 1}, {1, 1, 6, 3}, true, 2, 0, {3, 1, 5, 3}},
      {"into a top-down picture", 6, -5, {1, 1}, {0, 0, 2, 2}, true, 1, 1, {1, 1, 3, 3}},
      {"nothing left", 4, 3, {4, 0}, {0, 0, 6, 5}, false, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block d(c.width, c.height, 24, kUntouched);
    EXPECT_EQ(c.ok, CopyBitmap(d.header(), d.pixels(), c.at, source.header(), source.pixels(), c.from));
    for (int y = 0; y < d.rows(); ++y)
      for (int x = 0; x < d.width; ++x) {
        const uint32_t want = Inside(c.lands, x, y)
                                  ? (static_cast<uint32_t>(x - c.dx) << 16 | static_cast<uint32_t>(y - c.dy) << 8 | 0x77)
                                  : kUntouchedRgb;
        EXPECT_EQ(want, d.rgb(x, y)) << x << "," << y;
      }
  }
  // An 8-bit destination is refused, even though the rectangle fits both pictures.
  Block eight(6, 5, 8);
  EXPECT_FALSE(CopyBitmap(eight.header(), eight.pixels(), POINT{0, 0}, source.header(), source.pixels(), RECT{0, 0, 1, 1}));
}

TEST(LpbiDraw, RectCopyAndMaskTintCountMemoryRows) {
  Block source(4, 3, 24), destination(3, 2, 24, kUntouched);
  // Source bytes hold their own offsets, so the values found in the destination tell where they
  // were read.
  std::iota(source.pixels(), source.pixels() + source.stride * 3, 0);
  // The source position is given row first: 0, 2 is memory row 0, column 2, which starts at byte 2
  // * 3 = 6. From (1, 1) the 3 x 2 destination has room for two pixels in one row, so bytes 6 to
  // 11 arrive.
  CopyRectLpbi24(destination.header(), 1, 1, source.header(), 0, 2, 5, 5);  // limited to 1 row, 2 columns
  const uint8_t* row1 = destination.pixels() + destination.stride;
  EXPECT_EQ((std::vector<uint8_t>{kUntouched, kUntouched, kUntouched, 6, 7, 8, 9, 10, 11}),
            std::vector<uint8_t>(row1, row1 + 9));
  EXPECT_EQ(kUntouched, destination.pixels()[3]);

  // d + trunc(a × (C − d) + 0.5) with a = m / 255, or 1 − m / 255 inverted.
  struct Case {
    // For m = 128, d = 100 and blue 50, a is 0.502: the step is -25.1 + 0.5 = -24.6, cut to -24,
    // giving 76. A full mask of 255 stops at 1, not at the colour's green of 0, for the same
    // reason.
    uint8_t m, d;
    bool invert;
    uint8_t blue, green, red;
  } cases[] = {
      // trunc rounds negative steps toward zero: 100 - 49.5 ends at 51.
      {0, 100, false, 100, 100, 100},  {255, 100, false, 51, 1, 200}, {128, 100, false, 76, 51, 150},
      {128, 100, true, 76, 51, 150},   {255, 100, true, 100, 100, 100}, {51, 10, false, 18, 9, 48},
  };
  for (const auto& c : cases) {
    Block d(1, 1, 24, c.d), m(1, 1, 24, c.m);
    // COLORREF 0x3200C8: red 200, green 0, blue 50.
    TintRectByMask24(d.header(), 0, 0, m.header(), 0, 0, 1, 1, 0x3200C8, c.invert);
    SCOPED_TRACE(testing::Message() << int(c.m) << " " << int(c.d) << " " << c.invert);
    EXPECT_EQ(c.blue, d.pixels()[0]);
    EXPECT_EQ(c.green, d.pixels()[1]);
    EXPECT_EQ(c.red, d.pixels()[2]);
  }
}

TEST(LpbiDraw, EveryCopyMethodCopiesExactlyTheLength) {
  const int saved = GetCopyMemoryMethod();
  // Odd lengths, so that a method moving several bytes at a time is left with a tail, from a
  // single byte to just over 256 KB.
  for (size_t length : {size_t{1}, size_t{17}, size_t{4099}, size_t{262144 + 13}}) {
    std::vector<uint8_t> source(length);
    std::iota(source.begin(), source.end(), 1);
    // An unusual number such as -1 or 99 must still copy the whole length.
    for (int method : {-1, 0, 1, 2, 3, 4, 5, 99}) {
      SCOPED_TRACE(testing::Message() << "method " << method << ", " << length << " bytes");
      SetCopyMemoryMethod(method);
      // The one byte too many stays 0 unless a method writes past the end.
      std::vector<uint8_t> destination(length + 1, 0);
      EXPECT_TRUE(CopyMemoryByMethod(destination.data(), source.data(), length));
      EXPECT_TRUE(std::equal(source.begin(), source.end(), destination.begin()));
      EXPECT_EQ(0, destination[length]);
    }
  }
  // The method is a setting that outlives the test, so it is put back. The loop uses EXPECT and
  // not ASSERT, so a failed check still reaches this line.
  SetCopyMemoryMethod(saved);

  Block a(3, 2, 24, 1), b(3, 2, 24, 2), c(5, 2, 24, 3);  // c: rows of 16 bytes
  EXPECT_TRUE(CopyLpbiByMethod(b.header(), b.pixels(), a.header(), a.pixels()));
  EXPECT_EQ(a.bytes, b.bytes);
  const std::vector<uint8_t> before = c.bytes;
  // Rows of 12 bytes do not match rows of 16, so the copy is refused before anything is written.
  EXPECT_FALSE(CopyLpbiByMethod(c.header(), c.pixels(), a.header(), a.pixels()));
  EXPECT_EQ(before, c.bytes);
}

TEST(LpbiDraw, CreateLpbiFilledFillsTheNewPicture) {
  BITMAPINFOHEADER* b = CreateLpbiFilled(3, 1, 24, MEMTYPE_VIDEO, 0x0000FF);
  ASSERT_NE(nullptr, b);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(b) + 40;
  // COLORREF 0x0000FF is red, stored as blue 0, green 0, red 255 in each of the three pixels.
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255}), std::vector<uint8_t>(p, p + 9));
  FreeLpbiBlock(b, MEMTYPE_VIDEO);
  // A width of 0 gives null, so there is nothing to free.
  EXPECT_EQ(nullptr, CreateLpbiFilled(0, 1, 24, MEMTYPE_VIDEO, 0));
}

}  // namespace
