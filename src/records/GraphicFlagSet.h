// A 128-bit flag set with one bit per effect id; new sets are empty.
#pragma once

#include <cstdint>

struct GraphicFlagSet {
  uint32_t gfs_Words[4];

  void Set(int bit) {
    if (bit >= 0 && bit < 128) gfs_Words[bit >> 5] |= 1u << (bit & 31);
  }
  void Clear(int bit) {
    if (bit >= 0 && bit < 128) gfs_Words[bit >> 5] &= ~(1u << (bit & 31));
  }
  bool Test(int bit) const {
    return bit >= 0 && bit < 128 && (gfs_Words[bit >> 5] & (1u << (bit & 31))) != 0;
  }
  void Reset() { gfs_Words[0] = gfs_Words[1] = gfs_Words[2] = gfs_Words[3] = 0; }
  bool IsEmpty() const { return (gfs_Words[0] | gfs_Words[1] | gfs_Words[2] | gfs_Words[3]) == 0; }
};
