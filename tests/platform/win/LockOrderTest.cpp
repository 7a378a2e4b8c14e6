/*
 * Checks that locks must be taken in rising rank and that a descending take is reported with the
 * names of both locks. A table of step lists is played on one thread against a fresh set of locks,
 * while a recorder collects the faults so that the run can go on. A last test leaves the recorder
 * out and expects the process to abort with a message.
 */
#include "platform/win/CriticalSection.h"
#include "platform/win/LockRank.h"
#include "platform/win/Sync.h"
#include "platform/win/Waitable.h"
#include "support/LockOrderFaults.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// The locks of the table: critical sections, a standard mutex and a mutex
// handle of several ranks, and an unranked section.
struct LoLocks {
  // Initialising "outer" here comes after its rank was given, and the cases rely on that rank
  // staying in place.
  LoLocks() {
    InitializeCriticalSection(&outer);
    InitializeCriticalSection(&unranked);
    SetMutexRank(handle, LockRank::Engine, "handle 30");
  }
  ~LoLocks() {
    DeleteCriticalSection(&outer);
    DeleteCriticalSection(&middle);
    DeleteCriticalSection(&unranked);
    CloseHandle(handle);
  }
  CRITICAL_SECTION outer{LockRank::SharedAudio, "section 10"};
  CRITICAL_SECTION middle{LockRank::OutFrameCache, "section 40"};
  // A std::mutex must not be locked twice by one thread, so the cases re-enter only the sections
  // and the mutex handle.
  RankedMutex<std::mutex> inner{LockRank::InFrameCache, "mutex 60"};
  HANDLE handle = CreateMutex(nullptr, FALSE, nullptr);
  CRITICAL_SECTION unranked;
};

// Take, Try and Leave act on the sections and the standard mutex; Wait, WaitTry and Release act on
// the mutex handle whatever lock the step names.
enum class LoOp { Take, Try, Leave, Wait, WaitTry, Release };
enum class LoLock { Outer, Middle, Inner, Handle, Unranked };

struct LoStep {
  LoOp op;
  LoLock lock;
};

// "section" is null for Inner and for Handle alike, so a Take paired with Handle would lock the
// standard mutex. New steps must pair Handle with the wait and release operations only.
void LoDo(LoLocks& locks, const LoStep& step) {
  CRITICAL_SECTION* section = step.lock == LoLock::Outer    ? &locks.outer
                              : step.lock == LoLock::Middle ? &locks.middle
                              : step.lock == LoLock::Unranked ? &locks.unranked
                                                              : nullptr;
  switch (step.op) {
    case LoOp::Take:
      if (section) EnterCriticalSection(section);
      else locks.inner.lock();
      break;
    case LoOp::Try:
      // A failed ASSERT leaves only this function; the caller's loop carries on with the next
      // step.
      if (section) ASSERT_TRUE(TryEnterCriticalSection(section));
      else ASSERT_TRUE(locks.inner.try_lock());
      break;
    case LoOp::Leave:
      if (section) LeaveCriticalSection(section);
      else locks.inner.unlock();
      break;
    case LoOp::Wait:
      ASSERT_EQ(WaitForSingleObject(locks.handle, INFINITE), WAIT_OBJECT_0);
      break;
    case LoOp::WaitTry:
      // A zero timeout makes this a try that cannot block, and the cases expect no fault from it
      // even below a higher rank.
      ASSERT_EQ(WaitForSingleObject(locks.handle, 0), WAIT_OBJECT_0);
      break;
    case LoOp::Release:
      ASSERT_TRUE(ReleaseMutex(locks.handle));
      break;
  }
}

struct LoCase {
  const char* what;
  std::vector<LoStep> steps;  // every take is left again by the steps
  // Expected faults in order, each as the highest lock held and then the lock being taken.
  std::vector<jxtest::LockOrderFault> faults;
};

using enum LoOp;
using enum LoLock;

// In "the highest held decides", the thread holds 60 and then 10 through a try. Taking 40 is above
// the last taken but below 60, so the fault names "mutex 60" and "section 40". In the re-entry
// case the second take of 40 is silent because it is already held; the first wait for 30 faults
// against 60, and the second wait is itself a re-entry, which leaves one fault.
const LoCase kLoCases[] = {
    {"rising ranks", {{Take, Outer}, {Wait, Handle}, {Take, Middle}, {Take, Inner},
                      {Leave, Inner}, {Leave, Middle}, {Release, Handle}, {Leave, Outer}}, {}},
    {"a descending take", {{Take, Middle}, {Take, Outer}, {Leave, Outer}, {Leave, Middle}},
     {{"section 40", "section 10"}}},
    {"the highest held decides, not the last taken",
     {{Take, Inner}, {Try, Outer}, {Take, Middle}, {Leave, Middle}, {Leave, Outer}, {Leave, Inner}},
     {{"mutex 60", "section 40"}}},
    {"a descending wait for a mutex", {{Take, Inner}, {Wait, Handle}, {Release, Handle}, {Leave, Inner}},
     {{"mutex 60", "handle 30"}}},
    {"re-entry of a held lock", {{Take, Middle}, {Take, Inner}, {Take, Middle}, {Wait, Handle}, {Wait, Handle},
                                 {Release, Handle}, {Release, Handle}, {Leave, Middle}, {Leave, Inner},
                                 {Leave, Middle}},
     {{"mutex 60", "handle 30"}}},
    {"a lock taken again after its last leave is checked again",
     {{Take, Middle}, {Take, Middle}, {Leave, Middle}, {Leave, Middle}, {Take, Inner}, {Take, Middle},
      {Leave, Middle}, {Leave, Inner}},
     {{"mutex 60", "section 40"}}},
    {"tries never fail", {{Take, Inner}, {Try, Middle}, {WaitTry, Handle}, {Try, Outer}, {Leave, Outer},
                          {Release, Handle}, {Leave, Middle}, {Leave, Inner}}, {}},
    {"after a leave the lower rank is free",
     {{Take, Inner}, {Leave, Inner}, {Take, Middle}, {Leave, Middle}, {Take, Outer}, {Leave, Outer}}, {}},
    {"unranked locks are not seen",
     {{Take, Inner}, {Take, Unranked}, {Take, Outer}, {Leave, Outer}, {Leave, Unranked}, {Leave, Inner},
      {Take, Unranked}, {Take, Outer}, {Leave, Outer}, {Leave, Unranked}},
     {{"mutex 60", "section 10"}}},
};

}  // namespace

// Every test binary holds its threads to the lock order: a descending take
// anywhere in the suite aborts the test that made it.
TEST(LockOrder, TheSuiteRunsWithTheCheckBuiltIn) {
  // Fails where the other tests skip, so a build without the check cannot pass unnoticed.
  EXPECT_TRUE(LockOrderCheckBuilt()) << "the tests are built with JX_LOCK_ORDER_CHECK off";
}

TEST(LockOrder, FailsOnADescendingTakeNamingBothLocks) {
  if (!LockOrderCheckBuilt()) GTEST_SKIP() << "built without the lock-order check";
  for (const LoCase& c : kLoCases) {
    SCOPED_TRACE(c.what);
    LoLocks locks;
    // New for each case, so faults do not carry over from one to the next.
    jxtest::LockOrderFaultRecorder recorder;
    for (const LoStep& step : c.steps) LoDo(locks, step);
    EXPECT_EQ(recorder.Faults(), c.faults);
    // Shows that the steps left every ranked lock, also after a fault, so the next case starts
    // with nothing held.
    EXPECT_EQ(LockOrderHighestHeld(), LockRank::None);
  }
}

TEST(LockOrder, ASectionKeepsItsRankThroughInitialising) {
  if (!LockOrderCheckBuilt()) GTEST_SKIP() << "built without the lock-order check";
  CRITICAL_SECTION outer;
  CRITICAL_SECTION inner{LockRank::ListAccess, "inner"};
  InitializeCriticalSection(&outer);
  InitializeCriticalSection(&inner);
  // The two sections get their ranks in different ways: "inner" before it is initialised, "outer"
  // afterwards. Both must count, as the single expected fault needs both names.
  SetCriticalSectionRank(&outer, LockRank::SharedAudio, "outer");
  jxtest::LockOrderFaultRecorder recorder;
  EnterCriticalSection(&inner);
  EXPECT_EQ(LockOrderHighestHeld(), LockRank::ListAccess);
  EnterCriticalSection(&outer);
  LeaveCriticalSection(&outer);
  LeaveCriticalSection(&inner);
  EXPECT_EQ(recorder.Faults(), (std::vector<jxtest::LockOrderFault>{{"inner", "outer"}}));
  DeleteCriticalSection(&outer);
  DeleteCriticalSection(&inner);
}

TEST(LockOrderDeathTest, AbortsWithoutAHookNamingBothLocks) {
  if (!LockOrderCheckBuilt()) GTEST_SKIP() << "built without the lock-order check";
  // This style starts the test binary anew for the child instead of only forking, which matters if
  // other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The locks are made and taken in the child process, so the abort does not end the suite. The
  // text is a regular expression, hence the escaped brackets around the ranks.
  EXPECT_DEATH(
      {
        RankedMutex<std::mutex> inner(LockRank::PaintTarget, "the inner lock");
        RankedMutex<std::mutex> outer(LockRank::SharedAudio, "the outer lock");
        std::lock_guard first(inner);
        std::lock_guard second(outer);
      },
      "\"the outer lock\" \\(rank 10\\) taken while holding \"the inner lock\" \\(rank 90\\)");
}
