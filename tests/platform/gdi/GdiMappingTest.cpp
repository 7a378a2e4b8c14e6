// Window and viewport origins and extents between logical and device
// coordinates.
#include <cstring>

#include "GdiTestUtil.h"

using gditest::GdiTest;
using gditest::MemDc;
using gditest::Surface;

namespace gdi_mapping_test {

// Fills and draws through shifted or scaled mappings, then checks where the pixels landed and what
// the DC reports back. A mapping stays on its DC until it is changed and also applies to reads
// through that DC, so the order of the calls matters. Each test makes its own DCs, so no mapping
// passes from one to the next.
TEST_F(GdiTest, WindowOriginLetsARectangleKeepItsCoordinates) {
  // An off-screen buffer for the rectangle (100, 50)-(110, 60) of a view.
  MemDc buf(10, 10);
  // Device is logical minus window origin: (102, 52) lands on pixel (2, 2).
  SetWindowOrgEx(buf.dc, 100, 50, nullptr);
  RECT r{102, 52, 104, 54};
  FillRect(buf.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // buf(x, y) reads through GetPixel, which maps too, so the origin must be zero to address device
  // pixels.
  SetWindowOrgEx(buf.dc, 0, 0, nullptr);
  EXPECT_EQ(buf(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(buf(4, 4), RGB(255, 255, 255));
  SetWindowOrgEx(buf.dc, 100, 50, nullptr);
  EXPECT_EQ(GetPixel(buf.dc, 103, 53), RGB(0, 0, 0));
  RECT box{};
  GetClipBox(buf.dc, &box);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.bottom, 60);
  // Copies out of it use the same logical coordinates.
  Surface view(120, 70);
  BitBlt(view.dc, 100, 50, 10, 10, buf.dc, 100, 50, SRCCOPY);
  EXPECT_EQ(view(102, 52), RGB(0, 0, 0));
  EXPECT_EQ(view(105, 55), RGB(255, 255, 255));
  // Lines, text and the current position stay logical.
  MoveToEx(buf.dc, 100, 59, nullptr);
  // LineTo leaves out its end point, so the last pixel is x 109, device column 9.
  LineTo(buf.dc, 110, 59);
  SetWindowOrgEx(buf.dc, 0, 0, nullptr);
  EXPECT_EQ(buf(9, 9), RGB(0, 0, 0));
}

TEST_F(GdiTest, ViewportOriginAndAnisotropicScale) {
  Surface s(40, 40);
  SetViewportOrgEx(s.dc, 5, 5, nullptr);
  RECT r{0, 0, 2, 2};
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(s(7, 7), RGB(255, 255, 255));
  POINT pts[1] = {{1, 1}};
  LPtoDP(s.dc, pts, 1);
  EXPECT_EQ(pts[0].x, 6);
  DPtoLP(s.dc, pts, 1);
  EXPECT_EQ(pts[0].x, 1);

  Surface t(40, 40);
  // The mode comes first, because MM_TEXT ignores changes to the extents. The scale becomes 30/10
  // = 3 across and 20/10 = 2 down.
  SetMapMode(t.dc, MM_ANISOTROPIC);
  SetWindowExtEx(t.dc, 10, 10, nullptr);
  SetViewportExtEx(t.dc, 30, 20, nullptr);
  RECT q{0, 0, 10, 10};
  FillRect(t.dc, &q, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(t(29, 19), RGB(0, 0, 0));
  EXPECT_EQ(t(30, 19), RGB(255, 255, 255));
  EXPECT_EQ(t(29, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetMapMode(t.dc), MM_ANISOTROPIC);
  // Text scales with the mapping: a font of 10 logical units comes out taller.
  Surface plain(200, 60), scaled(200, 60);
  for (Surface* x : {&plain, &scaled}) {
    LOGFONT lf{};
    lf.lfHeight = -10;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(x->dc, f);
    // The font is already selected here, so the growth must come from the mapping at drawing time.
    if (x == &scaled) {
      SetMapMode(x->dc, MM_ANISOTROPIC);
      SetWindowExtEx(x->dc, 1, 1, nullptr);
      SetViewportExtEx(x->dc, 3, 3, nullptr);
    }
    SetBkMode(x->dc, TRANSPARENT);
    TextOut(x->dc, 1, 1, "Hg", 2);
    SelectObject(x->dc, old);
    DeleteObject(f);
  }
  // Counts rows from the first to the last with a purely black pixel; an image without one gives
  // 1.
  auto height = [](const Surface& x) {
    int top = -1, bottom = -1;
    for (int y = 0; y < x.image.height(); ++y)
      for (int c = 0; c < x.image.width(); ++c)
        if (x(c, y) == RGB(0, 0, 0)) {
          if (top < 0) top = y;
          bottom = y;
        }
    return bottom - top + 1;
  };
  EXPECT_GT(height(scaled), 2 * height(plain));
  // Back to text mode: scale 1 again.
  SetMapMode(t.dc, MM_TEXT);
  SIZE ext{};
  GetViewportExtEx(t.dc, &ext);
  EXPECT_EQ(ext.cx, 1);
}

TEST_F(GdiTest, MappingIsSavedAndRestored) {
  Surface s(4, 4);
  SaveDC(s.dc);
  SetWindowOrgEx(s.dc, 7, 7, nullptr);
  RestoreDC(s.dc, -1);
  POINT org{};
  GetWindowOrgEx(s.dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_EQ(org.y, 0);
}

}  // namespace gdi_mapping_test
