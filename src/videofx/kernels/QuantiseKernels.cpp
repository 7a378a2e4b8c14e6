/*
 * Rewrites bytes in place: mask and offset, a threshold at 128, or a swap or masking of the
 * channels of 24-bit pixels. The vector routines take whole blocks of 32 bytes or 16 pixels with
 * unaligned loads and leave the remainder to the scalar code, so neither buffer address nor length
 * needs a particular multiple. The unsuffixed calls choose the path afresh each time.
 */
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"

#include <emmintrin.h>

void MaskAndOffset_C(BYTE* pixels, size_t n, BYTE mask, BYTE offset) {
  if (!pixels) return;
  // The sum is formed as int and the cast keeps its low 8 bits. With mask 0xE0 and offset 31, 100
  // becomes 96 + 31 = 127.
  for (size_t i = 0; i < n; ++i) pixels[i] = static_cast<BYTE>(offset + (pixels[i] & mask));
}

void MaskAndOffset_SSE2(BYTE* pixels, size_t n, BYTE mask, BYTE offset) {
  if (!pixels) return;
  const __m128i m = _mm_set1_epi8(static_cast<char>(mask));
  const __m128i o = _mm_set1_epi8(static_cast<char>(offset));
  size_t i = 0;
  // Written as i + 32 <= n because n - 32 would wrap to a huge unsigned value for short buffers.
  for (; i + 32 <= n; i += 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + 16));
    // The wrapping add matches the cast in the plain path; a saturating add would differ once the
    // sum passes 255.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_add_epi8(_mm_and_si128(a, m), o));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i + 16), _mm_add_epi8(_mm_and_si128(b, m), o));
  }
  MaskAndOffset_C(pixels + i, n - i, mask, offset);
}

void MaskAndOffset(BYTE* pixels, size_t n, BYTE mask, BYTE offset) {
  if (IsSseUsable()) MaskAndOffset_SSE2(pixels, n, mask, offset);
  else MaskAndOffset_C(pixels, n, mask, offset);
}

void Threshold_C(BYTE* pixels, size_t n) {
  if (!pixels) return;
  for (size_t i = 0; i < n; ++i) pixels[i] = pixels[i] >= 128 ? 255 : 0;
}

void Threshold_SSE2(BYTE* pixels, size_t n) {
  if (!pixels) return;
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (size_t k = 0; k < 32; k += 16) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + k));
      // The top bit set reads as negative: all ones there.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i + k), _mm_cmplt_epi8(a, zero));
    }
  }
  Threshold_C(pixels + i, n - i);
}

void Threshold(BYTE* pixels, size_t n) {
  if (IsSseUsable()) Threshold_SSE2(pixels, n);
  else Threshold_C(pixels, n);
}

namespace {

bool ShiftArgs(int32_t kind, const BYTE* pixels, int32_t stride, int32_t width, int32_t height) {
  // The row length is compared in 64 bits, since width × 3 can overflow 32 bits for large widths.
  return pixels && kind >= 1 && kind <= 3 && width > 0 && height > 0 &&
         static_cast<int64_t>(stride) >= static_cast<int64_t>(width) * 3;
}

inline void ShiftPixel(int32_t kind, BYTE* p) {
  // All three channels are read before any is written, as the pixel is changed in place.
  const BYTE b = p[0], g = p[1], r = p[2];
  switch (kind) {
    case 1: p[0] = g; p[1] = r; p[2] = b; break;
    case 2: p[0] = r; p[1] = b; p[2] = g; break;
    // Stands for kind 3: ShiftArgs has already refused other values.
    default: p[0] = b & 0x70; p[1] = g & 0x70; p[2] = r & 0xE0; break;
  }
}

// The 48 bytes of 16 pixels as three registers with the byte picked per
// place in the pixel: `same` where the place keeps its byte pattern.
inline __m128i Pick(__m128i a, __m128i b, __m128i maskA) {
  // _mm_andnot_si128 inverts its first operand, so b comes through exactly where maskA is clear.
  return _mm_or_si128(_mm_and_si128(maskA, a), _mm_andnot_si128(maskA, b));
}

// Since 16 is not a multiple of 3, the pixel pattern starts one place later in each register: with
// blue in block 0, green in block 1 and red in block 2. So blue sits at bytes 2, 5, 8, 11 and 14
// of block 1, and each block needs its own masks.
__m128i PlaceMask(int32_t block, int32_t place) {
  alignas(16) BYTE m[16];
  for (int32_t i = 0; i < 16; ++i) m[i] = ((block * 16 + i) % 3) == place ? 0xFF : 0;
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

}  // namespace

bool ColorShift_C(int32_t kind, BYTE* pixels, int32_t stride, int32_t width, int32_t height) {
  if (!ShiftArgs(kind, pixels, stride, width, height)) return false;
  for (int32_t y = 0; y < height; ++y) {
    // Widened before the multiplication, so the row offset is not formed in 32-bit int. Bytes
    // between width × 3 and the stride stay as they are.
    BYTE* row = pixels + static_cast<size_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x) ShiftPixel(kind, row + 3 * x);
  }
  return true;
}

bool ColorShift_SSE2(int32_t kind, BYTE* pixels, int32_t stride, int32_t width, int32_t height) {
  if (!ShiftArgs(kind, pixels, stride, width, height)) return false;
  // Per block register j and place p in the pixel (0 blue, 1 green, 2 red).
  __m128i place[3][3];
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t p = 0; p < 3; ++p) place[j][p] = PlaceMask(j, p);
  alignas(16) BYTE keep3[3][16];
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 16; ++i) keep3[j][i] = ((j * 16 + i) % 3) == 2 ? 0xE0 : 0x70;
  for (int32_t y = 0; y < height; ++y) {
    BYTE* row = pixels + static_cast<size_t>(y) * stride;
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
      __m128i* p = reinterpret_cast<__m128i*>(row + 3 * x);
      // The whole 48-byte block is loaded before any store, because output bytes near a register's
      // edge come from the neighbouring register's original content.
      const __m128i v0 = _mm_loadu_si128(p), v1 = _mm_loadu_si128(p + 1), v2 = _mm_loadu_si128(p + 2);
      __m128i o0, o1, o2;
      if (kind == 3) {
        o0 = _mm_and_si128(v0, _mm_load_si128(reinterpret_cast<const __m128i*>(keep3[0])));
        o1 = _mm_and_si128(v1, _mm_load_si128(reinterpret_cast<const __m128i*>(keep3[1])));
        o2 = _mm_and_si128(v2, _mm_load_si128(reinterpret_cast<const __m128i*>(keep3[2])));
      } else {
        // next1[i] = in[i + 1], next2[i] = in[i + 2], prev1[i] = in[i − 1],
        // prev2[i] = in[i − 2] over the 48 bytes.
        const __m128i n1_0 = _mm_or_si128(_mm_srli_si128(v0, 1), _mm_slli_si128(v1, 15));
        // Carries bytes across the register border: byte 31, the green of pixel 10, needs byte 32,
        // the first of v2, which the shift by 15 moves into the last place.
        const __m128i n1_1 = _mm_or_si128(_mm_srli_si128(v1, 1), _mm_slli_si128(v2, 15));
        // The zero shifted in at byte 47 does no harm: that place is red, which takes its byte
        // from two back in kind 1 and from one back in kind 2. The zeros at the block's other
        // edges likewise fall on places that pick the other source.
        const __m128i n1_2 = _mm_srli_si128(v2, 1);
        const __m128i n2_0 = _mm_or_si128(_mm_srli_si128(v0, 2), _mm_slli_si128(v1, 14));
        const __m128i n2_1 = _mm_or_si128(_mm_srli_si128(v1, 2), _mm_slli_si128(v2, 14));
        const __m128i n2_2 = _mm_srli_si128(v2, 2);
        const __m128i p1_0 = _mm_slli_si128(v0, 1);
        const __m128i p1_1 = _mm_or_si128(_mm_slli_si128(v1, 1), _mm_srli_si128(v0, 15));
        const __m128i p1_2 = _mm_or_si128(_mm_slli_si128(v2, 1), _mm_srli_si128(v1, 15));
        const __m128i p2_0 = _mm_slli_si128(v0, 2);
        const __m128i p2_1 = _mm_or_si128(_mm_slli_si128(v1, 2), _mm_srli_si128(v0, 14));
        const __m128i p2_2 = _mm_or_si128(_mm_slli_si128(v2, 2), _mm_srli_si128(v1, 14));
        if (kind == 1) {
          // blue ← green, green ← red (the next byte), red ← blue (two back).
          o0 = Pick(p2_0, n1_0, place[0][2]);
          o1 = Pick(p2_1, n1_1, place[1][2]);
          o2 = Pick(p2_2, n1_2, place[2][2]);
        } else {
          // blue ← red (two on), green ← blue, red ← green (the byte before).
          o0 = Pick(n2_0, p1_0, place[0][0]);
          o1 = Pick(n2_1, p1_1, place[1][0]);
          o2 = Pick(n2_2, p1_2, place[2][0]);
        }
      }
      _mm_storeu_si128(p, o0);
      _mm_storeu_si128(p + 1, o1);
      _mm_storeu_si128(p + 2, o2);
    }
    // Up to 15 pixels remain here, or the whole row when it is narrower than 16.
    for (; x < width; ++x) ShiftPixel(kind, row + 3 * x);
  }
  return true;
}

bool ColorShift(int32_t kind, BYTE* pixels, int32_t stride, int32_t width, int32_t height) {
  return IsSseUsable() ? ColorShift_SSE2(kind, pixels, stride, width, height)
                       : ColorShift_C(kind, pixels, stride, width, height);
}
