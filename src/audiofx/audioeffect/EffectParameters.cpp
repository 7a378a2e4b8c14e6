// The parameters, parameter buffers, easy controls, presets and the
// settings block of CAudioEffect.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/log/Logger.h"
#include "core/text/ResString.h"

namespace {

// Inclusive id range that AddParameter refuses. InternalAddParameter has no such check, so ids of
// this range enter through it alone.
constexpr int32_t kFirstCommonId = 16385;
constexpr int32_t kLastCommonId = 16648;
constexpr double kSpecScale = 2147483648.0;  // 2^31

}  // namespace

// Linear search in the order of adding. Ids are not checked for duplicates when added, so of two
// parameters with one id the first is found here and the second is reached by index only. On a
// miss *index keeps its old value.
CAudioParameter* CAudioEffect::FindParameter(int32_t id, int32_t* index) {
  for (int32_t i = 0; i < m_parameterCount; ++i) {
    if (m_parameters[i]->GetId() == id) {
      if (index) *index = i;
      return m_parameters[i];
    }
  }
  return nullptr;
}

CAudioParameter* CAudioEffect::GetParameterRecord(int32_t index) {
  return (index >= 0 && index < m_parameterCount) ? m_parameters[index] : nullptr;
}

int32_t CAudioEffect::AddParameter(int32_t id, const char* name, float minimum, float maximum, float defaultValue,
                                   uint32_t flags) {
  if (id >= kFirstCommonId && id <= kLastCommonId) {
    TraceLog("\"%s\" ::AddParameter: the id you have choosen if in the range of common parameter id's, please "
             "choose another one\n",
             GetEffectName());
    return kAfxReservedParameter;
  }
  return InternalAddParameter(id, name, minimum, maximum, defaultValue, flags);
}

int32_t CAudioEffect::InternalAddParameter(int32_t id, const char* name, float minimum, float maximum,
                                           float defaultValue, uint32_t flags) {
  if (minimum > maximum) {
    TraceLog("CAudioEffect::InternalAddParameter (\"%s\" 0x%p) error: invalid range min=%f, max=%f\n",
             GetEffectName(), static_cast<void*>(this), minimum, maximum);
    return kAfxInvalidRange;
  }
  if (defaultValue < minimum || defaultValue > maximum) {
    TraceLog("CAudioEffect::InternalAddParameter (\"%s\" 0x%p) error: default value not in range\n", GetEffectName(),
             static_cast<void*>(this));
    return kAfxInvalidRange;
  }
  m_parameters.push_back(new CAudioParameter(GetTypeId(), id, name ? name : "", minimum, maximum, defaultValue, flags));
  // The count is kept beside the vector and bounds FindParameter and GetParameterRecord; a
  // parameter pushed without this update would stay out of their reach.
  m_parameterCount = static_cast<int16_t>(m_parameters.size());
  return 0;
}

// Null when the effect has no parameters at all, an empty string when it has some but not this id.
// The lookup by index answers the same way.
const char* CAudioEffect::GetParameterNameById(int32_t id) {
  if (m_parameterCount == 0) return nullptr;
  CAudioParameter* parameter = FindParameter(id, nullptr);
  return parameter ? parameter->GetName() : "";
}

const char* CAudioEffect::GetParameterNameByIndex(int32_t index) {
  if (m_parameterCount == 0) return nullptr;
  CAudioParameter* parameter = GetParameterRecord(index);
  return parameter ? parameter->GetName() : "";
}

int32_t CAudioEffect::GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) {
  CAudioParameter* parameter = FindParameter(id, nullptr);
  if (!parameter) return 0;
  parameter->GetRange(minimum, maximum, defaultValue);
  return 1;
}

int32_t CAudioEffect::SetParameterRangeById(int32_t id, float minimum, float maximum, float defaultValue) {
  CAudioParameter* parameter = FindParameter(id, nullptr);
  if (!parameter) return 0;
  parameter->SetRange(minimum, maximum, defaultValue);
  return 1;
}

int32_t CAudioEffect::GetParameterRangeByIndex(int32_t index, float* minimum, float* maximum, float* defaultValue) {
  CAudioParameter* parameter = GetParameterRecord(index);
  if (!parameter) return 0;
  parameter->GetRange(minimum, maximum, defaultValue);
  return 1;
}

int32_t CAudioEffect::SetParameterRangeByIndex(int32_t index, float minimum, float maximum, float defaultValue) {
  CAudioParameter* parameter = GetParameterRecord(index);
  return parameter ? parameter->SetRange(minimum, maximum, defaultValue) : 0;
}

float CAudioEffect::GetParameterValueById(int32_t id) {
  CAudioParameter* parameter = FindParameter(id, nullptr);
  return parameter ? parameter->GetValue() : 0.0f;
}

float CAudioEffect::GetParameterValueByIndex(int32_t index) {
  CAudioParameter* parameter = GetParameterRecord(index);
  return parameter ? parameter->GetValue() : 0.0f;
}

int32_t CAudioEffect::GetParameterIdByIndex(int32_t index) {
  CAudioParameter* parameter = GetParameterRecord(index);
  return parameter ? parameter->GetId() : -1;
}

// Turns the id into an index so that both setters share one path for notification and state flags.
// An unknown id returns 0 before that path and leaves the flags untouched.
int32_t CAudioEffect::SetParameterValueById(int32_t id, float value, bool notify, bool clamp) {
  int32_t index = -1;
  if (!FindParameter(id, &index)) return 0;
  return SetParameterValueByIndex(index, value, notify, clamp);
}

// Returns 1 when the value differed and was set, otherwise 0. ParameterChanged runs if the caller
// asks for it and the effect is on; flag 0x4 of the parameter lets it through while the effect is
// off.
int32_t CAudioEffect::SetParameterValueByIndex(int32_t index, float value, bool notify, bool clamp) {
  if (m_parameterCount == 0) return 0;
  int32_t result = 0;
  if (CAudioParameter* parameter = GetParameterRecord(index)) {
    if (parameter->GetValue() != value) {
      parameter->SetValue(value, clamp);
      result = 1;
      if (notify && (IsEffectOn(false) || (parameter->GetFlags() & 0x4))) ParameterChanged(parameter->GetId());
    }
  }
  // Reached for an equal value and for a bad index too, as long as the effect has parameters.
  // ApplyPreset therefore settles its own flags after its values.
  ClearStateFlag(EFFECT_DEFAULT);
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  return result;
}

// On 0 the list holds the buffer; with any other result it is still the caller's, which is why the
// two makers below delete it. A second buffer with an id already entered is refused.
int32_t CAudioEffect::AddParameterBuffer(int32_t id, CAudioParameterBuffer* buffer) {
  if (!buffer) return kAfxNoMemory;
  if (CAudioParameterBuffer* found = FindParameterBuffer(id)) {
    found->ReleaseAccess();
    return kAfxNoMemory;
  }
  if (!m_parameterBuffers) m_parameterBuffers = new CMRList<CAudioParameterBuffer>(true);
  m_parameterBuffers->Lock();
  m_parameterBuffers->AddLast(buffer);
  m_parameterBuffers->Unlock();
  return 0;
}

int32_t CAudioEffect::AddFloatParameterBuffer(int32_t id, const char* name, int32_t count, const float* initial,
                                              uint32_t flags) {
  auto* buffer = new CAudioParameterFloatBuffer(GetTypeId(), id, name, count, initial, flags);
  const int32_t result = AddParameterBuffer(id, buffer);
  if (result != 0) delete buffer;
  return result;
}

int32_t CAudioEffect::AddByteParameterBuffer(int32_t id, const char* name, int32_t size, const void* initial,
                                             uint32_t flags) {
  auto* buffer = new CAudioParameterByteBuffer(GetTypeId(), id, name, size, initial, flags);
  const int32_t result = AddParameterBuffer(id, buffer);
  if (result != 0) delete buffer;
  return result;
}

// Returns the buffer with one access added while the list is still locked. The caller must balance
// it with ReleaseAccess, even after a mere existence test as in AddParameterBuffer. The lock also
// covers the list's cursor, which GetFirst and GetNext share.
CAudioParameterBuffer* CAudioEffect::FindParameterBuffer(int32_t id) {
  if (!m_parameterBuffers) return nullptr;
  m_parameterBuffers->Lock();
  CAudioParameterBuffer* found = nullptr;
  for (CAudioParameterBuffer* b = m_parameterBuffers->GetFirst(); b; b = m_parameterBuffers->GetNext()) {
    if (b->GetId() == id) {
      found = b;
      found->AddAccess();
      break;
    }
  }
  m_parameterBuffers->Unlock();
  return found;
}

// Asks for length - 1 elements at most, which leaves room for the terminator: a 16-byte target
// gets up to 15 characters. For an unknown id or a kind other than 8 the result is 0 and text is
// not written.
int32_t CAudioEffect::GetParameterString(char* text, int32_t id, int32_t length) {
  if (!text || length <= 0) return 0;
  CAudioParameterBuffer* buffer = FindParameterBuffer(id);
  if (!buffer) return 0;
  int32_t n = 0;
  if (buffer->GetBufferKind() == 8) {
    n = buffer->GetBufferData(text, length - 1, 0, 1);
    text[n] = '\0';
  }
  buffer->ReleaseAccess();
  return n;
}

int32_t CAudioEffect::SetParameterString(const char* text, int32_t id, uint32_t) {
  CAudioParameterBuffer* buffer = FindParameterBuffer(id);
  if (!buffer) return 0;
  int32_t result = 0;
  if (buffer->GetBufferKind() == 8) {
    if (!text) text = "";
    // The terminator is stored with the text, so "abc" sets 4 bytes and a null text, taken as
    // empty, 1 byte.
    result = buffer->SetBufferData(text, static_cast<int32_t>(std::strlen(text)) + 1, 0, 1, true, false);
  }
  buffer->ReleaseAccess();
  return result;
}

int32_t CAudioEffect::GetParameterBufferSize(int32_t id) {
  CAudioParameterBuffer* buffer = FindParameterBuffer(id);
  if (!buffer) return -1;
  const int32_t size = buffer->GetBufferSizeBytes(false);
  buffer->ReleaseAccess();
  return size;
}

// A count of 0 accepts a buffer of kind 2 of whatever length; otherwise one with fewer elements
// gives null rather than a pointer the caller would read past.
float* CAudioEffect::GetParameterFloatBuffer(int32_t id, int32_t count) {
  CAudioParameterBuffer* buffer = FindParameterBuffer(id);
  if (!buffer) return nullptr;
  float* data = nullptr;
  if (buffer->GetBufferKind() == 2 && (count == 0 || buffer->GetElementCount(false) >= count)) {
    data = static_cast<float*>(buffer->GetBufferPointer(0, false));
  }
  buffer->ReleaseAccess();
  return data;
}

// Stores the value for index 0 or 1 and ignores other indexes. The result is a one-entry list
// holding -1 in either case; it belongs to the effect and is rewritten by the next call.
const int32_t* CAudioEffect::SetEasyControl(int32_t index, float value) {
  if (index == 0 || index == 1) m_easyValues[index] = value;
  m_easyMap.assign(1, -1);
  return m_easyMap.data();
}

float CAudioEffect::GetEasyControl(int32_t index) {
  return (index == 0 || index == 1) ? m_easyValues[index] : -1.0f;
}

bool CAudioEffect::GetEasyControlRange(int32_t index, float* minimum, float* maximum, float* defaultValue) {
  if (index != 0 && index != 1) return false;
  if (minimum) *minimum = 0.0f;
  if (maximum) *maximum = 240.0f;
  if (defaultValue) *defaultValue = 120.0f;
  return true;
}

// Resets the values directly and not through the setters, so ParameterChanged is not called per
// parameter. One call with -1 follows when parameters, buffers and user data are back, provided
// the effect is on.
void CAudioEffect::ResetParameters() {
  for (CAudioParameter* parameter : m_parameters) parameter->ResetToDefault();
  if (m_parameterBuffers) {
    m_parameterBuffers->Lock();
    for (CAudioParameterBuffer* b = m_parameterBuffers->GetFirst(); b; b = m_parameterBuffers->GetNext()) {
      b->ResetToInitData();
    }
    m_parameterBuffers->Unlock();
  }
  ResetUserData();
  if (IsEffectOn(false)) ParameterChanged(-1);
  SetStateFlag(EFFECT_WAS_RESETED);
  ClearStateFlag(EFFECT_SETTINGS_CHANGED);
}

// Presets.

AudioEffectPreset* CAudioEffect::CreatePresetRecord(const char* name, const float* values, const int32_t* ids,
                                                    int32_t count) {
  auto* preset = new AudioEffectPreset;
  // A leading "__" marks an internal preset and is cut off: "__Init" is stored as "Init" with
  // internal set.
  if (name && name[0] == '_' && name[1] == '_') {
    name += 2;
    preset->internal = true;
  }
  if (name) {
    const size_t length = std::strlen(name);
    // A name of 64 characters is kept whole. A longer one becomes its first 61 plus "...", again
    // 64, with the terminator at index 64.
    if (length > 64) {
      std::memcpy(preset->name, name, 61);
      std::memcpy(preset->name + 61, "...", 3);
      preset->name[64] = '\0';
    } else {
      std::memcpy(preset->name, name, length + 1);
    }
  }
  if (count > 0 && values && ids) {
    preset->values.assign(values, values + count);
    preset->ids.assign(ids, ids + count);
  }
  return preset;
}

void CAudioEffect::DeleteAllPresets() {
  if (!m_presets) return;
  m_presets->Lock();
  while (AudioEffectPreset* preset = m_presets->RemoveFirst()) delete preset;
  m_presets->Unlock();
}

int32_t CAudioEffect::AddPreset(const char* name, const float* values, const int32_t* ids, int32_t count) {
  if (!name) return -11;
  if (!values || !ids || count <= 0) return -12;
  if (!m_presets) m_presets = new CMRList<AudioEffectPreset>(true);
  AudioEffectPreset* preset = CreatePresetRecord(name, values, ids, count);
  if (!preset) return kAfxNoMemory;
  m_presets->Lock();
  m_presets->AddLast(preset);
  m_presets->Unlock();
  return 0;
}

// For presets whose values follow the parameter ids 0, 1, 2 and so on. The max keeps a negative
// count from becoming a huge vector size; AddPreset then refuses the count with -12.
int32_t CAudioEffect::AddPresetInOrder(const char* name, const float* values, int32_t count) {
  std::vector<int32_t> ids(std::max(count, 0));
  for (int32_t i = 0; i < count; ++i) ids[i] = i;
  return AddPreset(name, values, ids.data(), count);
}

int32_t CAudioEffect::InsertPreset(int32_t position, const char* name, const float* values, const int32_t* ids,
                                   int32_t count) {
  if (!name) return -11;
  if (!values || !ids || count <= 0) return -12;
  if (!m_presets) m_presets = new CMRList<AudioEffectPreset>(true);
  AudioEffectPreset* preset = CreatePresetRecord(name, values, ids, count);
  m_presets->Lock();
  if (!m_presets->GetFirst()) {
    m_presets->AddLast(preset);
  } else {
    // The work is done in the condition: starting at the first preset, a round moves the cursor
    // one on. Position 2 moves it twice, and the new preset goes in behind the third.
    for (int32_t i = 0; i < position && m_presets->GetNext(); ++i) {
    }
    m_presets->InsertAfterCurrent(preset);
  }
  m_presets->Unlock();
  return 0;
}

int32_t CAudioEffect::InsertPresetInOrder(int32_t position, const char* name, const float* values, int32_t count) {
  std::vector<int32_t> ids(std::max(count, 0));
  for (int32_t i = 0; i < count; ++i) ids[i] = i;
  return InsertPreset(position, name, values, ids.data(), count);
}

// Counts from 0 with the list's own cursor, so a call in the middle of a GetFirstPresetName and
// GetNextPresetName walk moves that walk.
AudioEffectPreset* CAudioEffect::GetPresetByIndex(int32_t index) {
  if (!m_presets || index < 0) return nullptr;
  m_presets->Lock();
  AudioEffectPreset* preset = m_presets->GetFirst();
  for (int32_t i = 0; preset && i < index; ++i) preset = m_presets->GetNext();
  m_presets->Unlock();
  return preset;
}

int32_t CAudioEffect::GetPresetCount() { return m_presets ? m_presets->GetCount() : 0; }

const char* CAudioEffect::GetPresetName(int32_t index) {
  AudioEffectPreset* preset = GetPresetByIndex(index);
  return preset ? preset->name : "";
}

const char* CAudioEffect::GetFirstPresetName() {
  AudioEffectPreset* preset = m_presets ? m_presets->GetFirst() : nullptr;
  return preset ? preset->name : "";
}

// Goes on from the list's cursor. Null marks the end here, while GetFirstPresetName answers an
// empty string for an empty list, so a walk has to test the two differently.
const char* CAudioEffect::GetNextPresetName(bool* internal) {
  AudioEffectPreset* preset = m_presets ? m_presets->GetNext() : nullptr;
  if (internal) *internal = preset && preset->internal;
  return preset ? preset->name : nullptr;
}

// Sets the values without notification or clamping and then reports once with -1, so
// ParameterChanged meets the complete preset and not a half-set one. Ids the effect does not have
// are passed over.
int32_t CAudioEffect::ApplyPreset(int32_t index, int32_t) {
  AudioEffectPreset* preset = GetPresetByIndex(index);
  if (!preset) return kAfxNoMemory;
  for (size_t i = 0; i < preset->values.size(); ++i) {
    SetParameterValueById(preset->ids[i], preset->values[i], false, false);
  }
  ParameterChanged(-1);
  // These flags have to come after the loop, because setting a value clears EFFECT_DEFAULT and
  // sets EFFECT_SETTINGS_CHANGED. Preset 1 stands for the default state, preset 0 for a reset one
  // without changed settings.
  if (index == 1) SetStateFlag(EFFECT_DEFAULT);
  if (index == 0) {
    SetStateFlag(EFFECT_WAS_RESETED);
    ClearStateFlag(EFFECT_SETTINGS_CHANGED);
  }
  return 0;
}

// Returns the first preset in list order whose values agree with the current ones, and its
// position; on a miss null and -1. Excluded ids are not compared.
AudioEffectPreset* CAudioEffect::FindMatchingPreset(int32_t* index, const int32_t* excluded, int32_t excludedCount,
                                                    float tolerance) {
  if (index) *index = -1;
  if (!m_presets) return nullptr;
  m_presets->Lock();
  AudioEffectPreset* result = nullptr;
  int32_t position = 0;
  for (AudioEffectPreset* preset = m_presets->GetFirst(); preset; preset = m_presets->GetNext(), ++position) {
    bool matches = true;
    for (size_t i = 0; i < preset->values.size() && matches; ++i) {
      const int32_t id = preset->ids[i];
      if (excluded && std::find(excluded, excluded + excludedCount, id) != excluded + excludedCount) continue;
      const double c = GetParameterValueById(id);
      const double v = preset->values[i];
      // Near zero a ratio would divide by almost nothing, so the absolute distance counts there.
      // Elsewhere the ratio does: with tolerance 0.01 and a current value of 200, a preset value
      // of 201 is off by 0.005 and matches, 203 is off by 0.015 and does not.
      if (std::fabs(c) < tolerance) {
        matches = std::fabs(v - c) <= tolerance;
      } else if (std::fabs(c) > tolerance) {
        matches = std::fabs(1.0 - v / c) <= tolerance;
      }
    }
    if (matches) {
      result = preset;
      if (index) *index = position;
      break;
    }
  }
  m_presets->Unlock();
  return result;
}

AudioEffectPreset* CAudioEffect::FindCurrentPreset(int32_t* index) {
  return FindMatchingPreset(index, nullptr, 0, 1e-6f);
}

const char* CAudioEffect::GetCurrentPresetName(int32_t* index) {
  return FindCurrentPresetName(GetParameterCount(), index);
}

const char* CAudioEffect::FindCurrentPresetName(int32_t /*parameterCount*/, int32_t* index) {
  AudioEffectPreset* preset = FindCurrentPreset(index);
  return preset ? preset->name : "";
}

// The settings block.

uint32_t CAudioEffect::EncodeParameterValue(int32_t index) {
  // Maps the value linearly from its range onto 0..2^31, after clamping, since values can be set
  // unclamped: 2.5 in the range 0..10 gives 0.25 * 2^31 = 0x20000000. Without a range there is
  // nothing to scale by and the word is 0.
  CAudioParameter* parameter = GetParameterRecord(index);
  if (!parameter || !parameter->HasRange()) return 0;
  const double minimum = parameter->Minimum(), maximum = parameter->Maximum();
  const double value = std::min(std::max<double>(parameter->GetValue(), minimum), maximum);
  return static_cast<uint32_t>(std::llround((value - minimum) / (maximum - minimum) * kSpecScale));
}

void CAudioEffect::DecodeParameterValue(int32_t index, uint32_t word) {
  CAudioParameter* parameter = GetParameterRecord(index);
  if (!parameter) return;
  // Words above 2^31 count as the maximum, so a decoded value stays in the range; 0x40000000 in
  // the range 0..10 gives 5.
  const double scaled = std::min<double>(word, kSpecScale);
  const double minimum = parameter->Minimum(), maximum = parameter->Maximum();
  SetParameterValueByIndex(index, static_cast<float>(minimum + (maximum - minimum) * scaled / kSpecScale), true,
                           false);
}

// Layout in words: total length, type id, mode, parameter count n, 2 * n, then n pairs of index
// and scaled value; specific data adds its byte count and its bytes, rounded up to whole words.
// Three parameters and 10 specific bytes take 6 + 6 + 3 = 15 words. The pointer holds until the
// next save or FreeEffectSpecBuffer.
const uint32_t* CAudioEffect::SaveEffectSpecToDWORDBuf(int32_t* wordCount) {
  const int32_t n = GetParameterCount();
  int32_t bytes = 0;
  const void* specific = GetSpecificData(&bytes);
  const bool hasSpecific = specific && bytes > 0;
  const int32_t words = hasSpecific ? 2 * n + 6 + (bytes + 3) / 4 : 2 * n + 5;
  m_specBuffer.assign(static_cast<size_t>(words), 0);
  m_specBuffer[0] = static_cast<uint32_t>(words);
  m_specBuffer[1] = static_cast<uint32_t>(GetTypeId());
  m_specBuffer[2] = m_mode;
  m_specBuffer[3] = static_cast<uint32_t>(n);
  m_specBuffer[4] = static_cast<uint32_t>(2 * n);
  for (int32_t i = 0; i < n; ++i) {
    m_specBuffer[5 + 2 * i] = static_cast<uint32_t>(i);
    m_specBuffer[6 + 2 * i] = EncodeParameterValue(i);
  }
  if (hasSpecific) {
    m_specBuffer[5 + 2 * n] = static_cast<uint32_t>(bytes);
    std::memcpy(&m_specBuffer[6 + 2 * n], specific, static_cast<size_t>(bytes));
  }
  if (wordCount) *wordCount = words;
  return m_specBuffer.data();
}

int32_t CAudioEffect::LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t available) {
  if (!words) return kAfxInvalidArgument;
  if (available < 5) return kAfxNoMemory;
  // The stored length must be the words at hand, so that nothing is read
  // past them.
  if (words[0] != static_cast<uint32_t>(available)) return kAfxInvalidArgument;
  const int64_t total = available;
  const int32_t n = GetParameterCount();
  // A block of another type or with another parameter count is passed over without an error, and
  // the effect keeps its settings.
  if (static_cast<int32_t>(words[1]) != GetTypeId() || static_cast<int32_t>(words[3]) != n) return 0;
  const int64_t after = 5 + 2 * static_cast<int64_t>(n);
  // The specific data must lie inside the stored words.
  if (after < total && static_cast<int64_t>(words[after]) > (total - after - 1) * 4) return kAfxInvalidArgument;
  SetModeFlags(static_cast<uint16_t>(words[2]), true);
  int32_t result = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t at = 5 + 2 * static_cast<int64_t>(i);
    if (at + 1 >= total) return kAfxNoMemory;
    if (static_cast<int32_t>(words[at]) != i) {
      // A pair out of order is noted in the result but does not stop the load: the remaining
      // parameters are still applied.
      result = kAfxNoMemory;
      continue;
    }
    DecodeParameterValue(i, words[at + 1]);
  }
  if (after < total) {
    const uint32_t bytes = words[after];
    if (bytes != 0) {
      SetSpecificData(&words[after + 1], static_cast<int32_t>(bytes), 0);
    }
  }
  return result;
}

const void* CAudioEffect::GetSpecificData(int32_t* bytes) {
  if (bytes) *bytes = 0;
  return nullptr;
}

// The base has no data of its own, so it accepts and drops what it is given; the 0 keeps
// LoadRiffUserBlock from failing.
int32_t CAudioEffect::SetSpecificData(const void* data, int32_t, int32_t) { return data ? 0 : kAfxInvalidArgument; }

void CAudioEffect::FreeEffectSpecBuffer() { m_specBuffer.clear(); }

// Translated names.

namespace {

// The denoiser's preset names, in the order of their texts.
constexpr const char* kDenoiserPresets[] = {
    "TapeNoise_Weak",     "TapeNoise_Strong",   "Buzz_Hiss_1",        "Buzz_Hiss_2",
    "Buzz_50Hz_Deep_1",   "Buzz_50Hz_Deep_2",   "Buzz_50Hz_Bright_1", "Buzz_50Hz_Bright_2",
    "Mains_Humm_50Hz",    "Recorder",           "Buzz_60Hz_Deep_1",   "Buzz_60Hz_Deep_2",
    "Buzz_60Hz_Bright_1", "Buzz_60Hz_Bright_2", "Mains_Humm_60Hz",
};

bool In(int32_t typeId, std::initializer_list<int32_t> ids) {
  return std::find(ids.begin(), ids.end(), typeId) != ids.end();
}

// 0: no text for the type.
int32_t PresetStringId(int32_t typeId, int32_t index, const char* name) {
  if (typeId >= 24 && typeId <= 30) return 3113 + index;
  if (In(typeId, {41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 55})) return 3098 + index;
  if (typeId >= 62 && typeId <= 67) return 6707 + index;
  if (In(typeId, {81, 84, 85, 236})) return 3047 + index;
  if (typeId == 101) return 2947 + index;
  if (typeId == 102) return 5600 + index;
  if (typeId >= 122 && typeId <= 127) return 6732 + index;
  if (typeId == 171) return 2972 + index;
  if (typeId == 193) return 6150 + index;
  if (In(typeId, {200, 350, 360})) {
    // These types find their text by name, ignoring case, and for a negative index only.
    // "Recorder" is tenth in the table and gives 2997 + 9 = 3006.
    if (index >= 0 || !name || !name[0]) return 0;
    for (size_t i = 0; i < std::size(kDenoiserPresets); ++i) {
      if (strcasecmp(name, kDenoiserPresets[i]) == 0) return 2997 + static_cast<int32_t>(i);
    }
    return 0;
  }
  if (In(typeId, {201, 351, 361})) return 3022 + index;
  if (typeId >= 86 && typeId <= 88) return 0;
  TraceLog("CAudioEffect::GetPresetTranslationFromResourceStringID called for effect without preset "
           "translations\n");
  return 0;
}

}  // namespace

// out must hold 64 bytes. When no text is found, or it is the placeholder "Reserved", the given
// name is copied instead and translated stays false.
const char* GetPresetTranslationFromResourceStringID(int32_t typeId, int32_t index, const char* name, char* out,
                                                     bool* translated) {
  if (translated) *translated = false;
  const int32_t id = PresetStringId(typeId, index, name);
  std::string text;
  if (id > 0 && LoadResString(id, text) && text != "Reserved") {
    // 60 characters and the dots make 63, which with the terminator fill the 64 bytes exactly.
    if (text.size() >= 64) text = text.substr(0, 60) + "...";
    std::snprintf(out, 64, "%s", text.c_str());
    if (translated) *translated = true;
  } else {
    std::snprintf(out, 64, "%s", name ? name : "");
  }
  return out;
}

// The result lies in m_nameBuffer, which the display-name methods share: the next of these calls
// overwrites it, so a caller who needs two names must copy the first.
const char* CAudioEffect::TranslatePresetName(int32_t index, const char* name, bool* translated) {
  return GetPresetTranslationFromResourceStringID(GetTypeId(), index, name, m_nameBuffer, translated);
}

const char* CAudioEffect::GetDisplayName() { return TranslatePresetName(0, GetEffectName(), nullptr); }

const char* CAudioEffect::GetPresetDisplayName(int32_t index) {
  return TranslatePresetName(index, GetPresetName(index), nullptr);
}

const char* CAudioEffect::GetFirstPresetDisplayName() {
  // m_presetIndex runs beside the list's cursor, since the texts are chosen by index while the
  // list gives names. It must start here, together with the cursor.
  m_presetIndex = 0;
  return TranslatePresetName(0, GetFirstPresetName(), nullptr);
}

const char* CAudioEffect::GetNextPresetDisplayName(bool* internal) {
  const char* name = GetNextPresetName(internal);
  if (!name) return nullptr;
  return TranslatePresetName(++m_presetIndex, name, nullptr);
}

const char* CAudioEffect::GetCurrentPresetDisplayName(int32_t* index) {
  return FindCurrentPresetDisplayName(GetParameterCount(), index);
}

const char* CAudioEffect::FindCurrentPresetDisplayName(int32_t parameterCount, int32_t* index) {
  int32_t found = -1;
  const char* name = FindCurrentPresetName(parameterCount, &found);
  if (index) *index = found;
  return TranslatePresetName(found, name, nullptr);
}

// Builds the section name from the effect name, cut to the buffer. For kind 1 a final space and
// single character are dropped, and a group of 0 or more adds a suffix: "Echo 2" with group 3
// becomes "Echo_G03". Saving and loading must use the same group to meet in one section.
bool CAudioEffect::GetIniSectionName(char* buffer, int32_t length, int32_t group) {
  if (!buffer || length <= 0) return false;
  std::snprintf(buffer, static_cast<size_t>(length), "%s", GetEffectName());
  const size_t size = std::strlen(buffer);
  if (GetEffectKind() == 1 && size >= 2 && buffer[size - 2] == ' ') buffer[size - 2] = '\0';
  if (group >= 0) {
    const size_t at = std::strlen(buffer);
    if (at < static_cast<size_t>(length)) std::snprintf(buffer + at, static_cast<size_t>(length) - at, "_G%02d", group);
  }
  return buffer[0] != '\0';
}
