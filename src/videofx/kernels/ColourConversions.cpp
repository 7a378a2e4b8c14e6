/*
 * Repacks bitmap frames between pixel layouts: 24-bit RGB to YUY2, YV12 and 32-bit RGB, and YUY2
 * to YV12 and back. Each conversion has a plain C form, an SSE2 form and a chooser that asks
 * CurrentKernelAbilities on each call. The RGB sources are read from their last stored row
 * backwards, so the picture comes out top row first; the YUV conversions keep the row order.
 * Arguments are checked before anything is written, and a failed check returns false with the
 * destination untouched. The SSE2 forms take blocks of pixels while whole blocks fit and finish
 * each row with scalar code. The C and SSE2 forms of the YV12 conversions round or filter
 * differently, so their bytes may differ slightly.
 */
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// Clamps to 0..255, as _mm_packus_epi16 does for the vector path, so strongly coloured pixels
// cannot wrap around.
inline BYTE Saturate(int32_t v) { return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Weights are in 1/65536 units. 0x108000 is 16.5 in that scale: the offset 16 plus one half for
// rounding. Black gives 16, and white gives 15433764 >> 16 = 235.
inline int32_t YuyLuma(int32_t b, int32_t g, int32_t r) { return (6416 * b + 33039 * g + 16829 * r + 0x108000) >> 16; }

// Takes the sum of two blue or two red samples and subtracts the pair's rescaled luma, both in
// 1/32768 units. The shift by 10 keeps the product with factor inside 32 bits; 0x808000 adds 128
// and one half, so a grey pair lands at about 128.
inline int32_t YuyChroma(int32_t twoSamples, int32_t luma, int32_t factor) {
  return Saturate((((((twoSamples << 15) - luma) >> 10) * factor) + 0x808000) >> 16);
}

// One YUY2 pair from two 24-bit pixels.
inline void YuyPair(BYTE* out, const BYTE* p0, const BYTE* p1) {
  // Two pure blue pixels (255, 0, 0) give y0 = y1 = 41 and l = 50 * 38155 = 1907750. U becomes
  // ((16711680 - 1907750) >> 10) * 507, which ends at 240, and V ends at 110.
  const int32_t y0 = YuyLuma(p0[0], p0[1], p0[2]), y1 = YuyLuma(p1[0], p1[1], p1[2]);
  // 1220960 is 32 * 38155, so this removes the offset 16 from both lumas and stretches the 219
  // steps of luma back to the 0..255 scale of the samples.
  const int32_t l = (y0 + y1) * 38155 - 1220960;
  out[0] = static_cast<BYTE>(y0);
  out[1] = static_cast<BYTE>(YuyChroma(p0[0] + p1[0], l, 507));
  out[2] = static_cast<BYTE>(y1);
  out[3] = static_cast<BYTE>(YuyChroma(p0[2] + p1[2], l, 642));
}

// Row sizes are compared in 64 bits so that a large width cannot overflow. A negative stride fails
// the test, so callers have to express flipping through the row order, not through the stride.
bool PackedArgs(const BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                int32_t width, int32_t height, int64_t destinationRowBytes) {
  return destination && source && width > 0 && height > 0 && sourceStride >= static_cast<int64_t>(width) * 3 &&
         destinationStride >= destinationRowBytes;
}

// Starts at pixel `from`, which must be even because two pixels share one U and one V. An odd last
// pixel is paired with itself: width 5 writes pairs for pixels 0-1, 2-3 and 4-4, 12 bytes in all.
void RgbToYuy2Row_C(BYTE* out, const BYTE* in, int32_t width, int32_t from) {
  int32_t x = from;
  for (; x + 1 < width; x += 2) YuyPair(out + 2 * x, in + 3 * x, in + 3 * x + 3);
  if (x < width) YuyPair(out + 2 * x, in + 3 * x, in + 3 * x);
}

// Four pixels from 12 bytes (16 read): each dword holds blue, green, red and
// the following byte, unpacked to 16 bits: pixels 0, 1 low, 2, 3 high.
inline void LoadFourPixels(const BYTE* in, __m128i* low, __m128i* high) {
  // Shifting by 3, 6 and 9 bytes brings pixels 1, 2 and 3 to the bottom of a register, where the
  // unpacks collect their dwords. The fourth dword takes in byte 12, so callers must have at least
  // that much readable data behind the group.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i a = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
  const __m128i b = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
  const __m128i dwords = _mm_unpacklo_epi64(a, b);
  const __m128i zero = _mm_setzero_si128();
  *low = _mm_unpacklo_epi8(dwords, zero);
  *high = _mm_unpackhi_epi8(dwords, zero);
}

// Picks 32-bit lanes 0 and 2 of both inputs. Added to OddLanes it joins the two partial sums
// _mm_madd_epi16 leaves for each pixel, giving one total per pixel in order. The float casts only
// relabel the bits.
inline __m128i EvenLanes(__m128i a, __m128i b) {
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}
inline __m128i OddLanes(__m128i a, __m128i b) {
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Two YUY2 pairs (four pixels) as 16-bit lanes Y0 U0 Y1 V0 Y2 U1 Y3 V1.
inline __m128i YuyFour(const BYTE* in) {
  // Performs the arithmetic of YuyPair for two pairs at once. Chroma is still unclamped in the
  // result; the caller's _mm_packus_epi16 does the job of Saturate.
  __m128i low, high;
  LoadFourPixels(in, &low, &high);
  // 33039 does not fit a signed 16-bit factor: green × 65536 comes from the
  // lane itself (blue | green << 16), so the factors are 6416 − 1 and
  // 33039 − 65536.
  const __m128i lumaFactors = _mm_setr_epi16(6415, -32497, 16829, 0, 6415, -32497, 16829, 0);
  // Selects lanes 0 and 2, where the dword equals blue + 65536 * green. Adding it once turns the
  // factors 6415 and -32497 into 6416 and 33039.
  const __m128i evenMask = _mm_setr_epi32(-1, 0, -1, 0);
  const __m128i tLow = _mm_add_epi32(_mm_madd_epi16(low, lumaFactors), _mm_and_si128(low, evenMask));
  const __m128i tHigh = _mm_add_epi32(_mm_madd_epi16(high, lumaFactors), _mm_and_si128(high, evenMask));
  // The totals are positive even for black, so a logical shift serves here; the chroma below can
  // be negative and needs arithmetic shifts.
  const __m128i luma = _mm_srli_epi32(
      _mm_add_epi32(_mm_add_epi32(EvenLanes(tLow, tHigh), OddLanes(tLow, tHigh)), _mm_set1_epi32(0x108000)), 16);
  // Blue and red sums of each pair as 32-bit lanes B01 R01 B23 R23.
  const __m128i sLow = _mm_add_epi16(low, _mm_srli_si128(low, 8));
  // Adding the upper half onto the lower sums two neighbouring pixels channel by channel. The
  // largest sum is 510, well inside a 16-bit lane.
  const __m128i sHigh = _mm_add_epi16(high, _mm_srli_si128(high, 8));
  const __m128i lowWords = _mm_set1_epi32(0xFFFF);
  // Lane 0 of a pair is blue | green << 16, lane 1 red | next << 16: the
  // low words are the sums wanted.
  const __m128i br = _mm_and_si128(_mm_unpacklo_epi64(sLow, sHigh), lowWords);
  // Each pair's luma sum is written to two lanes, because both the blue and the red sum beside it
  // are compared with the same luma.
  const __m128i lumaSums = _mm_add_epi32(_mm_shuffle_epi32(luma, _MM_SHUFFLE(2, 2, 0, 0)),
                                         _mm_shuffle_epi32(luma, _MM_SHUFFLE(3, 3, 1, 1)));
  // 38155 is too large for a signed 16-bit factor, so it is split into 32768 (the shift by 15) and
  // 5387. The result equals l in YuyPair.
  const __m128i l = _mm_sub_epi32(
      _mm_add_epi32(_mm_slli_epi32(lumaSums, 15), _mm_madd_epi16(lumaSums, _mm_setr_epi16(5387, 0, 5387, 0, 5387, 0, 5387, 0))),
      _mm_set1_epi32(1220960));
  // After the shift the differences lie within about -14500..14500, so the low word holds the full
  // signed value that the 16-bit multiply reads.
  const __m128i d = _mm_and_si128(_mm_srai_epi32(_mm_sub_epi32(_mm_slli_epi32(br, 15), l), 10), lowWords);
  // Blue lanes take factor 507 and become U, red lanes take 642 and become V, with the same bias
  // as YuyChroma.
  const __m128i chroma = _mm_srai_epi32(
      _mm_add_epi32(_mm_madd_epi16(d, _mm_setr_epi16(507, 0, 642, 0, 507, 0, 642, 0)), _mm_set1_epi32(0x808000)), 16);
  // Interleaving luma with chroma lanes yields the YUY2 order directly; packing to 16 bits loses
  // nothing because the values are small.
  return _mm_packs_epi32(_mm_unpacklo_epi32(luma, chroma), _mm_unpackhi_epi32(luma, chroma));
}

}  // namespace

// An odd width is rounded up to a whole pair, so the destination stride must hold 4 bytes for each
// started pair.
bool RgbToYuy2_C(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                 int32_t width, int32_t height) {
  if (!PackedArgs(destination, source, destinationStride, sourceStride, width, height,
                  ((static_cast<int64_t>(width) + 1) / 2) * 4))
    return false;
  // Output row 0 comes from stored row height - 1. With height 4 the source rows are read as 3, 2,
  // 1, 0.
  for (int32_t y = 0; y < height; ++y)
    RgbToYuy2Row_C(destination + static_cast<size_t>(y) * destinationStride,
                   source + static_cast<size_t>(height - 1 - y) * sourceStride, width, 0);
  return true;
}

// Produces the same bytes as RgbToYuy2_C, since the integer formulas match and the row tail runs
// the same scalar code.
bool RgbToYuy2_SSE2(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                    int32_t width, int32_t height) {
  if (!PackedArgs(destination, source, destinationStride, sourceStride, width, height,
                  ((static_cast<int64_t>(width) + 1) / 2) * 4))
    return false;
  for (int32_t y = 0; y < height; ++y) {
    BYTE* out = destination + static_cast<size_t>(y) * destinationStride;
    const BYTE* in = source + static_cast<size_t>(height - 1 - y) * sourceStride;
    int32_t x = 0;
    // Eight pixels a step while the 16-byte reads stay inside the row's pixels.
    for (; (x + 8) * 3 + 4 <= width * 3; x += 8) {
      // The second load ends at byte 3 * x + 28, which is what the loop condition tests. A width
      // of 9 (27 bytes) therefore runs wholly in scalar code, while width 10 (30 bytes) gets one
      // vector step.
      const __m128i first = YuyFour(in + 3 * x);
      const __m128i second = YuyFour(in + 3 * x + 12);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_packus_epi16(first, second));
    }
    // x is a multiple of 8 here, so the scalar row starts on a pair boundary as it requires.
    RgbToYuy2Row_C(out, in, width, x);
  }
  return true;
}

// Passing needSse as 1 makes the vector path depend on sseUsable as well; with other values mmx
// and sse2 are enough. Both paths give equal output, so the choice affects only speed.
bool RgbToYuy2(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
               int32_t width, int32_t height, int32_t needSse) {
  const KernelAbilities abilities = CurrentKernelAbilities();
  if (abilities.mmx && abilities.sse2 && (needSse != 1 || abilities.sseUsable))
    return RgbToYuy2_SSE2(destination, source, destinationStride, sourceStride, width, height);
  return RgbToYuy2_C(destination, source, destinationStride, sourceStride, width, height);
}

// --- RGB to YV12 -----------------------------------------------------------

namespace {

// No source stride is passed or checked: the YV12 conversions from RGB read rows of exactly width
// * 3 bytes. A caller with padded rows must pack them first.
bool Yv12Args(const BYTE* y, const BYTE* v, const BYTE* u, const BYTE* source, int32_t width, int32_t height,
              int32_t yStride) {
  return y && v && u && source && width > 0 && height > 0 && yStride >= width;
}

// Clamping comes before the conversion, so the integer always fits a byte. Adding one half rounds
// to nearest: 125.95 becomes 126.
inline BYTE RoundClamp(float value) {
  if (value < 0.f) return 0;
  if (value > 254.5f) return 255;
  return static_cast<BYTE>(static_cast<int32_t>(value + 0.5f));
}

}  // namespace

// Fills luma for every pixel first, then one U and one V per 2x2 block. Odd sizes are allowed; the
// last column or row then gets luma but no chroma sample of its own.
bool RgbToYv12_C(BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, const BYTE* source, int32_t width, int32_t height,
                 int32_t yStride) {
  if (!Yv12Args(yPlane, vPlane, uPlane, source, width, height, yStride)) return false;
  const size_t row = static_cast<size_t>(width) * 3;
  // The chroma stride follows from the luma stride and rounds down. Because yStride is at least
  // width, it still covers the width / 2 samples written per row.
  const size_t cStride = static_cast<size_t>(yStride / 2);
  for (int32_t y = 0; y < height; ++y) {
    const BYTE* in = source + static_cast<size_t>(height - 1 - y) * row;
    BYTE* out = yPlane + static_cast<size_t>(y) * yStride;
    // The three weights add up to 0.859, so white gives 16 + 219.045, rounded to 235, and black
    // gives 16.
    for (int32_t x = 0; x < width; ++x)
      out[x] = RoundClamp(16.f + 0.257f * in[3 * x + 2] + 0.504f * in[3 * x + 1] + 0.098f * in[3 * x]);
  }
  for (int32_t k = 0; k < height / 2; ++k) {
    // Picture row 2k lies at stored row height - 1 - 2k, and the row below it in the picture lies
    // one row earlier in memory.
    const BYTE* top = source + static_cast<size_t>(height - 1 - 2 * k) * row;
    const BYTE* next = source + static_cast<size_t>(height - 2 - 2 * k) * row;
    for (int32_t j = 0; j < width / 2; ++j) {
      // The four pixels of the block: two neighbours in the upper row and the two directly below
      // them.
      const BYTE* p[4] = {top + 6 * j, top + 6 * j + 3, next + 6 * j, next + 6 * j + 3};
      float b = 0.f, g = 0.f, r = 0.f;
      for (const BYTE* q : p) {
        b += q[0];
        g += q[1];
        r += q[2];
      }
      b *= 0.25f;
      g *= 0.25f;
      r *= 0.25f;
      // The weights of each chroma formula cancel out, so grey blocks give 128 for both U and V.
      uPlane[k * cStride + j] = RoundClamp(128.f - 0.148f * r - 0.291f * g + 0.439f * b);
      vPlane[k * cStride + j] = RoundClamp(128.f + 0.439f * r - 0.368f * g - 0.071f * b);
    }
  }
  return true;
}

namespace {

// Weights are in 1/256 units and the sum is cut off, not rounded. A grey of 1 gives (220 >> 8) +
// 16 = 16, while the float form gives 17. White gives 219 + 16 = 235.
inline BYTE Yv12IntLuma(const BYTE* p) { return static_cast<BYTE>(((25 * p[0] + 129 * p[1] + 66 * p[2]) >> 8) + 16); }
// One pixel's share of the block sum, still scaled by 256. The weights add up to 0, so grey
// contributes nothing; the offset 128 is added only after four pixels are summed.
inline int32_t Yv12IntU(const BYTE* p) { return 112 * p[0] - 74 * p[1] - 38 * p[2]; }
inline int32_t Yv12IntV(const BYTE* p) { return 112 * p[2] - 94 * p[1] - 18 * p[0]; }

// Four pixels' luma, and the 2-pixel sums of U and V terms, as 32-bit lanes.
inline void Yv12Four(const BYTE* in, __m128i* luma, __m128i* uPairs, __m128i* vPairs) {
  // Vector form of Yv12IntLuma, Yv12IntU and Yv12IntV. The zero in every fourth factor drops the
  // stray byte that LoadFourPixels leaves beside each pixel.
  __m128i low, high;
  LoadFourPixels(in, &low, &high);
  const __m128i yf = _mm_setr_epi16(25, 129, 66, 0, 25, 129, 66, 0);
  const __m128i uf = _mm_setr_epi16(112, -74, -38, 0, 112, -74, -38, 0);
  const __m128i vf = _mm_setr_epi16(-18, -94, 112, 0, -18, -94, 112, 0);
  // Each pixel yields two partial sums, blue with green and red alone, which the lane helpers then
  // add together.
  const __m128i yl = _mm_madd_epi16(low, yf), yh = _mm_madd_epi16(high, yf);
  *luma = _mm_add_epi32(_mm_srli_epi32(_mm_add_epi32(EvenLanes(yl, yh), OddLanes(yl, yh)), 8), _mm_set1_epi32(16));
  const __m128i ul = _mm_madd_epi16(low, uf), uh = _mm_madd_epi16(high, uf);
  const __m128i vl = _mm_madd_epi16(low, vf), vh = _mm_madd_epi16(high, vf);
  // Per pixel sums, then per pair: lanes P0+P1, P2+P3 (in lanes 0 and 2).
  const __m128i u = _mm_add_epi32(EvenLanes(ul, uh), OddLanes(ul, uh));
  // Adding the register shifted by one lane leaves pair sums in lanes 0 and 2. Lanes 1 and 3 hold
  // values of no use, which the caller discards.
  const __m128i v = _mm_add_epi32(EvenLanes(vl, vh), OddLanes(vl, vh));
  *uPairs = _mm_add_epi32(u, _mm_srli_si128(u, 4));
  *vPairs = _mm_add_epi32(v, _mm_srli_si128(v, 4));
}

}  // namespace

// Walks the picture two rows at a time, so luma and the 2x2 chroma sums come from the same loads.
// It matches its own scalar tail exactly, but not always RgbToYv12_C, which uses rounded floats.
bool RgbToYv12_SSE2(BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, const BYTE* source, int32_t width, int32_t height,
                    int32_t yStride) {
  if (!Yv12Args(yPlane, vPlane, uPlane, source, width, height, yStride)) return false;
  const size_t row = static_cast<size_t>(width) * 3;
  const size_t cStride = static_cast<size_t>(yStride / 2);
  const int32_t pairRows = height / 2;
  // Rounding up gives an odd last row its own turn. With height 5, k = 2 handles row 4 alone,
  // without chroma.
  for (int32_t k = 0; k < (height + 1) / 2; ++k) {
    const bool withChroma = k < pairRows;
    const int32_t y0 = 2 * k, y1 = 2 * k + 1;
    const BYTE* top = source + static_cast<size_t>(height - 1 - y0) * row;
    // Null marks the missing partner of an odd last row; the code below tests it before touching a
    // second row.
    const BYTE* next = y1 < height ? source + static_cast<size_t>(height - 1 - y1) * row : nullptr;
    BYTE* outTop = yPlane + static_cast<size_t>(y0) * yStride;
    BYTE* outNext = next ? yPlane + static_cast<size_t>(y1) * yStride : nullptr;
    int32_t x = 0;
    if (next) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i bias = _mm_set1_epi32(128);
      // Eight pixels of two rows a step: eight luma bytes each, four chroma.
      for (; (x + 8) * 3 + 4 <= width * 3; x += 8) {
        __m128i lt0, ut0, vt0, ln0, un0, vn0, lt1, ut1, vt1, ln1, un1, vn1;
        // The loads at 3 * x + 12 end 28 bytes past 3 * x, the limit tested by the loop, so they
        // stay within the row.
        Yv12Four(top + 3 * x, &lt0, &ut0, &vt0);
        Yv12Four(top + 3 * x + 12, &lt1, &ut1, &vt1);
        Yv12Four(next + 3 * x, &ln0, &un0, &vn0);
        Yv12Four(next + 3 * x + 12, &ln1, &un1, &vn1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outTop + x),
                         _mm_packus_epi16(_mm_packs_epi32(lt0, lt1), zero));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outNext + x),
                         _mm_packus_epi16(_mm_packs_epi32(ln0, ln1), zero));
        if (!withChroma) continue;
        // The block sums sit in lanes 0 and 2 of each four pixels.
        auto gather = [](__m128i a, __m128i b) {
          // Moves the useful lanes 0 and 2 to the front of each register and joins the halves,
          // giving four block sums from left to right.
          return _mm_unpacklo_epi64(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0)),
                                    _mm_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0)));
        };
        // The upper and lower pair sums make the 2x2 total. Shifting by 10 divides by 256 for the
        // weights and by 4 for the average; the shift is arithmetic since sums may be negative.
        const __m128i us = _mm_add_epi32(
            _mm_srai_epi32(gather(_mm_add_epi32(ut0, un0), _mm_add_epi32(ut1, un1)), 10), bias);
        const __m128i vs = _mm_add_epi32(
            _mm_srai_epi32(gather(_mm_add_epi32(vt0, vn0), _mm_add_epi32(vt1, vn1)), 10), bias);
        // Two packs bring four 32-bit values down to four bytes in the low dword, which memcpy
        // then stores without needing an aligned plane.
        const int32_t uWord = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(us, zero), zero));
        const int32_t vWord = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(vs, zero), zero));
        std::memcpy(uPlane + k * cStride + x / 2, &uWord, 4);
        std::memcpy(vPlane + k * cStride + x / 2, &vWord, 4);
      }
    }
    // Finishes both rows from where the vector steps stopped. For an odd last row x is still 0, so
    // the whole row is done here.
    for (int32_t i = x; i < width; ++i) {
      outTop[i] = Yv12IntLuma(top + 3 * i);
      if (outNext) outNext[i] = Yv12IntLuma(next + 3 * i);
    }
    // Has to come before the chroma loop, which reads the second row and would find a null pointer
    // for an odd last row.
    if (!withChroma) continue;
    // x is a multiple of 8, so x / 2 is exactly the number of chroma samples already stored.
    for (int32_t j = x / 2; j < width / 2; ++j) {
      const BYTE* p[4] = {top + 6 * j, top + 6 * j + 3, next + 6 * j, next + 6 * j + 3};
      int32_t su = 0, sv = 0;
      for (const BYTE* q : p) {
        su += Yv12IntU(q);
        sv += Yv12IntV(q);
      }
      // No clamp is needed: the block sum lies within -114240..114240, so the shifted value is
      // -112..111 and the byte 16..239.
      uPlane[k * cStride + j] = static_cast<BYTE>((su >> 10) + 128);
      vPlane[k * cStride + j] = static_cast<BYTE>((sv >> 10) + 128);
    }
  }
  return true;
}

// Unlike RgbToYuy2 there is no needSse switch. The choice can alter some output bytes by a small
// amount, because the C form rounds where the SSE2 form cuts off.
bool RgbToYv12(BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, const BYTE* source, int32_t width, int32_t height,
               int32_t yStride) {
  const KernelAbilities abilities = CurrentKernelAbilities();
  return abilities.mmx && abilities.sse2 ? RgbToYv12_SSE2(yPlane, vPlane, uPlane, source, width, height, yStride)
                                         : RgbToYv12_C(yPlane, vPlane, uPlane, source, width, height, yStride);
}

// --- YUY2 and YV12 ----------------------------------------------------------

namespace {

// Width must be even because YUY2 stores whole pairs. Height may be odd, in which case the chroma
// planes need (height + 1) / 2 rows.
bool PlanarArgs(const BYTE* yuy2, int32_t yuy2Stride, const BYTE* y, const BYTE* v, const BYTE* u, int32_t yStride,
                int32_t uvStride, int32_t width, int32_t height) {
  return yuy2 && y && v && u && width > 0 && height > 0 && (width & 1) == 0 &&
         yuy2Stride >= static_cast<int64_t>(width) * 2 && yStride >= width && uvStride >= width / 2;
}

// Splits pairs from `fromPair` to the row's end and averages the chroma of two rows. kRoundUp sets
// the direction of the rounding: 100 and 101 give 101 when true and 100 when false.
template <bool kRoundUp>
void Yuy2ToYv12Scalar(const BYTE* yuy2, int32_t yuy2Stride, BYTE* yPlane, BYTE* vPlane, BYTE* uPlane,
                      int32_t yStride, int32_t uvStride, int32_t width, int32_t height, int32_t fromPair) {
  for (int32_t k = 0; k < (height + 1) / 2; ++k) {
    const BYTE* r0 = yuy2 + static_cast<size_t>(2 * k) * yuy2Stride;
    // An odd last row is paired with itself, so its chroma passes through unchanged under either
    // rounding.
    const BYTE* r1 = 2 * k + 1 < height ? r0 + yuy2Stride : r0;
    BYTE* y0 = yPlane + static_cast<size_t>(2 * k) * yStride;
    BYTE* y1 = y0 + yStride;
    BYTE* u = uPlane + static_cast<size_t>(k) * uvStride;
    BYTE* v = vPlane + static_cast<size_t>(k) * uvStride;
    for (int32_t j = fromPair; j < width / 2; ++j) {
      y0[2 * j] = r0[4 * j];
      y0[2 * j + 1] = r0[4 * j + 2];
      // y1 points one row too far for an odd last row, so it may be written only when that row
      // exists.
      if (2 * k + 1 < height) {
        y1[2 * j] = r1[4 * j];
        y1[2 * j + 1] = r1[4 * j + 2];
      }
      u[j] = static_cast<BYTE>((r0[4 * j + 1] + r1[4 * j + 1] + (kRoundUp ? 1 : 0)) >> 1);
      v[j] = static_cast<BYTE>((r0[4 * j + 3] + r1[4 * j + 3] + (kRoundUp ? 1 : 0)) >> 1);
    }
  }
}

}  // namespace

// Cuts off the chroma average, so samples can be one lower than those of the SSE2 form.
bool Yuy2ToYv12_C(const BYTE* yuy2, int32_t yuy2Stride, BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, int32_t yStride,
                  int32_t uvStride, int32_t width, int32_t height) {
  if (!PlanarArgs(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height)) return false;
  Yuy2ToYv12Scalar<false>(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height, 0);
  return true;
}

// Uses the rounding-up scalar code for its leftovers, because _mm_avg_epu8 rounds up; the other
// variant would leave a visible seam between block and tail.
bool Yuy2ToYv12_SSE2(const BYTE* yuy2, int32_t yuy2Stride, BYTE* yPlane, BYTE* vPlane, BYTE* uPlane,
                     int32_t yStride, int32_t uvStride, int32_t width, int32_t height) {
  if (!PlanarArgs(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height)) return false;
  const int32_t fullPairs = height / 2;
  // Luma sits in the even bytes of YUY2: this mask keeps it, while a right shift by 8 keeps the
  // chroma.
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const int32_t blocks = width / 16;  // 16 pixels: 32 YUY2 bytes a row
  for (int32_t k = 0; k < fullPairs && blocks > 0; ++k) {
    const BYTE* r0 = yuy2 + static_cast<size_t>(2 * k) * yuy2Stride;
    const BYTE* r1 = r0 + yuy2Stride;
    BYTE* y0 = yPlane + static_cast<size_t>(2 * k) * yStride;
    BYTE* y1 = y0 + yStride;
    BYTE* u = uPlane + static_cast<size_t>(k) * uvStride;
    BYTE* v = vPlane + static_cast<size_t>(k) * uvStride;
    for (int32_t b = 0; b < blocks; ++b) {
      // Each block reads exactly 32 bytes from each row, so whole blocks never read beyond the
      // pixels.
      const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 32 * b));
      const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 32 * b + 16));
      const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 32 * b));
      const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 32 * b + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + 16 * b),
                       _mm_packus_epi16(_mm_and_si128(a0, lowBytes), _mm_and_si128(a1, lowBytes)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + 16 * b),
                       _mm_packus_epi16(_mm_and_si128(b0, lowBytes), _mm_and_si128(b1, lowBytes)));
      // The chroma bytes U V U V ..., averaged with rounding up.
      const __m128i c0 = _mm_packus_epi16(_mm_srli_epi16(a0, 8), _mm_srli_epi16(a1, 8));
      const __m128i c1 = _mm_packus_epi16(_mm_srli_epi16(b0, 8), _mm_srli_epi16(b1, 8));
      const __m128i c = _mm_avg_epu8(c0, c1);
      // Even bytes are U and odd bytes V; after packing, the low 8 bytes hold U and the high 8
      // bytes hold V.
      const __m128i uv = _mm_packus_epi16(_mm_and_si128(c, lowBytes), _mm_srli_epi16(c, 8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(u + 8 * b), uv);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(v + 8 * b), _mm_srli_si128(uv, 8));
    }
  }
  // What the blocks left: the pairs after the last block, and an odd last row.
  if (blocks > 0) {
    // The height is given as 2 * fullPairs so that an odd last row is left for the next call. With
    // width 40, two blocks cover pairs 0..15 and this call handles 16..19.
    Yuy2ToYv12Scalar<true>(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, 2 * fullPairs,
                           blocks * 8);
    // The blocks skipped this row altogether, so it is converted from pair 0 as a picture of
    // height 1, with its chroma going to row fullPairs.
    if (height & 1)
      Yuy2ToYv12Scalar<true>(yuy2 + static_cast<size_t>(height - 1) * yuy2Stride, yuy2Stride,
                             yPlane + static_cast<size_t>(height - 1) * yStride, vPlane + static_cast<size_t>(fullPairs) * uvStride,
                             uPlane + static_cast<size_t>(fullPairs) * uvStride, yStride, uvStride, width, 1, 0);
  } else {
    // Below 16 pixels of width no block fits, and the scalar code does the whole picture, an odd
    // last row included.
    Yuy2ToYv12Scalar<true>(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height, 0);
  }
  return true;
}

// Accepts either sseUsable or mmx beside sse2. The two forms round chroma differently, so output
// can differ by one between machines.
bool Yuy2ToYv12(const BYTE* yuy2, int32_t yuy2Stride, BYTE* yPlane, BYTE* vPlane, BYTE* uPlane, int32_t yStride,
                int32_t uvStride, int32_t width, int32_t height) {
  const KernelAbilities abilities = CurrentKernelAbilities();
  if (abilities.sse2 && (abilities.sseUsable || abilities.mmx))
    return Yuy2ToYv12_SSE2(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height);
  return Yuy2ToYv12_C(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height);
}

namespace {

// The chroma row the vector path takes for output row r, as two rows and
// their weights (out of 4).
struct ChromaMix {
  int32_t first, second;
  // The second row gets 4 minus this weight.
  int32_t firstWeight;  // 4: the first row alone
};

// Places output rows between chroma rows. With height 8, rows 0 and 1 take chroma row 0, and rows
// 6 and 7 take row 3. Row 2 is 1/4 of row 0 plus 3/4 of row 1; row 3 is 3/4 of row 1 plus 1/4 of
// row 2.
ChromaMix InterpolatedChroma(int32_t r, int32_t height) {
  const int32_t last = (height + 1) / 2 - 1;
  // The first and last two rows lack a neighbour on one side and take the edge row alone. This
  // also keeps k + 2 within the plane for the rows in between.
  if (r < 2 || r >= height - 2) return {r < 2 ? 0 : last, r < 2 ? 0 : last, 4};
  const int32_t k = (r - 2) / 2;
  if ((r & 1) == 0) return {k, k + 1, 1};   // (C_k + 3 C_{k+1} + 2) >> 2
  return {k + 1, k + 2, 3};                 // (3 C_{k+1} + C_{k+2} + 2) >> 2
}

// Writes pairs fromPair..pairs - 1 as Y U Y V. A weight of 4 copies the first chroma row;
// otherwise the mix is rounded, so 100 and 104 with weight 1 give (100 + 312 + 2) >> 2 = 103.
void Yv12ToYuy2Row(BYTE* out, const BYTE* y, const BYTE* u0, const BYTE* v0, const BYTE* u1, const BYTE* v1,
                   int32_t firstWeight, int32_t fromPair, int32_t pairs) {
  for (int32_t j = fromPair; j < pairs; ++j) {
    const int32_t u = firstWeight == 4 ? u0[j] : (firstWeight * u0[j] + (4 - firstWeight) * u1[j] + 2) >> 2;
    const int32_t v = firstWeight == 4 ? v0[j] : (firstWeight * v0[j] + (4 - firstWeight) * v1[j] + 2) >> 2;
    out[4 * j] = y[2 * j];
    out[4 * j + 1] = static_cast<BYTE>(u);
    out[4 * j + 2] = y[2 * j + 1];
    out[4 * j + 3] = static_cast<BYTE>(v);
  }
}

}  // namespace

// Repeats each chroma row for two output rows without filtering. The vector form blends
// neighbouring rows, so vertical colour edges look softer there.
bool Yv12ToYuy2_C(BYTE* yuy2, int32_t yuy2Stride, const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane,
                  int32_t yStride, int32_t uvStride, int32_t width, int32_t height) {
  if (!PlanarArgs(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height)) return false;
  for (int32_t r = 0; r < height; ++r) {
    const size_t c = static_cast<size_t>(r / 2) * uvStride;
    Yv12ToYuy2Row(yuy2 + static_cast<size_t>(r) * yuy2Stride, yPlane + static_cast<size_t>(r) * yStride, uPlane + c,
                  vPlane + c, uPlane + c, vPlane + c, 4, 0, width / 2);
  }
  return true;
}

bool Yv12ToYuy2_SSE2(BYTE* yuy2, int32_t yuy2Stride, const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane,
                     int32_t yStride, int32_t uvStride, int32_t width, int32_t height) {
  if (!PlanarArgs(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height)) return false;
  const int32_t pairs = width / 2;
  const __m128i zero = _mm_setzero_si128();
  const __m128i two = _mm_set1_epi16(2);
  for (int32_t r = 0; r < height; ++r) {
    const ChromaMix mix = InterpolatedChroma(r, height);
    const BYTE* u0 = uPlane + static_cast<size_t>(mix.first) * uvStride;
    const BYTE* v0 = vPlane + static_cast<size_t>(mix.first) * uvStride;
    const BYTE* u1 = uPlane + static_cast<size_t>(mix.second) * uvStride;
    const BYTE* v1 = vPlane + static_cast<size_t>(mix.second) * uvStride;
    const BYTE* y = yPlane + static_cast<size_t>(r) * yStride;
    BYTE* out = yuy2 + static_cast<size_t>(r) * yuy2Stride;
    // The weights sit in 16-bit lanes; the largest mix is 4 * 255 + 2 = 1022, so the
    // multiplications and sums cannot overflow.
    const __m128i w0 = _mm_set1_epi16(static_cast<short>(mix.firstWeight));
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(4 - mix.firstWeight));
    int32_t j = 0;
    // A step covers 8 pairs: 8 bytes from each chroma row, 16 luma bytes, 32 output bytes. All of
    // them lie within the row, so no safety margin is needed.
    for (; j + 8 <= pairs; j += 8) {
      __m128i u = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u0 + j));
      __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v0 + j));
      // Edge rows skip the blend and use the loaded bytes as they are.
      if (mix.firstWeight != 4) {
        const __m128i ub = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u1 + j)), zero);
        const __m128i vb = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v1 + j)), zero);
        const __m128i ua = _mm_unpacklo_epi8(u, zero), va = _mm_unpacklo_epi8(v, zero);
        u = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(ua, w0), _mm_mullo_epi16(ub, w1)), two), 2);
        v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(va, w0), _mm_mullo_epi16(vb, w1)), two), 2);
        u = _mm_packus_epi16(u, zero);
        v = _mm_packus_epi16(v, zero);
      }
      const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * j));
      // Interleaving U with V first and then luma with the result gives Y U Y V.
      const __m128i uv = _mm_unpacklo_epi8(u, v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), _mm_unpacklo_epi8(luma, uv));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j + 16), _mm_unpackhi_epi8(luma, uv));
    }
    // The remaining pairs use the same rows and weight, so the blend continues evenly to the row's
    // end.
    Yv12ToYuy2Row(out, y, u0, v0, u1, v1, mix.firstWeight, j, pairs);
  }
  return true;
}

// Both paths accept the same arguments, but only the vector path interpolates chroma between rows.
bool Yv12ToYuy2(BYTE* yuy2, int32_t yuy2Stride, const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane,
                int32_t yStride, int32_t uvStride, int32_t width, int32_t height) {
  const KernelAbilities abilities = CurrentKernelAbilities();
  if (abilities.sse2 && (abilities.sseUsable || abilities.mmx))
    return Yv12ToYuy2_SSE2(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height);
  return Yv12ToYuy2_C(yuy2, yuy2Stride, yPlane, vPlane, uPlane, yStride, uvStride, width, height);
}

// --- RGB24 to RGB32 ---------------------------------------------------------

namespace {

// The pixel's three bytes and the byte after it; `last` has no byte after it.
inline void Rgb32Pixel(BYTE* out, const BYTE* in, bool last) {
  // The fourth byte is whatever follows the pixel in memory, such as the next pixel's blue, and
  // not a constant alpha. The vector path stores the same byte, which keeps both forms equal.
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
  out[3] = last ? 0 : in[3];
}

}  // namespace

bool Rgb24ToRgb32_C(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                    int32_t width, int32_t height) {
  if (!PackedArgs(destination, source, destinationStride, sourceStride, width, height, static_cast<int64_t>(width) * 4))
    return false;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t memoryRow = height - 1 - y;
    const BYTE* in = source + static_cast<size_t>(memoryRow) * sourceStride;
    BYTE* out = destination + static_cast<size_t>(y) * destinationStride;
    // Only the row at the highest address can end at the end of the buffer. In the other rows the
    // byte after the last pixel is padding or the next row's start, so it may be read.
    const bool lastRow = memoryRow == height - 1;
    for (int32_t x = 0; x < width; ++x) Rgb32Pixel(out + 4 * x, in + 3 * x, lastRow && x == width - 1);
  }
  return true;
}

// Gives the same bytes as Rgb24ToRgb32_C, including the fourth byte of each pixel.
bool Rgb24ToRgb32_SSE2(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                       int32_t width, int32_t height) {
  if (!PackedArgs(destination, source, destinationStride, sourceStride, width, height, static_cast<int64_t>(width) * 4))
    return false;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t memoryRow = height - 1 - y;
    const BYTE* in = source + static_cast<size_t>(memoryRow) * sourceStride;
    BYTE* out = destination + static_cast<size_t>(y) * destinationStride;
    int32_t x = 0;
    // 16 pixels a step; the last read of a step ends 4 bytes after its 48,
    // so a step runs only while that stays inside the row's pixels.
    for (; (x + 16) * 3 + 4 <= width * 3; x += 16) {
      // Four groups of 12 source bytes become 16 output bytes each. The last load ends at byte 52
      // of the step, so the first vector step needs a width of at least 18.
      for (int32_t q = 0; q < 4; ++q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x + 12 * q));
        // The same shuffle as in LoadFourPixels, without widening to 16 bits.
        const __m128i a = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
        const __m128i b = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16 * q), _mm_unpacklo_epi64(a, b));
      }
    }
    const bool lastRow = memoryRow == height - 1;
    for (; x < width; ++x) Rgb32Pixel(out + 4 * x, in + 3 * x, lastRow && x == width - 1);
  }
  return true;
}

// Needs sse2 but not mmx, unlike RgbToYuy2; needSse 1 adds the sseUsable condition.
bool Rgb24ToRgb32(BYTE* destination, const BYTE* source, int32_t destinationStride, int32_t sourceStride,
                  int32_t width, int32_t height, int32_t needSse) {
  const KernelAbilities abilities = CurrentKernelAbilities();
  if (abilities.sse2 && (needSse != 1 || abilities.sseUsable))
    return Rgb24ToRgb32_SSE2(destination, source, destinationStride, sourceStride, width, height);
  return Rgb24ToRgb32_C(destination, source, destinationStride, sourceStride, width, height);
}
