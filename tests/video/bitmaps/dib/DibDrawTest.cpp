// CDIB drawing into device contexts and the GDI painting helpers, read back
// pixel by pixel from the surface the DC draws into.
#include <gtest/gtest.h>

#include "video/bitmaps/dib/BitmapPaint.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/bitmaps/dib/DibTestSupport.h"

using dibtest::AsColorRef;
using dibtest::Make24;
using dibtest::SurfaceDc;

namespace {

// Four quadrants of a 4 × 4 picture: red, green above blue, white.
DWORD Quadrant(int x, int y) {
  // Row 0 is the top row here, so red and green are the upper half.
  if (y < 2) return x < 2 ? 0xFF0000u : 0x00FF00u;
  return x < 2 ? 0x0000FFu : 0xFFFFFFu;
}

class DibDraw : public gditest::GdiTest {};

}  // namespace

TEST_F(DibDraw, DrawPutsTheTopRowOnTop) {
  CDIB dib;
  Make24(dib, 4, 4, Quadrant);
  SurfaceDc target(10, 10);
  // The picture covers columns 3 to 6 and rows 2 to 5. Surface (6, 3) is its pixel (3, 1), and (2,
  // 2) lies just left of it.
  dib.Draw(&target.dc, 3, 2);
  EXPECT_EQ(RGB(255, 0, 0), target.surface(3, 2));
  EXPECT_EQ(RGB(0, 255, 0), target.surface(6, 3));
  EXPECT_EQ(RGB(0, 0, 255), target.surface(4, 5));
  EXPECT_EQ(RGB(255, 255, 255), target.surface(2, 2));
}

TEST_F(DibDraw, DrawPartStretchesTheWholeImageOrCutsASection) {
  CDIB dib;
  Make24(dib, 4, 4, Quadrant);
  SurfaceDc target(8, 8, RGB(9, 9, 9));
  // With the last argument true the whole 4 × 4 picture fills the 8 × 8 area. Surface (3, 3) shows
  // pixel (1, 1) and (4, 4) shows pixel (2, 2), the two sides of the centre.
  dib.DrawPart(&target.dc, 0, 0, 8, 8, 0, 0, true);
  EXPECT_EQ(RGB(255, 0, 0), target.surface(3, 3));
  EXPECT_EQ(RGB(255, 255, 255), target.surface(4, 4));
  SurfaceDc part(4, 4, RGB(9, 9, 9));
  // Source y counts from the bottom: (2, 0) is the bottom right quadrant.
  dib.DrawPart(&part.dc, 0, 0, 2, 2, 2, 0, false);
  EXPECT_EQ(RGB(255, 255, 255), part.surface(1, 1));
  // The section is 2 × 2 and isn't stretched, so the rest of the surface keeps its colour.
  EXPECT_EQ(RGB(9, 9, 9), part.surface(2, 2));
}

TEST_F(DibDraw, DrawDibStretchScalesOrDrawsOneToOne) {
  CDIB dib;
  Make24(dib, 4, 4, Quadrant);
  SurfaceDc same(4, 4), scaled(8, 8);
  // Source and destination are the same size here, so pixels are copied one to one.
  dib.DrawDibStretch(&same.dc, 0, 0, 4, 4, 0, 0, 4, 4);
  EXPECT_EQ(RGB(0, 0, 255), same.surface(0, 3));
  dib.DrawDibStretch(&scaled.dc, 0, 0, 8, 8, 0, 0, 4, 4);
  EXPECT_EQ(RGB(255, 0, 0), scaled.surface(0, 0));
  EXPECT_EQ(RGB(255, 255, 255), scaled.surface(7, 7));
  EXPECT_EQ(RGB(0, 0, 255), scaled.surface(0, 7));
  SurfaceDc untouched(4, 4, RGB(1, 1, 1));
  // A destination width of zero paints nothing.
  dib.DrawDibStretch(&untouched.dc, 0, 0, 0, 4, 0, 0, 4, 4);
  EXPECT_EQ(RGB(1, 1, 1), untouched.surface(0, 0));
}

TEST_F(DibDraw, SmoothStretchAndPalettedDrawFillTheRectangle) {
  CDIB dib;
  Make24(dib, 4, 4, [](int, int) { return 0x336699u; });
  SurfaceDc target(12, 12, RGB(0, 0, 0));
  // Right and bottom edges are not included: (9, 7) is the last pixel painted and (10, 8) the
  // first one outside. With a picture of one colour, smoothing can't change the values compared.
  const RECT r{2, 2, 10, 8};
  dib.DrawDibSmoothStretch(&target.dc, &r);
  EXPECT_EQ(RGB(0x33, 0x66, 0x99), target.surface(2, 2));
  EXPECT_EQ(RGB(0x33, 0x66, 0x99), target.surface(9, 7));
  EXPECT_EQ(RGB(0, 0, 0), target.surface(10, 8));
  SurfaceDc paletted(6, 6, RGB(0, 0, 0));
  // Three columns and rows from 1 on, so (3, 3) is the last one covered.
  dib.DrawDibPaletted(&paletted.dc, 1, 1, 3, 3);
  EXPECT_EQ(RGB(0x33, 0x66, 0x99), paletted.surface(3, 3));
  EXPECT_EQ(RGB(0, 0, 0), paletted.surface(4, 4));
}

TEST_F(DibDraw, DrawTransparentSkipsExactlyTheKeyColour) {
  CDIB dib;
  // The middle column holds the key colour. The outer ones are 0x112233 in the top row and
  // 0x00FE00 in the bottom row, one step of green away from the key.
  Make24(dib, 3, 2, [](int x, int y) { return x == 1 ? 0x00FF00u : (y == 0 ? 0x112233u : 0x00FE00u); });
  SurfaceDc target(6, 6, RGB(7, 7, 7));
  // A width and height of −1 mean the whole picture.
  dib.DrawTransparent(&target.dc, 1, 1, 0, 0, -1, -1, RGB(0, 255, 0));
  EXPECT_EQ(RGB(0x11, 0x22, 0x33), target.surface(1, 1));
  EXPECT_EQ(RGB(7, 7, 7), target.surface(2, 1));
  EXPECT_EQ(RGB(7, 7, 7), target.surface(2, 2));
  EXPECT_EQ(RGB(0, 0xFE, 0), target.surface(3, 2));  // one step off the key is drawn
  // A section reaching past the picture draws nothing.
  SurfaceDc none(6, 6, RGB(7, 7, 7));
  dib.DrawTransparent(&none.dc, 0, 0, 1, 0, 3, 2, RGB(0, 255, 0));
  EXPECT_EQ(RGB(7, 7, 7), none.surface(0, 0));
}

TEST_F(DibDraw, DrawViaDdbLeavesTheTransparentColourOut) {
  CDIB dib;
  Make24(dib, 2, 1, [](int x, int) { return x ? 0xFF00FFu : 0x123456u; });
  SurfaceDc target(4, 4, RGB(5, 6, 7));
  // Pixel 1 has the colour passed here and is left out, so the target shows through at (2, 1).
  dib.DrawViaDDB(&target.dc, 1, 1, RGB(255, 0, 255));
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), target.surface(1, 1));
  EXPECT_EQ(RGB(5, 6, 7), target.surface(2, 1));
}

TEST_F(DibDraw, EightBitPicturesDrawAsGreyLevels) {
  CDIB dib;
  ASSERT_TRUE(dib.Create(2, 1, 8, 256));
  // A palette that would say red; the index is read as a grey level instead.
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib.GetLpbi()) + 40);
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{0, 0, 255, 0};
  // A picture one row high needs no row arithmetic: the bytes 0 and 1 are its two pixels.
  dib.GetBits()[0] = 40;
  dib.GetBits()[1] = 200;
  SurfaceDc target(3, 2);
  dib.Draw8BitAs24(&target.dc, 0, 0);
  EXPECT_EQ(RGB(40, 40, 40), target.surface(0, 0));
  EXPECT_EQ(RGB(200, 200, 200), target.surface(1, 0));

  CDIB colour;
  Make24(colour, 1, 1, [](int, int) { return 0x0A1420u; });
  dib.Free();
  // A 24-bit picture is drawn as the mean of its channels. The drawing must work on a copy, as the
  // check on the picture itself shows.
  colour.Draw8BitAs24(&target.dc, 2, 1);
  EXPECT_EQ(RGB(20, 20, 20), target.surface(2, 1));  // (10 + 20 + 32) / 3
  EXPECT_EQ(0x0A1420u, dibtest::Rgb(colour, 0, 0));  // the picture itself stays
}

TEST_F(DibDraw, CaptureDcAreaCopiesTheRectangleAndRefusesEmptyOnes) {
  SurfaceDc source(6, 6, RGB(0, 0, 0));
  SetPixel(source.surface.dc, 2, 3, RGB(9, 8, 7));
  // The first rectangle is 3 × 2, the second has no width and so gives no bitmap.
  const RECT r{2, 3, 5, 5}, empty{2, 2, 2, 5};
  EXPECT_EQ(nullptr, CaptureDCArea(source.surface.dc, &empty));
  // The caller owns the bitmap. Source pixel (2, 3) becomes its pixel (0, 0).
  HBITMAP captured = CaptureDCArea(source.surface.dc, &r);
  ASSERT_NE(nullptr, captured);
  BITMAP bm{};
  GetObject(captured, sizeof bm, &bm);
  EXPECT_EQ(3, bm.bmWidth);
  EXPECT_EQ(2, bm.bmHeight);
  SurfaceDc target(4, 4, RGB(1, 1, 1));
  const RECT to{0, 0, 3, 2}, from{0, 0, 3, 2};
  // Both rectangles are 3 × 2, so nothing is scaled and column 3 of the target stays as it was.
  EXPECT_TRUE(BlitOrStretchBitmap(target.surface.dc, &to, captured, &from));
  EXPECT_EQ(RGB(9, 8, 7), target.surface(0, 0));
  EXPECT_EQ(RGB(0, 0, 0), target.surface(2, 1));
  EXPECT_EQ(RGB(1, 1, 1), target.surface(3, 0));
  // Twice the size of the source, so the bright pixel covers columns and rows 0 and 1.
  const RECT big{0, 0, 6, 4};
  SurfaceDc stretched(6, 4, RGB(1, 1, 1));
  // Sets a known mode beforehand, so the last look at the DC can tell whether a change made for
  // the stretching was undone.
  SetStretchBltMode(stretched.surface.dc, HALFTONE);
  EXPECT_TRUE(BlitOrStretchBitmap(stretched.surface.dc, &big, captured, &from));
  EXPECT_EQ(RGB(9, 8, 7), stretched.surface(1, 1));
  EXPECT_EQ(RGB(0, 0, 0), stretched.surface(2, 0));
  EXPECT_EQ(HALFTONE, GetStretchBltMode(stretched.surface.dc));  // put back
  EXPECT_TRUE(DeleteGdiObject(captured));
  // A null handle counts as deleted, so callers needn't test for it.
  EXPECT_TRUE(DeleteGdiObject(nullptr));
}

TEST_F(DibDraw, BitmapsCopyIntoDibSectionsAndOtherBitmaps) {
  SurfaceDc source(3, 2, RGB(0, 0, 0));
  SetPixel(source.surface.dc, 0, 0, RGB(200, 100, 50));
  // A null rectangle captures the whole surface.
  HBITMAP captured = CaptureDCArea(source.surface.dc, nullptr);
  ASSERT_NE(nullptr, captured);
  BITMAPINFO info{};
  void* bits = nullptr;
  // info and bits are filled in by the call. The bits belong to the section and must not be read
  // after it is deleted.
  HBITMAP section = CopyBitmapToDIBSection(captured, &info, &bits);
  ASSERT_NE(nullptr, section);
  EXPECT_EQ(24, info.bmiHeader.biBitCount);
  EXPECT_EQ(3, info.bmiHeader.biWidth);
  EXPECT_EQ(2, info.bmiHeader.biHeight);
  // Bottom-up: the top row is the second in memory, stride 12.
  const BYTE* top = static_cast<const BYTE*>(bits) + 12;
  // Blue comes first in memory, so RGB(200, 100, 50) is stored as 50, 100, 200.
  EXPECT_EQ(50, top[0]);
  EXPECT_EQ(100, top[1]);
  EXPECT_EQ(200, top[2]);
  // The destination must exist with its size beforehand; the copy fills it and doesn't create it.
  HBITMAP copy = CreateCompatibleBitmap(source.surface.dc, 3, 2);
  EXPECT_TRUE(CopyBitmapToBitmap(captured, SIZE{3, 2}, copy));
  SurfaceDc target(3, 2, RGB(1, 1, 1));
  const RECT whole{0, 0, 3, 2};
  BlitOrStretchBitmap(target.surface.dc, &whole, copy, &whole);
  EXPECT_EQ(RGB(200, 100, 50), target.surface(0, 0));
  // The three bitmaps belong to the test, whichever function made them.
  for (HBITMAP b : {captured, section, copy}) DeleteObject(b);
}

TEST_F(DibDraw, TransparentBitmapKeepsTheBackgroundUnderTheKeyAndRestoresItself) {
  // The whole picture has the key colour except for the one pixel set next.
  SurfaceDc picture(2, 2, RGB(255, 0, 255));
  SetPixel(picture.surface.dc, 1, 1, RGB(10, 20, 30));
  HBITMAP bitmap = CaptureDCArea(picture.surface.dc, nullptr);
  SurfaceDc target(4, 4, RGB(1, 2, 3));
  // Drawn at (1, 1), the key pixel (0, 0) falls on (1, 1) and keeps the background, while the set
  // pixel (1, 1) falls on (2, 2).
  DrawTransparentBitmap(target.surface.dc, bitmap, 1, 1, RGB(255, 0, 255));
  EXPECT_EQ(RGB(1, 2, 3), target.surface(1, 1));
  EXPECT_EQ(RGB(10, 20, 30), target.surface(2, 2));
  // The bitmap comes back unchanged.
  SurfaceDc again(2, 2, RGB(0, 0, 0));
  const RECT whole{0, 0, 2, 2};
  BlitOrStretchBitmap(again.surface.dc, &whole, bitmap, &whole);
  EXPECT_EQ(RGB(255, 0, 255), again.surface(0, 0));
  EXPECT_EQ(RGB(10, 20, 30), again.surface(1, 1));
  DeleteObject(bitmap);
}
