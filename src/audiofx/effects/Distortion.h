// The distortion effects: a waveshaper with a soft knee above a threshold
// and an output volume (type 61), and the "easy" forms (62 to 67) whose
// range is 0..10 and which add a resonant band-pass filter set by a
// "cut off" control (1 switches it off; 0.5 is 1 kHz with Q 8).
#pragma once

#include <cstdint>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audio/output/MixerDsp.h"

namespace distortion {

// The cut-off filter runs on the mixer's resonator record
// (audio/output/MixerDsp.h), with its coefficients and its reset.
using ::ResonatorState;
// `count` 16-bit values in place: interleaved pairs when `channels` is 2,
// one channel (the left history) otherwise.
void FilterResonator16(ResonatorState* state, int16_t* samples, int32_t count, int32_t channels);
// Coefficients from the cut-off in force during the previous block (Q14,
// 0..16384: 100 Hz .. 10 kHz, bandwidth centre / divisor), then the block.
void RunDistortionResonator(ResonatorState* state, int16_t* samples, int32_t count, int32_t channels,
                            int32_t prevCutQ14, int32_t cutQ14, double bandwidthDivisor, int32_t sampleRate);

}  // namespace distortion

class CDistortionEff : public CAudioEffect {
 public:
  // `declare`: register the three parameters of the full effect.
  explicit CDistortionEff(int32_t declare = 1);
  ~CDistortionEff() override = default;

  int32_t GetTypeId() override { return 61; }
  int32_t GetObjectSize() override { return sizeof(CDistortionEff); }
  int32_t ParameterChanged(int32_t id) override;
  bool NeedsCalculation() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  const int32_t* SetEasyControl(int32_t index, float value) override;
  float GetEasyControl(int32_t index) override;

  float GetGain() const { return m_Gain; }

 protected:
  static float GainOfVolume(float volumeDb);
  int32_t Waveshape(uint8_t* buffer, int32_t length);

  float m_Distortion = 0.0f;
  float m_Threshold = -20.0f;
  float m_Volume = 0.0f;
  float m_Gain = 1.0f;
  int32_t m_easyAnswer[2] = {-1, -1};
};

class CEasyDistortion : public CDistortionEff {
 public:
  // Defaults of parameters 0..3: distortion, cut off, volume, threshold.
  struct Defaults {
    float distortion, cutOff, volume, threshold;
  };
  static constexpr Defaults kNone = {0.0f, 1.0f, 0.0f, -20.0f};

  explicit CEasyDistortion(const Defaults& defaults = kNone);
  ~CEasyDistortion() override = default;

  int32_t GetObjectSize() override { return sizeof(CEasyDistortion); }
  int32_t ParameterChanged(int32_t id) override;
  bool NeedsCalculation() override;
  int32_t UserLocalPlayStart() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;

  distortion::ResonatorState GetResonator() const { return m_Resonator; }

 private:
  distortion::ResonatorState m_Resonator;
  float m_CutOff = 1.0f;
  float m_PrevCutOff = 1.0f;
};

// The preset forms: type 62 "no distortion" (also made for 60), 63 soft,
// 64 medium, 65 hard, 66 warm, 67 sweep.
class CDistortionPreset : public CEasyDistortion {
 public:
  CDistortionPreset(int32_t typeId, const Defaults& defaults);
  int32_t GetTypeId() override { return m_presetType; }
  int32_t GetObjectSize() override { return sizeof(CDistortionPreset); }

 private:
  int32_t m_presetType;
};

class CDistortionNone : public CDistortionPreset {
 public:
  CDistortionNone() : CDistortionPreset(62, {0.0f, 1.0f, 0.0f, -20.0f}) {}
};
class CDistortionSoft : public CDistortionPreset {
 public:
  CDistortionSoft() : CDistortionPreset(63, {2.5f, 1.0f, 0.0f, -20.0f}) {}
};
class CDistortionMedium : public CDistortionPreset {
 public:
  CDistortionMedium() : CDistortionPreset(64, {5.0f, 1.0f, 0.0f, -20.0f}) {}
};
class CDistortionHard : public CDistortionPreset {
 public:
  CDistortionHard() : CDistortionPreset(65, {10.0f, 1.0f, -2.3f, -6.0f}) {}
};
class CDistortionWarm : public CDistortionPreset {
 public:
  CDistortionWarm() : CDistortionPreset(66, {4.0f, 1.0f, 0.0f, -80.0f}) {}
};
class CDistortionSweep : public CDistortionPreset {
 public:
  CDistortionSweep() : CDistortionPreset(67, {2.5f, 0.5f, 0.0f, -20.0f}) {}
};

void InstallDistortionTypes();
