/*
 * Runs timers from a map on one detached thread, which sleeps until the earliest due time and
 * fires that entry with the state lock released. Setting or killing a timer changes the map under
 * the lock and wakes the thread to choose again. The id of the running callback is kept beside the
 * map, because its timer may already be gone; synchronous kills and the callback wait watch that
 * id.
 */
#include "platform/win/MmTimer.h"

#include "platform/win/Sync.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using MmClock = std::chrono::steady_clock;

constexpr UINT kMmPeriodMin = 1;
constexpr UINT kMmPeriodMax = 1000000;
constexpr UINT kMmKnownFlags =
    TIME_PERIODIC | TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE | TIME_KILL_SYNCHRONOUS;

struct MmTimerEntry {
  UINT delay;
  UINT flags;
  LPTIMECALLBACK callback;
  DWORD_PTR user;
  MmClock::time_point due;
};

struct MmTimerState {
  std::mutex lock;
  std::condition_variable changed;   // timers added or removed
  std::condition_variable finished;  // a callback returned
  std::map<UINT, MmTimerEntry> timers;
  UINT nextId = 1;
  UINT running = 0;  // the id whose callback runs now
  bool started = false;
  std::thread::id thread;
};

MmTimerState& MmTimers() {
  static auto* state = new MmTimerState;  // the timer thread may outlive static destructors
  return *state;
}

void MmFire(UINT id, const MmTimerEntry& entry) {
  if (entry.flags & TIME_CALLBACK_EVENT_SET) {
    SetEvent(reinterpret_cast<HANDLE>(entry.callback));
  } else if (entry.flags & TIME_CALLBACK_EVENT_PULSE) {
    PulseEvent(reinterpret_cast<HANDLE>(entry.callback));
  } else {
    entry.callback(id, 0, entry.user, 0, 0);
  }
}

void MmTimerLoop() {
  MmTimerState& s = MmTimers();
  std::unique_lock<std::mutex> lock(s.lock);
  for (;;) {
    // The map is ordered by id, not by time, so the earliest due entry is found by a full scan; on
    // a tie the lower id fires first.
    auto next = s.timers.end();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
      if (next == s.timers.end() || it->second.due < next->second.due) next = it;
    }
    if (next == s.timers.end()) {
      s.changed.wait(lock);
      continue;
    }
    const auto now = MmClock::now();
    if (next->second.due > now) {
      const MmClock::time_point due = next->second.due;  // the entry may go while we sleep
      s.changed.wait_until(lock, due);
      continue;
    }
    const UINT id = next->first;
    // A copy, because timeKillEvent may erase the entry once the lock is released for the
    // callback.
    const MmTimerEntry entry = next->second;
    if (entry.flags & TIME_PERIODIC) {
      const auto period = std::chrono::milliseconds(entry.delay);
      next->second.due += period;
      // With a period of 10, due at 100 and now 125, the next due time would be 110, already past,
      // so it becomes 135. Otherwise adding to the old due time keeps lateness from building up.
      if (next->second.due < now) next->second.due = now + period;  // fell behind: skip
    } else {
      s.timers.erase(next);
    }
    // Set before the lock is released, so a kill that gets the lock during the callback sees which
    // id it must wait for.
    s.running = id;
    lock.unlock();
    // Called unlocked, so the callback can set or kill timers itself.
    MmFire(id, entry);
    lock.lock();
    s.running = 0;
    s.finished.notify_all();
  }
}

}  // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  caps->wPeriodMin = kMmPeriodMin;
  caps->wPeriodMax = kMmPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (delay < kMmPeriodMin || delay > kMmPeriodMax || !callback || (flags & ~kMmKnownFlags) ||
      ((flags & TIME_CALLBACK_EVENT_SET) && (flags & TIME_CALLBACK_EVENT_PULSE))) {
    return 0;
  }
  MmTimerState& s = MmTimers();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.started) {
    // The new thread first waits for the lock held here, so its id is stored before a callback can
    // run and be compared with it.
    std::thread worker(MmTimerLoop);
    s.thread = worker.get_id();
    worker.detach();
    s.started = true;
  }
  // Id 0 means failure to the caller, so it is skipped when the counter wraps, as are ids still in
  // use.
  UINT id = s.nextId;
  while (id == 0 || s.timers.count(id)) ++id;
  s.nextId = id + 1;
  s.timers.emplace(id, MmTimerEntry{delay, flags, callback, user, MmClock::now() + std::chrono::milliseconds(delay)});
  // The new timer may be due before the one the thread is sleeping for.
  s.changed.notify_all();
  return id;
}

MMRESULT timeKillEvent(UINT timerId) {
  MmTimerState& s = MmTimers();
  std::unique_lock<std::mutex> lock(s.lock);
  auto it = s.timers.find(timerId);
  if (it == s.timers.end()) return MMSYSERR_INVALPARAM;
  const bool synchronous = (it->second.flags & TIME_KILL_SYNCHRONOUS) != 0;
  s.timers.erase(it);
  s.changed.notify_all();
  // The timer thread would wait for its own callback to return, which could not happen.
  if (synchronous && std::this_thread::get_id() != s.thread) {
    s.finished.wait(lock, [&] { return s.running != timerId; });
  }
  return TIMERR_NOERROR;
}

UINT CountMmTimers() {
  MmTimerState& s = MmTimers();
  std::lock_guard<std::mutex> guard(s.lock);
  return static_cast<UINT>(s.timers.size());
}

bool WaitForMmTimerCallback(DWORD timeoutMs) {
  MmTimerState& s = MmTimers();
  std::unique_lock<std::mutex> lock(s.lock);
  if (std::this_thread::get_id() == s.thread) return s.running == 0;
  return s.finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.running == 0; });
}
