// The render worker (only the newest request drawn, idle end, commands
// waiting for it, a cooperative stop) and drawing one object alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "model/records/Objects.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "platform/win/Threads.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "video/engine/EngineFixture.h"
#include "video/engine/EngineServices.h"
#include "video/engine/ThreadedRender.h"
#include "video/media/MediaReaderServices.h"

namespace {

// Renders through the main monitor of the test: buffers of its own, no DC
// needed with DRBAA_NO_DEVICE.
class ThreadedRender : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The monitor callback captures nothing, so it reaches the buffers through the static
    // s_monitor. The fixture owns them; s_monitor is a plain borrowed pointer.
    monitorBuffers_ = std::make_unique<CGraphicBuffers>();
    s_monitor = monitorBuffers_.get();
    VideoOutputServices output;
    output.mainMonitor = [](VideoOutputTarget* t) {
      t->dc = reinterpret_cast<HDC>(1);  // never painted into: renders pass DRBAA_NO_DEVICE
      t->rect = {0, 0, 64, 48};
      t->buffers = s_monitor;
      return true;
    };
    saved_ = SetVideoOutputServices(output);
    // The statics outlive a test, so positions and gate are reset here. No lock is taken because
    // the TearDown before has stopped the worker.
    s_positions.clear();
    s_block = false;
  }
  void TearDown() override {
    // The gate has to open before Stop: Stop waits for a running render, and a render still held
    // in Recording would never end. The services go back only after that, when the worker no
    // longer draws with them.
    Release();
    GetThreadedDRBAA().Stop();
    SetVideoOutputServices(saved_);
    EngineTest::TearDown();
  }

  // A frame source that records positions and can hold a render.
  static IJXVideoFrame* Recording(ProjektInfo* media, int32_t local, int32_t position, PlayListEntry* o) {
    {
      // Runs on the worker's thread. The position is recorded before the wait, so a test can see
      // that a render has begun while it is still held. Waiting on s_gate gives the mutex up,
      // which lets WaitForPositions and Release take it meanwhile.
      std::unique_lock<std::mutex> guard(s_mutex);
      s_positions.push_back(position);
      s_entered.notify_all();
      s_gate.wait(guard, [] { return !s_block; });
    }
    // The guard's block has ended, so the picture is read without holding the mutex.
    return ReadFlat(media, local, position, o);
  }
  static void Release() {
    // The flag changes under the mutex; otherwise a render could check it, miss the notification
    // and then sleep on a gate that is already open.
    std::lock_guard<std::mutex> guard(s_mutex);
    s_block = false;
    s_gate.notify_all();
  }
  // A movie whose render at 100 the worker has begun and the frame source
  // holds until Release.
  ProjektInfo* HoldARender() {
    ProjektInfo* movie = NewMovie(1);
    AddVideo(Track(movie, 0), 0, 48000, FlatMedia(1, 2, 3));
    SetVideoFrameReader(&Recording);
    // Set before the request, while no render can be reading it, so the first frame read already
    // finds the gate closed.
    s_block = true;
    GetThreadedDRBAA().Request(movie, 100, DRBAA_NO_DEVICE, 0);
    // From here on the worker is inside the render at 100, and further requests meet a busy
    // worker.
    WaitForPositions(1);
    return movie;
  }
  static void WaitForPositions(size_t n) {
    std::unique_lock<std::mutex> guard(s_mutex);
    // A timeout is not reported here: the call just returns, and the caller's checks on
    // s_positions have to catch the missing position. More than n positions satisfy the wait too.
    s_entered.wait_for(guard, jxtest::DefaultDeadline(), [n] { return s_positions.size() >= n; });
  }

  static inline std::mutex s_mutex;
  // s_entered tells the test that a position was recorded; s_gate tells a held render that it may
  // go on.
  static inline std::condition_variable s_gate, s_entered;
  static inline bool s_block = false;
  static inline std::vector<int32_t> s_positions;
  static inline CGraphicBuffers* s_monitor = nullptr;
  std::unique_ptr<CGraphicBuffers> monitorBuffers_;
  VideoOutputServices saved_;
};

TEST_F(ThreadedRender, RequestsDuringARenderAreDrawnOnceAsTheNewestOnly) {
  ProjektInfo* movie = HoldARender();
  CThreadedDRBAA& worker = GetThreadedDRBAA();
  EXPECT_TRUE(worker.IsBusy());
  // The worker is held at 100, so each of these takes the place of the one before it: 300 replaces
  // 200, 400 replaces 300, and one render remains for after the release.
  for (int32_t p : {200, 300, 400}) worker.Request(movie, p, DRBAA_NO_DEVICE, 0);
  Release();
  WaitForPositions(2);
  // Two positions prove that the second render began, not that it ended. Waiting for ready keeps
  // the worker from touching s_positions while it is compared without the lock.
  EXPECT_TRUE(worker.WaitForReady());
  EXPECT_EQ(s_positions, (std::vector<int32_t>{100, 400}));
}

TEST_F(ThreadedRender, AnIdleWorkerEndsAndTheNextRequestStartsAnother) {
  ProjektInfo* movie = NewMovie(1);
  AddVideo(Track(movie, 0), 0, 48000, FlatMedia(1, 2, 3));
  SetVideoFrameReader(&Recording);
  // Short enough for the worker to run out of work and end while the test waits. Set before the
  // request that starts it.
  CThreadedDRBAA::SetIdleTimeout(50);
  CThreadedDRBAA& worker = GetThreadedDRBAA();
  worker.Request(movie, 100, DRBAA_NO_DEVICE, 0);
  WaitForPositions(1);
  EXPECT_TRUE(worker.WaitForReady());
  EXPECT_TRUE(jxtest::WaitFor("the idle worker to end", [&] { return !worker.IsRunning(); }));
  // A long timeout again, or the second worker could end by itself before IsRunning is checked
  // below.
  CThreadedDRBAA::SetIdleTimeout(300000);
  worker.Request(movie, 500, DRBAA_NO_DEVICE, 0);
  WaitForPositions(2);
  EXPECT_TRUE(worker.IsRunning());
  EXPECT_EQ(s_positions.back(), 500);
}

TEST_F(ThreadedRender, ACommandWaitsUntilTheRunningRenderEnds) {
  JxUsePresenter(JxPresenterKind::Null);
  GetThreadedDRBAA();  // the hook is on this thread
  // Static because the window procedure, the hook and the releaser capture nothing. They are set
  // to false by hand since a repeated run would find the old values.
  static std::atomic<bool> s_renderEnded, s_commandSawEnd;
  s_renderEnded = false;
  s_commandSawEnd = false;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Notes whether the render had ended at the moment the command reached the window, which is
    // the order under test.
    if (m == WM_COMMAND) s_commandSawEnd = s_renderEnded.load();
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "JxThreadedRenderTest";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, "JxThreadedRenderTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(window, nullptr);
  // Called before the worker's hook (the newest hook first): the render is
  // let go only once the command is on its way.
  static std::atomic<bool> s_commandSent;
  s_commandSent = false;
  HHOOK sentHook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        // For HC_ACTION, lParam points to the CWPSTRUCT of the message about to be delivered;
        // other codes are passed on unread.
        if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(l)->message == WM_COMMAND) s_commandSent = true;
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(sentHook, nullptr);
  HoldARender();
  // A second thread is needed because SendMessage below blocks this one until the render ends.
  // s_renderEnded is set before Release, so a command that really waited must find it true.
  std::thread releaser([] {
    jxtest::PollUntil([] { return s_commandSent.load(); });
    s_renderEnded = true;
    Release();
  });
  // Sent to a window of the same thread: the hooks run first, then the window procedure, and the
  // call returns after both. The flags are final by then.
  SendMessage(window, WM_COMMAND, 1, 0);
  releaser.join();
  UnhookWindowsHookEx(sentHook);
  EXPECT_TRUE(s_commandSent.load());
  EXPECT_TRUE(s_commandSawEnd.load());
  DestroyWindow(window);
}

TEST_F(ThreadedRender, AStopWaitsForARenderInsteadOfKillingIt) {
  HoldARender();
  CThreadedDRBAA& worker = GetThreadedDRBAA();
  LogCapture log;
  // The render is let go once the stop has said that it waits for it.
  std::thread releaser([] {
    const auto logFile = jxtest::HomeDir() / "engine.log";
    jxtest::PollUntil([&] { return jxtest::ReadFileText(logFile).find("worker still rendering") != std::string::npos; });
    Release();
  });
  // Blocks until the releaser has read the warning in the log and opened the gate, so the release
  // has to come from another thread.
  worker.Stop();
  releaser.join();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_NE(log.Text().find("CThreadedDRBAA::Stop WARNING worker still rendering after 300 ms, waiting for it to end"),
            std::string::npos);
  EXPECT_EQ(log.Text().find("did not end"), std::string::npos);
}

TEST_F(ThreadedRender, OneObjectIsDrawnAloneAndASoundObjectThroughItsLinkedVideo) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* video = AddVideo(Track(movie, 0), 0, 48000, FlatMedia(11, 22, 33));
  AddVideo(Track(movie, 1), 0, 48000, FlatMedia(99, 99, 99));  // not drawn: only the object counts
  PlayListEntry* sound = AddVideo(Track(movie, 1), 48000, 96000, nullptr, VMF_STAMP, 0x1);
  CGraphicBuffers& b = Buffers({64, 48});
  RECT rect{0, 0, 64, 48};
  BITMAPINFOHEADER* frame = DrawObjectFrame(video, 100, nullptr, &rect, {64, 48}, 4.0 / 3, &b, 0, 0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 5, 5), (std::vector<int>{11, 22, 33}));
  // With no video linked to it yet, a sound object has nothing to draw.
  EXPECT_EQ(DrawObjectFrame(sound, 100, nullptr, &rect, {64, 48}, 4.0 / 3, &b, 0, 0), nullptr);
  video->ple_Flags |= PLE_SELECTED;
  // The shared attachment id ties the sound to the video; the draw below then gives the video's
  // colours.
  video->ple_AttachmentId = sound->ple_AttachmentId = 4711;
  // The buffer still holds 11, 22, 33 from the first draw. Clearing it makes the pixel check below
  // prove a new draw.
  std::memset(GetLpbiPixels(b.GetColorBuffer()), 0, GetLpbiImageSize(b.GetColorBuffer()));
  frame = DrawObjectFrame(sound, 100, nullptr, &rect, {64, 48}, 4.0 / 3, &b, 0, 0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 5, 5), (std::vector<int>{11, 22, 33}));
  const RECT empty{0, 0, 0, 0};
  // An empty target rectangle, and below a frame size of height 0, give no frame.
  EXPECT_EQ(DrawObjectFrame(video, 100, nullptr, &empty, {64, 48}, 4.0 / 3, &b, 0, 0), nullptr);
  EXPECT_EQ(DrawObjectFrame(video, 100, nullptr, &rect, {64, 0}, 4.0 / 3, &b, 0, 0), nullptr);
  // A live source that cannot deliver a picture now draws nothing.
  static ProjektInfo* silent;
  silent = video->ple_SourceProjekt;
  // Update hands back the services as they were before the change, and Exchange puts them back
  // below.
  const MediaReaderServices saved = MediaReaderServiceSlot().Update([](MediaReaderServices& s) {
    s.isMediaSourceUnavailable = [](ProjektInfo* media) { return media == silent; };
  });
  EXPECT_EQ(DrawObjectFrame(video, 100, nullptr, &rect, {64, 48}, 4.0 / 3, &b, 0, 0), nullptr);
  MediaReaderServiceSlot().Exchange(saved);
  // The same call succeeds again, so the null above came from the unavailable source alone.
  EXPECT_NE(DrawObjectFrame(video, 100, nullptr, &rect, {64, 48}, 4.0 / 3, &b, 0, 0), nullptr);
}

TEST_F(ThreadedRender, AnObjectPreviewWhoseFrameTheCacheCannotServeReadsItDirectly) {
  // The flat media projects have no reader for the media frame cache.
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* video = AddVideo(Track(movie, 0), 0, 48000, FlatMedia(44, 55, 66));
  CGraphicBuffers& b = Buffers({64, 48});
  RECT rect{0, 0, 64, 48};
  LogCapture log;
  // DRBAA_THREADED_FRAMES asks for the frame through the cache. The cache refuses with 0x80070057
  // (E_INVALIDARG), which is logged, and the direct read still delivers the right colour.
  BITMAPINFOHEADER* frame = DrawObjectFrame(video, 100, nullptr, &rect, {64, 48}, 4.0 / 3, &b, 0,
                                            DRBAA_THREADED_FRAMES);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Pixel(frame, 5, 5), (std::vector<int>{44, 55, 66}));
  EXPECT_NE(log.Text().find("Video3("), std::string::npos);
  EXPECT_NE(log.Text().find("CVideoListEntry::GetFrameFromPLE WARNING: cannot get or request the frame from the "
                            "dynamic cache, code: 0x80070057"),
            std::string::npos)
      << log.Text();
}

}  // namespace
