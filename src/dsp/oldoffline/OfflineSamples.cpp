/*
 * Moves one channel of a sample between its stored elements and a plain float buffer. Reader and
 * writer both clip the wanted frames to those that exist, open a sample pointer at the first, walk
 * it frame by frame and free it.
 */
#include "dsp/oldoffline/OfflineSamples.h"

#include <algorithm>
#include <cstdint>

#include "core/samples/SamplePages.h"
#include "records/Sample.h"

int64_t ChannelFrames(const SampleInfo* sample, int32_t stride) {
  // Integer division drops an incomplete last frame: 7 elements at stride 2 give 3 frames. A null
  // sample has 0 frames.
  return sample ? sample->si_Length / std::max(stride, 1) : 0;
}

bool IsFloatSample(const SampleInfo* sample) { return sample && sample->si_BytesPerElement == 4; }

bool ReadChannelFrames(SampleInfo* sample, int64_t first, int32_t count, int32_t stride, int32_t offset,
                       int64_t frames, float* out) {
  std::fill(out, out + count, 0.0f);
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(first + count, std::min(frames, ChannelFrames(sample, stride)));
  // An empty overlap is success, so a null sample reads as silence. With first = -2 and count = 5,
  // from is 0 and to at most 3, filling out[2] to out[4].
  if (to <= from) return true;
  VPointer* p = CreateSampleVPointer(sample, static_cast<int32_t>(from * stride + offset), VP_READ, __FILE__, __LINE__);
  if (!p) return false;
  const float scale = IsFloatSample(sample) ? 32768.0f : 1.0f;
  for (int64_t f = from; f < to; ++f) {
    out[f - first] = ReadVPointerSampleAsFloat(p) * scale;
    // Steps over the other channels' elements, but not after the last frame, where the pointer
    // need not move on.
    for (int32_t s = 1; s < stride && f + 1 < to; ++s) VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return true;
}

bool WriteChannelFrames(SampleInfo* sample, int64_t first, int32_t count, int32_t stride, int32_t offset,
                        const float* values) {
  const int64_t from = std::max<int64_t>(first, 0);
  const int64_t to = std::min<int64_t>(first + count, ChannelFrames(sample, stride));
  // Values outside the sample are dropped and still count as success.
  if (to <= from) return true;
  VPointer* p = CreateSampleVPointer(sample, static_cast<int32_t>(from * stride + offset), VP_WRITE, __FILE__, __LINE__);
  if (!p) return false;
  for (int64_t f = from; f < to; ++f) {
    WriteVPointerSampleRounded(p, values[f - first]);
    for (int32_t s = 1; s < stride && f + 1 < to; ++s) VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return true;
}
