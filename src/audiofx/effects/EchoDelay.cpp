/*
 * Adds echoes to PCM blocks by writing attenuated copies of the input ahead into a ring buffer and
 * mixing in the cell that the current position reaches. Parameter 3 picks a row of kRangeTable,
 * which sets the ranges of wet level, delay and feedback; presets and loaders therefore settle the
 * range set before the other values are clamped. UserSynchronCalc brings the range set in line
 * with parameter 3, rebuilds the ring when its size basis changes, and hands the block to
 * ProcessEcho or ProcessMultiTap. The ring and the range set are shared state under m_Lock.
 */
#include "audiofx/effects/EchoDelay.h"

#include "audiofx/effects/EasyControls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "audio/output/AudioEngine.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "core/log/Logger.h"

namespace {

// Delays count ring cells, that is single values and not frames, so 22050 cells of interleaved
// stereo at 44100 Hz last a quarter of a second.
struct RangeRow {
  float wetDefault;
  float delayMin, delayMax, delayDefault;
  float feedbackDefault;
};
// The row number is the range set. Row i also repeats, as its defaults, the wet level, delay and
// feedback of kPresets[i] for i from 0 to 10, so the two tables have to change together.
constexpr RangeRow kRangeTable[CEchoDelay::kRangeSets] = {
    {0.0f, 2205.0f, 88200.0f, 22050.0f, 5.0f},   {0.75f, 2205.0f, 132300.0f, 44100.0f, 1.0f},
    {0.75f, 2205.0f, 88200.0f, 22050.0f, 1.0f},  {0.75f, 2205.0f, 88200.0f, 11025.0f, 1.0f},
    {0.6f, 2205.0f, 88200.0f, 22050.0f, 5.0f},   {0.78f, 44.1f, 2205.0f, 882.0f, 5.0f},
    {0.8f, 0.0f, 11025.0f, 11025.0f, 1.0f},      {0.66f, 0.0f, 88200.0f, 34839.0f, 1.0f},
    {0.78f, 0.0f, 441.0f, 0.0f, 5.0f},           {0.78f, 4410.0f, 17240.0f, 10000.0f, 5.0f},
    {0.78f, 0.0f, 88200.0f, 44100.0f, 2.0f},
};

// values holds parameters 0 to 3 in order: wet level, delay, feedback, range set.
struct PresetRow {
  const char* name;
  float values[4];
};
constexpr PresetRow kPresets[] = {
    {"no echo", {0.0f, 22050.0f, 5.0f, 0.0f}},       {"1/2 delay", {0.75f, 44100.0f, 1.0f, 1.0f}},
    {"1/4 delay", {0.75f, 22050.0f, 1.0f, 2.0f}},    {"1/8 delay", {0.75f, 11025.0f, 1.0f, 3.0f}},
    {"Normal", {0.6f, 22050.0f, 5.0f, 4.0f}},        {"Metallic", {0.78f, 882.0f, 5.0f, 5.0f}},
    {"One delay", {0.8f, 11025.0f, 1.0f, 6.0f}},     {"__Multi tap", {0.66f, 34839.0f, 1.0f, 7.0f}},
    {"__Robotize", {0.78f, 0.0f, 5.0f, 8.0f}},       {"Medium", {0.78f, 10000.0f, 5.0f, 9.0f}},
    {"Long", {0.78f, 44100.0f, 2.0f, 10.0f}},        {"", {0.0f, 0.0f, 0.0f, 0.0f}},
};

// Type id -> preset (and the range set it selects).
struct TypeRow {
  int32_t typeId;
  int32_t preset;
};
constexpr TypeRow kTypes[] = {{41, 0}, {43, 8}, {44, 9}, {45, 10}, {46, 0}, {40, 0},
                              {47, 3}, {48, 2}, {49, 1}, {50, 4},  {51, 5}, {53, 6}, {55, 7}};

// The sign picks the rail. Callers pass one of the two addends: when a sum leaves the 16-bit
// range, that addend has the sign of the overflow.
int16_t Saturate(int32_t v, int32_t sign) {
  if (v > 32767 || v < -32768) return static_cast<int16_t>(sign >= 0 ? 32767 : -32768);
  return static_cast<int16_t>(v);
}

// Ring offsets wrap: a position beyond the last value moves back by the size.
template <class Sample>
Sample* Wrap(Sample* p, Sample* begin, Sample* end) {
  // Moves back by one ring size only, so the offset added to a position must not exceed the ring
  // size; the process methods check this before they loop.
  return p >= end ? p - (end - begin) : p;
}

}  // namespace

CRingBuffer::~CRingBuffer() { FreeBuffer(); }

// Returns 1 on success and 0 on failure. A length of 0 is refused before the old buffer is
// released, whereas a failed allocation leaves the ring empty with size 0.
int32_t CRingBuffer::CreateBuffer(uint32_t bytes) {
  if (bytes == 0) {
    TraceLog("bad length in CreateBuffer()\n");
    return 0;
  }
  FreeBuffer();
  m_Data = new (std::nothrow) uint8_t[bytes];
  if (!m_Data) {
    TraceLog("CreateBuffer() : OUT OF MEMORY\n");
    return 0;
  }
  m_Size = bytes;
  ResetBuffer(true);
  return 1;
}

// Size 0 is the state in which UserSynchronCalc creates a new ring.
void CRingBuffer::FreeBuffer() {
  delete[] m_Data;
  m_Data = m_End = m_Pos = nullptr;
  m_Size = 0;
}

void CRingBuffer::ResetBuffer(bool clear) {
  m_Pos = m_Data;
  m_End = m_Data + m_Size;
  if (clear && m_Data) std::memset(m_Data, 0, m_Size);
}

// Length of a note in ring cells, the factor 2 counting two values per frame. At 44100 Hz, tempo
// 120, Scale 4 and NoteDivision 2 it gives 22050. A result of 0 means there is no usable tempo,
// and ApplyPreset then keeps the preset's delay.
double TempoDelayLength(const EchoTempoInfo& tempo) {
  if (tempo.NoteDivision <= 1 || tempo.Tempo <= 0.0 || tempo.Scale == 0.0) return 0.0;
  return 2.0 * tempo.SampleRate * 240.0 / tempo.Tempo / tempo.Scale / tempo.NoteDivision;
}

CEchoDelay::CEchoDelay() : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(41);
  const RangeRow& r = kRangeTable[0];
  AddParameter(0, "dry/wet relation", 0.0f, 1.0f, r.wetDefault, 0);
  AddParameter(1, "delay length", r.delayMin, r.delayMax, r.delayDefault, 0);
  AddParameter(2, "feedback", 1.0f, 5.0f, r.feedbackDefault, 0);
  // The range is wider than the table; SetRangeSet refuses the numbers that have no row.
  AddParameter(3, "range set type", 0.0f, 999.0f, 0.0f, 0);
  for (const PresetRow& p : kPresets) AddPresetInOrder(p.name, p.values, 4);
  ResetParameters();
}

// Changes the ranges but not parameter 3. Since UserSynchronCalc follows parameter 3, a set chosen
// here lasts through processing only if that parameter agrees.
int32_t CEchoDelay::SetRangeSet(int32_t set) {
  if (set < 0 || set >= kRangeSets) return kAfxInvalidRange;
  // The mutex has to be recursive: ApplyPreset and UserSynchronCalc call this method with the lock
  // already held.
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (set == m_RangeSet) return 0;
  m_RangeSet = set;
  const RangeRow& r = kRangeTable[set];
  CAudioEffect::SetParameterRangeById(0, 0.0f, 1.0f, r.wetDefault);
  CAudioEffect::SetParameterRangeById(1, r.delayMin, r.delayMax, r.delayDefault);
  CAudioEffect::SetParameterRangeById(2, 1.0f, 5.0f, r.feedbackDefault);
  // -1 matches no real maximum, so the next block rebuilds and clears the ring even between sets
  // with equal limits, such as 0 and 2.
  m_StoredMaxDelay = -1;
  return 0;
}

int32_t CEchoDelay::GetRangeSet() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  return m_RangeSet;
}

// Looks up the preset's value for parameter 3 by its id, not by its position. Each failure found
// here returns kAfxNoMemory, while a set without a table row returns SetRangeSet's own error.
int32_t CEchoDelay::ApplyRangeSetOfPreset(int32_t presetIndex) {
  if (presetIndex < 0 || presetIndex > 11) return kAfxNoMemory;
  AudioEffectPreset* preset = GetPresetByIndex(presetIndex);
  if (!preset || preset->values.empty()) return kAfxNoMemory;
  for (size_t i = 0; i < preset->values.size(); ++i) {
    if (preset->ids[i] != 3) continue;
    const int32_t set = static_cast<int32_t>(std::trunc(preset->values[i]));
    if (set == -1) return kAfxNoMemory;
    return SetRangeSet(set);
  }
  return kAfxNoMemory;
}

int32_t CEchoDelay::ApplyPreset(int32_t index, int32_t) { return ApplyPreset(index, static_cast<EchoTempoInfo*>(nullptr)); }

// The range set goes first so that the preset's delay is not measured against the old limits. With
// a tempo, sets 1 to 3 then replace the preset's delay by a note length.
int32_t CEchoDelay::ApplyPreset(int32_t index, EchoTempoInfo* tempo) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  ApplyRangeSetOfPreset(index);
  const int32_t result = CAudioEffect::ApplyPreset(index, 0);
  if (result < 0) return result;
  const int32_t t = static_cast<int32_t>(std::trunc(CAudioEffect::GetParameterValueById(3)));
  if (t < 1 || t > 3 || !tempo) return result;
  // A division of 1 stands for the preset's own note: sets 1, 2 and 3 give 2, 4 and 8. The result
  // is written back into the caller's record.
  if (tempo->NoteDivision == 1) tempo->NoteDivision = static_cast<int16_t>(1 << t);
  const double d = TempoDelayLength(*tempo);
  float minimum = 0.0f, maximum = 0.0f;
  if (d > 0.0 && CAudioEffect::GetParameterRangeById(1, &minimum, &maximum, nullptr) != 0 && maximum > minimum)
    SetParameterValueById(1, static_cast<float>(std::clamp(d, double(minimum), double(maximum))), true, true);
  return result;
}

// For range sets 1 to 3 the delay is left out of the comparison, since ApplyPreset may have
// replaced it; with other sets the base class decides.
AudioEffectPreset* CEchoDelay::FindCurrentPreset(int32_t* index) {
  const long t = std::lround(CAudioEffect::GetParameterValueById(3) + 0.01);
  if (t >= 1 && t <= 3) {
    // The delay of the tempo-bound presets follows the tempo.
    const int32_t excluded[] = {1};
    return FindMatchingPreset(index, excluded, 1, 1e-6f);
  }
  return CAudioEffect::FindCurrentPreset(index);
}

bool CEchoDelay::HasAudibleEffect() { return CAudioEffect::GetParameterValueById(0) > 0.0f; }

bool CEchoDelay::NeedsCalculation() { return HasAudibleEffect() && IsEffectOn(false) && !IsEffectBypassed(false); }

// Frees the ring so that the next playback starts from a new, zeroed one and does not replay old
// echoes.
int32_t CEchoDelay::UserLocalPlayStop() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  m_Ring.FreeBuffer();
  return 0;
}

uint32_t CEchoDelay::GetRingSize() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  return m_Ring.GetSize();
}

int32_t CEchoDelay::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) {
  const int32_t check = CheckCalcArguments(buffer, length, channels);
  if (check < 0) return check;
  if (!buffer || !NeedsCalculation()) return 0;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  const uint32_t size = m_Ring.GetSize();
  const float fb = CAudioEffect::GetParameterValueById(2);
  const long t = std::lround(CAudioEffect::GetParameterValueById(3));
  // Must come before the ranges are read below, because it may change the maximum delay that sizes
  // the ring.
  if (t != m_RangeSet) SetRangeSet(static_cast<int32_t>(t));
  float minimum = 0.0f, maxDelay = 0.0f, fbMaximum = 0.0f;
  CAudioEffect::GetParameterRangeById(1, &minimum, &maxDelay, nullptr);
  CAudioEffect::GetParameterRangeById(2, &minimum, &fbMaximum, nullptr);
  const int32_t feedback = static_cast<int32_t>(std::trunc(fb));
  const int32_t maxValues = static_cast<int32_t>(std::trunc(maxDelay));
  // A new delay within the same range keeps the ring and its pending echoes; a change of feedback
  // or of the maximum delay discards them.
  if (size == 0 || feedback != m_StoredFeedback || maxValues != m_StoredMaxDelay) {
    // Below the maximum feedback, each input value writes that many copies one delay apart, so the
    // ring must span them all. At the maximum the echo feeds itself and one span is enough.
    const uint32_t copies = fb < fbMaximum ? static_cast<uint32_t>(std::max(feedback, 1)) : 1u;
    // Four bytes per cell fit float; 16-bit blocks get twice the cells. A maximum of 88200 with
    // feedback 2 takes 705600 bytes. On failure the ring size is 0, so the next block tries again.
    if (!m_Ring.CreateBuffer(static_cast<uint32_t>(std::max(maxValues, 0)) * 4u * copies)) return kAfxNoMemory;
  }
  m_StoredFeedback = feedback;
  m_StoredMaxDelay = maxValues;
  int32_t format = 1;
  GetProperty(3, &format);
  const float wet = CAudioEffect::GetParameterValueById(0);
  const int32_t delay = static_cast<int32_t>(std::trunc(CAudioEffect::GetParameterValueById(1)));
  const bool multiTap = std::fabs(CAudioEffect::GetParameterValueById(3) - kMultiTapSet) < 1e-6f;
  if (format == 2) {
    auto* data = reinterpret_cast<float*>(buffer);
    const int32_t count = length / 4;
    if (multiTap) ProcessMultiTap(data, count, wet, delay);
    else ProcessEcho(data, count, wet, delay, m_StoredFeedback);
  } else {
    auto* data = reinterpret_cast<int16_t*>(buffer);
    const int32_t count = length / 2;
    if (multiTap) ProcessMultiTap(data, count, wet, delay);
    else ProcessEcho(data, count, wet, delay, m_StoredFeedback);
  }
  return 0;
}

template <class Sample>
void CEchoDelay::ProcessEcho(Sample* data, int32_t count, float b, int32_t delay, int32_t n) {
  float minimum = 0.0f, maximum = 0.0f;
  CAudioEffect::GetParameterRangeById(2, &minimum, &maximum, nullptr);
  const int32_t fbMax = maximum > 0.0f ? static_cast<int32_t>(std::trunc(maximum)) : 1;
  // Two cells less than the delay, so that even at the maximum delay the furthest copy stays
  // inside the ring.
  const int32_t spacing = std::max(delay - 2, 0);
  double s = 1.0;
  // s sums the powers of b, and dividing the input by it holds the echoes down: b = 0.5 with n = 2
  // gives s = 1.75 and copies of about 0.286 and 0.143.
  for (int32_t i = 1; i <= std::min(n, fbMax - 1); ++i) s += std::pow(static_cast<double>(b), i);
  Sample* begin = reinterpret_cast<Sample*>(m_Ring.GetData());
  Sample* end = begin + m_Ring.GetSize() / sizeof(Sample);
  if (end - begin <= spacing) return;  // the line cannot hold the spacing
  Sample* p = reinterpret_cast<Sample*>(m_Ring.GetPosition());
  if constexpr (std::is_same_v<Sample, float>) {
    const float inverse = static_cast<float>(1.0 / s);
    for (int32_t i = 0; i < count; ++i) {
      const float x = data[i];
      float v = x * inverse;
      Sample* q = p;
      int32_t k = n;
      do {
        // Maximum feedback: the cell now due is fed back into a single new copy, so the echo goes
        // round again, scaled by b each time. Below it, the loop writes n separate copies and the
        // echo ends after them.
        if (k >= fbMax) {
          v += *p;
          k = 1;
        }
        q = Wrap(q + spacing, begin, end);
        v *= b;
        *q += v;
        // After the loop the furthest cell is assigned, not added to: it still holds a value
        // played on the previous round, and this discards it.
        --k;
      } while (k > 0);
      *q = v;
      data[i] = x + *p;
      p = Wrap(p + 1, begin, end);
    }
  } else {
    // Fixed point with 15 fraction bits. For b = 0.75 and n = 1, qs is 18724 and bq 24575, so an
    // input of 10000 becomes 5714 and is stored as an echo of 4285.
    const int32_t qs = static_cast<int32_t>(std::trunc(32767.0 / s));
    const int32_t bq = static_cast<int32_t>(std::trunc(b * 32767.0f));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t x = data[i];
      int32_t v = (x * qs) >> 15;
      Sample* q = p;
      int32_t k = n;
      do {
        if (k >= fbMax) {
          v += *p;
          k = 1;
        }
        q = Wrap(q + spacing, begin, end);
        v = (v * bq) >> 15;
        const int32_t sum = *q + v;
        if (sum > 32767 || sum < -32768) {
          *q = Saturate(sum, v);
          v = *q;
        } else {
          *q = static_cast<int16_t>(sum);
        }
        --k;
      } while (k > 0);
      *q = static_cast<int16_t>(v);
      data[i] = Saturate(x + *p, *p);
      p = Wrap(p + 1, begin, end);
    }
  }
  // The next block continues from here; without it the echoes already written ahead would come out
  // at the wrong time.
  m_Ring.SetPosition(reinterpret_cast<uint8_t*>(p));
}

template <class Sample>
void CEchoDelay::ProcessMultiTap(Sample* data, int32_t count, float x, int32_t delay) {
  const int32_t h = delay / 2;
  const double factors[5] = {0.29, 0.15, 0.12, 0.16, 0.27};
  int32_t taps[5];
  int32_t total = 0;
  for (int32_t i = 0; i < 5; ++i) {
    // Each step is doubled after truncation, which keeps the offsets even and an interleaved
    // channel on its own side. A delay of 34839 gives taps at 10102, 15326, 19506, 25080 and
    // 34486.
    total += 2 * static_cast<int32_t>(std::trunc(h * factors[i]));
    taps[i] = total;
  }
  Sample* begin = reinterpret_cast<Sample*>(m_Ring.GetData());
  Sample* end = begin + m_Ring.GetSize() / sizeof(Sample);
  // The last tap is the furthest; if the ring cannot hold it, the block passes unchanged.
  if (end - begin <= taps[4]) return;
  Sample* p = reinterpret_cast<Sample*>(m_Ring.GetPosition());
  constexpr int32_t kTapGains[5] = {30000, -25000, 16000, -9000, 7000};
  if constexpr (std::is_same_v<Sample, float>) {
    const float g = 0.7f * x / 32768.0f;
    float gains[5];
    for (int32_t i = 0; i < 5; ++i) gains[i] = kTapGains[i] * g;
    for (int32_t i = 0; i < count; ++i) {
      // The taps are fed with the output, echoes included, so the pattern repeats itself. The wet
      // level acts twice: once here and once in the tap gains.
      const float y = data[i] + x * *p;
      data[i] = y;
      for (int32_t t = 0; t < 4; ++t) *Wrap(p + taps[t], begin, end) += y * gains[t];
      *Wrap(p + taps[4], begin, end) = y * gains[4];
      p = Wrap(p + 1, begin, end);
    }
  } else {
    const int32_t m = static_cast<int32_t>(std::trunc(x * 32767.0f));
    // The integer form of the float gain: x = 0.66 gives m = 21626 and w = 15138, and the first
    // tap gain becomes 13859, about 0.42.
    const int32_t w = static_cast<int32_t>(std::trunc(m * 0.7));
    int32_t gains[5];
    for (int32_t i = 0; i < 5; ++i) gains[i] = (kTapGains[i] * w) >> 15;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t input = data[i];
      int32_t y = input + ((*p * m) >> 15);
      if (y > 32767 || y < -32768) {
        ++ClipCount;
        // The echo can push the sum out of range only in the input's own direction, so the input's
        // sign picks the rail.
        y = input >= 0 ? 32767 : -32768;
      }
      data[i] = static_cast<int16_t>(y);
      for (int32_t t = 0; t < 4; ++t) {
        Sample* cell = Wrap(p + taps[t], begin, end);
        *cell = static_cast<int16_t>(static_cast<uint16_t>(*cell + ((y * gains[t]) >> 15)));
      }
      *Wrap(p + taps[4], begin, end) = static_cast<int16_t>((y * gains[4]) >> 15);
      p = Wrap(p + 1, begin, end);
    }
  }
  m_Ring.SetPosition(reinterpret_cast<uint8_t*>(p));
}

// Control 1 spreads 0..240 over the delay range of the current set: in set 1, a value of 120 gives
// 67252.5. The answer array is reused by each call.
const int32_t* CEchoDelay::SetEasyControl(int32_t index, float value) {
  m_easyAnswer[0] = m_easyAnswer[1] = -1;
  if (index == 0 || index == 1) {
    m_easyAnswer[0] = index;
    SetParameterFromEasyValue(*this, index, value);
  }
  return m_easyAnswer;
}

float CEchoDelay::GetEasyControl(int32_t index) {
  if (index != 0 && index != 1) return 0.0f;
  return EasyValueOfParameter(*this, index);
}

int32_t CEchoDelay::SetParameterValueById(int32_t id, float value, bool notify, bool clamp) {
  // While a file loads, parameter 3 may not have been applied yet, so clamping against the old set
  // would damage good values: a delay of 882 from set 5 would become 2205 under set 0.
  if (m_loading && id >= 0 && id <= 2) clamp = false;
  return CAudioEffect::SetParameterValueById(id, value, notify, clamp);
}

bool CEchoDelay::LoadRiffEffectData(HMMIO file, MMCKINFO* list, const AfxStoredHeader& header) {
  m_loading = true;
  const bool ok = CAudioEffect::LoadRiffEffectData(file, list, header);
  m_loading = false;
  SetRangeSet(static_cast<int32_t>(std::trunc(CAudioEffect::GetParameterValueById(3))));
  // Makes up for the clamping that was suspended during loading, now against the ranges of the
  // loaded set.
  for (int32_t id = 0; id <= 2; ++id) {
    float minimum = 0.0f, maximum = 0.0f;
    CAudioEffect::GetParameterRangeById(id, &minimum, &maximum, nullptr);
    const float v = CAudioEffect::GetParameterValueById(id);
    if (v < minimum || v > maximum) CAudioEffect::SetParameterValueById(id, std::clamp(v, minimum, maximum), true, true);
  }
  return ok;
}

int32_t CEchoDelay::LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t available) {
  // Values are stored scaled to their ranges: the range set comes first.
  if (words && available >= 13 && words[0] == static_cast<uint32_t>(available) && words[11] == 3) {
    // Word 11 holds the parameter id and word 12 its value. Parameter 3 can be decoded first
    // because its own range does not depend on the set.
    DecodeParameterValue(3, words[12]);
    SetRangeSet(static_cast<int32_t>(std::trunc(CAudioEffect::GetParameterValueById(3))));
  }
  return CAudioEffect::LoadEffectSpecFromDWORDBuf(words, available);
}

// Returns 0 for an effect of another class or a null pointer, the same as for success.
int32_t SetEchoRangeSetIfEcho(CAudioEffect* effect, int32_t set) {
  auto* echo = dynamic_cast<CEchoDelay*>(effect);
  return echo ? echo->SetRangeSet(set) : 0;
}

// -1 marks an effect that is not an echo, since 0 is a valid set.
int32_t GetEchoRangeSetIfEcho(CAudioEffect* effect) {
  auto* echo = dynamic_cast<CEchoDelay*>(effect);
  return echo ? echo->GetRangeSet() : -1;
}

namespace {

CAudioEffect* MakeEcho(int32_t, const AudioEffectOwner*) { return new CEchoDelay; }

// The range set of the preset comes first, so that the preset's values fall
// within their ranges.
void PrepareEcho(CAudioEffect* effect, int32_t preset) {
  if (auto* echo = dynamic_cast<CEchoDelay*>(effect)) echo->ApplyRangeSetOfPreset(preset);
}

}  // namespace

void InstallEchoDelayTypes() {
  // All the echo types share one class and differ only in the preset they start with.
  for (const TypeRow& row : kTypes) RegisterAudioEffectType(row.typeId, {&MakeEcho, row.preset, false, &PrepareEcho});
}
