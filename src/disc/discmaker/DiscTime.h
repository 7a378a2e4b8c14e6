// Positions and lengths between the program and the disc maker library travel
// as time records: ticks of 1/48000 s (format 0), or a value taken as it is.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

using jx::discmaker::DiscTimeRecord;

// The samples a record stands for at `rate` (a rate of 0 or less counts as
// 44100); a non-zero format gives the value's low 32 bits.
int64_t TimeRecordToSamples(const DiscTimeRecord& record, int32_t rate);
// The record of `samples` at `rate`: ticks of 1/48000 s, or the samples
// themselves without a positive rate.
DiscTimeRecord SamplesToTimeRecord(int64_t samples, int32_t rate);

}  // namespace jx::disc
