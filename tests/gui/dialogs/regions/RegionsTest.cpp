/*
 * Checks regions cut out by a key colour, window alignment and sibling clipping. The region tests
 * paint small bitmaps pixel by pixel, build a region and probe it by bounding box, by point or as
 * rows of text. Alignment is checked first on plain rectangles, then on child windows of a fresh
 * popup, read back in its client coordinates. Tests with windows use the fixture, which clears the
 * thread's windows before and after. Steps within a test can depend on earlier ones: a refused
 * call is judged by what the last accepted call left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/regions/WindowAlignment.h"
#include "gui/dialogs/regions/WindowRegions.h"
#include "gui/GuiTestSupport.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace regions_test {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Every pixel of the area inside the region, as a mask string per row.
std::vector<std::string> Rows(CRgn& region, int w, int h) {
  // Probing points instead of comparing rectangles makes the result independent of how the region
  // is split up, so row and column scans can be compared.
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += PtInRegion(static_cast<HRGN>(region.GetSafeHandle()), x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // The popup stands away from the screen's origin, so a mix-up of screen and client coordinates
    // shows as an error of (100, 50).
    top = CreateWindowEx(0, "STATIC", "top", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, nullptr, nullptr,
                         nullptr);
  }
  void TearDown() override { JxDestroyThreadWindows(); }
  HWND Child(int x, int y, int w, int h, bool visible = true) {
    return CreateWindowEx(0, "STATIC", "", WS_CHILD | (visible ? WS_VISIBLE : 0), x, y, w, h, top, nullptr, nullptr,
                          nullptr);
  }
  static RECT InParent(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    // GetWindowRect answers in screen coordinates, while Child takes client ones. Mapping both
    // corners back lets a child made at (200, 40) read as (200, 40) again.
    POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, GetParent(w), pts, 2);
    return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  }
  HWND top = nullptr;
};

using gui_test::ExpectRect;

}  // namespace regions_test

using RegionWindows = regions_test::Windows;

TEST(WindowRegions, KeyColourWithinToleranceIsTransparent) {
  // The tolerance 0x141414 allows 20 per channel, limit included: (235, 20, 255) differs by 20, 20
  // and 0 and passes, while 21 in green alone or 25 in red alone fails.
  struct Case {
    COLORREF pixel;
    bool transparent;
  } cases[] = {{RGB(250, 5, 240), true}, {RGB(230, 0, 255), false}, {RGB(235, 20, 255), true},
               {RGB(255, 21, 255), false}, {regions_test::kMagenta, true}};
  for (const Case& c : cases)
    EXPECT_EQ(c.transparent, IsKeyColor(c.pixel, regions_test::kMagenta, 0x141414)) << std::hex << c.pixel;
}

TEST(WindowRegions, RegionFromBitmapAssemblesSolidRuns) {
  CJX_DIB row;
  gui_test::Make24(row, 10, 1, [](int x, int) { return x < 2 || x >= 8 ? regions_test::kMagenta : RGB(1, 2, 3); });
  CRgn region;
  ASSERT_TRUE(BuildRegionFromDib(&region, &row, RECT{0, 0, 10, 1}, regions_test::kMagenta, 0, true));
  RECT box{};
  // The solid run covers x = 2 to 7. SIMPLEREGION shows that it became one rectangle, whose right
  // edge 8 is exclusive.
  EXPECT_EQ(SIMPLEREGION, GetRgnBox(static_cast<HRGN>(region.GetSafeHandle()), &box));
  regions_test::ExpectRect(RECT{2, 0, 8, 1}, box);

  // A ring: rows and columns give the same shape.
  CJX_DIB ring;
  gui_test::Make24(ring, 5, 4, [](int x, int y) {
    return (x == 2 && (y == 1 || y == 2)) || (x == 0 && y == 0) ? regions_test::kMagenta : RGB(9, 9, 9);
  });
  const std::vector<std::string> shape = {".####", "##.##", "##.##", "#####"};
  for (bool byRows : {true, false}) {
    CRgn r;
    ASSERT_TRUE(BuildRegionFromDib(&r, &ring, RECT{0, 0, 5, 4}, regions_test::kMagenta, 0, byRows));
    EXPECT_EQ(shape, regions_test::Rows(r, 5, 4)) << byRows;
  }
  // A rectangle outside the bitmap leaves the region as it was.
  EXPECT_FALSE(BuildRegionFromDib(&region, &ring, RECT{0, 0, 6, 4}, regions_test::kMagenta, 0, true));
  EXPECT_FALSE(BuildRegionFromDib(nullptr, &ring, RECT{0, 0, 1, 1}, 0, 0, true));
  // The loop above filled its own regions, so this one must still hold the run of the first bitmap
  // after the refused call.
  GetRgnBox(static_cast<HRGN>(region.GetSafeHandle()), &box);
  regions_test::ExpectRect(RECT{2, 0, 8, 1}, box);
}

TEST(WindowRegions, RegionFromDeviceContextReadsItsPixels) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context because a new memory context holds a monochrome bitmap; one
  // compatible with that could not keep magenta apart by colour.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 6, 2);  // a colour bitmap, as the screen's
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) SetPixelV(dc, x, y, x == 3 ? regions_test::kMagenta : RGB(0, 0, 0));
  CRgn region;
  // Column 0 is black but lies outside the rectangle, so it stays out of the region. The result
  // keeps the context's coordinates: shifted to the rectangle's corner, a row would read "##.##."
  // instead.
  ASSERT_TRUE(BuildRegionFromDC(&region, dc, RECT{1, 0, 6, 2}, regions_test::kMagenta, 0, true));
  EXPECT_EQ((std::vector<std::string>{".##.##", ".##.##"}), regions_test::Rows(region, 6, 2));
  EXPECT_FALSE(BuildRegionFromDC(&region, nullptr, RECT{0, 0, 1, 1}, 0, 0, true));
  // A bitmap can't be deleted properly while it is selected, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(WindowRegions, SkinRegionScansOnlyTheBorderStrips) {
  // 20 × 20: magenta top-left corner 3 × 3 and a magenta patch inside.
  CJX_DIB skin;
  gui_test::Make24(skin, 20, 20, [](int x, int y) {
    bool corner = x < 3 && y < 3, inside = x >= 8 && x < 12 && y >= 8 && y < 12;
    return corner || inside ? regions_test::kMagenta : RGB(40, 60, 80);
  });
  JXSkinBlitParams params;
  InitSkinBlitParams(&params);
  // Insets of 5 leave a middle of x and y from 5 to 14, which holds the whole magenta patch at 8
  // to 11.
  RECT insets{5, 5, 5, 5};
  CRgn region;
  ASSERT_TRUE(BuildRegionFromSkinDib(&region, RECT{0, 0, 20, 20}, &insets, &skin, &params, regions_test::kMagenta,
                                     0x141414));
  HRGN h = static_cast<HRGN>(region.GetSafeHandle());
  EXPECT_FALSE(PtInRegion(h, 0, 0));
  EXPECT_FALSE(PtInRegion(h, 2, 2));
  EXPECT_TRUE(PtInRegion(h, 3, 0));
  EXPECT_TRUE(PtInRegion(h, 10, 10));  // inside: solid whatever it shows
  EXPECT_TRUE(PtInRegion(h, 19, 19));

  // Without insets the whole bitmap is scanned, and the same patch becomes a hole.
  CRgn whole;
  ASSERT_TRUE(BuildRegionFromSkinDib(&whole, RECT{0, 0, 20, 20}, nullptr, &skin, &params, regions_test::kMagenta,
                                     0x141414));
  EXPECT_FALSE(PtInRegion(static_cast<HRGN>(whole.GetSafeHandle()), 10, 10));
  EXPECT_FALSE(BuildRegionFromSkinDib(&whole, RECT{0, 0, 20, 20}, nullptr, nullptr, &params, 0, 0));
}

TEST(WindowAlignment, RulesComputeEdgesPercentagesAndCentring) {
  const RECT ref{100, 100, 300, 200};  // 200 × 100
  struct Case {
    const char* name;
    // Left, top, right, bottom; the values follow the same order. Edge distances count inwards
    // from the reference: a right value of 10 gives 300 - 10 = 290. Percentages count from its
    // left or top: 25 gives 100 + 50 = 150.
    UINT anchors[4];
    UINT flags;
    int values[4];
    // Applied along the centred axis: with JXGUI_CENTERX the 4 moves left from 185 to 189, while
    // the 9 leaves top at 10.
    POINT offset;
    RECT expected;
  } cases[] = {
      {"percentages win over edges", {JXGUI_PERCENT_WIDTH, JXGUI_TOP, JXGUI_PERCENT_WIDTH, JXGUI_BOTTOM}, 0,
       {25, 0, 75, 0}, {0, 0}, {150, 10, 250, 30}},
      {"percentages on the left and bottom", {JXGUI_PERCENT_WIDTH, 0, 0, JXGUI_PERCENT_HEIGHT}, 0, {0, 0, 0, 35},
       {0, 0}, {100, 10, 30, 135}},
      {"right edge follows, size kept", {0, 0, JXGUI_RIGHT, 0}, 0, {0, 0, 10, 0}, {0, 0}, {260, 10, 290, 30}},
      {"right edge follows, resized", {0, 0, JXGUI_RIGHT, 0}, JXGUI_SIZEX, {0, 0, 10, 0}, {0, 0}, {0, 10, 290, 30}},
      {"bottom edge to the reference top", {0, 0, 0, JXGUI_TOP}, 0, {0, 0, 0, 5}, {0, 0}, {0, 75, 30, 95}},
      {"centred", {0, 0, 0, 0}, JXGUI_CENTER, {0, 0, 0, 0}, {0, 0}, {185, 140, 215, 160}},
      {"centred across with an offset", {0, 0, 0, 0}, JXGUI_CENTERX, {0, 0, 0, 0}, {4, 9}, {189, 10, 219, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh 30 × 20 rectangle for each case, since the call changes it in place. Edges that no
    // rule touches keep these numbers.
    RECT r{0, 10, 30, 30};
    ComputeAlignedRect(&r, ref, c.anchors, c.flags, c.values, &c.offset);
    regions_test::ExpectRect(c.expected, r);
  }
  // Halves round away from zero: 3.5 gives 4 and -3.5 gives -4, while 3.4 gives 3.
  EXPECT_EQ(4, PercentOf(10, 35));
  EXPECT_EQ(-4, PercentOf(10, -35));
  EXPECT_EQ(3, PercentOf(10, 34));
}

TEST_F(RegionWindows, AlignWindowToFollowsReferenceEdges) {
  HWND reference = Child(200, 40, 20, 20);
  HWND button = Child(10, 10, 16, 14);
  // Right edge to the reference's left, tops aligned: directly left of it.
  AlignWindowTo(button, reference, JXGUI_LEFT | JXGUI_TOP, JXGUI_RIGHT | JXGUI_TOP, false, nullptr, 0);
  regions_test::ExpectRect(RECT{184, 40, 200, 54}, InParent(button));
  // The gap pushes away from the aligned edges: 2 further left of the reference (184 to 182) and 3
  // down from its top (40 to 43).
  POINT gap{2, 3};
  AlignWindowTo(button, reference, JXGUI_LEFT | JXGUI_TOP, JXGUI_RIGHT | JXGUI_TOP, false, &gap, 0);
  regions_test::ExpectRect(RECT{182, 43, 198, 57}, InParent(button));
  // With resize only the named edge moves: the width changes.
  AlignWindowTo(button, reference, JXGUI_RIGHT, JXGUI_RIGHT, true, nullptr, 0);
  // The left edge stays at 182 and the right one goes to 200 + 20 = 220, so the width grows from
  // 16 to 38. Without a reference, the next call must leave this as it is.
  regions_test::ExpectRect(RECT{182, 43, 220, 57}, InParent(button));
  AlignWindowTo(button, nullptr, JXGUI_RIGHT, JXGUI_RIGHT, true, nullptr, 0);
  regions_test::ExpectRect(RECT{182, 43, 220, 57}, InParent(button));
}

TEST_F(RegionWindows, AlignWindowInParentUsesTheClientArea) {
  HWND child = Child(0, 0, 40, 20);
  const UINT anchors[4] = {JXGUI_PERCENT_WIDTH, JXGUI_BOTTOM, JXGUI_PERCENT_WIDTH, JXGUI_BOTTOM};
  const int values[4] = {25, 30, 75, 10};
  AlignWindowInParent(child, top, anchors, 0, values, 0, nullptr);
  RECT client{};
  GetClientRect(top, &client);
  // Left and right by percentage; the vertical anchors are not used then.
  RECT got = InParent(child);
  // Expected edges come from the client area as measured; at a width of 400 they would be 100 and
  // 300.
  EXPECT_EQ(PercentOf(client.right, 25), got.left);
  EXPECT_EQ(PercentOf(client.right, 75), got.right);
  EXPECT_EQ(0, got.top);

  const UINT centre[4] = {0, 0, 0, 0};
  const int none[4] = {0, 0, 0, 0};
  // A new window, because the first one no longer has its 40 × 20 size. Half of that size is the
  // 20 and 10 subtracted below.
  HWND other = Child(0, 0, 40, 20);
  AlignWindowInParent(other, top, centre, JXGUI_CENTER, none, 0, nullptr);
  got = InParent(other);
  EXPECT_EQ(client.right / 2 - 20, got.left);
  EXPECT_EQ(client.bottom / 2 - 10, got.top);
  EXPECT_EQ(40, got.right - got.left);
}

TEST_F(RegionWindows, ExcludeSiblingsClipSkipsHiddenAndPartlyOverlapping) {
  // Siblings are placed in the parent's coordinates but clipped in this window's, so 10 comes off
  // each: the first covers 10 to 19 here, and the last starts at 90 and runs past the edge at 100.
  HWND window = Child(10, 10, 100, 60);
  Child(20, 20, 10, 10);         // inside: excluded
  Child(50, 20, 10, 10, false);  // hidden
  Child(100, 20, 30, 10);        // partly outside
  HDC dc = CreateCompatibleDC(nullptr);
  // The selected bitmap bounds what PtVisible can accept, and a new memory context has just one
  // pixel. Colour depth doesn't matter here, so the memory context will do as the model.
  HBITMAP bmp = CreateCompatibleBitmap(dc, 100, 60);
  HGDIOBJ old = SelectObject(dc, bmp);
  ASSERT_TRUE(ExcludeSiblingsClip(dc, window));
  // One point in each sibling's place, and (9, 9) just outside the excluded one, to show that the
  // cut is no larger than the sibling.
  EXPECT_FALSE(PtVisible(dc, 15, 15));
  EXPECT_TRUE(PtVisible(dc, 9, 9));
  EXPECT_TRUE(PtVisible(dc, 45, 15));
  EXPECT_TRUE(PtVisible(dc, 95, 15));
  EXPECT_FALSE(ExcludeSiblingsClip(nullptr, window));
  EXPECT_FALSE(ExcludeSiblingsClip(dc, nullptr));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}
