// The distortion maps: each member's mapping function on its grid, the
// interpolation between grid points, the clamp, the rebuild rules, the
// jitter table, the remap through the image library and the scratch image.
#include "videofx/kernels/EffectMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "video/bitmaps/IplBridge.h"
#include "videofx/kernels/ImageKernels.h"

namespace {

// Checks distortion maps, which give for a destination pixel the source x and y to read, against
// formulas recomputed here. A maps object is built for a width, a height and a strength; its two
// matrices are then compared with the formula or handed to RemapImage and judged by the bytes that
// come out. Some mappings are evaluated only on a coarse grid and interpolated between, so the
// tests either stay on grid points or repeat the interpolation. The objects carry state: the ghost
// needs its reference before the build, and the sand draws from a jitter table whose position
// moves on. The last test covers the reuse of a scratch image.
float MapXAt(const CIplEffectMaps& maps, int32_t x, int32_t y) { return maps.MapX().at<float>(y, x); }
float MapYAt(const CIplEffectMaps& maps, int32_t x, int32_t y) { return maps.MapY().at<float>(y, x); }

// Testing v > 0 first sends a NaN to 0 as well as the negatives; high is the last valid index, not
// the size.
float Clamp(float v, float high) { return v > 0.f ? (v > high ? high : v) : 0.f; }

TEST(EffectMaps, WhirlpoolTurnsOnlyInsideTheCircleAndStrengthZeroIsTheIdentity) {
  CIplWhirlpoolMaps maps;
  const int32_t w = 41, h = 31;
  ASSERT_TRUE(maps.BuildMaps(w, h, 0));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      ASSERT_FLOAT_EQ(static_cast<float>(x), MapXAt(maps, x, y));
      ASSERT_FLOAT_EQ(static_cast<float>(y), MapYAt(maps, x, y));
    }
  ASSERT_TRUE(maps.BuildMaps(w, h, 20000));
  // The radius is half the shorter side, here 15 around (20, 15), so columns 0 and 40 lie outside
  // the circle on every row.
  const int32_t cx = w / 2, cy = h / 2, r = std::min(cx, cy);
  const float k = 20000 * 0.00038348388671875f;
  // Grid points (every 10 pixels and the last row and column) by the formula.
  const int32_t xs[] = {0, 10, 20, 30, 40}, ys[] = {0, 10, 20, 30};
  for (int32_t y : ys)
    for (int32_t x : xs) {
      // Worked at (20, 10): dx is 0, dy is -5 and d is 1/3, so the angle is (2/3)² × 7.67 = 3.41
      // radians and the source is about (18.7, 19.8). The turn is strongest at the centre and
      // fades to nothing at d = 1, which keeps the rim continuous.
      const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
      const float d = std::sqrt(dx * dx + dy * dy) / static_cast<float>(r);
      float ex = static_cast<float>(x), ey = static_cast<float>(y);
      if (d < 1.f) {
        const float angle = (d - 1.f) * (d - 1.f) * k;
        ex = Clamp(cx + dx * std::cos(angle) - dy * std::sin(angle), w - 1.f);
        ey = Clamp(cy + dy * std::cos(angle) + dx * std::sin(angle), h - 1.f);
      }
      EXPECT_NEAR(ex, MapXAt(maps, x, y), 1e-3) << x << "," << y;
      EXPECT_NEAR(ey, MapYAt(maps, x, y), 1e-3) << x << "," << y;
    }
  // A corner is outside the circle: it stays.
  EXPECT_FLOAT_EQ(0.f, MapXAt(maps, 0, 0));
  EXPECT_FLOAT_EQ(40.f, MapXAt(maps, 40, 30));
}

TEST(EffectMaps, BetweenGridPointsTheMapsRunBilinearly) {
  CIplBonusMaps lense;
  const int32_t w = 25, h = 17;
  ASSERT_TRUE(lense.BuildMaps(w, h, 30));
  const int32_t cx = w / 2, cy = h / 2;
  auto sample = [&](int32_t x, int32_t y, float* sx, float* sy) {
    const int32_t dx = x - cx, dy = y - cy;
    // The pull is half the offset at the centre and shrinks with the squared distance. At (10, 0)
    // the offsets are -2 and -8, so the factor is 0.5 - 0.5 × 68 / 900 = 0.462 and x becomes 9.08,
    // while y falls below 0 and is clamped. Clamping happens at the grid points, before the
    // interpolation.
    const float factor = 0.5f - 0.5f * static_cast<float>(dx * dx + dy * dy) / (30.f * 30.f);
    *sx = Clamp(x + dx * factor, w - 1.f);
    *sy = Clamp(y + dy * factor, h - 1.f);
  };
  // Grid rows 0, 10 and the last (16); columns 0, 10, 20 and the last (24).
  const int32_t rows[] = {0, 10, 16}, columns[] = {0, 10, 20, 24};
  for (int32_t y = 0; y < h; ++y) {
    // Picks the grid cell that holds y. The index stops one short of the last grid line, so row 16
    // uses the cell 10 to 16 with ty = 1; a cell starting at 16 would have no lower edge.
    int32_t r = 0;
    while (r + 2 < 3 && rows[r + 1] <= y) ++r;
    const int32_t y0 = rows[r], y1 = rows[r + 1];
    const float ty = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
    for (int32_t x = 0; x < w; ++x) {
      int32_t c = 0;
      while (c + 2 < 4 && columns[c + 1] <= x) ++c;
      // The last cell is narrower than the others: it runs from 20 to 24, so x = 22 has tx = 2 / 4
      // = 0.5. Dividing by a fixed 10 would be wrong there.
      const int32_t x0 = columns[c], x1 = columns[c + 1];
      const float tx = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
      float ax, ay, bx, by, cx0, cy0, dx1, dy1;
      sample(x0, y0, &ax, &ay);
      sample(x1, y0, &bx, &by);
      sample(x0, y1, &cx0, &cy0);
      sample(x1, y1, &dx1, &dy1);
      // Interpolates down both sides of the cell first, then across between them.
      const float leftX = ax + (cx0 - ax) * ty, rightX = bx + (dx1 - bx) * ty;
      const float leftY = ay + (cy0 - ay) * ty, rightY = by + (dy1 - by) * ty;
      EXPECT_NEAR(leftX + (rightX - leftX) * tx, MapXAt(lense, x, y), 1e-3) << x << "," << y;
      EXPECT_NEAR(leftY + (rightY - leftY) * tx, MapYAt(lense, x, y), 1e-3) << x << "," << y;
    }
  }
}

TEST(EffectMaps, FishEyeKeepsItsCornersAndPlaneProjectionLeavesTheFarRowsOutside) {
  CIplFisheyeMaps fisheye;
  ASSERT_TRUE(fisheye.BuildMaps(32, 24, 0));
  // Strength 0 gives the identity: no curvature and a scale of 1, so column 13 reads column 13.
  EXPECT_EQ(0.f, fisheye.K());
  EXPECT_FLOAT_EQ(1.f, fisheye.Scale());
  EXPECT_FLOAT_EQ(13.f, MapXAt(fisheye, 13, 7));
  ASSERT_TRUE(fisheye.BuildMaps(40, 20, 8));
  // The integer part is the squared distance from centre to corner, 20² + 10² = 500, plus 1; with
  // the factor 2.546875 this gives K = 1275.98.
  const float k = static_cast<float>((20 * 20 + 40 * 40) / 4 + 1) * (1.f + 99.f / 64.f);
  EXPECT_FLOAT_EQ(k, fisheye.K());
  EXPECT_NEAR(0.f, MapXAt(fisheye, 0, 0), 1e-4);  // the corner maps onto itself
  EXPECT_NEAR(20.f, MapXAt(fisheye, 20, 10), 1e-4);
  EXPECT_NEAR(10.f, MapYAt(fisheye, 20, 10), 1e-4);
  // Between centre and corner the source lies nearer the centre.
  EXPECT_GT(MapXAt(fisheye, 10, 10), 10.f);

  CIplPlaneProjection plane;
  ASSERT_TRUE(plane.BuildMaps(40, 30, 160));
  const float depth = 30 * 160 * 0.004166667f;  // 20
  // These rows lie before the cut-off, and their coordinates are not clamped to the picture: at
  // (39, 14) the source x is (1560 - 560) / 12 = 83.3, beyond the width of 40.
  for (int32_t y : {0, 2, 14}) {
    const float fy = static_cast<float>(y);
    for (int32_t x : {0, 10, 20, 30, 39})
      EXPECT_NEAR((depth * x * 2 - fy * 40) / ((depth - fy) * 2), MapXAt(plane, x, y), 1e-3) << x << "," << y;
    EXPECT_NEAR(fy * 150.f / (depth - fy), MapYAt(plane, 0, y), 1e-3);
  }
  // (Row 16 lies a rounding short of the depth − 4.)
  for (int32_t y : {18, 19, 29}) {
    // From the cut-off on, both coordinates are -1, which marks a pixel without a source and keeps
    // the divisor depth - y away from zero.
    EXPECT_EQ(-1.f, MapXAt(plane, 5, y)) << y;
    EXPECT_EQ(-1.f, MapYAt(plane, 30, y)) << y;
  }
}

TEST(EffectMaps, GhostMovesAlongBrightnessStepsAndLeavesTheFirstRowAndColumn) {
  const int32_t w = 6, h = 5;
  const size_t stride = Row24Bytes(w);
  std::vector<BYTE> reference(stride * h, 0);
  auto set = [&](int32_t x, int32_t y, BYTE v) {
    // All three channels get the same value, so a brightness step equals the difference of the
    // bytes.
    for (int k = 0; k < 3; ++k) reference[y * stride + 3 * x + k] = v;
  };
  set(0, 2, 200);  // in the first column: never moves
  set(3, 2, 60);   // a step of 60 from its left and from below
  set(4, 3, 20);   // below the ghost threshold: counts as 0
  CIplInvovMaps maps;
  // The reference has to be set before the build, because the moves are computed from its
  // brightness.
  maps.SetReference(reference.data());
  ASSERT_TRUE(maps.BuildMaps(w, h, 0));
  // With a step of 1 each pixel is its own grid point, so the expected values below need no
  // interpolation.
  EXPECT_EQ(1, maps.StepX());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      float ex = static_cast<float>(x), ey = static_cast<float>(y);
      // A pixel moves by 0.6 times its brightness less that of the neighbour at x - 1 or y - 1.
      // Here x is 3 + 36 = 39, clamped to 5. The next pixel sees the same step with the opposite
      // sign, 4 - 36, clamped to 0.
      if (x == 3 && y == 2) {
        ex = Clamp(3 + 60 * 0.6f, w - 1.f);
        ey = Clamp(2 + 60 * 0.6f, h - 1.f);
      } else if (x == 4 && y == 2) {
        ex = Clamp(4 - 60 * 0.6f, w - 1.f);
      } else if (x == 3 && y == 3) {
        ey = Clamp(3 - 60 * 0.6f, h - 1.f);
      } else if (x == 1 && y == 2) {
        ex = Clamp(1 - 200 * 0.6f, w - 1.f);  // the step from the first column's pixel
      }
      EXPECT_FLOAT_EQ(ex, MapXAt(maps, x, y)) << x << "," << y;
      EXPECT_FLOAT_EQ(ey, MapYAt(maps, x, y)) << x << "," << y;
    }
  // The water mode: a 5-pixel grid, gain 1, threshold 3.
  ASSERT_TRUE(maps.BuildMaps(w, h, 1));
  EXPECT_EQ(5, maps.StepX());
  EXPECT_FLOAT_EQ(1.f, maps.Gain());
  EXPECT_FLOAT_EQ(3.f, maps.Threshold());
  // Gain and threshold outlast a build, so what a mode gives can depend on the modes built before
  // it on the same object.
  ASSERT_TRUE(maps.BuildMaps(w, h, 7));  // another mode keeps the constants
  EXPECT_FLOAT_EQ(1.f, maps.Gain());
}

TEST(EffectMaps, EnsureBuildsOnceForTheSameSizeAndStrength) {
  CIplWhirlpoolMaps maps;
  ASSERT_TRUE(maps.EnsureMaps(20, 10, 5));
  ASSERT_TRUE(maps.EnsureMaps(20, 10, 5));
  // The second call finds the same width, height and strength and does not build again; a change
  // of strength or width does.
  EXPECT_EQ(1, maps.BuildCount());
  ASSERT_TRUE(maps.EnsureMaps(20, 10, 6));
  ASSERT_TRUE(maps.EnsureMaps(21, 10, 6));
  EXPECT_EQ(3, maps.BuildCount());
  // BuildMaps rebuilds even when nothing changed, so the count rises to 4.
  ASSERT_TRUE(maps.BuildMaps(21, 10, 6));
  EXPECT_EQ(4, maps.BuildCount());
  EXPECT_FALSE(maps.EnsureMaps(0, 10, 6));
}

TEST(EffectMaps, SandMovesEachPixelByTwoJitterDrawsTimesTheStrength) {
  CJitterTable jitter(7);
  // Covers 512 entries because a draw reads at base plus counter, which can go past 255.
  for (int32_t i = 0; i < 512; ++i) {
    ASSERT_GE(jitter.Value(i), -1.f);
    ASSERT_LE(jitter.Value(i), 1.f);
  }
  // The draws run through table[base + counter]; the counter restarts after
  // 255 with a new base.
  CJitterTable reader(7);
  std::vector<float> draws;
  for (int32_t i = 0; i < 300; ++i) {
    draws.push_back(reader.Next());
    // The counter advances before the read, so the first draw is entry 1 and the first 255 draws
    // use base 0.
    if (i < 255) ASSERT_EQ(reader.Value(i + 1), draws.back());
  }
  // Draw 256 brings the counter back to 0, leaving 44 after 300 draws.
  EXPECT_EQ(300 - 256, reader.Counter());
  EXPECT_EQ(reader.Value(reader.Base() + reader.Counter()), draws.back());

  // This table was made with the same 7 as the reader and has only been read by index, so its
  // draws start at the same place. The 21 pixels take 42 draws, well before the counter restarts.
  CIplExplodeMaps sand(&jitter);
  const int32_t w = 7, h = 3, s = 2;
  ASSERT_TRUE(sand.BuildMaps(w, h, s));
  size_t k = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The draws are used row by row, x before y in each pixel; another order would pair them
      // with the wrong coordinates.
      EXPECT_FLOAT_EQ(Clamp(x + draws[k] * s, w - 1.f), MapXAt(sand, x, y)) << x << "," << y;
      EXPECT_FLOAT_EQ(Clamp(y + draws[k + 1] * s, h - 1.f), MapYAt(sand, x, y)) << x << "," << y;
      k += 2;
    }
}

TEST(EffectMaps, RemapMovesPixelsThroughTheMapsWithLinearInterpolation) {
  const int32_t w = 21, h = 15;
  const size_t stride = Row24Bytes(w);
  std::vector<BYTE> from(stride * h), to(stride * h, 0), kept(stride * h, 0);
  // A smooth picture: the library places its samples on a 1/32-pixel grid,
  // within one level here.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < 3; ++c) from[y * stride + 3 * x + c] = static_cast<BYTE>(6 * x + 5 * y + 10 * c);
  IplImage source, destination;
  source.nChannels = destination.nChannels = 3;
  source.width = destination.width = w;
  source.height = destination.height = h;
  source.widthStep = destination.widthStep = static_cast<int>(stride);
  // The headers only point into the vectors, which must outlive their use.
  source.imageData = from.data();
  destination.imageData = to.data();
  CIplWhirlpoolMaps identity;
  ASSERT_TRUE(identity.BuildMaps(w, h, 0));
  ASSERT_TRUE(RemapImage(&source, &destination, identity));
  for (int32_t y = 0; y < h; ++y)
    for (size_t b = 0; b < static_cast<size_t>(w) * 3; ++b) ASSERT_EQ(from[y * stride + b], to[y * stride + b]);

  CIplFisheyeMaps fisheye;
  ASSERT_TRUE(fisheye.BuildMaps(w, h, 4));
  ASSERT_TRUE(RemapImage(&source, &destination, fisheye));
  // Against a bilinear sample computed here, within the library's rounding.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const float sx = MapXAt(fisheye, x, y), sy = MapYAt(fisheye, x, y);
      const int32_t x0 = static_cast<int32_t>(std::floor(sx)), y0 = static_cast<int32_t>(std::floor(sy));
      // At the last column or row the neighbour would lie outside, so it is held at the edge.
      const int32_t x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
      const float fx = sx - x0, fy = sy - y0;
      for (int32_t c = 0; c < 3; ++c) {
        auto at = [&](int32_t px, int32_t py) { return static_cast<float>(from[py * stride + 3 * px + c]); };
        const float v = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
        // A position rounded to 1/32 pixel is off by at most 1/64, and slopes of 6 and 5 levels
        // per pixel turn that into about 0.17 of a level; the rest of the tolerance covers
        // rounding to a byte.
        EXPECT_NEAR(v, to[y * stride + 3 * x + c], 1.0) << x << "," << y;
      }
    }
  // A far row of the plane projection gives no source pixel: the destination stays.
  CIplPlaneProjection plane;
  // The depth is 15 × 160 × 0.004166667 = 10, so the last row, 14, is past the cut-off at 6.
  ASSERT_TRUE(plane.BuildMaps(w, h, 160));
  destination.imageData = kept.data();
  std::fill(kept.begin(), kept.end(), 77);
  ASSERT_TRUE(RemapImage(&source, &destination, plane));
  EXPECT_EQ(77, kept[(h - 1) * stride]);
  // One image cannot serve as both source and destination.
  EXPECT_FALSE(RemapImage(&source, &source, plane));
}

TEST(EffectMaps, TheScratchImageIsKeptWhileItsDescriptionMatches) {
  CIplImageHeaderCache cache;
  IplImageDescription d;
  d.width = 10;
  d.height = 4;
  IplImage* first = cache.EnsureImage(d);
  ASSERT_NE(nullptr, first);
  // 10 pixels take 30 bytes, padded to 32.
  EXPECT_EQ(32, first->widthStep);
  IplImageDescription same = d;
  // Lower-case names for the colour model and channel order still match the kept image.
  std::snprintf(same.colorModel, sizeof same.colorModel, "rgb");
  std::snprintf(same.channelSeq, sizeof same.channelSeq, "bgr");
  EXPECT_EQ(first, cache.EnsureImage(same));
  EXPECT_EQ(1, cache.CreateCount());
  IplImageDescription wider = d;
  wider.width = 11;
  ASSERT_NE(nullptr, cache.EnsureImage(wider));
  EXPECT_EQ(2, cache.CreateCount());
  IplImageDescription deep = d;
  deep.depth = 16;
  // A depth of 16 is refused with null.
  EXPECT_EQ(nullptr, cache.EnsureImage(deep));
}

}  // namespace
