/*
 * Runs one second-order all-pass section mixed with its input, so that a single band is boosted or
 * cut, and then applies an output volume. Parameter changes become a design, the design becomes
 * coefficients in m_block, and the audio calls run that block over the samples in place.
 * m_filterLock guards the design, the block and the volume factor together. PrepareForPlay comes
 * before a play's first block, since it matches the design to the playing rate and clears the
 * filter's history.
 */
#include "audiofx/effects/ParametricFilter.h"

#include "audiofx/effects/EasyControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/output/MixerDsp.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/kernels/FftAccess.h"

namespace {

constexpr double kTwoPi = 6.28318;
constexpr int32_t kCalibrationLength = 512;

// The magnitudes |X(k)| / n of the frame's transform into its front.
void MagnitudeSpectrumInPlace(float* frame, int32_t n) {
  // The frame needs n + 2 floats, 514 for 512 samples, as n / 2 + 1 pairs are read. Entry k is
  // written only after pair k is read, so no unread pair is lost.
  RealFftForward(frame, n);
  for (int32_t k = 0; k <= n / 2; ++k)
    frame[k] = static_cast<float>(std::sqrt(double{frame[2 * k]} * frame[2 * k] + double{frame[2 * k + 1]} * frame[2 * k + 1]) / n);
}

// Each triple is minimum, maximum, default. The frequencies are exponents: a default of 2 means 20
// * 10^2 = 2000 Hz.
const CFilterPreset::Form kForms[] = {
    {122, {0.5f, 3, 2}, {-18, 18, 0}, {0.1f, 5, 1}, 1},   {123, {1, 2, 2}, {-18, 18, 16}, {0.1f, 1, 1}, 2},
    {124, {0.5f, 3, 1}, {-18, 18, -16}, {0.1f, 5, 4}, 1}, {125, {0.5f, 3, 2.8f}, {-18, 18, -16}, {0.1f, 5, 4}, 1},
    {126, {0.5f, 3, 2}, {-18, 18, 16}, {0.1f, 5, 2}, 1},  {127, {0.5f, 3, 2.8f}, {-18, 18, 16}, {0.1f, 5, 2}, 1},
};

}  // namespace

CParametricEQ::CParametricEQ(bool addParameters)
    : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(kTypeId);
  // A virtual call made here reaches only this class's version, so CFilterPreset passes false and
  // adds its own parameters once m_form is set.
  if (addParameters) UserAddParameters();
}

void CParametricEQ::AddFilterParameters(float frequencyMin, float frequencyMax, float frequencyDefault,
                                        float dampingMin, float dampingMax, float dampingDefault, float qualityMin,
                                        float qualityMax, float qualityDefault) {
  AddParameter(0, "frequency", frequencyMin, frequencyMax, frequencyDefault, 0);
  AddParameter(1, "damping", dampingMin, dampingMax, dampingDefault, 0);
  AddParameter(2, "quality", qualityMin, qualityMax, qualityDefault, 0);
  AddParameter(3, "volume", -12.5f, 12.5f, 0.0f, 0);
  ResetParameters();
  // The first design, also for a form that starts switched off.
  ParameterChanged(-1);
}

int32_t CParametricEQ::UserAddParameters() {
  AddFilterParameters(0.477f, 3.0f, 2.0f, -20.5f, 20.5f, 0.0f, 0.1f, 5.0f, 1.0f);
  return 0;
}

int32_t CParametricEQ::DesignRate() {
  const int32_t rate = GetSampleRate();
  return rate > 0 ? rate : 44100;
}

void CParametricEQ::CalibrateParametricEq(int32_t fs) {
  Design& d = m_design;
  const double G = std::pow(10.0, 0.05 * d.gain);
  d.inputGain = 1.0f;
  // With G the linear gain, the mix gives 2G / (G + 1) at the centre, where the all-pass inverts,
  // and 2 / (G + 1) far from it, a ratio of G. At 6.02 dB G is about 2, g about 1/3, and the input
  // gain measured below comes out near 1.5, which brings the far level back to 1.
  d.g = static_cast<float>(1.0 / (G + 1.0));
  d.c = static_cast<float>(-std::cos(kTwoPi * d.frequency / fs));
  d.r = static_cast<float>(std::exp(-kTwoPi * d.bandwidth / fs));
  // The impulse response of the section at unit gain, through the all-pass
  // step whose tiny outputs are cut to 0, mixed with its input.
  std::vector<float> frame(kCalibrationLength + 2, 0.0f);
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  const double c = d.c, r = d.r, g = d.g;
  for (int32_t n = 0; n < kCalibrationLength; ++n) {
    const double x = n == 0 ? 10000.0 : 0.0;
    const double w = x;
    double y = r * w + (1 + r) * c * x1 + x2 - (1 + r) * c * y1 - r * y2;
    x2 = x1;
    x1 = w;
    y2 = y1;
    // The cut value goes into y1 too, so the recursion ends in exact zeros instead of ever smaller
    // numbers.
    if (std::fabs(y) < 0.001) y = 0;
    y1 = y;
    frame[static_cast<size_t>(n)] = static_cast<float>((x - y) * (1 - g) + g * (x + y));
  }
  MagnitudeSpectrumInPlace(frame.data(), kCalibrationLength);
  // The level is read at the end of the spectrum away from the centre: bin 255, near half the
  // rate, or bin 0. At 44100 Hz the choice changes at 5512.5 Hz.
  const double N = fs / 8.0 > d.frequency ? frame[255] : frame[0];
  d.inputGain = N > 0 ? static_cast<float>(10000.0 / N / kCalibrationLength) : 0.0f;
  m_designRate = fs;
}

// The caller holds m_filterLock. Without clearState the history of both channels is kept, so a
// running sound goes on under the new coefficients.
void CParametricEQ::LoadParametricEqBlock(bool clearState) {
  float* v = m_block.eb_Values;
  v[0] = m_design.inputGain;
  v[1] = m_design.c;
  v[2] = m_design.r;
  v[4] = m_design.g;
  v[3] = m_design.c * (m_design.r + 1.0f);
  v[5] = 1.0f - m_design.g;
  if (clearState) std::fill(v + EQ_X1_LEFT, v + EQ_Y2_RIGHT + 1, 0.0f);
}

int32_t CParametricEQ::ParameterChanged(int32_t) {
  float minimum, maximum;
  for (int32_t id : {2, 3, 0, 1})
    if (!CAudioEffect::GetParameterRangeById(id, &minimum, &maximum, nullptr)) return 1;
  float v = CAudioEffect::GetParameterValueById(3);
  // A setting of -12.5 becomes -37.5 dB, a factor of about 0.013, while +12.5 gives about 4.2.
  if (v < 0) v *= 3;
  const float f0 = static_cast<float>(20.0 * std::pow(10.0, CAudioEffect::GetParameterValueById(0)));
  const float gain = CAudioEffect::GetParameterValueById(1);
  float quality = CAudioEffect::GetParameterValueById(2);
  if (!(quality > 0)) quality = 0.1f;
  float bandwidth = f0 / quality;
  // At 2000 Hz and quality 1 a boost gets a bandwidth of 2000 Hz, a cut or a flat setting 4000 Hz.
  if (gain <= 0) bandwidth *= 2;
  const int32_t rate = DesignRate();
  std::lock_guard<std::mutex> guard(m_filterLock);
  // Set before the early return, so a change of volume alone takes effect without a new
  // calibration.
  m_volumeFactor = static_cast<float>(std::pow(10.0, 0.05 * v));
  if (std::fabs(gain - m_applied.gain) < 1e-6f && std::fabs(f0 - m_applied.frequency) < 1e-6f &&
      std::fabs(bandwidth - m_applied.bandwidth) < 1e-6f && m_designRate == rate)
    return 1;
  m_design = Design{f0, bandwidth, gain, 0, 0, 0, 0};
  CalibrateParametricEq(rate);
  m_applied = m_design;
  LoadParametricEqBlock(false);
  return 1;
}

bool CParametricEQ::NeedsCalculation() {
  if (IsEffectBypassed(true) || !IsEffectOn(true)) return false;
  const float damping = CAudioEffect::GetParameterValueById(1);
  std::lock_guard<std::mutex> guard(m_filterLock);
  // The volume test can be exact because 0 dB gives 10^0 = 1.
  return !(damping >= -0.1f && damping <= 0.1f && m_volumeFactor == 1.0f);
}

void CParametricEQ::PrepareForPlay(int32_t sampleRate) {
  std::unique_lock<std::mutex> guard(m_filterLock);
  if (sampleRate > 0 && sampleRate != m_designRate) {
    // The design follows the rate it plays at.
    CalibrateParametricEq(sampleRate);
    m_applied = m_design;
  }
  LoadParametricEqBlock(true);
}

int32_t CParametricEQ::UserLocalPlayStart() {
  PrepareForPlay(DesignRate());
  return 0;
}

void CParametricEQ::UserReset() {
  std::lock_guard<std::mutex> guard(m_filterLock);
  // This zeroes the coefficients as well as the history; m_design stays, and PrepareForPlay loads
  // it again.
  m_block = EqBandBlock{};
}

void CParametricEQ::ProcessBlock(uint8_t* buffer, int32_t length, bool isFloat, int32_t channels) {
  if (!buffer || length <= 0) return;
  // Any channel count other than 2 runs as one channel. 4096 bytes of stereo float are 1024
  // samples in 512 frames: the filter counts frames, the volume samples.
  const int32_t stereo = channels == 2 ? 2 : 1;
  const int32_t samples = length / (isFloat ? 4 : 2);
  const int32_t frames = samples / stereo;
  const float damping = CAudioEffect::GetParameterValueById(1);
  std::lock_guard<std::mutex> guard(m_filterLock);
  const bool filter = !(damping >= -0.1f && damping <= 0.1f && m_volumeFactor == 1.0f) && !IsEffectBypassed(true);
  if (filter) {
    if (isFloat)
      EqBandFloat(&m_block, reinterpret_cast<float*>(buffer), frames, stereo, stereo);
    else
      EqBand16(&m_block, reinterpret_cast<int16_t*>(buffer), frames, stereo, stereo);
  }
  if (m_volumeFactor != 1.0f) {
    // Every sample of the block, mono or stereo.
    if (isFloat) {
      auto* s = reinterpret_cast<float*>(buffer);
      for (int32_t i = 0; i < samples; ++i) s[i] *= m_volumeFactor;
    } else {
      auto* s = reinterpret_cast<int16_t*>(buffer);
      for (int32_t i = 0; i < samples; ++i)
        s[i] = static_cast<int16_t>(std::clamp<long>(std::lrint(s[i] * m_volumeFactor), -32768, 32767));
    }
  }
}

int32_t CParametricEQ::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 2) return kAfxInvalidFormat;
  int32_t format = 1, channels = 2;
  GetProperty(3, &format);
  GetProperty(2, &channels);
  ProcessBlock(buffer, length, format == 2, channels);
  return 0;
}

CParametricEQ::Design CParametricEQ::GetDesign() {
  std::lock_guard<std::mutex> guard(m_filterLock);
  return m_design;
}

EqBandBlock CParametricEQ::GetBlock() {
  std::lock_guard<std::mutex> guard(m_filterLock);
  return m_block;
}

float CParametricEQ::GetVolumeFactor() {
  std::lock_guard<std::mutex> guard(m_filterLock);
  return m_volumeFactor;
}

CFilterPreset::CFilterPreset(const Form& form) : CParametricEQ(false), m_form(form) {
  SetTypeId(form.typeId);
  UserAddParameters();
  SetModeBits(AFX_MODE_OFF, true);
}

int32_t CFilterPreset::UserAddParameters() {
  AddFilterParameters(m_form.frequency[0], m_form.frequency[1], m_form.frequency[2], m_form.damping[0],
                      m_form.damping[1], m_form.damping[2], m_form.quality[0], m_form.quality[1], m_form.quality[2]);
  return 0;
}

// Returns the moved parameter's id, with -1 in unused places. The array is a member, so the next
// call overwrites it.
const int32_t* CFilterPreset::SetEasyControl(int32_t index, float value) {
  m_answer[0] = m_answer[1] = -1;
  if (index != 0 && index != 1) return m_answer;
  m_easy[index] = value;
  const int32_t target = index == 0 ? 0 : m_form.secondControl;
  m_answer[0] = target;
  SetParameterFromEasyValue(*this, target, value);
  return m_answer;
}

float CFilterPreset::GetEasyControl(int32_t index) {
  if (index != 0 && index != 1) return 0.0f;
  const int32_t target = index == 0 ? 0 : m_form.secondControl;
  float minimum = 0, maximum = 0;
  CAudioEffect::GetParameterRangeById(target, &minimum, &maximum, nullptr);
  if (maximum == minimum) return 0.0f;
  // Maps the range to 0 to 240: an exponent of 2 within 0.5 to 3 gives 1.5 * 240 / 2.5 = 144. The
  // small addition keeps truncation from losing a step when the float result falls just short.
  return std::trunc((GetParameterValueById(target) - minimum) * 240.0f / (maximum - minimum) + 1e-4f);
}

namespace {

CAudioEffect* MakeParametric(int32_t, const AudioEffectOwner*) { return new CParametricEQ(true); }
CAudioEffect* MakePreset(int32_t typeId, const AudioEffectOwner*) {
  // Type 120 has no row of its own and becomes 122, which is also the id the new object reports.
  if (typeId == 120) typeId = 122;
  for (const CFilterPreset::Form& form : kForms)
    if (form.typeId == typeId) return new CFilterPreset(form);
  return nullptr;
}

}  // namespace

void InstallParametricFilterTypes() {
  RegisterAudioEffectType(CParametricEQ::kTypeId, {&MakeParametric, kPresetDefault, false, nullptr});
  for (int32_t typeId = 120; typeId <= 127; ++typeId)
    if (typeId != CParametricEQ::kTypeId) RegisterAudioEffectType(typeId, {&MakePreset, kPresetDefault, false, nullptr});
}
