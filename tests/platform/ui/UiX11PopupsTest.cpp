// Pop-ups on a real X display: menus, drop-down lists and tips are
// override-redirect windows stacked above their owner (with a window manager
// or without one), and real clicks inside and outside a menu reach it. Needs
// DISPLAY; the checks run in a child process of this binary on Qt's xcb
// platform (a process has one Qt platform and the other tests use the
// offscreen one). Real clicks come from xdotool when it is installed.
#include "UiTestWindows.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "support/Deadline.h"

#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(JX_TEST_XCB)
#include <xcb/xcb.h>
#endif

namespace uitest {
namespace {

constexpr const char* kChildMark = "JX_X11_POPUPS_CHILD";

TEST(UiX11Popups, PopupsOpenAboveTheirOwnerOnARealDisplay) {
#if !defined(JX_TEST_XCB)
  GTEST_SKIP() << "built without xcb";
#endif
  if (std::getenv(kChildMark)) GTEST_SKIP() << "this is the child";
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  const std::string log = std::string(std::getenv("JXSTUDIO_HOME") ? std::getenv("JXSTUDIO_HOME") : "/tmp") +
                          "/x11-popups.log";
  // The X keyboard library copies length-bounded names with strndup, which
  // the address checks' strict string mode reads as C strings, and the xcb
  // platform's D-Bus connection keeps its buffers to the end: the child runs
  // without those two checks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan ? asan : "") + ":strict_string_checks=0:detect_leaks=0";
  // The child runs whole, whatever shard of the suite this process runs.
  const std::string command = std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX QT_QPA_PLATFORM=xcb ASAN_OPTIONS='") + asanOptions + "' " +
                              kChildMark + "=1 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter='UiX11PopupsChild.*' >'" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream out;
  out << in.rdbuf();
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_NE(out.str().find("[  PASSED  ] 1 test"), std::string::npos) << out.str();
}

#if defined(JX_TEST_XCB)

// The window tree as the X server has it, through a connection of our own.
class XTree {
 public:
  XTree() : c_(xcb_connect(nullptr, nullptr)) {}
  ~XTree() { xcb_disconnect(c_); }
  bool Ok() const { return !xcb_connection_has_error(c_); }
  bool OverrideRedirect(xcb_window_t w) {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    const bool r = a && a->override_redirect;
    free(a);
    return r;
  }
  bool Viewable(xcb_window_t w) {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    const bool r = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return r;
  }
  // The root's children, bottom to top, and which of them holds `w`.
  std::vector<xcb_window_t> Stack(xcb_window_t* root) {
    std::vector<xcb_window_t> out;
    *root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, *root), nullptr);
    if (!t) return out;
    xcb_window_t* kids = xcb_query_tree_children(t);
    out.assign(kids, kids + xcb_query_tree_children_length(t));
    free(t);
    return out;
  }
  xcb_window_t TopOf(xcb_window_t w, xcb_window_t root) {
    for (;;) {
      xcb_query_tree_reply_t* t = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
      if (!t) return 0;
      const xcb_window_t parent = t->parent;
      free(t);
      if (parent == root || parent == 0) return w;
      w = parent;
    }
  }
  // Whether `upper`'s top-level window lies above `lower`'s.
  bool Above(xcb_window_t upper, xcb_window_t lower) {
    xcb_window_t root = 0;
    const std::vector<xcb_window_t> stack = Stack(&root);
    const xcb_window_t u = TopOf(upper, root), l = TopOf(lower, root);
    int iu = -1, il = -1;
    for (size_t i = 0; i < stack.size(); ++i) {
      if (stack[i] == u) iu = static_cast<int>(i);
      if (stack[i] == l) il = static_cast<int>(i);
    }
    return iu >= 0 && il >= 0 && iu > il;
  }

 private:
  xcb_connection_t* c_;
};

bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }
void RealClick(POINT at) {
  const std::string command =
      "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

class UiX11PopupsChild : public UiTest {
 protected:
  void SetUp() override {
    if (!std::getenv(kChildMark)) GTEST_SKIP() << "runs in the child process UiX11Popups starts";
    UiTest::SetUp();
    JxUsePresenter(JxPresenterKind::Qt);
    ASSERT_TRUE(tree_.Ok());
  }
  void TearDown() override {
    if (!std::getenv(kChildMark)) return;
    UiTest::TearDown();
    JxUsePresenter(JxPresenterKind::Null);
  }
  xcb_window_t XOf(HWND top) {
    QWindow* qw = JxPresenterWindow(top);
    return qw ? static_cast<xcb_window_t>(qw->winId()) : 0;
  }
  // The pop-up is mapped, override-redirect and above its owner.
  ::testing::AssertionResult OnTop(HWND popup, HWND owner) {
    if (!XOf(popup) || !tree_.Viewable(XOf(popup))) return ::testing::AssertionFailure() << "not mapped";
    if (!tree_.OverrideRedirect(XOf(popup))) return ::testing::AssertionFailure() << "managed";
    if (!tree_.Above(XOf(popup), XOf(owner))) return ::testing::AssertionFailure() << "below its owner";
    return ::testing::AssertionSuccess();
  }
  XTree tree_;
};

// The menu is checked from a timer that runs inside its loop.
struct MenuWatch {
  static inline MenuWatch* current = nullptr;
  std::function<void(HWND)> step;
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current && current->step && JxOpenMenuWindow()) current->step(JxOpenMenuWindow());
  }
};

TEST_F(UiX11PopupsChild, MenusListsAndTipsShowAboveTheirOwner) {
  HWND owner = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 150, 900, 700});
  ASSERT_TRUE(jxtest::WaitFor(
      "the owner on screen", [&] { return XOf(owner) && tree_.Viewable(XOf(owner)); }, {}, [] { JxPumpMessages(); }));
  const bool clicks = HaveXdotool();

  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 101, "First");
  AppendMenu(menu, MF_STRING, 102, "Second");
  struct Case {
    const char* what;
    bool inside;  // a click on the second item, else on the owner beside the menu
    UINT chosen;
  };
  for (const Case& c : {Case{"a click on the second item", true, 102}, Case{"a click on the owner", false, 0}}) {
    SCOPED_TRACE(c.what);
    MenuWatch watch;
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never seen";
    const auto until = std::chrono::steady_clock::now() + jxtest::DefaultDeadline();
    bool clicked = false;
    watch.step = [&](HWND popup) {
      if (clicked) return;
      shown = OnTop(popup, owner);
      if (!shown && std::chrono::steady_clock::now() < until) return;
      clicked = true;
      if (!shown || !clicks) {
        EndMenu();
        return;
      }
      RECT r;
      GetWindowRect(popup, &r);
      RealClick(c.inside ? POINT{r.left + 20, r.top + (r.bottom - r.top) * 3 / 4} : POINT{r.right + 60, r.top + 40});
    };
    MenuWatch::current = &watch;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &MenuWatch::Tick);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 400, 300, 0, owner, nullptr));
    KillTimer(nullptr, timer);
    MenuWatch::current = nullptr;
    EXPECT_TRUE(shown);
    if (clicks) {
      EXPECT_EQ(chosen, c.chosen);
    }
  }
  DestroyMenu(menu);

  // The combo box's list and a tip.
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 160, 200, owner,
                              nullptr, nullptr, nullptr);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = GetCapture();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(jxtest::WaitFor("the list above its owner", [&] { return bool(OnTop(list, owner)); },
                              [&] { return std::string(OnTop(list, owner).message()); }, [] { JxPumpMessages(); }));
  if (clicks) {
    RECT r;
    GetWindowRect(owner, &r);
    RealClick(POINT{r.right - 40, r.bottom - 40});
    EXPECT_TRUE(jxtest::WaitFor(
        "a click beside the list to close it", [&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE; },
        {}, [] { JxPumpMessages(); }));
  }
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  HWND tip = MakeTop(WS_POPUP, RECT{300, 300, 420, 330}, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, owner);
  ShowWindow(tip, SW_SHOWNA);
  EXPECT_TRUE(jxtest::WaitFor("the tip above its owner", [&] { return bool(OnTop(tip, owner)); },
                              [&] { return std::string(OnTop(tip, owner).message()); }, [] { JxPumpMessages(); }));
  // The owner brought forward again (a click on it) leaves the tip above.
  SetActiveWindow(owner);
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  for (int i = 0; i < 3; ++i) JxPumpMessages();
  EXPECT_TRUE(OnTop(tip, owner));
}

#endif  // JX_TEST_XCB

}  // namespace
}  // namespace uitest
