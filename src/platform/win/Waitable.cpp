/*
 * Lets threads block until any or all of a set of objects are signalled, with every state test
 * made under one process-wide lock. A wait first tries to take the signals at once; failing that,
 * it lists a block from its own stack with each object and sleeps on that block's condition
 * variable. A notifier runs the same test for the sleeping thread, takes the signals, delists the
 * block and wakes it. The handle functions turn handles into shared pointers and go through
 * JxWaitForWaitables, which adds the lock-order bookkeeping.
 */
#include "platform/win/Waitable.h"

#include "platform/win/Threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

// One blocked wait: the objects, what it waits for, and its outcome once a
// signaller (or the waiter itself) satisfied it.
struct JxWaitBlock {
  std::condition_variable wake;
  const std::vector<std::shared_ptr<Waitable>>* objects = nullptr;
  bool waitAll = false;
  DWORD threadId = 0;
  // Set under the wait lock by a notifier that has already consumed the signals. The waiter must
  // then return the result as it stands, since another test would consume a second time.
  bool done = false;
  DWORD result = WAIT_TIMEOUT;
};

struct JxWaitAccess {
  static std::vector<JxWaitBlock*>& Waiters(Waitable& object) { return object.waiters_; }
};

namespace {

constexpr auto kWaitPollSlice = std::chrono::milliseconds(4);

// Takes the signals for the block if it can be satisfied now. Wait lock held.
bool TrySatisfyWait(JxWaitBlock& block) {
  const auto& objects = *block.objects;
  if (!block.waitAll) {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->IsSignalled(block.threadId)) {
        // Only the lowest signalled object is consumed; the rest keep their signals. An abandoned
        // object at index 2 gives 0x80 + 2 = 0x82.
        const bool abandoned = objects[i]->Consume(block.threadId);
        block.result = static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
        return true;
      }
    }
    return false;
  }
  // The first pass only tests, so no signal is lost when a later object turns out not to be ready.
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]->IsSignalled(block.threadId)) {
      // Just the objects before i answered true, so they alone can hold a reservation to give
      // back.
      for (size_t j = 0; j < i; ++j) objects[j]->Unclaimed();
      return false;
    }
  }
  DWORD result = WAIT_OBJECT_0;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Consume stands left of the && so that it runs for each object. The first abandoned index is
    // kept: with 1 and 3 abandoned the result is 0x81.
    if (objects[i]->Consume(block.threadId) && result == WAIT_OBJECT_0)
      result = static_cast<DWORD>(WAIT_ABANDONED_0 + i);
  }
  block.result = result;
  return true;
}

void UnregisterWait(JxWaitBlock& block) {
  for (const auto& object : *block.objects) {
    auto& waiters = JxWaitAccess::Waiters(*object);
    // Erases every entry of the block, as a wait for any may name the same object twice.
    waiters.erase(std::remove(waiters.begin(), waiters.end(), &block), waiters.end());
  }
}

}  // namespace

std::mutex& JxWaitLock() {
  static std::mutex* lock = new std::mutex;  // lives past static destructors
  return *lock;
}

Waitable::~Waitable() = default;

void Waitable::NotifyWaiters() {
  std::lock_guard<std::mutex> guard(JxWaitLock());
  NotifyWaitersLocked();
}

void Waitable::NotifyWaitersLocked() {
  // Arrival order; a satisfied wait leaves every list, so walk a copy.
  const std::vector<JxWaitBlock*> waiting = waiters_;
  for (JxWaitBlock* block : waiting) {
    // An object named twice lists its block twice, so the copy can hold a block that is already
    // done. The pointers stay valid because a waiter needs the wait lock, held here, to leave
    // WtWait.
    if (block->done || !TrySatisfyWait(*block)) continue;
    block->done = true;
    UnregisterWait(*block);
    block->wake.notify_one();
  }
}

namespace {

DWORD WtWait(const std::vector<std::shared_ptr<Waitable>>& objects, BOOL waitAll, DWORD milliseconds) {
  if (objects.empty() || objects.size() > MAXIMUM_WAIT_OBJECTS ||
      std::any_of(objects.begin(), objects.end(), [](const auto& o) { return !o; })) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  if (waitAll) {
    for (size_t i = 0; i < objects.size(); ++i) {
      for (size_t j = i + 1; j < objects.size(); ++j) {
        // A wait for all would see one signal twice and consume it twice, so duplicates are
        // refused; a wait for any allows them.
        if (objects[i] == objects[j]) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
    }
  }

  JxWaitBlock block;
  block.objects = &objects;
  block.waitAll = waitAll != FALSE;
  block.threadId = GetCurrentThreadId();
  const bool polling = std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o->NeedsPolling(); });
  const bool infinite = milliseconds == INFINITE;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds);

  std::unique_lock<std::mutex> lock(JxWaitLock());
  if (TrySatisfyWait(block)) return block.result;
  if (milliseconds == 0) return WAIT_TIMEOUT;

  // The lock has been held since the failed test, so no notification can slip in between that test
  // and the registration.
  for (const auto& object : objects) JxWaitAccess::Waiters(*object).push_back(&block);
  for (;;) {
    if (infinite && !polling) {
      block.wake.wait(lock);
    } else {
      auto until = infinite ? std::chrono::steady_clock::now() + kWaitPollSlice : deadline;
      // With polling, no sleep exceeds 4 ms: a 10 ms wait sleeps about 4, 4 and 2 ms.
      if (polling) until = std::min(until, std::chrono::steady_clock::now() + kWaitPollSlice);
      block.wake.wait_until(lock, until);
    }
    if (block.done) return block.result;
    // Tested again before the deadline check, so a signal present at the last moment still beats
    // the time-out. This also serves polled objects, which nobody announces.
    if (TrySatisfyWait(block)) break;
    if (!infinite && std::chrono::steady_clock::now() >= deadline) {
      block.result = WAIT_TIMEOUT;
      break;
    }
  }
  // The block is a local variable and must leave all lists before the lock is released.
  UnregisterWait(block);
  return block.result;
}

void WtTaken(const Waitable& object) {
  if (object.Rank() != LockRank::None) LockOrderTaken(&object, object.Rank(), object.RankName());
}

}  // namespace

DWORD JxWaitForWaitables(const std::vector<std::shared_ptr<Waitable>>& objects, BOOL waitAll,
                         DWORD milliseconds) {
  // A wait with a time-out is a try: its caller handles the time-out.
  if (milliseconds == INFINITE) {
    for (const auto& object : objects)
      if (object && object->Rank() != LockRank::None)
        LockOrderWillTake(object.get(), object->Rank(), object->RankName());
  }
  const DWORD result = WtWait(objects, waitAll, milliseconds);
  // WAIT_TIMEOUT (258) and WAIT_FAILED lie outside both ranges, which end at 63 and 191 at most,
  // so neither marks a lock as held.
  if (result < WAIT_OBJECT_0 + objects.size()) {
    if (waitAll) {
      for (const auto& object : objects) WtTaken(*object);
    } else {
      WtTaken(*objects[result - WAIT_OBJECT_0]);
    }
  } else if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + objects.size()) {
    if (waitAll) {
      for (const auto& object : objects) WtTaken(*object);
    } else {
      WtTaken(*objects[result - WAIT_ABANDONED_0]);
    }
  }
  return result;
}

std::shared_ptr<Waitable> JxLookupWaitable(HANDLE handle) {
  if (handle == GetCurrentThread()) return JxCurrentThreadObject();
  return JxLookupHandleAs<Waitable>(handle);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto object = JxLookupWaitable(handle);
  if (!object) return WAIT_FAILED;
  return JxWaitForWaitables({object}, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = JxLookupWaitable(handles[i]);
    // One bad handle fails the call before any signal is taken.
    if (!object) return WAIT_FAILED;
    objects.push_back(std::move(object));
  }
  return JxWaitForWaitables(objects, waitAll, milliseconds);
}
