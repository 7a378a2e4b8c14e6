// The ghost and water mixes: the destination is moved along the brightness
// steps of the source, through maps evaluated on a grid.
#include "video/mix/GhostWaterWarp.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/PlayListEntry.h"
#include "video/mix/MixImage.h"
#include "video/mix/VideoMix.h"

namespace {

TEST(GhostWaterWarp, GhostMovesPixelsAtBrightnessStepsAndLeavesTheFirstRowAndColumn) {
  // Memory rows (the first stored row is y = 0). A 4 × 3 source dark but
  // for one white pixel at (2, 1); the destination holds 10 × y + x.
  MixImage s(4, 3, 24, 0), d(4, 3, 24);
  auto memory = [](MixImage& m, int x, int y) { return m.At(x, 2 - y); };
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) memory(d, x, y)[0] = static_cast<uint8_t>(10 * y + x);
  uint8_t* white = memory(s, 2, 1);
  white[0] = white[1] = white[2] = 255;
  PlayListEntry e{};
  e.ple_VideoWarpFlags = VWF_GHOST;
  ASSERT_EQ(S_OK, VideoMixPrimitive(&d.h, d.px.data(), &s.h, s.px.data(), nullptr, 256, nullptr, nullptr, nullptr,
                                    GetObjectMixType(&e, nullptr, nullptr, nullptr), &e));
  // Steps of 255 × gain 0.6 run past the picture and are held at its edges.
  std::vector<std::vector<int>> expect = {{0, 1, 2, 3}, {10, 11, 23, 10}, {20, 21, 2, 23}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(expect[y][x], memory(d, x, y)[0]) << x << "," << y;
}

TEST(GhostWaterWarp, WaterEvaluatesAFivePixelGridAndInterpolatesBetween) {
  // An 11 × 11 reference, dark but for brightness 4 at (5, 5): above the
  // water threshold of 3, so that grid point takes (5 + 4, 5 + 4).
  const int32_t w = 11, h = 11;
  const size_t stride = (3 * w + 3) & ~3;
  std::vector<BYTE> reference(stride * h, 0);
  for (int k = 0; k < 3; ++k) reference[stride * 5 + 3 * 5 + k] = 4;
  CGhostWaterWarp warp;
  ASSERT_TRUE(warp.BuildMaps(w, h, WATER_WARP_MODE, reference.data()));
  struct Point {
    int x, y;
    float sx, sy;
  } points[] = {
      {5, 5, 9.0f, 9.0f},   // grid point
      {10, 5, 10.0f, 5.0f}, // grid point, no step
      {6, 5, 9.2f, 8.2f},   // a fifth towards (10, 5)
      {5, 7, 7.4f, 9.4f},   // two fifths towards (5, 10)
      {3, 0, 3.0f, 0.0f},   // the first row stays
  };
  for (const Point& p : points) {
    EXPECT_NEAR(p.sx, warp.MapX().at<float>(p.y, p.x), 1e-4) << p.x << "," << p.y;
    EXPECT_NEAR(p.sy, warp.MapY().at<float>(p.y, p.x), 1e-4) << p.x << "," << p.y;
  }
  EXPECT_FALSE(warp.BuildMaps(w, h, WATER_WARP_MODE, nullptr));
}

TEST(GhostWaterWarp, WithoutAWarpFlagNothingIsRemapped) {
  std::vector<BYTE> d(12, 7), s(12, 200);
  EXPECT_FALSE(RemapMix(d.data(), s.data(), 2, 2, 0));
  EXPECT_EQ(std::vector<BYTE>(12, 7), d);
  EXPECT_FALSE(RemapMix(d.data(), nullptr, 2, 2, VWF_WATER));
}

}  // namespace
