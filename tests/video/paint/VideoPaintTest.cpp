/*
 * Draws small frames made in memory onto off-screen surfaces and reads single pixels back, both
 * from the surface and from the frame itself. The orange bar is checked first by calling
 * MarkColouredBar directly, then through PaintVideoWithDrawDib, which depends on a global setting
 * and the installed monitor rectangle. The fixture puts both of these back after each test.
 */
#include "video/paint/VideoPaint.h"

#include <gtest/gtest.h>

#include "platform/gdi/GdiTestUtil.h"
#include "video/bitmaps/LpbiTestBlocks.h"
#include "video/geometry/PreviewServices.h"
#include "core/settings/ProgramSettings.h"

namespace {
bool Monitor320x240(RECT* r) {
  *r = RECT{100, 100, 420, 340};
  return true;
}
}  // namespace

TEST(MarkColouredBar, BarHeightsByFrameHeight) {
  struct Case {
    // The rows are an eighth of the height, rounded down and capped at 20: 159 / 8 gives 19, while
    // 480 / 8 = 60 becomes 20.
    int height, rows;
  } cases[] = {{480, 20}, {96, 12}, {160, 20}, {159, 19}, {152, 19}, {8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    lpbitest::Block frame(6, c.height, 24, 0x11);
    MarkColouredBar(frame.header());
    for (int y = 0; y < c.rows; ++y) ASSERT_EQ(0xFFA500u, frame.rgb(5, y)) << y;  // memory order of 0x00A5FF
    EXPECT_EQ(0x111111u, frame.rgb(0, c.rows));
  }
}

class PaintVideo : public gditest::GdiTest {
 protected:
  void TearDown() override {
    ProgramSettings.DebugMarkFrames = marksBefore_;
    SetVideoPreviewServices(before_);
    ReleaseProjectDrawDib(nullptr);
    gditest::GdiTest::TearDown();
  }
  // Member initialisers run before the test body, so these two hold the state from before any
  // change.
  VideoPreviewServices before_ = GetVideoPreviewServices();
  int32_t marksBefore_ = ProgramSettings.DebugMarkFrames;
};

TEST_F(PaintVideo, FramesAreScaledIntoTheRectangleAndMissingOnesAreDarkGrey) {
  lpbitest::Block frame(4, 2, 24, 0);
  for (int x = 0; x < 4; ++x) frame.at(x, 0)[2] = 255;  // top row red
  for (int x = 0; x < 4; ++x) frame.at(x, 1)[0] = 255;  // bottom row blue
  gditest::Surface s(20, 20, RGB(0, 0, 0));
  const RECT to{2, 2, 10, 10};
  PaintVideoWithDrawDib(nullptr, s.dc, &to, frame.header(), nullptr, 0);
  EXPECT_EQ(RGB(255, 0, 0), s(5, 3));
  EXPECT_EQ(RGB(0, 0, 255), s(5, 8));
  EXPECT_EQ(RGB(0, 0, 0), s(11, 5));
  // The bottom half of the source alone fills the rectangle.
  const RECT bottom{0, 1, 4, 2};
  PaintVideoWithDrawDib(nullptr, s.dc, &to, frame.header(), &bottom, 0);
  EXPECT_EQ(RGB(0, 0, 255), s(5, 3));
  const RECT empty{12, 12, 18, 18};
  PaintVideoWithDrawDib(nullptr, s.dc, &empty, nullptr, nullptr, 0);
  EXPECT_EQ(RGB(0x40, 0x40, 0x40), s(15, 15));
}

TEST_F(PaintVideo, MonitorSizedPaintsAreMarkedWhenTheSettingAsks) {
  VideoPreviewServices services;
  services.getVideoMonitorRect = Monitor320x240;
  SetVideoPreviewServices(services);
  struct Case {
    int32_t setting;
    RECT to;
    bool marked;
  } cases[] = {{2, {0, 0, 320, 240}, true}, {2, {0, 0, 300, 240}, false}, {0, {0, 0, 320, 240}, false},
               {1, {0, 0, 320, 240}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << " " << c.to.right);
    ProgramSettings.DebugMarkFrames = c.setting;
    // A marked paint writes into the frame, so each case needs a new one. With 96 rows the bar
    // covers rows 0 to 11.
    lpbitest::Block frame(32, 96, 24, 0x10);
    gditest::Surface s(320, 240);
    PaintVideoWithDrawDib(nullptr, s.dc, &c.to, frame.header(), nullptr, 0);
    EXPECT_EQ(c.marked ? 0xFFA500u : 0x101010u, frame.rgb(0, 11));
    EXPECT_EQ(0x101010u, frame.rgb(0, 12));
    EXPECT_EQ(c.marked ? RGB(255, 165, 0) : RGB(16, 16, 16), s(10, 5));
  }
}
