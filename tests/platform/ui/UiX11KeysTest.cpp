// Keys on a real X display: a modal dialog that Alt+F4 opens over the active
// window takes the keys typed next (its name field the letters, Return, keypad
// Enter and Escape its answers), with openbox taking Alt+F4 and without a
// window manager. Needs Xvfb and xdotool; the test starts an X server of its
// own and runs the checks in a child process of this binary on Qt's xcb
// platform (a process has one Qt platform and the other tests use the
// offscreen one).
#include "UiTestWindows.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Presenter.h"
#include "support/Deadline.h"
#include "support/XDisplay.h"

#include <QGuiApplication>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace uitest {
namespace {

constexpr const char* kChildMark = "JX_X11_KEYS_CHILD";

using jxtest::Installed;
using jxtest::ReadText;

TEST(UiX11Keys, AModalDialogOpenedByAltF4TakesTheKeysWithAndWithoutAWindowManager) {
  if (std::getenv(kChildMark)) GTEST_SKIP() << "this is the child";
  if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  // On a machine loaded by other work the X server may hand the focus late or
  // not at all, so the test runs when asked (the desktop checks walk the same
  // keys in the desktop scenario's close-keys step).
  if (!std::getenv("JX_TEST_OWN_XVFB")) GTEST_SKIP() << "JX_TEST_OWN_XVFB=1 runs it on an Xvfb display of its own";
  const char* home = std::getenv("JXSTUDIO_HOME");
  const std::string logs = home ? home : "/tmp";
  jxtest::OwnXDisplay display(logs, "keys-");
  ASSERT_FALSE(display.Name().empty()) << ReadText(logs + "/keys-xvfb.log");
  const bool openbox = Installed("openbox");
  for (bool withManager : {true, false}) {
    if (withManager && !openbox) continue;
    SCOPED_TRACE(withManager ? "openbox" : "no window manager");
    if (withManager) {
      ASSERT_TRUE(display.StartWindowManager()) << ReadText(logs + "/keys-openbox.log");
    } else {
      display.EndWindowManager();
    }
    const std::string log = logs + "/x11-keys.log";
    EXPECT_TRUE(jxtest::ChildTestPasses(display.Name(), kChildMark, "UiX11KeysChild.*", log));
  }
}

class UiX11KeysChild : public UiRealDisplayChild {
 protected:
  const char* Mark() const override { return kChildMark; }
};

// What the dialog saw: its name field's text and its answer.
struct Asked {
  std::string letters, key;  // typed and pressed once the dialog has the keyboard
  std::string typed;
  INT_PTR answer = 0;
  bool sent = false;
  std::chrono::steady_clock::time_point until;
};
Asked* g_asked = nullptr;

bool HasTheKeyboard(HWND dlg) {
  QWindow* qw = JxPresenterWindow(dlg);
  return qw && qw->isExposed() && QGuiApplication::focusWindow() == qw && GetActiveWindow() == dlg &&
         GetFocus() == GetDlgItem(dlg, 100);
}

INT_PTR AskedProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: SetTimer(dlg, 1, 20, nullptr); return TRUE;
    case WM_TIMER:
      if (!g_asked->sent && HasTheKeyboard(dlg)) {
        g_asked->sent = true;
        std::system(("xdotool type " + g_asked->letters + " >/dev/null 2>&1").c_str());
        std::system(("xdotool key " + g_asked->key + " >/dev/null 2>&1").c_str());
      } else if (std::chrono::steady_clock::now() > g_asked->until) {
        EndDialog(dlg, -1);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        char text[32] = "";
        GetDlgItemText(dlg, 100, text, sizeof text);
        g_asked->typed = text;
        EndDialog(dlg, LOWORD(wParam));
      }
      return TRUE;
  }
  return FALSE;
}

TEST_F(UiX11KeysChild, TheDialogTakesTheLettersAndItsAnswers) {
  HWND main = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 700, 500});
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 200;
  t.cy = 60;
  t.caption = "Close";
  for (auto [id, cls, style, text, x] : {std::tuple{100, "Edit", static_cast<DWORD>(WS_BORDER | ES_AUTOHSCROLL), "", 10},
                                         std::tuple{IDOK, "Button", static_cast<DWORD>(BS_DEFPUSHBUTTON), "OK", 80},
                                         std::tuple{IDCANCEL, "Button", static_cast<DWORD>(BS_PUSHBUTTON), "Cancel", 140}}) {
    DLGITEMTEMPLATE item;
    item.className = cls;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    item.x = static_cast<short>(x);
    item.y = 30;
    item.cx = 50;
    item.cy = 14;
    item.text = text;
    t.items.push_back(item);
  }
  // Closing the window asks first, as the program's close question does.
  Recorder::Get().React(main, [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_CLOSE) return false;
    g_asked->answer = DialogBoxIndirectParam(nullptr, &t, h, AskedProc, 0);
    *result = 0;
    return true;
  });
  ASSERT_TRUE(jxtest::WaitFor("the window active on the screen", [&] {
    QWindow* qw = JxPresenterWindow(main);
    return qw && qw->isExposed() && QGuiApplication::focusWindow() == qw && GetActiveWindow() == main;
  }, {}, [&] {
    JxPumpMessages();
    if (QWindow* qw = JxPresenterWindow(main); qw && qw->isExposed() && QGuiApplication::focusWindow() != qw)
      qw->requestActivate();
  }));
  struct Case {
    const char* letters;
    const char* key;
    INT_PTR answer;
  };
  for (const Case& c : {Case{"a", "Escape", IDCANCEL}, Case{"bc", "Return", IDOK}, Case{"d", "KP_Enter", IDOK}}) {
    SCOPED_TRACE(c.key);
    Asked asked;
    asked.letters = c.letters;
    asked.key = c.key;
    asked.until = std::chrono::steady_clock::now() + jxtest::DefaultDeadline();
    g_asked = &asked;
    ASSERT_EQ(std::system("xdotool key alt+F4 >/dev/null 2>&1"), 0);
    EXPECT_TRUE(jxtest::WaitFor("the dialog's answer", [&] { return asked.answer != 0; }, {}, [] { JxPumpMessages(); }));
    EXPECT_TRUE(asked.sent) << "the dialog never had the keyboard";
    EXPECT_EQ(asked.typed, c.letters);
    EXPECT_EQ(asked.answer, c.answer);
    g_asked = nullptr;
    ASSERT_TRUE(jxtest::WaitFor("the window active again", [&] {
      QWindow* qw = JxPresenterWindow(main);
      return qw && QGuiApplication::focusWindow() == qw && GetActiveWindow() == main;
    }, {}, [] { JxPumpMessages(); }));
  }
  DestroyWindow(main);
  JxPumpMessages();
}

}  // namespace
}  // namespace uitest
