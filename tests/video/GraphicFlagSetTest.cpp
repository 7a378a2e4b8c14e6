// The effect flag set: bit placement by word, the set operations, and the
// ids past the last word.
#include "records/GraphicFlagSet.h"

#include <gtest/gtest.h>

namespace {

// Bit b belongs to word b / 32 at place b % 32: 77 = 2 * 32 + 13, so it is bit 13 of the third
// word. The id 128 must give an empty set, not wrap round to bit 0.
TEST(GraphicFlagSet, BitsLandInTheirWordsAndIdsPastTheEndAreEmpty) {
  struct Case {
    int bit;
    GraphicFlagSet want;
  } cases[] = {
      {0, {1, 0, 0, 0}},          {31, {0x80000000u, 0, 0, 0}}, {32, {0, 1, 0, 0}},
      {77, {0, 0, 1u << 13, 0}},  {127, {0, 0, 0, 0x80000000u}}, {128, {0, 0, 0, 0}},
      {1000, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    const GraphicFlagSet set = GraphicFlagSet::FromBit(c.bit);
    EXPECT_TRUE(set == c.want);
    // The same bound holds for reading: Test answers false for 128 and 1000.
    EXPECT_EQ(c.bit < 128, set.Test(c.bit));
    GraphicFlagSet viaSet{};
    viaSet.Set(c.bit);
    EXPECT_TRUE(viaSet == set);
  }
  EXPECT_TRUE(GraphicFlagSet::FromWord(7, 2) == GraphicFlagSet(0, 0, 7, 0));
  EXPECT_EQ(0u, GraphicFlagSet::FromWord(7, 4).Any());
  EXPECT_EQ(0u, GraphicFlagSet::FromWord(7, -1).Any());
}

TEST(GraphicFlagSet, SetOperationsWorkWordByWord) {
  const GraphicFlagSet a(0x0F, 0xF0, 0, 0x80000000u), b(0x03, 0x10, 5, 0);
  EXPECT_TRUE((a & b) == GraphicFlagSet(0x03, 0x10, 0, 0));
  EXPECT_TRUE((a | b) == GraphicFlagSet(0x0F, 0xF0, 5, 0x80000000u));
  EXPECT_TRUE(~GraphicFlagSet(0, 0, 0, 0) == GraphicFlagSet(~0u, ~0u, ~0u, ~0u));
  GraphicFlagSet c = a;
  c &= b;
  EXPECT_TRUE(c == (a & b));
  c = a;
  c |= b;
  EXPECT_TRUE(c == (a | b));
  c = a;
  c.Add(b);
  EXPECT_TRUE(c == (a | b));
  c = a;
  // Takes b's bits out of c: 0x0F without 0x03 leaves 0x0C, and 0xF0 without 0x10 leaves 0xE0.
  c.AndNot(b);
  EXPECT_TRUE(c == GraphicFlagSet(0x0C, 0xE0, 0, 0x80000000u));
  c = a;
  c.AndNot(a);
  EXPECT_EQ(0u, c.Any());
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_TRUE(a.Intersects(b));
  EXPECT_FALSE(a.Intersects(~a));
  EXPECT_FALSE(GraphicFlagSet(0, 0, 0, 0).Intersects(~GraphicFlagSet(0, 0, 0, 0)));
  // Any gives the OR of the four words, 0x0F | 0xF0 | 0x80000000, not a plain 0 or 1.
  EXPECT_EQ(0x800000FFu, a.Any());
  EXPECT_TRUE(a != b);
  GraphicFlagSet zero{};
  EXPECT_TRUE(zero.IsEmpty());
}

}  // namespace
