// The standard mode's frames as playback gives them: handed over (the mode
// keeps a copy as its last frame), then sent from the engine's thread and
// drawn later by the window. The window shows each frame as it was sent,
// whether the mode draws its kept copy or a copy of its own, and whatever
// the engine writes into its buffer afterwards.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "monitor/FlatFrame.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/CJxVideoModeBase.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

BITMAPINFOHEADER* Header(std::vector<uint8_t>& frame) { return reinterpret_cast<BITMAPINFOHEADER*>(frame.data()); }

// The frame's pixels all made one colour, in the caller's same buffer.
void Fill(std::vector<uint8_t>& frame, uint8_t b, uint8_t g, uint8_t r) {
  const std::vector<uint8_t> flat = FlatRgb24Frame(Header(frame)->biWidth, std::abs(Header(frame)->biHeight), b, g, r);
  std::copy(flat.begin(), flat.end(), frame.begin());
}

// A window that paints as the monitors do: the video mode's picture.
class VideoWindow : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    PresentVideoWindow(m_hWnd, dc);
    ::EndPaint(m_hWnd, &ps);
    return 0;
  }
};

class VideoModeHandOver : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    ASSERT_TRUE(window_.CreateEx(0, AfxRegisterWndClass(0), "video", WS_POPUP | WS_VISIBLE, 100, 100, 64, 48, nullptr,
                                 nullptr));
    RECT client{0, 0, 64, 48};
    ASSERT_EQ(S_OK, CreateVideoModeForWindow(&mode_, window_.m_hWnd, &client, VIDEOMODE_KIND_VFW, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, mode_->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback_)));
  }
  void TearDown() override {
    if (playback_) playback_->Release();
    if (mode_) mode_->Release();
    window_.DestroyWindow();
    JxPumpMessages();
    CWnd::DeleteTempMap();
  }
  // On a thread of its own, as the engine's: `handOver` first, then the send.
  void Play(std::vector<uint8_t>* handOver, std::vector<uint8_t>& sent) {
    std::thread engine([&] {
      if (handOver) EXPECT_EQ(S_OK, playback_->HandOverFrame(Header(*handOver), 64.0 / 48.0, 1));
      EXPECT_EQ(S_OK, playback_->PaintVideo(Header(sent), 64.0 / 48.0, 0));
    });
    engine.join();
  }
  // What the window shows once it has painted.
  uint32_t Shown() {
    JxPumpMessages();
    return JxReadWindowPixels(window_.m_hWnd, true).pixel(32, 24) & 0xFFFFFFu;
  }
  void Repaint() { InvalidateRect(window_.m_hWnd, nullptr, FALSE); }
  VideoWindow window_;
  IJxVideoMode* mode_ = nullptr;
  IJxPlaybackVideoMode* playback_ = nullptr;
};

TEST_F(VideoModeHandOver, TheWindowShowsEachFrameAsItWasSent) {
  std::vector<uint8_t> engine = FlatRgb24Frame(64, 48, 20, 20, 220), other = FlatRgb24Frame(64, 48, 20, 220, 220);

  // Handed over and sent: the kept copy is drawn, not the engine's buffer,
  // which already holds the next picture.
  Play(&engine, engine);
  Fill(engine, 220, 20, 20);
  EXPECT_EQ(0xDC1414u, Shown());
  Repaint();
  EXPECT_EQ(0xDC1414u, Shown()) << "a repaint shows the frame sent";

  // A frame sent that is not the one handed over is drawn from a copy.
  Fill(engine, 20, 220, 20);
  Play(&engine, other);
  Fill(other, 0, 0, 0);
  EXPECT_EQ(0xDCDC14u, Shown());

  // The engine's buffer sent again without a hand-over: its new picture,
  // not the copy kept when it was handed over last.
  Play(&engine, engine);
  Fill(engine, 120, 60, 200);
  Play(nullptr, engine);
  Fill(engine, 0, 0, 0);
  EXPECT_EQ(0xC83C78u, Shown());
  Repaint();
  EXPECT_EQ(0xC83C78u, Shown());

  // And handed over and sent once more, from the kept copy again.
  Fill(engine, 220, 220, 20);
  Play(&engine, engine);
  Fill(engine, 0, 0, 0);
  EXPECT_EQ(0x14DCDCu, Shown());
}

}  // namespace
