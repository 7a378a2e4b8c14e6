// The dialog manager: templates, modal loops, modeless dialogs and keyboard
// navigation, driven headless with small item classes of the tests' own.
#include "platform/ui/Dialog.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace uitest {
namespace {

// An item that answers WM_GETDLGCODE with the code kept in its user data,
// holds a check state and clicks like a button.
struct ItemState {
  UINT check = 0;
  // The last BM_SETSTYLE value, which shows when the dialog manager takes the default button's
  // look away from an item.
  WPARAM style = 0;
  int focusCount = 0;
};
// An entry appears the first time an item's state is touched and goes with the window, so a handle
// used again later starts from a clean state.
std::map<HWND, ItemState> g_items;

LRESULT TestItemProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE:
      // The user data is 0 until SetCodes or a test fills it, so a new item claims no keys and is
      // no button.
      return GetWindowLongPtr(hwnd, GWLP_USERDATA);
    case BM_SETCHECK:
      g_items[hwnd].check = static_cast<UINT>(wParam);
      return 0;
    case BM_GETCHECK:
      return g_items[hwnd].check;
    case BM_SETSTYLE:
      g_items[hwnd].style = wParam;
      return 0;
    case BM_CLICK:
      // Sent, not posted: the dialog procedure has seen the command by the time BM_CLICK returns.
      // The click changes neither the check state nor the focus.
      SendMessage(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                  reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case WM_SETFOCUS:
      ++g_items[hwnd].focusCount;
      return 0;
    case WM_NCDESTROY:
      g_items.erase(hwnd);
      // Leaves the switch instead of returning, so that DefWindowProc still gets the window's last
      // message.
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Registers the class on the first call and returns its name. Item calls it, so building a
// template in code is enough; a test whose template comes from a file has to call it itself.
const char* ItemClass() {
  static bool done = false;
  if (!done) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestItemProc;
    wc.lpszClassName = "UiDlgItem";
    RegisterClass(&wc);
    done = true;
  }
  return "UiDlgItem";
}

// What the test's dialog procedure does: returns handled, or -1 to fall back.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_dlgReact;
std::vector<std::pair<HWND, UINT>> g_dlgSeen;
// Ids from WM_COMMAND in the order they arrive. They are recorded before g_dlgReact is asked, so
// commands that a test handles itself are included.
std::vector<int> g_commands;

// Records the message, then offers it to the test's handler. Since -1 means "not mine", a handler
// can still return 0 as a real answer. The fallback returns TRUE for WM_INITDIALOG, which lets the
// dialog manager set the first focus, and FALSE for the rest, which leaves them to default
// handling.
INT_PTR TestDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_dlgSeen.push_back({hwnd, msg});
  if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  if (g_dlgReact) {
    INT_PTR r = g_dlgReact(hwnd, msg, wParam, lParam);
    if (r != -1) return r;
  }
  return msg == WM_INITDIALOG;
}

// Items given no y all lie at the same place. Keyboard navigation goes by template order and not
// by position, so the overlap does no harm there.
DLGITEMTEMPLATE Item(int id, DWORD style, LONG_PTR code, short y = 10) {
  DLGITEMTEMPLATE it;
  it.className = ItemClass();
  it.id = id;
  it.style = style | WS_VISIBLE;
  it.x = 10;
  it.y = y;
  it.cx = 40;
  it.cy = 12;
  it.text = std::to_string(code);  // the code, set after creation by SetCodes
  return it;
}

// Gives each item the WM_GETDLGCODE answer kept in its text.
void SetCodes(HWND dlg) {
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char text[32];
    GetWindowText(c, text, sizeof text);
    // std::stoll throws when the text is not a number, so this has to run before a test gives the
    // items other texts.
    SetWindowLongPtr(c, GWLP_USERDATA, std::stoll(text));
  }
}

// Position and size are in dialog units: 200 by 100 becomes a client area of 300 by 163 pixels.
// The default style lacks WS_VISIBLE, so a modal dialog made with it has to be shown by the modal
// loop.
DLGTEMPLATE Dialog(std::vector<DLGITEMTEMPLATE> items, DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME) {
  DLGTEMPLATE t;
  t.style = style;
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 100;
  t.caption = "Dialog";
  t.items = std::move(items);
  return t;
}

class UiDialog : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_dlgReact = nullptr;
    g_dlgSeen.clear();
    g_commands.clear();
  }
  void TearDown() override {
    // The handlers capture local variables of the test body by reference, and those are gone by
    // now. The handler must be dropped before the base class tears down windows that could still
    // send messages.
    g_dlgReact = nullptr;
    UiTest::TearDown();
  }
  // A message loop of a modeless dialog's owner, until the queue is empty.
  static void PumpThrough(HWND dlg) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message that IsDialogMessage has handled must not be dispatched again, or its key would
      // act twice. The window is checked each time because an earlier message may have destroyed
      // the dialog.
      if (IsWindow(dlg) && IsDialogMessage(dlg, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The press and release take effect only when messages are taken from the queue, so the caller
  // runs PumpThrough afterwards or is already inside a modal loop.
  static void Key(int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
  }
};

TEST_F(UiDialog, ModalLoopDisablesTheOwnerAndReturnsTheResult) {
  HWND owner = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  DLGTEMPLATE t = Dialog({Item(IDOK, WS_TABSTOP, DLGC_DEFPUSHBUTTON | DLGC_BUTTON)});
  bool ownerDisabledInside = false;
  HWND seenDlg = nullptr;
  LPARAM seenParam = 0;
  g_dlgReact = [&](HWND h, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      seenDlg = h;
      seenParam = lParam;
      // The posted message is handled only once the modal loop runs. By then the dialog is shown
      // and its owner disabled, which need not be so yet during WM_INITDIALOG.
      PostMessage(h, WM_APP, 0, 0);
      return TRUE;
    }
    if (msg == WM_APP) {
      ownerDisabledInside = !IsWindowEnabled(owner) && IsWindowVisible(h);
      EndDialog(h, 42);
      return TRUE;
    }
    return -1;
  };
  // The value given to EndDialog comes back as the result, and 77 travels to the dialog as the
  // lParam of WM_INITDIALOG.
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, owner, TestDlgProc, 77), 42);
  EXPECT_EQ(seenParam, 77);
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(seenDlg));
}

TEST_F(UiDialog, NestedModalLoopsEndInOrder) {
  HWND owner = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  DLGTEMPLATE t = Dialog({});
  std::vector<std::string> order;
  HWND outer = nullptr;
  int depth = 0;
  g_dlgReact = [&](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      // Both dialogs share this handler. The first to be initialised is the outer one, and the
      // WM_APP branches below tell the two apart by its handle.
      ++depth;
      if (depth == 1) outer = h;
      PostMessage(h, WM_APP, 0, 0);
      return TRUE;
    }
    if (msg == WM_APP && h == outer) {
      // The inner dialog's owner is the outer one, disabled while it runs.
      INT_PTR inner = DialogBoxIndirectParam(nullptr, &t, h, TestDlgProc, 0);
      order.push_back("inner returned " + std::to_string(inner));
      // The inner dialog disabled its owner; the owner must be usable again by the time the inner
      // call returns.
      EXPECT_TRUE(IsWindowEnabled(outer));
      return TRUE;
    }
    if (msg == WM_APP) {
      EXPECT_FALSE(IsWindowEnabled(outer));
      // Ending the outer one first does not end the inner loop.
      EndDialog(outer, 1);
      EndDialog(h, 2);
      return TRUE;
    }
    return -1;
  };
  INT_PTR r = DialogBoxIndirectParam(nullptr, &t, owner, TestDlgProc, 0);
  order.push_back("outer returned " + std::to_string(r));
  // EndDialog(outer, 1) only marks the outer dialog as ended. Its loop is still waiting beneath
  // the inner one, so the inner call returns 2 first and the outer loop then finds its stored 1.
  EXPECT_EQ(order, (std::vector<std::string>{"inner returned 2", "outer returned 1"}));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(UiDialog, InitDialogFocusRule) {
  DLGTEMPLATE t = Dialog({Item(100, 0, 0), Item(101, WS_TABSTOP, 0, 30), Item(102, WS_TABSTOP, 0, 50)},
                         WS_POPUP | WS_VISIBLE);
  HWND candidate = nullptr;
  g_dlgReact = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    // The wParam of WM_INITDIALOG is the item about to get the focus. Item 100 is no tab stop, so
    // that is 101; as the fallback in TestDlgProc answers TRUE, the focus really goes there.
    if (msg == WM_INITDIALOG) candidate = reinterpret_cast<HWND>(wParam);
    return -1;
  };
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(candidate, GetDlgItem(dlg, 101));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 101));
}

// Where a dialog opens: centred when asked, or when nothing places it (no
// owner, template at 0, 0); else where its template says, moved onto the
// work area so that its title bar can be reached.
TEST_F(UiDialog, ADialogWithoutOwnerOpensCentredOnTheWorkArea) {
  // The work area starts 40 below the top of the screen, so its centre is (800, 520) while the
  // screen's is (800, 500). The checks can thus tell which of the two was used.
  JxSetScreens({RECT{0, 0, 1600, 1000}}, {RECT{0, 40, 1600, 1000}});
  HWND owner = CreateWindowEx(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 100, 200, 300, 300, nullptr, nullptr,
                              nullptr, nullptr);
  struct Case {
    const char* what;
    short x, y;
    DWORD extraStyle;
    bool withOwner;
    bool centred;  // on the work area; otherwise at the expected corner
    POINT corner;  // -1, -1: the far corner of the work area
  };
  const Case cases[] = {
      {"no owner, template at 0, 0", 0, 0, 0, false, true, {}},
      {"no owner, DS_CENTER", 10, 10, DS_CENTER, false, true, {}},
      {"no owner, explicit place", 10, 40, 0, false, false, {15, 65}},
      {"no owner, above the work area", 10, 8, 0, false, false, {15, 40}},
      {"no owner, absolute 0, 0", 0, 0, DS_ABSALIGN, false, false, {0, 40}},
      {"no owner, past the right and bottom edges", 1000, 700, DS_ABSALIGN, false, false, {-1, -1}},
  };
  // Template places are dialog units, at 6/4 pixels across and 13/8 down. The place 10, 40 gives
  // 15, 65. The place 10, 8 gives 15, 13, which lies above the work area and is moved down to 40.
  // The place 1000, 700 gives 1500 across and more than 1100 down, so the dialog is pushed back
  // until it touches the far edges.
  for (const Case& c : cases) {
    DLGTEMPLATE t = Dialog({}, WS_POPUP | DS_MODALFRAME | c.extraStyle);
    t.x = c.x;
    t.y = c.y;
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, c.withOwner ? owner : nullptr, TestDlgProc, 0);
    ASSERT_NE(dlg, nullptr) << c.what;
    RECT r;
    GetWindowRect(dlg, &r);
    if (c.centred) {
      // One pixel of tolerance, because the middle of an odd size can round either way.
      EXPECT_NEAR((r.left + r.right) / 2, 800, 1) << c.what;
      EXPECT_NEAR((r.top + r.bottom) / 2, 520, 1) << c.what;
    } else if (c.corner.x < 0) {  // in the work area's far corner
      EXPECT_EQ(r.right, 1600) << c.what;
      EXPECT_EQ(r.bottom, 1000) << c.what;
    } else {
      EXPECT_EQ(r.left, c.corner.x) << c.what;
      EXPECT_EQ(r.top, c.corner.y) << c.what;
    }
    DestroyWindow(dlg);
  }
  // With an owner, the template's place counts from the owner's client corner.
  DLGTEMPLATE t = Dialog({}, WS_POPUP);
  t.x = 0;
  t.y = 0;
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, TestDlgProc, 0);
  RECT r;
  GetWindowRect(dlg, &r);
  // The owner is a pop-up without a frame, so its client corner is its window corner, and the
  // dialog has no frame either: 0, 0 in the template lands exactly on 100, 200.
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 200);
  DestroyWindow(dlg);
  // An owner filling the screen: its client corner would put the frame above
  // and left of the screen; the frame starts at the work area's corner.
  SetWindowPos(owner, nullptr, 0, 0, 1600, 1000, SWP_NOZORDER);
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  dlg = CreateDialogIndirectParam(nullptr, &t, owner, TestDlgProc, 0);
  GetWindowRect(dlg, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 40);
  DestroyWindow(dlg);
  // Centred over the owner, the common dialogs' way.
  t.style |= DS_CENTER;
  dlg = CreateDialogIndirectParam(nullptr, &t, owner, TestDlgProc, 0);
  GetWindowRect(dlg, &r);
  EXPECT_NEAR((r.left + r.right) / 2, 800, 1);
  // The owner now spans 0 to 1000 downwards, so its middle is 500. A dialog centred on the work
  // area would be at 520.
  EXPECT_NEAR((r.top + r.bottom) / 2, 500, 1);
  DestroyWindow(dlg);
  DestroyWindow(owner);
}

TEST_F(UiDialog, ItemsAreMadeInDialogUnitsInTemplateOrder) {
  DLGTEMPLATE t = Dialog({Item(5, WS_TABSTOP, 0, 8), Item(6, WS_TABSTOP, 0, 16)}, WS_POPUP);
  t.x = 0;
  t.y = 0;
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  RECT c;
  GetClientRect(dlg, &c);
  EXPECT_EQ(c.right, 300);   // 200 units * 6 / 4
  EXPECT_EQ(c.bottom, 163);  // 100 units * 13 / 8, rounded
  // The children stand in the order of the template, the first item in front. SetCodes walks the
  // same chain.
  HWND first = GetWindow(dlg, GW_CHILD);
  EXPECT_EQ(GetDlgCtrlID(first), 5);
  EXPECT_EQ(GetDlgCtrlID(GetWindow(first, GW_HWNDNEXT)), 6);
  RECT r;
  GetWindowRect(GetDlgItem(dlg, 6), &r);
  POINT p{r.left, r.top};
  // Item places count from the dialog's client corner, so where the dialog itself opens does not
  // matter for the numbers below.
  ScreenToClient(dlg, &p);
  EXPECT_EQ(p.x, 15);
  // 16 units * 13 / 8 = 26, and across 10 * 6 / 4 = 15. The height of 12 units gives 19.5 and is
  // rounded up to 20.
  EXPECT_EQ(p.y, 26);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.bottom - r.top, 20);
  // Each edge is converted by itself: 4 and 8 across become 6 and 12, 8 and 16 down become 13 and
  // 26.
  RECT m{4, 8, 8, 16};
  MapDialogRect(dlg, &m);
  EXPECT_EQ(m.left, 6);
  EXPECT_EQ(m.top, 13);
  EXPECT_EQ(m.right, 12);
  EXPECT_EQ(m.bottom, 26);
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 13));
}

TEST_F(UiDialog, AnItemOfAnUnknownClassFailsTheDialog) {
  DLGTEMPLATE t = Dialog({Item(1, 0, 0)});
  t.items[0].className = "NoSuchClass";
  // The modal call reports failure with -1 and the modeless one with a null window, so a handler
  // should not use -1 as a dialog result of its own.
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0), -1);
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0), nullptr);
}

TEST_F(UiDialog, ItemHelpers) {
  DLGTEMPLATE t = Dialog({Item(10, 0, 0), Item(11, 0, 0), Item(12, 0, 0), Item(13, 0, 0)}, WS_POPUP);
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(SetDlgItemText(dlg, 10, "hello"));
  char buf[16];
  EXPECT_EQ(GetDlgItemText(dlg, 10, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "hello");
  // No item has the id 99. The buffer must be emptied all the same, or the caller would read the
  // "hello" left from the call before.
  EXPECT_EQ(GetDlgItemText(dlg, 99, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");

  struct IntCase {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  // Blanks around the number are allowed, other trailing characters are not. The limits are tried
  // on both sides: 4294967295 fits an unsigned value and 4294967296 does not; -2147483648 fits a
  // signed one and 2147483648 does not. Whatever fails yields 0, so only the flag tells it from a
  // real zero.
  const IntCase cases[] = {
      {"123", FALSE, TRUE, 123u},       {" -45 ", TRUE, TRUE, static_cast<UINT>(-45)},
      {"-45", FALSE, FALSE, 0},         {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},  {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u}, {"12a", FALSE, FALSE, 0},
      {"", FALSE, FALSE, 0},
  };
  for (const auto& c : cases) {
    SetDlgItemText(dlg, 11, c.text);
    // Neither TRUE nor FALSE, so the check below also proves that the call wrote the flag.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dlg, 11, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(dlg, 11, static_cast<UINT>(-7), TRUE);
  GetDlgItemText(dlg, 11, buf, sizeof buf);
  EXPECT_STREQ(buf, "-7");
  // The same 32 bits as above, now read as unsigned: 4294967296 - 7 = 4294967289.
  SetDlgItemInt(dlg, 11, static_cast<UINT>(-7), FALSE);
  GetDlgItemText(dlg, 11, buf, sizeof buf);
  EXPECT_STREQ(buf, "4294967289");

  EXPECT_TRUE(CheckDlgButton(dlg, 12, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 12), BST_CHECKED);
  // Checks item 13 and clears the others from 11 to 13, including 12, which was checked just
  // before.
  EXPECT_TRUE(CheckRadioButton(dlg, 11, 13, 13));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 11), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 12), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 13), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 10), BST_UNCHECKED);
  EXPECT_EQ(SendDlgItemMessage(dlg, 13, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessage(dlg, 99, BM_GETCHECK, 0, 0), 0);
}

TEST_F(UiDialog, DialogProcedureResultsAndUserValue) {
  DLGTEMPLATE t = Dialog({}, WS_POPUP);
  g_dlgReact = [&](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_APP) {
      // The return value of a dialog procedure only says whether it handled the message. The
      // answer for the sender has to be stored in this slot.
      SetWindowLongPtr(h, DWLP_MSGRESULT, 1234);
      return TRUE;
    }
    if (msg == WM_APP + 1) return 99;  // handled, but the answer is the message result (0)
    return -1;
  };
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(SendMessage(dlg, WM_APP, 0, 0), 1234);
  // The 1234 stored for the message before must not show up here, so each message has to start
  // with an empty result.
  EXPECT_EQ(SendMessage(dlg, WM_APP + 1, 0, 0), 0);
  EXPECT_EQ(GetWindowLongPtr(dlg, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&TestDlgProc));
  SetWindowLongPtr(dlg, DWLP_USER, 0x1234567890LL);
  // The value needs more than 32 bits, which shows that the slot keeps the full width of a
  // pointer.
  EXPECT_EQ(GetWindowLongPtr(dlg, DWLP_USER), 0x1234567890LL);
  // Without a default button the answer lacks DC_HASDEFID as well as an id.
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), 0);
}

// Adds one dialog that has the cases keyboard navigation must tell apart: groups, items that are
// no tab stops, a disabled stop, radio buttons and a default button.
class UiDialogNavigation : public UiDialog {
 protected:
  // 31 and 32 (a group of tab stops), a plain item 33 in the same group, then a
  // group of three radio buttons 10-12 (tab stop on the first), a disabled
  // tab stop 20, and OK/Cancel.
  HWND MakeNavigable() {
    DLGTEMPLATE t = Dialog(
        {
            Item(31, WS_TABSTOP | WS_GROUP, 0),
            Item(32, WS_TABSTOP, DLGC_WANTCHARS),
            Item(33, 0, 0),
            Item(10, WS_TABSTOP | WS_GROUP, DLGC_RADIOBUTTON | DLGC_BUTTON),
            Item(11, 0, DLGC_RADIOBUTTON | DLGC_BUTTON),
            Item(12, 0, DLGC_RADIOBUTTON | DLGC_BUTTON),
            Item(20, WS_TABSTOP | WS_GROUP | WS_DISABLED, 0),
            Item(IDOK, WS_TABSTOP | WS_GROUP, DLGC_DEFPUSHBUTTON | DLGC_BUTTON),
            Item(IDCANCEL, WS_TABSTOP, DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON),
        },
        WS_POPUP | WS_VISIBLE);
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0);
    // The codes arrive only after creation, so while the dialog is being made and the first focus
    // is set, every item still answers WM_GETDLGCODE with 0.
    SetCodes(dlg);
    return dlg;
  }
};

TEST_F(UiDialogNavigation, TabOrderSkipsNonStopsAndDisabledItemsAndWraps) {
  HWND dlg = MakeNavigable();
  ASSERT_TRUE(dlg);
  auto id = [&](HWND h) { return GetDlgCtrlID(h); };
  // Without a starting item the search gives the first tab stop going forwards and the last one
  // going backwards.
  EXPECT_EQ(id(GetNextDlgTabItem(dlg, nullptr, FALSE)), 31);
  EXPECT_EQ(id(GetNextDlgTabItem(dlg, nullptr, TRUE)), IDCANCEL);
  EXPECT_EQ(id(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 32), FALSE)), 10);
  // From 10 the search passes 11 and 12, which are no tab stops, and 20, which is one but is
  // disabled.
  EXPECT_EQ(id(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 10), FALSE)), IDOK);
  EXPECT_EQ(id(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDCANCEL), FALSE)), 31);
  EXPECT_EQ(id(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 31), TRUE)), IDCANCEL);

  EXPECT_EQ(id(GetFocus()), 31);
  std::vector<int> visited;
  for (int i = 0; i < 5; ++i) {
    Key(VK_TAB);
    PumpThrough(dlg);
    visited.push_back(id(GetFocus()));
  }
  EXPECT_EQ(visited, (std::vector<int>{32, 10, IDOK, IDCANCEL, 31}));
  // Shift is up again before any message is pumped. The step backwards works only if Tab is judged
  // by the key state that belongs to its place in the queue.
  JxInputKey(VK_SHIFT, true);
  Key(VK_TAB);
  JxInputKey(VK_SHIFT, false);
  PumpThrough(dlg);
  EXPECT_EQ(id(GetFocus()), IDCANCEL);
}

TEST_F(UiDialogNavigation, ArrowsMoveWithinTheGroupAndChooseRadioButtons) {
  HWND dlg = MakeNavigable();
  ASSERT_TRUE(dlg);
  auto id = [&](HWND h) { return GetDlgCtrlID(h); };
  // A group runs from an item with WS_GROUP up to the next one that has it, here 31, 32 and 33.
  // Moving on from its last item wraps to its first; tab stops play no part.
  EXPECT_EQ(id(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 31), FALSE)), 32);
  EXPECT_EQ(id(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 33), FALSE)), 31);
  EXPECT_EQ(id(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 31), TRUE)), 33);
  EXPECT_EQ(id(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, 12), FALSE)), 10);

  // With TRUE as lParam, wParam is the window to focus; with FALSE it would ask for the next or
  // previous tab stop.
  SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, 10)), TRUE);
  EXPECT_EQ(id(GetFocus()), 10);
  // Forgets whatever commands the move of the focus may have caused, so that the list below holds
  // only those of the arrow keys.
  g_commands.clear();
  Key(VK_DOWN);
  PumpThrough(dlg);
  EXPECT_EQ(id(GetFocus()), 11);
  Key(VK_RIGHT);
  PumpThrough(dlg);
  EXPECT_EQ(id(GetFocus()), 12);
  Key(VK_DOWN);
  PumpThrough(dlg);
  EXPECT_EQ(id(GetFocus()), 10);
  Key(VK_UP);
  PumpThrough(dlg);
  EXPECT_EQ(id(GetFocus()), 12);
  // Each radio button reached was clicked.
  EXPECT_EQ(g_commands, (std::vector<int>{11, 12, 10, 12}));
}

TEST_F(UiDialogNavigation, EnterPressesTheDefaultAndEscapeCancels) {
  HWND dlg = MakeNavigable();
  ASSERT_TRUE(dlg);
  // Item 31 is no button, so Enter goes to the dialog's default, here IDOK.
  SetFocus(GetDlgItem(dlg, 31));
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  PumpThrough(dlg);
  EXPECT_EQ(g_commands, (std::vector<int>{IDOK, IDCANCEL}));

  // A new default: its look moves and Enter presses it.
  g_commands.clear();
  EXPECT_TRUE(SendMessage(dlg, DM_SETDEFID, 10, 0));
  // The id is in the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(10, DC_HASDEFID));
  // The old default must be told to draw itself as an ordinary button, or two buttons would look
  // like the default.
  EXPECT_EQ(g_items[GetDlgItem(dlg, IDOK)].style, BS_PUSHBUTTON);
  Key(VK_RETURN);
  PumpThrough(dlg);
  EXPECT_EQ(g_commands, (std::vector<int>{10}));

  // A push button with the focus is what Enter presses.
  g_commands.clear();
  SetFocus(GetDlgItem(dlg, IDCANCEL));
  Key(VK_RETURN);
  PumpThrough(dlg);
  EXPECT_EQ(g_commands, (std::vector<int>{IDCANCEL}));

  // A disabled default gives no command.
  g_commands.clear();
  // Item 20 was created disabled. Enter is still used up by the dialog, but no WM_COMMAND comes of
  // it.
  SendMessage(dlg, DM_SETDEFID, 20, 0);
  SetFocus(GetDlgItem(dlg, 31));
  Key(VK_RETURN);
  PumpThrough(dlg);
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(UiDialogNavigation, ItemsThatWantKeysKeepThem) {
  HWND dlg = MakeNavigable();
  ASSERT_TRUE(dlg);
  HWND item = GetDlgItem(dlg, 31);
  struct Case {
    LONG_PTR code;
    int vk;
    bool itemGetsKey;
  };
  // Each row changes only what item 31 asks for. DLGC_WANTARROWS does not cover Tab, and
  // DLGC_WANTCHARS does not claim the key-down of Enter, while DLGC_WANTALLKEYS claims Tab, Enter
  // and Escape alike. The letter A means nothing to the dialog and reaches the item without being
  // asked for.
  const Case cases[] = {
      {0, VK_TAB, false},
      {DLGC_WANTTAB, VK_TAB, true},
      {DLGC_WANTALLKEYS, VK_TAB, true},
      {0, VK_DOWN, false},
      {DLGC_WANTARROWS, VK_DOWN, true},
      {DLGC_WANTARROWS, VK_TAB, false},
      {0, VK_RETURN, false},
      {DLGC_WANTALLKEYS, VK_RETURN, true},
      {DLGC_WANTALLKEYS, VK_ESCAPE, true},
      {0, VK_ESCAPE, false},
      {DLGC_WANTCHARS, VK_RETURN, false},
      {0, 'A', true},
  };
  for (const auto& c : cases) {
    SetWindowLongPtr(item, GWLP_USERDATA, c.code);
    // The key of an earlier row may have moved the focus away, so it is set anew for each one.
    SetFocus(item);
    g_commands.clear();
    Recorder::Get().Clear();
    bool keyReached = false;
    // Watch the item's messages through a subclass that records key-downs.
    static bool* s_reached;
    // A window procedure has to be a plain function pointer, so the lambda below can capture
    // nothing. It reaches the flag and the old procedure through these statics, which are set
    // again for each row.
    s_reached = &keyReached;
    static WNDPROC s_old;
    s_old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(item, GWLP_WNDPROC));
    SetWindowLongPtr(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                       if (m == WM_KEYDOWN) *s_reached = true;
                       // Passes everything on, since the item must still answer WM_GETDLGCODE for
                       // the dialog to decide who gets the key.
                       return CallWindowProc(s_old, h, m, w, l);
                     }));
    Key(c.vk);
    PumpThrough(dlg);
    // Must be undone before the next row. Otherwise s_old would be set to the lambda itself, and
    // CallWindowProc would call it without end.
    SetWindowLongPtr(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_old));
    EXPECT_EQ(keyReached, c.itemGetsKey) << "code " << c.code << " key " << c.vk;
    // A key that the item keeps must have no second effect on the dialog: no command and no move
    // of the focus.
    if (c.itemGetsKey) {
      EXPECT_TRUE(g_commands.empty()) << "code " << c.code << " key " << c.vk;
      EXPECT_EQ(GetFocus(), item) << "code " << c.code << " key " << c.vk;
    }
  }
}

TEST_F(UiDialog, ModalDialogAnswersEscapeThroughItsLoop) {
  HWND owner = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  DLGTEMPLATE t = Dialog({Item(IDOK, WS_TABSTOP, DLGC_DEFPUSHBUTTON | DLGC_BUTTON)});
  g_dlgReact = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      SetCodes(h);
      PostMessage(h, WM_APP, 0, 0);
      return TRUE;
    }
    if (msg == WM_APP) {
      // The key is only queued here. The modal loop takes it up after this handler returns, and
      // turns it into a WM_COMMAND with IDCANCEL although the dialog has no item with that id.
      Key(VK_ESCAPE);
      return TRUE;
    }
    if (msg == WM_COMMAND) {
      EndDialog(h, LOWORD(wParam));
      return TRUE;
    }
    return -1;
  };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, owner, TestDlgProc, 0), IDCANCEL);
}

TEST_F(UiDialog, CloseIsCancel) {
  DLGTEMPLATE t = Dialog({}, WS_POPUP | WS_CAPTION | WS_SYSMENU);
  g_dlgReact = [&](HWND h, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      PostMessage(h, WM_CLOSE, 0, 0);
      return TRUE;
    }
    if (msg == WM_COMMAND) {
      // Adding 100 shows that the result came through this command; a dialog that closed by
      // another way could not return 100 + IDCANCEL by chance.
      EndDialog(h, 100 + LOWORD(wParam));
      return TRUE;
    }
    return -1;
  };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, nullptr, TestDlgProc, 0), 100 + IDCANCEL);
}

// ---------------------------------------------------------------- template files

TEST_F(UiDialog, TemplateFileLoadsAndBuildsTheDialog) {
  auto dir = jxtest::ScratchDir("dialogs");
  // The template below names the class only as text, so nothing else would register it in time.
  ItemClass();
  {
    // A template file is named after its id. The inner block closes the stream, so the text is
    // fully written before it is loaded.
    std::ofstream f(dir / "301.dlg");
    f << "# a small dialog\n"
         "dialog 0 0 120 60 WS_POPUP|WS_CAPTION|DS_MODALFRAME\n"
         "caption \"Say \\\"hi\\\"\"\n"
         "font 8 \"MS Sans Serif\"\n"
         "\n"
         "item \"UiDlgItem\" 1 5 5 50 14 WS_TABSTOP|WS_GROUP|0x1 \"OK\"\n"
         "item \"UiDlgItem\" 2 60 5 50 14 WS_TABSTOP \"Cancel\" WS_EX_CLIENTEDGE\n";
  }
  DLGTEMPLATE t;
  std::string why;
  ASSERT_TRUE(JxLoadDialogTemplate(301, &t, &why, dir.string())) << why;
  EXPECT_EQ(t.caption, "Say \"hi\"");
  EXPECT_EQ(t.fontName, "MS Sans Serif");
  EXPECT_EQ(t.pointSize, 8);
  // DS_SETFONT is not in the file's style list; the font line brings it in.
  EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  ASSERT_EQ(t.items.size(), 2u);
  // Names and plain numbers can be mixed in one style, joined by a bar.
  EXPECT_EQ(t.items[0].style, WS_TABSTOP | WS_GROUP | 0x1u);
  EXPECT_EQ(t.items[1].dwExtendedStyle, WS_EX_CLIENTEDGE);
  EXPECT_EQ(t.items[1].text, "Cancel");

  // DialogBoxParam has no argument for a folder and looks in the one set here, while the direct
  // load above was given its own.
  JxSetDialogTemplateFolder(dir.string());
  g_dlgReact = [&](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      char text[32];
      GetWindowText(h, text, sizeof text);
      GetDlgItemText(h, 2, text, sizeof text);
      EXPECT_STREQ(text, "Cancel");
      EXPECT_TRUE(SendMessage(h, WM_GETFONT, 0, 0));
      EndDialog(h, 7);
      return TRUE;
    }
    return -1;
  };
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(301), nullptr, TestDlgProc, 0), 7);
  // The text "#301" names the same template as the integer id 301.
  EXPECT_EQ(DialogBoxParam(nullptr, "#301", nullptr, TestDlgProc, 0), 7);
  // A missing template: the dialog cannot be made.
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(302), nullptr, TestDlgProc, 0), -1);
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(302), nullptr, TestDlgProc, 0), nullptr);
  JxSetDialogTemplateFolder("");
}

TEST_F(UiDialog, TemplateErrorsSayWhatAndWhere) {
  DLGTEMPLATE t;
  std::string why;
  EXPECT_FALSE(JxLoadDialogTemplate(999, &t, &why, jxtest::ScratchDir("none").string()));
  EXPECT_NE(why.find("999.dlg is missing"), std::string::npos) << why;

  struct Bad {
    const char* text;
    const char* says;
  };
  const Bad bad[] = {
      {"", "no \"dialog\" line"},
      {"caption \"x\"\n", "line 1: the first line must be \"dialog\""},
      {"dialog 0 0 10\n", "line 1: dialog <x>"},
      {"dialog 0 0 10 10 WS_NOSUCH\n", "line 1: bad style \"WS_NOSUCH\""},
      {"dialog 0 0 10 40000 0\n", "line 1: bad position or size"},
      {"dialog 0 0 10 10 0\ndialog 0 0 10 10 0\n", "line 2: a second"},
      {"dialog 0 0 10 10 0\n# fine\nitem \"C\" 1 0 0 5 5 0 \"unclosed\n", "line 3: unclosed quote"},
      {"dialog 0 0 10 10 0\nitem C 1 0 0 5 5 0 \"t\"\n", "line 2: item"},
      {"dialog 0 0 10 10 0\nitem \"C\" x 0 0 5 5 0 \"t\"\n", "line 2: bad item id"},
      {"dialog 0 0 10 10 0\nitem \"\" 1 0 0 5 5 0 \"t\"\n", "line 2: an item without a class"},
      {"dialog 0 0 10 10 0\nfont big \"Arial\"\n", "line 2: font"},
      {"dialog 0 0 10 10 0\nmenu 5\n", "line 2: unknown keyword \"menu\""},
      {"dialog 0 0 10 10 0\ncaption \"a\\q\"\n", "line 2: unclosed quote or bad escape"},
  };
  for (const auto& b : bad) {
    // Emptied first, so that a message left from the row before cannot pass for this one's.
    why.clear();
    EXPECT_FALSE(JxParseDialogTemplate(b.text, &t, &why)) << b.text;
    EXPECT_NE(why.find(b.says), std::string::npos) << b.text << " -> " << why;
  }
  // The error of a file names the file.
  auto dir = jxtest::ScratchDir("bad");
  // The unnamed stream is closed at the end of this statement, so the file is complete when it is
  // loaded.
  std::ofstream(dir / "5.dlg") << "dialog 0 0 10 10 0\nbogus\n";
  EXPECT_FALSE(JxLoadDialogTemplate(5, &t, &why, dir.string()));
  EXPECT_NE(why.find("5.dlg, line 2: unknown keyword"), std::string::npos) << why;
}

}  // namespace
}  // namespace uitest
