// The big drag cursor: its picture made from the skin with fixed corners, and
// its moves over a movie's tracks in a real arranger view: it keeps inside
// the track area, puts back the track it leaves from the track's kept
// picture, records its place on the track (the storyboard cell's width in a
// storyboard) and leaves the view as it was when it goes.
#include "../view/ViewFixture.h"

#include "arranger/draw/StoryboardCells.h"
#include "arranger/input/BigCursor.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/TestSupport.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/bitmaps/dib/DibServices.h"
#include "video/bitmaps/dib/DibTestSupport.h"

#include <QImage>

namespace viewtest {
namespace {

// The skin: 16 × 12, each of the nine parts in its own colour.
DWORD SkinPart(int x, int y) {
  // The corners are four pixels square, so the middle is columns 4 to 11 and rows 4 to 7. (6, 6)
  // lies in column 1, row 1 and gives 5 * 0x100000 + 0x20 = 0x500020.
  const int column = x < 4 ? 0 : x >= 12 ? 2 : 1;
  const int row = y < 4 ? 0 : y >= 8 ? 2 : 1;
  return 0x100000u * (row * 3 + column + 1) + 0x20u * column;
}
// The opaque form, to compare with pixels read from a window. GetPixel answers a COLORREF with red
// in the low byte, so checks on a bitmap go through dibtest::AsColorRef instead.
QRgb SkinRgb(int x, int y) { return 0xFF000000u | SkinPart(x, y); }

const CDIB* g_skin = nullptr;

// A bitmap can be selected into only one DC at a time, so the old one is selected back before the
// DC goes and the cursor can use its picture again.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

class BigCursorTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    JxUseManualClock(true);
    dibtest::Make24(skin_, 16, 12, SkinPart);
    g_skin = &skin_;
    dibBefore_ = GetDibServices();
    DibServices dib = dibBefore_;
    // The pointer is read at each call, so a test can take the skin away later by clearing g_skin.
    dib.bigCursorSkin = [] { return g_skin; };
    SetDibServices(dib);
  }
  void TearDown() override {
    // The services go back first. After that nothing asks for the skin, which is destroyed with
    // the fixture once this method is done.
    SetDibServices(dibBefore_);
    g_skin = nullptr;
    JxUseManualClock(false);
    ViewTest::TearDown();
  }
  // A movie of two tracks shown in a view, drawn.
  CBex4View* OpenMovie(int32_t drawMode = 0) {
    movie_ = Movie(2);
    // Set before the view is opened, so the view's first drawing is already in this mode.
    movie_->pi_DrawMode = drawMode;
    CBex4View* view = Open(movie_);
    if (!view) return nullptr;
    ShowSpan(movie_, 480000);
    ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // The call above only marks the window for painting. The paint comes with the pumped messages,
    // and tests that compare pixels need it done.
    JxPumpMessages();
    return view;
  }
  static RECT Row(SampleInfo* track) {
    const SampleInfoView& v = track->si_View[0];
    return RECT{v.siv_Left, v.siv_Top, v.siv_Left + v.siv_Width, v.siv_Top + v.siv_Height};
  }
  // A cursor of 40 × 20 whose top left is (x, y), as the mouse handler asks.
  static RECT At(int x, int y) { return RECT{x, y, x + 40, y + 20}; }
  QRgb Pixel(CBex4View* view, int x, int y) { return JxReadWindowPixels(view->m_hWnd, true).pixel(x, y); }

  CDIB skin_;
  DibServices dibBefore_;
  ProjektInfo* movie_ = nullptr;
};

}  // namespace

TEST_F(BigCursorTest, TheSkinBecomesANinePatchWithFourPixelCorners) {
  dibtest::SurfaceDc screen(10, 10);
  CBigCursor cursor;
  ASSERT_TRUE(cursor.CreateFromSkin(screen.surface.dc, 100, 50, 140, 70));
  HBITMAP image = cursor.GetCursorBitmap();
  ASSERT_NE(nullptr, image);
  // Corners keep their distance from the nearest edge: x = 36 of 40 is four from the right and so
  // is 12 of 16 in the skin. In the stretched parts any skin point of the same part would do, as
  // each part has one colour.
  struct Point {
    int x, y, skinX, skinY;
  } points[] = {{0, 0, 0, 0},     {3, 3, 3, 3},  {39, 0, 15, 0}, {36, 3, 12, 3},  {0, 19, 0, 11}, {39, 19, 15, 11},
                {20, 1, 6, 1},    {1, 10, 1, 6}, {38, 10, 14, 6}, {20, 18, 6, 10}, {20, 10, 6, 6}};
  for (const Point& p : points)
    EXPECT_EQ(dibtest::AsColorRef(SkinPart(p.skinX, p.skinY)), PixelOf(image, p.x, p.y)) << p.x << "," << p.y;
  // The hot spot is minus half the size: 40 x 20 gives (-20, -10).
  EXPECT_EQ(-20, cursor.GetHotSpot()->x);
  EXPECT_EQ(-10, cursor.GetHotSpot()->y);
  EXPECT_EQ(100, cursor.GetCursorRect().left);
}

TEST_F(BigCursorTest, ACursorSixPixelsHighIsMadeOfThreeSlices) {
  dibtest::SurfaceDc screen(10, 10);
  CBigCursor cursor;
  ASSERT_TRUE(cursor.CreateFromSkin(screen.surface.dc, 0, 0, 30, 6));
  HBITMAP image = cursor.GetCursorBitmap();
  // The 1-pixel columns hold the skin's outer columns squeezed to 6 rows: no
  // 4-pixel corners, so the left column's top is the skin's corner and its
  // middle rows are the skin's left edge.
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(0, 0)), PixelOf(image, 0, 0));
  // The 12 skin rows are squeezed to 6, so row 3 comes from skin row 6, which is in the middle
  // part.
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(0, 6)), PixelOf(image, 0, 3));
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(15, 11)), PixelOf(image, 29, 5));
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(1, 0)), PixelOf(image, 1, 0));  // not a 4-pixel corner
  // Creation fails for an empty width, and below for a service that gives no skin.
  EXPECT_FALSE(cursor.CreateFromSkin(screen.surface.dc, 0, 0, 0, 6));
  g_skin = nullptr;
  EXPECT_FALSE(cursor.CreateFromSkin(screen.surface.dc, 0, 0, 30, 6));
}

TEST_F(BigCursorTest, TheSavedPlaceIsMovedIntoTheViewsTrackAreaKeepingItsSize) {
  CBex4View* view = OpenMovie();
  ASSERT_NE(nullptr, view);
  const RECT first = Row(Track(movie_, 0)), second = Row(Track(movie_, 1));
  // Both tracks together must be higher than the 20 pixel cursor, or no place inside the area
  // could keep its size.
  ASSERT_GT(second.bottom, first.top + 40);
  struct Case {
    const char* where;
    // The area runs from the first track's top to the second one's bottom. In the third case the
    // cursor sticks out 20 pixels to the right and 10 below, and is moved back by just that much.
    RECT asked, kept;
  } cases[] = {
      {"above", At(first.left + 10, first.top - 8), At(first.left + 10, first.top)},
      {"left of it", At(first.left - 5, first.top + 10), At(first.left, first.top + 10)},
      {"right of and below it", At(first.right - 20, second.bottom - 10), At(first.right - 40, second.bottom - 20)},
      {"inside", At(first.left + 20, first.top + 5), At(first.left + 20, first.top + 5)},
  };
  for (const Case& c : cases) {
    CBigCursor cursor;
    HDC dc = ::GetDC(view->m_hWnd);
    ASSERT_TRUE(cursor.CreateFromSkin(dc, c.asked.left, c.asked.top, c.asked.right, c.asked.bottom));
    ::ReleaseDC(view->m_hWnd, dc);
    // The test's DC is already released here: the cursor gets only the movie and has to find the
    // view through it.
    EXPECT_EQ(1, cursor.SaveBackgroundInView(movie_));
    EXPECT_TRUE(EqualRect(&c.kept, &cursor.GetCursorRect())) << c.where;
    EXPECT_TRUE(cursor.IsBackgroundSaved());
    EXPECT_NE(nullptr, cursor.GetBackground());
  }
  // A DC that no view of a movie handed out: the area is 1024 × 768.
  dibtest::SurfaceDc other(10, 10);
  CBigCursor cursor;
  // The right edge 1040 is 16 past 1024 and the bottom 780 is 12 past 768, so the place moves to
  // (984, 748).
  ASSERT_TRUE(cursor.CreateFromSkin(other.surface.dc, 1000, 760, 1040, 780));
  cursor.SaveBackground(other.surface.dc);
  const RECT kept{984, 748, 1024, 768};
  EXPECT_TRUE(EqualRect(&kept, &cursor.GetCursorRect()));
}

TEST_F(BigCursorTest, MovingToAnotherTrackPutsTheFirstBackBeforeDrawingOnTheSecond) {
  CBex4View* view = OpenMovie();
  ASSERT_NE(nullptr, view);
  SampleInfo* one = Track(movie_, 0);
  SampleInfo* two = Track(movie_, 1);
  const RECT first = Row(one), second = Row(two);
  // The cursor starts 2 pixels below the track's top and is 20 high, so it ends at 22, inside the
  // track.
  ASSERT_GE(first.bottom - first.top, 24);
  const int x = first.left + 100;
  const int y1 = first.top + 2, y2 = second.top + 2;
  // Where the cursor's centre lands on each track, and a point beside it.
  const QRgb underFirst = Pixel(view, x + 20, y1 + 10);
  const QRgb underSecond = Pixel(view, x + 50, y2 + 10);
  // 20 pixels past the cursor's right edge at x + 40.
  const QRgb besideFirst = Pixel(view, x + 60, y1 + 10);
  // If a track already had the centre's colour, the checks below could not tell a drawn cursor
  // from an undrawn one.
  ASSERT_NE(SkinRgb(6, 6), underFirst);
  ASSERT_NE(SkinRgb(6, 6), underSecond);

  CBigCursor cursor;
  ASSERT_EQ(1, cursor.DrawInView(movie_, x, y1, x + 40, y1 + 20, nullptr, nullptr));
  EXPECT_EQ(SkinRgb(6, 6), Pixel(view, x + 20, y1 + 10));
  EXPECT_EQ(SkinRgb(0, 0), Pixel(view, x, y1));
  EXPECT_EQ(besideFirst, Pixel(view, x + 60, y1 + 10)) << "only the cursor's width";
  EXPECT_EQ(x, one->si_BigCursorRect.left);
  EXPECT_EQ(y1 + 20, one->si_BigCursorRect.bottom);

  // No erase comes between the two draws, so this call itself must put the first track back.
  ASSERT_EQ(1, cursor.DrawInView(movie_, x + 30, y2, x + 70, y2 + 20, nullptr, nullptr));
  EXPECT_EQ(underFirst, Pixel(view, x + 20, y1 + 10)) << "the first track shows again as it was";
  EXPECT_EQ(SkinRgb(6, 6), Pixel(view, x + 50, y2 + 10));
  // A left of -1 marks a track that holds no cursor.
  EXPECT_EQ(-1, one->si_BigCursorRect.left);
  EXPECT_EQ(x + 30, two->si_BigCursorRect.left);

  EXPECT_EQ(1, cursor.EraseInView(movie_));
  EXPECT_EQ(underSecond, Pixel(view, x + 50, y2 + 10));
  EXPECT_EQ(-1, two->si_BigCursorRect.left);
  EXPECT_FALSE(cursor.IsBackgroundSaved());
  ProjektInfo closed{};
  EXPECT_EQ(0, cursor.EraseInView(&closed)) << "a movie that is not loaded";
  EXPECT_EQ(0, cursor.DrawInView(nullptr, x, y1, x + 40, y1 + 20, nullptr, nullptr));
}

TEST_F(BigCursorTest, ATransparentCursorLeavesItsKeyColourOut) {
  CBex4View* view = OpenMovie();
  ASSERT_NE(nullptr, view);
  const RECT first = Row(Track(movie_, 0));
  const int x = first.left + 100, y = first.top + 2;
  const QRgb under = Pixel(view, x + 20, y + 10);
  // The key fills the skin's whole middle part, so the track shows through there while the corners
  // are still painted.
  CBigCursor cursor(dibtest::AsColorRef(SkinPart(6, 6)));  // the centre is the key
  ASSERT_EQ(1, cursor.DrawInView(movie_, x, y, x + 40, y + 20, nullptr, nullptr));
  EXPECT_EQ(under, Pixel(view, x + 20, y + 10));
  EXPECT_EQ(SkinRgb(0, 0), Pixel(view, x, y));
  EXPECT_EQ(1, cursor.EraseInView(movie_));
}

TEST_F(BigCursorTest, InTheStoryboardTheRecordedPlaceHasTheCellsWidth) {
  // The layout is shared by the whole program, so it is kept here and put back at the end.
  const StoryboardLayout before = GetStoryboardLayout();
  StoryboardLayout layout = before;
  layout.sl_CellWidth = 90;
  layout.sl_CellHeight = 60;
  layout.sl_Gap = 10;
  SetStoryboardLayout(layout);
  const int cell = StoryboardCellWidth(true);
  ASSERT_GT(cell, 0);
  CBex4View* view = OpenMovie(1);
  ASSERT_NE(nullptr, view);
  const RECT first = Row(Track(movie_, 0));
  const int x = first.left + 100, y = first.top + 2;
  CBigCursor cursor;
  ASSERT_EQ(1, cursor.DrawInView(movie_, x, y, x + 20, y + 20, nullptr, nullptr));
  // A reference into the track's own record: it has to be read before the erase, which resets the
  // place.
  const RECT& recorded = Track(movie_, 0)->si_BigCursorRect;
  // The cursor's centre is x + 10. A cell of 100, for example, would be recorded from x - 40 to x
  // + 60.
  EXPECT_EQ(x + 10 - cell / 2, recorded.left) << "centred on the cursor";
  EXPECT_EQ(cell, recorded.right - recorded.left);
  EXPECT_EQ(SkinRgb(6, 6), Pixel(view, x + 10, y + 10));
  // x + 30 is past the picture's right edge at x + 20, though the wider recorded place may cover
  // it.
  EXPECT_NE(SkinRgb(6, 6), Pixel(view, x + 30, y + 10)) << "the picture keeps its own width";
  EXPECT_EQ(1, cursor.EraseInView(movie_));
  SetStoryboardLayout(before);
}

TEST_F(BigCursorTest, ASavedBackgroundIsPutBack) {
  dibtest::SurfaceDc screen(60, 40, RGB(1, 2, 3));
  CBigCursor cursor;
  ASSERT_TRUE(cursor.CreateFromSkin(screen.surface.dc, 10, 10, 30, 30));
  cursor.SaveBackground(screen.surface.dc);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Just the cursor's rectangle is painted over, so the old colour at (20, 20) can come only from
  // the saved background.
  const RECT painted{10, 10, 30, 30};
  FillRect(screen.surface.dc, &painted, red);
  DeleteObject(red);
  cursor.RestoreBackground(screen.surface.dc, nullptr);
  EXPECT_EQ(RGB(1, 2, 3), screen.surface(20, 20));
  EXPECT_FALSE(cursor.IsBackgroundSaved());
}

TEST_F(BigCursorTest, SetImageFromDcTakesTheDcsOrigin) {
  dibtest::SurfaceDc screen(20, 20, RGB(5, 5, 5));
  // The one red pixel is at the DC's origin, outside the rectangle asked for. Finding it in the
  // picture shows that the rectangle sets the size but not where the copy starts.
  SetPixel(screen.surface.dc, 0, 0, RGB(200, 0, 0));
  CBigCursor cursor;
  const RECT r{10, 10, 14, 13};
  ASSERT_TRUE(cursor.SetImageFromDC(screen.surface.dc, &r));
  EXPECT_EQ(RGB(200, 0, 0), PixelOf(cursor.GetCursorBitmap(), 0, 0));
  EXPECT_EQ(-2, cursor.GetHotSpot()->x);
  // Half of the height 3 is rounded down to 1.
  EXPECT_EQ(-1, cursor.GetHotSpot()->y);
  cursor.Free();
  EXPECT_EQ(nullptr, cursor.GetCursorBitmap());
}

}  // namespace viewtest
