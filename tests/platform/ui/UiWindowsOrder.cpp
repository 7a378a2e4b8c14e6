#include "UiWindowsOrder.h"

#include "UiTestWindows.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>

namespace uitest {

namespace {

// ---------------------------------------------------------------- recording classes

WNDPROC g_buttonProc = nullptr;
WNDPROC g_editProc = nullptr;

LRESULT RecordingButton(HWND h, UINT m, WPARAM w, LPARAM l) {
  Recorder::Get().Add(Seen{h, m, w, l});
  return CallWindowProc(g_buttonProc, h, m, w, l);
}

LRESULT RecordingEdit(HWND h, UINT m, WPARAM w, LPARAM l) {
  Recorder::Get().Add(Seen{h, m, w, l});
  return CallWindowProc(g_editProc, h, m, w, l);
}

LRESULT RecordingDialog(HWND h, UINT m, WPARAM w, LPARAM l) {
  Recorder::Get().Add(Seen{h, m, w, l});
  return DefDlgProc(h, m, w, l);
}

// The system class with a recording procedure in front: "UiRec" + name.
const char* Superclass(const char* system, WNDPROC recorder, WNDPROC* original) {
  static std::vector<std::string> names;
  std::string name = std::string("UiRec") + system;
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, name.c_str(), &wc)) return std::find(names.begin(), names.end(), name)->c_str();
  GetClassInfo(nullptr, system, &wc);
  *original = wc.lpfnWndProc;
  wc.lpfnWndProc = recorder;
  names.push_back(name);
  wc.lpszClassName = names.back().c_str();
  RegisterClass(&wc);
  return names.back().c_str();
}

const char* ButtonClass() { return Superclass("Button", RecordingButton, &g_buttonProc); }
const char* EditClass() { return Superclass("Edit", RecordingEdit, &g_editProc); }
const char* DialogClass() {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, "UiRecDialog", &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingDialog;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "UiRecDialog";
    RegisterClass(&wc);
  }
  return "UiRecDialog";
}

// What the dialog procedure does; FALSE for everything else, TRUE for WM_INITDIALOG.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_react;

INT_PTR ReactingDialogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_react) return g_react(h, m, w, l);
  return m == WM_INITDIALOG;
}

DLGITEMTEMPLATE Item(const char* cls, int id, DWORD style, short x, short y, const char* text = "") {
  DLGITEMTEMPLATE it;
  it.className = cls;
  it.id = id;
  it.style = style | WS_VISIBLE;
  it.x = x;
  it.y = y;
  it.cx = 50;
  it.cy = 14;
  it.text = text;
  return it;
}

DLGTEMPLATE Template(std::vector<DLGITEMTEMPLATE> items, DWORD extraStyle = 0) {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | extraStyle;
  t.x = 150;
  t.y = 80;
  t.cx = 180;
  t.cy = 90;
  t.caption = "Order";
  t.className = DialogClass();
  t.items = std::move(items);
  return t;
}

HWND Top(DWORD style, RECT r) {
  return CreateWindowEx(0, RecorderClass(), "top", style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                        nullptr, nullptr, nullptr);
}

HWND Child(HWND parent, RECT r, int id, DWORD ex = 0) {
  return CreateWindowEx(ex, RecorderClass(), "child", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// ---------------------------------------------------------------- input through Qt

QWindow* QtOf(HWND top) {
  JxPumpMessages();
  return JxPresenterWindow(GetAncestor(top, GA_ROOT));
}

// Serves a modeless dialog's loop (its keys go through the dialog manager) until nothing waits.
void PumpDialog(HWND dlg) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (IsWindow(dlg) && IsDialogMessage(dlg, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// A left press or release at a window's point (client coordinates) as Qt reports it.
void QtMouse(HWND hwnd, POINT client, bool down) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  QWindow* qw = QtOf(top);
  ASSERT_NE(qw, nullptr);
  ClientToScreen(hwnd, &client);
  RECT r;
  GetWindowRect(top, &r);
  QPointF local(client.x - r.left, client.y - r.top);
  QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, local + QPointF(r.left, r.top),
                Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QGuiApplication::sendEvent(qw, &e);
}

void QtClick(HWND hwnd, POINT client, HWND dialog = nullptr) {
  QtMouse(hwnd, client, true);
  dialog ? PumpDialog(dialog) : static_cast<void>(JxPumpMessages());
  QtMouse(hwnd, client, false);
  dialog ? PumpDialog(dialog) : static_cast<void>(JxPumpMessages());
}

void QtKey(HWND top, bool down, int key, const char* text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWindow* qw = QtOf(top);
  ASSERT_NE(qw, nullptr);
  QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, QString::fromLatin1(text));
  QGuiApplication::sendEvent(qw, &e);
}

// A key pressed and released, each served before the next (the key goes to the focus of the moment).
void QtPress(HWND top, int key, const char* text, HWND dialog) {
  QtKey(top, true, key, text);
  PumpDialog(dialog);
  QtKey(top, false, key, text);
  PumpDialog(dialog);
}

POINT CentreOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

std::vector<Heard> HeardSince(const std::vector<HWND>& who, const std::vector<UINT>& keep,
                              const std::vector<UINT>& withParam) {
  std::vector<Heard> out;
  for (const Seen& s : Recorder::Get().All()) {
    if (std::find(who.begin(), who.end(), s.hwnd) == who.end()) continue;
    if (std::find(keep.begin(), keep.end(), s.msg) == keep.end()) continue;
    bool param = std::find(withParam.begin(), withParam.end(), s.msg) != withParam.end();
    out.push_back(Heard{s.hwnd, s.msg, param ? s.wParam : kAnyParam});
  }
  return out;
}

void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{" << h.hwnd << ", 0x" << std::hex << h.msg << std::dec << ", "
      << (h.wParam == kAnyParam ? std::string("any") : std::to_string(h.wParam)) << "}";
}

// The owner loses the focus and its input before WM_INITDIALOG; it gets its
// input back before the dialog hides, and with it the activation. The first
// tab stop has the focus before the dialog shows, and the dialog itself never
// takes it; EndDialog hides the dialog without a WM_SHOWWINDOW.
void CheckModalOwnerOrder() {
  HWND owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  JxPumpMessages();
  ASSERT_EQ(GetActiveWindow(), owner);
  ASSERT_EQ(GetFocus(), owner);
  DLGTEMPLATE t = Template({Item(ButtonClass(), IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 60, "OK")});
  HWND dlg = nullptr, ok = nullptr;
  BOOL ownerEnabledAtInit = TRUE;
  Recorder::Get().Clear();
  g_react = [&](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      dlg = h;
      ok = GetDlgItem(h, IDOK);
      ownerEnabledAtInit = IsWindowEnabled(owner);
      PostMessage(h, WM_COMMAND, IDOK, 0);
      return TRUE;
    }
    if (m == WM_COMMAND && LOWORD(w) == IDOK) {
      EndDialog(h, 7);
      return TRUE;
    }
    return FALSE;
  };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, owner, ReactingDialogProc, 0), 7);
  g_react = nullptr;
  EXPECT_FALSE(ownerEnabledAtInit);
  std::vector<Heard> want{{owner, WM_KILLFOCUS, kAnyParam},  {owner, WM_ENABLE, FALSE},
                          {dlg, WM_INITDIALOG, kAnyParam},   {dlg, WM_SHOWWINDOW, TRUE},
                          {owner, WM_ACTIVATE, WA_INACTIVE}, {dlg, WM_ACTIVATE, WA_ACTIVE},
                          {owner, WM_ENABLE, TRUE},          {dlg, WM_ACTIVATE, WA_INACTIVE},
                          {owner, WM_ACTIVATE, WA_ACTIVE},   {owner, WM_SETFOCUS, kAnyParam}};
  std::vector<Heard> heard = HeardSince(
      {owner, dlg}, {WM_KILLFOCUS, WM_SETFOCUS, WM_ENABLE, WM_INITDIALOG, WM_SHOWWINDOW, WM_ACTIVATE},
      {WM_ENABLE, WM_SHOWWINDOW, WM_ACTIVATE});
  EXPECT_EQ(heard, want);
  const std::vector<Heard> focus{{ok, WM_SHOWWINDOW, TRUE},  // items show as they are made
                                 {dlg, WM_INITDIALOG, kAnyParam},
                                 {ok, WM_SETFOCUS, kAnyParam},
                                 {dlg, WM_SHOWWINDOW, TRUE},
                                 {ok, WM_KILLFOCUS, kAnyParam}};
  EXPECT_EQ(HeardSince({dlg, ok}, {WM_INITDIALOG, WM_SETFOCUS, WM_KILLFOCUS, WM_SHOWWINDOW}, {WM_SHOWWINDOW}), focus);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  DestroyWindow(owner);
}

// WM_INITDIALOG may disable the first tab stop: the focus goes to the first
// one as the dialog stands afterwards, before the dialog shows (a dialog made
// hidden has it already); without tab stops the first item takes it.
void CheckFirstFocus() {
  HWND owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  auto make = [&](DWORD visible) {
    DLGTEMPLATE t = Template({Item(ButtonClass(), IDOK, WS_TABSTOP | BS_PUSHBUTTON, 10, 10, "OK"),
                              Item(EditClass(), 100, WS_TABSTOP | WS_BORDER, 10, 30)},
                             visible);
    g_react = [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
      if (m != WM_INITDIALOG) return FALSE;
      EnableWindow(GetDlgItem(h, IDOK), FALSE);
      return TRUE;
    };
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, ReactingDialogProc, 0);
    g_react = nullptr;
    return dlg;
  };
  Recorder::Get().Clear();
  HWND dlg = make(WS_VISIBLE);
  ASSERT_NE(dlg, nullptr);
  HWND ok = GetDlgItem(dlg, IDOK), edit = GetDlgItem(dlg, 100);
  EXPECT_EQ(GetFocus(), edit);
  std::vector<Heard> want{{dlg, WM_INITDIALOG, kAnyParam}, {edit, WM_SETFOCUS, kAnyParam}, {dlg, WM_SHOWWINDOW, TRUE}};
  std::vector<Heard> heard = HeardSince({dlg, ok, edit}, {WM_INITDIALOG, WM_SHOWWINDOW, WM_SETFOCUS}, {WM_SHOWWINDOW});
  // Items show as they are made.
  std::erase_if(heard, [&](const Heard& h) { return h.hwnd != dlg && h.msg == WM_SHOWWINDOW; });
  EXPECT_EQ(heard, want);
  DestroyWindow(dlg);
  // Hidden: the focus is on the first tab stop already, and stays there when it shows.
  SetActiveWindow(owner);
  dlg = make(0);
  ASSERT_NE(dlg, nullptr);
  EXPECT_FALSE(IsWindowVisible(dlg));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100));
  Recorder::Get().Clear();
  ShowWindow(dlg, SW_SHOW);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 100));
  EXPECT_TRUE(HeardSince({dlg, GetDlgItem(dlg, 100)}, {WM_SETFOCUS, WM_KILLFOCUS}, {}).empty());
  DestroyWindow(dlg);
  // No tab stops: the first item.
  DLGTEMPLATE t = Template({Item(ButtonClass(), 10, BS_PUSHBUTTON, 10, 10, "A"),
                            Item(ButtonClass(), 11, BS_PUSHBUTTON, 10, 30, "B")},
                           WS_VISIBLE);
  dlg = CreateDialogIndirectParam(nullptr, &t, owner, ReactingDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 10));
  DestroyWindow(dlg);
  DestroyWindow(owner);
}

// The caret and selection an edit had are kept when its dialog is activated again.
void CheckReactivationKeepsSelection() {
  HWND owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{20, 20, 300, 300});
  DLGTEMPLATE t = Template({Item(EditClass(), 100, WS_TABSTOP | WS_BORDER, 4, 4, "hello world")}, WS_VISIBLE);
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, owner, ReactingDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND edit = GetDlgItem(dlg, 100);
  PumpDialog(dlg);
  ASSERT_EQ(GetFocus(), edit);
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 11));  // a first focus selects all
  SendMessage(edit, EM_SETSEL, 2, 5);
  QtClick(owner, POINT{5, 5}, dlg);
  ASSERT_EQ(GetActiveWindow(), owner);
  Recorder::Get().Clear();
  RECT c;
  GetClientRect(dlg, &c);
  QtClick(dlg, POINT{c.right - 5, c.bottom - 5}, dlg);
  EXPECT_EQ(GetActiveWindow(), dlg);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(2, 5));
  EXPECT_EQ(HeardSince({edit}, {WM_SETFOCUS, EM_SETSEL}, {}), (std::vector<Heard>{{edit, WM_SETFOCUS, kAnyParam}}));
  DestroyWindow(dlg);
  DestroyWindow(owner);
}

// Tab between push buttons moves the default look: the old button hears
// BS_PUSHBUTTON, the new one BS_DEFPUSHBUTTON; away from the buttons the
// dialog's default button has it again.
void CheckTabMovesDefaultLook() {
  DLGTEMPLATE t = Template({Item(EditClass(), 100, WS_TABSTOP | WS_BORDER, 4, 4),
                            Item(ButtonClass(), IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 40, "OK"),
                            Item(ButtonClass(), IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 60, 40, "Cancel")},
                           WS_VISIBLE);
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, ReactingDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND edit = GetDlgItem(dlg, 100), ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
  PumpDialog(dlg);
  ASSERT_EQ(GetFocus(), edit);
  struct Step {
    HWND focus;
    std::vector<Heard> styles;
  };
  const Step steps[] = {
      {ok, {}},
      {cancel, {{ok, BM_SETSTYLE, BS_PUSHBUTTON}, {cancel, BM_SETSTYLE, BS_DEFPUSHBUTTON}}},
      {edit, {{cancel, BM_SETSTYLE, BS_PUSHBUTTON}, {ok, BM_SETSTYLE, BS_DEFPUSHBUTTON}}},
  };
  for (const Step& step : steps) {
    Recorder::Get().Clear();
    QtPress(dlg, Qt::Key_Tab, "\t", dlg);
    EXPECT_EQ(GetFocus(), step.focus);
    EXPECT_EQ(HeardSince({ok, cancel}, {BM_SETSTYLE}, {BM_SETSTYLE}), step.styles);
  }
  EXPECT_TRUE(SendMessage(ok, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(SendMessage(cancel, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
  DestroyWindow(dlg);
}

// A press on a child goes to its parents as WM_PARENTNOTIFY first, at the
// point in each parent's client area; WS_EX_NOPARENTNOTIFY stops it.
void CheckParentNotify() {
  HWND top = Top(WS_POPUP | WS_VISIBLE, RECT{60, 60, 360, 260});
  HWND child = Child(top, RECT{20, 20, 220, 170}, 1);
  HWND grandchild = Child(child, RECT{10, 10, 110, 60}, 2);
  HWND quiet = Child(child, RECT{10, 80, 110, 130}, 3, WS_EX_NOPARENTNOTIFY);
  JxPumpMessages();
  Recorder::Get().Clear();
  QtClick(grandchild, POINT{5, 7});
  std::vector<Heard> want{{child, WM_PARENTNOTIFY, WM_LBUTTONDOWN},
                          {top, WM_PARENTNOTIFY, WM_LBUTTONDOWN},
                          {grandchild, WM_LBUTTONDOWN, kAnyParam},
                          {grandchild, WM_LBUTTONUP, kAnyParam}};
  EXPECT_EQ(HeardSince({top, child, grandchild}, {WM_PARENTNOTIFY, WM_LBUTTONDOWN, WM_LBUTTONUP}, {WM_PARENTNOTIFY}),
            want);
  for (const Seen& s : Recorder::Get().All()) {
    if (s.msg != WM_PARENTNOTIFY) continue;
    if (s.hwnd == child) EXPECT_EQ(s.lParam, MAKELPARAM(15, 17));
    if (s.hwnd == top) EXPECT_EQ(s.lParam, MAKELPARAM(35, 37));
  }
  Recorder::Get().Clear();
  QtClick(quiet, POINT{5, 7});
  EXPECT_TRUE(HeardSince({top, child}, {WM_PARENTNOTIFY}, {}).empty());
  DestroyWindow(top);
}

// A press on a child of an inactive window: the parents hear of it before
// the child is asked about the activation and about the cursor, and they hear
// of it also when the answer eats the click.
void CheckPressOnAnInactiveWindow() {
  HWND top = Top(WS_POPUP | WS_VISIBLE, RECT{60, 60, 360, 260});
  HWND child = Child(top, RECT{20, 20, 220, 170}, 1);
  HWND grandchild = Child(child, RECT{10, 10, 110, 60}, 2);
  HWND other = Top(WS_POPUP | WS_VISIBLE, RECT{400, 60, 600, 260});
  const std::vector<UINT> keep{WM_PARENTNOTIFY, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN};
  for (LRESULT answer : {LRESULT{MA_ACTIVATE}, LRESULT{MA_ACTIVATEANDEAT}, LRESULT{MA_NOACTIVATEANDEAT}}) {
    SCOPED_TRACE(testing::Message() << "answer " << answer);
    SetActiveWindow(other);
    JxPumpMessages();
    ASSERT_EQ(GetActiveWindow(), other);
    Recorder::Get().React(grandchild, [answer](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_MOUSEACTIVATE) return false;
      *r = answer;
      return true;
    });
    Recorder::Get().Clear();
    QtMouse(grandchild, POINT{5, 7}, true);
    JxPumpMessages();
    std::vector<Heard> want{{child, WM_PARENTNOTIFY, WM_LBUTTONDOWN},
                            {top, WM_PARENTNOTIFY, WM_LBUTTONDOWN},
                            {grandchild, WM_MOUSEACTIVATE, kAnyParam},
                            {grandchild, WM_SETCURSOR, kAnyParam}};
    if (answer == MA_ACTIVATE) want.push_back({grandchild, WM_LBUTTONDOWN, kAnyParam});
    std::vector<Heard> heard = HeardSince({top, child, grandchild}, keep, {WM_PARENTNOTIFY});
    // The cursor question climbs to the parents; the child's own is the one that counts.
    std::erase_if(heard, [&](const Heard& h) { return h.msg == WM_SETCURSOR && h.hwnd != grandchild; });
    EXPECT_EQ(heard, want);
    EXPECT_EQ(GetActiveWindow(), answer == MA_NOACTIVATEANDEAT ? other : top);
    QtMouse(grandchild, POINT{5, 7}, false);
    JxPumpMessages();
  }
  Recorder::Get().React(grandchild, nullptr);
  DestroyWindow(other);
  DestroyWindow(top);
}

// A press by mouse, BM_CLICK or Space shows through BM_SETSTATE; Space holds
// the mouse as a press does. The parent hears BN_CLICKED last.
void CheckButtonStates() {
  HWND top = Top(WS_POPUP | WS_VISIBLE, RECT{60, 60, 360, 260});
  HWND button = CreateWindowEx(0, ButtonClass(), "Push", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10,
                               80, 24, top, reinterpret_cast<HMENU>(5), nullptr, nullptr);
  JxPumpMessages();
  const std::vector<Heard> press{{button, BM_SETSTATE, TRUE},
                                 {button, BM_SETSTATE, FALSE},
                                 {button, WM_CAPTURECHANGED, kAnyParam},
                                 {top, WM_COMMAND, MAKEWPARAM(5, BN_CLICKED)}};
  const std::vector<UINT> keep{BM_SETSTATE, WM_CAPTURECHANGED, WM_COMMAND};
  Recorder::Get().Clear();
  QtClick(button, CentreOf(button));
  EXPECT_EQ(HeardSince({top, button}, keep, {BM_SETSTATE, WM_COMMAND}), press);
  Recorder::Get().Clear();
  SendMessage(button, BM_CLICK, 0, 0);
  EXPECT_EQ(HeardSince({top, button}, keep, {BM_SETSTATE, WM_COMMAND}), press);
  ASSERT_EQ(GetFocus(), button);
  Recorder::Get().Clear();
  QtKey(top, true, Qt::Key_Space, " ");
  JxPumpMessages();
  EXPECT_EQ(GetCapture(), button);
  QtKey(top, false, Qt::Key_Space, " ");
  JxPumpMessages();
  EXPECT_EQ(GetCapture(), nullptr);
  std::vector<Heard> space{{button, WM_KEYDOWN, VK_SPACE}, {button, BM_SETSTATE, TRUE}, {button, WM_KEYUP, VK_SPACE}};
  space.insert(space.end(), press.begin() + 1, press.end());
  EXPECT_EQ(HeardSince({top, button}, {BM_SETSTATE, WM_CAPTURECHANGED, WM_COMMAND, WM_KEYDOWN, WM_KEYUP},
                       {BM_SETSTATE, WM_COMMAND, WM_KEYDOWN, WM_KEYUP}),
            space);
  DestroyWindow(top);
}

// A hidden or destroyed active window hears of its new place first and of
// its deactivation after; the last active window of the program hears
// WM_ACTIVATEAPP before WM_KILLFOCUS. A focused child that is destroyed is
// hidden first. A multi-line edit wants every key.
void CheckDeactivationOrder() {
  const std::vector<UINT> keep{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE,
                               WM_ACTIVATEAPP, WM_KILLFOCUS, WM_SHOWWINDOW, WM_DESTROY};
  HWND a = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 300, 200});
  HWND b = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{340, 40, 600, 200});
  ASSERT_EQ(GetActiveWindow(), b);
  Recorder::Get().Clear();
  ShowWindow(b, SW_HIDE);
  std::vector<Heard> hidden{{b, WM_SHOWWINDOW, FALSE},       {b, WM_WINDOWPOSCHANGING, kAnyParam},
                            {b, WM_WINDOWPOSCHANGED, kAnyParam}, {b, WM_NCACTIVATE, FALSE},
                            {b, WM_ACTIVATE, WA_INACTIVE},   {b, WM_KILLFOCUS, kAnyParam}};
  EXPECT_EQ(HeardSince({b}, keep, {WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE}), hidden);
  EXPECT_EQ(GetActiveWindow(), a);
  ShowWindow(b, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), b);
  Recorder::Get().Clear();
  DestroyWindow(b);
  std::vector<Heard> destroyed{{b, WM_WINDOWPOSCHANGING, kAnyParam}, {b, WM_WINDOWPOSCHANGED, kAnyParam},
                               {b, WM_NCACTIVATE, FALSE},          {b, WM_ACTIVATE, WA_INACTIVE},
                               {b, WM_KILLFOCUS, kAnyParam},       {b, WM_DESTROY, kAnyParam}};
  EXPECT_EQ(HeardSince({b}, keep, {WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE}), destroyed);
  // The last one: the program is no longer active, then the focus goes.
  HWND child = Child(a, RECT{10, 10, 60, 40}, 7);
  SetFocus(child);
  Recorder::Get().Clear();
  ShowWindow(a, SW_HIDE);
  std::vector<Heard> last{{a, WM_SHOWWINDOW, FALSE},       {a, WM_WINDOWPOSCHANGING, kAnyParam},
                          {a, WM_WINDOWPOSCHANGED, kAnyParam}, {a, WM_NCACTIVATE, FALSE},
                          {a, WM_ACTIVATE, WA_INACTIVE},   {a, WM_ACTIVATEAPP, FALSE},
                          {child, WM_KILLFOCUS, kAnyParam}};
  EXPECT_EQ(HeardSince({a, child}, keep, {WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP}), last);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  // A focused child that is destroyed: hidden (and unfocused) before it goes.
  ShowWindow(a, SW_SHOW);
  SetFocus(child);
  Recorder::Get().Clear();
  DestroyWindow(child);
  std::vector<Heard> gone{{child, WM_SHOWWINDOW, FALSE}, {child, WM_KILLFOCUS, kAnyParam}, {child, WM_DESTROY, kAnyParam}};
  EXPECT_EQ(HeardSince({child}, {WM_SHOWWINDOW, WM_KILLFOCUS, WM_DESTROY}, {WM_SHOWWINDOW}), gone);
  EXPECT_EQ(GetFocus(), a);
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 80, 40, a, nullptr, nullptr,
                             nullptr);
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0), 0x8D);
  DestroyWindow(a);
}

}  // namespace uitest
