/*
 * Runs threads on pthreads and gives them ids, handles, exit codes, priorities and a suspended
 * start. CreateThread passes a start record to ThrMain, which sets up the thread's own record,
 * waits until it is resumed, runs the procedure and then marks the object ended for its waiters.
 * Threads from elsewhere get an id and an object when they first ask for one. The changing state
 * of a shared thread object is guarded by the wait lock, which ThrMain, the handle functions and
 * the waits have in common.
 */
#include "platform/win/Threads.h"

#include "platform/win/SyncObjects.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

// The way for this file's helpers into JxThread's private state. The references are bare, so hold
// the wait lock while using one, unless the object is not shared yet.
struct JxThreadAccess {
  static bool& Ended(JxThread& t) { return t.ended_; }
  static DWORD& ExitCode(JxThread& t) { return t.exitCode_; }
  static DWORD& SuspendCount(JxThread& t) { return t.suspendCount_; }
  static int& Priority(JxThread& t) { return t.priority_; }
  static long& KernelId(JxThread& t) { return t.kernelId_; }
};

namespace {

using ThrAccess = JxThreadAccess;

// Starts at 1 because 0 means "no id yet" in ThrRecord and "no owner" in a mutex.
std::atomic<DWORD> gThrNextId{1};

// Resumed threads wait on this; guarded by the wait lock.
std::condition_variable& ThrResumeSignal() {
  static auto* signal = new std::condition_variable;
  return *signal;
}

// Per thread: its id and object; abandons the thread's mutexes when it ends.
struct ThrRecord {
  DWORD id = 0;
  std::shared_ptr<JxThread> self;
  // Covers threads that did not come through ThrMain. For those that did, the mutexes are already
  // abandoned, and this finds only ones taken since.
  ~ThrRecord() {
    if (id) JxAbandonMutexesOf(id);
  }
};
thread_local ThrRecord tThrRecord;

// Nice values run against priorities: a higher number gets less processor time, so IDLE maps to 19
// and TIME_CRITICAL to -15.
int ThrNiceFor(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    case THREAD_PRIORITY_TIME_CRITICAL: return -15;
    default: return 0;
  }
}

// Accepts -15, 15 and the range -2 to 2; a value between, such as 3, is refused.
bool ThrIsPriority(int priority) {
  return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
         (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

// Best effort: an unprivileged process may only lower its threads' priority.
void ThrApplyPriority(long kernelId, int priority) {
  // Linux takes a thread's id here and changes that thread alone. An id of 0 would mean the
  // caller, so a thread that has not started or has ended is skipped.
  if (kernelId) setpriority(PRIO_PROCESS, static_cast<id_t>(kernelId), ThrNiceFor(priority));
}

// The pseudo handle is answered before the handle look-up. Call this without the wait lock,
// because making the caller's object takes it.
std::shared_ptr<JxThread> ThrFromHandle(HANDLE handle) {
  if (handle == GetCurrentThread()) return JxCurrentThreadObject();
  return JxLookupHandleAs<JxThread>(handle);
}

struct ThrStartRecord {
  std::shared_ptr<JxThread> self;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
};

void* ThrMain(void* raw) {
  // Takes over the record that CreateThread allocated and frees it when the thread returns.
  std::unique_ptr<ThrStartRecord> record(static_cast<ThrStartRecord*>(raw));
  std::shared_ptr<JxThread> self = record->self;
  // Set before the procedure runs, so that GetCurrentThreadId answers the id CreateThread gave out
  // instead of drawing a new one.
  tThrRecord.id = self->Id();
  tThrRecord.self = self;
  {
    std::unique_lock<std::mutex> lock(JxWaitLock());
    ThrAccess::KernelId(*self) = static_cast<long>(gettid());
    // A priority set before this point was only remembered, as there was no kernel id to apply it
    // to; it takes effect here.
    if (ThrAccess::Priority(*self) != THREAD_PRIORITY_NORMAL) ThrApplyPriority(ThrAccess::KernelId(*self), ThrAccess::Priority(*self));
    // Suspended threads share one signal, so each checks its own count. A resume that came before
    // this wait is seen at once.
    ThrResumeSignal().wait(lock, [&] { return ThrAccess::SuspendCount(*self) == 0; });
  }
  const DWORD exitCode = record->start(record->parameter);
  // Done before the thread counts as ended, so whoever waits for its end finds its mutexes already
  // given up. It takes the wait lock itself and so must stay outside the block below.
  JxAbandonMutexesOf(self->Id());
  {
    std::lock_guard<std::mutex> guard(JxWaitLock());
    ThrAccess::ExitCode(*self) = exitCode;
    ThrAccess::Ended(*self) = true;
    // The system may give the id to another thread later; clearing it keeps a late
    // SetThreadPriority from reaching that one.
    ThrAccess::KernelId(*self) = 0;
    self->NotifyWaitersLocked();
  }
  return nullptr;
}

// The process's priority class as last set; guarded by the wait lock.
DWORD gThrPriorityClass = NORMAL_PRIORITY_CLASS;

bool ThrIsPriorityClass(DWORD priorityClass) {
  switch (priorityClass) {
    case NORMAL_PRIORITY_CLASS:
    case IDLE_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS:
    case BELOW_NORMAL_PRIORITY_CLASS:
    case ABOVE_NORMAL_PRIORITY_CLASS: return true;
    default: return false;
  }
}

int ThrNiceForClass(DWORD priorityClass) {
  switch (priorityClass) {
    case IDLE_PRIORITY_CLASS: return 19;
    case BELOW_NORMAL_PRIORITY_CLASS: return 5;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    case REALTIME_PRIORITY_CLASS: return -20;
    default: return 0;
  }
}

bool ThrRunsRealTime() {
  const int policy = sched_getscheduler(0);
  return policy == SCHED_FIFO || policy == SCHED_RR;
}

}  // namespace

HANDLE GetCurrentProcess() { return INVALID_HANDLE_VALUE; }

DWORD GetPriorityClass(HANDLE process) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // The system's real-time policy outranks the remembered class.
  if (ThrRunsRealTime()) return REALTIME_PRIORITY_CLASS;
  std::lock_guard<std::mutex> guard(JxWaitLock());
  return gThrPriorityClass;
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!ThrIsPriorityClass(priorityClass)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (priorityClass != REALTIME_PRIORITY_CLASS && ThrRunsRealTime()) {
    // SCHED_OTHER accepts only priority 0, which the zeroed structure supplies.
    sched_param normal = {};
    sched_setscheduler(0, SCHED_OTHER, &normal);
  }
  setpriority(PRIO_PROCESS, 0, ThrNiceForClass(priorityClass));  // best effort, see above
  std::lock_guard<std::mutex> guard(JxWaitLock());
  // Remembered even when the system refused the nice value, so GetPriorityClass answers what was
  // asked for.
  gThrPriorityClass = priorityClass;
  return TRUE;
}

bool JxThread::IsSignalled(DWORD) { return ended_; }
// Waiting uses nothing up: an ended thread stays signalled for later waits.
bool JxThread::Consume(DWORD) { return false; }

DWORD GetCurrentThreadId() {
  if (!tThrRecord.id) tThrRecord.id = gThrNextId.fetch_add(1);
  return tThrRecord.id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

std::shared_ptr<JxThread> JxCurrentThreadObject() {
  // Only the calling thread reaches its own record, so this test needs no lock.
  if (!tThrRecord.self) {
    auto self = std::make_shared<JxThread>(GetCurrentThreadId());
    std::lock_guard<std::mutex> guard(JxWaitLock());
    ThrAccess::KernelId(*self) = static_cast<long>(gettid());
    tThrRecord.self = std::move(self);
  }
  return tThrRecord.self;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto self = std::make_shared<JxThread>(gThrNextId.fetch_add(1));
  // Needs no lock, as no other thread knows the object yet.
  if (creationFlags & CREATE_SUSPENDED) ThrAccess::SuspendCount(*self) = 1;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Nobody joins these threads; their end is learned through the handle, and the system frees them
  // by itself.
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize) {
    const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
    SIZE_T size = std::max<SIZE_T>(stackSize, PTHREAD_STACK_MIN);
    // Rounds up to whole pages. With 4096-byte pages, 20000 gives 24095 / 4096 = 5 pages, or 20480
    // bytes.
    size = (size + page - 1) / page * page;
    pthread_attr_setstacksize(&attributes, size);
  }
  auto* record = new ThrStartRecord{self, start, parameter};
  pthread_t system;
  const int failed = pthread_create(&system, &attributes, ThrMain, record);
  pthread_attr_destroy(&attributes);
  if (failed) {
    // No thread started to take the record over, so it is freed here.
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = self->Id();
  return JxRegisterHandle(self);
}

DWORD ResumeThread(HANDLE thread) {
  auto self = ThrFromHandle(thread);
  if (!self) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> guard(JxWaitLock());
  const DWORD previous = ThrAccess::SuspendCount(*self);
  // Wakes the waiting threads only when the count falls from 1 to 0; a thread that is not
  // suspended is left alone and 0 is returned.
  if (previous > 0 && --ThrAccess::SuspendCount(*self) == 0) ThrResumeSignal().notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto self = ThrFromHandle(thread);
  if (!self) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(JxWaitLock());
  *exitCode = ThrAccess::ExitCode(*self);
  return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto self = ThrFromHandle(thread);
  if (!self) return FALSE;
  if (!ThrIsPriority(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(JxWaitLock());
  ThrAccess::Priority(*self) = priority;
  // Under the lock ThrMain cannot clear the kernel id between reading and using it. Before the
  // thread has started the id is 0 and the priority is only remembered.
  ThrApplyPriority(ThrAccess::KernelId(*self), priority);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  auto self = ThrFromHandle(thread);
  if (!self) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard<std::mutex> guard(JxWaitLock());
  return ThrAccess::Priority(*self);
}
