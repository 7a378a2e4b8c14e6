// The dither noise is the same at every build, whatever drew random numbers
// before, so that a render sounds the same at every start of the program;
// its kinds keep their ranges and a mean of zero.
#include "core/memory/DitherTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

TEST(DitherTable, EveryBuildGivesTheSameNoiseWhateverRanBefore) {
  const int32_t savedType = DitherType;
  struct Case {
    int32_t type;
    float limit;  // the largest value the kind makes, at amplitude 1/128
  };
  for (const Case c : {Case{2, 16384.0f / 128.0f}, Case{3, 32768.0f / 128.0f}}) {
    SCOPED_TRACE(c.type);
    DitherType = c.type;
    BuildDitherTable();
    const std::vector<float> first(DitherTable, DitherTable + kDitherTableSize);
    for (int i = 0; i < 1000; ++i) std::rand();
    BuildDitherTable();
    double sum = 0;
    bool same = true;
    for (int32_t i = 0; i < kDitherTableSize; ++i) {
      same = same && DitherTable[i] == first[static_cast<size_t>(i)];
      sum += DitherTable[i];
      EXPECT_LE(std::fabs(DitherTable[i]), c.limit + 1.0f) << i;
    }
    EXPECT_TRUE(same);
    EXPECT_NEAR(0.0, sum / kDitherTableSize, 1e-3);
  }
  DitherType = 1;
  BuildDitherTable();
  for (int32_t i = 0; i < kDitherTableSize; i += 997) EXPECT_EQ(0.0f, DitherTable[i]);
  DitherType = savedType;
  BuildDitherTable();
}

}  // namespace
