// The monitor's own DirectDraw window: the maximised layout, the DC lent to
// callers and the moves of the monitor window.
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "MonitorFixture.h"
#include "monitor/FlatFrame.h"
#include "core/memory/ProgramBase.h"
#include "model/services/Notifications.h"
#include "monitor/ddraw/Displays.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "core/settings/ProgramProfile.h"
#include "platform/win/Profile.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/bitmaps/LpbiLayout.h"
#include "core/settings/ProgramSettings.h"
#include "support/ScopedValue.h"

namespace {

class MonitorDirectDraw : public MonitorTest {
 protected:
  // The monitor with its DirectDraw window made as an overlay of the
  // program's output type.
  CGraphics* OpenWithOverlay() {
    ColourMovie(200, 30, 30);
    CGraphics* monitor = OpenMonitor();
    SetVideoOutputType(2);
    EXPECT_EQ(0, RecreateMonitorDirectDrawWindow());
    EXPECT_TRUE(monitor->GetDirectDrawWindow()->IsSurfaceReady());
    return monitor;
  }
  static uint32_t SurfaceCentre(const CDirectDrawWindow* window) {
    std::vector<uint8_t> bytes;
    BITMAPINFOHEADER header{};
    if (!window->CopySurface(&bytes, &header)) return 0xFFFFFFFFu;
    const uint8_t* p = bytes.data() + LpbiStride(header.biWidth, 24) * (header.biHeight / 2) + 3 * (header.biWidth / 2);
    return (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
  }
};

// An overlay surface keeps its render size, so the maximised picture is the
// movie's size centred even with stretching on; without the surface the
// picture fills the frame.
TEST_F(MonitorDirectDraw, AnOverlaySurfaceKeepsTheMaximisedPictureUnstretched) {
  const int32_t savedStretch = ProgramSettings.DDrawStretchForMaximized;
  const int32_t savedControls = ProgramSettings.DDrawShowControlsForMaximized;
  ProgramSettings.DDrawStretchForMaximized = 1;
  ProgramSettings.DDrawShowControlsForMaximized = 1;
  CGraphics* monitor = OpenWithOverlay();
  EXPECT_FALSE(monitor->IsLayoutChanged());
  struct Case {
    bool overlay;
    RECT picture;
  };
  for (const Case& c : {Case{true, {479, 384, 799, 624}}, Case{false, {11, 36, 1267, 972}}}) {
    SCOPED_TRACE(c.overlay);
    if (!c.overlay) monitor->GetDirectDrawWindow()->Destroy();
    DoubleClickPicture(monitor);
    ASSERT_TRUE(IsVideoMonitorMaximized());
    EXPECT_TRUE(monitor->IsLayoutChanged());
    EXPECT_TRUE(monitor->HasMaximizedControls());
    RECT shown;
    ::GetWindowRect(monitor->GetPreviewWindow()->m_hWnd, &shown);
    EXPECT_TRUE(EqualRect(&c.picture, &shown)) << shown.left << "," << shown.top << "," << shown.right << ","
                                               << shown.bottom;
    if (c.overlay) {
      // The surface shows where the picture now is.
      const RECT dest = monitor->GetDirectDrawWindow()->GetDestination();
      const RECT video = monitor->GetVideoRect();
      EXPECT_TRUE(EqualRect(&video, &dest));
    }
    DoubleClick(POINT{640, 500});
    ASSERT_FALSE(IsVideoMonitorMaximized());
  }
  ProgramSettings.DDrawStretchForMaximized = savedStretch;
  ProgramSettings.DDrawShowControlsForMaximized = savedControls;
}

// With an overlay the monitor lends the DC of the window that shows the
// picture: drawing shows there at once, and a caller that does not present hides the overlay until
// it is shown again. Without the surface the drawing goes into the picture
// buffer instead.
TEST_F(MonitorDirectDraw, WithAnOverlayCallersDrawIntoTheMonitorWindow) {
  CGraphics* monitor = OpenWithOverlay();
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  ASSERT_TRUE(window->IsOverlayShown());
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  const RECT corner{0, 0, 6, 6};
  JxPumpMessages();
  HDC dc = monitor->AcquireMonitorDC(true);
  ASSERT_NE(nullptr, dc);
  FillRect(dc, &corner, green);
  monitor->ReleaseMonitorDC(dc);
  EXPECT_TRUE(window->IsOverlayShown()) << "a presenting caller keeps the overlay";
  // The drawing is at once in the picture's corner, where the overlay shows.
  QImage pixels = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
  EXPECT_EQ(0x00FF00u, pixels.pixel(2, 2) & 0xFFFFFFu);

  dc = monitor->AcquireMonitorDC(false);
  ASSERT_NE(nullptr, dc);
  EXPECT_FALSE(window->IsOverlayShown());
  monitor->ReleaseMonitorDC(dc);
  // The next frame shows the overlay over the drawing again.
  const MonitorGeometry& g = GetMonitorGeometry();
  const std::vector<uint8_t> blue = FlatRgb24Frame(g.videoWidth, g.videoHeight, 220, 20, 20);
  ASSERT_EQ(0, window->PaintFrame(reinterpret_cast<const BITMAPINFOHEADER*>(blue.data())));
  EXPECT_TRUE(window->IsOverlayShown());

  window->Destroy();
  ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  dc = monitor->AcquireMonitorDC(false);
  ASSERT_NE(nullptr, dc);
  FillRect(dc, &corner, green);
  monitor->ReleaseMonitorDC(dc);
  JxPumpMessages();
  pixels = JxReadWindowPixels(monitor->m_hWnd, true);
  EXPECT_NE(0x00FF00u, pixels.pixel(2, 2) & 0xFFFFFFu) << "the buffer's drawing is not the window's";
  DeleteObject(green);
}

// A move on the same display keeps the surface and its picture; a move onto
// another display makes the surfaces again there, black.
TEST_F(MonitorDirectDraw, MovingTheMonitorMovesItsDirectDrawWindow) {
  JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}});
  CGraphics* monitor = OpenWithOverlay();
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  const MonitorGeometry& g = GetMonitorGeometry();
  const std::vector<uint8_t> blue = FlatRgb24Frame(g.videoWidth, g.videoHeight, 220, 20, 20);
  ASSERT_EQ(0, window->PaintFrame(reinterpret_cast<const BITMAPINFOHEADER*>(blue.data())));
  const HMONITOR first = window->GetDisplay();

  monitor->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  JxPumpMessages();
  POINT origin{0, 0};
  monitor->ClientToScreen(&origin);
  EXPECT_EQ(origin.x, window->GetScreenPosition().x);
  EXPECT_EQ(origin.y, window->GetScreenPosition().y);
  EXPECT_EQ(first, window->GetDisplay());
  const uint32_t kept = SurfaceCentre(window);
  EXPECT_GT(kept & 0xFF, 180u) << std::hex << kept;

  monitor->SetWindowPos(nullptr, 1500, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  JxPumpMessages();
  EXPECT_EQ(MonitorFromPoint(POINT{1600, 300}, MONITOR_DEFAULTTONEAREST), window->GetDisplay());
  EXPECT_NE(first, window->GetDisplay());
  EXPECT_TRUE(window->IsSurfaceReady());
  EXPECT_LT(SurfaceCentre(window) & 0xFF, 8u) << "made again black";
  EXPECT_EQ(DDW_E_MOVE_NOT_CREATED, CDirectDrawWindow().MoveTo(0, 0));
}

// The DirectDraw output types give the monitor a surface of its own at the
// render size of its output; the other types none. The engine hears from
// the output type whether the draw surface is ready.
TEST_F(MonitorDirectDraw, TheDirectDrawOutputsGiveTheMonitorItsOwnSurface) {
  const int32_t savedSurface = ProgramSettings.VideoOutput;
  ColourMovie(200, 30, 30);
  struct Case {
    LONG kind;
    int32_t videoOutput;
    int type;
  };
  for (const Case& c : {Case{0, 2, DDW_TYPE_NONE}, Case{1, 1, DDW_TYPE_PRIMARY}, Case{1, 2, DDW_TYPE_OFFSCREEN},
                        Case{2, 2, DDW_TYPE_OVERLAY_YUY2}, Case{4, 2, DDW_TYPE_NONE}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " surface " << c.videoOutput);
    ProgramSettings.VideoOutput = c.videoOutput;
    CGraphics* monitor = OpenMonitor(c.kind);
    ASSERT_NE(nullptr, monitor);
    CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
    EXPECT_EQ(c.type, window->GetType());
    EXPECT_EQ(c.type == DDW_TYPE_OVERLAY_YUY2, GetVideoOutputServices().isDrawSurfaceReady());
    if (c.type != DDW_TYPE_NONE) {
      // Made again, it takes the render size the monitor's output has now.
      EXPECT_EQ(0, RecreateMonitorDirectDrawWindow());
      EXPECT_EQ(c.type, window->GetType());
      EXPECT_TRUE(window->IsWithoutWindow());
      EXPECT_TRUE(window->FollowsOutputType());
      VideoOutputDeviceData* record = CreateMonitorOutputDeviceData(active_, false, false);
      ASSERT_NE(nullptr, record);
      EXPECT_EQ(record->renderSize.cx, window->GetSourceSize().cx);
      EXPECT_EQ(record->renderSize.cy, window->GetSourceSize().cy);
      VideoEngineReleaseOutputDevice(record);
    }
    DestroyMainVideoMonitor();
  }
  ProgramSettings.VideoOutput = savedSurface;
}

// The engine asks whether the monitor's own output paints a rectangle: it
// does when the rectangle has the output's size or is at most 2 pixels off
// both ways.
TEST_F(MonitorDirectDraw, ARectangleIsTheOutputsSizeWithinTwoPixels) {
  CGraphics* monitor = OpenWithOverlay();
  const auto paints = GetVideoOutputServices().directDrawPaintsRect;
  const RECT video = monitor->GetVideoRect();
  struct Case {
    LONG dw, dh;
    int answer;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{-2, -2, 1}, Case{2, -1, 1}, Case{-3, 0, 0}, Case{0, 3, 0}, Case{-3, -3, 0}}) {
    SCOPED_TRACE(testing::Message() << c.dw << "," << c.dh);
    const RECT r{0, 0, video.right - video.left + c.dw, video.bottom - video.top + c.dh};
    EXPECT_EQ(c.answer, paints(&r));
  }
  monitor->GetDirectDrawWindow()->Destroy();
  EXPECT_EQ(0, paints(&video)) << "without a surface nothing is painted by it";
}

// A window that could not be made follows the output type: asked for the
// output size on its own thread it is made as soon as the type allows,
// never from another thread. A window for which no surface was wanted, or
// one that was destroyed, stays as it is.
TEST_F(MonitorDirectDraw, AWindowThatCouldNotBeMadeIsMadeWhenTheOutputAllowsIt) {
  ColourMovie(200, 30, 30);
  SetVideoOutputType(2);
  CDirectDrawWindow early;  // before there is a monitor
  EXPECT_EQ(DDW_E_NOT_CREATED, early.Create(-1, nullptr, SIZE{0, 0}));
  EXPECT_FALSE(early.IsCreated());
  EXPECT_TRUE(early.FollowsOutputType());
  SetVideoOutputType(4);
  CDirectDrawWindow unwanted;
  EXPECT_EQ(DDW_E_NOT_CREATED, unwanted.Create(-1, nullptr, SIZE{0, 0}));
  EXPECT_FALSE(unwanted.FollowsOutputType());
  CDirectDrawWindow unknown;
  EXPECT_EQ(DDW_E_NOT_CREATED, unknown.Create(3, owner_.m_hWnd, SIZE{0, 0}));
  EXPECT_TRUE(unknown.FollowsOutputType());

  CGraphics* monitor = OpenMonitor(2);
  const RECT video = monitor->GetVideoRect();
  int fromAnotherThread = -1;
  std::thread([&] { fromAnotherThread = early.IsOutputSize(video); }).join();
  EXPECT_EQ(0, fromAnotherThread);
  EXPECT_FALSE(early.IsCreated());
  EXPECT_EQ(1, early.IsOutputSize(video));
  EXPECT_TRUE(early.IsSurfaceReady());
  EXPECT_EQ(0, unwanted.IsOutputSize(video));
  EXPECT_FALSE(unwanted.IsCreated());
  early.Destroy();
  EXPECT_EQ(0, early.IsOutputSize(video));
  EXPECT_FALSE(early.IsCreated());
}

// Around work that needs the overlay the output type is suspended and given
// back; resuming shows the movie at its play position again.
TEST_F(MonitorDirectDraw, SuspendingTheOverlayGivesBackTheTypeAndResumingShowsTheMovie) {
  CGraphics* monitor = OpenWithOverlay();
  const LONG suspended = SuspendOverlayOutput();
  EXPECT_EQ(2, suspended);
  EXPECT_EQ(0, GetVideoOutputType());
  ResumeOverlayOutput(0);
  EXPECT_EQ(0, GetVideoOutputType()) << "type 0 is nothing to resume";
  // Something else is drawn over the picture meanwhile.
  HDC dc = monitor->AcquireMonitorDC(false);
  ASSERT_NE(nullptr, dc);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT all;
  ::GetClientRect(monitor->GetPreviewWindow()->m_hWnd, &all);
  FillRect(dc, &all, green);
  monitor->ReleaseMonitorDC(dc);
  DeleteObject(green);
  EXPECT_EQ(0x00FF00u, Centre(PreviewPixels()) & 0xFFFFFFu);

  ResumeOverlayOutput(suspended);
  EXPECT_EQ(2, GetVideoOutputType());
  const QRgb shown = Centre(PreviewPixels());  // the movie is blue
  EXPECT_GT(qBlue(shown), 150) << std::hex << shown;
  EXPECT_LT(qGreen(shown), 90) << std::hex << shown;

  monitor->GetDirectDrawWindow()->Destroy();
  EXPECT_EQ(0, SuspendOverlayOutput()) << "without the monitor's overlay nothing is suspended";
  EXPECT_EQ(2, GetVideoOutputType());
}

// A changed render format reaches the monitor's own surface: a new render
// size makes it again at that size, a new aspect ratio places it anew.
TEST_F(MonitorDirectDraw, ANewRenderFormatReachesTheMonitorsOwnSurface) {
  CGraphics* monitor = OpenWithOverlay();
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  ProjektInfo* movie = active_;
  const SIZE before = window->GetSourceSize();
  movie->pi_Res[0] = 640;
  movie->pi_Res[1] = 360;
  movie->pi_AspectRatio = 16.0 / 9.0;
  VideoOutputDeviceData* record = CreateMonitorOutputDeviceData(movie, false, false);
  ASSERT_NE(nullptr, record);
  const SIZE render = record->renderSize;
  const double aspect = record->aspectRatio;
  VideoEngineReleaseOutputDevice(record);
  ASSERT_FALSE(render.cx == before.cx && render.cy == before.cy) << "the render size must change here";
  EXPECT_EQ(0, window->CheckAspectRatio(aspect, false)) << "placed for the old proportions";
  NotifyObjectChanged(movie, nullptr, 23, 0);
  EXPECT_EQ(render.cx, window->GetSourceSize().cx);
  EXPECT_EQ(render.cy, window->GetSourceSize().cy);
  EXPECT_TRUE(window->IsSurfaceReady());
  EXPECT_EQ(1, window->CheckAspectRatio(aspect, false)) << "placed for the new proportions";
  EXPECT_EQ(1, SampleBase->sb_MonitorChanged);

  // The same size in other proportions only places the overlay anew.
  movie->pi_AspectRatio = 2.0;
  record = CreateMonitorOutputDeviceData(movie, false, false);
  ASSERT_NE(nullptr, record);
  const double wider = record->aspectRatio;
  const SIZE same = record->renderSize;
  VideoEngineReleaseOutputDevice(record);
  if (same.cx == render.cx && same.cy == render.cy && std::fabs(wider - aspect) >= 0.001) {
    EXPECT_EQ(0, window->CheckAspectRatio(wider, false));
    NotifyObjectChanged(movie, nullptr, 23, 0);
    EXPECT_EQ(1, window->CheckAspectRatio(wider, false));
  }
}

// With "VideoMonitorMaximized" the monitor's own output goes to the picture's
// place on the full-screen monitor, and the engine's frames are measured by
// the monitor's video area.
TEST_F(MonitorDirectDraw, TheFullScreenOutputGoesToThePicturesPlaceOnTheFullScreenMonitor) {
  const int32_t savedMaximized = ProgramSettings.VideoMonitorMaximized;
  const int32_t savedStretch = ProgramSettings.DDrawStretchForMaximized;
  ProgramSettings.VideoMonitorMaximized = 1;
  ProgramSettings.DDrawStretchForMaximized = 0;
  CGraphics* monitor = OpenWithOverlay();
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  EXPECT_TRUE(window->IsFullScreen());
  RECT expected = ComputeFullScreenVideoRect(RECT{0, 0, 0, 0}, false, false);
  ::MapWindowPoints(nullptr, monitor->m_hWnd, reinterpret_cast<POINT*>(&expected), 2);
  RECT dest = window->GetDestination();
  EXPECT_TRUE(EqualRect(&expected, &dest)) << dest.left << "," << dest.top << "," << dest.right << "," << dest.bottom;
  const RECT video = monitor->GetVideoRect();
  ASSERT_NE(video.right - video.left, dest.right - dest.left);
  EXPECT_EQ(1, window->IsOutputSize(video));
  // A resize keeps the full-screen place.
  monitor->SetWindowPos(nullptr, 0, 0, 400, 330, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  expected = ComputeFullScreenVideoRect(RECT{0, 0, 0, 0}, false, false);
  ::MapWindowPoints(nullptr, monitor->m_hWnd, reinterpret_cast<POINT*>(&expected), 2);
  dest = window->GetDestination();
  EXPECT_TRUE(EqualRect(&expected, &dest));
  ProgramSettings.VideoMonitorMaximized = savedMaximized;
  ProgramSettings.DDrawStretchForMaximized = savedStretch;
}

// With "SimNoDD" no surface can be made, as on a machine without them: the
// monitor's own window stays unmade and follows the output type, and the
// monitor's picture falls back to the standard mode.
TEST_F(MonitorDirectDraw, WithoutSurfacesTheMonitorFallsBackToTheStandardMode) {
  struct Restore {
    ~Restore() { WritePrivateProfileString("SPECIAL", "SimNoDD", nullptr, kProgramIniName); }
  } restore;
  ASSERT_TRUE(WritePrivateProfileString("SPECIAL", "SimNoDD", "1", kProgramIniName));
  ColourMovie(200, 30, 30);
  CGraphics* monitor = OpenMonitor(2);
  ASSERT_NE(nullptr, monitor);
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  EXPECT_FALSE(window->IsCreated());
  EXPECT_EQ(0, GetVideoOutputType()) << "the standard mode took over";
  EXPECT_EQ(VIDEOMODE_KIND_VFW, ActiveModeKind());
  EXPECT_EQ(E_FAIL, window->Create(DDW_TYPE_OVERLAY_YUY2, nullptr, SIZE{0, 0}));
  EXPECT_TRUE(window->FollowsOutputType());
  ASSERT_TRUE(WritePrivateProfileString("SPECIAL", "SimNoDD", "0", kProgramIniName));
  EXPECT_EQ(0, window->Create(DDW_TYPE_OVERLAY_YUY2, nullptr, SIZE{0, 0}));
}

// With bit 0x2 of the frame marks a converted frame's first bytes (20 per
// pixel of a line) are set to 255, a band over the picture's top.
TEST_F(MonitorDirectDraw, MarkedFramesCarryAWhiteBand) {
  CGraphics* monitor = OpenWithOverlay();
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  const SIZE surface = window->GetSourceSize();
  const std::vector<uint8_t> blue = FlatRgb24Frame(surface.cx, surface.cy, 220, 20, 20);
  jxtest::ScopedValue<int32_t> setting(ProgramSettings.DebugMarkFrames);
  for (const char* marks : {"0", "2"}) {
    SCOPED_TRACE(marks);
    setting.Set(marks[0] - '0');
    ASSERT_EQ(0, window->PaintFrame(reinterpret_cast<const BITMAPINFOHEADER*>(blue.data())));
    std::vector<uint8_t> bytes;
    BITMAPINFOHEADER header{};
    ASSERT_TRUE(window->CopySurface(&bytes, &header));
    // The surface is YUY2, top-down: its first lines are the picture's top.
    const uint8_t* top = bytes.data() + LpbiStride(header.biWidth, 24) * (header.biHeight - 2) + 3 * 4;
    const uint8_t* middle = bytes.data() + LpbiStride(header.biWidth, 24) * (header.biHeight / 2) + 3 * 4;
    EXPECT_GT(middle[0], 180u);
    const int difference = std::abs(top[0] - middle[0]) + std::abs(top[1] - middle[1]) + std::abs(top[2] - middle[2]);
    if (marks[0] == '2')
      EXPECT_GT(difference, 150) << "the band";
    else
      EXPECT_LT(difference, 12) << "the frame's own blue";
  }
}

// The standard mode replaces the monitor's mode; without any owner even that
// cannot be made and there is no output type any more.
TEST_F(MonitorDirectDraw, TheStandardModeTakesOverOrTheOutputTypeIsGone) {
  ColourMovie(200, 30, 30);
  OpenMonitor(VIDEOMODE_KIND_DDRAW_BLIT);
  ASSERT_EQ(VIDEOMODE_KIND_DDRAW_BLIT, ActiveModeKind());
  EXPECT_TRUE(CreateStandardVideoMode());
  EXPECT_EQ(VIDEOMODE_KIND_VFW, ActiveModeKind());
  DestroyMainVideoMonitor();
  EXPECT_FALSE(CreateStandardVideoMode());
  EXPECT_EQ(-1, GetVideoOutputType());
}

// Showing the overlay again can paint it black at once.
TEST_F(MonitorDirectDraw, ShowingTheOverlayAgainCanPaintItBlack) {
  CGraphics* monitor = OpenWithOverlay();
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  const SIZE surface = window->GetSourceSize();
  const std::vector<uint8_t> blue = FlatRgb24Frame(surface.cx, surface.cy, 220, 20, 20);
  ASSERT_EQ(0, window->PaintFrame(reinterpret_cast<const BITMAPINFOHEADER*>(blue.data())));
  for (bool paint : {false, true}) {
    SCOPED_TRACE(paint);
    window->ForgetOverlayShown();
    window->ShowOverlayAndPaint(paint);
    EXPECT_TRUE(window->IsOverlayShown());
    const uint32_t centre = SurfaceCentre(window);
    if (paint)
      EXPECT_LT(centre & 0xFF, 8u) << std::hex << centre;
    else
      EXPECT_GT(centre & 0xFF, 180u) << std::hex << centre;
  }
}

}  // namespace
