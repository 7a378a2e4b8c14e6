// The tips of the program's buttons as a user meets them in the running
// program: the pointer rests on a mode button of the movie window or on a
// button of the main window's tool bar, and after the platform's delay the
// tip window shows the button's text; with tips switched off nothing shows.
#include "app/application/CBex4App.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/news/NewsFeed.h"
#include "app/menus/MenuBarPopups.h"
#include "app/services/InstallServices.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "wizards/helpwizard/CHelpWizardCtrl.h"
#include "support/Deadline.h"
#include "RunningProgram.h"
#include "support/ProgramPump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr UINT kTimelineButton = 34736;
constexpr UINT kStoryboardButton = 34735;
constexpr UINT kOverviewButton = 34734;
constexpr UINT kToggleTips = 33261;

class ControlTipsWalk : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override {
    savedFlags2_ = ProgramSettings.Flags2;
    ASSERT_NO_FATAL_FAILURE(StartProgram("tips-walk"));
    ASSERT_TRUE(ProgramSettings.Flags2 & 0x8) << "tips are on in a new installation";
  }
  void TearDown() override {
    EndProgram();
    ProgramSettings.Flags2 = savedFlags2_;
  }

  // The draw-mode window shown over the movie's view.
  HWND ShownWindow() {
    if (!View()) return nullptr;
    for (HWND child = GetWindow(View()->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && dynamic_cast<IDrawModeWindow*>(CWnd::FromHandlePermanent(child))) return child;
    return nullptr;
  }
  HWND ModeButton(UINT id) {
    HWND window = ShownWindow();
    HWND button = window ? GetDlgItem(window, static_cast<int>(id)) : nullptr;
    return button && IsWindowVisible(button) ? button : nullptr;
  }
  HWND ToolBarButton(UINT id) {
    CMainFrame* frame = GetMainFrame();
    CJXGUIToolBar* bar = frame ? frame->GetMainToolBar() : nullptr;
    return bar && bar->m_hWnd ? bar->GetControl(id) : nullptr;
  }
  static POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static HWND Tip() { return FindWindow(JX_TIP_CLASS, nullptr); }
  static bool TipShown() { return Tip() && IsWindowVisible(Tip()); }
  static std::string TipText() {
    char text[256] = {};
    if (HWND tip = Tip()) GetWindowText(tip, text, sizeof text);
    return text;
  }
  // The pointer comes from an empty place of the screen and rests on `button`.
  void RestOn(HWND button) {
    JxInputMouseMove(POINT{1900, 1070});
    Pump();
    JxInputMouseMove(CentreOf(button));
    Pump();
  }
  ::testing::AssertionResult WaitForTip(const std::string& text) {
    return jxtest::WaitFor(
        "the tip \"" + text + "\"", [&] { return TipShown() && TipText() == text; },
        [] { return "shown " + std::to_string(TipShown()) + " \"" + TipText() + "\""; }, [this] { Pump(); });
  }
  // A press and release of the left button where the pointer rests.
  void PressOn(HWND button) {
    const POINT at = CentreOf(button);
    JxInputMouseButton(at, VK_LBUTTON, true);
    Pump();
    JxInputMouseButton(at, VK_LBUTTON, false);
    Pump();
  }
  bool NoTipFor(std::chrono::milliseconds time) {
    return !jxtest::PollUntil([] { return TipShown(); }, [this] { Pump(); }, time);
  }

  uint32_t savedFlags2_ = 0;
};

TEST_F(ControlTipsWalk, RestingOnTheMovieWindowsModeButtonsShowsTheirTips) {
  ASSERT_NE(nullptr, View());
  ASSERT_EQ(1, GetActiveProjekt()->pi_DrawMode) << "a new movie opens as the storyboard";
  const std::pair<UINT, const char*> storyboard[] = {{kTimelineButton, "Timeline"}, {kOverviewButton, "Overview"}};
  for (const auto& [id, text] : storyboard) {
    SCOPED_TRACE(id);
    HWND button = ModeButton(id);
    ASSERT_NE(nullptr, button);
    RestOn(button);
    ASSERT_TRUE(WaitForTip(text));
    // It stands below the pointer; the pointer leaving the button takes it away.
    RECT tip{};
    GetWindowRect(Tip(), &tip);
    EXPECT_GT(tip.top, CentreOf(button).y);
    JxInputMouseMove(POINT{1900, 1070});
    EXPECT_FALSE(TipShown());
  }
  // The timeline's window has the storyboard's button.
  PostMessage(main_, WM_COMMAND, kTimelineButton, 0);
  Pump();
  ASSERT_EQ(0, GetActiveProjekt()->pi_DrawMode);
  HWND storyboardButton = ModeButton(kStoryboardButton);
  ASSERT_NE(nullptr, storyboardButton);
  RestOn(storyboardButton);
  EXPECT_TRUE(WaitForTip("Storyboard"));
}

TEST_F(ControlTipsWalk, TheMainToolBarsScreenButtonsShowTheirTipsUntilTipsAreSwitchedOff) {
  const std::pair<UINT, const char*> screens[] = {{1074, "Switches to the interface for recording files"},
                                                  {1075, "Switches to the interface for editing the disc project"},
                                                  {1076, "Switches to the interface for burning discs"}};
  for (const auto& [id, text] : screens) {
    SCOPED_TRACE(id);
    HWND button = ToolBarButton(id);
    ASSERT_NE(nullptr, button);
    RestOn(button);
    ASSERT_TRUE(WaitForTip(text));
  }
  // The Options menu's switch turns the tips off: resting shows nothing.
  SendMessage(main_, WM_COMMAND, kToggleTips, 0);
  Pump();
  ASSERT_FALSE(ProgramSettings.Flags2 & 0x8);
  RestOn(ToolBarButton(1074));
  EXPECT_TRUE(NoTipFor(std::chrono::milliseconds(3 * JxTipInitialDelay())));
  HWND timeline = ModeButton(kTimelineButton);
  ASSERT_NE(nullptr, timeline);
  RestOn(timeline);
  EXPECT_TRUE(NoTipFor(std::chrono::milliseconds(3 * JxTipInitialDelay())));
  // And on again.
  SendMessage(main_, WM_COMMAND, kToggleTips, 0);
  Pump();
  RestOn(ToolBarButton(1076));
  EXPECT_TRUE(WaitForTip("Switches to the interface for burning discs"));
  RestOn(timeline);
  EXPECT_TRUE(WaitForTip("Timeline"));
}

// The main window's styled tip, which the skinned dialogs and the transport bar
// show their tips in, follows the same switch: off, a tip asked for stays
// hidden; on again, it shows.
TEST_F(ControlTipsWalk, TheStyledTipFollowsTheSwitchToo) {
  CMainFrame* frame = GetMainFrame();
  ASSERT_NE(nullptr, frame);
  CJXPirv_ToolTip* tip = frame->GetToolTip();
  ASSERT_NE(nullptr, tip);
  const POINT at{200, 200};
  auto shows = [&](const char* text) {
    tip->ShowText(text, &at, 0);
    Pump();
    const bool shown = ::IsWindowVisible(tip->GetSafeHwnd()) != FALSE;
    tip->Hide();
    Pump();
    return shown;
  };
  EXPECT_TRUE(shows("Styled tip"));
  SendMessage(main_, WM_COMMAND, kToggleTips, 0);
  Pump();
  ASSERT_FALSE(ProgramSettings.Flags2 & 0x8);
  EXPECT_FALSE(shows("Styled tip"));
  SendMessage(main_, WM_COMMAND, kToggleTips, 0);
  Pump();
  EXPECT_TRUE(shows("Styled tip"));
}

// The main window's drop-down buttons: the pointer rests on the button, a
// tip shows below it (the news button's is the frame's own; the wizard button
// has none), and the press that drops the panel down takes the tip away; the
// pointer resting on the button brings it no more while the panel is open.
TEST_F(ControlTipsWalk, APressedDropDownButtonTakesItsTipAway) {
  CMainFrame* frame = GetMainFrame();
  ASSERT_NE(nullptr, frame);
  ASSERT_NE(nullptr, frame->GetToolTip());
  ASSERT_NE(nullptr, frame->GetNewsFeed());
  ASSERT_NE(nullptr, frame->GetHelpWizard());
  const HWND styled = frame->GetToolTip()->GetSafeHwnd();
  auto anyTip = [&] { return TipShown() || ::IsWindowVisible(styled); };
  const auto rest = std::chrono::milliseconds(3 * JxTipInitialDelay());
  const struct {
    UINT id;
    bool hasTip;
    std::function<HWND()> dropDown;
  } kButtons[] = {
      {ID_NEWSFEED_BUTTON, true, [&] { return frame->GetNewsFeed()->GetItemWindow(); }},
      {ID_HELPWIZARD_BUTTON, false, [&] { return frame->GetHelpWizard()->m_hWnd; }},
  };
  for (const auto& b : kButtons) {
    SCOPED_TRACE(b.id);
    HWND button = FindDescendantWindow(main_, b.id);
    ASSERT_TRUE(button && IsWindowVisible(button));
    RestOn(button);
    EXPECT_EQ(b.hasTip, jxtest::PollUntil(anyTip, [this] { Pump(); }, b.hasTip ? jxtest::DefaultDeadline() : rest));
    PressOn(button);
    HWND dropDown = b.dropDown();
    ASSERT_TRUE(dropDown && IsWindowVisible(dropDown));
    EXPECT_FALSE(anyTip());
    const POINT centre = CentreOf(button);
    JxInputMouseMove(POINT{centre.x + 2, centre.y + 1});
    EXPECT_FALSE(jxtest::PollUntil(anyTip, [this] { Pump(); }, rest)) << "the drop-down is open";
    SendMessage(main_, kHidePopupsMessage, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindowVisible(dropDown));
  }
}

}  // namespace
