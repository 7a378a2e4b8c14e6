// The help wizard of the main frame, used with the mouse: the "Wizard"
// button opens it under itself, a category opens on a click, the mouse over
// a topic shows its tip in the frame's tool tip, a click carries the topic's
// command out and closes the window, Escape closes it.
#include <algorithm>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "platform/win/Threads.h"
#include "wizards/helpwizard/CHelpWizardCtrl.h"
#include "app/menus/MenuBarPopups.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "platform/ui/UiTest.h"

namespace {

std::vector<UINT>& Carried() {
  static std::vector<UINT> ids;
  return ids;
}

class HelpWizardTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    Carried().clear();
    // The commands the frame receives, as its window procedure sees them.
    hook_ = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
          const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
          if (code == 0 && call->message == WM_COMMAND && GetMainFrame() && call->hwnd == GetMainFrame()->m_hWnd)
            Carried().push_back(LOWORD(call->wParam));
          return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    MainFrameTest::TearDown();
  }
  // The screen point of the wizard's item with that ID (the first of them).
  POINT RowOf(const CHelpWizardCtrl& wizard, int id, size_t from = 0) {
    for (size_t i = from; i < wizard.Items().size(); ++i)
      if (wizard.Items()[i]->ID == id) {
        const RECT r = wizard.ItemRect(*wizard.Items()[i]);
        POINT p{r.left + 60, (r.top + r.bottom) / 2};
        ClientToScreen(wizard.m_hWnd, &p);
        return p;
      }
    ADD_FAILURE() << "no item " << id;
    return POINT{0, 0};
  }
  // The screen point of the category with that title.
  POINT CategoryOf(const CHelpWizardCtrl& wizard, const std::string& title) {
    for (const auto& item : wizard.Items())
      if (item->Title == title) {
        const RECT r = wizard.ItemRect(*item);
        POINT p{r.left + 60, (r.top + r.bottom) / 2};
        ClientToScreen(wizard.m_hWnd, &p);
        return p;
      }
    ADD_FAILURE() << "no category " << title;
    return POINT{0, 0};
  }
  void ClickScreen(POINT screen) {
    JxClickAt(screen);
    JxPumpMessages();
  }
  HHOOK hook_ = nullptr;
};

TEST_F(HelpWizardTest, TheWizardButtonOpensItAndATopicCarriesItsCommandOut) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CHelpWizardCtrl* wizard = frame->GetHelpWizard();
  ASSERT_NE(wizard, nullptr);
  EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd));
  EXPECT_EQ(GetParent(wizard->m_hWnd), frame->m_hWnd);
  ASSERT_GE(wizard->Items().size(), 4u);

  HWND button = FindDescendantWindow(frame->m_hWnd, ID_HELPWIZARD_BUTTON);
  ASSERT_NE(button, nullptr);
  RECT b{};
  GetWindowRect(button, &b);
  ClickScreen(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  ASSERT_TRUE(IsWindowVisible(wizard->m_hWnd));
  RECT w{};
  GetWindowRect(wizard->m_hWnd, &w);
  EXPECT_EQ(w.left, b.left);
  EXPECT_EQ(w.top, b.bottom);
  // Closed categories only, the window as high as they are.
  EXPECT_EQ(w.bottom - w.top,
            wizard->GetVisibleHeight() + wizard->GetLayout().margins.top + wizard->GetLayout().margins.bottom);

  // A category opens on a click; the mouse over a topic shows its tip, over
  // a category the tip goes.
  ClickScreen(CategoryOf(*wizard, "Music"));
  CJXPirv_ToolTip* tip = frame->GetToolTip();
  ASSERT_NE(tip, nullptr);
  const POINT over = RowOf(*wizard, 602);
  JxMoveMouse(over);
  JxPumpMessages();
  EXPECT_TRUE(IsWindowVisible(tip->m_hWnd));
  const POINT heading = CategoryOf(*wizard, "Record");
  JxMoveMouse(heading);
  JxPumpMessages();
  EXPECT_FALSE(IsWindowVisible(tip->m_hWnd));

  // A click on "Mix the sound" (602) opens the mixer (command 33169).
  ClickScreen(over);
  EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd));
  EXPECT_NE(std::find(Carried().begin(), Carried().end(), 33169u), Carried().end());
  // A category is no command.
  ClickScreen(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  ASSERT_TRUE(IsWindowVisible(wizard->m_hWnd));
  Carried().clear();
  ClickScreen(CategoryOf(*wizard, "Record"));
  EXPECT_TRUE(IsWindowVisible(wizard->m_hWnd));
  EXPECT_TRUE(Carried().empty());
  // The frame's pop-ups go together (message 1186, as a click on the frame
  // or the program's deactivation sends it): the wizard and the tip.
  JxMoveMouse(RowOf(*wizard, 105));
  JxPumpMessages();
  ASSERT_TRUE(IsWindowVisible(tip->m_hWnd));
  SendMessage(frame->m_hWnd, kHidePopupsMessage, 0, 0);
  EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd));
  EXPECT_FALSE(IsWindowVisible(tip->m_hWnd));
  ClickScreen(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  ASSERT_TRUE(IsWindowVisible(wizard->m_hWnd));
  // Escape closes it.
  SetFocus(wizard->m_hWnd);
  JxPressKey(VK_ESCAPE);
  JxPumpMessages();
  EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd));
}

// Opened by its button or by Help > Help wizard, the wizard takes the keys:
// Escape closes it wherever the focus was, and the frame has the keys again.
TEST_F(HelpWizardTest, EscapeClosesTheWizardHoweverItWasOpened) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CHelpWizardCtrl* wizard = frame->GetHelpWizard();
  ASSERT_NE(wizard, nullptr);
  HWND button = FindDescendantWindow(frame->m_hWnd, ID_HELPWIZARD_BUTTON);
  ASSERT_NE(button, nullptr);
  RECT b{};
  GetWindowRect(button, &b);
  const std::function<void()> opens[] = {
      [&] { ClickScreen(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2}); },
      [&] {
        SendMessage(frame->m_hWnd, WM_COMMAND, ID_SHOW_HELPWIZARD, 0);
        JxPumpMessages();
      },
  };
  for (size_t i = 0; i < std::size(opens); ++i) {
    SCOPED_TRACE(i == 0 ? "the Wizard button" : "Help > Help wizard");
    SetFocus(frame->m_hWnd);
    opens[i]();
    ASSERT_TRUE(IsWindowVisible(wizard->m_hWnd));
    RECT w{};
    GetWindowRect(wizard->m_hWnd, &w);
    EXPECT_EQ(w.left, b.left);
    EXPECT_EQ(w.top, b.bottom);
    JxPressKey(VK_ESCAPE);
    JxPumpMessages();
    EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd));
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == frame->m_hWnd || (IsChild(frame->m_hWnd, focus) && focus != wizard->m_hWnd));
  }
}

TEST_F(HelpWizardTest, WithoutItsSkinFileTheWizardIsEmptyButTheFrameOpens) {
  // The frame still opens with a wizard of no rows when the file is missing.
  CHelpWizardCtrl wizard("Bitmaps/Default/no-such-helpwizard.ini", 1);
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(wizard.Create(kHelpWizardTemplate, frame));
  EXPECT_TRUE(wizard.Items().empty());
  EXPECT_EQ(wizard.GetVisibleHeight(), 0);
  wizard.DestroyWindow();
}

}  // namespace

// The Wizard button opens and closes the pop-up by turns, and a click
// elsewhere that closed it does not keep the next click from opening it.
TEST_F(HelpWizardTest, TheWizardButtonClosesTheOpenWizardOnTheNextClick) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CHelpWizardCtrl* wizard = frame->GetHelpWizard();
  ASSERT_NE(wizard, nullptr);
  HWND button = FindDescendantWindow(frame->m_hWnd, ID_HELPWIZARD_BUTTON);
  ASSERT_NE(button, nullptr);
  RECT b{};
  GetWindowRect(button, &b);
  const POINT onButton{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  const bool expected[] = {true, false, true, false};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    ClickScreen(onButton);
    JxPumpMessages();
    EXPECT_EQ(expected[i], IsWindowVisible(wizard->m_hWnd) != FALSE);
  }
  ClickScreen(onButton);
  ASSERT_TRUE(IsWindowVisible(wizard->m_hWnd));
  RECT f{};
  GetWindowRect(frame->m_hWnd, &f);
  ClickScreen(POINT{(f.left + f.right) / 2, (f.top + f.bottom) / 2});
  EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd)) << "a click on the frame closes it";
  ClickScreen(onButton);
  EXPECT_TRUE(IsWindowVisible(wizard->m_hWnd)) << "and the button opens it again at once";
}
