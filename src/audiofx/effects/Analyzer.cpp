/*
 * Measures stereo blocks without changing them. UserSynchronCalc takes the block's peaks and
 * gathers its samples into two analysis frames; when these are full, MagnitudeSpectrum transforms
 * both and UpdateBands reduces the bins to ten band levels. The levels pass through DecayPeakValue
 * and are kept as integers in the 16-bit scale, which GetParameterValueById turns into dB on
 * request. m_analyzerLock keeps a reader from seeing a half-finished update.
 */
#include "audiofx/effects/Analyzer.h"

#include <algorithm>
#include <cmath>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/kernels/FftAccess.h"

void MagnitudeSpectrum(float* frame, int32_t n) {
  if (!frame || n < 2) return;
  RealFftForward(frame, n);
  // Bin k is read from floats 2k and 2k + 1 and written to float k, so going upwards does not
  // overwrite a bin that is still to be read.
  for (int32_t k = 0; k <= n / 2; ++k)
    frame[k] = static_cast<float>(std::sqrt(double{frame[2 * k]} * frame[2 * k] + double{frame[2 * k + 1]} * frame[2 * k + 1]) / n);
}

// With divisor 4, level 100 and value 10 give 25; truncation brings a silent level to exactly zero
// after a few calls.
void DecayPeakValue(uint32_t* level, uint32_t value, float divisor, bool noCap) {
  if (!level || divisor == 0.0f) return;
  uint32_t v = std::max(static_cast<uint32_t>(*level / divisor), value);
  if (!noCap) v = std::min<uint32_t>(v, 32768);
  *level = v;
}

CAnalyzer::CAnalyzer() : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(kTypeId);
  SetModeBits(AFX_MODE_OFF, true);
}

int32_t CAnalyzer::GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) {
  if (id < 0 || id > 21) return 0;
  const float low = id < 2 ? -82.0f : -42.0f;
  if (minimum) *minimum = low;
  if (maximum) *maximum = 6.0f;
  if (defaultValue) *defaultValue = low;
  return 1;
}

float CAnalyzer::GetParameterValueById(int32_t id) {
  uint32_t v = 0;
  {
    std::lock_guard<std::mutex> guard(m_analyzerLock);
    if (id == 0) v = m_peakLeft;
    else if (id == 1) v = m_peakRight;
    else if (id >= 2 && id < 12) v = m_bandLeft[id - 2];
    else if (id >= 12 && id < 22) v = m_bandRight[id - 12];
  }
  // One is added so that level zero has a logarithm: 32767 reads as 0 dB, and zero, about -90 dB,
  // is raised to the floor.
  const float db = static_cast<float>(20.0 * std::log10((v + 1.0) / 32768.0));
  return std::max(db, id < 2 ? -82.0f : -42.0f);
}

void CAnalyzer::ResetParameters() {
  {
    std::lock_guard<std::mutex> guard(m_analyzerLock);
    std::fill(std::begin(m_bandLeft), std::end(m_bandLeft), 0u);
    std::fill(std::begin(m_bandRight), std::end(m_bandRight), 0u);
    m_peakLeft = m_peakRight = 0;
  }
  SetStateFlag(EFFECT_WAS_RESETED);
  ClearStateFlag(EFFECT_SETTINGS_CHANGED);
}

int32_t CAnalyzer::UserLocalPlayStart() {
  ResetParameters();
  return 0;
}

int32_t CAnalyzer::UserLocalPlayStop() {
  ResetParameters();
  return 0;
}

void CAnalyzer::UpdateBands(int32_t n) {
  int32_t rate = 0;
  GetProperty(1, &rate);
  if (rate <= 0) rate = 44100;
  float maxLeft = 0, maxRight = 0;
  int32_t band = 0;
  for (int32_t k = 1; k <= n / 2 && band < kBands; ++k) {
    maxLeft = std::max(maxLeft, m_frameLeft[k]);
    maxRight = std::max(maxRight, m_frameRight[k]);
    // A band ends with the first bin whose upper edge passes the band's: at 44100 Hz and n = 2048,
    // bin 5 reaches 129 Hz, above 115, so bins 1 to 5 form band 0.
    if (static_cast<int64_t>(k + 1) * rate / n > kUpperEdges[band]) {
      DecayPeakValue(&m_bandLeft[band], static_cast<uint32_t>(std::min(maxLeft * kWeights[band] * 8, 32767.0f)), 4.0f, true);
      DecayPeakValue(&m_bandRight[band], static_cast<uint32_t>(std::min(maxRight * kWeights[band] * 8, 32767.0f)), 4.0f, true);
      maxLeft = maxRight = 0;
      ++band;
    }
  }
}

int32_t CAnalyzer::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer) return -8;
  int32_t format = 1;
  GetProperty(3, &format);
  const bool isFloat = format == 2;
  const int32_t frames = isFloat ? length / 8 : length / 4;
  auto sample = [&](int32_t index) -> float {
    return isFloat ? reinterpret_cast<const float*>(buffer)[index] * 32768.0f
                   : reinterpret_cast<const int16_t*>(buffer)[index];
  };
  std::lock_guard<std::mutex> guard(m_analyzerLock);
  float peak[2] = {0, 0};
  for (int32_t f = 0; f < frames; ++f)
    for (int32_t c = 0; c < 2; ++c) peak[c] = std::max(peak[c], std::fabs(sample(2 * f + c)));
  for (int32_t c = 0; c < 2; ++c) {
    uint32_t value;
    if (isFloat) {
      const float p = peak[c] / 32768.0f;
      value = p > 0.999f && p < 1.001f ? 32763u : static_cast<uint32_t>(p * 32767);
    } else {
      value = static_cast<uint32_t>(peak[c]);
    }
    DecayPeakValue(c == 0 ? &m_peakLeft : &m_peakRight, value, 4.0f, true);
  }
  // The transform size is the largest power of two not above the byte length, at most 2048: 1000
  // bytes give 512. A block under 512 bytes updates just the peaks.
  const int32_t m = length >= 2048 ? 11 : static_cast<int32_t>(std::log2(std::max(length, 1)));
  const int32_t n = 1 << m;
  if (n < 512) return 0;
  for (int32_t f = 0; f < frames; ++f) {
    // A shorter block can lower n below the position reached with longer ones; gathering then
    // starts over at the front.
    if (m_fillPosition >= n) m_fillPosition = 0;
    m_frameLeft[m_fillPosition] = sample(2 * f);
    m_frameRight[m_fillPosition] = sample(2 * f + 1);
    if (++m_fillPosition >= n) {
      MagnitudeSpectrum(m_frameRight, n);
      MagnitudeSpectrum(m_frameLeft, n);
      UpdateBands(n);
      m_fillPosition = 0;
    }
  }
  return 0;
}

namespace {

CAudioEffect* MakeAnalyzer(int32_t, const AudioEffectOwner*) { return new CAnalyzer; }

}  // namespace

void InstallAnalyzerType() { RegisterAudioEffectType(CAnalyzer::kTypeId, {&MakeAnalyzer, kPresetDefault, false, nullptr}); }
