// Effects for the tests of the audio effect framework: a gain by parameter 0,
// and an effect that records its hooks and can refuse its local start.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"

namespace afxtest {

inline int16_t Gain16(int16_t value, float gain) {
  const long scaled = std::lrintf(value * gain);
  return static_cast<int16_t>(std::clamp<long>(scaled, -32768, 32767));
}

// Multiplies every sample by parameter 0 ("gain", 0..4) in place, in 16-bit
// or float by its calculation format.
class GainEffect : public CAudioEffect {
 public:
  explicit GainEffect(float gain = 1.0f, int32_t typeId = 9001)
      : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
    SetTypeId(typeId);
    AddParameter(0, "gain", 0.0f, 4.0f, 1.0f, 0);
    SetParameterValueById(0, gain, false, false);
  }
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) override {
    ++calculations;
    const float gain = GetParameterValueById(0);
    if (GetCalcFormatCode() & kAfxFormatFloat) {
      auto* samples = reinterpret_cast<float*>(buffer);
      for (int32_t i = 0; i < length / 4; ++i) samples[i] *= gain;
    } else {
      auto* samples = reinterpret_cast<int16_t*>(buffer);
      for (int32_t i = 0; i < length / 2; ++i) samples[i] = Gain16(samples[i], gain);
    }
    return 0;
  }
  int32_t UserGetPreviewOffsetInSamples() override { return latencySamples; }
  int32_t latencySamples = 0;
  int32_t calculations = 0;
};

// Writes "<name>.<hook>" into a shared log; `failLocalStart` makes its local
// start fail.
class RecordingEffect : public GainEffect {
 public:
  RecordingEffect(std::vector<std::string>* log, std::string name, int32_t typeId = 9002)
      : GainEffect(1.0f, typeId), m_log(log), m_name(std::move(name)) {}
  int32_t GlobalPlayStart(AudioPlayInfo* info) override {
    if (info) modes.push_back(info->mode);
    m_log->push_back(m_name + ".global start");
    return CAudioEffect::GlobalPlayStart(info);
  }
  int32_t GlobalPlayStop() override {
    m_log->push_back(m_name + ".global stop");
    return CAudioEffect::GlobalPlayStop();
  }
  int32_t LocalPlayStart(uint32_t flags) override {
    m_log->push_back(m_name + ".local start");
    if (failLocalStart) return kAfxRefused;
    return CAudioEffect::LocalPlayStart(flags);
  }
  int32_t LocalPlayStop() override {
    m_log->push_back(m_name + ".local stop");
    return CAudioEffect::LocalPlayStop();
  }
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override {
    m_log->push_back(m_name + ".calc");
    return GainEffect::UserSynchronCalc(buffer, length, channels);
  }
  bool failLocalStart = false;
  std::vector<uint32_t> modes;

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

// A source of the fill function: bytes handed out from `data` in order.
struct Source {
  std::vector<uint8_t> data;
  size_t offset = 0;
  int32_t calls = 0;
};

// The source of a fill called without owner data (a calculation entered
// directly, not through the engine's entries).
inline Source*& DefaultSource() {
  static Source* source = nullptr;
  return source;
}

inline int32_t SourceFill(AfxFillContext* context) {
  auto* source = context->owner ? static_cast<Source*>(context->owner->data) : DefaultSource();
  if (!source) return 0;
  ++source->calls;
  const size_t n = std::min<size_t>(context->length, source->data.size() - source->offset);
  std::memcpy(context->buffer, source->data.data() + source->offset, n);
  std::memset(context->buffer + n, 0, context->length - n);
  source->offset += n;
  return 1;
}

template <class T>
std::vector<uint8_t> Bytes(const std::vector<T>& values) {
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

}  // namespace afxtest
