// The help wizard of the main frame, used with the mouse: the "Wizard"
// button opens it under itself, the mouse over a link shows the link's tip
// in the frame's tool tip, a click carries the link's command out and closes
// the window, Escape closes it.
#include <QImage>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "platform/win/Threads.h"
#include "app/frame/helpwizard/CHelpWizardCtrl.h"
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
  // The client point of the wizard's row with that link number.
  POINT RowOf(const CHelpWizardCtrl& wizard, int number) {
    for (size_t i = 0; i < wizard.Links().size(); ++i)
      if (wizard.Links()[i].number == number) {
        const RECT r = wizard.LinkRect(i);
        return POINT{r.left + 40, (r.top + r.bottom) / 2};
      }
    ADD_FAILURE() << "no link " << number;
    return POINT{0, 0};
  }
  void ClickScreen(POINT screen) {
    JxClickAt(screen);
    JxPumpMessages();
  }
  HHOOK hook_ = nullptr;
};

TEST_F(HelpWizardTest, TheWizardButtonOpensItAndALinkCarriesItsCommandOut) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CHelpWizardCtrl* wizard = frame->GetHelpWizard();
  ASSERT_NE(wizard, nullptr);
  EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd));
  EXPECT_EQ(GetParent(wizard->m_hWnd), frame->m_hWnd);
  ASSERT_GE(wizard->Links().size(), 4u);
  EXPECT_EQ(wizard->Title(), "What would you like to do?");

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
  // Its title row, a heading's orange and a link's blue text.
  const QImage pixels = JxReadWindowPixels(wizard->m_hWnd, true);
  ASSERT_FALSE(pixels.isNull());
  EXPECT_EQ(pixels.pixelColor(4, 4).rgb() & 0xFFFFFF, 0x3A404Eu);
  auto count = [&pixels](const RECT& r, auto test) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += test(pixels.pixelColor(x, y));
    return n;
  };
  EXPECT_GT(count(wizard->LinkRect(0), [](QColor c) { return c.red() > 180 && c.blue() < 120; }), 10);
  EXPECT_GT(count(wizard->LinkRect(1), [](QColor c) { return c.blue() > 200 && c.red() < 200; }), 10);

  // The mouse over a link shows its tip; over a heading the tip goes.
  CJXPirv_ToolTip* tip = frame->GetToolTip();
  ASSERT_NE(tip, nullptr);
  POINT over = RowOf(*wizard, 602);
  ClientToScreen(wizard->m_hWnd, &over);
  JxMoveMouse(over);
  JxPumpMessages();
  EXPECT_TRUE(IsWindowVisible(tip->m_hWnd));
  RECT t{};
  GetWindowRect(tip->m_hWnd, &t);
  EXPECT_LT(t.top, over.y) << "the tip shows above the pointer";
  POINT heading = RowOf(*wizard, 1);
  ClientToScreen(wizard->m_hWnd, &heading);
  JxMoveMouse(heading);
  JxPumpMessages();
  EXPECT_FALSE(IsWindowVisible(tip->m_hWnd));

  // A click on "Mix the sound" (link 602) opens the mixer (command 33169).
  ClickScreen(over);
  EXPECT_FALSE(IsWindowVisible(wizard->m_hWnd));
  EXPECT_NE(std::find(Carried().begin(), Carried().end(), 33169u), Carried().end());
  // A heading is no link.
  ClickScreen(POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  ASSERT_TRUE(IsWindowVisible(wizard->m_hWnd));
  Carried().clear();
  ClickScreen(heading);
  EXPECT_TRUE(IsWindowVisible(wizard->m_hWnd));
  EXPECT_TRUE(Carried().empty());
  // The frame's pop-ups go together (message 1186, as a click on the frame
  // or the program's deactivation sends it): the wizard and the tip.
  POINT link = RowOf(*wizard, 105);
  ClientToScreen(wizard->m_hWnd, &link);
  JxMoveMouse(link);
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
  EXPECT_TRUE(wizard.Links().empty());
  EXPECT_EQ(wizard.LinkAt(POINT{20, 40}), -1);
  wizard.DestroyWindow();
}

}  // namespace
