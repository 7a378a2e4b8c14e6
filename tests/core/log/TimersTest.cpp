/*
 * Tests the stopwatch and the performance meters against a counter that is moved by hand, so the
 * durations are exact and no test has to wait. The fixture installs the fake reader, and a test
 * brackets each advance with Start and Stop before it checks the statistics. The reader is shared
 * by the process, so TearDown returns to the system's own.
 */
#include <gtest/gtest.h>

#include "core/log/PerfCounter.h"
#include "core/log/PerformanceMeter.h"
#include "core/log/StopWatch.h"

namespace {

// A counter at the system's frequency (the meters read it once per process)
// that the test moves by hand.
int64_t timersFakeCounterNow = 0;
int64_t timersFakeCounterFrequency = 0;
int64_t ReadTimersFakeCounter() { return timersFakeCounterNow; }
// Converts milliseconds to ticks: at a frequency of 10,000,000 per second, 3 ms adds 30,000. A
// fraction of a tick is dropped.
void AdvanceFakeCounterMs(double ms) { timersFakeCounterNow += static_cast<int64_t>(ms * static_cast<double>(timersFakeCounterFrequency) / 1000.0); }

}  // namespace

class TimersTest : public testing::Test {
 protected:
  void SetUp() override {
    // The system's reader must be active when the frequency is read on the next line, or a fake
    // one would be asked for its own.
    SetPerfCounterReader(nullptr, 0);
    timersFakeCounterFrequency = ReadPerfFrequency();
    // Starts five seconds in, so no start time in these tests is 0.
    timersFakeCounterNow = 5 * timersFakeCounterFrequency;
    SetPerfCounterReader(&ReadTimersFakeCounter, timersFakeCounterFrequency);
  }
  void TearDown() override { SetPerfCounterReader(nullptr, 0); }
};

TEST_F(TimersTest, NeverStoppedStopwatchReportsZeros) {
  CStopWatch watch("never stopped at all, a long name");
  // The name is cut to 20 characters.
  EXPECT_STREQ("never stopped at all", watch.GetName());
  EXPECT_EQ(0.0, watch.GetLastMs());
  EXPECT_EQ(0.0, watch.GetMinMs());
  EXPECT_EQ(0.0, watch.GetMaxMs());
  EXPECT_EQ(0.0, watch.GetAverageMs());
  // Stop without a running Start returns -1 and not 0, which could be a real measurement.
  EXPECT_EQ(-1.0, watch.Stop());
}

TEST_F(TimersTest, StopwatchKeepsLastMinMaxAverage) {
  CStopWatch watch("paint");
  for (double ms : {3.0, 1.0, 8.0}) {
    watch.Start();
    AdvanceFakeCounterMs(ms);
    EXPECT_DOUBLE_EQ(ms, watch.Stop());
  }
  EXPECT_EQ(-1.0, watch.Stop());  // a second stop adds nothing
  EXPECT_EQ(3, watch.GetSampleCount());
  EXPECT_DOUBLE_EQ(8.0, watch.GetLastMs());
  EXPECT_DOUBLE_EQ(1.0, watch.GetMinMs());
  EXPECT_DOUBLE_EQ(8.0, watch.GetMaxMs());
  // (3 + 1 + 8) / 3 = 4.
  EXPECT_DOUBLE_EQ(4.0, watch.GetAverageMs());
  watch.Start();
  AdvanceFakeCounterMs(2);
  // The elapsed time can be read while the watch is still running.
  EXPECT_DOUBLE_EQ(2.0, watch.GetElapsedMs());
  watch.Reset();  // stops first, then clears
  EXPECT_EQ(0, watch.GetSampleCount());
  EXPECT_EQ(0.0, watch.GetAverageMs());
  // While the watch is disabled Start has no effect, so Stop finds nothing running.
  watch.SetEnabled(false);
  watch.Start();
  EXPECT_EQ(-1.0, watch.Stop());
  EXPECT_EQ(0.0, watch.GetElapsedMs());
}

TEST_F(TimersTest, AccumulatedPairsMakeOneSample) {
  CStopWatch watch;
  watch.BeginAccumulate();
  watch.Start();
  AdvanceFakeCounterMs(3);
  watch.Stop();
  AdvanceFakeCounterMs(50);  // between the pairs: not counted
  watch.Start();
  AdvanceFakeCounterMs(4);
  watch.Stop();
  // Inside the bracket the pairs add up without making a sample; EndAccumulate turns the total of
  // 3 + 4 = 7 ms into one.
  EXPECT_EQ(0, watch.GetSampleCount());
  watch.EndAccumulate();
  EXPECT_EQ(1, watch.GetSampleCount());
  EXPECT_DOUBLE_EQ(7.0, watch.GetLastMs());
}

TEST_F(TimersTest, MeterPublishesWindowsAndCountsRate) {
  CPerformanceMeter single(1);
  EXPECT_EQ(-1.0f, single.Stop());
  single.Start();
  AdvanceFakeCounterMs(5);
  EXPECT_FLOAT_EQ(5.0f, single.Stop());
  EXPECT_TRUE(single.IsWindowComplete());
  EXPECT_FLOAT_EQ(5.0f, single.GetWindowAverage());

  CPerformanceMeter meter(3);
  for (double ms : {2.0, 4.0, 9.0}) {
    meter.Start();
    AdvanceFakeCounterMs(ms);
    meter.Stop();
    // Fills each round up to 100 ms, so the starts are evenly spaced whatever the measured time.
    AdvanceFakeCounterMs(100 - ms);
  }
  EXPECT_TRUE(meter.IsWindowComplete());
  // The window of three is full: (2 + 4 + 9) / 3 = 5.
  EXPECT_FLOAT_EQ(5.0f, meter.GetWindowAverage());
  EXPECT_FLOAT_EQ(2.0f, meter.GetWindowMin());
  EXPECT_FLOAT_EQ(9.0f, meter.GetWindowMax());
  // Starts every 100 ms: after more than a second the rate is about 10 per second.
  for (int i = 0; i < 12; ++i) {
    meter.Start();
    AdvanceFakeCounterMs(1);
    meter.Stop();
    AdvanceFakeCounterMs(99);
  }
  EXPECT_NEAR(10.0f, meter.GetRate(), 1.0f);
}

TEST_F(TimersTest, AsynchMetersAreRegisteredByName) {
  int32_t before = GetAsynchPerformanceMeterCount();
  // Some meters are registered before any test makes one, so the later counts are compared with
  // this number and not with a fixed one.
  EXPECT_GE(before, 4);
  ASSERT_NE(nullptr, FindAsynchPerformanceMeter("ReadJpgAll"));
  EXPECT_EQ(25, FindAsynchPerformanceMeter("ReadJpgAll")->GetWindowLength());
  EXPECT_EQ("Video", FindAsynchPerformanceMeter("TTLRender")->GetGroupName());
  {
    // The constructor registers the meter and the end of the block removes it again, so neither
    // the count nor a search by name finds it afterwards.
    CAsynchPerformanceMeter local("Local", 2, "Test");
    EXPECT_EQ(before + 1, GetAsynchPerformanceMeterCount());
    local.Start();
    EXPECT_TRUE(local.WasStarted());
    EXPECT_NE(0u, local.GetStarterThreadId());
  }
  EXPECT_EQ(before, GetAsynchPerformanceMeterCount());
  EXPECT_EQ(nullptr, FindAsynchPerformanceMeter("Local"));
}
