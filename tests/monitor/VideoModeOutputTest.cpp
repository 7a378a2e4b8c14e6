// The video modes that paint by themselves, through the doors their callers
// use: frames painted through the playback face, commands, parameters
// changed as windows move or resize, and the timer that lets DirectDraw
// outputs follow their windows.
#include <gtest/gtest.h>

#include <vector>

#include "monitor/FlatFrame.h"
#include "monitor/videomode/CJxDDrawVideoMode.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/diag/PerfTimers.h"

namespace {

// Paints flat coloured frames through video modes made over one 64 by 48 window, then reads the
// centre of the DirectDraw surface or the window's own pixels to see what arrived. Make creates a
// mode and leaves its reference in modes_, which TearDown releases, so a test that releases a mode
// itself must take it out of that list first. Time stands still until Wait moves the manual clock
// and pumps messages, which lets the follow timer be checked to the millisecond.
std::vector<uint8_t> Frame(LONG w, LONG h, uint8_t b, uint8_t g, uint8_t r) { return FlatRgb24Frame(w, h, b, g, r); }

BITMAPINFOHEADER* Header(std::vector<uint8_t>& frame) { return reinterpret_cast<BITMAPINFOHEADER*>(frame.data()); }

// A callback that has no picture to give, which is a different case from having no callback: after
// this one a refresh paints black, while with a null callback the old picture stays.
BITMAPINFOHEADER* NoFrame(IJxVideoMode*, LONG, LONG, LONG, DWORD) { return nullptr; }
// The callback is a plain function and can't capture a frame, so its picture lives here. It must
// be filled before GreenFrame is called.
std::vector<uint8_t> g_green;
BITMAPINFOHEADER* GreenFrame(IJxVideoMode*, LONG, LONG, LONG, DWORD) { return Header(g_green); }

class VideoModeOutput : public testing::Test {
 protected:
  // The two screens lie side by side and meet at x 1280; the window starts on the left one. The
  // manual clock is switched on before a mode exists, so timers started later run on it.
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}});
    JxUseManualClock(true);
    ASSERT_TRUE(window_.CreateEx(0, AfxRegisterWndClass(0), "video", WS_POPUP | WS_VISIBLE, 100, 100, 64, 48, nullptr,
                                 nullptr));
  }
  // Modes go before the window they draw into. The clock and the screens are set for the whole
  // process, so they are put back for the tests that follow.
  void TearDown() override {
    for (IJxVideoMode* mode : modes_) mode->Release();
    window_.DestroyWindow();
    JxPumpMessages();
    CWnd::DeleteTempMap();
    JxUseManualClock(false);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }
  // Without a window the mode still gets the handle but no client rectangle. The caller borrows
  // the returned pointer, which is null if creation failed.
  IJxVideoMode* Make(LONG kind, bool withWindow = true) {
    RECT client{0, 0, 64, 48};
    IJxVideoMode* mode = nullptr;
    EXPECT_EQ(S_OK, CreateVideoModeForWindow(&mode, window_.m_hWnd, withWindow ? &client : nullptr, kind, nullptr,
                                             nullptr, 0));
    if (mode) modes_.push_back(mode);
    return mode;
  }
  // Asks for the playback face on each call and gives it back before returning, so the mode's
  // reference count is unchanged afterwards.
  static HRESULT Paint(IJxVideoMode* mode, std::vector<uint8_t>& frame, double aspect = 64.0 / 48.0) {
    IJxPlaybackVideoMode* playback = nullptr;
    if (mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) < 0) return E_NOINTERFACE;
    const HRESULT r = playback->PaintVideo(Header(frame), aspect, 0);
    playback->Release();
    return r;
  }
  // Null for a mode that isn't a DirectDraw one, such as the standard mode.
  static CDirectDrawWindow* Window(IJxVideoMode* mode) {
    auto* ddraw = dynamic_cast<CJxDDrawVideoModeBase*>(mode);
    return ddraw ? ddraw->GetDirectDrawWindow() : nullptr;
  }
  // Gives the centre pixel as 0xRRGGBB. The failure value has its top byte set, so it can't be
  // mistaken for a colour, black included.
  static uint32_t SurfaceCentre(IJxVideoMode* mode) {
    std::vector<uint8_t> bytes;
    BITMAPINFOHEADER header{};
    if (!Window(mode) || !Window(mode)->CopySurface(&bytes, &header)) return 0xFFFFFFFFu;
    // The copied bytes hold pixels only, with no header in front. For a 64 by 48 surface the
    // stride is 192, so the centre lies at 192 * 24 + 3 * 32 = 4704. Blue comes first: bytes 20,
    // 20, 220 give 0xDC1414.
    const uint8_t* p = bytes.data() + LpbiStride(header.biWidth, 24) * (header.biHeight / 2) + 3 * (header.biWidth / 2);
    return (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
  }
  // The mask names the fields that count in a SetParams or GetParams call; the others stay zero.
  // The caller fills in the fields it named.
  static VideoModeParams Block(DWORD mask) {
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = mask;
    return p;
  }
  static void Wait(uint32_t ms) {
    JxAdvanceClock(ms);
    JxPumpMessages();
  }
  CWnd window_;
  std::vector<IJxVideoMode*> modes_;
};

TEST_F(VideoModeOutput, TheFollowTimerRunsExactlyWhileADirectDrawModeLives) {
  struct Case {
    LONG kind;
    bool timer;
  } cases[] = {{VIDEOMODE_KIND_VFW, false}, {VIDEOMODE_KIND_DDRAW_BLIT, true}, {VIDEOMODE_KIND_DDRAW_OVERLAY, true}};
  for (const Case& c : cases) {
    IJxVideoMode* first = Make(c.kind);
    IJxVideoMode* second = Make(c.kind);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(c.timer, IsDirectDrawFollowTimerRunning()) << c.kind;
    // The test releases both modes itself, in a chosen order; left in the list they would be
    // released a second time in TearDown.
    modes_.clear();
    first->Release();
    // The second mode still lives, so the timer must outlast the first one's release.
    EXPECT_EQ(c.timer, IsDirectDrawFollowTimerRunning()) << c.kind;
    second->Release();
    EXPECT_FALSE(IsDirectDrawFollowTimerRunning()) << c.kind;
    EXPECT_EQ(0u, CountDirectDrawVideoModes());
  }
}

// Nobody tells the mode that its window moved: within 500 ms its output is
// where the window is, with its picture; on another display the surfaces
// are made again there, black.
TEST_F(VideoModeOutput, ADirectDrawOutputFollowsItsMovedWindowWithinHalfASecond) {
  IJxVideoMode* mode = Make(VIDEOMODE_KIND_DDRAW_BLIT);
  ASSERT_NE(nullptr, mode);
  std::vector<uint8_t> red = Frame(64, 48, 20, 20, 220);
  ASSERT_EQ(S_OK, Paint(mode, red));
  const HMONITOR first = Window(mode)->GetDisplay();

  window_.SetWindowPos(nullptr, 110, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // One millisecond short of the timer's period the output must still be at the old place; the
  // next Wait completes the 500.
  Wait(499);
  EXPECT_EQ(100, Window(mode)->GetScreenPosition().x);
  Wait(1);
  EXPECT_EQ(110, Window(mode)->GetScreenPosition().x);
  EXPECT_EQ(first, Window(mode)->GetDisplay());
  EXPECT_EQ(0xDC1414u, SurfaceCentre(mode)) << "the surface is kept";

  // x 1500 is past 1280, so the window is now on the second screen.
  window_.SetWindowPos(nullptr, 1500, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Wait(500);
  EXPECT_EQ(1500, Window(mode)->GetScreenPosition().x);
  EXPECT_NE(first, Window(mode)->GetDisplay());
  EXPECT_EQ(0u, SurfaceCentre(mode)) << "made again black";
}

TEST_F(VideoModeOutput, ANewDestinationSizeRebuildsTheOutputBlackAMoveKeepsIt) {
  struct Case {
    RECT dest;
    // The colour expected after the change. The first rectangle is 68 - 4 = 64 by 52 - 4 = 48, the
    // old size at a new place, so red stays; the second is 32 by 24, so the surface is made anew.
    uint32_t centre;
  } cases[] = {{RECT{4, 4, 68, 52}, 0xDC1414u}, {RECT{0, 0, 32, 24}, 0u}};
  for (const Case& c : cases) {
    IJxVideoMode* mode = Make(VIDEOMODE_KIND_DDRAW_BLIT);
    std::vector<uint8_t> red = Frame(64, 48, 20, 20, 220);
    ASSERT_EQ(S_OK, Paint(mode, red));
    VideoModeParams moved = Block(VMP_DEST | VMP_WINDOW);
    moved.rcDest = c.dest;
    moved.hWnd = window_.m_hWnd;
    EXPECT_EQ(S_OK, mode->SetParams(&moved));
    EXPECT_EQ(c.centre, SurfaceCentre(mode)) << c.dest.right;
    const RECT dest = Window(mode)->GetDestination();
    EXPECT_TRUE(EqualRect(&c.dest, &dest));
  }
}

TEST_F(VideoModeOutput, TheOverlayCommandsActOnlyOnAnOverlaySurface) {
  struct Case {
    LONG kind;
    // The first command sets a known state, so the result shows what the second one did. On an
    // overlay 0x2 shows and 0x4 hides; with both bits, 0x6, hiding wins.
    DWORD before, code;
    bool shown;
  } cases[] = {
      {VIDEOMODE_KIND_DDRAW_OVERLAY, 0x4, 0x2, true},  {VIDEOMODE_KIND_DDRAW_OVERLAY, 0x2, 0x4, false},
      {VIDEOMODE_KIND_DDRAW_OVERLAY, 0x2, 0x6, false}, {VIDEOMODE_KIND_DDRAW_BLIT, 0x4, 0x2, false},
      {VIDEOMODE_KIND_DDRAW_BLIT, 0x4, 0x6, false},
  };
  for (const Case& c : cases) {
    IJxVideoMode* mode = Make(c.kind);
    ASSERT_NE(nullptr, Window(mode));
    // The result is E_NOTIMPL even where the command takes effect, so only the overlay's state
    // tells whether it acted.
    EXPECT_EQ(E_NOTIMPL, mode->Command(c.before));
    EXPECT_EQ(E_NOTIMPL, mode->Command(c.code));
    EXPECT_EQ(c.shown, Window(mode)->IsOverlayShown()) << c.kind << " " << c.code;
  }
}

TEST_F(VideoModeOutput, PreparingADirectDrawModeForAFrameAdaptsOnlyWhenAllowed) {
  struct Case {
    LONG width;
    double aspect;
    DWORD flags;
    // S_OK means the frame already fits, 1 that the mode adapted, E_FAIL that it refused and kept
    // its old values. A 720 wide frame at 16:9 is refused with flags 0 and the stored aspect stays
    // 4:3; with flags 1 it becomes 16:9.
    HRESULT result;
    LONG sourceWidth;
    double storedAspect;
  } cases[] = {
      {720, 16.0 / 9.0, 0, E_FAIL, 720, 4.0 / 3.0}, {720, 16.0 / 9.0, 1, 1, 720, 16.0 / 9.0},
      {640, 4.0 / 3.0, 0, E_FAIL, 720, 4.0 / 3.0},  {640, 16.0 / 9.0, 1, 1, 640, 16.0 / 9.0},
      {720, 4.0 / 3.0, 0, S_OK, 720, 4.0 / 3.0},
  };
  for (const Case& c : cases) {
    IJxVideoMode* mode = Make(VIDEOMODE_KIND_DDRAW_BLIT);
    // Gives each case the same stored aspect of 4:3 to be compared with.
    VideoModeParams keep = Block(VMP_PROPERTY_FLAGS | VMP_ASPECT);
    keep.dwPropertyFlags = VIDEOMODE_KEEP_ASPECT;
    keep.dAspectRatio = 4.0 / 3.0;
    ASSERT_EQ(S_OK, mode->SetParams(&keep));
    // Only the format is described here; no pixels follow the header.
    BITMAPINFOHEADER frame{};
    frame.biSize = sizeof frame;
    frame.biWidth = c.width;
    frame.biHeight = 576;
    frame.biBitCount = 24;
    IJxPlaybackVideoMode* playback = nullptr;
    ASSERT_EQ(S_OK, mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)));
    EXPECT_EQ(c.result, playback->PrepareFormat(&frame, c.aspect, c.flags)) << c.width << " " << c.flags;
    playback->Release();
    VideoModeParams got = Block(VMP_SOURCE | VMP_ASPECT);
    ASSERT_EQ(S_OK, mode->GetParams(&got));
    EXPECT_EQ(c.sourceWidth, got.rcSource.right) << c.width << " " << c.flags;
    EXPECT_DOUBLE_EQ(c.storedAspect, got.dAspectRatio) << c.width << " " << c.flags;
    // A refused format must leave the output in place too.
    EXPECT_TRUE(Window(mode)->IsCreated());
  }
}

// Command 1 asks the frame callback for a picture; without one the output
// is painted black, and while refresh is off nothing is painted.
TEST_F(VideoModeOutput, ARefreshPaintsTheCallbacksFrameOrBlackAndNothingWhileDisabled) {
  g_green = Frame(720, 576, 20, 200, 20);
  struct Case {
    VideoModeFrameCallback callback;
    bool enabled;
    uint32_t centre;
  } cases[] = {
      {GreenFrame, true, 0x14C814u}, {NoFrame, true, 0u}, {NoFrame, false, 0xDC1414u}, {nullptr, true, 0xDC1414u}};
  for (const Case& c : cases) {
    IJxVideoMode* mode = Make(VIDEOMODE_KIND_DDRAW_BLIT);
    // Red goes in first so that a surface left alone can be told from one painted black.
    std::vector<uint8_t> red = Frame(720, 576, 20, 20, 220);
    ASSERT_EQ(S_OK, Paint(mode, red));
    VideoModeParams callback = Block(VMP_GET_FRAME);
    callback.pfnGetFrame = c.callback;
    ASSERT_EQ(S_OK, mode->SetParams(&callback));
    IJxPlaybackVideoMode* playback = nullptr;
    ASSERT_EQ(S_OK, mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)));
    playback->EnableRefresh(c.enabled);
    playback->Release();
    mode->Command(1);
    EXPECT_EQ(c.centre, SurfaceCentre(mode)) << (c.callback == GreenFrame) << c.enabled;
  }
}

// The standard mode draws each frame into its destination at once on the
// window's thread; without a window every frame fails.
TEST_F(VideoModeOutput, TheStandardModeDrawsIntoItsWindowAndFailsWithoutOne) {
  IJxVideoMode* windowless = Make(VIDEOMODE_KIND_VFW, false);
  std::vector<uint8_t> red = Frame(720, 576, 20, 20, 220);
  // The second try shows that the first failure changed nothing.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(E_FAIL, Paint(windowless, red));

  IJxVideoMode* mode = Make(VIDEOMODE_KIND_VFW);
  EXPECT_EQ(S_OK, Paint(mode, red));
  const QImage pixels = JxReadWindowPixels(window_.m_hWnd, true);
  // The mask drops the alpha byte that QImage keeps above the colour.
  EXPECT_EQ(0xDC1414u, pixels.pixel(32, 24) & 0xFFFFFFu);
}

// An RGB frame at the window's size shows in the window exactly as it came,
// in every mode: the overlay, whose surface is YUV, shows the frame itself
// and not the frame after a trip through its surface's colours.
TEST_F(VideoModeOutput, EachModeShowsAnRgbFrameAtItsSizeExactly) {
  for (const LONG kind : {VIDEOMODE_KIND_VFW, VIDEOMODE_KIND_DDRAW_BLIT, VIDEOMODE_KIND_DDRAW_OVERLAY}) {
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (topDown ? " top-down" : " bottom-up"));
      IJxVideoMode* mode = Make(kind);
      ASSERT_NE(nullptr, mode);
      std::vector<uint8_t> frame = Frame(64, 48, 0, 0, 0);
      const size_t stride = LpbiStride(64, 24);
      uint8_t* bits = frame.data() + sizeof(BITMAPINFOHEADER);
      // Neighbouring bytes differ, so a shifted, flipped or colour-swapped picture can't pass as
      // the right one. Byte 0 is 1, byte 1 is 30, and byte 128 is 3712 + 13 + 1 = 3726, cut to
      // 142.
      for (size_t i = 0; i < stride * 48; ++i) bits[i] = static_cast<uint8_t>(i * 29 + (i >> 7) * 13 + 1);
      // A negative height marks the first row in memory as the top one; the bytes themselves stay
      // as they are.
      if (topDown) Header(frame)->biHeight = -48;
      ASSERT_EQ(S_OK, Paint(mode, frame));
      JxPumpMessages();
      const QImage pixels = JxReadWindowPixels(window_.m_hWnd, true);
      ASSERT_GE(pixels.width(), 64);
      ASSERT_GE(pixels.height(), 48);
      int wrong = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
          // Window row 0 is memory row 0 in a top-down frame and row 47 in a bottom-up one.
          const uint8_t* px = bits + stride * static_cast<size_t>(topDown ? y : 47 - y) + 3 * static_cast<size_t>(x);
          const uint32_t want = (uint32_t(px[2]) << 16) | (uint32_t(px[1]) << 8) | px[0];
          const uint32_t shown = pixels.pixel(x, y) & 0xFFFFFFu;
          // Every wrong pixel is counted, but only the first three are reported one by one.
          if (shown != want && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shown << " not " << want;
        }
      EXPECT_EQ(0, wrong);
      // The mode made in this round is the last in the list; dropping it here keeps it from
      // drawing into the window during the next round.
      modes_.pop_back();
      mode->Release();
    }
  }
}

// Every frame a mode sends is timed, and its colour preparation too; a new
// mode starts both stopwatches afresh.
TEST_F(VideoModeOutput, SendingAndPreparingFramesAreTimed) {
  IJxVideoMode* mode = Make(VIDEOMODE_KIND_VFW);
  std::vector<uint8_t> red = Frame(720, 576, 20, 20, 220);
  ASSERT_EQ(S_OK, Paint(mode, red));
  ASSERT_EQ(S_OK, Paint(mode, red));
  ASSERT_NE(nullptr, PT_JxVideoModeShowFrame);
  ASSERT_NE(nullptr, PT_JxVideoModeColorConv);
  EXPECT_GE(PT_JxVideoModeShowFrame->GetSampleCount(), 2);
  EXPECT_GE(PT_JxVideoModeColorConv->GetSampleCount(), 2);
  IJxVideoMode* probe = nullptr;
  VideoModeParams p{};
  ASSERT_EQ(S_OK, BuildVideoModeParams(&p, nullptr, nullptr, VIDEOMODE_KIND_VFW, nullptr, 1, 2));
  // The stopwatches are shared by all modes, so making this one clears the samples of the first,
  // which is still alive. Even a mode created uninitialised does so.
  ASSERT_EQ(S_OK, CreateVideoModeObject(&p, nullptr, &probe, nullptr, VIDEOMODE_CREATE_UNINITIALISED));
  EXPECT_EQ(0, PT_JxVideoModeShowFrame->GetSampleCount());
  EXPECT_EQ(0, PT_JxVideoModeColorConv->GetSampleCount());
  probe->Release();
}

}  // namespace
