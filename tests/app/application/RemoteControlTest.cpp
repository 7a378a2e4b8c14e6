// Remote keys as remote-aware dialogs hand them over and as a receiver
// delivers them, on the window system's clock.
#include "app/application/RemoteControl.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

namespace {

struct Event {
  int type, state;
  uint64_t at;
  // The time is left out of the comparison, so expected lists can write 0 for it; tests that care
  // about time read it through Since.
  bool operator==(const Event& o) const { return type == o.type && state == o.state; }
};

// googletest prints failed comparisons with this, so the time shows up there although equality
// ignores it.
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << "(" << e.type << ", " << e.state << " @" << e.at << ")";
}

class Recorder : public CRemoteControlConsumer {
 public:
  void OnRemoteCommand(int type, int state) override { events.push_back({type, state, JxClockNow()}); }
  std::vector<Event> events;
};

// A receiver that is there, fed by the test as the bridge would.
class TestReceiver : public CX10RemoteControl {
 public:
  explicit TestReceiver(CRemoteControlConsumerList* list) : CX10RemoteControl(list) { m_bAvailable = 1; }
};
// Borrowed pointer: the factory in SetUp sets it and passes ownership on, so it is valid only
// until TearDown destroys the list.
TestReceiver* g_receiver = nullptr;

class RemoteControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUseManualClock(true);
    // Clock and factory are swapped before GetInstance, so a list built there already uses them;
    // the previous ones are kept for TearDown.
    clock = CRemoteControlConsumerList::SetClock([] { return static_cast<DWORD>(JxClockNow()); });
    factory = CRemoteControlConsumerList::SetReceiverFactory([](CRemoteControlConsumerList* list) {
      auto receiver = std::make_unique<TestReceiver>(list);
      g_receiver = receiver.get();
      return std::unique_ptr<CRemoteControl>(std::move(receiver));
    });
    list = CRemoteControlConsumerList::GetInstance();
    list->AddConsumer(&recorder);
    start = JxClockNow();
  }
  // The list goes first, while the still registered recorder and the test clock are alive; only
  // then are the old factory and clock put back.
  void TearDown() override {
    CRemoteControlConsumerList::DestroyConsumerList();
    g_receiver = nullptr;
    CRemoteControlConsumerList::SetReceiverFactory(factory);
    CRemoteControlConsumerList::SetClock(clock);
    JxUseManualClock(false);
    JxDestroyThreadWindows();
  }
  // Lets `ms` pass in steps of 10 ms, with due timers firing.
  void Pass(int ms) {
    // Small steps matter because timer events are stamped when the pump runs: one jump of 600 ms
    // would stamp them all at 600.
    for (int t = 0; t < ms; t += 10) {
      JxAdvanceClock(10);
      JxPumpMessages();
    }
  }
  uint64_t Since(const Event& e) const { return e.at - start; }

  CRemoteControlConsumerList::Clock clock;
  CRemoteControlConsumerList::ReceiverFactory factory;
  CRemoteControlConsumerList* list = nullptr;
  Recorder recorder;
  uint64_t start = 0;
};

constexpr UINT kAppCommand = 793;

}  // namespace

TEST_F(RemoteControlTest, AHeldVolumeKeyGivesOnePressAndOneRelease) {
  // Sends 21 messages, at 0, 100 and so on up to 2000, and leaves the clock at 2100.
  for (int t = 0; t <= 2000; t += 100) {
    EXPECT_EQ(list->OnRemoteKey(kAppCommand, 10, false), 1);
    Pass(100);
  }
  Pass(1000);
  ASSERT_EQ(recorder.events, (std::vector<Event>{{14, 0, 0}, {14, -1, 0}}));
  EXPECT_NEAR(static_cast<double>(Since(recorder.events[0])), 520, 20);
  // About 520 ms after the last repeat message (at 2000).
  EXPECT_GE(Since(recorder.events[1]), 2520u);
  EXPECT_LE(Since(recorder.events[1]), 2100u + 2 * kRemoteRepeatMs);
}

TEST_F(RemoteControlTest, AShortPressComesFromTheTimerAndAnotherKeyEndsTheRepeat) {
  list->OnRemoteKey(kAppCommand, 10, false);
  Pass(600);
  ASSERT_EQ(recorder.events, (std::vector<Event>{{14, 0, 0}, {14, -1, 0}}));
  // Equal times show that the press was held back until the timer, which then gave press and
  // release together.
  EXPECT_EQ(Since(recorder.events[0]), Since(recorder.events[1]));
  recorder.events.clear();
  // Play while the volume repeats: the volume's release first.
  list->OnRemoteKey(kAppCommand, 9, false);
  // Only 100 ms pass, too few for the press to be delivered, so the expected list has a release of
  // 15 with no press before it.
  Pass(100);
  list->OnRemoteKey(kAppCommand, 46, false);
  Pass(1000);
  EXPECT_EQ(recorder.events, (std::vector<Event>{{15, -1, 0}, {39, 0, 0}, {39, -1, 0}}));
}

TEST_F(RemoteControlTest, MessagesFindTheirEntryAndDigitsOnlyWhenAllowed) {
  struct Case {
    UINT message;
    int subCode;
    bool digits;
    int taken;
    int type;
  } cases[] = {
      {256, 49, false, 0, 0}, {256, 49, true, 1, 20}, {kAppCommand, 8, false, 1, 18},
      {kAppCommand, 47, false, 1, 42}, {256, 39, false, 1, 34}, {kAppCommand, 77, false, 0, 0},
  };
  for (const Case& c : cases) {
    recorder.events.clear();
    // No time passes between the call and the check, so both events must arrive before OnRemoteKey
    // returns, unlike the volume keys above, which wait for a timer.
    EXPECT_EQ(list->OnRemoteKey(c.message, c.subCode, c.digits), c.taken) << c.subCode;
    if (c.taken)
      EXPECT_EQ(recorder.events, (std::vector<Event>{{c.type, 0, 0}, {c.type, -1, 0}})) << c.subCode;
    else
      EXPECT_TRUE(recorder.events.empty()) << c.subCode;
  }
  // "mute" comes before "A" for the same message.
  EXPECT_EQ(std::string(RemoteKeyTable()[FindRemoteKeyIndex(kAppCommand, 8)].name), "mute");
}

TEST_F(RemoteControlTest, ReceiverKeysAreLookedUpAndEchoesDropped) {
  ASSERT_NE(list->Receiver(), nullptr);
  ASSERT_NE(g_receiver, nullptr);
  auto event = [](const char* key, const char* state, const char* stamp) {
    g_receiver->OnBridgeEvent({"RecvRF", "", key, state, stamp, "", ""});
  };
  event("PLAY", "0", "19.12.2026 10:00:00");
  event("PLAY", "0", "19.12.2026 10:00:01");  // the same within a second: dropped
  event("PLAY", "-1", "19.12.2026 10:00:01");
  event("PLAY", "-1", "19.12.2026 10:01:01");  // 60 s later: dropped as well
  // The 59 s count from the dropped event just before; from the last delivered one it is 119 s.
  event("PLAY", "-1", "19.12.2026 10:02:00");  // 59 s later: delivered
  event("lbuttonup", "-1", "no time");
  event("nosuchkey", "0", "19.12.2026 11:00:00");
  // The key is one that maps to 39, but with a first field other than "RecvRF" the event must be
  // ignored.
  g_receiver->OnBridgeEvent({"other", "", "play", "0", "", "", ""});
  EXPECT_EQ(recorder.events, (std::vector<Event>{{39, 0, 0}, {39, -1, 0}, {39, -1, 0}, {3, -1, 0}}));
}

namespace {

class LeavingConsumer : public CRemoteControlConsumer {
 public:
  void OnRemoteCommand(int, int) override {
    ++calls;
    CRemoteControlConsumerList::GetInstance()->RemoveConsumer(this);
  }
  int calls = 0;
};

}  // namespace

TEST_F(RemoteControlTest, AConsumerMayLeaveWhileItIsCalled) {
  LeavingConsumer leaving;
  Recorder after;
  // With the fixture's recorder out, the list holds just the two locals, and the one that removes
  // itself is added first.
  list->RemoveConsumer(&recorder);
  EXPECT_EQ(list->AddConsumer(&leaving), 1);
  EXPECT_EQ(list->AddConsumer(&leaving), 0);
  list->AddConsumer(&after);
  list->NotifyConsumers(39, 0);
  list->NotifyConsumers(39, -1);
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_EQ(after.events.size(), 2u);
  EXPECT_EQ(list->RemoveConsumer(&leaving), 0);
  // This consumer is a local that dies before TearDown destroys the list, so it has to be taken
  // out here.
  list->RemoveConsumer(&after);
}
