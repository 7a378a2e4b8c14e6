// The burn screen of the started program, headless: the main window's "Burn"
// button shows the disc maker window in the room of the edit screen's
// windows and hides the monitor, the explorer and the movie windows; "Edit"
// brings them back whole, and "Burn" again shows the disc maker again.
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/ui/User.h"
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The window finders return null when a window or its owner is missing, and Shown turns null into
// false. The checks for a hidden window therefore pass both for one that exists but is invisible
// and for one that was never created.
class BurnScreenWalk : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  // A fatal failure inside StartProgram only leaves that function; the wrapper makes it end SetUp
  // too, and gtest then skips the test body but still runs TearDown.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("burn-screen-walk")); }
  void TearDown() override { EndProgram(); }

  void Command(UINT id) {
    // SendMessage returns after the handler has run; Pump then deals with what the handler left in
    // the queue, so checks after Command see the settled screen.
    SendMessage(main_, WM_COMMAND, id, 0);
    Pump();
  }
  static HWND LayoutWindow(_tLayoutWndID id) {
    CLayoutWndManager* manager = GetLayoutWndManager();
    CLayoutWnd* window = manager ? manager->FindLayoutWnd(id) : nullptr;
    CWnd* wnd = window ? window->GetLayoutCWnd() : nullptr;
    return wnd ? wnd->GetSafeHwnd() : nullptr;
  }
  static bool Shown(HWND window) { return window && IsWindow(window) && IsWindowVisible(window); }
  static HWND DiscMaker() {
    return jx::disc::DiscMakerEditWindowExists() ? jx::disc::DiscMakerEditWindow().GetSafeHwnd() : nullptr;
  }
  static HWND Monitor() { return GetVideoMonitor() ? GetVideoMonitor()->GetSafeHwnd() : nullptr; }
  static RECT ScreenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  void ExpectTheEditScreen(const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(kWorkModeEdit, GetWorkMode());
    EXPECT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
    EXPECT_TRUE(Shown(Monitor())) << "the monitor";
    EXPECT_TRUE(Shown(LayoutWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER))) << "the explorer";
    EXPECT_TRUE(Shown(LayoutWindow(LAYOUT_WINDOW_VISIBLE_MDICLIENT))) << "the movie windows";
    EXPECT_FALSE(Shown(DiscMaker())) << "the disc maker";
  }
  void ExpectTheBurnScreen(const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(kWorkModeBurn, GetWorkMode());
    EXPECT_EQ(LAYOUT_NUM_BURN, GetCurrentLayoutId());
    // Fatal, because the measurements below need a real window: for a null handle ScreenRect would
    // give back its zeroed rectangle.
    ASSERT_TRUE(Shown(DiscMaker())) << "the disc maker window";
    EXPECT_FALSE(Shown(Monitor())) << "the monitor";
    EXPECT_FALSE(Shown(LayoutWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER))) << "the explorer";
    EXPECT_FALSE(Shown(LayoutWindow(LAYOUT_WINDOW_VISIBLE_MDICLIENT))) << "the movie windows";
    // It takes the main window's room below the tool bar, where the edit
    // screen's windows stood.
    RECT frame{}, disc = ScreenRect(DiscMaker());
    GetClientRect(main_, &frame);
    // The client rectangle starts at 0,0, while ScreenRect gives screen coordinates. Mapping its
    // two corners makes them comparable: a 1000 by 700 client area whose origin is at 10,30
    // becomes 10,30 to 1010,730.
    MapWindowPoints(main_, nullptr, reinterpret_cast<POINT*>(&frame), 2);
    // With that frame the disc maker must be wider than 900 and taller than 350.
    EXPECT_GT(disc.right - disc.left, (frame.right - frame.left) * 9 / 10);
    EXPECT_GT(disc.bottom - disc.top, (frame.bottom - frame.top) / 2);
    // The sides may overhang by one pixel; the top must lie strictly below the client area's top
    // edge.
    EXPECT_GE(disc.left, frame.left - 1);
    EXPECT_LE(disc.right, frame.right + 1);
    EXPECT_GT(disc.top, frame.top);
    EXPECT_LE(disc.bottom, frame.bottom);
  }
};

TEST_F(BurnScreenWalk, BurnShowsTheDiscMakerInPlaceOfTheEditScreenAndEditBringsItBack) {
  // Choosing the edit screen first makes the starting point independent of the mode the program
  // opens in.
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  ASSERT_NO_FATAL_FAILURE(ExpectTheEditScreen("the edit screen at first"));

  Command(ID_WORKSCREEN_FIRST + kWorkModeBurn);
  ASSERT_NO_FATAL_FAILURE(ExpectTheBurnScreen("the burn screen"));

  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  ASSERT_NO_FATAL_FAILURE(ExpectTheEditScreen("back in the edit screen"));

  // This time the disc maker has already been shown and left once, unlike at the first switch.
  Command(ID_WORKSCREEN_FIRST + kWorkModeBurn);
  ASSERT_NO_FATAL_FAILURE(ExpectTheBurnScreen("the burn screen again"));
}

}  // namespace
