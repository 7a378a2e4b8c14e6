// The progress dialog on a scripted task with a fake clock: the percentage
// and remaining time it shows, scaling through the callback, the cancel
// clicks it reports once each, the message line that grows and shrinks it.
#include "app/progress/CProgressDlg1.h"

#include "core/system/Requesters.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace progress_dialog_test {

double g_now = 1000;
double FakeNow() { return g_now; }

std::string Percent(CProgressDlg1& dlg) {
  char text[128] = {};
  GetDlgItemText(dlg.GetSafeHwnd(), CProgressDlg1::kPercentId, text, sizeof text);
  return text;
}

std::string Title(CProgressDlg1& dlg) {
  char text[128] = {};
  GetWindowText(dlg.GetSafeHwnd(), text, sizeof text);
  return text;
}

// A click on the Cancel button as the mouse gives it.
void ClickCancel(CProgressDlg1& dlg) {
  HWND button = GetDlgItem(dlg.GetSafeHwnd(), IDCANCEL);
  RECT r{};
  GetWindowRect(button, &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxInputMouseButton(p, VK_LBUTTON, false);
}

class ProgressDialog : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    g_now = 1000;
    before_ = SetProgressClock(FakeNow);
  }
  void TearDown() override {
    SetProgressClock(before_);
    JxDestroyThreadWindows();
  }
  ProgressClock before_ = nullptr;
};

TEST_F(ProgressDialog, ScriptedTaskShowsPercentAndRemainingTime) {
  CProgressDlg1 dlg;
  ASSERT_TRUE(dlg.Create(nullptr, 1));
  EXPECT_EQ(Title(dlg), "Progress dialog");
  EXPECT_EQ(Percent(dlg), "0 %");
  dlg.SetRange(0, 100);
  // A task of 100 steps of two seconds each.
  struct Seen {
    int position;
    const char* text;
  };
  const Seen expected[] = {{5, "5%"}, {6, "6% (00:03:08)"}, {50, "50% (00:01:40)"}, {99, "99% (00:00:02)"},
                           {100, "100% (00:00:00)"}};
  size_t next = 0;
  for (int position = 1; position <= 100; ++position) {
    g_now += 2;
    dlg.SetProgress(position);
    if (next < std::size(expected) && expected[next].position == position) {
      EXPECT_EQ(Percent(dlg), expected[next].text) << position;
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(expected));
  EXPECT_EQ(dlg.Bar().GetPos(), 100);
  // Past the end the percentage wraps; the bar stays at its end.
  dlg.SetProgress(150);
  EXPECT_EQ(dlg.GetLastPercent(), 50);
  EXPECT_EQ(dlg.Bar().GetPos(), 100);
  dlg.Destroy();
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(ProgressDialog, TenSecondsForHalfLeaveTenSeconds) {
  CProgressDlg1 dlg;
  ASSERT_TRUE(dlg.Create(nullptr, 1));
  dlg.SetTitleFormat("Saving %d%c");
  dlg.SetProgress(5);
  EXPECT_EQ(Percent(dlg), "5%");
  EXPECT_EQ(Title(dlg), "Saving 5%");
  g_now += 10;
  dlg.SetProgress(50);
  EXPECT_EQ(Percent(dlg), "50% (00:00:10)");
  EXPECT_EQ(Title(dlg), "Saving 50%");
  // Equal bounds: 0 percent, no division by zero.
  dlg.SetRange(7, 7);
  dlg.SetProgress(7);
  EXPECT_EQ(dlg.GetLastPercent(), 0);
  EXPECT_EQ(dlg.Bar().GetUpper(), 8);
}

TEST_F(ProgressDialog, CancelClicksAreReportedOnceEach) {
  CProgressDlg1 dlg;
  ASSERT_TRUE(dlg.Create(nullptr, 1));
  app_ui::IJXUserInterfaceCallback& callback = dlg;
  EXPECT_EQ(callback.ContinueCheck(), 1);
  ClickCancel(dlg);
  EXPECT_EQ(callback.ContinueCheck(), 0);
  EXPECT_EQ(callback.ContinueCheck(), 1);
  ClickCancel(dlg);
  EXPECT_TRUE(dlg.CheckCancel());
  ClickCancel(dlg);
  EXPECT_TRUE(dlg.CheckCancel());
  EXPECT_FALSE(dlg.CheckCancel());
  // Escape is the Cancel button too; the dialog stays open.
  JxInputKey(VK_ESCAPE, true);
  JxInputKey(VK_ESCAPE, false);
  EXPECT_TRUE(dlg.CheckCancel());
  EXPECT_TRUE(IsWindow(dlg.GetSafeHwnd()));
}

TEST_F(ProgressDialog, CallbackScalesLargeRangesAndCloses) {
  CProgressDlg1 dlg;
  app_ui::IJXUserInterfaceCallback& callback = dlg;
  EXPECT_EQ(callback.OpenProgress("Loading", 0, 1000000), S_OK);
  ASSERT_NE(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(Title(dlg), "Loading");
  EXPECT_EQ(dlg.GetDivisor(), 1000);
  EXPECT_EQ(dlg.Bar().GetUpper(), 1000);
  callback.SetProgressPosition(500000);
  EXPECT_EQ(dlg.Bar().GetPos(), 500);
  EXPECT_EQ(dlg.GetLastPercent(), 50);
  // A short range opened after it counts its positions unscaled.
  callback.OpenProgress("Next file", 0, 200);
  EXPECT_EQ(dlg.GetDivisor(), 1);
  callback.SetProgressPosition(150);
  EXPECT_EQ(dlg.Bar().GetPos(), 150);
  EXPECT_EQ(dlg.GetLastPercent(), 75);
  callback.SetTitle("Still loading");
  EXPECT_EQ(Title(dlg), "Still loading");
  ScriptedRequesters requesters;
  callback.ShowMessage(std::string(2000, 'm').c_str());
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text.size(), 1023u);
  callback.CloseProgress();
  JxPumpMessages();
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  // Without a window the position is ignored.
  EXPECT_EQ(callback.SetProgressPosition(10), S_OK);
}

TEST_F(ProgressDialog, MessageLineGrowsAndShrinksTheDialog) {
  CProgressDlg1 dlg;
  ASSERT_TRUE(dlg.Create(nullptr, 1));
  RECT hidden{};
  GetWindowRect(dlg.GetSafeHwnd(), &hidden);
  HWND line = GetDlgItem(dlg.GetSafeHwnd(), CProgressDlg1::kMessageLineId);
  EXPECT_FALSE(IsWindowVisible(line));
  EXPECT_EQ(dlg.SetMessageLine("Copying clip 3"), 1);
  RECT shown{};
  GetWindowRect(dlg.GetSafeHwnd(), &shown);
  RECT lineRect{};
  GetWindowRect(line, &lineRect);
  EXPECT_EQ(shown.bottom - hidden.bottom, lineRect.bottom - lineRect.top);
  EXPECT_TRUE(IsWindowVisible(line));
  EXPECT_EQ(dlg.SetMessageLine(""), 1);
  EXPECT_EQ(dlg.SetMessageLine(nullptr), 1);  // a second empty one does nothing
  RECT again{};
  GetWindowRect(dlg.GetSafeHwnd(), &again);
  EXPECT_EQ(again.bottom, hidden.bottom);
}

TEST_F(ProgressDialog, OwnerIsEnabledAgainWhenItWasEnabled) {
  HWND owner = CreateWindowEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                              nullptr, nullptr, nullptr, nullptr);
  CWnd ownerWnd;
  ownerWnd.Attach(owner);
  {
    CProgressDlg1 dlg(57344);
    ASSERT_TRUE(dlg.Create(&ownerWnd, 1));
    EXPECT_EQ(Title(dlg), "KORVA Reelcraft");
    EnableWindow(owner, FALSE);  // the operation locks its window
    dlg.Destroy();
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
  ownerWnd.Detach();
  DestroyWindow(owner);
}

TEST(ProgressClockText, AlwaysWithHours) {
  EXPECT_EQ(FormatSecondsAsClock(0), "00:00:00");
  EXPECT_EQ(FormatSecondsAsClock(3725), "01:02:05");
  EXPECT_EQ(FormatSecondsAsClock(-5), "00:00:00");
}

// The bar is the skin's progress bar: before the task its groove, half way
// the fill up to the middle, at the end the fill over the whole bar; every
// pixel the skin's pictures' column of its row, stretched to the bar's height.
TEST_F(ProgressDialog, TheBarIsTheSkinsProgressBarAtTheStartHalfWayAndAtTheEnd) {
  CProgressDlg1 dlg;
  ASSERT_TRUE(dlg.Create(nullptr, 1));
  dlg.SetRange(0, 100);
  const ProgressBarLook skin = SkinProgressBarLook();
  EXPECT_EQ(dlg.Bar().GetLook().unlit, skin.unlit) << "the skin's look, not the built-in one alone";
  EXPECT_EQ(dlg.Bar().GetLook().lit, skin.lit);
  HWND bar = dlg.Bar().GetSafeHwnd();
  RECT client{};
  ::GetClientRect(bar, &client);
  const int w = client.right, h = client.bottom;
  ASSERT_GT(w, 100);
  ASSERT_GE(h, 10);
  for (const auto& [position, lit] : {std::pair<int, int>{0, 0}, {50, w / 2}, {100, w}}) {
    SCOPED_TRACE(position);
    dlg.SetProgress(position);
    ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(dlg.Bar().LitRight(), lit);
    const QImage image = JxReadWindowPixels(bar, true);
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);
    int wrong = 0;
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        const QRgb p = image.pixel(x, y);
        const COLORREF expected = ProgressBarRow(x < lit ? skin.lit : skin.unlit, y, h);
        if (RGB(qRed(p), qGreen(p), qBlue(p)) != expected && wrong++ < 5)
          ADD_FAILURE() << x << "," << y << " is " << std::hex << p << ", not " << expected;
      }
    EXPECT_EQ(wrong, 0);
  }
  dlg.Destroy();
}

}  // namespace progress_dialog_test
