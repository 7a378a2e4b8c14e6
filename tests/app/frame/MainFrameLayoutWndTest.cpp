// The frame as the program creates it, with its layout part: its first place
// on the screen, and the maximise command filling the work area of the
// monitor that holds it.
#include "MainFrameFixture.h"
#include "app/frame/CMainFrameLayoutWnd.h"

namespace {

// These tests place the frame through its layout part instead of the fixture's fixed 1024 x 768.
// Screens and work areas are set first, then the frame is opened and its window rectangle compared
// with them. The frame is stored in frame_, so the fixture's CloseFrame and TearDown can destroy
// it.
class MainFrameLayout : public MainFrameTest {
 protected:
  CMainFrameLayoutWnd* OpenLayoutFrame() {
    auto* frame = new CMainFrameLayoutWnd;
    // On failure frame_ stays null, leaving CloseFrame nothing to touch.
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) return nullptr;
    frame_ = frame;
    frame->InitLayoutWnd("MainFrame", 1, nullptr);
    frame->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return frame;
  }
};

TEST_F(MainFrameLayout, StartsAtMost1024By768AtTheWorkAreasOrigin) {
  struct Case {
    RECT work;
    RECT expected;
  } cases[] = {
      {{0, 0, 1280, 1024}, {0, 0, 1024, 768}},
      {{0, 0, 800, 600}, {0, 0, 800, 600}},
      {{0, 24, 1920, 1080}, {0, 24, 1024, 792}},
  };
  for (const Case& c : cases) {
    // Must precede opening, as the first place depends on the work area: a top of 24 plus 768
    // gives the bottom 792, while 800 x 600 is filled whole.
    JxSetScreens({RECT{0, 0, c.work.right, c.work.bottom}}, {c.work});
    CMainFrameLayoutWnd* frame = OpenLayoutFrame();
    ASSERT_NE(nullptr, frame);
    RECT r{};
    frame->GetWindowRect(&r);
    EXPECT_EQ(c.expected.left, r.left);
    EXPECT_EQ(c.expected.top, r.top);
    EXPECT_EQ(c.expected.right, r.right);
    EXPECT_EQ(c.expected.bottom, r.bottom);
    CloseFrame();
  }
}

TEST_F(MainFrameLayout, MaximiseFillsTheWorkAreaOfItsMonitor) {
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 3200, 1080}}, {RECT{0, 0, 1280, 984}, RECT{1280, 0, 3200, 1040}});
  CMainFrameLayoutWnd* frame = OpenLayoutFrame();
  ASSERT_NE(nullptr, frame);
  // Spans x from 1400 to 2200, wholly on the second monitor, whose work area is 1920 x 1040.
  frame->SetWindowPos(nullptr, 1400, 100, 800, 600, SWP_NOZORDER);
  MINMAXINFO info{};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(1920, info.ptMaxSize.x);
  EXPECT_EQ(1040, info.ptMaxSize.y);
  frame->SendMessage(WM_COMMAND, ID_TOGGLE_MAXIMIZE, 0);
  JxPumpMessages();
  EXPECT_TRUE(::IsZoomed(frame->m_hWnd));
  RECT r{};
  frame->GetWindowRect(&r);
  EXPECT_EQ(1920, r.right - r.left);
  EXPECT_EQ(1040, r.bottom - r.top);
  // The same command restores a maximised frame.
  frame->SendMessage(WM_COMMAND, ID_TOGGLE_MAXIMIZE, 0);
  EXPECT_FALSE(::IsZoomed(frame->m_hWnd));
}

}  // namespace
