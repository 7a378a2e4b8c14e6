// Animated icons on a static host: frames advance on the host's window timer
// 6238 and loop or stop as the loop settings say, the frame is cut from the
// strip at its width, foreign timers are passed over, and the read-only
// operations never make an icon.
#include "gui/controls/button/CJXAnimatedIcon.h"
#include "gui/controls/static/CJX_Static.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <vector>

namespace animated_icon_test {

using gui_test::Make24;
using gui_test::PixelAt;

// Gives each test a visible parent, a static host with no icon yet, and a strip of numbered grey
// frames. Time is under manual control, so the animation moves only when a test advances the clock
// or calls the timer handler itself.
class AnimatedIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    // Clears windows left on the thread before the screen and the clock are set up for this test.
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100,
                                nullptr, nullptr));
    host = std::make_unique<CJX_Static>();
    ASSERT_TRUE(host->Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 50}, &parent, 5));
    // 160 pixels, 6 frames of 26: frame n is grey level 40 × (n + 1); the
    // last 4 columns belong to no frame.
    Make24(strip, 160, 20, [](int x, int) {
      // Whole division gives the frame: columns 130 to 155 are frame 5 with grey 240, and column
      // 156 gives 6, which turns red. Red in a drawn frame would mean that the cut ran too far.
      const int frame = x / 26;
      return frame < 6 ? RGB(40 * (frame + 1), 40 * (frame + 1), 40 * (frame + 1)) : RGB(255, 0, 0);
    });
  }
  void TearDown() override {
    // The child goes before its parent, while the parent window still exists. The real clock comes
    // back last, so later tests are not left with a stopped one.
    host.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // Advances the clock by 30 ms, lets the timer message through and notes the frame, n times over.
  // With the animation running, each round moves it one step; without the pump, the message would
  // stay in the queue.
  std::vector<uint32_t> Ticks(int n) {
    std::vector<uint32_t> shown;
    for (int i = 0; i < n; ++i) {
      JxAdvanceClock(30);
      JxPumpMessages();
      shown.push_back(host->CJXAnimatedIconControl::GetFrame());
    }
    return shown;
  }
  CWnd parent;
  std::unique_ptr<CJX_Static> host;
  CJX_DIB strip;
};

// The order matters: the reading calls come first and must leave HasIcon false, because GetBitmap
// makes the icon even though it has no picture to return.
TEST_F(AnimatedIconTest, ReadingNeverMakesAnIconButGettingTheBitmapDoes) {
  EXPECT_EQ(host->CJXAnimatedIconControl::GetFrameCount(), 0u);
  EXPECT_EQ(host->CJXAnimatedIconControl::GetFrame(), 0u);
  const RECT m = host->CJXAnimatedIconControl::GetMargins();
  EXPECT_EQ(m.left + m.top + m.right + m.bottom, 0);
  EXPECT_FALSE(host->HasIcon());
  EXPECT_EQ(host->CJXAnimatedIconControl::GetBitmap(), nullptr);
  EXPECT_TRUE(host->HasIcon());
}

TEST_F(AnimatedIconTest, AnEndlessLoopStopsOnlyWhenToldAndCanGoBackToItsFirstFrame) {
  const RECT all{0, 0, 160, 20};
  JXIconLoop loop;
  // Zero cycles means no limit: the eight ticks below pass the last frame twice and keep going.
  loop.nFirst = 2, loop.nLast = 4, loop.nCycles = 0;
  EXPECT_EQ(host->CJXAnimatedIconControl::SetLoop(loop), 0) << "no frames yet";
  ASSERT_EQ(host->CJXAnimatedIconControl::SetFrames(&strip, &all, 6), 1);
  ASSERT_EQ(host->CJXAnimatedIconControl::SetLoop(loop), 1);
  host->CJXAnimatedIconControl::StartAnimation();
  // The animation starts at frame 2, so the first tick already shows 3, and after 4 it wraps to 2,
  // not to 0.
  EXPECT_EQ(Ticks(8), (std::vector<uint32_t>{3, 4, 2, 3, 4, 2, 3, 4}));
  host->CJXAnimatedIconControl::StopAnimation(false);
  // Stopping with false leaves the frame where it was, at 4, and further ticks change nothing.
  EXPECT_EQ(Ticks(2), (std::vector<uint32_t>{4, 4}));
  host->CJXAnimatedIconControl::StartAnimation();
  Ticks(2);
  host->CJXAnimatedIconControl::StopAnimation(true);
  // Stopping with true goes back to the first frame of the loop, which is 2 here and not the start
  // of the strip.
  EXPECT_EQ(host->CJXAnimatedIconControl::GetFrame(), 2u);
  // One frame looping redraws the same frame.
  loop.nFirst = loop.nLast = 1;
  ASSERT_EQ(host->CJXAnimatedIconControl::SetLoop(loop), 1);
  host->CJXAnimatedIconControl::StartAnimation();
  EXPECT_EQ(Ticks(3), (std::vector<uint32_t>{1, 1, 1}));
  host->CJXAnimatedIconControl::StopAnimation(false);
}

TEST_F(AnimatedIconTest, FramesAreCutAtTheStripsWidthOverTheirCount) {
  const RECT all{0, 0, 160, 20};
  ASSERT_EQ(host->CJXAnimatedIconControl::SetFrames(&strip, &all, 6), 1);
  // The left and top margins place the frame at (100, 5) inside the host.
  host->CJXAnimatedIconControl::SetMargins(RECT{100, 5, 0, 0});
  host->CJXAnimatedIconControl::SetFrame(5);
  // The frame was changed directly, so the host is marked for repainting before its pixels are
  // read.
  host->InvalidateRect(nullptr);
  QImage p = JxReadWindowPixels(host->GetSafeHwnd(), true);
  // Frame 5 from x = 130, 26 wide, drawn at (100, 5).
  EXPECT_EQ(PixelAt(p, 100, 10), RGB(240, 240, 240));
  // Column 125 is the last of the 26 drawn, 100 + 25. Column 126 would show the red remainder of
  // the strip if the cut were wider.
  EXPECT_EQ(PixelAt(p, 125, 10), RGB(240, 240, 240));
  EXPECT_NE(PixelAt(p, 126, 10), RGB(255, 0, 0));
  // Past the count: nothing drawn.
  host->CJXAnimatedIconControl::SetFrame(6);
  host->InvalidateRect(nullptr);
  p = JxReadWindowPixels(host->GetSafeHwnd(), true);
  EXPECT_NE(PixelAt(p, 100, 10), RGB(240, 240, 240));
}

TEST_F(AnimatedIconTest, AForeignTimerLeavesTheIconAlone) {
  const RECT all{0, 0, 160, 20};
  ASSERT_EQ(host->CJXAnimatedIconControl::SetFrames(&strip, &all, 6), 1);
  JXIconLoop loop;
  loop.nLast = 5;
  ASSERT_EQ(host->CJXAnimatedIconControl::SetLoop(loop), 1);
  host->CJXAnimatedIconControl::StartAnimation();
  EXPECT_EQ(host->CJXAnimatedIconControl::GetIcon()->GetTimerId(), 6238u);
  // The clock is not advanced in this test, so only these direct calls can move the frame. The id
  // 1234 is not the icon's and leaves it at 0; 6238 moves it to 1.
  host->OnIconTimer(1234);
  EXPECT_EQ(host->CJXAnimatedIconControl::GetFrame(), 0u);
  host->OnIconTimer(6238);
  EXPECT_EQ(host->CJXAnimatedIconControl::GetFrame(), 1u);
  host->CJXAnimatedIconControl::StopAnimation(false);
}

}  // namespace animated_icon_test
