// Scaling of packed DIBs: exact pixels of the fixed-point stretchers at the
// small sizes where the steps can be followed by hand, clipping, refusals,
// and the imaging-library resize within a stated tolerance.
#include "video/bitmaps/LpbiStretch.h"

#include "core/log/StopWatch.h"
#include "core/system/CpuFeatures.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace lpbitest;

namespace {

// A 24-bit block whose pixel (x, y from the top) is grey `values[y][x]`.
Block Grey24(const std::vector<std::vector<int>>& values, bool topDown = false) {
  const int h = static_cast<int>(values.size()), w = static_cast<int>(values[0].size());
  // The fill also reaches the row padding, and the loop below then sets all three bytes of each
  // pixel to one level. With equal channels, Levels needs to read only the first.
  Block b(w, topDown ? -h : h, 24, 0x33);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::memset(b.at(x, y), values[y][x], 3);
  return b;
}
// The same picture with one byte a pixel, for the 8-bit stretchers, so both formats can share one
// expected grid.
Block Grey8(const std::vector<std::vector<int>>& values) {
  const int h = static_cast<int>(values.size()), w = static_cast<int>(values[0].size());
  Block b(w, h, 8, 0x33);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.at(x, y) = static_cast<uint8_t>(values[y][x]);
  return b;
}
// Grey levels of a picture (first byte of each pixel), rows from the top.
std::vector<std::vector<int>> Levels(Block& b) {
  // Rows come from at(x, y) and so run from the top, whichever way the block stores them.
  std::vector<std::vector<int>> out(b.rows(), std::vector<int>(b.width));
  for (int y = 0; y < b.rows(); ++y)
    for (int x = 0; x < b.width; ++x) out[y][x] = *b.at(x, y);
  return out;
}

using Grid = std::vector<std::vector<int>>;

// Going from 3 to 6 columns the step is 0.5, so the targets take columns 0, 1, 1, 2 and then 2
// twice more through the clamp. Halving has step 1.5 and takes 1 and 2, which is why it gives 20
// and 30.
TEST(LpbiStretch, NearestNeighbourTo24FollowsTheAccumulators) {
  // Columns: target j takes min(floor((j + 1) × step), width - 1); rows: the
  // accumulator reads the bottom source row three times before moving up.
  const Grid source = {{40, 50, 60}, {10, 20, 30}};
  struct Case {
    const char* what;
    int dw, dh;
    // The step comes from this requested area, not from the part that fits. Six columns at x = 1
    // in a picture 3 wide keep step 0.5, and only the first two, 10 and 20, are drawn.
    LONG x, y, w, h;
    Grid want;  // 0x33 = untouched
  } cases[] = {
      {"3x2 to 6x4", 6, 4, 0, 0, 6, 4,
       {{40, 50, 50, 60, 60, 60}, {10, 20, 20, 30, 30, 30}, {10, 20, 20, 30, 30, 30}, {10, 20, 20, 30, 30, 30}}},
      {"1:1 copy into a corner", 4, 3, 1, 1, 3, 2, {{0x33, 0x33, 0x33, 0x33}, {0x33, 40, 50, 60}, {0x33, 10, 20, 30}}},
      {"halving", 2, 1, 0, 0, 2, 1, {{20, 30}}},
      // Equal heights at another width: the accumulator reads the bottom row
      // twice before it moves, as the nearest-neighbour steps always did.
      {"area past the right edge is cut, not overrun", 3, 2, 1, 0, 6, 2, {{0x33, 10, 20}, {0x33, 10, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block s = Grey24(source);
    Block d(c.dw, c.dh, 24, 0x33);
    EXPECT_EQ(1, StretchLpbiTo24(s.header(), d.header(), c.x, c.y, c.w, c.h));
    EXPECT_EQ(c.want, Levels(d));
    // biSizeImage has to cover the whole destination, even when only a corner was drawn.
    EXPECT_EQ(d.stride * d.rows(), Get32(d.bytes.data(), 20));
  }
}

TEST(LpbiStretch, NearestNeighbourTo24ReadsEveryDepthAndRefusesTheRest) {
  // Two palette entries at 40 and 44 push the pixels to 48. The pixels are the indices 1 and 0, so
  // the colours come out in reverse table order and an index copied as a colour would show.
  Block palette(2, 1, 8, 0, 2);
  Put32(palette.bytes, 40, 0x101010);
  Put32(palette.bytes, 44, 0x808080);
  palette.pixels()[0] = 1;
  palette.pixels()[1] = 0;
  // No table here, so the two 4-byte pixels start at 40. Their top byte has no place in the 24-bit
  // result.
  Block wide(2, 1, 32);
  Put32(wide.bytes, 40, 0xFF505050);
  Put32(wide.bytes, 44, 0xFF606060);
  // Stored top-down, its bottom picture row {3, 4} comes last in memory; a reader that ignored the
  // sign would deliver {1, 2}.
  Block topDown = Grey24({{1, 2}, {3, 4}}, true);
  struct Case {
    const char* what;
    Block* source;
    Grid want;
  } cases[] = {{"8-bit palette", &palette, {{0x80, 0x10, 0x10, 0x10}}},
               {"32-bit", &wide, {{0x50, 0x60, 0x60, 0x60}}},
               {"top-down source keeps its picture upright", &topDown, {{3, 4, 4, 4}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block d(4, 1, 24, 0x33);
    // Columns 0, 1, 1, 1 (the last clamped); one target row reads the bottom row.
    EXPECT_EQ(1, StretchLpbiTo24(c.source->header(), d.header(), 0, 0, 4, 1));
    EXPECT_EQ(c.want, Levels(d));
  }
  // The refusals return 0. One source header is patched step by step, and the compression is set
  // back before biSize becomes 12, so each call has a single reason to fail.
  Block s = Grey24({{1}}), d(2, 2, 24);
  EXPECT_EQ(0, StretchLpbiTo24(s.header(), d.header(), 0, 0, 0, 2));
  Put32(s.bytes, 16, BI_RLE8);
  EXPECT_EQ(0, StretchLpbiTo24(s.header(), d.header(), 0, 0, 2, 2));
  Put32(s.bytes, 16, 0);
  Put32(s.bytes, 0, 12);
  EXPECT_EQ(0, StretchLpbiTo24(s.header(), d.header(), 0, 0, 2, 2));
  // Only the height is raised. 400 rows of 8 bytes would need 3200 bytes, while the block was
  // built for two rows.
  Block lying = Grey24({{1, 2}, {3, 4}});
  Put32(lying.bytes, 8, 400);  // rows the buffer does not hold
  EXPECT_EQ(0, StretchLpbiTo24(lying.header(), d.header(), 0, 0, 2, 2));
}

// The destination comes before the source in this call, and both rectangles count rows from the
// top: {0, 1, 2, 2} picks the lower source row 5 6. Columns 0 to 3 take 0, 0, 1, 1, a different
// rule from the 24-bit stretcher, while the bottom row is again read three times.
TEST(LpbiStretch, NearestNeighbour8BetweenRectangles) {
  struct Case {
    const char* what;
    // The empty source starts at column 2 of a picture 2 wide, so nothing of it is left after
    // clipping.
    RECT to, from;
    bool ok;
    Grid want;
  } cases[] = {
      // Columns take ceil((j + 1) / 2) - 1.
      {"2x2 to 4x4", {0, 0, 4, 4}, {0, 0, 2, 2}, true,
       {{7, 7, 8, 8}, {5, 5, 6, 6}, {5, 5, 6, 6}, {5, 5, 6, 6}}},
      {"1:1 part", {1, 1, 3, 2}, {0, 1, 2, 2}, true,
       {{0x33, 0x33, 0x33, 0x33}, {0x33, 5, 6, 0x33}, {0x33, 0x33, 0x33, 0x33}, {0x33, 0x33, 0x33, 0x33}}},
      {"empty source", {0, 0, 4, 4}, {2, 0, 4, 2}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block s = Grey8({{7, 8}, {5, 6}});
    Block d(4, 4, 8, 0x33);
    EXPECT_EQ(c.ok, StretchLpbi8(d.header(), d.pixels(), c.to, s.header(), s.pixels(), c.from));
    if (c.ok) {
      EXPECT_EQ(c.want, Levels(d));
    }
  }
}

// First and last target pixels fall on the first and last source pixels, so three columns from two
// sit at 0, 0.5 and 1. The centre of the 3x3 case is (100 + 50 + 0 + 200) / 4 = 87.5, cut to 87.
TEST(LpbiStretch, BilinearLandsOnTheCornerPixels) {
  struct Case {
    const char* what;
    Grid source;
    int dw, dh;
    // May reach outside the destination. From -1 to 2 is three columns wide; the first is cut off,
    // and drawing begins with the second value, 100, not with 0.
    RECT to;
    Grid want;
  } cases[] = {
      {"2x1 to 3x1", {{0, 200}}, 3, 1, {0, 0, 3, 1}, {{0, 100, 200}}},
      {"2x2 to 3x3", {{100, 50}, {0, 200}}, 3, 3, {0, 0, 3, 3}, {{100, 75, 50}, {50, 87, 125}, {0, 100, 200}}},
      {"target hanging out on the left starts at its phase", {{0, 200}}, 2, 1, {-1, 0, 2, 1}, {{100, 200}}},
      {"1:1 block copy", {{1, 2}, {3, 4}}, 2, 2, {0, 0, 2, 2}, {{1, 2}, {3, 4}}},
      {"1x1 source fills its target", {{9}}, 2, 2, {0, 0, 2, 2}, {{9, 9}, {9, 9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block s24 = Grey24(c.source), d24(c.dw, c.dh, 24, 0x33);
    const RECT from{0, 0, s24.width, s24.rows()};
    EXPECT_TRUE(VekStretch2(d24.header(), d24.pixels(), c.to, s24.header(), s24.pixels(), from, 1));
    EXPECT_EQ(c.want, Levels(d24));
    // The 8-bit stretcher has to give the same levels as the 24-bit one, rounding included.
    Block s8 = Grey8(c.source), d8(c.dw, c.dh, 8, 0x33);
    EXPECT_TRUE(VekStretch2Mono(d8.header(), d8.pixels(), c.to, s8.header(), s8.pixels(), from, 0));
    EXPECT_EQ(c.want, Levels(d8));
  }
  Block s = Grey24({{1}}), d(2, 2, 24);
  // An empty target and one lying wholly outside the 2x2 destination both return false.
  EXPECT_FALSE(VekStretch2(d.header(), d.pixels(), RECT{0, 0, 0, 2}, s.header(), s.pixels(), RECT{0, 0, 1, 1}, 0));
  EXPECT_FALSE(VekStretch2(d.header(), d.pixels(), RECT{5, 5, 7, 7}, s.header(), s.pixels(), RECT{0, 0, 1, 1}, 0));
  EXPECT_GT(GetVekStretchStopWatch(2)->GetSampleCount(), 0) << "timed runs were measured";
}

// Rows and columns are treated differently. A repeated row is averaged with the next, so the third
// from the bottom is (100 + 200) / 2 = 150, but a repeated column stays as it is, which gives 0,
// 0, 100, 200.
TEST(LpbiStretch, ResampleAveragesTheRowsItWouldRepeat) {
  struct Case {
    const char* what;
    Grid source;
    LONG w, h;
    Grid want;
  } cases[] = {
      {"2x1 to 4x1", {{0, 200}}, 4, 1, {{0, 0, 100, 200}}},
      // Rows from the bottom: 0, half way, the repeat averaged with the next, 200.
      {"1x2 to 1x4", {{200}, {0}}, 1, 4, {{200}, {150}, {100}, {0}}},
      {"1:1", {{5, 6}}, 2, 1, {{5, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block s = Grey24(c.source), d(c.w, c.h, 24, 0x33);
    EXPECT_EQ(1, ResampleLpbi24(s.header(), s.pixels(), d.header(), d.pixels(), 0, 0, c.w, c.h));
    EXPECT_EQ(c.want, Levels(d));
  }
  // A return of 1 does not prove that something was drawn: an 8-bit source gives 1 and leaves the
  // destination alone. The empty width gives 0 with that same source, so the size is judged before
  // the depth.
  Block eight(2, 2, 8), d(2, 2, 24, 0x33);
  const auto before = d.bytes;
  EXPECT_EQ(1, ResampleLpbi24(eight.header(), eight.pixels(), d.header(), d.pixels(), 0, 0, 2, 2)) << "not 24-bit";
  EXPECT_EQ(before, d.bytes);
  EXPECT_EQ(0, ResampleLpbi24(eight.header(), eight.pixels(), d.header(), d.pixels(), 0, 0, 0, 2));
}

TEST(LpbiStretch, ImagingLibraryResizeStaysWithinOneLevelOfTheRamp) {
  // Horizontal ramp 4 × x over 64 columns. Tolerance: 1 level for the area
  // reduction (exact means of two pixels), 2 levels for the interpolations
  // (rounding of the library's fixed-point weights).
  Block source(64, 8, 24);
  // The largest level is 4 × 63 = 252, so the ramp fits a byte without wrapping. All rows are
  // alike, which lets one row stand for the result.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) std::memset(source.at(x, y), 4 * x, 3);
  struct Case {
    int interpolation, w;
    int tolerance;
  } cases[] = {{IPL_INTER_SUPER, 32, 1}, {IPL_INTER_LINEAR, 32, 2}, {IPL_INTER_CUBIC, 128, 2}, {IPL_INTER_NN, 16, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interpolation);
    Block d(c.w, 8, 24);
    ASSERT_TRUE(ResizeLpbiIpl(d.header(), d.pixels(), source.header(), source.pixels(), c.interpolation));
    // Source columns per target column. At half width, target 2 has its centre at 2.5 × 2 - 0.5 =
    // 4.5, so 18 is expected, the mean of levels 16 and 20. Nearest neighbour takes a whole column
    // instead: at width 16, target 2 reads column 8, level 32.
    const double scale = 64.0 / c.w;
    for (int x = 2; x < c.w - 2; ++x) {  // the borders repeat the edge pixels
      // Centre of target pixel x in source coordinates.
      double expected = 4 * ((x + 0.5) * scale - 0.5);
      if (c.interpolation == IPL_INTER_NN) expected = 4 * std::floor(x * scale);
      EXPECT_NEAR(expected, *d.at(x, 3), c.tolerance) << x;
    }
  }
  // At equal size the picture must arrive byte for byte, even when cubic interpolation is asked
  // for.
  Block same(64, 8, 24);
  EXPECT_TRUE(ResizeLpbiIpl(same.header(), same.pixels(), source.header(), source.pixels(), IPL_INTER_CUBIC));
  EXPECT_EQ(source.bytes, same.bytes);
  // The resize does not convert between depths, so 24-bit into 8-bit is refused.
  Block other(16, 8, 8);
  EXPECT_FALSE(ResizeLpbiIpl(other.header(), other.pixels(), source.header(), source.pixels(), IPL_INTER_LINEAR));
}

}  // namespace

namespace {

// Runs `draw` once with the SSE2 switches on and once off and hands back
// both destinations.
template <typename Draw>
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> BothPaths(const Block& start, Draw draw) {
  // The switches are global, so they are saved here and put back after both runs; otherwise later
  // tests would run on the plain path.
  const CpuFeatureFlags saved = CpuFeatures;
  CpuFeatureFlags f = saved;
  std::vector<uint8_t> results[2];
  for (int sse2 : {1, 0}) {
    f.ssePresent = f.sseUsable = sse2 != 0;
    f.sse2Present = sse2;
    OverrideCpuFeatures(f);
    // Both runs start from the same bytes, so pixels a stretcher leaves alone can't cause a
    // difference.
    Block d = start;
    draw(d);
    results[sse2] = d.bytes;
  }
  // An ASSERT that fails inside draw leaves only that lambda, so this line is still reached.
  OverrideCpuFeatures(saved);
  return {results[1], results[0]};
}

// Whole blocks are compared, so a fast path that writes into the row padding or beyond the target
// differs from the plain one as well.
TEST(LpbiStretch, TheSse2PathsGiveThePlainPathsBytes) {
  struct Case {
    const char* what;
    int sw, sh, dw, dh;
    RECT to, from;
  } cases[] = {
      {"enlarging, odd widths with padding", 7, 5, 19, 13, {0, 0, 19, 13}, {0, 0, 7, 5}},
      {"reducing", 23, 17, 9, 7, {0, 0, 9, 7}, {0, 0, 23, 17}},
      {"off the left and the bottom", 9, 9, 15, 15, {-5, 3, 14, 21}, {1, 1, 8, 8}},
      {"one pixel wide", 1, 6, 5, 9, {0, 0, 5, 9}, {0, 0, 1, 6}},
      {"into one column", 6, 6, 3, 3, {1, 0, 2, 3}, {0, 0, 6, 6}},
      {"a large odd enlargement", 45, 31, 133, 77, {0, 0, 133, 77}, {0, 0, 45, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block s(c.sw, c.sh, 24), start(c.dw, c.dh, 24, 3);
    // Fills the rows and their padding with an uneven pattern. i × 37 alone would repeat every 256
    // bytes; the slowly growing i >> 3 shifts each repeat, so reading from a wrong place is likely
    // to change the result.
    for (size_t i = 0; i < s.bytes.size() - 40; ++i) s.pixels()[i] = static_cast<uint8_t>((i * 37 + (i >> 3)) & 255);
    auto stretch = BothPaths(start, [&](Block& d) {
      ASSERT_TRUE(VekStretch2(d.header(), d.pixels(), c.to, s.header(), s.pixels(), c.from, 0));
    });
    EXPECT_EQ(stretch.first, stretch.second) << "VekStretch2";
    // This function takes a position and a size and reads the whole source, so the from rectangle
    // plays no part. {-5, 3, 14, 21} becomes 19 by 18 at (-5, 3), which overhangs a 15x15 picture
    // on the left and at the bottom.
    auto resample = BothPaths(start, [&](Block& d) {
      ASSERT_EQ(1, ResampleLpbi24(s.header(), s.pixels(), d.header(), d.pixels(), c.to.left, c.to.top,
                                  c.to.right - c.to.left, c.to.bottom - c.to.top));
    });
    EXPECT_EQ(resample.first, resample.second) << "ResampleLpbi24";
  }
}

}  // namespace
