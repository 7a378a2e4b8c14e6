// As a behaviour check: above its knee the compressor's steady-state curve
// lies within 1 dB of ffmpeg's acompressor given the knee's input level as
// its threshold, the same ratio and the ratio's boost as make-up gain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/Compressor.h"
#include "formats/support/FfmpegTool.h"
#include "support/TestSupport.h"

namespace {

constexpr int32_t kStep = 44100;  // one second at each level
constexpr float kLevelsDb[] = {-10.0f, -8.0f, -6.0f, -4.0f, -2.0f, 0.0f};

// A square wave of constant magnitude, held at each level for one step.
std::vector<float> SteppedSquare() {
  std::vector<float> x;
  for (float db : kLevelsDb) {
    const float a = std::pow(10.0f, db / 20.0f) * 0.999f;
    for (int32_t i = 0; i < kStep; ++i) x.push_back(i % 2 ? -a : a);
  }
  return x;
}

// The output level in dB at the end of each step.
std::vector<double> StepEndLevels(const std::vector<float>& y) {
  std::vector<double> levels;
  for (size_t s = 0; s < std::size(kLevelsDb); ++s) {
    double peak = 0.0;
    for (int32_t i = kStep - 2000; i < kStep; ++i) peak = std::max(peak, std::fabs(double{y[s * kStep + i]}));
    levels.push_back(20.0 * std::log10(peak));
  }
  return levels;
}

}  // namespace

TEST(CompressorCurve, AboveTheKneeItFollowsFfmpegsCompressorWithinOneDecibel) {
  const float ratio = 2.0f, threshold = -6.0f;
  const std::vector<float> input = SteppedSquare();

  // Ours, mono float in blocks of 4410 frames.
  CEasyCompressor c;
  c.SetEffectOn(true, true, false);
  c.SetProperty(4, kAfxMonoFloat);
  const float values[] = {ratio, threshold, 1.0f, 10.0f, 0.0f, -100.0f};
  for (int32_t id = 0; id < 6; ++id) c.SetParameterValueById(id, values[id], false, false);
  c.ParameterChanged(-1);
  c.UserLocalPlayStart();
  std::vector<float> ours = input;
  for (size_t at = 0; at < ours.size(); at += 4410)
    ASSERT_EQ(c.UserSynchronCalc(reinterpret_cast<uint8_t*>(ours.data() + at), 4410 * 4, nullptr), 0);
  const double knee = c.GetChannel(0).knee;

  // ffmpeg's, on the same samples.
  const std::filesystem::path folder = jxtest::ScratchDir("compressor-curve");
  const std::string in = (folder / "in.f32").string(), out = (folder / "out.f32").string();
  {
    std::ofstream f(in, std::ios::binary);
    f.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size() * 4));
  }
  char filter[200];
  std::snprintf(filter, sizeof filter,
                "acompressor=threshold=%.6f:ratio=%.1f:makeup=%.1f:attack=1:release=10:knee=1:detection=peak", knee,
                ratio, ratio);
  ASSERT_TRUE(readerfix::RunFfmpeg(
      {"-f", "f32le", "-ar", "44100", "-ac", "1", "-i", in, "-af", filter, "-f", "f32le", "-ac", "1", out}));
  std::ifstream f(out, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), input.size() * 4);
  std::vector<float> theirs(input.size());
  std::memcpy(theirs.data(), bytes.data(), bytes.size());

  const std::vector<double> a = StepEndLevels(ours), b = StepEndLevels(theirs);
  for (size_t s = 0; s < std::size(kLevelsDb); ++s) {
    ASSERT_GT(kLevelsDb[s], 20.0 * std::log10(knee));
    EXPECT_NEAR(a[s], b[s], 1.0) << "at " << kLevelsDb[s] << " dB";
  }
  // Full scale comes out at full scale.
  EXPECT_NEAR(a.back(), 0.0, 0.05);
}
