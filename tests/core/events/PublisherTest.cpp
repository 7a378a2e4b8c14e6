// The publisher and its subscriptions: order, unsubscribing (also from inside
// a callback and from another thread while a message is under way), moving a
// subscription, and a publisher that goes before its subscriptions.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/events/Publisher.h"
#include "support/Deadline.h"

namespace {

struct Note {
  int value = 0;
};

using Log = std::vector<std::string>;

// Subscribers hear in the order they subscribed; a destroyed or reset
// subscription hears nothing more; a moved one hears in its new place, and
// one assigned over lets its old subscriber go.
TEST(Publisher, SubscribersHearInTheirOrderUntilTheirSubscriptionGoes) {
  events::Publisher<Note> publisher;
  Log log;
  auto hear = [&log](const char* name) {
    return [&log, name](const Note& n) { log.push_back(name + std::to_string(n.value)); };
  };
  EXPECT_FALSE(publisher.HasSubscribers());
  publisher.Publish({0});
  events::Subscription a = publisher.Subscribe(hear("a"));
  auto b = std::make_unique<events::Subscription>(publisher.Subscribe(hear("b")));
  events::Subscription c = publisher.Subscribe(hear("c"));
  EXPECT_TRUE(publisher.HasSubscribers());
  publisher.Publish({1});
  EXPECT_EQ((Log{"a1", "b1", "c1"}), log);

  b.reset();
  events::Subscription moved = std::move(c);
  EXPECT_FALSE(c);
  EXPECT_TRUE(moved);
  publisher.Publish({2});
  EXPECT_EQ((Log{"a1", "b1", "c1", "a2", "c2"}), log);

  a = publisher.Subscribe(hear("d"));  // a's first subscriber goes
  moved.Reset();
  moved.Reset();
  publisher.Publish({3});
  EXPECT_EQ((Log{"a1", "b1", "c1", "a2", "c2", "d3"}), log);
  a.Reset();
  EXPECT_FALSE(publisher.HasSubscribers());
}

// Inside a callback a subscriber may remove itself or another one, or add one:
// a removed subscriber is not called for the message under way (nor later),
// one added hears from the next message on.
TEST(Publisher, SubscribingAndUnsubscribingDuringAPublishTakeEffectAtOnce) {
  enum class Act { RemoveSelf, RemoveLater, RemoveEarlier, AddOne };
  const struct {
    Act act;
    Log first, second;
  } cases[] = {
      {Act::RemoveSelf, {"a", "b", "c"}, {"a", "c"}},
      {Act::RemoveLater, {"a", "b"}, {"a", "b"}},
      {Act::RemoveEarlier, {"a", "b", "c"}, {"b", "c"}},
      {Act::AddOne, {"a", "b", "c"}, {"a", "b", "c", "new"}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(static_cast<int>(t.act));
    events::Publisher<Note> publisher;
    Log log;
    events::Subscription a, b, c, added;
    bool acted = false;
    a = publisher.Subscribe([&](const Note&) { log.push_back("a"); });
    b = publisher.Subscribe([&](const Note&) {
      log.push_back("b");
      if (acted) return;
      acted = true;
      if (t.act == Act::RemoveSelf) b.Reset();
      if (t.act == Act::RemoveLater) c.Reset();
      if (t.act == Act::RemoveEarlier) a.Reset();
      if (t.act == Act::AddOne) added = publisher.Subscribe([&](const Note&) { log.push_back("new"); });
    });
    c = publisher.Subscribe([&](const Note&) { log.push_back("c"); });
    publisher.Publish({});
    EXPECT_EQ(t.first, log);
    log.clear();
    publisher.Publish({});
    EXPECT_EQ(t.second, log);
  }
}

// A publisher destroyed first leaves its subscriptions holding nothing: they
// reset and go without harm.
TEST(Publisher, SubscriptionsOutliveTheirPublisher) {
  int heard = 0;
  events::Subscription kept;
  {
    events::Publisher<Note> publisher;
    kept = publisher.Subscribe([&heard](const Note& n) { heard += n.value; });
    publisher.Publish({5});
  }
  EXPECT_EQ(5, heard);
  EXPECT_TRUE(kept);
  kept.Reset();
  EXPECT_FALSE(kept);
}

// A reset on one thread while the subscriber's callback runs on another waits
// for the callback to return; afterwards it is never called again, however
// busily the other thread publishes.
TEST(Publisher, AResetWaitsForTheCallbackRunningOnAnotherThread) {
  events::Publisher<Note> publisher;
  std::atomic<int> calls{0}, callsAfterReset{0};
  std::atomic<bool> inside{false}, release{false}, resetDone{false}, stop{false};
  Log order;  // written by the callback before release, by the resetter after
  events::Subscription subscription = publisher.Subscribe([&](const Note& n) {
    ++calls;
    if (resetDone) ++callsAfterReset;
    if (n.value == 1) {
      inside = true;
      jxtest::PollUntil([&] { return release.load(); });
      order.push_back("callback left");
    }
  });
  std::atomic<int> published{0};
  std::thread publishing([&] {
    publisher.Publish({1});
    while (!stop) {
      publisher.Publish({2});
      ++published;
    }
  });
  ASSERT_TRUE(jxtest::WaitFor("the callback running", [&] { return inside.load(); }));
  std::thread resetter([&] {
    subscription.Reset();
    order.push_back("reset returned");
    resetDone = true;
  });
  // The reset has begun once the publisher has no subscriber left.
  const bool began = jxtest::WaitFor("the reset begun", [&] { return !publisher.HasSubscribers(); });
  EXPECT_TRUE(began);
  EXPECT_FALSE(resetDone.load());
  release = true;
  resetter.join();
  const int seen = calls;
  const int before = published;
  EXPECT_TRUE(jxtest::WaitFor("more messages published", [&] { return published.load() >= before + 100; }));
  stop = true;
  publishing.join();
  EXPECT_EQ((Log{"callback left", "reset returned"}), order);
  EXPECT_EQ(0, callsAfterReset.load());
  EXPECT_EQ(seen, calls.load());
}

// Subscribing and unsubscribing on one thread while another publishes keeps
// the list whole: every subscriber that lives through a whole publish hears it.
TEST(Publisher, ThreadsThatSubscribeAndPublishAtOnceKeepTheListWhole) {
  events::Publisher<Note> publisher;
  std::atomic<int> steadyHeard{0};
  std::atomic<bool> stop{false};
  events::Subscription steady = publisher.Subscribe([&](const Note&) { ++steadyHeard; });
  std::atomic<int> published{0};
  std::thread publishing([&] {
    while (!stop) {
      publisher.Publish({});
      ++published;
    }
  });
  for (int i = 0; i < 2000; ++i) {
    events::Subscription brief = publisher.Subscribe([](const Note&) {});
    if (i % 2) brief.Reset();
  }
  ASSERT_TRUE(jxtest::WaitFor("messages published", [&] { return published.load() >= 100; }));
  stop = true;
  publishing.join();
  EXPECT_EQ(published.load(), steadyHeard.load());
}

}  // namespace
