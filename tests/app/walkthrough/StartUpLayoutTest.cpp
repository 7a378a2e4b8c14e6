// The main screen as the next start lays it out after a person left the
// transport bar's extended row open in the edit screen: the start shows the
// record screen, where the bar has no extended row, and the screen stands as
// it will stay already while the new disc project question is open: the
// monitor's picture in the movie's 4:3 shape at the screen's size, the
// explorer beside it, as they are once the question is answered.
#include "app/application/AppHooks.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/WorkScreens.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/ui/User.h"
#include "settings/transport/TransportWindow.h"
#include "RunningProgram.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a person sees of the monitor and the explorer beside it.
struct MainScreen {
  std::string caption;  // "Video (W x H)"
  RECT monitor{}, explorer{};
};

std::string Text(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + "}";
}

MainScreen Look() {
  MainScreen seen;
  if (CGraphics* monitor = GetVideoMonitor(); monitor && monitor->m_hWnd) {
    char caption[64] = {};
    GetWindowText(monitor->m_hWnd, caption, sizeof caption);
    seen.caption = caption;
    GetWindowRect(monitor->m_hWnd, &seen.monitor);
  }
  CLayoutWnd* explorer = GetLayoutWndManager() ? GetLayoutWndManager()->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_EXPLORER)
                                               : nullptr;
  if (explorer && explorer->GetLayoutHwnd()) GetWindowRect(explorer->GetLayoutHwnd(), &seen.explorer);
  return seen;
}

// The main screen while the start-up asks its question.
MainScreen g_asked;

class StartUpLayout : protected walktest::RunningProgram {
 public:
  ~StartUpLayout() { EndProgram(); }

  void TheQuestionSeesTheScreenAsItStays(RECT screen, const char* pictureCaption) {
    // The first start: the edit screen with the bar's extended row opened,
    // and the program ended as it was.
    ASSERT_NO_FATAL_FAILURE(StartProgram("start-layout-first", screen));
    const MainScreen first = Look();
    ASSERT_EQ(pictureCaption, first.caption) << "the record screen at the first start";
    ::SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
    Pump();
    ::SendMessage(GetVideoMonitor()->m_hWnd, WM_COMMAND, ID_DURUR_ENHANCED_NORMAL, 0);
    Pump();
    ASSERT_NE(pictureCaption, Look().caption) << "the extended row takes room from the picture";
    EndProgram();

    // The next start, with the question answered as its OK does.
    beforeStart_ = [] {
      SetAppHook("ShowNewProjectDefaultsDialog", [](intptr_t) -> intptr_t {
        g_asked = Look();
        return 1;
      });
    };
    ASSERT_NO_FATAL_FAILURE(StartProgram("start-layout-next", screen));
    ASSERT_EQ(kWorkModeRecord, GetWorkMode());
    const MainScreen answered = Look();
    EXPECT_EQ(pictureCaption, g_asked.caption) << "while the question is open";
    EXPECT_EQ(Text(answered.monitor), Text(g_asked.monitor)) << "the monitor while the question is open";
    EXPECT_EQ(Text(answered.explorer), Text(g_asked.explorer)) << "the explorer while the question is open";
    EXPECT_EQ(pictureCaption, answered.caption) << "after the question";
    EXPECT_EQ(Text(first.monitor), Text(answered.monitor)) << "as at the first start";
    EXPECT_EQ(Text(first.explorer), Text(answered.explorer)) << "as at the first start";
  }
};

void WalkOnTheSmallScreen() {
  StartUpLayout walk;
  walk.TheQuestionSeesTheScreenAsItStays(RECT{0, 0, 1366, 768}, "Video (320 x 240)");
}

void WalkOnTheLargeScreen() {
  StartUpLayout walk;
  walk.TheQuestionSeesTheScreenAsItStays(RECT{0, 0, 1920, 1080}, "Video (576 x 432)");
}

// Each in a process of its own: the extended row's wish is read once a
// process, as the program reads it once a run.
TEST(StartUpLayout, AfterTheExtendedRowWasLeftOpenTheQuestionOfTheNextStartSeesTheScreenAsItStays1366x768) {
  jxtest::InFreshProcess(WalkOnTheSmallScreen);
}

TEST(StartUpLayout, AfterTheExtendedRowWasLeftOpenTheQuestionOfTheNextStartSeesTheScreenAsItStays1920x1080) {
  jxtest::InFreshProcess(WalkOnTheLargeScreen);
}

}  // namespace
