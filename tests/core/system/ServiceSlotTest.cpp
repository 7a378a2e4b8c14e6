#include "core/system/ServiceSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Two members that an installer always fills together.
struct PairServices {
  int (*first)() = nullptr;
  int (*second)() = nullptr;
};

int One() { return 1; }
int Two() { return 2; }

}  // namespace

TEST(ServiceSlot, UpdateKeepsOtherMembersAndReturnsTheSetBefore) {
  ServiceSlot<PairServices> slot;
  EXPECT_EQ(nullptr, slot.Get().first);
  slot.Update([](PairServices& s) { s.first = One; });
  const PairServices before = slot.Update([](PairServices& s) { s.second = Two; });
  EXPECT_EQ(&One, before.first);
  EXPECT_EQ(nullptr, before.second);
  EXPECT_EQ(&One, slot.Get().first);
  EXPECT_EQ(&Two, slot.Get().second);
  const PairServices filled = slot.Exchange(PairServices{});
  EXPECT_EQ(&Two, filled.second);
  EXPECT_EQ(nullptr, slot.Get().first);
}

// Readers on other threads see a set either before or after an installation,
// never one half filled, and a set they hold stays valid.
TEST(ServiceSlot, ReadersNeverSeeAHalfFilledSet) {
  ServiceSlot<PairServices> slot;
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const PairServices& held = slot.Get();
        if ((held.first == nullptr) != (held.second == nullptr)) torn.fetch_add(1);
      }
    });
  }
  for (int round = 0; round < 2000; ++round) {
    slot.Update([](PairServices& s) {
      s.first = One;
      s.second = Two;
    });
    slot.Update([](PairServices& s) {
      s.first = nullptr;
      s.second = nullptr;
    });
  }
  stop.store(true);
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(0, torn.load());
}
