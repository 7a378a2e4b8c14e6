#include "platform/win/CriticalSection.h"

#include "platform/win/Threads.h"

#include <atomic>
#include <mutex>

struct JxCriticalSectionLock {
  std::recursive_mutex lock;
  std::atomic<DWORD> owner{0};
  LONG depth = 0;  // changed only by the owner
};

namespace {

JxCriticalSectionLock* CsLockOf(LPCRITICAL_SECTION section) {
  std::atomic_ref<JxCriticalSectionLock*> slot(section->LockObject);
  JxCriticalSectionLock* lock = slot.load();
  if (lock) return lock;
  // A zero-filled record that was never initialised: make its lock once.
  auto* made = new JxCriticalSectionLock;
  if (slot.compare_exchange_strong(lock, made)) return made;
  delete made;
  return lock;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  // The record may hold leftovers, so its old value is not looked at.
  section->LockObject = new JxCriticalSectionLock;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete section->LockObject;
  section->LockObject = nullptr;
}

void SetCriticalSectionRank(LPCRITICAL_SECTION section, LockRank rank, const char* name) {
  section->Rank = rank;
  section->Name = name;
}

// The lock order knows a section by its record, which outlives re-initialising.
void EnterCriticalSection(LPCRITICAL_SECTION section) {
  JxCriticalSectionLock* lock = CsLockOf(section);
  const bool ranked = section->Rank != LockRank::None;
  if (ranked) LockOrderWillTake(section, section->Rank, section->Name);
  lock->lock.lock();
  lock->owner.store(GetCurrentThreadId());
  ++lock->depth;
  if (ranked) LockOrderTaken(section, section->Rank, section->Name);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  JxCriticalSectionLock* lock = CsLockOf(section);
  if (!lock->lock.try_lock()) return FALSE;
  lock->owner.store(GetCurrentThreadId());
  ++lock->depth;
  if (section->Rank != LockRank::None) LockOrderTaken(section, section->Rank, section->Name);
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  JxCriticalSectionLock* lock = CsLockOf(section);
  if (lock->owner.load() != GetCurrentThreadId()) return;  // not ours: unlocking would be undefined
  if (section->Rank != LockRank::None) LockOrderLeft(section);
  if (--lock->depth == 0) lock->owner.store(0);
  lock->lock.unlock();
}
