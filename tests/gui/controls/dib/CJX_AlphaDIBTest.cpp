// The picture with a transparency mask: drawn through the mask it leaves
// the destination where the mask is white; turned into a device bitmap over
// a background colour at its own size; without a mask, or at another size,
// it is a plain picture.
#include "gui/controls/dib/CJX_AlphaDIB.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

namespace alpha_dib_test {

using gui_test::Canvas;
using gui_test::Make24;

const COLORREF kRed = RGB(220, 10, 10);
const COLORREF kBlue = RGB(10, 10, 200);
const COLORREF kGreen = RGB(0, 160, 0);

// 8 × 6: red in the inner 4 × 2 (mask black there), black and a white mask
// around it.
void MakeMasked(CJX_AlphaDIB& dib) {
  auto inner = [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 4; };
  Make24(dib, 8, 6, [&](int x, int y) { return inner(x, y) ? kRed : RGB(0, 0, 0); });
  Make24(dib.GetMask(), 8, 6, [&](int x, int y) { return inner(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255); });
}

COLORREF BitmapPixel(CBitmap& bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, static_cast<HBITMAP>(bitmap.GetSafeHandle()));
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST(AlphaDib, ThroughItsMaskItLeavesTheDestinationWhereTheMaskIsWhite) {
  CJX_AlphaDIB dib;
  MakeMasked(dib);
  ASSERT_TRUE(dib.HasMask());
  Canvas canvas(20, 20, kBlue);
  EXPECT_GT(dib.Draw(canvas.cdc(), 5, 5), 0);
  struct Case {
    int x, y;
    COLORREF expected;
  };
  for (Case c : {Case{4, 4, kBlue}, Case{5, 5, kBlue}, Case{7, 7, kRed}, Case{10, 8, kRed}, Case{11, 8, kBlue},
                 Case{12, 10, kBlue}, Case{7, 9, kBlue}})
    EXPECT_EQ(canvas.At(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(AlphaDib, WithoutAMaskItDrawsAndConvertsLikeAPlainPicture) {
  CJX_AlphaDIB dib;
  CJX_DIB plain;
  auto colour = [](int x, int y) { return (x + y) % 2 ? kRed : kGreen; };
  Make24(dib, 6, 4, colour);
  Make24(plain, 6, 4, colour);
  EXPECT_FALSE(dib.HasMask());
  Canvas a(10, 10, kBlue), b(10, 10, kBlue);
  dib.Draw(a.cdc(), 2, 3);
  plain.Draw(b.cdc(), 2, 3);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  CBitmap fromAlpha, fromPlain;
  EXPECT_EQ(dib.CreateBitmap(&fromAlpha, -1, -1, kBlue), 1);
  ASSERT_TRUE(plain.RenderToBitmap(&fromPlain, -1, -1, kBlue));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(BitmapPixel(fromAlpha, x, y), BitmapPixel(fromPlain, x, y));
}

TEST(AlphaDib, ADeviceBitmapAtItsOwnSizeIsMaskedAndAtAnyOtherSizeIsNot) {
  CJX_AlphaDIB dib;
  MakeMasked(dib);
  CBitmap own;
  ASSERT_EQ(dib.CreateBitmap(&own, -1, -1, kGreen), 1);
  EXPECT_EQ(BitmapPixel(own, 0, 0), kGreen);  // the mask is white there
  EXPECT_EQ(BitmapPixel(own, 3, 2), kRed);
  CBitmap same;
  ASSERT_EQ(dib.CreateBitmap(&same, 8, 6, kGreen), 1);
  EXPECT_EQ(BitmapPixel(same, 7, 5), kGreen);
  // Twice the size: the plain conversion, the black around the red shows.
  CBitmap scaled;
  ASSERT_EQ(dib.CreateBitmap(&scaled, 16, 12, kGreen), 1);
  EXPECT_EQ(BitmapPixel(scaled, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(BitmapPixel(scaled, 7, 5), kRed);
  // Free empties both.
  dib.Free();
  EXPECT_FALSE(dib.HasMask());
  EXPECT_EQ(dib.GetHeader(), nullptr);
  Canvas canvas(4, 4, kBlue);
  EXPECT_EQ(dib.Draw(canvas.cdc(), 0, 0), 0);
}

}  // namespace alpha_dib_test
