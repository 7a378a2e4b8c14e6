// The main video monitor on a headless screen: a main window to own it, a
// movie of flat-coloured video objects as the active movie, and the video
// output's services installed as the program installs them.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/FilePreview.h"
#include "monitor/services/MonitorServices.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "core/settings/ProgramSettings.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlayUnitOps.h"
#include "platform/com/ComRuntime.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/EngineServices.h"
#include "video/geometry/PreviewServices.h"
#include "video/paint/VideoPaint.h"

class MonitorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The renderer kinds make their filter graphs through the class table.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    savedOutput_ = GetVideoOutputServices();
    savedPreview_ = GetVideoPreviewServices();
    savedPlayback_ = GetPlaybackOutputServices();
    savedShell_ = ShellServiceSlot().Get();
    savedOutputType_ = GetVideoOutputType();
    savedKind_ = ProgramSettings.VideoOptimizationMode;
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr,
                                nullptr));
    InstallMonitorServices();
    active_ = nullptr;
    ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active_; }; });
  }
  void TearDown() override {
    DestroyMainVideoMonitor();
    owner_.DestroyWindow();
    JxPumpMessages();
    CWnd::DeleteTempMap();
    SetVideoOutputServices(savedOutput_);
    SetVideoPreviewServices(savedPreview_);
    SetPlaybackOutputServices(savedPlayback_);
    ShellServiceSlot().Exchange(savedShell_);
    SetVideoOutputType(savedOutputType_);
    ProgramSettings.VideoOptimizationMode = savedKind_;
    active_ = nullptr;
    ClearCurrentProject();
    // The fixture frees its media itself, not as the program closes projects:
    // no preview may outlive them.
    ClearPreviewProject();
    // The engine's draw handles of the movies go with them.
    for (ProjektInfo* p : projekts_) ReleaseProjectDrawDib(p);
    EngineTest::TearDown();
  }

  // The monitor with the kind as the program's video output type.
  CGraphics* OpenMonitor(LONG kind = 0) {
    SetVideoOutputType(kind);
    ProgramSettings.VideoOptimizationMode = kind;
    EXPECT_TRUE(CreateMainVideoMonitor(&owner_, true));
    CGraphics* monitor = GetVideoMonitor();
    if (monitor) monitor->SetWindowPos(nullptr, 100, 100, 360, 300, SWP_NOZORDER);
    JxPumpMessages();
    return monitor;
  }

  // The movie the shell calls active, and the current project as for an
  // open movie: one track with a flat object over [0, 48000 × 4).
  ProjektInfo* ColourMovie(uint8_t b, uint8_t g, uint8_t r) {
    ProjektInfo* movie = NewMovie(1);
    movie->pi_Res[0] = 320;
    movie->pi_Res[1] = 240;
    movie->pi_AspectRatio = 4.0 / 3.0;
    movie->pi_FrameRate = 25.0;
    AddVideo(Track(movie, 0), 0, 4 * 48000, FlatMedia(b, g, r, 320, 240));
    active_ = movie;
    SetCurrentProject(movie);
    return movie;
  }

  // The preview window's picture as composited into the monitor.
  static QImage PreviewPixels() {
    CGraphicsPreviewMonitor* preview = GetVideoMonitor()->GetPreviewWindow();
    JxPumpMessages();
    return JxReadWindowPixels(preview->m_hWnd, true);
  }
  static QRgb Centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }
  // A double click of the left button at a screen point, the messages
  // handled.
  static void DoubleClick(POINT screen) {
    for (int i = 0; i < 2; ++i) {
      JxInputMouseButton(screen, VK_LBUTTON, true);
      JxInputMouseButton(screen, VK_LBUTTON, false);
    }
    JxPumpMessages();
  }
  // The same in the middle of the monitor's picture.
  static void DoubleClickPicture(CGraphics* monitor) {
    const RECT video = monitor->GetVideoRect();
    POINT screen{(video.left + video.right) / 2, (video.top + video.bottom) / 2};
    monitor->ClientToScreen(&screen);
    DoubleClick(screen);
  }
  // The kind of the monitor's active video mode; -1 without one.
  static LONG ActiveModeKind() {
    IJxVideoMode* mode = nullptr;
    if (GetActiveVideoMode(&mode) != S_OK || !mode) return -1;
    VideoModeParams params{};
    params.cbSize = VIDEOMODE_PARAMS_SIZE;
    params.dwMask = VMP_KIND;
    const HRESULT got = mode->GetParams(&params);
    mode->Release();
    return got == S_OK ? params.nKind : -1;
  }

  // Keeps the keys its pre-translation was offered (as the main frame's
  // shortcuts would see them).
  class OwnerWnd : public CWnd {
   public:
    BOOL PreTranslateMessage(MSG* msg) override {
      if (msg->message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(msg->wParam));
      return FALSE;
    }
    std::vector<UINT> keys;
  };
  OwnerWnd owner_;
  static inline ProjektInfo* active_ = nullptr;

 private:
  VideoOutputServices savedOutput_;
  VideoPreviewServices savedPreview_;
  PlaybackOutputServices savedPlayback_;
  ShellServices savedShell_;
  LONG savedOutputType_ = 0;
  int32_t savedKind_ = 0;
};

// A monitor test that keeps the commands its owner window receives.
class OwnerCommandsTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    commands_.clear();
    ownerProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(owner_.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recording)));
  }
  void TearDown() override {
    ::SetWindowLongPtr(owner_.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownerProc_));
    MonitorTest::TearDown();
  }
  static LRESULT Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) commands_.push_back(LOWORD(wParam));
    return CallWindowProc(ownerProc_, hwnd, message, wParam, lParam);
  }

  static inline std::vector<UINT> commands_;
  static inline WNDPROC ownerProc_ = nullptr;
};
