#include "formats/video/AreaReduction.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Planes of B, G and R woven into 24-bit pixels: 16 pixels a step, each of
// the three 16-byte stores gathered from the three planes by a byte shuffle
// (the plain loop is byte by byte and took a fifth of the reduction's time).
// Returns the pixels done.
#if defined(__x86_64__)
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

__attribute__((target("ssse3"))) int WeavePlanesSsse3(const uint8_t* b, const uint8_t* g, const uint8_t* r,
                                                      uint8_t* out, int n) {
  // Output byte j of store k is byte 16k + j of the pixels: pixel (16k + j) / 3,
  // channel (16k + j) % 3 (B, G, R); the other two planes' masks give zero there.
  alignas(16) static const auto masks = [] {
    std::array<std::array<std::array<uint8_t, 16>, 3>, 3> m{};  // [store][channel][byte]
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 16; ++j)
        for (int c = 0; c < 3; ++c)
          m[k][c][j] = (16 * k + j) % 3 == c ? static_cast<uint8_t>((16 * k + j) / 3) : uint8_t{0x80};
    return m;
  }();
  int x = 0;
  for (; x + 16 <= n; x += 16, out += 48) {
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
    const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
    for (int k = 0; k < 3; ++k) {
      const __m128i woven = _mm_or_si128(
          _mm_or_si128(_mm_shuffle_epi8(vb, _mm_load_si128(reinterpret_cast<const __m128i*>(masks[k][0].data()))),
                       _mm_shuffle_epi8(vg, _mm_load_si128(reinterpret_cast<const __m128i*>(masks[k][1].data())))),
          _mm_shuffle_epi8(vr, _mm_load_si128(reinterpret_cast<const __m128i*>(masks[k][2].data()))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), woven);
    }
  }
  return x;
}
#endif

}  // namespace

void WeavePlanes(const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* out, int n) {
  int x = 0;
#if defined(__x86_64__)
  if (HasSsse3()) {
    x = WeavePlanesSsse3(b, g, r, out, n);
    out += 3 * static_cast<ptrdiff_t>(x);
  }
#endif
  for (; x < n; ++x, out += 3) {
    out[0] = b[x];
    out[1] = g[x];
    out[2] = r[x];
  }
}

namespace {

#if defined(__x86_64__)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3");
  return has;
}

// One row reduced down: out[i] = the sum of rows[k][i] × weights[k] / 65536,
// as 128 × the value (the weights sum to 65536). Sixteen samples a step,
// each widened to 256 × the value and weighed by the high half of the product.
__attribute__((target("avx2"))) void DownAvx2(const uint8_t* const* rows, const uint16_t* weights, int count, int n,
                                              int16_t* out) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i sum = _mm256_setzero_si256();
    for (int k = 0; k < count; ++k) {
      // The picture was just decoded on other cores: each row's bytes a few
      // lines ahead are asked for while these are weighed.
      if ((i & 63) == 0) _mm_prefetch(reinterpret_cast<const char*>(rows[k] + i + 256), _MM_HINT_T0);
      const __m256i v =
          _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i))), 8);
      sum = _mm256_add_epi16(sum, _mm256_mulhi_epu16(v, _mm256_set1_epi16(static_cast<short>(weights[k]))));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_srli_epi16(sum, 1));
  }
  for (; i < n; ++i) {
    uint32_t sum = 0;
    for (int k = 0; k < count; ++k) sum += (static_cast<uint32_t>(rows[k][i]) << 8) * weights[k] >> 16;
    out[i] = static_cast<int16_t>(sum >> 1);
  }
}

__attribute__((target("avx2"))) __m256i LoadLanes(const int16_t* lo, const int16_t* hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

__attribute__((target("avx2"))) __m256i LoadQuarters(const int16_t* a, const int16_t* b, const int16_t* c,
                                                     const int16_t* d) {
  const __m128i lo = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  const __m128i hi = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)),
                                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

__attribute__((target("avx2"))) __m256i WeightsAt(const int16_t* w) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
}

// The eight sums of a step (2^21 × the value) as 64 × the value, rounded.
__attribute__((target("avx2"))) void StoreReduced(__m256i sums, int16_t* out) {
  const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(1 << 14)), 15);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packs_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1)));
}

// A row reduced down (128 × the value) reduced across into `m` samples (a
// multiple of 8) of 64 × the value, eight a step: each 128-bit lane weighs
// one output's eight taps (outputs j and j + 4 in one register), and the
// pairwise sums leave the eight outputs in order.
__attribute__((target("avx2"))) void Across8Avx2(const int16_t* v, const int* first, const int16_t* weights, int m,
                                                 int16_t* out) {
  for (int j = 0; j < m; j += 8, weights += 64) {
    const int* f = first + j;
    const __m256i a = _mm256_madd_epi16(LoadLanes(v + f[0], v + f[4]), WeightsAt(weights));
    const __m256i b = _mm256_madd_epi16(LoadLanes(v + f[1], v + f[5]), WeightsAt(weights + 16));
    const __m256i c = _mm256_madd_epi16(LoadLanes(v + f[2], v + f[6]), WeightsAt(weights + 32));
    const __m256i d = _mm256_madd_epi16(LoadLanes(v + f[3], v + f[7]), WeightsAt(weights + 48));
    StoreReduced(_mm256_hadd_epi32(_mm256_hadd_epi32(a, b), _mm256_hadd_epi32(c, d)), out + j);
  }
}

// The same with four taps an output: two outputs a lane.
__attribute__((target("avx2"))) void Across4Avx2(const int16_t* v, const int* first, const int16_t* weights, int m,
                                                 int16_t* out) {
  for (int j = 0; j < m; j += 8, weights += 32) {
    const int* f = first + j;
    const __m256i a = _mm256_madd_epi16(LoadQuarters(v + f[0], v + f[1], v + f[4], v + f[5]), WeightsAt(weights));
    const __m256i b = _mm256_madd_epi16(LoadQuarters(v + f[2], v + f[3], v + f[6], v + f[7]), WeightsAt(weights + 16));
    StoreReduced(_mm256_hadd_epi32(a, b), out + j);
  }
}

// Byte shuffles that weave eight pixels' B and G bytes (one register, B in
// the low half) and R bytes into 24 bytes of pixels: [first 16 | last 8].
struct WeaveMasks {
  alignas(16) uint8_t fromBG[2][16];
  alignas(16) uint8_t fromR[2][16];
  WeaveMasks() {
    for (int part = 0; part < 2; ++part)
      for (int i = 0; i < 16; ++i) {
        const int k = 16 * part + i, pixel = k / 3, channel = k % 3;
        const bool inside = k < 24;
        fromBG[part][i] = inside && channel < 2 ? static_cast<uint8_t>(pixel + 8 * channel) : uint8_t{0x80};
        fromR[part][i] = inside && channel == 2 ? static_cast<uint8_t>(pixel) : uint8_t{0x80};
      }
  }
};

// Reduced Y, U and V (64 × the value) into B, G and R by the BT.601 matrix,
// eight pixels a step: the first `whole` pixels (a multiple of 8) woven
// straight into `pixels`, the rest of the m into the planes b, g and r. The
// coefficients are a quarter of their value in 32768ths, so each product is
// 16 × its part of the result.
__attribute__((target("ssse3"))) void ColoursSsse3(const int16_t* y, const int16_t* u, const int16_t* v, bool full,
                                                   int m, int whole, uint8_t* pixels, uint8_t* b, uint8_t* g,
                                                   uint8_t* r) {
  static const WeaveMasks masks;
  const __m128i bg0 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.fromBG[0]));
  const __m128i bg1 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.fromBG[1]));
  const __m128i r0 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.fromR[0]));
  const __m128i r1 = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.fromR[1]));
  // Limited range: 255/219 for the luma, 255/224 for the chroma.
  const __m128i kY = _mm_set1_epi16(full ? 8192 : 9539), kRV = _mm_set1_epi16(full ? 11485 : 13075),
                kGU = _mm_set1_epi16(full ? 2819 : 3209), kGV = _mm_set1_epi16(full ? 5850 : 6660),
                kBU = _mm_set1_epi16(full ? 14516 : 16525);
  const __m128i black = _mm_set1_epi16(full ? 0 : 16 * 64), grey = _mm_set1_epi16(128 * 64), half = _mm_set1_epi16(8);
  for (int j = 0; j < m; j += 8) {
    const __m128i ly = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + j)), black);
    const __m128i cu = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + j)), grey);
    const __m128i cv = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + j)), grey);
    const __m128i base = _mm_add_epi16(_mm_mulhrs_epi16(ly, kY), half);
    const __m128i red = _mm_srai_epi16(_mm_add_epi16(base, _mm_mulhrs_epi16(cv, kRV)), 4);
    const __m128i green = _mm_srai_epi16(
        _mm_sub_epi16(_mm_sub_epi16(base, _mm_mulhrs_epi16(cu, kGU)), _mm_mulhrs_epi16(cv, kGV)), 4);
    const __m128i blue = _mm_srai_epi16(_mm_add_epi16(base, _mm_mulhrs_epi16(cu, kBU)), 4);
    const __m128i blueGreen = _mm_packus_epi16(blue, green), reds = _mm_packus_epi16(red, red);
    if (j < whole) {
      uint8_t* out = pixels + 3 * static_cast<ptrdiff_t>(j);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_or_si128(_mm_shuffle_epi8(blueGreen, bg0), _mm_shuffle_epi8(reds, r0)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16),
                       _mm_or_si128(_mm_shuffle_epi8(blueGreen, bg1), _mm_shuffle_epi8(reds, r1)));
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(b + j), blueGreen);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(g + j), _mm_srli_si128(blueGreen, 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(r + j), reds);
    }
  }
}

#endif

}  // namespace

bool YuvAreaReduction::Handles(const Picture& p, int w, int h) {
#if defined(__x86_64__)
  if (!HasAvx2()) return false;
#else
  return false;
#endif
  if (w <= 0 || h <= 0 || p.width <= 0 || p.height <= 0 || p.chromaShiftX < 0 || p.chromaShiftX > 2 ||
      p.chromaShiftY < 0 || p.chromaShiftY > 2)
    return false;
  const int cw = (p.width + (1 << p.chromaShiftX) - 1) >> p.chromaShiftX;
  const int ch = (p.height + (1 << p.chromaShiftY) - 1) >> p.chromaShiftY;
  return w <= cw && h <= ch && p.width < 7 * static_cast<int64_t>(w) && p.height < 62 * static_cast<int64_t>(h);
}

// Output sample j covers [j from / to, (j + 1) from / to) of the source; each
// source sample it touches weighs the part it covers, and the rounded weights
// sum to `one` exactly (the largest part takes what rounding left).
void YuvAreaReduction::MakeAxis(Axis* a, int from, int to, int taps, int32_t one) {
  a->from = from;
  a->to = to;
  a->taps = taps;
  a->first.assign(static_cast<size_t>(to), 0);
  a->weights.assign(static_cast<size_t>(to) * taps, 0);
  for (int j = 0; j < to; ++j) {
    // Positions in 1/to of a source sample.
    const int64_t lo = static_cast<int64_t>(j) * from, hi = lo + from;
    const int first = static_cast<int>(lo / to), last = static_cast<int>((hi + to - 1) / to) - 1;
    a->first[static_cast<size_t>(j)] = first;
    int32_t* w = a->weights.data() + static_cast<size_t>(j) * taps;
    int64_t sum = 0, largest = -1;
    int at = 0;
    for (int i = first; i <= last && i - first < taps; ++i) {
      const int64_t part =
          std::min<int64_t>(hi, static_cast<int64_t>(i + 1) * to) - std::max<int64_t>(lo, static_cast<int64_t>(i) * to);
      w[i - first] = static_cast<int32_t>((part * one + from / 2) / from);
      sum += w[i - first];
      if (part > largest) largest = part, at = i - first;
    }
    w[at] += static_cast<int32_t>(one - sum);
  }
}

bool YuvAreaReduction::Prepare(const Picture& p, int w, int h) {
  if (p.width == width_ && p.height == height_ && p.chromaShiftX == shiftX_ && p.chromaShiftY == shiftY_ && w == w_ &&
      h == h_)
    return true;
  width_ = height_ = w_ = h_ = 0;
  const int padded = (w + 7) & ~7;
  for (int i = 0; i < 3; ++i) {
    const int pw = i ? (p.width + (1 << p.chromaShiftX) - 1) >> p.chromaShiftX : p.width;
    const int ph = i ? (p.height + (1 << p.chromaShiftY) - 1) >> p.chromaShiftY : p.height;
    Plane& plane = planes_[i];
    // At most ceil(from / to) + 1 source samples an output sample.
    const int across = (pw + w - 1) / w + 1 <= 4 ? 4 : 8;
    MakeAxis(&plane.across, pw, w, across, 1 << 14);
    MakeAxis(&plane.down, ph, h, (ph + h - 1) / h + 1, 1 << 16);
    // Eight outputs a step: with eight taps, lanes of outputs 0 and 4, 1 and
    // 5, ...; with four, of outputs 0, 1 and 4, 5, then 2, 3 and 6, 7.
    static constexpr int kOrder8[8] = {0, 4, 1, 5, 2, 6, 3, 7}, kOrder4[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    plane.acrossWeights.assign(static_cast<size_t>(padded) * across, 0);
    plane.across.first.resize(static_cast<size_t>(padded), 0);
    for (int g = 0; g < padded; g += 8)
      for (int slot = 0; slot < 8; ++slot) {
        const int j = g + (across == 8 ? kOrder8 : kOrder4)[slot];
        if (j >= w) continue;
        for (int k = 0; k < across; ++k)
          plane.acrossWeights[static_cast<size_t>(g + slot) * across + k] =
              static_cast<int16_t>(plane.across.weights[static_cast<size_t>(j) * across + k]);
      }
    plane.downWeights.resize(plane.down.weights.size());
    for (size_t k = 0; k < plane.down.weights.size(); ++k)
      plane.downWeights[k] = static_cast<uint16_t>(std::min<int32_t>(plane.down.weights[k], 65535));
    // The reduction across reads eight samples from each output's first.
    plane.row.assign(static_cast<size_t>(pw) + 16, 0);
    plane.reduced.assign(static_cast<size_t>(padded), 0);
  }
  for (auto& b : bgr_) b.assign(static_cast<size_t>(padded), 0);
  width_ = p.width, height_ = p.height, shiftX_ = p.chromaShiftX, shiftY_ = p.chromaShiftY, w_ = w, h_ = h;
  return true;
}

bool YuvAreaReduction::Run(const Picture& p, int w, int h, uint8_t* rows, ptrdiff_t rowStep) {
#if defined(__x86_64__)
  if (!Handles(p, w, h) || !Prepare(p, w, h)) return false;
  const int padded = (w + 7) & ~7;
  std::array<const uint8_t*, 64> source{};
  for (int y = 0; y < h; ++y) {
    for (int i = 0; i < 3; ++i) {
      Plane& plane = planes_[i];
      const int first = plane.down.first[static_cast<size_t>(y)];
      int count = 0;
      for (; count < plane.down.taps && first + count < plane.down.from; ++count)
        source[static_cast<size_t>(count)] = p.planes[i] + static_cast<ptrdiff_t>(first + count) * p.strides[i];
      DownAvx2(source.data(), plane.downWeights.data() + static_cast<size_t>(y) * plane.down.taps, count,
               plane.across.from, plane.row.data());
      (plane.across.taps == 4 ? Across4Avx2 : Across8Avx2)(plane.row.data(), plane.across.first.data(),
                                                           plane.acrossWeights.data(), padded, plane.reduced.data());
    }
    // The last pixels of a row not filling a step go through the planes, so
    // that nothing is written past the row's end.
    uint8_t* row = rows + rowStep * y;
    const int whole = w & ~7;
    ColoursSsse3(planes_[0].reduced.data(), planes_[1].reduced.data(), planes_[2].reduced.data(), p.fullRange, padded,
                 whole, row, bgr_[0].data(), bgr_[1].data(), bgr_[2].data());
    if (whole < w)
      WeavePlanes(bgr_[0].data() + whole, bgr_[1].data() + whole, bgr_[2].data() + whole, row + 3 * whole, w - whole);
  }
  return true;
#else
  (void)p, (void)w, (void)h, (void)rows, (void)rowStep;
  return false;
#endif
}
