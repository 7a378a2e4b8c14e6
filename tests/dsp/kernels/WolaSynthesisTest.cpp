// The alias-free synthesis window: frames of noise folded into fewer points
// than they hold come back as the noise, and the window keeps the size of
// the design it starts from.
#include "dsp/kernels/WolaSynthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Hamming x sinc of the given period, half length h, centred.
std::vector<float> HammingSinc(int32_t h, double period) {
  std::vector<float> w(2 * static_cast<size_t>(h) + 1, 1.0f);
  for (int32_t i = 1; i <= h; ++i) {
    const double x = M_PI * i / period;
    w[h + i] = w[h - i] = static_cast<float>((0.54 + 0.46 * std::cos(M_PI * i / h)) * std::sin(x) / x);
  }
  return w;
}

int64_t Mod(int64_t i, int64_t r) { return ((i % r) + r) % r; }

// Frames at a hop of H: analysis-weighted, folded into N points, extended
// periodically under the synthesis window and added up; each output sample
// divided by what a constant input gives there.
std::vector<double> Resynthesise(const std::vector<double>& x, const std::vector<float>& a,
                                 const std::vector<float>& s, int32_t N, int32_t H) {
  const int64_t h = static_cast<int64_t>(a.size() / 2), hs = static_cast<int64_t>(s.size() / 2);
  const int64_t T = static_cast<int64_t>(x.size());
  std::vector<double> y(x.size(), 0.0), one(x.size(), 0.0), fold(N), foldOne(N);
  for (int64_t p = -h - hs; p < T + hs; p += H) {
    std::fill(fold.begin(), fold.end(), 0.0);
    std::fill(foldOne.begin(), foldOne.end(), 0.0);
    for (int64_t j = -h; j <= h; ++j) {
      if (p + j >= 0 && p + j < T) fold[Mod(p + j, N)] += x[p + j] * a[j + h];
      foldOne[Mod(p + j, N)] += a[j + h];
    }
    for (int64_t k = -hs; k <= hs; ++k) {
      if (p + k < 0 || p + k >= T) continue;
      y[p + k] += s[k + hs] * fold[Mod(p + k, N)];
      one[p + k] += s[k + hs] * foldOne[Mod(p + k, N)];
    }
  }
  for (size_t t = 0; t < y.size(); ++t) y[t] /= one[t];
  return y;
}

float Peak(const std::vector<float>& w) {
  float m = 0.0f;
  for (float v : w) m = std::max(m, std::fabs(v));
  return m;
}

TEST(WolaSynthesis, FoldedFramesOfNoiseComeBackAsTheNoise) {
  const int32_t N = 256;
  struct Case {
    int32_t W;
    int32_t H;
  };
  // The long windows of the offline filter at N = 256: 4N - 1 at a hop of
  // 4N / 7, 4N at N / 2, 2N at N / 2, 1.5N - 1 at 0.75N.
  for (const Case c : {Case{1023, 146}, Case{1024, 128}, Case{512, 128}, Case{383, 192}}) {
    SCOPED_TRACE(c.W);
    const int32_t h = (c.W - 1) / 2;
    const std::vector<float> a = HammingSinc(h, N);
    const std::vector<float> design = HammingSinc(h, c.H);
    const int32_t hs = AliasFreeSynthesisHalfLength(h, N);
    EXPECT_EQ(hs, 2 * h + 1);
    const std::vector<float> s = AliasFreeSynthesisWindow(a, design, N, c.H, hs);
    ASSERT_EQ(s.size(), 2 * static_cast<size_t>(hs) + 1);
    EXPECT_LE(Peak(s), 1.01f * Peak(design));

    std::mt19937 gen(19);
    std::normal_distribution<double> noise(0.0, 5000.0);
    std::vector<double> x(12 * c.W);
    for (double& v : x) v = noise(gen);
    const std::vector<double> y = Resynthesise(x, a, s, N, c.H);
    double worst = 0.0;
    for (size_t t = 0; t < x.size(); ++t) worst = std::max(worst, std::fabs(y[t] - x[t]));
    EXPECT_LT(worst, 0.05);
    // The design itself folds the noise back in: that is what is mended.
    const std::vector<double> z = Resynthesise(x, a, design, N, c.H);
    double designWorst = 0.0;
    for (size_t t = 2 * c.W; t < x.size() - 2 * c.W; ++t) designWorst = std::max(designWorst, std::fabs(z[t] - x[t]));
    EXPECT_GT(designWorst, 50.0);
  }
}

TEST(WolaSynthesis, AWindowThatFitsTheTransformKeepsItsDesign) {
  const int32_t N = 256, h = 127, H = 85;
  const std::vector<float> a = HammingSinc(h, N);
  const std::vector<float> design = HammingSinc(h, H);
  EXPECT_EQ(AliasFreeSynthesisHalfLength(h, N), h);
  const std::vector<float> s = AliasFreeSynthesisWindow(a, design, N, H, h);
  ASSERT_EQ(s.size(), design.size());
  for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i], design[i], 1e-6f * Peak(design)) << i;
}

}  // namespace
