// The placement commands that move the main window and the monitor between
// the displays and switch the screen layout, on screens set as the
// presenter reports them.
#include "monitor/MonitorFixture.h"

#include <filesystem>

#include "gui/layout/LayoutTestSupport.h"
#include "monitor/ddraw/Displays.h"
#include "monitor/services/MonitorCommands.h"
#include "platform/mfc/WinApp.h"

namespace {

// Adds to the monitor test an application object whose main window is owner_, and keeps a copy of
// the whole settings record, since the placement commands write to several of its fields.
class MonitorPlacement : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    app_ = std::make_unique<CWinApp>("MonitorPlacementTest");
    // The commands take no window argument; the application object is where owner_ is named as the
    // main window.
    app_->m_pMainWnd = &owner_;
    saved_ = ProgramSettings;
  }
  void TearDown() override {
    // Put back before MonitorTest::TearDown, which then restores VideoOptimizationMode from its
    // own, earlier copy.
    ProgramSettings = saved_;
    // owner_ is a member of the fixture, so the application object lets go of it before it is
    // destroyed.
    app_->m_pMainWnd = nullptr;
    app_.reset();
    MonitorTest::TearDown();
  }
  RECT Rect(HWND hwnd) {
    RECT r;
    ::GetWindowRect(hwnd, &r);
    return r;
  }
  std::unique_ptr<CWinApp> app_;
  ProgramSettingsRecord saved_;
};

TEST_F(MonitorPlacement, CommandsThatNeedTwoDisplaysChangeNothingOnOne) {
  EXPECT_EQ(E_FAIL, ArrangeMonitorWindow(3, nullptr));  // no monitor
  OpenMonitor();
  // The number is read in two ways: as a command for ArrangeMonitorWindow or as a choice for
  // ApplyMonitorPlacement. So 5 is an unknown command, but as a choice it asks for nothing and
  // returns 0.
  struct Case {
    int command;  // or the settings' choice
    bool choice;
    LONG result;
  };
  const Case cases[] = {
      {3, false, DISPLAY_E_NEEDS_TWO}, {2, false, DISPLAY_E_NEEDS_TWO}, {4, false, DISPLAY_E_NEEDS_TWO},
      {5, false, DISPLAY_E_UNKNOWN_COMMAND}, {9, false, DISPLAY_E_UNKNOWN_COMMAND},
      {3, true, DISPLAY_E_NEEDS_TWO},  // choice 3 is command 2
      {5, true, 0},                    // no choice
  };
  // A separate record with both fields at 0, so that a refused command which still wrote to its
  // settings would show below.
  ProgramSettingsRecord settings;
  settings.DDrawShowControlsForMaximized = 0;
  settings.DDrawStretchForMaximized = 0;
  const RECT before = Rect(GetVideoMonitor()->m_hWnd);
  for (const Case& c : cases) {
    const LONG r = c.choice ? ApplyMonitorPlacement(c.command, &settings) : ArrangeMonitorWindow(c.command, &settings);
    EXPECT_EQ(c.result, r) << c.command;
  }
  EXPECT_EQ(0, settings.DDrawShowControlsForMaximized);
  EXPECT_EQ(0, settings.DDrawStretchForMaximized);
  EXPECT_EQ(before.left, Rect(GetVideoMonitor()->m_hWnd).left);
  EXPECT_FALSE(IsOverlayOutputType());
}

TEST_F(MonitorPlacement, TheMonitorGoesToTheNearestOtherDisplayWithTheChosenControls) {
  // The second display lies nearer than the third.
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 100, 2560, 1124}, RECT{-1280, 800, 0, 1824}},
               {RECT{0, 0, 1280, 984}, RECT{1280, 130, 2560, 1124}, RECT{-1280, 800, 0, 1824}});
  ColourMovie(10, 200, 10);
  CGraphics* monitor = OpenMonitor();
  ::SetWindowPos(owner_.m_hWnd, nullptr, 10, 10, 600, 400, SWP_NOZORDER);
  ProgramSettingsRecord settings;
  settings.DDrawStretchForMaximized = 0;
  settings.KeepAspRatioForVideoMonitor = 0;
  ASSERT_EQ(0, ArrangeMonitorWindow(4, &settings));
  // The main window fills its display's work area.
  const RECT main = Rect(owner_.m_hWnd);
  EXPECT_EQ(0, main.left);
  // The bottom of the work area; the display itself reaches down to 1024.
  EXPECT_EQ(984, main.bottom);
  // The monitor keeps its size and moves by the offset to the other work area.
  const RECT moved = Rect(monitor->m_hWnd);
  EXPECT_EQ(100 + 1280, moved.left);
  // The offset is taken between the work areas and not the displays: the second display begins at
  // y = 100 but its work area at 130, so the monitor lands at 230.
  EXPECT_EQ(100 + 130, moved.top);
  EXPECT_EQ(360, moved.right - moved.left);
  EXPECT_EQ(0, settings.DDrawShowControlsForMaximized);
  // The command writes its choice of controls to the record it was given and to the program's
  // settings as well.
  EXPECT_EQ(0, ProgramSettings.DDrawShowControlsForMaximized);
  EXPECT_EQ(1, settings.DDrawStretchForMaximized);
  EXPECT_EQ(1, ProgramSettings.KeepAspRatioForVideoMonitor);
  // Already on displays of their own: nothing moves; 3 switches the controls on.
  ASSERT_EQ(0, ArrangeMonitorWindow(3, &settings));
  EXPECT_EQ(moved.left, Rect(monitor->m_hWnd).left);
  EXPECT_EQ(1, settings.DDrawShowControlsForMaximized);
}

TEST_F(MonitorPlacement, OnASpannedDesktopTheMainWindowAndTheMonitorChangeHalves) {
  // One display 3840 wide is treated as two halves that meet at x = 1920.
  JxSetScreens({RECT{0, 0, 3840, 1024}}, {RECT{0, 0, 3840, 984}});
  ColourMovie(10, 200, 10);
  CGraphics* monitor = OpenMonitor();
  ::SetWindowPos(owner_.m_hWnd, nullptr, 0, 0, 1920, 984, SWP_NOZORDER);
  monitor->SetWindowPos(nullptr, 2200, 300, 360, 300, SWP_NOZORDER);
  ProgramSettings.DDrawShowControlsForMaximized = 0;
  ASSERT_EQ(0, ArrangeMonitorWindow(2, &ProgramSettings));
  const RECT main = Rect(owner_.m_hWnd);
  EXPECT_EQ(1920, main.left);
  EXPECT_EQ(3840, main.right);
  EXPECT_EQ(984, main.bottom);
  const RECT moved = Rect(monitor->m_hWnd);
  // The monitor does not keep its place within the half here: that would be 2200 - 1920 = 280 with
  // a top of 300, but it goes to the corner of the left half.
  EXPECT_EQ(0, moved.left);
  EXPECT_EQ(0, moved.top);
  EXPECT_EQ(360, moved.right - moved.left);
}

// Both windows on one half of a spanned desktop: the monitor goes to the
// other half, at the same place in it, and the main window fills its own.
struct SameHalfCase {
  // Positions before and after the command, in screen coordinates; only left edges are listed
  // because tops and sizes are the same for both cases.
  LONG mainLeft, monitorLeft;  // both windows start on the same half
  LONG mainAfter, monitorAfter;
};

class MonitorOnSameHalf : public MonitorPlacement, public testing::WithParamInterface<SameHalfCase> {};

TEST_P(MonitorOnSameHalf, TheMonitorMovesToTheOtherHalf) {
  const SameHalfCase& c = GetParam();
  JxSetScreens({RECT{0, 0, 3840, 1024}}, {RECT{0, 0, 3840, 984}});
  ColourMovie(10, 200, 10);
  CGraphics* monitor = OpenMonitor();
  ::SetWindowPos(owner_.m_hWnd, nullptr, c.mainLeft, 50, 800, 500, SWP_NOZORDER);
  monitor->SetWindowPos(nullptr, c.monitorLeft, 200, 360, 300, SWP_NOZORDER);
  ASSERT_EQ(0, ArrangeMonitorWindow(2, &ProgramSettings));
  const RECT main = Rect(owner_.m_hWnd);
  EXPECT_EQ(c.mainAfter, main.left);
  EXPECT_EQ(c.mainAfter + 1920, main.right);
  EXPECT_EQ(984, main.bottom);
  const RECT moved = Rect(monitor->m_hWnd);
  // The place within the half is kept by shifting 1920: 300 becomes 2220, and 2300 becomes 380.
  EXPECT_EQ(c.monitorAfter, moved.left);
  EXPECT_EQ(200, moved.top);
  EXPECT_EQ(360, moved.right - moved.left);
  EXPECT_EQ(300, moved.bottom - moved.top);
}

INSTANTIATE_TEST_SUITE_P(Halves, MonitorOnSameHalf,
                         testing::Values(SameHalfCase{100, 300, 0, 2220}, SameHalfCase{2000, 2300, 1920, 380}));

TEST_F(MonitorPlacement, TheMainWindowSpansTheDisplaysBesideItsOwn) {
  // Three displays in an L: one to the right of the first and one below it.
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}, RECT{0, 1024, 1280, 2048}});
  OpenMonitor();
  ::SetWindowPos(owner_.m_hWnd, nullptr, 10, 10, 600, 400, SWP_NOZORDER);
  ASSERT_EQ(0, ArrangeMonitorWindow(6, nullptr));
  const RECT main = Rect(owner_.m_hWnd);
  EXPECT_EQ(0, main.left);
  EXPECT_EQ(2560, main.right);
  // The main window grows to the right only; the display below the first one is not taken in.
  EXPECT_EQ(1024, main.bottom);
  // From the lower display only the left edge is shared.
  ::SetWindowPos(owner_.m_hWnd, nullptr, 10, 1100, 600, 400, SWP_NOZORDER);
  ASSERT_EQ(0, ArrangeMonitorWindow(7, nullptr));
  const RECT left = Rect(owner_.m_hWnd);
  EXPECT_EQ(0, left.top);
  // Started on the lower display, the window now covers it and the one above, 0 to 2048, and stays
  // 1280 wide.
  EXPECT_EQ(2048, left.bottom);
  EXPECT_EQ(1280, left.right);
}

TEST_F(MonitorPlacement, APendingChoiceOfTheSettingsIsAppliedOnce) {
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}});
  CGraphics* monitor = OpenMonitor();
  ::SetWindowPos(owner_.m_hWnd, nullptr, 10, 10, 600, 400, SWP_NOZORDER);
  SetPendingMonitorPlacement(3);  // the monitor on a display of its own
  ApplyPendingMonitorPlacement();
  // The monitor opened at 100 and moved by the 1280 between the two displays.
  EXPECT_EQ(1380, Rect(monitor->m_hWnd).left);
  // Back on the main window's display, where a choice still pending would move it again to 1380.
  monitor->SetWindowPos(nullptr, 100, 100, 360, 300, SWP_NOZORDER);
  ApplyPendingMonitorPlacement();
  EXPECT_EQ(100, Rect(monitor->m_hWnd).left);
}

// The layout's flags name the main frame only, so the monitor has a default position but starts
// hidden.
const char* const kHiddenMonitorLayout = R"(
[LAYOUT]
count = 1
0 = Edit

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME
options = LAYOUT_OPT_EMBEDDED

[LAYOUT:GLOBAL:MAINFRAME]
align000 = 0, JXGUI_LEFT, JXGUI_TOP, JXGUI_RIGHT, JXGUI_BOTTOM, JXGUI_SIZEX|JXGUI_SIZEY, 0, 0, 0, 0, 0, 0

[LAYOUT:GLOBAL:VIDEO]
defaultPosition = 300, 120, 660, 420
)";

// The fixture knows nothing of layouts, so the test installs the skin, the services and the
// manager itself and takes them down again at its end.
TEST_F(MonitorPlacement, FullScreenPlaybackShowsTheMonitorInTheLayout) {
  std::filesystem::remove(layout_test::SettingsFile());
  jxtest::WriteFileText(layout_test::SkinFile(), kHiddenMonitorLayout);
  LayoutConfigServices services;
  services.configFile = layout_test::TestConfigFile;
  const LayoutConfigServices savedConfig = SetLayoutConfigServices(services);
  auto manager = std::make_unique<CLayoutWndManager>();
  SetLayoutWndManager(manager.get());
  ASSERT_TRUE(manager->Init(nullptr, LAYOUT_NUM_EDIT));
  layout_test::TestWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, 0, 0, 1280, 984, nullptr, nullptr));
  frame.InitLayoutWnd("MainFrame", LAYOUT_WINDOW_VISIBLE_MAINFRAME, manager.get());
  ColourMovie(40, 160, 40);
  // The monitor belongs to the local frame that takes part in the layout, not to owner_.
  ASSERT_TRUE(CreateMainVideoMonitor(&frame, true));
  manager->ModifyStateFlags(0, 12);
  manager->UpdateLayout(manager->GetCurrentMask(), manager->GetCurrentOptions(), 0x201, 0, 0);
  JxPumpMessages();
  CGraphics* monitor = GetVideoMonitor();
  // The starting point has to be a hidden monitor, or the visible one below would prove nothing.
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd));
  EXPECT_TRUE(CanRunMonitorCommand(33394, active_));
  EXPECT_TRUE(RunMonitorCommand(33394, active_, 0));
  JxPumpMessages();
  // Both are asked: the layout's mask has to include the monitor, and the window has to be really
  // visible.
  EXPECT_TRUE(GetCurrentLayoutMask() & LAYOUT_ID_GRAPHICS);
  EXPECT_TRUE(::IsWindowVisible(monitor->m_hWnd));
  // The monitor goes first, then its frame, and the manager after both, so that neither window
  // outlives the layout it is registered with.
  DestroyMainVideoMonitor();
  frame.DestroyWindow();
  manager.reset();
  SetLayoutWndManager(nullptr);
  SetLayoutConfigServices(savedConfig);
  std::filesystem::remove(layout_test::SettingsFile());
}

}  // namespace
