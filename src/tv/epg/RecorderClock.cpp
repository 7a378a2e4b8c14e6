/*
 * Hands out the present time from a replaceable clock kept behind a lock.
 */
#include "tv/epg/RecorderClock.h"

#include <ctime>
#include <functional>
#include <mutex>
#include <utility>

namespace {

std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}

std::function<time_t()>& Clock() {
  static std::function<time_t()> clock;
  return clock;
}

}  // namespace

CTime JxRecorderNow() {
  // Copied under the lock but called after its release, so a clock function may itself call
  // JxSetRecorderClock without deadlock.
  std::function<time_t()> clock;
  {
    std::lock_guard<std::mutex> hold(ClockLock());
    clock = Clock();
  }
  return clock ? CTime(clock()) : CTime::GetCurrentTime();
}

void JxSetRecorderClock(std::function<time_t()> clock) {
  std::lock_guard<std::mutex> hold(ClockLock());
  Clock() = std::move(clock);
}
