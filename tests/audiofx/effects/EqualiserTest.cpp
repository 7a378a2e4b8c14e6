// The equalisers and filters: the band coefficients (held to scipy's
// Butterworth sections and to the peak's centre gain), the parametric
// equaliser's presets and blocks, the parametric filter and its forms, the
// graphic equaliser's bands and the analyzer's levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/output/MixerDsp.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/Analyzer.h"
#include "audiofx/effects/GraphicEQ.h"
#include "audiofx/effects/ParamEQ.h"
#include "audiofx/effects/ParametricFilter.h"
#include "audiofx/kernels/ObjectEq.h"
#include "support/TestSupport.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Builds one band alone, the reference form used throughout these tests. The block starts zeroed,
// so the filter's running state begins at silence. EqBandParams takes its function last, while
// this helper takes it first.
EqBandBlock Block(int32_t function, float gain, float frequency, float quality, int32_t rate) {
  EqBandParams p{gain, frequency, quality, function};
  EqBandBlock block{};
  ComputeEqBandBlocksAt(&p, &block, 1, rate);
  return block;
}

// The steady-state gain of a band at a frequency: a long sine through the
// band's own kernel, its amplitude over the last cycles.
double GainAt(EqBandBlock block, int32_t function, double frequency, int32_t rate) {
  // Half a second of a sine of amplitude 1, so the peak measured at the end is the gain itself.
  // The block comes in by value, which keeps the state this run leaves behind out of the caller's
  // copy.
  const int32_t n = rate / 2;
  std::vector<float> x(n);
  for (int32_t i = 0; i < n; ++i) x[i] = static_cast<float>(std::sin(2 * kPi * frequency * i / rate));
  // The kernel has to match the function, because the slots of a block mean different things to
  // each of them. Both peak forms take the last branch.
  if (function == kEqLowPass || function == kEqHighPass)
    BiquadFloat(&block, x.data(), n, 1, 1);
  else if (function == kEqLowShelf)
    LowShelfFloat(&block, x.data(), n, 1, 1);
  else if (function == kEqHighShelf)
    HighShelfFloat(&block, x.data(), n, 1, 1);
  else
    EqBandFloat(&block, x.data(), n, 1, 1);
  // Only the second half is measured, after the filter's transient has died away. At 44100 Hz that
  // is 11025 samples, which still holds five full cycles of the lowest probe, 20 Hz.
  double peak = 0;
  for (int32_t i = n / 2; i < n; ++i) peak = std::max(peak, std::fabs(double{x[i]}));
  return peak;
}

// Brings an effect to where its blocks can be run: switched on, told its sample format through
// property 4, then started. The equaliser tests need the switch, as a new CParamEQ is off.
template <class Effect>
void Start(Effect& e, int32_t format) {
  e.SetEffectOn(true, true, false);
  e.SetProperty(4, format);
  e.ParameterChanged(-1);
  e.UserLocalPlayStart();
}

// Repeatable noise: the same seed gives the same samples on every run. The values are whole steps
// of 1/32768 between -10000 and 10000, a peak of about 0.305, so multiplying by 32768 gives back
// exact 16-bit integers.
std::vector<float> Noise(int32_t values, uint32_t seed) {
  std::vector<float> out(values);
  for (float& v : out) {
    seed = seed * 1103515245u + 12345u;
    // The shift leaves 24 bits, so the cast can't turn negative and the remainder stays within 0
    // to 20000 before 10000 is taken off.
    v = static_cast<float>(static_cast<int32_t>(seed >> 8) % 20001 - 10000) / 32768.0f;
  }
  return out;
}

}  // namespace

TEST(EqCoefficients, LowAndHighPassEqualScipysButterworthSections) {
  std::ifstream file(jxtest::Fixture("audiofx/butter2.txt"));
  ASSERT_TRUE(file) << "butter2.txt";
  std::string line;
  int cases = 0;
  while (std::getline(file, line)) {
    // A row holds the kind, the corner, the rate and then b0, b1, b2, a1 and a2; a0 is 1 and not
    // stored.
    std::istringstream in(line);
    std::string kind;
    double f, fs, want[5];
    in >> kind >> f >> fs >> want[0] >> want[1] >> want[2] >> want[3] >> want[4];
    // Any kind other than "lp" is run as a high-pass. The gain of 0 and quality of 1 are the same
    // for every row.
    const EqBandBlock b = Block(kind == "lp" ? kEqLowPass : kEqHighPass, 0.0f, static_cast<float>(f), 1.0f,
                                static_cast<int32_t>(fs));
    // Slot 3 is stepped over: the feedback pair sits in slots 4 and 5, so k == 3 below means a1
    // from slot 4.
    const float got[5] = {b.eb_Values[0], b.eb_Values[1], b.eb_Values[2], b.eb_Values[4], b.eb_Values[5]};
    // Within 1e-6, but for a1 at fs / 4: pi is the literal 3.14159 there,
    // which moves a1 by 1.6e-6 from 0.
    for (int k = 0; k < 5; ++k) {
      // The comparison is exact for whole frequencies, for example 4 * 11025 == 44100, so the
      // wider tolerance reaches a1 in quarter-rate rows and nothing else.
      const double tolerance = k == 3 && 4 * f == fs ? 2e-6 : 1e-6;
      EXPECT_NEAR(got[k], want[k], tolerance) << line << " coefficient " << k;
    }
    ++cases;
  }
  // The count catches an empty or shortened fixture, which would otherwise pass without comparing
  // anything.
  EXPECT_EQ(cases, 10);
}

// The response of a band's block, as the mixer's recurrences run it: the
// peak's all-pass mixed with its input, the shelves' first-order section.
double BlockResponse(const EqBandBlock& block, int32_t function, double frequency, int32_t rate) {
  const float* v = block.eb_Values;
  // With z on the unit circle the recurrence can be evaluated directly, without running samples
  // through it. The negative angle makes this the one-sample delay, so powers of z below count
  // delays.
  const std::complex<double> z = std::polar(1.0, -2 * kPi * frequency / rate);  // z^-1
  if (function == kEqPeak || function == kEqPeakTangent) {
    // The all-pass has magnitude 1 everywhere and only turns the phase: a is 1 at 0 Hz and at half
    // the rate, and -1 at the centre.
    const std::complex<double> a = (double{v[2]} + double{v[3]} * z + z * z) / (1.0 + double{v[3]} * z + double{v[2]} * z * z);
    // Where a is 1 the gain is 2 * v[0] * v[4], and where a is -1 it is 2 * v[0] * v[5]. So slot 4
    // sets the level far from the centre and slot 5 the level at it.
    return std::abs(double{v[0]} * (double{v[4]} * (1.0 + a) + double{v[5]} * (1.0 - a)));
  }
  const double a = v[1], h = v[2];
  // This is 1 + h/2 * (1 + A) for the low shelf and 1 + h/2 * (1 - A) for the high one, with A =
  // (a + z) / (1 + a * z), multiplied out over the common denominator. At 0 Hz A is 1, so the low
  // shelf gives v[0] * (1 + h) and the high shelf plain v[0].
  const double b0 = function == kEqLowShelf ? 1 + (1 + a) * h / 2 : 1 + h * (1 - a) / 2;
  const double b1 = function == kEqLowShelf ? a + (1 + a) * h / 2 : a + h * (a - 1) / 2;
  return std::abs(double{v[0]} * (b0 + b1 * z) / (1.0 + a * z));
}

// The peak and shelf bands against scipy's freqz of the same recurrences
// with coefficients the fixture's script computed from the stated formulas.
TEST(EqCoefficients, PeakAndShelfResponsesEqualScipysFreqz) {
  std::ifstream file(jxtest::Fixture("audiofx/eqresponse.txt"));
  ASSERT_TRUE(file) << "eqresponse.txt";
  std::string line;
  int cases = 0;
  while (std::getline(file, line)) {
    // The first five fields describe the band; the rest of the row is pairs of a probe frequency
    // and its expected gain, as many as the row holds. The function is stored as a number, so
    // renumbering the kEq constants would change what the rows mean.
    std::istringstream in(line);
    int32_t function, rate;
    float gain, frequency, quality;
    in >> function >> gain >> frequency >> quality >> rate;
    const EqBandBlock b = Block(function, gain, frequency, quality, rate);
    double probe, want;
    while (in >> probe >> want) EXPECT_NEAR(BlockResponse(b, function, probe, rate), want, 2e-4 * want) << line << " at " << probe;
    ++cases;
  }
  EXPECT_EQ(cases, 8);
}

TEST(EqCoefficients, APeakBandGivesItsGainAtTheCentreAndNoneFarAway) {
  // Boosts and cuts are both listed because they take different bandwidths.
  const struct {
    int32_t function;
    float gain;
  } cases[] = {{kEqPeak, 6}, {kEqPeak, -6}, {kEqPeak, 12}, {kEqPeakTangent, 6}, {kEqPeakTangent, -9}};
  for (const auto& c : cases) {
    const EqBandBlock b = Block(c.function, c.gain, 1000.0f, 1.0f, 44100);
    // The gains are in decibels of amplitude: 6 dB gives 1.995 and -6 dB gives 0.501. Dividing by
    // G makes the 1 percent tolerance relative, so it is as strict for a cut as for a boost.
    const double G = std::pow(10.0, c.gain / 20.0);
    EXPECT_NEAR(GainAt(b, c.function, 1000.0, 44100) / G, 1.0, 0.01) << c.function << " " << c.gain;
    EXPECT_NEAR(GainAt(b, c.function, 15000.0, 44100), 1.0, 0.05) << c.function << " " << c.gain;
  }
  // A gain of 0 dB takes the cut's bandwidth: 2 f / Q; a boost f / Q.
  EXPECT_FLOAT_EQ(EqBandwidth(0.0f, 1000.0f, 2.0f), 1000.0f);
  // The worked numbers: the cut above is 2 * 1000 / 2 = 1000 Hz wide, this boost 1000 / 2 = 500
  // Hz.
  EXPECT_FLOAT_EQ(EqBandwidth(3.0f, 1000.0f, 2.0f), 500.0f);
}

TEST(EqCoefficients, ShelvesTakeTheFixedInputFactorAndTheirGainBeyondTheCorner) {
  const EqBandBlock low = Block(kEqLowShelf, 6.0f, 200.0f, 1.0f, 44100);
  const EqBandBlock high = Block(kEqHighShelf, -6.0f, 5000.0f, 1.0f, 44100);
  // Slot 0 scales the whole band, so even the side a shelf leaves flat comes out at 0.9765625 and
  // not at 1. The gains expected below all carry that factor.
  EXPECT_FLOAT_EQ(low.eb_Values[0], 0.9765625f);
  EXPECT_FLOAT_EQ(high.eb_Values[0], 0.9765625f);
  // 20 Hz lies far below the 200 Hz corner, where the full 6 dB applies: 0.9765625 * 1.995 is
  // about 1.948. The next check, far above the corner, leaves the factor alone.
  EXPECT_NEAR(GainAt(low, kEqLowShelf, 20.0, 44100), 0.9765625 * std::pow(10.0, 6 / 20.0), 0.02);
  EXPECT_NEAR(GainAt(low, kEqLowShelf, 10000.0, 44100), 0.9765625, 0.02);
  // 18000 Hz is well above the 5000 Hz corner: 0.9765625 * 0.501 is about 0.489.
  EXPECT_NEAR(GainAt(high, kEqHighShelf, 18000.0, 44100), 0.9765625 * std::pow(10.0, -6 / 20.0), 0.02);
}

// Each low- or high-pass band has its own section, also when several are
// computed together, and more than five bands are computed in groups.
TEST(EqCoefficients, EveryBandOfAListKeepsItsOwnCoefficients) {
  std::vector<EqBandParams> params;
  // Passes of the same and of opposite kinds stand beside each other and apart, mixed with a peak
  // and a shelf, so a section shared or overwritten between bands shows up. Seven entries also
  // take the list past one group of five.
  const int32_t functions[] = {kEqLowPass, kEqLowPass, kEqHighPass, kEqPeak, kEqHighPass, kEqLowShelf, kEqLowPass};
  // The frequencies run from 300 to 2100 Hz, so no two bands may end with the same coefficients.
  for (int32_t i = 0; i < 7; ++i) params.push_back({3.0f, 300.0f * (i + 1), 1.0f, functions[i]});
  std::vector<EqBandBlock> together(7);
  ComputeEqBandBlocksAt(params.data(), together.data(), 7, 48000);
  for (int32_t i = 0; i < 7; ++i) {
    // The reference is the same band computed as a list of one, where no neighbour can disturb it.
    const EqBandBlock alone = Block(params[i].function, params[i].gain, params[i].frequency, 1.0f, 48000);
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(together[i].eb_Values[k], alone.eb_Values[k]) << i << " " << k;
  }
}

TEST(ParamEq, PresetsSetTheirBandsAndDefaults) {
  CParamEQ eq;
  EXPECT_EQ(eq.GetTypeId(), 102);
  EXPECT_FALSE(eq.IsEffectOn(false));
  int32_t bass = -1, mid = -1;
  // The presets are looked up by name, so their order in the list is free to change. An index
  // still at -1 stops the test before ApplyPreset is reached.
  for (int32_t i = 0; i < eq.GetPresetCount(); ++i) {
    const std::string name = eq.GetPresetName(i);
    if (name == "Bass Killer") bass = i;
    if (name == "Mid Boost") mid = i;
  }
  ASSERT_GE(bass, 0);
  ASSERT_GE(mid, 0);
  eq.ApplyPreset(bass, 0);
  // Ids 10 to 13 are the first band's gain, frequency, quality and function, the same band that
  // GetBandParams(0) returns below.
  const float want[4] = {-15, 200, 1, 5};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(eq.GetParameterValueById(10 + k), want[k]) << k;
  const EqBandParams low = eq.GetBandParams(0);
  EXPECT_EQ(low.function, kEqHighPass);
  EXPECT_FLOAT_EQ(low.frequency, 200);
  eq.ApplyPreset(mid, 0);
  EXPECT_FLOAT_EQ(eq.GetParameterValueById(30), 6);
  EXPECT_FLOAT_EQ(eq.GetParameterValueById(33), 0);  // FuncMid1's default
  EXPECT_FLOAT_EQ(eq.GetParameterValueById(43), 0);
}

// A parameter changed while playing is heard from the next block.
TEST(ParamEq, AChangeDuringPlaybackIsHeardAtTheNextBlock) {
  CParamEQ eq;
  Start(eq, kAfxStereoFloat);
  std::vector<float> quiet = Noise(2 * 4096, 7), before = quiet;
  // The size is given in bytes: 8192 floats, or 4096 stereo frames, make 32768.
  eq.UserSynchronCalc(reinterpret_cast<uint8_t*>(quiet.data()), static_cast<int32_t>(quiet.size() * 4), nullptr);
  EXPECT_EQ(quiet, before);  // every band at 0 dB: nothing changes
  // Id 13 is the first band's function and id 11 its frequency. Both are set between two blocks
  // without starting play again, which is the point of the test.
  eq.SetParameterValueById(13, kEqLowPass, true, true);
  eq.SetParameterValueById(11, 500, true, true);
  std::vector<float> block = Noise(2 * 4096, 9);
  double energyIn = 0, energyOut = 0;
  for (float v : block) energyIn += double{v} * v;
  eq.UserSynchronCalc(reinterpret_cast<uint8_t*>(block.data()), static_cast<int32_t>(block.size() * 4), nullptr);
  for (float v : block) energyOut += double{v} * v;
  // A 500 Hz low-pass keeps only a few percent of the energy of white noise, so a tenth leaves
  // ample room while still failing if the change is not heard.
  EXPECT_LT(energyOut, energyIn * 0.1);
}

// A mono block is filtered as mono: the same as the left channel of a
// stereo block of the same signal on both sides.
TEST(ParamEq, AMonoBlockAndAStereoBlockGiveTheSameLeftChannel) {
  for (const bool isFloat : {true, false}) {
    CParamEQ mono, stereo;
    Start(mono, isFloat ? kAfxMonoFloat : kAfxMono16);
    Start(stereo, isFloat ? kAfxStereoFloat : kAfxStereo16);
    for (CParamEQ* e : {&mono, &stereo}) {
      // Settings away from neutral make sure the block is really altered; the EXPECT_NE checks
      // below depend on that.
      e->SetParameterValueById(30, 9, true, true);
      e->SetParameterValueById(0, -3, true, true);
    }
    const std::vector<float> signal = Noise(2048, 3);
    if (isFloat) {
      std::vector<float> m = signal, s(2 * signal.size());
      for (size_t i = 0; i < signal.size(); ++i) s[2 * i] = s[2 * i + 1] = signal[i];
      mono.UserSynchronCalc(reinterpret_cast<uint8_t*>(m.data()), static_cast<int32_t>(m.size() * 4), nullptr);
      stereo.UserSynchronCalc(reinterpret_cast<uint8_t*>(s.data()), static_cast<int32_t>(s.size() * 4), nullptr);
      // The assertion ends the test at the first frame that differs instead of reporting up to
      // 2048 of them.
      for (size_t i = 0; i < signal.size(); ++i) ASSERT_FLOAT_EQ(m[i], s[2 * i]) << i;
      // Without this check, two effects that both left their block alone would count as equal.
      EXPECT_NE(m, signal);
    } else {
      std::vector<int16_t> m(signal.size()), s(2 * signal.size());
      // The noise is made of whole 1/32768 steps, so this conversion is exact and the integer
      // results can be compared without a tolerance.
      for (size_t i = 0; i < signal.size(); ++i) m[i] = s[2 * i] = s[2 * i + 1] = static_cast<int16_t>(signal[i] * 32768);
      const std::vector<int16_t> original = m;
      mono.UserSynchronCalc(reinterpret_cast<uint8_t*>(m.data()), static_cast<int32_t>(m.size() * 2), nullptr);
      stereo.UserSynchronCalc(reinterpret_cast<uint8_t*>(s.data()), static_cast<int32_t>(s.size() * 2), nullptr);
      for (size_t i = 0; i < signal.size(); ++i) ASSERT_EQ(m[i], s[2 * i]) << i;
      EXPECT_NE(m, original);
    }
  }
}

TEST(ParametricFilter, VolumeCutsCountThreeTimesAndANeutralBandIsLeftOut) {
  const struct {
    float volume, damping;
    double factor;
    bool needed;
  } cases[] = {{-6, 0, std::pow(10.0, -18 / 20.0), true},
               {6, 0, std::pow(10.0, 6 / 20.0), true},
               {0, 0, 1.0, false},
               {1, 0.05f, std::pow(10.0, 1 / 20.0), true}};
  // Id 3 is the volume and id 1 the damping. A volume of -6 acts as -18 dB, a factor of about
  // 0.126, while +6 counts once and gives about 1.995.
  for (const auto& c : cases) {
    CParametricEQ f(true);
    f.SetProperty(4, kAfxStereo16);
    f.SetParameterValueById(3, c.volume, true, true);
    f.SetParameterValueById(1, c.damping, true, true);
    EXPECT_NEAR(f.GetVolumeFactor(), c.factor, 1e-5) << c.volume;
    EXPECT_EQ(f.NeedsCalculation(), c.needed) << c.volume;
  }
  // A frequency value of 3 is 20 kHz, above fs / 8: the calibration is taken at 0 Hz.
  CParametricEQ top(true);
  // A frequency value v means 20 * 10^v Hz, so 3 gives 20000. At a rate of 44100, fs / 8 is 5512.5
  // Hz.
  top.SetParameterValueById(0, 3.0f, true, true);
  top.SetParameterValueById(1, 6.0f, true, true);
  EXPECT_NEAR(top.GetDesign().frequency, 20000.0f, 0.1f);
  EXPECT_GT(top.GetDesign().inputGain, 0.0f);
}

TEST(ParametricFilter, TheFormsStartOffWithTheirRangesAndTheWahsSecondControlMovesTheQuality) {
  InstallAudioEffectTypes();
  // The expected starting values of parameters 0, 1 and 2 for each type. The frequency is the
  // logarithmic value: 1 is 200 Hz, 2 is 2000 Hz and 2.8 about 12619 Hz.
  const struct {
    int32_t type;
    float frequency, damping, quality;
  } forms[] = {{120, 2, 0, 1}, {123, 2, 16, 1}, {124, 1, -16, 4}, {125, 2.8f, -16, 4}, {126, 2, 16, 2}, {127, 2.8f, 16, 2}};
  for (const auto& form : forms) {
    CAudioEffect* e = CreateAudioEffect(form.type, nullptr, 0);
    ASSERT_NE(e, nullptr) << form.type;
    // Type 120 reports itself as 122; the other forms keep the number they were created by.
    EXPECT_EQ(e->GetTypeId(), form.type == 120 ? 122 : form.type);
    EXPECT_FALSE(e->IsEffectOn(false)) << form.type;
    EXPECT_FLOAT_EQ(e->GetParameterValueById(0), form.frequency) << form.type;
    EXPECT_FLOAT_EQ(e->GetParameterValueById(1), form.damping) << form.type;
    EXPECT_FLOAT_EQ(e->GetParameterValueById(2), form.quality) << form.type;
    e->CloseEffect();
  }
  CAudioEffect* wah = CreateAudioEffect(123, nullptr, 0);
  ASSERT_NE(wah, nullptr);
  // The first entry returned is the id of the parameter the control moved, here 2, the quality.
  // The control itself still reads back as the 120 it was given.
  const int32_t* target = wah->SetEasyControl(1, 120.0f);
  EXPECT_EQ(target[0], 2);
  EXPECT_NEAR(wah->GetParameterValueById(2), 0.55f, 1e-6);
  EXPECT_FLOAT_EQ(wah->GetEasyControl(1), 120.0f);
  wah->CloseEffect();
}

TEST(GraphicEq, BandsSitAtTheirCentresAndOnlyTheBandsSetAreRun) {
  CGraphicEQ eq;
  EXPECT_EQ(eq.GetTypeId(), 101);
  const float centres[] = {60, 170, 310, 600, 800, 1000, 3000, 6000, 12000, 16000};
  for (int32_t i = 0; i < 10; ++i) {
    // The tolerance is relative because the centres span 60 to 16000 Hz.
    EXPECT_NEAR(eq.Band(i)->GetDesign().frequency, centres[i], centres[i] * 1e-5) << i;
    EXPECT_STREQ(eq.GetParameterNameById(i), ("eq band " + std::to_string(i)).c_str());
  }
  Start(eq, kAfxStereoFloat);
  EXPECT_FALSE(eq.NeedsCalculation());  // "None": every band flat
  // The equaliser's parameter id is the band's index, so id 9 sets the gain of the 16 kHz band.
  eq.SetParameterValueById(9, -12, true, true);
  EXPECT_TRUE(eq.NeedsCalculation());
  for (int32_t i = 0; i < 9; ++i) EXPECT_FALSE(eq.Band(i)->NeedsCalculation()) << i;
  EXPECT_FLOAT_EQ(eq.Band(9)->GetDesign().gain, -12);
  // Only band 9 runs: the block equals what band 9 alone makes of it.
  CParametricEQ alone(true);
  // The inverse of 20 * 10^v: 16000 * 0.05 is 800, whose logarithm is about 2.903.
  alone.SetParameterValueById(0, static_cast<float>(std::log10(16000 * 0.05)), false, false);
  alone.SetParameterValueById(1, -12, true, true);
  // Both filters must be designed for the same rate, or the exact comparison below would fail;
  // 44100 stands in when the equaliser reports none.
  alone.PrepareForPlay(eq.GetSampleRate() > 0 ? eq.GetSampleRate() : 44100);
  std::vector<float> a = Noise(2 * 2048, 5), b = a;
  eq.UserSynchronCalc(reinterpret_cast<uint8_t*>(a.data()), static_cast<int32_t>(a.size() * 4), nullptr);
  alone.ProcessBlock(reinterpret_cast<uint8_t*>(b.data()), static_cast<int32_t>(b.size() * 4), true, 2);
  EXPECT_EQ(a, b);
  // "Phone Simulation": the low and high bands cut, the middle raised.
  for (int32_t i = 0; i < eq.GetPresetCount(); ++i)
    if (std::string(eq.GetPresetName(i)) == "Phone Simulation") eq.ApplyPreset(i, 0);
  // A preset that was not found would leave band 0 flat and band 9 at the -12 set earlier, so
  // these checks also prove that the name exists.
  EXPECT_FLOAT_EQ(eq.Band(0)->GetDesign().gain, -12.5f);
  EXPECT_FLOAT_EQ(eq.Band(9)->GetDesign().gain, -12.5f);
  EXPECT_FLOAT_EQ(eq.Band(5)->GetDesign().gain, 5.8f);
}

// Pure tones at band centres fill their band; the others decay.
TEST(Analyzer, ATonesLevelShowsInItsBandAndTheRestDecay) {
  CAnalyzer analyzer;
  Start(analyzer, kAfxStereo16);
  // Plays one tone on both channels in blocks of 1024 frames, 4096 bytes each. The phase runs on
  // across the blocks of one call, so block edges add no clicks, and starts again at 0 with the
  // next call.
  auto play = [&](double frequency, double amplitude, int blocks) {
    for (int b = 0; b < blocks; ++b) {
      std::vector<int16_t> block(2 * 1024);
      for (int32_t i = 0; i < 1024; ++i)
        block[2 * i] = block[2 * i + 1] =
            static_cast<int16_t>(amplitude * std::sin(2 * kPi * frequency * (b * 1024 + i) / 44100.0));
      analyzer.UserSynchronCalc(reinterpret_cast<uint8_t*>(block.data()), 4096, nullptr);
    }
  };
  play(1000.0, 32000, 8);
  // Ids from 2 on are one set of ten band levels and ids from 12 on another. Band 5 is centred at
  // 1000 Hz and band 7 at 6000 Hz.
  const float band5 = analyzer.GetParameterValueById(2 + 5);
  EXPECT_GT(band5, -6.0f);
  // Bands next to the tone are left unchecked, since some of its energy may reach them.
  for (int32_t j : {0, 1, 8, 9}) EXPECT_LT(analyzer.GetParameterValueById(2 + j), band5 - 20) << j;
  // The level counts one above the peak, (32000 + 1) / 32768, which is about -0.2 dB.
  EXPECT_NEAR(analyzer.GetParameterValueById(0), 20 * std::log10(32001.0 / 32768), 0.2);
  play(6000.0, 32000, 8);
  EXPECT_GT(analyzer.GetParameterValueById(12 + 7), -10.0f);
  EXPECT_LT(analyzer.GetParameterValueById(12 + 5), band5 - 20);
  // Silence: the floors.
  play(0.0, 0, 40);
  // Forty blocks are nearly a second at 44100 Hz, enough for the levels to fall to their floors:
  // -82 dB for the overall level and -42 dB for a band.
  EXPECT_FLOAT_EQ(analyzer.GetParameterValueById(0), -82.0f);
  EXPECT_FLOAT_EQ(analyzer.GetParameterValueById(7), -42.0f);
  // The band levels are results, so setting one must not change what is read back.
  analyzer.SetParameterValueById(7, 3.0f, true, true);
  EXPECT_FLOAT_EQ(analyzer.GetParameterValueById(7), -42.0f);
}

TEST(ObjectEq, BandsAreComputedAtTheRateWithTheirGainAtTheCentre) {
  PlayListEntry object;
  std::memset(static_cast<void*>(&object), 0, sizeof object);
  // Each row is gain, frequency and quality. Two of the bands are flat on purpose: they have to be
  // computed as well.
  const float bands[3][3] = {{0, 100, 1}, {0, 1000, 1}, {6, 2000, 1}};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) object.ple_EqBands[k][j] = bands[k][j];
  object.ple_EqBlocks[0].eb_Values[EQ_X1_LEFT] = 0.25f;  // a running state survives
  UpdateLegacyObjectEqAt(&object, 44100);
  for (int k = 0; k < 3; ++k) EXPECT_GT(object.ple_EqBlocks[k].eb_Values[0], 0.0f) << k;  // every band computed
  EXPECT_FLOAT_EQ(object.ple_EqBlocks[0].eb_Values[EQ_X1_LEFT], 0.25f);
  EqBandBlock third = object.ple_EqBlocks[2];
  third.eb_Values[EQ_X1_LEFT] = 0;
  EXPECT_NEAR(GainAt(third, kEqPeak, 2000.0, 44100) / std::pow(10.0, 6 / 20.0), 1.0, 0.01);
  // The same band as the parametric equaliser's function 0 computes it.
  const EqBandBlock peq = Block(kEqPeak, 6, 2000, 1, 44100);
  // Slot 0, which scales the whole band, is not compared here; the gain at the centre checked
  // above covers its effect.
  for (int k = 1; k < 6; ++k) EXPECT_NEAR(object.ple_EqBlocks[2].eb_Values[k], peq.eb_Values[k], 1e-5) << k;
  // Without a rate nothing changes.
  PlayListEntry untouched = object;
  // The blocks are compared byte for byte, so a rate of 0 may alter neither the coefficients nor
  // the running state.
  UpdateLegacyObjectEqAt(&untouched, 0);
  EXPECT_EQ(std::memcmp(untouched.ple_EqBlocks, object.ple_EqBlocks, sizeof object.ple_EqBlocks), 0);
}

TEST(ObjectEq, TheComplexTransformGivesTheMagnitudesOfAReferenceDft) {
  constexpr int32_t n = 64;
  std::vector<float> re(n), im(n);
  std::vector<double> want(n);
  for (int32_t t = 0; t < n; ++t) {
    re[t] = static_cast<float>(std::sin(t * 0.7) + 0.3 * (t % 5));
    im[t] = static_cast<float>(std::cos(t * 1.3));
  }
  for (int32_t k = 0; k < n; ++k) {
    double sr = 0, si = 0;
    for (int32_t t = 0; t < n; ++t) {
      // A plain transform straight from the definition, 64 * 64 products, serves as the reference.
      // The two sums are the real and imaginary parts of (re + i im) * (cos a + i sin a).
      const double a = -2 * kPi * k * t / n;
      sr += re[t] * std::cos(a) - im[t] * std::sin(a);
      si += re[t] * std::sin(a) + im[t] * std::cos(a);
    }
    want[k] = std::hypot(sr, si) / n;
  }
  // The length is passed as a power of two, 6 for 64 points, so it has to change together with n.
  // The magnitudes come back in re, in order of k and divided by n.
  ComplexFftMagnitude(re.data(), im.data(), 6, kPi);
  for (int32_t k = 0; k < n; ++k) EXPECT_NEAR(re[k], want[k], 1e-5) << k;
}
