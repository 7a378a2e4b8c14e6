// Stretching, mirroring, clipping, DIB layouts, alpha blending and
// colour-keyed copies.
#include <algorithm>
#include <cstring>
#include <vector>

#include "GdiTestUtil.h"

using gditest::GdiTest;
using gditest::MemDc;
using gditest::Surface;

namespace gdi_blit_test {

// A 4 × 1 source with distinct pixels 0..3.
const COLORREF kRamp[4] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0)};

void FillRamp(HDC dc) {
  for (int x = 0; x < 4; ++x) SetPixel(dc, x, 0, kRamp[x]);
}

struct StretchCase {
  const char* name;
  int xd, wd, xs, ws;
  std::vector<COLORREF> row;  // destination pixels 0..7 afterwards (0 = untouched)
};

TEST_F(GdiTest, StretchBltMirrorsWhenSignsDifferAndNormalizesNegativeRects) {
  const COLORREF n = RGB(255, 255, 255);
  const StretchCase cases[] = {
      {"copy", 0, 4, 0, 4, {kRamp[0], kRamp[1], kRamp[2], kRamp[3], n, n, n, n}},
      // A negative extent reaches back from the origin, which stays inside:
      // x = 3 with width -4 covers the pixels 0 to 3.
      {"mirrored destination", 3, -4, 0, 4, {kRamp[3], kRamp[2], kRamp[1], kRamp[0], n, n, n, n}},
      {"mirrored destination further right", 7, -4, 0, 4, {n, n, n, n, kRamp[3], kRamp[2], kRamp[1], kRamp[0]}},
      {"mirrored source", 0, 4, 3, -4, {kRamp[3], kRamp[2], kRamp[1], kRamp[0], n, n, n, n}},
      {"both negative: no mirror", 3, -4, 3, -4, {kRamp[0], kRamp[1], kRamp[2], kRamp[3], n, n, n, n}},
      {"mirrored and doubled", 7, -8, 0, 4,
       {kRamp[3], kRamp[3], kRamp[2], kRamp[2], kRamp[1], kRamp[1], kRamp[0], kRamp[0]}},
      {"one pixel mirrored", 5, -1, 2, 1, {n, n, n, n, n, kRamp[2], n, n}},
      {"doubled", 0, 8, 0, 4, {kRamp[0], kRamp[0], kRamp[1], kRamp[1], kRamp[2], kRamp[2], kRamp[3], kRamp[3]}},
      {"halved: each pixel from the middle of its span", 0, 2, 0, 4, {kRamp[1], kRamp[3], n, n, n, n, n, n}},
      {"source beyond the bitmap", 0, 4, 2, 4, {kRamp[2], kRamp[3], n, n, n, n, n, n}},
  };
  MemDc src(4, 1);
  FillRamp(src.dc);
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface dst(8, 1);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc, c.xd, 0, c.wd, 1, src.dc, c.xs, 0, c.ws, 1, SRCCOPY));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst(x, 0), c.row[x]) << "x = " << x;
  }
}

// Shrinking combines the merged pixels by the stretch mode: AND in the
// default black-on-white mode (thin dark lines survive), OR in white-on-black,
// one of them in colour-on-colour.
TEST_F(GdiTest, ShrinkingCombinesMergedPixelsByTheStretchMode) {
  const COLORREF a = RGB(0xF0, 0x0F, 0xCC), b = RGB(0x3C, 0xFF, 0x0A), c = RGB(0x81, 0x42, 0xFF),
                 d = RGB(0xFF, 0x18, 0x66);
  struct Case {
    const char* name;
    int mode;
    int w, h;  // destination size from the 4 × 2 source
    std::vector<COLORREF> row0;
  };
  auto And = [](COLORREF x, COLORREF y) { return x & y; };
  auto Or = [](COLORREF x, COLORREF y) { return x | y; };
  // Source rows: a b c d / d c b a.
  const Case cases[] = {
      {"default mode ANDs a 2 × 2 block", 0, 2, 1, {And(And(a, b), And(d, c)), And(And(c, d), And(b, a))}},
      {"black on white, columns only", BLACKONWHITE, 2, 2, {And(a, b), And(c, d)}},
      {"white on black ORs", WHITEONBLACK, 1, 1, {Or(Or(Or(a, b), Or(c, d)), Or(Or(d, c), Or(b, a)))}},
      {"growing takes the nearest pixel", BLACKONWHITE, 8, 2, {a, a, b, b, c, c, d, d}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MemDc src(4, 2);
    const COLORREF pixels[2][4] = {{a, b, c, d}, {d, c, b, a}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) SetPixel(src.dc, x, y, pixels[y][x]);
    Surface dst(8, 2);
    if (k.mode) SetStretchBltMode(dst.dc, k.mode);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, k.w, k.h, src.dc, 0, 0, 4, 2, SRCCOPY));
    for (size_t x = 0; x < k.row0.size(); ++x) EXPECT_EQ(dst(static_cast<int>(x), 0), k.row0[x]) << "x = " << x;
  }
  // Mirrored while shrinking: the spans are taken from the other end.
  MemDc src(4, 1);
  FillRamp(src.dc);
  Surface dst(2, 1);
  ASSERT_TRUE(StretchBlt(dst.dc, 1, 0, -2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
  EXPECT_EQ(dst(0, 0), kRamp[2] & kRamp[3]);
  EXPECT_EQ(dst(1, 0), kRamp[0] & kRamp[1]);
}

// StretchDIBits shares the negative extents: a mirrored picture lands on the
// same pixels as an unmirrored one.
TEST_F(GdiTest, StretchDIBitsMirrorsInPlace) {
  const uint32_t bits[4] = {0x0A0000, 0x140000, 0x1E0000, 0x280000};  // kRamp as 0x00RRGGBB
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const COLORREF n = RGB(255, 255, 255);
  struct Case {
    int xd, wd, xs, ws;
    std::vector<COLORREF> row;
  };
  const Case cases[] = {
      {0, 4, 0, 4, {kRamp[0], kRamp[1], kRamp[2], kRamp[3], n, n}},
      {5, -4, 0, 4, {n, n, kRamp[3], kRamp[2], kRamp[1], kRamp[0]}},
      {1, 4, 3, -4, {n, kRamp[3], kRamp[2], kRamp[1], kRamp[0], n}},
  };
  for (const Case& c : cases) {
    Surface dst(6, 1);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    EXPECT_EQ(StretchDIBits(dst.dc, c.xd, 0, c.wd, 1, c.xs, 0, c.ws, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY), 1);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst(x, 0), c.row[x]) << "xd " << c.xd << " x = " << x;
  }
}

// A 24-bit picture copied unstretched shows its own bytes pixel for pixel:
// every width (whole groups of four pixels and the rest), both row orders,
// a source starting inside a group, and pictures after a larger one.
TEST_F(GdiTest, StretchDIBitsShows24BitPicturesPixelForPixel) {
  struct Case {
    int width, height;
    bool topDown;
    int xs;
  };
  const Case cases[] = {{1920, 2, false, 0}, {1, 1, false, 0}, {3, 2, true, 0}, {4, 3, false, 0},
                        {5, 2, true, 1},     {7, 3, false, 3}, {8, 1, true, 2}, {13, 3, false, 5},
                        {17, 2, true, 0},    {64, 3, false, 7}, {1921, 1, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.topDown ? " top-down" : "") << " from x "
                                    << c.xs);
    const size_t stride = (static_cast<size_t>(c.width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> bits(stride * c.height);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 37 + (i >> 8) * 11 + 5);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.topDown ? -c.height : c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const int w = c.width - c.xs;
    Surface dst(w, c.height, RGB(1, 2, 3));
    ASSERT_EQ(StretchDIBits(dst.dc, 0, 0, w, c.height, c.xs, 0, w, c.height, bits.data(), &info, DIB_RGB_COLORS,
                            SRCCOPY),
              c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      const uint8_t* row = bits.data() + stride * static_cast<size_t>(c.topDown ? y : c.height - 1 - y);
      for (int x = 0; x < w; ++x) {
        const uint8_t* px = row + 3 * static_cast<size_t>(x + c.xs);
        if (dst(x, y) != RGB(px[2], px[1], px[0]) && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << dst(x, y);
      }
    }
    EXPECT_EQ(0, wrong);
  }
}

// A part of a 24-bit picture (a skin's strip) lands on the same pixels as
// the same part of the picture in 32 bits: copied, stretched, smoothed,
// mirrored, in both row orders, reaching past the picture's edges or lying
// wholly outside it.
TEST_F(GdiTest, StretchDIBitsOfA24BitPartMatchesThe32BitPicture) {
  constexpr int kW = 40, kH = 24;
  struct Case {
    int xd, yd, wd, hd, xs, ys, ws, hs, mode;
  };
  const Case cases[] = {
      {2, 3, 10, 6, 5, 4, 10, 6, COLORONCOLOR},   {0, 0, 20, 12, 30, 8, 10, 6, COLORONCOLOR},
      {1, 1, 7, 5, 3, 2, 14, 10, COLORONCOLOR},   {0, 0, 16, 12, 20, 12, 8, 6, HALFTONE},
      {0, 0, 6, 4, 12, 6, 18, 12, HALFTONE},      {0, 0, 9, 7, 0, 0, 27, 20, HALFTONE},
      {10, 0, -8, 6, 4, 3, 8, 6, COLORONCOLOR},   {0, 9, 8, -6, 4, 3, 8, 6, HALFTONE},
      {0, 0, 12, 10, 34, 20, 12, 10, COLORONCOLOR}, {0, 0, 12, 10, -4, -3, 12, 10, HALFTONE},
      {0, 0, 10, 10, 60, 40, 10, 10, COLORONCOLOR}, {0, 0, 6, 5, 36, 21, 12, 10, BLACKONWHITE},
  };
  for (bool topDown : {false, true}) {
    const size_t stride24 = (kW * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> bits24(stride24 * kH);
    std::vector<uint32_t> bits32(static_cast<size_t>(kW) * kH);
    for (int row = 0; row < kH; ++row)
      for (int x = 0; x < kW; ++x) {
        uint8_t* px = bits24.data() + stride24 * row + 3 * static_cast<size_t>(x);
        px[0] = static_cast<uint8_t>(x * 6 + row);
        px[1] = static_cast<uint8_t>(row * 10 + (x & 3) * 7);
        px[2] = static_cast<uint8_t>((x * row * 13) ^ 0x5A);
        bits32[static_cast<size_t>(row) * kW + x] = px[0] | px[1] << 8 | px[2] << 16;
      }
    BITMAPINFO info24{}, info32{};
    info24.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, topDown ? -kH : kH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    info32.bmiHeader = info24.bmiHeader;
    info32.bmiHeader.biBitCount = 32;
    for (const Case& c : cases)
    for (DWORD rop : {SRCCOPY, SRCINVERT}) {
      SCOPED_TRACE(testing::Message() << (topDown ? "top-down" : "bottom-up") << " from " << c.xs << "," << c.ys << " "
                                      << c.ws << "x" << c.hs << " to " << c.wd << "x" << c.hd << " mode " << c.mode
                                      << " rop " << std::hex << rop);
      Surface want(24, 14, RGB(9, 8, 7)), got(24, 14, RGB(9, 8, 7));
      SetStretchBltMode(want.dc, c.mode);
      SetStretchBltMode(got.dc, c.mode);
      // A clip of two rectangles on every other case.
      if (c.xd % 2 == 0) {
        for (HDC dc : {want.dc, got.dc}) {
          HRGN a = CreateRectRgn(0, 0, 9, 14), b = CreateRectRgn(13, 2, 24, 10);
          CombineRgn(a, a, b, RGN_OR);
          SelectClipRgn(dc, a);
          DeleteObject(a);
          DeleteObject(b);
        }
      }
      EXPECT_EQ(StretchDIBits(want.dc, c.xd, c.yd, c.wd, c.hd, c.xs, c.ys, c.ws, c.hs, bits32.data(), &info32,
                              DIB_RGB_COLORS, rop),
                c.hs);
      EXPECT_EQ(StretchDIBits(got.dc, c.xd, c.yd, c.wd, c.hd, c.xs, c.ys, c.ws, c.hs, bits24.data(), &info24,
                              DIB_RGB_COLORS, rop),
                c.hs);
      int wrong = 0;
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 24; ++x)
          if (got(x, y) != want(x, y) && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got(x, y) << " for " << want(x, y);
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A band of a 24-bit picture handed to SetDIBitsToDevice lands on the same
// pixels as the band in 32 bits: parts inside the band, reaching past its
// rows or the picture's columns, and outside it, in both row orders.
TEST_F(GdiTest, SetDIBitsToDeviceOfA24BitBandMatchesThe32BitBand) {
  constexpr int kW = 30, kH = 20;
  struct Case {
    int xd, yd, w, h, xs, ys, start, lines;
  };
  const Case cases[] = {{0, 0, 30, 20, 0, 0, 0, 20}, {2, 1, 10, 8, 5, 3, 2, 12}, {0, 0, 12, 20, 24, 0, 5, 6},
                        {1, 2, 8, 6, 3, 14, 10, 10}, {0, 0, 8, 8, 40, 2, 0, 20}, {0, 0, 6, 4, 2, 18, 0, 5}};
  for (bool topDown : {false, true}) {
    const size_t stride24 = (kW * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> bits24(stride24 * kH);
    std::vector<uint32_t> bits32(static_cast<size_t>(kW) * kH);
    for (int row = 0; row < kH; ++row)
      for (int x = 0; x < kW; ++x) {
        uint8_t* px = bits24.data() + stride24 * row + 3 * static_cast<size_t>(x);
        px[0] = static_cast<uint8_t>(x * 8 + row);
        px[1] = static_cast<uint8_t>(row * 12 + x);
        px[2] = static_cast<uint8_t>((x + 3) * (row + 5));
        bits32[static_cast<size_t>(row) * kW + x] = px[0] | px[1] << 8 | px[2] << 16;
      }
    BITMAPINFO info24{}, info32{};
    info24.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, topDown ? -kH : kH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    info32.bmiHeader = info24.bmiHeader;
    info32.bmiHeader.biBitCount = 32;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (topDown ? "top-down" : "bottom-up") << " lines " << c.start << "+"
                                      << c.lines << " from " << c.xs << "," << c.ys);
      Surface want(24, 22, RGB(9, 8, 7)), got(24, 22, RGB(9, 8, 7));
      const uint8_t* band24 = bits24.data() + stride24 * static_cast<size_t>(c.start);
      const uint32_t* band32 = bits32.data() + static_cast<size_t>(kW) * c.start;
      EXPECT_EQ(SetDIBitsToDevice(want.dc, c.xd, c.yd, c.w, c.h, c.xs, c.ys, c.start, c.lines, band32, &info32,
                                  DIB_RGB_COLORS),
                SetDIBitsToDevice(got.dc, c.xd, c.yd, c.w, c.h, c.xs, c.ys, c.start, c.lines, band24, &info24,
                                  DIB_RGB_COLORS));
      int wrong = 0;
      for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 24; ++x)
          if (got(x, y) != want(x, y) && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got(x, y) << " for " << want(x, y);
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(GdiTest, HalftoneAveragesWhenShrinking) {
  MemDc src(2, 2);
  SetPixel(src.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(200, 200, 200));
  SetPixel(src.dc, 0, 1, RGB(200, 200, 200));
  SetPixel(src.dc, 1, 1, RGB(0, 0, 0));
  Surface dst(1, 1);
  SetStretchBltMode(dst.dc, HALFTONE);
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_NEAR(GetRValue(dst(0, 0)), 100, 2);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY));
  int r = GetRValue(dst(0, 0));
  EXPECT_TRUE(r == 0 || r == 200) << r;  // one source pixel, not a mix
}

TEST_F(GdiTest, BlitsStayInsideTheClipAndTheSurface) {
  MemDc src(10, 10, RGB(0, 0, 0));
  Surface dst(10, 10);
  HRGN clip = CreateRectRgn(2, 2, 5, 5);
  SelectClipRgn(dst.dc, clip);
  DeleteObject(clip);  // the DC keeps its own copy
  ASSERT_TRUE(BitBlt(dst.dc, -5, -5, 20, 20, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(dst(4, 4), RGB(0, 0, 0));
  EXPECT_EQ(dst(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(dst(1, 3), RGB(255, 255, 255));
  SelectClipRgn(dst.dc, nullptr);
  ASSERT_TRUE(BitBlt(dst.dc, 8, 8, 5, 5, src.dc, 0, 0, SRCCOPY));  // runs off the surface
  EXPECT_EQ(dst(9, 9), RGB(0, 0, 0));
}

TEST_F(GdiTest, OverlappingBlitWithinOneBitmapScrolls) {
  MemDc m(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(m.dc, x, 0, RGB(x * 10, 0, 0));
  ASSERT_TRUE(BitBlt(m.dc, 1, 0, 5, 1, m.dc, 0, 0, SRCCOPY));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(m(x, 0), RGB((x - 1) * 10, 0, 0));
}

TEST_F(GdiTest, DibSectionBitsAreBottomUpUnlessHeightIsNegative) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 3;
    bi.bmiHeader.biHeight = topDown ? -2 : 2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(bits)[0], 0);  // starts zeroed
    // The first row in memory: blue, green, red bytes.
    uint8_t* p = static_cast<uint8_t*>(bits);
    p[0] = 0x30;
    p[1] = 0x20;
    p[2] = 0x10;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    int firstRowY = topDown ? 0 : 1;
    EXPECT_EQ(GetPixel(dc, 0, firstRowY), RGB(0x10, 0x20, 0x30));
    // Drawing lands in the same bytes.
    SetPixel(dc, 2, 1 - firstRowY, RGB(1, 2, 3));
    uint8_t* second = p + 12;
    EXPECT_EQ(second[8], 3);
    EXPECT_EQ(second[9], 2);
    EXPECT_EQ(second[10], 1);
    DIBSECTION ds{};
    EXPECT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
    // The header's height comes back without the top-down sign.
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

TEST_F(GdiTest, TwentyFourBitDibSectionKeepsItsPaddedLayout) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 3;  // 9 bytes a row, padded to 12
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  MemDc src(3, 2, RGB(0x11, 0x22, 0x33));
  SetPixel(src.dc, 2, 0, RGB(0xAA, 0xBB, 0xCC));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY));
  const uint8_t* p = static_cast<const uint8_t*>(bits);
  // Memory row 0 is the bottom row; row 1 (offset 12) the top one.
  const uint8_t bottom[12] = {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0, 0, 0};
  const uint8_t top[12] = {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0, 0, 0};
  EXPECT_EQ(std::memcmp(p, bottom, 12), 0);
  EXPECT_EQ(std::memcmp(p + 12, top, 12), 0);
  // Bytes written directly are seen by the next call.
  uint8_t* w = static_cast<uint8_t*>(bits);
  w[0] = 0x01;
  w[1] = 0x02;
  w[2] = 0x03;
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(3, 2, 1));
  // GetBitmapBits hands the rows out top row first, each padded to 16 bits
  // only (10 bytes, not the section's 12), and SetBitmapBits takes them so.
  EXPECT_EQ(GetBitmapBits(dib, 0, nullptr), 20);
  uint8_t rows[20];
  std::memset(rows, 0xEE, sizeof rows);
  EXPECT_EQ(GetBitmapBits(dib, sizeof rows, rows), 20);
  EXPECT_EQ(std::memcmp(rows, top, 9), 0);
  EXPECT_EQ(rows[10], 0x01);
  EXPECT_EQ(rows[11], 0x02);
  EXPECT_EQ(rows[12], 0x03);
  EXPECT_EQ(std::memcmp(rows + 13, bottom + 3, 6), 0);
  rows[0] = 0x44;
  rows[1] = 0x55;
  rows[2] = 0x66;
  EXPECT_EQ(SetBitmapBits(dib, sizeof rows, rows), 20);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x66, 0x55, 0x44));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(3, 2, 1));
  EXPECT_EQ(p[12], 0x44);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST_F(GdiTest, GetDIBitsGivesTheLayoutAskedFor) {
  MemDc m(3, 2, RGB(1, 2, 3));
  SetPixel(m.dc, 0, 0, RGB(200, 100, 50));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Without bits and bit count: the bitmap's description.
  ASSERT_EQ(GetDIBits(m.dc, m.bmp, 0, 0, nullptr, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi.bmiHeader.biWidth, 3);
  EXPECT_EQ(bi.bmiHeader.biHeight, 2);
  EXPECT_EQ(bi.bmiHeader.biBitCount, 32);
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint8_t> px(24, 0xEE);
  // A selected bitmap is read as it stands.
  ASSERT_EQ(GetDIBits(m.dc, m.bmp, 0, 2, px.data(), &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi.bmiHeader.biSizeImage, 24u);
  // Bottom-up: the first row in memory is the bitmap's bottom row.
  const uint8_t expect[24] = {3, 2, 1, 3, 2, 1, 3, 2, 1, 0, 0, 0, 50, 100, 200, 3, 2, 1, 3, 2, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(px.data(), expect, 24), 0);

  // And back, through SetDIBits, into another bitmap; then StretchDIBits.
  HBITMAP copy = CreateCompatibleBitmap(nullptr, 3, 2);
  EXPECT_EQ(SetDIBits(m.dc, copy, 0, 2, px.data(), &bi, DIB_RGB_COLORS), 2);
  HDC cdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(cdc, copy);
  EXPECT_EQ(GetPixel(cdc, 0, 0), RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(cdc, 2, 1), RGB(1, 2, 3));
  SelectObject(cdc, old);
  DeleteDC(cdc);
  DeleteObject(copy);
}

TEST_F(GdiTest, DibTransfersCountSourceRowsFromTheBottom) {
  // A 1 × 4 bottom-up 8-bit DIB: memory rows 0..3 take palette entries 0..3.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[4];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 1;
  info.h.biHeight = 4;
  info.h.biPlanes = 1;
  info.h.biBitCount = 8;
  info.h.biClrUsed = 4;
  for (int i = 0; i < 4; ++i) info.colors[i] = RGBQUAD{0, 0, static_cast<BYTE>(10 * (i + 1)), 0};
  const uint8_t rows[16] = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  const BITMAPINFO* bi = reinterpret_cast<const BITMAPINFO*>(&info);
  Surface s(1, 4);
  // Source rows 1..2 counted from the bottom are memory rows 1 and 2.
  EXPECT_EQ(StretchDIBits(s.dc, 0, 0, 1, 2, 0, 1, 1, 2, rows, bi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(s(0, 0), RGB(30, 0, 0));
  EXPECT_EQ(s(0, 1), RGB(20, 0, 0));
  // A band of two scan lines starting at scan line 2 (the upper half).
  Surface t(1, 4);
  EXPECT_EQ(SetDIBitsToDevice(t.dc, 0, 0, 1, 4, 0, 0, 2, 2, rows + 8, bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(t(0, 0), RGB(40, 0, 0));  // scan line 3: the band's second memory row
  EXPECT_EQ(t(0, 1), RGB(30, 0, 0));
  EXPECT_EQ(t(0, 2), RGB(255, 255, 255));  // outside the band: untouched
}

TEST_F(GdiTest, AlphaBlendWithConstantAndPerPixelAlpha) {
  Surface dst(2, 1, RGB(0, 0, 200));
  MemDc src(2, 1, RGB(200, 0, 0));
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, half));
  EXPECT_EQ(dst(0, 0), RGB(100, 0, 100));
  EXPECT_EQ(dst(1, 0), RGB(0, 0, 200));

  // Per-pixel: a premultiplied pixel at alpha 64 over blue.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  uint32_t* p = static_cast<uint32_t*>(bits);
  p[0] = 0x40400000u;  // red 64 premultiplied, alpha 64
  p[1] = 0x00000000u;  // fully transparent
  HDC sdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sdc, dib);
  Surface d2(2, 1, RGB(0, 0, 200));
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(d2.dc, 0, 0, 2, 1, sdc, 0, 0, 2, 1, perPixel));
  EXPECT_EQ(d2(0, 0), RGB(64, 0, 150));  // 200 × (255 − 64) / 255 = 149.8
  EXPECT_EQ(d2(1, 0), RGB(0, 0, 200));
  // Both: the constant scales the premultiplied pixel first.
  Surface d3(1, 1, RGB(0, 0, 200));
  BLENDFUNCTION both{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(d3.dc, 0, 0, 1, 1, sdc, 0, 0, 1, 1, both));
  EXPECT_EQ(d3(0, 0), RGB(32, 0, 175));
  // A source rectangle outside the bitmap or a negative size fails.
  EXPECT_FALSE(AlphaBlend(d3.dc, 0, 0, 1, 1, sdc, 1, 0, 2, 1, perPixel));
  EXPECT_FALSE(AlphaBlend(d3.dc, 0, 0, -1, 1, sdc, 0, 0, 1, 1, perPixel));
  SelectObject(sdc, old);
  DeleteDC(sdc);
  DeleteObject(dib);
}

TEST_F(GdiTest, TransparentBltLeavesTheKeyColourOutAndStretches) {
  const COLORREF key = RGB(255, 0, 255);
  MemDc src(2, 1, key);
  SetPixel(src.dc, 1, 0, RGB(0, 100, 0));
  Surface dst(4, 1, RGB(9, 9, 9));
  ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, key));
  EXPECT_EQ(dst(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(dst(1, 0), RGB(9, 9, 9));
  EXPECT_EQ(dst(2, 0), RGB(0, 100, 0));
  EXPECT_EQ(dst(3, 0), RGB(0, 100, 0));
  EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, -4, 1, src.dc, 0, 0, 2, 1, key));
  EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 1, 0, 2, 1, key));
}

TEST_F(GdiTest, BitmapBitsOfMonochromeBitmapsArePaddedToWords) {
  // 3 × 2 monochrome, rows of one word: 101, 010.
  const BYTE bits[4] = {0xA0, 0x00, 0x40, 0x00};
  HBITMAP b = CreateBitmap(3, 2, 1, 1, bits);
  BYTE back[4] = {};
  EXPECT_EQ(GetBitmapBits(b, 4, back), 4);
  EXPECT_EQ(std::memcmp(bits, back, 4), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  // A colour bitmap's bits are 32-bit rows, top row first.
  MemDc m(2, 2, RGB(1, 2, 3));
  SetPixel(m.dc, 0, 0, RGB(7, 8, 9));
  uint8_t px[16] = {};
  EXPECT_EQ(GetBitmapBits(m.bmp, 16, px), 16);
  EXPECT_EQ(px[0], 9);
  EXPECT_EQ(px[1], 8);
  EXPECT_EQ(px[2], 7);
  EXPECT_EQ(px[4], 3);
  px[12] = 0x55;
  EXPECT_EQ(SetBitmapBits(m.bmp, 16, px), 16);
  EXPECT_EQ(GetBValue(m(1, 1)), 0x55);
  DeleteObject(b);
}

}  // namespace gdi_blit_test

namespace gdi_blit_test {

struct DibCase {
  const char* name;
  WORD bits;
  DWORD compression;
  DWORD masks[3];
  std::vector<uint8_t> red;  // the bytes of pixel 0 set to pure red (for low bit counts: the first byte)
};

TEST_F(GdiTest, DibSectionsOfEveryBitCountStoreTheirOwnEncoding) {
  // Colour table for the indexed layouts: black, white, red, then black.
  const DibCase cases[] = {
      {"1 bit", 1, BI_RGB, {0, 0, 0}, {0x00}},  // red is nearer black than white: index 0
      {"4 bits", 4, BI_RGB, {0, 0, 0}, {0x20}},
      {"8 bits", 8, BI_RGB, {0, 0, 0}, {0x02}},
      {"16 bits 5-5-5", 16, BI_RGB, {0, 0, 0}, {0x00, 0x7C}},
      {"16 bits 5-6-5", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8}},
      {"24 bits", 24, BI_RGB, {0, 0, 0}, {0x00, 0x00, 0xFF}},
      {"32 bits", 32, BI_RGB, {0, 0, 0}, {0x00, 0x00, 0xFF, 0xFF}},
  };
  for (const DibCase& c : cases) {
    SCOPED_TRACE(c.name);
    struct {
      BITMAPINFOHEADER h;
      DWORD extra[256];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 4;
    info.h.biHeight = -1;
    info.h.biPlanes = 1;
    info.h.biBitCount = c.bits;
    info.h.biCompression = c.compression;
    if (c.compression == BI_BITFIELDS) {
      std::memcpy(info.extra, c.masks, sizeof c.masks);
    } else if (c.bits <= 8) {
      RGBQUAD* q = reinterpret_cast<RGBQUAD*>(info.extra);
      q[1] = RGBQUAD{255, 255, 255, 0};
      q[2] = RGBQUAD{0, 0, 255, 0};
      info.h.biClrUsed = c.bits == 1 ? 2 : 3;
    }
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    const uint8_t* p = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < c.red.size(); ++i) EXPECT_EQ(p[i], c.red[i]) << "byte " << i;
    if (c.bits > 1) {
      EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    }
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));  // untouched pixels keep index or value 0
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

}  // namespace gdi_blit_test

namespace gdi_blit_rows_test {

// A top-down 32-bit DIB section in a memory DC: its fourth byte is kept as
// written (no opaque surface).
struct Dib32 {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  Dib32(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
  }
  ~Dib32() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Premultiplied source over destination, one channel at a time.
uint32_t OverReference(uint32_t s, uint32_t d, uint32_t sca, uint32_t alphaOr) {
  const uint32_t a = sca == 255 ? s >> 24 : Div255((s >> 24) * sca);
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) {
    uint32_t sc = (s >> sh) & 0xFF;
    if (sca != 255) sc = Div255(sc * sca);
    out |= std::min<uint32_t>(255, sc + Div255(((d >> sh) & 0xFF) * (255 - a))) << sh;
  }
  return out | alphaOr;
}

// s × a / 255 + d × (255 − a) / 255 with one rounding, one channel at a time.
uint32_t MixReference(uint32_t s, uint32_t d, uint32_t a, uint32_t alphaOr) {
  uint32_t out = 0;
  for (int sh = 0; sh < 32; sh += 8) out |= Div255(((s >> sh) & 0xFF) * a + ((d >> sh) & 0xFF) * (255 - a)) << sh;
  return out | alphaOr;
}

struct RowCase {
  int width, srcX, dstX;
  bool clip;     // a clip rectangle cuts the rows
  bool overlap;  // source and destination are one bitmap
};

}  // namespace gdi_blit_rows_test

// The whole-row copy and blend loops, with their vector steps and tails,
// give exactly the pixels of the one-pixel formulas: on an opaque window
// image and on a DIB section that keeps its fourth byte, at odd widths and
// offsets, under a clip and within one bitmap.
TEST_F(GdiTest, SourceCopyAndBlendRowsMatchTheirPixelFormulas) {
  using namespace gdi_blit_rows_test;
  const RowCase cases[] = {{1, 0, 0, false, false},  {3, 1, 2, false, false},  {8, 0, 0, false, false},
                           {15, 3, 1, false, false}, {16, 0, 5, false, false}, {17, 2, 0, true, false},
                           {33, 1, 3, true, false},  {70, 5, 1, false, false}, {41, 0, 3, false, true},
                           {41, 4, 0, true, true}};
  constexpr int kW = 80, kH = 3;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (bool opaque : {true, false}) {
    for (const RowCase& c : cases) {
      // Copy, per-pixel blend, per-pixel blend at constant 100, constant blend at 128.
      for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(::testing::Message() << (opaque ? "window" : "DIB") << " width " << c.width << " op " << op
                                          << (c.clip ? " clipped" : "") << (c.overlap ? " overlapping" : ""));
        if (c.overlap && op != 0) continue;  // a blend within one bitmap reads a copy: same as two bitmaps
        Dib32 src(kW, kH), dib(kW, kH);
        QImage window(kW, kH, QImage::Format_RGB32);
        for (int i = 0; i < kW * kH; ++i) src.bits[i] = next();
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const uint32_t v = next();
            dib.bits[y * kW + x] = v;
            window.setPixel(x, y, v | 0xFF000000u);
          }
        HDC target = nullptr;
        if (!c.overlap) target = opaque ? GdiCreateSurfaceDC(&window, POINT{0, 0}, nullptr) : dib.dc;
        else target = opaque ? nullptr : src.dc;
        if (c.overlap && opaque) continue;  // the window image is no blit source here
        uint32_t* out = opaque ? reinterpret_cast<uint32_t*>(window.bits()) : (c.overlap ? src.bits : dib.bits);
        const uint32_t alphaOr = opaque ? 0xFF000000u : 0;
        std::vector<uint32_t> before(out, out + kW * kH), source(src.bits, src.bits + kW * kH);
        const int clipLeft = c.dstX + c.width / 3, clipRight = c.dstX + c.width - 1;
        if (c.clip) {
          HRGN r = CreateRectRgn(clipLeft, 1, clipRight, kH);
          SelectClipRgn(target, r);
          DeleteObject(r);
        }
        const uint32_t sca = op == 2 ? 100 : op == 3 ? 128 : 255;
        if (op == 0)
          ASSERT_TRUE(BitBlt(target, c.dstX, 0, c.width, kH, src.dc, c.srcX, 0, SRCCOPY));
        else
          ASSERT_TRUE(AlphaBlend(target, c.dstX, 0, c.width, kH, src.dc, c.srcX, 0, c.width, kH,
                                 BLENDFUNCTION{AC_SRC_OVER, 0, static_cast<BYTE>(sca),
                                               static_cast<BYTE>(op == 3 ? 0 : AC_SRC_ALPHA)}));
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) {
            const bool inside = x >= c.dstX && x < c.dstX + c.width &&
                                (!c.clip || (y >= 1 && x >= clipLeft && x < clipRight));
            const uint32_t d = before[y * kW + x];
            uint32_t want = d;
            if (inside) {
              const uint32_t s = source[y * kW + x - c.dstX + c.srcX];
              want = op == 0 ? (s | alphaOr) : op == 3 ? MixReference(s, d, sca, alphaOr) : OverReference(s, d, sca, alphaOr);
            }
            ASSERT_EQ(out[y * kW + x], want) << "x " << x << " y " << y;
          }
        if (c.clip) SelectClipRgn(target, nullptr);
        if (opaque && !c.overlap) GdiDeleteSurfaceDC(target);
      }
    }
  }
}

namespace {

// A smooth enlargement gives the pixels of QImage::scaled with smooth
// transformation, byte for byte (the fourth byte too on a DIB section, set
// on the window's opaque picture), at widths that leave vector tails, from
// parts of the source, under a clip and at a destination offset.
TEST_F(GdiTest, HalftoneEnlargementGivesTheSmoothScaledPixels) {
  using gdi_blit_rows_test::Dib32;
  struct Case {
    int sw, sh;       // source part
    int dw, dh;       // destination size
    int sx, sy;       // part origin in the source
    int dx, dy;       // destination origin
    bool clip;
  };
  const Case cases[] = {{4, 3, 6, 4, 0, 0, 0, 0, false},    {16, 9, 24, 14, 1, 2, 3, 1, false},
                        {37, 21, 80, 40, 5, 3, 0, 0, false}, {20, 10, 20, 31, 0, 0, 2, 2, false},
                        {13, 17, 64, 17, 2, 0, 1, 0, false}, {33, 19, 71, 45, 3, 4, 5, 6, true},
                        {1, 1, 9, 5, 7, 7, 0, 0, false},     {64, 36, 96, 54, 0, 0, 0, 0, true}};
  constexpr int kSrcW = 80, kSrcH = 48, kDstW = 110, kDstH = 70;
  uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (bool window : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (window ? "window " : "DIB ") << c.sw << "x" << c.sh << " -> " << c.dw
                                        << "x" << c.dh << (c.clip ? " clipped" : ""));
      Dib32 src(kSrcW, kSrcH), dib(kDstW, kDstH);
      for (int i = 0; i < kSrcW * kSrcH; ++i) src.bits[i] = next();
      for (int i = 0; i < kDstW * kDstH; ++i) dib.bits[i] = next();
      QImage image(kDstW, kDstH, QImage::Format_RGB32);
      image.fill(Qt::black);
      HDC target = window ? GdiCreateSurfaceDC(&image, POINT{0, 0}, nullptr) : dib.dc;
      const QRect clipRect(c.dx + c.dw / 4, c.dy + c.dh / 3, c.dw / 2, c.dh / 2);
      if (c.clip) IntersectClipRect(target, clipRect.left(), clipRect.top(), clipRect.right() + 1, clipRect.bottom() + 1);
      std::vector<uint32_t> before(window ? reinterpret_cast<uint32_t*>(image.bits())
                                          : dib.bits,
                                   (window ? reinterpret_cast<uint32_t*>(image.bits()) : dib.bits) + kDstW * kDstH);
      SetStretchBltMode(target, HALFTONE);
      ASSERT_TRUE(StretchBlt(target, c.dx, c.dy, c.dw, c.dh, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
      const QImage part(reinterpret_cast<const uchar*>(src.bits + c.sy * kSrcW + c.sx), c.sw, c.sh, kSrcW * 4,
                        QImage::Format_RGB32);
      const QImage want = part.scaled(c.dw, c.dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const uint32_t* out = window ? reinterpret_cast<const uint32_t*>(image.constBits()) : dib.bits;
      int wrong = 0;
      for (int y = 0; y < kDstH; ++y)
        for (int x = 0; x < kDstW; ++x) {
          const bool inside = QRect(c.dx, c.dy, c.dw, c.dh).contains(x, y) && (!c.clip || clipRect.contains(x, y));
          uint32_t expected = before[size_t(y * kDstW + x)];
          if (inside) expected = reinterpret_cast<const uint32_t*>(want.constScanLine(y - c.dy))[x - c.dx] |
                                 (window ? 0xFF000000u : 0u);
          if (out[y * kDstW + x] != expected && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << out[y * kDstW + x] << " not " << expected;
        }
      EXPECT_EQ(0, wrong);
      if (window) GdiDeleteSurfaceDC(target);
    }
  }
}

// A smooth shrink gives the pixels of QImage::scaled with smooth
// transformation, byte for byte: smaller in both directions, in one only,
// smaller in one and larger in the other, from parts of the source, under a
// clip, at a destination offset, and from a bottom-up source.
TEST_F(GdiTest, HalftoneShrinkGivesTheSmoothScaledPixels) {
  using gdi_blit_rows_test::Dib32;
  struct Case {
    int sw, sh, dw, dh, sx, sy, dx, dy;
    bool clip;
  };
  const Case cases[] = {{96, 54, 32, 18, 0, 0, 0, 0, false},  {90, 60, 31, 23, 3, 2, 4, 1, false},
                        {100, 60, 7, 5, 0, 0, 2, 3, false},   {80, 50, 80, 17, 5, 1, 0, 0, false},
                        {61, 40, 20, 40, 2, 3, 1, 2, false},  {70, 20, 33, 47, 1, 0, 3, 3, true},
                        {30, 64, 77, 25, 4, 0, 0, 1, true},   {120, 70, 1, 1, 0, 0, 5, 5, false},
                        {99, 66, 40, 29, 1, 1, 2, 0, true}};
  constexpr int kSrcW = 128, kSrcH = 72, kDstW = 90, kDstH = 60;
  uint32_t seed = 4242;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int target : {0, 1, 2}) {  // the window, a DIB section, a DIB section from a bottom-up source
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "target " << target << ": " << c.sw << "x" << c.sh << " -> " << c.dw
                                        << "x" << c.dh << (c.clip ? " clipped" : ""));
      Dib32 top(kSrcW, kSrcH), dib(kDstW, kDstH);
      for (int i = 0; i < kSrcW * kSrcH; ++i) top.bits[i] = next();
      for (int i = 0; i < kDstW * kDstH; ++i) dib.bits[i] = next();
      // The same pixels in a bottom-up DIB section.
      BITMAPINFO bi{};
      bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kSrcW, kSrcH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      void* up = nullptr;
      HBITMAP upBmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &up, nullptr, 0);
      ASSERT_NE(nullptr, upBmp);
      for (int y = 0; y < kSrcH; ++y)
        std::memcpy(static_cast<uint32_t*>(up) + (kSrcH - 1 - y) * kSrcW, top.bits + y * kSrcW, kSrcW * 4);
      HDC upDc = CreateCompatibleDC(nullptr);
      HGDIOBJ upOld = SelectObject(upDc, upBmp);
      QImage image(kDstW, kDstH, QImage::Format_RGB32);
      image.fill(Qt::black);
      HDC dc = target == 0 ? GdiCreateSurfaceDC(&image, POINT{0, 0}, nullptr) : dib.dc;
      uint32_t* out = target == 0 ? reinterpret_cast<uint32_t*>(image.bits()) : dib.bits;
      const QRect clipRect(c.dx + c.dw / 4, c.dy + c.dh / 3, std::max(1, c.dw / 2), std::max(1, c.dh / 2));
      if (c.clip) IntersectClipRect(dc, clipRect.left(), clipRect.top(), clipRect.right() + 1, clipRect.bottom() + 1);
      const std::vector<uint32_t> before(out, out + kDstW * kDstH);
      SetStretchBltMode(dc, HALFTONE);
      ASSERT_TRUE(StretchBlt(dc, c.dx, c.dy, c.dw, c.dh, target == 2 ? upDc : top.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
      const QImage part(reinterpret_cast<const uchar*>(top.bits + c.sy * kSrcW + c.sx), c.sw, c.sh, kSrcW * 4,
                        QImage::Format_RGB32);
      const QImage want = part.scaled(c.dw, c.dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      int wrong = 0;
      for (int y = 0; y < kDstH; ++y)
        for (int x = 0; x < kDstW; ++x) {
          const bool inside = QRect(c.dx, c.dy, c.dw, c.dh).contains(x, y) && (!c.clip || clipRect.contains(x, y));
          const uint32_t expected = inside ? reinterpret_cast<const uint32_t*>(want.constScanLine(y - c.dy))[x - c.dx]
                                           : before[size_t(y * kDstW + x)];
          if (out[y * kDstW + x] != expected && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << out[y * kDstW + x] << " not " << expected;
        }
      EXPECT_EQ(0, wrong);
      if (target == 0) GdiDeleteSurfaceDC(dc);
      SelectObject(upDc, upOld);
      DeleteObject(upBmp);
      DeleteDC(upDc);
    }
  }
  // Mirrored, across and down, shrunk and enlarged, clipped; and a shrink
  // within one surface: the scaled pixels, mirrored where asked.
  struct Mirrored {
    int sw, sh, dw, dh, sx, sy, dx, dy;
    bool mirrorX, mirrorY, clip;
  };
  const Mirrored mirrored[] = {{96, 54, 32, 18, 0, 0, 0, 0, true, false, false},
                               {90, 60, 31, 23, 3, 2, 4, 1, false, true, false},
                               {99, 66, 40, 29, 1, 1, 2, 0, true, true, true},
                               {30, 24, 77, 45, 4, 0, 0, 1, true, false, true},
                               {20, 16, 50, 40, 2, 3, 3, 2, true, true, false}};
  for (bool sameSurface : {false, true}) {
    for (const Mirrored& c : mirrored) {
      SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh
                                        << (c.mirrorX ? " mirrored across" : "") << (c.mirrorY ? " mirrored down" : "")
                                        << (c.clip ? " clipped" : "") << (sameSurface ? " within one surface" : ""));
      constexpr int kW = 128, kH = 72;
      Dib32 source(kW, kH), target(kW, kH);
      for (int i = 0; i < kW * kH; ++i) source.bits[i] = next();
      for (int i = 0; i < kW * kH; ++i) target.bits[i] = sameSurface ? source.bits[i] : next();
      Dib32& dst = sameSurface ? source : target;
      const std::vector<uint32_t> before(dst.bits, dst.bits + kW * kH);
      const QImage part = QImage(reinterpret_cast<const uchar*>(source.bits + c.sy * kW + c.sx), c.sw, c.sh, kW * 4,
                                 QImage::Format_RGB32)
                              .copy();
      const QImage want =
          part.scaled(c.dw, c.dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored(c.mirrorX, c.mirrorY);
      // Within one surface the picture lands on the right of its source.
      const int dx = sameSurface ? kW - c.dw - c.dx : c.dx;
      const QRect clipRect(dx + c.dw / 4, c.dy + c.dh / 3, std::max(1, c.dw / 2), std::max(1, c.dh / 2));
      if (c.clip) IntersectClipRect(dst.dc, clipRect.left(), clipRect.top(), clipRect.right() + 1, clipRect.bottom() + 1);
      SetStretchBltMode(dst.dc, HALFTONE);
      const int x0 = c.mirrorX ? dx + c.dw - 1 : dx, y0 = c.mirrorY ? c.dy + c.dh - 1 : c.dy;
      ASSERT_TRUE(StretchBlt(dst.dc, x0, y0, c.mirrorX ? -c.dw : c.dw, c.mirrorY ? -c.dh : c.dh, source.dc, c.sx, c.sy,
                             c.sw, c.sh, SRCCOPY));
      int wrong = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool inside = QRect(dx, c.dy, c.dw, c.dh).contains(x, y) && (!c.clip || clipRect.contains(x, y));
          const uint32_t expected = inside ? reinterpret_cast<const uint32_t*>(want.constScanLine(y - c.dy))[x - dx]
                                           : before[size_t(y * kW + x)];
          if (dst.bits[y * kW + x] != expected && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << dst.bits[y * kW + x] << " not " << expected;
        }
      EXPECT_EQ(0, wrong);
    }
  }
  // A full HD frame onto a monitor of a third of its size and onto an odd
  // size, large enough to be shrunk in bands on several threads.
  using gdi_blit_rows_test::Dib32;
  Dib32 frame(1920, 1080);
  for (int i = 0; i < 1920 * 1080; ++i) frame.bits[i] = next();
  const QImage whole(reinterpret_cast<const uchar*>(frame.bits), 1920, 1080, 1920 * 4, QImage::Format_RGB32);
  for (QSize size : {QSize(640, 360), QSize(853, 479)}) {
    SCOPED_TRACE(::testing::Message() << "full HD -> " << size.width() << "x" << size.height());
    Dib32 small(size.width(), size.height());
    SetStretchBltMode(small.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, size.width(), size.height(), frame.dc, 0, 0, 1920, 1080, SRCCOPY));
    const QImage want = whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const uint32_t expected = reinterpret_cast<const uint32_t*>(want.constScanLine(y))[x];
        if (small.bits[y * size.width() + x] != expected && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << small.bits[y * size.width() + x]
                        << " not " << expected;
      }
    EXPECT_EQ(0, wrong);
  }
}

}  // namespace
