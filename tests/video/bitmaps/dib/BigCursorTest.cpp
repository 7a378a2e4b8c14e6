// The big drag cursor: its picture made from the skin with fixed corners,
// its place kept inside the track area, and its moves from track to track
// over a view whose tracks draw their backgrounds through the services.
#include "video/bitmaps/dib/BigCursor.h"

#include <gtest/gtest.h>

#include "core/memory/MinList.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/BigCursorServices.h"
#include "video/bitmaps/dib/DibServices.h"
#include "video/bitmaps/dib/DibTestSupport.h"

namespace {

// The skin: 16 × 12, each of the nine parts in its own colour.
DWORD SkinPart(int x, int y) {
  // The parts meet at x = 4 and 12 and at y = 4 and 8. The centre (6, 6) is column 1, row 1, so
  // 0x100000 × 5 + 0x20 = 0x500020. The first digit runs from 1 to 9, one per part, so a wrong
  // pixel shows which part it was taken from.
  const int column = x < 4 ? 0 : x >= 12 ? 2 : 1;
  const int row = y < 4 ? 0 : y >= 8 ? 2 : 1;
  return 0x100000u * (row * 3 + column + 1) + 0x20u * column;
}

// Skin() takes no argument, so the picture it answers with has to sit here. Null stands for a
// program without a skin, which makes CreateFromSkin fail.
CDIB* g_Skin = nullptr;
const CDIB* Skin() { return g_Skin; }

// GDI lets a bitmap be selected into one memory DC at a time, so the bitmap must not be selected
// elsewhere during this call. It is taken out again before the DC is deleted.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// A movie of two tracks shown one above the other, 200 × 40 each; the view
// is a test surface and each track's background one plain colour.
struct View {
  // Wider and taller than the 200 × 80 the two tracks cover, so a place kept inside the tracks can
  // be told from one kept inside the surface.
  dibtest::SurfaceDc surface{220, 100, RGB(0, 0, 0)};
  ProjektInfo movie{};
  SampleInfo tracks[2]{};
  // Two different greys, so a pixel tells which track's background was used to paint it.
  gditest::MemDc backgrounds[2]{{200, 40, RGB(60, 60, 60)}, {200, 40, RGB(90, 90, 90)}};
  int trackDcs = 0;
  bool storyboard = false;
  View() {
    NewList(&movie.pi_SampleInfoList, &movie.pi_SampleInfos);
    for (int i = 0; i < 2; ++i) {
      SampleInfoView& v = tracks[i].si_View[0];
      v.siv_Left = 0;
      // Track 0 covers rows 0 to 39 and track 1 rows 40 to 79.
      v.siv_Top = 40 * i;
      v.siv_Width = 200;
      v.siv_Height = 40;
      // The list links nodes that lie inside this object's own tracks array, so a View must stay
      // where it was built and must not be copied.
      AddTail(&movie.pi_SampleInfoList, &tracks[i].si_MinNode, &movie.pi_SampleInfos);
      // What the tracks show before any cursor.
      BitBlt(surface.surface.dc, 0, 40 * i, 200, 40, backgrounds[i].dc, 0, 0, SRCCOPY);
    }
  }
};
// Points to a local of the test body. While it is null the services know no movie, and TearDown
// clears it because the View is gone by then.
View* g_View = nullptr;

// Puts the test's skin and view behind the two service tables for the length of one test. The
// setters return the former tables, which are kept and set again at the end.
class BigCursorTest : public gditest::GdiTest {
 protected:
  void SetUp() override {
    gditest::GdiTest::SetUp();
    skin_ = new CDIB;
    dibtest::Make24(*skin_, 16, 12, SkinPart);
    g_Skin = skin_;
    DibServices dib;
    dib.bigCursorSkin = Skin;
    dibBefore_ = SetDibServices(dib);
    BigCursorServices s;
    // A DC other than the view's own belongs to no movie. This is how a test reaches the code for
    // a cursor without a track area.
    s.findProjektByDC = [](HDC dc) { return g_View && dc == g_View->surface.surface.dc ? &g_View->movie : nullptr; };
    s.getViewDC = [](ProjektInfo*, int) { return g_View ? g_View->surface.surface.dc : nullptr; };
    // The DC belongs to the View's surface and lives as long as it does, so there is nothing to
    // release.
    s.releaseViewDC = [](ProjektInfo*, int, HDC) {};
    s.isLoadedProjekt = [](ProjektInfo* p) { return g_View && p == &g_View->movie; };
    // Lends the track its prepared background through si_TempDC, the field in which the caller
    // finds the DC after a true answer.
    s.getTrackDC = [](ProjektInfo*, SampleInfo* track, int, int) {
      const int i = track == &g_View->tracks[0] ? 0 : 1;
      track->si_TempDC = g_View->backgrounds[i].dc;
      ++g_View->trackDcs;
      return true;
    };
    // Takes back the loan without deleting the DC, which stays with the View and is lent again at
    // the next call.
    s.releaseTrackDC = [](ProjektInfo*, SampleInfo* track, int) { track->si_TempDC = nullptr; };
    // The flag is read at the time of the call, so a test may switch it on after SetUp has run.
    s.isStoryboardMode = [](ProjektInfo*) { return g_View && g_View->storyboard; };
    s.storyboardItemWidth = [] { return 100; };
    cursorBefore_ = SetBigCursorServices(s);
  }
  void TearDown() override {
    // Both tables go back before the skin is deleted, so the hooks can't hand out a dead picture.
    SetBigCursorServices(cursorBefore_);
    SetDibServices(dibBefore_);
    delete skin_;
    g_Skin = nullptr;
    g_View = nullptr;
    gditest::GdiTest::TearDown();
  }
  CDIB* skin_ = nullptr;
  DibServices dibBefore_;
  BigCursorServices cursorBefore_;
};

}  // namespace

TEST_F(BigCursorTest, TheSkinBecomesANinePatchWithFourPixelCorners) {
  dibtest::SurfaceDc screen(10, 10);
  CBigCursor cursor;
  // The cursor is 40 × 20. The screen surface is smaller than the place asked for, which doesn't
  // matter because the picture goes into a bitmap of its own.
  ASSERT_TRUE(cursor.CreateFromSkin(screen.surface.dc, 100, 50, 140, 70));
  HBITMAP image = cursor.GetCursorBitmap();
  ASSERT_NE(nullptr, image);
  // x and y are in the cursor, skinX and skinY name a pixel in the skin part expected there.
  // Corner pixels keep their distance to the nearer edges: (36, 3) is 3 from the right edge at 39,
  // as 12 is from 15.
  struct Point {
    int x, y, skinX, skinY;
  } points[] = {{0, 0, 0, 0},     {3, 3, 3, 3},     {39, 0, 15, 0},  {36, 3, 12, 3}, {0, 19, 0, 11},
                {39, 19, 15, 11}, {20, 1, 6, 1},    {1, 10, 1, 6},   {38, 10, 14, 6}, {20, 18, 6, 10},
                {20, 10, 6, 6}};
  for (const Point& p : points)
    EXPECT_EQ(dibtest::AsColorRef(SkinPart(p.skinX, p.skinY)), PixelOf(image, p.x, p.y)) << p.x << "," << p.y;
  // The hot spot is minus half the size: −40 / 2 and −20 / 2.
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
  // Row 3 of 6 falls on skin row 3 × 12 / 6 = 6, which lies in the middle band.
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(0, 6)), PixelOf(image, 0, 3));
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(15, 11)), PixelOf(image, 29, 5));
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(1, 0)), PixelOf(image, 1, 0));  // not a 4-pixel corner
  // An empty width is refused.
  EXPECT_FALSE(cursor.CreateFromSkin(screen.surface.dc, 0, 0, 0, 6));
  // The fixture's skin_ still owns the picture, so hiding it here loses nothing.
  g_Skin = nullptr;
  EXPECT_FALSE(cursor.CreateFromSkin(screen.surface.dc, 0, 0, 30, 6));
}

TEST_F(BigCursorTest, TheSavedPlaceIsMovedIntoTheTrackAreaKeepingItsSize) {
  View view;
  g_View = &view;
  struct Case {
    // Both rectangles are 40 × 20: the place is shifted, not cut. In the third case the right edge
    // 220 moves back by 20 to 200 and the bottom edge 90 by 10 to 80.
    RECT asked, kept;
  } cases[] = {
      {{10, -8, 50, 12}, {10, 0, 50, 20}},      // above: moved down to the top edge
      {{-5, 10, 35, 30}, {0, 10, 40, 30}},      // left of it
      {{180, 70, 220, 90}, {160, 60, 200, 80}},  // right of and below it
      {{20, 20, 60, 40}, {20, 20, 60, 40}},
  };
  for (const Case& c : cases) {
    CBigCursor cursor;
    ASSERT_TRUE(cursor.CreateFromSkin(view.surface.surface.dc, c.asked.left, c.asked.top, c.asked.right,
                                      c.asked.bottom));
    // Saving is the step that moves the rectangle. CreateFromSkin alone leaves it where it was
    // asked for.
    cursor.SaveBackground(view.surface.surface.dc);
    EXPECT_TRUE(EqualRect(&c.kept, &cursor.GetCursorRect())) << c.asked.left << "," << c.asked.top;
    EXPECT_TRUE(cursor.IsBackgroundSaved());
    EXPECT_NE(nullptr, cursor.GetBackground());
  }
  // Without a movie the area is 1024 × 768.
  dibtest::SurfaceDc other(10, 10);
  CBigCursor cursor;
  ASSERT_TRUE(cursor.CreateFromSkin(other.surface.dc, 1000, 760, 1040, 780));
  cursor.SaveBackground(other.surface.dc);
  // 1040 is 16 past 1024 and 780 is 12 past 768, so the place moves to 1000 − 16 = 984 and 760 −
  // 12 = 748.
  const RECT kept{984, 748, 1024, 768};
  EXPECT_TRUE(EqualRect(&kept, &cursor.GetCursorRect()));
}

TEST_F(BigCursorTest, MovingToAnotherTrackRestoresTheFirstBeforeDrawingOnTheSecond) {
  View view;
  g_View = &view;
  HDC dc = view.surface.surface.dc;
  const COLORREF centre = dibtest::AsColorRef(SkinPart(6, 6));
  CBigCursor cursor;
  // The four numbers are edges, not a size: x 10 to 50 and y 5 to 25, with the centre at (30, 15).
  ASSERT_TRUE(cursor.DrawInView(&view.movie, 10, 5, 50, 25, nullptr, nullptr));
  EXPECT_EQ(centre, view.surface.surface(30, 15));
  EXPECT_EQ(RGB(60, 60, 60), view.surface.surface(60, 15));
  EXPECT_EQ(10, view.tracks[0].si_BigCursorRect.left);
  EXPECT_EQ(25, view.tracks[0].si_BigCursorRect.bottom);

  // The new place, rows 45 to 65, lies wholly in the second track. One Draw call has to clean the
  // old track, save the new ground and paint there.
  cursor.Draw(dc, 30, 45, 70, 65, &view.movie, nullptr, nullptr);
  EXPECT_EQ(RGB(60, 60, 60), view.surface.surface(30, 15));  // the first track is clean again
  EXPECT_EQ(centre, view.surface.surface(50, 55));
  EXPECT_EQ(RGB(90, 90, 90), view.surface.surface(20, 55));
  // A left edge of −1 marks a track without a cursor.
  EXPECT_EQ(-1, view.tracks[0].si_BigCursorRect.left);
  EXPECT_EQ(30, view.tracks[1].si_BigCursorRect.left);

  EXPECT_EQ(1, cursor.EraseInView(&view.movie));
  EXPECT_EQ(RGB(90, 90, 90), view.surface.surface(50, 55));
  EXPECT_EQ(-1, view.tracks[1].si_BigCursorRect.left);
  EXPECT_FALSE(cursor.IsBackgroundSaved());
  // A movie that isLoadedProjekt doesn't know gets the answer 0.
  ProjektInfo closed{};
  EXPECT_EQ(0, cursor.EraseInView(&closed));
}

TEST_F(BigCursorTest, InTheStoryboardTheRecordedPlaceHasTheCellWidth) {
  View view;
  view.storyboard = true;
  g_View = &view;
  CBigCursor cursor;
  // The picture is 20 wide, from 40 to 60. The recorded place is 100 wide around the same centre:
  // 50 − 50 = 0 to 50 + 50 = 100.
  cursor.Draw(view.surface.surface.dc, 40, 5, 60, 25, &view.movie, nullptr, nullptr);
  EXPECT_EQ(0, view.tracks[0].si_BigCursorRect.left);  // centre 50, cell 100
  EXPECT_EQ(100, view.tracks[0].si_BigCursorRect.right);
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(6, 6)), view.surface.surface(50, 15));
  EXPECT_EQ(RGB(60, 60, 60), view.surface.surface(30, 15));  // the picture keeps its own width
}

TEST_F(BigCursorTest, TransparentCursorsLeaveTheirKeyColourOut) {
  View view;
  g_View = &view;
  // With the centre's colour as key, the middle of the picture lets the track show through while
  // the corners are still painted.
  const COLORREF key = dibtest::AsColorRef(SkinPart(6, 6));  // the centre
  CBigCursor cursor(key);
  cursor.Draw(view.surface.surface.dc, 10, 5, 50, 25, &view.movie, nullptr, nullptr);
  EXPECT_EQ(RGB(60, 60, 60), view.surface.surface(30, 15));
  EXPECT_EQ(dibtest::AsColorRef(SkinPart(0, 0)), view.surface.surface(10, 5));
}

TEST_F(BigCursorTest, ASavedBackgroundIsPutBack) {
  dibtest::SurfaceDc screen(60, 40, RGB(1, 2, 3));
  CBigCursor cursor;
  ASSERT_TRUE(cursor.CreateFromSkin(screen.surface.dc, 10, 10, 30, 30));
  cursor.SaveBackground(screen.surface.dc);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The same square as the cursor's. It lies inside the default area, so saving hasn't moved it,
  // and the red stands in for a drawn cursor.
  const RECT painted{10, 10, 30, 30};
  FillRect(screen.surface.dc, &painted, red);
  DeleteObject(red);
  // Putting the ground back also ends the saved state, so the same ground isn't restored twice.
  cursor.RestoreBackground(screen.surface.dc, nullptr);
  EXPECT_EQ(RGB(1, 2, 3), screen.surface(20, 20));
  EXPECT_FALSE(cursor.IsBackgroundSaved());
}

TEST_F(BigCursorTest, SetImageFromDcTakesTheDcsOrigin) {
  dibtest::SurfaceDc screen(20, 20, RGB(5, 5, 5));
  SetPixel(screen.surface.dc, 0, 0, RGB(200, 0, 0));
  CBigCursor cursor;
  // The rectangle gives the size, 4 × 3, but the pixels come from (0, 0) of the DC. The red pixel
  // set there proves it, since (10, 10) is grey.
  const RECT r{10, 10, 14, 13};
  ASSERT_TRUE(cursor.SetImageFromDC(screen.surface.dc, &r));
  EXPECT_EQ(RGB(200, 0, 0), PixelOf(cursor.GetCursorBitmap(), 0, 0));
  EXPECT_EQ(-2, cursor.GetHotSpot()->x);
  // −3 / 2 is cut towards zero, which gives −1.
  EXPECT_EQ(-1, cursor.GetHotSpot()->y);
  cursor.Free();
  EXPECT_EQ(nullptr, cursor.GetCursorBitmap());
}
