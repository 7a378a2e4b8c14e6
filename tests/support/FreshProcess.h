// A test body run in a process of its own (a death test's child started
// afresh): what earlier tests of this process left behind cannot reach it,
// and its assertions' failures make the test fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace jxtest {

inline void InFreshProcess(void (*body)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace jxtest
