#include "audiofx/kernels/Spline.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CSpline, NaturalSplineThroughThreePoints) {
  // Values of the natural cubic spline through (0, 0), (10, 10), (20, 0),
  // worked out by hand: y'' = -0.3 at the middle point.
  CSpline spline;
  const CSpline::Point points[] = {{0, 0}, {10, 10}, {20, 0}};
  spline.SetPoints(3, points);
  EXPECT_DOUBLE_EQ(spline.SecondDerivative(0), 0.0);
  EXPECT_DOUBLE_EQ(spline.SecondDerivative(1), -0.3);
  EXPECT_DOUBLE_EQ(spline.SecondDerivative(2), 0.0);
  struct Case {
    int32_t x;
    double y;
  };
  // In order, then out of order, then outside the points (extrapolated).
  const Case cases[] = {{0, 0.0},   {5, 6.875},  {10, 10.0},   {15, 6.875}, {20, 0.0},  {2, 2.96},
                        {18, 2.96}, {7, 8.785}, {-10, -10.0}, {30, -10.0}, {1, 1.495}, {19, 1.495}};
  for (const Case& c : cases) EXPECT_NEAR(spline.Evaluate(c.x), c.y, 1e-9) << c.x;
}

TEST(CSpline, InOrderEvaluationSearchesOnce) {
  CSpline spline;
  const CSpline::Point points[] = {{0, 0}, {10, 4}, {20, -3}, {30, 8}, {40, 1}, {50, 0}};
  spline.SetPoints(6, points);
  CSpline reference;
  reference.SetPoints(6, points);
  for (int32_t x = 0; x <= 50; ++x) EXPECT_DOUBLE_EQ(spline.Evaluate(x), reference.FindInterval(x)) << x;
  EXPECT_EQ(spline.SearchCount(), 1);
  // Backwards only moves the pair as well.
  for (int32_t x = 50; x >= 0; --x) spline.Evaluate(x);
  EXPECT_EQ(spline.SearchCount(), 1);
  // A jump searches again.
  spline.Evaluate(5);
  spline.Evaluate(45);
  EXPECT_EQ(spline.SearchCount(), 2);
  // Control points are met exactly.
  for (const CSpline::Point& p : points) EXPECT_NEAR(spline.Evaluate(p.x), p.y, 1e-12) << p.x;
}

TEST(CSpline, DegenerateCurves) {
  CSpline line;
  const CSpline::Point two[] = {{10, 100}, {30, 0}};
  line.SetPoints(2, two);
  for (int32_t x : {10, 15, 20, 30, 0, 40}) EXPECT_NEAR(line.Evaluate(x), 100.0 - 5.0 * (x - 10), 1e-9) << x;
  CSpline single;
  const CSpline::Point one[] = {{5, 7}};
  single.SetPoints(1, one);
  EXPECT_EQ(single.Evaluate(5), 0.0);
  EXPECT_EQ(single.Evaluate(9), 0.0);
  // Equal x values: the width counts as 1e-6 and the value stays finite.
  CSpline equal;
  const CSpline::Point same[] = {{5, 1}, {5, 3}};
  equal.SetPoints(2, same);
  EXPECT_EQ(equal.EvaluateInInterval(5, 1, 0), 0.0);
  EXPECT_NEAR(equal.EvaluateInInterval(6, 1, 0), 3.0e6 - 1.0e6, 1e-3);
}
