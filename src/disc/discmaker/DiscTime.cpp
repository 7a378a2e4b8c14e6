/*
 * Converts between samples and ticks of 1/48000 s with truncating integer division, so a round
 * trip can lose a sample: at 44100, sample 1 becomes tick 1, which converts back to 0.
 */
#include "disc/discmaker/DiscTime.h"

namespace jx::disc {

int64_t TimeRecordToSamples(const DiscTimeRecord& record, int32_t rate) {
  if (record.format != 0) return static_cast<uint32_t>(record.value & 0xFFFFFFFF);
  const int64_t r = rate > 0 ? rate : 44100;
  return record.value * r / 48000;
}

DiscTimeRecord SamplesToTimeRecord(int64_t samples, int32_t rate) {
  DiscTimeRecord record{0, 0, samples};
  if (rate > 0) record.value = samples * 48000 / rate;
  return record;
}

}  // namespace jx::disc
