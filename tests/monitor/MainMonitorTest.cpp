// The main monitor as the program opens it: a window in the layout whose
// preview window shows the active movie's frame at the play cursor through
// the video mode of the program's output type.
#include "monitor/MonitorFixture.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/log/ProcessMonitor.h"
#include "arranger/view/ViewShellServices.h"
#include "gui/layout/CLayoutWndManager.h"
#include "model/records/Markers.h"
#include "gui/GuiTestSupport.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "monitor/graphics/MonitorSkin.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/ObjectSection.h"
#include "monitor/services/MonitorCommands.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComRuntime.h"
#include "video/pictures/HelpImages.h"
#include "video/pictures/PictureObject.h"

namespace {

class MainMonitor : public MonitorTest {};

struct KindCase {
  LONG kind;
  const char* name;
};

class MainMonitorKinds : public MainMonitor, public testing::WithParamInterface<KindCase> {};

TEST_P(MainMonitorKinds, TheFrameAtThePlayCursorAppearsInThePreviewWindow) {
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  CGraphics* monitor = OpenMonitor(GetParam().kind);
  ASSERT_NE(nullptr, monitor);
  EXPECT_EQ(GetParam().kind, ActiveModeKind());
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  const QImage picture = PreviewPixels();
  ASSERT_FALSE(picture.isNull());
  const QRgb c = Centre(picture);
  // The kinds that go through YUV lose a little of the colour.
  EXPECT_NEAR(220, qRed(c), 4) << GetParam().name;
  EXPECT_NEAR(160, qGreen(c), 4) << GetParam().name;
  EXPECT_NEAR(40, qBlue(c), 4) << GetParam().name;
}

// The main window's keep-aspect switch reaches the active output: its
// proportions become the movie's, or the window's again, and the movie
// still shows.
TEST_P(MainMonitorKinds, TheKeepAspectSwitchReachesTheOutputAndTheMovieStillShows) {
  const int32_t saved = ProgramSettings.KeepAspRatioForVideoMonitor;
  ProgramSettings.KeepAspRatioForVideoMonitor = 0;
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  ASSERT_NE(nullptr, OpenMonitor(GetParam().kind));
  for (int32_t keep : {1, 0}) {
    ProgramSettings.KeepAspRatioForVideoMonitor = keep;
    EXPECT_TRUE(RunMonitorCommand(34266, movie, keep));
    IJxVideoMode* mode = nullptr;
    ASSERT_EQ(S_OK, GetActiveVideoMode(&mode));
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_PROPERTY_FLAGS | VMP_ASPECT | VMP_DEST;
    ASSERT_EQ(S_OK, mode->GetParams(&p));
    mode->Release();
    EXPECT_EQ(keep != 0, (p.dwPropertyFlags & VIDEOMODE_KEEP_ASPECT) != 0) << GetParam().name;
    const double window = static_cast<double>(p.rcDest.right - p.rcDest.left) / (p.rcDest.bottom - p.rcDest.top);
    EXPECT_DOUBLE_EQ(keep ? 4.0 / 3.0 : window, p.dAspectRatio) << GetParam().name;
    const QRgb c = Centre(PreviewPixels());
    EXPECT_NEAR(220, qRed(c), 4) << GetParam().name << " keep " << keep;
    EXPECT_NEAR(160, qGreen(c), 4) << GetParam().name << " keep " << keep;
  }
  ProgramSettings.KeepAspRatioForVideoMonitor = saved;
}

INSTANTIATE_TEST_SUITE_P(Kinds, MainMonitorKinds,
                         testing::Values(KindCase{0, "standard"}, KindCase{1, "blit"}, KindCase{2, "overlay"},
                                         KindCase{3, "mixing_renderer"}, KindCase{4, "overlay_mixer"}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Without its renderer in the class table the mixing renderer cannot be made.
// The picture window's paint leaves the mode's area to the mode's picture and
// paints only the rest black: whatever was there before is gone everywhere.
TEST_F(MainMonitor, APaintShowsThePictureInTheModesAreaAndBlacksOnlyTheRest) {
  ProjektInfo* movie = ColourMovie(40, 160, 220);
  CGraphics* monitor = OpenMonitor(VIDEOMODE_KIND_VFW);
  ASSERT_NE(nullptr, monitor);
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  CGraphicsPreviewMonitor* preview = monitor->GetPreviewWindow();
  RECT client;
  ::GetClientRect(preview->m_hWnd, &client);
  ASSERT_GT(client.right, 64);
  ASSERT_GT(client.bottom, 48);
  const RECT inner{16, 12, client.right - 16, client.bottom - 12};
  IJxVideoMode* mode = nullptr;
  ASSERT_EQ(S_OK, GetActiveVideoMode(&mode));
  VideoModeParams moved{};
  moved.cbSize = VIDEOMODE_PARAMS_SIZE;
  moved.dwMask = VMP_DEST;
  moved.rcDest = inner;
  EXPECT_EQ(S_OK, mode->SetParams(&moved));
  mode->Release();
  RECT covered{};
  ASSERT_TRUE(VideoWindowCoveredArea(preview->m_hWnd, &covered));
  EXPECT_TRUE(EqualRect(&inner, &covered));
  EXPECT_FALSE(VideoWindowCoveredArea(monitor->m_hWnd, &covered)) << "no picture of its own";
  // Something else in the window first, then its paint.
  if (HDC dc = ::GetDC(preview->m_hWnd)) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ::ReleaseDC(preview->m_hWnd, dc);
  }
  ::RedrawWindow(preview->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage pixels = PreviewPixels();
  ASSERT_GE(pixels.width(), client.right);
  ASSERT_GE(pixels.height(), client.bottom);
  for (const POINT p : {POINT{2, 2}, POINT{client.right - 3, client.bottom / 2}, POINT{client.right / 2, 5},
                        POINT{client.right / 2, client.bottom - 4}, POINT{8, client.bottom / 2}})
    EXPECT_EQ(0u, pixels.pixel(p.x, p.y) & 0xFFFFFFu) << "black at " << p.x << "," << p.y;
  // The rendered frame carries the movie's own bars: its middle is the movie.
  const POINT middle{client.right / 2, client.bottom / 2};
  for (const POINT p : {middle, POINT{middle.x - 20, middle.y - 20}, POINT{middle.x + 20, middle.y + 20}}) {
    const QRgb c = pixels.pixel(p.x, p.y);
    EXPECT_NEAR(220, qRed(c), 4) << "the picture at " << p.x << "," << p.y;
    EXPECT_NEAR(160, qGreen(c), 4) << "the picture at " << p.x << "," << p.y;
    EXPECT_NEAR(40, qBlue(c), 4) << "the picture at " << p.x << "," << p.y;
  }
}

TEST_F(MainMonitor, AKindThatCannotBeMadeFallsBackToTheStandardKind) {
  ColourMovie(0, 0, 255);
  JxUnregisterComClass(CLSID_VideoMixingRenderer9);
  OpenMonitor(VIDEOMODE_KIND_VMR9);
  EXPECT_EQ(VIDEOMODE_KIND_VFW, ActiveModeKind());
  EXPECT_EQ(VIDEOMODE_KIND_VFW, GetVideoOutputType());
  JxRegisterVideoRendererClasses();
}

TEST_F(MainMonitor, ItIsTheLayoutWindowGraphicsWithIdTwoAndTitledWithItsVideoSize) {
  OpenMonitor();
  CGraphics* monitor = GetVideoMonitor();
  auto* layout = dynamic_cast<CGraphicsLayoutWnd*>(monitor);
  ASSERT_NE(nullptr, layout);
  EXPECT_EQ("Graphics", layout->GetLayoutWndName());
  EXPECT_EQ(2u, static_cast<unsigned>(layout->GetLayoutWndId()));
  RECT client;
  monitor->GetClientRect(&client);
  const MonitorGeometry& g = GetMonitorGeometry();
  EXPECT_EQ(client.right - 11 - 13, g.videoWidth);
  EXPECT_EQ(client.bottom - 36 - 52, g.videoHeight);
  char title[64];
  ::GetWindowText(monitor->m_hWnd, title, sizeof title);
  EXPECT_EQ("Video (" + std::to_string(g.videoWidth) + " x " + std::to_string(g.videoHeight) + ")", title);
  // The preview window fills the video area.
  RECT preview = monitor->GetPreviewClientRect();
  EXPECT_EQ(g.videoWidth, preview.right);
  EXPECT_EQ(g.videoHeight, preview.bottom);
}

// The start-up window's texts while the monitor is made.
struct StartupTexts : ProcessMonitorWindow {
  std::vector<std::string>* texts;
  explicit StartupTexts(std::vector<std::string>* t) : texts(t) {}
  void SetText(const char* text) override { texts->push_back(text); }
  bool IsTopmost() override { return false; }
  void SetTopmost(bool) override {}
};

TEST_F(MainMonitor, TheStartUpWindowTellsOfTheMonitorAndItsLayoutWindow) {
  std::vector<std::string> texts;
  auto factory = SetProcessMonitorWindowFactory([&] { return std::make_unique<StartupTexts>(&texts); });
  ASSERT_EQ(S_OK, OpenProcessMonitor("start", "", "", 0, 0));
  OpenMonitor();
  CloseProcessMonitor(0);
  SetProcessMonitorWindowFactory(factory);
  const auto at = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
  ASSERT_LT(at("CGraph->Create"), static_cast<long>(texts.size()));
  EXPECT_LT(at("CGraph->Create"), at("Initializing layout window..."));
  EXPECT_LT(at("Initializing layout window..."), static_cast<long>(texts.size()));
}

TEST_F(MainMonitor, ADoubleClickOnThePictureMaximisesAndASecondOneRestores) {
  ColourMovie(200, 30, 30);
  CGraphics* monitor = OpenMonitor();
  RECT before;
  monitor->GetWindowRect(&before);
  const RECT video = monitor->GetVideoRect();
  const POINT inside{(video.left + video.right) / 2, (video.top + video.bottom) / 2};
  POINT screen = inside;
  monitor->ClientToScreen(&screen);
  JxInputMouseButton(screen, VK_LBUTTON, true);
  JxInputMouseButton(screen, VK_LBUTTON, false);
  JxInputMouseButton(screen, VK_LBUTTON, true);
  JxInputMouseButton(screen, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_TRUE(IsVideoMonitorMaximized());
  EXPECT_EQ(owner_.m_hWnd, ::GetFocus());
  RECT full;
  monitor->GetWindowRect(&full);
  EXPECT_EQ(1280, full.right - full.left);
  EXPECT_EQ(1024, full.bottom - full.top);
  // The picture is in the bigger area.
  const QImage big = PreviewPixels();
  EXPECT_NEAR(30, qRed(Centre(big)), 2);
  EXPECT_NEAR(200, qBlue(Centre(big)), 2);
  monitor->ScreenToClient(&screen);
  screen = POINT{640, 500};
  JxInputMouseButton(screen, VK_LBUTTON, true);
  JxInputMouseButton(screen, VK_LBUTTON, false);
  JxInputMouseButton(screen, VK_LBUTTON, true);
  JxInputMouseButton(screen, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_FALSE(IsVideoMonitorMaximized());
  RECT after;
  monitor->GetWindowRect(&after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(11, GetMonitorGeometry().left);
  EXPECT_EQ(36, GetMonitorGeometry().top);
}

// Maximised, the monitor has no caption: its top margin shows a restore box
// and a close box left of the TV and full-screen buttons. A click on restore
// brings the normal monitor back; on close it is restored and closed as the
// normal frame's close box closes it; a press let go off the box does nothing.
TEST_F(MainMonitor, TheMaximisedMonitorsCaptionBoxesRestoreOrCloseIt) {
  ColourMovie(200, 30, 30);
  CGraphics* monitor = OpenMonitor();
  RECT before;
  monitor->GetWindowRect(&before);
  for (const auto box : {CGraphics::kRestoreBox, CGraphics::kCloseBox}) {
    RECT r = monitor->CaptionBoxRect(box);
    EXPECT_TRUE(IsRectEmpty(&r)) << "the normal monitor has its caption";
  }
  auto centre = [&](CGraphics::CaptionBox box) {
    const RECT r = monitor->CaptionBoxRect(box);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    monitor->ClientToScreen(&p);
    return p;
  };
  auto click = [&](POINT down, POINT up) {
    JxInputMouseButton(down, VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseButton(up, VK_LBUTTON, false);
    JxPumpMessages();
  };

  monitor->SetMaximized(true);
  JxPumpMessages();
  ASSERT_TRUE(IsVideoMonitorMaximized());
  const RECT video = monitor->GetVideoRect();
  RECT tv;
  monitor->GetTvButton()->GetWindowRect(&tv);
  monitor->ScreenToClient(&tv);
  const QImage shown = JxReadWindowPixels(monitor->m_hWnd, true);
  const QRgb glyph = qRgb(GetRValue(monitor->GetSkin()->TitleColour()), GetGValue(monitor->GetSkin()->TitleColour()),
                          GetBValue(monitor->GetSkin()->TitleColour()));
  const RECT restore = monitor->CaptionBoxRect(CGraphics::kRestoreBox);
  const RECT close = monitor->CaptionBoxRect(CGraphics::kCloseBox);
  ASSERT_FALSE(IsRectEmpty(&restore));
  ASSERT_FALSE(IsRectEmpty(&close));
  EXPECT_LT(restore.right, close.left);
  EXPECT_LT(close.right, tv.left);
  for (const RECT& r : {restore, close}) {
    EXPECT_LE(r.bottom, video.top);
    EXPECT_EQ(tv.top, r.top);
    // A raised box of the frame's colour with a glyph in the title's colour.
    int lines = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) lines += shown.pixel(x, y) == glyph;
    EXPECT_GT(lines, 20) << r.left;
    EXPECT_EQ(qRgb(46, 52, 64), shown.pixel(r.left + 2, r.bottom - 3)) << r.left;
  }
  // The cross runs through the close box's middle; the restore box's middle
  // lies inside its front window.
  EXPECT_EQ(glyph, shown.pixel((close.left + close.right) / 2, (close.top + close.bottom) / 2));
  EXPECT_EQ(qRgb(46, 52, 64), shown.pixel((restore.left + restore.right) / 2, (restore.top + restore.bottom) / 2 + 1));

  // Pressed, the box looks pressed; let go off it, nothing happens.
  POINT away{video.left + 40, video.top / 2};
  monitor->ClientToScreen(&away);
  JxInputMouseButton(centre(CGraphics::kRestoreBox), VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_NE(qRgb(46, 52, 64), JxReadWindowPixels(monitor->m_hWnd, true).pixel(restore.left + 2, restore.bottom - 3));
  JxInputMouseButton(away, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_TRUE(IsVideoMonitorMaximized());
  EXPECT_EQ(qRgb(46, 52, 64), JxReadWindowPixels(monitor->m_hWnd, true).pixel(restore.left + 2, restore.bottom - 3));

  click(centre(CGraphics::kRestoreBox), centre(CGraphics::kRestoreBox));
  EXPECT_FALSE(IsVideoMonitorMaximized());
  RECT after;
  monitor->GetWindowRect(&after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_TRUE(monitor->IsWindowVisible());

  monitor->SetMaximized(true);
  JxPumpMessages();
  ASSERT_TRUE(IsVideoMonitorMaximized());
  click(centre(CGraphics::kCloseBox), centre(CGraphics::kCloseBox));
  EXPECT_FALSE(IsVideoMonitorMaximized());
  EXPECT_FALSE(GetVideoMonitor() && GetVideoMonitor()->IsWindowVisible());
}

// Without an open movie a double click on the picture changes nothing: the
// monitor stays as it is and a selection asked for goes on.
TEST_F(MainMonitor, ADoubleClickWithoutACurrentProjectDoesNothing) {
  ColourMovie(200, 30, 30);
  CGraphics* monitor = OpenMonitor();
  ClearCurrentProject();
  SetMonitorSelectionMode(MONITOR_SELECT_FREE);
  DoubleClickPicture(monitor);
  EXPECT_FALSE(IsVideoMonitorMaximized());
  EXPECT_EQ(MONITOR_SELECT_FREE, GetMonitorSelectionMode());
  SetMonitorSelectionMode(MONITOR_SELECT_NONE);
}

// At a smaller interface scale the restored monitor's margins are the
// normal ones scaled (rounded), and the transport part keeps its height.
TEST_F(MainMonitor, ARestoredMonitorTakesTheMarginsOfTheInterfaceScale) {
  const ViewShellServices saved = ViewShellServiceSlot().Get();
  ViewShellServiceSlot().Update([](ViewShellServices& s) {
    s.layoutScaleFactors = [](float* x, float* y) { *x = 0.75f, *y = 0.5f; };
  });
  ColourMovie(200, 30, 30);
  CGraphics* monitor = OpenMonitor();
  monitor->SetMaximized(true);
  monitor->SetMaximized(false);
  JxPumpMessages();
  const MonitorGeometry g = GetMonitorGeometry();
  ViewShellServiceSlot().Exchange(saved);
  monitor->SetMaximized(true);
  monitor->SetMaximized(false);
  // 11 × 0.75, 36 × 0.5, 13 × 0.75, each + 0.5 and cut.
  EXPECT_EQ(8, g.left);
  EXPECT_EQ(18, g.top);
  EXPECT_EQ(10, g.right);
  EXPECT_EQ(52, g.bottom);
  EXPECT_EQ(11, GetMonitorGeometry().left);
  EXPECT_EQ(36, GetMonitorGeometry().top);
}

// A press on the monitor's frame or on one of its buttons closes the main
// window's pop-ups: the main window is told.
namespace hide_popups {
WNDPROC ownerProc = nullptr;
int told = 0;
LRESULT Counting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == VQ_MSG_HIDE_POPUPS) ++told;
  return CallWindowProc(ownerProc, hwnd, message, wParam, lParam);
}
}  // namespace hide_popups

TEST_F(MainMonitor, APressOnTheFrameOrAButtonClosesTheMainWindowsPopUps) {
  ColourMovie(200, 30, 30);
  CGraphics* monitor = OpenMonitor();
  VQ_UniButton* play = monitor->GetTransportButton(IDC_GRAPHICS_PLAY);
  ASSERT_TRUE(play && play->IsWindowVisible());
  hide_popups::ownerProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(owner_.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hide_popups::Counting)));
  RECT button;
  play->GetWindowRect(&button);
  POINT frame{4, 100};
  monitor->ClientToScreen(&frame);
  for (const POINT at : {POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}, frame}) {
    hide_popups::told = 0;
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(1, hide_popups::told) << at.x << "," << at.y;
  }
  ::SetWindowLongPtr(owner_.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hide_popups::ownerProc));
}

// Maximised, the picture fills the frame when stretched; unstretched the
// movie's own size lies centred in black inside the frame (none without the
// controls).
TEST_F(MainMonitor, TheMaximisedPictureIsStretchedOrCentredAtTheMoviesSize) {
  struct StretchCase {
    int32_t stretch, controls;
    RECT picture;
  };
  const int32_t savedStretch = ProgramSettings.DDrawStretchForMaximized;
  const int32_t savedControls = ProgramSettings.DDrawShowControlsForMaximized;
  ColourMovie(200, 30, 30);
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor->GetSkin()->Background());
  for (const StretchCase& c : {StretchCase{1, 1, {11, 36, 1267, 972}}, StretchCase{0, 1, {479, 384, 799, 624}},
                               StretchCase{0, 0, {480, 392, 800, 632}}}) {
    SCOPED_TRACE(c.stretch * 10 + c.controls);
    ProgramSettings.DDrawStretchForMaximized = c.stretch;
    ProgramSettings.DDrawShowControlsForMaximized = c.controls;
    DoubleClickPicture(monitor);
    ASSERT_TRUE(IsVideoMonitorMaximized());
    RECT shown;
    ::GetWindowRect(monitor->GetPreviewWindow()->m_hWnd, &shown);
    EXPECT_TRUE(EqualRect(&c.picture, &shown)) << shown.left << "," << shown.top << "," << shown.right << ","
                                               << shown.bottom;
    ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const QImage pixels = JxReadWindowPixels(monitor->m_hWnd, true);
    EXPECT_NEAR(200, qBlue(pixels.pixel(640, 500)), 2) << "the picture";
    if (c.stretch == 0) EXPECT_EQ(0u, pixels.pixel(300, 500) & 0xFFFFFFu) << "black around it";
    if (c.controls) {
      EXPECT_NE(0u, pixels.pixel(20, 1000) & 0xFFFFFFu) << "the frame under the picture";
      RECT play;
      ::GetWindowRect(monitor->GetTransportButton(IDC_GRAPHICS_PLAY)->m_hWnd, &play);
      EXPECT_GE(play.top, 1024 - 52) << "the buttons under the frame's picture area";
    }
    EXPECT_EQ(c.controls != 0, monitor->GetTransportButton(IDC_GRAPHICS_PLAY)->IsWindowVisible() != FALSE);
    EXPECT_EQ(c.controls != 0, monitor->GetToolButton()->IsWindowVisible() != FALSE);
    DoubleClick(POINT{640, 500});
    ASSERT_FALSE(IsVideoMonitorMaximized());
  }
  ProgramSettings.DDrawStretchForMaximized = savedStretch;
  ProgramSettings.DDrawShowControlsForMaximized = savedControls;
}

// Maximised, the monitor shows through the full-screen kind when one is set
// and the output type is the standard or the blit kind; restored, through
// the output type again.
TEST_F(MainMonitor, TheMaximisedMonitorTakesTheFullScreenKindInPlaceOfTheDrawingKinds) {
  const int32_t savedFullscreen = ProgramSettings.VideoOptimizationModeFullscreen;
  struct FullscreenCase {
    LONG output;
    int32_t fullscreen;
    LONG maximised;
  };
  for (const FullscreenCase& c : {FullscreenCase{0, 2, 2}, FullscreenCase{1, 2, 2}, FullscreenCase{0, 1, 1},
                                  FullscreenCase{0, -1, 0}, FullscreenCase{3, 2, 3}}) {
    SCOPED_TRACE(c.output * 10 + c.fullscreen);
    ColourMovie(30, 200, 30);
    ProgramSettings.VideoOptimizationModeFullscreen = c.fullscreen;
    CGraphics* monitor = OpenMonitor(c.output);
    ASSERT_NE(nullptr, monitor);
    EXPECT_EQ(c.output, ActiveModeKind());
    DoubleClickPicture(monitor);
    ASSERT_TRUE(IsVideoMonitorMaximized());
    EXPECT_EQ(c.maximised, ActiveModeKind());
    DoubleClick(POINT{640, 500});
    ASSERT_FALSE(IsVideoMonitorMaximized());
    EXPECT_EQ(c.output, ActiveModeKind());
    DestroyMainVideoMonitor();
    JxPumpMessages();
  }
  ProgramSettings.VideoOptimizationModeFullscreen = savedFullscreen;
}

// The main monitor's picture window is its tracker owner (index 0): a
// listener hears the rectangle drawn on the picture.
TEST_F(MainMonitor, ThePictureWindowIsTheMainMonitorsTrackerOwner) {
  EXPECT_EQ(nullptr, GetMainMonitorTrackerOwner(0));
  ColourMovie(30, 30, 200);
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  CTrackerOwnerBase* owner = GetMainMonitorTrackerOwner(0);
  ASSERT_EQ(owner, static_cast<CTrackerOwnerBase*>(monitor->GetPreviewWindow()));
  EXPECT_EQ(nullptr, GetMainMonitorTrackerOwner(1));
  // The monitor draws with the rubber band and shows no handles.
  CGraphicsPreviewMonitor* preview = monitor->GetPreviewWindow();
  EXPECT_EQ(static_cast<DWORD>(TRACKER_MODE_RUBBER_BAND), preview->GetTrackerMode());
  EXPECT_EQ(7, preview->GetTrackerStyle().nHandleSize);
  struct Heard : CTrackerMonitorListener {
    int changes = 0;
    void OnTrackerChanged(CTrackerPreviewMonitor*, const CQuadrangle&, const CQuadrangle&, int) override { ++changes; }
  } heard;
  preview->AddListener(&heard);
  POINT a{20, 20}, b{120, 90};
  ::ClientToScreen(preview->m_hWnd, &a);
  ::ClientToScreen(preview->m_hWnd, &b);
  JxInputMouseButton(a, VK_LBUTTON, true);
  JxInputMouseMove(POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
  JxInputMouseMove(b);
  JxInputMouseButton(b, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(1, heard.changes);
  RECT bounds;
  ASSERT_TRUE(preview->GetTrackerBounds(&bounds));
  EXPECT_EQ(20, bounds.left);
  EXPECT_EQ(90, bounds.bottom);
  preview->RemoveListener(&heard);
  DestroyMainVideoMonitor();
  EXPECT_EQ(nullptr, GetMainMonitorTrackerOwner(0));
}

// A new size of the window: the buffers follow it only for a mode that
// shows the picture at the monitor's size, and pictures prepared for the
// old size go.
TEST_F(MainMonitor, AResizeRenewsTheBuffersOnlyForAModeThatDoesNotScale) {
  const std::filesystem::path file = jxtest::ScratchDir("monitor-resize") / "p.bmp";
  gui_test::WriteBmp24(file, 8, 8, RGB(10, 20, 30));
  DWORD flags = 0;
  ProjektInfo holder{};
  CBMP* picture = CreatePictureObject(file.string().c_str(), &flags);
  ASSERT_NE(nullptr, picture);
  holder.pi_PictureObject = picture;
  AddTail(&SampleBase->sb_ProjektList, &holder.pi_MinNode, &SampleBase->sb_ProjektCount);
  for (LONG kind : {0L, 2L}) {
    SCOPED_TRACE(kind);
    CGraphics* monitor = OpenMonitor(kind);
    ASSERT_TRUE(monitor->CheckBuffersSize(64, 48, __FILE__, __LINE__));
    IJXVideoFrame* frame = picture->LoadSourceVariant(false);
    ASSERT_NE(nullptr, frame);
    frame->Release();
    ASSERT_EQ(1, picture->GetVariantCount());
    monitor->SetWindowPos(nullptr, 0, 0, 420, 350, SWP_NOMOVE | SWP_NOZORDER);
    JxPumpMessages();
    const LONG expected = kind == 0 ? GetMonitorGeometry().videoWidth : 64;
    EXPECT_EQ(expected, monitor->GetColorBuffer()->biWidth);
    EXPECT_EQ(0, picture->GetVariantCount());
    DestroyMainVideoMonitor();
  }
  RemoveNode(&holder.pi_MinNode, &SampleBase->sb_ProjektCount);
  DeletePictureObject(&holder);
}

TEST_F(MainMonitor, WithoutObjectsTheMonitorIsBlankedThroughItsMode) {
  ProjektInfo* movie = ColourMovie(0, 255, 0);
  OpenMonitor();
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie));
  EXPECT_NEAR(255, qGreen(Centre(PreviewPixels())), 2);
  // An empty movie: the engine asks the monitor to refresh, which blanks.
  ProjektInfo* empty = NewMovie(1);
  active_ = empty;
  ShowFrameAtPlayCursor(empty);
  const QRgb c = Centre(PreviewPixels());
  EXPECT_EQ(0, qRed(c) + qGreen(c) + qBlue(c));
}

}  // namespace

namespace {

TEST_F(MainMonitor, TheMonitorsBuffersStartBlackAtEveryNewSizeAndKeepTheirPictureAtTheSame) {
  CGraphics* monitor = OpenMonitor();
  struct Step {
    LONG w, h;
    bool black;
  };
  const Step steps[] = {{64, 48, true}, {64, 48, false}, {100, 60, true}, {40, 30, true}};
  for (const Step& s : steps) {
    ASSERT_TRUE(monitor->CheckBuffersSize(s.w, s.h, __FILE__, __LINE__));
    BITMAPINFOHEADER* colour = monitor->GetColorBuffer();
    BYTE* p = GetLpbiPixels(colour);
    const size_t bytes = LpbiStride(s.w, 24) * s.h;
    EXPECT_EQ(s.black, std::all_of(p, p + bytes, [](BYTE b) { return b == 0; })) << s.w << "x" << s.h;
    std::memset(p, 0x55, bytes);
  }
  // A movie with nothing to show paints black, not what the buffers held.
  ProjektInfo* movie = NewMovie(1);
  AddObject(Track(movie, 0), 0, 48000, NewSource(0, 48000));
  active_ = movie;
  monitor->SetWindowPos(nullptr, 0, 0, 300, 260, SWP_NOMOVE | SWP_NOZORDER);
  ShowFrameAtPlayCursor(movie);
  const QRgb c = Centre(PreviewPixels());
  EXPECT_EQ(0, qRed(c) + qGreen(c) + qBlue(c));
}

}  // namespace

namespace {

TEST_F(MainMonitor, WhatIsDrawnIntoTheMonitorsDCBecomesItsPictureAtTheLastRelease) {
  ProjektInfo* movie = ColourMovie(0, 255, 0);  // a green movie
  CGraphics* monitor = OpenMonitor();
  ShowFrameAtPlayCursor(movie);
  HDC first = monitor->AcquireMonitorDC();
  ASSERT_NE(nullptr, first);
  HDC second = monitor->AcquireMonitorDC();
  EXPECT_EQ(first, second);
  // The buffers' memory DC, at the size the engine renders.
  EXPECT_EQ(monitor->GetMemoryDC(), first);
  EXPECT_EQ(monitor->GetFormat().biWidth, monitor->GetMemoryBitmapSize().cx);
  EXPECT_EQ(monitor->GetFormat().biHeight, monitor->GetMemoryBitmapSize().cy);
  const MonitorGeometry& g = GetMonitorGeometry();
  RECT all{0, 0, g.videoWidth, g.videoHeight};
  HBRUSH magenta = CreateSolidBrush(RGB(200, 0, 200));
  FillRect(first, &all, magenta);
  DeleteObject(magenta);
  monitor->ReleaseMonitorDC(second);
  EXPECT_NEAR(255, qGreen(Centre(PreviewPixels())), 2);  // not yet: one user left
  monitor->ReleaseMonitorDC(first);
  const QRgb c = Centre(PreviewPixels());
  EXPECT_NEAR(200, qRed(c), 2);
  EXPECT_NEAR(0, qGreen(c), 2);
  EXPECT_NEAR(200, qBlue(c), 2);
  EXPECT_FALSE(monitor->HasPicture());
  LONG top = 0, left = 0, bottom = 0, right = 0;
  monitor->GetMargins(&top, &left, &bottom, &right);
  EXPECT_EQ(36, top);
  EXPECT_EQ(11, left);
  EXPECT_EQ(52, bottom);
  EXPECT_EQ(13, right);
}

struct SliderCase {
  UINT message;
  WPARAM control;
  LPARAM value;
  int32_t quarters;  // where the play position ends, in quarters of the movie; -1 unmoved
};

class MonitorSliders : public MainMonitor, public testing::WithParamInterface<SliderCase> {};

TEST_P(MonitorSliders, PositionSlidersMoveThePlayPositionOverTheMovie) {
  ProjektInfo* movie = ColourMovie(10, 20, 30);
  movie->pi_Size = 4 * 48000;
  CGraphics* monitor = OpenMonitor();
  SetCursorEntry(movie, nullptr, MARKER_START, 1000);
  monitor->SendMessage(GetParam().message, GetParam().control, GetParam().value);
  EXPECT_EQ(GetParam().quarters < 0 ? 1000 : GetParam().quarters * 48000, GetStartMarkerPos(movie));
}

INSTANTIATE_TEST_SUITE_P(Messages, MonitorSliders,
                         testing::Values(SliderCase{1230, 1201, 500, 2}, SliderCase{1077, 4189, 250, 1},
                                         SliderCase{1233, 1201, 750, 3}, SliderCase{1079, 1012, 1000, 4},
                                         SliderCase{1230, 1012, 500, -1}, SliderCase{1230, 1999, 500, -1},
                                         SliderCase{1232, 1201, 500, -1}));

}  // namespace

namespace {

// A help image goes onto the monitor in place of the movie's frame until
// it is hidden.
TEST_F(MainMonitor, AHelpImageTakesThePlaceOfTheFrameUntilHidden) {
  ProjektInfo* movie = ColourMovie(0, 255, 0);
  active_ = movie;
  OpenMonitor();
  ShowFrameAtPlayCursor(movie);
  ASSERT_NEAR(255, qGreen(Centre(PreviewPixels())), 2);
  DrawHelpImage(true, "help_mytv", "", nullptr);
  EXPECT_STREQ(GetShownHelpImage(), "help_mytv");
  const QRgb help = Centre(PreviewPixels());
  EXPECT_LT(qGreen(help), 90) << "the help picture's dark ground";
  // Hidden: the monitor is refreshed for the movie (without a video mode
  // that paints the ground until the next frame comes).
  DrawHelpImage(false, nullptr, nullptr, nullptr);
  EXPECT_NE(Centre(PreviewPixels()), help);
  EXPECT_STREQ(GetShownHelpImage(), "");
}

}  // namespace

namespace {

// The help image's text is laid out for the frame the monitor shows shrunk
// to its window: its letters still stand at the skin's text height there.
TEST_F(MainMonitor, AHelpImagesTextKeepsItsHeightOnTheShownMonitor) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  active_ = movie;
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  ShowFrameAtPlayCursor(movie);
  const RECT area{20, 173, 440, 273};
  DrawHelpImage(true, "help_mytv", "Hg", &area);
  ASSERT_STREQ(GetShownHelpImage(), "help_mytv");
  const QImage pixels = PreviewPixels();
  ASSERT_FALSE(pixels.isNull());
  // The text is white on the picture's dark lower part: the rows holding
  // its letters, from the top of the "H" to the foot of the "g".
  int top = -1, bottom = -1;
  for (int y = pixels.height() * 173 / 280 - 4; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width() / 2; ++x) {
      const QRgb c = pixels.pixel(x, y);
      if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
  DrawHelpImage(false, nullptr, nullptr, nullptr);
  ASSERT_GE(top, 0) << "no text on the monitor (" << pixels.width() << " x " << pixels.height() << ")";
  EXPECT_GE(bottom - top + 1, 10) << "the text's height as shown in a " << pixels.width() << " x "
                                   << pixels.height() << " monitor";
}

}  // namespace
