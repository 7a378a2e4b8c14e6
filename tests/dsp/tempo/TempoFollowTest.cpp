// The tempo-follow record's arithmetic: the average over a span of its ring.
#include "dsp/tempo/TempoFollow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/tempo/GrainEngine.h"
#include "dsp/tempo/GrainModes.h"

namespace tempotest {
namespace {

TempoFollowRecord RingOf(std::vector<float> values, int32_t base, double tempoFactor) {
  TempoFollowRecord record;
  record.tfr_Values = std::move(values);
  InitTempoFollow(&record, nullptr, base, 1, tempoFactor);
  return record;
}

TEST(TempoFollowTest, AverageOfReciprocalsBeforeTheSpansEnd) {
  std::vector<float> values(100, 2.0f);
  for (int32_t i = 30; i < 100; ++i) values[i] = 4.0f;  // after the span: never read
  TempoFollowRecord record = RingOf(values, 0, 1.0);
  // trunc(60 - 30) = 30 values, at most b = 20: those before frame 30.
  EXPECT_DOUBLE_EQ(TempoFollowAverage(&record, 10, 20, 60), 10.0 / 20.5);
  // No value left to walk (60 - 30 x 2 = 0): the last average again.
  record.tfr_TempoFactor = 2.0;
  EXPECT_DOUBLE_EQ(TempoFollowAverage(&record, 10, 20, 60), 10.0 / 20.5);
  TempoFollowRecord fresh = RingOf(values, 0, 1.0);
  EXPECT_DOUBLE_EQ(TempoFollowAverage(&fresh, 10, 20, 30), 1.0);
}

TEST(TempoFollowTest, ZerosCountAsOneAndTheWalkWrapsOnceAtMost) {
  TempoFollowRecord zeros = RingOf(std::vector<float>(100, 0.0f), 0, 1.0);
  EXPECT_DOUBLE_EQ(TempoFollowAverage(&zeros, 0, 10, 100), 10.0 / 10.5);

  std::vector<float> values(100);
  for (int32_t i = 0; i < 100; ++i) values[i] = static_cast<float>(i + 1);
  // From ring index 50 - 45 = 5 back over 10 values: 4 ... 0, then 99 ... 95.
  TempoFollowRecord wrapping = RingOf(values, 45, 1.0);
  double sum = 0.0;
  for (int32_t i : {4, 3, 2, 1, 0, 99, 98, 97, 96, 95}) sum += 1.0 / (i + 1);
  EXPECT_DOUBLE_EQ(TempoFollowAverage(&wrapping, 0, 50, 60), sum / 10.5);
  // 250 values of a ring of 100 pass its start twice.
  TempoFollowRecord twice = RingOf(values, 0, 1.0);
  EXPECT_DOUBLE_EQ(TempoFollowAverage(&twice, 0, 250, 1000), 1.0);
  // A record without a ring keeps its last average.
  TempoFollowRecord none;
  none.tfr_Average = 0.8;
  EXPECT_DOUBLE_EQ(TempoFollowAverage(&none, 0, 10, 100), 0.8);
}

TEST(TempoFollowTest, UpdateHandsTheSpanAtTheTempoFactorToTheResult) {
  TempoFollowRecord record = RingOf(std::vector<float>(5000, 0.5f), 0, 2.0);
  record.tfr_Values[6] = 0.25f;
  record.tfr_Write = 7;
  TempoFollowResult result;
  // The length 1000 at tempo 2 is 500 frames; trunc(3000 - 1500 x 2) = 0
  // values, so the average stays.
  EXPECT_DOUBLE_EQ(TempoFollowUpdate(&result, &record, 1000, 1000, 777, 1.0f, 3000, 1), 1.0);
  EXPECT_EQ(result.tfs_Length, 500);
  EXPECT_EQ(result.tfs_OutputPosition, 777);
  EXPECT_EQ(result.tfs_End, 3000);
  EXPECT_FLOAT_EQ(result.tfs_Value, 0.25f);  // the ring's newest
  // trunc(4000 - 1500 x 2) = 1000 values at 0.5, each 2 for its reciprocal.
  EXPECT_DOUBLE_EQ(TempoFollowUpdate(&result, &record, 1000, 1000, 777, 1.0f, 4000, 1), 2000.0 / 1000.5);
}

TEST(TempoFollowTest, AnalysisLengthAndWindowByAlgorithm) {
  constexpr uint32_t kSplice = 0x8, kCopy = 0x4, kVocoder = 0x200, kSegments = 0x20;
  EXPECT_EQ(TempoFollowAnalysisLength(kSplice, 4096, 1.5), static_cast<int32_t>((4 * 4096 + 80000) * 1.5));
  EXPECT_EQ(TempoFollowAnalysisLength(kCopy, 4096, 1.5), 4 * 4096 + 80000);
  EXPECT_EQ(TempoFollowWindow(kVocoder, 1.5), 45000);
  EXPECT_EQ(TempoFollowWindow(kCopy, 1.5), 70000);
  EXPECT_EQ(TempoFollowWindow(kSplice, 1.5), 105000);
  EXPECT_EQ(TempoFollowWindow(kSegments, 1.5), 10000);
}

}  // namespace
}  // namespace tempotest

namespace tempotest {
namespace {

// A tempo source writes into the ring at its cursor, wrapping; the readers
// take the values in turn, a value nothing wrote (or a bad one) as 1; the
// frames a block asks for follow the values by input or by output frame.
TEST(TempoFollowTest, WrittenValuesAreReadInTurnAndPaceTheFramesWanted) {
  TempoFollowRecord record;
  const float none[] = {2.0f};
  EXPECT_FALSE(WriteTempoFollowValues(&record, none, 1));  // no ring yet
  EXPECT_EQ(NextTempoFollowValue(&record), 1.0);
  record.tfr_AnalysisLength = 0;
  PrepareTempoFollowRing(&record);
  ASSERT_EQ(record.tfr_Values.size(), 1000u);
  std::vector<float> values(999, 2.0f);
  values.push_back(-1.0f);
  values.push_back(0.5f);  // wraps to the ring's start
  ASSERT_TRUE(WriteTempoFollowValues(&record, values.data(), static_cast<int32_t>(values.size())));
  EXPECT_EQ(record.tfr_Written, 1001);
  EXPECT_EQ(record.tfr_Write, 1);
  EXPECT_EQ(NextTempoFollowValue(&record), 0.5);
  EXPECT_EQ(NextTempoFollowValue(&record), 2.0);
  record.tfr_Read = 999;
  EXPECT_EQ(NextTempoFollowValue(&record), 1.0);  // -1 reads as 1
  EXPECT_EQ(record.tfr_Read, 0);
  // By input frame each frame gives 1 / value output frames; by output
  // frame each output frame takes 1 / value input frames.
  record.tfr_Read = 1;
  EXPECT_EQ(TempoFollowFramesWanted(&record, 100), 200);
  EXPECT_EQ(record.tfr_Frames, 200);
  EXPECT_EQ(record.tfr_Read, 1);  // the readers' cursor stays
  record.tfr_ReadAhead = 1;
  EXPECT_EQ(TempoFollowFramesWanted(&record, 100), 50);
  TempoFollowRecord empty;
  EXPECT_EQ(TempoFollowFramesWanted(&empty, 100), 100);
}

// Following the ring, the grains after one take the ring's average pace
// over the record's window before the grain's end times the time ratio; a
// result within 5 % of 1 is 1; not following, the SOLA ratio stays.
TEST(TempoFollowTest, TheGrainsRatioFollowsTheRingsPaceAndSnapsNearOne) {
  auto engine = std::make_unique<GrainEngine>();
  TempoFollowRecord follow;
  TempoFollowResult result;
  follow.tfr_Enabled = 1;
  follow.tfr_Window = 1000;
  InitTempoFollow(&follow, nullptr, 0, 1, 1.0);
  engine->ge_Follow = &follow;
  engine->ge_FollowResult = &result;
  GrainRatios ratios;
  ratios.gr_TempoFollow = 1;
  ratios.gr_Sola = 1.25;
  struct Case {
    const char* what;
    float value;
    double time, ratio;
  } cases[] = {
      {"twice the pace halves the ratio", 2.0f, 1.6, 0.8 * 1000 / 1000.5},
      {"the set pace keeps it", 1.0f, 1.2, 1.2 * 1000 / 1000.5},
      {"near 1 it is 1", 1.0f, 1.03, 1.0},
      {"just outside is not", 1.0f, 0.949, 0.949 * 1000 / 1000.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    follow.tfr_Values.assign(2000, c.value);
    ratios.gr_Time = c.time;
    EXPECT_NEAR(FollowedGrainRatio(engine.get(), &ratios, 5000, 3000, 4000, STRETCH_MODE_SOLA), c.ratio, 1e-9);
    EXPECT_EQ(result.tfs_Length, 3000);
    EXPECT_EQ(result.tfs_OutputPosition, 4000);
  }
  ratios.gr_TempoFollow = 0;
  EXPECT_EQ(FollowedGrainRatio(engine.get(), &ratios, 5000, 3000, 4000, STRETCH_MODE_SOLA), 1.25);
  ratios.gr_TempoFollow = 1;
  follow.tfr_Enabled = 0;
  EXPECT_EQ(FollowedGrainRatio(engine.get(), &ratios, 5000, 3000, 4000, STRETCH_MODE_SOLA), 1.25);
}

}  // namespace
}  // namespace tempotest
