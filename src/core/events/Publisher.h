// Events: a publisher of one message type and the subscriptions that hear it.
// A lower library publishes "something changed" (a project, the play state,
// the play position, a selection) without knowing who listens; a higher one
// subscribes where it starts up and keeps the returned `Subscription` for as
// long as it wants to hear.
//
// - Subscribers hear each message in the order they subscribed.
// - A `Subscription` is a move-only handle; destroying it (or `Reset`)
//   unsubscribes. A subscriber removed while a message is being published is
//   not called for it any more, also when it removes itself or another one
//   from inside a callback; one added during a publish hears the next message.
// - Each message type says in its header on which thread it is published
//   (the UI thread, or posted to it). The subscriber list has a lock of its
//   own, a leaf, that is never held while a callback runs: publishing,
//   subscribing and unsubscribing from any thread keep the list whole, and
//   `Reset` on one thread waits until a callback of that subscription running
//   on another thread has returned. So destroy a subscription holding no lock
//   its callback takes, and publish holding no lock of the frame caches' rank
//   or above (docs/architecture.md), as for a service call.
// - A publisher may go before its subscriptions: they then hold nothing.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace events {

namespace detail {
struct SubscriberList;
struct Subscriber;
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unsubscribes; afterwards the callback is not called again, and no call of
  // it runs on another thread.
  void Reset();
  explicit operator bool() const { return subscriber_ != nullptr; }

 private:
  friend class PublisherBase;
  Subscription(std::weak_ptr<detail::SubscriberList> list, std::shared_ptr<detail::Subscriber> subscriber)
      : list_(std::move(list)), subscriber_(std::move(subscriber)) {}
  std::weak_ptr<detail::SubscriberList> list_;
  std::shared_ptr<detail::Subscriber> subscriber_;
};

// The untyped part of every publisher.
class PublisherBase {
 public:
  PublisherBase();
  PublisherBase(const PublisherBase&) = delete;
  PublisherBase& operator=(const PublisherBase&) = delete;
  ~PublisherBase();

  bool HasSubscribers() const;

 protected:
  Subscription Add(std::function<void(const void*)> call);
  void Send(const void* message) const;

 private:
  std::shared_ptr<detail::SubscriberList> list_;
};

template <class Message>
class Publisher : public PublisherBase {
 public:
  // `callback(const Message&)` hears every message published until the
  // returned subscription is destroyed.
  template <class Callback>
  [[nodiscard]] Subscription Subscribe(Callback callback) {
    return Add([callback = std::move(callback)](const void* message) {
      callback(*static_cast<const Message*>(message));
    });
  }

  // Calls every subscriber with the message, in their order, and returns
  // once each has returned.
  void Publish(const Message& message) const { Send(&message); }
};

}  // namespace events
