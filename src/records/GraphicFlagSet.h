// A 128-bit flag set with one bit per effect id (0 to 127): bit n is bit
// n mod 32 of word n / 32, word 0 first. A value of 16 bytes that owns
// nothing; `GraphicFlagSet set{}` is the empty set.
#pragma once

#include <cstdint>
#include <type_traits>

struct GraphicFlagSet {
  uint32_t gfs_Words[4];

  // Left trivial so that the records holding a set stay plain (zeroed by {}).
  GraphicFlagSet() = default;
  constexpr GraphicFlagSet(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : gfs_Words{w0, w1, w2, w3} {}

  // All words 0, then word `index` = value when 0 <= index <= 3.
  static constexpr GraphicFlagSet FromWord(uint32_t value, int index) {
    GraphicFlagSet set(0, 0, 0, 0);
    if (index >= 0 && index <= 3) set.gfs_Words[index] = value;
    return set;
  }
  // The set holding bit n; empty for n >= 128 (negative n is not used).
  static constexpr GraphicFlagSet FromBit(int n) { return FromWord(1u << (n & 31), n / 32); }

  constexpr GraphicFlagSet operator&(const GraphicFlagSet& o) const {
    return {gfs_Words[0] & o.gfs_Words[0], gfs_Words[1] & o.gfs_Words[1], gfs_Words[2] & o.gfs_Words[2],
            gfs_Words[3] & o.gfs_Words[3]};
  }
  constexpr GraphicFlagSet& operator&=(const GraphicFlagSet& o) {
    for (int i = 0; i < 4; ++i) gfs_Words[i] &= o.gfs_Words[i];
    return *this;
  }
  constexpr GraphicFlagSet operator|(const GraphicFlagSet& o) const {
    return {gfs_Words[0] | o.gfs_Words[0], gfs_Words[1] | o.gfs_Words[1], gfs_Words[2] | o.gfs_Words[2],
            gfs_Words[3] | o.gfs_Words[3]};
  }
  constexpr GraphicFlagSet& operator|=(const GraphicFlagSet& o) {
    for (int i = 0; i < 4; ++i) gfs_Words[i] |= o.gfs_Words[i];
    return *this;
  }
  constexpr GraphicFlagSet& Add(const GraphicFlagSet& o) { return *this |= o; }
  constexpr GraphicFlagSet operator~() const { return {~gfs_Words[0], ~gfs_Words[1], ~gfs_Words[2], ~gfs_Words[3]}; }
  // Removes the other set's bits.
  constexpr GraphicFlagSet& AndNot(const GraphicFlagSet& o) { return *this &= ~o; }
  constexpr bool operator==(const GraphicFlagSet& o) const {
    return gfs_Words[0] == o.gfs_Words[0] && gfs_Words[1] == o.gfs_Words[1] && gfs_Words[2] == o.gfs_Words[2] &&
           gfs_Words[3] == o.gfs_Words[3];
  }
  constexpr bool operator!=(const GraphicFlagSet& o) const { return !(*this == o); }
  // OR of the four words: non-zero when any bit is set.
  constexpr uint32_t Any() const { return gfs_Words[0] | gfs_Words[1] | gfs_Words[2] | gfs_Words[3]; }
  // Whether the sets share a bit; stops at the first word that does.
  constexpr bool Intersects(const GraphicFlagSet& o) const {
    for (int i = 0; i < 4; ++i)
      if (gfs_Words[i] & o.gfs_Words[i]) return true;
    return false;
  }

  constexpr void Set(int bit) {
    if (bit >= 0 && bit < 128) gfs_Words[bit >> 5] |= 1u << (bit & 31);
  }
  constexpr void Clear(int bit) {
    if (bit >= 0 && bit < 128) gfs_Words[bit >> 5] &= ~(1u << (bit & 31));
  }
  constexpr bool Test(int bit) const {
    return bit >= 0 && bit < 128 && (gfs_Words[bit >> 5] & (1u << (bit & 31))) != 0;
  }
  constexpr void Reset() { gfs_Words[0] = gfs_Words[1] = gfs_Words[2] = gfs_Words[3] = 0; }
  constexpr bool IsEmpty() const { return Any() == 0; }
};
static_assert(sizeof(GraphicFlagSet) == 16 && std::is_trivially_copyable_v<GraphicFlagSet> &&
                  std::is_trivially_default_constructible_v<GraphicFlagSet>,
              "the set is a plain 16-byte value inside the records");
