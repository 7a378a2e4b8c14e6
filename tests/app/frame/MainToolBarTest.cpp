// The main tool bar along the frame's top: its skin follows the work screen
// (the burn screen's needs the disc maker, so it is switched to directly),
// and dragging it moves the main window unless that is maximised.
#include "MainFrameFixture.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/bars/CMainToolBar.h"
#include "platform/ui/User.h"

#include <vector>

namespace {

TEST_F(MainFrameTest, TheMainToolBarsSkinFollowsTheWorkScreen) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CMainToolBar* bar = frame->GetMainToolBar();
  ASSERT_NE(bar, nullptr);
  const struct {
    int mode;
    const char* ini;
  } steps[] = {{kWorkModeRecord, "TopToolbarImport.ini"}, {kWorkModeEdit, "TopToolbar.ini"}};
  for (const auto& s : steps) {
    frame->SendMessage(WM_COMMAND, ID_WORKSCREEN_FIRST + s.mode, 0);
    JxPumpMessages();
    EXPECT_EQ(bar->GetSkinFile(), s.ini) << s.mode;
    EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
    EXPECT_NE(::GetDlgItem(bar->m_hWnd, 1076), nullptr) << "the buttons are made again";
  }
  // The shown skin in other letters is not loaded again: the buttons stay.
  HWND burn = ::GetDlgItem(bar->m_hWnd, 1076);
  EXPECT_EQ(bar->ChangeSkin("toptoolbar.INI"), 0);
  EXPECT_EQ(bar->ChangeSkin(nullptr), 0);
  EXPECT_EQ(::GetDlgItem(bar->m_hWnd, 1076), burn);
  EXPECT_EQ(bar->ChangeSkin("TopToolbarBurn.ini"), 1);
  EXPECT_NE(::GetDlgItem(bar->m_hWnd, 1076), nullptr);
  CloseFrame();
}

TEST_F(MainFrameTest, DraggingTheMainToolBarMovesTheMainWindow) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND bar = frame->GetMainToolBar()->m_hWnd;
  RECT before{};
  ::GetWindowRect(frame->m_hWnd, &before);
  ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 8));
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, 8));  // no move yet
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(640, 28));
  RECT moved{};
  ::GetWindowRect(frame->m_hWnd, &moved);
  EXPECT_EQ(moved.left, before.left + 40);
  EXPECT_EQ(moved.top, before.top + 20);
  ::SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(640, 28));
  ::SendMessage(bar, WM_MOUSEMOVE, 0, MAKELPARAM(700, 30));
  RECT after{};
  ::GetWindowRect(frame->m_hWnd, &after);
  EXPECT_EQ(after.left, moved.left) << "the drag ended with the button";
  // A lost capture ends a drag too.
  ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 8));
  ::SendMessage(bar, WM_CAPTURECHANGED, 0, 0);
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(650, 8));
  ::GetWindowRect(frame->m_hWnd, &after);
  EXPECT_EQ(after.left, moved.left);
  ::ReleaseCapture();
  CloseFrame();
}

std::vector<WPARAM> g_commands;
WNDPROC g_frameProc = nullptr;
LRESULT RecordCommands(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_commands.push_back(wParam);
  return ::CallWindowProc(g_frameProc, hwnd, msg, wParam, lParam);
}

// A double click on the bar asks the frame to maximise, or to restore when it
// is maximised; a frame without a maximise box is left alone.
TEST_F(MainFrameTest, ADoubleClickOnTheMainToolBarMaximisesOrRestores) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND bar = frame->GetMainToolBar()->m_hWnd;
  g_commands.clear();
  g_frameProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
  ::SendMessage(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 8));
  EXPECT_TRUE(g_commands.empty()) << "no maximise box";
  frame->ModifyStyle(0, WS_MAXIMIZEBOX);
  ::SendMessage(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 8));
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(LOWORD(g_commands[0]), 33280u);
  ::ShowWindow(frame->m_hWnd, SW_MAXIMIZE);
  ::SendMessage(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 8));
  ASSERT_EQ(g_commands.size(), 2u);
  EXPECT_EQ(LOWORD(g_commands[1]), 34956u);
  // Maximised, a drag does not move the window.
  RECT before{};
  ::GetWindowRect(frame->m_hWnd, &before);
  ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 8));
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(650, 30));
  ::SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(650, 30));
  RECT after{};
  ::GetWindowRect(frame->m_hWnd, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  CloseFrame();
}

}  // namespace
