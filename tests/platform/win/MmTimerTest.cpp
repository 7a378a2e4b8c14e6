/*
 * Drives the multimedia timer calls from the test thread while their callbacks run on a separate
 * timer thread. A counter and an event, passed through the timer's user value, carry ticks and
 * wake-ups back to the waiting test. After a timer has ended, a further one-shot timer is run to
 * its end before the tick count or event is looked at again, so a late callback would show up.
 */
#include "platform/win/MmTimer.h"
#include "platform/win/Sync.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Lives on the test's stack and is written by the timer thread, so the timer must be dead before
// the test returns. A stopAt of 0 never signals, as the count is compared after it has risen to at
// least 1.
struct TickCounter {
  std::atomic<int> ticks{0};
  int stopAt = 0;
  HANDLE reached = nullptr;
  UINT lastId = 0;
};

void CountTick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* counter = reinterpret_cast<TickCounter*>(user);
  counter->lastId = id;
  if (++counter->ticks == counter->stopAt) SetEvent(counter->reached);
}

void KillOwnTimer(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* counter = reinterpret_cast<TickCounter*>(user);
  ++counter->ticks;
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);  // from the timer thread: no self-wait
  SetEvent(counter->reached);
}

// Waits until every callback due before now has run: the timer thread runs
// callbacks one after another, so a fresh one-shot timer marks the point.
void DrainTimerThread() {
  HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // With TIME_CALLBACK_EVENT_SET the callback argument carries an event handle instead of a
  // function.
  ASSERT_NE(timeSetEvent(5, 1, reinterpret_cast<LPTIMECALLBACK>(done), 0, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET), 0u);
  EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
  CloseHandle(done);
}

}  // namespace

TEST(MmTimer, PeriodicTimerFiresUntilKilled) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof(caps)), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(caps.wPeriodMax, 1000000u);
  // Must be paired with a timeEndPeriod of the same value, done at the end of the test.
  ASSERT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);

  TickCounter counter;
  counter.stopAt = 5;
  counter.reached = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  const UINT id = timeSetEvent(2, 1, CountTick, reinterpret_cast<DWORD_PTR>(&counter),
                               TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(counter.reached, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // The synchronous kill has waited for a running callback, so this count is final and may exceed
  // 5 if ticks came in before the kill.
  const int afterKill = counter.ticks.load();
  EXPECT_GE(afterKill, 5);
  EXPECT_EQ(counter.lastId, id);
  DrainTimerThread();
  EXPECT_EQ(counter.ticks.load(), afterKill);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);
  CloseHandle(counter.reached);
}

TEST(MmTimer, OneShotSetsItsEventOnceAndEnds) {
  // Auto-reset: the first wait uses up the signal, so the later zero wait would catch a second
  // firing.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const UINT id = timeSetEvent(3, 1, reinterpret_cast<LPTIMECALLBACK>(event), 0,
                               TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  DrainTimerThread();
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // fired once only
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  CloseHandle(event);
}

TEST(MmTimer, CallbackMayKillItsOwnTimer) {
  TickCounter counter;
  counter.reached = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // At a period of 1 ms further ticks would soon follow, so a count still at 1 after draining
  // shows that the kill took effect.
  ASSERT_NE(timeSetEvent(1, 1, KillOwnTimer, reinterpret_cast<DWORD_PTR>(&counter),
                         TIME_PERIODIC | TIME_KILL_SYNCHRONOUS),
            0u);
  EXPECT_EQ(WaitForSingleObject(counter.reached, INFINITE), WAIT_OBJECT_0);
  DrainTimerThread();
  EXPECT_EQ(counter.ticks.load(), 1);
  CloseHandle(counter.reached);
}

TEST(MmTimer, BadRequestsAreRefused) {
  TickCounter counter;
  const DWORD_PTR user = reinterpret_cast<DWORD_PTR>(&counter);
  EXPECT_EQ(timeSetEvent(0, 1, CountTick, user, TIME_PERIODIC), 0u);
  // One above the longest period of 1000000, as the zero before it is one below the shortest.
  EXPECT_EQ(timeSetEvent(1000001, 1, CountTick, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(5, 1, nullptr, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(5, 1, CountTick, user, 0x8000), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof(TIMECAPS)), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(counter.ticks.load(), 0);
}
