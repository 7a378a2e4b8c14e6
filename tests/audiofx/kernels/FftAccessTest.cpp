/*
 * Checks the real FFT and the small numeric helpers beside it against independently computed
 * values. The forward transform works in place: n samples become n/2 + 1 complex bins stored as
 * real and imaginary pairs, so a buffer needs n + 2 floats. Its output is compared with known
 * signals, a direct sum in double precision and stored spectra, and the inverse is then checked by
 * bringing the samples back. Other tests cover refused sizes, concurrent use and unaligned
 * buffers.
 */
#include "audiofx/kernels/FftAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "outside/signal/Signal.h"
#include "support/TestSupport.h"

namespace {

// Bin k of the direct DFT of x in double precision.
std::complex<double> DirectBin(const std::vector<float>& x, int k) {
  const int n = static_cast<int>(x.size());
  std::complex<double> sum = 0.0;
  for (int t = 0; t < n; ++t) {
    // The angle's index is reduced first so that large n keep their precision.
    const int64_t phase = (static_cast<int64_t>(k) * t) % n;
    // The minus sign is the forward convention. With a plus, the imaginary parts would change sign
    // and no longer match the transform.
    const double angle = -2.0 * std::numbers::pi * static_cast<double>(phase) / n;
    sum += static_cast<double>(x[t]) * std::complex<double>(std::cos(angle), std::sin(angle));
  }
  return sum;
}

// The fixed seed makes a failure repeatable, and inputs of different tests are kept apart by their
// seeds.
std::vector<float> Noise(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-32767.0f, 32767.0f);
  std::vector<float> x(n);
  for (float& v : x) v = value(random);
  return x;
}

}  // namespace

TEST(RoundDoubleToLong, RoundsClampsAndTakesTheMode) {
  struct Case {
    double value, mode;
    int32_t expected;
  };
  // Mode 0 rounds down and mode 1 rounds up, both with a small tolerance: 2.9999995 goes down to
  // 3, and 2.0000005 goes up to 2. Other modes, 0.3 as well as 0.5, take the nearest integer with
  // halves away from zero. Results beyond 32 bits stop at the limits instead of wrapping.
  const Case cases[] = {
      {2.5, 0.5, 3},           {-2.5, 0.5, -3},          {2.4999, 0.5, 2},        {2.9999995, 0.0, 3},
      {-2.0000005, 0.0, -2},   {-2.5, 0.0, -3},          {2.0000005, 1.0, 2},     {2.1, 1.0, 3},
      {-2.9, 1.0, -2},         {-2.9999995, 1.0, -3},    {3.0e9, 0.5, 2147483647}, {3.0e9, 0.0, 2147483647},
      {-3.0e9, 1.0, INT32_MIN}, {-3.0e9, 0.5, INT32_MIN}, {2147483646.6, 1.0, 2147483647},
      {2.5, 0.3, 3},           {-2.5, 0.3, -3},          {2.4, 0.3, 2},           {-0.0, 0.0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundDoubleToLong(c.value, c.mode), c.expected) << c.value << " mode " << c.mode;
}

TEST(SemitoneRatio, OctavesAreExactAndOtherStepsComputed) {
  // The ratio falls as the step rises, 2^(-s/12): 7 semitones give 0.66742. Steps of 0 and ±12
  // must be exact, hence EXPECT_EQ, while 24 is allowed rounding error.
  EXPECT_EQ(SemitoneRatio(0.0), 1.0);
  EXPECT_EQ(SemitoneRatio(12.0), 0.5);
  EXPECT_EQ(SemitoneRatio(-12.0), 2.0);
  EXPECT_NEAR(SemitoneRatio(7.0), 0.66742, 1e-5);
  EXPECT_NEAR(SemitoneRatio(24.0), 0.25, 1e-12);
  EXPECT_NEAR(SemitoneRatio(-5.0), std::pow(2.0, 5.0 / 12.0), 1e-12);
}

TEST(PeakAbsolute, TakesTheLargestMagnitude) {
  const float values[] = {-3.0f, 2.0f};
  EXPECT_EQ(PeakAbsolute(values, 2), 3.0f);
  EXPECT_EQ(PeakAbsolute(values, 1), 3.0f);
  EXPECT_EQ(PeakAbsolute(values, 0), 0.0f);
  // A count of zero or less gives 0 without reading the array, so a null pointer is fine with a
  // count of 0.
  EXPECT_EQ(PeakAbsolute(values, -4), 0.0f);
  EXPECT_EQ(PeakAbsolute(nullptr, 0), 0.0f);
}

TEST(FftOrder, IsLog2OfThePowersCallersPass) {
  for (int order = 1; order <= 19; ++order) EXPECT_EQ(FftOrder(1 << order), order) << (1 << order);
  EXPECT_EQ(FftOrder(2048), 11);
  EXPECT_EQ(FftOrder(131072), 17);
}

TEST(RealFft, KnownSignalsGiveTheirSpectra) {
  constexpr int n = 256;
  std::vector<float> data(n + 2, 0.0f);
  // An impulse: (1, 0) in every bin.
  data[0] = 1.0f;
  ASSERT_EQ(RealFftForward(data.data(), n), 0);
  for (int k = 0; k <= n / 2; ++k) {
    EXPECT_NEAR(data[2 * k], 1.0f, 1e-6f) << k;
    EXPECT_NEAR(data[2 * k + 1], 0.0f, 1e-6f) << k;
  }
  // A constant 1: 256 in bin 0 and nothing elsewhere.
  std::fill(data.begin(), data.end(), 0.0f);
  std::fill(data.begin(), data.begin() + n, 1.0f);
  ASSERT_EQ(RealFftForward(data.data(), n), 0);
  // The forward transform isn't scaled: bin 0 is the plain sum of 256 ones.
  EXPECT_NEAR(data[0], 256.0f, 1e-4f);
  for (int i = 2; i < n + 2; ++i) EXPECT_NEAR(data[i], 0.0f, 1e-4f) << i;
  // cos(2π·4t/256): 128 in the real part of bin 4.
  std::fill(data.begin(), data.end(), 0.0f);
  // A cosine's energy is split between bins 4 and 252, n/2 = 128 each, and only bins up to n/2 are
  // stored.
  for (int t = 0; t < n; ++t) data[t] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 4 * t / n));
  ASSERT_EQ(RealFftForward(data.data(), n), 0);
  for (int k = 0; k <= n / 2; ++k) {
    EXPECT_NEAR(data[2 * k], k == 4 ? 128.0f : 0.0f, 1e-4f) << k;
    EXPECT_NEAR(data[2 * k + 1], 0.0f, 1e-4f) << k;
  }
}

TEST(RealFft, ForwardAgreesWithADirectTransform) {
  // Every bin at the smaller sizes; at the largest a spread of bins.
  struct Case {
    int n;
    int binStep;
  };
  // A direct sum costs n steps per bin, so the largest size checks only 16 bins, 0 to 61485, plus
  // the last. The odd step of 4099 reaches both even and odd bins.
  for (const Case c : {Case{256, 1}, Case{2048, 1}, Case{131072, 4099}}) {
    const std::vector<float> input = Noise(c.n, static_cast<unsigned>(c.n));
    std::vector<float> data(input);
    data.resize(c.n + 2, 0.0f);
    ASSERT_EQ(RealFftForward(data.data(), c.n), 0);
    // Single-precision rounding of a sum of n terms of up to 32767.
    const double tolerance = 32767.0 * std::sqrt(static_cast<double>(c.n)) * 1e-5;
    std::vector<int> bins;
    for (int k = 0; k <= c.n / 2; k += c.binStep) bins.push_back(k);
    bins.push_back(c.n / 2);
    for (int k : bins) {
      const std::complex<double> expected = DirectBin(input, k);
      EXPECT_NEAR(data[2 * k], expected.real(), tolerance) << "n " << c.n << " bin " << k;
      EXPECT_NEAR(data[2 * k + 1], expected.imag(), tolerance) << "n " << c.n << " bin " << k;
    }
    // For real input the first and last bins have no imaginary part, and these two slots must be
    // exactly 0, not merely close.
    EXPECT_EQ(data[1], 0.0f);
    EXPECT_EQ(data[c.n + 1], 0.0f);
  }
}

TEST(RealFft, AgreesWithNumpysReferenceSpectra) {
  // tools/audiofx/make_rfft_fixture.py wrote the spectra of these inputs.
  std::ifstream file(jxtest::Fixture("audiofx/rfft.bin"), std::ios::binary);
  ASSERT_TRUE(file) << "rfft.bin";
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // 129 and 1025 are all the bins of the first two sizes; the third keeps each 64th of its bins,
  // 65536 / 64 + 1 = 1025. Each bin is two doubles, 16 bytes.
  ASSERT_EQ(bytes.size(), (129u + 1025u + 1025u) * 16u);
  size_t offset = 0;
  struct Case {
    int n;
    int step;
  };
  for (const Case c : {Case{256, 1}, Case{2048, 1}, Case{131072, 64}}) {
    std::vector<float> data(c.n + 2, 0.0f);
    // This sequence must stay in step with the file, including its seed, the size itself. For n =
    // 256 the first state is 1179557177, which gives the sample -12572. In 64 bits the product
    // can't overflow, since both factors are below 2^31.
    uint64_t s = static_cast<uint64_t>(c.n);
    for (int t = 0; t < c.n; ++t) {
      s = (s * 1103515245u + 12345u) % (1u << 31);
      data[t] = static_cast<float>(static_cast<int64_t>((s >> 8) % 65535) - 32767);
    }
    ASSERT_EQ(RealFftForward(data.data(), c.n), 0);
    const double tolerance = 32767.0 * std::sqrt(static_cast<double>(c.n)) * 1e-5;
    for (int k = 0; k <= c.n / 2; k += c.step) {
      double expected[2];
      // Copied rather than cast, as a char buffer doesn't promise the alignment of a double.
      std::memcpy(expected, bytes.data() + offset, sizeof expected);
      offset += sizeof expected;
      ASSERT_NEAR(data[2 * k], expected[0], tolerance) << "n " << c.n << " bin " << k;
      ASSERT_NEAR(data[2 * k + 1], expected[1], tolerance) << "n " << c.n << " bin " << k;
    }
  }
  EXPECT_EQ(offset, bytes.size());
}

TEST(RealFft, InverseAfterForwardGivesTheSamplesBack) {
  for (int n : {2, 256, 2048, 8192, 131072}) {
    std::vector<float> input = Noise(n, 7u);
    // Scaled to ±1, so the bound of 1e-6 is relative to full scale. The inverse must divide by n
    // for the samples to return at their old level.
    for (float& v : input) v /= 32767.0f;
    std::vector<FftComplex> data(n / 2 + 1);
    std::copy(input.begin(), input.end(), reinterpret_cast<float*>(data.data()));
    ASSERT_EQ(RealFftForward(data.data(), n), 0);
    ASSERT_EQ(RealFftInverse(data.data(), n), 0);
    const float* out = reinterpret_cast<const float*>(data.data());
    float worst = 0.0f;
    for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(out[i] - input[i]));
    EXPECT_LT(worst, 1e-6f) << n;
  }
}

TEST(RealFft, RefusesSizesOutsideThePowersOfTwo) {
  std::vector<float> data(1026, 5.0f);
  // 1 is a power of two but still too small. INT32_MIN has a single bit set, so a bit test alone
  // would let it through.
  for (int n : {0, 1, 3, 100, 1000, -256, kFftMaxSize * 2, INT32_MIN}) {
    EXPECT_EQ(RealFftForward(data.data(), n), kFftRefused) << n;
    EXPECT_EQ(RealFftInverse(data.data(), n), kFftRefused) << n;
  }
  // A refusal must come before any write, so the buffer is unchanged after all the calls.
  for (float v : data) ASSERT_EQ(v, 5.0f);
  EXPECT_EQ(RealFftForward(static_cast<float*>(nullptr), 256), kFftRefused);
  // The signal library refuses what it cannot transform as well.
  EXPECT_EQ(nspsRealFft(data.data(), 0, 1), kSignalBadOrder);
  EXPECT_EQ(nspsRealFft(data.data(), 20, 1), kSignalBadOrder);
  // Order 9 means 512 points, which fit the buffer, so this refusal is due to the flag alone.
  EXPECT_EQ(nspsCcsFft(data.data(), 9, 1), kSignalBadFlag);
}

TEST(RealFft, ThreadsTransformAtOnce) {
  // Each thread plans and transforms its own sizes while the others run.
  std::vector<std::thread> threads;
  // Starting at 1 makes a thread that never stores its result fail the check. Each thread writes
  // only its own element and the vector keeps its size, so no lock is needed.
  std::vector<float> worst(4, 1.0f);
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([i, &worst] {
      const int n = 512 << i;
      const std::vector<float> input = Noise(n, 11u + i);
      std::vector<float> data(input);
      data.resize(n + 2);
      float w = 0.0f;
      // Each round transforms the previous round's output, so rounding errors add up over 20
      // rounds; the bound is 1e-4 here instead of 1e-6.
      for (int round = 0; round < 20; ++round) {
        RealFftForward(data.data(), n);
        RealFftInverse(data.data(), n);
      }
      for (int t = 0; t < n; ++t) w = std::max(w, std::fabs(data[t] - input[t]) / 32767.0f);
      worst[i] = w;
    });
  }
  for (std::thread& t : threads) t.join();
  for (float w : worst) EXPECT_LT(w, 1e-4f);
}

TEST(SignalLibrary, SquareRootsEveryElementInPlace) {
  float v[] = {0.0f, 1.0f, 4.0f, 2.25f, 1e6f};
  nspsbSqrt1(v, 5);
  const float expected[] = {0.0f, 1.0f, 2.0f, 1.5f, 1000.0f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(v[i], expected[i]);
}

TEST(RealFft, BuffersOfAnyAlignmentGiveTheSameSpectrum) {
  constexpr int n = 2048;
  const std::vector<float> input = Noise(n, 3u);
  // One spare float in front plus the n + 2 the transform needs. Starting at index 1 moves the
  // data by 4 bytes, off any wider alignment the vector's start may have.
  std::vector<float> aligned(input), shifted(n + 3);
  aligned.resize(n + 2);
  std::copy(input.begin(), input.end(), shifted.begin() + 1);
  ASSERT_EQ(RealFftForward(aligned.data(), n), 0);
  ASSERT_EQ(RealFftForward(shifted.data() + 1, n), 0);
  for (int i = 0; i < n + 2; ++i) ASSERT_NEAR(shifted[i + 1], aligned[i], 1.0f) << i;
  ASSERT_EQ(RealFftInverse(shifted.data() + 1, n), 0);
  for (int i = 0; i < n; ++i) ASSERT_NEAR(shifted[i + 1], input[i], 0.02f) << i;
}
