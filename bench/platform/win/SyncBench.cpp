// Costs of the hot synchronisation paths: the list and audio locks are
// critical sections entered many times per buffer, and the timer callbacks
// set events at millisecond rates.
#include "platform/win/Interlocked.h"
#include "platform/win/Sync.h"

#include <benchmark/benchmark.h>

#include <thread>

// Times four primitives: an uncontended lock pair, a wait that finds its event set, a round trip
// between two threads, and an interlocked increment. Handles and the section are made and freed
// outside the timed loops.
static void BM_CriticalSectionEnterLeave(benchmark::State& state) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  for (auto _ : state) {
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
  }
  DeleteCriticalSection(&section);
}
BENCHMARK(BM_CriticalSectionEnterLeave);

static void BM_WaitOnSignalledEvent(benchmark::State& state) {
  // Manual reset and set from the start, so a wait does not use the signal up and the next
  // iteration finds it set again.
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(WaitForSingleObject(event, 0));
  CloseHandle(event);
}
BENCHMARK(BM_WaitOnSignalledEvent);

static void BM_EventPingPong(benchmark::State& state) {
  HANDLE ping = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  LONG stop = 0;
  std::thread partner([&] {
    while (WaitForSingleObject(ping, INFINITE) == WAIT_OBJECT_0 && !InterlockedCompareExchange(&stop, 0, 0))
      SetEvent(pong);
  });
  for (auto _ : state) {
    SetEvent(ping);
    WaitForSingleObject(pong, INFINITE);
  }
  // Stop is set before the last ping: the partner then wakes, sees it and returns. In the other
  // order it could answer and wait on ping for ever, hanging the join.
  InterlockedExchange(&stop, 1);
  SetEvent(ping);
  partner.join();
  CloseHandle(ping);
  CloseHandle(pong);
}
BENCHMARK(BM_EventPingPong);

static void BM_InterlockedIncrement(benchmark::State& state) {
  LONG count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(InterlockedIncrement(&count));
}
BENCHMARK(BM_InterlockedIncrement);
