// A natural cubic spline (second derivative 0 at both ends) through integer
// control points, evaluated at integer x. Evaluations in order reuse the
// interval of the previous one or its neighbour before searching.
#pragma once

#include <cstdint>
#include <vector>

class CSpline {
 public:
  struct Point {
    int32_t x;
    int32_t y;
  };

  CSpline() = default;
  virtual ~CSpline() = default;

  // Replaces the points (x strictly increasing, at least one point).
  void SetPoints(int32_t n, const Point* points);
  double Evaluate(int32_t x);
  // Bisection for the interval of x, then its value.
  double FindInterval(int32_t x);
  double EvaluateInInterval(int32_t x, int32_t upper, int32_t lower) const;

  int32_t PointCount() const { return m_n; }
  double SecondDerivative(int32_t i) const { return m_y2[i]; }
  // How many bisections have run since SetPoints.
  int32_t SearchCount() const { return m_searches; }

 private:
  void ComputeSecondDerivatives();

  int32_t m_n = 0;
  std::vector<double> m_y2;
  std::vector<double> m_x;
  std::vector<double> m_y;
  int32_t m_hi = -1;
  int32_t m_lo = -1;
  int32_t m_searches = 0;
};
