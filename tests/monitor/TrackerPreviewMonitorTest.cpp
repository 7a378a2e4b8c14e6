// The tracker preview monitor driven by the mouse as a user drives it: a
// quadrangle drawn with the rubber band or dragged by a handle, told to the
// listeners and the parent (0x720) when it counts; a picked point (0x721);
// the cursors over the handles; the new size after a resize.
#include "monitor/MonitorFixture.h"

#include <vector>

#include "monitor/graphics/CTrackerPreviewMonitor.h"
#include "platform/ui/Input.h"

namespace {

class CTrackerParent : public CWnd {
 public:
  std::vector<UINT> told;  // 0x720, 0x721
  std::vector<POINT> mouse;  // forwarded presses and releases, in the parent's coordinates

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TRACKER_MONITOR_CHANGED || message == WM_TRACKER_MONITOR_PICKED) told.push_back(message);
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
      mouse.push_back(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class CCountingListener : public CTrackerMonitorListener {
 public:
  struct Change {
    CQuadrangle before, after;
  };
  std::vector<Change> changes;
  int moves = 0;
  // When set, every position of a drag is held to this right edge.
  int clampRight = -1;
  std::vector<POINT> sizes;
  void OnTrackerChanged(CTrackerPreviewMonitor*, const CQuadrangle& before, const CQuadrangle& after,
                        int) override {
    changes.push_back({before, after});
  }
  bool OnTrackerMoving(CTrackerPreviewMonitor*, int, const CQuadrangle&, CQuadrangle* next, bool) override {
    ++moves;
    if (clampRight < 0) return false;
    next->x1 = next->x2 = std::min<int32_t>(next->x2, clampRight);
    return true;
  }
  void OnMonitorSized(CTrackerPreviewMonitor*, int width, int height) override { sizes.push_back({width, height}); }
};

// A listener of the plain kind hears the size through its third event.
class CPlainListener : public CTrackerOwnerListener {
 public:
  int width = -1, height = -1;
  void OnTrackerOwnerEvent3(int, int b, int c) override {
    width = b;
    height = c;
  }
};

class TrackerPreviewMonitors : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400,
                                 nullptr, nullptr));
    monitor_ = std::make_unique<CTrackerPreviewMonitor>();
    monitor_->SetCreationMode(2);  // no video mode needed here
    ASSERT_TRUE(monitor_->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 20, 30, 320, 240,
                                   parent_.m_hWnd, nullptr));
    monitor_->AddListener(&listener_);
  }
  void TearDown() override {
    monitor_->RemoveListener(&listener_);
    monitor_->DestroyWindow();
    monitor_.reset();
    parent_.DestroyWindow();
    MonitorTest::TearDown();
  }
  POINT Screen(int x, int y) const {
    POINT p{x, y};
    ::ClientToScreen(monitor_->m_hWnd, &p);
    return p;
  }
  // Press, moves and release queued first: the tracking loop takes them.
  void Drag(POINT from, std::vector<POINT> path) {
    JxInputMouseButton(Screen(from.x, from.y), VK_LBUTTON, true);
    for (POINT p : path) JxInputMouseMove(Screen(p.x, p.y));
    const POINT last = path.empty() ? from : path.back();
    JxInputMouseButton(Screen(last.x, last.y), VK_LBUTTON, false);
    JxPumpMessages();
  }
  static CQuadrangle Rect(int l, int t, int r, int b) {
    CQuadrangle q;
    q.FromRect(RECT{l, t, r, b});
    return q;
  }
  CTrackerParent parent_;
  std::unique_ptr<CTrackerPreviewMonitor> monitor_;
  CCountingListener listener_;
};

TEST_F(TrackerPreviewMonitors, TheModeMakesTheTrackerOnlyForItsTrackerBitsAndTheCornersComeBackAsSet) {
  CTrackerPreviewMonitor& m = *monitor_;
  EXPECT_EQ(m.GetTrackerStyle().nHandleSize, 4);  // nothing in the settings
  EXPECT_EQ(m.SetTrackerAspectRatio(1.5), -1.0);  // no tracker yet
  CQuadrangle corners;
  EXPECT_FALSE(m.GetTrackerPoints(&corners));
  // The drawing cursor alone makes no tracker.
  EXPECT_EQ(m.SetTrackerMode(TRACKER_MODE_ADD_CURSOR), 0u);
  EXPECT_EQ(m.GetTracker(), nullptr);
  EXPECT_EQ(m.SetTrackerMode(TRACKER_MODE_HANDLES), static_cast<DWORD>(TRACKER_MODE_ADD_CURSOR));
  ASSERT_NE(m.GetTracker(), nullptr);
  EXPECT_FALSE(m.GetTracker()->IsVisible());
  EXPECT_EQ(m.GetTracker()->GetHandleSize(), 4);
  EXPECT_EQ(m.SetTrackerAspectRatio(4.0 / 3.0), 1.5);
  RECT bounds;
  EXPECT_FALSE(m.GetTrackerBounds(&bounds));  // no corners yet
  const CQuadrangle set = Rect(40, 30, 200, 150);
  m.SetTrackerPoints(set, true);
  ASSERT_TRUE(m.GetTrackerPoints(&corners));
  EXPECT_TRUE(corners == set);
  CQuadrangle inner;
  m.GetTracker()->GetPoints(&inner);
  EXPECT_TRUE(inner == Rect(41, 31, 201, 151));
  ASSERT_TRUE(m.GetTrackerBounds(&bounds));
  EXPECT_EQ(bounds.left, 41);
  EXPECT_EQ(bounds.bottom, 151);
  EXPECT_FALSE(m.GetTrackerPoints(nullptr));
  RECT client;
  ASSERT_TRUE(m.GetTrackerClientRect(&client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  EXPECT_FALSE(m.GetTrackerClientRect(nullptr));
  EXPECT_FALSE(m.SetTrackerStyle(nullptr));
  m.SetTrackerStyleEx(30, 25, 7, 6, RGB(0, 200, 0));
  EXPECT_EQ(m.GetStyleExtra(), 7);
  EXPECT_EQ(m.GetTracker()->GetHandleSize(), 6);
  COLORREF handle = 0, outline = 0;
  m.GetTracker()->GetColors(&handle, &outline);
  EXPECT_EQ(handle, RGB(0, 200, 0));
  EXPECT_EQ(outline, RGB(0, 200, 0));
  // Mode 0 ends the tracker.
  m.SetTrackerMode(0);
  EXPECT_EQ(m.GetTracker(), nullptr);
  EXPECT_FALSE(m.GetTrackerPoints(&corners));
}

// A band counts only when it is wider and taller than the minimum (20).
TEST_F(TrackerPreviewMonitors, ARubberBandCountsOnlyWhenLargerThanTheMinimumInBothDirections) {
  monitor_->SetTrackerMode(TRACKER_MODE_RUBBER_BAND | TRACKER_MODE_HANDLES);
  const CQuadrangle start = Rect(10, 10, 60, 60);
  monitor_->SetTrackerPoints(start, true);
  const struct {
    POINT to;
    bool counts;
  } cases[] = {{{220, 170}, true}, {{221, 140}, false}, {{130, 200}, false}, {{150, 190}, true}};
  size_t changes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to.x);
    monitor_->SetTrackerPoints(start, true);
    CQuadrangle before;
    monitor_->GetTrackerPoints(&before);
    parent_.told.clear();
    Drag({120, 120}, {POINT{140, 130}, c.to});
    CQuadrangle after;
    monitor_->GetTrackerPoints(&after);
    if (c.counts) {
      ++changes;
      ASSERT_EQ(listener_.changes.size(), changes);
      EXPECT_TRUE(listener_.changes.back().before == before);
      EXPECT_TRUE(listener_.changes.back().after == after);
      const RECT drawn = after.BoundingRect();
      EXPECT_EQ(drawn.left, 119);  // the caller's corners: one pixel out of the tracker's
      EXPECT_EQ(drawn.right, c.to.x - 1);
      ASSERT_EQ(parent_.told.size(), 1u);
      EXPECT_EQ(parent_.told[0], WM_TRACKER_MONITOR_CHANGED);
    } else {
      EXPECT_EQ(listener_.changes.size(), changes);
      EXPECT_TRUE(parent_.told.empty());
      EXPECT_TRUE(after == before);
    }
    // The handles stay shown; the press went on to the parent.
    EXPECT_TRUE(::IsWindowVisible(monitor_->GetTracker()->GetTrackerWnd()->GetSafeHwnd()));
  }
  ASSERT_FALSE(parent_.mouse.empty());
  EXPECT_EQ(parent_.mouse[0].x, 140);
  EXPECT_EQ(parent_.mouse[0].y, 150);
}

// Drawing starts inside the quadrangle only with the inside bit; without
// it a press inside drags the whole quadrangle, and each position goes to
// the listeners first.
TEST_F(TrackerPreviewMonitors, AHandleDragMovesTheQuadrangleThroughTheListenersChecks) {
  monitor_->SetTrackerMode(TRACKER_MODE_RUBBER_BAND | TRACKER_MODE_HANDLES);
  monitor_->SetTrackerPoints(Rect(40, 40, 140, 120), true);
  Drag({90, 80}, {POINT{100, 85}, POINT{110, 90}});
  ASSERT_EQ(listener_.changes.size(), 1u);
  EXPECT_TRUE(listener_.changes[0].after == Rect(60, 50, 160, 130));
  EXPECT_GE(listener_.moves, 2);
  // A listener that holds the right edge: the tracker takes its answer.
  listener_.clampRight = 170;
  const RECT side = monitor_->GetTracker()->GetHandleRect(5);  // the right side's
  const POINT grip{(side.left + side.right) / 2, (side.top + side.bottom) / 2};
  Drag(grip, {POINT{grip.x + 50, grip.y}});
  CQuadrangle now;
  monitor_->GetTrackerPoints(&now);
  EXPECT_EQ(now.x1, 169);
  EXPECT_EQ(now.x2, 169);
  EXPECT_EQ(now.x0, 60);
  // With the inside bit a press inside draws a new one.
  listener_.clampRight = -1;
  monitor_->SetTrackerMode(TRACKER_MODE_RUBBER_BAND | TRACKER_MODE_HANDLES | TRACKER_MODE_RUBBER_BAND_INSIDE);
  Drag({100, 80}, {POINT{150, 130}, POINT{180, 160}});
  monitor_->GetTrackerPoints(&now);
  EXPECT_TRUE(now == Rect(99, 79, 179, 159));
  EXPECT_EQ(parent_.told.size(), 3u);
}

TEST_F(TrackerPreviewMonitors, PickModeStoresThePointAndTellsTheParent) {
  monitor_->SetPickMode(true);
  JxInputMouseMove(Screen(70, 50));
  JxPumpMessages();
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, MAKEINTRESOURCE(kTrackerPickCursor)));
  JxInputMouseButton(Screen(70, 50), VK_LBUTTON, true);
  JxInputMouseButton(Screen(70, 50), VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(monitor_->GetPickedPoint().x, 70);
  EXPECT_EQ(monitor_->GetPickedPoint().y, 50);
  ASSERT_EQ(parent_.told.size(), 1u);
  EXPECT_EQ(parent_.told[0], WM_TRACKER_MONITOR_PICKED);
  ASSERT_EQ(parent_.mouse.size(), 2u);  // press and release went on
  EXPECT_EQ(parent_.mouse[1].x, 90);
  EXPECT_EQ(parent_.mouse[1].y, 80);
  monitor_->SetPickMode(false);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(TrackerPreviewMonitors, TheCursorShowsTheHandleOrWhereDrawingWouldStart) {
  monitor_->SetTrackerMode(TRACKER_MODE_RUBBER_BAND | TRACKER_MODE_HANDLES | TRACKER_MODE_ADD_CURSOR);
  monitor_->SetTrackerPoints(Rect(40, 40, 140, 120), true);
  // Over each handle the cursor of its direction, inside the move cursor,
  // outside the drawing cursor.
  std::vector<std::pair<POINT, HCURSOR>> cases;
  const LPCTSTR kHandleCursors[8] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
                                     IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE};
  for (int i = 0; i < 8; ++i) {
    const RECT r = monitor_->GetTracker()->GetHandleRect(i);
    cases.push_back({POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, ::LoadCursor(nullptr, kHandleCursors[i])});
  }
  cases.push_back({POINT{90, 80}, ::LoadCursor(nullptr, IDC_SIZEALL)});
  cases.push_back({POINT{250, 200}, ::LoadCursor(nullptr, MAKEINTRESOURCE(kTrackerDrawCursor))});
  for (const auto& [at, cursor] : cases) {
    SCOPED_TRACE(at.x * 1000 + at.y);
    ::SetCursor(nullptr);
    JxInputMouseMove(Screen(at.x, at.y));
    JxPumpMessages();
    EXPECT_EQ(::GetCursor(), cursor);
  }
}

TEST_F(TrackerPreviewMonitors, AResizeTellsTheListenersAndTheTrackerCoversTheNewArea) {
  CPlainListener plain;
  monitor_->AddListener(&plain);
  monitor_->SetTrackerMode(TRACKER_MODE_HANDLES);
  monitor_->SetTrackerPoints(Rect(10, 10, 50, 50), true);
  monitor_->MoveWindow(20, 30, 400, 300, TRUE);
  ASSERT_FALSE(listener_.sizes.empty());
  EXPECT_EQ(listener_.sizes.back().x, 400);
  EXPECT_EQ(listener_.sizes.back().y, 300);
  EXPECT_EQ(plain.width, 400);
  EXPECT_EQ(plain.height, 300);
  RECT tracker;
  ::GetClientRect(monitor_->GetTracker()->GetTrackerWnd()->GetSafeHwnd(), &tracker);
  EXPECT_EQ(tracker.right, 400);
  EXPECT_EQ(tracker.bottom, 300);
  monitor_->RemoveListener(&plain);
}

}  // namespace
