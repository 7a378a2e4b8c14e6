// The slot that holds one service set: the back-calls a higher library lends
// the lower one that calls them (docs/services.md lists every set).
//
// Readers take the current set without a lock; an installer changes a copy
// under the slot's lock and publishes it in one step, so a reader on another
// thread sees either the set before or the set after, never one half filled.
// Sets that were replaced stay alive, because a reader may still hold one.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>

template <class Set>
class ServiceSlot {
 public:
  ServiceSlot() : current_(&sets_.emplace_back()) {}
  ServiceSlot(const ServiceSlot&) = delete;
  ServiceSlot& operator=(const ServiceSlot&) = delete;

  const Set& Get() const { return *current_.load(std::memory_order_acquire); }

  // Applies change(Set&) to a copy of the current set and installs the copy;
  // returns the set before.
  template <class Change>
  Set Update(Change change) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Set before = *current_.load(std::memory_order_relaxed);
    Set& next = sets_.emplace_back(before);
    change(next);
    current_.store(&next, std::memory_order_release);
    return before;
  }

  // Installs the whole set; returns the set before.
  Set Exchange(const Set& set) {
    return Update([&set](Set& next) { next = set; });
  }

 private:
  std::mutex mutex_;
  std::deque<Set> sets_;  // a deque never moves its elements
  std::atomic<const Set*> current_;
};
