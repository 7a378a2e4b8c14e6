/*
 * Moves one block of frames between sample storage or a memory buffer and a float block, one
 * function per direction, both driven by the same record. Each settles the mode first, then the
 * scale, then opens storage pointers at the block's position and steps them value by value. The
 * pointers only move forward, so a frame that is passed over must be accounted for in the block,
 * in the pointer or in both. A stop through the processing flag leaves the transfer partly done.
 */
#include "audiofx/kernels/BlockTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/samples/ProcessingFlag.h"
#include "core/samples/SamplePages.h"
#include "records/Sample.h"

namespace {

constexpr uint32_t kReadAccess = VP_READ;
constexpr uint32_t kWriteAccess = VP_WRITE | VP_OVERVIEW;

// Four bytes an element are taken as float storage; a null sample counts as not float.
bool FloatElements(const SampleInfo* sample) { return sample && sample->si_BytesPerElement == 4; }

// Limiting comes before the cast, because a double outside the 16-bit range has no defined
// conversion. The fraction is cut toward zero: 2.7 gives 2 and -2.7 gives -2.
int16_t TruncateTo16(double value, double low, double high) {
  return static_cast<int16_t>(std::trunc(std::clamp(value, low, high)));
}

// The pointers of a transfer, released at the end of the scope.
struct Pointers {
  VPointer* a = nullptr;
  VPointer* b = nullptr;
  // Either pointer may still be null, so a function can return after opening none, one or both. A
  // copy of this struct would free them twice.
  ~Pointers() {
    if (a) FreeVPointer(a, __FILE__, __LINE__);
    if (b) FreeVPointer(b, __FILE__, __LINE__);
  }
};

}  // namespace

int64_t ReadSampleBlockAsFloat(const SampleBlockTransfer& t) {
  if (t.mode == 1) {
    if (!t.block || !t.memory) return 0;
    float* out = t.block;
    for (int32_t i = t.first; i < t.end && ProcessingEnabledFlag.load(std::memory_order_relaxed); ++i) {
      for (int32_t v = 0; v < 2; ++v) {
        // Block and buffer are both indexed from the first frame: with first 4, the right value of
        // frame 5 is value 3.
        const int64_t k = 2 * int64_t{i - t.first} + v;
        out[k] = t.memoryIsFloat ? static_cast<const float*>(t.memory)[k] * 32768.0f
                                 : static_cast<const int16_t*>(t.memory)[k];
      }
    }
    return 0;
  }
  if (!t.left) return 0;
  const int32_t layout = t.left->si_Channels == 2 ? 2 : 1;
  const bool single = layout == 1 && t.mono;
  // The size counts frames from index 0 whatever first is, and the clearing below writes that many
  // bytes, so the block must hold them all.
  const int64_t bytes = int64_t{t.end} * (single ? 4 : 8);
  if (!t.block) return bytes;
  const float s = FloatElements(t.left) && t.scaleFloat == 1 ? 32768.0f : 1.0f;
  // Frames before the sample's start: with position -3 and first 0, frames 0 to 2 stay zero and
  // frame 3 takes element 0.
  const int64_t lead = t.position <= 0 ? -t.position : 0;
  Pointers p;
  if (t.position > 0) {
    if (layout == 2 && t.position <= t.length) {
      p.a = CreateSampleVPointer(t.left, static_cast<int32_t>(2 * t.position), kReadAccess, __FILE__, __LINE__);
    } else if (layout == 1 && t.position < t.length) {
      p.a = CreateSampleVPointer(t.left, static_cast<int32_t>(t.position), kReadAccess, __FILE__, __LINE__);
      if (!t.mono)
        p.b = CreateSampleVPointer(t.right, static_cast<int32_t>(t.position), kReadAccess, __FILE__, __LINE__);
    }
  } else if (t.position < t.length) {
    p.a = CreateSampleVPointer(t.left, 0, kReadAccess, __FILE__, __LINE__);
    if (layout == 1 && !t.mono) p.b = CreateSampleVPointer(t.right, 0, kReadAccess, __FILE__, __LINE__);
  }
  std::memset(t.block, 0, static_cast<size_t>(bytes));
  if (!p.a || (layout == 1 && !p.b && !t.mono)) return 0;
  const int32_t values = layout == 2 || !t.mono ? 2 : 1;
  float* out = t.block;
  for (int32_t i = t.first; i < t.end && ProcessingEnabledFlag.load(std::memory_order_relaxed); ++i) {
    // The position only rises, so the remaining frames all end here too and the tail keeps its
    // zeros.
    if (t.position + i >= t.length) continue;
    if (!t.memory && i < lead) {
      out += values;
      continue;
    }
    if (layout == 2) {
      *out++ = ReadVPointerSampleAsFloat(p.a) * s;
      *out++ = ReadVPointerSampleAsFloat(p.a) * s;
    } else {
      *out++ = ReadVPointerSampleAsFloat(p.a) * s;
      if (!t.mono) *out++ = ReadVPointerSampleAsFloat(p.b) * s;
    }
  }
  return 0;
}

void WriteFloatBlockToSample(const SampleBlockTransfer& t) {
  if (!t.block) return;
  const double g = std::pow(10.0, 0.05 * t.gainDb);
  const float* in = t.block;
  if (t.mode == 1) {
    if (!t.memory) return;
    for (int32_t i = t.first; i < t.end && ProcessingEnabledFlag.load(std::memory_order_relaxed); ++i) {
      for (int32_t v = 0; v < 2; ++v) {
        const int64_t k = 2 * int64_t{i - t.first} + v;
        if (t.memoryIsFloat)
          static_cast<float*>(t.memory)[k] = static_cast<float>(g * in[k] / 32768.0);
        else
          static_cast<int16_t*>(t.memory)[k] = TruncateTo16(g * in[k], -32767.0, 32767.0);
      }
    }
    return;
  }
  const bool floats = FloatElements(t.left);
  // The given divisor holds only for storage that is not float. With scaleFloat 1, a block value
  // of 16384 goes into float storage as 0.5; otherwise the block already has the storage's scale,
  // and for the 16-bit memory buffer 0.5 is brought up to 16384.
  double d = t.divisor;
  if (floats) {
    if (t.scaleFloat == 1)
      d = t.memory ? 1.0 : 32768.0;
    else
      d = t.memory ? 1.0 / 32768.0 : 1.0;
  }
  const int32_t values = t.mono ? 1 : 2;
  if (t.memory) {
    const double low = floats || !t.left ? -32768.0 : t.left->si_MinValue;
    const double high = floats || !t.left ? 32767.0 : t.left->si_MaxValue;
    auto* out = static_cast<int16_t*>(t.memory);
    for (int32_t i = t.first; i < t.end && ProcessingEnabledFlag.load(std::memory_order_relaxed); ++i)
      for (int32_t v = 0; v < values; ++v) *out++ = TruncateTo16(g * *in++ / d, low, high);
    return;
  }
  if (!t.left) return;
  const int32_t layout = t.left->si_Channels;
  if ((layout != 1 && layout != 2) || t.position >= t.length) return;
  Pointers p;
  if (t.position > 0) {
    if (layout == 2 && 2 * t.position < t.left->si_Length) {
      p.a = CreateSampleVPointer(t.left, static_cast<int32_t>(2 * t.position), kWriteAccess, __FILE__, __LINE__);
    } else if (layout == 1 && t.position < t.left->si_Length) {
      p.a = CreateSampleVPointer(t.left, static_cast<int32_t>(t.position), kWriteAccess, __FILE__, __LINE__);
      if (!t.mono)
        p.b = CreateSampleVPointer(t.right, static_cast<int32_t>(t.position), kWriteAccess, __FILE__, __LINE__);
    }
  } else {
    p.a = CreateSampleVPointer(t.left, 0, kWriteAccess, __FILE__, __LINE__);
    if (layout == 1 && !t.mono) p.b = CreateSampleVPointer(t.right, 0, kWriteAccess, __FILE__, __LINE__);
  }
  if (!p.a) return;
  for (int32_t i = t.first; i < t.end && ProcessingEnabledFlag.load(std::memory_order_relaxed); ++i) {
    const int64_t position = t.position + i;
    float frame[2];
    // Input is taken before the position is tested, so the block stays in step across frames that
    // are not written.
    for (int32_t v = 0; v < values; ++v) frame[v] = static_cast<float>(g * *in++ / d);
    if (position < t.writeFrom) {
      // With position -3 and both limits 0, the frames before 0 leave the pointer at element 0,
      // where position 0 is then written.
      if (position > t.skipUpTo) {
        if (layout == 2) {
          VPointerAdvance(p.a);
          VPointerAdvance(p.a);
        } else {
          VPointerAdvance(p.a);
          if (p.b && !t.mono) VPointerAdvance(p.b);
        }
      }
    } else if (position < t.length) {
      if (layout == 2) {
        WriteVPointerSampleRounded(p.a, frame[0]);
        // A mono block fills both channels of an interleaved sample; frame[1] is unset then.
        WriteVPointerSampleRounded(p.a, values == 2 ? frame[1] : frame[0]);
      } else {
        WriteVPointerSampleRounded(p.a, frame[0]);
        if (p.b && !t.mono) WriteVPointerSampleRounded(p.b, frame[1]);
      }
    }
  }
}
