/*
 * Follows the peak of each channel in short blocks and multiplies the samples by a gain that ramps
 * towards a target derived from the block before. ParameterChanged turns the parameters into mode
 * bits and per-channel coefficients, UserSynchronCalc picks compression, plain volume or metering
 * by these bits, and RunChannel carries gain and block position from one buffer to the next.
 * m_compressorLock guards the channel records, while the mode word and the meters are atomic.
 * Reading a meter through GetParameterValueById also switches metering on for the buffers that
 * follow.
 */
#include "audiofx/effects/Compressor.h"

#include <algorithm>
#include <cmath>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace {

constexpr float kFull = 32767.0f;
constexpr float kSamplesPerMs = 44.1f;

struct ParameterRow {
  int32_t id;
  const char* name;
  float minimum, maximum, defaultValue;
};
constexpr ParameterRow kParameters[] = {
    {0, "ratio", 1.0f, 5.0f, 1.0f},         {1, "threshold", -60.0f, 0.0f, -6.0f},
    {2, "attack", 0.1f, 10000.0f, 20.0f},   {3, "release", 0.1f, 10000.0f, 100.0f},
    {4, "volume", -12.5f, 12.5f, 0.0f},     {5, "gate level", -100.0f, 0.0f, -100.0f},
};

struct PresetRow {
  const char* name;
  float values[6];
};
constexpr PresetRow kPresets[] = {
    {"None", {1.0f, -6.0f, 20.0f, 100.0f, 0.0f, -100.0f}},
    {"Leveler Voice Soft", {1.5f, -6.0f, 20.0f, 500.0f, -1.5f, -100.0f}},
    {"Leveler Voice Normal", {2.0f, -6.0f, 50.0f, 500.0f, -2.0f, -100.0f}},
    {"Leveler Voice Hard", {3.0f, -6.0f, 50.0f, 500.0f, -3.0f, -100.0f}},
    {"Leveler Music Soft", {1.2f, -6.0f, 10.0f, 50.0f, -1.0f, -100.0f}},
    {"Leveler Music Normal", {1.5f, -6.0f, 10.0f, 50.0f, -1.2f, -100.0f}},
    {"Leveler Music Hard", {2.0f, -6.0f, 10.0f, 50.0f, -1.5f, -100.0f}},
};

// Blocks metered after a meter read, shared by every compressor.
std::atomic<int32_t> g_meterBlocks{0};
std::atomic<int64_t> g_clipped{0};

// Rounds before the range check and counts just the samples that were out of range: 40000 becomes
// 32767 and adds one.
int16_t Limit16(float value) {
  const long rounded = std::lrintf(value);
  if (rounded > 32767 || rounded < -32768) {
    g_clipped.fetch_add(1, std::memory_order_relaxed);
    return static_cast<int16_t>(rounded > 0 ? 32767 : -32768);
  }
  return static_cast<int16_t>(rounded);
}

// Sample access in the 16-bit scale for both sample types.
float Read(const int16_t* p) { return *p; }
float Read(const float* p) { return *p * 32768.0f; }
void Write(int16_t* p, float v) { *p = Limit16(v); }
// Floats are not limited, so a value beyond full scale is kept and does not enter the clip count.
void Write(float* p, float v) { *p = v / 32768.0f; }

}  // namespace

CCompressor::CCompressor() : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(81);
  for (const ParameterRow& p : kParameters) AddParameter(p.id, p.name, p.minimum, p.maximum, p.defaultValue, 0);
  for (const PresetRow& p : kPresets) AddPresetInOrder(p.name, p.values, 6);
  ResetParameters();
  ParameterChanged(-1);
}

int64_t CCompressor::ClipCount() { return g_clipped.load(); }

CCompressor::Channel CCompressor::GetChannel(int32_t channel) {
  std::lock_guard<std::mutex> guard(m_compressorLock);
  return m_channels[channel == 1 ? 1 : 0];
}

float CCompressor::GetVolumeFactor() {
  std::lock_guard<std::mutex> guard(m_compressorLock);
  return m_volume;
}

// The id is ignored and every derived value computed anew, so a call with -1 serves as a full
// refresh.
int32_t CCompressor::ParameterChanged(int32_t) {
  const float r = CAudioEffect::GetParameterValueById(0);
  const float threshold = CAudioEffect::GetParameterValueById(1);
  const float attackMs = CAudioEffect::GetParameterValueById(2);
  const float releaseMs = CAudioEffect::GetParameterValueById(3);
  const float volumeDb = CAudioEffect::GetParameterValueById(4);
  const float gateDb = CAudioEffect::GetParameterValueById(5);
  std::lock_guard<std::mutex> guard(m_compressorLock);
  uint32_t mode = m_modeWord.load() & kModeMeter;
  if (r > 1.0f)
    mode |= kModeCompress;
  else if (volumeDb != 0.0f)
    mode |= kModeVolumeOnly;
  m_modeWord.store(mode);
  const float a = attackMs * kSamplesPerMs;
  const float q = releaseMs * kSamplesPerMs;
  const float t = std::pow(10.0f, threshold / 20.0f);
  const float k = t / r;
  // Slope and offset describe a line that gives output level t at the knee and 1 at full scale.
  // Ratio 2 and threshold -6 dB give t = 0.501, k = 0.251, s = 0.666 and offset 0.334, so input
  // level 0.5 comes out at 0.667. The 1.00001 keeps the divisor above zero when threshold 0 dB and
  // ratio 1 make k equal to 1.
  const float s = (1.0f - t) / (1.00001f - k);
  const float g = std::pow(10.0f, gateDb / 20.0f) * kFull;
  for (int32_t c = 0; c < 2; ++c) {
    Channel& ch = m_channels[c];
    // A change of two samples or more in either time restarts from gain 1; after a smaller one, or
    // a new ratio, the gain goes on from where it was.
    if (std::trunc(std::fabs(ch.attack - a)) > 1.0f || std::trunc(std::fabs(ch.release - q)) > 1.0f) {
      ch.gain = 1.0f;
      ch.increment = 0.0f;
    }
    if (c == 1) ch.increment = 0.0f;
    ch.attack = a;
    ch.release = q;
    // The block is never longer than attack or release, so a ramp does not overshoot its target.
    // 20 ms and 100 ms are 882 and 4410 samples: the block is 882, and with the release time it
    // covers a fifth of the distance.
    ch.blockLength = ch.samplesLeft = static_cast<int32_t>(std::trunc(std::min(a, q)));
    ch.ratio = r;
    ch.knee = k;
    ch.slope = s;
    ch.offset = 1.0f - s;
    ch.gate = g;
  }
  m_gateOn = gateDb > -100.0f;
  m_volume = std::pow(10.0f, volumeDb / 20.0f);
  return 1;
}

bool CCompressor::NeedsCalculation() {
  float volume;
  {
    std::lock_guard<std::mutex> guard(m_compressorLock);
    volume = m_volume;
  }
  // The meter bit counts as work too, so that levels are measured even at ratio 1 and volume 0 dB.
  if (CAudioEffect::GetParameterValueById(0) <= 1.0f && volume == 1.0f && !(m_modeWord.load() & kModeMeter))
    return false;
  return IsEffectOn(false) && !IsEffectBypassed(false);
}

int32_t CCompressor::GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) {
  if (id >= 6 && id <= 9) {
    const bool peak = id <= 7;
    if (minimum) *minimum = peak ? -90.0f : 0.0f;
    if (maximum) *maximum = peak ? 0.0f : 15.0f;
    if (defaultValue) *defaultValue = peak ? -90.0f : 0.0f;
    return 0;
  }
  return CAudioEffect::GetParameterRangeById(id, minimum, maximum, defaultValue);
}

float CCompressor::GetParameterValueById(int32_t id) {
  if (id >= 0 && id <= 5) return CAudioEffect::GetParameterValueById(id);
  if (id < 6 || id > 9) return -1.0f;
  std::atomic<uint32_t>& word = m_meters[id - 6];
  const bool peak = id <= 7;
  const uint32_t w = word.load();
  // A read changes the meter: a peak falls to a quarter, a reduction to half. It also sets the
  // meter bit, so that the next buffers are measured.
  word.store(peak ? w >> 2 : w >> 1);
  m_modeWord.fetch_or(kModeMeter);
  const float db = 20.0f * std::log10((static_cast<float>(w) + 1.0f) / 32768.0f);
  return peak ? std::max(db, -90.0f) : std::max(db, 0.0f);
}

int32_t CCompressor::UserLocalPlayStart() {
  std::lock_guard<std::mutex> guard(m_compressorLock);
  for (Channel& ch : m_channels) {
    ch.samplesLeft = ch.blockLength;
    ch.blockPeak = ch.previousPeak = 0.0f;
    ch.gain = 1.0f;
    ch.increment = 0.0f;
  }
  for (auto& meter : m_meters) meter.store(0);
  return 0;
}

int32_t CCompressor::UserLocalPlayStop() {
  for (auto& meter : m_meters) meter.store(0);
  return 0;
}

// The lock is released before the two calls because each takes it itself and std::mutex is not
// recursive. ParameterChanged has to follow the blanking, which leaves the block length at zero.
void CCompressor::ResetUserData() {
  {
    std::lock_guard<std::mutex> guard(m_compressorLock);
    for (Channel& ch : m_channels) ch = Channel{};
  }
  UserLocalPlayStart();
  ParameterChanged(-1);
}

void CCompressor::TakeMeter(int32_t index, float value, float limit) {
  const uint32_t v = static_cast<uint32_t>(std::clamp(value, 0.0f, limit));
  std::atomic<uint32_t>& word = m_meters[index];
  uint32_t old = word.load();
  // The word is raised but not lowered here: a failed exchange loads the current value into old,
  // so a larger level stored meanwhile ends the loop.
  while (v > old && !word.compare_exchange_weak(old, v)) {
  }
}

template <class Sample>
CCompressor::ChannelResult CCompressor::RunChannel(Sample* data, int32_t n, int32_t stride, int32_t channel) {
  std::lock_guard<std::mutex> guard(m_compressorLock);
  Channel ch = m_channels[channel];
  const float v = m_volume;
  // A block may have begun in the previous buffer. Its peak is carried apart, so that it counts
  // for the gain but not for this buffer's meter, and is merged back at the end if the block is
  // still open.
  float carried = ch.blockPeak;
  ch.blockPeak = 0.0f;
  float meterPeak = 0.0f;
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i, data += stride) {
    const float x = Read(data);
    ch.blockPeak = std::max(ch.blockPeak, std::fabs(x));
    Write(data, x * ch.gain * v);
    ch.gain += ch.increment;
    sum += ch.gain;
    if (--ch.samplesLeft <= 0) {
      meterPeak = std::max(meterPeak, std::trunc(ch.blockPeak));
      const float peak = std::max(ch.blockPeak, carried);
      carried = 0.0f;
      const float level = peak / kFull;
      // Level 0 takes the first branch, as the knee is above zero, so there is no division by
      // zero. With ratio 2 and the knee at 0.251, quiet input aims at gain 2 and level 0.5 at
      // 0.667 / 0.5 = 1.33.
      float target = level <= ch.knee ? ch.ratio : (level * ch.slope + ch.offset) / level;
      // The gate sets the target and not the gain, so a quiet block fades out instead of being
      // cut.
      if (m_gateOn && peak < ch.gate) target = 0.0f;
      ch.increment = (target - ch.gain) / (peak > ch.previousPeak ? ch.attack : ch.release);
      ch.previousPeak = peak;
      ch.blockPeak = 0.0f;
      ch.samplesLeft = ch.blockLength;
    }
  }
  ChannelResult result;
  // Ratio 2 with mean gain 1 stores 65534, which reads as 6 dB. Below the knee the gain settles at
  // the ratio, and the reading at 0 dB.
  if (n > 0) result.reduction = static_cast<float>(ch.ratio * kFull / (sum / n));
  result.peak = std::max(meterPeak, ch.blockPeak);
  ch.blockPeak = std::max(ch.blockPeak, carried);
  m_channels[channel] = ch;
  return result;
}

int32_t CCompressor::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 4) return kAfxInvalidFormat;
  uint32_t mode = m_modeWord.load();
  if (mode == 0) return kAfxWrongState;
  if (mode & kModeMeter) {
    // The count is common to all compressors; the sixth counted block clears this one's bit until
    // the next read. The local mode still has it, so this buffer is measured as well.
    if (g_meterBlocks.fetch_add(1) + 1 > 5) {
      g_meterBlocks.store(0);
      m_modeWord.fetch_and(~kModeMeter);
    }
  }
  int32_t format = 1, channels = 1;
  GetProperty(3, &format);
  GetProperty(2, &channels);
  const bool isFloat = format == 2;
  const int32_t stereo = channels == 2 ? 2 : 1;
  const int32_t sampleSize = isFloat ? 4 : 2;
  const int32_t n = length / (stereo * sampleSize);
  float peaks[2] = {0.0f, 0.0f};
  float reductions[2] = {0.0f, 0.0f};
  bool reduced = false;
  // With the compress bit set but the effect off or bypassed, control drops to the metering
  // branch, if a reading was asked for, and the samples stay as they are.
  if (NeedsCalculation() && (mode & kModeCompress)) {
    for (int32_t c = 0; c < stereo; ++c) {
      const ChannelResult r = isFloat ? RunChannel(reinterpret_cast<float*>(buffer) + c, n, stereo, c)
                                      : RunChannel(reinterpret_cast<int16_t*>(buffer) + c, n, stereo, c);
      peaks[c] = r.peak;
      reductions[c] = r.reduction;
    }
    reduced = n > 0;
  } else if (mode & kModeVolumeOnly) {
    const float v = GetVolumeFactor();
    if (isFloat) {
      auto* samples = reinterpret_cast<float*>(buffer);
      for (int32_t i = 0; i < (length / 8) * 2; ++i) {
        samples[i] *= v;
        peaks[i & 1] = std::max(peaks[i & 1], std::fabs(samples[i]) * 32768.0f);
      }
    } else {
      auto* samples = reinterpret_cast<int16_t*>(buffer);
      for (int32_t i = 0; i < (length / 4) * 2; ++i) {
        samples[i] = Limit16(samples[i] * v);
        peaks[i & 1] = std::max(peaks[i & 1], std::fabs(static_cast<float>(samples[i])));
      }
    }
  } else if (mode & kModeMeter) {
    for (int32_t c = 0; c < stereo; ++c) {
      for (int32_t i = 0; i < n; ++i) {
        const float x = isFloat ? Read(reinterpret_cast<float*>(buffer) + i * stereo + c)
                                : Read(reinterpret_cast<int16_t*>(buffer) + i * stereo + c);
        peaks[c] = std::max(peaks[c], std::fabs(x));
      }
    }
  }
  for (int32_t c = 0; c < 2; ++c) {
    TakeMeter(c, peaks[c], kFull);
    // Without compression the reduction meters keep their values until a read lowers them or
    // playback starts or stops. The limit, five times full scale, equals 14 dB.
    if (reduced && c < stereo) TakeMeter(2 + c, reductions[c], 5.0f * kFull);
  }
  return 0;
}

// Spreads the value linearly over the parameter's range: 120 sets ratio 3 or threshold -30 dB. The
// result points into the object and is overwritten by the next call; its first entry is the index,
// or -1 for an unknown control.
const int32_t* CEasyCompressor::SetEasyControl(int32_t index, float value) {
  m_answer[0] = m_answer[1] = -1;
  if (index == 0 || index == 1) {
    m_easy[index] = value;
    m_answer[0] = index;
    float minimum = 0.0f, maximum = 0.0f;
    CAudioEffect::GetParameterRangeById(index, &minimum, &maximum, nullptr);
    SetParameterValueById(index, minimum + (maximum - minimum) * value / 240.0f, true, true);
  }
  return m_answer;
}

// Derived from the parameter and not from m_easy, so values set by other ways show too: ratio 2
// gives 60, threshold -6 dB gives 216.
float CEasyCompressor::GetEasyControl(int32_t index) {
  if (index != 0 && index != 1) return 0.0f;
  float minimum = 0.0f, maximum = 0.0f;
  CAudioEffect::GetParameterRangeById(index, &minimum, &maximum, nullptr);
  return std::trunc((GetParameterValueById(index) - minimum) * 240.0f / (maximum - minimum));
}

namespace {

// Type 81 is built as the derived class, so that the two simple controls work on it.
CAudioEffect* MakeCompressor(int32_t, const AudioEffectOwner*) { return new CEasyCompressor; }
CAudioEffect* MakeCompressorNone(int32_t, const AudioEffectOwner*) { return new CCompressorNone; }

}  // namespace

void InstallCompressorTypes() {
  RegisterAudioEffectType(81, {&MakeCompressor, kPresetDefault, false, nullptr});
  // The preset forms start with preset (id - 84); the factory takes preset 1
  // for an index beyond the presets.
  for (int32_t typeId = 84; typeId <= 88; ++typeId)
    RegisterAudioEffectType(typeId, {&MakeCompressorNone, typeId - 84, false, nullptr});
}
