// Where each kind of top-level window stands on the desktop: menus, drop-down
// lists and panels and tips are pop-ups that no window manager places or
// lowers; their input still comes back as the window system's messages.
#include "UiTestWindows.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "support/Deadline.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

class UiDesktopRoles : public UiTest {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiTest::SetUp();
    JxUsePresenter(JxPresenterKind::Qt);
    owner_ = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    JxPumpMessages();
  }
  void TearDown() override {
    JxOnMenuIdle(nullptr);
    UiTest::TearDown();
    JxUsePresenter(JxPresenterKind::Null);
  }
  // A press and release at a point of the Qt window showing `top`, in that
  // window's coordinates (outside it too: a pointer grab reports them so).
  static void QtClick(HWND top, QPoint local) {
    QWindow* qw = JxPresenterWindow(top);
    ASSERT_NE(qw, nullptr);
    const QPointF global = QPointF(local) + QPointF(qw->position());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QGuiApplication::sendEvent(qw, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QGuiApplication::sendEvent(qw, &release);
  }
  HWND owner_ = nullptr;
};

TEST_F(UiDesktopRoles, EachKindOfTopLevelWindowGetsItsPlace) {
  struct Case {
    const char* what;
    DWORD style;
    DWORD ex;
    bool owned;
    JxDesktopRole role;
    Qt::WindowType type;
    bool staysOnTop;
  };
  const Case cases[] = {
      {"main window", WS_OVERLAPPEDWINDOW, 0, false, JxDesktopRole::Window, Qt::Window, false},
      {"skinned window without caption", WS_POPUP, 0, false, JxDesktopRole::Window, Qt::Window, false},
      {"owned dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true, JxDesktopRole::Window, Qt::Dialog, false},
      {"owned skinned dialog without caption", WS_POPUP, 0, true, JxDesktopRole::Window, Qt::Dialog, false},
      {"topmost message box", WS_POPUP | WS_CAPTION, WS_EX_TOPMOST, true, JxDesktopRole::Window, Qt::Dialog, true},
      // A window with a taskbar button of its own stays a window of its own.
      {"owned window with its own taskbar button", WS_POPUP | WS_CAPTION, WS_EX_APPWINDOW, true, JxDesktopRole::Window,
       Qt::Window, false},
      {"floating palette", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, true, JxDesktopRole::ToolWindow, Qt::Tool, false},
      {"splash without owner", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, false, JxDesktopRole::ToolWindow, Qt::Tool,
       true},
      {"drop-down panel", WS_POPUP, WS_EX_TOOLWINDOW, true, JxDesktopRole::Popup, Qt::Popup, false},
      {"list pop-up", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, true, JxDesktopRole::Popup, Qt::Popup, false},
      {"tip", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true, JxDesktopRole::Tip, Qt::ToolTip, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = MakeTop(c.style | WS_VISIBLE, RECT{150, 150, 350, 250}, c.ex, c.owned ? owner_ : nullptr);
    JxPumpMessages();
    EXPECT_EQ(JxDesktopRoleOf(h), c.role);
    QWindow* qw = JxPresenterWindow(h);
    ASSERT_NE(qw, nullptr);
    EXPECT_EQ(qw->type(), c.type);
    EXPECT_TRUE(qw->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ((qw->flags() & Qt::WindowStaysOnTopHint) != 0, c.staysOnTop);
    const bool told = c.owned && c.type != Qt::Window;
    EXPECT_EQ(qw->transientParent(), told ? JxPresenterWindow(owner_) : nullptr) << "the owner the desktop is told";
    EXPECT_EQ((qw->flags() & Qt::WindowDoesNotAcceptFocus) != 0, c.role == JxDesktopRole::Tip) << "only tips";
    DestroyWindow(h);
  }
  // A window that becomes a pop-up later shows as one.
  HWND later = MakeTop(WS_POPUP | WS_VISIBLE, RECT{150, 150, 350, 250}, 0, owner_);
  JxPumpMessages();
  EXPECT_EQ(JxPresenterWindow(later)->type(), Qt::Dialog);
  ShowWindow(later, SW_HIDE);
  SetWindowLong(later, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  ShowWindow(later, SW_SHOWNA);
  JxPumpMessages();
  EXPECT_EQ(JxPresenterWindow(later)->type(), Qt::Popup);
  EXPECT_TRUE(JxPresenterWindow(later)->isVisible());
}

// An owned window stands above its owner, and a window opened from it above
// both, whichever of them the person clicks: in the window system's z-order
// and in what the window manager is told (each one's owner's window).
TEST_F(UiDesktopRoles, OwnedWindowsStayAboveTheirOwnerWhicheverIsClicked) {
  HWND dialog = MakeTop(WS_POPUP | WS_VISIBLE, RECT{300, 120, 560, 360}, 0, owner_);
  HWND message = MakeTop(WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{340, 160, 520, 260}, 0, dialog);
  HWND other = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{700, 100, 900, 300});
  JxPumpMessages();
  auto order = [&] {
    std::vector<HWND> tops;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (h == owner_ || h == dialog || h == message) tops.push_back(h);
    return tops;
  };
  const std::vector<HWND> above{message, dialog, owner_};
  // Each one's client area where no other of them covers it.
  const QPoint inOwner(50, 200), inDialog(20, 200), inMessage(90, 60), inOther(100, 100);
  struct Case {
    const char* what;
    HWND clicked;
    QPoint at;
  };
  const Case cases[] = {{"a click into the owner", owner_, inOwner},
                        {"a click into another window, then the owner", other, inOther},
                        {"a click into the owned window", dialog, inDialog},
                        {"a click into the window opened from it", message, inMessage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QtClick(c.clicked, c.at);
    if (c.clicked == other) QtClick(owner_, inOwner);
    JxPumpMessages();
    EXPECT_EQ(GetActiveWindow(), c.clicked == other ? owner_ : c.clicked);
    EXPECT_EQ(order(), above);
    ASSERT_NE(JxPresenterWindow(dialog), nullptr);
    ASSERT_NE(JxPresenterWindow(message), nullptr);
    EXPECT_EQ(JxPresenterWindow(dialog)->transientParent(), JxPresenterWindow(owner_));
    EXPECT_EQ(JxPresenterWindow(message)->transientParent(), JxPresenterWindow(dialog));
    EXPECT_EQ(JxPresenterWindow(other)->transientParent(), nullptr);
    // The kind of window that the desktop keeps above the one it belongs to.
    EXPECT_EQ(JxPresenterWindow(dialog)->type(), Qt::Dialog);
    EXPECT_EQ(JxPresenterWindow(message)->type(), Qt::Dialog);
    EXPECT_EQ(JxPresenterWindow(other)->type(), Qt::Window);
  }
}

// The menu and the combo box's list are pop-ups; a click on an item chooses
// it, a click anywhere else (the pointer grab reports it to the pop-up's Qt
// window, outside its area) closes it.
TEST_F(UiDesktopRoles, MenusAndDropDownListsArePopupsThatTakeClicksInsideAndOut) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 101, "First");
  AppendMenu(menu, MF_STRING, 102, "Second");
  std::deque<std::function<void(HWND)>> steps;
  JxOnMenuIdle([&](HWND popup) {
    if (steps.empty()) return;
    auto step = std::move(steps.front());
    steps.pop_front();
    step(popup);
  });
  JxDesktopRole role = JxDesktopRole::Window;
  Qt::WindowType type = Qt::Widget;
  QWindow* parent = nullptr;
  auto look = [&](HWND popup) {
    role = JxDesktopRoleOf(popup);
    type = JxPresenterWindow(popup) ? JxPresenterWindow(popup)->type() : Qt::Widget;
    parent = JxPresenterWindow(popup) ? JxPresenterWindow(popup)->transientParent() : nullptr;
  };
  struct Case {
    const char* what;
    QPoint local;  // in the menu's Qt window; y -1 is the second row's middle
    UINT chosen;
  };
  const Case cases[] = {{"a click on the second item", QPoint(20, -1), 102},
                        {"a click on the owner", QPoint(-40, 60), 0},
                        {"a click beyond the owner", QPoint(900, -90), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    steps.push_back([&, c](HWND popup) {
      look(popup);
      RECT r;
      GetClientRect(popup, &r);
      QtClick(popup, c.local.y() < 0 ? QPoint(c.local.x(), 1 + r.bottom * 3 / 4) : c.local);
    });
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner_, nullptr)), c.chosen);
    EXPECT_EQ(role, JxDesktopRole::Popup);
    EXPECT_EQ(type, Qt::Popup);
    EXPECT_EQ(parent, JxPresenterWindow(owner_));
    EXPECT_EQ(JxOpenMenuWindow(), nullptr);
  }
  DestroyMenu(menu);

  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 120, 200, owner_,
                              nullptr, nullptr, nullptr);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  JxPumpMessages();
  HWND list = GetCapture();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(JxDesktopRoleOf(list), JxDesktopRole::Popup);
  ASSERT_NE(JxPresenterWindow(list), nullptr);
  EXPECT_EQ(JxPresenterWindow(list)->type(), Qt::Popup);
  QtClick(list, QPoint(-60, -60));
  EXPECT_TRUE(jxtest::WaitFor(
      "the list to close", [&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE; }, {},
      [] { JxPumpMessages(); }));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing chosen";
}

}  // namespace
}  // namespace uitest
