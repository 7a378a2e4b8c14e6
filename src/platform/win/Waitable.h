// Waitable kernel objects and the waits on them.
//
// Every waitable object (event, mutex, semaphore, thread, and objects of other
// parts of the layer such as a thread's message queue) derives from Waitable.
// All their signal states are guarded by one process-wide wait lock
// (JxWaitLock()). A wait checks its objects under that lock; when it has to
// block, it registers itself with each object, and whoever makes an object
// signalled calls NotifyWaiters(), which hands the signal to the registered
// waits in arrival order (an auto-reset event thus wakes exactly one waiter,
// a manual-reset event all of them).
//
// An object of another part takes part in waits by deriving from Waitable:
//   - IsSignalled(threadId) and Consume(threadId) run with the wait lock held;
//     Consume takes the signal for the waiting thread (e.g. marks new input as
//     seen) and answers true only for an abandoned mutex;
//   - after its state may have turned signalled, it calls NotifyWaiters()
//     (or NotifyWaitersLocked() when it already holds the wait lock). It must
//     not hold, while calling NotifyWaiters(), a lock that IsSignalled takes:
//     the order is always wait lock first, the object's own lock second.
// Such an object need not be in the handle table: JxWaitForWaitables takes
// object pointers, which is how a message wait adds the queue to the caller's
// handles (its index is then the number of handles, as the message wait wants).
#pragma once

#include "platform/win/Handles.h"
#include "platform/win/LockRank.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <mutex>
#include <vector>

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_ABANDONED_0 = 0x00000080;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

struct JxWaitBlock;

class Waitable : public KernelObject {
 public:
  ~Waitable() override;

  // Called with the wait lock held.
  virtual bool IsSignalled(DWORD threadId) = 0;
  virtual bool Consume(DWORD threadId) = 0;
  // Objects whose state another process changes are re-checked every few
  // milliseconds during a wait instead of waiting for a notification.
  virtual bool NeedsPolling() const { return false; }
  // A wait for all objects saw this one signalled but could not take all;
  // an object that reserved something in IsSignalled gives it back here.
  virtual void Unclaimed() {}

  void NotifyWaiters();
  void NotifyWaitersLocked();

  // A lock's place in the lock order (mutexes: SetMutexRank), set before the
  // object is shared. A wait without a time-out for a ranked object is
  // checked against the locks the thread holds; any wait that takes one
  // counts it as held.
  LockRank Rank() const { return rank_; }
  const char* RankName() const { return rankName_; }
  void SetRank(LockRank rank, const char* name) {
    rank_ = rank;
    rankName_ = name;
  }

 private:
  friend struct JxWaitAccess;
  std::vector<JxWaitBlock*> waiters_;  // guarded by the wait lock
  LockRank rank_ = LockRank::None;
  const char* rankName_ = nullptr;
};

// The process-wide lock that guards every waitable's state.
std::mutex& JxWaitLock();

// Waits for any (lowest signalled index wins) or all of the objects.
// Answers WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_TIMEOUT, or WAIT_FAILED
// with ERROR_INVALID_PARAMETER (no objects, more than MAXIMUM_WAIT_OBJECTS, a
// null object, or one object twice in a wait for all).
DWORD JxWaitForWaitables(const std::vector<std::shared_ptr<Waitable>>& objects, BOOL waitAll,
                         DWORD milliseconds);

// The waitable behind a handle (GetCurrentThread() included), or null with
// ERROR_INVALID_HANDLE.
std::shared_ptr<Waitable> JxLookupWaitable(HANDLE handle);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
