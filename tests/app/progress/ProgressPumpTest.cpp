// Long work on the user-interface thread steps its progress with the pump on:
// windows that need drawing are drawn, input given meanwhile is dropped, and
// timer ticks go as the "RemoveTimerMessages" setting says.
#include "app/progress/ProgressPump.h"

#include "app/progress/CProgressDlg1.h"

#include "core/samples/Progress.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingWnd : public CWnd {
 public:
  int paints = 0, keys = 0, clicks = 0, timers = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        ::EndPaint(m_hWnd, &ps);
        ++paints;
        return 0;
      }
      case WM_KEYDOWN: ++keys; return 0;
      case WM_LBUTTONDOWN: ++clicks; return 0;
      case WM_TIMER: ++timers; return 0;
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

class ProgressPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    before_ = SetProgressDisplayServices(ProgressDisplayServices());
    InstallProgressPump();
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "work", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                             nullptr));
    JxPumpMessages();
    wnd.paints = 0;
  }
  void TearDown() override {
    EndProgress();
    RemoveTimerMessages = 1;
    SetProgressDisplayServices(before_);
    wnd.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // What happens to the waiting messages when a step of the work pumps.
  void PendingWorkThenAStep() {
    ::InvalidateRect(wnd.GetSafeHwnd(), nullptr, TRUE);
    POINT p{50, 50};
    ::ClientToScreen(wnd.GetSafeHwnd(), &p);
    JxInputMouseButton(p, VK_LBUTTON, true);
    JxInputMouseButton(p, VK_LBUTTON, false);
    ::SetFocus(wnd.GetSafeHwnd());
    JxInputKey('A', true);
    JxInputKey('A', false);
    ::PostMessage(wnd.GetSafeHwnd(), WM_TIMER, 7, 0);
    StartProgressWithText(0, 10, "Working", 0, 0, 0);
    SetProgress(1, 1);
  }

  CountingWnd wnd;
  ProgressDisplayServices before_;
};

TEST_F(ProgressPumpTest, AStepDrawsTheWindowsAndDropsTheInputAndTheTicks) {
  PendingWorkThenAStep();
  EXPECT_EQ(wnd.paints, 1);
  EXPECT_EQ(wnd.keys, 0);
  EXPECT_EQ(wnd.clicks, 0);
  EXPECT_EQ(wnd.timers, 0);
  // Nothing of it is left for the loop after the work.
  JxPumpMessages();
  EXPECT_EQ(wnd.keys, 0);
  EXPECT_EQ(wnd.clicks, 0);
  EXPECT_EQ(wnd.timers, 0);
}

TEST_F(ProgressPumpTest, TicksStayWhenTheSettingSaysSo) {
  RemoveTimerMessages = 0;
  PendingWorkThenAStep();
  EXPECT_EQ(wnd.paints, 1);
  EXPECT_EQ(wnd.keys, 0);
  EXPECT_EQ(wnd.timers, 0);  // not dispatched by the pump
  JxPumpMessages();
  EXPECT_EQ(wnd.timers, 1);  // but there for the loop afterwards
  EXPECT_EQ(wnd.keys, 0);
}

// The progress window of the work takes its own clicks at a step: its Cancel
// is the user's say in the work, while a click elsewhere still goes.
TEST_F(ProgressPumpTest, AStepGivesTheShownProgressWindowItsCancelClick) {
  CProgressDlg1 dlg;
  ASSERT_TRUE(dlg.Create(nullptr, 1));
  HWND button = ::GetDlgItem(dlg.GetSafeHwnd(), IDCANCEL);
  ASSERT_NE(button, nullptr);
  JxPumpMessages();
  RECT r{};
  ::GetWindowRect(button, &r);
  const POINT cancel{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseMove(cancel);
  JxInputMouseButton(cancel, VK_LBUTTON, true);
  JxInputMouseButton(cancel, VK_LBUTTON, false);
  PendingWorkThenAStep();
  EXPECT_EQ(wnd.clicks, 0);
  EXPECT_EQ(wnd.keys, 0);
  EXPECT_TRUE(dlg.CheckCancel());
  // Once the window is gone, its clicks go with the rest again.
  dlg.Destroy();
  PendingWorkThenAStep();
  EXPECT_EQ(wnd.clicks, 0);
}

}  // namespace
