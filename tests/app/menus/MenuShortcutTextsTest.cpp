// The shortcut texts of the menu bar's menus after the whole start-up: the
// File menu, opened with a click on its menu-bar button, draws the keys of
// its commands flush right beside their items ("Ctrl+N" for New movie), as
// the frame's accelerator table gives them. Runs in a fresh process.
#include "app/application/CBex4App.h"
#include "app/document/DocumentServices.h"
#include "app/menus/KeyboardShortcuts.h"
#include "app/services/InstallServices.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

HWND OpenMenuWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        char name[64] = {};
        GetClassName(hwnd, name, sizeof name);
        if (std::string(name) == JX_MENU_CLASS && IsWindowVisible(hwnd)) *reinterpret_cast<HWND*>(out) = hwnd;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The separate runs of rows that carry text in the right third of the menu's
// picture (rows crossed by a separator line left out).
int TextRowsOnTheRight(const QImage& image) {
  const int left = image.width() * 2 / 3, right = image.width() - 4;
  const QRgb background = image.pixel(right - 1, image.height() / 2);
  int runs = 0;
  bool inRun = false;
  for (int y = 2; y < image.height() - 2; ++y) {
    int ink = 0;
    for (int x = left; x < right; ++x) ink += image.pixel(x, y) != background;
    const bool text = ink > 0 && ink < (right - left) * 4 / 5;
    if (text && !inRun) ++runs;
    inRun = text;
  }
  return runs;
}

void FileMenuShowsShortcuts() {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  CBex4App app;
  app.SetCommandLine({"-nocheck"});
  ASSERT_TRUE(app.InitInstance());
  // The index the texts come from holds the frame's Ctrl+N.
  std::string text = "&New movie\tCtrl+N";
  SetMenuTextShortcuts(text, 57600);
  EXPECT_EQ(text, "&New movie\tCtrl+N");

  HWND file = nullptr;
  EnumChildWindows(
      app.m_pMainWnd->m_hWnd,
      [](HWND child, LPARAM out) -> BOOL {
        if (GetDlgCtrlID(child) != 5819) return TRUE;
        *reinterpret_cast<HWND*>(out) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&file));
  ASSERT_NE(file, nullptr);
  RECT button;
  GetWindowRect(file, &button);
  JxUseManualClock(true);
  int rows = -1;
  jxtest::ModalSteps::Arm({[&](HWND) {
    if (HWND menu = OpenMenuWindow()) rows = TextRowsOnTheRight(JxReadWindowPixels(menu));
    JxInputKey(VK_ESCAPE, true);
    JxInputKey(VK_ESCAPE, false);
  }});
  const POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  JxUseManualClock(false);
  // Ctrl+N, Ctrl+O and Ctrl+S stand flush right (with the arrow of Export's submenu).
  EXPECT_GE(rows, 3) << "the File menu shows no shortcut texts";
  PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  JxDestroyThreadWindows();
}

TEST(MenuShortcutTexts, TheFileMenuOfTheMenuBarShowsTheShortcutsOfTheFramesAcceleratorTable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FileMenuShowsShortcuts();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
