/*
 * Measures the echo effect by impulse responses against closed formulas and by noise against
 * ffmpeg's aecho, and follows its settings through presets, copies, memory blocks and files. The
 * signal tests get a switched-on echo from Started and pass it blocks through Process, which
 * leaves the result in the vector it was given. An echo keeps its delay line from one block to the
 * next, so each measurement begins with a new echo. Tests that create, copy or load an effect
 * through the factory install the effect types first.
 */
#include "audiofx/effects/EchoDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectPersistence.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "formats/support/FfmpegTool.h"
#include "project/riff/RiffFile.h"

namespace {

struct EchoDeleter {
  // An effect is given up through CloseEffect, not delete, the same call the tests make by hand on
  // the raw pointers they get from the factory.
  void operator()(CAudioEffect* e) const { e->CloseEffect(); }
};
using EchoPtr = std::unique_ptr<CEchoDelay, EchoDeleter>;

// An echo switched on for blocks of `format`, in range set `set` with these
// values of parameters 0..2.
EchoPtr Started(int32_t format, int32_t set, float wet, float delay, float feedback) {
  EchoPtr echo(new CEchoDelay);
  echo->SetEffectOn(true, true, false);
  echo->SetProperty(4, format);
  // The range set comes before the three values because the limits of the delay depend on it: 882
  // lies inside set 5 (44.1 to 2205) but below the minimum of set 0 (2205).
  echo->SetParameterValueById(3, static_cast<float>(set), false, false);
  echo->SetRangeSet(set);
  echo->SetParameterValueById(0, wet, false, false);
  echo->SetParameterValueById(1, delay, false, false);
  echo->SetParameterValueById(2, feedback, false, false);
  return echo;
}

template <class Sample>
int32_t Process(CEchoDelay* e, std::vector<Sample>& data) {
  // The length is counted in bytes, so 4000 floats are announced as 16000. The samples are changed
  // in place.
  return e->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data()), static_cast<int32_t>(data.size() * sizeof(Sample)),
                             nullptr);
}

}  // namespace

TEST(EchoDelay, FactoryMakesTheEchoTypesInTheRangeSetOfTheirPreset) {
  InstallAudioEffectTypes();
  struct Case {
    int32_t typeId;
    int32_t set;
    float wet, delay, feedback;
    float delayMin, delayMax;
  };
  // Delays are counted in sample values, not milliseconds. The last two columns are the limits
  // that the range set gives parameter 1.
  const Case cases[] = {
      {41, 0, 0.0f, 22050.0f, 5.0f, 2205.0f, 88200.0f},   // "no echo"
      {43, 8, 0.78f, 0.0f, 5.0f, 0.0f, 441.0f},           // "__Robotize"
      {45, 10, 0.78f, 44100.0f, 2.0f, 0.0f, 88200.0f},    // "Long"
      {49, 1, 0.75f, 44100.0f, 1.0f, 2205.0f, 132300.0f}, // "1/2 delay"
      {51, 5, 0.78f, 882.0f, 5.0f, 44.1f, 2205.0f},       // "Metallic"
      {55, 7, 0.66f, 34839.0f, 1.0f, 0.0f, 88200.0f},     // "__Multi tap"
  };
  for (const Case& c : cases) {
    CAudioEffect* effect = CreateAudioEffect(c.typeId, nullptr, 0);
    ASSERT_NE(effect, nullptr) << c.typeId;
    // The ids 43 to 55 serve for creation; the effect made reports 41 whichever was asked for. The
    // range set and the values are what remain of the preset.
    EXPECT_EQ(effect->GetTypeId(), 41);
    EXPECT_EQ(GetEchoRangeSetIfEcho(effect), c.set) << c.typeId;
    EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), c.wet) << c.typeId;
    EXPECT_FLOAT_EQ(effect->GetParameterValueById(1), c.delay) << c.typeId;
    EXPECT_FLOAT_EQ(effect->GetParameterValueById(2), c.feedback) << c.typeId;
    float minimum = 0, maximum = 0;
    effect->GetParameterRangeById(1, &minimum, &maximum, nullptr);
    EXPECT_FLOAT_EQ(minimum, c.delayMin) << c.typeId;
    EXPECT_FLOAT_EQ(maximum, c.delayMax) << c.typeId;
    effect->CloseEffect();
  }
}

TEST(EchoDelay, NoEchoLeavesTheBlockUntouched) {
  EchoPtr echo = Started(kAfxMonoFloat, 0, 0.0f, 2205.0f, 5.0f);
  EXPECT_FALSE(echo->HasAudibleEffect());
  std::vector<float> data(4000, 0.0f);
  data[0] = 0.5f;
  const std::vector<float> before = data;
  EXPECT_EQ(Process(echo.get(), data), 0);
  EXPECT_EQ(data, before);
  // With a wet value of 0 the block is passed through before a ring is allocated.
  EXPECT_EQ(echo->GetRingSize(), 0u);
  // Set 11 is refused with an error code; the highest set used in the factory table is 10.
  EXPECT_EQ(SetEchoRangeSetIfEcho(echo.get(), 11), kAfxInvalidRange);
}

TEST(EchoDelay, AQuarterDelayTakesItsLengthFromTheTempo) {
  EchoPtr echo(new CEchoDelay);
  EchoTempoInfo tempo;
  tempo.Scale = 1.0;
  tempo.SampleRate = 44100.0;
  tempo.Tempo = 120.0;
  tempo.NoteDivision = 1;
  ASSERT_STREQ(echo->GetPresetName(2), "1/4 delay");
  EXPECT_EQ(echo->ApplyPreset(2, &tempo), 0);
  // ApplyPreset also writes to the tempo record: the division set to 1 above comes back as 4, for
  // the quarter note.
  EXPECT_EQ(tempo.NoteDivision, 4);
  // A quarter note at 120 beats a minute lasts 0.5 s, which is 22050 frames or 44100 interleaved
  // stereo values.
  EXPECT_FLOAT_EQ(echo->GetParameterValueById(1), 44100.0f);
  // The preset is still recognised although its stored length is 22050.
  int32_t index = -1;
  echo->FindCurrentPreset(&index);
  EXPECT_EQ(index, 2);
  // A slow tempo is held to the range set's maximum.
  tempo.Tempo = 30.0;
  // At 30 beats a minute the quarter lasts 2 s, or 176400 values, twice the 88200 that range set 0
  // allows.
  echo->ApplyPreset(2, &tempo);
  EXPECT_FLOAT_EQ(echo->GetParameterValueById(1), 88200.0f);
}

// Impulse responses on the float path (mono, so D = delay - 2 samples).
TEST(EchoDelay, FeedbackCountsTheRepeatsAndItsMaximumRecurses) {
  const float b = 0.6f;
  const int32_t delay = 2207, spacing = delay - 2;
  struct Case {
    float feedback;
    std::vector<double> gains;  // at spacing, 2·spacing, … (S = 1 + b + … b^min(n,4))
  };
  // The sum S scales the repeats but not the direct sound. With b = 0.6 and one repeat S is 1.6,
  // so the repeat has gain 0.375; with three repeats S is 2.176 and the gains are about 0.276,
  // 0.165 and 0.099.
  const double s1 = 1 + b, s3 = 1 + b + b * b + b * b * b, s5 = s3 + b * b * b * b;
  const Case cases[] = {
      {1.0f, {b / s1, 0.0, 0.0}},
      {3.0f, {b / s3, b * b / s3, b * b * b / s3, 0.0}},
      {5.0f, {b / s5, b * b / s5, std::pow(b, 3) / s5, std::pow(b, 4) / s5, std::pow(b, 5) / s5, std::pow(b, 6) / s5}},
  };
  for (const Case& c : cases) {
    EchoPtr echo = Started(kAfxMonoFloat, 0, b, static_cast<float>(delay), c.feedback);
    // Seven spacings are 15435 samples, enough for the sixth repeat at index 13230.
    std::vector<float> data(spacing * 7, 0.0f);
    data[0] = 1.0f;
    // In two blocks: the line keeps its position between them.
    std::vector<float> first(data.begin(), data.begin() + 1000), second(data.begin() + 1000, data.end());
    // The first block ends before the first repeat at 2205, so the repeats found in the second
    // block can come only from what the line stored during the first.
    ASSERT_EQ(Process(echo.get(), first), 0);
    ASSERT_EQ(Process(echo.get(), second), 0);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_FLOAT_EQ(first[0], 1.0f);
    for (size_t k = 0; k < c.gains.size(); ++k)
      EXPECT_NEAR(first[(k + 1) * spacing], c.gains[k], 1e-6) << c.feedback << " repeat " << k + 1;
    // Between the multiples of the spacing the output must be exactly zero: a repeat falls on one
    // sample and is not spread over its neighbours.
    double rest = 0;
    for (size_t i = 1; i < first.size(); ++i)
      if (i % spacing) rest += std::fabs(first[i]);
    EXPECT_EQ(rest, 0.0) << c.feedback;
  }
}

// The 16-bit path in Q15: v = (x·Qs) >> 15, then (v·Bq) >> 15 per repeat.
TEST(EchoDelay, SixteenBitEchoRoundsInQ15) {
  struct Case {
    int16_t x;
    float b;
  };
  // Both signs matter because the shift rounds down and not towards zero. For 1000 and b = 0.5, Qs
  // is 21844 and Bq 16383, which gives v = 666 and a repeat of 332; for -1000 the steps give -667
  // and -334.
  const Case cases[] = {{1000, 0.5f}, {-1000, 0.5f}, {32767, 0.75f}, {-32768, 0.75f}, {7, 0.3f}, {-7, 0.3f}, {12345, 1.0f}};
  for (const Case& c : cases) {
    EchoPtr echo = Started(kAfxMono16, 0, c.b, 2207.0f, 1.0f);
    std::vector<int16_t> data(2205 * 2, 0);
    data[0] = c.x;
    ASSERT_EQ(Process(echo.get(), data), 0);
    // One repeat makes S = 1 + b, here turned into a Q15 factor. The cast cuts the fraction off,
    // and the expected value must cut in the same place to match to the last bit.
    const int32_t qs = static_cast<int32_t>(32767.0 / (1.0 + c.b));
    const int32_t bq = static_cast<int32_t>(c.b * 32767.0f);
    const int32_t v = (c.x * qs) >> 15;
    EXPECT_EQ(data[2205], static_cast<int16_t>((v * bq) >> 15)) << c.x << " " << c.b;
    EXPECT_EQ(data[0], c.x);
  }
}

TEST(EchoDelay, SixteenBitEchoSaturatesInsteadOfWrapping) {
  EchoPtr echo = Started(kAfxMono16, 0, 1.0f, 2207.0f, 1.0f);
  std::vector<int16_t> data(2205 * 2, 0);
  data[0] = 32000;
  // The second sample sits where the repeat of the first arrives. With b = 1 the repeat has half
  // the level, so about 48000 is due at this position; cut to 16 bits without a limit it would
  // become about -17500, a loud jump of sign.
  data[2205] = 32000;
  data[1] = -32000;
  data[2206] = -32000;
  ASSERT_EQ(Process(echo.get(), data), 0);
  EXPECT_EQ(data[2205], 32767);
  EXPECT_EQ(data[2206], -32768);
}

// Five taps at 0.29, 0.44, 0.56, 0.72 and 0.99 of the delay with gains
// 30000, -25000, 16000, -9000, 7000 times 0.7·x/32768, each heard times x.
TEST(EchoDelay, MultiTapPatternImpulseResponse) {
  const float x = 0.66f;
  EchoPtr echo = Started(kAfxMonoFloat, 7, x, 20000.0f, 1.0f);
  // The block must reach past the last tap, at 0.99 of 20000 = 19800. In this pattern the taps are
  // fractions of the full delay, without the 2 samples taken off in the single-line echo.
  std::vector<float> data(20000, 0.0f);
  data[0] = 1.0f;
  ASSERT_EQ(Process(echo.get(), data), 0);
  const int32_t taps[] = {5800, 8800, 11200, 14400, 19800};
  // For the first tap the formula gives 0.66 · 30000 · 0.7 · 0.66 / 32768, about 0.279. The
  // negative entries come out with inverted sign.
  const double gains[] = {30000, -25000, 16000, -9000, 7000};
  EXPECT_FLOAT_EQ(data[0], 1.0f);
  for (int32_t i = 1; i < taps[0]; ++i) ASSERT_EQ(data[i], 0.0f) << i;
  for (int32_t t = 0; t < 5; ++t)
    EXPECT_NEAR(data[taps[t]], x * gains[t] * 0.7 * x / 32768.0, 1e-6) << "tap " << t + 1;
}

// On the float path, feedback 1 is ffmpeg's aecho with in and out gain 1 and
// the decay b/(1 + b) at a whole-millisecond spacing; the maximum feedback
// (5 in range set 0) recurses, which aecho gives with a tap per spacing over
// the whole second, decays b^m/S with S = 1 + b + ... + b^4.
TEST(EchoDelay, OneRepeatAndTheRecursiveEchoMatchFfmpegAecho) {
  const double b = 0.7;
  const int32_t frames = 44100;
  std::vector<float> input(frames);
  uint32_t seed = 12345;
  for (float& v : input) {
    // A fixed seed gives the same noise on each run. The upper 24 bits, centred and divided by
    // 2^24, lie from -0.5 to just below 0.5 and fit a float exactly.
    seed = seed * 1664525u + 1013904223u;
    v = (static_cast<int32_t>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 24);
  }
  const double s = 1 + b + b * b + b * b * b + b * b * b * b;
  struct Case {
    float feedback;
    int32_t taps;
    double scale;  // the decay of tap m is b^m / scale
    double tolerance;
  } cases[] = {{1.0f, 1, 1 + b, 2e-6}, {5.0f, 20, s, 1e-5}};
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // files.
  const auto folder = std::filesystem::temp_directory_path() / ("jx-echo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto in = folder / "in.raw", out = folder / "out.raw";
  // The samples go out headerless in memory order, which is what f32le means on a little-endian
  // machine. Rate and channel count must therefore be given to ffmpeg on its command line.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), frames * 4);
  for (const Case& c : cases) {
    // aecho takes two lists separated by bars, with one delay in milliseconds and one decay per
    // tap. The recursive case begins with delays 50|100|150 and a first decay of 0.7 / 2.7731,
    // about 0.2524.
    std::string delays, decays;
    for (int32_t m = 1; m <= c.taps; ++m) {
      char decay[32];
      std::snprintf(decay, sizeof decay, "%.12f", std::pow(b, m) / c.scale);
      delays += (m > 1 ? "|" : "") + std::to_string(50 * m);
      decays += (m > 1 ? "|" : "") + std::string(decay);
    }
    const std::string filter = "aecho=in_gain=1:out_gain=1:delays=" + delays + ":decays=" + decays;
    ASSERT_TRUE(readerfix::RunFfmpeg({"-y", "-f", "f32le", "-ar", "44100", "-ac", "1", "-i", in.string(), "-af",
                                      filter, "-f", "f32le", out.string()}))
        << filter;
    std::vector<float> reference(frames);
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(reference.data()), frames * 4);

    // 50 ms = 2205 samples = delay - 2.
    EchoPtr echo = Started(kAfxMonoFloat, 0, static_cast<float>(b), 2207.0f, c.feedback);
    std::vector<float> data = input;
    // A block of 4096 is longer than the spacing of 2205, so repeats come both from the same block
    // and from the one before. The last block holds the remaining 3140 samples.
    for (int32_t at = 0; at < frames; at += 4096) {
      std::vector<float> block(data.begin() + at, data.begin() + std::min(frames, at + 4096));
      ASSERT_EQ(Process(echo.get(), block), 0);
      std::copy(block.begin(), block.end(), data.begin() + at);
    }
    for (int32_t i = 0; i < frames; ++i) ASSERT_NEAR(data[i], reference[i], c.tolerance) << c.feedback << " " << i;
  }
  std::filesystem::remove_all(folder);
}

TEST(EchoDelay, ACopyKeepsTheRangeSetAndTheRingIsFreedAtStop) {
  InstallAudioEffectTypes();  // a copy is made by the factory
  EchoPtr echo(new CEchoDelay);
  ASSERT_EQ(echo->ApplyPreset(5, static_cast<EchoTempoInfo*>(nullptr)), 0);  // "Metallic": range set 5
  CAudioEffect* copy = echo->DuplicateEffect(0x4);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GetEchoRangeSetIfEcho(copy), 5);
  float minimum = 0, maximum = 0;
  copy->GetParameterRangeById(1, &minimum, &maximum, nullptr);
  EXPECT_FLOAT_EQ(maximum, 2205.0f);
  EXPECT_FLOAT_EQ(copy->GetParameterValueById(1), 882.0f);
  copy->CloseEffect();

  echo->SetEffectOn(true, true, false);
  echo->SetProperty(4, kAfxStereoFloat);
  std::vector<float> data(1000, 0.25f);
  ASSERT_EQ(Process(echo.get(), data), 0);
  // Maximum delay 2205 values, endless feedback: one copy of 4-byte cells.
  EXPECT_EQ(echo->GetRingSize(), 2205u * 4u);
  echo->UserLocalPlayStop();
  EXPECT_EQ(echo->GetRingSize(), 0u);
}

// Stored settings of a "Metallic" echo (range set 5, delay 882 below range
// set 0's minimum) come back whole into an echo made in range set 0.
TEST(EchoDelay, StoredSettingsBringTheirRangeSetAlong) {
  InstallAudioEffectTypes();
  EchoPtr echo(new CEchoDelay);
  ASSERT_EQ(echo->ApplyPreset(5, static_cast<EchoTempoInfo*>(nullptr)), 0);
  // A delay of 100 fits set 5 but not set 0, so it survives loading only if the range set is
  // restored before the value is held to its limits.
  echo->SetParameterValueById(1, 100.0f, false, false);
  // The settings block.
  int32_t count = 0;
  const uint32_t* words = echo->SaveEffectSpecToDWORDBuf(&count);
  ASSERT_NE(words, nullptr);
  const std::vector<uint32_t> block(words, words + count);
  EchoPtr fromBlock(new CEchoDelay);
  ASSERT_GE(fromBlock->LoadEffectSpecFromDWORDBuf(block.data(), count), 0);
  EXPECT_EQ(fromBlock->GetRangeSet(), 5);
  EXPECT_NEAR(fromBlock->GetParameterValueById(1), 100.0f, 0.01f);
  EXPECT_NEAR(fromBlock->GetParameterValueById(0), 0.78f, 1e-5f);
  // The effect file.
  const auto file = std::filesystem::temp_directory_path() / ("jx-echo-" + std::to_string(::getpid()) + ".afx");
  {
    // The inner scope ends the writer's life before the reader opens the same file.
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    ASSERT_TRUE(echo->SaveRiffEffect(writer.Handle(), false));
    ASSERT_TRUE(writer.Commit());
  }
  CRiffReader reader;
  ASSERT_EQ(reader.Open(file.c_str()), MMSYSERR_NOERROR);
  MMCKINFO form, list;
  ASSERT_TRUE(reader.EnterForm(kRiffZYLO, &form));
  ASSERT_TRUE(reader.FindList(&form, kRiffAFXE, &list));
  CAudioEffect* loaded = LoadRiffEffect(reader.Handle(), &list, nullptr);
  // Closing and removing come before the check of the result, so a failed load does not leave the
  // file behind.
  reader.Close();
  std::filesystem::remove(file);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(GetEchoRangeSetIfEcho(loaded), 5);
  EXPECT_FLOAT_EQ(loaded->GetParameterValueById(1), 100.0f);
  loaded->CloseEffect();
}
