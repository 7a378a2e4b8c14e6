// The easy controls that lay their 0..240 over one parameter's whole range,
// as the echo, distortion, reverb, enhancer and filter presets do. The range
// and value are the effect's own (the base class's table), not an override's.
#pragma once

#include "audiofx/audioeffect/AudioEffect.h"

inline void SetParameterFromEasyValue(CAudioEffect& effect, int32_t id, float value) {
  float minimum = 0.0f, maximum = 0.0f;
  effect.CAudioEffect::GetParameterRangeById(id, &minimum, &maximum, nullptr);
  effect.SetParameterValueById(id, minimum + (maximum - minimum) * value / 240.0f, true, true);
}

// 0 for an empty range.
inline float EasyValueOfParameter(CAudioEffect& effect, int32_t id) {
  float minimum = 0.0f, maximum = 0.0f;
  effect.CAudioEffect::GetParameterRangeById(id, &minimum, &maximum, nullptr);
  if (maximum <= minimum) return 0.0f;
  return (effect.CAudioEffect::GetParameterValueById(id) - minimum) * 240.0f / (maximum - minimum);
}
