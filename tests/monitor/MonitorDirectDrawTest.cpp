// The monitor's own DirectDraw window: the maximised layout, the DC lent to
// callers and the moves of the monitor window.
#include <cstring>
#include <vector>

#include "MonitorFixture.h"
#include "video/bitmaps/LpbiLayout.h"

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
  static void DoubleClick(POINT screen) {
    for (int i = 0; i < 2; ++i) {
      JxInputMouseButton(screen, VK_LBUTTON, true);
      JxInputMouseButton(screen, VK_LBUTTON, false);
    }
    JxPumpMessages();
  }
  static void DoubleClickPicture(CGraphics* monitor) {
    const RECT video = monitor->GetVideoRect();
    POINT screen{(video.left + video.right) / 2, (video.top + video.bottom) / 2};
    monitor->ClientToScreen(&screen);
    DoubleClick(screen);
  }
  // A flat bottom-up RGB24 frame.
  static std::vector<uint8_t> Frame(LONG w, LONG h, uint8_t b, uint8_t g, uint8_t r) {
    std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + LpbiStride(w, 24) * h, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = w;
    header->biHeight = h;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biSizeImage = static_cast<DWORD>(LpbiStride(w, 24) * h);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        uint8_t* p = bytes.data() + sizeof(BITMAPINFOHEADER) + LpbiStride(w, 24) * y + 3 * x;
        p[0] = b;
        p[1] = g;
        p[2] = r;
      }
    return bytes;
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

// With an overlay the monitor lends its window's own DC: drawing shows in the
// window at once, and a caller that does not present hides the overlay until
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
  QImage pixels = JxReadWindowPixels(monitor->m_hWnd, true);
  EXPECT_EQ(0x00FF00u, pixels.pixel(2, 2) & 0xFFFFFFu);

  dc = monitor->AcquireMonitorDC(false);
  ASSERT_NE(nullptr, dc);
  EXPECT_FALSE(window->IsOverlayShown());
  monitor->ReleaseMonitorDC(dc);
  // The next frame shows the overlay over the drawing again.
  const MonitorGeometry& g = GetMonitorGeometry();
  const std::vector<uint8_t> blue = Frame(g.videoWidth, g.videoHeight, 220, 20, 20);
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
  const std::vector<uint8_t> blue = Frame(g.videoWidth, g.videoHeight, 220, 20, 20);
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

}  // namespace
