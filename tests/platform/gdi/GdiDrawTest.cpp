// Lines, rectangles, ellipses, polygons, edges, focus rectangles and icons.
#include <string>
#include <vector>

#include "GdiTestUtil.h"

using gditest::GdiTest;
using gditest::MemDc;
using gditest::Surface;

namespace gdi_draw_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Rows of the image as text: '#' for `ink`, '.' for anything else.
std::vector<std::string> Picture(const Surface& s, COLORREF ink) {
  // The match is exact, so a blended or slightly different shade counts as '.'. Rows run from top
  // to bottom, which lets an expected picture be read like the image itself.
  std::vector<std::string> rows;
  for (int y = 0; y < s.image.height(); ++y) {
    std::string r;
    for (int x = 0; x < s.image.width(); ++x) r += s(x, y) == ink ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

TEST_F(GdiTest, LinesLeaveOutTheirEndPoint) {
  Surface s(6, 6);
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 5, 0);  // horizontal: 0..4
  LineTo(s.dc, 5, 5);  // vertical from the previous end: 5,0..5,4
  MoveToEx(s.dc, 0, 1, nullptr);
  LineTo(s.dc, 4, 5);  // diagonal: (0,1)..(3,4)
  POINT cur{};
  // The end point is left unpainted, yet it still becomes the current position, so (4,5) is
  // reported while the bottom row of the picture stays empty.
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_EQ(cur.x, 4);
  EXPECT_EQ(cur.y, 5);
  // The corner (5,0) is black only because the vertical line starts there; the horizontal one
  // stops at x = 4.
  const std::vector<std::string> expect = {
      "######", "#....#", ".#...#", "..#..#", "...#.#", "......",
  };
  EXPECT_EQ(Picture(s, kBlack), expect);
}

TEST_F(GdiTest, StyledPenAndRasterOperationsOnLines) {
  Surface s(30, 3);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, dash);
  // In opaque mode GDI would paint the gaps with the background colour. Transparent mode leaves
  // them alone, so the white at x = 18 is the surface itself.
  SetBkMode(s.dc, TRANSPARENT);
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 30, 0);
  EXPECT_EQ(s(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(s(17, 0), RGB(255, 0, 0));
  EXPECT_EQ(s(18, 0), kWhite);  // 18 on, 6 off
  // The dash pattern repeats every 24 pixels: 0..17 are on, 18..23 are off, and 24 starts the next
  // dash.
  EXPECT_EQ(s(24, 0), RGB(255, 0, 0));
  // The pen must leave the DC before it is deleted, and the lines below rely on the previous pen
  // being back.
  SelectObject(s.dc, old);
  DeleteObject(dash);
  // R2_NOT inverts, and twice restores.
  SetROP2(s.dc, R2_NOT);
  for (int i = 0; i < 2; ++i) {
    // LineTo leaves the position at x = 3, so each pass has to move back to cover the same pixels
    // 0..2.
    MoveToEx(s.dc, 0, 1, nullptr);
    LineTo(s.dc, 3, 1);
    EXPECT_EQ(s(1, 1), i == 0 ? kBlack : kWhite);
  }
  // R2_NOTXORPEN with a black pen inverts as well.
  SetROP2(s.dc, R2_NOTXORPEN);
  // The mode computes NOT (destination XOR pen). A black pen is all zero bits, so green (0,255,0)
  // becomes (255,0,255).
  SetPixel(s.dc, 0, 2, RGB(0, 255, 0));
  MoveToEx(s.dc, 0, 2, nullptr);
  LineTo(s.dc, 1, 2);
  EXPECT_EQ(s(0, 2), RGB(255, 0, 255));
}

TEST_F(GdiTest, RectangleOutlineAndFillFollowTheEdgeRules) {
  Surface s(7, 6);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(s.dc, red);
  // The right and bottom coordinates are exclusive: the outline covers columns 1..5 and rows 1..4.
  Rectangle(s.dc, 1, 1, 6, 5);
  EXPECT_EQ(Picture(s, kBlack), (std::vector<std::string>{
                                    ".......",
                                    ".#####.",
                                    ".#...#.",
                                    ".#...#.",
                                    ".#####.",
                                    ".......",
                                }));
  EXPECT_EQ(s(2, 2), RGB(255, 0, 0));
  // Without an outline the fill ends one pixel short on the right and bottom.
  Surface t(7, 6);
  SelectObject(t.dc, red);
  SelectObject(t.dc, GetStockObject(NULL_PEN));
  Rectangle(t.dc, 1, 1, 6, 5);
  EXPECT_EQ(Picture(t, RGB(255, 0, 0)), (std::vector<std::string>{
                                            ".......",
                                            ".####..",
                                            ".####..",
                                            ".####..",
                                            ".......",
                                            ".......",
                                        }));
  // The red brush is selected into both surfaces, so both must let go of it before DeleteObject.
  SelectObject(s.dc, oldBrush);
  SelectObject(t.dc, oldBrush);
  DeleteObject(red);
}

TEST_F(GdiTest, EllipseFitsInsideItsBoundingBox) {
  Surface s(12, 12);
  // Filling in the same black as the outline makes the ellipse one solid shape for the scan below.
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(s.dc, 1, 1, 11, 11);
  // The start values lie outside 0..11, so the first black pixel replaces them all. If nothing is
  // drawn they remain and the expectations fail.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (s(x, y) == kBlack) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 10);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 10);
  EXPECT_EQ(s(1, 1), kWhite);  // the corner stays out
  EXPECT_EQ(s(5, 5), kBlack);
}

TEST_F(GdiTest, PolygonFillsAndOutlines) {
  Surface s(10, 10);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldBrush = SelectObject(s.dc, blue);
  // Polygon closes the figure from the last point to the first. The slanted side runs along x + y
  // = 9, so (2,2) is inside and (8,8) is well outside.
  const POINT tri[3] = {{1, 1}, {8, 1}, {1, 8}};
  EXPECT_TRUE(Polygon(s.dc, tri, 3));
  EXPECT_EQ(s(1, 1), kBlack);
  EXPECT_EQ(s(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(s(8, 8), kWhite);
  SelectObject(s.dc, oldBrush);
  DeleteObject(blue);
}

TEST_F(GdiTest, DrawEdgeUsesTheSystemColoursAndAdjusts) {
  Surface s(6, 6);
  RECT r{0, 0, 6, 6};
  // The sunken edge is two pixels thick, an outer and an inner ring. BF_ADJUST shrinks the
  // rectangle by both, from 0..6 to 2..4, and BF_MIDDLE fills what is left.
  EXPECT_TRUE(DrawEdge(s.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(s(0, 0), GetSysColor(COLOR_BTNSHADOW));     // outer top-left
  EXPECT_EQ(s(5, 5), GetSysColor(COLOR_BTNHIGHLIGHT));  // outer bottom-right
  EXPECT_EQ(s(5, 0), GetSysColor(COLOR_BTNHIGHLIGHT));  // the right edge takes the corner
  EXPECT_EQ(s(1, 1), GetSysColor(COLOR_3DDKSHADOW));    // inner top-left
  EXPECT_EQ(s(4, 4), GetSysColor(COLOR_3DLIGHT));       // inner bottom-right
  EXPECT_EQ(s(2, 2), GetSysColor(COLOR_BTNFACE));       // middle
}

TEST_F(GdiTest, DrawFocusRectTwiceRestores) {
  Surface s(6, 4, RGB(10, 20, 30));
  RECT r{0, 0, 6, 4};
  // The dots are XORed with white, so (10,20,30) becomes (245,235,225), and a second identical
  // call flips them back. Every other pixel is skipped, as (1,0) shows.
  DrawFocusRect(s.dc, &r);
  EXPECT_EQ(s(0, 0), RGB(245, 235, 225));
  EXPECT_EQ(s(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(s(2, 2), RGB(10, 20, 30));  // inside untouched
  DrawFocusRect(s.dc, &r);
  // Comparing the whole image also catches a stray pixel that single samples would miss.
  QImage before(6, 4, QImage::Format_RGB32);
  before.fill(QColor(10, 20, 30));
  EXPECT_EQ(jxtest::CompareImages(before, s.image), "");
}

TEST_F(GdiTest, DrawIconWithMaskAndWithAlpha) {
  // A 2 × 1 mask icon: left pixel drawn red, right pixel transparent.
  const BYTE andBits[2] = {0x40, 0x00};                // 0 1
  const BYTE xorBits[8] = {0, 0, 255, 0, 0, 0, 0, 0};  // red, black
  HICON icon = CreateIcon(nullptr, 2, 1, 1, 32, andBits, xorBits);
  ASSERT_NE(icon, nullptr);
  Surface s(2, 1, RGB(0, 200, 0));
  EXPECT_TRUE(DrawIcon(s.dc, 0, 0, icon));
  EXPECT_EQ(s(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(s(1, 0), RGB(0, 200, 0));
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  // GetIconInfo hands out new bitmaps that the caller owns; destroying the icon does not free
  // them.
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  EXPECT_TRUE(DestroyIcon(icon));

  QImage argb(2, 1, QImage::Format_ARGB32);
  argb.setPixel(0, 0, qRgba(0, 0, 255, 255));
  // This pixel is red but fully transparent, so any red in the result would mean that alpha was
  // ignored.
  argb.setPixel(1, 0, qRgba(255, 0, 0, 0));
  HICON alpha = GdiCreateIconFromImage(argb, POINT{0, 0}, true);
  Surface t(4, 2, RGB(0, 200, 0));
  // Doubling both sides turns each source pixel into a 2 × 2 block: (1,1) comes from the blue
  // pixel and (3,0) from the transparent one.
  EXPECT_TRUE(DrawIconEx(t.dc, 0, 0, alpha, 4, 2, 0, nullptr, DI_NORMAL));  // stretched
  EXPECT_EQ(t(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(t(3, 0), RGB(0, 200, 0));
  EXPECT_TRUE(DestroyIcon(alpha));
}

TEST_F(GdiTest, DrawStateDisabledEmbossesTheInk) {
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, 3, 3);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 3, 3};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 0, 0, kBlack);
    // A bitmap can be selected into only one DC at a time, so it is released here before DrawState
    // uses it.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  Surface s(4, 4, RGB(9, 9, 9));
  // The disabled look draws the dark pixels twice, in the highlight colour one pixel down and
  // right and in the shadow colour in place. The single black pixel at (0,0) thus marks (1,1) and
  // (0,0), while white bitmap pixels leave the surface as it was.
  EXPECT_TRUE(
      DrawState(s.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bmp), 0, 0, 0, 0, 0, DST_BITMAP | DSS_DISABLED));
  EXPECT_EQ(s(0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(s(1, 1), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(s(2, 2), RGB(9, 9, 9));
  // Without the disabled flag the bitmap is copied whole, white included. Drawn at (1,1), its
  // pixel (1,1) lands on (2,2).
  EXPECT_TRUE(DrawState(s.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bmp), 0, 1, 1, 0, 0, DST_BITMAP));
  EXPECT_EQ(s(2, 2), kWhite);
  DeleteObject(bmp);
}

}  // namespace gdi_draw_test
