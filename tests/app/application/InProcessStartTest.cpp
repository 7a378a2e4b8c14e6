// The whole start-up and close inside the test process: the main frame with
// a first, empty movie, then the close a user gives, through the message loop.
#include "app/application/CBex4App.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/services/InstallServices.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

#include <gtest/gtest.h>

TEST(InProcessStart, OpensTheMainFrameWithAnEmptyMovieAndClosesWithZero) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  InstallServices();
  InstallDocumentServices();
  int exitCode = -1;
  {
    CBex4App app;
    app.SetCommandLine({"-nocheck"});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.m_startState, kStartStateComplete);
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(GetMainFrame(), frame);
    EXPECT_TRUE(IsWindowVisible(frame->m_hWnd));
    ASSERT_NE(GetBexDocTemplate(), nullptr);
    POSITION pos = GetBexDocTemplate()->GetFirstDocPosition();
    ASSERT_NE(pos, nullptr);
    GetBexDocTemplate()->GetNextDoc(pos);
    EXPECT_EQ(pos, nullptr) << "one movie";
    EXPECT_NE(GetActiveProjekt(), nullptr);
    // The video monitor stands in the layout.
    EXPECT_NE(GetVideoMonitor(), nullptr);
    HWND main = frame->m_hWnd;
    PostMessage(main, WM_CLOSE, 0, 0);
    exitCode = app.Run();
    EXPECT_FALSE(IsWindow(main));
    EXPECT_EQ(GetBexDocTemplate(), nullptr);
    EXPECT_EQ(GetVideoMonitor(), nullptr);
  }
  EXPECT_EQ(exitCode, 0);
  JxDestroyThreadWindows();
}
