#include "dsp/kernels/PhaseVocoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// 2000 stereo frames around a cut at frame 1000, each window of 100 frames
// (first part 0..9, second part 0..9) filled with a tone of the given peak.
struct CutFixture {
  std::vector<float> samples = std::vector<float>(4000, 0.0f);
  // A square wave of `period` samples and height `peak` over window w (0..19).
  void Window(int32_t w, float peak, int32_t period = 50) {
    for (int32_t i = 0; i < 200; ++i) samples[200 * w + i] = ((i / (period / 2)) % 2 == 0 ? peak : -peak);
  }
  std::pair<int32_t, int32_t> Analyse(int32_t skip = 0) const {
    int32_t backoff = -7, onset = -7;
    AnalyzeCutSurroundings(samples.data(), 1000, 1000, 2000, skip, &backoff, &onset);
    return {backoff, onset};
  }
};

TEST(CutSurroundings, BackoffAndOnsetOfTheNamedCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, float>> windows;  // (window 0..19, peak)
    int32_t backoff;
    int32_t onset;
  };
  std::vector<std::pair<int32_t, float>> loudFirst;
  for (int32_t w = 0; w < 10; ++w) loudFirst.push_back({w, 1000.0f});
  auto with = [](std::vector<std::pair<int32_t, float>> v, std::initializer_list<std::pair<int32_t, float>> more) {
    v.insert(v.end(), more);
    return v;
  };
  const Case cases[] = {
      // The first part ends in silence: the cut is already quiet.
      {"silent end", {{0, 1000.0f}, {8, 1000.0f}}, 0, 0},
      // Windows 7, 8, 9 loud, window 6 silent: move back 300 frames.
      {"quiet window 6", {{7, 1000.0f}, {8, 1000.0f}, {9, 1000.0f}}, 300, 0},
      // Loud throughout, second part silent: nowhere to go, no attack.
      {"loud, silent after", loudFirst, 0, 0},
      // Silent for 300 frames after the cut, then ten times as loud.
      {"attack at 300", with(loudFirst, {{13, 10000.0f}, {14, 10000.0f}}), 0, 300},
      // The level drops below a tenth of the mean 200 frames back.
      {"level drop", with(loudFirst, {{7, 8.0f}, {10, 1000.0f}}), 200, 0},
  };
  for (const Case& c : cases) {
    CutFixture f;
    for (const auto& [w, peak] : c.windows) f.Window(w, peak);
    const auto [backoff, onset] = f.Analyse();
    EXPECT_EQ(backoff, c.backoff) << c.name;
    EXPECT_EQ(onset, c.onset) << c.name;
  }
}

TEST(CutSurroundings, AChangeOfTheCrossingRateMovesTheCut) {
  CutFixture f;
  // Windows 0..7 a fast square (100 crossings a window), 8 and 9 a slow one
  // (2 crossings): the jump is at window 8, candidate (8 - 8) * 100 = 0 ...
  for (int32_t w = 0; w < 10; ++w) f.Window(w, 1000.0f, w < 8 ? 4 : 200);
  f.Window(10, 1000.0f);
  EXPECT_EQ(f.Analyse().first, 0);
  // ... and at window 9 it is -100: the cut moves forward.
  CutFixture g;
  for (int32_t w = 0; w < 10; ++w) g.Window(w, 1000.0f, w < 9 ? 4 : 200);
  g.Window(10, 1000.0f);
  EXPECT_EQ(g.Analyse().first, -100);
}

TEST(CutSurroundings, SkipWritesZeros) {
  CutFixture f;
  f.Window(7, 1000.0f);
  f.Window(8, 1000.0f);
  f.Window(9, 1000.0f);
  f.Window(13, 20000.0f);
  EXPECT_EQ(f.Analyse(1), std::make_pair(0, 0));
}

TEST(PhaseVocoder, APhaseDifferenceAboveTheLimitWrapsOnce) {
  EXPECT_NEAR(WrapPhaseDifference(3.5f, 3.14159f, 6.28318f), -2.78318f, 1e-5f);
  EXPECT_NEAR(WrapPhaseDifference(-3.5f, 3.14159f, 6.28318f), 2.78318f, 1e-5f);
  EXPECT_EQ(WrapPhaseDifference(1.0f, 3.14159f, 6.28318f), 1.0f);
}

TEST(PhaseVocoder, UnitScalesFromRestReproduceTheFrame) {
  // With both scales 1 and zero phase state, the first frame's phases are
  // rebuilt as they were: the frame comes back.
  const int32_t n = 256;
  std::vector<float> frame(n + 2, 0.0f);
  for (int32_t t = 0; t < n; ++t) frame[t] = 1000.0f * std::sin(0.3f * t + 0.5f) + 300.0f * std::cos(1.1f * t);
  const std::vector<float> input(frame.begin(), frame.begin() + n);
  std::vector<float> phaseSum(n / 2 + 1, 0.0f), lastPhase(n / 2 + 1, 0.0f);
  PhaseVocoderFrame(frame.data(), frame.data(), n, n / 2, n, n / 2, phaseSum.data(), lastPhase.data(), 1.0f, 1.0f,
                    1.0f, 1.0f, 3.14159f, 6.28318f);
  for (int32_t t = 0; t < n; ++t) ASSERT_NEAR(frame[t], input[t], 0.05f) << t;
}

TEST(PhaseVocoder, PhasesAccumulateWrappedAndZeroBinsKeepTheirPhase) {
  const int32_t n = 64;
  const int32_t k = 5;
  std::vector<float> frame(n + 2, 0.0f);
  // A cosine at bin k with phase 0.
  for (int32_t t = 0; t < n; ++t) frame[t] = std::cos(2.0 * M_PI * k * t / n);
  std::vector<float> phaseSum(n / 2 + 1, 0.0f), lastPhase(n / 2 + 1, 0.0f);
  lastPhase[k] = -3.5f;
  std::vector<float> out(n + 2, 0.0f);
  PhaseVocoderFrame(frame.data(), out.data(), n, n / 2, n, n / 2, phaseSum.data(), lastPhase.data(), 2.0f, 1.0f, 1.0f,
                    1.0f, 3.14159f, 6.28318f);
  // d = 0 - (-3.5) wraps to -2.78318, then times the analysis scale 2.
  EXPECT_NEAR(phaseSum[k], -2.0f * 2.78318f, 1e-4f);
  EXPECT_NEAR(lastPhase[k], 0.0f, 1e-5f);
  // The output is the cosine at bin k shifted to phase phaseSum[k].
  for (int32_t t = 0; t < n; ++t)
    ASSERT_NEAR(out[t], std::cos(2.0 * M_PI * k * t / n + phaseSum[k]), 1e-4) << t;
}

TEST(PhaseVocoder, ABinOfZeroMagnitudeKeepsItsPhaseAndAddsNothing) {
  const int32_t n = 64;
  std::vector<float> frame(n + 2, 0.0f);
  std::vector<float> phaseSum(n / 2 + 1, 0.5f), lastPhase(n / 2 + 1, 1.25f);
  PhaseVocoderFrame(frame.data(), frame.data(), n, n / 2, n, n / 2, phaseSum.data(), lastPhase.data(), 1.0f, 1.0f,
                    1.0f, 1.0f, 3.14159f, 6.28318f);
  for (int32_t k = 0; k <= n / 2; ++k) {
    EXPECT_EQ(lastPhase[k], 1.25f) << k;
    EXPECT_EQ(phaseSum[k], 0.5f) << k;
  }
}

TEST(PhaseVocoder, GainAppliesUnlessItsSwitchIsOne) {
  const int32_t n = 64;
  std::vector<float> a(n + 2, 0.0f);
  for (int32_t t = 0; t < n; ++t) a[t] = std::sin(0.7f * t);
  std::vector<float> b = a;
  std::vector<float> p1(n / 2 + 1, 0.0f), l1(n / 2 + 1, 0.0f), p2 = p1, l2 = l1;
  PhaseVocoderFrame(a.data(), a.data(), n, n / 2, n, n / 2, p1.data(), l1.data(), 1.0f, 1.0f, 3.0f, 1.0f, 3.14159f,
                    6.28318f);
  PhaseVocoderFrame(b.data(), b.data(), n, n / 2, n, n / 2, p2.data(), l2.data(), 1.0f, 1.0f, 3.0f, 0.0f, 3.14159f,
                    6.28318f);
  for (int32_t t = 0; t < n; ++t) ASSERT_NEAR(b[t], 3.0f * a[t], 1e-4f) << t;
}

}  // namespace
