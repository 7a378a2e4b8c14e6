#include "video/mix/MixKernels.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>

// Stores are aligned but not streaming: the engine mixes into frames it
// reads again right after (the next object, the painting), and streaming
// stores pushed them out of the cache; bench/video measured them slower.

namespace {

bool Aligned(const void* p, uintptr_t to) { return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0; }

// Pixels to mix one by one before the destination reaches a 16-byte
// boundary (a 3-byte pixel reaches one within 16 steps), at most `count`.
size_t HeadPixels(const uint8_t* d, size_t count) {
  size_t n = 0;
  while (n < count && !Aligned(d + 3 * n, 16)) ++n;
  return n;
}

// The 8 weights of 8 pixels (16-bit lanes) spread over their 24 channels:
// lanes (0 0 0 1 1 1 2 2), (2 3 3 3 4 4 4 5), (5 5 6 6 6 7 7 7).
void SpreadOverChannels(__m128i l, __m128i out[3]) {
  auto lowHigh = [](__m128i low, __m128i high) {
    return _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(high), _mm_castsi128_pd(low)));
  };
  out[0] = _mm_unpacklo_epi64(_mm_shufflelo_epi16(l, _MM_SHUFFLE(1, 0, 0, 0)),
                              _mm_shufflelo_epi16(l, _MM_SHUFFLE(2, 2, 1, 1)));
  out[1] = lowHigh(_mm_shufflelo_epi16(l, _MM_SHUFFLE(3, 3, 3, 2)), _mm_shufflehi_epi16(l, _MM_SHUFFLE(1, 0, 0, 0)));
  __m128i r = _mm_shufflehi_epi16(l, _MM_SHUFFLE(2, 2, 1, 1));
  out[2] = lowHigh(_mm_unpackhi_epi64(r, r), _mm_shufflehi_epi16(l, _MM_SHUFFLE(3, 3, 3, 2)));
}

// 16 pixels: each channel ((d × (255 − a)) >> 8) + ((s × a) >> 8), each
// product the high half of a 16-bit multiply by a × 256.
void BlendRun(uint8_t* d, const uint8_t* s, __m128i alphas) {
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
  __m128i weight[6];
  SpreadOverChannels(_mm_unpacklo_epi8(zero, alphas), weight);
  SpreadOverChannels(_mm_unpackhi_epi8(zero, alphas), weight + 3);
  for (int k = 0; k < 3; ++k) {
    __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(d) + k);
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s) + k);
    __m128i a0 = weight[2 * k], a1 = weight[2 * k + 1];
    __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(dv, zero), _mm_sub_epi16(top, a0)),
                               _mm_mulhi_epu16(_mm_unpacklo_epi8(sv, zero), a0));
    __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(dv, zero), _mm_sub_epi16(top, a1)),
                               _mm_mulhi_epu16(_mm_unpackhi_epi8(sv, zero), a1));
    _mm_store_si128(reinterpret_cast<__m128i*>(d) + k, _mm_packus_epi16(lo, hi));
  }
}

void AlphaPixel(uint8_t* d, const uint8_t* s, uint32_t a) {
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a)) >> 8);
}

void AlphaVolumePixel(uint8_t* d, const uint8_t* s, uint32_t a, uint32_t v) {
  uint32_t w = (a * v) & 0xFFFF;
  for (int c = 0; c < 3; ++c)
    d[c] = static_cast<uint8_t>(std::min<uint32_t>(255, ((d[c] * (65535 - w)) >> 16) + ((s[c] * w) >> 16)));
}

void CopyRun(uint8_t* d, const uint8_t* s) {
  for (int k = 0; k < 3; ++k)
    _mm_store_si128(reinterpret_cast<__m128i*>(d) + k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s) + k));
}


// Processors with 256-bit integer vectors blend two runs of 16 at once with
// the same arithmetic; the run boundaries and the skip and copy rules stay
// those of the 16-pixel step.
bool g_wideBlend = __builtin_cpu_supports("avx2");

// Two runs of 16 pixels (96 bytes, 2 × 16 alphas) as BlendRun does each: the
// alphas are spread over their channels by a byte shuffle.
__attribute__((target("avx2"))) void BlendTwoRuns(uint8_t* d, const uint8_t* s, __m128i first, __m128i second) {
  // Byte i of 16-byte chunk c (of 3 in a run) is a channel of pixel (16 c + i) / 3.
  const __m128i m0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i m1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i m2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m256i sources[3] = {_mm256_set_m128i(first, first), _mm256_set_m128i(second, first),
                              _mm256_set_m128i(second, second)};
  const __m256i masks[3] = {_mm256_set_m128i(m1, m0), _mm256_set_m128i(m0, m2), _mm256_set_m128i(m2, m1)};
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(static_cast<int16_t>(0xFF00));
  for (int k = 0; k < 3; ++k) {
    const __m256i w = _mm256_shuffle_epi8(sources[k], masks[k]);
    const __m256i a0 = _mm256_unpacklo_epi8(zero, w), a1 = _mm256_unpackhi_epi8(zero, w);
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d) + k);
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s) + k);
    const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(dv, zero), _mm256_sub_epi16(top, a0)),
                                        _mm256_mulhi_epu16(_mm256_unpacklo_epi8(sv, zero), a0));
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(dv, zero), _mm256_sub_epi16(top, a1)),
                                        _mm256_mulhi_epu16(_mm256_unpackhi_epi8(sv, zero), a1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d) + k, _mm256_packus_epi16(lo, hi));
  }
}

// A run of 16 alphas: 0 all transparent, 1 all opaque, 2 to blend.
int RunKind(__m128i alphas) {
  const __m128i zero = _mm_setzero_si128();
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, zero)) == 0xFFFF) return 0;
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, _mm_set1_epi8(-1))) == 0xFFFF) return 1;
  return 2;
}

// Pixels one by one up to the destination's 16-byte boundary, then runs of
// 16, then the rest one by one. Each run's kind comes from its alphas once:
// `run` (d, s, a, kind) handles a run alone; two blended runs in a row go
// to the wide step where the processor has it, with the alphas `blendAlphas`
// gives for a run.
template <typename Pixel, typename Run, typename Alphas>
void AlphaRuns(uint8_t* d, const uint8_t* s, const uint8_t* a, size_t count, Pixel pixel, Run run,
               Alphas blendAlphas) {
  const size_t head = HeadPixels(d, count);
  for (size_t i = 0; i < head; ++i) pixel(d + 3 * i, s + 3 * i, a[i]);
  size_t i = head;
  auto kindAt = [&](size_t at) { return RunKind(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at))); };
  for (; i + 32 <= count && g_wideBlend; i += 32) {
    const int first = kindAt(i), second = kindAt(i + 16);
    if (first == 2 && second == 2) {
      BlendTwoRuns(d + 3 * i, s + 3 * i, blendAlphas(a + i), blendAlphas(a + i + 16));
    } else {
      run(d + 3 * i, s + 3 * i, a + i, first);
      run(d + 3 * (i + 16), s + 3 * (i + 16), a + i + 16, second);
    }
  }
  for (; i + 16 <= count; i += 16) run(d + 3 * i, s + 3 * i, a + i, kindAt(i));
  for (; i < count; ++i) pixel(d + 3 * i, s + 3 * i, a[i]);
}
}  // namespace

void AlphaMix24_SSE2(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int32_t width, int32_t rows) {
  if (!destination || !source || !alpha || width <= 0 || rows <= 0) return;
  auto alphas = [](const uint8_t* a) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a)); };
  AlphaRuns(
      destination, source, alpha, static_cast<size_t>(width) * rows, AlphaPixel,
      [&](uint8_t* d, const uint8_t* s, const uint8_t* a, int kind) {
        if (kind == 0) return;
        if (kind == 1) return CopyRun(d, s);
        BlendRun(d, s, alphas(a));
      },
      alphas);
}

void AlphaMixVolume24_SSE2(uint8_t* destination, const uint8_t* source, const uint8_t* alpha, int32_t width,
                           int32_t rows, uint32_t v) {
  if (!destination || !source || !alpha || width <= 0 || rows <= 0 || v == 0 || v > 255) return;
  const __m128i zero = _mm_setzero_si128();
  const __m128i vol = _mm_set1_epi16(static_cast<int16_t>(v));
  // The opaque run: ((d × ((256 − v) & 0xFF)) >> 8) + ((s × v) >> 8).
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>((256 - v) & 0xFF));
  // a' = (a × v) >> 8 for the 16 alphas of a run to blend (whose own alphas
  // are neither all 0 nor all 255).
  auto scaled = [&](const uint8_t* a) {
    const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(av, zero), vol), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(av, zero), vol), 8);
    return _mm_packus_epi16(lo, hi);
  };
  AlphaRuns(
      destination, source, alpha, static_cast<size_t>(width) * rows,
      [v](uint8_t* d, const uint8_t* s, uint32_t a) { AlphaVolumePixel(d, s, a, v); },
      [&](uint8_t* d, const uint8_t* s, const uint8_t* a, int kind) {
        if (kind == 0) return;
        if (kind == 1) {
          if (v == 255) return CopyRun(d, s);
          for (int k = 0; k < 3; ++k) {
            __m128i dv = _mm_load_si128(reinterpret_cast<const __m128i*>(d) + k);
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s) + k);
            auto half = [&](__m128i d16, __m128i s16) {
              return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d16, keep), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(s16, vol), 8));
            };
            __m128i r = _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero)),
                                         half(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero)));
            _mm_store_si128(reinterpret_cast<__m128i*>(d) + k, r);
          }
          return;
        }
        BlendRun(d, s, scaled(a));
      },
      scaled);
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
    _mm_store_si128(d, r0);
    _mm_store_si128(d + 1, r1);
  }
  while (i < count) one(i++);
}

void AddMix24_SSE2(uint8_t* destination, const uint8_t* source, int32_t width, int32_t rows) {
  if (!destination || !source || width <= 0 || rows <= 0) return;
  size_t count = static_cast<size_t>(width) * rows;
  auto one = [&](size_t i) { destination[i] = static_cast<uint8_t>(std::min(255, destination[i] + source[i])); };
  size_t i = 0;
  while (i < count && !Aligned(destination + i, 64)) one(i++);
  for (; i + 64 <= count; i += 64) {
    auto* d = reinterpret_cast<__m128i*>(destination + i);
    auto* s = reinterpret_cast<const __m128i*>(source + i);
    for (int k = 0; k < 4; ++k) _mm_store_si128(d + k, _mm_adds_epu8(_mm_load_si128(d + k), _mm_loadu_si128(s + k)));
  }
  while (i < count) one(i++);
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
    _mm_store_si128(p, a);
    _mm_store_si128(p + 1, b);
  }
  while (i < count) one(i++);
}

bool UseWideMixVectors(bool on) {
  const bool before = g_wideBlend;
  g_wideBlend = on && __builtin_cpu_supports("avx2");
  return before;
}
