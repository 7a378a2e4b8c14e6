// A service set as the test found it, put back when the guard goes out of
// scope, so that a test that stops at a failed ASSERT leaves the set to the
// tests after it as it was.
#pragma once

#include "core/system/ServiceSlot.h"

namespace jxtest {

template <class Set>
class ScopedServiceSet {
 public:
  explicit ScopedServiceSet(ServiceSlot<Set>& slot) : slot_(slot), saved_(slot.Get()) {}
  ~ScopedServiceSet() { slot_.Exchange(saved_); }
  ScopedServiceSet(const ScopedServiceSet&) = delete;
  ScopedServiceSet& operator=(const ScopedServiceSet&) = delete;
  // The set the slot held when the guard was made.
  const Set& Saved() const { return saved_; }

 private:
  ServiceSlot<Set>& slot_;
  Set saved_;
};

}  // namespace jxtest
