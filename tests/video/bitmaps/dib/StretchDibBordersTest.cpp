/*
 * Stretches pictures whose pixels encode their own coordinates, so each pixel of a result tells
 * which source column and row it came from. Borders must arrive unchanged while the middle is
 * resampled. The stretch functions work on a pointer to the caller's bitmap pointer and put the
 * result there, so the tests delete whatever the slot holds at the end and not the bitmap they
 * started with.
 */
#include "video/bitmaps/dib/StretchDibBorders.h"

#include <gtest/gtest.h>

#include "video/bitmaps/dib/DibTestSupport.h"

using dibtest::Make24;
using dibtest::Rgb;

namespace {
// Every pixel its own value: x in the low byte, y in the middle one.
DWORD Coordinates(int x, int y) { return DWORD(y) << 8 | DWORD(x); }
}  // namespace

TEST(StretchDibBorders, ColumnsKeepTheirBordersAtSeveralWidths) {
  CDC dc;  // only its presence counts
  // Borders of 10 and 20 leave a middle of 1, 30 and 170 columns, made from the source's 70: two
  // reductions and one enlargement.
  for (int width : {31, 60, 200}) {
    SCOPED_TRACE(width);
    CDIB* dib = new CDIB;
    Make24(*dib, 100, 40, Coordinates);
    CDIB* slot = dib;
    CDIB* result = StretchDibMiddleColumns(&dc, &slot, 10, 20, width);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(result, slot);
    EXPECT_EQ(width, result->GetWidth());
    EXPECT_EQ(40, result->GetHeight());
    for (int y : {0, 17, 39}) {
      for (int x = 0; x < 10; ++x) EXPECT_EQ(Coordinates(x, y), Rgb(*result, x, y));
      // The right border starts at source column 100 - 20 = 80.
      for (int x = 0; x < 20; ++x) EXPECT_EQ(Coordinates(80 + x, y), Rgb(*result, width - 20 + x, y));
      // The middle is resampled from the source's middle columns only.
      for (int x = 10; x < width - 20; ++x) {
        const DWORD column = Rgb(*result, x, y) & 0xFF;
        EXPECT_GE(column, 10u);
        EXPECT_LT(column, 80u);
      }
    }
    delete slot;
  }
}

TEST(StretchDibBorders, RowsKeepTheirBorders) {
  CDC dc;
  CDIB* slot = new CDIB;
  Make24(*slot, 8, 30, Coordinates);
  // Of the 13 rows, 4 + 6 are borders, which leaves 3 for the middle. The lower border moves from
  // row 30 - 6 = 24 to row 13 - 6 = 7.
  ASSERT_NE(nullptr, StretchDibMiddleRows(&dc, &slot, 4, 6, 13));
  EXPECT_EQ(13, slot->GetHeight());
  for (int x : {0, 7}) {
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Coordinates(x, y), Rgb(*slot, x, y));
    for (int y = 0; y < 6; ++y) EXPECT_EQ(Coordinates(x, 24 + y), Rgb(*slot, x, 7 + y));
  }
  delete slot;
}

TEST(StretchDibBorders, KeepingBordersKeepsTheCornerSquares) {
  CDC dc;
  // The RECT holds four border widths, not a rectangle: left 3, top 2, right 5, bottom 4.
  const RECT borders{3, 2, 5, 4};
  // The smallest size, 9 × 7, leaves a middle of a single pixel between the borders of 8 and 6.
  for (SIZE size : {SIZE{9, 7}, SIZE{40, 25}, SIZE{100, 64}}) {
    SCOPED_TRACE(size.cx);
    CDIB* slot = new CDIB;
    Make24(*slot, 20, 16, Coordinates);
    ASSERT_NE(nullptr, StretchDibKeepingBorders(&dc, &slot, &borders, size));
    ASSERT_EQ(size.cx, slot->GetWidth());
    ASSERT_EQ(size.cy, slot->GetHeight());
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Coordinates(x, y), Rgb(*slot, x, y));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(Coordinates(15 + x, 12 + y), Rgb(*slot, size.cx - 5 + x, size.cy - 4 + y));
    delete slot;
  }
}

TEST(StretchDibBorders, MissingPiecesAndImpossibleBordersGiveNull) {
  CDC dc;
  CDIB* none = nullptr;
  EXPECT_EQ(nullptr, StretchDibMiddleColumns(&dc, nullptr, 1, 1, 10));
  EXPECT_EQ(nullptr, StretchDibMiddleColumns(&dc, &none, 1, 1, 10));
  const RECT borders{1, 1, 1, 1};
  EXPECT_EQ(nullptr, StretchDibKeepingBorders(&dc, &none, &borders, SIZE{5, 5}));
  CDIB* slot = new CDIB;
  Make24(*slot, 10, 10, Coordinates);
  CDIB* before = slot;
  EXPECT_EQ(nullptr, StretchDibMiddleColumns(nullptr, &slot, 1, 1, 20));
  EXPECT_EQ(before, slot);
  // Borders that leave no middle: the slot keeps its bitmap.
  EXPECT_EQ(nullptr, StretchDibMiddleColumns(&dc, &slot, 6, 4, 20));
  EXPECT_EQ(before, slot);
  // A failed step of the two-step stretch leaves the caller no bitmap.
  const RECT tooWide{2, 1, 9, 1};
  EXPECT_EQ(nullptr, StretchDibKeepingBorders(&dc, &slot, &tooWide, SIZE{30, 30}));
  // Nothing is left to delete here, unlike after a failed single-step stretch, where the slot
  // still owns its bitmap.
  EXPECT_EQ(nullptr, slot);
}
