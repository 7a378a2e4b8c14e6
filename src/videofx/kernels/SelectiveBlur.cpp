/*
 * Smooths a 24-bit picture while sparing its edges: a neighbour weighs more the closer its value
 * is to the centre byte, and nothing once the difference reaches the threshold. SetUpBlur checks
 * both pictures and prepares the weight total, its fixed-point reciprocal and the window offsets,
 * which the plain and the vector loop share. Pixels are read from the source and written to the
 * destination, so the two must be separate buffers, or blurred bytes would feed later windows.
 */
#include "video/bitmaps/LpbiLayout.h"
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"

#include <emmintrin.h>

#include <cstdlib>
#include <vector>

namespace {

// `a` is the weight sum of a window whose neighbours all equal the centre, and `factor` the
// truncated 65536 / a. The offsets are built from the source stride, so they fit pointers into the
// source alone.
struct BlurSetUp {
  LpbiGeometry from, to;
  int32_t a = 0, factor = 0;
  std::vector<ptrdiff_t> offsets;  // the window's byte offsets, the centre left out
};

// False for refused pictures; *work false when there is nothing to do.
bool SetUpBlur(const BITMAPINFOHEADER* sourceHeader, const BYTE* source, const BITMAPINFOHEADER* destinationHeader,
               const BYTE* destination, int32_t threshold, int32_t radius, BlurSetUp* s, bool* work) {
  *work = false;
  if (!source || !destination || radius < 1 || !GetLpbiGeometryOf(sourceHeader, 24, &s->from) ||
      !GetLpbiGeometryOf(destinationHeader, 24, &s->to) || s->from.width != s->to.width ||
      s->from.height != s->to.height)
    return false;
  const int32_t side = 2 * radius + 1;
  // The window's pixels without the centre. Radius 1 with threshold 10 gives 8 neighbours, A = 80
  // and factor 819.
  const int64_t a = static_cast<int64_t>(side) * side - 1;
  const int64_t a64 = a * threshold;
  // A threshold of 0 or less succeeds with no work, and the destination keeps what it held.
  if (a64 <= 0) return true;
  // At this limit the largest sum is 255 × 2^23 = 2139095040, just below 2^31.
  if (a64 > (1 << 23)) return false;  // the weighted sums would not fit 32 bits
  s->a = static_cast<int32_t>(a64);
  s->factor = 65536 / s->a;
  // No pixel has a complete window in so small a picture, which counts as success.
  if (s->from.width < side || s->from.height < side) return true;
  for (int32_t dy = -radius; dy <= radius; ++dy)
    for (int32_t dx = -radius; dx <= radius; ++dx)
      if (dx != 0 || dy != 0)
        s->offsets.push_back(static_cast<ptrdiff_t>(dy) * static_cast<ptrdiff_t>(s->from.stride) + dx * 3);
  *work = true;
  return true;
}

inline BYTE BlurByte(const BYTE* in, int32_t threshold, const BlurSetUp& s) {
  const int32_t c = *in;
  int32_t weights = 0, weighted = 0;
  for (ptrdiff_t offset : s.offsets) {
    const int32_t n = in[offset];
    // With threshold 10 and centre 100, a neighbour of 104 weighs 6 and one of 110 nothing.
    const int32_t wk = threshold - std::abs(c - n);
    if (wk > 0) {
      weights += wk;
      weighted += wk * n;
    }
  }
  // The centre receives the weight its neighbours left unclaimed, so the weights add up to A. The
  // truncated factor can cost one: a flat area of 200 with A = 80 gives 16000 × 819 >> 16 = 199.
  const int32_t v = ((c * (s.a - weights) + weighted) * s.factor) >> 16;
  return static_cast<BYTE>(v > 255 ? 255 : v);
}

inline __m128i Mul32(__m128i a, __m128i b) {
  // SSE2 multiplies just lanes 0 and 2 to 64 bits, so the odd lanes are shifted down for a second
  // product and the low halves of both are interleaved back into order.
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

}  // namespace

bool SelectiveBlur_C(const BITMAPINFOHEADER* sourceHeader, const BYTE* source,
                     const BITMAPINFOHEADER* destinationHeader, BYTE* destination, int32_t threshold,
                     int32_t radius) {
  BlurSetUp s;
  bool work = false;
  if (!SetUpBlur(sourceHeader, source, destinationHeader, destination, threshold, radius, &s, &work)) return false;
  if (!work) return true;
  for (int32_t y = radius; y < s.from.height - radius; ++y) {
    const BYTE* in = source + static_cast<size_t>(y) * s.from.stride;
    BYTE* out = destination + static_cast<size_t>(y) * s.to.stride;
    // x counts channel bytes, not pixels; horizontal offsets in steps of 3 keep each byte within
    // its own channel.
    for (int32_t x = radius * 3; x < (s.from.width - radius) * 3; ++x) out[x] = BlurByte(in + x, threshold, s);
  }
  return true;
}

bool SelectiveBlur_SSE2(const BITMAPINFOHEADER* sourceHeader, const BYTE* source,
                        const BITMAPINFOHEADER* destinationHeader, BYTE* destination, int32_t threshold,
                        int32_t radius) {
  BlurSetUp s;
  bool work = false;
  if (!SetUpBlur(sourceHeader, source, destinationHeader, destination, threshold, radius, &s, &work)) return false;
  if (!work) return true;
  // The 16-bit sums hold up to 120 weights of 255 (radius 5) and A up to
  // 32767; beyond that the plain arithmetic runs.
  const bool lanesHold = s.offsets.size() <= 120 && s.a <= 32767;
  const __m128i zero = _mm_setzero_si128();
  // The casts may cut large values, but these registers are read just in the loop guarded by
  // lanesHold, where A, and with it the threshold, fits 15 bits.
  const __m128i t = _mm_set1_epi16(static_cast<short>(threshold));
  const __m128i a = _mm_set1_epi16(static_cast<short>(s.a));
  const __m128i factor = _mm_set1_epi32(s.factor);
  const int32_t end = (s.from.width - radius) * 3;
  for (int32_t y = radius; y < s.from.height - radius; ++y) {
    const BYTE* in = source + static_cast<size_t>(y) * s.from.stride;
    BYTE* out = destination + static_cast<size_t>(y) * s.to.stride;
    int32_t x = radius * 3;
    // Even at the largest offset the eight-byte load ends within the row's pixels, since `end`
    // stays radius pixels short of the width.
    for (; lanesHold && x + 8 <= end; x += 8) {
      const __m128i c = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x)), zero);
      __m128i weights = zero, weightedLow = zero, weightedHigh = zero;
      for (ptrdiff_t offset : s.offsets) {
        const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x + offset)), zero);
        // The larger of the two differences is the absolute value, for which SSE2 has no 16-bit
        // instruction.
        const __m128i distance = _mm_max_epi16(_mm_sub_epi16(c, n), _mm_sub_epi16(n, c));
        const __m128i w = _mm_max_epi16(_mm_sub_epi16(t, distance), zero);
        weights = _mm_add_epi16(weights, w);
        const __m128i product = _mm_mullo_epi16(w, n);  // below 65536: exact as unsigned
        weightedLow = _mm_add_epi32(weightedLow, _mm_unpacklo_epi16(product, zero));
        weightedHigh = _mm_add_epi32(weightedHigh, _mm_unpackhi_epi16(product, zero));
      }
      const __m128i rest = _mm_sub_epi16(a, weights);
      // This product can need more than 16 bits, so its low and high halves are computed apart and
      // interleaved into 32-bit lanes.
      const __m128i lo = _mm_mullo_epi16(c, rest), hi = _mm_mulhi_epu16(c, rest);
      const __m128i totalLow = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), weightedLow);
      const __m128i totalHigh = _mm_add_epi32(_mm_unpackhi_epi16(lo, hi), weightedHigh);
      const __m128i vLow = _mm_srli_epi32(Mul32(totalLow, factor), 16);
      const __m128i vHigh = _mm_srli_epi32(Mul32(totalHigh, factor), 16);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(_mm_packs_epi32(vLow, vHigh), zero));
    }
    // Finishes the last bytes of the row, or does the whole row when lanesHold is false.
    for (; x < end; ++x) out[x] = BlurByte(in + x, threshold, s);
  }
  return true;
}

bool SelectiveBlur(const BITMAPINFOHEADER* sourceHeader, const BYTE* source, const BITMAPINFOHEADER* destinationHeader,
                   BYTE* destination, int32_t threshold, int32_t radius) {
  return IsSseUsable() ? SelectiveBlur_SSE2(sourceHeader, source, destinationHeader, destination, threshold, radius)
                       : SelectiveBlur_C(sourceHeader, source, destinationHeader, destination, threshold, radius);
}
