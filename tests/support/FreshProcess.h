// A test body run in a process of its own (a death test's child started
// afresh): what earlier tests of this process left behind cannot reach it,
// and its assertions' failures make the test fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace jxtest {

// The child reports nothing through the test's listeners, and only what it
// wrote to its error output is shown when it fails: the failed checks go
// there before it ends.
inline void TellFailuresOfThisProcess() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!test) return;
  const ::testing::TestResult* result = test->result();
  for (int i = 0; i < result->total_part_count(); ++i) {
    const ::testing::TestPartResult& part = result->GetTestPartResult(i);
    if (!part.failed()) continue;
    std::fprintf(stderr, "%s:%d: Failure\n%s\n", part.file_name() ? part.file_name() : "(unknown file)",
                 part.line_number(), part.message());
  }
  std::fflush(stderr);
}

inline void InFreshProcess(void (*body)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        TellFailuresOfThisProcess();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace jxtest
