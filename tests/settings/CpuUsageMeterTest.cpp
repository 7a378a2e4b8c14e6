// The processor load from two samples of the system times: the share of the
// processors' time between them that was not idle, from a stand-in of the
// kernel's statistics file, and -1.0 when nothing can be read.
#include "settings/cpumeter/CpuUsageMeter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/Time.h"
#include "support/TestSupport.h"

namespace {

class CpuUsageMeterTest : public testing::Test {
 protected:
  void SetUp() override {
    stat_ = jxtest::ScratchDir("cpumeter") / "stat";
    JxSetSystemTimesSource(stat_.c_str());
  }
  void TearDown() override { JxSetSystemTimesSource(nullptr); }
  void Write(const std::string& firstLine) {
    std::ofstream(stat_) << firstLine << "\ncpu0 1 2 3 4 5 6 7 8\nintr 0\n";
  }
  std::filesystem::path stat_;
};

TEST_F(CpuUsageMeterTest, TheLoadIsTheShareOfTheTimeBetweenTwoSamplesThatWasNotIdle) {
  CCpuUsageMeter meter;
  //   user nice system idle iowait irq softirq steal
  Write("cpu  100 5 50 800 50 3 2 0 0 0");
  meter.GetCpuUsage();  // the sample the next one is measured against
  Write("cpu  160 5 70 1000 60 3 2 0 0 0");
  // Idle (with the waits for input and output) 210 ticks, kernel 20 and user 60 beside it.
  const double expected = (290.0 - 210.0) * 100.0 / 290.0;
  EXPECT_NEAR(meter.GetCpuUsage(), expected, 1e-6);
  // No time passed: no load, not a division by zero.
  EXPECT_EQ(meter.GetCpuUsage(), 0.0);
  // A second meter measures since the first one's sample.
  CCpuUsageMeter other;
  Write("cpu  160 5 70 1100 60 3 2 0 0 0");
  EXPECT_EQ(other.GetCpuUsage(), 0.0);  // all idle
  Write("cpu  260 5 70 1100 60 3 2 0 0 0");
  double usage = -5;
  ASSERT_TRUE(CCpuUsageMeter::GetSystemTimesUsage(&usage));
  EXPECT_EQ(usage, 100.0);
  EXPECT_FALSE(CCpuUsageMeter::GetSystemTimesUsage(nullptr));
}

TEST_F(CpuUsageMeterTest, NothingToReadAnswersMinusOne) {
  const std::string cases[] = {"", "intr 0 0", "cpu 1 2"};
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    Write(line);
    CCpuUsageMeter meter;
    EXPECT_EQ(meter.GetCpuUsage(), -1.0);
  }
  std::filesystem::remove(stat_);
  CCpuUsageMeter meter;
  EXPECT_EQ(meter.GetCpuUsage(), -1.0);
  double usage = 7;
  EXPECT_FALSE(CCpuUsageMeter::GetSystemTimesUsage(&usage));
}

TEST_F(CpuUsageMeterTest, TheKernelsOwnFiguresGiveAPercentage) {
  JxSetSystemTimesSource(nullptr);
  CCpuUsageMeter meter;
  meter.GetCpuUsage();
  const double usage = meter.GetCpuUsage();
  EXPECT_GE(usage, 0.0);
  EXPECT_LE(usage, 100.0);
  FILETIME creation{}, exit{}, kernel{}, user{};
  EXPECT_FALSE(GetProcessTimes(reinterpret_cast<HANDLE>(42), &creation, &exit, &kernel, &user));
}

}  // namespace
