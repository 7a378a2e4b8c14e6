/*
 * Interleaves planar luma and chroma into YUY2, one output row at a time. For each luma row the
 * exported function picks two chroma rows, and the row packer blends them 3 to 1. Where nothing is
 * to be blended it passes the same row twice, so 4:2:2 needs no path of its own. The SSE2 and
 * scalar loops must keep giving the same bytes.
 */
#include "formats/video/Yuy2Packing.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adding 2 rounds to nearest: own 100 and nearer 60 give 362 >> 2 = 90. Equal inputs come back
// unchanged, and two 255s give 1022 >> 2 = 255, so the result fits a byte.
inline uint8_t Mix(uint8_t own, uint8_t nearer) { return static_cast<uint8_t>((3 * own + nearer + 2) >> 2); }

#if defined(__SSE2__)
// (3 × own + nearer + 2) / 4 of sixteen samples.
inline __m128i Mix16(const uint8_t* own, const uint8_t* nearer) {
  const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(own));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearer));
  auto half = [&](__m128i x, __m128i y) {
    const __m128i x3 = _mm_add_epi16(_mm_add_epi16(x, x), x);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x3, y), two), 2);
  };
  return _mm_packus_epi16(half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                          half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
}
#endif

// One row: `pairs` pairs Y0 U Y1 V, each chroma sample mixed from its own
// row and the nearer one (the same row where chroma has every row).
void PackRow(const uint8_t* y, const uint8_t* ownU, const uint8_t* nearerU, const uint8_t* ownV,
             const uint8_t* nearerV, uint8_t* out, int pairs) {
  int p = 0;
#if defined(__SSE2__)
  for (; p + 16 <= pairs; p += 16) {
    const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * p));
    const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * p + 16));
    const __m128i cu = Mix16(ownU + p, nearerU + p);
    const __m128i cv = Mix16(ownV + p, nearerV + p);
    const __m128i uvLow = _mm_unpacklo_epi8(cu, cv), uvHigh = _mm_unpackhi_epi8(cu, cv);
    __m128i* o = reinterpret_cast<__m128i*>(out + 4 * p);
    _mm_storeu_si128(o, _mm_unpacklo_epi8(y0, uvLow));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi8(y0, uvLow));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi8(y1, uvHigh));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi8(y1, uvHigh));
  }
#endif
  // Takes the pairs left over from the blocks of sixteen, or the whole row without SSE2.
  for (; p < pairs; ++p) {
    out[4 * p] = y[2 * p];
    out[4 * p + 1] = Mix(ownU[p], nearerU[p]);
    out[4 * p + 2] = y[2 * p + 1];
    out[4 * p + 3] = Mix(ownV[p], nearerV[p]);
  }
}

}  // namespace

void PackPlanarYuvToYuy2(const PlanarYuvPicture& picture, int firstRow, int rows, uint8_t* out, ptrdiff_t outStride) {
  const int pairs = picture.width / 2;
  // A range outside the picture writes nothing. An odd width loses its last pixel: 7 gives 3
  // pairs.
  if (pairs <= 0 || rows <= 0 || firstRow < 0 || firstRow + rows > picture.height) return;
  const int chromaRows = picture.halfHeightChroma ? (picture.height + 1) / 2 : picture.height;
  auto row = [&](int plane, int at) {
    return picture.planes[plane] + static_cast<ptrdiff_t>(at) * picture.strides[plane];
  };
  for (int r = 0; r < rows; ++r, out += outStride) {
    const int y = firstRow + r;
    int own = y, nearer = y;
    if (picture.halfHeightChroma) {
      // With 6 luma and 3 chroma rows, row 2 gets own 1 and nearer 0, row 3 own 1 and nearer 2.
      // The clamps give row 0 the pair 0, 0 and row 5 the pair 2, 2.
      own = y >> 1;
      nearer = (y & 1) ? std::min(own + 1, chromaRows - 1) : std::max(own - 1, 0);
    }
    PackRow(row(0, y), row(1, own), row(1, nearer), row(2, own), row(2, nearer), out, pairs);
  }
}
