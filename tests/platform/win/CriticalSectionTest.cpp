/*
 * Checks the Windows lock and interlocked calls with real threads: who may enter a section, how
 * many leaves free it, and what each atomic call answers. Exclusion is probed from a second
 * thread, because a try by the owner succeeds through recursion. The counting tests compare exact
 * totals, which a lost update would change.
 */
#include "platform/win/CriticalSection.h"
#include "platform/win/Interlocked.h"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>
#include <vector>

// A copy would split the state of one lock over two records, so copying must not compile.
static_assert(!std::is_copy_constructible_v<CRITICAL_SECTION>);
static_assert(!std::is_copy_assignable_v<CRITICAL_SECTION>);

namespace {

// The join keeps the captured local alive while the thread writes it and orders that write before
// the return. A successful probe leaves again at once, so the section ends as it was.
bool OtherThreadCanEnter(CRITICAL_SECTION* section) {
  bool entered = false;
  std::thread([&] {
    entered = TryEnterCriticalSection(section);
    if (entered) LeaveCriticalSection(section);
  }).join();
  return entered;
}

}  // namespace

TEST(CriticalSection, IsRecursiveForItsOwner) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  EXPECT_FALSE(OtherThreadCanEnter(&section));
  LeaveCriticalSection(&section);
  EXPECT_FALSE(OtherThreadCanEnter(&section));  // one level still held
  LeaveCriticalSection(&section);
  EXPECT_TRUE(OtherThreadCanEnter(&section));
  DeleteCriticalSection(&section);
  EXPECT_EQ(section.LockObject, nullptr);
}

TEST(CriticalSection, LeaveByAnotherThreadChangesNothing) {
  CRITICAL_SECTION section;
  EXPECT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
  EnterCriticalSection(&section);
  // The section is held once, so if this foreign leave counted, the probe below would get in.
  std::thread([&] { LeaveCriticalSection(&section); }).join();
  EXPECT_FALSE(OtherThreadCanEnter(&section));
  LeaveCriticalSection(&section);
  EXPECT_TRUE(OtherThreadCanEnter(&section));
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, ZeroFilledRecordWorksAndExcludes) {
  // Static storage is zero-filled by the language; a local record would not give that guarantee.
  static CRITICAL_SECTION section;  // never initialised
  long total = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&section);
        // A plain increment, correct only if the section excludes the other workers: 4 times 20000
        // gives 80000.
        ++total;
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& t : workers) t.join();
  EXPECT_EQ(total, 80000);
  DeleteCriticalSection(&section);
}

TEST(Interlocked, OperationsAnswerAsDocumented) {
  LONG value = 5;
  // Increment and decrement answer the new value, while the exchange calls below answer the value
  // from before.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, -4), 9);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 7, 4), 5);  // no match: unchanged
  EXPECT_EQ(value, 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 7, 5), 5);
  EXPECT_EQ(value, 7);
  LONG top = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&top), static_cast<LONG>(0x80000000u));  // wraps like the original

  int a = 0, b = 0;
  void* slot = &a;
  EXPECT_EQ(InterlockedExchangePointer(&slot, &b), &a);
  EXPECT_EQ(InterlockedCompareExchangePointer(&slot, &a, &a), &b);  // no match
  EXPECT_EQ(slot, &b);
  EXPECT_EQ(InterlockedCompareExchangePointer(&slot, &a, &b), &b);
  EXPECT_EQ(slot, &a);
}

TEST(Interlocked, CountsExactlyUnderContention) {
  LONG count = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      for (int i = 0; i < 50000; ++i) {
        // Each round adds 1 + 2 - 1 = 2, so the four workers reach 400000.
        InterlockedIncrement(&count);
        InterlockedExchangeAdd(&count, 2);
        InterlockedDecrement(&count);
      }
    });
  }
  for (auto& t : workers) t.join();
  EXPECT_EQ(count, 4 * 50000 * 2);
}
