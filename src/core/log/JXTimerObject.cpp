/*
 * Connects system timers to client objects. AddTimer starts a timer and files the client under its
 * id, TimerObjectProc looks the id up and calls the client with the seconds measured since its
 * last call, and RemoveTimer or the destructor stops the timer. The table exists only while the
 * single CJXTimerObject does.
 */
#include "core/log/JXTimerObject.h"

#include <map>

#include "core/log/Exceptions.h"
#include "core/log/PerfCounter.h"
#include "platform/ui/User.h"

namespace {

struct TimerEntry {
  CIJXTimerObjectInterface* client;
  CJXHighPerformanceTimer timer;
};

// Used from the user-interface thread only, as the timers are.
int32_t timerObjectInstances = 0;
std::map<UINT_PTR, TimerEntry>* timerTable = nullptr;

void TimerObjectProc(HWND, UINT, UINT_PTR timerId, DWORD) {
  if (!timerTable) return;
  auto it = timerTable->find(timerId);
  if (it == timerTable->end() || !it->second.client) return;
  // The entry is not touched after the call, so a client may remove its own timer from within
  // OnTimer.
  it->second.client->OnTimer(timerId, it->second.timer.Tick());
}

}  // namespace

CJXHighPerformanceTimer::CJXHighPerformanceTimer() {
  m_Frequency = ReadPerfFrequency();
  if (m_Frequency) {
    m_SecondsPerTick = 1.0 / static_cast<double>(m_Frequency);
    m_LastTick = ReadPerfCounter();
  }
}

double CJXHighPerformanceTimer::Tick() {
  int64_t now = ReadPerfCounter();
  // With a frequency of 10000000 a difference of 500000 ticks gives 0.05 seconds. Without a
  // counter the factor stays 0, and so does the result.
  double seconds = static_cast<double>(now - m_LastTick) * m_SecondsPerTick;
  m_LastTick = now;
  return seconds;
}

CJXTimerObject::CJXTimerObject() {
  if (++timerObjectInstances > 1) {
    // No destructor runs for an object whose constructor throws, so the count is taken back here;
    // the first instance keeps its table.
    --timerObjectInstances;
    throw CJXTextException("CJXTimerObject::CJXTimerObject (): More than one instance requested. \n");
  }
  timerTable = new std::map<UINT_PTR, TimerEntry>;
}

CJXTimerObject::~CJXTimerObject() {
  if (--timerObjectInstances > 0 || !timerTable) return;
  for (auto& [id, entry] : *timerTable) KillTimer(nullptr, id);
  delete timerTable;
  timerTable = nullptr;
}

INT_PTR CJXTimerObject::AddTimer(int32_t intervalMs, CIJXTimerObjectInterface* client) {
  if (intervalMs <= 0 || !client || !timerTable) return -1;
  UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), &TimerObjectProc);
  if (!id) return 0;
  (*timerTable)[id] = TimerEntry{client, CJXHighPerformanceTimer()};
  return static_cast<INT_PTR>(id);
}

bool CJXTimerObject::RemoveTimer(UINT_PTR timerId) {
  if (!timerTable) return false;
  auto it = timerTable->find(timerId);
  if (it == timerTable->end()) return false;
  KillTimer(nullptr, timerId);
  timerTable->erase(it);
  return true;
}
