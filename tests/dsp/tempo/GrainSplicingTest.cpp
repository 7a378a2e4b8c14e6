// Grains whose length is changed inside the grain by splicing: a tone keeps
// its pitch and its level, and the grain takes the new length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/tempo/GrainEngine.h"
#include "dsp/tempo/StretchDiagnosticsRecorder.h"

namespace tempotest {
namespace {

// Builds 440 Hz sines, sends them through the splicing functions and measures what comes back: a
// windowed frequency scan gives the pitch, root mean squares give the level. Samples are
// interleaved stereo with the same signal in both channels, so the checks look at the left one
// only. Two tests splice a grain directly, as float and as 16-bit, and one covers refused calls.
// The last goes the whole way through a GrainEngine, from an input ring over CreateGrain to
// MixGrainsFloat.
constexpr double kRate = 44100.0;

// The strongest frequency of [low, high] in x[from, from + n): a 1 Hz scan, then 0.02 Hz around the best.
double PeakHz(const std::vector<float>& x, int32_t from, int32_t n, double low, double high) {
  // Correlating with both cosine and sine makes the result independent of the tone's phase. The
  // Hann window fades both ends, so a tone that does not fit n a whole number of times leaks less
  // into other frequencies. The sum is not normalised: it only ranks frequencies over the same
  // stretch of x.
  const auto power = [&](double hz) {
    double re = 0.0, im = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      const double w = (0.5 - 0.5 * std::cos(2 * M_PI * i / n)) * x[from + i];
      re += w * std::cos(2 * M_PI * hz * i / kRate);
      im += w * std::sin(2 * M_PI * hz * i / kRate);
    }
    return re * re + im * im;
  };
  // Starting below zero lets even a power of 0 win once, so silence returns low.
  double best = -1.0, bestHz = low;
  for (double hz = low; hz <= high; hz += 1.0)
    if (const double p = power(hz); p > best) best = p, bestHz = hz;
  // Kept apart because the second scan moves bestHz while its bounds must stay put. That scan may
  // leave [low, high] by up to 1 Hz.
  const double centre = bestHz;
  for (double hz = centre - 1.0; hz <= centre + 1.0; hz += 0.02)
    if (const double p = power(hz); p > best) best = p, bestHz = hz;
  return bestHz;
}

// Positive when hz lies above the reference. The 5 cents the tests allow are about 1.27 Hz at 440
// Hz, far coarser than the scan's 0.02 Hz step.
double Cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

// Root mean square of x[from, from + n).
double Rms(const std::vector<float>& x, int32_t from, int32_t n) {
  // n must be above 0, as the mean divides by it.
  double sum = 0.0;
  for (int32_t i = from; i < from + n; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / n);
}

std::vector<float> Tone(int32_t frames, double hz, double amplitude) {
  std::vector<float> stereo(2 * static_cast<size_t>(frames));
  for (int32_t f = 0; f < frames; ++f)
    stereo[2 * f] = stereo[2 * f + 1] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * f / kRate));
  return stereo;
}

std::vector<float> Left(const std::vector<float>& stereo, int32_t frames) {
  std::vector<float> left(frames);
  for (int32_t f = 0; f < frames; ++f) left[f] = stereo[2 * f];
  return left;
}

TEST(StretchGrainSplicingTest, ToneKeepsPitchAndLevelAtTheNewLength) {
  struct Case {
    double ratio;
    int32_t fade;
  };
  for (const Case& c : {Case{1.5, 550}, Case{1.25, 850}, Case{0.7, 550}, Case{0.8, 1050}}) {
    constexpr int32_t kLength = 44100;
    const std::vector<float> source = Tone(kLength, 440.0, 0.5);
    const int32_t target = static_cast<int32_t>(c.ratio * kLength);
    // The 64 spare floats and the fill of 7 form a guard: a tone of amplitude 0.5 cannot produce
    // 7, so a changed value means a write past the target.
    std::vector<float> out(2 * static_cast<size_t>(target) + 64, 7.0f);
    ASSERT_EQ(SpliceStretchGrainFloat(source.data(), kLength, out.data(), target, 0, c.ratio, c.fade), target);
    const std::vector<float> left = Left(out, target);
    const int32_t window = 16384;
    // Centres the window, away from the grain's ends: a target of 66150 gives 33075 - 8192 =
    // 24883.
    const int32_t middle = target / 2 - window / 2;
    EXPECT_LT(std::fabs(Cents(PeakHz(left, middle, window, 400, 480), 440.0)), 5.0) << c.ratio;
    // The splices are lined up, so the level holds through the crossfades:
    // no 10 ms stretch dips or swells.
    EXPECT_NEAR(Rms(left, 2000, target - 4000), 0.5 / std::sqrt(2.0), 0.05) << c.ratio;
    double low = 1.0, high = 0.0;
    // 441 frames hold 4.41 periods of 440 Hz, not a whole number, so even a steady tone reads
    // slightly unevenly; the bounds of 0.8 and 1.2 leave room for that. Steps of 100 make the
    // stretches overlap, so a short dip cannot fall between two of them.
    for (int32_t from = 2000; from + 441 < target - 2000; from += 100) {
      const double level = Rms(left, from, 441) / (0.5 / std::sqrt(2.0));
      low = std::min(low, level);
      high = std::max(high, level);
    }
    EXPECT_GT(low, 0.8) << c.ratio;
    EXPECT_LT(high, 1.2) << c.ratio;
    // Compared by magnitude so that negative peaks count; the element found keeps its sign, hence
    // the second fabs.
    const float peak = *std::max_element(left.begin() + 2000, left.end() - 2000,
                                         [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(std::fabs(peak), 0.6f) << c.ratio;
    // Nothing past the new length is written.
    EXPECT_EQ(out[2 * target], 7.0f) << c.ratio;
  }
}

TEST(StretchGrainSplicingTest, SixteenBitGrainTakesTheSameLength) {
  constexpr int32_t kLength = 20000;
  std::vector<int16_t> source(2 * kLength);
  for (int32_t f = 0; f < kLength; ++f)
    source[2 * f] = source[2 * f + 1] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440.0 * f / kRate));
  for (double ratio : {1.5, 0.75}) {
    const int32_t target = static_cast<int32_t>(ratio * kLength);
    std::vector<int16_t> out(2 * static_cast<size_t>(target));
    ASSERT_EQ(SpliceStretchGrainInt16(source.data(), kLength, out.data(), target, 0, ratio, 500), target);
    std::vector<float> left(target);
    for (int32_t f = 0; f < target; ++f) left[f] = out[2 * f] / 32768.0f;
    // Half the window of the float test: at ratio 0.75 the grain has only 15000 frames, fewer than
    // 16384.
    EXPECT_LT(std::fabs(Cents(PeakHz(left, target / 2 - 4096, 8192, 400, 480), 440.0)), 5.0) << ratio;
  }
}

TEST(StretchGrainSplicingTest, RefusalsAndReports) {
  const std::vector<float> source = Tone(1000, 440.0, 0.5);
  std::vector<float> out(2 * 3000);
  // Mono grains, no fade or too small a buffer: nothing is spliced.
  EXPECT_EQ(SpliceStretchGrainFloat(source.data(), 1000, out.data(), 3000, 1, 2.0, 300), 0);
  EXPECT_EQ(SpliceStretchGrainFloat(source.data(), 1000, out.data(), 3000, 0, 2.0, 0), 0);
  // 1000 frames at ratio 2 need room for 2000, so 1999 is one frame short.
  EXPECT_EQ(SpliceStretchGrainFloat(source.data(), 1000, out.data(), 1999, 0, 2.0, 300), 0);
  // Pieces shorter than two fades are reported and still laid.
  StretchReports reports;
  EXPECT_EQ(SpliceStretchGrainFloat(source.data(), 1000, out.data(), 3000, 0, 2.0, 300), 2000);
  // The recorder starts after the refused calls, so only the last splice is counted.
  EXPECT_GE(reports.Count("Grainlänge zu klein"), 1);
}

// A ring over a 440 Hz tone.
int32_t FillTone(void*, void* destination, int32_t bytes, int32_t position) {
  // A frame is two 4-byte floats, hence bytes / 8. The phase comes from the position, so a tone
  // fetched in several pieces joins without a jump.
  auto* out = static_cast<float*>(destination);
  for (int32_t i = 0; i < bytes / 8; ++i)
    out[2 * i] = out[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440.0 * (position + i) / kRate));
  return 1;
}

TEST(StretchGrainSplicingTest, GrainWithATimeSpliceIsMixedAtItsNewLength) {
  StretchInputRing ring;
  ConstructStretchInputRing(&ring, STRETCH_RING_FLOAT, 0, 40000);
  StretchChainSource chain;
  chain.scs_Fill = &FillTone;
  // The engine reaches the ring and the chain through this reader, so all three must stay alive
  // until the grains are released.
  StretchSourceReader reader{&ring, &chain};
  auto engine = std::make_unique<GrainEngine>();
  ResetGrainEngine(engine.get());
  engine->ge_Reader = &reader;
  StretchProcess process;
  process.sp_FadeLength = 600;
  GrainRatios ratios;
  ratios.gr_TimeSplice = 1.6;
  constexpr int32_t kLength = 20000;
  ASSERT_EQ(CreateGrain(engine.get(), 0, 0, kLength, &ratios, 0, 0, 100000, 100000, &process, 4, 0, 0, 0, 0, 0, 0, 0),
            1);
  const GrainSlot& grain = engine->ge_Grains[0];
  // 20000 x 1.6 = 32000.
  EXPECT_EQ(grain.gs_FinalLength, 32000);
  EXPECT_EQ(grain.gs_OutputEnd, 32000);
  std::vector<float> mixed(2 * 40000);
  MixGrainsFloat(engine.get(), mixed.data(), 0, 40000, 0, 1.0);
  EXPECT_EQ(engine->ge_Live, 0);
  const std::vector<float> left = Left(mixed, 40000);
  EXPECT_LT(std::fabs(Cents(PeakHz(left, 8000, 16384, 400, 480), 440.0)), 5.0);
  EXPECT_NEAR(Rms(left, 1000, 30000), 0.5 / std::sqrt(2.0), 0.05);
  // The mix runs 8000 frames past the grain's end. The buffer began zeroed, so exactly 0 shows
  // that nothing was added there.
  EXPECT_EQ(Rms(left, 32000, 8000), 0.0);
  ReleaseAllGrains(engine.get());
  FreeStretchInputRing(&ring);
}

}  // namespace
}  // namespace tempotest
