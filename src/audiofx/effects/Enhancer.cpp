/*
 * Mixes each stereo channel with a signed share of the other, after per-channel gain and optional
 * channel copying, and then meters the result. ParameterChanged turns the parameters into cached
 * factors (width, two gains, copy mode), and UserSynchronCalc works from those, so a changed
 * parameter has no effect on the sound until ParameterChanged has run. After the mix the same
 * block feeds the phase display and the two level meters. The karaoke shares all of this code and
 * differs in its parameter ranges, defaults and starting preset. The easy controls map sliders of
 * 0 to 240 onto the width and onto both volumes together.
 */
#include "audiofx/effects/Enhancer.h"

#include "audiofx/effects/EasyControls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "core/samples/ProcessingFlag.h"

namespace {

// The six values stand in the order enhance, left vol, right volume, left invert, right invert,
// LRcopy.
struct PresetRow {
  const char* name;
  float values[6];
};
// Index of "__Karaoke" in kPresets, counted from 0. Inserting or moving a row above it means
// changing this number as well.
constexpr int32_t kKaraokePreset = 8;
constexpr PresetRow kPresets[] = {
    {"None", {100, 0, 0, 0, 0, 0}},       {"Wide", {140, 0, 0, 0, 0, 0}},        {"Narrow", {50, 0, 0, 0, 0, 0}},
    {"Left loud", {100, 6, 0, 0, 0, 0}},  {"Right loud", {100, 0, 6, 0, 0, 0}},  {"Left quiet", {100, -6, 0, 0, 0, 0}},
    {"Right quiet", {100, 0, -6, 0, 0, 0}}, {"Mono", {0, 0, 0, 0, 0, 0}},         {"__Karaoke", {200, 0, 0, 0, 0, 0}},
};

// Converts dB to a linear factor, where the lowest value of the range means silence and not a very
// small gain. With a minimum of -100, 6 dB gives about 1.995, -6 dB about 0.501 and -100 dB
// exactly 0. Inversion is carried as a negative sign, so the mixing loop needs no separate step
// for it.
float ChannelGain(float db, float minimum, bool invert) {
  const float g = db > minimum ? std::pow(10.0f, 0.05f * db) : 0.0f;
  return invert ? -g : g;
}

}  // namespace

CEnhancer::CEnhancer(int32_t declare)
    : CAudioEffect(AFX_MODE_OFF,
                   AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_FORCE_STEREO_CALC) {
  SetTypeId(171);
  if (declare) {
    AddParameter(0, "enhance", 0.0f, 200.0f, 100.0f, 0);
    AddParameter(1, "left vol", -100.0f, 6.0f, 0.0f, 0);
    AddParameter(2, "right volume", -100.0f, 6.0f, 0.0f, 0);
    AddParameter(3, "left invert", 0.0f, 1.0f, 0.0f, 0);
    AddParameter(4, "right invert", 0.0f, 1.0f, 0.0f, 0);
    AddParameter(5, "LRcopy", 0.0f, 3.0f, 0.0f, 0);
    AddParameter(7, "VolMeterOutL", -100.0f, 10.0f, -100.0f, 1);
    AddParameter(8, "VolMeterOutR", -100.0f, 10.0f, -100.0f, 1);
    ResetParameters();
    CEnhancer::ParameterChanged(-1);
  }
  // Added in both cases, so the karaoke has the same list and kKaraokePreset is a valid index
  // there too.
  for (const PresetRow& p : kPresets) AddPresetInOrder(p.name, p.values, 6);
}

// Passing 0 keeps the base class from declaring its parameters, which leaves room for narrower
// volume ranges and a default width of 200. The cached factors are derived again at the end,
// because the base constructor did not do it.
CKaraoke::CKaraoke() : CEnhancer(0) {
  SetTypeId(172);
  AddParameter(0, "enhance", 0.0f, 200.0f, 200.0f, 0);
  AddParameter(1, "left vol", -50.0f, 6.0f, 0.0f, 0);
  AddParameter(2, "right volume", -50.0f, 6.0f, 0.0f, 0);
  ResetParameters();
  ParameterChanged(-1);
}

int32_t CEnhancer::InitGraphicContext(void*) {
  AddGraphicDataRequest(0, 1, kScopeBytes);
  return 0;
}

// Recomputes every cached factor whichever id changed. Returns 1 if the ranges of parameters 0, 1
// and 2 were all found and the width range is not empty, else 0.
int32_t CEnhancer::ParameterChanged(int32_t) {
  float minimum = 0.0f, maximum = 0.0f;
  bool ranges = true;
  ranges &= CAudioEffect::GetParameterRangeById(1, &minimum, &maximum, nullptr) != 0;
  // Missing parameters (the karaoke has no invert or copy) read as -1.
  m_GainLeft = ChannelGain(CAudioEffect::GetParameterValueById(1), minimum,
                           CAudioEffect::GetParameterValueById(3) > 0.5f);
  ranges &= CAudioEffect::GetParameterRangeById(2, &minimum, &maximum, nullptr) != 0;
  m_GainRight = ChannelGain(CAudioEffect::GetParameterValueById(2), minimum,
                            CAudioEffect::GetParameterValueById(4) > 0.5f);
  // Maps the enhance range onto -1..1 and leaves 0, which is no mixing, if there is no usable
  // range. With 0..200, a value of 0 gives -1, 100 gives 0, 140 gives 0.4 and 200 gives 1.
  m_Width = 0.0f;
  if (CAudioEffect::GetParameterRangeById(0, &minimum, &maximum, nullptr) != 0 && maximum > minimum)
    m_Width = 2.0f * CAudioEffect::GetParameterValueById(0) / (maximum - minimum) - 1.0f;
  else
    ranges = false;
  const float copy = CAudioEffect::GetParameterValueById(5);
  // Rounds to the nearest mode, so 1.4 becomes 1 and 1.5 becomes 2. A missing parameter, read as
  // -1, means no copying.
  m_CopyMode = copy >= 0.0f ? std::clamp(static_cast<int32_t>(std::trunc(copy + 0.5f)), 0, 3) : 0;
  return ranges ? 1 : 0;
}

bool CEnhancer::NeedsCalculation() {
  // The exact comparisons work because the neutral settings give exact results: 2 * 100 / 200 - 1
  // is 0 and 10 to the power 0 is 1. An inverted channel at 0 dB has gain -1 and so still counts
  // as work.
  if (m_Width == 0.0f && m_GainLeft == 1.0f && m_GainRight == 1.0f && m_CopyMode == 0) return false;
  return IsEffectOn(false) && !IsEffectBypassed(false);
}

int32_t CEnhancer::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 4) return kAfxNoMemory;
  int32_t channels = 1, format = 1;
  GetProperty(2, &channels);
  GetProperty(3, &format);
  if (channels != 2) return kAfxNoMemory;
  // A neutral, bypassed or switched-off effect leaves here, so the phase display and the meters
  // are not updated either.
  if (!NeedsCalculation()) return 0;
  const bool isFloat = format == 2;
  const int32_t frames = length / (isFloat ? 8 : 4);
  // The sign is flipped so that narrowing adds the other channel and widening subtracts it. The
  // factor n adjusts the level to match: at enhance 0, w is 1 and both outputs are (l + r) *
  // 0.667; at 200, w is -1 and the left output is (l - r) * 1.333, which is 0 for equal channels.
  const float w = -m_Width;
  const float n = 1.0f - w * 0.33333334f;
  auto* floats = reinterpret_cast<float*>(buffer);
  auto* shorts = reinterpret_cast<int16_t*>(buffer);
  float peaks[2] = {0.0f, 0.0f};
  // The flag is read for each frame. Once it is cleared the loop ends and the remaining frames
  // keep their input values.
  for (int32_t i = 0; i < frames && ProcessingEnabledFlag.load(std::memory_order_relaxed); ++i) {
    float inL, inR;
    if (isFloat) {
      inL = floats[2 * i];
      inR = floats[2 * i + 1];
    } else {
      inL = shorts[2 * i];
      inR = shorts[2 * i + 1];
    }
    // 16-bit input is cut to whole sample values after the gain, before the two channels are
    // mixed. Float input keeps its fraction.
    auto scale = [isFloat](float gain, float x) { return isFloat ? gain * x : std::trunc(gain * x); };
    float l = scale(m_GainLeft, inL), r = scale(m_GainRight, inR);
    // Copying replaces the source of a channel but keeps the gain and inversion of the channel
    // written to. Mode 1 puts left on both sides, mode 2 puts right on both, and mode 3 swaps
    // them.
    if (m_CopyMode == 1) r = scale(m_GainRight, inL);
    if (m_CopyMode == 2) l = scale(m_GainLeft, inR);
    if (m_CopyMode == 3) {
      l = scale(m_GainLeft, inR);
      r = scale(m_GainRight, inL);
    }
    const float outL = (l + w * r) * n, outR = (r + w * l) * n;
    if (isFloat) {
      floats[2 * i] = outL;
      floats[2 * i + 1] = outR;
    } else {
      // Clamped before the cast, since the mix can exceed 16 bits: l = 30000 and r = -30000 at
      // full width give 80000.
      shorts[2 * i] = static_cast<int16_t>(std::trunc(std::clamp(outL, -32735.0f, 32735.0f)));
      shorts[2 * i + 1] = static_cast<int16_t>(std::trunc(std::clamp(outR, -32735.0f, 32735.0f)));
    }
  }
  if (IsGraphicDataActive(0)) {
    int32_t size = 0;
    if (uint8_t* scope = GetGraphicDataBuffer(0, 0, &size); scope && size > 0) {
      if (!isFloat) {
        // The display buffer may be longer than the block. Its rest is zeroed so that no points of
        // an earlier block stay visible.
        const int32_t bytes = std::min(size, length);
        std::memcpy(scope, buffer, bytes);
        if (bytes < size) std::memset(scope + bytes, 0, size - bytes);
      } else {
        auto* out = reinterpret_cast<int16_t*>(scope);
        const int32_t pairs = std::min(size / 4, frames);
        for (int32_t i = 0; i < pairs; ++i) {
          out[2 * i] = static_cast<int16_t>(std::clamp(std::trunc(floats[2 * i] * 32768.0f), -32768.0f, 32767.0f));
          out[2 * i + 1] =
              static_cast<int16_t>(std::clamp(std::trunc(floats[2 * i + 1] * 32768.0f), -32768.0f, 32767.0f));
        }
        if (pairs * 4 < size) std::memset(scope + pairs * 4, 0, size - pairs * 4);
      }
    }
  }
  for (int32_t i = 0; i < frames; ++i) {
    for (int32_t c = 0; c < 2; ++c)
      peaks[c] = std::max(peaks[c], std::fabs(isFloat ? floats[2 * i + c] : shorts[2 * i + c]));
  }
  for (int32_t c = 0; c < 2; ++c) {
    float peak = peaks[c];
    // Brings float peaks to the 16-bit scale used below, with values within 0.001 of full scale
    // set to 32763.
    if (isFloat) peak = (peak > 0.999f && peak < 1.001f) ? 32763.0f : std::trunc(peak * 32767.0f);
    // Adding 1 keeps the logarithm finite for silence: a peak of 0 reads about -90.3 dB, and 16383
    // reads about -6 dB.
    SetParameterValueById(7 + c, 20.0f * std::log10((peak + 1.0f) / 32768.0f), true, true);
  }
  return 0;
}

// Plots the channel difference across and the sum upwards around the centre, so equal channels
// form a vertical line and opposite ones a horizontal line. `samples` must hold kScopeBytes bytes
// of 16-bit stereo frames.
int32_t CEnhancer::DrawGraphicContext(int32_t a, void* dc, const void* rect, void* samples) {
  if (!a || !rect || !samples) return kAfxInvalidArgument;
  const auto* r = static_cast<const int16_t*>(rect);
  const int32_t left = r[0], top = r[1], right = r[2], bottom = r[3];
  int32_t sx = 1, sy = 1, cx = 0, cy = 0;
  if (bottom > top && right > left) {
    const int32_t halfHeight = std::max((bottom - top) / 2, 1);
    const int32_t halfWidth = std::max((right - left) / 2, 1);
    // Sample units per pixel. For a rectangle 200 high this is 65536 / 100 = 655, so a sum of
    // 32767 lies 50 pixels above the centre. With 16-bit edges the half sizes stay below 32768, so
    // the divisor cannot become 0.
    sy = 65536 / halfHeight;
    cy = top + halfHeight;
    sx = 65536 / halfWidth;
    cx = left + halfWidth;
  }
  HDC hdc = static_cast<HDC>(dc);
  HPEN grey = ::CreatePen(PS_SOLID, 1, 0xC0C0C0);
  HPEN scope = ::CreatePen(PS_SOLID, 1, m_ScopeColour);
  HPEN dark = ::CreatePen(PS_SOLID, 1, 0x0A288C);
  HGDIOBJ old = ::SelectObject(hdc, grey);
  ::SelectObject(hdc, scope);
  ::SelectObject(hdc, dark);
  const auto* frames = static_cast<const int16_t*>(samples);
  for (int32_t i = 0; i < kScopeBytes / 4; ++i) {
    const int32_t l = frames[2 * i], rr = frames[2 * i + 1];
    ::SetPixel(hdc, cx + (rr - l) / sx, cy - (l + rr) / sy, m_ScopeColour);
  }
  ::SelectObject(hdc, old);
  ::DeleteObject(grey);
  ::DeleteObject(scope);
  ::DeleteObject(dark);
  return kAfxNoMemory;
}

// The common part of both volume ranges, held within -12..6 dB, so that the slider has useful
// travel.
void CEnhancer::LevelRange(float* lo, float* hi) {
  float min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  CAudioEffect::GetParameterRangeById(1, &min1, &max1, nullptr);
  CAudioEffect::GetParameterRangeById(2, &min2, &max2, nullptr);
  *lo = std::max({-12.0f, min1, min2});
  *hi = std::min({6.0f, max1, max2});
}

const int32_t* CEnhancer::SetEasyControl(int32_t index, float value) {
  m_easyAnswer[0] = m_easyAnswer[1] = m_easyAnswer[2] = -1;
  if (index == 0) {
    SetParameterFromEasyValue(*this, 0, value);
    m_easyAnswer[0] = 0;
  } else if (index == 1) {
    float lo = 0.0f, hi = 0.0f;
    LevelRange(&lo, &hi);
    const float g = lo + (hi - lo) * value / 240.0f;
    const float left = CAudioEffect::GetParameterValueById(1), right = CAudioEffect::GetParameterValueById(2);
    // Both volumes move by the same amount, with the louder one landing on the target, which keeps
    // the balance. For left 0 and right -6, a slider value of 80 gives a target of -6 and a shift
    // of -6, so they become -6 and -12.
    const float shift = g - std::max(left, right);
    SetParameterValueById(1, left + shift, true, true);
    SetParameterValueById(2, right + shift, true, true);
    m_easyAnswer[0] = 1;
    m_easyAnswer[1] = 2;
  }
  // Lists the ids of the parameters that were set, ended by -1. The array belongs to the object
  // and the next call overwrites it.
  return m_easyAnswer;
}

float CEnhancer::GetEasyControl(int32_t index) {
  if (index == 0) return std::trunc(EasyValueOfParameter(*this, 0));
  if (index == 1) {
    float lo = 0.0f, hi = 0.0f;
    LevelRange(&lo, &hi);
    if (hi <= lo) return 0.0f;
    const float louder =
        std::clamp(std::max(CAudioEffect::GetParameterValueById(1), CAudioEffect::GetParameterValueById(2)), lo, hi);
    // The inverse of SetEasyControl: over -12..6 a louder channel at 0 dB reads 12 * 240 / 18 =
    // 160.
    return std::trunc((louder - lo) * 240.0f / (hi - lo));
  }
  return 0.0f;
}

namespace {

CAudioEffect* MakeEnhancer(int32_t, const AudioEffectOwner*) { return new CEnhancer; }
CAudioEffect* MakeKaraoke(int32_t, const AudioEffectOwner*) { return new CKaraoke; }

}  // namespace

void InstallEnhancerTypes() {
  // The enhancer starts with "Wide", as every effect with presets starts
  // with its preset 1. That one would make the karaoke a wide enhancer that
  // keeps the voice, so the karaoke starts with its own hidden preset.
  RegisterAudioEffectType(171, {&MakeEnhancer, kPresetDefault, false, nullptr});
  RegisterAudioEffectType(172, {&MakeKaraoke, kKaraokePreset, false, nullptr});
}
