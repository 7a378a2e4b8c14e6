// The main window bars' skin geometry and the work display's drawing, checked
// on what lands in a memory picture.
#include "settings/toolbars/ToolBarSkin.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

// Only modes 0 and 2 have a skin of their own; 3 and -1 get the same one as mode 1.
TEST(ToolBarSkin, EachWorkModeHasItsTopToolbarSkin) {
  const struct {
    int mode;
    const char* ini;
  } cases[] = {{0, "TopToolbarImport.ini"}, {1, "TopToolbar.ini"}, {2, "TopToolbarBurn.ini"},
               {3, "TopToolbar.ini"},       {-1, "TopToolbar.ini"}};
  for (const auto& c : cases) EXPECT_STREQ(GetTopToolbarSkinIni(c.mode), c.ini) << c.mode;
}

TEST(ToolBarSkin, BandsThatLeaveNoMiddleAreNotDrawn) {
  const struct {
    int w, h;
    DWORD flags;
    int border, left, right;
    bool topBottom, sides;
    // The expected border, left and right widths. Each is the given value when its flag is set and
    // 0 when not, whether or not the band is drawn: 50 + 50 fills the width of 100, so sides is
    // false, yet L and R stay 50. A border of 9 leaves 20 - 18 = 2 middle rows and is drawn; 10
    // leaves none.
    int T, L, R;
  } cases[] = {
      {100, 20, kBarSkinTopBottomBorders | kBarSkinSideBorders, 4, 6, 8, true, true, 4, 6, 8},
      {100, 20, kBarSkinSideBorders, 4, 50, 50, false, false, 0, 50, 50},  // L + R == W
      {100, 20, kBarSkinTopBottomBorders, 10, 6, 8, false, false, 10, 0, 0},  // 2T == H
      {100, 20, kBarSkinTopBottomBorders, 9, 6, 8, true, false, 9, 0, 0},
      {100, 20, 0, 4, 6, 8, false, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const BarSkinBands b = MakeBarSkinBands(c.w, c.h, c.flags, c.border, c.left, c.right);
    EXPECT_EQ(b.topBottom, c.topBottom) << c.flags << " " << c.border;
    EXPECT_EQ(b.sides, c.sides) << c.left << "+" << c.right;
    EXPECT_EQ(b.border, c.T);
    EXPECT_EQ(b.left, c.L);
    EXPECT_EQ(b.right, c.R);
  }
}

TEST(ToolBarSkin, SkinRectanglesFollowTheStretchedMiddle) {
  // The middle of this skin is 200 - 10 - 30 = 160 wide and 40 - 2 * 4 = 32 high. Only the middle
  // stretches, so a point is scaled by its distance from a band and not from the picture's corner.
  const BarSkinBands b = MakeBarSkinBands(200, 40, kBarSkinTopBottomBorders | kBarSkinSideBorders, 4, 10, 30);
  const RECT skin{50, 10, 120, 30};
  const RECT same = MapSkinRect(b, skin, 1.0f, 1.0f, false);
  EXPECT_EQ(same.left, 50);
  EXPECT_EQ(same.top, 10);
  EXPECT_EQ(same.right, 120);
  EXPECT_EQ(same.bottom, 30);
  // Twice as wide: hx = (400 - 40) / 160 = 2.25; vy = (60 - 8) / 32 = 1.625.
  const RECT wide = MapSkinRect(b, skin, 2.0f, 1.5f, false);
  EXPECT_EQ(wide.left, 100);                                        // (50 - 10) * 2.25 + 10
  EXPECT_EQ(wide.top, 14);                                          // (10 - 4) * 1.625 + 4 = 13.75
  // (120 - 30) * 2.25 + 30 is 232.5, and the half added for rounding makes it 233. Scaled from the
  // left band it would be (120 - 10) * 2.25 + 10 = 257.5.
  EXPECT_EQ(wide.right, static_cast<LONG>((120 - 30) * 2.25 + 30.5));  // around R, not L: 232
  EXPECT_EQ(wide.bottom, static_cast<LONG>((30 - 4) * 1.625 + 4.5));
  // With the last argument true the rectangle keeps its skin size, 120 - 50 = 70 by 30 - 10 = 20,
  // at any scale.
  const RECT kept = MapSkinRect(b, skin, 2.0f, 1.5f, true);
  EXPECT_EQ(kept.right - kept.left, 70);
  EXPECT_EQ(kept.bottom - kept.top, 20);
}

// A bar picture whose rows and columns tell where each pixel came from.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // The bitmap the context came with. It is selected again before the deletes, since a bitmap must
  // not be deleted while it is selected into a context.
  HGDIOBJ old = nullptr;
  // Points into the DIB section's own memory, so it is valid only as long as bitmap is and is
  // never freed by itself.
  DWORD* bits = nullptr;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the picture top-down, so row 0 in memory is the top line.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    dc = ::CreateCompatibleDC(nullptr);
    bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<DWORD*>(p);
    old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    // On a white ground, any other colour found later was put there by the code under test.
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &all, white);
    ::DeleteObject(white);
  }
  ~Canvas() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
};

TEST(ToolBarSkin, GroundPiecesCoverTheBarFromTheirBands) {
  // 5 pieces with all bands, 3 with either kind, 1 without.
  const struct {
    DWORD flags;
    size_t pieces;
  } cases[] = {{kBarSkinTopBottomBorders | kBarSkinSideBorders, 5},
               {kBarSkinTopBottomBorders, 3},
               {kBarSkinSideBorders, 3},
               {kBarSkinSideBorders | kBarSkinSidesInWindowDC, 3},
               {0, 1},
               {kBarSkinStretchWhole, 1}};
  for (const auto& c : cases) {
    const BarSkinBands b = MakeBarSkinBands(60, 20, c.flags, 4, 8, 12);
    const auto pieces = BarGroundPieces(b, 300, 30);
    ASSERT_EQ(pieces.size(), c.pieces) << c.flags;
    // Every bar pixel is covered exactly once.
    std::vector<int> cover(300 * 30, 0);
    // A gap leaves a 0 and an overlap makes a 2, which a comparison of the summed areas could
    // miss.
    for (const auto& p : pieces)
      for (int y = p.y; y < p.y + p.h; ++y)
        for (int x = p.x; x < p.x + p.w; ++x) ++cover[y * 300 + x];
    for (int v : cover) ASSERT_EQ(v, 1) << c.flags;
  }
  // The band sizes 4, 8 and 12 are passed here too, but a picture stretched whole ignores them and
  // gives a single piece.
  const auto whole = BarGroundPieces(MakeBarSkinBands(60, 20, kBarSkinStretchWhole, 4, 8, 12), 300, 30);
  EXPECT_TRUE(whole[0].smooth);
  // The sides in the window's device context skip the picture's 4-pixel margins.
  const auto margins =
      BarGroundPieces(MakeBarSkinBands(60, 20, kBarSkinSideBorders | kBarSkinSidesInWindowDC, 4, 8, 12), 300, 30);
  // Across the 60 picture columns, 0 to 3 are margin, the left band starts at 4, the middle runs
  // from 12 for 32 columns to 43, the right band starts at 44, and 56 to 59 are margin again.
  EXPECT_EQ(margins[0].sx, 4);
  EXPECT_EQ(margins[1].sx, 12);
  EXPECT_EQ(margins[1].sw, 60 - 20 - 8);
  EXPECT_EQ(margins[2].sx, 60 - 12 - 4);
}

TEST(ToolBarSkin, TheTopBandComesFromThePicturesTopRows) {
  // A bottom-up picture, 40 x 20: its top 4 rows red, bottom 4 blue, middle green.
  const int W = 40, H = 20;
  std::vector<DWORD> pixels(W * H);
  for (int row = 0; row < H; ++row) {  // row 0 is the picture's bottom line
    const int y = H - 1 - row;
    // These are the DIB's own pixel values with red in the high byte, 0xRRGGBB, the reverse of the
    // COLORREF order that RGB and GetPixel use below.
    const DWORD c = y < 4 ? 0xFF0000 : y >= H - 4 ? 0x0000FF : 0x00FF00;
    for (int x = 0; x < W; ++x) pixels[row * W + x] = c;
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = W;
  bi.bmiHeader.biHeight = H;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  Canvas bar(200, 40);
  const BarSkinBands b = MakeBarSkinBands(W, H, kBarSkinTopBottomBorders, 4, 0, 0);
  // The pieces' source rows go to StretchDIBits as they are, so they must suit a bottom-up
  // picture. Counted from the wrong end, they would put the blue rows on top.
  for (const auto& p : BarGroundPieces(b, 200, 40))
    ::StretchDIBits(bar.dc, p.x, p.y, p.w, p.h, p.sx, p.sy, p.sw, p.sh, pixels.data(), &bi, DIB_RGB_COLORS,
                    SRCCOPY);
  // In the 40 rows of the bar the bands keep their 4 rows, 0 to 3 and 36 to 39, and the 12 middle
  // rows of the picture stretch over the 32 between. Rows 3 and 36 are the bands' innermost, so a
  // thinner band would show green there.
  EXPECT_EQ(bar.At(100, 1), RGB(255, 0, 0));   // top band, unstretched height
  EXPECT_EQ(bar.At(100, 3), RGB(255, 0, 0));
  EXPECT_EQ(bar.At(100, 20), RGB(0, 255, 0));  // middle
  EXPECT_EQ(bar.At(100, 36), RGB(0, 0, 255));  // bottom band
  EXPECT_EQ(bar.At(100, 39), RGB(0, 0, 255));
}

TEST(ToolBarSkin, TheWorkArrowPointsRight) {
  Canvas c(30, 20);
  DrawWorkArrow(c.dc, 0, 0, 30, 20, RGB(0, 0, 0));
  // y0 = (20 - 8) / 2 = 6: columns 4..7 hold 8, 6, 4 and 2 pixels, each one lower.
  const struct {
    int x, from, to;
  } columns[] = {{4, 6, 14}, {5, 7, 13}, {6, 8, 12}, {7, 9, 11}};
  // Each row of a column is checked both ways: black from "from" up to but not including "to", and
  // not black elsewhere.
  for (const auto& col : columns)
    for (int y = 0; y < 20; ++y)
      EXPECT_EQ(c.At(col.x, y) == RGB(0, 0, 0), y >= col.from && y < col.to) << col.x << "," << y;
  // The columns on either side stay white, so the arrow is exactly the four columns 4 to 7.
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(c.At(3, y), RGB(255, 255, 255));
    EXPECT_EQ(c.At(8, y), RGB(255, 255, 255));
  }
}

TEST(ToolBarSkin, TheDisplayFrameIsAnOutline) {
  Canvas c(30, 20);
  // 20 and 15 are the right and bottom edges, not a size, and lie outside the frame: the last red
  // pixel is (19, 14), and column 20 stays white.
  DrawFrameRect(c.dc, 2, 3, 20, 15, RGB(255, 0, 0));
  EXPECT_EQ(c.At(2, 3), RGB(255, 0, 0));
  EXPECT_EQ(c.At(19, 14), RGB(255, 0, 0));
  EXPECT_EQ(c.At(10, 3), RGB(255, 0, 0));
  EXPECT_EQ(c.At(10, 9), RGB(255, 255, 255)) << "hollow inside";
  EXPECT_EQ(c.At(20, 9), RGB(255, 255, 255));
}

TEST(ToolBarSkin, TheDisplayTextStaysInsideTheDisplay) {
  const RECT display{20, 4, 120, 26};
  // Counts the pixels that aren't pure white, so the grey edges of smoothed letters count as well.
  // The upper bounds are exclusive.
  auto inked = [](const Canvas& c, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += c.At(x, y) != RGB(255, 255, 255);
    return n;
  };
  for (bool arrow : {false, true}) {
    Canvas c(160, 30);
    DrawWorkDisplayText(c.dc, display, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", arrow, "Arial", -14, RGB(0, 0, 0));
    // Text starts at 20 + 5 = 25, or at 32 with the arrow. The check for no ink left of it shows
    // that this call only keeps the arrow's place free and doesn't draw the arrow.
    const int start = display.left + 5 + (arrow ? 7 : 0);
    EXPECT_EQ(inked(c, 0, start, 0, 30), 0) << arrow;
    // Without ink right at the start, the checks for white around it would also pass on a call
    // that drew nothing.
    EXPECT_GT(inked(c, start, start + 10, 0, 30), 0) << arrow;
    EXPECT_EQ(inked(c, display.right - 5, 160, 0, 30), 0) << "clipped " << arrow;
    EXPECT_EQ(inked(c, 0, 160, display.bottom, 30), 0) << "on the bottom line " << arrow;
  }
  // With an empty text nothing at all is drawn, even with the arrow asked for.
  Canvas empty(160, 30);
  DrawWorkDisplayText(empty.dc, display, "", true, "Arial", -14, RGB(0, 0, 0));
  EXPECT_EQ(inked(empty, 0, 160, 0, 30), 0);
}

}  // namespace
