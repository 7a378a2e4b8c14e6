#include "dsp/kernels/WolaSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A condition on one class: coefficients over the class's values and the
// sum they must give.
struct Condition {
  std::vector<double> row;
  double target = 0.0;
};

// How much more meeting the conditions weighs than staying at the design:
// the conditions are met to about 1e-8 of the gain wherever that takes
// values of the design's size, and a nearly singular class is held there
// instead of growing far beyond the design.
constexpr double kConditionWeight = 1e10;

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// Solves G z = y in place for a symmetric positive definite G (m x m) by
// its Cholesky factor.
void SolveSymmetric(std::vector<double>& G, std::vector<double>& y, size_t m) {
  for (size_t j = 0; j < m; ++j) {
    double diagonal = G[j * m + j];
    for (size_t k = 0; k < j; ++k) diagonal -= G[j * m + k] * G[j * m + k];
    const double l = std::sqrt(std::max(diagonal, 1e-300));
    G[j * m + j] = l;
    for (size_t i = j + 1; i < m; ++i) {
      double v = G[i * m + j];
      for (size_t k = 0; k < j; ++k) v -= G[i * m + k] * G[j * m + k];
      G[i * m + j] = v / l;
    }
  }
  for (size_t i = 0; i < m; ++i) {
    double v = y[i];
    for (size_t k = 0; k < i; ++k) v -= G[i * m + k] * y[k];
    y[i] = v / G[i * m + i];
  }
  for (size_t i = m; i-- > 0;) {
    double v = y[i];
    for (size_t k = i + 1; k < m; ++k) v -= G[k * m + i] * y[k];
    y[i] = v / G[i * m + i];
  }
}

}  // namespace

int32_t AliasFreeSynthesisHalfLength(int32_t analysisHalf, int32_t N) {
  return 2 * analysisHalf + 1 <= N ? analysisHalf : 2 * analysisHalf + 1;
}

std::vector<float> AliasFreeSynthesisWindow(const std::vector<float>& analysis, const std::vector<float>& design,
                                            int32_t N, int32_t H, int32_t synthesisHalf) {
  const int32_t h = static_cast<int32_t>(analysis.size() / 2);
  const int32_t hd = static_cast<int32_t>(design.size() / 2);
  const int32_t hs = std::max(synthesisHalf, 0);
  std::vector<float> out(2 * static_cast<size_t>(hs) + 1, 0.0f);
  if (analysis.empty() || N <= 0 || H <= 0) return out;
  auto a = [&](int64_t u) { return u < -h || u > h ? 0.0 : static_cast<double>(analysis[u + h]); };
  auto d = [&](int32_t u) { return u < -hd || u > hd ? 0.0 : static_cast<double>(design[u + hd]); };
  const int32_t folds = (hs + h) / N + 1;
  std::vector<int32_t> us;
  std::vector<double> x, G, z;
  std::vector<Condition> rows;
  for (int32_t c = 0; c < H; ++c) {
    // The class: offsets u = c (mod H) within the window.
    us.clear();
    for (int32_t u = -hs + (c + hs) % H; u <= hs; u += H) us.push_back(u);
    if (us.empty()) continue;
    x.resize(us.size());
    double gain = 0.0;
    for (size_t i = 0; i < us.size(); ++i) {
      x[i] = d(us[i]);
      gain += x[i] * a(us[i]);
    }
    // The conditions: each fold's alias vanishes, the class keeps its design
    // gain.
    rows.clear();
    double largest = 0.0;
    for (int32_t r = -folds; r <= folds; ++r) {
      Condition k;
      k.row.resize(us.size());
      bool touches = false;
      for (size_t i = 0; i < us.size(); ++i) {
        k.row[i] = a(static_cast<int64_t>(us[i]) + static_cast<int64_t>(r) * N);
        touches = touches || k.row[i] != 0.0;
      }
      if (!touches) continue;
      k.target = r == 0 ? gain : 0.0;
      largest = std::max(largest, Dot(k.row, k.row));
      rows.push_back(std::move(k));
    }
    // The values nearest to the design that meet the conditions, weighed
    // against them: x += A^T (A A^T + I / weight)^-1 (b - A x).
    const size_t m = rows.size();
    G.assign(m * m, 0.0);
    z.resize(m);
    for (size_t i = 0; i < m; ++i) {
      for (size_t j = 0; j <= i; ++j) G[i * m + j] = G[j * m + i] = Dot(rows[i].row, rows[j].row);
      G[i * m + i] += largest / kConditionWeight;
      z[i] = rows[i].target - Dot(rows[i].row, x);
    }
    SolveSymmetric(G, z, m);
    for (size_t r = 0; r < m; ++r)
      for (size_t i = 0; i < us.size(); ++i) x[i] += rows[r].row[i] * z[r];
    for (size_t i = 0; i < us.size(); ++i) out[us[i] + hs] = static_cast<float>(x[i]);
  }
  return out;
}
