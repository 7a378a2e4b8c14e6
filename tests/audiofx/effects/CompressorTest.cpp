#include "audiofx/effects/Compressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace {

// A compressor switched on and started for stereo blocks of `format`.
std::unique_ptr<CEasyCompressor> Started(int32_t format, float ratio, float threshold, float attack, float release,
                                         float volume = 0.0f, float gate = -100.0f) {
  auto c = std::make_unique<CEasyCompressor>();
  c->SetEffectOn(true, true, false);
  c->SetProperty(4, format);
  const float values[] = {ratio, threshold, attack, release, volume, gate};
  for (int32_t id = 0; id < 6; ++id) c->SetParameterValueById(id, values[id], true, false);
  c->ParameterChanged(-1);
  c->UserLocalPlayStart();
  return c;
}

// Stereo float frames of a square wave of magnitude `level` (1 = full scale
// 32767/32768), the same on both channels.
std::vector<float> Square(int32_t frames, float level) {
  std::vector<float> data(2 * frames);
  for (int32_t i = 0; i < frames; ++i) {
    const float v = (i % 2 ? -level : level) * 32767.0f / 32768.0f;
    data[2 * i] = data[2 * i + 1] = v;
  }
  return data;
}

int32_t Process(CCompressor* c, std::vector<float>& data) {
  return c->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data()), static_cast<int32_t>(data.size() * 4), nullptr);
}

}  // namespace

TEST(Compressor, FactoryMakesTheTypesWithTheirPresets) {
  InstallAudioEffectTypes();
  struct Case {
    int32_t typeId;
    float values[6];
  };
  const Case cases[] = {
      {81, {1.5f, -6.0f, 20.0f, 500.0f, -1.5f, -100.0f}},  // "Leveler Voice Soft"
      {84, {1.0f, -6.0f, 20.0f, 100.0f, 0.0f, -100.0f}},   // "None"
      {86, {2.0f, -6.0f, 50.0f, 500.0f, -2.0f, -100.0f}},  // "Leveler Voice Normal"
      {88, {1.2f, -6.0f, 10.0f, 50.0f, -1.0f, -100.0f}},   // "Leveler Music Soft"
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAudioEffect> effect(CreateAudioEffect(c.typeId, nullptr, 0));
    ASSERT_NE(effect, nullptr) << c.typeId;
    // The preset forms are all the "no compressor" type.
    EXPECT_EQ(effect->GetTypeId(), c.typeId == 81 ? 81 : 84);
    EXPECT_EQ(effect->GetPresetCount(), 7);
    for (int32_t id = 0; id < 6; ++id) EXPECT_FLOAT_EQ(effect->GetParameterValueById(id), c.values[id]) << c.typeId;
    EXPECT_FALSE(effect->IsEffectOn(false));
  }
  CEasyCompressor c;
  EXPECT_STREQ(c.GetPresetName(1), "Leveler Voice Soft");
  EXPECT_STREQ(c.GetPresetName(6), "Leveler Music Hard");
  float minimum = 0, maximum = 0, defaultValue = 0;
  EXPECT_EQ(c.GetParameterRangeById(7, &minimum, &maximum, &defaultValue), 0);
  EXPECT_EQ(minimum, -90.0f);
  EXPECT_EQ(c.GetParameterRangeById(9, &minimum, &maximum, &defaultValue), 0);
  EXPECT_EQ(maximum, 15.0f);
  EXPECT_EQ(c.GetParameterValueById(10), -1.0f);
}

TEST(Compressor, KneeSlopeAndBlockLength) {
  auto c = Started(kAfxStereoFloat, 2.0f, -6.0f, 1.0f, 10.0f);
  const CCompressor::Channel ch = c->GetChannel(0);
  EXPECT_NEAR(ch.knee, 0.2506f, 1e-4f);
  EXPECT_NEAR(ch.slope * 1.0f + ch.offset, 1.0f, 1e-6f);             // full scale aims for gain 1
  EXPECT_NEAR(ch.slope * ch.knee + ch.offset, 0.501187f, 1e-4f);     // the threshold at the knee
  EXPECT_NEAR(ch.attack, 44.1f, 1e-4f);
  EXPECT_NEAR(ch.release, 441.0f, 1e-3f);
  EXPECT_EQ(ch.blockLength, 44);
  EXPECT_EQ(c->GetModeWord() & CCompressor::kModeCompress, CCompressor::kModeCompress);
}

TEST(Compressor, SteadyStateFollowsTheStaticLaw) {
  // Ratio 2 and 4 at -20 dB: levels from -30 to 0 dB in steps, each held
  // until the gain has settled; the output level of the last block is read.
  for (float ratio : {2.0f, 4.0f}) {
    auto c = Started(kAfxStereoFloat, ratio, -20.0f, 1.0f, 10.0f);
    const float t = std::pow(10.0f, -1.0f);
    const float k = t / ratio;
    const float s = (1.0f - t) / (1.00001f - k);
    for (float db = -30.0f; db <= 0.0f; db += 3.0f) {
      const float x = std::pow(10.0f, db / 20.0f);
      std::vector<float> data = Square(44100, x);
      ASSERT_EQ(Process(c.get(), data), 0);
      const float expected = x <= k ? ratio * x : s * x + (1.0f - s);
      const float out = std::fabs(data[data.size() - 2]) * 32768.0f / 32767.0f;
      EXPECT_NEAR(out, expected, 1e-4f * expected) << "ratio " << ratio << " at " << db << " dB";
      EXPECT_FLOAT_EQ(data[data.size() - 2], data[data.size() - 1]);
    }
  }
}

TEST(Compressor, AttackAndReleaseAreTakenPerBlock) {
  // Blocks of 44 samples: attack 44.1 samples, release 441.
  auto c = Started(kAfxStereoFloat, 2.0f, -6.0f, 1.0f, 10.0f);
  std::vector<float> quiet = Square(44 * 1000, 0.1f);
  ASSERT_EQ(Process(c.get(), quiet), 0);
  // Settled as far as single precision goes: the last release steps fall
  // below the gain's rounding.
  EXPECT_NEAR(c->GetChannel(0).gain, 2.0f, 1e-4f);
  // A step to full scale at a block's start: that block still plays at gain
  // 2; the next falls by 1/44.1 per sample (attack), the one after that by
  // (1 - gain)/441 per sample (release: its peak is no higher).
  std::vector<float> loud = Square(44 * 3, 1.0f);
  ASSERT_EQ(Process(c.get(), loud), 0);
  auto gainAt = [&](int32_t i) { return std::fabs(loud[2 * i]) * 32768.0f / 32767.0f; };
  for (int32_t i = 0; i < 44; ++i) EXPECT_NEAR(gainAt(i), 2.0f, 1e-4f) << i;
  for (int32_t j = 0; j < 44; ++j) EXPECT_NEAR(gainAt(44 + j), 2.0f - j / 44.1f, 1e-4f) << j;
  const float g = 2.0f - 44.0f / 44.1f;
  for (int32_t j = 0; j < 44; ++j) EXPECT_NEAR(gainAt(88 + j), g + j * (1.0f - g) / 441.0f, 1e-4f) << j;
}

TEST(Compressor, DefaultsPassAndVolumeOnlyLimits) {
  CEasyCompressor idle;
  idle.SetEffectOn(true, true, false);
  idle.SetProperty(4, kAfxStereo16);
  idle.ApplyPreset(0, 0);
  EXPECT_FALSE(idle.NeedsCalculation());
  std::vector<int16_t> samples(64, 20000);
  EXPECT_EQ(idle.UserSynchronCalc(reinterpret_cast<uint8_t*>(samples.data()), 128, nullptr), kAfxWrongState);
  for (int16_t s : samples) ASSERT_EQ(s, 20000);
  EXPECT_EQ(idle.UserSynchronCalc(nullptr, 128, nullptr), kAfxInvalidFormat);
  EXPECT_EQ(idle.UserSynchronCalc(reinterpret_cast<uint8_t*>(samples.data()), 3, nullptr), kAfxInvalidFormat);
  // Ratio 1 with +6 dB: only the volume runs, and the samples are limited.
  auto loud = Started(kAfxStereo16, 1.0f, -6.0f, 20.0f, 100.0f, 6.0f);
  EXPECT_EQ(loud->GetModeWord() & (CCompressor::kModeVolumeOnly | CCompressor::kModeCompress),
            CCompressor::kModeVolumeOnly);
  const int64_t clipped = CCompressor::ClipCount();
  samples.assign(64, 20000);
  samples[1] = -20000;
  samples[2] = 1000;
  EXPECT_EQ(loud->UserSynchronCalc(reinterpret_cast<uint8_t*>(samples.data()), 128, nullptr), 0);
  EXPECT_EQ(samples[0], 32767);
  EXPECT_EQ(samples[1], -32768);
  EXPECT_EQ(samples[2], 1995);
  EXPECT_EQ(CCompressor::ClipCount() - clipped, 63);
}

TEST(Compressor, GateSilencesQuietBlocks) {
  auto c = Started(kAfxStereo16, 2.0f, -6.0f, 1.0f, 1.0f, 0.0f, -40.0f);
  std::vector<int16_t> samples(2 * 44 * 100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 2) % 2 ? -300 : 300;
  ASSERT_EQ(c->UserSynchronCalc(reinterpret_cast<uint8_t*>(samples.data()), static_cast<int32_t>(samples.size() * 2),
                                nullptr),
            0);
  EXPECT_EQ(samples[samples.size() - 1], 0);
  EXPECT_EQ(samples[samples.size() - 2], 0);
  // Above the gate the same blocks are raised by the ratio.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 2) % 2 ? -400 : 400;
  ASSERT_EQ(c->UserSynchronCalc(reinterpret_cast<uint8_t*>(samples.data()), static_cast<int32_t>(samples.size() * 2),
                                nullptr),
            0);
  EXPECT_EQ(std::abs(samples[samples.size() - 1]), 800);
}

TEST(Compressor, MetersDecayOnEachRead) {
  auto c = Started(kAfxStereo16, 2.0f, -6.0f, 20.0f, 100.0f);
  std::vector<int16_t> samples(2 * 4410);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = i % 2 ? 8000 : 16000;
  ASSERT_EQ(c->UserSynchronCalc(reinterpret_cast<uint8_t*>(samples.data()), static_cast<int32_t>(samples.size() * 2),
                                nullptr),
            0);
  const float first = c->GetParameterValueById(6);
  EXPECT_NEAR(first, 20.0f * std::log10(16001.0f / 32768.0f), 1e-3f);
  const float second = c->GetParameterValueById(6);
  EXPECT_NEAR(first - second, 12.04f, 0.01f);
  EXPECT_NEAR(c->GetParameterValueById(7), 20.0f * std::log10(8001.0f / 32768.0f), 1e-3f);
  // Reading asks for metering of the next blocks.
  EXPECT_TRUE(c->GetModeWord() & CCompressor::kModeMeter);
  EXPECT_GE(c->GetParameterValueById(8), 0.0f);
  c->UserLocalPlayStop();
  EXPECT_EQ(c->GetParameterValueById(6), -90.0f);
}

TEST(Compressor, EasyControlsSetRatioAndThreshold) {
  CEasyCompressor c;
  struct Case {
    int32_t control;
    float value;
    int32_t answer;
    int32_t parameter;
    float expected;
  };
  const Case cases[] = {{0, 120, 0, 0, 3.0f}, {1, 60, 1, 1, -45.0f}, {0, 240, 0, 0, 5.0f}, {1, 0, 1, 1, -60.0f}};
  for (const Case& k : cases) {
    const int32_t* answer = c.SetEasyControl(k.control, k.value);
    EXPECT_EQ(answer[0], k.answer);
    EXPECT_EQ(answer[1], -1);
    EXPECT_FLOAT_EQ(c.GetParameterValueById(k.parameter), k.expected);
    EXPECT_EQ(c.GetEasyControl(k.control), k.value);
  }
  const int32_t* answer = c.SetEasyControl(2, 100);
  EXPECT_EQ(answer[0], -1);
  EXPECT_EQ(answer[1], -1);
  EXPECT_FLOAT_EQ(c.GetParameterValueById(0), 5.0f);
  EXPECT_EQ(c.GetEasyControl(2), 0.0f);
}
