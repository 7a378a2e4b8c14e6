/*
 * Keeps the state of events, semaphores and mutexes and offers it through handle functions. Those
 * that change an object first turn the handle into a shared object, then call its method under the
 * one wait lock; the method changes the state and notifies waits when something may have become
 * free. IsSignalled says whether a thread may go ahead, and Consume takes what it was granted,
 * answering true only for a mutex that had been abandoned. Owned mutexes are also listed under
 * their owner's thread id, so that the end of that thread can free them.
 */
#include "platform/win/Sync.h"

#include "platform/win/SyncObjects.h"
#include "platform/win/Threads.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The mutexes each thread owns, so that they can be abandoned when it ends.
// Guarded by the wait lock.
std::unordered_map<DWORD, std::vector<std::weak_ptr<JxMutex>>>& SyncOwnedMutexTable() {
  // Never deleted, so that threads ending while the process shuts down still find a live table.
  static auto* table = new std::unordered_map<DWORD, std::vector<std::weak_ptr<JxMutex>>>;
  return *table;
}

void SyncForgetOwnedMutex(DWORD threadId, const JxMutex* mutex) {
  auto it = SyncOwnedMutexTable().find(threadId);
  if (it == SyncOwnedMutexTable().end()) return;
  auto& owned = it->second;
  // Compared without locking the weak pointers: a last reference dropped here
  // would run a destructor under the wait lock.
  const std::weak_ptr<const JxMutex> self = mutex->weak_from_this();
  // Two weak pointers share an owner when neither orders before the other. Expired entries are
  // swept out in the same pass.
  owned.erase(std::remove_if(owned.begin(), owned.end(),
                             [&](const std::weak_ptr<JxMutex>& w) {
                               return w.expired() || (!w.owner_before(self) && !self.owner_before(w));
                             }),
              owned.end());
  // An emptied list goes as well, so the table holds no entry for a thread that owns nothing.
  if (owned.empty()) SyncOwnedMutexTable().erase(it);
}

template <class T>
std::shared_ptr<T> SyncObjectOf(HANDLE handle) {
  // The shared pointer keeps the object alive through the call even if the handle is closed
  // meanwhile. Callers declare it before their lock guard, so it is let go after the lock.
  return JxLookupHandleAs<T>(handle);
}

// An empty name counts as no name, the same as null.
bool SyncNameGiven(LPCSTR name) { return name && *name; }

}  // namespace

// Events.
bool JxEvent::IsSignalled(DWORD) { return signalled_; }
bool JxEvent::Consume(DWORD) {
  // An auto-reset event lets one wait through per Set; a manual-reset event stays signalled until
  // Reset.
  if (!manualReset_) signalled_ = false;
  return false;
}
void JxEvent::Set() {
  signalled_ = true;
  NotifyWaitersLocked();
}
void JxEvent::Reset() { signalled_ = false; }
void JxEvent::Pulse() {
  signalled_ = true;
  // The event is signalled only during this call and under the wait lock, so a wait that begins
  // later finds it reset.
  NotifyWaitersLocked();
  signalled_ = false;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (SyncNameGiven(name)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  HANDLE handle = JxRegisterHandle(std::make_shared<JxEvent>(manualReset != FALSE, initialState != FALSE));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL SetEvent(HANDLE event) {
  auto object = SyncObjectOf<JxEvent>(event);
  if (!object) return FALSE;
  std::lock_guard<std::mutex> guard(JxWaitLock());
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = SyncObjectOf<JxEvent>(event);
  if (!object) return FALSE;
  std::lock_guard<std::mutex> guard(JxWaitLock());
  object->Reset();
  return TRUE;
}

BOOL PulseEvent(HANDLE event) {
  auto object = SyncObjectOf<JxEvent>(event);
  if (!object) return FALSE;
  std::lock_guard<std::mutex> guard(JxWaitLock());
  object->Pulse();
  return TRUE;
}

// Semaphores.
bool JxSemaphore::IsSignalled(DWORD) { return count_ > 0; }
bool JxSemaphore::Consume(DWORD) {
  --count_;
  return false;
}
DWORD JxSemaphore::Release(LONG releaseCount, LONG* previousCount) {
  // Compared by subtraction because count_ + releaseCount could overflow. With a maximum of 5 and
  // a count of 3, releasing 3 fails (3 > 2) and releasing 2 fills it. On failure previousCount is
  // not written.
  if (releaseCount > maximum_ - count_) return ERROR_TOO_MANY_POSTS;
  if (previousCount) *previousCount = count_;
  count_ += releaseCount;
  NotifyWaitersLocked();
  return ERROR_SUCCESS;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (SyncNameGiven(name)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  HANDLE handle = JxRegisterHandle(std::make_shared<JxSemaphore>(initialCount, maximumCount));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  auto object = SyncObjectOf<JxSemaphore>(semaphore);
  if (!object) return FALSE;
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(JxWaitLock());
  const DWORD error = object->Release(releaseCount, previousCount);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Mutexes.
bool JxMutex::IsSignalled(DWORD threadId) { return owner_ == 0 || owner_ == threadId; }

bool JxMutex::Consume(DWORD threadId) {
  // A recursive take only deepens the count; the mutex is listed under its owner once, at the
  // first take.
  if (owner_ == threadId) {
    ++depth_;
    return false;
  }
  owner_ = threadId;
  depth_ = 1;
  SyncOwnedMutexTable()[threadId].push_back(weak_from_this());
  // The abandoned mark is handed out once: the next owner learns of it and later ones do not.
  const bool abandoned = abandoned_;
  abandoned_ = false;
  return abandoned;
}

DWORD JxMutex::Release(DWORD threadId) {
  // The test for 0 keeps a thread id of 0 from matching a free mutex.
  if (owner_ != threadId || owner_ == 0) return ERROR_NOT_OWNER;
  // A mutex taken twice stays owned after the first release and becomes free at the second.
  if (--depth_ > 0) return ERROR_SUCCESS;
  owner_ = 0;
  SyncForgetOwnedMutex(threadId, this);
  OnFreed();
  // Comes last, so that waits looking again find the owner already cleared.
  NotifyWaitersLocked();
  return ERROR_SUCCESS;
}

// Frees the mutex whatever its depth. The owner's list is not touched here, because
// JxAbandonMutexesOf has already removed it.
void JxMutex::Abandon(DWORD threadId) {
  if (owner_ != threadId || owner_ == 0) return;
  owner_ = 0;
  depth_ = 0;
  abandoned_ = true;
  OnAbandoned();
  NotifyWaitersLocked();
}

void JxAbandonMutexesOf(DWORD threadId) {
  std::vector<std::shared_ptr<JxMutex>> held;  // released after the lock
  std::lock_guard<std::mutex> guard(JxWaitLock());
  auto it = SyncOwnedMutexTable().find(threadId);
  if (it == SyncOwnedMutexTable().end()) return;
  for (const auto& weak : it->second) {
    if (auto mutex = weak.lock()) held.push_back(std::move(mutex));
  }
  // The list goes before the mutexes are abandoned, and the loop walks `held`, so changes to the
  // table during Abandon cannot disturb it.
  SyncOwnedMutexTable().erase(it);
  for (const auto& mutex : held) mutex->Abandon(threadId);
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  if (SyncNameGiven(name)) return JxCreateNamedMutex(initialOwner != FALSE, name);
  auto mutex = std::make_shared<JxMutex>();
  if (initialOwner) {
    const DWORD self = GetCurrentThreadId();
    std::lock_guard<std::mutex> guard(JxWaitLock());
    // Needs the shared pointer made above, since Consume stores weak_from_this(), and the wait
    // lock, which guards the owner table.
    mutex->Consume(self);
  }
  HANDLE handle = JxRegisterHandle(mutex);
  // Clears an older error, so that a caller testing for ERROR_ALREADY_EXISTS does not take this
  // new mutex for an existing one.
  SetLastError(ERROR_SUCCESS);
  return handle;
}

HANDLE OpenMutex(DWORD, BOOL, LPCSTR name) {
  if (!SyncNameGiven(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return JxOpenNamedMutex(name);
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = SyncObjectOf<JxMutex>(mutex);
  if (!object) return FALSE;
  const DWORD self = GetCurrentThreadId();
  std::lock_guard<std::mutex> guard(JxWaitLock());
  const DWORD error = object->Release(self);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  if (object->Rank() != LockRank::None) LockOrderLeft(static_cast<Waitable*>(object.get()));
  return TRUE;
}

BOOL SetMutexRank(HANDLE mutex, LockRank rank, const char* name) {
  auto object = SyncObjectOf<JxMutex>(mutex);
  if (!object) return FALSE;
  object->SetRank(rank, name);
  return TRUE;
}

// Bad handles and mutexes without a rank pass unchecked. The order check gets the same Waitable
// pointer that ReleaseMutex later reports as left.
void CheckMutexTake(HANDLE mutex) {
  auto object = SyncObjectOf<JxMutex>(mutex);
  if (object && object->Rank() != LockRank::None)
    LockOrderWillTake(static_cast<Waitable*>(object.get()), object->Rank(), object->RankName());
}
