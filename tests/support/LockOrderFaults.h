// Records the lock-order faults of the calling thread instead of aborting,
// for the life of a scope: a test takes locks in a wrong order and checks
// that the checker named both.
#pragma once

#include "platform/win/LockRank.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jxtest {

struct LockOrderFault {
  std::string held;
  std::string taken;
  bool operator==(const LockOrderFault&) const = default;
};

class LockOrderFaultRecorder {
 public:
  LockOrderFaultRecorder() {
    std::lock_guard hold(Lock());
    State().thread = std::this_thread::get_id();
    State().faults.clear();
    previous_ = SetLockOrderFaultHook(&Record);
  }
  ~LockOrderFaultRecorder() { SetLockOrderFaultHook(previous_); }
  LockOrderFaultRecorder(const LockOrderFaultRecorder&) = delete;
  LockOrderFaultRecorder& operator=(const LockOrderFaultRecorder&) = delete;

  std::vector<LockOrderFault> Faults() const {
    std::lock_guard hold(Lock());
    return State().faults;
  }

 private:
  struct Recorded {
    std::thread::id thread;
    std::vector<LockOrderFault> faults;
  };
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static Recorded& State() {
    static Recorded state;
    return state;
  }
  static void Record(const char* held, LockRank, const char* taken, LockRank) {
    std::lock_guard hold(Lock());
    // Faults of other threads are not this test's.
    if (std::this_thread::get_id() == State().thread) State().faults.push_back({held, taken});
  }

  LockOrderFaultHook previous_ = nullptr;
};

}  // namespace jxtest
