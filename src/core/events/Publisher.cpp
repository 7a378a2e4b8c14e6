// The subscriber list of a publisher: a copy of it is taken under its lock
// for each message, and the callbacks run outside the lock.
#include "core/events/Publisher.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace events {
namespace detail {

struct Subscriber {
  explicit Subscriber(std::function<void(const void*)> c) : call(std::move(c)) {}
  std::function<void(const void*)> call;
  std::atomic<bool> active{true};
  // Calls under way, on any thread.
  std::atomic<int> running{0};
};

struct SubscriberList {
  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Subscriber>> subscribers;
};

namespace {

// The subscribers whose callbacks this thread is inside of, innermost last.
thread_local std::vector<const Subscriber*> tlInside;

struct CallScope {
  explicit CallScope(Subscriber& s) : subscriber(s) {
    subscriber.running.fetch_add(1);
    tlInside.push_back(&subscriber);
  }
  ~CallScope() {
    tlInside.pop_back();
    subscriber.running.fetch_sub(1);
    subscriber.running.notify_all();
  }
  Subscriber& subscriber;
};

}  // namespace
}  // namespace detail

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    Reset();
    list_ = std::move(other.list_);
    subscriber_ = std::move(other.subscriber_);
  }
  return *this;
}

void Subscription::Reset() {
  if (!subscriber_) return;
  std::shared_ptr<detail::Subscriber> subscriber = std::move(subscriber_);
  subscriber->active.store(false);
  if (std::shared_ptr<detail::SubscriberList> list = list_.lock()) {
    std::lock_guard hold(list->mutex);
    auto& all = list->subscribers;
    all.erase(std::remove(all.begin(), all.end(), subscriber), all.end());
  }
  list_.reset();
  // A call that began before `active` went false may still run on another
  // thread: wait for it. Calls of this thread (the callback unsubscribing
  // itself) are not waited for.
  const int own = static_cast<int>(std::count(detail::tlInside.begin(), detail::tlInside.end(), subscriber.get()));
  for (int running = subscriber->running.load(); running > own; running = subscriber->running.load())
    subscriber->running.wait(running);
}

PublisherBase::PublisherBase() : list_(std::make_shared<detail::SubscriberList>()) {}

PublisherBase::~PublisherBase() = default;

bool PublisherBase::HasSubscribers() const {
  std::lock_guard hold(list_->mutex);
  return !list_->subscribers.empty();
}

Subscription PublisherBase::Add(std::function<void(const void*)> call) {
  auto subscriber = std::make_shared<detail::Subscriber>(std::move(call));
  {
    std::lock_guard hold(list_->mutex);
    list_->subscribers.push_back(subscriber);
  }
  return Subscription(list_, std::move(subscriber));
}

void PublisherBase::Send(const void* message) const {
  std::vector<std::shared_ptr<detail::Subscriber>> now;
  {
    std::lock_guard hold(list_->mutex);
    now = list_->subscribers;
  }
  for (const std::shared_ptr<detail::Subscriber>& subscriber : now) {
    if (!subscriber->active.load()) continue;
    detail::CallScope scope(*subscriber);
    // Counted as running before this check, so an unsubscriber either stops
    // this call here or waits for it.
    if (subscriber->active.load()) subscriber->call(message);
  }
}

}  // namespace events
