// The volume effect (type 192): the volume of a left and a right channel in
// three forms kept consistent whenever one is set: decibels per channel
// (parameters 0 and 1, the only ones stored), a linear factor per channel
// (2 and 3), and a balance (4) with a common level (5, 65535 = factor 1).
// It calculates nothing itself; its owner reads the values.
#pragma once

#include <cstdint>

#include "audiofx/audioeffect/AudioEffect.h"

class CVolume : public CAudioEffect {
 public:
  CVolume(float left = 1.0f, float right = 1.0f);
  int32_t GetObjectSize() override { return sizeof(CVolume); }
  int32_t GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) override;
  float GetParameterValueById(int32_t id) override;
  int32_t SetParameterValueById(int32_t id, float value, bool notify, bool clamp) override;
  int32_t SetParameterValueByIndex(int32_t index, float value, bool notify, bool clamp) override;

 private:
  void Recompute(int32_t changed);
  void FromDecibels();
  void FromBalanceAndLevel();

  float m_leftFactor = 1.0f;
  float m_rightFactor = 1.0f;
  float m_balance = 0.0f;
  int32_t m_level = 65535;
};

// Enters the volume effect's row in the factory.
void InstallVolumeEffectType();
