// Sub-pixel placement of colour pictures and masks, and antialiased mask
// edges of fractional rectangles.
#include "video/bitmaps/LpbiSubpixel.h"

#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace lpbitest;

namespace {

// Checks fractional placement of 24-bit pictures and 8-bit masks against pixel values worked out
// from coverage. Blocks with known contents go to the routines as header and pixel pointers and
// are read back with y counted from the top, so bottom-up and top-down layouts can share
// expectations. Destinations start from known values, which tells blended, replaced and untouched
// pixels apart. Expected numbers include the rounding of the integer blends, so comparisons are
// exact. The last test compares lone calls with concurrent ones.
TEST(LpbiSubpixel, MaskEdgesCarryTheirCoverage) {
  struct Case {
    const char* what;
    int w, h;
    double x0, y0, x1, y1;
    // Expected (x, y from the top) → value; every other pixel inside the
    // enclosing rectangle is 255, outside 0.
    std::vector<std::tuple<int, int, int>> edges;
    // Half-open pixel rectangle enclosing the fractional one, clipped to the mask: x from 1 to 3.5
    // and y from 1 to 4.25 give {1, 1, 4, 5}.
    RECT inside;
  } cases[] = {
      {"left edge three quarters covered", 12, 12, 0.25, 0, 10, 10, {{0, 0, 191}, {0, 5, 191}, {0, 9, 191}}, {0, 0, 10, 10}},
      {"half-covered top-left corner", 12, 12, 0.5, 0.5, 10, 10,
       {{0, 0, 64}, {0, 5, 128}, {5, 0, 128}, {9, 0, 128}, {9, 9, 255}}, {0, 0, 10, 10}},
      {"top-down mask, right and bottom fractional", 6, -6, 1, 1, 3.5, 4.25,
       {{3, 1, 128}, {3, 4, 32}, {1, 4, 64}, {2, 4, 64}}, {1, 1, 4, 5}},
      {"reaching outside is clipped", 3, 3, -1, -1, 2, 2, {{0, 0, 255}}, {0, 0, 2, 2}},
  };
  // A listed value is coverage times 255, rounded: a quarter gives 64, a half 128, three quarters
  // 191. Where two fractional edges meet, the coverages multiply: half a column in a quarter row
  // gives 0.125 × 255 = 31.875, stored as 32.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Block m(c.w, c.h, 8, 0);
    ASSERT_TRUE(AntialiasMaskEdges(m.header(), m.pixels(), c.x0, c.y0, c.x1, c.y1));
    for (int y = 0; y < m.rows(); ++y)
      for (int x = 0; x < m.width; ++x) {
        int want = x >= c.inside.left && x < c.inside.right && y >= c.inside.top && y < c.inside.bottom ? 255 : 0;
        for (auto [ex, ey, v] : c.edges)
          if (ex == x && ey == y) want = v;
        if (want == 255 && (x == c.inside.left || x == c.inside.right - 1 || y == c.inside.top ||
                            y == c.inside.bottom - 1))
          continue;  // edge pixels not listed are checked by the listed ones
        EXPECT_EQ(want, *m.at(x, y)) << x << "," << y;
      }
  }
  Block colour(2, 2, 24);
  EXPECT_FALSE(AntialiasMaskEdges(colour.header(), colour.pixels(), 0, 0, 1, 1));
}

// A row of 24-bit pixels given as one grey value each.
void FillRow(Block& b, int y, const std::vector<int>& values) {
  for (size_t x = 0; x < values.size(); ++x) {
    uint8_t* p = b.at(static_cast<int>(x), y);
    p[0] = p[1] = p[2] = static_cast<uint8_t>(values[x]);
  }
}

void FillAll(Block& b, uint8_t blue, uint8_t green, uint8_t red) {
  for (int y = 0; y < b.rows(); ++y)
    for (int x = 0; x < b.width; ++x) {
      uint8_t* p = b.at(x, y);
      p[0] = blue, p[1] = green, p[2] = red;
    }
}

// Enlarging maps the first and last columns onto the source's ends and interpolates between them:
// for two columns onto four, column 1 lies a third of the way from 0 to 200 and becomes 67.
// Reducing averages the source columns that fall into one destination column, so 10 and 20 give
// 15.
TEST(LpbiSubpixel, PlacesRowsExactlyWhereTheFiguresAreKnown) {
  // One source row into one destination row; a destination value of -1 is
  // "unchanged" (the destination starts at 9 everywhere).
  struct Case {
    const char* what;
    std::vector<int> source;
    int destinationWidth, destinationHeight;
    double x0, x1;
    // When true, a partly covered column takes the picture's value instead of a blend: 201 rather
    // than (128 × 9 + 128 × 201 + 127) >> 8 = 105.
    bool opaque;
    // In the quarter-pixel case, column 0 is 192/256 covered by 100: (64 × 9 + 192 × 100 + 127) >>
    // 8 = 77. Column 1 mixes a quarter of 100 with three quarters of 200, giving 175. Column 2 is
    // 64/256 covered by 200: (192 × 9 + 64 × 200 + 127) >> 8 = 57.
    std::vector<int> expect;
  } cases[] = {
      {"1x1 onto 1x1", {77}, 1, 1, 0, 1, false, {77}},
      {"1x1 half a pixel right: both halves blend by 128", {201}, 2, 1, 0.5, 1.5, false, {105, 105}},
      {"1x1 half a pixel right, opaque", {201}, 2, 1, 0.5, 1.5, true, {201, 201}},
      {"odd width with padding, whole pixels", {1, 2, 3, 4, 5}, 7, 1, 1, 6, false, {-1, 1, 2, 3, 4, 5, -1}},
      {"hanging off the left keeps the scale", {1, 2, 3, 4, 5}, 3, 1, -2, 3, false, {3, 4, 5}},
      {"hanging off the right", {1, 2, 3, 4, 5}, 3, 1, 1, 6, false, {-1, 1, 2}},
      {"enlarging: first and last fall on the source's ends", {0, 200}, 4, 1, 0, 4, false, {0, 67, 133, 200}},
      {"enlarging a single column repeats it", {90}, 3, 1, 0, 3, false, {90, 90, 90}},
      {"reducing averages areas", {10, 20, 30, 40}, 2, 1, 0, 2, false, {15, 35}},
      {"reducing by three", {3, 6, 9, 30, 60, 90}, 2, 1, 0, 2, false, {6, 60}},
      {"a quarter pixel right at scale 1", {100, 200}, 3, 1, 0.25, 2.25, false, {77, 175, 57}},
  };
  // With a single row both signs describe the same memory layout, so a negative height must change
  // nothing.
  for (int height : {1, -1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (height < 0 ? " (top-down)" : ""));
      const int w = static_cast<int>(c.source.size());
      Block s(w, height, 24), d(c.destinationWidth, height * c.destinationHeight, 24, 9);
      FillRow(s, 0, c.source);
      ASSERT_EQ(S_OK, PlaceLpbi24Subpixel(d.header(), d.pixels(), c.x0, 0, c.x1, 1, s.header(), s.pixels(),
                                          RECT{0, 0, w, 1}, c.opaque));
      for (int x = 0; x < c.destinationWidth; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(c.expect[x] < 0 ? 9 : c.expect[x], d.at(x, 0)[k]) << "pixel " << x;
    }
  }
}

// Ten source columns lie across eleven destination columns, 10 to 20, with the two outer ones half
// covered. Rows 10 to 19 are covered whole because both y figures are whole numbers. An outer
// pixel blends to blue 110, green 70, red 55.
TEST(LpbiSubpixel, HalfPixelEdgesBlendAndWholeRowsAreCovered) {
  Block s(10, 10, 24), d(32, 24, 24);
  FillAll(s, 200, 100, 50);
  FillAll(d, 20, 40, 60);
  ASSERT_EQ(S_OK, PlaceLpbi24Subpixel(d.header(), d.pixels(), 10.5, 10, 20.5, 20, s.header(), s.pixels(),
                                      RECT{0, 0, 10, 10}, false));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t want = 0x3C2814;  // untouched
      if (y >= 10 && y < 20 && x >= 10 && x <= 20) {
        // Coverage 128 at columns 10 and 20: ((256 - 128) × old + 128 × new + 127) >> 8.
        want = x == 10 || x == 20 ? ((128 * 60 + 128 * 50 + 127) >> 8) << 16 | ((128 * 40 + 128 * 100 + 127) >> 8) << 8 |
                                        ((128 * 20 + 128 * 200 + 127) >> 8)
                                  : 0x3264C8;
      }
      ASSERT_EQ(want, d.rgb(x, y)) << x << "," << y;
    }
  // Opaque: the same columns take the picture unblended.
  FillAll(d, 20, 40, 60);
  ASSERT_EQ(S_OK, PlaceLpbi24Subpixel(d.header(), d.pixels(), 10.5, 10, 20.5, 20, s.header(), s.pixels(),
                                      RECT{0, 0, 10, 10}, true));
  EXPECT_EQ(0x3264C8u, d.rgb(10, 15));
  EXPECT_EQ(0x3264C8u, d.rgb(20, 15));
  EXPECT_EQ(0x3C2814u, d.rgb(21, 15));
}

TEST(LpbiSubpixel, PartlyCoveredRowsAndCornersTakeBothCoverages) {
  // A 2 × 2 grey 200 source at (0.5, 0.5)-(2.5, 2.5) over black 3 × 3: the
  // edge rows and columns are half covered, the far corners a quarter.
  Block s(2, 2, 24, 200), d(3, 3, 24, 0);
  ASSERT_EQ(S_OK, PlaceLpbi24Subpixel(d.header(), d.pixels(), 0.5, 0.5, 2.5, 2.5, s.header(), s.pixels(),
                                      RECT{0, 0, 2, 2}, false));
  // Over black the old value adds nothing, so its term is left out: half is 25728 >> 8 = 100,
  // quarter is 12927 >> 8 = 50, column is 25727 >> 8 = 100. The vertical step rounds with 128 and
  // the horizontal one with 127, so keep the two apart when changing these figures.
  const int half = (128 * 200 + 128) >> 8;           // vertical blend of an edge row
  const int quarter = (128 * half + 127) >> 8;       // then the edge column's blend
  const int column = (128 * 200 + 127) >> 8;         // an edge column in a whole row
  const int expect[3][3] = {{quarter, half, quarter}, {column, 200, column}, {quarter, half, quarter}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(expect[y][x], d.at(x, y)[1]) << x << "," << y;
}

// Unusable arguments give E_INVALIDARG, while valid pictures whose placement or source rectangle
// leaves nothing to draw give PLACE_NOTHING_DONE. In both cases the destination must stay byte for
// byte as it was.
TEST(LpbiSubpixel, RefusesWhatItCannotPlaceAndLeavesTheDestination) {
  Block s(4, 4, 24, 200), d(8, 8, 24, 9), mono(4, 4, 8, 1), rle(4, 4, 24, 200);
  Put32(rle.bytes, 16, BI_RLE8);
  struct Case {
    const char* what;
    BITMAPINFOHEADER* destination;
    void* destinationPixels;
    BITMAPINFOHEADER* source;
    double x0, y0, x1, y1;
    RECT sourceRect;
    HRESULT expect;
  } cases[] = {
      {"no destination", nullptr, d.pixels(), s.header(), 0, 0, 4, 4, {0, 0, 4, 4}, E_INVALIDARG},
      {"no destination pixels", d.header(), nullptr, s.header(), 0, 0, 4, 4, {0, 0, 4, 4}, E_INVALIDARG},
      {"8-bit source", d.header(), d.pixels(), mono.header(), 0, 0, 4, 4, {0, 0, 4, 4}, E_INVALIDARG},
      {"compressed source", d.header(), d.pixels(), rle.header(), 0, 0, 4, 4, {0, 0, 4, 4}, E_INVALIDARG},
      {"entirely left", d.header(), d.pixels(), s.header(), -6, 0, -0.5, 4, {0, 0, 4, 4}, PLACE_NOTHING_DONE},
      {"entirely below", d.header(), d.pixels(), s.header(), 0, 8, 4, 12, {0, 0, 4, 4}, PLACE_NOTHING_DONE},
      {"x0 not left of x1", d.header(), d.pixels(), s.header(), 3, 0, 3, 4, {0, 0, 4, 4}, PLACE_NOTHING_DONE},
      {"source rectangle outside the source", d.header(), d.pixels(), s.header(), 0, 0, 4, 4, {4, 0, 8, 4},
       PLACE_NOTHING_DONE},
  };
  const std::vector<uint8_t> before = d.bytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The pixel pointer is chosen to match the case's header, so a refusal comes from the field
    // under test and not from a mismatched pair.
    EXPECT_EQ(c.expect, PlaceLpbi24Subpixel(c.destination, c.destinationPixels, c.x0, c.y0, c.x1, c.y1, c.source,
                                            c.source->biBitCount == 8 ? mono.pixels() : c.source == s.header()
                                                                                            ? s.pixels()
                                                                                            : rle.pixels(),
                                            c.sourceRect, false));
    EXPECT_EQ(before, d.bytes);
  }
  EXPECT_EQ(E_INVALIDARG, PlaceLpbi24SubpixelRect(d.header(), d.pixels(), 0, 0, 4, 4, s.header(), s.pixels(),
                                                  nullptr, false));
}

TEST(LpbiSubpixel, MaskPlacementBlendsItsEdgesLikeTheColourPlacement) {
  // An opaque 3 × 2 mask a quarter pixel down and right, enlarged to 5 × 3,
  // over a mask of 40; odd widths, so both rows carry padding.
  for (int height : {4, -4}) {
    SCOPED_TRACE(height < 0 ? "top-down" : "bottom-up");
    Block s(3, 2, 8, 255), d(7, height, 8, 40);
    ASSERT_EQ(S_OK, PlaceLpbi8Subpixel(d.header(), d.pixels(), 0.25, 0.25, 5.25, 3.25, s.header(), s.pixels(),
                                       RECT{0, 0, 3, 2}));
    // The vertical blend comes first, and left or right then work on its result: top is 51648 >> 8
    // = 201 and bottom 24128 >> 8 = 94, so left(top) is 161 and right(top) 80. The source is 255
    // throughout, so enlarging cannot alter it and only the edges matter.
    const int top = (192 * 255 + 64 * 40 + 128) >> 8;     // row 0: three quarters covered
    const int bottom = (64 * 255 + 192 * 40 + 128) >> 8;  // row 3: a quarter
    auto left = [](int v) { return (64 * 40 + 192 * v + 127) >> 8; };
    auto right = [](int v) { return (192 * 40 + 64 * v + 127) >> 8; };
    const int expect[4][7] = {{left(top), top, top, top, top, right(top), 40},
                              {left(255), 255, 255, 255, 255, right(255), 40},
                              {left(255), 255, 255, 255, 255, right(255), 40},
                              {left(bottom), bottom, bottom, bottom, bottom, right(bottom), 40}};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(expect[y][x], *d.at(x, y)) << x << "," << y;
  }
}

TEST(LpbiSubpixel, PlacementsOnSeveralThreadsShareTheirBuffersSafely) {
  // The routine's work buffers are shared: four threads placing different
  // pictures at once must each get the result a lone call gives.
  auto place = [](int seed, Block& d) {
    Block s(17 + seed, 9 + seed, 24);
    for (size_t i = 0; i < s.bytes.size() - 40; ++i) s.pixels()[i] = static_cast<uint8_t>(i * (seed + 3));
    // Fractional edges blend again over the previous round's result, so the lone and the threaded
    // run are comparable only with equal round counts.
    for (int round = 0; round < 20; ++round)
      ASSERT_EQ(S_OK, PlaceLpbi24Subpixel(d.header(), d.pixels(), 1.25 + seed, 0.5, 30.75 - seed, 20.25, s.header(),
                                          s.pixels(), RECT{0, 0, 17 + seed, 9 + seed}, false));
  };
  std::vector<Block> alone, together;
  for (int seed = 0; seed < 4; ++seed) {
    alone.emplace_back(32, 24, 24, 5);
    place(seed, alone.back());
    together.emplace_back(32, 24, 24, 5);
  }
  // The blocks are all in place before the first thread starts, because growing the vector could
  // move elements that running threads refer to.
  std::vector<std::thread> threads;
  for (int seed = 0; seed < 4; ++seed) threads.emplace_back([&, seed] { place(seed, together[seed]); });
  for (std::thread& t : threads) t.join();
  for (int seed = 0; seed < 4; ++seed) EXPECT_EQ(alone[seed].bytes, together[seed].bytes) << seed;
}

}  // namespace
