// Painting a rendered frame: fitting into the paint rectangle, letterboxes,
// the anti-cropping frame, and the DC as the fallback of a video mode.
#include <gtest/gtest.h>

#include "platform/gdi/GdiTestUtil.h"
#include "platform/ui/User.h"
#include "video/diag/PerfTimers.h"
#include "video/bitmaps/dib/DibServices.h"
#include "video/bitmaps/dib/GlyphText.h"
#include "video/engine/EngineServices.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/PaintVideo.h"
#include "video/engine/RenderTypes.h"
#include "video/engine/VideoEngine.h"
#include "video/paint/VideoPaint.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "support/ScopedValue.h"

namespace {

// Hands bitmaps made by the tests to the painting functions and reads the result back from the
// returned bitmap, from a GDI surface or from the log. A frame is first fitted to the paint
// rectangle, which may produce a temporary bitmap that the caller must free, then marked if the
// settings ask for it, and then offered to the video mode, with the DC as the fallback. Settings,
// output services and timers outlive a test, so each test that changes them resets them.
class EnginePaint : public EngineTest {
 protected:
  // One byte value fills all three channels, so the result is always a grey. The caller owns the
  // bitmap and frees it with the same memory type.
  static BITMAPINFOHEADER* Filled(LONG w, LONG h, BYTE value) {
    BITMAPINFOHEADER* b = CreateLpbi(w, h, 24, MEMTYPE_VIDEO);
    std::memset(GetLpbiPixels(b), value, GetLpbiImageSize(b));
    return b;
  }
};

TEST_F(EnginePaint, AFrameOfThePaintSizePassesAndOthersAreLetterboxedWhenAspectIsKept) {
  BITMAPINFOHEADER* frame = Filled(720, 576, 100);
  BITMAPINFOHEADER* temporary = nullptr;
  const RECT same{0, 0, 720, 576};
  // The very same pointer comes back when the size already matches, and temporary stays null, so
  // there is nothing to free.
  EXPECT_EQ(FitVideo(&same, frame, 720.0 / 576, true, &temporary), frame);
  EXPECT_EQ(temporary, nullptr);

  struct Case {
    int32_t marks;
    int border;
  };
  jxtest::ScopedValue<int32_t> marks(ProgramSettings.DebugMarkFrames);
  // The borders are black normally and white when the mark value is 4, while the picture between
  // them is the same.
  for (const Case& c : {Case{0, 0}, Case{4, 255}}) {
    marks.Set(c.marks);
    const RECT wide{0, 0, 720, 400};
    // The variable temporary is carried from one round into the next, and what it holds at the end
    // is freed once after the loop.
    BITMAPINFOHEADER* painted = FitVideo(&wide, frame, 720.0 / 576, true, &temporary);
    ASSERT_NE(painted, nullptr);
    ASSERT_EQ(painted, temporary);
    EXPECT_EQ(painted->biWidth, 720);
    EXPECT_EQ(painted->biHeight, 400);
    // 400 lines at 5:4 are 500 wide, centred: borders of 110 either side.
    EXPECT_EQ(Pixel(painted, 50, 200), (std::vector<int>{c.border, c.border, c.border})) << c.marks;
    // The right border starts at 110 + 500 = 610, so column 669 lies inside it.
    EXPECT_EQ(Pixel(painted, 669, 200), (std::vector<int>{c.border, c.border, c.border})) << c.marks;
    EXPECT_EQ(Pixel(painted, 360, 200), (std::vector<int>{100, 100, 100})) << c.marks;
  }
  marks.Set(0);
  FreeLpbiBlock(temporary, MEMTYPE_VIDEO);
  LogCapture log;
  const RECT wide{0, 0, 720, 400};
  // With nowhere to return a temporary bitmap, the frame comes back unfitted and an error is
  // logged, so no bitmap is lost.
  EXPECT_EQ(FitVideo(&wide, frame, 720.0 / 576, true, nullptr), frame);
  EXPECT_NE(log.Text().find("FitVideo error: memory leak - no way to return temp bitmap so it can be deleted"),
            std::string::npos);
  FreeLpbiBlock(frame, MEMTYPE_VIDEO);
}

TEST_F(EnginePaint, TheAntiCroppingFrameLiesAtTheProjectsPercentages) {
  ProjektInfo* movie = NewMovie(1);
  for (int32_t& p : movie->pi_AntiCroppingPercent) p = 10;
  BITMAPINFOHEADER* frame = Filled(720, 576, 0);
  DrawAntiCroppingFrame(movie, frame);
  EXPECT_EQ(Pixel(frame, 100, 28), (std::vector<int>{0, 0, 0}));  // off until the setting asks
  {
    // The setting holds only inside this block. The same frame is used again, so the white pixels
    // below come from this second call.
    jxtest::ScopedValue<int32_t> show(InitialSettings.antiCroppingShowFrame, 1);
    DrawAntiCroppingFrame(movie, frame);
  }
  const std::vector<int> white{255, 255, 255}, black{0, 0, 0};
  // The percentage covers both sides together. Of 720 columns 72 go, 36 on the left, which puts
  // the lines at 36 and 36 + 648 - 1 = 683. Of 576 rows 57 go, 28 at the first edge, which gives
  // 28 and 28 + 519 - 1 = 546.
  EXPECT_EQ(Pixel(frame, 100, 28), white);
  EXPECT_EQ(Pixel(frame, 100, 546), white);
  EXPECT_EQ(Pixel(frame, 36, 300), white);
  EXPECT_EQ(Pixel(frame, 683, 300), white);
  // Black on both neighbouring rows shows that the line is one pixel thick.
  EXPECT_EQ(Pixel(frame, 100, 27), black);
  EXPECT_EQ(Pixel(frame, 100, 29), black);
  EXPECT_EQ(Pixel(frame, 684, 300), black);
  FreeLpbiBlock(frame, MEMTYPE_VIDEO);
}

// A playback video mode whose painting answers S_FALSE.
class DecliningMode : public IJxVideoMode, public IJxPlaybackVideoMode {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IJxVideoMode || riid == IID_IUnknown) *out = static_cast<IJxVideoMode*>(this);
    else if (riid == IID_IJxPlaybackVideoMode) *out = static_cast<IJxPlaybackVideoMode*>(this);
    else return E_NOINTERFACE;
    return S_OK;
  }
  // The counts are constants because the object lives on the test's stack and must never delete
  // itself.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return E_NOTIMPL; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT Command(DWORD) override { return E_NOTIMPL; }
  HRESULT GetCapabilities(VideoModeCapabilities*) override { return E_FAIL; }
  HRESULT GetParams(VideoModeParams*) override { return E_FAIL; }
  HRESULT SetParams(const VideoModeParams*) override { return E_FAIL; }
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }
  HRESULT GetInfo(PlaybackVideoModeInfo*, DWORD) override { return E_FAIL; }
  HRESULT PrepareFormat(const BITMAPINFOHEADER*, double, DWORD) override { return E_FAIL; }
  HRESULT EnableRefresh(BOOL) override { return S_OK; }
  // Counts the calls and answers with whatever result holds, so one object can first decline and
  // later fail.
  HRESULT PaintVideo(BITMAPINFOHEADER*, double, DWORD) override {
    ++painted;
    return result;
  }
  HRESULT HandOverFrame(BITMAPINFOHEADER*, double, DWORD) override { return S_OK; }
  int painted = 0;
  // S_FALSE passes the SUCCEEDED test, so a caller that checks only for failure would take the
  // picture as painted and skip the DC.
  HRESULT result = S_FALSE;
};

// A mode that tells its kind.
class KindMode : public DecliningMode {
 public:
  HRESULT GetParams(VideoModeParams* params) override {
    // The kind is filled in only if the caller asked for it in the mask; no other field is
    // written.
    if (!params || !(params->dwMask & VMP_KIND)) return E_FAIL;
    params->nKind = 3;
    return S_OK;
  }
};

// The frame marks print the frame size and the painting mode's name in
// capitals: the kind's display name, "video mode" for a kind without one,
// "no video mode" without a mode.
TEST_F(EnginePaint, FrameMarksNameTheVideoModeThatPaints) {
  ProjektInfo* movie = NewMovie(1);
  KindMode mode;
  VideoOutputDevice withMode{&mode, nullptr, OUTPUT_KIND_MONITOR, 0};
  const VideoOutputServices saved = GetVideoOutputServices();
  // A copy with one callback replaced, so the other services keep working as before.
  VideoOutputServices named = saved;
  named.videoModeName = [](LONG kind, char* text, int size) {
    // Must agree with the number KindMode reports. Returning false makes the engine fall back to
    // the general wording.
    if (kind != 3) return false;
    std::snprintf(text, static_cast<size_t>(size), "Mode Three");
    return true;
  };
  struct Case {
    const char* name;
    VideoOutputDevice* device;
    bool names;
    const char* expected;
  } cases[] = {
      {"a kind with a name", &withMode, true, "MODE THREE"},
      {"a kind without one", &withMode, false, "VIDEO MODE"},
      {"no mode", nullptr, true, "NO VIDEO MODE"},
  };
  // Glyphs are rendered through the main frame's DC.
  static HWND mainFrame;
  // The handle is static because the service callback below has no capture.
  mainFrame = CreateWindowEx(0, "STATIC", "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  DibServices dib;
  dib.mainFrameWindow = [] { return mainFrame; };
  const DibServices dibBefore = SetDibServices(dib);
  jxtest::ScopedValue<int32_t> marks(ProgramSettings.DebugMarkFrames, 16);
  const RECT rect{0, 0, 320, 240};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unnamed case relies on the services installed before the test giving no name for kind 3.
    SetVideoOutputServices(c.names ? named : saved);
    BITMAPINFOHEADER* frame = Filled(320, 240, 0);
    BITMAPINFOHEADER* temporary = nullptr;
    // The frame already has the paint size, so the marks are drawn straight into it and the same
    // pointer returns.
    EXPECT_EQ(PaintVideoPrepareLPBI(movie, 0, c.device, &rect, frame, 320.0 / 240, nullptr, &temporary, false), frame);
    // The expected picture uses the same text routine. The comparison thus checks wording, place,
    // size and colour, and does not depend on how the glyphs look on this machine.
    BITMAPINFOHEADER* expected = Filled(320, 240, 0);
    DrawTextIntoLpbi(expected, 10, 10, 12, "320X240", 0x00FF00, 0, false);
    DrawTextIntoLpbi(expected, 10, 24, 12, c.expected, 0x00FF00, 0, false);
    EXPECT_EQ(std::memcmp(GetLpbiPixels(frame), GetLpbiPixels(expected), GetLpbiImageSize(frame)), 0);
    // The name's line (rows 24 to 35 from the bottom) holds text at all.
    bool green = false;
    // If the text routine drew nothing, both bitmaps would be equally blank and the comparison
    // would still pass. This search for a green pixel rules that out.
    for (int x = 10; x < 60 && !green; ++x)
      for (int y = 239 - 35; y <= 239 - 24 && !green; ++y) green = Pixel(frame, x, y)[1] > 0;
    EXPECT_TRUE(green);
    FreeLpbiBlock(expected, MEMTYPE_VIDEO);
    FreeLpbiBlock(frame, MEMTYPE_VIDEO);
  }
  marks.Set(0);
  SetVideoOutputServices(saved);
  FreeCachedBitmapBuffers();
  // The services that return the window are replaced before the window is destroyed.
  SetDibServices(dibBefore);
  DestroyWindow(mainFrame);
}

TEST_F(EnginePaint, AVideoModeThatDeclinesLeavesThePictureToTheDC) {
  ProjektInfo* movie = NewMovie(1);
  gditest::Surface surface(64, 48, RGB(0, 0, 0));
  HDC dc = surface.dc;
  DecliningMode mode;
  VideoOutputDevice device{&mode, dc, OUTPUT_KIND_MONITOR, 0};
  BITMAPINFOHEADER* frame = Filled(64, 48, 0);
  const std::vector<int> colour{30, 60, 90};
  // A row is 64 * 3 = 192 bytes, already a multiple of four, so no padding enters the offset. The
  // bytes lie in the order blue, green, red, which is why the surface shows RGB(90, 60, 30).
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) std::memcpy(GetLpbiPixels(frame) + y * 192 + 3 * x, "\x1e\x3c\x5a", 3);
  const RECT rect{0, 0, 64, 48};
  CVideoEngine::PaintVideoDirect(movie, &device, &rect, frame, 64.0 / 48);
  // The mode was asked exactly once before the DC took over.
  EXPECT_EQ(mode.painted, 1);
  EXPECT_EQ(surface(10, 10), RGB(90, 60, 30));
  // A mode that fails is logged, and the DC shows the picture all the same.
  mode.result = E_FAIL;
  // A fresh black surface, so the picture from the first paint cannot be mistaken for the second.
  gditest::Surface second(64, 48, RGB(0, 0, 0));
  device.dc = second.dc;
  {
    LogCapture failed;
    CVideoEngine::PaintVideoDirect(movie, &device, &rect, frame, 64.0 / 48);
    EXPECT_NE(failed.Text().find("CVideoEngine::PaintVideoDirect: PaintVideoFrame with active videomode failed!"),
              std::string::npos);
  }
  EXPECT_EQ(second(10, 10), RGB(90, 60, 30));
  LogCapture log;
  // A missing device is logged and the call returns without painting.
  CVideoEngine::PaintVideoDirect(movie, nullptr, &rect, frame, 64.0 / 48);
  EXPECT_NE(log.Text().find("ERROR: PaintVideoDirect called with wrong parameters"), std::string::npos);
  ReleaseProjectDrawDib(movie);
  FreeLpbiBlock(frame, MEMTYPE_VIDEO);
}

TEST_F(EnginePaint, PaintingRegistersItsTimerOnFirstUseAndOtherStagesOnlyWhenMade) {
  // Earlier tests in the same process may have registered timers, and the checks below need the
  // pointers to start out null.
  FreeAllPerformanceTimers();
  ProjektInfo* movie = NewMovie(1);
  gditest::Surface surface(64, 48, RGB(0, 0, 0));
  VideoOutputDevice device{nullptr, surface.dc, OUTPUT_KIND_MONITOR, 0};
  BITMAPINFOHEADER* frame = Filled(64, 48, 7);
  const RECT rect{0, 0, 64, 48};
  ASSERT_EQ(PT_PaintVideo, nullptr);
  CVideoEngine::PaintVideo(movie, 0, &device, &rect, frame, 64.0 / 48, nullptr, true);
  ASSERT_NE(PT_PaintVideo, nullptr);
  EXPECT_EQ(PT_PaintVideoDirect, nullptr);  // the diagnostics have not made it
  // Takes the address of the shared pointer, so it can fill it in. From then on the direct stage
  // finds a timer to use.
  RegisterTableTimer(&PT_PaintVideoDirect);
  CVideoEngine::PaintVideo(movie, 0, &device, &rect, frame, 64.0 / 48, nullptr, true);
  // A fast paint may measure as zero, so only a negative value would be wrong.
  EXPECT_GE(PT_PaintVideoDirect->GetLastMs(), 0.0);
  ReleaseProjectDrawDib(movie);
  FreeAllPerformanceTimers();
  FreeLpbiBlock(frame, MEMTYPE_VIDEO);
}

}  // namespace
