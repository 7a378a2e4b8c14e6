#include "gui/controls/dib/CLayerDIB.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

namespace {

// Picture rows from the top: red, green, blue, the right column magenta.
void MakeStripes(CDIB& dib, int w, int h) {
  ASSERT_TRUE(dib.Create(w, h, 24, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = dib.GetPixelAddress(x, y);
      const COLORREF c = x == w - 1 ? RGB(255, 0, 255) : y % 3 == 0 ? RGB(255, 0, 0) : y % 3 == 1 ? RGB(0, 255, 0)
                                                                                                   : RGB(0, 0, 255);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
}

}  // namespace

TEST(CLayerDIB, DrawsTheSamePictureAsThePlainDib) {
  CDIB plain;
  CLayerDIB layered;
  MakeStripes(plain, 5, 6);
  MakeStripes(layered, 5, 6);
  struct Case {
    int x, y, w, h, sx, sy, sw, sh;
  } cases[] = {{1, 1, 5, 6, 0, 0, 5, 6}, {0, 0, 10, 12, 0, 0, 5, 6}, {2, 3, 2, 3, 1, 0, 2, 3}, {0, 0, 4, 4, 1, 2, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << ","
                                    << c.sy);
    gui_test::Canvas a(14, 14, RGB(9, 9, 9)), b(14, 14, RGB(9, 9, 9));
    plain.StretchDraw(a.cdc(), c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
    layered.StretchDraw(b.cdc(), c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  }
  EXPECT_NE(nullptr, layered.GetLayer());
}

TEST(CLayerDIB, TheLayerIsMadeAgainOnceWhenThePictureIsReplaced) {
  CLayerDIB dib;
  EXPECT_FALSE(dib.UpdateLayer());  // no picture
  MakeStripes(dib, 4, 3);
  EXPECT_TRUE(dib.UpdateLayer());
  EXPECT_FALSE(dib.UpdateLayer());
  MakeStripes(dib, 6, 3);
  EXPECT_TRUE(dib.UpdateLayer());
  EXPECT_FALSE(dib.UpdateLayer());
  // A new picture of the same size is drawn, not the old copy.
  CDIB tinted;
  ASSERT_TRUE(tinted.CreateTintedCopy(&dib, 0xFFFFFFFF, RGB(10, 20, 30), 0.0));
  ASSERT_TRUE(dib.CopyFromLpbi(tinted.GetLpbi()));
  gui_test::Canvas canvas(8, 8, RGB(0, 0, 0));
  dib.Draw(canvas.cdc(), 0, 0);
  EXPECT_EQ(RGB(10, 20, 30), canvas.At(0, 0));
}

TEST(CLayerDIB, DrawTransparentLeavesTheKeyOut) {
  CLayerDIB dib;
  MakeStripes(dib, 4, 3);
  gui_test::Canvas canvas(8, 8, RGB(7, 7, 7));
  dib.DrawTransparent(canvas.cdc(), 1, 1, 0, 0, -1, -1, RGB(255, 0, 255));
  EXPECT_EQ(RGB(255, 0, 0), canvas.At(1, 1));
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(3, 3));
  EXPECT_EQ(RGB(7, 7, 7), canvas.At(4, 1));  // the magenta column
  EXPECT_EQ(RGB(7, 7, 7), canvas.At(4, 3));
}

TEST(CLayerDIB, CreateForRectKeepsTheRectangle) {
  CLayerDIB dib;
  EXPECT_EQ(0, dib.GetRect().right);
  const RECT r{3, 4, 13, 10};
  ASSERT_TRUE(dib.CreateForRect(&r, 24, 0));
  EXPECT_EQ(10, dib.GetWidth());
  EXPECT_EQ(13, dib.GetRect().right);
  EXPECT_EQ(4, dib.GetRect().top);
  EXPECT_STREQ("CLayerDIB", dib.GetRuntimeClass()->m_lpszClassName);
}
