// The image tools under the button animations, as tables of exact values:
// the fade mix of two pictures, the weighted blit with its limits, the
// coordinate maps (grid columns, interpolation, rebuilds) and the fisheye
// mapping and remap.
#include "gui/controls/button/CGuiFadeMix.h"
#include "gui/controls/button/CJX_IplEffectMaps.h"
#include "gui/controls/button/GUIAnimationKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace effect_maps_test {

TEST(FadeMix, BytesAreMixedByLevelAndInverse) {
  struct Case {
    int level;
    int inverse;  // -1: not fixed
    uint8_t t, s;
    uint8_t expected;
  };
  const Case cases[] = {
      {255, -1, 255, 100, 254},  // level 255 alone: t × 255 >> 8
      {255, -1, 0, 255, 0},      // and nothing of the second picture
      {0, -1, 17, 255, 254},     // level 0: s × 255 >> 8
      {128, -1, 200, 100, 149},  // (200 × 128 >> 8) + (100 × 127 >> 8) = 100 + 49
      {200, 200, 255, 255, 255}, // level + inverse above 255: the sum, saturated
      {200, 100, 100, 50, 97},   // (100 × 200 + 50 × 100) >> 8
      {100, 50, 200, 40, 85},    // sum below 256: (200 × 100 >> 8) + (40 × 50 >> 8) = 78 + 7
      {0x1FF, -1, 255, 0, 254},  // the constructor keeps the low 8 bits
  };
  for (const Case& c : cases) {
    CGuiFadeMix mix(c.level);
    if (c.inverse >= 0) mix.SetInverse(c.inverse);
    // Two pixels wide: the row pads to 8 bytes, every byte is mixed.
    std::vector<uint8_t> target(8, c.t), second(8, c.s);
    mix.Mix(target.data(), second.data(), 2, 1);
    for (uint8_t b : target) ASSERT_EQ(b, c.expected) << c.level << "/" << c.inverse;
  }
}

TEST(WeightedBlit, ItBrightensSaturatesAndStaysInsideBothPictures) {
  // Destination 4 × 2, source 2 × 2; rows of 12 and 8 bytes.
  std::vector<uint8_t> dest(12 * 2, 100), source(8 * 2, 200);
  GuiWeightedBlit blit;
  blit.Blit(dest.data(), 4, 2, source.data(), 2, 2, 1, 0, 10, 2, 254, 255, 0, 0);
  EXPECT_EQ(blit.sourceWeight, 254);
  EXPECT_EQ(blit.destWeight, 255);
  // (200 × 254 + 100 × 255) >> 8 = 298 → 255, only in columns 1 and 2 (cut to
  // the source's width).
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dest[static_cast<size_t>(12 * y + 3 * x)], x == 1 || x == 2 ? 255 : 100) << x;

  // Partly outside the destination: only the inside part; a weight pair of
  // 255 and 0 copies.
  std::vector<uint8_t> d2(12 * 2, 0), s2{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  blit.Blit(d2.data(), 4, 2, s2.data(), 2, 2, 3, 1, 5, 3, 255, 0, 0, 0);
  EXPECT_EQ((std::vector<uint8_t>(d2.begin() + 12 + 9, d2.begin() + 24)), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::count(d2.begin(), d2.end(), 0), 24 - 3);
  // Empty rectangles do nothing.
  std::vector<uint8_t> d3(12 * 2, 9);
  blit.Blit(d3.data(), 4, 2, source.data(), 2, 2, 2, 0, 2, 2, 100, 100, 0, 0);
  EXPECT_EQ(std::count(d3.begin(), d3.end(), 9), 24);
}

// A mapping that records where it was asked and answers (x, y) in tenths of
// the distance, unclamped.
class Linear : public CJX_IplEffectMaps {
 public:
  void Prepare() override { ++prepared; }
  void Map(int x, int y, float* fx, float* fy) override {
    asked.insert({x, y});
    *fx = static_cast<float>(x);
    *fy = static_cast<float>(2 * y);
  }
  int prepared = 0;
  std::set<std::pair<int, int>> asked;
};

TEST(EffectMaps, TheGridComputesEveryStepAndTheLastColumnOnlyWhenStepsMissIt) {
  struct Case {
    int width, height;
    std::vector<int> columns, rows;
  };
  const Case cases[] = {
      {21, 21, {0, 10, 20}, {0, 10, 20}},
      {25, 12, {0, 10, 20, 24}, {0, 10, 11}},
      {10, 1, {0, 9}, {0}},
  };
  for (const Case& c : cases) {
    Linear maps;
    maps.SetClamp(false);
    maps.Update(c.width, c.height, 1);
    std::set<std::pair<int, int>> expected;
    for (int y : c.rows)
      for (int x : c.columns) expected.insert({x, y});
    EXPECT_EQ(maps.asked, expected) << c.width << " x " << c.height;
  }
}

TEST(EffectMaps, BetweenTheGridPointsValuesAreInterpolatedBlockByBlock) {
  Linear maps;
  maps.SetClamp(false);
  maps.Update(25, 12, 1);
  struct Case {
    int x, y;
    float fx, fy;
  };
  const Case cases[] = {
      {0, 0, 0.0f, 0.0f},   {7, 3, 7.0f, 6.0f},    {19, 9, 19.0f, 18.0f},
      {10, 10, 10.0f, 20.0f},
      // The last block's right corner is reached only at j = m: column 24
      // gets 20 + 4 × 4 / 5.
      {24, 0, 23.2f, 0.0f},
      // Rows are written in memory order over the grid: row 5 reads the
      // corner (24, 0) already rewritten (23.2) and (24, 10) not yet (24), so
      // its right value is 23.6 and column 22 gets 20 + 3.6 × 2 / 5.
      {22, 5, 21.44f, 10.0f},
      // The last rows (10, 11) interpolate towards row 11 at distance 1.
      {3, 11, 3.0f, 22.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(maps.AtX(c.x, c.y), c.fx) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(maps.AtY(c.x, c.y), c.fy) << c.x << "," << c.y;
  }
  // Clamped: nothing beyond the picture.
  Linear clamped;
  clamped.Update(25, 12, 1);
  EXPECT_FLOAT_EQ(clamped.AtY(3, 11), 11.0f);
}

TEST(EffectMaps, TheSameSizeAndKindBuildOnceAndANewKindRecomputes) {
  Linear maps;
  maps.Update(30, 20, 2);
  maps.Update(30, 20, 2);
  EXPECT_EQ(maps.GetBuildCount(), 1);
  EXPECT_EQ(maps.prepared, 1);
  maps.Update(30, 20, 3);
  EXPECT_EQ(maps.GetBuildCount(), 2);
  maps.Update(31, 20, 3);
  EXPECT_EQ(maps.GetBuildCount(), 3);
  EXPECT_EQ(maps.GetWidth(), 31);
}

TEST(EffectMaps, TheFisheyeKeepsCentreAndEdgeAndPullsTheRestOutwards) {
  CJX_IplFisheyeMaps fish;
  fish.Update(40, 20, 2);
  // (half diagonal² + 1) × 25.75 for kind 2.
  EXPECT_FLOAT_EQ(fish.GetRadiusTerm(), 501.0f * 25.75f);
  float fx = -1, fy = -1;
  fish.Map(0, 0, &fx, &fy);
  EXPECT_NEAR(fx, 0.0f, 1e-4);
  fish.Map(20, 10, &fx, &fy);
  EXPECT_FLOAT_EQ(fx, 20.0f);
  EXPECT_FLOAT_EQ(fy, 10.0f);
  // A point between fetches from nearer the centre than itself after the
  // scale that keeps the edge: the middle is magnified.
  fish.Map(30, 10, &fx, &fy);
  EXPECT_LT(fx, 30.0f);
  EXPECT_GT(fx, 20.0f);
  // Kind 0: no lens.
  CJX_IplFisheyeMaps flat;
  flat.Update(40, 20, 0);
  EXPECT_EQ(flat.GetRadiusTerm(), 0.0f);
  flat.Map(33, 7, &fx, &fy);
  EXPECT_FLOAT_EQ(fx, 33.0f);
  EXPECT_FLOAT_EQ(fy, 7.0f);
}

TEST(EffectMaps, TheFisheyeAnimationRemapsThroughItsMaps) {
  const int w = 40, h = 20, row = GuiRowSize24(w);
  std::vector<uint8_t> display(static_cast<size_t>(row) * h), work(display.size(), 0), base(display.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &display[static_cast<size_t>(row) * y + 3 * x];
      p[0] = static_cast<uint8_t>(6 * x);
      p[1] = static_cast<uint8_t>(10 * y);
      p[2] = 50;
    }
  CFisheyeAnimation fish;
  fish.Start(display.data(), work.data(), base.data(), w, h, 500, 0, 0);
  EXPECT_EQ(fish.GetMaps().GetKind(), 2);
  EXPECT_EQ(fish.GetMaps().GetWidth(), w);
  auto at = [&](const std::vector<uint8_t>& v, int x, int y, int c) { return v[static_cast<size_t>(row) * y + 3 * x + c]; };
  EXPECT_EQ(at(work, 20, 10, 0), at(base, 20, 10, 0));
  EXPECT_EQ(at(work, 0, 0, 0), at(base, 0, 0, 0));
  // Magnified: a pixel right of the centre shows a colour from nearer it.
  EXPECT_LT(at(work, 30, 10, 0), at(base, 30, 10, 0));
  EXPECT_EQ(at(work, 30, 10, 2), 50);
}

}  // namespace effect_maps_test
