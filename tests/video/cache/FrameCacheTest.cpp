// The out-frame and in-frame caches seen through their counters, stamps and
// the frames they hand back.
#include "video/cache/FrameCache.h"

#include <atomic>
#include <thread>

#include "video/cache/CacheTestSupport.h"
#include "core/memory/MinList.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "video/engine/EngineLock.h"
#include "video/engine/RenderEntry.h"

namespace {

using cachetest::CacheTest;
using cachetest::FirstByte;
using cachetest::FreeFrame;
using cachetest::kFrame;
using cachetest::MakeFrame;

// The cast does not adjust the pointer, so it relies on the list link sitting at the very start of
// FrameCacheNode.
FrameCacheNode* NodeAt(MinList* list, int index) {
  return reinterpret_cast<FrameCacheNode*>(GetNthNode(list, 1 << 30, index));
}

// Renders frames first .. first + count - 1 into the cache.
void RenderFrames(ProjektInfo* movie, int first, int count) {
  // A cache position is a frame number times kFrame. The picture stored for frame f begins with
  // the byte f, which is how the tests below recognise a frame through FirstByte.
  for (int f = first; f < first + count; ++f) RenderFrameIntoCache(movie, f * kFrame);
}

TEST_F(CacheTest, WithTheOutCacheOffNothingIsStoredAndTheDisplayTickRendersDirectly) {
  GetFrameCacheSettings().useDynamicFrameCache = 0;
  BITMAPINFOHEADER* frame = MakeFrame(16, 16, 24, 7);
  EXPECT_FALSE(PutOutFrameIntoCache(Movie(), frame, 0));
  FreeFrame(frame);
  EXPECT_EQ(nullptr, GetOutFrameFromCache(Movie(), 0));
  EXPECT_EQ(0, FrameCaches().sb_OutFrameCount);
  // Reading the list of rendered positions also empties it, so this call drops whatever came
  // before and the next read shows the display tick's work alone.
  Rendered();
  ShowPlaybackFrame(Movie(), 3 * kFrame);
  EXPECT_EQ(std::vector<int32_t>{3 * kFrame}, Rendered());
  EXPECT_EQ(3, Painted());
  EXPECT_EQ(0, CountOutFrames());
}

TEST_F(CacheTest, TheOutCacheWorksWhileThePlayUnitIsPreparedOrRunningOrTheBenchmarkRuns) {
  struct Case {
    int32_t state;
    bool benchmark;
    bool active;
  } cases[] = {
      {PLAYUNIT_STATE_PREPARED, false, true}, {PLAYUNIT_STATE_RUNNING, false, true}, {0x400, false, false},
      {-1, false, false},                     {-1, true, true},
  };
  // State 0x400 shows that a play unit in some other state does not count, and the two cases with
  // state -1 show that the benchmark alone is enough.
  for (const Case& c : cases) {
    stage_.playUnitState = c.state;
    SetFrameCacheBenchmarkRunning(c.benchmark);
    EXPECT_EQ(c.active, IsFrameCacheActive(Movie())) << c.state << " " << c.benchmark;
    // The flag outlives a case. Left on by the last one, it would also still be set for the null
    // movie check after the loop.
    SetFrameCacheBenchmarkRunning(false);
  }
  EXPECT_FALSE(IsFrameCacheActive(nullptr));
}

TEST_F(CacheTest, HitsReturnTheStoredPictureAndLockOnlyTheFrameShown) {
  RenderFrames(Movie(), 0, 4);
  ASSERT_EQ(4, FrameCaches().sb_OutFrameCount);
  // Position 2 * kFrame + 100 lies inside frame 2, so a lookup goes by the frame that contains the
  // position and not by the exact position.
  EXPECT_EQ(2, FirstByte(GetOutFrameFromCache(Movie(), 2 * kFrame + 100)));
  EXPECT_EQ(3, FirstByte(GetOutFrameFromCache(Movie(), 3 * kFrame)));
  EXPECT_EQ(3, FirstByte(GetOutFrameFromCache(Movie(), 3 * kFrame)));
  int locked = 0;
  // Three fetches touched two frames, yet the sum of the locks is 1: fetching frame 3 released
  // frame 2, and fetching frame 3 again did not add a second lock.
  for (int i = 0; i < 4; ++i) locked += NodeAt(&FrameCaches().sb_OutFrameCache, i)->fcn_Locked;
  EXPECT_EQ(1, locked);
  FrameCacheNode* three = FindOutFrameCacheNode(Movie(), 3 * kFrame);
  ASSERT_NE(nullptr, three);
  EXPECT_EQ(1, three->fcn_Locked);
  // Each of the two fetches of frame 3 counts as a use. Storing the frame does not, and neither
  // does finding its node for this check.
  EXPECT_EQ(2, three->fcn_UseCount);
  EXPECT_EQ(1u, three->fcn_Tag);
  EXPECT_EQ(Movie(), three->fcn_Owner);
  // 16 pixels of 3 bytes make a row of 48 bytes, already a multiple of four and so without
  // padding. 16 rows give 768 bytes, and the 40 byte header brings the size to 808.
  EXPECT_EQ(16u * 16u * 3u + 40u, three->fcn_BitmapSize);
  // A miss is none; the owner is not part of the key.
  EXPECT_EQ(nullptr, GetOutFrameFromCache(Movie(), 9 * kFrame));
  // The copy has another address but the same contents, and it still hits the frame stored for the
  // first movie.
  ProjektInfo other = *Movie();
  EXPECT_EQ(1, FirstByte(GetOutFrameFromCache(&other, kFrame)));
}

// Purging takes the oldest frames first, down to five. With 8 stored and frame 2 locked, frames 0
// and 1 leave and the walk ends there with 6 left. With frame 0 locked nothing can leave. With 9
// stored and frame 7 locked, frames 0 to 3 leave before the lock is reached, so it makes no
// difference.
TEST_F(CacheTest, PurgingKeepsFiveFramesAndStopsAtTheLockedOne) {
  struct Case {
    int stored;
    int lockedFrame;  // -1: none fetched
    int remaining;
  } cases[] = {{5, -1, 5}, {8, -1, 5}, {8, 2, 6}, {8, 0, 8}, {9, 7, 5}};
  for (const Case& c : cases) {
    // Clearing removes a locked frame too, so neither the count nor the lock of one case reaches
    // the next.
    ClearOutFrameCache();
    RenderFrames(Movie(), 0, c.stored);
    if (c.lockedFrame >= 0) GetOutFrameFromCache(Movie(), c.lockedFrame * kFrame);
    // The return value tells whether at least one frame left, so it is false both for five stored
    // frames and when the oldest frame is locked.
    EXPECT_EQ(c.remaining != c.stored, PurgeOutFrameCache(Movie()));
    EXPECT_EQ(c.remaining, FrameCaches().sb_OutFrameCount) << c.stored << " " << c.lockedFrame;
    EXPECT_EQ(c.stored - c.remaining, FrameCaches().sb_OutFrameCount == c.remaining ? c.stored - c.remaining : -1);
  }
}

TEST_F(CacheTest, WithMemoryManagementPurgedFramesAreRecycledWithoutNewAllocations) {
  // The setting is a negative one: 0 switches the recycling on.
  GetFrameCacheSettings().noUseDynamicFrameCacheMemoryManagement = 0;
  RenderFrames(Movie(), 0, 8);
  PurgeOutFrameCache(Movie());
  // Eight frames less the five that stay put three nodes on the free list, each still holding its
  // bitmap.
  EXPECT_EQ(3, FrameCaches().sb_FreeOutCount);
  FrameCacheNode* recycled = NodeAt(&FrameCaches().sb_FreeOutFrames, 0);
  BITMAPINFOHEADER* keptBitmap = recycled->fcn_Bitmap;
  const int64_t before = MemoryBlockCount.load();
  RenderFrames(Movie(), 8, 1);
  EXPECT_EQ(before, MemoryBlockCount.load());
  EXPECT_EQ(2, FrameCaches().sb_FreeOutCount);
  FrameCacheNode* eight = FindOutFrameCacheNode(Movie(), 8 * kFrame);
  // The node is taken from the head of the free list, and its bitmap is overwritten in place
  // because the new frame has the same size and format.
  ASSERT_EQ(recycled, eight);
  EXPECT_EQ(keptBitmap, eight->fcn_Bitmap);
  EXPECT_EQ(8, FirstByte(GetOutFrameFromCache(Movie(), 8 * kFrame)));
  // Clearing empties the free list along with the cache and sets the render count back to -1. The
  // count is raised before a frame is stamped, so the next frame gets 0.
  ClearOutFrameCache();
  EXPECT_EQ(0, FrameCaches().sb_FreeOutCount);
  EXPECT_EQ(0, FrameCaches().sb_OutFrameCount);
  EXPECT_EQ(-1, FrameCaches().sb_RenderCount);
}

TEST_F(CacheTest, AfterClearingTheNextRenderedFrameCarriesStampZero) {
  RenderFrames(Movie(), 0, 3);
  ClearOutFrameCache();
  EXPECT_EQ(-1, FrameCaches().sb_RenderCount);
  RenderFrames(Movie(), 5, 2);
  // Stamps follow the order of rendering since the last clear, not the frame number: frame 5 gets
  // 0 and frame 6 gets 1.
  EXPECT_EQ(0, FindOutFrameCacheNode(Movie(), 5 * kFrame)->fcn_OutRenderStamp);
  EXPECT_EQ(1, FindOutFrameCacheNode(Movie(), 6 * kFrame)->fcn_OutRenderStamp);
}

// A recycled node whose bitmap has another size or format gets a new bitmap
// and shows the new frame, never its old picture.
TEST_F(CacheTest, ARecycledOutFrameOfAnotherSizeOrFormatIsRemade) {
  // The recycled bitmap is 16 by 16 at 24 bits, 768 bytes of picture. The 32 by 8 case also needs
  // 768 bytes, so comparing byte sizes alone would wrongly keep the old bitmap. The other two
  // cases keep the dimensions and change the format.
  struct Case {
    int width, height, bitCount;
  } cases[] = {{32, 8, 24}, {16, 16, 32}, {16, 16, 16}};
  for (const Case& c : cases) {
    ClearOutFrameCache();
    GetFrameCacheSettings().noUseDynamicFrameCacheMemoryManagement = 0;
    RenderFrames(Movie(), 0, 6);
    // The lock falls on the newest of six frames, out of the way of the purge, which moves frame 0
    // alone to the free list.
    GetOutFrameFromCache(Movie(), 5 * kFrame);
    PurgeOutFrameCache(Movie());
    ASSERT_EQ(1, FrameCaches().sb_FreeOutCount);
    Store(40, c.width, c.height, c.bitCount);
    FrameCacheNode* node = FindOutFrameCacheNode(Movie(), 40 * kFrame);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(c.width, node->fcn_Width);
    EXPECT_EQ(c.height, node->fcn_Height);
    EXPECT_EQ(c.width, node->fcn_Bitmap->biWidth);
    EXPECT_EQ(c.bitCount, node->fcn_Bitmap->biBitCount);
    EXPECT_EQ(40, FirstByte(node->fcn_Bitmap));
    EXPECT_EQ(GetLpbiImageSize(node->fcn_Bitmap) + 40, node->fcn_BitmapSize);
  }
  // The log is searched once after the loop, so a message from any one of the three cases
  // satisfies this.
  EXPECT_NE(std::string::npos,
            Log().find("Cache not filled, probably caused by bitmap format change, i.e. YUV<->RGB"));
}

TEST_F(CacheTest, InFramesAreKeyedByOwnerAndFrameAndLeaveOnceConsumed) {
  // The owners' addresses serve as the keys. Their values are equal and play no part.
  int owner1 = 0, owner2 = 0;
  BITMAPINFOHEADER* a = MakeFrame(8, 8, 24, 11);
  BITMAPINFOHEADER* b = MakeFrame(8, 8, 24, 22);
  ASSERT_NE(nullptr, PutInFrameIntoCache(Movie(), &owner1, a, 4 * kFrame, 9 * kFrame, 77));
  ASSERT_NE(nullptr, PutInFrameIntoCache(Movie(), &owner2, b, 4 * kFrame, 9 * kFrame, 0));
  FreeFrame(a);
  FreeFrame(b);
  // Finding a node does not consume it. Fetching the frame does, which is why the purge below
  // takes owner2's frame and leaves owner1's.
  FrameCacheNode* node = FindInFrameCacheNode(Movie(), &owner1, 4 * kFrame);
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(77u, node->fcn_Tag);
  // The second position is kept as a frame number, so 9 * kFrame comes back as 9.
  EXPECT_EQ(9, node->fcn_SecondFrameNumber);
  EXPECT_EQ(0, node->fcn_Consumed);
  EXPECT_EQ(22, FirstByte(GetInFrameFromCache(Movie(), &owner2, 4 * kFrame)));
  EXPECT_EQ(nullptr, GetInFrameFromCache(Movie(), &owner2, 5 * kFrame));
  PurgeInFrameCache(Movie(), 0);
  EXPECT_EQ(1, FrameCaches().sb_InFrameCount);
  EXPECT_EQ(nullptr, FindInFrameCacheNode(Movie(), &owner2, 4 * kFrame));
  EXPECT_EQ(11, FirstByte(GetInFrameFromCache(Movie(), &owner1, 4 * kFrame)));
  // With the in-frame cache off nothing is found.
  GetFrameCacheSettings().useDynamicInFrameCache = 0;
  // No purge has run since the last fetch, so the node is still in the list and the empty result
  // comes from the switch.
  EXPECT_EQ(nullptr, GetInFrameFromCache(Movie(), &owner1, 4 * kFrame));
}

TEST_F(CacheTest, AnOutFrameThatLeavesExpiresTheInFramesStoredBeforeItWasRendered) {
  int owner = 0;
  // An in-frame is stamped with the current render count, while an out-frame first raises the
  // count and then takes it. Starting at 0 gives the first in-frame stamp 0 and the first
  // out-frame stamp 1.
  FrameCaches().sb_RenderCount = 0;
  BITMAPINFOHEADER* source = MakeFrame(8, 8, 24, 5);
  PutInFrameIntoCache(Movie(), &owner, source, 0, 0, 0);  // in render stamp 0
  RenderFrames(Movie(), 0, 1);                                  // out render stamp 1
  PutInFrameIntoCache(Movie(), &owner, source, kFrame, 0, 0);  // in render stamp 1
  RenderFrames(Movie(), 1, 6);
  FreeFrame(source);
  // Seven out-frames carry stamps 1 to 7, and the purge lets the first two go. Stamp 1 expires the
  // in-frame with stamp 0, and stamp 2 expires the one with stamp 1. Neither in-frame was ever
  // fetched, so the consumed mark comes from this purge.
  ASSERT_TRUE(PurgeOutFrameCache(Movie()));
  EXPECT_EQ(1, FindInFrameCacheNode(Movie(), &owner, 0)->fcn_Consumed);
  EXPECT_EQ(1, FindInFrameCacheNode(Movie(), &owner, kFrame)->fcn_Consumed);  // the second leaver had stamp 2
  PurgeInFrameCache(Movie(), 0);
  EXPECT_EQ(0, FrameCaches().sb_InFrameCount);
}

TEST_F(CacheTest, RecycledInFramesKeepTheirBitmapOnlyWhenSizeAndFormatMatch) {
  GetFrameCacheSettings().noUseDynamicFrameCacheMemoryManagement = 0;
  int owner = 0;
  struct Case {
    int width, height, bitCount;
    bool keepsBitmap;
  } cases[] = {{8, 8, 24, true}, {12, 8, 24, false}, {8, 8, 32, false}};
  for (const Case& c : cases) {
    ClearInFrameCache();
    BITMAPINFOHEADER* first = MakeFrame(8, 8, 24, 1);
    PutInFrameIntoCache(Movie(), &owner, first, 0, 0, 0);
    FreeFrame(first);
    // The fetch marks the frame as consumed. Without it the purge would leave the frame in the
    // cache and the free list would stay empty.
    GetInFrameFromCache(Movie(), &owner, 0);
    PurgeInFrameCache(Movie(), 0);
    ASSERT_EQ(1, FrameCaches().sb_FreeInCount);
    BITMAPINFOHEADER* kept = NodeAt(&FrameCaches().sb_FreeInFrames, 0)->fcn_Bitmap;
    BITMAPINFOHEADER* next = MakeFrame(c.width, c.height, c.bitCount, 99);
    FrameCacheNode* node = PutInFrameIntoCache(Movie(), &owner, next, kFrame, 0, 0);
    FreeFrame(next);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(0, FrameCaches().sb_FreeInCount);
    // The addresses are compared for the matching case alone, since a newly allocated bitmap may
    // happen to land where a released one was.
    if (c.keepsBitmap) EXPECT_EQ(kept, node->fcn_Bitmap);
    EXPECT_EQ(c.bitCount, node->fcn_Bitmap->biBitCount);
    EXPECT_EQ(c.width, node->fcn_Bitmap->biWidth);
    EXPECT_EQ(99, FirstByte(GetInFrameFromCache(Movie(), &owner, kFrame)));
  }
}

TEST_F(CacheTest, AnInFrameWithoutABitmapIsRefusedWithoutTouchingTheFreeList) {
  GetFrameCacheSettings().noUseDynamicFrameCacheMemoryManagement = 0;
  int owner = 0;
  BITMAPINFOHEADER* frame = MakeFrame(8, 8, 24, 1);
  PutInFrameIntoCache(Movie(), &owner, frame, 0, 0, 0);
  FreeFrame(frame);
  GetInFrameFromCache(Movie(), &owner, 0);
  PurgeInFrameCache(Movie(), 0);
  ASSERT_EQ(1, FrameCaches().sb_FreeInCount);
  // The refusal comes before a node is taken from the free list, so the recycled node is still
  // there for the next frame.
  EXPECT_EQ(nullptr, PutInFrameIntoCache(Movie(), &owner, nullptr, 0, 0, 0));
  EXPECT_EQ(1, FrameCaches().sb_FreeInCount);
  EXPECT_EQ(0, FrameCaches().sb_InFrameCount);
}

TEST_F(CacheTest, TheDisplayTickPaintsEachFrameOnceAndReportsAnOverloadWithOneBeep) {
  WNDCLASS wc{};
  // A window class stays registered for the whole process and registering it twice fails, so a
  // repeated run has to find the existing one.
  if (!GetClassInfo(nullptr, "CacheTestMainFrame", &wc)) {
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CacheTestMainFrame";
    RegisterClass(&wc);
  }
  // The beep request arrives as a message to this window. The window belongs to the test's thread,
  // so the message can be read from this thread's queue further down.
  stage_.mainFrame = CreateWindowEx(0, "CacheTestMainFrame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
  GetFrameCacheSettings().beepOnCacheFaults = 1;
  RenderFrames(Movie(), 0, 3);
  EXPECT_EQ(-1, Painted()) << "a frame rendered into the cache is not painted yet";
  std::vector<int> painted;
  const auto show = [&](int32_t position) {
    ShowPlaybackFrame(Movie(), position);
    // Reading the painted frame resets it to -1, so each entry tells what this one call painted,
    // and -1 means that it painted nothing.
    painted.push_back(Painted());
  };
  show(0);
  show(100);  // the same frame again
  show(kFrame);
  EXPECT_EQ((std::vector<int>{0, -1, 1}), painted);
  EXPECT_FALSE(IsFrameCacheOverloaded());
  // Frame 7 is missing twice: the newest frame stands in, shown once.
  show(7 * kFrame);
  show(7 * kFrame);
  EXPECT_TRUE(IsFrameCacheOverloaded());
  EXPECT_EQ((std::vector<int>{0, -1, 1, 2, -1}), painted);
  int beeps = 0;
  MSG m;
  // PM_REMOVE takes each message out of the queue. Without it the loop would see the same message
  // forever.
  while (PeekMessage(&m, stage_.mainFrame, kCacheFaultBeepMessage, kCacheFaultBeepMessage, PM_REMOVE)) {
    ++beeps;
    EXPECT_EQ(1000u, m.wParam);
    EXPECT_EQ(100, m.lParam);
  }
  EXPECT_EQ(1, beeps);
  std::string log = Log();
  size_t first = log.find("OverLoad ");
  ASSERT_NE(std::string::npos, first);
  // The search text has to match the logged line exactly, its spacing included.
  EXPECT_NE(std::string::npos, log.find(" not fou nd---------", first));
  // Searching from one past the first hit finds a second entry: both misses are logged, although
  // there is a single beep.
  EXPECT_NE(std::string::npos, log.find("OverLoad ", first + 1));
  // Recovery once more than the preload count of frames lies ahead.
  GetFrameCacheSettings().numberOfPreLoadFrames = 3;
  // With frames 0 to 2 cached there cannot be more than three ahead, so the overload stays. Once
  // frames 3 and 4 are added, frames 1 to 4 lie ahead of position 0, and four exceeds the preload
  // count of three.
  UpdateFrameCacheOverload(Movie(), 0);
  EXPECT_TRUE(IsFrameCacheOverloaded());
  RenderFrames(Movie(), 3, 2);
  UpdateFrameCacheOverload(Movie(), 0);
  EXPECT_FALSE(IsFrameCacheOverloaded());
  JxDestroyThreadWindows();
}

TEST_F(CacheTest, PreloadRendersTheFirstFramesOnceWithStampsFromZero) {
  stage_.playUnitState = PLAYUNIT_STATE_PREPARED;
  GetFrameCacheSettings().numberOfPreLoadFrames = 4;
  RenderFrames(Movie(), 12, 1);  // already there: not rendered again
  ClearOutFrameCache();
  RenderFrames(Movie(), 12, 1);
  Rendered();
  PreloadOutFrameCache(Movie(), 10 * kFrame);
  // Four frames from frame 10 on are wanted, and frame 12 is already cached, so three are
  // rendered.
  EXPECT_EQ((std::vector<int32_t>{10 * kFrame, 11 * kFrame, 13 * kFrame}), Rendered());
  EXPECT_EQ(CACHEFLAG_PRELOAD_BEGUN, FrameCaches().sb_CacheFlags.load());
  EXPECT_EQ(0, FindOutFrameCacheNode(Movie(), 10 * kFrame)->fcn_OutRenderStamp);
  // Frame 12 had taken stamp 0 before the preload, yet frame 10 gets 0 as well, so preloading
  // restarts the count. The skipped frame uses up no stamp, which leaves 2 for frame 13.
  EXPECT_EQ(2, FindOutFrameCacheNode(Movie(), 13 * kFrame)->fcn_OutRenderStamp);
  // Without a play unit nothing is preloaded.
  stage_.playUnitState = -1;
  PreloadOutFrameCache(Movie(), 0);
  EXPECT_TRUE(Rendered().empty());
}

TEST_F(CacheTest, StoringAndShowingOnTwoThreadsKeepsTheListsWhole) {
  GetFrameCacheSettings().noUseDynamicFrameCacheMemoryManagement = 0;
  std::atomic<bool> done{false};
  std::thread ticker([&] {
    int position = 0;
    while (!done) {
      GetOutFrameFromCache(Movie(), position);
      PurgeOutFrameCache(Movie());
      // The ticker wraps at frame 200 while the other thread stores up to frame 399, so it meets
      // hits, misses and frames already purged.
      position = (position + kFrame) % (200 * kFrame);
    }
  });
  int owner = 0;
  BITMAPINFOHEADER* source = MakeFrame(8, 8, 24, 3);
  for (int f = 0; f < 400; ++f) {
    BITMAPINFOHEADER* frame = MakeFrame(8, 8, 24, static_cast<uint8_t>(f));
    PutOutFrameIntoCache(Movie(), frame, f * kFrame);
    // The cache keeps its own copy of the picture, so the source can be freed right after storing.
    FreeFrame(frame);
    PutInFrameIntoCache(Movie(), &owner, source, f * kFrame, 0, 0);
    GetInFrameFromCache(Movie(), &owner, f * kFrame);
    PurgeInFrameCache(Movie(), 0);
  }
  FreeFrame(source);
  done = true;
  // Joining first lets the counters and lists be read without a lock, and keeps the locals the
  // ticker captured by reference alive until it ends.
  ticker.join();
  // A purge stops at five frames, so the count cannot end below that. How far above it ends
  // depends on how the two threads interleaved.
  EXPECT_GE(FrameCaches().sb_OutFrameCount, 5);
  int counted = 0;
  for (MinNode* n = GetHead(&FrameCaches().sb_OutFrameCache); n; n = GetSucc(n)) ++counted;
  EXPECT_EQ(FrameCaches().sb_OutFrameCount, counted);
}

// The display tick paints a cached frame holding the out-frame cache's lock,
// while a render on another thread holds the engine mutex and is about to
// store its frame in that cache: the paint must not need the engine mutex.
TEST_F(CacheTest, TheDisplayTickPaintsWhileARenderHoldsTheEngineMutex) {
  RenderFrames(Movie(), 0, 3);
  // The mutex is taken before the tick thread starts, so the paint has no chance to slip in ahead
  // of it.
  ASSERT_TRUE(LockMsgCriticalSection(GetEngineMutex(), __FILE__, __LINE__));
  std::atomic<bool> shown{false};
  std::thread tick([&] {
    ShowPlaybackFrame(Movie(), kFrame);
    shown = true;
  });
  const bool paintedMeanwhile = jxtest::WaitFor("the display tick to paint", [&] { return shown.load(); });
  // The render goes on and stores its frame.
  RenderFrameIntoCache(Movie(), 5 * kFrame);
  // The mutex is released before the join. A tick that did wait for it could then finish, and the
  // test would report a failure instead of hanging.
  UnlockMsgCriticalSection(GetEngineMutex());
  tick.join();
  // The result is checked after the join, so a failed expectation cannot leave the thread running.
  EXPECT_TRUE(paintedMeanwhile) << "the paint waited for the render";
  EXPECT_EQ(1, Painted());
  EXPECT_EQ(5, FirstByte(GetOutFrameFromCache(Movie(), 5 * kFrame)));
}

}  // namespace
