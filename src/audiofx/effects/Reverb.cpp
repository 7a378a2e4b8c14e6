/*
 * Adds reverberation in place to blocks of 16-bit or float samples. ParameterChanged turns the
 * parameter values into line lengths, comb gains and offsets within one shared buffer, and must
 * have run before a block is processed. UserSynchronCalc allocates that buffer on the first block
 * that needs it and hands the samples to Run, which carries line positions and filter states from
 * block to block. UserLocalPlayStop frees the buffer again. The derived classes add two simple
 * controls and another parameter table.
 */
#include "audiofx/effects/Reverb.h"

#include "audiofx/effects/EasyControls.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace {

struct ParameterRow {
  int32_t id;
  const char* name;
  float minimum, maximum, defaultValue;
};
constexpr ParameterRow kReverbParameters[] = {
    {0, "first reflection[ms]", 1, 50, 10},   {1, "max. reverb time[ms]", 20, 10000, 50},
    {2, "dry/wet mix", 0, 1, 0.5f},           {3, "cutoff freequency", 0, 1, 0.5f},
    {4, "full drymix", 0, 1, 0},              {5, "morvell mode", 0, 6, 1},
    {6, "predelay", 0, 1, 0.5f},              {7, "diffusion", 0, 1, 0.5f},
    {8, "er/tail mix", 0, 1, 0.5f},           {9, "width", 0, 1, 0.5f},
    {10, "damping freq", 0, 1, 0.5f},
};
// The first four defaults equal the preset "None" below. With a mix of 0 NeedsCalculation answers
// false, so audio stays untouched until the mix is raised.
constexpr ParameterRow kNoneParameters[] = {
    {0, "first reflection[ms]", 1, 50, 20},   {1, "max. reverb time[ms]", 100, 10000, 1500},
    {2, "dry/wet mix", 0, 1, 0},              {3, "cutoff frequency", 0, 1, 0.75f},
    {4, "full drymix", 0, 1, 0},              {5, "morvell mode", 0, 6, 1},
    {6, "predelay", 0, 1, 0.5f},              {7, "diffusion", 0, 1, 0.5f},
    {8, "er/tail mix", 0, 1, 0.5f},           {9, "width", 0, 1, 0.5f},
    {10, "damping freq", 0, 1, 0.5f},
};

struct PresetRow {
  const char* name;
  float first, time, wet, cutoff;
};
constexpr PresetRow kPresets[] = {
    {"None", 20, 1500, 0, 0.75f},    {"Medium", 20, 1500, 0.5f, 0.75f}, {"Long", 40, 3000, 0.5f, 0.75f},
    {"Short", 30, 900, 0.5f, 0.85f}, {"Huge", 50, 8000, 0.5f, 0.85f},   {"Dark", 35, 4500, 0.7f, 0.4f},
    {"Metallic", 14, 1300, 0.85f, 1.0f},
};

// Extra length in steps of about 1/37 of the first reflection time. The first six entries serve
// the left channel, the rest the right; differing lengths keep the echoes from falling together.
constexpr int32_t kCombSpread[CReverb::kCombs] = {0, 5, 11, 13, 23, 29, 37, 43, 2, 3, 7, 17};

}  // namespace

CReverb::CReverb(int32_t declare)
    : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(22);
  if (declare) {
    // ParameterChanged reads the parameter values, so they must be registered and reset first. A
    // derived class that passes 0 has to do these three steps itself, as CReverbNone does.
    CReverb::UserAddParameters();
    ResetParameters();
    CReverb::ParameterChanged(-1);
  }
  AddPresets();
}

CReverb::~CReverb() = default;

void CReverb::AddPresets() {
  for (const PresetRow& p : kPresets) {
    const float values[11] = {p.first, p.time, p.wet, p.cutoff, 0, 0, 0, 0, 0, 0, 0};
    AddPresetInOrder(p.name, values, 11);
  }
}

int32_t CReverb::UserAddParameters() {
  for (const ParameterRow& p : kReverbParameters) AddParameter(p.id, p.name, p.minimum, p.maximum, p.defaultValue, 0);
  return 0;
}

int32_t CReverb::GetLineLength(int32_t line) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  return line >= 0 && line < kLines ? m_LineLength[line] : 0;
}

float CReverb::GetCombGain(int32_t comb) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  return comb >= 0 && comb < kCombs ? m_CombGain[comb] : 0.0f;
}

int32_t CReverb::ParameterChanged(int32_t) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  int32_t rate = 0;
  GetProperty(1, &rate);
  if (rate < 1) rate = 44100;
  // States and positions belong to the old line lengths; a position left beyond the end of a
  // shortened line would point into its neighbour.
  std::fill(std::begin(m_CombState), std::end(m_CombState), 0.0f);
  std::fill(std::begin(m_LinePos), std::end(m_LinePos), 0);
  m_FirstReflectionMs = CAudioEffect::GetParameterValueById(0);
  m_ReverbTimeMs = CAudioEffect::GetParameterValueById(1);
  m_Wet = CAudioEffect::GetParameterValueById(2);
  m_Damping = CAudioEffect::GetParameterValueById(3);
  float first = m_FirstReflectionMs;
  if (first > 50.0f) first = 50.0f;
  if (first < 0.0f) first = 1.0f;
  const double t0 = first * 0.001;
  // A line needs at least one frame (very low rates would truncate to 0).
  for (int32_t i = 0; i < kCombs; ++i)
    m_LineLength[i] = std::max(1, static_cast<int32_t>((1.0f + kCombSpread[i] * 0.027027028f) * t0 * rate));
  for (int32_t i = kCombs; i < kLines; ++i) m_LineLength[i] = std::max(1, static_cast<int32_t>(t0 * rate * 0.7));
  const double t = std::clamp(static_cast<double>(m_ReverbTimeMs), 20.0, 10000.0) * 0.001;
  // Within the reverb time a signal passes a comb t * rate / length times, and the gains multiply
  // to 10^-3. With 441 frames, 50 ms and 44100 Hz the exponent is -3 * 441 / 2205 = -0.6, a gain
  // of about 0.25.
  for (int32_t i = 0; i < kCombs; ++i)
    m_CombGain[i] = static_cast<float>(std::pow(10.0, -3.0 * m_LineLength[i] / (t * rate)));
  int32_t total = 0;
  for (int32_t i = 0; i < kLines; ++i) {
    m_LineStart[i] = total;
    total += m_LineLength[i];
  }
  m_TotalLength = total;
  // A buffer of another size is only freed here; the next UserSynchronCalc that needs it allocates
  // it anew, zeroed. One that still fits is just silenced.
  if (!m_Lines.empty() && static_cast<int32_t>(m_Lines.size()) != total) {
    std::vector<float>().swap(m_Lines);
  } else {
    std::fill(m_Lines.begin(), m_Lines.end(), 0.0f);
  }
  return 1;
}

bool CReverb::NeedsCalculation() {
  if (std::fabs(CAudioEffect::GetParameterValueById(2)) < 1e-6f) return false;
  return IsEffectOn(false) && !IsEffectBypassed(false);
}

int32_t CReverb::UserLocalPlayStop() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // Swapping with an empty vector releases the memory, which clear() would keep. The comb states
  // stay, but the next Run finds silent lines and clears them in its flush.
  std::vector<float>().swap(m_Lines);
  return 0;
}

int32_t CReverb::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 4) return kAfxNoMemory;
  if (!NeedsCalculation()) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (m_Lines.empty()) {
    if (m_TotalLength <= 0) return kAfxNoMemory;
    try {
      m_Lines.assign(m_TotalLength, 0.0f);
    } catch (const std::bad_alloc&) {
      return kAfxNoMemory;
    }
  }
  int32_t format = 1, channels = 2;
  GetProperty(3, &format);
  GetProperty(2, &channels);
  if (channels != 1) channels = 2;
  if (format == 2) Run(reinterpret_cast<float*>(buffer), length / 4 / channels, channels);
  else Run(reinterpret_cast<int16_t*>(buffer), length / 2 / channels, channels);
  return 0;
}

template <class Sample>
void CReverb::Run(Sample* data, int32_t frames, int32_t channels) {
  const float wet = CAudioEffect::GetParameterValueById(2);
  const float dry = CAudioEffect::GetParameterValueById(4) > 0.5f ? 1.0f : 1.0f - wet;
  const float c = CAudioEffect::GetParameterValueById(3);
  const float keep = 1.0f - c;
  float* lines = m_Lines.data();
  // Silence flush: a tail that has died away is cleared so that denormal
  // values never circulate.
  const int32_t stride = m_TotalLength / 128 + 1;
  float sum = 0.0f;
  // The stride picks at most 128 cells spread over the lines: a total of 5000 gives a stride of 40
  // and 125 cells.
  for (int32_t i = 0; i < m_TotalLength; i += stride) sum += std::fabs(lines[i]);
  if (sum < 1e-5f) {
    std::fill(m_Lines.begin(), m_Lines.end(), 0.0f);
    std::fill(std::begin(m_CombState), std::end(m_CombState), 0.0f);
  }
  constexpr bool isFloat = std::is_same_v<Sample, float>;
  for (int32_t f = 0; f < frames; ++f) {
    Sample* frame = data + f * channels;
    const float xL = isFloat ? frame[0] * 32768.0f : frame[0];
    // Mono blocks feed both halves and take their mean.
    const float xR = channels == 2 ? (isFloat ? frame[1] * 32768.0f : frame[1]) : xL;
    int32_t idx[kLines];
    for (int32_t i = 0; i < kLines; ++i) {
      // The cell under the position was written one full line length ago. It is read before it is
      // overwritten below, which makes the line length the delay.
      idx[i] = m_LineStart[i] + m_LinePos[i];
      if (++m_LinePos[i] >= m_LineLength[i]) m_LinePos[i] = 0;
    }
    float sums[2] = {0.0f, 0.0f};
    for (int32_t i = 0; i < kCombs; ++i) {
      const float w = lines[idx[i]];
      sums[i / 6] += w;
      // One-pole low-pass in the feedback path: with c = 1 the echo returns unfiltered, and a
      // smaller c takes more of the highs at each pass.
      const float y = c * w + keep * m_CombState[i];
      m_CombState[i] = y;
      lines[idx[i]] = (i < 6 ? xL : xR) - y * m_CombGain[i];
    }
    float out[2];
    for (int32_t side = 0; side < 2; ++side) {
      float v = sums[side] * 0.16666667f;
      for (int32_t a = 0; a < 2; ++a) {
        float& cell = lines[idx[kCombs + 2 * side + a]];
        const float w = cell;
        // The cell needs the old v, and the next stage takes the new one. As 2 * 0.7071 equals 1 /
        // 0.7071, the stage has the same gain, about 1.414, at every frequency.
        cell = (v + w) * 0.70710677f;
        v = w - v;
      }
      out[side] = v;
    }
    // A fifth of each side's reverb goes to the other side, so a sound on one side still gets a
    // tail on both.
    const float outL = std::clamp(wet * (0.8f * out[0] + 0.2f * out[1]) + dry * xL, -32768.0f, 32767.0f);
    const float outR = std::clamp(wet * (0.8f * out[1] + 0.2f * out[0]) + dry * xR, -32768.0f, 32767.0f);
    if (channels == 2) {
      if constexpr (isFloat) {
        frame[0] = outL * (1.0f / 32768.0f);
        frame[1] = outR * (1.0f / 32768.0f);
      } else {
        frame[0] = static_cast<int16_t>(std::trunc(outL));
        frame[1] = static_cast<int16_t>(std::trunc(outR));
      }
    } else {
      const float mean = 0.5f * (outL + outR);
      if constexpr (isFloat) frame[0] = mean * (1.0f / 32768.0f);
      else frame[0] = static_cast<int16_t>(std::trunc(mean));
    }
  }
}

const int32_t* CEasyReverb::SetEasyControl(int32_t index, float value) {
  m_easyAnswer[0] = m_easyAnswer[1] = -1;
  if (index == 0 || index == 1) {
    const int32_t id = index == 0 ? 2 : 1;
    m_easyAnswer[0] = id;
    SetParameterFromEasyValue(*this, id, value);
  }
  return m_easyAnswer;
}

float CEasyReverb::GetEasyControl(int32_t index) {
  if (index != 0 && index != 1) return 0.0f;
  return EasyValueOfParameter(*this, index == 0 ? 2 : 1);
}

// Passing 0 keeps the base from registering its own table, so the ids are added once, with this
// class's ranges.
CReverbNone::CReverbNone() : CEasyReverb(0) {
  SetTypeId(24);
  CReverbNone::UserAddParameters();
  ResetParameters();
  ParameterChanged(-1);
}

int32_t CReverbNone::UserAddParameters() {
  for (const ParameterRow& p : kNoneParameters) AddParameter(p.id, p.name, p.minimum, p.maximum, p.defaultValue, 0);
  return 0;
}

namespace {

CAudioEffect* MakeReverb(int32_t, const AudioEffectOwner*) { return new CEasyReverb; }
CAudioEffect* MakeReverbNone(int32_t, const AudioEffectOwner*) { return new CReverbNone; }

}  // namespace

void InstallReverbTypes() {
  RegisterAudioEffectType(22, {&MakeReverb, kPresetDefault, false, nullptr});
  // The second field is the preset index, so the row order of kPresets matters: type 28 gives 4,
  // the row "Huge".
  for (int32_t typeId = 24; typeId <= 30; ++typeId)
    RegisterAudioEffectType(typeId, {&MakeReverbNone, typeId - 24, false, nullptr});
}
