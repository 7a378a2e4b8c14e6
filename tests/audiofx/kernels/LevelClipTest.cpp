#include "audiofx/kernels/LevelClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

TEST(MeasurePeakLevelDb, LevelsAreKeptBetweenTheFloorAndTheCap) {
  struct Case {
    float peak;
    uint32_t flags;
    float gain;
    float expected;
  };
  const Case cases[] = {
      {0.0f, 0x50, 1.0f, -140.0f},    {32767.0f, 0x51, 1.0f, 0.0f},  {32767.0f, 0x50, 1.0f, 0.0f},
      {40000.0f, 0x50, 1.0f, 1.733f}, {40000.0f, 0x51, 1.0f, 0.0f},  {3276.7f, 0x50, 1.0f, -20.0f},
      {3276.7f, 0x50, 0.5f, -26.02f}, {0.001f, 0x50, 1.0f, -140.0f}, {-65534.0f, 0x50, 1.0f, 2.0f},
  };
  for (const Case& c : cases) {
    std::vector<float> block(64, 0.0f);
    block[17] = c.peak;
    block[3] = c.peak / 4;
    LevelMeterValues values;
    const float db = MeasurePeakLevelDb(block.data(), 64, c.flags, c.gain, 0, nullptr, &values);
    EXPECT_NEAR(db, c.expected, 0.005f) << c.peak << " flags " << c.flags;
    EXPECT_EQ(values.overallDb, db);
    EXPECT_EQ(values.channelDb, 0.0f);
  }
}

TEST(MeasurePeakLevelDb, OnlyTheFirstChannelIsMeasured) {
  std::vector<float> left(32, 3276.7f), right(32, 32767.0f);
  const float* channels[] = {left.data(), right.data()};
  LevelMeterValues values;
  const float db = MeasurePeakLevelDb(nullptr, 32, 0x50, 1.0f, 2, channels, &values);
  EXPECT_NEAR(db, -20.0f, 0.001f);
  EXPECT_NEAR(values.channelDb, -20.0f, 0.001f);
  EXPECT_NEAR(values.overallDb, -20.0f, 0.001f);
  // Without buffers nothing is measured or stored.
  LevelMeterValues untouched;
  untouched.overallDb = 7.0f;
  EXPECT_EQ(MeasurePeakLevelDb(nullptr, 32, 0x50, 1.0f, 0, nullptr, &untouched), -100.0f);
  EXPECT_EQ(untouched.overallDb, 7.0f);
  // And without values it still returns the level.
  EXPECT_NEAR(MeasurePeakLevelDb(right.data(), 32, 0x51, 1.0f, 0, nullptr, nullptr), 0.0f, 1e-4f);
}

TEST(ClipLineToRect, SegmentsAreCutToTheRectangle) {
  struct Case {
    int32_t left, top, right, bottom;
    float x0, y0, x1, y1;
    int32_t visible;
    ClipPoint from, to;
  };
  const Case cases[] = {
      // Both inside, corners included.
      {0, 0, 100, 50, 10, 10, 100, 50, 1, {10, 10}, {100, 50}},
      // Truncated to integers first.
      {0, 0, 100, 50, 10.9f, 10.7f, 20.2f, -0.4f, 1, {10, 10}, {20, 0}},
      // The second end out to the right.
      {0, 0, 100, 50, 10, 10, 200, 10, 1, {10, 10}, {100, 10}},
      // The second end out below: pulled along the line to the bottom edge.
      {0, 0, 100, 50, 0, 0, 100, 100, 1, {0, 0}, {50, 50}},
      // Vertical with the second end above.
      {0, 0, 100, 50, 30, 20, 30, -30, 1, {30, 20}, {30, 0}},
      // The first end out to the left.
      {0, 0, 100, 50, -20, 40, 80, 20, 1, {0, 36}, {80, 20}},
      // The first end out above: pulled to the top edge.
      {0, 0, 100, 50, 10, -20, 40, 40, 1, {20, 0}, {40, 40}},
      // Both outside, level or upright, crossing: cut at the edges they pass.
      {0, 0, 100, 50, -10, 10, 200, 10, 1, {0, 10}, {100, 10}},
      {0, 0, 100, 50, 30, -20, 30, 80, 1, {30, 0}, {30, 50}},
      {0, 0, 100, 50, 30, 80, 30, -20, 1, {30, 50}, {30, 0}},
      // Both outside and level beside it: nothing.
      {0, 0, 100, 50, -30, 10, -10, 10, 0, {-30, 10}, {-10, 10}},
      // Second end inside but running right to left.
      {0, 0, 100, 50, 200, 10, 10, 10, 0, {200, 10}, {10, 10}},
      // Both outside, crossing the left and the bottom edges.
      {0, 0, 100, 50, -10, -4, 110, 56, 1, {0, 1}, {98, 50}},
      // Both above: nothing.
      {0, 0, 100, 50, -10, -4, 110, -8, 0, {-10, -4}, {110, -8}},
      // Both outside, passing the rectangle's corner region without touching.
      {0, 0, 100, 50, 90, -20, 130, 20, 0, {90, -20}, {130, 20}},
      // A rectangle given the wrong way round is normalised.
      {100, 50, 0, 0, 10, 10, 200, 10, 1, {10, 10}, {100, 10}},
      // An empty rectangle shows only what lies inside it.
      {0, 0, 0, 50, -5, 10, 5, 10, 0, {-5, 10}, {5, 10}},
  };
  for (const Case& c : cases) {
    ClipPoint from{-999, -999}, to{-999, -999};
    ClipLineRecord record{c.left, c.top, c.right, c.bottom, c.x0, c.y0, c.x1, c.y1, &from, &to};
    EXPECT_EQ(ClipLineToRect(record), c.visible) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    EXPECT_EQ(from.x, c.from.x) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    EXPECT_EQ(from.y, c.from.y) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    EXPECT_EQ(to.x, c.to.x) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    EXPECT_EQ(to.y, c.to.y) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
  }
}
