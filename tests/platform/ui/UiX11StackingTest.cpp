// Stacking on a real X display with openbox: a window the main window owns
// (a skinned dialog without caption) and a message opened from it stay above
// the main window when the person clicks into the main window, as the window
// manager stacks them. Needs Xvfb, openbox, xdotool and xprop; the test starts
// an X server of its own and runs the checks in a child process of this binary
// on Qt's xcb platform (a process has one Qt platform and the other tests use
// the offscreen one).
#include "UiTestWindows.h"

#include "platform/ui/Presenter.h"
#include "support/Deadline.h"
#include "support/XDisplay.h"

#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace uitest {
namespace {

constexpr const char* kChildMark = "JX_X11_STACKING_CHILD";

using jxtest::Installed;
using jxtest::ReadText;

TEST(UiX11Stacking, OwnedWindowsStayAboveTheMainWindowWhenItIsClicked) {
  if (std::getenv(kChildMark)) GTEST_SKIP() << "this is the child";
  if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("openbox") || !Installed("xprop"))
    GTEST_SKIP() << "needs Xvfb, openbox, xdotool and xprop";
  // As the keys test: on a loaded machine the window manager may answer late,
  // so the test runs when asked (the desktop scenario's soundtrack and guide
  // steps see the same on the program's windows).
  if (!std::getenv("JX_TEST_OWN_XVFB")) GTEST_SKIP() << "JX_TEST_OWN_XVFB=1 runs it on an Xvfb display of its own";
  const char* home = std::getenv("JXSTUDIO_HOME");
  const std::string logs = home ? home : "/tmp";
  jxtest::OwnXDisplay display(logs, "stacking-");
  ASSERT_FALSE(display.Name().empty()) << ReadText(display.XvfbLog());
  ASSERT_TRUE(display.StartWindowManager()) << ReadText(logs + "/stacking-openbox.log");
  const std::string log = logs + "/x11-stacking.log";
  EXPECT_TRUE(jxtest::ChildTestPasses(display.Name(), kChildMark, "UiX11StackingChild.*", log));
}

// The output of a command.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The X windows a root property lists ("window id # 0x..., 0x...").
std::vector<unsigned long> RootWindows(const char* property) {
  std::vector<unsigned long> ids;
  const std::string text = Output(std::string("xprop -root ") + property + " 2>/dev/null");
  for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
    ids.push_back(std::strtoul(text.c_str() + at, nullptr, 16));
  return ids;
}

class UiX11StackingChild : public UiRealDisplayChild {
 protected:
  const char* Mark() const override { return kChildMark; }
  static unsigned long XOf(HWND top) {
    QWindow* qw = JxPresenterWindow(top);
    return qw ? static_cast<unsigned long>(qw->winId()) : 0;
  }
  // The windows as the window manager stacks them, top first.
  static std::vector<HWND> Stacked(const std::vector<HWND>& tops) {
    std::vector<unsigned long> ids = RootWindows("_NET_CLIENT_LIST_STACKING");
    std::reverse(ids.begin(), ids.end());
    std::vector<HWND> order;
    for (unsigned long id : ids)
      for (HWND h : tops)
        if (XOf(h) == id) order.push_back(h);
    return order;
  }
};

TEST_F(UiX11StackingChild, TheOwnedWindowsStayAbove) {
  HWND main = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 900, 700});
  HWND dialog = MakeTop(WS_POPUP | WS_VISIBLE, RECT{300, 150, 600, 450}, 0, main);
  HWND message = MakeTop(WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{350, 200, 550, 300}, 0, dialog);
  const std::vector<HWND> tops{main, dialog, message};
  const std::vector<HWND> above{message, dialog, main};
  ASSERT_TRUE(jxtest::WaitFor("the three windows managed", [&] { return Stacked(tops).size() == 3; }, {},
                              [] { JxPumpMessages(); }));
  // A click into the main window beside the others: the window manager
  // focuses and raises the main window.
  const std::string click = "xdotool mousemove 150 650 click 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  EXPECT_TRUE(jxtest::WaitFor(
      "the main window active", [&] {
        const std::vector<unsigned long> active = RootWindows("_NET_ACTIVE_WINDOW");
        return GetActiveWindow() == main && !active.empty() && active[0] == XOf(main);
      },
      {}, [] { JxPumpMessages(); }));
  EXPECT_EQ(Stacked(tops), above);
}

}  // namespace
}  // namespace uitest
