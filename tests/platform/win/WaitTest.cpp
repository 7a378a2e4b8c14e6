#include "platform/win/Sync.h"
#include "platform/win/Threads.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The objects a wait case starts from.
enum class Start {
  AutoSet,
  AutoClear,
  ManualSet,
  ManualClear,
  MutexFree,
  MutexHeldElsewhere,
  MutexAbandoned,
  SemaphoreOne,
  SemaphoreEmpty,
};

// Holds what a case made; a mutex held elsewhere stays held by a helper
// thread until the case ends.
class CaseObjects {
 public:
  ~CaseObjects() {
    if (release_) SetEvent(release_);
    for (auto& t : helpers_) t.join();
    if (release_) CloseHandle(release_);
    for (HANDLE h : handles_) CloseHandle(h);
  }

  HANDLE Make(Start start) {
    HANDLE h = nullptr;
    switch (start) {
      case Start::AutoSet: h = CreateEvent(nullptr, FALSE, TRUE, nullptr); break;
      case Start::AutoClear: h = CreateEvent(nullptr, FALSE, FALSE, nullptr); break;
      case Start::ManualSet: h = CreateEvent(nullptr, TRUE, TRUE, nullptr); break;
      case Start::ManualClear: h = CreateEvent(nullptr, TRUE, FALSE, nullptr); break;
      case Start::MutexFree: h = CreateMutex(nullptr, FALSE, nullptr); break;
      case Start::MutexHeldElsewhere:
      case Start::MutexAbandoned: {
        h = CreateMutex(nullptr, FALSE, nullptr);
        const bool keep = start == Start::MutexHeldElsewhere;
        if (keep && !release_) release_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        HANDLE taken = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        helpers_.emplace_back([h, keep, taken, this] {
          WaitForSingleObject(h, INFINITE);
          SetEvent(taken);
          if (keep) WaitForSingleObject(release_, INFINITE);  // ends owning it: abandoned, never seen
        });
        WaitForSingleObject(taken, INFINITE);
        CloseHandle(taken);
        if (!keep) {
          helpers_.back().join();
          helpers_.pop_back();
        }
        break;
      }
      case Start::SemaphoreOne: h = CreateSemaphore(nullptr, 1, 5, nullptr); break;
      case Start::SemaphoreEmpty: h = CreateSemaphore(nullptr, 0, 5, nullptr); break;
    }
    handles_.push_back(h);
    return h;
  }

 private:
  std::vector<HANDLE> handles_;
  std::vector<std::thread> helpers_;
  HANDLE release_ = nullptr;
};

struct WaitCase {
  const char* name;
  std::vector<Start> objects;
  BOOL waitAll;
  DWORD result;
  // Whether each object can still be taken at once afterwards.
  std::vector<bool> availableAfter;
};

const WaitCase kWaitCases[] = {
    {"signalled auto event", {Start::AutoSet}, FALSE, WAIT_OBJECT_0, {false}},
    {"signalled manual event", {Start::ManualSet}, FALSE, WAIT_OBJECT_0, {true}},
    {"not signalled", {Start::AutoClear}, FALSE, WAIT_TIMEOUT, {false}},
    {"lowest signalled index wins", {Start::ManualClear, Start::AutoSet, Start::ManualSet}, FALSE,
     WAIT_OBJECT_0 + 1, {false, false, true}},
    {"wait all takes nothing unless all are signalled", {Start::AutoSet, Start::SemaphoreOne, Start::AutoClear},
     TRUE, WAIT_TIMEOUT, {true, true, false}},
    {"wait all takes every signal", {Start::AutoSet, Start::SemaphoreOne, Start::ManualSet, Start::MutexFree},
     TRUE, WAIT_OBJECT_0, {false, false, true, true}},
    {"free mutex", {Start::MutexFree}, FALSE, WAIT_OBJECT_0, {true}},
    {"mutex held by another thread", {Start::MutexHeldElsewhere}, FALSE, WAIT_TIMEOUT, {false}},
    {"abandoned mutex", {Start::MutexAbandoned}, FALSE, WAIT_ABANDONED_0, {true}},
    {"abandoned mutex by index", {Start::SemaphoreEmpty, Start::MutexAbandoned}, FALSE, WAIT_ABANDONED_0 + 1,
     {false, true}},
    {"abandoned mutex in wait all", {Start::ManualSet, Start::MutexAbandoned}, TRUE, WAIT_ABANDONED_0 + 1,
     {true, true}},
    {"semaphore count taken", {Start::SemaphoreOne}, FALSE, WAIT_OBJECT_0, {false}},
};

}  // namespace

TEST(Wait, CaseTable) {
  for (const auto& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    CaseObjects made;
    std::vector<HANDLE> handles;
    for (Start s : c.objects) handles.push_back(made.Make(s));
    const DWORD count = static_cast<DWORD>(handles.size());
    EXPECT_EQ(WaitForMultipleObjects(count, handles.data(), c.waitAll, 0), c.result);
    for (size_t i = 0; i < handles.size(); ++i) {
      const DWORD again = WaitForSingleObject(handles[i], 0);
      EXPECT_EQ(again != WAIT_TIMEOUT, c.availableAfter[i]) << "object " << i;
      if (again != WAIT_TIMEOUT && again != WAIT_FAILED && (c.objects[i] == Start::MutexFree || c.objects[i] == Start::MutexAbandoned)) {
        while (ReleaseMutex(handles[i])) {
        }
      }
    }
  }
}

TEST(Wait, TimesOutAfterTheGivenTime) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(WaitForSingleObject(event, 25), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount64() - start, 24u);
  CloseHandle(event);
}

TEST(Wait, BadHandlesAndArgumentsFail) {
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  const HANDLE unknown = reinterpret_cast<HANDLE>(uintptr_t{0x7654320});
  const struct {
    std::vector<HANDLE> handles;
    BOOL waitAll;
    DWORD error;
  } cases[] = {
      {{unknown}, FALSE, ERROR_INVALID_HANDLE},
      {{nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {{event, unknown}, FALSE, ERROR_INVALID_HANDLE},
      {{event, event}, TRUE, ERROR_INVALID_PARAMETER},
      {std::vector<HANDLE>(MAXIMUM_WAIT_OBJECTS + 1, event), FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(), c.waitAll, 0),
              WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A handle of another kind is no waitable object.
  CloseHandle(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Wait, EachSetOfAnAutoResetEventWakesExactlyOneWaiter) {
  constexpr int kWaiters = 4;
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE woke = CreateSemaphore(nullptr, 0, kWaiters, nullptr);
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
      ReleaseSemaphore(woke, 1, nullptr);
    });
  }
  for (int i = 0; i < kWaiters; ++i) {
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(woke, INFINITE), WAIT_OBJECT_0);
  }
  for (auto& t : waiters) t.join();
  // Every set was taken by one waiter; none is left over.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(woke, 0), WAIT_TIMEOUT);
  CloseHandle(woke);
  CloseHandle(event);
}

TEST(Wait, ManualResetEventWakesEveryWaiter) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> woke{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++woke;
    });
  }
  SetEvent(event);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woke.load(), 4);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ResetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(Wait, PendingWaitForAllLeavesSignalsItCannotCompleteWith) {
  HANDLE a = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE b = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {a, b};
  std::thread waiter([&] { EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0); });
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // still there for others
  SetEvent(a);
  SetEvent(b);
  waiter.join();
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Wait, PulseWithoutWaitersLeavesTheEventReset) {
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_TRUE(PulseEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(Wait, OutsideWaitableTakesPartInAWait) {
  // Stands for a message queue: signalled while it holds input.
  struct Queue : Waitable {
    int pending = 0;
    bool IsSignalled(DWORD) override { return pending > 0; }
    bool Consume(DWORD) override { return false; }
  };
  auto queue = std::make_shared<Queue>();
  HANDLE stop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  auto stopObject = JxLookupWaitable(stop);
  std::thread poster([&] {
    {
      std::lock_guard<std::mutex> guard(JxWaitLock());
      queue->pending = 1;
    }
    queue->NotifyWaiters();
  });
  EXPECT_EQ(JxWaitForWaitables({stopObject, queue}, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  poster.join();
  SetEvent(stop);
  EXPECT_EQ(JxWaitForWaitables({stopObject, queue}, FALSE, INFINITE), WAIT_OBJECT_0);
  CloseHandle(stop);
}

TEST(Mutex, IsRecursiveAndOwnedByOneThread) {
  HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // second level
  std::thread other([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  });
  other.join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  std::thread stillHeld([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT); });
  stillHeld.join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  std::thread freed([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
  });
  freed.join();
  CloseHandle(mutex);
}

TEST(Mutex, ReleaseWakesAWaitingThread) {
  HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
  std::thread waiter([&] {
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
  });
  EXPECT_TRUE(ReleaseMutex(mutex));
  waiter.join();
  CloseHandle(mutex);
}

TEST(Semaphore, CountsStayWithinTheirLimits) {
  HANDLE semaphore = CreateSemaphore(nullptr, 2, 3, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(previous, 0);
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 3, &previous));  // 1 + 3 > 3
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
  CloseHandle(semaphore);

  const struct {
    LONG initial, maximum;
  } bad[] = {{-1, 3}, {4, 3}, {0, 0}, {0, -2}};
  for (const auto& c : bad) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphore(nullptr, c.initial, c.maximum, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Sync, NamedEventsAndSemaphoresAreRefused) {
  SetLastError(0);
  EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, "Name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(CreateSemaphore(nullptr, 0, 1, "Name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}
