// The dialogs' preview monitors: on the owner stack from their
// construction, black until their mode is made by the message they post to
// themselves, then showing their mode's picture; the mouse goes on to the
// parent.
#include "monitor/MonitorFixture.h"

#include <vector>

#include "monitor/FlatFrame.h"
#include "monitor/graphics/CPreviewMonitor.h"
#include "monitor/videomode/VideoModeKinds.h"

namespace {

class PreviewMonitors : public MonitorTest {};

// The parent keeps the mouse messages it is sent.
class CRecordingParent : public CWnd {
 public:
  struct Seen {
    UINT message;
    WPARAM wParam;
    POINT point;
  };
  std::vector<Seen> seen;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MOUSEMOVE)
      seen.push_back({message, wParam, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(PreviewMonitors, AMonitorPaintsBlackUntilItsPostedMessageMakesItsMode) {
  ColourMovie(40, 160, 220);
  SetVideoOutputType(VIDEOMODE_KIND_VFW);
  CRecordingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr));
  {
    CPreviewMonitor monitor;
    // On the stack from its construction, on top.
    EXPECT_EQ(GetActiveVideoModeOwner(), static_cast<CJxVideoModeOwner*>(&monitor));
    ASSERT_TRUE(monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 20, 30, 160, 120,
                                 parent.m_hWnd, nullptr));
    // Not during its creation: the mode comes with the posted message.
    EXPECT_EQ(monitor.PeekVideoMode(), nullptr);
    HDC dc = ::GetDC(monitor.m_hWnd);
    EXPECT_FALSE(monitor.PaintMonitor(dc));
    ::ReleaseDC(monitor.m_hWnd, dc);
    QImage pixels = JxReadWindowPixels(monitor.m_hWnd, true);
    EXPECT_EQ(pixels.pixel(80, 60) & 0xFFFFFFu, 0u);
    EXPECT_EQ(monitor.SendCommand8(), 0);

    ::SendMessage(monitor.m_hWnd, WM_PREVIEW_MONITOR_CREATE_MODE, 0, 0);
    ASSERT_NE(monitor.PeekVideoMode(), nullptr);
    EXPECT_EQ(monitor.CreateVideoMode(VIDEOMODE_KIND_VFW), E_FAIL);  // it has one
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_KIND | VMP_WINDOW | VMP_DEST;
    ASSERT_EQ(monitor.PeekVideoMode()->GetParams(&p), S_OK);
    EXPECT_EQ(p.nKind, VIDEOMODE_KIND_VFW);
    EXPECT_EQ(p.hWnd, monitor.m_hWnd);
    EXPECT_EQ(p.rcDest.right, 160);
    EXPECT_EQ(p.rcDest.bottom, 120);
    // A frame painted through its mode shows in it.
    std::vector<uint8_t> frame = FlatRgb24Frame(160, 120, 40, 160, 220);
    IJxPlaybackVideoMode* playback = nullptr;
    ASSERT_EQ(monitor.PeekVideoMode()->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)),
              S_OK);
    EXPECT_EQ(playback->PaintVideo(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), 160.0 / 120.0, 0), S_OK);
    playback->Release();
    JxPumpMessages();
    pixels = JxReadWindowPixels(monitor.m_hWnd, true);
    EXPECT_EQ(pixels.pixel(80, 60) & 0xFFFFFFu, 0xDCA028u);
    // The mouse goes on to the parent in its coordinates.
    ::SendMessage(monitor.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
    ASSERT_EQ(parent.seen.size(), 1u);
    EXPECT_EQ(parent.seen[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(parent.seen[0].point.x, 25);
    EXPECT_EQ(parent.seen[0].point.y, 37);

    monitor.DestroyWindow();
    // Off the stack with its window.
    EXPECT_NE(GetActiveVideoModeOwner(), static_cast<CJxVideoModeOwner*>(&monitor));
  }
  parent.DestroyWindow();
}

TEST_F(PreviewMonitors, WithCreationModeOneTheModeIsMadeAtOnceAndWithTwoNever) {
  ColourMovie(40, 160, 220);
  SetVideoOutputType(VIDEOMODE_KIND_VFW);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr));
  for (int32_t creation : {1, 2}) {
    CPreviewMonitor monitor;
    monitor.SetCreationMode(creation);
    ASSERT_TRUE(monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, parent.m_hWnd,
                                 nullptr));
    EXPECT_EQ(monitor.PeekVideoMode() != nullptr, creation == 1);
    JxPumpMessages();
    EXPECT_EQ(monitor.PeekVideoMode() != nullptr, creation == 1);
    monitor.DestroyWindow();
  }
  parent.DestroyWindow();
}

}  // namespace
