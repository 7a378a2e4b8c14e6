/*
 * Tests the process monitor, which shows start-up steps in a window and logs when each one is
 * entered and left. The fixture points the global log at a file of its own and installs a factory
 * for fake windows, so a test can compare both the texts shown and the lines written. Just one
 * monitor can be open at a time, so a test opens it, reports steps, closes it and then reads the
 * log. A step's flags carry its depth in the hierarchy together with options for the window.
 */
#include "core/log/Logger.h"
#include "core/log/ProcessMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace process_monitor_test {

// Lives in the fixture and not in the fake window, because the monitor destroys its window on
// closing and the tests look at the results after that.
struct WindowLog {
  std::vector<std::string> texts;
  bool topmost = false;
  int topmostChanges = 0;
  bool destroyed = false;
};

class FakeStartupWindow : public ProcessMonitorWindow {
 public:
  explicit FakeStartupWindow(WindowLog* log) : log_(log) {}
  // Writes through the borrowed pointer, so the WindowLog must outlive the window.
  ~FakeStartupWindow() override { log_->destroyed = true; }
  void SetText(const char* text) override { log_->texts.push_back(text); }
  bool IsTopmost() override { return log_->topmost; }
  void SetTopmost(bool on) override {
    log_->topmost = on;
    ++log_->topmostChanges;
  }

 private:
  WindowLog* log_;
};

// The global log into the test's home folder at threshold 5; Read() hands
// back what was written so far.
class MonitorTest : public testing::Test {
 protected:
  void SetUp() override {
    file_ = (jxtest::HomeDir() / "monitor.log").string();
    GetGlobalLogger()->SetFileName(file_.c_str());
    level_ = GetLogLevel();
    SetLogLevel(5);
    // The factory captures the fixture, so it must not stay installed after the test.
    previous_ = SetProcessMonitorWindowFactory([this] { return std::make_unique<FakeStartupWindow>(&window_); });
  }
  void TearDown() override {
    // A test that stopped early may have left the monitor open. It is closed while window_ still
    // exists, as the fake's destructor writes to it.
    CloseProcessMonitorIfOpen();
    SetProcessMonitorWindowFactory(previous_);
    // Going through 0 drains the queue into this test's file before the log returns to its default
    // name.
    SetLogLevel(0);
    SetLogLevel(level_);
    GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
  }
  std::string Read() {
    // Stopping the writer writes what is queued.
    SetLogLevel(0);
    // The level has to come back up, or lines logged after a Read() would be dropped.
    SetLogLevel(5);
    return jxtest::ReadFileText(file_);
  }

  WindowLog window_;
  std::string file_;
  int level_ = 0;
  ProcessMonitorWindowFactory previous_;
};

}  // namespace process_monitor_test

using process_monitor_test::MonitorTest;

// With detail 0 the log stays empty even though the threshold of 5 lets lines through. A null
// message brings back the text given when the monitor was opened, which is why "Initializing..."
// appears twice.
TEST_F(MonitorTest, DetailZeroShowsStepsAndLogsNothing) {
  ASSERT_EQ(OpenProcessMonitor("StartMon", nullptr, "Initializing...", 0, 0), S_OK);
  EXPECT_EQ(ProcessMonitorMessage("Loading settings...", "App.cpp", 10, 0), S_OK);
  EXPECT_EQ(ProcessMonitorMessage(nullptr, nullptr, 0, 0), S_OK);
  EXPECT_EQ(CloseProcessMonitor(0), S_OK);
  EXPECT_EQ(Read(), "");
  EXPECT_EQ(window_.texts, (std::vector<std::string>{"Initializing...", "Loading settings...", "Initializing..."}));
  EXPECT_TRUE(window_.topmost);
  EXPECT_TRUE(window_.destroyed);
}

TEST_F(MonitorTest, DetailTwoTimesOnlyOuterSteps) {
  ASSERT_EQ(OpenProcessMonitor("StartMon", "Start", nullptr, 2, 0), S_OK);
  // 0x21 combines depth 1 with the flag that keeps the text out of the window. At detail 2 the
  // inner step is not logged, so "Start" stays open until "Second" arrives at the same depth.
  ProcessMonitorMessage("Inner", "Sub.cpp", 5, 0x21);
  ProcessMonitorMessage("Second", "App.cpp", 20, 0);
  CloseProcessMonitor(0);
  std::string text = Read();
  // The open and close lines carry a date and time; the step lines between them do not.
  std::regex expected(
      R"(\S+ \S+ StartMon: Open\r\n)"
      R"(StartMon: Enter - Start\r\n)"
      R"(StartMon: Leave - Start \(Time = \d+\.\d{3}s\)\r\n)"
      R"(StartMon: Enter - Second \(App\.cpp::20\)\r\n)"
      R"(StartMon: Leave - Second \(Time = \d+\.\d{3}s\)\r\n)"
      R"(\S+ \S+ StartMon: Close \(ProcessTime = \d+\.\d{3}s\) \r\n)");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  // The inner step's text was not shown (0x20).
  EXPECT_EQ(window_.texts, (std::vector<std::string>{"Start", "Second"}));
}

TEST_F(MonitorTest, DetailThreeOpensSkippedLevels) {
  ASSERT_EQ(OpenProcessMonitor(nullptr, "Start", nullptr, 7, PROCESS_MONITOR_NO_WINDOW), S_OK);
  // Jumps from depth 0 to 2. Depth 1 is filled with a "(skipped hierarchy)" entry, so each level
  // entered also has a matching leave, with one tab per depth.
  ProcessMonitorStep("Deep", nullptr, 0, 2);
  // Depth 6 leaves no line and does not end "Deep", even though the detail passed in is 7.
  ProcessMonitorStep("Ignored", nullptr, 0, 6);
  // Closes the open steps from the innermost outwards and marks the last line, so the log shows
  // that CloseProcessMonitor was not called.
  CloseProcessMonitorIfOpen();
  std::string text = Read();
  std::regex expected(
      R"(\S+ \S+ ProcessMonitor: Open\r\n)"
      R"(ProcessMonitor: Enter - Start\r\n)"
      R"(ProcessMonitor: Enter - \t\(skipped hierarchy\)\r\n)"
      R"(ProcessMonitor: Enter - \t\tDeep\r\n)"
      R"(ProcessMonitor: Leave - \t\tDeep \(Time = \d+\.\d{3}s\)\r\n)"
      R"(ProcessMonitor: Leave - \t\(skipped hierarchy\) \(Time = \d+\.\d{3}s\)\r\n)"
      R"(ProcessMonitor: Leave - Start \(Time = \d+\.\d{3}s\)\r\n)"
      R"(\S+ \S+ ProcessMonitor: Close \(ProcessTime = \d+\.\d{3}s\) ; manual Close was missing!\r\n)");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  EXPECT_TRUE(window_.texts.empty());  // opened without a window
}

TEST_F(MonitorTest, OneMonitorAtATime) {
  EXPECT_EQ(ProcessMonitorStep("x", nullptr, 0, 0), E_FAIL);
  EXPECT_EQ(CloseProcessMonitor(0), E_FAIL);
  // With no monitor open there is no time to report, and a negative number says so.
  EXPECT_LT(GetMonitorSeconds(0, 10), 0.0);
  ASSERT_EQ(OpenProcessMonitor("A", nullptr, nullptr, 1, 0), S_OK);
  // The second open fails and the first monitor stays as it was.
  EXPECT_EQ(OpenProcessMonitor("B", nullptr, nullptr, 1, 0), E_FAIL);
  EXPECT_TRUE(IsProcessMonitorOpen());
  CloseProcessMonitor(0);
  EXPECT_FALSE(IsProcessMonitorOpen());
}

TEST_F(MonitorTest, TopmostIsForcedOrToggled) {
  ASSERT_EQ(OpenProcessMonitor("A", "a", nullptr, 0, 0), S_OK);
  ProcessMonitorStep("b", nullptr, 0, 0);
  EXPECT_TRUE(window_.topmost);
  ProcessMonitorStep("c", nullptr, 0, 0);
  // Three texts were shown but the window was switched once, since a window that is already
  // topmost is left alone.
  EXPECT_EQ(window_.topmostChanges, 1);
  ProcessMonitorStep("d", nullptr, 0, PROCESS_MONITOR_TOGGLE_TOPMOST);
  EXPECT_FALSE(window_.topmost);
  // The two flags work independently: the window is switched back to topmost while its text
  // remains "d".
  ProcessMonitorStep("e", nullptr, 0, PROCESS_MONITOR_TOGGLE_TOPMOST | PROCESS_MONITOR_NO_TEXT);
  EXPECT_TRUE(window_.topmost);
  EXPECT_EQ(window_.texts.back(), "d");
}
