// The MDI client: children made through it, one active at a time with the
// messages of the change in order, a maximised child that stays maximised
// across activation and fills the client with its frame outside, cycling,
// minimised children in a row at the bottom, the window menu's list, and the
// keys and clicks that reach it.
#include "platform/ui/Mdi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_mdiLog;
std::map<HWND, std::string> g_mdiNames;
HWND g_mdiClient = nullptr;
bool g_logging = false;

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string MdiName(HWND h) {
  auto it = g_mdiNames.find(h);
  return it == g_mdiNames.end() ? (h ? "?" : "0") : it->second;
}

LRESULT MdiTestFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefFrameProc(hwnd, g_mdiClient, msg, wParam, lParam);
}

LRESULT MdiTestChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_logging) {
    std::string me = MdiName(hwnd);
    switch (msg) {
      case WM_NCACTIVATE: g_mdiLog.push_back(me + " ncactivate " + std::to_string(wParam)); break;
      case WM_MDIACTIVATE:
        g_mdiLog.push_back(me + " mdiactivate off=" + MdiName(reinterpret_cast<HWND>(wParam)) +
                           " on=" + MdiName(reinterpret_cast<HWND>(lParam)));
        break;
      case WM_SETFOCUS: g_mdiLog.push_back(me + " setfocus"); break;
      case WM_CHILDACTIVATE: g_mdiLog.push_back(me + " childactivate"); break;
    }
  }
  return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

class UiMdi : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    g_mdiLog.clear();
    g_mdiNames.clear();
    g_logging = false;
    WNDCLASS wc{};
    wc.lpfnWndProc = MdiTestFrameProc;
    wc.lpszClassName = "UiMdiTestFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = MdiTestChildProc;
    wc.lpszClassName = "UiMdiTestChild";
    wc.style = CS_DBLCLKS;
    RegisterClass(&wc);
    frame = CreateWindowEx(0, "UiMdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                           nullptr, nullptr, nullptr);
    windowMenu = CreatePopupMenu();
    AppendMenu(windowMenu, MF_STRING, 0xE132, "&Cascade");
    CLIENTCREATESTRUCT ccs{windowMenu, 0xFF00};
    g_mdiClient = client = CreateWindowEx(WS_EX_CLIENTEDGE, kMdiClientClass, nullptr,
                                          WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame,
                                          reinterpret_cast<HMENU>(0xE900), nullptr, &ccs);
    RECT rc;
    GetClientRect(frame, &rc);
    MoveWindow(client, 0, 0, rc.right, rc.bottom, TRUE);
    JxPumpMessages();
  }
  void TearDown() override {
    g_logging = false;
    JxDestroyThreadWindows();
    DestroyMenu(windowMenu);
    g_mdiClient = nullptr;
  }

  HWND Make(const std::string& name, DWORD style = WS_VISIBLE, RECT r = RECT{10, 10, 310, 210}) {
    MDICREATESTRUCT mcs{"UiMdiTestChild", name.c_str(), nullptr, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, style, 0};
    HWND h = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    g_mdiNames[h] = name;
    return h;
  }
  HWND Active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }

  HWND frame = nullptr;
  HWND client = nullptr;
  HMENU windowMenu = nullptr;
};

TEST_F(UiMdi, ChildrenAreMadeThroughTheClientWithConsecutiveIdsAndTheLastShownIsActive) {
  HWND a = Make("A");
  HWND b = Make("B");
  HWND hidden = Make("H", 0);
  ASSERT_TRUE(a && b && hidden);
  EXPECT_EQ(GetParent(a), client);
  EXPECT_TRUE(GetWindowLongPtr(a, GWL_EXSTYLE) & WS_EX_MDICHILD);
  EXPECT_EQ(GetDlgCtrlID(a), 0xFF00);
  EXPECT_EQ(GetDlgCtrlID(b), 0xFF01);
  EXPECT_EQ(GetDlgCtrlID(hidden), 0xFF02);
  // The client gives them a frame with caption and system buttons.
  EXPECT_EQ(GetWindowLongPtr(a, GWL_STYLE) & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_FALSE(IsWindowVisible(hidden));
  // Ids stay consecutive when one goes.
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetDlgCtrlID(b), 0xFF00);
  EXPECT_EQ(GetDlgCtrlID(hidden), 0xFF01);
}

TEST_F(UiMdi, ActivationTellsTheOldChildFirstThenTheNewOneWhichTakesTheFocus) {
  HWND a = Make("A");
  HWND b = Make("B");
  ASSERT_EQ(Active(), b);
  g_logging = true;
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  g_logging = false;
  EXPECT_EQ(g_mdiLog, (std::vector<std::string>{"B ncactivate 0", "B mdiactivate off=B on=A", "A ncactivate 1",
                                                "A mdiactivate off=B on=A", "A setfocus"}));
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(GetWindow(client, GW_CHILD), a);  // on top of its siblings
  // Activating the active child again says nothing.
  g_mdiLog.clear();
  g_logging = true;
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  g_logging = false;
  EXPECT_TRUE(g_mdiLog.empty());
}

TEST_F(UiMdi, AMaximisedChildFillsTheClientAndTheNextActiveChildTakesItsPlace) {
  HWND a = Make("A");
  HWND b = Make("B");
  SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);
  // The frame (caption included) lies just outside the client area.
  RECT clientArea, wr, cr;
  GetClientRect(client, &clientArea);
  GetWindowRect(b, &wr);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&wr), 2);
  GetClientRect(b, &cr);
  EXPECT_LT(wr.left, 0);
  EXPECT_LT(wr.top, 0);
  EXPECT_EQ(cr.right, clientArea.right);
  EXPECT_EQ(cr.bottom, clientArea.bottom);
  POINT origin{0, 0};
  ClientToScreen(b, &origin);
  ScreenToClient(client, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);

  // Activation carries the maximised state over.
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_TRUE(IsZoomed(a));
  EXPECT_FALSE(IsZoomed(b));
  RECT restored;
  GetWindowRect(b, &restored);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&restored), 2);
  EXPECT_EQ(restored.left, 10);
  EXPECT_EQ(restored.right, 310);

  // A resized client keeps the maximised child filling it.
  MoveWindow(client, 0, 0, 500, 400, TRUE);
  GetClientRect(a, &cr);
  GetClientRect(client, &clientArea);
  EXPECT_EQ(cr.right, clientArea.right);
  EXPECT_EQ(cr.bottom, clientArea.bottom);

  // Destroying the maximised active child hands activation and the state on.
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  EXPECT_EQ(Active(&maximized), b);
  EXPECT_TRUE(maximized);

  SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_FALSE(IsZoomed(b));
}

TEST_F(UiMdi, NextAndPreviousVisitEveryChildAndHidingTheActiveOneHandsOn) {
  HWND a = Make("A");
  HWND b = Make("B");
  HWND c = Make("C");
  ASSERT_EQ(Active(), c);
  std::vector<HWND> seen;
  for (int i = 0; i < 3; ++i) {
    SendMessage(client, WM_MDINEXT, 0, 0);
    seen.push_back(Active());
  }
  EXPECT_EQ(seen, (std::vector<HWND>{b, a, c}));
  SendMessage(client, WM_MDINEXT, 0, 1);
  EXPECT_EQ(Active(), a);

  ShowWindow(a, SW_HIDE);
  EXPECT_NE(Active(), a);
  EXPECT_NE(Active(), nullptr);
  // The last one going leaves none active.
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
  EXPECT_EQ(Active(), nullptr);
}

// A child hidden for a moment while no other one shows stays the active one,
// and however it shows again it has the focus back; a control of the frame
// the person went to meanwhile keeps the focus, as does a window in front of
// the frame. With another child showing, that one takes over and keeps it.
TEST_F(UiMdi, TheOnlyShownChildHiddenForAMomentIsTheActiveOneWhenItShowsAgain) {
  HWND a = Make("A");
  HWND never = Make("N", 0);  // made hidden and left so
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, frame, nullptr, nullptr, nullptr);
  ASSERT_TRUE(a && never && edit);
  ASSERT_EQ(Active(), a);
  ASSERT_EQ(GetActiveWindow(), frame);
  struct Case {
    const char* how;
    void (*show)(HWND);
  };
  const Case cases[] = {
      {"SW_SHOW", [](HWND h) { ShowWindow(h, SW_SHOW); }},
      {"SW_SHOWNA", [](HWND h) { ShowWindow(h, SW_SHOWNA); }},
      {"SW_SHOWNOACTIVATE", [](HWND h) { ShowWindow(h, SW_SHOWNOACTIVATE); }},
      {"SetWindowPos without activation",
       [](HWND h) {
         SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(Active(), a);
    EXPECT_NE(GetFocus(), a);
    c.show(a);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetFocus(), a);

    ShowWindow(a, SW_HIDE);
    SetFocus(edit);
    c.show(a);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetFocus(), edit);
    SetFocus(a);
  }

  // A window in front of the frame keeps the focus.
  HWND front = CreateWindowEx(0, "Edit", "", WS_POPUP | WS_VISIBLE, 900, 100, 200, 30, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_EQ(GetActiveWindow(), front);
  ShowWindow(a, SW_HIDE);
  ShowWindow(a, SW_SHOWNA);
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(GetFocus(), front);
  DestroyWindow(front);
  ASSERT_EQ(GetActiveWindow(), frame);

  // Another child showing takes over, and keeps it while the first one shows
  // again without being activated.
  HWND b = Make("B");
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(GetFocus(), b);
  ShowWindow(a, SW_SHOWNA);
  EXPECT_EQ(Active(), b);
  EXPECT_EQ(GetFocus(), b);

  // The hidden active child that goes leaves none active.
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  ASSERT_EQ(Active(), a);
  ShowWindow(a, SW_HIDE);
  g_logging = true;
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  g_logging = false;
  EXPECT_EQ(Active(), nullptr);
  EXPECT_NE(std::find(g_mdiLog.begin(), g_mdiLog.end(), "A mdiactivate off=A on=0"), g_mdiLog.end());
}

TEST_F(UiMdi, MinimisedChildrenLineUpAtTheBottomAndAHiddenMinimisedOneShowsThere) {
  HWND a = Make("A");
  HWND b = Make("B");
  ShowWindow(a, SW_SHOWMINIMIZED);
  ShowWindow(b, SW_SHOWMINIMIZED);
  RECT area, ra, rb;
  GetClientRect(client, &area);
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&ra), 2);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rb), 2);
  EXPECT_EQ(RectText(ra), RectText(RECT{0, area.bottom - 24, 160, area.bottom}));
  EXPECT_EQ(RectText(rb), RectText(RECT{160, area.bottom - 24, 320, area.bottom}));
  ShowWindow(a, SW_RESTORE);
  GetWindowRect(a, &ra);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&ra), 2);
  EXPECT_EQ(RectText(ra), RectText(RECT{10, 10, 310, 210}));

  // Made minimised but hidden: shown as it is, it stands among the icons.
  HWND h = Make("H", WS_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsWindowVisible(h));
  ShowWindow(h, SW_SHOWMINIMIZED);
  RECT rh;
  GetWindowRect(h, &rh);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rh), 2);
  EXPECT_EQ(rh.bottom, area.bottom);
  EXPECT_EQ(rh.right - rh.left, 160);
  WINDOWPLACEMENT wp{};
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(RectText(wp.rcNormalPosition), RectText(RECT{10, 10, 310, 210}));
}

TEST_F(UiMdi, TheWindowMenuListsTheChildrenAndItsEntriesActivateThem) {
  HWND a = Make("Alpha & Co");
  HWND b = Make("Beta");
  ASSERT_EQ(GetMenuItemCount(windowMenu), 4);  // Cascade, separator, two children
  char text[64];
  GetMenuString(windowMenu, 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&1 Alpha & Co");
  EXPECT_EQ(GetMenuItemID(windowMenu, 3), 0xFF01u);
  EXPECT_TRUE(GetMenuState(windowMenu, 0xFF01, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(windowMenu, 0xFF00, MF_BYCOMMAND) & MF_CHECKED);
  // The frame's default procedure turns the entry's command into activation.
  SendMessage(frame, WM_COMMAND, MAKEWPARAM(0xFF00, 0), 0);
  EXPECT_EQ(Active(), a);
  EXPECT_TRUE(GetMenuState(windowMenu, 0xFF00, MF_BYCOMMAND) & MF_CHECKED);
  SetWindowText(b, "Gamma");
  GetMenuString(windowMenu, 3, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&2 Gamma");
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
  SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  EXPECT_EQ(GetMenuItemCount(windowMenu), 1);
}

TEST_F(UiMdi, AClickInAnInactiveChildActivatesItAndCtrlF6CyclesThroughTheClient) {
  HWND a = Make("A", WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND b = Make("B", WS_VISIBLE, RECT{350, 0, 650, 200});
  ASSERT_EQ(Active(), b);
  JxClickClient(a, POINT{20, 20});
  EXPECT_EQ(Active(), a);
  EXPECT_EQ(GetFocus(), a);

  MSG m{a, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMDISysAccel(client, &m));  // Ctrl is not held
  JxInputKey(VK_CONTROL, true);
  JxPumpMessages();
  EXPECT_TRUE(TranslateMDISysAccel(client, &m));
  EXPECT_EQ(Active(), b);
  m.wParam = VK_F4;
  EXPECT_TRUE(TranslateMDISysAccel(client, &m));
  JxInputKey(VK_CONTROL, false);
  JxPumpMessages();
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(Active(), a);
}

TEST_F(UiMdi, CascadeAndTileLayTheShownChildrenOut) {
  HWND a = Make("A");
  HWND b = Make("B");
  HWND c = Make("C");
  ShowWindow(c, SW_SHOWMINIMIZED);  // icons are left where they are
  EXPECT_TRUE(SendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0));
  RECT area, ra, rb;
  GetClientRect(client, &area);
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&ra), 2);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rb), 2);
  // Two children: one column, one above the other.
  EXPECT_EQ(ra.right - ra.left, area.right);
  EXPECT_EQ(rb.right - rb.left, area.right);
  EXPECT_EQ((ra.bottom - ra.top) + (rb.bottom - rb.top), area.bottom - area.bottom % 2);
  EXPECT_TRUE(IsIconic(c));

  EXPECT_TRUE(SendMessage(client, WM_MDICASCADE, 0, 0));
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  EXPECT_EQ(rb.left - ra.left, rb.top - ra.top);
  EXPECT_NE(ra.left, rb.left);
  EXPECT_EQ(GetWindow(client, GW_CHILD) == a || GetWindow(client, GW_CHILD) == b, true);
}

}  // namespace
