// A generated movie played for two seconds through SDL's dummy sound driver:
// the monitor's display thread shows the frames while the sound plays, each
// shown frame within a frame or two of where the sound is heard by the
// playback clock, and the picture in the monitor is the frame of its
// position.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/VideoClock.h"
#include "core/memory/ProgramBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/LockRank.h"
#include "platform/win/Threads.h"
#include "support/Deadline.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/engine/EngineLock.h"
#include "video/engine/RenderEntry.h"
#include "model/edit/BlockOperations.h"
#include "model/records/ShellServices.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/MonitorDisplayThread.h"
#include "monitor/services/MonitorServices.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/geometry/AspectRatio.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/Placement.h"
#include "video/geometry/PreviewServices.h"

namespace audiotest {
namespace {

constexpr int32_t kSamplesPerFrame = 1920;  // 25 frames a second at 48 kHz

// Frame n of the clip: red n % 250, green 40 + n / 250 (flat).
IJXVideoFrame* NumberedFrame(ProjektInfo*, int32_t local, int32_t, PlayListEntry*) {
  const int32_t n = local / kSamplesPerFrame;
  CVideoFrame* frame = CreateVideoFrame(160, 120, 24, false, MEMTYPE_GRAPHICS);
  BYTE* p = frame->GetColorBits();
  const size_t stride = LpbiStride(160, 24);
  for (LONG y = 0; y < 120; ++y)
    for (LONG x = 0; x < 160; ++x) {
      p[y * stride + 3 * x] = 20;
      p[y * stride + 3 * x + 1] = static_cast<BYTE>(40 + n / 250);
      p[y * stride + 3 * x + 2] = static_cast<BYTE>(n % 250);
    }
  return frame;
}

struct ShownFrame {
  int32_t position;
  int32_t heard;  // where the sound was at that moment
};
std::mutex g_shownLock;
std::vector<ShownFrame> g_shown;

void RecordShown(ProjektInfo*, int32_t position, bool rendered) {
  if (!rendered) return;
  std::lock_guard<std::mutex> hold(g_shownLock);
  g_shown.push_back({position, PlayUnits[0].pu_PlayPosition.load()});
}

class PlaybackDisplay : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    JxVirtualAudio::Enable(false);
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    savedDriver_ = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    JxAudioResetDriver();
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    savedOutput_ = GetVideoOutputServices();
    savedPreview_ = GetVideoPreviewServices();
    savedShell_ = ShellServiceSlot().Get();
    savedReader_ = SetVideoFrameReader(NumberedFrame);
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr,
                                nullptr));
    InstallMonitorServices();
    g_shown.clear();
    CMonitorDisplayThread::Instance().SetShownListener(RecordShown);
  }
  void TearDown() override {
    StopPlayback(3);
    // The output's timer may still be drawing the last frame into the
    // monitor; its kill waits for that tick, so the monitor goes after it.
    StopDirectSoundTimer();
    CMonitorDisplayThread::Instance().SetShownListener(nullptr);
    DestroyMainVideoMonitor();
    owner_.DestroyWindow();
    JxPumpMessages();
    CWnd::DeleteTempMap();
    SetVideoOutputServices(savedOutput_);
    SetVideoPreviewServices(savedPreview_);
    ShellServiceSlot().Exchange(savedShell_);
    SetVideoFrameReader(savedReader_);
    PlaybackTest::TearDown();
    for (PlayListEntry* o : video_) FreePlayListEntry(o);
    if (videoSample_) DeleteSample(nullptr, videoSample_);
    if (savedDriver_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
    JxAudioResetDriver();
  }

  // A video object over the whole movie on its second track, showing the
  // numbered clip.
  void AddNumberedVideo(int32_t frames) {
    media_video_ = std::make_unique<ProjektInfo>();
    media_video_->pi_Type = PROJEKT_MEDIA;
    media_video_->pi_Res[0] = 160;
    media_video_->pi_Res[1] = 120;
    media_video_->pi_AspectRatio = 4.0 / 3.0;
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MOVIE_TRACK;
    params.sp_Length = 10;
    videoSample_ = CreateSample(nullptr, &params, nullptr, false);
    ASSERT_NE(nullptr, videoSample_);
    videoSample_->si_Kind = MEDIA_KIND_VIDEO;
    videoSample_->si_Channels = 1;
    videoSample_->si_Length = frames;
    PlayListEntry* o = numbered_ = AddObject(1, 0, frames, videoSample_, 0);
    o->ple_SourceProjekt = media_video_.get();
    o->ple_VideoMixFlags = VMF_STAMP;
    ResetPLESizePosition(o);
  }

  // A 320x240 movie at 25 frames a second: the tone on the first track, the
  // numbered clip on the second.
  void ToneAndNumberedMovie(int32_t frames) {
    ASSERT_TRUE(NewMovie(2, frames));
    std::vector<int16_t> samples;
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t c = 0; c < 2; ++c) samples.push_back(Tone(f, c));
    SampleInfo* tone = NewSource("tone", samples, 2);
    ASSERT_NE(nullptr, tone);
    AddObject(0, 0, frames, tone, 0);
    AddNumberedVideo(frames);
    movie_->pi_Res[0] = 320;
    movie_->pi_Res[1] = 240;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    movie_->pi_FrameRate = 25.0;
  }

  // The colour in the middle of the monitor's picture.
  static QRgb MonitorCentre() {
    const QImage image = JxReadWindowPixels(GetVideoMonitor()->GetPreviewWindow()->m_hWnd, true);
    return image.pixel(image.width() / 2, image.height() / 2);
  }

  class OwnerWnd : public CWnd {};
  OwnerWnd owner_;
  static inline ProjektInfo* active_ = nullptr;
  std::unique_ptr<ProjektInfo> media_video_;
  SampleInfo* videoSample_ = nullptr;
  PlayListEntry* numbered_ = nullptr;
  std::vector<PlayListEntry*> video_;

 private:
  std::string savedDriver_;
  VideoOutputServices savedOutput_;
  VideoPreviewServices savedPreview_;
  ShellServices savedShell_;
  VideoFrameReader savedReader_ = nullptr;
};

// The output through the standard mode, and through the overlay, where the
// monitor has a surface of its own and the engine hands the overlay frames
// at the render size (the overlay scales them; its colours come back from
// YUV within a few steps).
class PlaybackDisplayKinds : public PlaybackDisplay, public testing::WithParamInterface<LONG> {};

TEST_P(PlaybackDisplayKinds, TwoSecondsOfAGeneratedMovieShowTheirFramesInStepWithTheSound) {
  if (!JxAudioAvailable()) GTEST_SKIP() << "SDL has no dummy driver here";
  const LONG kind = GetParam();
  const int32_t frames = 3 * 48000;
  ASSERT_NO_FATAL_FAILURE(ToneAndNumberedMovie(frames));
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = frames;
  active_ = movie_;
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active_; }; });
  SetVideoOutputType(kind);
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  EXPECT_EQ(kind == 2, GetVideoMonitor()->GetDirectDrawWindow()->IsSurfaceReady());
  GetVideoMonitor()->SetWindowPos(nullptr, 0, 0, 360, 330, SWP_NOZORDER);
  JxPumpMessages();

  EnableDirectSoundOutput();
  ProgramSettings.StudioBufferDirectSound = 4096;
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  // Plays until about two seconds have been heard (or the movie ends).
  EXPECT_TRUE(jxtest::WaitFor(
      "two seconds of the movie heard",
      [] { return !PlaybackIsPlaying || PlayUnits[0].pu_PlayPosition.load() >= 2 * 48000; },
      [] { return std::to_string(PlayUnits[0].pu_PlayPosition.load()) + " samples heard"; },
      [] {
        Pump();
        if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
      }));
  const int32_t heardAtEnd = PlayUnits[0].pu_PlayPosition.load();
  StopPlayback(3);
  CMonitorDisplayThread::Instance().Forget(movie_);
  std::vector<ShownFrame> shown;
  {
    std::lock_guard<std::mutex> hold(g_shownLock);
    shown = g_shown;
  }
  // About 1.5 to 2 seconds were heard, and most of their frames shown.
  EXPECT_GT(heardAtEnd, 48000 * 3 / 2);
  ASSERT_GE(shown.size(), 25u);
  std::vector<int32_t> lag;
  for (const ShownFrame& f : shown) lag.push_back(std::abs(f.heard - f.position));
  std::sort(lag.begin(), lag.end());
  // A loaded machine may hold a single render up: the slowest tenth is left out.
  EXPECT_LE(lag[lag.size() / 2], kSamplesPerFrame) << "median lag";
  EXPECT_LE(lag[lag.size() * 9 / 10], 2 * kSamplesPerFrame) << "lag of the slowest tenth";
  // The monitor shows the last frame the thread rendered until the stop's
  // own redraw, posted to it, shows the frame at the play cursor.
  HWND window = GetVideoMonitor()->GetPreviewWindow()->m_hWnd;
  const auto centre = [window] {
    const QImage picture = JxReadWindowPixels(window, true);
    return picture.pixel(picture.width() / 2, picture.height() / 2);
  };
  QRgb c = centre();
  const int32_t last = shown.back().position / kSamplesPerFrame;
  const int tolerance = kind == 0 ? 0 : 4;
  EXPECT_NEAR(last % 250, qRed(c), tolerance);
  EXPECT_NEAR(40 + last / 250, qGreen(c), tolerance);
  JxPumpMessages();
  c = centre();
  EXPECT_NEAR(0, qRed(c), tolerance) << "the frame at the play cursor after the stop";
  EXPECT_NEAR(40, qGreen(c), tolerance);
  RecordProperty("frames_shown", static_cast<int>(shown.size()));
  RecordProperty("median_lag_samples", lag[lag.size() / 2]);
  RecordProperty("largest_lag_samples", lag.back());
  std::printf("frames shown %zu, heard %d samples, lag median %d, largest %d samples\n", shown.size(), heardAtEnd,
              lag[lag.size() / 2], lag.back());
}

// Stop keeps the play cursor where playback started: the monitor shows the
// frame there again, not a black area or the last frame played.
TEST_F(PlaybackDisplay, AStopThatKeepsTheCursorShowsTheFrameAtThePlayPositionAgain) {
  if (!JxAudioAvailable()) GTEST_SKIP() << "SDL has no dummy driver here";
  const int32_t frames = 3 * 48000;
  ASSERT_NO_FATAL_FAILURE(ToneAndNumberedMovie(frames));
  const int32_t startFrame = 12;
  movie_->pi_RangeInfo.ri_Left = startFrame * kSamplesPerFrame;
  movie_->pi_RangeInfo.ri_Right = frames;
  active_ = movie_;
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active_; }; });
  SetVideoOutputType(0);
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  GetVideoMonitor()->SetWindowPos(nullptr, 0, 0, 360, 330, SWP_NOZORDER);
  JxPumpMessages();
  HWND picture = GetVideoMonitor()->GetPreviewWindow()->m_hWnd;
  const auto centre = [picture] {
    const QImage image = JxReadWindowPixels(picture, true);
    return image.pixel(image.width() / 2, image.height() / 2);
  };

  EnableDirectSoundOutput();
  ProgramSettings.StudioBufferDirectSound = 4096;
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  EXPECT_TRUE(jxtest::WaitFor(
      "a second played",
      [] { return !PlaybackIsPlaying || PlayUnits[0].pu_PlayPosition.load() >= 48000 * 3 / 2; },
      [] { return std::to_string(PlayUnits[0].pu_PlayPosition.load()) + " samples heard"; },
      [] {
        Pump();
        if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
      }));
  StopPlaybackAndSetCursor(movie_, true);
  EXPECT_EQ(startFrame * kSamplesPerFrame, movie_->pi_RangeInfo.ri_Left);
  QRgb c = 0;
  EXPECT_TRUE(jxtest::WaitFor(
      "the frame at the play position shown", [&] { return qRed(c = centre()) == startFrame; },
      [&] { return "centre red " + std::to_string(qRed(c)) + " green " + std::to_string(qGreen(c)); },
      [] { JxPumpMessages(); }));
  EXPECT_EQ(40, qGreen(c));
}

// An edit of the movie in the monitor, here the Delete key's deletion of the
// selected clip under the play cursor, leaves the monitor showing the frame
// that is at the play cursor after it, not the deleted clip's.
TEST_F(PlaybackDisplay, AfterAnEditTheMonitorShowsTheFrameNowAtThePlayCursor) {
  const int32_t frames = 3 * 48000;
  ASSERT_NO_FATAL_FAILURE(ToneAndNumberedMovie(frames));
  const int32_t cursorFrame = 12;
  movie_->pi_RangeInfo.ri_Left = cursorFrame * kSamplesPerFrame;
  movie_->pi_RangeInfo.ri_Right = frames;
  active_ = movie_;
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active_; }; });
  SetVideoOutputType(0);
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  GetVideoMonitor()->SetWindowPos(nullptr, 0, 0, 360, 330, SWP_NOZORDER);
  JxPumpMessages();
  const auto centre = [] { return MonitorCentre(); };
  ASSERT_TRUE(ShowFrameAtPlayCursor(movie_));
  JxPumpMessages();
  QRgb c = centre();
  ASSERT_EQ(cursorFrame, qRed(c));
  ASSERT_EQ(40, qGreen(c));

  numbered_->ple_Flags |= PLE_SELECTED;
  ASSERT_NE(0, DeleteSelectedObjects(movie_, 1));
  numbered_ = nullptr;
  EXPECT_TRUE(jxtest::WaitFor(
      "the empty picture after the clip went", [&] { return qRed(c = centre()) == 0 && qGreen(c) == 0; },
      [&] { return "centre red " + std::to_string(qRed(c)) + " green " + std::to_string(qGreen(c)); },
      [] { JxPumpMessages(); }));
}

// The frame cache as the program sets it up: the interface thread renders
// frames ahead into the out-frame cache from its timer, and the video clock,
// a multimedia timer, shows the cached frame of the position being heard.
// Both threads work at the same time: neither may wait for the other's lock
// while holding its own, and the picture must keep up with the sound. The
// engine draws the clock's pictures into a surface of the test instead of
// the monitor, where the test reads which frame each showed.
struct CachePaint {
  int32_t frame;   // the frame number the painted picture shows
  int64_t heard;   // the play clock at that moment, in samples
  DWORD thread;
};
constexpr LONG kSurfaceWidth = 64, kSurfaceHeight = 48;
struct PaintSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  const uint32_t* pixels = nullptr;
};
std::mutex g_paintLock;
std::vector<CachePaint> g_paints;
PaintSurface g_surface;
// The paint whose picture is in the surface and not read yet.
bool g_paintPending = false;
CachePaint g_pending{};
bool (*g_monitorTarget)(VideoOutputTarget*) = nullptr;
HRESULT (*g_monitorMode)(IJxVideoMode**) = nullptr;
DWORD g_interfaceThread = 0;

// A paint of a cached frame is made holding the out-frame cache's lock.
bool PaintsCachedFrame() { return LockOrderHighestHeld() == LockRank::OutFrameCache; }

// One meeting of the two threads as it happens while the movie plays: the
// interface thread is inside a render (it holds the engine lock) when the
// clock's thread begins to paint a cached frame (it holds the out-frame
// cache's lock); then the render goes on and stores its frame in the cache.
struct Meeting {
  std::mutex lock;
  std::condition_variable changed;
  bool armed = false;
  bool painterInside = false;
  bool met = false;
  std::chrono::steady_clock::time_point metAt;
  std::chrono::milliseconds storeTook{-1};
};
Meeting g_meeting;

// The frame the surface shows (red n % 250, green 40 + n / 250), or -1.
int32_t SurfaceFrame() {
  const uint32_t c = g_surface.pixels[(kSurfaceHeight / 2) * kSurfaceWidth + kSurfaceWidth / 2];
  const int green = static_cast<int>((c >> 8) & 0xFF), red = static_cast<int>((c >> 16) & 0xFF);
  return green < 40 ? -1 : (green - 40) * 250 + red;
}

// The picture of the last paint is complete: it is read into the list.
void TakePendingPaint() {
  if (!g_paintPending) return;
  g_paintPending = false;
  g_pending.frame = SurfaceFrame();
  if (g_pending.frame >= 0) g_paints.push_back(g_pending);
}

// The render that met the painter has stored its frame once the interface
// thread renders the next one or is back in its timer.
void NoteStoreAfterMeeting() {
  std::lock_guard<std::mutex> hold(g_meeting.lock);
  if (g_meeting.met && g_meeting.storeTook.count() < 0)
    g_meeting.storeTook =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_meeting.metAt);
}

// Where the engine draws: the paint of a cached frame (made holding the
// out-frame cache's lock) into the test's surface; a render into the monitor.
bool CacheTestTarget(VideoOutputTarget* target) {
  if (PaintsCachedFrame()) {
    const int64_t heard = GetPlayTimeSamples();
    {
      std::lock_guard<std::mutex> hold(g_paintLock);
      TakePendingPaint();
      g_pending = {-1, heard, GetCurrentThreadId()};
      g_paintPending = true;
    }
    {
      std::lock_guard<std::mutex> hold(g_meeting.lock);
      if (g_meeting.armed && !g_meeting.painterInside) {
        g_meeting.painterInside = true;
        g_meeting.changed.notify_all();
      }
    }
    target->dc = g_surface.dc;
    target->rect = RECT{0, 0, kSurfaceWidth, kSurfaceHeight};
    return true;
  }
  if (LockOrderHighestHeld() == LockRank::Engine && GetCurrentThreadId() == g_interfaceThread) {
    NoteStoreAfterMeeting();
    std::unique_lock<std::mutex> hold(g_meeting.lock);
    if (g_meeting.armed && !g_meeting.met) {
      g_meeting.met = true;
      g_meeting.changed.wait_for(hold, jxtest::DefaultDeadline(), [] { return g_meeting.painterInside; });
      g_meeting.metAt = std::chrono::steady_clock::now();
    }
  }
  return g_monitorTarget && g_monitorTarget(target);
}

// The surface is drawn into through its DC, not through the monitor's mode.
HRESULT CacheTestVideoMode(IJxVideoMode** mode) {
  if (PaintsCachedFrame() || !g_monitorMode) {
    *mode = nullptr;
    return E_FAIL;
  }
  return g_monitorMode(mode);
}

class PlaybackThroughTheFrameCache : public PlaybackDisplay {
 protected:
  void SetUp() override {
    PlaybackDisplay::SetUp();
    if (!LockOrderCheckBuilt()) GTEST_SKIP() << "the paints are told apart by the locks their thread holds";
    savedCache_ = GetFrameCacheSettings();
    savedFlags_ = InitialSettings.flags;
    savedServices_ = FrameCacheServiceSlot().Get();
    FrameCacheSettings& cache = GetFrameCacheSettings();
    cache.useDynamicFrameCache = 1;
    cache.maxFrameCaches = 50;
    cache.useMultiMediaTimerForVideoPlayback = 1;
    InitialSettings.flags |= kFlagsVideoFollowsAudio;
    InstallVideoEngineServices();
    FrameCacheServiceSlot().Update([](FrameCacheServices& s) {
      s.playUnitState = [](ProjektInfo* project) {
        return project && PlayUnits[0].pu_Project == project ? PlayUnits[0].pu_State.load() : -1;
      };
      s.isPlaybackRunning = [] { return PlaybackIsPlaying.load(); };
      s.currentPlaybackProject = GetCurrentProject;
      s.playPosition = [] { return PlayUnits[0].pu_PlayPosition.load(); };
      s.resetDisplayedFrame = [] { SetLastFrameNumber(-1, true); };
    });
    g_surface.dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSurfaceWidth, -kSurfaceHeight, 1, 32, BI_RGB, 0, 0, 0,
                                      0, 0};
    void* bits = nullptr;
    g_surface.bitmap = CreateDIBSection(g_surface.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    g_surface.pixels = static_cast<const uint32_t*>(bits);
    g_surface.old = SelectObject(g_surface.dc, g_surface.bitmap);
    g_interfaceThread = GetCurrentThreadId();
    {
      std::lock_guard<std::mutex> hold(g_meeting.lock);
      g_meeting.armed = g_meeting.painterInside = g_meeting.met = false;
      g_meeting.storeTook = std::chrono::milliseconds(-1);
    }
    std::lock_guard<std::mutex> hold(g_paintLock);
    g_paints.clear();
    g_paintPending = false;
    surfaceMade_ = true;
  }
  // The monitor's services are installed by the test; the engine's paints
  // of cached frames are turned to the surface from then on.
  void DrawCachePaintsIntoTheSurface() {
    VideoOutputServices output = GetVideoOutputServices();
    g_monitorTarget = output.mainMonitor;
    g_monitorMode = output.getCurrentVideoMode;
    output.mainMonitor = CacheTestTarget;
    output.getCurrentVideoMode = CacheTestVideoMode;
    SetVideoOutputServices(output);
  }
  void TearDown() override {
    StopPlayback(3);
    if (surfaceMade_) {
      FrameCacheServiceSlot().Exchange(savedServices_);
      GetFrameCacheSettings() = savedCache_;
      InitialSettings.flags = savedFlags_;
      SelectObject(g_surface.dc, g_surface.old);
      DeleteObject(g_surface.bitmap);
      DeleteDC(g_surface.dc);
      g_surface = PaintSurface{};
    }
    PlaybackDisplay::TearDown();
  }

  std::vector<CachePaint> Paints() {
    std::lock_guard<std::mutex> hold(g_paintLock);
    if (!PlaybackIsPlaying) TakePendingPaint();
    return g_paints;
  }

 private:
  FrameCacheSettings savedCache_;
  uint32_t savedFlags_ = 0;
  FrameCacheServices savedServices_;
  bool surfaceMade_ = false;
};

TEST_F(PlaybackThroughTheFrameCache, TheVideoClockShowsTheFramesTheInterfaceRendersAheadInStepWithTheSound) {
  if (!JxAudioAvailable()) GTEST_SKIP() << "SDL has no dummy driver here";
  const int32_t frames = 8 * 48000;
  ASSERT_NE(nullptr, ToneMovie(frames, 2));
  AddNumberedVideo(frames);
  movie_->pi_Res[0] = 320;
  movie_->pi_Res[1] = 240;
  movie_->pi_AspectRatio = 4.0 / 3.0;
  movie_->pi_FrameRate = 25.0;
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  active_ = movie_;
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active_; }; });
  SetVideoOutputType(0);
  ASSERT_TRUE(CreateMainVideoMonitor(&owner_, true));
  GetVideoMonitor()->SetWindowPos(nullptr, 0, 0, 360, 330, SWP_NOZORDER);
  JxPumpMessages();
  DrawCachePaintsIntoTheSurface();

  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  // The first frames were rendered into the cache before the sound started.
  EXPECT_GE(CountOutFrames(), 5);
  ASSERT_TRUE(IsVideoClockTimerRunning());
  const DWORD interfaceThread = GetCurrentThreadId();
  const auto timerPaints = [&] {
    int32_t count = 0;
    for (const CachePaint& p : Paints()) count += p.thread != interfaceThread;
    return count;
  };
  // The main frame's timer: the sound's buffers come back and are refilled,
  // the events are delivered and the next frames rendered into the cache.
  // Once the clock shows frames and the cache holds the next ones, the
  // threads meet.
  const auto mainFrameTimer = [&] {
    if (timerPaints() >= 3 && CountOutFrames() >= 20) {
      std::lock_guard<std::mutex> hold(g_meeting.lock);
      g_meeting.armed = true;
    }
    Pump();
    PrepCacheFrame(&PlayUnits[0]);
    NoteStoreAfterMeeting();
  };
  // Two seconds of the movie shown by the clock's thread: with the threads
  // waiting for each other the picture would stand still for the engine
  // lock's time-out and the sound would stop.
  EXPECT_TRUE(jxtest::WaitFor(
      "the video clock to show 40 frames", [&] { return timerPaints() >= 40 || !PlaybackIsPlaying; },
      [&] { return std::to_string(timerPaints()) + " frames shown, playing " + std::to_string(PlaybackIsPlaying.load()); },
      mainFrameTimer));
  EXPECT_TRUE(PlaybackIsPlaying.load()) << "the sound stopped";
  StopPlayback(3);
  {
    // The render stored its frame as soon as the paint was done, not after
    // the engine lock's time-out.
    std::lock_guard<std::mutex> hold(g_meeting.lock);
    EXPECT_TRUE(g_meeting.painterInside) << "the threads never met";
    EXPECT_GE(g_meeting.storeTook.count(), 0);
    EXPECT_LT(g_meeting.storeTook.count(), kEngineLockTimeoutMs / 4) << "the threads waited for each other";
  }

  const std::vector<CachePaint> paints = Paints();
  ASSERT_GE(paints.size(), 40u);
  // The frames come in order, and each is the frame being heard: the clock
  // and the picture stay within a frame of each other.
  std::vector<int64_t> lag;
  int32_t previous = -1;
  for (const CachePaint& p : paints) {
    EXPECT_GE(p.frame, previous) << "frames out of order";
    previous = p.frame;
    lag.push_back(std::llabs(p.heard - int64_t{p.frame} * kSamplesPerFrame));
  }
  std::sort(lag.begin(), lag.end());
  std::printf("frames painted %zu, lag median %lld, largest %lld samples\n", paints.size(),
              static_cast<long long>(lag[lag.size() / 2]), static_cast<long long>(lag.back()));
  EXPECT_LE(lag[lag.size() / 2], kSamplesPerFrame) << "median lag";
  EXPECT_LE(lag[lag.size() * 9 / 10], 2 * kSamplesPerFrame) << "lag of the slowest tenth";
}

INSTANTIATE_TEST_SUITE_P(Outputs, PlaybackDisplayKinds, testing::Values(0, 2),
                         [](const testing::TestParamInfo<LONG>& info) {
                           return info.param == 0 ? std::string("standard") : std::string("overlay");
                         });

}  // namespace
}  // namespace audiotest
