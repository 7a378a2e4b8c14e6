/*
 * Keeps three views of one stereo volume in step: decibels, linear factors, and balance with
 * level. Both setters end in Recompute, which converts the changed view to decibels where needed
 * and derives the remaining views from there. The decibel values live in the base class, the other
 * views in members of this class. Internal updates call the base class setter directly with notify
 * off, so that they do not start another Recompute.
 */
#include "audiofx/audioeffect/VolumeEffect.h"

#include <algorithm>
#include <cmath>

#include "audiofx/audioeffect/EffectFactory.h"

namespace {

struct Range {
  float minimum, maximum, initial;
};
// Rows belong to ids 2 to 5 in order, so id - 2 is the index. The level limit 262140 is 4 * 65535,
// matching the factor limit of 4.
constexpr Range kOwn[4] = {{0.0f, 4.0f, 1.0f}, {0.0f, 4.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, {0.0f, 262140.0f, 65535.0f}};

// A factor of 0 or less gives minus infinity, which the callers clamp to -50 dB.
double DecibelsOf(double factor) {
  return factor > 0.0 ? 20.0 * std::log10(factor) : -HUGE_VAL;
}

CAudioEffect* MakeVolume(int32_t, const AudioEffectOwner*) { return new CVolume(1.0f, 1.0f); }

}  // namespace

CVolume::CVolume(float left, float right)
    : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(192);
  AddParameter(0, "vol left dB", -50.0f, 12.0f, 0.0f, 0);
  AddParameter(1, "vol right dB", -50.0f, 12.0f, 0.0f, 0);
  SetParameterValueById(2, left, true, true);
  SetParameterValueById(3, right, true, true);
  // Setting the two factors above marks the settings as changed and no longer default, so the
  // flags are put right only afterwards.
  ClearStateFlag(EFFECT_SETTINGS_CHANGED);
  SetStateFlag(EFFECT_DEFAULT);
}

int32_t CVolume::GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) {
  if (id >= 2 && id <= 5) {
    const Range& r = kOwn[id - 2];
    if (minimum) *minimum = r.minimum;
    if (maximum) *maximum = r.maximum;
    if (defaultValue) *defaultValue = r.initial;
    return 1;
  }
  return CAudioEffect::GetParameterRangeById(id, minimum, maximum, defaultValue);
}

float CVolume::GetParameterValueById(int32_t id) {
  switch (id) {
    case 2: return m_leftFactor;
    case 3: return m_rightFactor;
    case 4: return m_balance;
    case 5: return static_cast<float>(m_level);
    default: return CAudioEffect::GetParameterValueById(id);
  }
}

// Ids outside 2 to 5 are looked up among the base class parameters and set by index; an unknown id
// answers 0 and changes nothing. Ids 2 to 5 are clamped to their range whatever the clamp argument
// says.
int32_t CVolume::SetParameterValueById(int32_t id, float value, bool notify, bool clamp) {
  if (id < 2 || id > 5) {
    int32_t index = -1;
    for (int32_t i = 0; i < GetParameterCount(); ++i) {
      if (GetParameterIdByIndex(i) == id) index = i;
    }
    if (index < 0) return 0;
    return SetParameterValueByIndex(index, value, notify, clamp);
  }
  const Range& r = kOwn[id - 2];
  value = std::clamp(value, r.minimum, r.maximum);
  switch (id) {
    case 2: m_leftFactor = value; break;
    case 3: m_rightFactor = value; break;
    case 4: m_balance = value; break;
    default: m_level = static_cast<int32_t>(value); break;
  }
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  ClearStateFlag(EFFECT_DEFAULT);
  // Without notify only this one view changes, and the others keep their old values until a later
  // Recompute.
  if (notify) Recompute(id);
  return 1;
}

int32_t CVolume::SetParameterValueByIndex(int32_t index, float value, bool notify, bool clamp) {
  // Indexes 2 to 5 are also the ids of the values held here, and that branch of
  // SetParameterValueById does not come back to this method.
  if (index >= 2 && index <= 5) return SetParameterValueById(index, value, notify, clamp);
  float minimum = 0, maximum = 0;
  if (CAudioEffect::GetParameterRangeByIndex(index, &minimum, &maximum, nullptr)) {
    value = std::clamp(value, minimum, maximum);
  }
  const int32_t result = CAudioEffect::SetParameterValueByIndex(index, value, false, clamp);
  if (notify) Recompute(GetParameterIdByIndex(index));
  return result;
}

void CVolume::FromDecibels() {
  const double l = std::pow(10.0, 0.05 * CAudioEffect::GetParameterValueById(0));
  const double r = std::pow(10.0, 0.05 * CAudioEffect::GetParameterValueById(1));
  // The louder side sets the level and the difference gives the balance. Left 0 dB and right about
  // -6.02 dB are factors 1 and 0.5, so the balance is (0.5 - 1) / 1 = -0.5 and the level 65535. A
  // power of ten is above 0, so the division holds.
  const double m = l > r ? l : r;
  m_balance = static_cast<float>(std::clamp((r - l) / m, -1.0, 1.0));
  m_level = static_cast<int32_t>(std::clamp(m * 65535.0, 0.0, 262140.0));
}

// Only the side turned away from is lowered: level 65535 with balance -0.5 leaves left at 1 and
// sets right to 0.5, about -6.02 dB. The factors are then read back from the clamped decibels, so
// balance 1 gives a left factor of about 0.003 (-50 dB), not 0.
void CVolume::FromBalanceAndLevel() {
  const double g = m_level / 65535.0;
  double left = g, right = g;
  if (m_balance > 0) left = g * (1.0 - m_balance);
  if (m_balance < 0) right = g * (1.0 + m_balance);
  auto decibels = [](double gain) { return static_cast<float>(std::clamp(DecibelsOf(gain), -50.0, 12.0)); };
  CAudioEffect::SetParameterValueByIndex(0, decibels(left), false, false);
  CAudioEffect::SetParameterValueByIndex(1, decibels(right), false, false);
  m_leftFactor = static_cast<float>(std::pow(10.0, 0.05 * CAudioEffect::GetParameterValueById(0)));
  m_rightFactor = static_cast<float>(std::pow(10.0, 0.05 * CAudioEffect::GetParameterValueById(1)));
}

// A changed decibel value or factor first updates its counterpart on the same channel, then
// FromDecibels renews balance and level. A changed balance or level returns early, because
// FromDecibels would overwrite the value just set with a rounded one.
void CVolume::Recompute(int32_t changed) {
  auto decibels = [](double factor) { return static_cast<float>(std::clamp(DecibelsOf(factor), -50.0, 12.0)); };
  switch (changed) {
    case 0: m_leftFactor = static_cast<float>(std::pow(10.0, 0.05 * CAudioEffect::GetParameterValueById(0))); break;
    case 1: m_rightFactor = static_cast<float>(std::pow(10.0, 0.05 * CAudioEffect::GetParameterValueById(1))); break;
    case 2: CAudioEffect::SetParameterValueByIndex(0, decibels(m_leftFactor), false, false); break;
    case 3: CAudioEffect::SetParameterValueByIndex(1, decibels(m_rightFactor), false, false); break;
    case 4:
    case 5: FromBalanceAndLevel(); return;
    default: return;
  }
  FromDecibels();
}

void InstallVolumeEffectType() { RegisterAudioEffectType(192, {&MakeVolume, kPresetNone, false, nullptr}); }
