// The quadrangle tracker dragged with the mouse over a target window:
// corners, sides, the whole shape, the minimum size, the aspect ratio, a
// click without a move and Escape; the handles and what the window shows.
#include "gui/legacy/tracker/CQuadrangleTracker.h"

#include "../LegacyTestSupport.h"
#include "TrackerTestSupport.h"

namespace legacy_test {
namespace {

// A target that starts tracking where the left button goes down.
class Target : public CWnd {
 public:
  CQuadrangleTracker* tracker = nullptr;
  UINT options = 0;
  BOOL result = -1;
  bool rubberBand = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN && tracker) {
      int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
      result = rubberBand ? tracker->TrackRubberBand(this, x, y, FALSE, nullptr, nullptr)
                          : tracker->Track(this, x, y, options, nullptr, nullptr);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};


class CQuadrangleTrackerTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(40, 40, 40))), "target",
                                WS_CHILD | WS_VISIBLE, 0, 0, 300, 250, parent.GetSafeHwnd(), nullptr));
    tracker = std::make_unique<CQuadrangleTracker>(&target);
    target.tracker = tracker.get();
    QuadrangleTrackerServices s;
    s.fitRectToAspectRatio = FitCovering;
    before = SetQuadrangleTrackerServices(s);
  }
  void TearDown() override {
    SetQuadrangleTrackerServices(before);
    tracker.reset();
    target.DestroyWindow();
    LegacyControlTest::TearDown();
  }
  void Set(int l, int t, int r, int b) {
    CQuadrangle q;
    q.FromRect(RECT{l, t, r, b});
    tracker->SetPoints(q, TRUE);
  }
  // Press, the moves, release: queued first, since the tracking loop takes
  // them while it runs.
  void Drag(POINT from, std::vector<POINT> path, bool escapeBeforeRelease = false) {
    JxInputMouseButton(Screen(target, from.x, from.y), VK_LBUTTON, true);
    for (POINT p : path) JxInputMouseMove(Screen(target, p.x, p.y));
    if (escapeBeforeRelease) JxInputKey(VK_ESCAPE, true);
    POINT last = path.empty() ? from : path.back();
    JxInputMouseButton(Screen(target, last.x, last.y), VK_LBUTTON, false);
    if (escapeBeforeRelease) JxInputKey(VK_ESCAPE, false);
    JxPumpMessages();
  }
  CQuadrangle Points() const {
    CQuadrangle q;
    tracker->GetPoints(&q);
    return q;
  }

  Target target;
  std::unique_ptr<CQuadrangleTracker> tracker;
  QuadrangleTrackerServices before;
};

TEST_F(CQuadrangleTrackerTest, SideHandlesShowOnlyWhenTheShapeIsLargeEnough) {
  EXPECT_EQ(tracker->GetHandleSize(), 4);
  Set(50, 50, 90, 66);  // 40 wide: top and bottom handles; 16 high: no side ones
  EXPECT_EQ(tracker->GetHandleMask(), 0x0Fu | 0x50u);
  Set(50, 50, 66, 66);
  EXPECT_EQ(tracker->GetHandleMask(), 0x0Fu);
  // Corners inside the corners, sides on the middles.
  Set(100, 100, 200, 180);
  struct Case {
    int handle;
    RECT rect;
  };
  for (Case c : {Case{0, {100, 100, 104, 104}}, Case{1, {196, 100, 200, 104}}, Case{2, {196, 176, 200, 180}},
                 Case{3, {100, 176, 104, 180}}, Case{4, {148, 100, 152, 104}}, Case{5, {196, 138, 200, 142}},
                 Case{6, {148, 176, 152, 180}}, Case{7, {100, 138, 104, 142}}}) {
    RECT r = tracker->GetHandleRect(c.handle);
    EXPECT_TRUE(EqualRect(&r, &c.rect)) << c.handle;
    EXPECT_EQ(tracker->HitTest(c.rect.left + 1, c.rect.top + 1), c.handle);
  }
  EXPECT_EQ(tracker->HitTest(150, 150), QT_HITMIDDLE);
  EXPECT_EQ(tracker->HitTest(20, 20), -1);
  // A skewed shape: a point inside its bounds but outside the shape misses.
  CQuadrangle skew;
  skew.FromInts(100, 100, 200, 100, 250, 200, 150, 200);
  tracker->SetPoints(skew, TRUE);
  EXPECT_EQ(tracker->HitTest(110, 190), -1);
  EXPECT_EQ(tracker->HitTest(175, 150), QT_HITMIDDLE);
}

TEST_F(CQuadrangleTrackerTest, DragsMoveACornerASideOrTheWhole) {
  struct Case {
    POINT from, to;
    CQuadrangle after;
  };
  CQuadrangle corner, side, whole, minimum;
  corner.FromInts(100, 100, 230, 90, 200, 180, 100, 180);   // P1 by (+30, -10)
  side.FromInts(100, 100, 220, 100, 220, 180, 100, 180);    // right side by +20 (and y +0)
  whole.FromInts(110, 105, 210, 105, 210, 185, 110, 185);   // the inside by (+10, +5)
  minimum.FromInts(100, 100, 120, 100, 200, 180, 100, 180); // P1 stops at x0 + 20
  for (Case c : {Case{{198, 102}, {228, 92}, corner}, Case{{198, 140}, {218, 140}, side},
                 Case{{150, 140}, {160, 145}, whole}, Case{{198, 102}, {50, 102}, minimum}}) {
    Set(100, 100, 200, 180);
    target.result = -1;
    Drag(c.from, {POINT{(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2}, c.to});
    EXPECT_TRUE(Points() == c.after) << c.from.x << "," << c.from.y << " → " << c.to.x << "," << c.to.y;
    EXPECT_EQ(target.result, TRUE);
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  // Inverting allowed: P1 goes past P0 and keeps the minimum on its own side.
  Set(100, 100, 200, 180);
  target.options = QT_ALLOWINVERT;
  Drag({198, 102}, {POINT{50, 102}});  // pressed 2 pixels left of the corner
  EXPECT_EQ(Points().x1, 52);
  Drag({50, 102}, {POINT{90, 102}});
  EXPECT_EQ(Points().x1, 80);  // 100 - 20
}

TEST_F(CQuadrangleTrackerTest, AClickOrEscapeLeavesTheShapeAsItWas) {
  Set(100, 100, 200, 180);
  const CQuadrangle start = Points();
  Drag({150, 140}, {});
  EXPECT_TRUE(Points() == start);
  EXPECT_EQ(target.result, FALSE);
  Drag({150, 140}, {POINT{170, 150}, POINT{190, 160}}, true);
  EXPECT_TRUE(Points() == start);
  EXPECT_EQ(target.result, FALSE);
  // Another window holding the mouse: no tracking.
  ::SetCapture(parent.GetSafeHwnd());
  EXPECT_FALSE(tracker->Track(&target, 150, 140, 0, nullptr, nullptr));
  ::ReleaseCapture();
}

TEST_F(CQuadrangleTrackerTest, TheAspectRatioHoldsForRectanglesOnly) {
  tracker->SetAspectRatio(4.0 / 3.0);
  target.options = QT_RECTMODE;  // corners keep the shape a rectangle
  Set(100, 100, 220, 190);  // 120 × 90
  Drag({218, 188}, {POINT{250, 200}});
  RECT b = Points().BoundingRect();
  EXPECT_TRUE(Points().IsRectangle());
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.top, 100);
  EXPECT_NEAR(static_cast<double>(b.right - b.left) / (b.bottom - b.top), 4.0 / 3.0, 0.02);
  // A skewed shape is not constrained.
  CQuadrangle skew;
  skew.FromInts(100, 100, 220, 110, 220, 190, 100, 190);
  tracker->SetPoints(skew, TRUE);
  target.options = 0;
  Drag({218, 188}, {POINT{260, 200}});
  EXPECT_EQ(Points().x2, 262);
  EXPECT_EQ(Points().y2, 202);
}

TEST_F(CQuadrangleTrackerTest, TheRubberBandDrawsANewRectangle) {
  Set(10, 10, 60, 60);
  target.rubberBand = true;
  Drag({100, 100}, {POINT{150, 120}, POINT{180, 160}});
  CQuadrangle drawn;
  drawn.FromRect(RECT{100, 100, 180, 160});
  CQuadrangle got = Points();
  EXPECT_TRUE(got == drawn) << got.x0 << "," << got.y0 << " " << got.x1 << "," << got.y1 << " " << got.x2 << ","
                            << got.y2 << " " << got.x3 << "," << got.y3;
  EXPECT_EQ(target.result, TRUE);
  EXPECT_FALSE(::IsWindowVisible(tracker->GetTrackerWnd()->GetSafeHwnd()));
  // A click only: the old shape comes back.
  Drag({100, 100}, {});
  EXPECT_TRUE(Points() == drawn);
}

TEST_F(CQuadrangleTrackerTest, TheWindowShowsTheOutlineAndHandlesOverTheTarget) {
  tracker->SetColors(RGB(255, 0, 0), RGB(255, 255, 255));
  Set(100, 100, 200, 180);
  QImage shot = JxReadWindowPixels(target.GetSafeHwnd(), true);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(gui_test::PixelAt(shot, 102, 102), RGB(255, 0, 0));  // handle 0
  EXPECT_EQ(gui_test::PixelAt(shot, 150, 102), RGB(255, 0, 0));  // handle 4
  EXPECT_EQ(gui_test::PixelAt(shot, 150, 140), RGB(40, 40, 40)); // the target shows through
  // The outline is dotted black along the top.
  int black = 0;
  for (int x = 110; x < 140; ++x)
    if (gui_test::PixelAt(shot, x, 100) == RGB(0, 0, 0)) ++black;
  EXPECT_GT(black, 5);
  EXPECT_LT(black, 30);
  tracker->SetVisible(FALSE);
  shot = JxReadWindowPixels(target.GetSafeHwnd(), true);
  EXPECT_EQ(gui_test::PixelAt(shot, 102, 102), RGB(40, 40, 40));
}

TEST(CQuadrangle, RecordOperations) {
  CQuadrangle q;
  q.FromInts(0, 0, 10, 1, 12, 20, -2, 18);
  RECT b = q.BoundingRect();
  EXPECT_EQ(b.left, -2);
  EXPECT_EQ(b.right, 12);
  EXPECT_EQ(b.bottom, 20);
  EXPECT_FALSE(q.IsRectangle());
  const int32_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CQuadrangle s = q;
  s.Shrink(a);
  EXPECT_EQ(s.x0, 1);
  EXPECT_EQ(s.y3, 10);
  s.Grow(a);
  EXPECT_TRUE(s == q);
  s.Offset(5, -5);
  EXPECT_EQ(s.x2, 17);
  EXPECT_EQ(s.y2, 15);
  POINT p[5];
  q.ToPoints(p, true);
  EXPECT_EQ(p[4].x, p[0].x);
  CQuadrangle r;
  r.FromPoints(p);
  EXPECT_TRUE(r == q);
  r.SetEmpty();
  EXPECT_EQ(r.x2, 0);
}

}  // namespace
}  // namespace legacy_test
