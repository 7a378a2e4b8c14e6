// The Qt presenter on Qt's offscreen platform: one Qt window per visible
// top-level window, following it; Qt's input comes back as messages.
#include "UiTestWindows.h"
#include "UiWindowsOrder.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/RichEditControl.h"
#include "platform/win/Folders.h"
#include "platform/win/Resources.h"
#include "support/Deadline.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRasterWindow>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace uitest {
namespace {

// Drives the Qt presenter from both sides: calls on the program's windows are checked on the
// QWindow behind them, and Qt events sent to that QWindow are checked as the messages the windows
// recorded. The fixture puts the Qt presenter in place for a test and the Null one back after it.
// Qt input is followed by a pump before its messages are read, and the shared Recorder is cleared
// just before the input under test. The Check functions run in tests of their own and again, one
// after another, in ARealWindowShowsWhatItDrew, so each has to leave its window usable.
class UiQtPresenter : public UiTest {
 protected:
  void SetUp() override {
    // The final 0 keeps a platform already named in the environment, so the same tests can run on
    // a real desktop. It has to be set before Qt's application object is made, because Qt picks
    // its platform then.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiTest::SetUp();
    presenter_ = JxUsePresenter(JxPresenterKind::Qt);
  }
  void TearDown() override {
    // The base class cleans up while the Qt presenter is still in place; the Null one comes back
    // only after that.
    UiTest::TearDown();
    JxUsePresenter(JxPresenterKind::Null);
  }
  JxPresenter* presenter_ = nullptr;
};

// Serves messages and Qt's events until `done` holds or the deadline passes
// (a real window manager answers in its own time).
template <typename Done>
bool PumpUntil(Done done) {
  // Messages are pumped while waiting, since the conditions callers wait for come true through
  // them. The result says whether `done` held in time, so callers assert it where going on would
  // be pointless.
  return jxtest::PollUntil(done, [] { JxPumpMessages(); });
}

// `held` is the set of buttons down after the event: LeftButton for a press, NoButton for a
// release or a plain move. The global point is worked out from where the Qt window stands at that
// moment, so the helper stays right after a move. sendEvent delivers before it returns, which is
// why the event can live on the stack.
void SendMouse(QWindow* qw, QEvent::Type type, QPointF local, Qt::MouseButtons held) {
  QPointF global = local + QPointF(qw->position());
  QMouseEvent e(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
  QGuiApplication::sendEvent(qw, &e);
}

// The cases a real window must pass as well; each returns with the window as it found it.

// Qt gives a second click as a press followed by a double-click event: the
// window hears DOWN, UP, DBLCLK, UP, as Windows delivers them.
void CheckDoubleClick(HWND h, QWindow* qw) {
  Recorder::Get().Clear();
  SendMouse(qw, QEvent::MouseButtonPress, QPointF(10, 20), Qt::LeftButton);
  SendMouse(qw, QEvent::MouseButtonRelease, QPointF(10, 20), Qt::NoButton);
  // This press must not be heard as one more WM_LBUTTONDOWN. The five Qt events come out as four
  // messages, this press and the double-click event together giving the single WM_LBUTTONDBLCLK.
  SendMouse(qw, QEvent::MouseButtonPress, QPointF(10, 20), Qt::LeftButton);
  SendMouse(qw, QEvent::MouseButtonDblClick, QPointF(10, 20), Qt::LeftButton);
  SendMouse(qw, QEvent::MouseButtonRelease, QPointF(10, 20), Qt::NoButton);
  JxPumpMessages();
  EXPECT_EQ(Recorder::Get().Ids(h, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

// Another program's window takes the activation: the active window is told
// (NCACTIVATE, ACTIVATE inactive, ACTIVATEAPP, KILLFOCUS) and nothing stays
// active; a click brings it back.
void CheckDeactivationByAnotherProgram(HWND h, QWindow* qw) {
  // The program and Qt have to agree on who is active before the test starts; without that there
  // might be no activation to take away, and nothing would be recorded.
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == h && QGuiApplication::focusWindow() == qw; }));
  Recorder::Get().Clear();
  QRasterWindow other;  // stands for a window of another program
  other.setGeometry(QRect(qw->x() + qw->width() + 20, qw->y(), 80, 60));
  other.show();
  // The presenter did not make this window, so to it the focus leaves the program altogether,
  // although `other` lives in the same process.
  other.requestActivate();
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
  // The wParam is kept because it tells the direction: FALSE and WA_INACTIVE mean leaving, and 0
  // with WM_KILLFOCUS means that no window of the program takes the focus. WM_SETFOCUS is
  // collected too, so that a stray one breaks the comparison.
  std::vector<std::pair<UINT, WPARAM>> seq;
  for (auto& s : Recorder::Get().All())
    if (s.hwnd == h && (s.msg == WM_NCACTIVATE || s.msg == WM_ACTIVATE || s.msg == WM_ACTIVATEAPP ||
                        s.msg == WM_KILLFOCUS || s.msg == WM_SETFOCUS))
      seq.emplace_back(s.msg, s.wParam);
  EXPECT_EQ(seq, (std::vector<std::pair<UINT, WPARAM>>{
                     {WM_NCACTIVATE, FALSE}, {WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}, {WM_KILLFOCUS, 0}}));
  EXPECT_EQ(GetFocus(), nullptr);
  other.hide();
  Recorder::Get().Clear();
  // The click goes straight to the Qt window, and the presenter has to make the window active from
  // it and give it the focus again.
  SendMouse(qw, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
  SendMouse(qw, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::NoButton);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == h; }));
  EXPECT_EQ(GetFocus(), h);
  // The record was cleared after the deactivation, so this one message belongs to the return; two
  // would mean the program was told twice of a single activation.
  EXPECT_EQ(Recorder::Get().Ids(h, {WM_ACTIVATEAPP}).size(), 1u);
}

// The window manager moves the window: it stays where it was put, also after
// it paints again.
void CheckMoveByWindowManager(HWND h, QWindow* qw) {
  RECT before;
  GetWindowRect(h, &before);
  // The offsets differ in x and y, so a swapped or dropped coordinate shows.
  const QPoint to(before.left + 37, before.top + 23);
  Recorder::Get().Clear();
  qw->setPosition(to);
  EXPECT_TRUE(PumpUntil([&] {
    RECT r;
    GetWindowRect(h, &r);
    return r.left == to.x() && r.top == to.y();
  }));
  EXPECT_FALSE(Recorder::Get().Ids(h, {WM_MOVE}).empty());
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  // The extra rounds leave time for a late move back. If painting pushed an old position to Qt,
  // the window would jump back here and the checks below would see it.
  for (int i = 0; i < 20; ++i) JxPumpMessages();
  EXPECT_EQ(qw->position(), to);
  RECT after;
  GetWindowRect(h, &after);
  EXPECT_EQ(after.left, to.x());
  // A move must leave the width alone.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

// The pointer leaves for the desktop: the tracked window hears WM_MOUSELEAVE
// and the pointer is no longer reported over the window.
void CheckLeaveForTheDesktop(HWND h, QWindow* qw) {
  // The move puts the pointer over the window first. TME_LEAVE asked for a window the pointer is
  // not over gives WM_MOUSELEAVE at once, and the test would then pass without any leaving.
  SendMouse(qw, QEvent::MouseMove, QPointF(30, 30), Qt::NoButton);
  JxPumpMessages();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, h, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  Recorder::Get().Clear();
  // The target lies 40 pixels beyond the bottom right corner. The cursor is moved before the Leave
  // event is sent, so that the presenter finds the pointer outside when it handles the event.
  const QPoint away = qw->geometry().bottomRight() + QPoint(40, 40);
  QCursor::setPos(qw->screen(), away);
  QEvent leave(QEvent::Leave);
  QGuiApplication::sendEvent(qw, &leave);
  EXPECT_TRUE(PumpUntil([&] { return !Recorder::Get().Ids(h, {WM_MOUSELEAVE}).empty(); }));
  // One TrackMouseEvent request is good for one WM_MOUSELEAVE, so a second message would be wrong.
  EXPECT_EQ(Recorder::Get().Ids(h, {WM_MOUSELEAVE}).size(), 1u);
  POINT pos;
  GetCursorPos(&pos);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_FALSE(PtInRect(&r, pos));
}

// Without a sizing frame the Qt window has one size and an offered size
// changes nothing; with one, the window takes it.
void CheckFixedFrame(HWND fixed, HWND sizable) {
  QWindow* qf = JxPresenterWindow(fixed);
  QWindow* qs = JxPresenterWindow(sizable);
  ASSERT_NE(qf, nullptr);
  ASSERT_NE(qs, nullptr);
  RECT r;
  GetWindowRect(fixed, &r);
  const QSize size(r.right - r.left, r.bottom - r.top);
  // A Qt window has a fixed size when its smallest and largest sizes are equal; a window manager
  // then offers no resizing.
  EXPECT_EQ(qf->minimumSize(), size);
  EXPECT_EQ(qf->maximumSize(), size);
  // This is the largest size a QWindow has when none was set, so it means "no limit".
  EXPECT_EQ(qs->maximumSize(), QSize((1 << 24) - 1, (1 << 24) - 1));
  // The event only reports a new size, 50 wider and 30 higher, without resizing the QWindow. What
  // is tested is the presenter's answer to the report: the fixed window keeps its rectangle, while
  // the sizable one below takes on both differences.
  QResizeEvent offered(size + QSize(50, 30), size);
  QGuiApplication::sendEvent(qf, &offered);
  JxPumpMessages();
  RECT now;
  GetWindowRect(fixed, &now);
  EXPECT_EQ(now.right - now.left, size.width());
  EXPECT_EQ(now.bottom - now.top, size.height());
  GetWindowRect(sizable, &r);
  const QSize had(r.right - r.left, r.bottom - r.top);
  QResizeEvent grown(had + QSize(50, 30), had);
  QGuiApplication::sendEvent(qs, &grown);
  JxPumpMessages();
  GetWindowRect(sizable, &now);
  EXPECT_EQ(now.right - now.left, had.width() + 50);
  EXPECT_EQ(now.bottom - now.top, had.height() + 30);
}

// Holds the control ids of the WM_COMMAND messages in the order they came. It is global because
// the dialog procedure is a plain function with no link to the test, so each use has to clear it
// first. The notification code is not kept, so an edit field's notifications land here under its
// id as well.
std::vector<int> g_altCommands;
// TRUE for WM_INITDIALOG lets the dialog place the first focus itself; FALSE for the rest leaves
// them to its default handling. A button press is only noted and ends nothing, so the dialog stays
// open until the test destroys it.
INT_PTR AltDialogProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND) g_altCommands.push_back(LOWORD(wParam));
  return msg == WM_INITDIALOG;
}

// A dialog without an owner opens centred on the work area, and Alt with a
// button's "&" letter, typed at its window, presses that button.
void CheckOwnerlessDialogAndMnemonics() {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.x = 0;
  t.y = 0;
  t.cx = 160;
  t.cy = 60;
  t.caption = "Letters";
  for (auto [id, text, x] : {std::tuple{IDYES, "&Yes", 10}, std::tuple{IDNO, "&No", 60}, std::tuple{IDCANCEL, "Cancel", 110}}) {
    DLGITEMTEMPLATE item;
    item.className = "Button";
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    item.x = static_cast<short>(x);
    item.y = 30;
    item.cx = 40;
    item.cy = 14;
    item.text = text;
    t.items.push_back(item);
  }
  g_altCommands.clear();
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, AltDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  RECT area{}, r{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(dlg, &r);
  // Left plus right is twice the centre, so the sums can be compared without halving. A difference
  // of 2 in the sum allows the centre to be one pixel off; an area from 0 to 800 and a dialog from
  // 250 to 550 both give 800.
  EXPECT_NEAR(r.left + r.right, area.left + area.right, 2);
  EXPECT_NEAR(r.top + r.bottom, area.top + area.bottom, 2);
  ASSERT_TRUE(PumpUntil([&] { return JxPresenterWindow(dlg) != nullptr; }));
  QWindow* qw = JxPresenterWindow(dlg);
  auto serve = [dlg] {
    MSG msg;
    // IsDialogMessage has to see each message first, because it turns Alt letters, Return and
    // Escape into button presses. A message it has handled must not be dispatched again, or the
    // key would act twice.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessage(dlg, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  for (auto [key, letter, expected] : {std::tuple{Qt::Key_N, "n", IDNO}, std::tuple{Qt::Key_Y, "y", IDYES}}) {
    // The whole chord is sent in order: Alt down, the letter down and up with Alt held, then Alt
    // up without a modifier. Without the last event Alt would still count as held when the next
    // letter comes.
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QGuiApplication::sendEvent(qw, &altDown);
    QKeyEvent down(QEvent::KeyPress, key, Qt::AltModifier, QString::fromLatin1(letter));
    QGuiApplication::sendEvent(qw, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::AltModifier, QString::fromLatin1(letter));
    QGuiApplication::sendEvent(qw, &up);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QGuiApplication::sendEvent(qw, &altUp);
    serve();
    // This stops the test on an empty list, since back() may only be called when there is an
    // element.
    ASSERT_FALSE(g_altCommands.empty()) << letter;
    EXPECT_EQ(g_altCommands.back(), expected) << letter;
  }
  DestroyWindow(dlg);
  JxPumpMessages();
}

TEST_F(UiQtPresenter, OwnerlessDialogsOpenCentredAndAltLettersPressButtons) {
  CheckOwnerlessDialogAndMnemonics();
}

// Alt+F4 over the active window: the window manager takes F4 and the release
// of Alt with it. The question that opens hears its keys without Alt: its
// name field takes the letters, Return, keypad Enter and Escape answer it.
TEST_F(UiQtPresenter, AnAltReleaseTheProgramNeverHeardHoldsNoAltForTheQuestionItOpened) {
  HWND main = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 640, 440});
  ASSERT_TRUE(PumpUntil([&] { return JxPresenterWindow(main) != nullptr; }));
  // The main window holds activation and focus, so that Alt goes down in it and the question then
  // takes both away from it.
  SetActiveWindow(main);
  SetFocus(main);
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  t.cx = 160;
  t.cy = 60;
  t.caption = "Close";
  // The casts give the three tuples the same type, which a braced list in a range loop needs. The
  // edit comes first and is therefore the first tab stop.
  for (auto [id, cls, style, text, x] :
       {std::tuple{100, "Edit", static_cast<DWORD>(WS_BORDER | ES_AUTOHSCROLL), "", 10}, std::tuple{IDOK, "Button", static_cast<DWORD>(BS_DEFPUSHBUTTON), "OK", 60},
        std::tuple{IDCANCEL, "Button", static_cast<DWORD>(BS_PUSHBUTTON), "Cancel", 110}}) {
    DLGITEMTEMPLATE item;
    item.className = cls;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | static_cast<DWORD>(style);
    item.x = static_cast<short>(x);
    item.y = 30;
    item.cx = 40;
    item.cy = 14;
    item.text = text;
    t.items.push_back(item);
  }
  auto send = [](QWindow* qw, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const char* text = "") {
    QKeyEvent e(type, key, mods, QString::fromLatin1(text));
    QGuiApplication::sendEvent(qw, &e);
  };
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers mods;
    int answer;
  };
  // Each round opens a fresh question with Alt left down again. Return and keypad Enter press the
  // default button and answer IDOK, Escape answers IDCANCEL.
  for (const Case& c : {Case{"Return", Qt::Key_Return, Qt::NoModifier, IDOK},
                        Case{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, IDOK},
                        Case{"Escape", Qt::Key_Escape, Qt::NoModifier, IDCANCEL}}) {
    SCOPED_TRACE(c.what);
    // Only the press is sent and no release follows, just as when the window manager keeps the
    // release for itself. The assertion below makes sure that Alt counts as held; if it did not,
    // the rest would prove nothing.
    send(JxPresenterWindow(main), QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    JxPumpMessages();
    // The top bit of GetKeyState's result means "down", so a negative value is a held key and 0 or
    // more a released one.
    ASSERT_LT(GetKeyState(VK_MENU), 0);
    g_altCommands.clear();
    HWND dlg = CreateDialogIndirectParam(nullptr, &t, main, AltDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    // The owner is disabled while the question is open, as a modal dialog does it.
    EnableWindow(main, FALSE);
    ASSERT_TRUE(PumpUntil([&] { return JxPresenterWindow(dlg) != nullptr; }));
    QWindow* qw = JxPresenterWindow(dlg);
    auto serve = [dlg] {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessage(dlg, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    };
    serve();
    // The dialog procedure answered TRUE to WM_INITDIALOG, so the focus goes to the first tab
    // stop, the edit with id 100. The typed letter relies on this.
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 100));
    // The event carries no Alt modifier, which is the only sign that Alt was released. If Alt
    // still counted as held, the letter would come as a system key and be looked up as a mnemonic
    // instead of reaching the field.
    send(qw, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    serve();
    send(qw, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    serve();
    char typed[16] = "";
    GetWindowText(GetDlgItem(dlg, 100), typed, sizeof typed);
    EXPECT_STREQ(typed, "a");
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    send(qw, QEvent::KeyPress, c.key, c.mods);
    serve();
    send(qw, QEvent::KeyRelease, c.key, c.mods);
    serve();
    // The edit's notifications also arrive as WM_COMMAND, with id 100, so only the two button ids
    // are kept. The list must hold exactly one answer: a key that pressed its button twice would
    // fail too.
    std::vector<int> answers;
    for (int id : g_altCommands)
      if (id == IDOK || id == IDCANCEL) answers.push_back(id);
    EXPECT_EQ(answers, std::vector<int>{c.answer});
    // The owner is enabled before the question is destroyed, so that the activation can go back to
    // it; a disabled window would be passed over for another.
    EnableWindow(main, TRUE);
    DestroyWindow(dlg);
    JxPumpMessages();
  }
}

TEST_F(UiQtPresenter, ChoosingAutomaticallyWithoutADisplayGivesNull) {
  // The offscreen platform is no display.
  EXPECT_STREQ(JxUsePresenter(JxPresenterKind::Auto)->Name(), "null");
  // Asked for by kind, the Qt presenter starts even on the platform that the automatic choice
  // turns down.
  EXPECT_STREQ(JxUsePresenter(JxPresenterKind::Qt)->Name(), "qt");
  EXPECT_STREQ(JxCurrentPresenter()->Name(), "qt");
}

// This is a plain TEST because the fixture would start the Qt presenter before the shape is set.
// It therefore has to destroy its window and put back the arrow and the Null presenter itself.
TEST(UiQtPresenterStart, TheFirstWindowShowsTheShapeSetBeforeThePresenterStarted) {
  // A shape set while nothing was shown on the desktop is the one the pointer
  // takes over the first window.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Null);
  SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  JxUsePresenter(JxPresenterKind::Qt);
  HWND h = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 60, 200, 100, nullptr, nullptr, nullptr,
                          nullptr);
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(h);
  ASSERT_NE(qw, nullptr);
  EXPECT_EQ(qw->cursor().shape(), Qt::IBeamCursor);
  DestroyWindow(h);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  JxUsePresenter(JxPresenterKind::Null);
}

TEST_F(UiQtPresenter, CursorShapesReachTheQtWindows) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(h);
  ASSERT_NE(qw, nullptr);
  struct Case {
    LPCTSTR id;
    Qt::CursorShape shape;
  };
  const Case cases[] = {
      {IDC_IBEAM, Qt::IBeamCursor},      {IDC_WAIT, Qt::WaitCursor},           {IDC_CROSS, Qt::CrossCursor},
      {IDC_SIZEWE, Qt::SizeHorCursor},   {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZENWSE, Qt::SizeFDiagCursor},
      {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEALL, Qt::SizeAllCursor},  {IDC_HAND, Qt::PointingHandCursor},
      {IDC_NO, Qt::ForbiddenCursor},     {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_ARROW, Qt::ArrowCursor},
  };
  for (const Case& c : cases) {
    HCURSOR cur = LoadCursor(nullptr, c.id);
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, c.id), cur);  // one handle per shape
    SetCursor(cur);
    EXPECT_EQ(GetCursor(), cur);
    // No messages are pumped between SetCursor and this check, so the shape has to reach a window
    // already shown within the call.
    EXPECT_EQ(qw->cursor().shape(), c.shape) << reinterpret_cast<uintptr_t>(c.id);
  }
  // A window shown later starts with the current shape.
  SetCursor(LoadCursor(nullptr, IDC_HAND));
  HWND later = MakeTop(WS_POPUP | WS_VISIBLE, RECT{300, 60, 400, 160});
  JxPumpMessages();
  ASSERT_NE(JxPresenterWindow(later), nullptr);
  EXPECT_EQ(JxPresenterWindow(later)->cursor().shape(), Qt::PointingHandCursor);
  // No cursor, or a hidden one, shows nothing.
  SetCursor(nullptr);
  EXPECT_EQ(qw->cursor().shape(), Qt::BlankCursor);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // ShowCursor counts, and the cursor shows while the count is 0 or more. FALSE takes it from 0 to
  // -1 and hides it; TRUE brings it back to 0, and the arrow returns without another SetCursor.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(qw->cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(qw->cursor().shape(), Qt::ArrowCursor);
  // The program's own cursor resources are not there: no handle.
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(534)), nullptr);
  EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(0x400000), IDC_ARROW), nullptr);
}

TEST_F(UiQtPresenter, ClassCursorsFollowThePointer) {
  // WM_SETCURSOR's default sets the class cursor: the I-beam over an edit field.
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, h, nullptr, nullptr, nullptr);
  HWND button = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE, 10, 40, 100, 20, h, nullptr, nullptr, nullptr);
  JxPumpMessages();
  // The points are the window's corner (50, 60) plus a place inside it. (20, 15) lies in the edit,
  // which spans 10 to 30 downwards, and (20, 45) below lies in the button, which spans 40 to 60.
  JxMoveMouse(POINT{50 + 20, 60 + 15});
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(JxPresenterWindow(h)->cursor().shape(), Qt::IBeamCursor);
  JxMoveMouse(POINT{50 + 20, 60 + 45});
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(JxPresenterWindow(h)->cursor().shape(), Qt::ArrowCursor);
  DestroyWindow(edit);
  DestroyWindow(button);
}

TEST_F(UiQtPresenter, UpdateLayeredWindowMovesAndFadesTheQtWindow) {
  HWND h = CreateWindowEx(WS_EX_LAYERED, RecorderClass(), "layered", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                          nullptr, nullptr, nullptr);
  JxPumpMessages();
  HDC screen = GetDC(nullptr);
  HDC src = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 64, 48);
  HGDIOBJ old = SelectObject(src, bmp);
  RECT all{0, 0, 64, 48};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(src, &all, blue);
  POINT at{120, 90}, from{0, 0};
  SIZE size{64, 48};
  // The third value is the alpha for the whole window, and the 0 after it says that the bitmap has
  // no alpha of its own. 128 of 255 is about 0.502, which the opacity check below meets within its
  // 0.01.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(UpdateLayeredWindow(h, screen, &at, &size, src, &from, 0, &blend, ULW_ALPHA));
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(h);
  ASSERT_NE(qw, nullptr);
  // The window was made 10 by 10 at the corner of the screen, so both place and size must come
  // from the `at` and `size` given to UpdateLayeredWindow.
  EXPECT_EQ(qw->geometry(), QRect(120, 90, 64, 48));
  EXPECT_NEAR(qw->opacity(), 128 / 255.0, 0.01);
  // The old bitmap goes back into the DC first, because a bitmap cannot be deleted while it is
  // selected.
  SelectObject(src, old);
  DeleteObject(bmp);
  DeleteObject(blue);
  DeleteDC(src);
  ReleaseDC(nullptr, screen);
}

TEST_F(UiQtPresenter, TopLevelWindowsGetAQtWindowThatFollowsThem) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  HWND hidden = MakeTop(WS_POPUP, RECT{0, 0, 10, 10});
  HWND child = MakeChild(h, RECT{0, 0, 20, 20});
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(h);
  ASSERT_NE(qw, nullptr);
  EXPECT_TRUE(qw->isVisible());
  EXPECT_EQ(qw->geometry(), QRect(50, 60, 200, 100));
  EXPECT_EQ(JxPresenterWindow(hidden), nullptr);
  EXPECT_EQ(JxPresenterWindow(child), nullptr);  // children are drawn inside their top-level window
  SetWindowText(h, "Mixer");
  // The null second argument is ignored because of SWP_NOZORDER. Title and geometry are checked
  // without a pump, so both have to follow within the calls.
  SetWindowPos(h, nullptr, 70, 80, 300, 120, SWP_NOZORDER);
  EXPECT_EQ(qw->title(), "Mixer");
  EXPECT_EQ(qw->geometry(), QRect(70, 80, 300, 120));
  // Hiding keeps the Qt window and only makes it invisible, so qw can still be asked. After
  // DestroyWindow the lookup gives null, and qw is not used again.
  ShowWindow(h, SW_HIDE);
  EXPECT_FALSE(qw->isVisible());
  DestroyWindow(h);
  EXPECT_EQ(JxPresenterWindow(h), nullptr);
}

TEST_F(UiQtPresenter, QtInputArrivesAsMessages) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(h);
  ASSERT_NE(qw, nullptr);
  Recorder::Get().Clear();
  // With the window at (50, 60), the local point (10, 20) is (60, 80) on the screen. The messages
  // below have to carry the local point in lParam, not the one on the screen.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(60, 80), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QGuiApplication::sendEvent(qw, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 20), QPointF(60, 80), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QGuiApplication::sendEvent(qw, &release);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
  QGuiApplication::sendEvent(qw, &key);
  QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, "z");
  QGuiApplication::sendEvent(qw, &keyUp);
  JxPumpMessages();
  std::vector<std::pair<UINT, LPARAM>> got;
  for (auto& s : Recorder::Get().All())
    if (s.hwnd == h && (s.msg == WM_LBUTTONDOWN || s.msg == WM_LBUTTONUP)) got.emplace_back(s.msg, s.lParam);
  EXPECT_EQ(got, (std::vector<std::pair<UINT, LPARAM>>{{WM_LBUTTONDOWN, MAKELPARAM(10, 20)},
                                                        {WM_LBUTTONUP, MAKELPARAM(10, 20)}}));
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (auto& s : Recorder::Get().All())
    if (s.hwnd == h && (s.msg == WM_KEYDOWN || s.msg == WM_CHAR || s.msg == WM_KEYUP)) keys.emplace_back(s.msg, s.wParam);
  // The key messages carry the key's code, the capital 'Z', whether or not Shift is held; the
  // character between them is the lower-case 'z' from the event's text.
  EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'Z'}, {WM_CHAR, 'z'}, {WM_KEYUP, 'Z'}}));
  // Closing the Qt window asks the window to close, as the close box would.
  qw->close();
  JxPumpMessages();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(Recorder::Get().Ids(nullptr, {WM_SYSCOMMAND, WM_CLOSE}), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
}

// One keystroke as Qt reports it. Key and text are kept apart because Qt names a shifted symbol by
// the symbol: "@" comes as Key_At with Shift, not as Key_2.
struct TypedKey {
  int key;
  const char* text;  // UTF-8
  Qt::KeyboardModifiers mods;
};

// Sends the key down and up with the same text and then pumps, so the control has taken the
// character before the next key is sent.
void SendTypedKey(QWindow* qw, const TypedKey& k) {
  QKeyEvent down(QEvent::KeyPress, k.key, k.mods, QString::fromUtf8(k.text));
  QGuiApplication::sendEvent(qw, &down);
  QKeyEvent up(QEvent::KeyRelease, k.key, k.mods, QString::fromUtf8(k.text));
  QGuiApplication::sendEvent(qw, &up);
  JxPumpMessages();
}

// Every key that carries text types it, shifted symbols and letters outside
// ASCII as well as letters, digits and the editing keys.
TEST_F(UiQtPresenter, KeysTypeTheirTextIntoEditsAndRichEdits) {
  // The rich edit class has to be registered before the window of that class is created below.
  ASSERT_TRUE(JxInitRichEditClasses());
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
  const std::vector<TypedKey> keys = {
      {Qt::Key_P, "p", none},           {Qt::Key_A, "A", shift},          {Qt::Key_2, "2", none},
      {Qt::Key_At, "@", shift},         {Qt::Key_Exclam, "!", shift},     {Qt::Key_QuoteDbl, "\"", shift},
      {Qt::Key_NumberSign, "#", shift}, {Qt::Key_Dollar, "$", shift},     {Qt::Key_Percent, "%", shift},
      {Qt::Key_Ampersand, "&", shift},  {Qt::Key_ParenLeft, "(", shift},  {Qt::Key_ParenRight, ")", shift},
      {Qt::Key_Asterisk, "*", shift},   {Qt::Key_AsciiCircum, "^", shift}, {Qt::Key_BraceLeft, "{", shift},
      {Qt::Key_BraceRight, "}", shift}, {Qt::Key_Bar, "|", shift},        {Qt::Key_AsciiTilde, "~", shift},
      {Qt::Key_Apostrophe, "'", none},  {Qt::Key_QuoteLeft, "`", none},   {Qt::Key_Colon, ":", shift},
      {Qt::Key_Plus, "+", shift},       {Qt::Key_Underscore, "_", shift}, {Qt::Key_Question, "?", shift},
      {Qt::Key_Adiaeresis, "\xC3\xA4", none}, {Qt::Key_Odiaeresis, "\xC3\xB6", none},
      {Qt::Key_Udiaeresis, "\xC3\xBC", none}, {Qt::Key_Eacute, "\xC3\xA9", none},
      {Qt::Key_Space, " ", none},       {Qt::Key_X, "x", none},           {Qt::Key_Backspace, "\b", none}};
  // The list ends with "x" and Backspace, which cancel each other out, so the expected text stops
  // at the space. The four accented letters take two UTF-8 bytes each and must come back from the
  // control in the same form.
  const std::string typed = "pA2@!\"#$%&()*^{}|~'`:+_?\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA9 ";
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 450, 260});
  HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 380, 24, top, nullptr,
                             nullptr, nullptr);
  HWND rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 50, 380, 24, top, nullptr, nullptr,
                             nullptr);
  ASSERT_TRUE(edit && rich);
  ASSERT_TRUE(PumpUntil([&] { return JxPresenterWindow(top) != nullptr; }));
  QWindow* qw = JxPresenterWindow(top);
  for (HWND control : {edit, rich}) {
    SetFocus(control);
    JxPumpMessages();
    for (const TypedKey& k : keys) SendTypedKey(qw, k);
    char text[256] = {};
    GetWindowText(control, text, sizeof text);
    EXPECT_EQ(std::string(text), typed) << (control == edit ? "edit" : "rich edit");
    // Ctrl+A still reaches the control as a chord: all is chosen, and a
    // letter typed then stands alone.
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QGuiApplication::sendEvent(qw, &ctrlDown);
    // Qt gives Ctrl+A the control character 1 as its text. It must act as a command and leave no
    // character in the control, and the Ctrl events around it are what make the key count as a
    // chord.
    SendTypedKey(qw, {Qt::Key_A, "\x01", Qt::ControlModifier});
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QGuiApplication::sendEvent(qw, &ctrlUp);
    // If Ctrl still counted as held, or not everything were selected, the text would not be this
    // single letter.
    SendTypedKey(qw, {Qt::Key_Z, "z", none});
    GetWindowText(control, text, sizeof text);
    EXPECT_EQ(std::string(text), "z") << (control == edit ? "edit" : "rich edit");
  }
  // Callers reading key codes hear each shifted symbol on its own key and a
  // letter without a key as the packet, down and up alike.
  SetFocus(top);
  JxPumpMessages();
  Recorder::Get().Clear();
  SendTypedKey(qw, {Qt::Key_At, "@", shift});
  SendTypedKey(qw, {Qt::Key_Adiaeresis, "\xC3\xA4", none});
  std::vector<std::pair<UINT, WPARAM>> heard;
  for (auto& s : Recorder::Get().All())
    if (s.hwnd == top && (s.msg == WM_KEYDOWN || s.msg == WM_CHAR || s.msg == WM_KEYUP)) heard.emplace_back(s.msg, s.wParam);
  // "@" is heard on the key '2', which carries it with Shift. The letter without a key comes as
  // 0xE7, VK_PACKET, with 0xE4, its Unicode value, as the character. The up repeats the code of
  // the down, so a caller that pairs the two sees no key left hanging.
  EXPECT_EQ(heard, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, '2'}, {WM_CHAR, '@'}, {WM_KEYUP, '2'},
                                                         {WM_KEYDOWN, 0xE7}, {WM_CHAR, 0xE4}, {WM_KEYUP, 0xE7}}));
  DestroyWindow(top);
  JxPumpMessages();
}

TEST_F(UiQtPresenter, ADoubleClickIsDownUpDoubleClickUp) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  ASSERT_NE(JxPresenterWindow(h), nullptr);
  CheckDoubleClick(h, JxPresenterWindow(h));
}

TEST_F(UiQtPresenter, ActivationTakenByAnotherProgramDeactivates) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  ASSERT_NE(JxPresenterWindow(h), nullptr);
  CheckDeactivationByAnotherProgram(h, JxPresenterWindow(h));
  // Between two of the program's windows the activation just moves: the
  // application stays active.
  HWND b = MakeTop(WS_POPUP | WS_VISIBLE, RECT{300, 60, 400, 160});
  // Waiting until Qt has moved its focus to the new window keeps late events of that change out of
  // the record cleared next.
  ASSERT_TRUE(PumpUntil([&] { return QGuiApplication::focusWindow() == JxPresenterWindow(b); }));
  Recorder::Get().Clear();
  SetActiveWindow(h);
  PumpUntil([&] { return QGuiApplication::focusWindow() == JxPresenterWindow(h); });
  EXPECT_EQ(GetActiveWindow(), h);
  // Focus going from b to h leaves one window but not the program, so no WM_ACTIVATEAPP may be
  // heard, neither for leaving nor for coming back.
  EXPECT_TRUE(Recorder::Get().Ids(nullptr, {WM_ACTIVATEAPP}).empty());
}

TEST_F(UiQtPresenter, AMoveByTheWindowManagerStays) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  ASSERT_NE(JxPresenterWindow(h), nullptr);
  CheckMoveByWindowManager(h, JxPresenterWindow(h));
}

TEST_F(UiQtPresenter, LeavingForTheDesktopIsTold) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  ASSERT_NE(JxPresenterWindow(h), nullptr);
  CheckLeaveForTheDesktop(h, JxPresenterWindow(h));
}

TEST_F(UiQtPresenter, WindowsWithoutASizingFrameKeepTheirSize) {
  HWND fixed = MakeTop(WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{50, 60, 250, 160});
  HWND sizable = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{300, 60, 500, 160});
  JxPumpMessages();
  CheckFixedFrame(fixed, sizable);
  // A size set by the program itself still reaches the fixed window.
  SetWindowPos(fixed, nullptr, 0, 0, 220, 130, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Qt's limits have to move along with the new size; left at the old one, they would hold the
  // window back. That is why the maximum is checked as well.
  EXPECT_EQ(JxPresenterWindow(fixed)->size(), QSize(220, 130));
  EXPECT_EQ(JxPresenterWindow(fixed)->maximumSize(), QSize(220, 130));
}

TEST_F(UiQtPresenter, PostsFromOtherThreadsWakeTheWaitingLoop) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
  // The post may come before or during the wait in GetMessage. If it did not wake the loop, the
  // test would hang here instead of failing.
  std::thread poster([h] { PostMessage(h, WM_USER + 7, 0, 0); });
  MSG m;
  // Other messages, such as the first paint, may come before the posted one; they are dispatched
  // until it arrives.
  do {
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    DispatchMessage(&m);
  } while (m.message != WM_USER + 7);
  poster.join();
}

TEST_F(UiQtPresenter, ARealWindowShowsWhatItDrew) {
  WNDCLASS wc{};
  // A registered class stays for the life of the process, so a repeated run finds it and must not
  // register it again.
  if (!GetClassInfo(nullptr, "UiQtGreen", &wc)) {
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(RGB(0, 200, 0));
    wc.lpszClassName = "UiQtGreen";
    RegisterClass(&wc);
  }
  HWND h = CreateWindowEx(0, "UiQtGreen", "shown", WS_POPUP | WS_VISIBLE, 40, 30, 120, 80, nullptr, nullptr, nullptr,
                          nullptr);
  if (!GetClassInfo(nullptr, "UiQtRed", &wc)) {
    // The structure still holds the window procedure of the green class; only the brush and the
    // name change for the red one.
    wc.hbrBackground = CreateSolidBrush(RGB(200, 0, 0));
    wc.lpszClassName = "UiQtRed";
    RegisterClass(&wc);
  }
  CreateWindowEx(0, "UiQtRed", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, h, nullptr, nullptr, nullptr);
  // Qt paints when its own events run; the pump lets them run.
  QImage shown;
  // (60, 60) lies on the green ground and (15, 15) in the red child, which covers 10 to 29 both
  // ways. The null test comes first, because no pixel may be read before there is an image.
  auto done = [&] {
    return !shown.isNull() && shown.pixel(60, 60) == qRgb(0, 200, 0) && shown.pixel(15, 15) == qRgb(200, 0, 0);
  };
  // The limit of 200 rounds ends the loop when nothing is ever painted; the checks after it then
  // tell which part is missing.
  for (int i = 0; i < 200 && !done(); ++i) {
    JxPumpMessages();
    shown = JxPresentedPixels(h);
  }
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(120, 80));
  EXPECT_EQ(shown.pixel(60, 60), qRgb(0, 200, 0));
  EXPECT_EQ(shown.pixel(15, 15), qRgb(200, 0, 0));
  // A layered window's opacity reaches the Qt window.
  SetWindowLongPtr(h, GWL_EXSTYLE, WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(h, 0, 128, LWA_ALPHA));
  EXPECT_NEAR(JxPresenterWindow(h)->opacity(), 128 / 255.0, 0.01);
  // A colour key cuts that colour out of what is shown; a window region shapes it too.
  ASSERT_TRUE(SetLayeredWindowAttributes(h, RGB(0, 200, 0), 255, LWA_COLORKEY));
  // mask() gives a copy, so it is read again after each change. The green ground equals the colour
  // key and is cut out, while the red child stays.
  QRegion mask = JxPresenterWindow(h)->mask();
  EXPECT_FALSE(mask.contains(QPoint(60, 60)));
  EXPECT_TRUE(mask.contains(QPoint(15, 15)));
  // With no flags neither the colour key nor the alpha applies, so the next mask comes from the
  // region alone.
  SetLayeredWindowAttributes(h, 0, 255, 0);
  // The system owns the region from here on, so it is not deleted. Its right and bottom edges are
  // not part of it, which makes (49, 49) the last point inside.
  SetWindowRgn(h, CreateRectRgn(0, 0, 50, 50), TRUE);
  mask = JxPresenterWindow(h)->mask();
  EXPECT_TRUE(mask.contains(QPoint(49, 49)));
  EXPECT_FALSE(mask.contains(QPoint(60, 60)));
  DestroyWindow(h);
  // Input and order as a desktop delivers them.
  HWND w = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  ASSERT_TRUE(PumpUntil([&] { return JxPresenterWindow(w) != nullptr; }));
  // The checks share one window and run in turn, each starting from what the last one left: the
  // deactivation check ends with w active again, and the move check leaves it at (87, 83).
  CheckDoubleClick(w, JxPresenterWindow(w));
  CheckDeactivationByAnotherProgram(w, JxPresenterWindow(w));
  CheckMoveByWindowManager(w, JxPresenterWindow(w));
  CheckLeaveForTheDesktop(w, JxPresenterWindow(w));
  HWND sizable = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{300, 60, 500, 160});
  JxPumpMessages();
  // w is a popup without a sizing frame, so it serves as the fixed window.
  CheckFixedFrame(w, sizable);
  DestroyWindow(sizable);
  // Both windows are gone before the checks that follow, so neither can hold the activation or the
  // focus during them.
  DestroyWindow(w);
  CheckModalOwnerOrder();
  CheckFirstFocus();
  CheckReactivationKeepsSelection();
  CheckTabMovesDefaultLook();
  CheckParentNotify();
  CheckPressOnAnInactiveWindow();
  CheckButtonStates();
  CheckDeactivationOrder();
  CheckOwnerlessDialogAndMnemonics();
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The program's icon comes from the program folder's icons/ pictures and
// reaches the desktop's window through WM_SETICON.
TEST_F(UiQtPresenter, TheProgramsIconReachesTheQtWindow) {
  HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(874));
  ASSERT_NE(icon, nullptr) << "the shipped icon";
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(874)), icon);  // one handle per icon
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  ASSERT_TRUE(GetObject(info.hbmColor, sizeof bitmap, &bitmap));
  EXPECT_EQ(48, bitmap.bmWidth);
  // GetIconInfo hands the caller its own bitmaps, which have to be deleted here; the icon itself
  // stays in use below.
  DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  struct Refused {
    LPCTSTR name;
  };
  // 9999 has no picture. The other two names hold a path, and although 874 itself loads above, a
  // name that leads out of the icons folder or into one below it gets no handle. The error is set
  // to 0 first, so the code read is the one from this call.
  for (const Refused r : {Refused{MAKEINTRESOURCE(9999)}, Refused{"../874"}, Refused{"sub/874"}}) {
    SetLastError(0);
    EXPECT_EQ(LoadIcon(nullptr, r.name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  }

  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(h);
  ASSERT_NE(qw, nullptr);
  // The Qt window starts without an icon, so the one found later can only have come through
  // WM_SETICON.
  EXPECT_TRUE(qw->icon().isNull());
  // WM_SETICON answers the icon that was set before, and there was none, so the answer is 0.
  EXPECT_EQ(0, SendMessage(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)));
  JxPumpMessages();
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), SendMessage(h, WM_GETICON, ICON_BIG, 0));
  ASSERT_FALSE(qw->icon().isNull());
  // The conversion to ARGB32 puts alpha and colour in known places, so that the corner can be
  // checked for alpha and the middle for its colour.
  const QImage shown = qw->icon().pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "the ground stays clear";
  EXPECT_EQ(shown.pixel(24, 24) & 0xFFFFFF, 0xE89628u) << "the play sign in the accent colour";
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The program's own cursors are the program folder's cursors/ pictures with
// the hot spot their picture names; the Qt windows show the picture.
TEST_F(UiQtPresenter, TheProgramsCursorsArePicturesWithTheirHotSpot) {
  struct Case {
    int id;
    DWORD hotX, hotY;
  };
  for (const Case c : {Case{1019, 0, 0}, Case{1024, 10, 10}, Case{1031, 15, 16}}) {
    HCURSOR cursor = LoadCursor(nullptr, MAKEINTRESOURCE(c.id));
    ASSERT_NE(cursor, nullptr) << c.id;
    // The null instance and the program's own instance must lead to the same handle.
    EXPECT_EQ(LoadCursor(JxProgramInstance(), MAKEINTRESOURCE(c.id)), cursor) << "one handle per cursor";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // fIcon tells a cursor from an icon; the hot spot read below has a meaning for a cursor.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(c.hotX, info.xHotspot) << c.id;
    EXPECT_EQ(c.hotY, info.yHotspot) << c.id;
    DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  // The first name leads out of the cursors folder and the second into one below it. Both are
  // refused, although 1019 itself loads above.
  for (LPCTSTR refused : {static_cast<LPCTSTR>("../icons/874"), static_cast<LPCTSTR>("sub/1019")}) {
    SetLastError(0);
    EXPECT_EQ(LoadCursor(nullptr, refused), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  }

  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{50, 60, 250, 160});
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(h);
  ASSERT_NE(qw, nullptr);
  SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(1024)));
  // A cursor made from a picture has no standard shape, so Qt reports BitmapCursor. The hot spot
  // has to travel with it, or clicks would land beside the point the picture shows; (10, 10) is
  // the one listed for 1024 above.
  EXPECT_EQ(qw->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(qw->cursor().hotSpot(), QPoint(10, 10));
  EXPECT_EQ(qw->cursor().pixmap().width(), 32);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // A standard shape has to replace the picture completely, so the window reports the arrow and no
  // longer a bitmap.
  EXPECT_EQ(qw->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace uitest
