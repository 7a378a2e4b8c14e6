/*
 * Measures the peak of each channel without changing the audio and reports it in dB through two
 * read-only parameters. UserSynchronCalc finds the block's peaks and merges them into two stored
 * levels, and GetParameterValueById converts a level to dB and lowers it. Levels use the 16-bit
 * scale, with 32768 as full scale. A lock guards them, since reading a parameter also writes.
 * Starting and stopping playback both clear them.
 */
#include "audiofx/effects/ObjectVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/Analyzer.h"

CObjectVolume::CObjectVolume() : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(191);
  CObjectVolume::ResetParameters();
  SetModeFlags(AFX_MODE_OFF, true);
}

const char* CObjectVolume::GetParameterNameById(int32_t id) {
  if (id == 0) return "left volume";
  if (id == 1) return "right volume";
  return nullptr;
}

// The ranges are fixed here and not declared with AddParameter. Each output pointer may be null,
// and an unknown id returns 0 and leaves the outputs untouched.
int32_t CObjectVolume::GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) {
  if (id != 0 && id != 1) return 0;
  if (minimum) *minimum = -70.0f;
  if (maximum) *maximum = 0.0f;
  if (defaultValue) *defaultValue = -70.0f;
  return 1;
}

float CObjectVolume::GetParameterValueById(int32_t id) {
  uint32_t v = 0;
  if (id == 0 || id == 1) {
    std::lock_guard<std::mutex> guard(m_Lock);
    uint32_t& level = id == 0 ? m_PeakLeft : m_PeakRight;
    v = level;
    // Reading has a side effect: the level falls to a quarter, about 12 dB. From 32768, successive
    // reads without new audio give about 0, -12 and -24 dB, so a second reader makes the display
    // fall faster.
    level = v >> 2;
  }
  // Adding 1 keeps the logarithm finite. A level of 0, or an unknown id, works out at about -90.3
  // and is raised to -70.
  return std::max(-70.0f, static_cast<float>(20.0 * std::log10((v + 1.0) / 32768.0)));
}

void CObjectVolume::ResetParameters() {
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_PeakLeft = m_PeakRight = 0;
  }
  SetStateFlag(EFFECT_WAS_RESETED);
  ClearStateFlag(EFFECT_SETTINGS_CHANGED);
}

int32_t CObjectVolume::UserLocalPlayStart() {
  ResetParameters();
  return 0;
}

int32_t CObjectVolume::UserLocalPlayStop() {
  ResetParameters();
  return 0;
}

int32_t CObjectVolume::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 4) return kAfxInvalidFormat;
  int32_t format = 0, channels = 2;
  GetProperty(3, &format);
  GetProperty(2, &channels);
  uint32_t peaks[2] = {0, 0};
  // A mono block's one channel is both levels.
  const int32_t stride = channels == 1 ? 1 : 2;
  if (format == 2) {
    const auto* samples = reinterpret_cast<const float*>(buffer);
    // Rounds down to whole frames: 20 bytes of stereo float are 5 values, of which 4 are used.
    const int32_t values = length / 4 / stride * stride;
    for (int32_t i = 0; i < values; ++i) {
      // Samples beyond full scale count as 32768, and 0.5 becomes 16384.
      const uint32_t v = static_cast<uint32_t>(std::min(std::lround(std::fabs(samples[i]) * 32768.0f), 32768L));
      uint32_t& peak = peaks[stride == 1 ? 0 : (i & 1)];
      peak = std::max(peak, v);
    }
  } else if (format == 1) {
    const auto* samples = reinterpret_cast<const int16_t*>(buffer);
    const int32_t values = length / 2 / stride * stride;
    for (int32_t i = 0; i < values; ++i) {
      // Widened before abs, so that -32768 gives 32768.
      const uint32_t v = static_cast<uint32_t>(std::abs(static_cast<int32_t>(samples[i])));
      uint32_t& peak = peaks[stride == 1 ? 0 : (i & 1)];
      peak = std::max(peak, v);
    }
  }
  if (stride == 1) peaks[1] = peaks[0];
  // Taken after the scan, so a reader waits just for the short update of the levels.
  std::lock_guard<std::mutex> guard(m_Lock);
  DecayPeakValue(&m_PeakLeft, peaks[0], 1.0f, false);
  DecayPeakValue(&m_PeakRight, peaks[1], 1.0f, false);
  return 0;
}

namespace {

CAudioEffect* MakeObjectVolume(int32_t, const AudioEffectOwner*) { return new CObjectVolume; }

}  // namespace

void InstallObjectVolumeType() { RegisterAudioEffectType(191, {&MakeObjectVolume, kPresetNone, false, nullptr}); }
