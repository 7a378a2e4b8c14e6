// Tips of a window's child controls, as the pointer reaches them: the window
// that enabled them is asked for the text once the pointer has rested on a
// child, the text shows in a tip window below the pointer, and the tip goes
// when the pointer leaves the child or clicks.
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A window whose children have tips; it answers the text requests as the
// program's windows do and keeps what it was asked.
class TipOwnerWnd : public CWnd {
 public:
  struct Asked {
    HWND from;
    UINT_PTR id;
    UINT code;
    UINT flags;
  };
  std::vector<Asked> asked;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    if (info->hdr.code != TTN_NEEDTEXTA) return CWnd::OnNotify(wParam, lParam, pResult);
    asked.push_back(Asked{info->hdr.hwndFrom, info->hdr.idFrom, info->hdr.code, info->uFlags});
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(info->hdr.idFrom));
    if (id == kPlay) std::snprintf(info->szText, sizeof info->szText, "%s", "Play the movie");
    if (id == kLocked) info->lpszText = const_cast<LPSTR>("Not while recording");
    // kSilent: no text, no tip.
    return TRUE;
  }

 public:
  static constexpr int kPlay = 5, kSilent = 6, kLocked = 7;
};

class MfcToolTips : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    JxDestroyThreadWindows();
    JxUsePresenter(JxPresenterKind::Qt);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "tips", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                               nullptr));
    play = Button("Play", TipOwnerWnd::kPlay, 20);
    silent = Button("Quiet", TipOwnerWnd::kSilent, 120);
    locked = Button("Locked", TipOwnerWnd::kLocked, 220);
    ::EnableWindow(locked, FALSE);
    owner.EnableToolTips(TRUE);
    JxPumpMessages();
  }
  void TearDown() override {
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUsePresenter(JxPresenterKind::Null);
  }
  HWND Button(const char* text, int id, int x) {
    return CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 20, 80, 24, owner.m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  static POINT CentreOf(HWND hwnd, int dx = 0) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
  }
  static HWND Tip() { return FindWindow(JX_TIP_CLASS, nullptr); }
  static bool TipShown() { return Tip() && IsWindowVisible(Tip()); }
  static std::string TipText() {
    char text[256] = {};
    if (HWND tip = Tip()) GetWindowText(tip, text, sizeof text);
    return text;
  }
  ::testing::AssertionResult WaitForTip() {
    return jxtest::WaitFor(
        "the tip to show", [] { return TipShown(); },
        [this] { return "asked " + std::to_string(owner.asked.size()) + " times"; }, [] { JxPumpMessages(); });
  }

  TipOwnerWnd owner;
  HWND play = nullptr, silent = nullptr, locked = nullptr;
};

TEST_F(MfcToolTips, ARestingPointerShowsTheChildsTipBelowItAfterTheDelay) {
  const POINT at = CentreOf(play);
  const auto moved = std::chrono::steady_clock::now();
  JxInputMouseMove(at);
  JxPumpMessages();
  EXPECT_FALSE(TipShown()) << "a tip waits for the pointer to rest";
  ASSERT_TRUE(WaitForTip());
  // The platform's timers count in whole ticks of its own clock, so the
  // bound leaves room for where in a tick the move fell.
  EXPECT_GE(std::chrono::steady_clock::now() - moved, std::chrono::milliseconds(JxTipInitialDelay() / 2));
  // The owner was asked, naming the child by its window.
  ASSERT_EQ(owner.asked.size(), 1u);
  EXPECT_EQ(owner.asked[0].code, TTN_NEEDTEXTA);
  EXPECT_EQ(owner.asked[0].id, reinterpret_cast<UINT_PTR>(play));
  EXPECT_EQ(owner.asked[0].flags & TTF_IDISHWND, TTF_IDISHWND);
  EXPECT_EQ(owner.asked[0].from, Tip());
  EXPECT_EQ(TipText(), "Play the movie");
  // A tip on the desktop: above everything, no window manager's, never active.
  HWND tip = Tip();
  EXPECT_EQ(JxDesktopRoleOf(tip), JxDesktopRole::Tip);
  QWindow* qw = JxPresenterWindow(tip);
  ASSERT_NE(qw, nullptr);
  EXPECT_EQ(qw->type(), Qt::ToolTip);
  EXPECT_NE(GetActiveWindow(), tip);
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_GT(r.top, at.y);
  EXPECT_LE(r.left, at.x + 1);
  EXPECT_GE(r.right, at.x);
  // It draws its text on the tip colour.
  JxPumpMessages();
  const QImage pixels = JxReadWindowPixels(tip, true);
  ASSERT_FALSE(pixels.isNull());
  const COLORREF back = GetSysColor(COLOR_INFOBK), ink = GetSysColor(COLOR_INFOTEXT);
  int backs = 0, inks = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb p = pixels.pixel(x, y);
      const COLORREF c = RGB(qRed(p), qGreen(p), qBlue(p));
      backs += c == back;
      inks += c == ink;
    }
  EXPECT_GT(backs, pixels.width() * pixels.height() / 2);
  EXPECT_GT(inks, 10);
  // The pointer leaves the child: the tip goes at once.
  JxInputMouseMove(POINT{at.x, at.y + 100});
  EXPECT_FALSE(TipShown());
}

TEST_F(MfcToolTips, TheTipsBoxFitsItsTextWhichStandsInItsMiddle) {
  for (HWND tool : {play, locked}) {
    JxInputMouseMove(POINT{1, 1});
    JxPumpMessages();
    const POINT at = CentreOf(tool);
    JxInputMouseMove(at);
    ASSERT_TRUE(WaitForTip());
    const std::string text = TipText();
    SCOPED_TRACE(text);
    JxPumpMessages();
    const QImage pixels = JxReadWindowPixels(Tip(), true);
    ASSERT_FALSE(pixels.isNull());
    // The text's ink: what differs clearly from the tip colour.
    const COLORREF back = GetSysColor(COLOR_INFOBK);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x) {
        const QRgb p = pixels.pixel(x, y);
        if (std::abs(qRed(p) - GetRValue(back)) + std::abs(qGreen(p) - GetGValue(back)) +
                std::abs(qBlue(p) - GetBValue(back)) < 96)
          continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    ASSERT_GE(right, left) << "no text drawn";
    const int gapLeft = left, gapRight = pixels.width() - 1 - right;
    const int gapTop = top, gapBottom = pixels.height() - 1 - bottom;
    // Room on every side, the same left and right (the box is as wide as its
    // text, however short) and above and below, within what the letters'
    // own side bearings and leading take.
    EXPECT_GE(std::min(gapLeft, gapRight), 2);
    EXPECT_GE(std::min(gapTop, gapBottom), 1);
    EXPECT_LE(std::abs(gapLeft - gapRight), 3) << gapLeft << " left, " << gapRight << " right";
    EXPECT_LE(std::abs(gapTop - gapBottom), 2) << gapTop << " above, " << gapBottom << " below";
    JxInputMouseMove(POINT{at.x, at.y + 100});
    JxPumpMessages();
  }
}

TEST_F(MfcToolTips, AClickHidesTheTipUntilThePointerLeavesTheChild) {
  const POINT at = CentreOf(play);
  JxInputMouseMove(at);
  ASSERT_TRUE(WaitForTip());
  JxInputMouseButton(at, VK_LBUTTON, true);
  EXPECT_FALSE(TipShown());
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  // Resting on the clicked child again shows nothing.
  const size_t asked = owner.asked.size();
  JxInputMouseMove(CentreOf(play, 3));
  EXPECT_FALSE(jxtest::PollUntil([] { return TipShown(); }, [] { JxPumpMessages(); },
                                 std::chrono::milliseconds(3 * JxTipInitialDelay())));
  EXPECT_EQ(owner.asked.size(), asked);
  // Out and back in: the tip comes again.
  JxInputMouseMove(POINT{at.x, at.y + 100});
  JxInputMouseMove(at);
  ASSERT_TRUE(WaitForTip());
  EXPECT_EQ(TipText(), "Play the movie");
  // Leaving the program's windows takes it away.
  JxInputMouseLeave(POINT{1200, 1000});
  EXPECT_FALSE(TipShown());
}

TEST_F(MfcToolTips, EachChildHasItsOwnTextAndAnEmptyTextShowsNoTip) {
  // A disabled child takes no input, yet has its tip; the text may be given by pointer.
  JxInputMouseMove(CentreOf(locked));
  ASSERT_TRUE(WaitForTip());
  EXPECT_EQ(TipText(), "Not while recording");
  // On to a child without a text: the old tip goes, the owner is asked, nothing shows.
  JxInputMouseMove(CentreOf(silent));
  EXPECT_FALSE(TipShown());
  ASSERT_TRUE(jxtest::WaitFor(
      "the quiet child's text request",
      [&] { return !owner.asked.empty() && owner.asked.back().id == reinterpret_cast<UINT_PTR>(silent); }, {},
      [] { JxPumpMessages(); }));
  JxPumpMessages();
  EXPECT_FALSE(TipShown());
  // Turned off: no more requests and no tips.
  owner.EnableToolTips(FALSE);
  const size_t asked = owner.asked.size();
  JxInputMouseMove(CentreOf(play));
  EXPECT_FALSE(jxtest::PollUntil([] { return TipShown(); }, [] { JxPumpMessages(); },
                                 std::chrono::milliseconds(3 * JxTipInitialDelay())));
  EXPECT_EQ(owner.asked.size(), asked);
}

}  // namespace
