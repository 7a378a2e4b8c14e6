// main() of every test binary: each test runs with its own empty JXSTUDIO_HOME,
// which holds its documents folder as well.
#include <gtest/gtest.h>

#include "platform/win/MmTimer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class FreshHomeListener : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    timersAtStart_ = CountMmTimers();
    std::string pattern = (std::filesystem::temp_directory_path() / "jxtest-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
      home_ = made;
      setenv("JXSTUDIO_HOME", made, 1);
      // The user's documents folder, where movies and exports start, is the
      // test's too.
      const std::string documents = home_ + "/Documents";
      std::filesystem::create_directories(documents);
      setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    }
  }
  void OnTestEnd(const testing::TestInfo& test) override {
    // A timer left running fires into the next test, on another thread, while
    // that test changes its environment: the run fails on the test that left it.
    if (const UINT timers = CountMmTimers(); timers > timersAtStart_) {
      std::fprintf(stderr, "[ LEFT TIMER ] %s.%s left %u multimedia timer(s) running\n", test.test_suite_name(),
                   test.name(), timers - timersAtStart_);
      leftTimers_ = true;
    }
    // A callback whose timer was killed from the callback itself (a playback
    // stopped from its timer) may still be on its way out: it must not read
    // the environment while the next test changes it.
    if (!WaitForMmTimerCallback(30000)) {
      std::fprintf(stderr, "[ LEFT TIMER ] %s.%s left a multimedia timer callback running\n", test.test_suite_name(),
                   test.name());
      leftTimers_ = true;
    }
    if (!home_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(home_, ec);
      home_.clear();
    }
  }

  bool LeftTimers() const { return leftTimers_; }

 private:
  std::string home_;
  UINT timersAtStart_ = 0;
  bool leftTimers_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // The tests are written for the PAL standard, which the program takes
  // from the user's locale: one without a country keeps every machine alike.
  setenv("LC_ALL", "C.UTF-8", 1);
  testing::InitGoogleTest(&argc, argv);
  auto* home = new FreshHomeListener;
  testing::UnitTest::GetInstance()->listeners().Append(home);
  const int result = RUN_ALL_TESTS();
  return result != 0 ? result : (home->LeftTimers() ? 1 : 0);
}
