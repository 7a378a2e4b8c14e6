// The mixer's signal processors by their exact arithmetic: equaliser
// sections, resonator sweeps, distortion and the reverb network.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/output/MixerDsp.h"

namespace {

class MixerDspTest : public AudioEngineState {};

EqBand Band(std::initializer_list<std::pair<int32_t, float>> values) {
  EqBand band{};
  for (const auto& [slot, value] : values) band.eb_Values[slot] = value;
  return band;
}

TEST_F(MixerDspTest, SectionsOnAStepInput) {
  struct Case {
    const char* name;
    EqBand band;
    void (*run)(EqBand*, float*, int32_t, int32_t, int32_t);
    std::vector<float> want;  // left channel for a step of 1.0
  } cases[] = {
      // g 1, no allpass: c0 (x + ap) + c1 (x - ap) with c0 = c1 = 0.5 passes x.
      {"peaking identity", Band({{EQ_GAIN, 1}, {EQ_C0, 0.5f}, {EQ_C1, 0.5f}}), EqBandFloat, {1, 1, 1}},
      {"peaking gain", Band({{EQ_GAIN, 2}, {EQ_C0, 0.5f}, {EQ_C1, 0.5f}}), EqBandFloat, {2, 2, 2}},
      // Low shelf, a 0, h 1: y = 1.5 x + 0.5 x1.
      {"low shelf", Band({{EQ_GAIN, 1}, {EQ_K2, 1}}), LowShelfFloat, {1.5f, 2, 2}},
      // High shelf, a 0, h 1: y = 1.5 x - 0.5 x1.
      {"high shelf", Band({{EQ_GAIN, 1}, {EQ_K2, 1}}), HighShelfFloat, {1.5f, 1, 1}},
      // Biquad b0 1, b1 1, a1 0.5: w = x - 0.5 w1, y = w + w1.
      {"biquad", Band({{EQ_GAIN, 1}, {EQ_A, 1}, {EQ_C0, 0.5f}}), BiquadFloat, {1, 1.5f, 1.25f}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> stereo = {1, -1, 1, -1, 1, -1};
    c.run(&c.band, stereo.data(), 3, 2, 2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(c.want[i], stereo[2 * i]) << i;
      EXPECT_FLOAT_EQ(-c.want[i], stereo[2 * i + 1]) << i;
    }
    // One channel only: the right values stay.
    std::vector<float> mono = {1, 7, 1, 7};
    EqBand fresh = c.band;
    std::memset(fresh.eb_Values + EQ_X1_LEFT, 0, sizeof(float) * 8);
    c.run(&fresh, mono.data(), 2, 1, 2);
    EXPECT_EQ(7.0f, mono[1]);
  }
}

TEST_F(MixerDspTest, SixteenBitSectionsRoundClipAndCountPerChannel) {
  EqBand band = Band({{EQ_GAIN, 2}, {EQ_C0, 0.5f}, {EQ_C1, 0.5f}});
  int16_t samples[4] = {20000, 100, -3, -20000};
  EqBand16(&band, samples, 2, 2, 2);
  EXPECT_EQ((std::vector<int16_t>{32767, 200, -6, -32768}), std::vector<int16_t>(samples, samples + 4));
  EXPECT_EQ(1, ClipCountLeft);
  EXPECT_EQ(1, ClipCountRight);
  EqBand half = Band({{EQ_GAIN, 0.5f}});
  int16_t odd[2] = {3, -3};
  Biquad16(&half, odd, 1, 2, 2);  // 1.5 rounds to 2, -1.5 to -2
  EXPECT_EQ(2, odd[0]);
  EXPECT_EQ(-2, odd[1]);
}

TEST_F(MixerDspTest, BandListResetsAnInvalidStateAndSilentChannels) {
  const EqBandDescriptor descriptor{1.0f, 3};
  EqBand clean = Band({{EQ_GAIN, 1}, {EQ_K2, 0.3f}, {EQ_K1, -0.2f}, {EQ_C0, 0.7f}, {EQ_C1, 0.4f}});
  EqBand broken = clean;
  const uint32_t invalid = 0xFFC00000;
  std::memcpy(&broken.eb_Values[EQ_Y2_RIGHT], &invalid, sizeof invalid);
  EXPECT_TRUE(EqBandsHaveInvalidState(&broken, 1));
  std::vector<float> a = {0.5f, 0.25f, -0.5f, 0.125f, 0.3f, 0.1f};
  std::vector<float> b = a;
  ApplyEqBandsFloat(&clean, &descriptor, 1, a.data(), 3, 2, 2, 0.0);
  ApplyEqBandsFloat(&broken, &descriptor, 1, b.data(), 3, 2, 2, 0.0);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(EqBandsHaveInvalidState(&broken, 1));
  // A channel that comes out silent has its states cleared; an output gain
  // of 6.0206 dB doubles.
  EqBand fresh = Band({{EQ_GAIN, 1}, {EQ_K2, 0.3f}, {EQ_K1, -0.2f}, {EQ_C0, 0.7f}, {EQ_C1, 0.4f}});
  std::vector<float> quiet = {0.0f, 0.5f, 0.0f, 0.5f};
  ApplyEqBandsFloat(&fresh, &descriptor, 1, quiet.data(), 2, 2, 2, 20.0 * std::log10(2.0));
  EXPECT_EQ(0.0f, fresh.eb_Values[EQ_X1_LEFT]);
  EXPECT_EQ(0.0f, fresh.eb_Values[EQ_Y1_LEFT]);
  EXPECT_EQ(0.5f, fresh.eb_Values[EQ_X1_RIGHT]);
  EXPECT_EQ(0.0f, quiet[0]);
  // Right: ap = 0.15, y = 0.7 x 0.65 + 0.4 x 0.35; then ap = 0.08, y = 0.7 x 0.58 + 0.4 x 0.42.
  EXPECT_NEAR(2 * 0.595, quiet[1], 1e-5);
  EXPECT_NEAR(2 * 0.574, quiet[3], 1e-5);
  // A band of gain 0 is off.
  const EqBandDescriptor off{0.0f, 3};
  std::vector<float> kept = {0.5f, 0.5f};
  ApplyEqBandsFloat(&clean, &off, 1, kept.data(), 1, 2, 2, 0.0);
  EXPECT_EQ(0.5f, kept[0]);

  EqBand tiny{};
  tiny.eb_Values[EQ_X1_LEFT] = 1e-12f;
  tiny.eb_Values[EQ_X1_RIGHT] = 1e-12f;
  tiny.eb_Values[EQ_Y1_RIGHT] = 0.5f;
  ResetEqBands(&tiny, 1, 0x1);
  EXPECT_EQ(0.0f, tiny.eb_Values[EQ_X1_LEFT]);
  EXPECT_EQ(0.0f, tiny.eb_Values[EQ_X1_RIGHT]);  // flushed
  EXPECT_EQ(0.5f, tiny.eb_Values[EQ_Y1_RIGHT]);  // kept
}

TEST_F(MixerDspTest, ResonatorSweepSetsItsCoefficientsEveryHundredSamples) {
  struct Case {
    int32_t count;
    int64_t updates;
  } cases[] = {{250, 3}, {100, 1}, {101, 2}, {0, 0}};
  for (const Case& c : cases) {
    ResonatorState state{};
    std::vector<float> samples(static_cast<size_t>(2 * std::max(c.count, 1)), 0.25f);
    const int64_t before = ResonatorCoefficientUpdates();
    ResonatorSweepFloat(&state, samples.data(), c.count, 0, 16384, 2, 2, 44100);
    EXPECT_EQ(c.updates, ResonatorCoefficientUpdates() - before) << c.count;
  }
  // The design normalises the resonator's power gain: white noise keeps its
  // level, so its impulse response carries unit energy at any setting.
  const double settings[][3] = {{44100, 1000, 100}, {48000, 5000, 2500}, {44100, 200, 25}};
  for (const auto& setting : settings) {
    ResonatorState state{};
    SetResonatorCoefficients(&state, setting[0], setting[1], setting[2]);
    EXPECT_EQ(state.Centre, static_cast<float>(setting[1]));
    std::vector<float> impulse(200000, 0.0f);
    impulse[0] = 1.0f;
    ResonatorFloat(&state, impulse.data(), static_cast<int32_t>(impulse.size()), 1);
    double energy = 0;
    for (float v : impulse) energy += double{v} * v;
    EXPECT_NEAR(1.0, energy, 1e-5) << setting[1];
  }
  int16_t loud[3] = {32767, 32767, 32767};
  ResonatorState gain{};
  gain.B0 = 2.0;
  Resonator16(&gain, loud, 3, 1);
  EXPECT_EQ(32767, loud[0]);  // clipped symmetrically at 32767
  int16_t low[1] = {-32768};
  Resonator16(&gain, low, 1, 1);
  EXPECT_EQ(-32767, low[0]);
}

TEST_F(MixerDspTest, DistortionCurve) {
  std::vector<float> untouched = {0.3f, -0.7f};
  DistortionFloat(untouched.data(), 2, 0.0, -10.0, 1);
  EXPECT_EQ((std::vector<float>{0.3f, -0.7f}), untouched);
  // Drive 10, threshold -10 dB: below the knee T / D the value is multiplied
  // by D; above it the soft curve of the amount.
  const double t = std::pow(10.0, -0.5);
  const double knee = t / 10.0;
  std::vector<float> values = {0.01f, -0.5f, 0.0f};
  DistortionFloat(values.data(), 3, 1.0, -10.0, 1);
  EXPECT_FLOAT_EQ(0.1f, values[0]);
  const double above = (0.5 - knee) * 0.99 + t + (std::sqrt((0.5 - knee) / (1 - knee) + 0.01) - 0.1) * 0.01;
  EXPECT_FLOAT_EQ(static_cast<float>(-above), values[1]);
  EXPECT_FLOAT_EQ(0.0f, values[2]);
  int16_t loud[2] = {30000, -30000};
  Distortion16(loud, 2, 2.0, 0.0, 1);
  EXPECT_EQ(32767, loud[0]);
  EXPECT_EQ(-32767, loud[1]);
}

TEST_F(MixerDspTest, ReverbSetUpClampsItsTimes) {
  struct Case {
    float time, room;
    float wantTime, wantRoom;
    int32_t firstComb, allpass;
  } cases[] = {
      {1500, 20, 1500, 20, 882, 617},
      {5, 20, 20, 20, 882, 617},
      {20000, 80, 10000, 50, 2205, 1543},
      {1500, -3, 1500, 1, 44, 30},
  };
  for (const Case& c : cases) {
    ReverbState state{};
    state.rv_ReverbTimeMs = c.time;
    state.rv_RoomSizeMs = c.room;
    InitReverb(nullptr, &state);  // 44100 without a movie
    EXPECT_EQ(c.wantTime, state.rv_ReverbTimeMs);
    EXPECT_EQ(c.wantRoom, state.rv_RoomSizeMs);
    EXPECT_EQ(c.firstComb, state.rv_Length[0]);
    EXPECT_EQ(c.allpass, state.rv_Length[12]);
    EXPECT_EQ(c.allpass, state.rv_Length[15]);
    EXPECT_NEAR(std::pow(10.0, -3.0 * c.firstComb / (c.wantTime * 0.001 * 44100)), state.rv_CombGain[0], 1e-6);
    FreeReverb(&state);
  }
}

TEST_F(MixerDspTest, ReverbEchoesAfterItsFirstLineAndFallsSilentToExactZeros) {
  ReverbState state{};
  state.rv_ReverbTimeMs = 20;
  state.rv_RoomSizeMs = 20;
  state.rv_DampingFactor = 0.75f;
  InitReverb(nullptr, &state);
  std::vector<float> mono(2000, 0.0f);
  mono[0] = 1.0f;
  ReverbFloat(&state, 32767, mono.data(), 2000, 1, true);  // fully wet
  for (int i = 0; i < 882; ++i) ASSERT_EQ(0.0f, mono[i]) << i;
  EXPECT_FLOAT_EQ(1.0f / 6.0f, mono[882]);
  std::vector<float> silence(2 * 1024);
  for (int block = 0; block < 200; ++block) {
    std::fill(silence.begin(), silence.end(), 0.0f);
    ReverbFloat(&state, 32767, silence.data(), 2 * 1024, 2, false);
  }
  for (float v : silence) ASSERT_EQ(0.0f, v);
  for (int32_t i = 0; i < state.rv_MemoryLength; ++i) ASSERT_EQ(0.0f, state.rv_Memory[i]);
  // Dry at full wet level 0: the input passes.
  std::vector<float> dry = {0.5f, -0.5f};
  ReverbFloat(&state, 0, dry.data(), 2, 2, false);
  EXPECT_EQ((std::vector<float>{0.5f, -0.5f}), dry);
  FreeReverb(&state);
  std::vector<float> none = {0.5f};
  ReverbFloat(&state, 32767, none.data(), 1, 1, true);  // no memory: nothing
  EXPECT_EQ(0.5f, none[0]);
}

}  // namespace
