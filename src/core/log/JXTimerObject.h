// The one timer service of the skinned user interface: clients ask for
// periodic calls, and each call tells them how many seconds really passed
// since their previous one, measured with the performance counter.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

class CIJXTimerObjectInterface {
 public:
  virtual void OnTimer(UINT_PTR timerId, double seconds) = 0;

 protected:
  ~CIJXTimerObjectInterface() = default;
};

// The counter frequency and the counter value of the last tick.
class CJXHighPerformanceTimer {
 public:
  CJXHighPerformanceTimer();
  virtual ~CJXHighPerformanceTimer() = default;
  // Seconds since the last tick; the tick becomes now.
  double Tick();

 private:
  int64_t m_Frequency = 0;
  int64_t m_LastTick = 0;
  double m_SecondsPerTick = 0;
};

// Only one instance may exist; the skinned interface's utilities make it.
class CJXTimerObject {
 public:
  // Throws CJXTextException when an instance exists already.
  CJXTimerObject();
  virtual ~CJXTimerObject();
  CJXTimerObject(const CJXTimerObject&) = delete;
  CJXTimerObject& operator=(const CJXTimerObject&) = delete;

  // A timer of the calling thread, delivered through its message loop. The
  // timer id; -1 for an interval of 0 or less, no client or no table; 0 when
  // the system refuses the timer.
  INT_PTR AddTimer(int32_t intervalMs, CIJXTimerObjectInterface* client);
  // True when the timer existed; it is stopped and forgotten.
  bool RemoveTimer(UINT_PTR timerId);
};
