// The rectangle tracker driven with the mouse over a window: handles and hit
// codes, corners, sides and the whole dragged, the minimum size, inverting,
// Escape and the right button, a click without a move, and the rubber band.
#include "platform/mfc/RectTracker.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A rectangle as its four sides, to compare and print.
std::string Sides(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A window that tracks where the left button goes down and remembers what each
// change reported.
class TrackingWnd : public CWnd {
 public:
  CRectTracker* tracker = nullptr;
  BOOL allowInvert = FALSE;
  bool rubberBand = false;
  BOOL result = -1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN && tracker) {
      CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      result = rubberBand ? tracker->TrackRubberBand(this, p, allowInvert) : tracker->Track(this, p, allowInvert);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class CountingTracker : public CRectTracker {
 public:
  using CRectTracker::CRectTracker;
  std::vector<CRect> olds;
  void OnChangedRect(const CRect& old) override { olds.push_back(old); }
};

class RectTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(40, 40, 40))), "tracked",
                             WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
    wnd.tracker = &tracker;
    tracker.m_nStyle = CRectTracker::resizeInside | CRectTracker::dottedLine;
  }
  void TearDown() override {
    wnd.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(wnd.GetSafeHwnd(), &p);
    return p;
  }
  // Press, moves, release: queued first, since the tracking loop takes them.
  void Drag(POINT from, std::vector<POINT> path, UINT cancelWith = 0) {
    JxInputMouseButton(Screen(from.x, from.y), VK_LBUTTON, true);
    for (POINT p : path) JxInputMouseMove(Screen(p.x, p.y));
    POINT last = path.empty() ? from : path.back();
    if (cancelWith == VK_ESCAPE) {
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    } else if (cancelWith == VK_RBUTTON) {
      JxInputMouseButton(Screen(last.x, last.y), VK_RBUTTON, true);
      JxInputMouseButton(Screen(last.x, last.y), VK_RBUTTON, false);
    }
    JxInputMouseButton(Screen(last.x, last.y), VK_LBUTTON, false);
    JxPumpMessages();
  }

  TrackingWnd wnd;
  CountingTracker tracker;
};

TEST_F(RectTrackerTest, HandlesStandWhereTheRectangleHasRoomForThem) {
  tracker.m_rect.SetRect(50, 50, 90, 66);
  EXPECT_EQ(tracker.GetHandleSize(), 4);  // 40 wide: top and bottom handles; 16 high: none at the sides
  EXPECT_EQ(tracker.GetHandleMask(), 0x0Fu | 0x50u);
  tracker.m_rect.SetRect(100, 100, 200, 180);
  struct Case {
    int handle;
    RECT rect;
  };
  for (Case c : {Case{0, {100, 100, 104, 104}}, Case{1, {196, 100, 200, 104}}, Case{2, {196, 176, 200, 180}},
                 Case{3, {100, 176, 104, 180}}, Case{4, {148, 100, 152, 104}}, Case{5, {196, 138, 200, 142}},
                 Case{6, {148, 176, 152, 180}}, Case{7, {100, 138, 104, 142}}}) {
    CRect r;
    tracker.GetHandleRect(c.handle, &r);
    EXPECT_TRUE(r.EqualRect(&c.rect)) << c.handle;
    EXPECT_EQ(tracker.HitTest(CPoint(c.rect.left + 1, c.rect.top + 1)), c.handle);
  }
  EXPECT_EQ(tracker.HitTest(CPoint(150, 150)), CRectTracker::hitMiddle);
  EXPECT_EQ(tracker.HitTest(CPoint(20, 20)), CRectTracker::hitNothing);
  // Outside handles widen what the tracker covers.
  tracker.m_nStyle = CRectTracker::resizeOutside;
  CRect bounds;
  tracker.GetTrueRect(&bounds);
  EXPECT_EQ(Sides(bounds), "96,96,204,184");
  EXPECT_EQ(tracker.HitTest(CPoint(97, 97)), CRectTracker::hitTopLeft);
  // An inverted rectangle names the handle of the side it moves.
  tracker.m_nStyle = CRectTracker::resizeInside;
  tracker.m_rect.SetRect(200, 100, 100, 180);
  EXPECT_EQ(tracker.HitTest(CPoint(101, 101)), CRectTracker::hitTopRight);
}

// A tracker that shows only two handles at the ends of a line it keeps as an
// inverted rectangle: each handle stands, and answers, at its own end.
TEST_F(RectTrackerTest, AnInvertedRectanglesHandlesStandAtTheirOwnCorners) {
  class TwoEnds : public CRectTracker {
   public:
    UINT GetHandleMask() const override { return 5; }
  } line;
  line.m_nStyle = CRectTracker::resizeInside;
  line.m_nHandleSize = 4;
  struct Case {
    RECT rect;
    RECT first, second;  // the squares of handles 0 (left, top) and 2 (right, bottom)
  };
  for (Case c : {Case{{100, 180, 200, 100}, {100, 176, 104, 180}, {196, 100, 200, 104}},
                 Case{{200, 100, 100, 180}, {196, 100, 200, 104}, {100, 176, 104, 180}},
                 Case{{200, 180, 100, 100}, {196, 176, 200, 180}, {100, 100, 104, 104}},
                 Case{{100, 100, 200, 180}, {100, 100, 104, 104}, {196, 176, 200, 180}}}) {
    line.m_rect = c.rect;
    const std::string name = Sides(CRect(c.rect));
    CRect first, second;
    line.GetHandleRect(CRectTracker::hitTopLeft, &first);
    line.GetHandleRect(CRectTracker::hitBottomRight, &second);
    EXPECT_TRUE(first.EqualRect(&c.first)) << name << ": " << Sides(first);
    EXPECT_TRUE(second.EqualRect(&c.second)) << name << ": " << Sides(second);
    EXPECT_EQ(line.HitTest(CPoint(c.first.left + 1, c.first.top + 1)), CRectTracker::hitTopLeft) << name;
    EXPECT_EQ(line.HitTest(CPoint(c.second.left + 1, c.second.top + 1)), CRectTracker::hitBottomRight) << name;
    // The other two corners hold no handle.
    CRect u(c.rect);
    u.NormalizeRect();
    for (CPoint corner : {CPoint(u.left + 1, u.top + 1), CPoint(u.right - 2, u.top + 1),
                          CPoint(u.right - 2, u.bottom - 2), CPoint(u.left + 1, u.bottom - 2)})
      if (!first.PtInRect(corner) && !second.PtInRect(corner))
        EXPECT_EQ(line.HitTest(corner), CRectTracker::hitMiddle) << name << " at " << corner.x << "," << corner.y;
  }
}

TEST_F(RectTrackerTest, DragsMoveACornerASideOrTheWhole) {
  struct Case {
    POINT from, to;
    BOOL allowInvert;
    RECT after;
  };
  for (Case c : {Case{{198, 102}, {228, 92}, FALSE, {100, 90, 230, 180}},    // top-right corner
                 Case{{198, 140}, {218, 140}, FALSE, {100, 100, 220, 180}},   // right side, across only
                 Case{{150, 140}, {160, 145}, FALSE, {110, 105, 210, 185}},   // the whole
                 Case{{198, 140}, {20, 140}, FALSE, {100, 100, 108, 180}},    // stops at the minimum width
                 Case{{198, 140}, {20, 140}, TRUE, {100, 100, 22, 180}}}) {   // turned over
    tracker.m_rect.SetRect(100, 100, 200, 180);
    tracker.olds.clear();
    wnd.allowInvert = c.allowInvert;
    Drag(c.from, {POINT{(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2}, c.to});
    EXPECT_EQ(Sides(tracker.m_rect), Sides(CRect(c.after))) << c.from.x << "," << c.from.y << " -> " << c.to.x;
    EXPECT_EQ(wnd.result, TRUE);
    EXPECT_FALSE(tracker.olds.empty());
    EXPECT_EQ(Sides(tracker.olds.front()), Sides(CRect(100, 100, 200, 180)));
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

TEST_F(RectTrackerTest, EscapeTheRightButtonAndAClickLeaveTheRectangle) {
  for (UINT cancel : {UINT(VK_ESCAPE), UINT(VK_RBUTTON), 0u}) {
    tracker.m_rect.SetRect(100, 100, 200, 180);
    std::vector<POINT> path;
    if (cancel) path = {POINT{210, 120}, POINT{230, 130}};
    Drag({198, 178}, path, cancel);
    EXPECT_EQ(Sides(tracker.m_rect), Sides(CRect(100, 100, 200, 180))) << cancel;
    EXPECT_EQ(wnd.result, FALSE) << cancel;
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  // Nothing is tracked while another window holds the capture.
  ::SetCapture(wnd.GetSafeHwnd());
  EXPECT_FALSE(tracker.Track(&wnd, CPoint(150, 150)));
  ::ReleaseCapture();
}

TEST_F(RectTrackerTest, TheRubberBandDrawsANewRectangleAndLeavesNoFrameBehind) {
  const QImage before = JxReadWindowPixels(wnd.GetSafeHwnd(), true);
  wnd.rubberBand = true;
  wnd.allowInvert = TRUE;
  Drag({300, 250}, {POINT{250, 220}, POINT{200, 150}});
  EXPECT_EQ(wnd.result, TRUE);
  EXPECT_EQ(Sides(tracker.m_rect), Sides(CRect(300, 250, 200, 150)));  // drawn up and to the left
  // The dotted frame drawn while dragging is gone again.
  EXPECT_EQ(JxReadWindowPixels(wnd.GetSafeHwnd(), true), before);
  // A band without area reports nothing.
  Drag({50, 50}, {POINT{50, 90}});
  EXPECT_EQ(wnd.result, FALSE);
}

TEST_F(RectTrackerTest, DrawShowsTheDottedBorderAndBlackHandles) {
  tracker.m_rect.SetRect(100, 100, 200, 180);
  CClientDC dc(&wnd);
  tracker.Draw(&dc);
  const QImage shown = JxReadWindowPixels(wnd.GetSafeHwnd(), true);
  EXPECT_EQ(shown.pixel(101, 101) & 0xFFFFFF, 0x000000u);        // a corner handle
  EXPECT_EQ(shown.pixel(150, 102) & 0xFFFFFF, 0x000000u);        // the top handle
  EXPECT_EQ(shown.pixel(150, 150) & 0xFFFFFF, 0x282828u);        // the inside untouched
  int black = 0;
  for (int x = 110; x < 140; ++x) black += (shown.pixel(x, 179) & 0xFFFFFF) == 0;
  EXPECT_GT(black, 5);
  EXPECT_LT(black, 30);  // dotted, not solid
}

}  // namespace
