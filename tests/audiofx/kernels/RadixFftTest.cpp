// The equaliser's real FFT: the layout and scale of its spectrum, held to a
// reference DFT for an even and an odd order.
#include "audiofx/kernels/RadixFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Fifteen significant digits are enough here, since the comparisons below allow far more than the
// error this adds.
constexpr double kPi = 3.14159265358979;

// Works on a copy and returns the packed spectrum. A real input of n samples has n / 2 + 1 complex
// bins, so the buffer grows by two floats before the call: 256 samples become 258.
std::vector<float> Transform(std::vector<float> x) {
  const int n = static_cast<int>(x.size());
  x.resize(x.size() + 2, 0.0f);
  RadixFourRealFft(x.data(), n);
  return x;
}

}  // namespace

TEST(RadixFft, ImpulseConstantAndCosineGiveTheirBins) {
  std::vector<float> impulse(256, 0.0f);
  impulse[0] = 1.0f;
  const std::vector<float> a = Transform(impulse);
  for (int k = 0; k <= 128; ++k) {
    ASSERT_NEAR(a[2 * k], 1.0f, 1e-6) << k;
    ASSERT_NEAR(a[2 * k + 1], 0.0f, 1e-6) << k;
  }
  const std::vector<float> b = Transform(std::vector<float>(256, 1.0f));
  EXPECT_NEAR(b[0], 256.0f, 1e-4);
  for (size_t i = 1; i < b.size(); ++i) ASSERT_NEAR(b[i], 0.0f, 1e-4) << i;
  std::vector<float> cosine(256);
  for (int t = 0; t < 256; ++t) cosine[t] = static_cast<float>(std::cos(2 * kPi * 4 * t / 256));
  const std::vector<float> c = Transform(cosine);
  // Four whole periods fall into bin 4, whose real part is at index 2 * 4 = 8. The transform is
  // unscaled, so a unit cosine gives half the length, 128.
  for (size_t i = 0; i < c.size(); ++i) ASSERT_NEAR(c[i], i == 8 ? 128.0f : 0.0f, 1e-3) << i;
}

TEST(RadixFft, EvenAndOddOrdersAgreeWithAReferenceDft) {
  // 256 is 2^8, a power of four; 512 is 2^9 and is not.
  for (const int n : {256, 512}) {
    std::vector<float> x(n);
    uint32_t s = static_cast<uint32_t>(n);
    for (float& v : x) {
      s = s * 1103515245u + 12345u;
      v = static_cast<float>(static_cast<int32_t>((s >> 8) % 65535) - 32767);
    }
    const std::vector<float> got = Transform(x);
    for (int k = 0; k <= n / 2; ++k) {
      double re = 0, im = 0;
      for (int t = 0; t < n; ++t) {
        re += x[t] * std::cos(-2 * kPi * k * t / n);
        im += x[t] * std::sin(-2 * kPi * k * t / n);
      }
      // The error allowed grows with full scale and length, about 16.8 for 256 samples.
      const double tolerance = 2e-6 * 32767.0 * n;
      ASSERT_NEAR(got[2 * k], re, tolerance) << n << " bin " << k;
      ASSERT_NEAR(got[2 * k + 1], im, tolerance) << n << " bin " << k;
    }
    std::vector<float> magnitudes(n / 2 + 1);
    // The magnitudes are divided by n, unlike the bins; bin 3 is the pair at 6 and 7.
    RadixMagnitudeSpectrum(x.data(), n, magnitudes.data());
    EXPECT_NEAR(magnitudes[3], std::hypot(got[6], got[7]) / n, 1e-3);
  }
}
