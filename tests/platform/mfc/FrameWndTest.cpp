// Frames of the class library: a main frame loaded from its resource, its
// bars along the edges with the MDI client in the rest, commands and
// accelerators that reach the active view, its document, its frame, the
// main frame and the application in that order, menus and bars whose items
// follow the update handlers, and document frames activated by a click.
#include "FrameTestKit.h"

#include "platform/mfc/Menu.h"
#include "platform/ui/Input.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace frametest;

namespace {

class MfcFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    UseResources(jxtest::ScratchDir("resources"));
    Log().clear();
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ResetResources();
  }
};

CRect RectIn(HWND parent, HWND child) {
  CRect r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(MfcFrame, LoadFrameTakesTitleMenuAndAcceleratorsFromTheResource) {
  KitApp app;
  KitShell shell(app);
  ASSERT_NE(shell.main, nullptr);
  CString title;
  shell.main->GetWindowText(title);
  EXPECT_STREQ(title, "Kit Studio");
  HMENU menu = GetMenu(shell.main->m_hWnd);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(shell.main->m_hMenuDefault, menu);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_NE(shell.main->m_hAccelTable, nullptr);
  // The MDI client is the frame's pane, listing its children in the Window popup.
  ASSERT_NE(shell.main->m_hWndMDIClient, nullptr);
  EXPECT_EQ(GetDlgCtrlID(shell.main->m_hWndMDIClient), static_cast<int>(AFX_IDW_PANE_FIRST));
  EXPECT_EQ(shell.main->GetWindowMenuPopup(menu), GetSubMenu(menu, 1));

  // A resource without menu or accelerators still makes a frame.
  CFrameWnd* bare = new CFrameWnd;
  ASSERT_TRUE(bare->LoadFrame(999, WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(GetMenu(bare->m_hWnd), nullptr);
  EXPECT_EQ(bare->m_hAccelTable, nullptr);
  bare->DestroyWindow();
}

TEST_F(MfcFrame, CommandsReachViewDocumentDocumentFrameMainFrameAndApplicationInThatOrder) {
  KitApp app;
  KitShell shell(app);
  KitDoc* doc = shell.NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(shell.main->MDIGetActive(), FrameOf(doc));
  struct Case {
    UINT id;
    const char* taker;
  } cases[] = {
      {kCmdView, "view 200"},  {kCmdDoc, "doc 201"},  {kCmdChild, "child 202"},
      {kCmdMain, "main 203"},  {kCmdApp, "app 204"},
      {kCmdDisabled, ""},  // disabled by its update handler: not carried out
      {kCmdNobody, ""},
  };
  for (const Case& c : cases) {
    Log().clear();
    // As a menu sends it: WM_COMMAND without a control, to the main frame.
    shell.main->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    std::vector<std::string> expected;
    if (*c.taker) expected.push_back(c.taker);
    EXPECT_EQ(Log(), expected) << "command " << c.id;
  }
  // Without a document window the main frame and the application remain.
  FrameOf(doc)->MDIDestroy();
  Log().clear();
  shell.main->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdView, 0), 0);
  shell.main->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdApp, 0), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"main 200", "app 204"}));
}

TEST_F(MfcFrame, AcceleratorsTypedIntoTheViewGoThroughTheMainFramesTable) {
  KitApp app;
  KitShell shell(app);
  KitDoc* doc = shell.NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(GetFocus(), ViewOf(doc)->m_hWnd);
  auto press = [&app](int vk) {
    JxInputKey(VK_CONTROL, true);
    JxInputKey(vk, true);
    JxInputKey(vk, false);
    JxInputKey(VK_CONTROL, false);
    app.Pump();
  };
  press('N');
  press('M');
  press('D');  // its command is disabled
  EXPECT_EQ(Log(), (std::vector<std::string>{"view 200", "main 203"}));
}

TEST_F(MfcFrame, MenuItemsFollowTheUpdateHandlersWhenAPopupOpens) {
  KitApp app;
  KitShell shell(app);
  ASSERT_NE(shell.NewDocument(), nullptr);
  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING | MF_GRAYED, kCmdView, "View");
  popup.AppendMenu(MF_STRING, kCmdDisabled, "Disabled");
  popup.AppendMenu(MF_STRING, kCmdNobody, "Nobody");
  popup.AppendMenu(MF_STRING, kCmdChecked, "Checked");
  popup.AppendMenu(MF_SEPARATOR);
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, kCmdNobody, "Inner");
  popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
  shell.main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
  auto grayed = [&](UINT id) { return (popup.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  EXPECT_FALSE(grayed(kCmdView));       // the view handles it
  EXPECT_TRUE(grayed(kCmdDisabled));    // the document says no
  EXPECT_TRUE(grayed(kCmdNobody));      // nobody handles it
  EXPECT_TRUE(grayed(kCmdChecked));     // checked, but without a command handler
  EXPECT_TRUE(popup.GetMenuState(kCmdChecked, MF_BYCOMMAND) & MF_CHECKED);
  // A submenu is never disabled for want of a handler.
  EXPECT_FALSE(popup.GetMenuState(5, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(MfcFrame, BarsTakeTheirEdgesAndTheMdiClientTheRest) {
  KitApp app;
  KitShell shell(app);
  CDialogBar top, bottom;
  ASSERT_TRUE(top.Create(shell.main, kTopBarTemplate, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | WS_VISIBLE, 5818));
  ASSERT_TRUE(bottom.Create(shell.main, kBottomBarTemplate, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP | WS_VISIBLE, 1691));
  EXPECT_EQ(shell.main->GetControlBar(5818), &top);
  shell.main->RecalcLayout();
  CRect frameClient;
  shell.main->GetClientRect(&frameClient);
  CRect t = RectIn(shell.main->m_hWnd, top.m_hWnd), b = RectIn(shell.main->m_hWnd, bottom.m_hWnd);
  CRect c = RectIn(shell.main->m_hWnd, shell.main->m_hWndMDIClient);
  // Dialog units: 20 high is 33 pixels, 12 high is 20.
  EXPECT_EQ(t, CRect(0, 0, frameClient.right, 33));
  EXPECT_EQ(b, CRect(0, frameClient.bottom - 20, frameClient.right, frameClient.bottom));
  EXPECT_EQ(c, CRect(0, 33, frameClient.right, frameClient.bottom - 20));

  // Resizing the frame lays it out again; a hidden bar gives its room back.
  shell.main->MoveWindow(0, 0, 640, 480);
  shell.main->ShowControlBar(&bottom, FALSE, FALSE);
  shell.main->GetClientRect(&frameClient);
  c = RectIn(shell.main->m_hWnd, shell.main->m_hWndMDIClient);
  EXPECT_EQ(c, CRect(0, 33, frameClient.right, frameClient.bottom));
  EXPECT_EQ(RectIn(shell.main->m_hWnd, top.m_hWnd).Width(), frameClient.Width());
}

TEST_F(MfcFrame, IdleTimeSetsTheBarsControlsFromTheActiveDocumentsRouting) {
  KitApp app;
  KitShell shell(app);
  CDialogBar bar;
  ASSERT_TRUE(bar.Create(shell.main, kTopBarTemplate, CBRS_ALIGN_TOP | WS_VISIBLE, 5818));
  ASSERT_NE(shell.NewDocument(), nullptr);
  HWND mainButton = GetDlgItem(bar.m_hWnd, kCmdMain), nobody = GetDlgItem(bar.m_hWnd, kCmdNobody),
       off = GetDlgItem(bar.m_hWnd, kCmdDisabled);
  ASSERT_TRUE(mainButton && nobody && off);
  EXPECT_TRUE(IsWindowEnabled(nobody));
  app.OnIdle(0);
  EXPECT_TRUE(IsWindowEnabled(mainButton));
  EXPECT_FALSE(IsWindowEnabled(nobody));
  EXPECT_FALSE(IsWindowEnabled(off));
  // A click on an enabled control reaches the frame's command routing.
  Log().clear();
  JxClickClient(mainButton, POINT{5, 5});
  EXPECT_EQ(Log(), (std::vector<std::string>{"main 203"}));
}

TEST_F(MfcFrame, AClickOnAnInactiveDocumentWindowMakesItsViewTheActiveOne) {
  KitApp app;
  KitShell shell(app);
  KitDoc* first = shell.NewDocument();
  ASSERT_NE(first, nullptr);
  FrameOf(first)->MoveWindow(0, 0, 300, 250);
  KitDoc* second = shell.NewDocument();
  ASSERT_NE(second, nullptr);
  FrameOf(second)->MoveWindow(350, 0, 300, 250);
  JxPumpMessages();
  ASSERT_EQ(shell.main->MDIGetActive(), FrameOf(second));
  ASSERT_FALSE(ViewOf(first)->activations.empty());
  EXPECT_EQ(ViewOf(first)->activations.front(), "on");
  EXPECT_EQ(ViewOf(first)->activations.back(), "off");
  EXPECT_EQ(ViewOf(first)->initialUpdates, 1);

  ViewOf(first)->activations.clear();
  JxClickClient(ViewOf(first)->m_hWnd, POINT{30, 30});
  EXPECT_EQ(shell.main->MDIGetActive(), FrameOf(first));
  EXPECT_EQ(GetFocus(), ViewOf(first)->m_hWnd);
  EXPECT_EQ(ViewOf(first)->activations.back(), "on");
  EXPECT_EQ(ViewOf(second)->activations.back(), "off");
  EXPECT_EQ(shell.main->GetActiveFrame()->GetActiveDocument(), first);
  // The view draws itself in its part of the window.
  QImage pixels = JxReadWindowPixels(ViewOf(first)->m_hWnd, true);
  ASSERT_FALSE(pixels.isNull());
  EXPECT_EQ(pixels.pixelColor(10, 10), QColor(64, 128, 192));
}

// The main frame activated again, when a window in front of it closes, gives
// the active document window's view its activation and the focus back. A
// click that activates it on a control of its own leaves that control the
// focus, and a hidden document window's view is not given it.
TEST_F(MfcFrame, TheMainFrameActivatedAgainActivatesTheActiveDocumentsViewAgain) {
  KitApp app;
  KitShell shell(app);
  KitDoc* doc = shell.NewDocument();
  ASSERT_NE(doc, nullptr);
  KitView* view = ViewOf(doc);
  HWND main = shell.main->m_hWnd;
  ASSERT_EQ(GetActiveWindow(), main);
  ASSERT_EQ(GetFocus(), view->m_hWnd);
  auto front = [&]() {
    return CreateWindowEx(0, "Edit", "", WS_POPUP | WS_VISIBLE, 900, 100, 200, 30, main, nullptr, nullptr, nullptr);
  };

  HWND dialog = front();
  ASSERT_EQ(GetActiveWindow(), dialog);
  view->activations.clear();
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(view->activations, (std::vector<std::string>{"on"}));
  EXPECT_EQ(GetFocus(), view->m_hWnd);

  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 20, main, nullptr, nullptr, nullptr);
  SetWindowPos(edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  dialog = front();
  ASSERT_EQ(GetActiveWindow(), dialog);
  JxClickClient(edit, POINT{10, 10});
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), edit);
  DestroyWindow(dialog);

  FrameOf(doc)->ShowWindow(SW_HIDE);
  dialog = front();
  view->activations.clear();
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_TRUE(view->activations.empty());
  EXPECT_NE(GetFocus(), view->m_hWnd);
}

TEST_F(MfcFrame, ANewDocumentWindowIsMaximisedWhileTheActiveOneIs) {
  KitApp app;
  KitShell shell(app);
  KitDoc* first = shell.NewDocument();
  ASSERT_NE(first, nullptr);
  FrameOf(first)->MDIMaximize();
  BOOL maximized = FALSE;
  EXPECT_EQ(shell.main->MDIGetActive(&maximized), FrameOf(first));
  EXPECT_TRUE(maximized);
  KitDoc* second = shell.NewDocument();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(shell.main->MDIGetActive(&maximized), FrameOf(second));
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(FrameOf(second)->IsZoomed());
  EXPECT_FALSE(FrameOf(first)->IsZoomed());
  // The maximised document window's view fills the MDI client.
  CRect clientArea, view;
  GetClientRect(shell.main->m_hWndMDIClient, &clientArea);
  ViewOf(second)->GetWindowRect(&view);
  EXPECT_EQ(view.Width(), clientArea.Width());
  EXPECT_EQ(view.Height(), clientArea.Height());
  // Closing it leaves the other one active and maximised.
  FrameOf(second)->SendMessage(WM_CLOSE);
  EXPECT_EQ(shell.main->MDIGetActive(&maximized), FrameOf(first));
  EXPECT_TRUE(maximized);
}

}  // namespace
