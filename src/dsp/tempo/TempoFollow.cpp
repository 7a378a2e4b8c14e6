/*
 * Keeps a ring of pace values that lets a stretch vary its rate from frame to frame. A tempo
 * source appends at the write cursor and sequential readers take from the read cursor, while the
 * average addresses the ring by absolute frame, counted from tfr_Position. That base must
 * therefore be kept current through InitTempoFollow as blocks advance. Because the values are
 * paces, the sums add up their reciprocals.
 */
#include "dsp/tempo/TempoFollow.h"

#include <algorithm>
#include <cmath>

#include "dsp/tempo/TimeStretchEntry.h"

int32_t TempoFollowAnalysisLength(uint32_t algorithmFlags, int32_t studioBuffer, double tempoFactor) {
  const double length = 4.0 * studioBuffer + 80000.0;
  return static_cast<int32_t>(algorithmFlags == TSPS_ALGO_SEGMENT_COPY ? length : length * tempoFactor);
}

int32_t TempoFollowWindow(uint32_t algorithmFlags, double tempoFactor) {
  switch (algorithmFlags) {
    case TSPS_ALGO_VOCODER: return static_cast<int32_t>(30000.0 * tempoFactor);
    case TSPS_ALGO_SEGMENT_COPY: return 70000;
    case TSPS_ALGO_SPLICE: return static_cast<int32_t>(70000.0 * tempoFactor);
    default: return 10000;
  }
}

void ClearTempoFollow(TempoFollowRecord* record) {
  if (!record) return;
  // The values are moved out and back so the assignment keeps the ring's storage and size;
  // tfr_Written still falls to 0, which stops the engine following the old contents.
  std::vector<float> values = std::move(record->tfr_Values);
  *record = TempoFollowRecord{};
  record->tfr_Values = std::move(values);
}

void PrepareTempoFollowRing(TempoFollowRecord* record) {
  if (!record) return;
  // The first call fixes the size: a longer analysis length later does not regrow an existing
  // ring.
  if (record->tfr_Values.empty()) record->tfr_Values.assign(std::max(0, record->tfr_AnalysisLength) + 1000, 0.0f);
  record->tfr_Read = record->tfr_Write = 0;
}

void InitTempoFollow(TempoFollowRecord* record, const TSPSEffectAccess* effect, int32_t position, int32_t followSwitch,
                     double tempoFactor) {
  if (!record) return;
  record->tfr_Effect = effect;
  record->tfr_Switch = followSwitch;
  record->tfr_TempoFactor = tempoFactor;
  record->tfr_Position = position;
}

namespace {
// The value at the cursor, which moves on, wrapping; an unwritten or bad
// value reads as 1.
double TfTake(const std::vector<float>& values, int32_t* cursor) {
  if (values.empty()) return 1.0;
  const int32_t size = static_cast<int32_t>(values.size());
  if (*cursor < 0 || *cursor >= size) *cursor = 0;
  const float value = values[static_cast<size_t>(*cursor)];
  *cursor = (*cursor + 1) % size;
  return std::isfinite(value) && value > 0.0f ? static_cast<double>(value) : 1.0;
}
}  // namespace

void RunAutomaticPitch(const TSPSEffectAccess*, TempoFollowRecord*, int32_t, double, double, float*, int32_t*) {}

bool WriteTempoFollowValues(TempoFollowRecord* record, const float* values, int32_t count) {
  if (!record || record->tfr_Values.empty() || !values || count < 0) return false;
  const int32_t size = static_cast<int32_t>(record->tfr_Values.size());
  for (int32_t i = 0; i < count; ++i) {
    if (record->tfr_Write < 0 || record->tfr_Write >= size) record->tfr_Write = 0;
    record->tfr_Values[static_cast<size_t>(record->tfr_Write)] = values[i];
    record->tfr_Write = (record->tfr_Write + 1) % size;
  }
  record->tfr_Written += count;
  return true;
}

double NextTempoFollowValue(TempoFollowRecord* record) {
  return record ? TfTake(record->tfr_Values, &record->tfr_Read) : 1.0;
}

int32_t TempoFollowFramesWanted(TempoFollowRecord* record, int32_t frames) {
  if (!record) return frames;
  int32_t cursor = record->tfr_Read;
  double input = 0.0;
  if (record->tfr_ReadAhead == 1) {
    for (int32_t k = 0; k < frames; ++k) input += 1.0 / TfTake(record->tfr_Values, &cursor);
  } else {
    // Each input frame gives 1 / value output frames.
    double made = 0.0;
    // At a steady value of 2, 100 output frames take 200 input frames here but 50 in the branch
    // above. The cap on the input ends the loop when very large values add almost nothing.
    while (made < frames - 1e-9 && input < 16.0 * frames + 16.0) {
      made += 1.0 / TfTake(record->tfr_Values, &cursor);
      input += 1.0;
    }
  }
  // The 1e-9 slack keeps accumulated rounding error from asking for one frame too many.
  record->tfr_Frames = static_cast<int32_t>(std::ceil(input - 1e-9));
  return record->tfr_Frames;
}

double TempoFollowUpdate(TempoFollowResult* result, TempoFollowRecord* record, int32_t length, int32_t position,
                         int32_t outputPosition, float value, int32_t end, int32_t mode) {
  if (!record) return 1.0;
  if (record->tfr_TempoFactor != 0.0) length = static_cast<int32_t>(length / record->tfr_TempoFactor);
  if (result) {
    const std::vector<float>& ring = record->tfr_Values;
    const int32_t size = static_cast<int32_t>(ring.size());
    result->tfs_OutputPosition = outputPosition;
    result->tfs_Length = length;
    // The ring's newest value; the caller's while it holds none.
    result->tfs_Value = size > 0 && record->tfr_Write > 0 ? ring[(record->tfr_Write - 1) % size] : value;
    result->tfs_End = end;
    result->tfs_Mode = mode;
  }
  return TempoFollowAverage(record, length, position, end);
}

double TempoFollowAverage(TempoFollowRecord* record, int32_t a, int32_t b, int32_t c) {
  if (!record) return 1.0;
  // For a = 100, b = 50, c = 400 and factor 1, wanted is 250 and count is 50. With the base at 0
  // and a ring longer than 150, the loop sums values 149 down to 100; if all are 1 the result is
  // 50 / 50.5, about 0.99.
  const int64_t wanted = static_cast<int64_t>(c - (static_cast<double>(a) + b) * record->tfr_TempoFactor);
  const int64_t count = std::min<int64_t>(wanted, b);
  const int32_t size = static_cast<int32_t>(record->tfr_Values.size());
  if (count < 1 || size == 0) return record->tfr_Average;
  int64_t index = static_cast<int64_t>(b) + a - record->tfr_Position;
  int32_t passes = 0;
  // An index equal to the size may stay, because the loop decrements before it reads.
  if (index > size) index %= size;
  while (index < 0) {
    index += size;
    // The count of passes is shared with the loop below, so one wrap in total is allowed; the
    // second returns 1.0 and leaves tfr_Average as it was.
    if (++passes == 2) return 1.0;
  }
  double sum = 0.0;
  for (int64_t n = 0; n < count; ++n) {
    if (--index < 0) {
      index += size;
      if (++passes == 2) return 1.0;
    }
    const float v = record->tfr_Values[static_cast<size_t>(index)];
    sum += 1.0 / (v == 0.0f ? 1.0 : v);
  }
  record->tfr_Average = sum / (static_cast<double>(count) + 0.5);
  return record->tfr_Average;
}
