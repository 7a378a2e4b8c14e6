/*
 * Checks the plain rectangle functions and the classes built over them against literal
 * coordinates. Two tests feed tables to the free functions, while the last drives rectangle and
 * point objects through conversions, operators and in-place edits. Tests share no state, but
 * inside the class test several steps begin from the rectangle the step before left behind, so
 * reordering them changes the expected numbers.
 */
#include "platform/mfc/Geometry.h"

#include <gtest/gtest.h>

namespace geometry_test {
// Compares the four sides exactly, so two empty rectangles at different places do not match. A
// result expected to be cleared must therefore really be 0,0,0,0.
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
}  // namespace geometry_test

using geometry_test::Same;

TEST(Rect, HalfOpenAndEmptyRules) {
  RECT r{10, 20, 30, 40};
  struct Case {
    POINT p;
    BOOL inside;
  } points[] = {{{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 20}, FALSE}, {{10, 40}, FALSE}, {{9, 25}, FALSE}};
  for (const auto& c : points) EXPECT_EQ(PtInRect(&r, c.p), c.inside) << c.p.x << "," << c.p.y;

  // Empty means no width or no height: all zero, zero width, zero height, and right less than
  // left. The point 5,5 is the top-left corner of the second and third, so a test of the left and
  // top sides alone would wrongly accept it.
  RECT empties[] = {{0, 0, 0, 0}, {5, 5, 5, 9}, {5, 5, 9, 5}, {9, 5, 5, 9}};
  for (const auto& e : empties) {
    EXPECT_TRUE(IsRectEmpty(&e));
    EXPECT_FALSE(PtInRect(&e, POINT{5, 5}));
  }
  EXPECT_TRUE(IsRectEmpty(nullptr));
  EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
}

TEST(Rect, IntersectUnionSubtractTable) {
  RECT a{0, 0, 10, 10};
  struct Case {
    RECT b;
    BOOL interOk;
    RECT inter;
    RECT uni;
    BOOL subOk;
    RECT sub;
  } cases[] = {
      // overlap in a corner: the difference is not a rectangle, so a stays
      {{5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}, TRUE, {0, 0, 10, 10}},
      // touching edges do not overlap (half-open)
      {{10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}, TRUE, {0, 0, 10, 10}},
      // b covers a's top band across the full width
      {{-5, -5, 15, 4}, TRUE, {0, 0, 10, 4}, {-5, -5, 15, 10}, TRUE, {0, 4, 10, 10}},
      // b covers a's right band across the full height
      {{7, -1, 12, 11}, TRUE, {7, 0, 10, 10}, {0, -1, 12, 11}, TRUE, {0, 0, 7, 10}},
      // b covers a completely
      {{-1, -1, 11, 11}, TRUE, {0, 0, 10, 10}, {-1, -1, 11, 11}, FALSE, {0, 0, 0, 0}},
      // empty b: ignored by the union, no overlap
      {{3, 3, 3, 8}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}, TRUE, {0, 0, 10, 10}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Starts with a value no row expects, so a call that fails without writing shows up. In the
    // touching row IntersectRect returns FALSE and must still zero the output.
    RECT out{9, 9, 9, 9};
    EXPECT_EQ(IntersectRect(&out, &a, &c.b), c.interOk) << i;
    EXPECT_TRUE(Same(out, c.inter)) << i;
    EXPECT_TRUE(UnionRect(&out, &a, &c.b)) << i;
    EXPECT_TRUE(Same(out, c.uni)) << i;
    EXPECT_EQ(SubtractRect(&out, &a, &c.b), c.subOk) << i;
    EXPECT_TRUE(Same(out, c.sub)) << i;
  }
  RECT e1{0, 0, 0, 0}, e2{4, 4, 2, 2}, out{1, 1, 1, 1};
  EXPECT_FALSE(UnionRect(&out, &e1, &e2));
  EXPECT_TRUE(Same(out, RECT{0, 0, 0, 0}));
}

TEST(CRectClass, MembersAndOperators) {
  CRect r(10, 20, 50, 80);
  EXPECT_EQ(r.Width(), 40);
  EXPECT_EQ(r.Height(), 60);
  EXPECT_EQ(r.Size(), CSize(40, 60));
  EXPECT_EQ(r.CenterPoint(), CPoint(30, 50));
  EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
  r.BottomRight() = CPoint(60, 90);  // writes through into the rectangle
  EXPECT_EQ(r, CRect(10, 20, 60, 90));

  // Left 50 exceeds right 10, which makes it empty, yet null needs all four sides to be zero.
  // Normalizing swaps each reversed pair.
  CRect inverted(50, 80, 10, 20);
  EXPECT_TRUE(inverted.IsRectEmpty());
  EXPECT_FALSE(inverted.IsRectNull());
  inverted.NormalizeRect();
  EXPECT_EQ(inverted, CRect(10, 20, 50, 80));
  EXPECT_TRUE(CRect().IsRectNull());

  // One rectangle carried through four edits. Four-argument deflating works per side: left -2+1,
  // top -3+1, right 12-2, bottom 13-2. Moving keeps the 11 by 13 size, so 5,6 gives 16,19.
  CRect m(0, 0, 10, 10);
  m.InflateRect(2, 3);
  EXPECT_EQ(m, CRect(-2, -3, 12, 13));
  m.DeflateRect(1, 1, 2, 2);
  EXPECT_EQ(m, CRect(-1, -2, 10, 11));
  m.OffsetRect(CPoint(1, 2));
  EXPECT_EQ(m, CRect(0, 0, 11, 13));
  m.MoveToXY(5, 6);
  EXPECT_EQ(m, CRect(5, 6, 16, 19));

  CRect a(0, 0, 10, 10), b(5, 5, 20, 20);
  EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
  EXPECT_EQ(a | b, CRect(0, 0, 20, 20));
  EXPECT_EQ(a + CPoint(1, 1), CRect(1, 1, 11, 11));
  EXPECT_EQ(a - CSize(1, 2), CRect(-1, -2, 9, 8));
  CRect c = a;
  c &= CRect(20, 20, 30, 30);  // no overlap: all zeros
  EXPECT_TRUE(c.IsRectNull());
  EXPECT_TRUE(a.PtInRect(CPoint(0, 0)));
  EXPECT_FALSE(a.PtInRect(CPoint(10, 5)));
  LPRECT raw = a;
  EXPECT_EQ(raw->right, 10);
  EXPECT_TRUE(PtInRect(a, CPoint(9, 9)));  // passes as a plain rectangle

  CPoint p(3, 4);
  EXPECT_EQ(p - CPoint(1, 1), CSize(2, 3));
  EXPECT_EQ(p + CSize(1, 1), CPoint(4, 5));
  EXPECT_EQ(-p, CPoint(-3, -4));
  // Each 16-bit half has to be sign-extended; read as unsigned, -5 would come back as 65531.
  EXPECT_EQ(CPoint(MAKELPARAM(-5, 7)), CPoint(-5, 7));
}
