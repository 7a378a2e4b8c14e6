/*
 * Shrinks a three-channel IplImage, or its ROI, by area averaging: a horizontal pass writes
 * narrowed rows into a shared temporary buffer, then a vertical pass averages those rows into the
 * destination. The destination is written only after the whole source region has been read. One
 * template serves both variants: Reduce_C divides, while Reduce_SSE2 multiplies by a 16-bit
 * reciprocal and runs the vertical pass with SSE2; Reduce picks one at run time. The buffer's
 * mutex is held through both passes, so calls on different threads take turns.
 */
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/IplBridge.h"
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"

#include <emmintrin.h>

#include <mutex>
#include <vector>

namespace {

constexpr int32_t kReducerMemoryType = 18;

struct Region {
  BYTE* pixels;
  int32_t width, height;
  size_t stride;
};

// Turns an image into a plain pixel window, applying the ROI if one is set. It refuses missing
// pixels, other channel counts, a ROI reaching past the image, empty areas and rows too short for
// three bytes per pixel; the passes rely on this and check nothing again.
bool RegionOf(const IplImage* image, Region* region) {
  if (!image || !image->imageData || image->nChannels != 3 || image->widthStep <= 0) return false;
  int32_t x = 0, y = 0, w = image->width, h = image->height;
  if (image->roi) {
    x = image->roi->xOffset;
    y = image->roi->yOffset;
    w = image->roi->width;
    h = image->roi->height;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > image->width || y + h > image->height) return false;
  }
  if (w <= 0 || h <= 0 || static_cast<int64_t>(image->widthStep) < static_cast<int64_t>(image->width) * 3)
    return false;
  region->pixels = image->imageData + static_cast<size_t>(y) * image->widthStep + static_cast<size_t>(x) * 3;
  region->width = w;
  region->height = h;
  region->stride = static_cast<size_t>(image->widthStep);
  return true;
}

// The horizontal pass's buffer, kept between calls and grown when needed.
struct ReducerBuffer {
  std::mutex lock;
  BYTE* block = nullptr;
  int32_t size = 0;
  ~ReducerBuffer() {
    if (block) FreeTypedMemory(block, size, kReducerMemoryType);
  }
  // Call with the lock held, and keep it while the block is in use. Growing frees the old block
  // first, so its contents are lost; a failed allocation leaves size at 0 and the next call tries
  // again. The limit exists because size is an int32_t.
  BYTE* Ensure(size_t bytes) {
    if (bytes > 0x7FFFFFFF) return nullptr;
    if (static_cast<int32_t>(bytes) <= size && block) return block;
    if (block) FreeTypedMemory(block, size, kReducerMemoryType);
    block = static_cast<BYTE*>(AllocTypedMemory(static_cast<int32_t>(bytes), kReducerMemoryType));
    size = block ? static_cast<int32_t>(bytes) : 0;
    return block;
  }
};

ReducerBuffer& Buffer() {
  static ReducerBuffer buffer;
  return buffer;
}

// One line of `count` samples, `step` bytes apart, into `outputs` samples:
// each source sample weighs `outputs`; at each multiple of `count` the output
// takes its share of the sample and the overshoot starts the next sum.
template <bool kFixed>
void ReduceLine(const BYTE* in, size_t inStep, int32_t count, BYTE* out, size_t outStep, int32_t outputs) {
  // outputs must not exceed count, since a sample can finish at most one output. For count 5 and
  // outputs 2 the first output is (2 * v0 + 2 * v1 + v2) / 5 and the second (v2 + 2 * v3 + 2 * v4)
  // / 5. The weights of one output add up to count, so total * factor stays within 255 * 65536 and
  // fits 32 bits.
  const uint32_t factor = 65536u / static_cast<uint32_t>(count);
  uint32_t sum = 0;
  int64_t position = 0, boundary = count;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t v = in[i * inStep];
    position += outputs;
    if (position >= boundary) {
      const uint32_t over = static_cast<uint32_t>(position - boundary);
      const uint32_t total = sum + v * (static_cast<uint32_t>(outputs) - over);
      *out = static_cast<BYTE>(kFixed ? (total * factor) >> 16 : total / static_cast<uint32_t>(count));
      out += outStep;
      sum = v * over;
      boundary += count;
    } else {
      sum += v * static_cast<uint32_t>(outputs);
    }
  }
}

// SSE2 has no multiply that keeps the low 32 bits of four lanes, so even and odd lanes are
// multiplied apart and their low halves interleaved again.
inline __m128i Mul32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

template <bool kFixed>
bool ReduceImages(const IplImage* source, IplImage* destination) {
  Region from, to;
  if (!RegionOf(source, &from) || !RegionOf(destination, &to)) return false;
  // The line reducer needs no more outputs than samples, so a destination larger than the source
  // is filled only in its top left part.
  const int32_t outW = to.width < from.width ? to.width : from.width;
  const int32_t outH = to.height < from.height ? to.height : from.height;
  const size_t tempStride = (static_cast<size_t>(outW) * 3 + 3) & ~static_cast<size_t>(3);
  ReducerBuffer& buffer = Buffer();
  std::lock_guard<std::mutex> hold(buffer.lock);
  BYTE* temp = buffer.Ensure(tempStride * static_cast<size_t>(from.height));
  if (!temp) return false;
  for (int32_t y = 0; y < from.height; ++y) {
    const BYTE* in = from.pixels + y * from.stride;
    BYTE* out = temp + y * tempStride;
    for (int32_t c = 0; c < 3; ++c) ReduceLine<kFixed>(in + c, 3, from.width, out + c, 3, outW);
  }
  const int32_t bytes = outW * 3;
  if (!kFixed) {
    for (int32_t x = 0; x < bytes; ++x)
      ReduceLine<false>(temp + x, tempStride, from.height, to.pixels + x, to.stride, outH);
    return true;
  }
  // The vertical pass four columns at a time, the rest one by one.
  const uint32_t count = static_cast<uint32_t>(from.height), outputs = static_cast<uint32_t>(outH);
  const __m128i factor = _mm_set1_epi32(static_cast<int>(65536u / count));
  std::vector<uint32_t> sums(static_cast<size_t>(bytes) + 4, 0);
  int64_t position = 0, boundary = count;
  int32_t row = 0;
  const __m128i zero = _mm_setzero_si128();
  for (uint32_t i = 0; i < count; ++i) {
    const BYTE* in = temp + i * tempStride;
    position += outputs;
    // With 5 rows into 2, rows 2 and 4 emit, and row 2 gives weight 1 to each side. The last
    // source row lands exactly on the final boundary, so no row past outH is written.
    const bool emit = position >= boundary;
    const uint32_t over = emit ? static_cast<uint32_t>(position - boundary) : 0;
    const __m128i weightIn = _mm_set1_epi32(static_cast<int>(emit ? outputs - over : outputs));
    const __m128i weightOver = _mm_set1_epi32(static_cast<int>(over));
    BYTE* out = to.pixels + row * to.stride;
    int32_t x = 0;
    for (; x + 4 <= bytes; x += 4) {
      uint32_t word;
      __builtin_memcpy(&word, in + x, 4);
      const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), zero), zero);
      __m128i* s = reinterpret_cast<__m128i*>(sums.data() + x);
      const __m128i total = _mm_add_epi32(_mm_loadu_si128(s), Mul32(v, weightIn));
      if (emit) {
        const __m128i result = _mm_srli_epi32(Mul32(total, factor), 16);
        // Each result is at most 255, so neither pack saturates.
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(result, zero), zero);
        const uint32_t outWord = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
        __builtin_memcpy(out + x, &outWord, 4);
        _mm_storeu_si128(s, Mul32(v, weightOver));
      } else {
        _mm_storeu_si128(s, total);
      }
    }
    const uint32_t f = 65536u / count;
    for (; x < bytes; ++x) {
      const uint32_t v = in[x];
      if (emit) {
        out[x] = static_cast<BYTE>(((sums[x] + v * (outputs - over)) * f) >> 16);
        sums[x] = v * over;
      } else {
        sums[x] += v * outputs;
      }
    }
    if (emit) {
      boundary += count;
      ++row;
    }
  }
  return true;
}

}  // namespace

bool Reduce_C(const IplImage* source, IplImage* destination) { return ReduceImages<false>(source, destination); }

bool Reduce_SSE2(const IplImage* source, IplImage* destination) { return ReduceImages<true>(source, destination); }

// The variants can differ slightly, because the reciprocal is truncated: for count 3, a white sum
// of 765 gives 765 * 21845 >> 16 = 254, while division gives 255.
bool Reduce(const IplImage* source, IplImage* destination) {
  return HasSse2Kernels() ? Reduce_SSE2(source, destination) : Reduce_C(source, destination);
}
