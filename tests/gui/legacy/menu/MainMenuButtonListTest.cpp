// The menu button row as a menu bar: Alt alone, arrow keys held with their
// repeat delay, Down, the mouse over another button, invisible buttons.
#include "gui/legacy/menu/MainMenuButtonList.h"

#include "../LegacyTestSupport.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/Menus.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"

namespace legacy_test {
namespace {

// The main frame: it notes each WM_CANCELMODE (which closes an open menu).
class Frame : public CWnd {
 public:
  int cancelModes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CANCELMODE) ++cancelModes;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class MainMenuButtonListTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                               nullptr, nullptr));
    // Six buttons in a row, 40 pixels apart, as the main frame makes them.
    const int ids[6] = {5819, 5820, 5821, 5826, 5825, 5823};
    const int indexes[6] = {0, 10, 11, 14, 13, 2};
    for (int i = 0; i < 6; ++i) {
      buttons[i] = std::make_unique<CStatic>();
      ASSERT_TRUE(buttons[i]->Create("", WS_CHILD | WS_VISIBLE, RECT{i * 40, 0, i * 40 + 36, 20}, &frame,
                                     static_cast<UINT>(ids[i])));
      list.AddButton(ids[i], indexes[i], ids[i] == 5825 ? 0 : 1);
    }
    list.SetMainFrame(frame.GetSafeHwnd(), [this](UINT id) { opened.push_back(id); });
    list.SetClock([] { return static_cast<DWORD>(JxClockNow()); });
  }
  void TearDown() override {
    for (auto& b : buttons) b.reset();
    frame.DestroyWindow();
    LegacyControlTest::TearDown();
  }
  static MSG Msg(UINT message, WPARAM w, LPARAM l = 0) {
    MSG m{};
    m.message = message;
    m.wParam = w;
    m.lParam = l;
    return m;
  }
  bool Filter(UINT message, WPARAM w, LPARAM l = 0) {
    MSG m = Msg(message, w, l);
    return list.FilterMessage(&m);
  }
  int CancelModes() const { return frame.cancelModes; }

  Frame frame;
  MainMenuButtonList list;
  std::unique_ptr<CStatic> buttons[6];
  std::vector<UINT> opened;
};

TEST_F(MainMenuButtonListTest, AltAloneTogglesTheHighlightOfTheFirstButton) {
  EXPECT_EQ(list.IndexOfButton(5826), 3);
  EXPECT_EQ(list.IndexOfButton(1), -1);
  EXPECT_FALSE(Filter(WM_SYSKEYDOWN, VK_MENU));
  EXPECT_TRUE(Filter(WM_SYSKEYUP, VK_MENU));
  EXPECT_EQ(list.GetHighlighted(), 0);
  Filter(WM_SYSKEYDOWN, VK_MENU);
  EXPECT_TRUE(Filter(WM_SYSKEYUP, VK_MENU));
  EXPECT_EQ(list.GetHighlighted(), -1);
  // Alt with another key: nothing.
  Filter(WM_SYSKEYDOWN, VK_MENU);
  Filter(WM_SYSKEYDOWN, 'F');
  EXPECT_FALSE(Filter(WM_SYSKEYUP, VK_MENU));
  EXPECT_EQ(list.GetHighlighted(), -1);
  // Escape and clicks clear a highlight.
  list.SetHighlight(2);
  EXPECT_FALSE(Filter(WM_KEYDOWN, VK_ESCAPE));
  EXPECT_EQ(list.GetHighlighted(), -1);
  list.SetHighlight(2);
  Filter(WM_RBUTTONDOWN, 0);
  EXPECT_EQ(list.GetHighlighted(), -1);
  list.SetHighlight(9);  // a bad index does nothing
  EXPECT_EQ(list.GetHighlighted(), -1);
}

TEST_F(MainMenuButtonListTest, SkinnedButtonsShowTheHighlight) {
  // The Edit button as a skinned button of the GUI library.
  buttons[1].reset();
  CJXUniButtonTemplate t;
  t.dwOptions = JXB_OPT_CREATE | JXB_OPT_INIT;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{40, 0, 76, 20};
  CJX_UniButton edit;
  ASSERT_TRUE(edit.ApplyControlTemplate(&frame, 5820, &t));
  list.SetHighlight(1);
  EXPECT_TRUE(edit.GetState() & CJX_UniButton::kFocused);
  list.SetHighlight(2);
  EXPECT_FALSE(edit.GetState() & CJX_UniButton::kFocused);
  EXPECT_EQ(list.GetHighlighted(), 2);
  list.SetHighlight(1);
  Filter(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(edit.GetState() & CJX_UniButton::kFocused);
  edit.DestroyWindow();
}

TEST_F(MainMenuButtonListTest, DownOpensTheHighlightedButtonsMenu) {
  list.SetHighlight(1);
  JxInputKey(VK_DOWN, true);
  list.TrackNavigation();
  JxInputKey(VK_DOWN, false);
  EXPECT_EQ(opened, std::vector<UINT>{5820});
  EXPECT_EQ(list.GetCurrent(), 1);
  EXPECT_EQ(list.GetHighlighted(), -1);
}

TEST_F(MainMenuButtonListTest, HoldingRightMovesAfterTheDelayAndWrapsOverInvisibleButtons) {
  list.OpenButtonMenu(5826);  // index 3 is open
  buttons[4]->ShowWindow(SW_HIDE);
  list.OnMenuSelect(0, 0, nullptr);
  JxInputKey(VK_RIGHT, true);
  list.TrackNavigation();  // first press
  EXPECT_EQ(list.GetPending(), -1);
  JxAdvanceClock(499);
  list.TrackNavigation();
  EXPECT_EQ(list.GetPending(), -1);
  JxAdvanceClock(1);
  list.TrackNavigation();
  EXPECT_EQ(list.GetPending(), 5);  // 4 is invisible
  EXPECT_EQ(CancelModes(), 1);
  // The menu's end opens the pending one.
  list.OpenButtonMenu(0);
  EXPECT_EQ(opened, std::vector<UINT>{5823});
  EXPECT_EQ(list.GetCurrent(), 5);
  // Every tick now moves, wrapping to the first.
  list.TrackNavigation();
  EXPECT_EQ(list.GetPending(), 0);
  JxInputKey(VK_RIGHT, false);
  list.TrackNavigation();
  // Right on a selected sub-menu item opens it instead of moving.
  list.OpenButtonMenu(0);
  list.OnMenuSelect(0, MF_POPUP, nullptr);
  JxInputKey(VK_RIGHT, true);
  JxAdvanceClock(600);
  list.TrackNavigation();
  list.TrackNavigation();
  JxInputKey(VK_RIGHT, false);
  EXPECT_EQ(list.GetPending(), -1);
}

TEST_F(MainMenuButtonListTest, TheMouseOverAnotherButtonSwitchesMenus) {
  list.OpenButtonMenu(5819);
  JxInputMouseMove(Screen(frame, 10, 10));
  list.TrackNavigation();  // the cursor over the open button: nothing
  EXPECT_EQ(list.GetPending(), -1);
  JxInputMouseMove(Screen(frame, 90, 10));
  list.TrackNavigation();
  EXPECT_EQ(list.GetPending(), 2);
  EXPECT_EQ(CancelModes(), 1);
  list.OpenButtonMenu(0);
  EXPECT_EQ(opened, std::vector<UINT>{5821});
  // Over the command button (the help wizard) the open menu ends and the
  // command button is pressed at once.
  JxInputMouseMove(Screen(frame, 170, 10));
  list.TrackNavigation();
  EXPECT_EQ(list.GetPending(), 4);
  list.OpenButtonMenu(0);
  EXPECT_EQ(opened.back(), 5825u);
  JxInputMouseMove(Screen(frame, 130, 10));
  list.TrackNavigation();
  EXPECT_EQ(opened.back(), 5826u);  // a command button ends at once
  // With the keyboard highlight the mouse only moves the highlight.
  list.OpenButtonMenu(0);
  list.SetHighlight(0);
  MSG move = Msg(WM_MOUSEMOVE, 0);
  move.pt = Screen(frame, 50, 10);
  list.FilterMessage(&move);
  EXPECT_EQ(list.GetHighlighted(), 1);
}

}  // namespace
}  // namespace legacy_test
