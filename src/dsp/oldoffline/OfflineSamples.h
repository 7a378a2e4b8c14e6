// Reading and writing one channel of a sample for the offline spectral
// filter, in 16-bit units.
#pragma once

#include <cstdint>

struct SampleInfo;

// Frames of the sample for the given channel stride (1 mono or separate
// tracks, 2 interleaved stereo).
int64_t ChannelFrames(const SampleInfo* sample, int32_t stride);
// True for samples of float elements (kept at full scale 1.0).
bool IsFloatSample(const SampleInfo* sample);

// Reads `count` values of the channel at `offset` (every stride-th element)
// from frame `first`; frames before 0 or from `frames` on read as 0. Float
// samples are multiplied by 32768. False when the sample cannot be read.
bool ReadChannelFrames(SampleInfo* sample, int64_t first, int32_t count, int32_t stride, int32_t offset,
                       int64_t frames, float* out);
// Writes `count` values into the channel from frame `first`, rounded (the writer
// clamps to the element range; float samples take the values as they are).
bool WriteChannelFrames(SampleInfo* sample, int64_t first, int32_t count, int32_t stride, int32_t offset,
                        const float* values);
