// The ranks of the program's lock order and the checker that holds every
// thread to it (docs/architecture.md, Threads: the lock table). A lock gets its
// rank where it is made; a thread takes ranked locks only in rising rank.
//
// The checker keeps, per thread, the ranked locks it holds. A blocking take of
// a lock whose rank is below the highest rank held is a fault: it names both
// locks and aborts, or goes to the hook a test installs. Taking again a lock
// the thread holds is no fault, nor is a try (it cannot deadlock), which still
// counts as held. Unranked locks (LockRank::None) are not seen. The checker is
// built in when the build option JX_LOCK_ORDER_CHECK is on (test and checked
// builds); otherwise every call here does nothing.
#pragma once

#include <cstdint>

enum class LockRank : std::uint8_t {
  None = 0,
  SharedAudio = 10,     // the shared audio lock (program lock 10)
  VideoClock = 20,      // the video clock's tick
  Engine = 30,          // the engine mutex
  OutFrameCache = 40,   // the out-frame cache (program lock 9)
  VideoMode = 50,       // the video mode locks
  InFrameCache = 60,    // the in-frame cache (program lock 8)
  Reader = 70,          // the readers' locks
  ListAccess = 80,      // the model's list lock
  PaintTarget = 90,     // the drawing lock and the video output windows
  PlaybackEvents = 100  // the playback event queues
};

// True when the checker is built in.
bool LockOrderCheckBuilt();

// `lock` identifies the lock (its address); `name` is a static text.
// Before a blocking take: a fault when the rank is below the highest held.
void LockOrderWillTake(const void* lock, LockRank rank, const char* name);
// After any take that succeeded, a try included.
void LockOrderTaken(const void* lock, LockRank rank, const char* name);
// After a release; a lock the thread does not hold changes nothing.
void LockOrderLeft(const void* lock);
// The highest rank the calling thread holds (None when it holds none).
LockRank LockOrderHighestHeld();

// A fault goes to the hook instead of aborting while one is set (tests).
// Returns the hook it replaces.
using LockOrderFaultHook = void (*)(const char* heldName, LockRank held, const char* takenName, LockRank taken);
LockOrderFaultHook SetLockOrderFaultHook(LockOrderFaultHook hook);

// A standard mutex (std::mutex, std::recursive_mutex) with a rank, usable
// with std::lock_guard, std::unique_lock and std::scoped_lock.
template <class Mutex>
class RankedMutex {
 public:
  constexpr RankedMutex(LockRank rank, const char* name) : rank_(rank), name_(name) {}
  RankedMutex(const RankedMutex&) = delete;
  RankedMutex& operator=(const RankedMutex&) = delete;

  void lock() {
    LockOrderWillTake(this, rank_, name_);
    mutex_.lock();
    LockOrderTaken(this, rank_, name_);
  }
  bool try_lock() {
    if (!mutex_.try_lock()) return false;
    LockOrderTaken(this, rank_, name_);
    return true;
  }
  void unlock() {
    LockOrderLeft(this);
    mutex_.unlock();
  }
  LockRank Rank() const { return rank_; }
  const char* Name() const { return name_; }

 private:
  Mutex mutex_;
  const LockRank rank_;
  const char* const name_;
};
