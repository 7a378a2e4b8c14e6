/*
 * Checks the reverb through its impulse response, its decay, and the agreement of its 16-bit and
 * float paths. Started builds an effect with a format, a rate of 44.1 kHz and five parameter
 * values, and Process runs a block through it in place. The effect keeps its delay lines between
 * calls, so a long signal may be fed in pieces, and each measurement starts with a new reverb. The
 * factory's preset forms and the case without any wet signal are tested as well.
 */
#include "audiofx/effects/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace {

// Ends each effect through CloseEffect in place of delete; unique_ptr skips the call for a null
// pointer.
struct Closer {
  void operator()(CAudioEffect* e) const { e->CloseEffect(); }
};
using ReverbPtr = std::unique_ptr<CReverb, Closer>;

// A reverb at 44.1 kHz with these values of parameters 0..4.
ReverbPtr Started(int32_t format, float first, float time, float wet, float cutoff, float fullDry = 0.0f) {
  ReverbPtr r(new CEasyReverb);
  r->SetEffectOn(true, true, false);
  r->SetProperty(4, format);
  r->SetProperty(1, 44100);
  const float values[] = {first, time, wet, cutoff, fullDry};
  for (int32_t id = 0; id < 5; ++id) r->SetParameterValueById(id, values[id], false, false);
  // Called once after all five values are stored, so that it works from the complete set.
  r->ParameterChanged(-1);
  return r;
}

template <class Sample>
int32_t Process(CAudioEffect* e, std::vector<Sample>& data) {
  // The size is passed in bytes, and the output replaces the input in the caller's vector.
  return e->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data()), static_cast<int32_t>(data.size() * sizeof(Sample)),
                             nullptr);
}

// The first arrivals of a stereo float impulse on one channel: the frames
// whose output is the plain first pass of one comb (wet 1, dry 0).
// Without damping (cut-off 1) a comb sends its input around once per length.
std::set<int32_t> FirstArrivals(int32_t channel) {
  ReverbPtr r = Started(kAfxStereoFloat, 10.0f, 1000.0f, 1.0f, 1.0f);
  std::vector<float> data(2 * 1000, 0.0f);
  data[channel] = 0.5f;
  EXPECT_EQ(Process(r.get(), data), 0);
  // The level of one undamped pass, about 0.0667 for the 0.5 impulse. Later trips round a comb are
  // scaled by its gain and miss the 1e-7 window, so a comb of 441 frames is not listed again at
  // 882.
  const double pass = 0.8 * 0.5 * 32768.0 * 0.16666667 / 32768.0;
  std::set<int32_t> frames;
  // 1000 frames are enough, as the longest comb has 953.
  for (int32_t f = 0; f < 1000; ++f)
    if (std::fabs(data[2 * f + channel] - pass) < 1e-7) frames.insert(f);
  return frames;
}

}  // namespace

TEST(Reverb, FactoryMakesTheReverbAndItsPresetForms) {
  InstallAudioEffectTypes();
  struct Case {
    int32_t typeId, answered;
    float first, time, wet, cutoff;
  };
  // The full reverb starts with its preset 1, "Medium".
  const Case cases[] = {{22, 22, 20, 1500, 0.5f, 0.75f},  {24, 24, 20, 1500, 0, 0.75f},  {25, 24, 20, 1500, 0.5f, 0.75f},
                        {28, 24, 50, 8000, 0.5f, 0.85f},  {30, 24, 14, 1300, 0.85f, 1.0f}};
  for (const Case& c : cases) {
    std::unique_ptr<CAudioEffect, Closer> e(CreateAudioEffect(c.typeId, nullptr, 0));
    ASSERT_NE(e, nullptr) << c.typeId;
    EXPECT_EQ(e->GetTypeId(), c.answered);
    EXPECT_EQ(e->GetParameterCount(), 11);
    const float expected[] = {c.first, c.time, c.wet, c.cutoff};
    for (int32_t id = 0; id < 4; ++id) EXPECT_FLOAT_EQ(e->GetParameterValueById(id), expected[id]) << c.typeId;
    // Loading the starting values must not mark a new effect as changed.
    EXPECT_FALSE(e->TestAndClearChanged(false, false)) << c.typeId;
  }
}

// With a wet level of 0 the effect asks for no calculation, and the samples stay as they are
// although the full dry mix is 1. A null block is still refused.
TEST(Reverb, NoneLeavesTheBlockUntouchedEvenWithFullDryMix) {
  ReverbPtr r = Started(kAfxStereo16, 20, 1500, 0.0f, 0.75f, 1.0f);
  EXPECT_FALSE(r->NeedsCalculation());
  std::vector<int16_t> data = {1000, -1000, 2000, -2000};
  const auto before = data;
  EXPECT_EQ(Process(r.get(), data), 0);
  EXPECT_EQ(data, before);
  EXPECT_EQ(r->UserSynchronCalc(nullptr, 8, nullptr), kAfxNoMemory);
}

// At 10 ms and 44.1 kHz the combs are 441, 500, 572, 595, 715, 786 frames
// (left) and 882, 953, 464, 476, 524, 643 (right), read off the impulse
// response; the all-passes (308) give the first echo of the first arrival.
TEST(Reverb, CombAndAllPassLengthsShowInTheImpulseResponse) {
  // The sets compare in ascending order, so the right channel's 882 and 953 come last here.
  EXPECT_EQ(FirstArrivals(0), (std::set<int32_t>{441, 500, 572, 595, 715, 786}));
  EXPECT_EQ(FirstArrivals(1), (std::set<int32_t>{464, 476, 524, 643, 882, 953}));
  ReverbPtr r = Started(kAfxStereoFloat, 10.0f, 1000.0f, 1.0f, 0.5f);
  std::vector<float> data(2 * 1000, 0.0f);
  data[0] = 0.5f;
  ASSERT_EQ(Process(r.get(), data), 0);
  // Frame 748 is exactly silent because no comb arrival falls on it and the first all-pass echo is
  // due one frame later.
  EXPECT_EQ(data[2 * 748], 0.0f);
  EXPECT_NE(data[2 * 749], 0.0f);  // 441 + 308
  for (int32_t line = 12; line < 16; ++line) EXPECT_EQ(r->GetLineLength(line), 308);
}

TEST(Reverb, CombGainsDecaySixtyDecibelsInTheReverbTime) {
  ReverbPtr shortest = Started(kAfxStereoFloat, 10.0f, 20.0f, 1.0f, 0.5f);
  // The gain is 10^(-3 * delay / time). Here 10 ms against 20 ms gives 10^-1.5, about 0.032;
  // against 10000 ms it is 10^-0.003, about 0.993.
  EXPECT_NEAR(shortest->GetCombGain(0), std::pow(10.0, -1.5), 1e-6);
  ReverbPtr longest = Started(kAfxStereoFloat, 10.0f, 10000.0f, 1.0f, 0.5f);
  EXPECT_NEAR(longest->GetCombGain(0), 0.993, 1e-3);
  // Heard: without damping the tail's level falls by 60 dB in T = 500 ms.
  ReverbPtr r = Started(kAfxStereoFloat, 20.0f, 500.0f, 1.0f, 1.0f);
  std::vector<float> data(2 * 44100, 0.0f);
  data[0] = data[1] = 0.9f;
  // One second goes through in blocks of 1024 frames. The last block has only 68, hence the
  // std::min.
  for (int32_t at = 0; at < 2 * 44100; at += 2 * 1024) {
    std::vector<float> block(data.begin() + at, data.begin() + std::min<int32_t>(2 * 44100, at + 2 * 1024));
    ASSERT_EQ(Process(r.get(), block), 0);
    std::copy(block.begin(), block.end(), data.begin() + at);
  }
  auto rms = [&](double from) {
    double sum = 0;
    // Both windows are 0.2 s long and start 0.5 s apart, exactly one reverb time, so their ratio
    // should be -60 dB. The later one ends at 0.95 s, inside the buffer.
    const int32_t a = static_cast<int32_t>(from * 44100), n = 8820;  // 0.2 s
    for (int32_t f = a; f < a + n; ++f) sum += data[2 * f] * data[2 * f];
    return std::sqrt(sum / n);
  };
  const double drop = 20.0 * std::log10(rms(0.75) / rms(0.25));
  EXPECT_NEAR(drop, -60.0, 3.0);
}

TEST(Reverb, SixteenBitAndFloatAgreeAndFullScaleSaturates) {
  ReverbPtr a = Started(kAfxStereo16, 15.0f, 800.0f, 0.6f, 0.7f);
  ReverbPtr b = Started(kAfxStereoFloat, 15.0f, 800.0f, 0.6f, 0.7f);
  std::vector<int16_t> shorts(2 * 4000);
  std::vector<float> floats(2 * 4000);
  for (size_t i = 0; i < shorts.size(); ++i) {
    // The two channels get opposite signs. The float input is made from the rounded 16-bit value,
    // so both reverbs receive the same signal.
    shorts[i] = static_cast<int16_t>(8000.0 * std::sin(0.013 * i) * (i % 2 ? 1 : -1));
    floats[i] = shorts[i] / 32768.0f;
  }
  ASSERT_EQ(Process(a.get(), shorts), 0);
  ASSERT_EQ(Process(b.get(), floats), 0);
  // The tolerance allows one 16-bit step for the rounding of the integer output.
  for (size_t i = 0; i < shorts.size(); ++i) ASSERT_NEAR(shorts[i], floats[i] * 32768.0f, 1.01) << i;

  ReverbPtr loud = Started(kAfxStereo16, 10.0f, 5000.0f, 1.0f, 0.5f, 1.0f);
  std::vector<int16_t> full(2 * 2000);
  // Whole frames alternate between the two 16-bit limits, with wet and full dry mix both at 1, to
  // drive the output to both ends of its range.
  for (size_t i = 0; i < full.size(); ++i) full[i] = (i / 2) % 2 ? -32768 : 32767;
  ASSERT_EQ(Process(loud.get(), full), 0);
  EXPECT_EQ(*std::max_element(full.begin(), full.end()), 32767);
  EXPECT_EQ(*std::min_element(full.begin(), full.end()), -32768);
  // Silence in, silence out: exactly zero.
  ReverbPtr quiet = Started(kAfxStereoFloat, 10.0f, 5000.0f, 1.0f, 0.5f);
  std::vector<float> silence(2 * 3000, 0.0f);
  ASSERT_EQ(Process(quiet.get(), silence), 0);
  for (float v : silence) ASSERT_EQ(v, 0.0f);
}
