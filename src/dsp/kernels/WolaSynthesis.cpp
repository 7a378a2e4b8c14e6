#include "dsp/kernels/WolaSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A row of conditions on one class: coefficients over the class's values and
// the sum they must give.
struct Condition {
  std::vector<double> row;
  double target = 0.0;
};

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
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
  std::vector<double> x;
  std::vector<Condition> basis;
  for (int32_t c = 0; c < H; ++c) {
    // The class: offsets u = c (mod H) within the window.
    us.clear();
    int32_t u0 = -hs + ((c - (-hs)) % H + H) % H;
    for (int32_t u = u0; u <= hs; u += H) us.push_back(u);
    if (us.empty()) continue;
    x.resize(us.size());
    double gain = 0.0;
    for (size_t i = 0; i < us.size(); ++i) {
      x[i] = d(us[i]);
      gain += x[i] * a(us[i]);
    }
    // Orthonormal conditions (Gram-Schmidt): the aliases vanish, the class
    // keeps its design gain. A condition that depends on the ones before it
    // adds nothing and is dropped.
    basis.clear();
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
      const double before = std::sqrt(Dot(k.row, k.row));
      for (const Condition& q : basis) {
        const double p = Dot(q.row, k.row);
        for (size_t i = 0; i < us.size(); ++i) k.row[i] -= p * q.row[i];
        k.target -= p * q.target;
      }
      const double norm = std::sqrt(Dot(k.row, k.row));
      if (norm <= 1e-9 * before) continue;
      for (double& v : k.row) v /= norm;
      k.target /= norm;
      basis.push_back(std::move(k));
    }
    // The nearest values to the design that meet every condition.
    for (const Condition& q : basis) {
      const double miss = Dot(q.row, x) - q.target;
      for (size_t i = 0; i < us.size(); ++i) x[i] -= miss * q.row[i];
    }
    for (size_t i = 0; i < us.size(); ++i) out[us[i] + hs] = static_cast<float>(x[i]);
  }
  return out;
}
