// Hooks on a window's procedure: a chain of them on one window sees each
// message most recent first, hands on what it does not take, comes off in any
// order, and all of them come off when the window is destroyed.
#include "platform/mfc/SubclassWnd.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lies in the range for private messages, so the system's default handling gives it no meaning and
// the answers come from the test's own code.
constexpr UINT kProbe = WM_USER + 40;

// The order of calls across hooks and window, as name and wParam. It is global because the window
// procedure is a plain function with no object to write to.
std::vector<std::string> g_Seen;

// The window's own procedure: notes the message and answers 7.
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    g_Seen.push_back("window:" + std::to_string(wParam));
    return 7;
  }
  // Logged so that a test can tell that the window's own procedure still gets the final message
  // after hooks were on it.
  if (message == WM_NCDESTROY) g_Seen.push_back("window:ncdestroy");
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Notes the message; "taker" answers it itself, the others pass it on with
// their own mark added to wParam through the message record.
class NamedHook : public CSubclassWnd {
 public:
  NamedHook(std::string name, bool taker = false) : m_name(std::move(name)), m_taker(taker) {}
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Other messages take the base class's path, which lets destruction reach the window and
    // unhook this object.
    if (message != kProbe) return CSubclassWnd::HandleMessage(message, wParam, lParam);
    g_Seen.push_back(m_name + ":" + std::to_string(wParam));
    if (m_taker) return 99;
    // PassOn takes no arguments and forwards the current message record, so the change has to be
    // made there; altering the local wParam would be lost. Appending a 1 counts the hooks passed:
    // 1, 11, 111.
    GetCurrentMessage()->wParam = wParam * 10 + 1;
    return PassOn();
  }

 private:
  std::string m_name;
  bool m_taker;
};

// Gives the tests a bare window with a known procedure. The presenter and screen are set before
// the window is created, and the log is cleared last so that creation leaves no entries.
class SubclassWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "SubclassWndTestPlain";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "SubclassWndTestPlain", "plain", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(hwnd, nullptr);
    // FromHandle may return a temporary wrapper, which TearDown frees through DeleteTempMap, so
    // the pointer must not outlive the test.
    window = CWnd::FromHandle(hwnd);
    g_Seen.clear();
  }
  void TearDown() override {
    // One test destroys the window itself, hence the check.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // Sending is synchronous: on return the chain has finished, and the result is what the topmost
  // hook answered.
  LRESULT Probe() { return SendMessage(hwnd, kProbe, 1, 0); }

  HWND hwnd = nullptr;
  CWnd* window = nullptr;
};

TEST_F(SubclassWndTest, TheLaterHookSeesEachMessageFirstAndPassesItDownToTheWindow) {
  NamedHook first("first"), second("second");
  EXPECT_TRUE(first.Hook(window));
  EXPECT_TRUE(second.Hook(window));
  // The map holds the head of the chain, the hook added last.
  EXPECT_EQ(GetSubclassWndMap().Lookup(hwnd), &second);
  EXPECT_EQ(Probe(), 7);
  EXPECT_EQ(g_Seen, (std::vector<std::string>{"second:1", "first:11", "window:111"}));
}

TEST_F(SubclassWndTest, RemovingEitherHookKeepsTheOtherAndTheLastPutsTheProcedureBack) {
  // Read before hooking, to compare once the last hook is off.
  const LONG_PTR own = GetWindowLongPtr(hwnd, GWLP_WNDPROC);
  struct Case {
    bool olderFirst;
  };
  for (Case c : {Case{true}, Case{false}}) {
    NamedHook older("older"), newer("newer");
    older.Hook(window);
    newer.Hook(window);
    // The two cases differ in the chain: taking off the older hook removes a link below the head,
    // while taking off the newer one makes the map fall back to the older. Either way one hook
    // remains, so the window sees 11 and not 111.
    NamedHook& gone = c.olderFirst ? older : newer;
    NamedHook& kept = c.olderFirst ? newer : older;
    EXPECT_TRUE(gone.Hook(nullptr));
    EXPECT_FALSE(gone.IsHooked());
    EXPECT_EQ(GetSubclassWndMap().Lookup(hwnd), &kept);
    g_Seen.clear();
    EXPECT_EQ(Probe(), 7);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{c.olderFirst ? "newer:1" : "older:1", "window:11"}));
    kept.Hook(nullptr);
    EXPECT_EQ(GetSubclassWndMap().Lookup(hwnd), nullptr);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_WNDPROC), own);
  }
}

TEST_F(SubclassWndTest, AHookThatAnswersStopsTheChain) {
  NamedHook below("below"), taker("taker", true);
  below.Hook(window);
  taker.Hook(window);
  EXPECT_EQ(Probe(), 99);
  // Neither the lower hook nor the window is logged, and 99 replaces the window's 7.
  EXPECT_EQ(g_Seen, (std::vector<std::string>{"taker:1"}));
}

TEST_F(SubclassWndTest, DestroyingTheWindowTakesOffEveryHookAndGivesTheLastMessageToItsProcedure) {
  NamedHook first("first"), second("second");
  first.Hook(window);
  second.Hook(window);
  // The hook objects are still alive here, so they must be unhooked by the destruction itself and
  // not by their destructors.
  DestroyWindow(hwnd);
  EXPECT_FALSE(first.IsHooked());
  EXPECT_FALSE(second.IsHooked());
  EXPECT_EQ(GetSubclassWndMap().Lookup(hwnd), nullptr);
  ASSERT_FALSE(g_Seen.empty());
  EXPECT_EQ(g_Seen.back(), "window:ncdestroy");
}

TEST_F(SubclassWndTest, CaptionRectangleLiesInsideTheFrameOneCaptionHigh) {
  // Placed at 0,0, so window and screen coordinates agree and the right side is simply 300 less
  // one frame width. The last argument of GetCaptionRect chooses the small caption height.
  HWND framed = CreateWindowEx(0, "SubclassWndTestPlain", "framed", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 0, 0,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
  RECT r{};
  GetCaptionRect(&r, CWnd::FromHandle(framed), FALSE);
  EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSIZEFRAME));
  EXPECT_EQ(r.right, 300 - GetSystemMetrics(SM_CXSIZEFRAME));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYCAPTION));
  GetCaptionRect(&r, CWnd::FromHandle(framed), TRUE);
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSMCAPTION));
  DestroyWindow(framed);
}

}  // namespace
