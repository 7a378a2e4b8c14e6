/*
 * Mixes two 24-bit frames in place as one long run of bytes, amount out of 32767 being the weight
 * of the destination's old value. Blend picks the scalar or the SSE2 loop at run time; both check
 * their arguments through the same helper and return false without writing if the check fails.
 * Padding between rows is blended like pixels, so both buffers must share one row layout.
 */
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"

#include <emmintrin.h>

namespace {

// The bytes the blend covers: every row but the padding of the last.
bool BlendBytes(int32_t width, int32_t height, int32_t amount, size_t* bytes) {
  if (width <= 0 || height <= 0 || amount < 0 || amount > 32767) return false;
  *bytes = static_cast<size_t>(height - 1) * Row24Bytes(width) + static_cast<size_t>(width) * 3;
  return true;
}

// The weights add up to 32767 but the shift divides by 32768, so two equal nonzero bytes come out
// one lower: 255 and 255 give 8355585 >> 15 = 254.
inline BYTE BlendByte(BYTE d, BYTE s, int32_t amount) {
  return static_cast<BYTE>((s * (32767 - amount) + d * amount) >> 15);
}

}  // namespace

bool Blend_C(BYTE* destination, const BYTE* source, int32_t amount, int32_t width, int32_t height) {
  size_t n = 0;
  if (!destination || !source || !BlendBytes(width, height, amount, &n)) return false;
  for (size_t i = 0; i < n; ++i) destination[i] = BlendByte(destination[i], source[i], amount);
  return true;
}

bool Blend_SSE2(BYTE* destination, const BYTE* source, int32_t amount, int32_t width, int32_t height) {
  size_t n = 0;
  if (!destination || !source || !BlendBytes(width, height, amount, &n)) return false;
  size_t i = 0;
  while (i < n && (reinterpret_cast<uintptr_t>(destination + i) & 7) != 0) {
    destination[i] = BlendByte(destination[i], source[i], amount);
    ++i;
  }
  const __m128i ws = _mm_set1_epi16(static_cast<short>(32767 - amount));
  const __m128i wd = _mm_set1_epi16(static_cast<short>(amount));
  const __m128i zero = _mm_setzero_si128();
  // Each lane: ((2s × ws) >> 16) + ((2d × wd) >> 16), the products at most
  // 510 × 32767, so the signed high halves are exact.
  auto half = [&](__m128i s8, __m128i d8, bool high) {
    __m128i s16 = high ? _mm_unpackhi_epi8(s8, zero) : _mm_unpacklo_epi8(s8, zero);
    __m128i d16 = high ? _mm_unpackhi_epi8(d8, zero) : _mm_unpacklo_epi8(d8, zero);
    // Doubling makes the high half's shift by 16 equal the scalar shift by 15. Each product is
    // truncated on its own, so a lane can end one below BlendByte: s = 2, d = 3, amount = 16384
    // gives 0 + 1 here and 2 there.
    s16 = _mm_add_epi16(s16, s16);
    d16 = _mm_add_epi16(d16, d16);
    return _mm_add_epi16(_mm_mulhi_epi16(s16, ws), _mm_mulhi_epi16(d16, wd));
  };
  for (; i + 32 <= n; i += 32) {
    for (size_t k = 0; k < 32; k += 16) {
      const __m128i s8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + k));
      const __m128i d8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i + k));
      const __m128i out = _mm_packus_epi16(half(s8, d8, false), half(s8, d8, true));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + k), out);
    }
  }
  for (; i < n; ++i) destination[i] = BlendByte(destination[i], source[i], amount);
  return true;
}

bool Blend(BYTE* destination, const BYTE* source, int32_t amount, int32_t width, int32_t height) {
  return IsSseUsable() ? Blend_SSE2(destination, source, amount, width, height)
                       : Blend_C(destination, source, amount, width, height);
}
