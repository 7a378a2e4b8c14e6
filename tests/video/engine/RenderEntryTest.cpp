// The render entry: buffer checks, the re-entry guard, the frame-cache
// bypass, what a render of an empty position does to the buffers, and
// renders after shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ui/User.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Profile.h"
#include "support/Deadline.h"
#include "video/cache/FrameCache.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/engine/EngineLock.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/EngineFixture.h"

namespace {

// Calls the render entry functions and checks what they refuse, what they log and what they leave
// in the buffers. A render passes several gates before it draws: the engine must not be shut down,
// no other render may be running, the frame-cache bypass admits offline renders only, and the
// buffers must be large enough. These gates, the frame-drawn flag and the frame cache are shared
// by the process, so the tests undo what they set. The last test checks the engine mutex by
// itself, with one thread holding it and another sending a message.
class RenderEntry : public EngineTest {};

TEST_F(RenderEntry, BufferSizeCountsTheHeaderAndTheRowsPaddedToFourBytes) {
  const BITMAPINFOHEADER header = JXMakeDibHeader(13, 7, 24);
  // 13 pixels: 39 bytes, padded to 40; seven rows; the 40-byte header.
  const DWORD exact = 40 * 7 + 40;
  EXPECT_TRUE(IsBufferLargeEnough(&header, exact, 24, {13, 7}));
  EXPECT_FALSE(IsBufferLargeEnough(&header, exact - 1, 24, {13, 7}));
  // At 8 bits, 13 bytes are padded to 16, and 16 * 7 + 40 = 152 is just enough. No palette is
  // counted.
  EXPECT_TRUE(IsBufferLargeEnough(&header, 16 * 7 + 40, 8, {13, 7}));
  EXPECT_FALSE(IsBufferLargeEnough(&header, 16 * 7 + 39, 8, {13, 7}));
  // A null header or a zero height is refused however large the buffer is.
  EXPECT_FALSE(IsBufferLargeEnough(nullptr, exact, 24, {13, 7}));
  EXPECT_FALSE(IsBufferLargeEnough(&header, exact, 24, {13, 0}));
}

TEST_F(RenderEntry, TooSmallBuffersAreRefusedWithTheirSizes) {
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 48000, FlatMedia(10, 20, 30));
  CGraphicBuffers& b = Buffers({64, 48});
  LogCapture log;
  RECT rect{0, 0, 64, 48};
  // The colour size passed is 64 * 3 * 48 + 39 = 9255, one byte short of the pixels plus the
  // 40-byte header.
  BITMAPINFOHEADER* frame =
      DrawRealTimeBMPandAVI_(movie, 100, nullptr, &rect, {64, 48}, 4.0 / 3, 64 * 3 * 48 + 39, b.m_nAlphaBufferSize,
                             b.m_pColor[0], b.m_pAlpha[0], b.m_pColor[1], b.m_pAlpha[1], b.m_pColor[2], nullptr, 0);
  EXPECT_EQ(frame, nullptr);
  EXPECT_NE(log.Text().find("Video1("), std::string::npos);
  // The message gives the pixel bytes without the header, which is why 9255 is reported as too
  // small although it exceeds 9216.
  EXPECT_NE(log.Text().find("DrawRealTimeBMPandAVI_ ERROR: graphic buffers too small (render res = 64x48 = 9216 bytes "
                            "@ 24 bit, buffer res = 64x48, buffer size = 9255)"),
            std::string::npos)
      << log.Text();
  // A zero height is refused the same way.
  EXPECT_EQ(Render(movie, 100, {64, 0}), nullptr);
}

TEST_F(RenderEntry, ARenderInsideARenderIsRefusedAndTheOuterOneCompletes) {
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 48000, FlatMedia(10, 20, 30));
  // Static, because the frame reader below is a callback without captures.
  static ProjektInfo* s_movie;
  static BITMAPINFOHEADER* s_inner;
  static CGraphicBuffers* s_buffers;
  s_movie = movie;
  // A marker that is not null. A null afterwards proves that the inner render was really tried and
  // refused.
  s_inner = reinterpret_cast<BITMAPINFOHEADER*>(1);
  Buffers({64, 48});
  // The inner render gets buffers of its own, large enough, so neither their size nor sharing them
  // can be the reason for the refusal.
  CGraphicBuffers inner;
  inner.CheckBuffersSize(64, 48, __FILE__, __LINE__);
  s_buffers = &inner;
  // The frame source renders again while the outer render reads its frame.
  VideoFrameReader flat = SetVideoFrameReader([](ProjektInfo* m, int32_t l, int32_t p, PlayListEntry* o) {
    RECT rect{0, 0, 64, 48};
    s_inner = DrawRealTimeBMPandAVIToBuffers(s_movie, 10, nullptr, &rect, {64, 48}, 4.0 / 3, s_buffers, 0);
    // The outer render still needs its frame, so the normal reader finishes the job.
    return ReadFlat(m, l, p, o);
  });
  LogCapture log;
  BITMAPINFOHEADER* frame = Render(movie, 100);
  // Restored before the assertions, since a failed ASSERT leaves the test at once.
  SetVideoFrameReader(flat);
  EXPECT_EQ(s_inner, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 5, 5), (std::vector<int>{10, 20, 30}));
  EXPECT_NE(log.Text().find("DrawRealTimeBMPandAVI_ ERROR: called recursively by the same thread or simultaneously "
                            "by two or more threads"),
            std::string::npos);
  // The flag was cleared: the next render runs.
  EXPECT_NE(Render(movie, 200), nullptr);
}

TEST_F(RenderEntry, TheBypassLetsOnlyOfflineRendersThroughAndCountsItsHolders) {
  // Leaving without a holder returns 0 and does not push the count below zero.
  EXPECT_EQ(EnterFrameCacheBypass(false), 0);
  EXPECT_FALSE(IsFrameCacheBypassed());
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 48000, FlatMedia(10, 20, 30));
  static int32_t s_removed;
  s_removed = 0;
  FrameReaderJobRemover saved = SetFrameReaderJobRemover([](int32_t which) {
    s_removed = which;
    return 0;
  });
  EnterFrameCacheBypass(true);
  EXPECT_EQ(s_removed, -1);  // the first holder empties the reader's queue
  s_removed = 0;
  // Entering returns the new count, here 2. Leaving returns the count before the step, hence 2 and
  // then 1 further down.
  EXPECT_EQ(EnterFrameCacheBypass(true), 2);
  // A second holder does not empty the queue again.
  EXPECT_EQ(s_removed, 0);
  EXPECT_TRUE(IsFrameCacheBypassed());
  EXPECT_EQ(DrawRealTimeBMPandAVI(movie, 100, 0), nullptr);
  EXPECT_EQ(Render(movie, 100), nullptr);
  // Same movie and position as the refused call before it; the offline flag alone makes the
  // difference.
  BITMAPINFOHEADER* frame = Render(movie, 100, {64, 48}, DRBAA_OFFLINE);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 0, 0), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(EnterFrameCacheBypass(false), 2);
  EXPECT_EQ(EnterFrameCacheBypass(false), 1);
  EXPECT_FALSE(IsFrameCacheBypassed());
  SetFrameReaderJobRemover(saved);
}

TEST_F(RenderEntry, AnEmptyPositionClearsTheLastFrameOnceAndThenLeavesTheBuffer) {
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 1000, FlatMedia(10, 20, 30));
  BITMAPINFOHEADER* frame = Render(movie, 100);
  ASSERT_NE(frame, nullptr);
  // The flag says that the buffer holds a picture, which tells the next empty render that it has
  // something to clear.
  EXPECT_EQ(GetVideoFrameDrawn(), 1);
  frame = Render(movie, 5000);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 7, 7), (std::vector<int>{0, 0, 0}));
  // The clear also resets the flag, so a further empty render finds nothing to do.
  EXPECT_EQ(GetVideoFrameDrawn(), 0);
  // Written behind the engine's back while the flag is 0. If the next render cleared again, this
  // pattern would be gone.
  std::memset(GetLpbiPixels(frame), 0x77, GetLpbiImageSize(frame));
  frame = Render(movie, 6000);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 7, 7), (std::vector<int>{0x77, 0x77, 0x77}));
}

TEST_F(RenderEntry, WhilePlaybackFillsTheFrameCacheAPaintedFrameGoesIntoIt) {
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 48000, FlatMedia(10, 20, 30));
  FrameCacheServices cache;
  // Two conditions are set up for the cache to fill: the play unit reports running, and the
  // dynamic cache setting is on.
  cache.playUnitState = [](ProjektInfo*) { return PLAYUNIT_STATE_RUNNING; };
  FrameCacheServices savedCache = FrameCacheServiceSlot().Exchange(cache);
  const int32_t savedSetting = GetFrameCacheSettings().useDynamicFrameCache;
  GetFrameCacheSettings().useDynamicFrameCache = 1;
  HDC dc = CreateCompatibleDC(nullptr);
  VideoOutputDevice* device = CreateDCOutputDevice(dc, OUTPUT_KIND_MONITOR);
  CGraphicBuffers& b = Buffers({64, 48});
  RECT rect{0, 0, 64, 48};
  // An output device is passed, so the frame is painted as well as rendered.
  EXPECT_NE(DrawRealTimeBMPandAVI_(movie, 4800, device, &rect, {64, 48}, 4.0 / 3, b.m_nColorBufferSize,
                                   b.m_nAlphaBufferSize, b.m_pColor[0], b.m_pAlpha[0], b.m_pColor[1], b.m_pAlpha[1],
                                   b.m_pColor[2], &b, 0),
            nullptr);
  BITMAPINFOHEADER* cached = GetOutFrameFromCache(movie, 4800);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(Pixel(cached, 3, 3), (std::vector<int>{10, 20, 30}));
  // An offline render (the export) leaves the cache alone.
  ClearOutFrameCache();
  // A different position after emptying the cache, so that a leftover entry cannot be found by the
  // lookup that follows.
  EXPECT_NE(Render(movie, 9600, {64, 48}, DRBAA_OFFLINE), nullptr);
  EXPECT_EQ(GetOutFrameFromCache(movie, 9600), nullptr);
  // The device refers to the DC and is therefore freed first.
  FreeOutputDevice(device);
  DeleteDC(dc);
  GetFrameCacheSettings().useDynamicFrameCache = savedSetting;
  FrameCacheServiceSlot().Exchange(savedCache);
}

TEST_F(RenderEntry, AMovieWithoutAMonitorHasNoOutputDeviceAndDrawsNothing) {
  ProjektInfo* movie = NewMovie(1);
  LogCapture log;
  // The device lookup fails before anything is drawn, and the log names that step.
  EXPECT_EQ(DrawRealTimeBMPandAVI(movie, 0, 0), nullptr);
  EXPECT_NE(log.Text().find("VideoEngineGetOutputDeviceData: ERROR failed to create video engine output device data"),
            std::string::npos);
}

TEST_F(RenderEntry, RendersAfterShutdownAreRefused) {
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 48000, FlatMedia(10, 20, 30));
  ShutdownVideoEngine();
  LogCapture log;
  EXPECT_EQ(Render(movie, 100), nullptr);
  // The offline flag gives no exemption here, unlike with the bypass.
  EXPECT_EQ(DrawRealTimeBMPandAVI(movie, 100, DRBAA_OFFLINE), nullptr);
  // Comes before the remaining checks, so the engine is running again for the tests that follow.
  RestartVideoEngine();
  EXPECT_NE(log.Text().find("render requested after the video engine was shut down"), std::string::npos);
  EXPECT_NE(Render(movie, 100), nullptr);
}

TEST_F(RenderEntry, TheEngineMutexWaitDeliversSentCallsAndGivesUpAfterItsTimeOut) {
  CMsgCriticalSection section;
  std::atomic<bool> held{false}, release{false};
  // The mutex has to be held by another thread, because its owner may take it again and the wait
  // would never time out.
  std::thread owner([&] {
    ASSERT_TRUE(LockMsgCriticalSection(&section, "test", 1));
    held = true;
    jxtest::PollUntil([&] { return release.load(); });
    UnlockMsgCriticalSection(&section);
  });
  ASSERT_TRUE(jxtest::WaitFor("the other thread to hold the engine mutex", [&] { return held.load(); }));
  // A thread that sends to this one while it waits gets its answer.
  JxUsePresenter(JxPresenterKind::Null);
  // Static, because the window procedure cannot capture. Atomic, because these tests pass state
  // between threads.
  static std::atomic<bool> s_waiting, s_answeredWhileWaiting;
  s_waiting = false;
  s_answeredWhileWaiting = false;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_USER + 7) return DefWindowProc(h, m, w, l);
    // Records whether the call arrived during the wait for the mutex or only later.
    s_answeredWhileWaiting = s_waiting.load();
    return 77;
  };
  wc.lpszClassName = "JxEngineLockTest";
  RegisterClass(&wc);
  // The window belongs to this thread, so a message sent from another thread is answered only when
  // this one handles messages.
  HWND window = CreateWindowEx(0, "JxEngineLockTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> sending{false};
  std::thread sender([&] {
    sending = true;
    // Blocks until the window procedure has returned.
    answer = SendMessage(window, WM_USER + 7, 0, 0);
  });
  EXPECT_TRUE(jxtest::WaitFor("the sender thread to start", [&] { return sending.load(); }));
  LogCapture log;
  s_waiting = true;
  const auto start = std::chrono::steady_clock::now();
  // The owner does not let go before release is set, so this call can only end by its time-out.
  EXPECT_FALSE(LockMsgCriticalSection(&section, "Video1", 77, 300));
  const auto waited = std::chrono::steady_clock::now() - start;
  s_waiting = false;
  // The wait lasts its time-out; a loaded machine may make it longer, never shorter.
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::milliseconds(300) + jxtest::DefaultDeadline());
  // Should the sender have come late, its call is served here rather than left hanging.
  EXPECT_TRUE(jxtest::WaitFor("the sent call to be answered", [&] { return answer.load() != 0; }, {},
                              [] { JxPumpMessages(); }));
  // Joined only once the answer is there. Joining earlier would stop this thread from serving
  // messages while the sender waits for it, and both would hang.
  sender.join();
  EXPECT_EQ(answer.load(), 77);
  EXPECT_TRUE(s_answeredWhileWaiting.load());
  DestroyWindow(window);
  EXPECT_NE(log.Text().find("Video1(77) LockMsgCriticalSection ERROR: engine mutex not available within 300 ms"),
            std::string::npos);
  // The join makes sure that the owner has unlocked before the next attempt.
  release = true;
  owner.join();
  EXPECT_TRUE(LockMsgCriticalSection(&section, "test", 2, 1000));
  EXPECT_TRUE(LockMsgCriticalSection(&section, "test", 3, 1000));  // its owner may take it again
  // Two locks need two unlocks; with one, the mutex would still be held.
  UnlockMsgCriticalSection(&section);
  UnlockMsgCriticalSection(&section);
}

}  // namespace
