// Threads: created threads are waitable handles that turn signalled when the
// thread procedure returns. There is no way to kill a thread from outside: a
// killed thread could hold locks; stop threads by telling them to return.
//
// Thread ids are our own numbers (never 0, never reused within a run), given
// to each thread on its first use of the layer. When a thread ends, every
// mutex it still owns is abandoned (the next waiter gets WAIT_ABANDONED).
#pragma once

#include "platform/win/Waitable.h"
#include "platform/win/WinTypes.h"

#include <memory>

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;  // the exit code of a thread that still runs

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The stack size is rounded up to what the system accepts; 0 takes the default.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Answers the previous suspend count (1 resumes a CREATE_SUSPENDED thread),
// or (DWORD)-1 for a bad handle.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs, then what its procedure returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Priorities are remembered exactly and applied to the system thread as far as
// the process may (lowering the nice value needs privileges; failures are
// ignored). Only the THREAD_PRIORITY_* values above are accepted.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// A pseudo handle that always means the calling thread; needs no closing.
HANDLE GetCurrentThread();

// Priority classes of the process. The class is remembered and applied to
// the process as far as it may be; a process that the system runs under a
// real-time policy reports REALTIME_PRIORITY_CLASS until set to another class.
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD IDLE_PRIORITY_CLASS = 0x00000040;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x00000100;
constexpr DWORD BELOW_NORMAL_PRIORITY_CLASS = 0x00004000;
constexpr DWORD ABOVE_NORMAL_PRIORITY_CLASS = 0x00008000;

// A pseudo handle that always means this process (the value -1).
HANDLE GetCurrentProcess();
// Only this process can be asked or changed; other handles fail with
// ERROR_INVALID_HANDLE (0 from GetPriorityClass).
DWORD GetPriorityClass(HANDLE process);
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);

class JxThread;
// The calling thread's own object (made on first use for threads that did not
// come from CreateThread).
std::shared_ptr<JxThread> JxCurrentThreadObject();

// A thread's waitable object. Its state is guarded by the wait lock.
class JxThread : public Waitable {
 public:
  explicit JxThread(DWORD id) : id_(id) {}
  bool IsSignalled(DWORD threadId) override;
  bool Consume(DWORD threadId) override;

  DWORD Id() const { return id_; }

 private:
  friend struct JxThreadAccess;
  const DWORD id_;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  DWORD suspendCount_ = 0;
  int priority_ = THREAD_PRIORITY_NORMAL;
  long kernelId_ = 0;  // the system's id once the thread runs, for applying priorities
};
