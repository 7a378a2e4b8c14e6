/*
 * Solves for the second derivatives once in SetPoints, so that a later query costs one cubic
 * formula on a single interval. Evaluate tries the interval kept in m_lo and m_hi, then the one on
 * either side, and leaves the rest to the bisection in FindInterval. Queries move that kept
 * interval, so threads sharing one object need a lock of their own.
 */
#include "audiofx/kernels/Spline.h"

#include <cmath>

void CSpline::SetPoints(int32_t n, const Point* points) {
  m_n = n > 0 && points ? n : 0;
  m_x.assign(m_n, 0.0);
  m_y.assign(m_n, 0.0);
  for (int32_t i = 0; i < m_n; ++i) {
    m_x[i] = points[i].x;
    m_y[i] = points[i].y;
  }
  // Old indices could lie outside the new arrays; -1 makes the next Evaluate bisect.
  m_hi = m_lo = -1;
  m_searches = 0;
  ComputeSecondDerivatives();
}

void CSpline::ComputeSecondDerivatives() {
  m_y2.assign(m_n, 0.0);
  if (m_n < 3) return;
  std::vector<double> u(m_n, 0.0);
  const std::vector<double>& x = m_x;
  const std::vector<double>& y = m_y;
  // Forward sweep of a tridiagonal system: m_y2 and u hold elimination factors here, and the
  // backward loop turns them into second derivatives.
  for (int32_t j = 1; j <= m_n - 2; ++j) {
    const double sig = (x[j] - x[j - 1]) / (x[j + 1] - x[j - 1]);
    const double p = sig * m_y2[j - 1] + 2.0;
    m_y2[j] = (sig - 1.0) / p;
    u[j] = (6.0 * ((y[j + 1] - y[j]) / (x[j + 1] - x[j]) - (y[j] - y[j - 1]) / (x[j] - x[j - 1])) /
                (x[j + 1] - x[j - 1]) -
            sig * u[j - 1]) /
           p;
  }
  m_y2[m_n - 1] = 0.0;
  for (int32_t k = m_n - 2; k >= 1; --k) m_y2[k] = m_y2[k] * m_y2[k + 1] + u[k];
}

double CSpline::EvaluateInInterval(int32_t x, int32_t hi, int32_t lo) const {
  double h = m_x[hi] - m_x[lo];
  if (std::fabs(h) < 1e-6) h = 1e-6;
  const double a = (m_x[hi] - x) / h;
  const double b = (x - m_x[lo]) / h;
  return a * m_y[lo] + b * m_y[hi] + ((a * a * a - a) * m_y2[lo] + (b * b * b - b) * m_y2[hi]) * h * h / 6.0;
}

double CSpline::FindInterval(int32_t x) {
  if (m_n <= 0) return 0.0;
  int32_t lo = 0, hi = m_n - 1;
  while (hi - lo > 1) {
    const int32_t k = (hi + lo) / 2;
    if (x >= m_x[k])
      lo = k;
    else
      hi = k;
  }
  m_lo = lo;
  m_hi = hi;
  ++m_searches;
  return EvaluateInInterval(x, m_hi, m_lo);
}

double CSpline::Evaluate(int32_t x) {
  if (m_n <= 0) return 0.0;
  const double X = x;
  if (m_lo < 0 || m_hi < 0) return FindInterval(x);
  if (m_x[m_lo] <= X && X <= m_x[m_hi]) return EvaluateInInterval(x, m_hi, m_lo);
  if (m_hi < m_n - 1 && m_x[m_lo + 1] < X && X < m_x[m_hi + 1]) {
    ++m_lo;
    ++m_hi;
    return EvaluateInInterval(x, m_hi, m_lo);
  }
  if (m_lo >= 1 && m_x[m_lo - 1] < X && X < m_x[m_hi - 1]) {
    --m_lo;
    --m_hi;
    return EvaluateInInterval(x, m_hi, m_lo);
  }
  // An x beyond either end also lands here: the bisection settles on the outermost interval, whose
  // cubic is extrapolated.
  return FindInterval(x);
}
