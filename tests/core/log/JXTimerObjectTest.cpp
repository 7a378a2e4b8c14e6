/*
 * Checks that only one CJXTimerObject can exist, which requests it refuses, and how ticks reach a
 * client. Ticks arrive through the message loop of the thread, so the test has to pump messages
 * until the counting client has been called.
 */
#include "core/log/JXTimerObject.h"

#include <gtest/gtest.h>

#include "core/log/Exceptions.h"
#include "platform/ui/User.h"

namespace {

class CountingTimerClient : public CIJXTimerObjectInterface {
 public:
  void OnTimer(UINT_PTR id, double seconds) override {
    lastId = id;
    lastSeconds = seconds;
    ++calls;
  }
  UINT_PTR lastId = 0;
  // Starts below zero, so a client that was never called fails the check for at least 0 seconds.
  double lastSeconds = -1;
  int calls = 0;
};

// Runs the thread's message loop until the client has been called `count`
// times (bounded, so a lost timer fails instead of hanging).
void PumpTimerMessagesUntilCalled(const CountingTimerClient& client, int count) {
  MSG msg;
  for (int i = 0; i < 2000 && client.calls < count; ++i) {
    // GetMessage returns 0 for WM_QUIT and -1 for an error; both end the loop.
    if (GetMessage(&msg, nullptr, 0, 0) <= 0) break;
    DispatchMessage(&msg);
  }
}

}  // namespace

TEST(JXTimerObjectTest, OnlyOneInstance) {
  CJXTimerObject first;
  // The exception leaves the constructor of the second object, so its destructor does not run and
  // cannot disturb the first.
  EXPECT_THROW({ CJXTimerObject second; }, CJXTextException);
  CountingTimerClient client;
  EXPECT_GT(first.AddTimer(5, &client), 0);  // the first stays valid
}

TEST(JXTimerObjectTest, RefusesBadRequests) {
  CJXTimerObject timers;
  CountingTimerClient client;
  // Refused requests return -1, while a valid id is greater than 0. That is why AddTimer has a
  // signed result and the id is cast for RemoveTimer.
  EXPECT_EQ(-1, timers.AddTimer(0, &client));
  EXPECT_EQ(-1, timers.AddTimer(-5, &client));
  EXPECT_EQ(-1, timers.AddTimer(10, nullptr));
  EXPECT_FALSE(timers.RemoveTimer(12345));
}

TEST(JXTimerObjectTest, ClientGetsTheSecondsSinceItsLastTick) {
  CJXTimerObject timers;
  CountingTimerClient client;
  INT_PTR id = timers.AddTimer(1, &client);
  ASSERT_GT(id, 0);
  // Waits for two ticks, so the seconds checked below span the time from the first tick to the
  // second.
  PumpTimerMessagesUntilCalled(client, 2);
  EXPECT_EQ(2, client.calls);
  EXPECT_EQ(static_cast<UINT_PTR>(id), client.lastId);
  EXPECT_GE(client.lastSeconds, 0.0);
  EXPECT_LT(client.lastSeconds, 10.0);
  EXPECT_TRUE(timers.RemoveTimer(static_cast<UINT_PTR>(id)));
  EXPECT_FALSE(timers.RemoveTimer(static_cast<UINT_PTR>(id)));
}
