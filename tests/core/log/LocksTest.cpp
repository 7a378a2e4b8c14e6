/*
 * Checks when CAutoCriticalSection and the counted enter and leave functions hold a critical
 * section. The owner of a section can enter it again at any time, so asking from the test's own
 * thread would prove nothing. SectionFreeForOthers therefore asks from a new thread and waits for
 * its answer.
 */
#include "core/log/Locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Whether another thread can enter the section right now.
bool SectionFreeForOthers(LPCRITICAL_SECTION section) {
  bool entered = false;
  std::thread other([&] {
    // The attempt must not block: the caller waits in join while it may hold the section, so a
    // plain enter would deadlock. A successful entry is undone on the same thread, since only the
    // owner may leave.
    entered = TryEnterCriticalSection(section) != 0;
    if (entered) LeaveCriticalSection(section);
  });
  other.join();
  return entered;
}

}  // namespace

TEST(LocksTest, AutoSectionHoldsOnlyWhenEntered) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  {
    // The 0 attaches the section without entering it.
    CAutoCriticalSection lock(&section, 0);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(SectionFreeForOthers(&section));
    lock.Enter();
    lock.Enter();  // once only
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_FALSE(SectionFreeForOthers(&section));
    lock.Leave();
    lock.Leave();  // the second does nothing
    EXPECT_TRUE(SectionFreeForOthers(&section));
    // Left entered on purpose of the next check: the destructor at the end of the block has to
    // free the section, and the lock has to be gone before the section is deleted.
    lock.Enter();
  }
  EXPECT_TRUE(SectionFreeForOthers(&section));
  DeleteCriticalSection(&section);
}

TEST(LocksTest, AttachLeavesTheOldSectionAndEntersTheNew) {
  CRITICAL_SECTION first, second;
  InitializeCriticalSection(&first);
  InitializeCriticalSection(&second);
  {
    CAutoCriticalSection lock(&first);
    EXPECT_FALSE(SectionFreeForOthers(&first));
    // The 1 enters the new section at once; the old one is freed without a call to Leave.
    lock.Attach(&second, 1);
    EXPECT_TRUE(SectionFreeForOthers(&first));
    EXPECT_FALSE(SectionFreeForOthers(&second));
  }
  EXPECT_TRUE(SectionFreeForOthers(&second));
  // With no section attached, Enter does nothing and the lock does not count as held.
  CAutoCriticalSection none;
  none.Enter();
  EXPECT_FALSE(none.IsHeld());
  DeleteCriticalSection(&first);
  DeleteCriticalSection(&second);
}

TEST(LocksTest, CountedPairEntersAndLeaves) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSectionCounted(&section, __FILE__, __LINE__, 0);
  // Entries nest, so two enters need two leaves: after the first leave the section is still held,
  // after the second it is free.
  EnterCriticalSectionCounted(&section, __FILE__, __LINE__, 0);  // re-entrant
  EXPECT_FALSE(SectionFreeForOthers(&section));
  LeaveCriticalSectionCounted(&section, __FILE__, __LINE__);
  EXPECT_FALSE(SectionFreeForOthers(&section));
  LeaveCriticalSectionCounted(&section, __FILE__, __LINE__);
  EXPECT_TRUE(SectionFreeForOthers(&section));
  DeleteCriticalSection(&section);
}
