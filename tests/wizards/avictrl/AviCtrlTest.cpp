// The animation control on a parent painted in a known colour: the frame
// time from the file (and at half and double speed), the frame placed at
// its size or stretched, frames advancing on the window system's clock,
// looping or once, the key colour showing the parent's background, and a
// file that cannot be read leaving the control blank.
#include "wizards/avictrl/CAVICtrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "../../formats/support/FfmpegTool.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"

namespace avi_ctrl_test {

constexpr COLORREF kParentColour = RGB(20, 40, 200);

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT r{};
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(kParentColour);
    FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// 25 frames in 2 s, 160 x 120: the left half pure green (the key), the right
// half red.
std::string Animation() {
  return readerfix::FfmpegFixture(
      "avictrl-anim.avi",
      {"-f", "lavfi", "-i", "color=c=0x00FF00:s=160x120:r=12.5:d=2,drawbox=x=80:y=0:w=80:h=120:color=0xFF0000:t=fill",
       "-frames:v", "25", "-c:v", "rawvideo", "-pix_fmt", "bgr24"});
}

class AviCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = "AviCtrlTestParent";
      RegisterClass(&wc);
      registered = true;
    }
    JxUseManualClock(true);
    parent_ = CreateWindowEx(0, "AviCtrlTestParent", "", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(ctrl_.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 20, 20, 320, 240, parent_, nullptr));
    JxPumpMessages();
  }
  void TearDown() override {
    ctrl_.DestroyWindow();
    DestroyWindow(parent_);
    JxUseManualClock(false);
  }
  QRgb At(int x, int y) {
    JxPumpMessages();
    return JxReadWindowPixels(ctrl_.GetSafeHwnd(), true).pixel(x, y) & 0xFFFFFF;
  }

  HWND parent_ = nullptr;
  CAVICtrl ctrl_;
};

TEST_F(AviCtrlTest, TheFrameTimeComesFromTheFileAndTheSpeedFlags) {
  const std::string file = Animation();
  ASSERT_FALSE(file.empty());
  const struct {
    DWORD flags;
    int ms;
  } cases[] = {{AVICTRL_STRETCH, 80}, {AVICTRL_STRETCH | AVICTRL_HALFSPEED, 160}, {AVICTRL_STRETCH | AVICTRL_DOUBLESPEED, 40}};
  for (const auto& c : cases) {
    ASSERT_EQ(S_OK, ctrl_.Open(file.c_str(), c.flags, RGB(0, 255, 0)));
    EXPECT_EQ(25, ctrl_.FrameCount());
    EXPECT_EQ(c.ms, ctrl_.FrameDuration()) << c.flags;
  }
}

TEST_F(AviCtrlTest, TheFrameIsStretchedOrCentredAtItsSize) {
  const std::string file = Animation();
  ASSERT_EQ(S_OK, ctrl_.Open(file.c_str(), AVICTRL_STRETCH, RGB(0, 255, 0)));
  EXPECT_TRUE(EqualRect(&(const RECT&)RECT{0, 0, 320, 240}, &(const RECT&)ctrl_.DrawRect()));
  ASSERT_EQ(S_OK, ctrl_.Open(file.c_str(), AVICTRL_CENTER, RGB(0, 255, 0)));
  const RECT centred = ctrl_.DrawRect();
  EXPECT_EQ(80, centred.left);
  EXPECT_EQ(60, centred.top);
  EXPECT_EQ(240, centred.right);
  EXPECT_EQ(180, centred.bottom);
  // Neither: the window takes the frame's size.
  ASSERT_EQ(S_OK, ctrl_.Open(file.c_str(), 0, RGB(0, 255, 0)));
  RECT client{};
  ctrl_.GetClientRect(&client);
  EXPECT_EQ(160, client.right);
  EXPECT_EQ(120, client.bottom);
}

TEST_F(AviCtrlTest, TheKeyColourShowsTheParentsBackground) {
  ASSERT_EQ(S_OK, ctrl_.Open(Animation().c_str(), AVICTRL_STRETCH, RGB(0, 255, 0)));
  ctrl_.Invalidate();
  EXPECT_EQ(0x1428C8u, At(40, 120)) << "the green half is keyed out";
  const QRgb red = At(280, 120);
  EXPECT_GT(qRed(red), 240) << "the red half is drawn";
  EXPECT_LT(qGreen(red) + qBlue(red), 16);
  // Pictures of 24 bits have no palette: the key from the first frame is green.
  ASSERT_EQ(S_OK, ctrl_.Open(Animation().c_str(), AVICTRL_STRETCH | AVICTRL_KEYFROMFIRSTFRAME, RGB(1, 2, 3)));
  EXPECT_EQ(RGB(0, 255, 0), ctrl_.KeyColor());
}

TEST_F(AviCtrlTest, FramesAdvanceOnTheClockLoopingOrOnce) {
  ASSERT_EQ(S_OK, ctrl_.Open(Animation().c_str(), AVICTRL_STRETCH, RGB(0, 255, 0)));
  EXPECT_EQ(1, ctrl_.Play(false));
  for (int i = 1; i <= 3; ++i) {
    JxAdvanceClock(80);
    JxPumpMessages();
    EXPECT_EQ(i, ctrl_.CurrentFrame());
  }
  // Playing again starts over without a second timer.
  EXPECT_EQ(0, ctrl_.Play(false));
  EXPECT_EQ(0, ctrl_.CurrentFrame());
  JxAdvanceClock(80);
  JxPumpMessages();
  EXPECT_EQ(1, ctrl_.CurrentFrame());
  // Looping: after the last frame the first again, still playing.
  for (int i = 0; i < 24; ++i) {
    JxAdvanceClock(80);
    JxPumpMessages();
  }
  EXPECT_EQ(0, ctrl_.CurrentFrame());
  EXPECT_TRUE(ctrl_.IsPlaying());
  // Once: it stops on the first frame after the last one was shown.
  ctrl_.Stop(true);
  EXPECT_EQ(1, ctrl_.Play(true));
  for (int i = 0; i < 30; ++i) {
    JxAdvanceClock(80);
    JxPumpMessages();
  }
  EXPECT_FALSE(ctrl_.IsPlaying());
  EXPECT_EQ(0, ctrl_.CurrentFrame());
}

TEST_F(AviCtrlTest, AFileThatCannotBeReadLeavesTheControlBlank) {
  const std::string bad = (jxtest::ScratchDir("avictrl") / "not-a-video.avi").string();
  jxtest::WriteFileText(bad, "RIFF....AVI LIST no video here");
  ASSERT_EQ(S_OK, ctrl_.Open(Animation().c_str(), AVICTRL_STRETCH | AVICTRL_AUTOPLAY, RGB(0, 255, 0)));
  EXPECT_TRUE(ctrl_.IsPlaying());
  EXPECT_LT(ctrl_.Open(bad.c_str(), AVICTRL_STRETCH, RGB(0, 255, 0)), 0);
  EXPECT_FALSE(ctrl_.IsOpen());
  EXPECT_FALSE(ctrl_.IsPlaying());
  EXPECT_EQ(0, ctrl_.Play(false));
  EXPECT_LT(ctrl_.Open((bad + ".missing").c_str(), 0, 0), 0);
  EXPECT_FALSE(ctrl_.IsOpen());
  CAVICtrl windowless;
  EXPECT_EQ(E_FAIL, windowless.Open(Animation().c_str(), 0, 0));
}

// The previews of the program folder's video styles, played stretched as the
// style wizard plays them: every pixel of every frame is the parent's
// background or the moving box, never a trace of the key colour at its edges.
TEST_F(AviCtrlTest, TheShippedStylePreviewsLeaveNoKeyColourAtTheBoxsEdges) {
  namespace fs = std::filesystem;
  std::vector<std::string> previews;
  for (const fs::directory_entry& style : fs::directory_iterator(JxProgramDir() + "/VideoEffects/Styles"))
    if (fs::exists(style.path() / "preview.avi")) previews.push_back((style.path() / "preview.avi").string());
  ASSERT_FALSE(previews.empty());
  for (const std::string& preview : previews) {
    SCOPED_TRACE(preview);
    ASSERT_EQ(S_OK, ctrl_.Open(preview.c_str(), AVICTRL_STRETCH, RGB(0, 255, 0)));
    ASSERT_EQ(1, ctrl_.Play(false));
    for (int frame = 0; frame < ctrl_.FrameCount(); ++frame) {
      const QImage shown = JxReadWindowPixels(ctrl_.GetSafeHwnd(), true);
      int greenish = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
          const QRgb p = shown.pixel(x, y);
          if (qGreen(p) > 160 && qGreen(p) > qRed(p) + 100 && qGreen(p) > qBlue(p) + 100) ++greenish;
        }
      EXPECT_EQ(0, greenish) << "frame " << ctrl_.CurrentFrame();
      JxAdvanceClock(ctrl_.FrameDuration());
      JxPumpMessages();
    }
    ctrl_.Stop(true);
  }
}

}  // namespace avi_ctrl_test
