// The dialogs' preview monitors: on the owner stack from their
// construction, black until their mode is made by the message they post to
// themselves, then showing their mode's picture; the mouse goes on to the
// parent.
#include "monitor/MonitorFixture.h"

#include <string>
#include <vector>

#include "core/events/PlaybackEvent.h"
#include "monitor/FlatFrame.h"
#include "monitor/graphics/CPreviewMonitor.h"
#include "monitor/graphics/CVideo.h"
#include "monitor/graphics/CVideoMonitor.h"
#include "monitor/videomode/CJxVideoModeBase.h"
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

// Moved by (10, 6), the monitor has the parent and the sibling beside it
// repaint the new place grown by 10 and 6, but not the monitor's own place.
TEST_F(PreviewMonitors, AMoveRepaintsTheParentAndTheSiblingsAroundTheNewPlaceButNotTheMonitor) {
  SetVideoOutputType(VIDEOMODE_KIND_VFW);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr));
  CWnd sibling;
  ASSERT_TRUE(sibling.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 192, 40, 60, 60, parent.m_hWnd,
                               nullptr));
  CPreviewMonitor monitor;
  monitor.SetCreationMode(2);
  ASSERT_TRUE(monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 20, 30, 160, 120, parent.m_hWnd,
                               nullptr));
  JxPumpMessages();
  ASSERT_FALSE(::GetUpdateRect(sibling.m_hWnd, nullptr, FALSE));
  monitor.MoveWindow(30, 36, 160, 120, FALSE);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(parent.m_hWnd, region, FALSE);
  EXPECT_TRUE(PtInRegion(region, 22, 32));    // uncovered
  EXPECT_TRUE(PtInRegion(region, 195, 160));  // beside the new place, within the 10 pixels
  EXPECT_FALSE(PtInRegion(region, 100, 100));  // the monitor's own place
  EXPECT_FALSE(PtInRegion(region, 300, 250));  // far off
  DeleteObject(region);
  // The sibling's part of the grown area: its first 8 columns (192 to 200).
  RECT dirty;
  ASSERT_TRUE(::GetUpdateRect(sibling.m_hWnd, &dirty, FALSE));
  EXPECT_EQ(dirty.left, 0);
  EXPECT_EQ(dirty.right, 8);
  EXPECT_EQ(dirty.top, 0);
  EXPECT_EQ(dirty.bottom, 60);
  monitor.DestroyWindow();
  sibling.DestroyWindow();
  parent.DestroyWindow();
}

// The size and position monitor's mode repaints with the frame its player
// shows: after a reset the player renders its position again, then the
// player's picture; a frame of another height, or a mode of another
// window, gives none.
TEST_F(PreviewMonitors, TheSizeAndPositionMonitorsModeTakesItsFramesFromThePlayer) {
  ProjektInfo* movie = ColourMovie(200, 90, 30);
  SetVideoOutputType(VIDEOMODE_KIND_VFW);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr));
  {
    CVideoMonitor monitor;
    monitor.SetCreationMode(1);
    ASSERT_TRUE(monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 10, 10, 320, 240,
                                 parent.m_hWnd, nullptr));
    IJxVideoMode* mode = monitor.PeekVideoMode();
    ASSERT_NE(mode, nullptr);
    VideoModeParams p{};
    EXPECT_EQ(monitor.GetVideoModeParams(&p, nullptr, VIDEOMODE_KIND_VFW), S_OK);
    EXPECT_EQ(p.pfnGetFrame, &GetVideoPreviewMonitorFrame);
    // Without a player nothing comes.
    auto* handler = dynamic_cast<CVMGraphicBuffers*>(mode);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(GetVideoPreviewMonitorFrame(mode, 320, 240, 320, 0), nullptr);

    CVideo video(monitor.m_hWnd, RECT{0, 0, 320, 240}, movie, nullptr, 0, 4 * 48000);
    monitor.SetVideo(&video);
    const LONG height = video.GetRenderSize().cy;
    ASSERT_GT(height, 0);
    handler->m_bReset = true;
    BITMAPINFOHEADER* frame = GetVideoPreviewMonitorFrame(mode, video.GetRenderSize().cx, height, 0, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(handler->m_bReset);
    // The movie's colour in the middle of the rendered frame.
    const LONG w = frame->biWidth;
    const LONG stride = ((w * frame->biBitCount / 8) + 3) & ~3L;
    const uint8_t* middle = reinterpret_cast<const uint8_t*>(frame) + frame->biSize + (height / 2) * stride +
                            (w / 2) * (frame->biBitCount / 8);
    EXPECT_NEAR(middle[0], 200, 3);  // blue, green, red
    EXPECT_NEAR(middle[1], 90, 3);
    EXPECT_NEAR(middle[2], 30, 3);
    // Then the player's picture, not another render; of another height none.
    if (!handler->m_pLastFrame) EXPECT_EQ(GetVideoPreviewMonitorFrame(mode, w, height, 0, 0), video.GetColorBuffer());
    EXPECT_NE(GetVideoPreviewMonitorFrame(mode, w, height, 0, 0), nullptr);
    EXPECT_EQ(GetVideoPreviewMonitorFrame(mode, w, height + 2, 0, 0), nullptr);
    monitor.SetVideo(nullptr);
    video.Close();

    // A plain preview monitor's mode gets nothing.
    monitor.DestroyWindow();
    CPreviewMonitor plain;
    plain.SetCreationMode(1);
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 10, 10, 320, 240, parent.m_hWnd,
                               nullptr));
    ASSERT_NE(plain.PeekVideoMode(), nullptr);
    EXPECT_EQ(GetVideoPreviewMonitorFrame(plain.PeekVideoMode(), 320, 240, 320, 0), nullptr);
    plain.DestroyWindow();
  }
  parent.DestroyWindow();
}

// A monitor that is hidden when the playback starts (a list covers its
// place) has its mode's renderer parked on the temporary owner by the
// repaint the start asks for; shown while the playback runs (the mode's own
// repaints are off then), it takes the renderer back, so that the frames
// handed to it without an owner check show in it.
class PreviewMonitorShownAgain : public MonitorTest, public testing::WithParamInterface<LONG> {};

TEST_P(PreviewMonitorShownAgain, TheFramesPaintedAfterTheShowAppearInTheMonitor) {
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  SetVideoOutputType(GetParam());
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr));
  {
    CPreviewMonitor monitor;
    monitor.SetCreationMode(1);
    ASSERT_TRUE(monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 20, 30, 160, 120, parent.m_hWnd, nullptr));
    IJxVideoMode* mode = monitor.PeekVideoMode();
    ASSERT_NE(mode, nullptr);
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_KIND | VMP_SOURCE;
    ASSERT_EQ(mode->GetParams(&p), S_OK);
    ASSERT_EQ(p.nKind, GetParam()) << "the renderer kind, not the standard mode in its place";
    events::OnPlaybackEvent().Publish(PlaybackEvent{movie, PLAYBACK_EVENT_STARTING});
    monitor.ShowWindow(SW_SHOWNA);
    JxPumpMessages();
    const LONG w = p.rcSource.right - p.rcSource.left, h = p.rcSource.bottom - p.rcSource.top;
    std::vector<uint8_t> frame = FlatRgb24Frame(w, h, 40, 160, 220);
    IJxPlaybackVideoMode* playback = nullptr;
    ASSERT_EQ(mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)), S_OK);
    EXPECT_EQ(playback->PaintVideo(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()), 4.0 / 3.0, 0), S_OK);
    playback->Release();
    JxPumpMessages();
    const QImage pixels = JxReadWindowPixels(monitor.m_hWnd, true);
    const QRgb centre = pixels.pixel(80, 60);
    EXPECT_NEAR(qRed(centre), 220, 4);
    EXPECT_NEAR(qGreen(centre), 160, 4);
    EXPECT_NEAR(qBlue(centre), 40, 4);
    events::OnPlaybackEvent().Publish(PlaybackEvent{movie, PLAYBACK_EVENT_STOPPED});
    monitor.DestroyWindow();
  }
  parent.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreviewMonitorShownAgain,
                         testing::Values(VIDEOMODE_KIND_VMR9, VIDEOMODE_KIND_OVERLAY_MIXER),
                         [](const testing::TestParamInfo<LONG>& info) {
                           return info.param == VIDEOMODE_KIND_VMR9 ? std::string("MixingRenderer")
                                                                    : std::string("OverlayMixer");
                         });

}  // namespace
