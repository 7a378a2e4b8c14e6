// The model's plain time stretch of one track into another: the fallback of
// the object tempo change when the tempo core writes nothing. No beat
// markers, no algorithm choice: the length changes, the pitch stays.
#pragma once

#include <cstdint>

struct SampleInfo;

// Stretches `source` to `factor` times its length into `target` (8- or
// 16-bit, same channel count); the target's frames past the result stay
// silent. `index` and `count` place the pass in a progress of several tracks.
bool StretchTrack16(SampleInfo* source, SampleInfo* target, int32_t index, int32_t count, double factor);
bool StretchTrack8(SampleInfo* source, SampleInfo* target, int32_t index, int32_t count, double factor);
