#include "video/mix/MixKernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

bool Aligned(const void* p, uintptr_t to) { return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0; }

// Pixels to mix one by one before the destination reaches a 16-byte
// boundary (a 3-byte pixel reaches one within 16 steps), at most `count`.
size_t HeadPixels(const uint8_t* d, size_t count) {
  size_t n = 0;
  while (n < count && !Aligned(d + 3 * n, 16)) ++n;
  return n;
}

// The 16 alpha bytes of 16 pixels, each repeated for the three channels, as
// 48 bytes in three registers.
void ExpandAlphas(__m128i a, __m128i out[3]) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_unpacklo_epi8(a, zero), hi = _mm_unpackhi_epi8(a, zero);
  __m128i q[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero), _mm_unpacklo_epi16(hi, zero),
                  _mm_unpackhi_epi16(hi, zero)};
  const __m128i low24 = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
  const __m128i next24 = _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000u), 0x0000FFFF,
                                       static_cast<int>(0xFF000000u));
  const __m128i lane0 = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
  const __m128i lane1 = _mm_set_epi32(0, -1, static_cast<int>(0xFFFF0000u), 0);
  __m128i g[4];
  for (int i = 0; i < 4; ++i) {
    __m128i t = _mm_or_si128(q[i], _mm_or_si128(_mm_slli_epi32(q[i], 8), _mm_slli_epi32(q[i], 16)));
    // Two 24-bit values per 64-bit lane into 48 contiguous bits, then the
    // two lanes into 12 contiguous bytes.
    __m128i p = _mm_or_si128(_mm_and_si128(t, low24), _mm_and_si128(_mm_srli_epi64(t, 8), next24));
    g[i] = _mm_or_si128(_mm_and_si128(p, lane0), _mm_and_si128(_mm_srli_si128(p, 2), lane1));
  }
  out[0] = _mm_or_si128(g[0], _mm_slli_si128(g[1], 12));
  out[1] = _mm_or_si128(_mm_srli_si128(g[1], 4), _mm_slli_si128(g[2], 8));
  out[2] = _mm_or_si128(_mm_srli_si128(g[2], 8), _mm_slli_si128(g[3], 4));
}

// ((d × (255 − a)) >> 8) + ((s × a) >> 8) on 16 bytes, saturated.
__m128i BlendBytes(__m128i d, __m128i s, __m128i a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  auto half = [&](__m128i d16, __m128i s16, __m128i a16) {
    __m128i inv = _mm_slli_epi16(_mm_sub_epi16(full, a16), 8);
    return _mm_add_epi16(_mm_mulhi_epu16(d16, inv), _mm_mulhi_epu16(s16, _mm_slli_epi16(a16, 8)));
  };
  __m128i lo = half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(a, zero));
  __m128i hi = half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(a, zero));
  return _mm_packus_epi16(lo, hi);
}

void AlphaPixel(uint8_t* d, const uint8_t* s, uint32_t a) {
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a)) >> 8);
}

void AlphaVolumePixel(uint8_t* d, const uint8_t* s, uint32_t a, uint32_t v) {
  uint32_t w = (a * v) & 0xFFFF;
  for (int c = 0; c < 3; ++c)
    d[c] = static_cast<uint8_t>(std::min<uint32_t>(255, ((d[c] * (65535 - w)) >> 16) + ((s[c] * w) >> 16)));
}

template <typename Pixel, typename Block>
void AlphaBlocks(uint8_t* d, const uint8_t* s, const uint8_t* a, size_t count, Pixel pixel, Block block) {
  size_t head = HeadPixels(d, count);
  for (size_t i = 0; i < head; ++i) pixel(d + 3 * i, s + 3 * i, a[i]);
  size_t i = head;
  for (; i + 16 <= count; i += 16) block(d + 3 * i, s + 3 * i, a + i);
  for (; i < count; ++i) pixel(d + 3 * i, s + 3 * i, a[i]);
  _mm_sfence();
}

void StreamSource(uint8_t* d, const uint8_t* s) {
  for (int k = 0; k < 3; ++k)
    _mm_stream_si128(reinterpret_cast<__m128i*>(d) + k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s) + k));
}

}  // namespace

void AlphaMix24_SSE2(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int32_t width, int32_t rows) {
  if (!destination || !source || !alpha || width <= 0 || rows <= 0) return;
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
  AlphaBlocks(
      destination, source, alpha, static_cast<size_t>(width) * rows, AlphaPixel,
      [&](uint8_t* d, const uint8_t* s, const uint8_t* a) {
        __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(av, zero)) == 0xFFFF) return;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(av, ones)) == 0xFFFF) return StreamSource(d, s);
        __m128i e[3];
        ExpandAlphas(av, e);
        for (int k = 0; k < 3; ++k) {
          __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(d) + k);
          __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s) + k);
          _mm_stream_si128(reinterpret_cast<__m128i*>(d) + k, BlendBytes(dv, sv, e[k]));
        }
      });
}

void AlphaMixVolume24_SSE2(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int32_t width,
                           int32_t rows, uint32_t v) {
  if (!destination || !source || !alpha || width <= 0 || rows <= 0 || v == 0 || v > 255) return;
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
  const __m128i vol = _mm_set1_epi16(static_cast<int16_t>(v));
  // The opaque run: ((d × ((256 − v) & 0xFF)) >> 8) + ((s × v) >> 8).
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>((256 - v) & 0xFF));
  AlphaBlocks(
      destination, source, alpha, static_cast<size_t>(width) * rows,
      [v](uint8_t* d, const uint8_t* s, uint32_t a) { AlphaVolumePixel(d, s, a, v); },
      [&](uint8_t* d, const uint8_t* s, const uint8_t* a) {
        __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(av, zero)) == 0xFFFF) return;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(av, ones)) == 0xFFFF) {
          if (v == 255) return StreamSource(d, s);
          for (int k = 0; k < 3; ++k) {
            __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(d) + k);
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s) + k);
            auto half = [&](__m128i d16, __m128i s16) {
              return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d16, keep), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(s16, vol), 8));
            };
            __m128i r = _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero)),
                                         half(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero)));
            _mm_stream_si128(reinterpret_cast<__m128i*>(d) + k, r);
          }
          return;
        }
        // a' = (a × v) >> 8 for all 16 alphas.
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(av, zero), vol), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(av, zero), vol), 8);
        __m128i e[3];
        ExpandAlphas(_mm_packus_epi16(lo, hi), e);
        for (int k = 0; k < 3; ++k) {
          __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(d) + k);
          __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s) + k);
          _mm_stream_si128(reinterpret_cast<__m128i*>(d) + k, BlendBytes(dv, sv, e[k]));
        }
      });
}

void CrossFade24_SSE2(uint8_t* destination, uint32_t n, const uint8_t* source, uint32_t s, int32_t width,
                      int32_t rows) {
  if (!destination || !source || width <= 0 || rows <= 0 || (width & 3) || n > 255 || s > 255) return;
  size_t count = static_cast<size_t>(width) * 3 * rows;
  auto one = [&](size_t i) {
    destination[i] = static_cast<uint8_t>((source[i] * s + destination[i] * n) >> 8);
  };
  size_t i = 0;
  while (i < count && !Aligned(destination + i, 16)) one(i++);
  const __m128i zero = _mm_setzero_si128();
  const __m128i nv = _mm_set1_epi16(static_cast<int16_t>(n)), sv = _mm_set1_epi16(static_cast<int16_t>(s));
  auto mix16 = [&](__m128i d, __m128i src) {
    auto half = [&](__m128i d16, __m128i s16) {
      return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d16, nv), 8), _mm_srli_epi16(_mm_mullo_epi16(s16, sv), 8));
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(src, zero)),
                            half(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(src, zero)));
  };
  for (; i + 32 <= count; i += 32) {
    auto* d = reinterpret_cast<__m128i*>(destination + i);
    auto* src = reinterpret_cast<const __m128i*>(source + i);
    __m128i r0 = mix16(_mm_load_si128(d), _mm_loadu_si128(src));
    __m128i r1 = mix16(_mm_load_si128(d + 1), _mm_loadu_si128(src + 1));
    _mm_stream_si128(d, r0);
    _mm_stream_si128(d + 1, r1);
  }
  while (i < count) one(i++);
  _mm_sfence();
}

void AddMix24_SSE2(uint8_t* destination, const uint8_t* source, int32_t width, int32_t rows) {
  if (!destination || !source || width <= 0 || rows <= 0) return;
  size_t count = static_cast<size_t>(width) * rows;
  auto one = [&](size_t i) { destination[i] = static_cast<uint8_t>(std::min(255, destination[i] + source[i])); };
  size_t i = 0;
  while (i < count && !Aligned(destination + i, 64)) one(i++);
  for (; i + 64 <= count; i += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(source + i + 128), _MM_HINT_NTA);
    _mm_prefetch(reinterpret_cast<const char*>(destination + i + 128), _MM_HINT_NTA);
    auto* d = reinterpret_cast<__m128i*>(destination + i);
    auto* s = reinterpret_cast<const __m128i*>(source + i);
    for (int k = 0; k < 4; ++k) _mm_stream_si128(d + k, _mm_adds_epu8(_mm_load_si128(d + k), _mm_loadu_si128(s + k)));
  }
  while (i < count) one(i++);
  _mm_sfence();
}

void ScaleBytes_SSE2(uint8_t* pixels, uint32_t v, int32_t width, int32_t height) {
  if (!pixels || width <= 0 || height <= 0 || v > 255) return;
  size_t count = static_cast<size_t>(height) * ((3 * static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3));
  auto one = [&](size_t i) { pixels[i] = static_cast<uint8_t>((pixels[i] * v + 128) >> 8); };
  size_t i = 0;
  while (i < count && !Aligned(pixels + i, 16)) one(i++);
  const __m128i zero = _mm_setzero_si128(), vv = _mm_set1_epi16(static_cast<int16_t>(v)),
                round = _mm_set1_epi16(128);
  auto scale = [&](__m128i x) {
    auto half = [&](__m128i x16) { return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x16, vv), round), 8); };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(x, zero)), half(_mm_unpackhi_epi8(x, zero)));
  };
  for (; i + 32 <= count; i += 32) {
    auto* p = reinterpret_cast<__m128i*>(pixels + i);
    __m128i a = scale(_mm_load_si128(p)), b = scale(_mm_load_si128(p + 1));
    _mm_stream_si128(p, a);
    _mm_stream_si128(p + 1, b);
  }
  while (i < count) one(i++);
  _mm_sfence();
}
