// Multimedia timers: periodic and one-shot callbacks at millisecond periods.
// All callbacks run one after another on a single timer thread, started on
// first use, so a callback that takes long delays the others; a periodic timer
// that falls more than a period behind skips the missed ticks.
#pragma once

#include "platform/win/MmSystem.h"
#include "platform/win/Time.h"
#include "platform/win/WinTypes.h"

typedef void (*LPTIMECALLBACK)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                               DWORD_PTR reserved2);

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;
constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
typedef TIMECAPS* LPTIMECAPS;

// 1 and 1,000,000 ms.
MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
// Accepted (0 is refused with TIMERR_NOCANDO): the timer thread always sleeps
// to the millisecond, so there is nothing to change.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Answers the timer id, or 0 for a delay outside the capabilities, a missing
// callback, or unknown flags. With TIME_CALLBACK_EVENT_SET/PULSE `callback` is
// an event handle, set or pulsed at each tick. One-shot timers end by
// themselves after firing.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// After it returns no new callback of the timer starts. A callback already
// running is waited for only when the timer was set with TIME_KILL_SYNCHRONOUS
// (and not from the timer thread itself): waiting otherwise could deadlock a
// caller that holds a lock the callback is waiting for.
MMRESULT timeKillEvent(UINT timerId);
// Timers set and not killed yet, one-shot ones until they fire (a callback that
// runs after its timer was killed is not counted). The test main asks after
// every test, so that no test leaves a timer firing into the next.
UINT CountMmTimers();
// Waits up to `timeoutMs` for a callback that is running now (its timer may be
// killed already, from the callback itself) to return; answers whether none
// runs. Not from the timer thread. The test main asks after every test, so that
// a callback still on its way out does not run into the next test.
bool WaitForMmTimerCallback(DWORD timeoutMs);
