// Reading a pitch curve at a position, markers of a missing pitch included.
#include "dsp/tempo/PitchCurve.h"

#include <gtest/gtest.h>

namespace tempotest {
namespace {

// Checks LookupPitchCurve on short hand-made curves. A position is scaled from the span to the
// curve, so with 8 values over 1024 frames position 384 reads value 3 and 448 falls between values
// 3 and 4. The offset is added to the position, and positions past the span wrap around. Further
// tests cover the missing-pitch markers, refused arguments and several outputs from one call.
TEST(StretchPitchCurveTest, ReadsValuesAndInterpolatesBetweenThem) {
  float curve[8] = {0, 1, 1.5f, 2.0f, 4.0f, 5, 6, 7};
  const struct {
    int32_t position, offset;
    float expected;
  } cases[] = {
      {384, 0, 2.0f},       // exactly on value 3
      {448, 0, 3.015625f},  // 2 + 2 x 0.5078125
      {-5, 0, 0.0f},        // negative positions read the first value
      {1024 + 384, 0, 2.0f},
      {380, 4, 2.0f},
      {1023, 0, 7.0f},  // past the last value
  };
  for (const auto& c : cases) {
    float out = -1.0f;
    EXPECT_TRUE(LookupPitchCurve(curve, 8, &out, 1, 1024, c.position, c.offset)) << c.position;
    EXPECT_FLOAT_EQ(out, c.expected) << c.position;
  }
}

TEST(StretchPitchCurveTest, MarkerInEitherNeighbourGivesTheMarker) {
  for (const float marker : {kPitchCurveNoPitch, kPitchCurveNoPitchAlt}) {
    // Position 448 mixes values 3 and 4, so a marker in either one is met. Both kinds come out as
    // kPitchCurveNoPitch.
    for (const int32_t at : {3, 4}) {
      float curve[8] = {0, 1, 1.5f, 2.0f, 4.0f, 5, 6, 7};
      curve[at] = marker;
      float out = 0.0f;
      ASSERT_TRUE(LookupPitchCurve(curve, 8, &out, 1, 1024, 448, 0));
      EXPECT_EQ(out, kPitchCurveNoPitch) << at;
    }
  }
  float curve[8] = {0, 1, 1.5f, kPitchCurveNoPitchAlt, 4.0f, 5, 6, 7};
  float out = 0.0f;
  ASSERT_TRUE(LookupPitchCurve(curve, 8, &out, 1, 1024, 384, 0));
  EXPECT_EQ(out, kPitchCurveNoPitchAlt);  // a value read exactly comes as stored
}

TEST(StretchPitchCurveTest, RefusesMissingInputsAndWritesNothing) {
  float curve[4] = {1, 2, 3, 4};
  // Each call below spoils one argument; 99 is not in the curve, so a single check at the end
  // covers all five.
  float out = 99.0f;
  EXPECT_FALSE(LookupPitchCurve(nullptr, 4, &out, 1, 100, 0, 0));
  EXPECT_FALSE(LookupPitchCurve(curve, 0, &out, 1, 100, 0, 0));
  EXPECT_FALSE(LookupPitchCurve(curve, 4, nullptr, 1, 100, 0, 0));
  EXPECT_FALSE(LookupPitchCurve(curve, 4, &out, 0, 100, 0, 0));
  EXPECT_FALSE(LookupPitchCurve(curve, 4, &out, 1, 0, 0, 0));
  EXPECT_EQ(out, 99.0f);
}

TEST(StretchPitchCurveTest, SeveralOutputsStepThroughTheCurve) {
  float curve[4] = {0, 4, 8, 12};
  float out[8] = {};
  ASSERT_TRUE(LookupPitchCurve(curve, 4, out, 8, 16, 0, 0));
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  // The curve only rises, so no output may be lower than the one before.
  for (int i = 1; i < 8; ++i) EXPECT_GE(out[i], out[i - 1]) << i;
  EXPECT_LE(out[7], 12.0f);
}

}  // namespace
}  // namespace tempotest
