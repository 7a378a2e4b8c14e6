// Blits: ternary raster operations on 32-bit pixels, stretching (nearest or
// smooth), monochrome conversions through the DCs' colours, DIB transfers,
// colour-keyed and alpha-blended copies, single pixels.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

#include "platform/gdi/GdiDib.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/win/Handles.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define JX_GDI_AVX2_ROWS 1
#endif

// Pixel loops are this file's whole work: vectorized, they run several times
// faster. (Kept to this file; a unity build resumes the usual options after it.)
#pragma GCC push_options
#pragma GCC optimize("O3")

namespace jxgdi {

namespace blitdetail {

template <class F>
inline void RowOp(uint32_t* d, const uint32_t* s, const uint32_t* p, int n, F f) {
  for (int i = 0; i < n; ++i) d[i] = f(p[i], s[i], d[i]) | 0xFF000000u;
}

// Rounded x / 255 in each 16-bit lane of a word holding two 8-bit channels
// scaled by up to 255.
inline uint32_t Div255Lanes(uint32_t x) {
  x += 0x00800080u;
  return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Scales all four channels of a pixel by a / 255.
inline uint32_t ScalePixel(uint32_t px, uint32_t a) {
  uint32_t rb = Div255Lanes((px & 0x00FF00FFu) * a);
  uint32_t ag = Div255Lanes(((px >> 8) & 0x00FF00FFu) * a);
  return rb | (ag << 8);
}

// Source over destination for a premultiplied source pixel: s + d × (255 − a) / 255,
// each channel saturated (a source that is not truly premultiplied could overflow).
inline uint32_t OverPremultiplied(uint32_t s, uint32_t d) {
  uint32_t inv = 255 - (s >> 24);
  uint32_t rb = (s & 0x00FF00FFu) + Div255Lanes((d & 0x00FF00FFu) * inv);
  uint32_t ag = ((s >> 8) & 0x00FF00FFu) + Div255Lanes(((d >> 8) & 0x00FF00FFu) * inv);
  uint32_t satRb = rb & 0x01000100u, satAg = ag & 0x01000100u;
  rb = (rb | (satRb - (satRb >> 8))) & 0x00FF00FFu;
  ag = (ag | (satAg - (satAg >> 8))) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// s × a / 255 + d × (255 − a) / 255 with one rounding.
inline uint32_t MixConstant(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t inv = 255 - a;
  uint32_t rb = Div255Lanes((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * inv);
  uint32_t ag = Div255Lanes(((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * inv);
  return rb | (ag << 8);
}

// The per-row kernels of the blends and the keyed copy, without branches so
// that the compiler vectorizes them.
// Rounded x / 255 for x up to 255 × 255.
inline uint8_t Div255(uint32_t x) {
  x += 128;
  return static_cast<uint8_t>((x + (x >> 8)) >> 8);
}

#if defined(__SSE2__)
// Eight 16-bit channels: rounded x / 255. With y = x + 128 below 65536,
// (y + (y >> 8)) >> 8 equals (y × 257) >> 16, one high multiply.
inline __m128i Div255x8(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
// Each pixel's alpha in all four of its 16-bit channels.
inline __m128i AlphaX8(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }
#endif

// The premultiplied blend for [i, n) with one pixel a step: the tail of the
// vector loops, and the reference they match.
inline void BlendPremultipliedTail(uint32_t* __restrict o, const uint32_t* __restrict s, int i, int n, uint32_t sca,
                                   uint32_t alphaOr) {
  for (; i < n; ++i) {
    uint32_t sp = s[i], dp = o[i], out = 0;
    uint32_t a = sca == 255 ? sp >> 24 : Div255((sp >> 24) * sca);
    for (int sh = 0; sh < 32; sh += 8) {
      uint32_t sc = (sp >> sh) & 0xFF;
      if (sca != 255) sc = Div255(sc * sca);
      uint32_t v = sc + Div255(((dp >> sh) & 0xFF) * (255 - a));
      out |= (v > 255 ? 255 : v) << sh;
    }
    o[i] = out | alphaOr;
  }
}

#if defined(JX_GDI_AVX2_ROWS)
// Sixteen 16-bit channels: rounded x / 255, as Div255x8.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The same arithmetic as the SSE2 loop, eight pixels a step.
__attribute__((target("avx2"))) void BlendRowPremultipliedAvx2(uint32_t* __restrict o, const uint32_t* __restrict s,
                                                               int n, uint32_t sca, uint32_t alphaOr) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255),
                k = _mm256_set1_epi16(static_cast<short>(sca));
  const __m256i orv = _mm256_set1_epi32(static_cast<int>(alphaOr));
  // Each pixel's alpha byte spread over its four 16-bit channels.
  const __m256i spread = _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6, -1, 6, -1, 6,
                                          -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
  for (; i + 8 <= n; i += 8) {
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i));
    __m256i s0 = _mm256_unpacklo_epi8(sv, zero), s1 = _mm256_unpackhi_epi8(sv, zero);
    if (sca != 255) {
      s0 = Div255x16(_mm256_mullo_epi16(s0, k));
      s1 = Div255x16(_mm256_mullo_epi16(s1, k));
    }
    __m256i d0 = _mm256_unpacklo_epi8(dv, zero), d1 = _mm256_unpackhi_epi8(dv, zero);
    d0 = Div255x16(_mm256_mullo_epi16(d0, _mm256_sub_epi16(c255, _mm256_shuffle_epi8(s0, spread))));
    d1 = Div255x16(_mm256_mullo_epi16(d1, _mm256_sub_epi16(c255, _mm256_shuffle_epi8(s1, spread))));
    // Unpacking and packing stay within each 128-bit lane, so the pixels
    // come back in their order; packing saturates a channel over 255.
    __m256i r = _mm256_packus_epi16(_mm256_add_epi16(s0, d0), _mm256_add_epi16(s1, d1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i), _mm256_or_si256(r, orv));
  }
  BlendPremultipliedTail(o, s, i, n, sca, alphaOr);
}

// The constant blend with the SSE2 loop's arithmetic, eight pixels a step.
__attribute__((target("avx2"))) int BlendRowConstantAvx2(uint32_t* __restrict o, const uint32_t* __restrict s, int n,
                                                         uint32_t sca, uint32_t alphaOr) {
  const __m256i zero = _mm256_setzero_si256(), k = _mm256_set1_epi16(static_cast<short>(sca)),
                inv = _mm256_set1_epi16(static_cast<short>(255 - sca));
  const __m256i orv = _mm256_set1_epi32(static_cast<int>(alphaOr));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + i));
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), k),
                                  _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), inv));
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), k),
                                  _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), inv));
    __m256i r = _mm256_packus_epi16(Div255x16(lo), Div255x16(hi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + i), _mm256_or_si256(r, orv));
  }
  return i;  // the pixels done; the caller's loops do the rest
}

// A row copy that sets the fourth byte: one pass, 32 bytes a step.
__attribute__((target("avx2"))) void CopyRowOrAvx2(uint32_t* __restrict d, const uint32_t* __restrict s, int n,
                                                   uint32_t alphaOr) {
  const __m256i orv = _mm256_set1_epi32(static_cast<int>(alphaOr));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(a, orv));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 8), _mm256_or_si256(b, orv));
  }
  for (; i < n; ++i) d[i] = s[i] | alphaOr;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void BlendRowPremultiplied(uint32_t* __restrict o, const uint32_t* __restrict s, int n, uint32_t sca,
                           uint32_t alphaOr) {
#if defined(JX_GDI_AVX2_ROWS)
  if (HasAvx2()) return BlendRowPremultipliedAvx2(o, s, n, sca, alphaOr);
#endif
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), k = _mm_set1_epi16(static_cast<short>(sca));
  const __m128i orv = _mm_set1_epi32(static_cast<int>(alphaOr));
  for (; i + 4 <= n; i += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i));
    __m128i s0 = _mm_unpacklo_epi8(sv, zero), s1 = _mm_unpackhi_epi8(sv, zero);
    if (sca != 255) {
      s0 = Div255x8(_mm_mullo_epi16(s0, k));
      s1 = Div255x8(_mm_mullo_epi16(s1, k));
    }
    __m128i d0 = _mm_unpacklo_epi8(dv, zero), d1 = _mm_unpackhi_epi8(dv, zero);
    d0 = Div255x8(_mm_mullo_epi16(d0, _mm_sub_epi16(c255, AlphaX8(s0))));
    d1 = Div255x8(_mm_mullo_epi16(d1, _mm_sub_epi16(c255, AlphaX8(s1))));
    // Packing saturates a channel that overflows 255.
    __m128i r = _mm_packus_epi16(_mm_add_epi16(s0, d0), _mm_add_epi16(s1, d1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_or_si128(r, orv));
  }
#endif
  BlendPremultipliedTail(o, s, i, n, sca, alphaOr);
}

// A source-copy row: the source's bytes, with the fourth byte set on an
// opaque surface. `d` and `s` are distinct or the same row.
void CopyRow(uint32_t* d, const uint32_t* s, int n, uint32_t alphaOr) {
  if (!alphaOr) {
    if (d != s) std::memmove(d, s, static_cast<size_t>(n) * 4);
    return;
  }
#if defined(JX_GDI_AVX2_ROWS)
  if (d != s && HasAvx2()) return CopyRowOrAvx2(d, s, n, alphaOr);
#endif
  for (int i = 0; i < n; ++i) d[i] = s[i] | alphaOr;
}

void BlendRowConstant(uint32_t* __restrict o, const uint32_t* __restrict s, int n, uint32_t sca, uint32_t alphaOr) {
  int i = 0;
#if defined(JX_GDI_AVX2_ROWS)
  if (HasAvx2()) i = BlendRowConstantAvx2(o, s, n, sca, alphaOr);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<short>(sca)),
                inv = _mm_set1_epi16(static_cast<short>(255 - sca));
  const __m128i orv = _mm_set1_epi32(static_cast<int>(alphaOr));
  for (; i + 4 <= n; i += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + i));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), k),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), inv));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), k),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), inv));
    __m128i r = _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_or_si128(r, orv));
  }
#endif
  for (; i < n; ++i) {
    uint32_t sp = s[i], dp = o[i], out = 0;
    for (int sh = 0; sh < 32; sh += 8)
      out |= uint32_t(Div255(((sp >> sh) & 0xFF) * sca + ((dp >> sh) & 0xFF) * (255 - sca))) << sh;
    o[i] = out | alphaOr;
  }
}
void KeyedRow(uint32_t* __restrict o, const uint32_t* __restrict s, int n, uint32_t key, uint32_t alphaOr) {
  for (int i = 0; i < n; ++i) {
    uint32_t v = s[i];
    o[i] = ((v & 0xFFFFFFu) != key) ? (v | alphaOr) : o[i];
  }
}
}  // namespace blitdetail

void RopRow(uint8_t rop, uint32_t* d, const uint32_t* s, const uint32_t* p, int n, uint32_t alphaOr) {
  using blitdetail::RowOp;
  switch (rop) {
    case 0xCC:  // SRCCOPY keeps the source's four bytes
      blitdetail::CopyRow(d, s, n, alphaOr);
      return;
    case 0xEE:
      RowOp(d, s, s, n, [](uint32_t, uint32_t S, uint32_t D) { return S | D; });
      return;
    case 0x88:
      RowOp(d, s, s, n, [](uint32_t, uint32_t S, uint32_t D) { return S & D; });
      return;
    case 0x66:
      RowOp(d, s, s, n, [](uint32_t, uint32_t S, uint32_t D) { return S ^ D; });
      return;
    case 0x44:
      RowOp(d, s, s, n, [](uint32_t, uint32_t S, uint32_t D) { return S & ~D; });
      return;
    case 0x33:
      RowOp(d, s, s, n, [](uint32_t, uint32_t S, uint32_t) { return ~S; });
      return;
    case 0x11:
      RowOp(d, s, s, n, [](uint32_t, uint32_t S, uint32_t D) { return ~(S | D); });
      return;
    case 0xC0:
      RowOp(d, s, p, n, [](uint32_t P, uint32_t S, uint32_t) { return P & S; });
      return;
    case 0xBB:
      RowOp(d, s, s, n, [](uint32_t, uint32_t S, uint32_t D) { return ~S | D; });
      return;
    case 0xF0:
      // The brush's colour has no alpha: a 32-bit DIB gets 0 in its fourth byte.
      for (int i = 0; i < n; ++i) d[i] = (p[i] & 0xFFFFFFu) | alphaOr;
      return;
    case 0xFB:
      RowOp(d, s, p, n, [](uint32_t P, uint32_t S, uint32_t D) { return P | ~S | D; });
      return;
    case 0x5A:
      RowOp(d, p, p, n, [](uint32_t P, uint32_t, uint32_t D) { return P ^ D; });
      return;
    case 0x55:
      RowOp(d, d, d, n, [](uint32_t, uint32_t, uint32_t D) { return ~D; });
      return;
    case 0x00:
      std::fill_n(d, n, 0xFF000000u);
      return;
    case 0xFF:
      std::fill_n(d, n, 0xFFFFFFFFu);
      return;
    case 0xAA:
      return;  // the destination itself
    default: {
      // Any other operation from its truth table: bit i is the result for
      // pattern bit P, source bit S and destination bit D with i = 4P + 2S + D.
      const uint32_t zero = 0;
      for (int i = 0; i < n; ++i) {
        uint32_t P = p ? p[i] : zero, S = s ? s[i] : zero, D = d[i], r = 0;
        for (int k = 0; k < 8; ++k) {
          if (!((rop >> k) & 1)) continue;
          r |= ((k & 4) ? P : ~P) & ((k & 2) ? S : ~S) & ((k & 1) ? D : ~D);
        }
        d[i] = r | 0xFF000000u;
      }
    }
  }
}

namespace blitdetail {

// Source pixels as the destination sees them.
struct Converter {
  enum Kind { None, MonoToColor, ColorToMono } kind = None;
  uint32_t fg = 0, bg = 0, key = 0;
  uint32_t operator()(uint32_t v) const {
    switch (kind) {
      case MonoToColor:
        return (v & 0xFFFFFF) ? bg : fg;
      case ColorToMono:
        return ((v & 0xFFFFFF) == key) ? 0xFFFFFFFFu : 0xFF000000u;
      default:
        return v;
    }
  }
};

Converter MakeConverter(const BlitSource& src, const DcObject& dst, bool dstMono) {
  Converter c;
  if (src.mono && !dstMono) {
    c.kind = Converter::MonoToColor;
    c.fg = PixelOf(dst.st.textColor);
    c.bg = PixelOf(dst.st.bkColor);
  } else if (!src.mono && dstMono) {
    c.kind = Converter::ColorToMono;
    c.key = PixelOf(src.bkColor) & 0xFFFFFF;
  }
  return c;
}

// The contiguous run of destination indexes [0, n) whose mapped source index
// lies in [0, limit).
void ValidRun(const std::vector<int>& map, int limit, int& first, int& last) {
  first = 0;
  last = static_cast<int>(map.size()) - 1;
  while (first <= last && (map[first] < 0 || map[first] >= limit)) ++first;
  while (last >= first && (map[last] < 0 || map[last] >= limit)) --last;
}

std::vector<int> NearestMap(int dstLen, int srcStart, int srcLen, bool mirror) {
  std::vector<int> m(static_cast<size_t>(dstLen));
  for (int i = 0; i < dstLen; ++i) {
    int64_t si = ((2 * int64_t(i) + 1) * srcLen) / (2 * int64_t(dstLen));
    if (mirror) si = srcLen - 1 - si;
    m[static_cast<size_t>(i)] = srcStart + static_cast<int>(si);
  }
  return m;
}

// The index map of the last stretch of each direction on this thread: a
// video shown at one size asks for the same maps frame after frame.
struct CachedNearestMap {
  int dstLen = -1, srcStart = 0, srcLen = 0;
  bool mirror = false;
  std::vector<int> map;
  const std::vector<int>& Get(int d, int start, int length, bool m) {
    if (d != dstLen || start != srcStart || length != srcLen || m != mirror) {
      map = NearestMap(d, start, length, m);
      dstLen = d, srcStart = start, srcLen = length, mirror = m;
    }
    return map;
  }
};

// The source pixels [first, last] that shrinking merges into each destination
// pixel; a direction that does not shrink takes the nearest pixel alone.
std::vector<std::pair<int, int>> MergeSpans(int dstLen, int srcStart, int srcLen, bool mirror) {
  std::vector<std::pair<int, int>> spans(static_cast<size_t>(dstLen));
  if (dstLen >= srcLen) {
    const std::vector<int> nearest = NearestMap(dstLen, srcStart, srcLen, mirror);
    for (int i = 0; i < dstLen; ++i) spans[static_cast<size_t>(i)] = {nearest[static_cast<size_t>(i)], nearest[static_cast<size_t>(i)]};
    return spans;
  }
  for (int i = 0; i < dstLen; ++i) {
    int first = static_cast<int>(int64_t(i) * srcLen / dstLen);
    int last = static_cast<int>(int64_t(i + 1) * srcLen / dstLen) - 1;
    if (mirror) {
      const int f = srcLen - 1 - last;
      last = srcLen - 1 - first;
      first = f;
    }
    spans[static_cast<size_t>(i)] = {srcStart + first, srcStart + last};
  }
  return spans;
}

// ---------------------------------------------------------------- smooth enlargement
// The pixels QImage::scaled gives with Qt::SmoothTransformation when neither
// side shrinks, made straight into the destination: source positions from the
// pixel centres in 16.16 fixed point, 8-bit weights, the two source rows of
// a destination row mixed first and then the two columns, each step
// truncated to 8 bits a channel.

struct UpScaleAxis {
  int s = -1, d = -1;
  std::vector<int> pos, weight;  // first source pixel and the weight of the next, per destination pixel
  void Make(int sourceLength, int destLength) {
    if (sourceLength == s && destLength == d) return;
    s = sourceLength, d = destLength;
    pos.assign(static_cast<size_t>(d), 0);
    weight.assign(static_cast<size_t>(d), 0);
    int64_t val = int64_t{0x8000} * s / d - 0x8000;
    const int64_t inc = (int64_t{s} << 16) / d;
    for (int i = 0; i < d; ++i, val += inc) {
      const int64_t at = val >> 16;
      pos[static_cast<size_t>(i)] = static_cast<int>(std::max<int64_t>(0, at));
      weight[static_cast<size_t>(i)] = at < 0 || at >= s - 1 ? 0 : static_cast<int>((val >> 8) & 0xFF);
    }
  }
};

// (a × (256 − w) + b × w) / 256 in each channel, truncated.
inline uint32_t Mix256(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t iw = 256 - w;
  const uint32_t rb = ((((a & 0x00FF00FFu) * iw) + ((b & 0x00FF00FFu) * w)) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * iw) + (((b >> 8) & 0x00FF00FFu) * w)) & 0xFF00FF00u;
  return rb | ag;
}

// Across one row: destination pixels [x0, x1) from the mixed source row `m`.
void UpScaleAcross(uint32_t* d, const uint32_t* m, const UpScaleAxis& ax, int x0, int x1, uint32_t alphaOr) {
  for (int x = x0; x < x1; ++x) {
    const uint32_t* p = m + ax.pos[static_cast<size_t>(x)];
    const int w = ax.weight[static_cast<size_t>(x)];
    d[x - x0] = (w > 0 ? Mix256(p[0], p[1], static_cast<uint32_t>(w)) : p[0]) | alphaOr;
  }
}

#if defined(JX_GDI_AVX2_ROWS)
// Down the rows: n pixels of rows a and b mixed by w (1..255), 8 at a time.
__attribute__((target("avx2"))) int UpScaleDownAvx2(uint32_t* __restrict m, const uint32_t* a, const uint32_t* b,
                                                    int n, int w) {
  const __m256i zero = _mm256_setzero_si256(), wv = _mm256_set1_epi16(static_cast<short>(w)),
                iwv = _mm256_set1_epi16(static_cast<short>(256 - w));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i av = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i bv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(av, zero), iwv),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(bv, zero), wv)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(av, zero), iwv),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(bv, zero), wv)),
                                         8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(m + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

// Across: eight destination pixels a step; their source pixels lie within
// eight of the first (the scale does not shrink), so two loads and two
// permutations fetch each pixel and its right neighbour. `m` is readable 8
// pixels past the last source pixel.
__attribute__((target("avx2"))) int UpScaleAcrossAvx2(uint32_t* __restrict d, const uint32_t* m,
                                                      const UpScaleAxis& ax, int x0, int x1, uint32_t alphaOr) {
  const __m256i lowMask = _mm256_set1_epi32(0x00FF00FF), highMask = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m256i c256 = _mm256_set1_epi32(256), orv = _mm256_set1_epi32(static_cast<int>(alphaOr));
  const int* pos = ax.pos.data();
  const int* weight = ax.weight.data();
  int x = x0;
  for (; x + 8 <= x1; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pos + x));
    const int base = pos[x];
    const __m256i idx = _mm256_sub_epi32(p, _mm256_set1_epi32(base));
    const __m256i left = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + base)), idx);
    const __m256i right =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + base + 1)), idx);
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + x));
    // The weights in both 16-bit halves of each lane; a weight of 0 keeps the left pixel.
    const __m256i w2 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i iw = _mm256_sub_epi32(c256, w);
    const __m256i iw2 = _mm256_or_si256(iw, _mm256_slli_epi32(iw, 16));
    const __m256i rb = _mm256_and_si256(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(left, lowMask), iw2),
                                           _mm256_mullo_epi16(_mm256_and_si256(right, lowMask), w2)),
                          8),
        lowMask);
    const __m256i ag = _mm256_and_si256(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(left, 8), lowMask), iw2),
                         _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(right, 8), lowMask), w2)),
        highMask);
    const __m256i mixed = _mm256_or_si256(rb, ag);
    const __m256i keep = _mm256_cmpeq_epi32(w, _mm256_setzero_si256());
    const __m256i out = _mm256_blendv_epi8(mixed, left, keep);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + (x - x0)), _mm256_or_si256(out, orv));
  }
  return x;
}
#endif

// Destination rows and columns `c` (destination view coordinates; the
// scaled picture's origin at `origin`) of the source rectangle `sr` of `sv`
// enlarged to `size`, written as a source copy.
void UpScaleInto(const PixelView& t, uint32_t alphaOr, const QRect& c, QPoint origin, const PixelView& sv, QRect sr,
                 QSize size) {
  thread_local UpScaleAxis ax, ay;
  ax.Make(sr.width(), size.width());
  ay.Make(sr.height(), size.height());
  const int x0 = c.left() - origin.x(), x1 = c.right() + 1 - origin.x();
  // The source columns the row needs, and 8 readable beyond them.
  const int first = ax.pos[static_cast<size_t>(x0)];
  const int last = std::min(sr.width() - 1, ax.pos[static_cast<size_t>(x1 - 1)] + 1);
  const int span = last - first + 1;
  thread_local std::vector<uint32_t> mixed;
  mixed.assign(static_cast<size_t>(span) + 16, 0);
  uint32_t* m = mixed.data() - first;  // indexed by source column
#if defined(JX_GDI_AVX2_ROWS)
  const bool avx2 = HasAvx2();
#endif
  for (int y = c.top(); y <= c.bottom(); ++y) {
    const int row = y - origin.y();
    const int sy = ay.pos[static_cast<size_t>(row)], w = ay.weight[static_cast<size_t>(row)];
    const uint32_t* a = sv.Row(sr.top() + sy) + sr.left() + first;
    if (w > 0) {
      const uint32_t* b = sv.Row(sr.top() + sy + 1) + sr.left() + first;
      int i = 0;
#if defined(JX_GDI_AVX2_ROWS)
      if (avx2) i = UpScaleDownAvx2(m + first, a, b, span, w);
#endif
      for (; i < span; ++i) m[first + i] = Mix256(a[i], b[i], static_cast<uint32_t>(w));
    } else {
      std::memcpy(m + first, a, static_cast<size_t>(span) * 4);
    }
    uint32_t* d = t.Row(y) + c.left();
    int x = x0;
#if defined(JX_GDI_AVX2_ROWS)
    if (avx2) x = UpScaleAcrossAvx2(d, m, ax, x0, x1, alphaOr);
#endif
    UpScaleAcross(d + (x - x0), m, ax, x, x1, alphaOr);
  }
}


// ---------------------------------------------------------------- smooth shrinking
// The pixels QImage::scaled gives with Qt::SmoothTransformation when a side
// shrinks, made straight into the destination. Along a shrinking direction a
// destination pixel sums the source pixels it covers in 14-bit weights: the
// first by the part of it inside, then `each` (the scale, rounded up) while
// more than that is left, and the rest on the last. Along the other direction
// two neighbours are mixed by 8-bit weights as in the enlargement. Both
// shrinking: the sums across each row, less 4 bits, are summed down the rows.

struct DownScaleAxis {
  int s = -1, d = -1, each = 0;
  std::vector<int> pos, first, more, last;  // per destination pixel: first source pixel, its weight,
                                            // how many of weight `each` follow, the last one's weight
  void Make(int sourceLength, int destLength) {
    if (sourceLength == s && destLength == d) return;
    s = sourceLength, d = destLength;
    pairs.clear();
    const size_t n = static_cast<size_t>(d);
    pos.assign(n, 0), first.assign(n, 0), more.assign(n, 0), last.assign(n, 0);
    each = static_cast<int>(((int64_t{d} << 14) + s - 1) / s);
    const int64_t inc = (int64_t{s} << 16) / d;
    int64_t val = 0;
    for (size_t i = 0; i < n; ++i, val += inc) {
      const int w0 = static_cast<int>(((0x10000 - (val & 0xFFFF)) * each) >> 16);
      int left = (1 << 14) - w0, k = 0;
      for (; left > each; left -= each) ++k;
      // The pixels summed stay within the source (the sums' arithmetic keeps them there).
      const int p = static_cast<int>(std::min<int64_t>(val >> 16, s - 1));
      pos[i] = p, first[i] = w0, more[i] = std::min(k, std::max(0, s - 2 - p)), last[i] = left;
    }
  }
  // For the vector sums across: the weights of each destination pixel's
  // source pixels in groups of four from its first, as 16-bit pairs laid out
  // for a multiply-add of (b0 b1 g0 g1 r0 r1 a0 a1) and of the next two.
  int groups = 0;
  std::vector<int16_t> pairs;
  void MakePairs() {
    if (!pairs.empty() || d <= 0) return;
    int taps = 0;
    for (int m : more) taps = std::max(taps, m + 2);
    groups = (taps + 3) / 4;
    pairs.assign(static_cast<size_t>(d) * static_cast<size_t>(groups) * 16, 0);
    for (size_t i = 0; i < pos.size(); ++i) {
      int16_t* w = pairs.data() + i * static_cast<size_t>(groups) * 16;
      for (int j = 0; j <= more[i] + 1; ++j) {
        const int slot = At(i, j) - pos[i];
        const int weight = j == 0 ? first[i] : j <= more[i] ? each : last[i];
        int16_t* g = w + (slot / 4) * 16 + (slot % 4 / 2) * 8;
        for (int k = slot % 2; k < 8; k += 2) g[k] = static_cast<int16_t>(g[k] + weight);
      }
    }
  }
  // Source pixel j (0 first) of destination pixel i, kept within the source.
  int At(size_t i, int j) const { return std::min(pos[i] + j, s - 1); }
};

// b, g, r of one pixel times w, added to h.
inline void AddWeighted(uint32_t* h, uint32_t p, uint32_t w) {
  h[0] += (p & 0xFF) * w;
  h[1] += ((p >> 8) & 0xFF) * w;
  h[2] += ((p >> 16) & 0xFF) * w;
}

// The 14-bit sums of destination pixels [i0, i1) of `ax` across a row
// (step 1) or down a column (step = row step in pixels), four per pixel (b, g, r, 0).
void DownSums(uint32_t* h, const uint32_t* row, ptrdiff_t step, const DownScaleAxis& ax, int i0, int i1) {
  for (int i = i0; i < i1; ++i, h += 4) {
    const size_t k = static_cast<size_t>(i);
    const uint32_t* p = row + ax.pos[k] * step;
    h[0] = h[1] = h[2] = h[3] = 0;
    AddWeighted(h, p[0], static_cast<uint32_t>(ax.first[k]));
    const int more = ax.more[k];
    for (int j = 1; j <= more; ++j) AddWeighted(h, p[j * step], static_cast<uint32_t>(ax.each));
    AddWeighted(h, row[ax.At(k, more + 1) * step], static_cast<uint32_t>(ax.last[k]));
  }
}

#if defined(JX_GDI_AVX2_ROWS)
// DownSums across a row for destination pixels [i0, i1), two a step: each
// pixel's source pixels four at a time, channels paired by a shuffle and
// weighted by 16-bit multiply-adds. `readable` is how many pixels the row has
// from `row` on. Returns the first destination pixel not done.
__attribute__((target("avx2"))) int DownSumsAcrossAvx2(uint32_t* h, const uint32_t* row, int readable,
                                                       const DownScaleAxis& ax, int i0, int i1) {
  const int groups = ax.groups;
  const __m256i pairUp = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                                          7, 8, 12, 9, 13, 10, 14, 11, 15);
  const __m256i zero = _mm256_setzero_si256();
  int i = i0;
  for (; i + 2 <= i1 && ax.pos[static_cast<size_t>(i) + 1] + groups * 4 <= readable; i += 2, h += 8) {
    const uint32_t* p0 = row + ax.pos[static_cast<size_t>(i)];
    const uint32_t* p1 = row + ax.pos[static_cast<size_t>(i) + 1];
    const int16_t* w0 = ax.pairs.data() + static_cast<size_t>(i) * static_cast<size_t>(groups) * 16;
    const int16_t* w1 = w0 + groups * 16;
    __m256i sum = zero;
    for (int g = 0; g < groups; ++g) {
      const __m256i px = _mm256_shuffle_epi8(
          _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + g * 4))),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + g * 4)), 1),
          pairUp);
      const __m256i wlo = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w0 + g * 16))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(w1 + g * 16)), 1);
      const __m256i whi = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w0 + g * 16 + 8))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(w1 + g * 16 + 8)), 1);
      sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_unpacklo_epi8(px, zero), wlo));
      sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_unpackhi_epi8(px, zero), whi));
    }
    // The fourth lane holds the fourth bytes' sum; it is cleared.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(h),
                        _mm256_blend_epi32(sum, zero, 0x88));
  }
  return i;
}

// acc += (h >> 4) × w over n values.
__attribute__((target("avx2"))) int AccumulateAvx2(uint32_t* acc, const uint32_t* h, int n, uint32_t w) {
  const __m256i wv = _mm256_set1_epi32(static_cast<int>(w));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i)), 4);
    __m256i* a = reinterpret_cast<__m256i*>(acc + i);
    _mm256_storeu_si256(a, _mm256_add_epi32(_mm256_loadu_si256(a), _mm256_mullo_epi32(v, wv)));
  }
  return i;
}
#endif

// DownSums across a row, with the vector path where there is one.
void DownSumsAcross(uint32_t* h, const uint32_t* row, int readable, const DownScaleAxis& ax, int i0, int i1) {
  int i = i0;
#if defined(JX_GDI_AVX2_ROWS)
  if (!ax.pairs.empty()) i = DownSumsAcrossAvx2(h, row, readable, ax, i0, i1);
#endif
  DownSums(h + static_cast<size_t>(i - i0) * 4, row, 1, ax, i, i1);
}

inline uint32_t Rgb(uint32_t b, uint32_t g, uint32_t r) {
  return 0xFF000000u | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// A few threads of the blits' own that take bands of a large picture's rows.
// All hand-over goes through one standard mutex, so each band sees what was
// made before it and the caller sees every band's pixels when Run returns.
class BandThreads {
 public:
  static BandThreads& Get() {
    static BandThreads* threads = new BandThreads;  // they live as long as the process
    return *threads;
  }
  int Count() const { return static_cast<int>(threads_.size()); }
  // Runs f(k) for every k in [0, n), the caller's thread and the blits'
  // threads each taking the next band left, and returns when all n have run;
  // one caller's bands at a time.
  void Run(int n, const std::function<void(int)>& f) {
    std::unique_lock<std::mutex> lock(m_);
    idle_.wait(lock, [&] { return job_ == nullptr; });
    job_ = &f, next_ = 0, count_ = n, pending_ = n;
    work_.notify_all();
    TakeBands(lock);
    done_.wait(lock, [&] { return pending_ == 0; });
    job_ = nullptr;
    idle_.notify_all();
  }

 private:
  BandThreads() {
    // As many as the processors this process may run on, less the caller's.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                         ? CPU_COUNT(&allowed)
                         : static_cast<int>(std::thread::hardware_concurrency());
    const int n = std::clamp(cpus - 1, 0, 7);
    for (int i = 0; i < n; ++i) std::thread([this] { Loop(); }).detach();
    threads_.resize(static_cast<size_t>(n));
  }
  void Loop() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      work_.wait(lock, [&] { return job_ && next_ < count_; });
      TakeBands(lock);
    }
  }
  // Runs bands of the current job while there are any left (`lock` held on entry and return).
  void TakeBands(std::unique_lock<std::mutex>& lock) {
    while (job_ && next_ < count_) {
      const int k = next_++;
      const std::function<void(int)>* f = job_;
      lock.unlock();
      (*f)(k);
      lock.lock();
      if (--pending_ == 0) done_.notify_all();
    }
  }
  std::vector<char> threads_;  // one entry a thread
  std::mutex m_;
  std::condition_variable work_, done_, idle_;
  const std::function<void(int)>* job_ = nullptr;
  int next_ = 0, count_ = 0, pending_ = 0;
};

// Runs work(begin, end) over the rows [begin, end), in bands on the blits'
// threads when the rows read many source pixels (`perRow` a row).
template <class Work>
void InBands(int begin, int end, int64_t perRow, const Work& work) {
  constexpr int64_t kBand = 64 * 1024;  // source pixels a band reads at least
  const int64_t rows = end - begin;
  if (rows * perRow < 4 * kBand) return work(begin, end);
  BandThreads& threads = BandThreads::Get();
  // Several bands a thread, so that a thread that starts late leaves its share to the others.
  const int bands =
      static_cast<int>(std::min<int64_t>({4 * (int64_t{threads.Count()} + 1), rows / 8, rows * perRow / kBand}));
  if (bands <= 1) return work(begin, end);
  threads.Run(bands, [&](int k) {
    work(begin + static_cast<int>(rows * k / bands), begin + static_cast<int>(rows * (k + 1) / bands));
  });
}

// Destination rows and columns `c` (destination view coordinates; the
// scaled picture's origin at `origin`) of the source rectangle `sr` of `sv`
// shrunk to `size` in at least one direction, written as a source copy.
void DownScaleInto(const PixelView& t, uint32_t alphaOr, const QRect& c, QPoint origin, const PixelView& sv, QRect sr,
                   QSize size) {
  const bool downX = size.width() < sr.width(), downY = size.height() < sr.height();
  // The tables are the caller's; the bands on other threads read them.
  thread_local DownScaleAxis downAcross, downDown;
  thread_local UpScaleAxis upAcross, upDown;
  DownScaleAxis &dx = downAcross, &dy = downDown;
  UpScaleAxis &ux = upAcross, &uy = upDown;
  if (downX) dx.Make(sr.width(), size.width()); else ux.Make(sr.width(), size.width());
  if (downY) dy.Make(sr.height(), size.height()); else uy.Make(sr.height(), size.height());
#if defined(JX_GDI_AVX2_ROWS)
  if (downX && HasAvx2()) dx.MakePairs();
#endif
  const int x0 = c.left() - origin.x(), x1 = c.right() + 1 - origin.x(), n = x1 - x0;
  auto source = [&](int row) { return sv.Row(sr.top() + row) + sr.left(); };
  const ptrdiff_t down = sv.stride / 4;
  const int readable = sv.width - sr.left();
  auto rows = [&](int yBegin, int yEnd) {
    thread_local std::vector<uint32_t> sums, acc;
    for (int y = yBegin; y < yEnd; ++y) {
      const size_t row = static_cast<size_t>(y - origin.y());
      uint32_t* d = t.Row(y) + c.left();
      if (downX && downY) {
        // Each source row's sums across, less 4 bits, weighted down.
        sums.resize(static_cast<size_t>(n) * 4);
        acc.assign(static_cast<size_t>(n) * 4, 0);
        const int more = dy.more[row];
        for (int j = 0; j <= more + 1; ++j) {
          const uint32_t w = static_cast<uint32_t>(j == 0 ? dy.first[row] : j <= more ? dy.each : dy.last[row]);
          DownSumsAcross(sums.data(), source(dy.At(row, j)), readable, dx, x0, x1);
          size_t i = 0;
#if defined(JX_GDI_AVX2_ROWS)
          if (HasAvx2())
            i = static_cast<size_t>(AccumulateAvx2(acc.data(), sums.data(), static_cast<int>(sums.size()), w));
#endif
          for (; i < sums.size(); ++i) acc[i] += (sums[i] >> 4) * w;
        }
        for (int i = 0; i < n; ++i)
          d[i] = Rgb(acc[i * 4] >> 24, acc[i * 4 + 1] >> 24, acc[i * 4 + 2] >> 24) | alphaOr;
      } else if (downX) {
        // Sums across two neighbouring rows, mixed down.
        const int sy = uy.pos[row];
        const uint32_t w = static_cast<uint32_t>(uy.weight[row]);
        sums.resize(static_cast<size_t>(n) * 4);
        DownSumsAcross(sums.data(), source(sy), readable, dx, x0, x1);
        if (w > 0) {
          acc.resize(sums.size());
          DownSumsAcross(acc.data(), source(sy + 1), readable, dx, x0, x1);
          for (size_t i = 0; i < sums.size(); ++i) sums[i] = (sums[i] * (256 - w) + acc[i] * w) >> 8;
        }
        for (int i = 0; i < n; ++i)
          d[i] = Rgb(sums[i * 4] >> 14, sums[i * 4 + 1] >> 14, sums[i * 4 + 2] >> 14) | alphaOr;
      } else {
        // Sums down each source column the row needs, mixed across.
        const int first = ux.pos[static_cast<size_t>(x0)];
        const int last = std::min(sr.width() - 1, ux.pos[static_cast<size_t>(x1 - 1)] + 1);
        const int span = last - first + 1;
        sums.resize(static_cast<size_t>(span) * 4);
        // DownSums walks destination pixels of one axis; here that axis is the
        // column, so each source column is one call of a single pixel.
        const uint32_t* top = source(0);
        for (int col = 0; col < span; ++col)
          DownSums(sums.data() + col * 4, top + first + col, down, dy, static_cast<int>(row),
                   static_cast<int>(row) + 1);
        for (int x = x0; x < x1; ++x) {
          const size_t k = static_cast<size_t>(x);
          const uint32_t* p = sums.data() + (ux.pos[k] - first) * 4;
          const uint32_t w = static_cast<uint32_t>(ux.weight[k]);
          uint32_t v[3] = {p[0], p[1], p[2]};
          if (w > 0)
            for (int ch = 0; ch < 3; ++ch) v[ch] = (p[ch] * (256 - w) + p[ch + 4] * w) >> 8;
          d[x - x0] = Rgb(v[0] >> 14, v[1] >> 14, v[2] >> 14) | alphaOr;
        }
      }
    }
  };
  const int64_t perRow = int64_t{n} * sr.width() * sr.height() / (int64_t{size.width()} * size.height());
  InBands(c.top(), c.bottom() + 1, perRow, rows);
}

}  // namespace blitdetail

bool BlitCore(DcObject& dst, QRect dstRect, bool mirrorX, bool mirrorY, const BlitSource* src, QRect srcRect, DWORD rop,
              int stretchMode) {
  using namespace jxgdi::blitdetail;
  uint8_t ri = static_cast<uint8_t>((rop >> 16) & 0xFF);
  bool useS = RopUsesSource(ri), useP = RopUsesPattern(ri);
  if (useS && (!src || !src->view.Valid())) return false;
  if (dst.type == DcObject::Type::Info) return true;
  Target t(dst);
  if (!t.Ok()) return false;
  if (dstRect.isEmpty()) return true;
  QRect dv = dstRect.translated(t.offset);
  QRegion area = t.clip.intersected(dv);
  if (area.isEmpty()) return true;
  NotePictureWrite(dst, t, dv);

  const BrushObject* brush = dst.st.brush.get();
  std::vector<uint32_t> prow, srow;
  thread_local std::vector<uint32_t> dibRow;

  // Prepare the source as a same-size, unmirrored view where possible.
  PixelView sv;
  QPoint sOff;  // view coordinates of the source pixel for destination view pixel (0, 0) in the direct case
  const std::vector<int>* xmap = nullptr;
  const std::vector<int>* ymap = nullptr;
  QImage scaled;
  AlignedBytes copy;
  Converter conv;
  // Shrinking in the black-on-white or white-on-black mode keeps thin lines:
  // the merged pixels are combined (AND, OR) instead of one being picked.
  std::vector<std::pair<int, int>> xspans, yspans;
  bool merge = false;
  const bool mergeAnd = stretchMode == BLACKONWHITE;
  if (useS) {
    conv = MakeConverter(*src, dst, t.mono);
    sv = src->view;
    bool same = dstRect.size() == srcRect.size() && !mirrorX && !mirrorY;
    const QRect within = srcRect & QRect(0, 0, sv.width, sv.height);
    if (!same && stretchMode == HALFTONE && !src->mono && !t.mono && ri == 0xCC && !mirrorX && !mirrorY &&
        conv.kind == Converter::None && !within.isEmpty() &&
        (sv.row0 != t.view.row0 || sv.stride != t.view.stride)) {
      // A smooth source copy: made straight into the destination.
      t.MarkWritten();
      const bool up = dstRect.width() >= within.width() && dstRect.height() >= within.height();
      for (const QRect& c : area)
        (up ? UpScaleInto : DownScaleInto)(t.view, t.alphaOr, c, dv.topLeft(), sv, within, dstRect.size());
      return true;
    }
    if (!same && stretchMode == HALFTONE && !src->mono && !t.mono && ri == 0xCC && conv.kind == Converter::None &&
        !within.isEmpty()) {
      // A mirrored smooth copy, or one within one surface: the scaled
      // picture is made in a buffer of its own (the part the clip shows),
      // then copied in, mirrored where asked.
      const QSize size = dstRect.size();
      auto scaled = [&](const QRect& c) {  // c in destination view coordinates, as a rectangle of the scaled picture
        QRect r = c.translated(-dv.topLeft());
        if (mirrorX) r.moveLeft(size.width() - 1 - r.right());
        if (mirrorY) r.moveTop(size.height() - 1 - r.bottom());
        return r;
      };
      QRect need;
      for (const QRect& c : area) need |= scaled(c);
      AlignedBytes buffer = AllocPixels(static_cast<size_t>(need.width()) * 4 * need.height());
      if (!buffer) return false;
      // The buffer's pixel (0, 0) is the scaled picture's pixel need.topLeft().
      const PixelView bv{buffer.get(), static_cast<ptrdiff_t>(need.width()) * 4, need.width(), need.height()};
      const bool up = dstRect.width() >= within.width() && dstRect.height() >= within.height();
      (up ? UpScaleInto : DownScaleInto)(bv, t.alphaOr, QRect(QPoint(0, 0), need.size()), -need.topLeft(), sv, within,
                                         size);
      t.MarkWritten();
      for (const QRect& c : area) {
        const QRect r = scaled(c);
        for (int y = c.top(); y <= c.bottom(); ++y) {
          const int row = mirrorY ? r.bottom() - (y - c.top()) : r.top() + (y - c.top());
          const uint32_t* from = bv.Row(row - need.top()) + (r.left() - need.left());
          uint32_t* to = t.view.Row(y) + c.left();
          if (mirrorX)
            std::reverse_copy(from, from + c.width(), to);
          else
            std::memcpy(to, from, static_cast<size_t>(c.width()) * 4);
        }
      }
      return true;
    }
    if (!same && stretchMode == HALFTONE && !src->mono && !t.mono) {
      // Smooth resampling: the source rectangle scaled to the destination size.
      QRect sr = srcRect & QRect(0, 0, sv.width, sv.height);
      if (sr.isEmpty()) return true;
      // Top-down source rows are read in place; bottom-up ones are copied.
      QImage part = sv.stride > 0 ? QImage(reinterpret_cast<const uchar*>(sv.Row(sr.top()) + sr.left()), sr.width(),
                                           sr.height(), static_cast<qsizetype>(sv.stride), QImage::Format_RGB32)
                                  : ViewToImage(sv, sr);
      scaled = part.scaled(dstRect.width(), dstRect.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      if (mirrorX || mirrorY) scaled = scaled.mirrored(mirrorX, mirrorY);
      scaled = scaled.convertToFormat(QImage::Format_RGB32);
      sv = PixelView{scaled.bits(), scaled.bytesPerLine(), scaled.width(), scaled.height()};
      srcRect = QRect(0, 0, scaled.width(), scaled.height());
      same = true;
    }
    if (same) {
      sOff = srcRect.topLeft() - dv.topLeft();
      area &= QRect(0, 0, sv.width, sv.height).translated(-sOff);
      if (area.isEmpty()) return true;
      // Overlapping copies within one surface read from a copy of the source.
      if (sv.row0 == t.view.row0 && sv.stride == t.view.stride) {
        QRect need = area.boundingRect().translated(sOff);
        copy = AllocPixels(static_cast<size_t>(need.width()) * 4 * need.height());
        if (!copy) return false;
        PixelView cv{copy.get(), static_cast<ptrdiff_t>(need.width()) * 4, need.width(), need.height()};
        for (int y = 0; y < need.height(); ++y)
          std::memcpy(cv.Row(y), sv.Row(need.top() + y) + need.left(), static_cast<size_t>(need.width()) * 4);
        sv = cv;
        sOff -= need.topLeft();
      }
    } else {
      thread_local CachedNearestMap cachedX, cachedY;
      xmap = &cachedX.Get(dv.width(), srcRect.left(), srcRect.width(), mirrorX);
      ymap = &cachedY.Get(dv.height(), srcRect.top(), srcRect.height(), mirrorY);
      merge = (stretchMode == BLACKONWHITE || stretchMode == WHITEONBLACK) &&
              (dv.width() < srcRect.width() || dv.height() < srcRect.height());
      if (merge) {
        xspans = MergeSpans(dv.width(), srcRect.left(), srcRect.width(), mirrorX);
        yspans = MergeSpans(dv.height(), srcRect.top(), srcRect.height(), mirrorY);
      }
      int x0, x1, y0, y1;
      ValidRun(*xmap, sv.width, x0, x1);
      ValidRun(*ymap, sv.height, y0, y1);
      if (x0 > x1 || y0 > y1) return true;
      area &= QRect(dv.left() + x0, dv.top() + y0, x1 - x0 + 1, y1 - y0 + 1);
      if (area.isEmpty()) return true;
      if (sv.row0 == t.view.row0 && sv.stride == t.view.stride) {
        QImage tmp = ViewToImage(sv, QRect(0, 0, sv.width, sv.height));
        scaled = tmp;
        sv = PixelView{scaled.bits(), scaled.bytesPerLine(), scaled.width(), scaled.height()};
      }
    }
  }

  t.MarkWritten();
  bool direct = useS && !xmap && conv.kind == Converter::None;
  // A plain stretched copy writes the mapped source pixels straight into the
  // destination, and a row that maps to the same source row as the one above
  // it is a copy of that row.
  const bool gather = useS && xmap && !merge && conv.kind == Converter::None && ri == 0xCC && !useP;
  for (const QRect& c : area) {
    int n = c.width();
    if (useP) prow.resize(static_cast<size_t>(n));
    if (useS && !direct && !gather) srow.resize(static_cast<size_t>(n));
    uint32_t solid = 0;
    bool solidP = useP && brush && brush->style == BS_SOLID;
    if (solidP) {
      solid = BrushSolidPixel(*brush, dst);
      if (t.mono) solid = MonoOf(solid);
      std::fill(prow.begin(), prow.end(), solid);
    }
    for (int y = c.top(); y <= c.bottom(); ++y) {
      uint32_t* d = t.view.Row(y) + c.left();
      if (useP && !solidP) {
        if (brush)
          BrushRow(*brush, dst, c.left() - t.offset.x(), y - t.offset.y(), n, prow.data(), nullptr);
        else
          std::fill(prow.begin(), prow.end(), 0xFF000000u);
        if (t.mono)
          for (auto& v : prow) v = MonoOf(v);
      }
      const uint32_t* s = nullptr;
      if (useS) {
        if (!xmap && src->dib) {
          // The DIB's row converted as it is needed, into a row of its own.
          const DibFormat& f = *src->dib;
          const int shown = y + sOff.y();
          const int mem = f.bottomUp ? f.height - 1 - shown : shown;
          const uint8_t* from = src->dibBits + f.stride * static_cast<size_t>(mem);
          // A plain copy of 16- or 24-bit pixels (whose conversion makes the
          // fourth byte 0xFF, as an opaque surface keeps it) is converted
          // straight into the destination row, unless the two share memory.
          const auto* to = reinterpret_cast<const uint8_t*>(d);
          const uint8_t* fromEnd = from + static_cast<size_t>(c.left() + sOff.x() + n) * (f.bpp / 8);
          if (direct && ri == 0xCC && !useP && (f.bpp == 24 || f.bpp == 16) &&
              (fromEnd <= to || to + static_cast<size_t>(n) * 4 <= from)) {
            f.RowTo32(from, d, c.left() + sOff.x(), n);
            continue;
          }
          dibRow.resize(static_cast<size_t>(n));
          f.RowTo32(from, dibRow.data(), c.left() + sOff.x(), n);
          if (!direct)
            for (uint32_t& v : dibRow) v = conv(v);
          s = dibRow.data();
        } else if (direct) {
          s = sv.Row(y + sOff.y()) + c.left() + sOff.x();
        } else if (!xmap) {
          const uint32_t* r = sv.Row(y + sOff.y()) + c.left() + sOff.x();
          for (int i = 0; i < n; ++i) srow[static_cast<size_t>(i)] = conv(r[i]);
          s = srow.data();
        } else if (gather) {
          const size_t row = static_cast<size_t>(y - dv.top());
          if (y > c.top() && (*ymap)[row] == (*ymap)[row - 1]) {
            std::memcpy(d, t.view.Row(y - 1) + c.left(), static_cast<size_t>(n) * 4);
            continue;
          }
          const uint32_t* r = sv.Row((*ymap)[row]);
          const int* xm = xmap->data() + (c.left() - dv.left());
          const uint32_t alphaOr = t.alphaOr;
          for (int i = 0; i < n; ++i) d[i] = r[xm[i]] | alphaOr;
          continue;
        } else if (merge) {
          const auto [top, bottom] = yspans[static_cast<size_t>(y - dv.top())];
          const int y0 = std::max(top, 0), y1 = std::min(bottom, sv.height - 1);
          for (int i = 0; i < n; ++i) {
            const auto [left, right] = xspans[static_cast<size_t>(c.left() - dv.left() + i)];
            const int x0 = std::max(left, 0), x1 = std::min(right, sv.width - 1);
            uint32_t v = mergeAnd ? 0xFFFFFFFFu : 0u;
            for (int sy = y0; sy <= y1; ++sy) {
              const uint32_t* r = sv.Row(sy);
              for (int sx = x0; sx <= x1; ++sx) v = mergeAnd ? (v & conv(r[sx])) : (v | conv(r[sx]));
            }
            srow[static_cast<size_t>(i)] = v;
          }
          s = srow.data();
        } else {
          const uint32_t* r = sv.Row((*ymap)[static_cast<size_t>(y - dv.top())]);
          const int* xm = xmap->data() + (c.left() - dv.left());
          for (int i = 0; i < n; ++i) srow[static_cast<size_t>(i)] = conv(r[xm[i]]);
          s = srow.data();
        }
      }
      RopRow(ri, d, s, useP ? prow.data() : nullptr, n, t.mono ? 0xFF000000u : t.alphaOr);
    }
  }
  return true;
}

namespace blitdetail {

// Normalizes a rectangle given by origin and signed extent: a negative extent
// reaches back from the origin, which stays inside (width -3 at x = 10 covers
// the pixels 8, 9 and 10).
QRect Norm(int x, int y, int w, int h) {
  if (w < 0) {
    x += w + 1;
    w = -w;
  }
  if (h < 0) {
    y += h + 1;
    h = -h;
  }
  return QRect(x, y, w, h);
}

struct DcSource {
  DcPtr dc;
  std::unique_ptr<Target> t;
  BlitSource src;
  bool Open(HDC h) {
    dc = LookupDc(h);
    if (!dc) return false;
    t = std::make_unique<Target>(*dc);
    if (!t->Ok()) return false;
    src.view = t->view;
    src.mono = t->mono;
    src.bkColor = dc->st.bkColor;
    return true;
  }
  QPoint Offset() const { return t ? t->offset : QPoint(); }
};

// A DIB's rows as a 32-bit visual view: the caller's memory itself for plain
// 32-bit pixels, else a converted copy.
PixelView DibView(const DibFormat& f, const uint8_t* bits, int rows, std::vector<uint32_t>& tmp) {
  if (f.plain32) {
    uint8_t* base = const_cast<uint8_t*>(bits);
    if (f.bottomUp)
      return PixelView{base + f.stride * static_cast<size_t>(rows - 1), -static_cast<ptrdiff_t>(f.stride), f.width,
                       rows};
    return PixelView{base, static_cast<ptrdiff_t>(f.stride), f.width, rows};
  }
  // Every row is written whole below: the copy needs no clearing first.
  const size_t need = static_cast<size_t>(f.width) * rows;
  if (tmp.size() < need) tmp.resize(need);
  PixelView v{reinterpret_cast<uint8_t*>(tmp.data()), static_cast<ptrdiff_t>(f.width) * 4, f.width, rows};
  for (int y = 0; y < rows; ++y) {
    int mem = f.bottomUp ? rows - 1 - y : y;
    f.RowTo32(bits + f.stride * static_cast<size_t>(mem), v.Row(y), 0, f.width);
  }
  return v;
}

// The part `part` (visual rows and columns, within the picture) of a DIB
// that is not plain 32-bit, converted into a 32-bit view of that part's
// size: a blit reads only its source rectangle, so the rest of a large
// picture (a skin's strip of many buttons) is not converted for it.
PixelView DibPartView(const DibFormat& f, const uint8_t* bits, const QRect& part, std::vector<uint32_t>& tmp) {
  const size_t need = static_cast<size_t>(part.width()) * part.height();
  if (tmp.size() < need) tmp.resize(need);
  PixelView v{reinterpret_cast<uint8_t*>(tmp.data()), static_cast<ptrdiff_t>(part.width()) * 4, part.width(),
              part.height()};
  for (int y = 0; y < part.height(); ++y) {
    const int shown = part.top() + y;
    const int mem = f.bottomUp ? f.height - 1 - shown : shown;
    f.RowTo32(bits + f.stride * static_cast<size_t>(mem), v.Row(y), part.left(), part.width());
  }
  return v;
}

}  // namespace blitdetail

}  // namespace jxgdi

BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  jxgdi::DcPtr d = jxgdi::LookupDc(dest);
  if (!d) return FALSE;
  uint8_t ri = static_cast<uint8_t>((rop >> 16) & 0xFF);
  QRect dr = d->ToDevice(jxgdi::blitdetail::Norm(xDest, yDest, wDest, hDest));
  QRect sr = jxgdi::blitdetail::Norm(xSrc, ySrc, wSrc, hSrc);
  bool mx = (wDest < 0) != (wSrc < 0), my = (hDest < 0) != (hSrc < 0);
  if (!jxgdi::RopUsesSource(ri))
    return jxgdi::BlitCore(*d, dr, false, false, nullptr, QRect(), rop, d->st.stretchMode) ? TRUE : FALSE;
  jxgdi::blitdetail::DcSource s;
  if (!s.Open(src)) return FALSE;
  sr = s.dc->ToDevice(sr);
  if (sr.isEmpty()) return TRUE;
  if (!jxgdi::BlitCore(*d, dr, mx, my, &s.src, sr.translated(s.Offset()), rop, d->st.stretchMode)) return FALSE;
  // The texts in the copied pixels go along (same size, unmirrored only).
  if (jxgdi::PictureCopyWatched() && !mx && !my && dr.size() == sr.size() && d->type != jxgdi::DcObject::Type::Info) {
    jxgdi::Target t(*d);
    if (t.Ok()) jxgdi::NotePictureCopy(*s.dc, sr.translated(s.Offset()), *d, t, dr.translated(t.offset));
  }
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  return StretchBlt(dest, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  jxgdi::DcPtr d = jxgdi::LookupDc(dc);
  if (!d) return FALSE;
  uint8_t ri = static_cast<uint8_t>((rop >> 16) & 0xFF);
  if (jxgdi::RopUsesSource(ri)) return FALSE;
  return jxgdi::BlitCore(*d, d->ToDevice(jxgdi::blitdetail::Norm(x, y, w, h)), false, false, nullptr, QRect(), rop,
                         d->st.stretchMode)
             ? TRUE
             : FALSE;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  jxgdi::DcPtr d = jxgdi::LookupDc(dc);
  if (!d || !bits || !info) return 0;
  jxgdi::DibFormat f;
  if (!f.Parse(info, usage, d->st.palette.get())) return 0;
  // A video shown frame by frame converts each frame here: the thread keeps
  // its converted copy's memory for the next frame of the same size.
  thread_local std::vector<uint32_t> frames;
  std::vector<uint32_t> once;
  constexpr size_t kKeptPixels = size_t(1) << 23;
  std::vector<uint32_t>& tmp = static_cast<size_t>(f.width) * f.height <= kKeptPixels ? frames : once;
  jxgdi::BlitSource s;
  QRect sr = jxgdi::blitdetail::Norm(xSrc, ySrc, srcWidth, srcHeight);
  // A bottom-up DIB counts its source rows from the bottom.
  if (f.bottomUp) sr.moveTop(f.height - sr.top() - sr.height());
  const QRect picture(0, 0, f.width, f.height);
  QRect dr = d->ToDevice(jxgdi::blitdetail::Norm(xDest, yDest, destWidth, destHeight));
  bool mx = (destWidth < 0) != (srcWidth < 0), my = (destHeight < 0) != (srcHeight < 0);
  if (f.plain32 || picture.isEmpty()) {
    s.view = jxgdi::blitdetail::DibView(f, static_cast<const uint8_t*>(bits), f.height, tmp);
  } else if (dr.size() == sr.size() && !mx && !my) {
    // Unstretched: each row is converted as the blit reaches it, straight
    // from the caller's memory, with no copy of the picture first. The view
    // only gives the picture's size; its pixels are never read.
    s.view = jxgdi::PixelView{const_cast<uint8_t*>(static_cast<const uint8_t*>(bits)), 0, f.width, f.height};
    s.dib = &f;
    s.dibBits = static_cast<const uint8_t*>(bits);
  } else {
    // Only the source rectangle's pixels are converted; the rectangle then
    // counts from the converted part's corner. A rectangle wholly outside
    // the picture draws nothing, from a part of one pixel.
    QRect part = sr & picture;
    if (part.isEmpty()) part = QRect(0, 0, 1, 1);
    s.view = jxgdi::blitdetail::DibPartView(f, static_cast<const uint8_t*>(bits), part, tmp);
    sr.translate(-part.topLeft());
  }
  if (!jxgdi::BlitCore(*d, dr, mx, my, &s, sr, rop, d->st.stretchMode)) return 0;
  return srcHeight < 0 ? -srcHeight : srcHeight;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  jxgdi::DcPtr d = jxgdi::LookupDc(dc);
  if (!d || !bits || !info || lines == 0) return 0;
  jxgdi::DibFormat f;
  if (!f.Parse(info, usage, d->st.palette.get())) return 0;
  int H = f.height;
  int band = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(H)));
  // The band's visual rows and the source rectangle's, in whole-DIB terms.
  int bandTop = f.bottomUp ? H - static_cast<int>(startScan) - band : static_cast<int>(startScan);
  int srcTop = f.bottomUp ? H - ySrc - static_cast<int>(h) : ySrc;
  int top = std::max(bandTop, srcTop), bottom = std::min(bandTop + band, srcTop + static_cast<int>(h));
  if (bottom <= top) return static_cast<int>(band);
  std::vector<uint32_t> tmp;
  jxgdi::DibFormat bf = f;
  bf.height = band;  // the band's rows are the picture the transfer reads
  jxgdi::BlitSource s;
  QRect sr(xSrc, top - bandTop, static_cast<int>(w), bottom - top);
  if (bf.plain32) {
    s.view = jxgdi::blitdetail::DibView(bf, static_cast<const uint8_t*>(bits), band, tmp);
  } else {
    // Rows converted as the transfer reaches them, as for an unstretched
    // StretchDIBits.
    s.view = jxgdi::PixelView{const_cast<uint8_t*>(static_cast<const uint8_t*>(bits)), 0, bf.width, band};
    s.dib = &bf;
    s.dibBits = static_cast<const uint8_t*>(bits);
  }
  QPoint at = d->ToDevice(xDest, yDest);
  QRect dr(at.x(), at.y() + (top - srcTop), static_cast<int>(w), bottom - top);
  if (!jxgdi::BlitCore(*d, dr, false, false, &s, sr, SRCCOPY, COLORONCOLOR)) return 0;
  return band;
}

BOOL TransparentBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc,
                    int hSrc, UINT transparent) {
  jxgdi::DcPtr d = jxgdi::LookupDc(dest);
  jxgdi::blitdetail::DcSource s;
  if (!d || !s.Open(src)) return FALSE;
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  QRect sr = s.dc->ToDevice(QRect(xSrc, ySrc, wSrc, hSrc)).translated(s.Offset());
  if (!QRect(0, 0, s.src.view.width, s.src.view.height).contains(sr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  jxgdi::Target t(*d);
  if (!t.Ok()) return FALSE;
  QRect dv = d->ToDevice(QRect(xDest, yDest, wDest, hDest)).translated(t.offset);
  if (dv.isEmpty() || sr.isEmpty()) return TRUE;
  QRegion area = t.clip.intersected(dv);
  if (area.isEmpty()) return TRUE;
  t.MarkWritten();
  std::vector<int> xmap = jxgdi::blitdetail::NearestMap(dv.width(), sr.left(), sr.width(), false);
  std::vector<int> ymap = jxgdi::blitdetail::NearestMap(dv.height(), sr.top(), sr.height(), false);
  uint32_t key = jxgdi::PixelOf(transparent) & 0xFFFFFF;
  jxgdi::PixelView sv = s.src.view;
  QImage copy;
  if (sv.row0 == t.view.row0) {
    copy = jxgdi::ViewToImage(sv, QRect(0, 0, sv.width, sv.height));
    sv = jxgdi::PixelView{copy.bits(), copy.bytesPerLine(), copy.width(), copy.height()};
  }
  jxgdi::blitdetail::Converter conv = jxgdi::blitdetail::MakeConverter(s.src, *d, t.mono);
  bool same = dv.size() == sr.size();
  for (const QRect& c : area) {
    for (int y = c.top(); y <= c.bottom(); ++y) {
      const uint32_t* r = sv.Row(ymap[static_cast<size_t>(y - dv.top())]);
      uint32_t* o = t.view.Row(y);
      if (same && conv.kind == jxgdi::blitdetail::Converter::None) {
        const uint32_t* rs = r + (sr.left() - dv.left());
        jxgdi::blitdetail::KeyedRow(o + c.left(), rs + c.left(), c.width(), key, t.alphaOr);
      } else if (same) {
        const uint32_t* rs = r + (sr.left() - dv.left());
        for (int x = c.left(); x <= c.right(); ++x) {
          uint32_t v = rs[x];
          if ((v & 0xFFFFFF) != key) o[x] = conv(v) | t.alphaOr;
        }
      } else {
        for (int x = c.left(); x <= c.right(); ++x) {
          uint32_t v = r[xmap[static_cast<size_t>(x - dv.left())]];
          if ((v & 0xFFFFFF) != key) o[x] = conv(v) | t.alphaOr;
        }
      }
    }
  }
  return TRUE;
}

BOOL AlphaBlend(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend) {
  using namespace jxgdi::blitdetail;
  jxgdi::DcPtr d = jxgdi::LookupDc(dest);
  jxgdi::blitdetail::DcSource s;
  if (!d || !s.Open(src)) return FALSE;
  if (blend.BlendOp != AC_SRC_OVER || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  QRect sr = s.dc->ToDevice(QRect(xSrc, ySrc, wSrc, hSrc)).translated(s.Offset());
  if (!QRect(0, 0, s.src.view.width, s.src.view.height).contains(sr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  jxgdi::Target t(*d);
  if (!t.Ok()) return FALSE;
  QRect dv = d->ToDevice(QRect(xDest, yDest, wDest, hDest)).translated(t.offset);
  if (dv.isEmpty() || sr.isEmpty()) return TRUE;
  QRegion area = t.clip.intersected(dv);
  if (area.isEmpty()) return TRUE;
  t.MarkWritten();
  std::vector<int> xmap = jxgdi::blitdetail::NearestMap(dv.width(), sr.left(), sr.width(), false);
  std::vector<int> ymap = jxgdi::blitdetail::NearestMap(dv.height(), sr.top(), sr.height(), false);
  jxgdi::PixelView sv = s.src.view;
  QImage copy;
  if (sv.row0 == t.view.row0) {
    copy = jxgdi::ViewToImage(sv, QRect(0, 0, sv.width, sv.height));
    sv = jxgdi::PixelView{copy.bits(), copy.bytesPerLine(), copy.width(), copy.height()};
  }
  const uint32_t sca = blend.SourceConstantAlpha;
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  const bool same = dv.size() == sr.size();
  std::vector<uint32_t> srow;
  for (const QRect& c : area) {
    int n = c.width();
    srow.resize(static_cast<size_t>(n));
    for (int y = c.top(); y <= c.bottom(); ++y) {
      const uint32_t* r = sv.Row(ymap[static_cast<size_t>(y - dv.top())]);
      const uint32_t* sp;
      if (same) {
        sp = r + (sr.left() - dv.left()) + c.left();
      } else {
        for (int i = 0; i < n; ++i)
          srow[static_cast<size_t>(i)] = r[xmap[static_cast<size_t>(c.left() - dv.left() + i)]];
        sp = srow.data();
      }
      uint32_t* o = t.view.Row(y) + c.left();
      if (perPixel)
        jxgdi::blitdetail::BlendRowPremultiplied(o, sp, n, sca,
                                                 t.alphaOr);  // premultiplied source over the destination
      else
        jxgdi::blitdetail::BlendRowConstant(o, sp, n, sca, t.alphaOr);
    }
  }
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  jxgdi::DcPtr d = jxgdi::LookupDc(dc);
  if (!d) return CLR_INVALID;
  jxgdi::Target t(*d);
  QPoint p = d->ToDevice(x, y) + t.offset;
  if (!t.Ok() || !t.clip.contains(p)) return CLR_INVALID;
  return jxgdi::ColorOf(t.view.Row(p.y())[p.x()]);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  jxgdi::DcPtr d = jxgdi::LookupDc(dc);
  if (!d) return static_cast<COLORREF>(-1);
  jxgdi::Target t(*d);
  QPoint p = d->ToDevice(x, y) + t.offset;
  if (!t.Ok() || !t.clip.contains(p)) return static_cast<COLORREF>(-1);
  uint32_t v = jxgdi::PixelOf(color);
  if (t.mono) v = jxgdi::MonoOf(v);
  t.view.Row(p.y())[p.x()] = v | t.alphaOr;
  t.MarkWritten();
  return jxgdi::ColorOf(v);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != static_cast<COLORREF>(-1) ? TRUE : FALSE;
}

#pragma GCC pop_options
