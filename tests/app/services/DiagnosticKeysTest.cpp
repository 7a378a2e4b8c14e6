// The engine's diagnostic windows (performance monitor, engine options,
// frame cache monitor) pass Space on to the active movie window, so that the
// transport keeps working while one of them has the focus.
#include "app/frame/MainFrameFixture.h"

#include "platform/mfc/MdiChildWnd.h"
#include "video/cache/FrameCacheServices.h"

namespace {

class DiagnosticKeys : public MainFrameTest {};

TEST_F(DiagnosticKeys, SpaceInADiagnosticWindowGoesToTheActiveMovieWindow) {
  ASSERT_NE(nullptr, OpenFrame());
  auto* movieWindow = new CMDIChildWnd;
  ASSERT_TRUE(movieWindow->Create(nullptr, "movie", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                                  frame_));
  JxPumpMessages();
  ASSERT_EQ(movieWindow, frame_->MDIGetActive());
  HWND diagnostic = CreateWindowEx(0, "STATIC", "diagnostic", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                   nullptr);
  MSG key{diagnostic, WM_KEYDOWN, VK_SPACE, 0x00390001, 0, {}};
  EXPECT_TRUE(frame_cache::ForwardDiagnosticKey(diagnostic, &key, false));
  MSG passed{};
  ASSERT_TRUE(PeekMessage(&passed, movieWindow->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(static_cast<WPARAM>(VK_SPACE), passed.wParam);
  DestroyWindow(diagnostic);
}

}  // namespace
