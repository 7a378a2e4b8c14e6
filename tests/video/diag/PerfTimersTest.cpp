// The performance timer tree: registration from the table, on demand and by
// display mode, accumulation per frame, and the notices the monitor gets.
#include "video/diag/PerfTimers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/MinList.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"

namespace {

// Runs the process-wide stopwatch tree through registration, measurement, removal and release, and
// checks the outcome through its global PT_ pointers, its nodes and the window messages it posts.
// A node holds the address of its PT_ variable and not the stopwatch itself, so names and parents
// are read by going through that variable. The fixture empties the tree before and after each
// test, because timers left behind would change the next test's counts. The tests then register
// either the fourteen static timers or the whole table of 124, and start and stop single timers
// inside or outside a frame.
PerfTimerNode* AsNode(MinNode* n) { return reinterpret_cast<PerfTimerNode*>(n); }

// "name(child,child(...))" of a list, for comparing shapes.
std::string Shape(MinList* list) {
  std::string text;
  for (MinNode* n = GetHead(list); n; n = GetSucc(n)) {
    PerfTimerNode* node = AsNode(n);
    if (!text.empty()) text += ",";
    text += (*node->ptn_Variable)->GetName();
    // A missing child list and an empty one both print as a leaf, so brackets appear only where a
    // child really exists.
    if (node->ptn_Children && GetHead(node->ptn_Children)) text += "(" + Shape(node->ptn_Children) + ")";
  }
  return text;
}

// Takes the notices out of the queue while counting, so a second call sees only those posted since
// the first. The window must belong to the calling thread, as PeekMessage reads no other thread's
// queue.
int CountAddedNotices(HWND hwnd) {
  int count = 0;
  MSG m;
  while (PeekMessage(&m, hwnd, WM_PERFTIMER_ADDED, WM_PERFTIMER_ADDED, PM_REMOVE)) ++count;
  return count;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class PerfTimers : public testing::Test {
 protected:
  void SetUp() override { FreeAllPerformanceTimers(); }
  void TearDown() override {
    // The monitor window is unset first, so that nothing is posted to it once the thread's windows
    // are destroyed.
    SetPerformanceMonitorWindow(nullptr);
    FreeAllPerformanceTimers();
    // Registering the whole table leaves the mode at "all", and freeing the timers is not relied
    // on to put it back.
    SetPerformanceTimerDisplayMode(PERFTIMER_DISPLAY_DYNAMIC_ADD);
    JxDestroyThreadWindows();
  }
  HWND MakeMonitorStandIn() {
    WNDCLASS wc{};
    // The window class outlives the window of a single test, so it is registered only when the
    // lookup does not find it.
    if (!GetClassInfo(nullptr, "PerfTimersTestWnd", &wc)) {
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "PerfTimersTestWnd";
      RegisterClass(&wc);
    }
    return CreateWindowEx(0, "PerfTimersTestWnd", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
};

TEST_F(PerfTimers, StartUpRegistersTheFourteenStaticTimersAsATree) {
  RegisterStaticPerformanceTimers();
  EXPECT_EQ(14, CountPerformanceTimers());
  // Depth runs to five levels, for example One Frame, DrawBMP/AVI, PrepareGBuff, GetVideoFrame,
  // FrameRead. Siblings must also keep this order.
  EXPECT_EQ(
      "One Frame(DrawBMP/AVI(PrepareGBuff(GetVideoFrame(FrameRead,Decompress),YUY2 Restore,Source Deinterlace,"
      "MoveZoomRot,DoSingleFX),Mix,PaintVideo(PaintVideo Prepare,PaintVideo Direct)))",
      Shape(GetPerformanceTimerRoots()));
  // This timer is not one of the static ones, so its variable stays null until something starts it
  // with the create argument set.
  EXPECT_EQ(nullptr, PT_StretchYUY2);
  ASSERT_NE(nullptr, PT_PaintVideoDirect);
  PerfTimerNode* node = FindPerformanceTimerNode(PT_PaintVideoDirect);
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(-1, node->ptn_TreeIndex);
  EXPECT_EQ(PT_PaintVideo, *node->ptn_Parent->ptn_Variable);
}

TEST_F(PerfTimers, TheWholeTableHoldsEveryRowWithItsParent) {
  EXPECT_EQ(124, kPerfTimerTableSize);
  RegisterAllPerformanceTimers();
  EXPECT_EQ(124, CountPerformanceTimers());
  EXPECT_EQ(PERFTIMER_DISPLAY_ALL, GetPerformanceTimerDisplayMode());
  // The two cache stages each have their own copy stopwatch.
  ASSERT_NE(PT_OutCacheBitmapCopy2Cache, PT_InCacheBitmapCopy2Cache);
  EXPECT_EQ(PT_OutCache, *FindPerformanceTimerNode(PT_OutCacheBitmapCopy2Cache)->ptn_Parent->ptn_Variable);
  EXPECT_EQ(PT_InCache, *FindPerformanceTimerNode(PT_InCacheBitmapCopy2Cache)->ptn_Parent->ptn_Variable);
  int roots = 0;
  // Only the top level is walked here. With 21 roots among 124 timers, the other 103 must hang
  // below a parent.
  for (MinNode* n = GetHead(GetPerformanceTimerRoots()); n; n = GetSucc(n)) ++roots;
  EXPECT_EQ(21, roots);
  EXPECT_STREQ("One Frame", (*AsNode(GetHead(GetPerformanceTimerRoots()))->ptn_Variable)->GetName());
}

TEST_F(PerfTimers, LongNamesAreCutAfterTwentyCharacters) {
  struct Case {
    // The address is stored and not the stopwatch, since the table of cases is built before
    // registration, while the variables are still null.
    CStopWatch** variable;
    const char* shown;
  } cases[] = {
      {&PT_DVRealtimeTransmitFrame, "DV Realtime Transmit"},
      {&PT_CommercialFrameAnalysis, "Commercial Frame Ana"},
      {&PT_MTPWaitForFreeLink, "MTP: Wait for free L"},
      {&PT_JxVideoModeShowFrame, "JxVideoMode ShowFram"},
      {&PT_OneFrame, "One Frame"},
  };
  RegisterAllPerformanceTimers();
  for (const Case& c : cases) {
    ASSERT_NE(nullptr, *c.variable);
    EXPECT_STREQ(c.shown, (*c.variable)->GetName());
  }
}

TEST_F(PerfTimers, StartingAnUnregisteredTimerWithCreateMakesItARootAndRunsIt) {
  // Without the create argument, starting an unregistered timer does nothing and leaves the
  // variable null.
  StartPerformanceTimer(&PT_PrepCacheFrame, false, false);
  EXPECT_EQ(nullptr, PT_PrepCacheFrame);
  StartPerformanceTimer(&PT_PrepCacheFrame, true, false);
  ASSERT_NE(nullptr, PT_PrepCacheFrame);
  EXPECT_TRUE(PT_PrepCacheFrame->IsRunning());
  PerfTimerNode* node = FindPerformanceTimerNode(PT_PrepCacheFrame);
  ASSERT_NE(nullptr, node);
  EXPECT_EQ(nullptr, node->ptn_Parent);
  EXPECT_EQ(1, node->ptn_Dynamic);
  StopPerformanceTimer(&PT_PrepCacheFrame, false);
  EXPECT_FALSE(PT_PrepCacheFrame->IsRunning());
  // No frame is running, so the stop closes a sample at once.
  EXPECT_EQ(1, PT_PrepCacheFrame->GetSampleCount());
  // A variable that is no table row stays empty.
  CStopWatch* loose = nullptr;
  StartPerformanceTimer(&loose, true, false);
  EXPECT_EQ(nullptr, loose);
  // The variable is still null here, and stopping it has to be harmless.
  StopPerformanceTimer(&loose, true);
}

TEST_F(PerfTimers, TheMonitorHearsOfEachNewTimerOnceOnly) {
  HWND monitor = MakeMonitorStandIn();
  ASSERT_NE(nullptr, monitor);
  SetPerformanceMonitorWindow(monitor);
  RegisterStaticPerformanceTimers();
  EXPECT_EQ(14, CountAddedNotices(monitor));
  // These timers already have their nodes, so neither the repeated bulk registration nor the
  // single one may post again.
  RegisterStaticPerformanceTimers();
  RegisterPerformanceTimer(nullptr, &PT_OneFrame, "One Frame", 0);
  EXPECT_EQ(0, CountAddedNotices(monitor));
  StartPerformanceTimer(&PT_Encode, true, false);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, monitor, WM_PERFTIMER_ADDED, WM_PERFTIMER_ADDED, PM_REMOVE));
  // The notice carries the node's address in lParam, which lets the monitor add exactly that
  // timer.
  EXPECT_EQ(FindPerformanceTimerNode(PT_Encode), reinterpret_cast<PerfTimerNode*>(m.lParam));
  EXPECT_TRUE(IsPerformanceTimerNode(reinterpret_cast<PerfTimerNode*>(m.lParam)));
  // A notice may outlive its node: the monitor checks before it reads.
  RemoveDynamicPerformanceTimers();
  // The message still holds the old address after the node is gone. It may be handed to the check,
  // but not read through.
  EXPECT_FALSE(IsPerformanceTimerNode(reinterpret_cast<PerfTimerNode*>(m.lParam)));
}

TEST_F(PerfTimers, DynamicAddKeepsTheStaticTimersAndTheOthersReturnOnFirstUse) {
  RegisterAllPerformanceTimers();
  RemoveDynamicPerformanceTimers();
  EXPECT_EQ(14, CountPerformanceTimers());
  EXPECT_EQ(PERFTIMER_DISPLAY_DYNAMIC_ADD, GetPerformanceTimerDisplayMode());
  // Removal also nulls the variables of the 110 timers it drops, which is what lets a later start
  // with create bring them back.
  EXPECT_EQ(nullptr, PT_FillDestBuffer);
  EXPECT_EQ(nullptr, PT_OutCacheBitmapCreate);
  EXPECT_EQ(nullptr, PT_FrameExportTotal);
  ASSERT_NE(nullptr, PT_MoveZoomRot);
  StartPerformanceTimer(&PT_FillDestBuffer, true, false);
  StopPerformanceTimer(&PT_FillDestBuffer, false);
  ASSERT_NE(nullptr, PT_FillDestBuffer);
  // The returning timer takes its place below its parent from the table, which is static and so
  // still registered.
  EXPECT_EQ(PT_MoveZoomRot, *FindPerformanceTimerNode(PT_FillDestBuffer)->ptn_Parent->ptn_Variable);
  EXPECT_EQ(15, CountPerformanceTimers());
}

TEST_F(PerfTimers, StagesThatRunSeveralTimesInAFrameCountAsOneSample) {
  RegisterStaticPerformanceTimers();
  for (int frame = 0; frame < 2; ++frame) {
    StartFrameTimer();
    // Three runs of at least 4 ms add up to one sample of at least 12 ms, so two frames give two
    // samples and not six.
    for (int object = 0; object < 3; ++object) {
      StartPerformanceTimer(&PT_GetVideoFrame, false, false);
      SleepMs(4);
      StopPerformanceTimer(&PT_GetVideoFrame, false);
    }
    StopFrameTimer();
  }
  EXPECT_EQ(2, PT_OneFrame->GetSampleCount());
  EXPECT_EQ(2, PT_GetVideoFrame->GetSampleCount());
  EXPECT_GE(PT_GetVideoFrame->GetLastMs(), 12.0);
  // A sleep may overrun on a busy machine, so the upper bound adds the general test deadline to
  // the 12 ms.
  EXPECT_LT(PT_GetVideoFrame->GetLastMs(), 12.0 + static_cast<double>(jxtest::DefaultDeadline().count()));
  EXPECT_GE(PT_OneFrame->GetLastMs(), PT_GetVideoFrame->GetLastMs());
  // Outside a frame each interval is a sample of its own.
  StartPerformanceTimer(&PT_GetVideoFrame, false, false);
  StopPerformanceTimer(&PT_GetVideoFrame, false);
  EXPECT_EQ(3, PT_GetVideoFrame->GetSampleCount());
}

TEST_F(PerfTimers, ATimerThatJoinsWhileItsParentRunsCountsWithinTheFrame) {
  RegisterStaticPerformanceTimers();
  StartFrameTimer();
  // The timer is created while One Frame is already running, so it has to join the open frame
  // instead of counting by itself.
  StartPerformanceTimer(&PT_StretchYUY2, true, false);
  SleepMs(3);
  StopPerformanceTimer(&PT_StretchYUY2, false);
  StartPerformanceTimer(&PT_StretchYUY2, true, false);
  SleepMs(3);
  StopPerformanceTimer(&PT_StretchYUY2, false);
  // Both intervals are held back until the frame stops, when they become one sample of at least 3
  // + 3 = 6 ms.
  EXPECT_EQ(0, PT_StretchYUY2->GetSampleCount());
  StopFrameTimer();
  EXPECT_EQ(1, PT_StretchYUY2->GetSampleCount());
  EXPECT_GE(PT_StretchYUY2->GetLastMs(), 6.0);
  EXPECT_LT(PT_StretchYUY2->GetLastMs(), 6.0 + static_cast<double>(jxtest::DefaultDeadline().count()));
}

TEST_F(PerfTimers, ResetEnableAndFreeReachEveryTimer) {
  RegisterStaticPerformanceTimers();
  StartPerformanceTimer(&PT_Mix, false, false);
  StopPerformanceTimer(&PT_Mix, false);
  EXPECT_EQ(1, PT_Mix->GetSampleCount());
  ResetAllPerformanceTimers();
  EXPECT_EQ(0, PT_Mix->GetSampleCount());
  EnableAllPerformanceTimers(false);
  StartPerformanceTimer(&PT_Mix, false, false);
  // The start was ignored while timers were disabled, so there is no interval to end and Stop
  // returns -1.0.
  EXPECT_EQ(-1.0, PT_Mix->Stop());
  EXPECT_FALSE(PT_Decompress->IsEnabled());
  EnableAllPerformanceTimers(true);
  EXPECT_TRUE(PT_Decompress->IsEnabled());
  FreeAllPerformanceTimers();
  EXPECT_EQ(0, CountPerformanceTimers());
  EXPECT_EQ(nullptr, PT_OneFrame);
  EXPECT_EQ(nullptr, PT_Mix);
  EXPECT_EQ(nullptr, GetHead(GetPerformanceTimerRoots()));
}

TEST_F(PerfTimers, RemovalWhileAnotherThreadMeasuresIsSafe) {
  RegisterAllPerformanceTimers();
  std::thread render([] {
    for (int i = 0; i < 2000; ++i) {
      StartFrameTimer();
      // The create argument is needed because the other thread may have removed this timer since
      // the last pass.
      StartPerformanceTimer(&PT_FillDestBuffer, true, false);
      StopPerformanceTimer(&PT_FillDestBuffer, false);
      StopFrameTimer();
    }
  });
  // Each pass drops 110 timers and registers them again while the render thread keeps measuring
  // with one of them.
  for (int i = 0; i < 200; ++i) {
    RemoveDynamicPerformanceTimers();
    RegisterAllPerformanceTimers();
  }
  render.join();
  // The last step of the loop registered the whole table, and a late start on the render thread
  // finds its timer present, so the count is exact.
  EXPECT_EQ(124, CountPerformanceTimers());
}

}  // namespace
