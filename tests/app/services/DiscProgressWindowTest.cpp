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

class DiscProgressWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    saved_ = DiscHostServiceSlot().Get();
    InstallDiscProgressWindow();
  }
  void TearDown() override {
    DiscHostServiceSlot().Exchange(saved_);
    JxDestroyThreadWindows();
  }
  DiscHostServices saved_;
};

TEST_F(DiscProgressWindowTest, TheBurnsWindowShowsItsStepAndShareOverTheMainWindowAndCancelStaysClicked) {
  CWinApp* running = AfxGetApp();
  std::unique_ptr<CWinApp> made;
  if (!running) {
    made = std::make_unique<CWinApp>("discprogress");
    running = made.get();
  }
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "studio", WS_POPUP | WS_VISIBLE, 100, 100, 800, 600, nullptr,
                            nullptr));
  const HWND owner = main.GetSafeHwnd();
  CWnd* before = running->m_pMainWnd;
  running->m_pMainWnd = &main;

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
  RECT r{};
  GetWindowRect(GetDlgItem(window, IDCANCEL), &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxInputMouseButton(p, VK_LBUTTON, false);
  EXPECT_TRUE(progress->Cancelled());
  EXPECT_TRUE(progress->Cancelled());

  DiscHostServiceSlot().Get().closeProgressWindow(progress);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindowEnabled(owner));
  running->m_pMainWnd = before;
  main.DestroyWindow();
}

}  // namespace disc_progress_window_test
