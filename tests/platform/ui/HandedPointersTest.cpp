// Pointers handed to a window with a message: only those handed in count,
// for as long as some sender holds them in, from any thread.
#include "platform/ui/HandedPointers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(HandedPointers, OnlyAPointerHandedInCountsAndOnlyWhileHeld) {
  int a = 0, b = 0;
  EXPECT_FALSE(JxIsHandedPointer(&a));
  EXPECT_FALSE(JxIsHandedPointer(nullptr));
  {
    JxHandedPointer first(&a);
    EXPECT_TRUE(JxIsHandedPointer(&a));
    EXPECT_TRUE(JxIsHandedPointer(reinterpret_cast<uintptr_t>(&a)));
    EXPECT_FALSE(JxIsHandedPointer(&b));
    {
      JxHandedPointer second(&a);
    }
    EXPECT_TRUE(JxIsHandedPointer(&a));  // the first sender still holds it
  }
  EXPECT_FALSE(JxIsHandedPointer(&a));
  JxHandedPointer none(nullptr);
  EXPECT_FALSE(JxIsHandedPointer(nullptr));
}

TEST(HandedPointers, SendersOnSeveralThreads) {
  std::vector<int> values(8);
  std::vector<std::thread> threads;
  for (int& value : values)
    threads.emplace_back([&value] {
      for (int i = 0; i < 1000; ++i) {
        JxHandedPointer handed(&value);
        EXPECT_TRUE(JxIsHandedPointer(&value));
      }
    });
  for (std::thread& t : threads) t.join();
  for (int& value : values) EXPECT_FALSE(JxIsHandedPointer(&value));
}
