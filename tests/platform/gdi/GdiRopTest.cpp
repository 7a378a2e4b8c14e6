// Raster operations on known pixels, monochrome conversions and the classic
// mask-based transparent blit.
#include <cstdint>
#include <cstring>
#include <functional>

#include "GdiTestUtil.h"

using gditest::GdiTest;
using gditest::MemDc;
using gditest::Surface;

namespace gdi_rop_test {

struct RopCase {
  const char* name;
  DWORD rop;
  std::function<DWORD(DWORD p, DWORD s, DWORD d)> expect;
};

// Colours chosen so that every bit combination of P, S and D occurs.
constexpr COLORREF kP = RGB(0xF0, 0xCC, 0x0F);
constexpr COLORREF kS = RGB(0xCC, 0xAA, 0x33);
constexpr COLORREF kD = RGB(0xAA, 0x0F, 0x55);

TEST_F(GdiTest, EveryRasterOperationOnKnownPixels) {
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
      {"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
      {"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
      {"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
      {"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return 0u; }},
      {"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return 0xFFFFFFu; }},
      // One outside the named set, from its truth table: P ^ (S & (D ^ P)).
      {"PSDPxax", 0x00B8074A, [](DWORD p, DWORD s, DWORD d) { return p ^ (s & (d ^ p)); }},
  };
  MemDc src(4, 4, kS);
  for (const RopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface dst(4, 4, kD);
    HBRUSH brush = CreateSolidBrush(kP);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, c.rop));
    SelectObject(dst.dc, old);
    DeleteObject(brush);
    EXPECT_EQ(dst(1, 1), c.expect(kP, kS, kD) & 0xFFFFFF);
    EXPECT_EQ(dst(2, 2), c.expect(kP, kS, kD) & 0xFFFFFF);
    EXPECT_EQ(dst(0, 0), kD);  // outside the blit
    EXPECT_EQ(dst(3, 3), kD);
    EXPECT_EQ(dst.image.pixel(1, 1) >> 24, 0xFFu);  // an opaque surface stays opaque
  }
}

TEST_F(GdiTest, PatBltRefusesSourceOperationsAndNormalizesNegativeSizes) {
  Surface s(6, 6, RGB(0, 0, 0));
  EXPECT_FALSE(PatBlt(s.dc, 0, 0, 2, 2, SRCCOPY));
  // The origin stays inside: (4, 4) back by 2 covers 3 and 4.
  ASSERT_TRUE(PatBlt(s.dc, 4, 4, -2, -2, WHITENESS));
  EXPECT_EQ(s(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(s(4, 4), RGB(255, 255, 255));
  EXPECT_EQ(s(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(s(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(s(4, 2), RGB(0, 0, 0));
}

// A brush has no alpha: PATCOPY into a 32-bit DIB section leaves 0 in each
// pixel's fourth byte, as the bytes of the section show.
TEST_F(GdiTest, PatCopyIntoA32BitDibWritesAlphaZero) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, dib);
  std::memset(bits, 0x77, 3 * 2 * 4);
  HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  ASSERT_TRUE(PatBlt(dc, 1, 0, 2, 2, PATCOPY));
  GdiFlush();
  const auto* px = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < 2; ++y) {
    const uint8_t* row = px + y * 12;
    EXPECT_EQ(row[0], 0x77) << "untouched, y " << y;
    EXPECT_EQ(row[3], 0x77);
    for (int x = 1; x < 3; ++x) {
      const uint8_t* p = row + 4 * x;
      EXPECT_EQ(p[0], 0x56);  // blue, green, red, alpha
      EXPECT_EQ(p[1], 0x34);
      EXPECT_EQ(p[2], 0x12);
      EXPECT_EQ(p[3], 0x00) << "x " << x << " y " << y;
    }
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldBitmap);
  DeleteObject(brush);
  DeleteObject(dib);
  DeleteDC(dc);
}

TEST_F(GdiTest, ColorToMonochromeUsesTheSourceBackgroundColour) {
  MemDc color(3, 1, RGB(255, 0, 255));
  SetPixel(color.dc, 1, 0, RGB(10, 20, 30));
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, mask);
  SetBkColor(color.dc, RGB(255, 0, 255));
  ASSERT_TRUE(BitBlt(mono, 0, 0, 3, 1, color.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));  // key colour → 1
  EXPECT_EQ(GetPixel(mono, 1, 0), RGB(0, 0, 0));
  BYTE bits[2] = {0, 0};
  EXPECT_EQ(GetBitmapBits(mask, 2, bits), 2);
  EXPECT_EQ(bits[0], 0xA0);  // 1 0 1, most significant bit first

  // Monochrome → colour: 0 bits take the text colour, 1 bits the background.
  Surface dst(3, 1);
  SetTextColor(dst.dc, RGB(1, 2, 3));
  SetBkColor(dst.dc, RGB(200, 100, 50));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 1, mono, 0, 0, SRCCOPY));
  EXPECT_EQ(dst(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(dst(1, 0), RGB(1, 2, 3));
  SelectObject(mono, old);
  DeleteObject(mask);
  DeleteDC(mono);
}

TEST_F(GdiTest, MaskTechniqueDrawsAroundTheKeyColour) {
  // The software transparent blit: mask from the key, AND the mask, then
  // OR in the picture with its key pixels blacked out.
  const COLORREF key = RGB(255, 0, 255), ink = RGB(0, 128, 255), back = RGB(30, 60, 90);
  MemDc pic(4, 1, key);
  SetPixel(pic.dc, 1, 0, ink);
  SetPixel(pic.dc, 2, 0, ink);
  HDC maskDc = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateCompatibleBitmap(maskDc, 4, 1);  // compatible with a fresh memory DC: monochrome
  BITMAP bm{};
  GetObject(mask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  SetBkColor(pic.dc, key);
  BitBlt(maskDc, 0, 0, 4, 1, pic.dc, 0, 0, SRCCOPY);
  // Black out the key pixels in the picture: mask → colour with text white, background black, then AND.
  SetTextColor(pic.dc, RGB(255, 255, 255));
  SetBkColor(pic.dc, RGB(0, 0, 0));
  BitBlt(pic.dc, 0, 0, 4, 1, maskDc, 0, 0, SRCAND);
  Surface dst(4, 1, back);
  SetTextColor(dst.dc, RGB(0, 0, 0));
  SetBkColor(dst.dc, RGB(255, 255, 255));
  BitBlt(dst.dc, 0, 0, 4, 1, maskDc, 0, 0, SRCAND);
  BitBlt(dst.dc, 0, 0, 4, 1, pic.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(dst(0, 0), back);
  EXPECT_EQ(dst(1, 0), ink);
  EXPECT_EQ(dst(2, 0), ink);
  EXPECT_EQ(dst(3, 0), back);
  SelectObject(maskDc, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

TEST_F(GdiTest, HatchAndPatternBrushesFollowTheBrushOrigin) {
  Surface s(8, 8, RGB(255, 255, 255));
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(255, 0, 0));
  SetBkColor(s.dc, RGB(0, 0, 255));
  RECT r{0, 0, 8, 8};
  FillRect(s.dc, &r, hatch);
  int reds = 0, redColumn = -1;
  for (int x = 0; x < 8; ++x)
    if (s(x, 0) == RGB(255, 0, 0)) {
      ++reds;
      redColumn = x;
    }
  EXPECT_EQ(reds, 1);
  EXPECT_EQ(s(redColumn, 7), RGB(255, 0, 0));
  EXPECT_EQ(s((redColumn + 1) % 8, 3), RGB(0, 0, 255));  // opaque background
  SetBrushOrgEx(s.dc, 2, 0, nullptr);
  FillRect(s.dc, &r, hatch);
  EXPECT_EQ(s((redColumn + 2) % 8, 0), RGB(255, 0, 0));
  // Transparent background mode leaves the gaps alone.
  SetBkMode(s.dc, TRANSPARENT);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(s.dc, &r, white);
  FillRect(s.dc, &r, hatch);
  EXPECT_EQ(s((redColumn + 3) % 8, 0), RGB(255, 255, 255));
  DeleteObject(hatch);
}

TEST_F(GdiTest, SystemColourBrushValuesFillWithTheirColour) {
  Surface s(2, 2);
  RECT r{0, 0, 2, 2};
  EXPECT_EQ(FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1))), 1);
  EXPECT_EQ(s(1, 1), GetSysColor(COLOR_BTNFACE));
  FillRect(s.dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  EXPECT_EQ(s(0, 0), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_HIGHLIGHT)));  // a no-op, as for stock objects
  FillRect(s.dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
}

}  // namespace gdi_rop_test
