// A program setting (or any variable) set for the length of a test and given
// back its value at the end, since every test of a binary shares the
// program's settings record.
#pragma once

#include <utility>

namespace jxtest {

template <typename T>
class ScopedValue {
 public:
  explicit ScopedValue(T& target) : target_(target), saved_(target) {}
  ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = std::move(value); }
  ~ScopedValue() { target_ = saved_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  void Set(T value) { target_ = std::move(value); }

 private:
  T& target_;
  T saved_;
};

}  // namespace jxtest
