// Waiting in a test: for a condition, never for a fixed time. The condition is
// polled until it holds or a generous deadline passes; the deadline is
// stretched under the sanitizers, so a busy two-core machine still passes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace jxtest {

// How much longer everything takes in this build: the sanitizers slow code
// down by several times, and the thread checks most.
#if defined(__SANITIZE_THREAD__)
#define JXTEST_SLOWDOWN 6
#define JXTEST_THREAD_CHECKED 1
#elif defined(__SANITIZE_ADDRESS__)
#define JXTEST_SLOWDOWN 3
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define JXTEST_SLOWDOWN 6
#define JXTEST_THREAD_CHECKED 1
#elif __has_feature(address_sanitizer)
#define JXTEST_SLOWDOWN 3
#endif
#endif
#ifndef JXTEST_SLOWDOWN
#define JXTEST_SLOWDOWN 1
#endif
constexpr int SlowdownFactor() { return JXTEST_SLOWDOWN; }
#ifndef JXTEST_THREAD_CHECKED
#define JXTEST_THREAD_CHECKED 0
#endif
// Whether the thread checks are built in; they report on their own any two
// locks a process takes in both orders.
constexpr bool ThreadChecked() { return JXTEST_THREAD_CHECKED != 0; }

// The default wait: long enough that only a real fault reaches it.
inline std::chrono::milliseconds DefaultDeadline() {
  return std::chrono::milliseconds(30000 * SlowdownFactor());
}

// Polls `condition` (after running `between` each round, for instance a
// message pump) until it holds or `deadline` passes. Answers whether it held.
inline bool PollUntil(const std::function<bool()>& condition, const std::function<void()>& between = {},
                      std::chrono::milliseconds deadline = DefaultDeadline()) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (between) between();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Polls until `condition` holds; on time-out, the test fails with what was
// awaited and what `seen` describes of the state at the end.
inline ::testing::AssertionResult WaitFor(const std::string& awaited, const std::function<bool()>& condition,
                                          const std::function<std::string()>& seen = {},
                                          const std::function<void()>& between = {},
                                          std::chrono::milliseconds deadline = DefaultDeadline()) {
  if (PollUntil(condition, between, deadline)) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure()
                 << "waited " << deadline.count() << " ms for: " << awaited;
  if (seen) failure << "; seen: " << seen();
  return failure;
}

}  // namespace jxtest
