/*
 * Checks the Win32 thread calls for creation, suspension, waiting, exit codes, priorities and ids,
 * and what becomes of a mutex whose owner ends. The thread procedures at the top report back
 * through their exit code, a shared counter or an int the caller points to. A test therefore waits
 * on the thread handle before it reads such a result, and closes the handle after that. Some
 * checks use std::thread, because ids and mutex ownership must also work for threads CreateThread
 * did not start.
 */
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// Shared by the tests that start CountRunAndAnswer, so a test that checks the count sets it to 0
// first. It is atomic because several of those threads can run at once.
std::atomic<int> gThreadRuns{0};

// The parameter carries a number, not an address: 42 comes back as exit code 42, and null as 0.
DWORD CountRunAndAnswer(LPVOID parameter) {
  ++gThreadRuns;
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
}

// Ends while still owning the mutex, which is what makes it abandoned. The exit code tells the
// test whether the wait succeeded.
DWORD TakeMutexAndEnd(LPVOID parameter) {
  return WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
}

// Writes through the caller's pointer, so that int must live until the thread has ended.
DWORD ReportOwnPriority(LPVOID parameter) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  *static_cast<int*>(parameter) = GetThreadPriority(GetCurrentThread());
  return 0;
}

}  // namespace

TEST(Threads, SuspendedThreadRunsAfterResumeAndGivesItsExitCode) {
  gThreadRuns = 0;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, CountRunAndAnswer, reinterpret_cast<LPVOID>(uintptr_t{42}),
                               CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // A timeout of 0 only asks for the state: the thread is suspended, so its handle is not
  // signalled yet.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(gThreadRuns.load(), 0);

  // The result is the suspend count before the call: 1 for the suspended thread, 0 once it has
  // ended, and -1 as a DWORD when the handle is closed.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(gThreadRuns.load(), 1);
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1));
}

TEST(Threads, WaitForSeveralThreadsToEnd) {
  HANDLE threads[3];
  for (auto& t : threads) t = CreateThread(nullptr, 64 * 1024, CountRunAndAnswer, nullptr, 0, nullptr);
  // TRUE asks for all three threads, so the handles can be closed right after it.
  EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  for (auto t : threads) CloseHandle(t);
}

TEST(Threads, MutexesOfAnEndedThreadAreAbandoned) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, TakeMutexAndEnd, mutex, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // WAIT_OBJECT_0 is 0, so starting from 1 keeps an untouched variable from passing.
  DWORD code = 1;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, WAIT_OBJECT_0);
  // WAIT_ABANDONED still grants ownership, and the next wait by the same thread takes the mutex a
  // second time.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // now ours, no longer abandoned
  // Both waits need their own release. With one missing, the std::thread below would time out
  // instead of getting the mutex.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  // Also for threads that did not come from CreateThread.
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(thread);
  CloseHandle(mutex);
}

TEST(Threads, PrioritiesAreRemembered) {
  // Kept suspended so that the thread is still alive while its priority is changed.
  HANDLE thread = CreateThread(nullptr, 0, CountRunAndAnswer, nullptr, CREATE_SUSPENDED, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  for (int p : {THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL,
                THREAD_PRIORITY_IDLE}) {
    EXPECT_TRUE(SetThreadPriority(thread, p));
    EXPECT_EQ(GetThreadPriority(thread), p);
  }
  // These lie just outside the accepted values: 3 and -3 next to highest and lowest, 16 and -16
  // beyond time critical and idle.
  for (int p : {3, -3, 16, -16}) {
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(thread, p));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  ResumeThread(thread);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  int seen = 0;
  HANDLE self = CreateThread(nullptr, 0, ReportOwnPriority, &seen, 0, nullptr);
  WaitForSingleObject(self, INFINITE);
  CloseHandle(self);
  EXPECT_EQ(seen, THREAD_PRIORITY_LOWEST);
}

TEST(Threads, IdsAreStableAndDistinct) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  std::set<DWORD> ids{mine};
  // Each thread is joined before the next starts, so the set needs no lock. Four different ids
  // also mean that an ended thread's id was not handed out again here.
  for (int i = 0; i < 3; ++i) std::thread([&] { ids.insert(GetCurrentThreadId()); }).join();
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
}

TEST(Threads, CreateThreadWithoutProcedureFails) {
  SetLastError(0);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Threads, ProcessPriorityClassIsRememberedForThisProcessOnly) {
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
  EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), HIGH_PRIORITY_CLASS);
  // The class belongs to the whole process, so it is put back for whatever runs later.
  EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
  SetLastError(0);
  EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x10));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // An event is a valid handle of the wrong kind: reading gives 0 with ERROR_INVALID_HANDLE, and
  // setting fails.
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(GetPriorityClass(event), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetPriorityClass(event, NORMAL_PRIORITY_CLASS));
  CloseHandle(event);
}
