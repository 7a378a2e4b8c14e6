/*
 * Shapes PCM blocks in place, as 16-bit or float values, and in the easy classes passes the result
 * through a resonator while the cut-off is below 1. ParameterChanged copies the registered
 * parameters into members and derives the gain; Waveshape reads only those members, so they must
 * be refreshed after a parameter changes. CEasyDistortion reuses Waveshape and GainOfVolume but
 * registers its own parameters, so ids 1 and up mean something else there. Its filter history and
 * previous cut-off carry over from block to block until UserLocalPlayStart resets them.
 */
#include "audiofx/effects/Distortion.h"

#include "audiofx/effects/EasyControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace distortion {

namespace {

// The history keeps the clamped value with its fraction, while the caller gets it truncated
// towards zero. The limit of 32766 keeps the cast within int16_t and bounds what is fed back.
int16_t Step(const ResonatorState& s, double x, double& y1, double& y2) {
  const double y = std::clamp(s.B0 * x - s.C1 * y1 - s.C2 * y2, -32766.0, 32766.0);
  y2 = y1;
  y1 = y;
  return static_cast<int16_t>(std::trunc(y));
}

}  // namespace

void FilterResonator16(ResonatorState* state, int16_t* samples, int32_t count, int32_t channels) {
  if (!state || !samples) return;
  if (channels == 2) {
    // count is in values, not frames; an unpaired last value stays unfiltered.
    for (int32_t i = 0; i + 1 < count; i += 2) {
      samples[i] = Step(*state, samples[i], state->Y1Left, state->Y2Left);
      samples[i + 1] = Step(*state, samples[i + 1], state->Y1Right, state->Y2Right);
    }
  } else {
    for (int32_t i = 0; i < count; ++i) samples[i] = Step(*state, samples[i], state->Y1Left, state->Y2Left);
  }
}

void RunDistortionResonator(ResonatorState* state, int16_t* samples, int32_t count, int32_t channels,
                            int32_t prevCutQ14, int32_t /*cutQ14*/, double bandwidthDivisor, int32_t sampleRate) {
  if (count <= 0) return;
  const double v = prevCutQ14 * 0.00006103515625;
  // The cut-off is logarithmic over two decades: 8192 gives v = 0.5 and f = 1000 Hz, and a divisor
  // of 8 then gives a bandwidth of 125 Hz.
  const double f = std::pow(10.0, 2.0 * v + 2.0);
  const int32_t centre = static_cast<int32_t>(std::trunc(f));
  const int32_t bandwidth = static_cast<int32_t>(std::trunc(f / bandwidthDivisor));
  SetResonatorCoefficients(state, sampleRate, centre, bandwidth);
  FilterResonator16(state, samples, count, channels);
}

}  // namespace distortion

CDistortionEff::CDistortionEff(int32_t declare)
    : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(61);
  // CEasyDistortion passes 0 because it registers other parameters under the same ids and fills
  // the members itself.
  if (declare) {
    AddParameter(0, "distortion", 0.0f, 100.0f, 0.0f, 0);
    AddParameter(1, "threshold", -100.0f, 10.0f, -20.0f, 0);
    AddParameter(2, "volume", -12.5f, 12.5f, 0.0f, 0);
    ResetParameters();
    CDistortionEff::ParameterChanged(-1);
  }
}

// Doubles the gain every 6 units upwards but falls three times as fast below zero: +6 gives 2, -6
// becomes -18 and gives 0.125. Zero gives exactly 1, which NeedsCalculation and Waveshape compare
// against.
float CDistortionEff::GainOfVolume(float volumeDb) {
  const float v = volumeDb < 0.0f ? 3.0f * volumeDb : volumeDb;
  return std::pow(2.0f, v * 0.16666667f);
}

// Reloads everything whichever id changed, so the constructors can pass -1.
int32_t CDistortionEff::ParameterChanged(int32_t) {
  m_Distortion = CAudioEffect::GetParameterValueById(0);
  m_Threshold = CAudioEffect::GetParameterValueById(1);
  m_Volume = CAudioEffect::GetParameterValueById(2);
  m_Gain = GainOfVolume(m_Volume);
  return 1;
}

bool CDistortionEff::NeedsCalculation() {
  return (m_Distortion > 0.0f || m_Gain != 1.0f) && IsEffectOn(false) && !IsEffectBypassed(false);
}

int32_t CDistortionEff::Waveshape(uint8_t* buffer, int32_t length) {
  if (!buffer || length < 4) return kAfxInvalidArgument;
  int32_t format = 1;
  GetProperty(3, &format);
  const bool isFloat = format == 2;
  // Every value of the block, mono or stereo: the shaper has no memory.
  const int32_t count = isFloat ? length / 4 : length / 2;
  auto* floats = reinterpret_cast<float*>(buffer);
  auto* shorts = reinterpret_cast<int16_t*>(buffer);
  // Without distortion only the volume acts: 16-bit values saturate, floats may pass full scale.
  if (m_Distortion <= 0.0f) {
    if (m_Gain == 1.0f) return 0;
    for (int32_t i = 0; i < count; ++i) {
      if (isFloat) floats[i] *= m_Gain;
      else shorts[i] = static_cast<int16_t>(std::clamp(std::lrint(shorts[i] * m_Gain), -32768L, 32767L));
    }
    return 0;
  }
  const double a0 = std::pow(10.0, 0.2 * m_Distortion);
  const double b = std::pow(10.0, 0.05 * m_Threshold) * 32768.0;
  const double l = (100.0 - m_Distortion) * 0.01;
  const double k = m_Distortion * 0.01;
  // t is the input level at which the linear part, with slope a0, reaches the output level b.
  // Distortion 10 and threshold -20 give a0 = 100, b = 3276.8 and t = 32.768.
  const double t = b / a0;
  for (int32_t i = 0; i < count; ++i) {
    const double x = isFloat ? floats[i] * 32768.0 : shorts[i];
    const double s = x > 0.0 ? 1.0 : -1.0;
    const double a = std::fabs(x);
    double y;
    if (a < t) {
      y = a * a0;
    } else {
      const double d = a - t;
      // At d = 0 the root is 0.1 and cancels the -0.1, so y starts at b and joins the linear part
      // without a jump. Rising distortion moves weight from the straight term (l) to the root term
      // (k).
      y = (std::sqrt(d / (32768.0 - t) + 0.01) - 0.1) * k * 32700.0 + d * l + b;
    }
    y *= m_Gain;
    if (isFloat) {
      floats[i] = static_cast<float>(s * y * 0.000030517578125);
    } else {
      // The curve can pass full scale: with distortion 10 and threshold -20, an input of 32768
      // gives about 35698. y is a magnitude here, so one upper limit serves both signs.
      y = std::min(y, 32767.0);
      shorts[i] = static_cast<int16_t>(std::trunc(s * y));
    }
  }
  return 0;
}

int32_t CDistortionEff::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  return Waveshape(buffer, length);
}

// Controls 0 and 1 address the parameters with those ids, so control 1 moves the threshold here
// but the cut-off in CEasyDistortion. The returned array is a member that the next call
// overwrites; -1 in its first slot means the index was not handled.
const int32_t* CDistortionEff::SetEasyControl(int32_t index, float value) {
  m_easyAnswer[0] = m_easyAnswer[1] = -1;
  if (index == 0 || index == 1) {
    m_easyAnswer[0] = index;
    SetParameterFromEasyValue(*this, index, value);
  }
  return m_easyAnswer;
}

float CDistortionEff::GetEasyControl(int32_t index) {
  if (index != 0 && index != 1) return 0.0f;
  return std::trunc(EasyValueOfParameter(*this, index));
}

CEasyDistortion::CEasyDistortion(const Defaults& d) : CDistortionEff(0) {
  AddParameter(0, "distortion", 0.0f, 10.0f, d.distortion, 0);
  AddParameter(1, "cut off", 0.0f, 1.0f, d.cutOff, 0);
  AddParameter(2, "volume", -12.5f, 12.5f, d.volume, 0);
  AddParameter(3, "threshold", -100.0f, 10.0f, d.threshold, 0);
  ResetParameters();
  CEasyDistortion::ParameterChanged(-1);
  // Without this the first filtered block would use the member's initial 1.0, a 10 kHz centre,
  // instead of the default cut-off.
  m_PrevCutOff = m_CutOff;
}

int32_t CEasyDistortion::ParameterChanged(int32_t) {
  m_Distortion = CAudioEffect::GetParameterValueById(0);
  m_CutOff = CAudioEffect::GetParameterValueById(1);
  m_Volume = CAudioEffect::GetParameterValueById(2);
  m_Threshold = CAudioEffect::GetParameterValueById(3);
  m_Gain = GainOfVolume(m_Volume);
  return 1;
}

bool CEasyDistortion::NeedsCalculation() {
  return (m_Distortion > 0.0f || m_Gain != 1.0f || m_CutOff < 1.0f) && IsEffectOn(false) && !IsEffectBypassed(false);
}

int32_t CEasyDistortion::UserLocalPlayStart() {
  ResetResonator(&m_Resonator);
  m_PrevCutOff = m_CutOff;
  return 0;
}

int32_t CEasyDistortion::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 4) return kAfxInvalidArgument;
  const int32_t result = Waveshape(buffer, length);
  // The filter works on the shaped signal, so the order of the two stages matters.
  if (m_CutOff < 1.0f && result == 0) {
    int32_t sampleRate = 44100, format = 1, channels = 1;
    GetProperty(1, &sampleRate);
    GetProperty(3, &format);
    GetProperty(2, &channels);
    if (sampleRate <= 0) sampleRate = 44100;
    const int32_t previous = static_cast<int32_t>(std::trunc(m_PrevCutOff * 16384.0f));
    const int32_t current = static_cast<int32_t>(std::trunc(m_CutOff * 16384.0f));
    if (format == 2) {
      auto* floats = reinterpret_cast<float*>(buffer);
      const int32_t count = length / 4;
      // The resonator takes 16-bit values only, so float blocks go through a rounded and clipped
      // copy; with the filter on, float output stays within full scale.
      std::vector<int16_t> shorts(count);
      for (int32_t i = 0; i < count; ++i)
        shorts[i] = static_cast<int16_t>(std::clamp(std::lrint(floats[i] * 32768.0f), -32768L, 32767L));
      distortion::RunDistortionResonator(&m_Resonator, shorts.data(), count, channels, previous, current, 8.0,
                                         sampleRate);
      for (int32_t i = 0; i < count; ++i) floats[i] = shorts[i] / 32768.0f;
    } else {
      distortion::RunDistortionResonator(&m_Resonator, reinterpret_cast<int16_t*>(buffer), length / 2, channels,
                                         previous, current, 8.0, sampleRate);
    }
  }
  // Updated even when the filter was skipped, so after a move from 1 to 0.5 the first filtered
  // block still runs at 10 kHz and the next one at 1 kHz.
  m_PrevCutOff = m_CutOff;
  return result;
}

CDistortionPreset::CDistortionPreset(int32_t typeId, const Defaults& defaults)
    : CEasyDistortion(defaults), m_presetType(typeId) {
  SetTypeId(typeId);
}

namespace {

template <class T>
CAudioEffect* Make(int32_t, const AudioEffectOwner*) {
  return new T;
}

}  // namespace

void InstallDistortionTypes() {
  // No class of the family has presets: the parameters keep their defaults.
  RegisterAudioEffectType(61, {&Make<CDistortionEff>, kPresetNone, false, nullptr});
  // An effect made as type 60 reports 62, the id CDistortionNone passes to its base.
  RegisterAudioEffectType(60, {&Make<CDistortionNone>, kPresetNone, false, nullptr});
  RegisterAudioEffectType(62, {&Make<CDistortionNone>, kPresetNone, false, nullptr});
  RegisterAudioEffectType(63, {&Make<CDistortionSoft>, kPresetNone, false, nullptr});
  RegisterAudioEffectType(64, {&Make<CDistortionMedium>, kPresetNone, false, nullptr});
  RegisterAudioEffectType(65, {&Make<CDistortionHard>, kPresetNone, false, nullptr});
  RegisterAudioEffectType(66, {&Make<CDistortionWarm>, kPresetNone, false, nullptr});
  RegisterAudioEffectType(67, {&Make<CDistortionSweep>, kPresetNone, false, nullptr});
}
