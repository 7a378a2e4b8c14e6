// The menu buttons of the main frame open their menus: a click on File pops
// up the File menu under the button, with the frame as its owner; Escape
// closes it again.
#include "MainFrameFixture.h"

#include "app/menus/MenuBarPopups.h"
#include "platform/ui/Menus.h"
#include "support/ModalSteps.h"

#include <string>
#include <vector>

namespace {

// The pop-up menu windows the thread shows now.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        char name[64] = {};
        GetClassName(hwnd, name, sizeof name);
        if (std::string(name) == JX_MENU_CLASS && IsWindowVisible(hwnd))
          reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The tool bar's File button.
HWND FileButton(CMainFrame* frame) {
  HWND file = nullptr;
  EnumChildWindows(
      frame->m_hWnd,
      [](HWND child, LPARAM out) -> BOOL {
        if (GetDlgCtrlID(child) != 5819) return TRUE;
        *reinterpret_cast<HWND*>(out) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&file));
  return file;
}

TEST_F(MainFrameTest, AClickOnAMenuButtonOpensItsMenu) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND file = FileButton(frame);
  ASSERT_NE(file, nullptr);
  RECT button;
  GetWindowRect(file, &button);
  JxUseManualClock(true);
  size_t shown = 0;
  RECT menu{};
  jxtest::ModalSteps::Arm({[&](HWND) {
    const std::vector<HWND> menus = MenuWindows();
    shown = menus.size();
    if (!menus.empty()) GetWindowRect(menus.front(), &menu);
    JxInputKey(VK_ESCAPE, true);
    JxInputKey(VK_ESCAPE, false);
  }});
  const POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  JxUseManualClock(false);
  EXPECT_EQ(shown, 1u);
  EXPECT_EQ(menu.left, button.left);  // left-aligned under the button
  EXPECT_EQ(menu.top, button.bottom);
  EXPECT_TRUE(MenuWindows().empty());
}

// A focused menu button shows the skin's dotted frame in its text colour inside
// its face, as the skinned dialogs' buttons do, and no white corner bars.
TEST_F(MainFrameTest, AFocusedMenuButtonShowsTheSkinsDottedFocusFrame) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND file = FileButton(frame);
  ASSERT_NE(file, nullptr);
  SetFocus(file);
  JxPumpMessages();
  ASSERT_EQ(GetFocus(), file);
  const QImage face = JxReadWindowPixels(file);
  ASSERT_GT(face.width(), 12);
  int white = 0, dots = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) {
      const QRgb c = face.pixel(x, y);
      if (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255) ++white;
      if (y == 3 && x >= 3 && x < face.width() - 3 && c == qRgb(224, 228, 236)) ++dots;
    }
  EXPECT_EQ(white, 0);
  EXPECT_GE(dots, (face.width() - 6) / 2 - 1) << "every other pixel of the frame's top line";
}

}  // namespace

namespace {

TEST_F(MainFrameTest, AHelpWizardCommandLinkReachesTheFrame) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  JxPumpMessages();
  // A command action is posted to the frame as the menu would send it.
  ::SendMessage(frame->m_hWnd, WM_JX_HELPWIZARDACTION, 5, 33211);
  MSG m{};
  ASSERT_TRUE(::PeekMessage(&m, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(LOWORD(m.wParam), 33211);
  EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), frame->m_hWnd);
  // A link number nobody of this process handed in is not read.
  const int link = 102;
  ::SendMessage(frame->m_hWnd, WM_JX_HELPWIZARDLINK, reinterpret_cast<WPARAM>(&link), 0);
  EXPECT_FALSE(::PeekMessage(&m, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

}  // namespace
