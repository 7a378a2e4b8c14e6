// The scaling library loads whole words and vectors, and so reads up to a few
// dozen bytes past a frame's last row and writes past the last row of some
// packed pictures it makes. A frame that ends where its memory ends (an
// allocation of a whole number of pages, as 1280 x 720 at 24 or 16 bits is)
// faults there: the library reads frames from a copy with room behind it
// (or where they are, when their memory has that room), and pictures it
// writes get that room behind them. Header only, for the export module
// libraries link none of the program's.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

constexpr size_t kJxScalerPadding = 64;

class CJxScalerInput {
 public:
  // The frame's bytes, copied in front of kJxScalerPadding more; the frame
  // itself when its memory (`capacity` bytes from data on) has that room.
  const unsigned char* Of(const void* data, size_t bytes, size_t capacity = 0) {
    if (capacity >= bytes + kJxScalerPadding) return static_cast<const unsigned char*>(data);
    if (copy_.size() < bytes + kJxScalerPadding) copy_.assign(bytes + kJxScalerPadding, 0);
    std::memcpy(copy_.data(), data, bytes);
    return copy_.data();
  }

 private:
  std::vector<unsigned char> copy_;
};
