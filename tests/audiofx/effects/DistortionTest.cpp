/*
 * These tests run the distortion effects on small blocks in memory and compare the result with
 * formulas worked out again in the test. Effects come either from the factory by type id or
 * directly from their class; the direct ones go through one helper that sets format, rate and
 * parameters before the start. Blocks are then processed in place, so a test that needs the input
 * afterwards keeps a copy. The last two tests also read the resonator's state, which follows a
 * parameter change with a delay of one block.
 */
#include "audiofx/effects/Distortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace {

// Ends an effect through its own CloseEffect instead of delete, so a test that stops at a failed
// assertion still closes it.
struct Closer {
  void operator()(CAudioEffect* e) const { e->CloseEffect(); }
};
using EffectPtr = std::unique_ptr<CAudioEffect, Closer>;

// Takes ownership of the effect. The values go to ids 0, 1, 2 and so on by position, and their
// meaning depends on the class: CDistortionEff takes amount, threshold, volume, while
// CEasyDistortion takes distortion, cut-off, volume, threshold. ParameterChanged(-1) follows once
// after the whole list; an empty list sets no parameter.
EffectPtr Started(CAudioEffect* effect, int32_t format, std::initializer_list<float> values) {
  effect->SetEffectOn(true, true, false);
  effect->SetProperty(4, format);
  effect->SetProperty(1, 44100);
  int32_t id = 0;
  for (float v : values) effect->SetParameterValueById(id++, v, false, false);
  effect->ParameterChanged(-1);
  effect->UserLocalPlayStart();
  return EffectPtr(effect);
}

template <class Sample>
int32_t Process(CAudioEffect* e, std::vector<Sample>& data) {
  return e->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data()), static_cast<int32_t>(data.size() * sizeof(Sample)),
                             nullptr);
}

// The shaping curve for a magnitude in the 16-bit scale.
double Curve(double a, double amount, double thresholdDb) {
  // Amount 2.5 at -20 dB gives pre 3.162 and knee 3276.8, so t is about 1036: 1000 comes out at
  // 3162, and 4000 takes the upper branch to about 6348.
  const double pre = std::pow(10.0, 0.2 * amount), knee = std::pow(10.0, 0.05 * thresholdDb) * 32768.0;
  const double t = knee / pre;
  if (a < t) return a * pre;
  const double d = a - t;
  // At d = 0 the root term is 0.1 - 0.1, so this branch starts exactly at the knee, where the
  // straight part ends.
  return (std::sqrt(d / (32768.0 - t) + 0.01) - 0.1) * amount * 0.01 * 32700.0 + d * (100.0 - amount) * 0.01 + knee;
}

}  // namespace

TEST(Distortion, FactoryMakesTheFamilyWithTheDefaultsOfEachClass) {
  InstallAudioEffectTypes();
  struct Case {
    // The two ids differ only for 60, which answers as type 62.
    int32_t typeId, answeredType;
    float distortion, cutOff, volume, threshold;
  };
  const Case cases[] = {
      {60, 62, 0.0f, 1.0f, 0.0f, -20.0f},  {62, 62, 0.0f, 1.0f, 0.0f, -20.0f}, {63, 63, 2.5f, 1.0f, 0.0f, -20.0f},
      {64, 64, 5.0f, 1.0f, 0.0f, -20.0f},  {65, 65, 10.0f, 1.0f, -2.3f, -6.0f}, {66, 66, 4.0f, 1.0f, 0.0f, -80.0f},
      {67, 67, 2.5f, 0.5f, 0.0f, -20.0f},
  };
  for (const Case& c : cases) {
    EffectPtr e(CreateAudioEffect(c.typeId, nullptr, 0));
    ASSERT_NE(e, nullptr) << c.typeId;
    EXPECT_EQ(e->GetTypeId(), c.answeredType);
    const float expected[] = {c.distortion, c.cutOff, c.volume, c.threshold};
    for (int32_t id = 0; id < 4; ++id) EXPECT_FLOAT_EQ(e->GetParameterValueById(id), expected[id]) << c.typeId;
  }
  EffectPtr full(CreateAudioEffect(61, nullptr, 0));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->GetParameterCount(), 3);
  EXPECT_STREQ(full->GetParameterNameById(1), "threshold");
}

TEST(Distortion, DefaultsPassTheBlockUnchanged) {
  EffectPtr e = Started(new CDistortionNone, kAfxStereo16, {});
  EXPECT_FALSE(e->NeedsCalculation());
  std::vector<int16_t> data = {1000, -1000, 32767, -32768};
  const auto before = data;
  // A block that needs no calculation still counts as success, while a null buffer is refused
  // below.
  EXPECT_EQ(Process(e.get(), data), 0);
  EXPECT_EQ(data, before);
  EXPECT_EQ(e->UserSynchronCalc(nullptr, 8, nullptr), kAfxInvalidArgument);
}

// Volume alone scales every value, for mono blocks too (not only the first
// half of them).
TEST(Distortion, VolumeScalesEveryValueOfMonoAndStereoBlocks) {
  // The expected gain is 2 to the power of half the volume: -12.5 gives about 0.0131, so 20000
  // becomes 263.
  const double gain = std::pow(2.0, -6.25);
  for (int32_t format : {kAfxMonoFloat, kAfxStereoFloat}) {
    EffectPtr e = Started(new CDistortionEff, format, {0.0f, -20.0f, -12.5f});
    std::vector<float> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = 0.5f * std::sin(0.01f * i);
    const auto before = data;
    ASSERT_EQ(Process(e.get(), data), 0);
    for (size_t i = 0; i < data.size(); ++i) ASSERT_NEAR(data[i], before[i] * gain, 1e-6) << format << " " << i;
  }
  EffectPtr e = Started(new CDistortionEff, kAfxMono16, {0.0f, -20.0f, -12.5f});
  std::vector<int16_t> data(999, 20000);
  ASSERT_EQ(Process(e.get(), data), 0);
  for (int16_t v : data) ASSERT_EQ(v, std::lrint(20000 * gain));
}

TEST(Distortion, TheKneeCurveShapesSixteenBitAndFloatSamples) {
  struct Case {
    int16_t x;
    float amount, threshold;
  };
  const Case cases[] = {{32767, 10.0f, -6.0f}, {-32768, 10.0f, -6.0f}, {100, 10.0f, -6.0f},  {-100, 10.0f, -6.0f},
                        {4000, 2.5f, -20.0f},  {-4000, 2.5f, -20.0f},  {20000, 50.0f, -40.0f}, {0, 10.0f, -6.0f}};
  for (const Case& c : cases) {
    EffectPtr e = Started(new CDistortionEff, kAfxMono16, {c.amount, c.threshold, 0.0f});
    std::vector<int16_t> data(2, c.x);
    ASSERT_EQ(Process(e.get(), data), 0);
    // The magnitude is limited before the sign returns, so -32768 at amount 10 ends at -32767.
    // Fractions are cut towards zero.
    const double y = std::min(Curve(std::abs(c.x), c.amount, c.threshold), 32767.0);
    EXPECT_EQ(data[0], static_cast<int16_t>(std::trunc(c.x > 0 ? y : -y))) << c.x << " " << c.amount;
  }
  EffectPtr e = Started(new CDistortionEff, kAfxMonoFloat, {10.0f, -6.0f, 0.0f});
  std::vector<float> data = {0.0f, 0.25f, -0.25f, 1.0f};
  ASSERT_EQ(Process(e.get(), data), 0);
  EXPECT_EQ(data[0], 0.0f);
  EXPECT_NEAR(data[1], Curve(8192.0, 10.0, -6.0) / 32768.0, 1e-6);
  EXPECT_NEAR(data[2], -Curve(8192.0, 10.0, -6.0) / 32768.0, 1e-6);
  // Floats are not limited to full scale.
  EXPECT_NEAR(data[3], Curve(32768.0, 10.0, -6.0) / 32768.0, 1e-6);
}

// The resonator of a cut-off 0.5 sits at 1000 Hz with 125 Hz bandwidth; its
// impulse response (mono, one history) is the two-pole recurrence with RMS
// normalisation (scale 2).
TEST(Distortion, CutOffResonatorImpulseResponse) {
  EffectPtr e = Started(new CEasyDistortion, kAfxMono16, {0.0f, 0.5f, 0.0f, -20.0f});
  ASSERT_TRUE(e->NeedsCalculation());
  std::vector<int16_t> data(2000, 0);
  data[0] = 10000;
  ASSERT_EQ(Process(e.get(), data), 0);
  const distortion::ResonatorState r = static_cast<CEasyDistortion*>(e.get())->GetResonator();
  EXPECT_EQ(r.Centre, 1000.0f);
  EXPECT_EQ(r.Bandwidth, 125.0f);
  const double pi = 3.141592654, sr = 44100.0;
  const double c3 = std::exp(-2.0 * pi * 125.0 / sr);
  const double c2 = 4.0 * c3 / (1.0 + c3) * std::cos(2.0 * pi * 1000.0 / sr);
  // c1 is about 0.0267, so the click of 10000 starts the response at 266.
  const double c1 = std::sqrt((1.0 - c3) * ((1.0 + c3) * (1.0 + c3) - c2 * c2) / (1.0 + c3));
  double y1 = 0, y2 = 0;
  for (int32_t i = 0; i < 2000; ++i) {
    const double x = i == 0 ? 10000.0 : 0.0;
    double y = c1 * x + c2 * y1 - c3 * y2;
    // The history keeps the limited but untruncated value; only the stored sample loses its
    // fraction. Feeding back the truncated one would drift from the expected response.
    y = std::max(-32766.0, std::min(32766.0, y));
    y2 = y1;
    y1 = y;
    ASSERT_EQ(data[i], static_cast<int16_t>(std::trunc(y))) << i;
  }
}

TEST(Distortion, ACutOffChangeIsHeardOneBlockLater) {
  EffectPtr e = Started(new CEasyDistortion, kAfxStereo16, {0.0f, 1.0f, 0.0f, -20.0f});
  auto* easy = static_cast<CEasyDistortion*>(e.get());
  std::vector<int16_t> data(512, 1000);
  ASSERT_EQ(Process(e.get(), data), 0);
  EXPECT_EQ(data[100], 1000);  // cut off 1: no filter
  e->SetParameterValueById(1, 0.5f, true, false);
  ASSERT_EQ(Process(e.get(), data), 0);
  // The block right after the change still shows the 10000 Hz centre of cut-off 1; the next one
  // moves to 1000 Hz.
  EXPECT_EQ(easy->GetResonator().Centre, 10000.0f);
  ASSERT_EQ(Process(e.get(), data), 0);
  EXPECT_EQ(easy->GetResonator().Centre, 1000.0f);
}
