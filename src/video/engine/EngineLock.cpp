#include "video/engine/EngineLock.h"

#include <atomic>

#include "core/log/Logger.h"
#include "platform/ui/User.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"
#include "platform/win/Time.h"
#include "platform/win/Waitable.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define JX_ENGINE_LOCK_TSAN 1
#endif
#endif
#if !defined(JX_ENGINE_LOCK_TSAN) && defined(__SANITIZE_THREAD__)
#define JX_ENGINE_LOCK_TSAN 1
#endif
#ifdef JX_ENGINE_LOCK_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace {
std::atomic<bool> g_shutDown{false};

// The mutex is a waitable object, which the thread checks do not see as a
// lock. They are told about it, so that a lock-order inversion with it (the
// engine mutex taken while holding a lock that a render takes inside it) is
// reported like one between two critical sections.
#ifdef JX_ENGINE_LOCK_TSAN
constexpr unsigned kElTsanFlags = __tsan_mutex_write_reentrant;
// Told once the wait has ended with the mutex, not before it: between a
// lock's two calls the checks ignore everything the thread does, and the
// wait delivers sent messages and registers with the message queue.
void ElTsanLocked(CMsgCriticalSection* s, bool trying) {
  const unsigned flags = trying ? kElTsanFlags | __tsan_mutex_try_lock : kElTsanFlags;
  __tsan_mutex_pre_lock(s, flags);
  __tsan_mutex_post_lock(s, flags, 0);
}
// And before the mutex is released, for the same reason.
void ElTsanUnlocking(CMsgCriticalSection* s) {
  __tsan_mutex_pre_unlock(s, kElTsanFlags);
  __tsan_mutex_post_unlock(s, kElTsanFlags);
}
#else
void ElTsanLocked(CMsgCriticalSection*, bool) {}
void ElTsanUnlocking(CMsgCriticalSection*) {}
#endif
#undef JX_ENGINE_LOCK_TSAN
}  // namespace

CMsgCriticalSection::CMsgCriticalSection() : m_hMutex(CreateMutex(nullptr, FALSE, nullptr)) {}

CMsgCriticalSection::CMsgCriticalSection(LockRank rank, const char* name) : CMsgCriticalSection() {
  if (m_hMutex) SetMutexRank(m_hMutex, rank, name);
}

CMsgCriticalSection::~CMsgCriticalSection() { Close(); }

void CMsgCriticalSection::Close() {
  if (m_hMutex) CloseHandle(m_hMutex);
  m_hMutex = nullptr;
}

namespace {

bool ElWaitForMutex(CMsgCriticalSection* section, const char* file, long line, DWORD timeoutMs) {
  if (!section || !section->m_hMutex) return false;
  const DWORD r0 = WaitForSingleObject(section->m_hMutex, 0);
  if (r0 == WAIT_OBJECT_0 || r0 == WAIT_ABANDONED) return true;
  HANDLE thread = GetCurrentThread();
  const int priority = GetThreadPriority(thread);
  // Only a thread of normal or above-normal priority is raised while it
  // waits; a background thread stays in the background.
  const bool raise = priority == THREAD_PRIORITY_NORMAL || priority == THREAD_PRIORITY_ABOVE_NORMAL;
  bool repeated = false;
  bool boosted = false;
  bool postedArrived = false;
  const DWORD started = timeGetTime();
  bool held = false;
  for (bool first = true;; first = false) {
    const DWORD r = MsgWaitForMultipleObjects(1, &section->m_hMutex, FALSE, kEngineLockSliceMs,
                                              QS_SENDMESSAGE | QS_POSTMESSAGE);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0) {
      held = true;
      break;
    }
    if (r == WAIT_OBJECT_0 + 1) {
      // Deliver what other threads sent; posted messages wait for the loop.
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      if (GetQueueStatus(QS_POSTMESSAGE) & (QS_POSTMESSAGE << 16)) postedArrived = true;
    } else if (r == WAIT_FAILED) {
      break;
    }
    if (first) {
      repeated = true;
      if (raise) boosted = SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST) != FALSE;
    }
    if (timeGetTime() - started >= timeoutMs) break;
  }
  if (repeated) {
    if (boosted) SetThreadPriority(thread, priority);
    // The posted message the wait saw would otherwise sit unnoticed until
    // the next one arrives.
    if (postedArrived) PostMessage(nullptr, WM_NULL, 0, 0);
  }
  if (!held)
    TraceLog("%s(%ld) LockMsgCriticalSection ERROR: engine mutex not available within %lu ms\n", file ? file : "",
             line, static_cast<unsigned long>(timeoutMs));
  return held;
}

}  // namespace

bool LockMsgCriticalSection(CMsgCriticalSection* section, const char* file, long line, DWORD timeoutMs) {
  if (!section || !section->m_hMutex) return false;
  CheckMutexTake(section->m_hMutex);
  const bool held = ElWaitForMutex(section, file, line, timeoutMs);
  if (held) ElTsanLocked(section, false);
  return held;
}

bool TryLockMsgCriticalSection(CMsgCriticalSection* section, const char* file, long line, DWORD timeoutMs) {
  if (!section || !section->m_hMutex) return false;
  const bool held = ElWaitForMutex(section, file, line, timeoutMs);
  if (held) ElTsanLocked(section, true);
  return held;
}

void UnlockMsgCriticalSection(CMsgCriticalSection* section) {
  if (!section || !section->m_hMutex) return;
  ElTsanUnlocking(section);
  ReleaseMutex(section->m_hMutex);
}

CMsgCriticalSection* GetEngineMutex() {
  static CMsgCriticalSection mutex(LockRank::Engine, "engine mutex");
  return &mutex;
}

void ShutdownVideoEngine() { g_shutDown.store(true); }
bool IsVideoEngineShutDown() { return g_shutDown.load(); }
void RestartVideoEngine() { g_shutDown.store(false); }
