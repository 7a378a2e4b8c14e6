/*
 * Runs periodic callbacks on the system's multimedia timers or, when virtual audio is enabled,
 * from a table that JxFireVirtualTimers walks with the time it is given. The size of an id tells
 * JxMediaKillTimer which kind it has. The table and the id counter share one lock.
 */
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/AudioDevice.h"
#include "platform/win/MmTimer.h"

namespace {

// Virtual timer ids lie above every id the multimedia timers hand out.
constexpr UINT kVirtualIdBase = 0x40000000u;

struct VirtualTimer {
  UINT period = 1;
  JxMediaTimerProc callback = nullptr;
  DWORD_PTR user = 0;
  DWORD due = 0;
  bool killed = false;
};

std::mutex timersLock;
std::map<UINT, std::shared_ptr<VirtualTimer>> virtualTimers;
UINT nextVirtualId = kVirtualIdBase;

}  // namespace

UINT JxMediaSetTimer(UINT periodMs, JxMediaTimerProc callback, DWORD_PTR user) {
  if (!callback || periodMs == 0) return 0;
  if (!JxVirtualAudio::Enabled())
    return timeSetEvent(periodMs, 1, callback, user, TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
  auto timer = std::make_shared<VirtualTimer>();
  timer->period = periodMs;
  timer->callback = callback;
  timer->user = user;
  timer->due = JxMediaTimeMs() + periodMs;
  std::lock_guard<std::mutex> hold(timersLock);
  const UINT id = ++nextVirtualId;
  virtualTimers[id] = timer;
  return id;
}

void JxMediaKillTimer(UINT timerId) {
  if (timerId <= kVirtualIdBase) {
    if (timerId) timeKillEvent(timerId);
    return;
  }
  std::lock_guard<std::mutex> hold(timersLock);
  auto found = virtualTimers.find(timerId);
  if (found == virtualTimers.end()) return;
  found->second->killed = true;
  virtualTimers.erase(found);
}

// Collects the due timers under the lock and calls them after releasing it, so a callback can set
// or kill timers. Missed periods give one call: with period 10, due 100 and now 135, it fires once
// and is next due at 145.
void JxFireVirtualTimers(DWORD now) {
  std::vector<std::pair<UINT, std::shared_ptr<VirtualTimer>>> due;
  {
    std::lock_guard<std::mutex> hold(timersLock);
    for (auto& [id, timer] : virtualTimers)
      if (static_cast<int32_t>(now - timer->due) >= 0) due.emplace_back(id, timer);
  }
  for (auto& [id, timer] : due) {
    if (timer->killed) continue;  // killed by an earlier callback of this tick
    timer->due = now + timer->period;
    timer->callback(id, 0, timer->user, 0, 0);
  }
}
