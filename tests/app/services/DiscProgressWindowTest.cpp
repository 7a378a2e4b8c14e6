// The disc burn's progress window: the program's progress dialog over the
// main window as the burn reaches it through the disc layer's services, with
// its title, the step's line, the bar and a Cancel that stays clicked.
#include "app/progress/CProgressDlg1.h"
#include "app/services/DiscProgressWindow.h"
#include "disc/discmaker/DiscHostServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace disc_progress_window_test {

std::string Text(HWND window) {
  char text[256] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

// A click on the window's Cancel, left for the window's own pumping.
void ClickCancel(HWND window) {
  RECT r{};
  GetWindowRect(GetDlgItem(window, IDCANCEL), &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxInputMouseButton(p, VK_LBUTTON, false);
}

class DiscProgressWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    saved_ = DiscHostServiceSlot().Get();
    InstallDiscProgressWindow();
  }
  void TearDown() override {
    if (main_.GetSafeHwnd()) {
      running_->m_pMainWnd = before_;
      main_.DestroyWindow();
    }
    DiscHostServiceSlot().Exchange(saved_);
    JxDestroyThreadWindows();
  }
  // The program's main window, which the burn's window goes over.
  void MakeMainWindow() {
    running_ = AfxGetApp();
    if (!running_) {
      made_ = std::make_unique<CWinApp>("discprogress");
      running_ = made_.get();
    }
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "studio", WS_POPUP | WS_VISIBLE, 100, 100, 800, 600,
                               nullptr, nullptr));
    before_ = running_->m_pMainWnd;
    running_->m_pMainWnd = &main_;
  }
  DiscHostServices saved_;
  std::unique_ptr<CWinApp> made_;
  CWinApp* running_ = nullptr;
  CWnd* before_ = nullptr;
  CWnd main_;
};

TEST_F(DiscProgressWindowTest, TheBurnsWindowShowsItsStepAndShareOverTheMainWindowAndCancelStaysClicked) {
  ASSERT_NO_FATAL_FAILURE(MakeMainWindow());
  const HWND owner = main_.GetSafeHwnd();

  DiscProgressWindow* progress = DiscHostServiceSlot().Get().openProgressWindow("Burn disc project");
  ASSERT_NE(progress, nullptr);
  CProgressDlg1& dlg = static_cast<CDiscProgressWindow*>(progress)->Dialog();
  const HWND window = dlg.GetSafeHwnd();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_EQ(Text(window), "Burn disc project");
  // The main window takes no clicks meanwhile: the burn is not begun again under itself.
  EXPECT_FALSE(IsWindowEnabled(owner));

  // The step on the line under the bar, the share on the bar and in percent.
  HWND line = GetDlgItem(window, CProgressDlg1::kMessageLineId);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(IsWindowVisible(line));
  progress->SetText("Converting movie 1 of 2");
  EXPECT_TRUE(IsWindowVisible(line));
  EXPECT_EQ(Text(line), "Converting movie 1 of 2");
  progress->SetPercent(45);
  char percent[64] = {};
  GetDlgItemText(window, CProgressDlg1::kPercentId, percent, sizeof percent);
  EXPECT_EQ(std::string(percent).rfind("45%", 0), 0u) << percent;
  EXPECT_EQ(dlg.Bar().GetPos(), 45);
  EXPECT_EQ(dlg.Bar().GetUpper(), 100);

  // Cancel, clicked once, stays clicked for the rest of the burn.
  EXPECT_FALSE(progress->Cancelled());
  ClickCancel(window);
  EXPECT_TRUE(progress->Cancelled());
  EXPECT_TRUE(progress->Cancelled());

  DiscHostServiceSlot().Get().closeProgressWindow(progress);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// However the user ends the window while the burn runs (Cancel, Esc, Alt+F4 on
// the focused Cancel button, the desktop's own close) the burn counts as
// cancelled from then on: a window that is gone stops the burn, which would
// else go on unseen with the main window taking input again.
TEST_F(DiscProgressWindowTest, EveryWayOfEndingTheBurnsWindowCancelsTheBurn) {
  ASSERT_NO_FATAL_FAILURE(MakeMainWindow());

  struct Case {
    const char* what;
    void (*end)(HWND window);
    bool closes;  // the dialog destroys itself
  };
  const Case cases[] = {
      {"Cancel clicked", ClickCancel, false},
      {"Esc",
       [](HWND) {
         JxInputKey(VK_ESCAPE, true);
         JxInputKey(VK_ESCAPE, false);
       },
       false},
      {"Alt+F4", [](HWND) { JxPressChord(VK_MENU, VK_F4); }, true},
      {"the desktop's close", [](HWND window) { PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscProgressWindow* progress = DiscHostServiceSlot().Get().openProgressWindow("Burn disc project");
    ASSERT_NE(progress, nullptr);
    const HWND window = static_cast<CDiscProgressWindow*>(progress)->Dialog().GetSafeHwnd();
    ::SetFocus(GetDlgItem(window, IDCANCEL));
    progress->SetText("Converting movie 1 of 2");
    progress->SetPercent(20);
    EXPECT_FALSE(progress->Cancelled());
    c.end(window);
    // Told at once, also when the window goes in this very question's pump.
    EXPECT_TRUE(progress->Cancelled());
    EXPECT_EQ(IsWindow(window), !c.closes);
    EXPECT_TRUE(progress->Cancelled());
    DiscHostServiceSlot().Get().closeProgressWindow(progress);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(main_.GetSafeHwnd()));
  }
}

}  // namespace disc_progress_window_test
