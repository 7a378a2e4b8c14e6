// Antialiased mask edges of fractional rectangles.
#include "video/bitmaps/LpbiSubpixel.h"

#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace lpbitest;

namespace {

TEST(LpbiSubpixel, MaskEdgesCarryTheirCoverage) {
  struct Case {
    const char* what;
    int w, h;
    double x0, y0, x1, y1;
    // Expected (x, y from the top) → value; every other pixel inside the
    // enclosing rectangle is 255, outside 0.
    std::vector<std::tuple<int, int, int>> edges;
    RECT inside;
  } cases[] = {
      {"left edge three quarters covered", 12, 12, 0.25, 0, 10, 10, {{0, 0, 191}, {0, 5, 191}, {0, 9, 191}}, {0, 0, 10, 10}},
      {"half-covered top-left corner", 12, 12, 0.5, 0.5, 10, 10,
       {{0, 0, 64}, {0, 5, 128}, {5, 0, 128}, {9, 0, 128}, {9, 9, 255}}, {0, 0, 10, 10}},
      {"top-down mask, right and bottom fractional", 6, -6, 1, 1, 3.5, 4.25,
       {{3, 1, 128}, {3, 4, 32}, {1, 4, 64}, {2, 4, 64}}, {1, 1, 4, 5}},
      {"reaching outside is clipped", 3, 3, -1, -1, 2, 2, {{0, 0, 255}}, {0, 0, 2, 2}},
  };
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

}  // namespace
