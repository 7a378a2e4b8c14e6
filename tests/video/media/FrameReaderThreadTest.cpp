// The frame reader thread as the views and the engine use it: jobs queued in
// their priority order, duplicates refused, results handed back on the
// user-interface thread (this test's thread, which pumps its messages),
// pauses, progress, and a cooperative stop.
#include <gtest/gtest.h>

#include <mutex>

#include <algorithm>
#include <functional>

#include "core/system/ProgramLocks.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "platform/ui/User.h"
#include "platform/win/Threads.h"
#include "support/Deadline.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFixtures.h"

namespace {

using mediatest::MediaTest;
using mediatest::ScriptedReader;

// Handles this thread's messages until the condition holds (false once the
// deadline has passed).
bool PumpUntil(const std::function<bool()>& done) {
  return jxtest::PollUntil(done, [] {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  });
}

// Records the frames delivered, in order, by position.
class RecordingCallback : public CThreadedGetFrameCallback {
 public:
  HRESULT OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream*, LONGLONG position) override {
    positions.push_back(position);
    sizes.push_back(bitmap ? SIZE{bitmap->biWidth, bitmap->biHeight} : SIZE{0, 0});
    return E_FAIL;  // the parameters free the bitmap
  }
  std::vector<LONGLONG> positions;
  std::vector<SIZE> sizes;
};

class ProgressRecorder : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT OpenProgress(LPCSTR, LONG minimum, LONG maximum) override {
    events.push_back("start " + std::to_string(minimum) + "-" + std::to_string(maximum));
    return S_OK;
  }
  HRESULT SetProgressPos(LONG position) override {
    events.push_back("at " + std::to_string(position));
    return S_OK;
  }
  HRESULT CloseProgress() override {
    events.push_back("end");
    return S_OK;
  }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD, void*, DWORD) override { return S_OK; }
  ULONG refs = 1;
  std::vector<std::string> events;
};

class FrameReader : public MediaTest {
 protected:
  void TearDown() override {
    GetCacheThread().Shutdown();
    RemoveMediaFrames(nullptr, MEDIA_FRAME_THUMBNAIL);
    RemoveMediaFrames(nullptr, MEDIA_FRAME_ENGINE);
    MediaTest::TearDown();
  }
};

// The queue's order, straight: requests before slot loads, engine frames
// first and only the newest of them.
TEST_F(FrameReader, QueueOrderByPriority) {
  auto* reader = new ScriptedReader();
  CCacheJobQueue queue;
  const auto add = [&](LONGLONG position, DWORD priority) {
    auto* params = new CThumbReaderParams(reader, position, 0, 0);
    auto* job = new CThreadCacheElement(params, nullptr, priority, 0, 0);
    queue.Add(job);
    job->ReleaseCount();
    params->ReleaseCount();
  };
  add(1, JOB_PRIORITY_SLOT);
  add(2, JOB_PRIORITY_SLOT);
  add(3, JOB_PRIORITY_REQUEST);   // before the slot loads
  add(4, JOB_PRIORITY_ENGINE);    // first of all
  add(5, JOB_PRIORITY_ENGINE);    // replaces 4
  add(6, JOB_PRIORITY_REQUEST);   // after 3, before the slot loads
  add(7, 7);                      // an unknown priority is not queued
  add(8, JOB_PRIORITY_ENGINE);    // replaces 5
  std::vector<LONGLONG> order;
  while (CThreadCacheElement* job = queue.RemoveHead()) {
    LONGLONG position = 0;
    job->m_pParams->GetRequest(nullptr, &position, nullptr, nullptr, nullptr);
    order.push_back(position);
    job->ReleaseCount();
  }
  EXPECT_EQ(order, (std::vector<LONGLONG>{8, 3, 6, 1, 2}));
  reader->Release();
}

// A job the queue lets go (replaced by a newer engine frame, or removed with
// its owner) is released after the queue's lock: its last release frees what
// it holds, which may take a lock of lower rank, as the playback lock.
class LockingParams : public CThumbReaderParams {
 public:
  using CThumbReaderParams::CThumbReaderParams;
  ~LockingParams() override {
    std::lock_guard<CProgramLock> playback(GetProgramLock(kLockPlayback));
    ++released;
  }
  static inline int released = 0;
};

TEST_F(FrameReader, JobsLetGoAreReleasedOutsideTheQueuesLock) {
  ASSERT_TRUE(MakeProgramLock(kLockPlayback));
  LockingParams::released = 0;
  auto* reader = new ScriptedReader();
  CCacheJobQueue queue;
  const auto add = [&](LONGLONG position, DWORD priority, DWORD owner) {
    auto* params = new LockingParams(reader, position, 0, 0);
    auto* job = new CThreadCacheElement(params, nullptr, priority, owner, 0);
    queue.Add(job);
    job->ReleaseCount();
    params->ReleaseCount();
  };
  add(1, JOB_PRIORITY_ENGINE, 1);
  add(2, JOB_PRIORITY_ENGINE, 1);  // replaces 1: its params go
  EXPECT_EQ(LockingParams::released, 1);
  add(3, JOB_PRIORITY_REQUEST, 2);
  queue.RemoveJobsOf(2);
  EXPECT_EQ(LockingParams::released, 2);
  queue.RemoveAll();
  EXPECT_EQ(LockingParams::released, 3);
  reader->Release();
}

TEST_F(FrameReader, JobsAreReadInPriorityOrderAndDeliveredOnThisThread) {
  auto* reader = new ScriptedReader();
  reader->width = 160;
  reader->height = 120;
  CCacheThread& thread = GetCacheThread();
  ProgressRecorder progress;
  thread.SetProgressSink(&progress);
  EXPECT_EQ(progress.refs, 2u);
  auto* callback = new RecordingCallback();
  // Paused (playback runs): the jobs wait.
  thread.SetPaused(true);
  const auto queue = [&](LONGLONG position, DWORD priority) {
    auto* params = new CThumbReaderParams(reader, position, 0, 0);
    const HRESULT hr = thread.AddJob(params, callback, 0, priority, 7, THREAD_PRIORITY_IDLE);
    params->ReleaseCount();
    return hr;
  };
  EXPECT_EQ(queue(100, JOB_PRIORITY_SLOT), JX_S_JOB_QUEUED);
  EXPECT_EQ(queue(200, JOB_PRIORITY_SLOT), JX_S_JOB_QUEUED);
  EXPECT_EQ(queue(100, JOB_PRIORITY_SLOT), JX_S_JOB_ALREADY_QUEUED);
  EXPECT_EQ(queue(300, JOB_PRIORITY_REQUEST), JX_S_JOB_QUEUED);
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_EQ(thread.GetThreadPriority(), THREAD_PRIORITY_IDLE);
  // Paused, the thread stops at its gate before it takes a job, and says so
  // by ending its progress.
  ASSERT_TRUE(PumpUntil([&] { return std::find(progress.events.begin(), progress.events.end(), "end") !=
                                     progress.events.end(); }));
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  EXPECT_TRUE(callback->positions.empty());
  thread.SetPaused(false);
  ASSERT_TRUE(PumpUntil([&] { return callback->positions.size() == 3; }));
  EXPECT_EQ(callback->positions, (std::vector<LONGLONG>{300, 100, 200}));
  // Thumbnails: 72 rows at the frame's aspect.
  EXPECT_EQ(callback->sizes[0].cx, 96);
  EXPECT_EQ(callback->sizes[0].cy, 72);
  EXPECT_EQ(reader->asked, (std::vector<LONGLONG>{300, 100, 200}));
  ASSERT_TRUE(PumpUntil([&] { return !progress.events.empty() && progress.events.back() == "end"; }));
  EXPECT_EQ(progress.events.front(), "start 0-1000");
  callback->Release();
  thread.SetProgressSink(nullptr);
  EXPECT_EQ(progress.refs, 1u);
  reader->Release();
}

// The monitor's engine frame and a cell's thumbnail of the same frame are two
// reads, each handed to its own receiver; a second job of the same kind for
// the same frame is still refused.
TEST_F(FrameReader, AnEngineFrameAndAThumbnailOfTheSameFrameAreBothRead) {
  auto* reader = new ScriptedReader();
  CCacheThread& thread = GetCacheThread();
  auto* engine = new RecordingCallback();
  auto* thumbnail = new RecordingCallback();
  // Paused: every job stays queued until all are added.
  thread.SetPaused(true);
  const auto queue = [&](bool forEngine, IThreadedGetFrameCallback* callback) {
    CReaderParams* params = forEngine ? static_cast<CReaderParams*>(new CVideoEngineReaderParams(reader, 500, 0, 0))
                                      : new CThumbReaderParams(reader, 500, 0, 0);
    const HRESULT hr = thread.AddJob(params, callback, forEngine ? MEDIA_FRAME_ENGINE : MEDIA_FRAME_THUMBNAIL,
                                     forEngine ? JOB_PRIORITY_ENGINE : JOB_PRIORITY_REQUEST, 0,
                                     THREAD_PRIORITY_NORMAL);
    params->ReleaseCount();
    return hr;
  };
  EXPECT_EQ(queue(true, engine), JX_S_JOB_QUEUED);
  EXPECT_EQ(queue(false, thumbnail), JX_S_JOB_QUEUED);
  EXPECT_EQ(queue(false, thumbnail), JX_S_JOB_ALREADY_QUEUED);
  CThumbReaderParams thumbProbe(reader, 500, 0, 0);
  CVideoEngineReaderParams engineProbe(reader, 500, 0, 0);
  EXPECT_TRUE(thread.IsJobQueued(&thumbProbe));
  EXPECT_TRUE(thread.IsJobQueued(&engineProbe));
  thread.SetPaused(false);
  ASSERT_TRUE(PumpUntil([&] { return engine->positions.size() == 1 && thumbnail->positions.size() == 1; }));
  EXPECT_EQ(engine->positions[0], 500);
  EXPECT_EQ(thumbnail->positions[0], 500);
  // The engine gets the full frame, the cell its thumbnail.
  EXPECT_EQ(engine->sizes[0].cx, 16);
  EXPECT_EQ(thumbnail->sizes[0].cy, 72);
  engine->Release();
  thumbnail->Release();
  reader->Release();
}

TEST_F(FrameReader, JobsOfAnOwnerAreRemovedAndAStopIsCooperative) {
  auto* reader = new ScriptedReader();
  CCacheThread& thread = GetCacheThread();
  thread.SetPaused(true);
  for (LONGLONG position : {10, 20, 30}) {
    auto* params = new CVideoEngineReaderParams(reader, position, 0, 0);
    thread.AddJob(params, nullptr, 1, JOB_PRIORITY_SLOT, position == 20 ? 2 : 1, THREAD_PRIORITY_NORMAL);
    params->ReleaseCount();
  }
  // One may already be in the thread's hands.
  EXPECT_GE(thread.QueuedCount(), 2);
  thread.RemoveJobs(1);
  EXPECT_LE(thread.QueuedCount(), 1);
  thread.RemoveJobs(JOB_OWNER_ALL);
  EXPECT_EQ(thread.QueuedCount(), 0);
  // A paused thread still stops when asked, without being killed.
  EXPECT_TRUE(thread.Stop());
  EXPECT_FALSE(thread.IsRunning());
  // The next job starts it again.
  thread.SetPaused(false);
  auto* callback = new RecordingCallback();
  auto* params = new CVideoEngineReaderParams(reader, 40, 0, 0);
  EXPECT_EQ(thread.AddJob(params, callback, 1, JOB_PRIORITY_ENGINE, 0, THREAD_PRIORITY_NORMAL), JX_S_JOB_QUEUED);
  params->ReleaseCount();
  EXPECT_TRUE(thread.IsRunning());
  ASSERT_TRUE(PumpUntil([&] { return callback->positions.size() == 1; }));
  // Engine frames are full copies.
  EXPECT_EQ(callback->sizes[0].cx, 16);
  EXPECT_EQ(callback->sizes[0].cy, 8);
  callback->Release();
  reader->Release();
}

TEST_F(FrameReader, QueuedRequestsLandInTheFrameTableAndTheMediaFrameCache) {
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), nullptr, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  const FrameTableSlot* table = GetFrameTable(media);
  // Threaded thumbnails are on by default: the slot is queued, then stored.
  EXPECT_TRUE(IsThreadedRefreshEnabled(THREADED_THUMBNAILS));
  EXPECT_TRUE(LoadFrameTableSlot(4, media));
  ASSERT_TRUE(PumpUntil([&] { return table[4].fts_Bitmap != nullptr; }));
  EXPECT_EQ(table[4].fts_Height, 72);
  EXPECT_EQ(table[4].fts_Width, 108);
  // A request between slots goes to the media frame cache, and answers the
  // nearest stored frame meanwhile.
  BITMAPINFOHEADER* out = nullptr;
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 1500, 0, nullptr, MFR_READ_MISSING | MFR_NEAREST_ANY, 0, 0), S_OK);
  EXPECT_EQ(out, table[4].fts_Bitmap);
  ASSERT_TRUE(PumpUntil([] { return CountMediaFrames() == 1; }));
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 1500, 0, nullptr, 0, 0, 0), S_OK);
  EXPECT_NE(out, table[4].fts_Bitmap);
  // Engine frames through the thread replace each other.
  for (int64_t at : {400, 800}) {
    MediaFrameRequest request{};
    request.mfr_Project = media;
    request.mfr_Position = at;
    request.mfr_Flags = MFR_READ_MISSING;
    request.mfr_Mode = MEDIA_FRAME_ENGINE;
    EXPECT_EQ(FetchMediaFrame(&out, &request), JX_S_JOB_QUEUED);
  }
  ASSERT_TRUE(PumpUntil([&] { return FindNearestMediaFrame(media, 20, 0, MEDIA_FRAME_ENGINE) != nullptr; }));
  EXPECT_EQ(CountMediaFrames(), 2);
}

// A cell asks for the thumbnail of the frame the monitor has just asked the
// engine frame of: the cell's read is queued too and its callback fires.
TEST_F(FrameReader, AThumbnailRequestBehindAnEngineRequestOfTheSameFrameIsDelivered) {
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), nullptr, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  GetCacheThread().SetPaused(true);
  MediaFrameRequest request{};
  request.mfr_Project = media;
  request.mfr_Position = 1500;
  request.mfr_Flags = MFR_READ_MISSING;
  request.mfr_Mode = MEDIA_FRAME_ENGINE;
  BITMAPINFOHEADER* out = nullptr;
  EXPECT_EQ(FetchMediaFrame(&out, &request), JX_S_JOB_QUEUED);
  // Only the engine's read is on its way: a lookup of the thumbnail misses.
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 1500, 0, nullptr, 0, MEDIA_FRAME_THUMBNAIL, 0), E_FAIL);
  auto* cell = new RecordingCallback();
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 1500, 0, cell, MFR_READ_MISSING, MEDIA_FRAME_THUMBNAIL, 0),
            JX_S_JOB_QUEUED);
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 1500, 0, nullptr, 0, MEDIA_FRAME_THUMBNAIL, 0), JX_S_JOB_ALREADY_QUEUED);
  GetCacheThread().SetPaused(false);
  ASSERT_TRUE(PumpUntil([&] { return cell->positions.size() == 1; }));
  EXPECT_EQ(cell->positions[0], 1500);
  ASSERT_TRUE(PumpUntil([&] { return FindNearestMediaFrame(media, 37, 1, MEDIA_FRAME_ENGINE) != nullptr; }));
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 1500, 0, nullptr, 0, MEDIA_FRAME_THUMBNAIL, 0), S_OK);
  EXPECT_EQ(out->biHeight, 72);
  cell->Release();
}

TEST_F(FrameReader, ThreadedPurposesFollowTheSettings) {
  struct Case {
    int flags;
    bool recorder;
    bool thumbnails, objects, cursor;
  } cases[] = {
      {15, false, true, true, true}, {14, false, false, false, false}, {5, false, true, false, false},
      {9, false, false, true, false}, {15, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", c.flags));
    static bool recorder;
    recorder = c.recorder;
    MediaFrameServiceSlot().Update([](MediaFrameServices& s) { s.isRecorderWindowActive = [] { return recorder; }; });
    EXPECT_EQ(IsThreadedRefreshEnabled(THREADED_THUMBNAILS), c.thumbnails);
    EXPECT_EQ(IsThreadedRefreshEnabled(THREADED_OBJECTS), c.objects);
    EXPECT_EQ(IsThreadedRefreshEnabled(THREADED_CURSOR), c.cursor);
  }
  EXPECT_EQ(GetThreadedRefreshPriority(0), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(GetThreadedRefreshPriority(1), THREAD_PRIORITY_IDLE);
}

}  // namespace
