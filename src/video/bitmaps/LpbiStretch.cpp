/*
 * Scales DIB pictures from the bottom row upwards, by picking source pixels or mixing neighbouring
 * ones, and passes whole-picture resizing to OpenCV. The stretchers written out here share one
 * pattern: check both geometries, derive 16.16 steps, clip to the destination, copy plainly when
 * both steps are exactly one pixel, else build per-column tables once and walk the rows with an
 * accumulator. The SSE2 helpers and the plain loops must give the same bytes, so a rounding change
 * in one belongs in the other too. The SSE2 rows rely on ColumnWeights having adjusted the left
 * offsets before the first row is made. The stopwatches are the state kept between calls.
 */
#include "video/bitmaps/LpbiStretch.h"

#include "core/log/StopWatch.h"
#include "core/memory/ProgramBase.h"
#include "core/system/FastMemory.h"
#include "video/bitmaps/LpbiConvert.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"

#include "core/system/CpuFeatures.h"

#include <emmintrin.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// 64 bits wide, so that sizes and row counts multiplied by a step do not overflow a 32-bit LONG.
constexpr int64_t kOne = 65536;

// Row `k` counted from the bottom of the picture, for either row order.
template <typename P>
P RowFromBottom(P pixels, const LpbiGeometry& g, int64_t k) {
  // A top-down picture stores its bottom row last: with height 10, k = 0 is memory row 9 there and
  // memory row 0 in a bottom-up picture.
  return pixels + g.stride * static_cast<size_t>(g.topDown ? g.height - 1 - k : k);
}

// Step 5 of the nearest-neighbour stretchers: a row accumulator that repeats
// the previous target row while it stays below one source row, and moves the
// source up by whole rows after reading one.
template <typename ReadRow>
void StretchRows(int64_t ystep, LONG rows, LONG sourceRows, size_t rowBytes, BYTE* bottom, size_t stride,
                 ReadRow read) {
  // r is the distance walked since the current source row. With ystep 131072 (half size) the rows
  // read are 0, 1, 3, 5, because the move up follows the read.
  int64_t r = 0, sourceRow = 0;
  for (LONG i = 0; i < rows; ++i) {
    r += ystep;
    BYTE* target = bottom + stride * static_cast<size_t>(i);
    // The first row has nothing below it to repeat, so it is read whatever the step. Later rows
    // copy the finished row just below them in memory, which is why the walk must go upwards
    // without gaps.
    if (i > 0 && r < kOne) {
      CopyMemoryFast(target, target - stride, rowBytes);
      continue;
    }
    // The accumulator can run past the top of the source, so the index is held at the last row.
    read(std::min<int64_t>(sourceRow, sourceRows - 1), target);
    if (r > kOne) {
      // Subtracting 1 first leaves a remainder of 1 to 65536, not 0 to 65535. At r = 131072 the
      // source moves up one row and r stays 65536, so the next target row reads anew.
      const int64_t n = (r - 1) >> 16;
      sourceRow += n;
      r -= n * kOne;
    }
  }
}

// The order is fixed by the indices passed to Timed: 0 for one block copy, 1 for copying row by
// row, 2 for interpolation.
CStopWatch g_stopWatches[3] = {CStopWatch("memcpy"), CStopWatch("rowmemcpy"), CStopWatch("VekStretch2")};

// Measures a scope on one of the stretchers' stopwatches when timing is on.
struct Timed {
  // Null when timing is off; both ends of the scope test it, so an untimed call touches no
  // stopwatch.
  CStopWatch* watch;
  Timed(int timing, int index) : watch(timing & 1 ? &g_stopWatches[index] : nullptr) {
    if (watch) watch->Start();
  }
  ~Timed() {
    if (watch) watch->Stop();
  }
};

// floor(d × w / 65536) for d in -255..255 and w in 0..65535, 8 lanes: the
// signed high multiply reads w >= 32768 as w - 65536, which the masked d
// puts back, so the result is exact.
inline __m128i MulFraction(__m128i d, __m128i w16, __m128i highMask) {
  // With d = 100 and w = 40000 the lane reads w as -25536, the high product is -39, and adding d
  // back gives 61, the floor of 61.03.
  return _mm_add_epi16(_mm_mulhi_epi16(d, w16), _mm_and_si128(d, highMask));
}

// a + floor((b - a) × f / 65536) over n bytes, f in 0..65536.
void BlendRows(BYTE* out, const BYTE* a, const BYTE* b, int64_t f, size_t n) {
  // A fraction of 65536 means "all of b" and does not fit a 16-bit lane, where it would become 0
  // and yield a instead.
  if (f >= 65536) {
    std::memcpy(out, b, n);
    return;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i w16 = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(f)));
  // Marks the fractions that turn negative as signed 16-bit values; MulFraction needs the mask to
  // correct them.
  const __m128i highMask = _mm_set1_epi16(f >= 32768 ? -1 : 0);
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const __m128i xLo = _mm_unpacklo_epi8(x, zero), xHi = _mm_unpackhi_epi8(x, zero);
    // The bytes are widened to 16 bits because the differences span -255 to 255. The sum lies
    // between the two inputs, so the saturating pack below changes nothing.
    const __m128i lo = _mm_add_epi16(xLo, MulFraction(_mm_sub_epi16(_mm_unpacklo_epi8(y, zero), xLo), w16, highMask));
    const __m128i hi = _mm_add_epi16(xHi, MulFraction(_mm_sub_epi16(_mm_unpackhi_epi8(y, zero), xHi), w16, highMask));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
  }
  const int32_t ff = static_cast<int32_t>(f);
  // The shift rounds negative differences down, as the vector part does: a = 10, b = 9, f = 1
  // gives 10 + (-1) = 9 in both. The largest product, 255 × 65535, fits in 32 bits.
  for (; k < n; ++k) out[k] = static_cast<BYTE>(a[k] + (((b[k] - a[k]) * ff) >> 16));
}

// The column table of the SSE2 rows: per output pixel its fraction and the
// mask for fractions of 32768 and more, each in all 8 lanes. A fraction of a
// whole pixel takes the right pixel, and a right pixel held at the last
// column is the left one: either way the pair read from the left pixel's
// address is (l, r) with r 3 bytes on.
struct ColumnWeight {
  __m128i weight, high;
};
// Changes left and fraction in place, so the caller must go on using the adjusted arrays.
// Afterwards each column either has weight 0 or a right pixel directly after its left one; right
// itself is not changed.
std::vector<ColumnWeight> ColumnWeights(int32_t* left, const int32_t* right, int32_t* fraction, LONG columns) {
  std::vector<ColumnWeight> weights(static_cast<size_t>(columns));
  for (LONG j = 0; j < columns; ++j) {
    // The walkers leave fractions up to 65536, one too many for 16 bits. Starting at the right
    // pixel with weight 0 gives the same colour.
    if (fraction[j] >= 65536) left[j] = right[j], fraction[j] = 0;
    // Here the three bytes after the left pixel are not its right neighbour, so the weight must be
    // 0 to keep them out of the result.
    if (right[j] == left[j]) fraction[j] = 0;
    weights[j].weight = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(fraction[j])));
    weights[j].high = _mm_set1_epi16(static_cast<int16_t>(fraction[j] >= 32768 ? -1 : 0));
  }
  return weights;
}

// How many leading output pixels the vector step may make: their 8-byte
// reads stay inside `inBytes` and, without `roomAfter`, their 4-byte stores
// inside the output row (the last pixel's would pass it).
LONG VectorColumns(const int32_t* left, LONG columns, size_t inBytes, bool roomAfter) {
  // The left offsets do not decrease along the row, so the first column that fails ends the usable
  // run.
  LONG fast = 0;
  while (fast < columns && static_cast<size_t>(left[fast]) + 8 <= inBytes) ++fast;
  // Needed only if the run reaches the last column; a shorter run already leaves that pixel to the
  // byte loop. Callers pass at least one column, so the result is not negative.
  if (!roomAfter && fast == columns) --fast;
  // With room for every read and no room after the row, 100 columns give 99 vector pixels and one
  // made byte by byte.
  return fast;
}

// The horizontal step of both 24-bit paths over one row: l + floor((r - l)
// × b / 65536) per output byte, l and r adjacent (see the column table).
// Two pixels a step up to `fast`, the rest byte by byte.
void HorizontalRow24Sse2(BYTE* out, const BYTE* in, const int32_t* left, const ColumnWeight* weights, LONG columns,
                         LONG fast) {
  const __m128i zero = _mm_setzero_si128();
  auto pixel = [&](LONG j) {
    // Eight bytes hold l in lanes 0 to 2 and r in lanes 3 to 5. The last two belong to neither and
    // affect only lanes that are later overwritten or ignored.
    const __m128i x = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + left[j])), zero);
    // Shifting by 6 bytes moves three 16-bit lanes down, which puts r under l, so lanes 0 to 2
    // hold r - l.
    const __m128i d = _mm_sub_epi16(_mm_srli_si128(x, 6), x);
    return _mm_add_epi16(x, MulFraction(d, weights[j].weight, weights[j].high));
  };
  LONG j = 0;
  for (; j + 2 <= fast; j += 2) {
    // After packing, pixel j sits in the low 8 bytes and pixel j + 1 in the high 8.
    const __m128i both = _mm_packus_epi16(pixel(j), pixel(j + 1));
    const int32_t first = _mm_cvtsi128_si32(both), second = _mm_cvtsi128_si32(_mm_srli_si128(both, 8));
    // Each store writes 4 bytes for a 3-byte pixel. The spare byte falls on the next pixel's first
    // byte, so pixels must be written left to right; the last spare byte is what VectorColumns
    // accounts for.
    std::memcpy(out + 3 * j, &first, 4);
    std::memcpy(out + 3 * j + 3, &second, 4);
  }
  for (; j < fast; ++j) {
    const int32_t packed = _mm_cvtsi128_si32(_mm_packus_epi16(pixel(j), zero));
    std::memcpy(out + 3 * j, &packed, 4);
  }
  for (; j < columns; ++j) {
    const BYTE* l = in + left[j];
    // The table holds the fraction as a signed lane; the cast to 16 unsigned bits restores values
    // of 32768 and more.
    const int32_t b = static_cast<uint16_t>(_mm_cvtsi128_si32(weights[j].weight));
    for (int k = 0; k < 3; ++k) {
      // With weight 0 the right pixel is not read at all, since at the last column it would lie
      // beyond the row.
      const int32_t r = b ? l[k + 3] : l[k];
      out[3 * j + k] = static_cast<BYTE>(l[k] + (((r - l[k]) * b) >> 16));
    }
  }
}

// One output row of the 24-bit bilinear stretch: the two source rows
// blended vertically over the bytes the row reads (p + floor((q - p) × v /
// 65536), the formula's vertical step exactly), then each output pixel from
// its left and right blended pixels (l + floor((r - l) × b / 65536)), which
// lie next to each other (the column table makes them so).
void StretchRow24Sse2(BYTE* out, const BYTE* p, const BYTE* q, int64_t v, BYTE* blended, size_t spanFirst,
                      size_t spanEnd, const int32_t* left, const ColumnWeight* weights, LONG columns, LONG fast) {
  // Only the span the columns read is blended, but at its own offset in the buffer, so the left
  // offsets index source rows and blended row alike.
  BlendRows(blended + spanFirst, p + spanFirst, q + spanFirst, v, spanEnd - spanFirst);
  HorizontalRow24Sse2(out, blended, left, weights, columns, fast);
}

// (a + b) >> 1 per byte, into a.
void AverageInto(BYTE* a, const BYTE* b, size_t n) {
  // The shift below works on 16-bit lanes and lets the low bit of one byte slip into the top of
  // its neighbour; this mask removes it.
  const __m128i low7 = _mm_set1_epi8(0x7F);
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const __m128i half = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(x, y), 1), low7);
    // The common bits plus half the differing ones avoid a ninth bit: 200 and 101 give 64 + 86 =
    // 150. The SSE2 average instruction rounds up to 151 and would not match the plain path.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + k), _mm_add_epi8(_mm_and_si128(x, y), half));
  }
  for (; k < n; ++k) a[k] = static_cast<BYTE>((a[k] + b[k]) >> 1);
}

// The SSE2 row path is taken when the processor's switches allow SSE2; the
// plain path gives the same bytes.
bool StretchUsesSSE2() { return CpuFeatures.ssePresent && CpuFeatures.sseUsable && CpuFeatures.sse2Present; }

// The bilinear stretch of both depths; `Bpp` bytes a pixel.
template <int Bpp>
bool BilinearStretch(BITMAPINFOHEADER* destination, void* destinationPixels, const RECT& destinationRect,
                     const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT& sourceRect, int timing) {
  // The steps come from the clipped source but the unclipped destination rectangle. Clipping the
  // destination therefore cuts the picture off without changing its scale, and the start position
  // is moved to match.
  LpbiGeometry dg, sg;
  // Top-down pictures are refused because all addresses below take memory row 0 as the bottom row.
  if (!destinationPixels || !sourcePixels || !GetLpbiGeometryOf(destination, 8 * Bpp, &dg) ||
      !GetLpbiGeometryOf(source, 8 * Bpp, &sg) || dg.topDown || sg.topDown)
    return false;
  RECT s, d;
  if (!IntersectLpbiRects(sourceRect, LpbiPictureRect(sg), &s)) return false;
  const int64_t dw = destinationRect.right - destinationRect.left, dh = destinationRect.bottom - destinationRect.top;
  if (dw <= 0 || dh <= 0) return false;
  const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  // The span between first and last pixel centres is divided, not the full size: 3 columns to 5
  // give 131072 / 4 = 32768, positions 0, 0.5, 1, 1.5 and 2. A single target column would divide
  // by zero and takes the whole width as its step.
  const int64_t xstep = dw == 1 ? sw << 16 : ((sw << 16) - kOne) / (dw - 1);
  const int64_t ystep = dh == 1 ? sh << 16 : ((sh << 16) - kOne) / (dh - 1);
  if (!IntersectLpbiRects(destinationRect, LpbiPictureRect(dg), &d)) return false;
  int64_t v = 0, h0 = 0, rowShift = 0, columnShift = 0;
  // Rows are counted from the bottom, so it is the part cut off below that moves the start; a cut
  // at the top merely ends the walk earlier. The offset is split into whole source rows and a
  // fraction.
  if (d.bottom != destinationRect.bottom) {
    const int64_t t = (destinationRect.bottom - d.bottom) * ystep;
    v = t % kOne;
    rowShift = t / kOne;
  }
  if (d.left != destinationRect.left) {
    const int64_t t = (d.left - destinationRect.left) * xstep;
    h0 = t % kOne;
    columnShift = t / kOne;
  }
  const LONG rows = d.bottom - d.top, columns = d.right - d.left;
  // The rectangle's bottom is exclusive and counted from the top: with height 100 and d.bottom 100
  // the first row written is memory row 0.
  BYTE* out = static_cast<BYTE*>(destinationPixels) + dg.stride * static_cast<size_t>(dg.height - d.bottom) +
              Bpp * static_cast<size_t>(d.left);
  const auto* in = static_cast<const BYTE*>(sourcePixels);
  const int64_t firstRow = sg.height - s.bottom + rowShift, firstColumn = s.left + columnShift;
  // Rows and columns past the picture are read with weight 0 only; the
  // reads stay on the last row and column.
  const int64_t lastRow = sg.height - 1, lastColumn = sg.width - 1;
  if (firstRow > lastRow || firstColumn > lastColumn) return false;
  // A step of one pixel on both axes needs no mixing: the clipped offsets are whole pixels, so v
  // and h0 are 0.
  if (xstep == kOne && ystep == kOne) {
    const BYTE* from = in + sg.stride * static_cast<size_t>(firstRow) + Bpp * static_cast<size_t>(firstColumn);
    const size_t rowBytes = Bpp * static_cast<size_t>(std::min<int64_t>(columns, sg.width - firstColumn));
    const LONG copyRows = static_cast<LONG>(std::min<int64_t>(rows, sg.height - firstRow));
    // One block copy carries the row padding along, so it needs full rows from column 0 in both
    // pictures and equal strides; otherwise the destination's neighbouring pixels would be
    // overwritten.
    if (d.left == 0 && firstColumn == 0 && columns == dg.width && dg.stride == sg.stride) {
      Timed t(timing, 0);
      CopyMemoryByMethod(out, from, sg.stride * static_cast<size_t>(copyRows));
    } else {
      Timed t(timing, 1);
      for (LONG i = 0; i < copyRows; ++i) CopyMemoryFast(out + dg.stride * i, from + sg.stride * i, rowBytes);
    }
    return true;
  }
  // Lives to the end of the function, so building the tables is timed together with the rows.
  Timed t(timing, 2);
  // Per column: the left and right source pixels and the fraction, shared by
  // every row.
  std::vector<int32_t> left(static_cast<size_t>(columns)), right(static_cast<size_t>(columns));
  std::vector<int32_t> fraction(static_cast<size_t>(columns));
  {
    int64_t column = firstColumn, b = h0;
    for (LONG j = 0; j < columns; ++j) {
      const int64_t c = std::min(column, lastColumn);
      left[j] = static_cast<int32_t>(Bpp * c);
      right[j] = static_cast<int32_t>(Bpp * std::min(column + 1, lastColumn));
      fraction[j] = static_cast<int32_t>(b);
      b += xstep;
      // A fraction of exactly 65536 stays on the current column and means its right neighbour in
      // full. For 3 columns to 5, the last pixel is column 1 with fraction 65536, which is column
      // 2 without stepping past it.
      if (b > kOne) {
        const int64_t n = (b - 1) >> 16;
        column += n;
        b -= n * kOne;
      }
    }
  }
  // Each row blends its two source rows once over the columns it reads
  // (the vertical step of the formula, exact in 32 bits), then each target
  // pixel mixes its left and right blended samples.
  const size_t spanFirst = static_cast<size_t>(left[0]);
  // right does not decrease, so its last entry bounds every read. The span is fixed before
  // ColumnWeights moves left offsets, which go no further than their right pixel and so stay
  // inside it.
  const size_t spanEnd = static_cast<size_t>(right[columns - 1]) + Bpp;
  // The SSE2 rows (24 bits) give the plain rows' bytes.
  const bool sse2 = Bpp == 3 && StretchUsesSSE2();
  std::vector<ColumnWeight> weights;
  std::vector<BYTE> blended8;
  std::vector<int32_t> blended;
  LONG fast = 0;
  if (sse2) {
    weights = ColumnWeights(left.data(), right.data(), fraction.data(), columns);
    // The 16 spare bytes let the 8-byte loads at the right edge stay inside the buffer.
    blended8.assign(spanEnd + 16, 0);
    // The output goes straight into the destination, where the last pixel's fourth byte could hit
    // a pixel outside the rectangle or the next row; hence no room after.
    fast = VectorColumns(left.data(), columns, blended8.size(), false);
  } else {
    blended.assign(spanEnd, 0);
  }
  int64_t row = firstRow;
  for (LONG i = 0; i < rows; ++i) {
    const BYTE* p = in + sg.stride * static_cast<size_t>(std::min(row, lastRow));
    const BYTE* q = in + sg.stride * static_cast<size_t>(std::min(row + 1, lastRow));
    BYTE* o = out + dg.stride * static_cast<size_t>(i);
    if (sse2) {
      StretchRow24Sse2(o, p, q, v, blended8.data(), spanFirst, spanEnd, left.data(), weights.data(), columns, fast);
    } else {
      const int32_t vv = static_cast<int32_t>(v), nv = static_cast<int32_t>(kOne - v);
      int32_t* bl = blended.data();
      // This equals p + floor((q - p) × v / 65536), the form BlendRows uses: p = 10, q = 9, v = 1
      // gives 655359 >> 16 = 9 there and here.
      for (size_t k = spanFirst; k < spanEnd; ++k) bl[k] = ((p[k] * nv + q[k] * vv) >> 16) & 255;
      for (LONG j = 0; j < columns; ++j) {
        const int32_t b = fraction[j], nb = static_cast<int32_t>(kOne) - b;
        const int32_t* l = bl + left[j];
        const int32_t* r = bl + right[j];
        for (int k = 0; k < Bpp; ++k) o[Bpp * j + k] = static_cast<BYTE>((nb * l[k] + b * r[k]) >> 16);
      }
    }
    v += ystep;
    // The same carry as for the columns: v may stay at 65536, which takes the upper row q in full.
    if (v > kOne) {
      const int64_t n = (v - 1) >> 16;
      row += n;
      v -= n * kOne;
    }
  }
  return true;
}

}  // namespace

// The linear mode has no case of its own: it shares the default with values that are not listed.
int CvInterpolation(int ipl) {
  switch (ipl) {
    case IPL_INTER_NN: return cv::INTER_NEAREST;
    case IPL_INTER_CUBIC: return cv::INTER_CUBIC;
    case IPL_INTER_SUPER: return cv::INTER_AREA;
    default: return cv::INTER_LINEAR;
  }
}

CStopWatch* GetVekStretchStopWatch(int index) { return index >= 0 && index < 3 ? &g_stopWatches[index] : nullptr; }

// Returns 0 when the input is refused and 1 otherwise, even if the area lies outside the picture
// and nothing is drawn. The caller must provide room behind the destination header for the 24-bit
// image, as the size of that memory cannot be checked here.
int StretchLpbiTo24(const BITMAPINFOHEADER* source, BITMAPINFOHEADER* destination, LONG x, LONG y, LONG width,
                    LONG height) {
  if (!source || source->biSize != LPBI_HEADER_SIZE || source->biCompression == BI_RLE8 ||
      source->biCompression == BI_RLE4 || width == 0 || height == 0)
    return 0;
  if (!destination || width < 0 || height < 0 || destination->biWidth <= 0 || destination->biHeight <= 0) return 0;
  const BYTE* sourcePixels = reinterpret_cast<const BYTE*>(source) + LPBI_HEADER_SIZE;
  // Declared outside the branch because sourcePixels points into it until the last row is read.
  std::vector<BYTE> converted;
  LpbiGeometry sg;
  if (source->biBitCount != 24 && source->biBitCount != 32) {
    // Other depths are read through a 24-bit copy.
    BITMAPINFOHEADER temporary = *source;
    // Width and height are kept as they are, so the copy has the source's row order; the fields
    // describing depth, palette and size are replaced to fit 24 bits.
    temporary.biPlanes = 1;
    temporary.biBitCount = 24;
    temporary.biCompression = BI_RGB;
    temporary.biClrUsed = 0;
    temporary.biClrImportant = 0;
    temporary.biSizeImage = 0;
    if (!GetLpbiGeometry(&temporary, &sg)) return 0;
    temporary.biSizeImage = static_cast<DWORD>(sg.imageBytes);
    converted.resize(sg.imageBytes);
    const BYTE* pixels = reinterpret_cast<const BYTE*>(source) + LPBI_HEADER_SIZE + GetLpbiTableBytes(source);
    if (!ConvertLpbiViaGdi(&temporary, converted.data(), source, pixels)) return 0;
    sourcePixels = converted.data();
  } else if (!GetLpbiGeometry(source, &sg)) {
    return 0;
  }
  const size_t bpp = static_cast<size_t>(sg.bitCount / 8);

  const uint64_t stride = LpbiStride(destination->biWidth, 24);
  const uint64_t image = stride * static_cast<uint64_t>(destination->biHeight);
  // Tested before the header is rewritten, so a refused call leaves the destination as it was.
  if (image > LPBI_MAX_BLOCK) return 0;
  destination->biSize = LPBI_HEADER_SIZE;
  destination->biPlanes = 1;
  destination->biBitCount = 24;
  destination->biCompression = BI_RGB;
  destination->biClrUsed = 0;
  destination->biClrImportant = 0;
  destination->biSizeImage = static_cast<DWORD>(image);

  const int64_t xstep = static_cast<int64_t>(sg.width) * kOne / width;
  const int64_t ystep = static_cast<int64_t>(sg.height) * kOne / height;
  const LONG column0 = std::max<LONG>(x, 0);
  // y counts from the top but rows are written from the bottom: height 100, y 10 and an area 30
  // high start at memory row 60.
  const int64_t row0 = std::max<int64_t>(static_cast<int64_t>(destination->biHeight) - y - height, 0);
  // The area as far as it lies inside the destination.
  const LONG columns = static_cast<LONG>(std::min<int64_t>(width, static_cast<int64_t>(destination->biWidth) - column0));
  const LONG rows = static_cast<LONG>(std::min<int64_t>(height, destination->biHeight - row0));
  // The destination header has already been rewritten at this point, although no pixel is.
  if (columns <= 0 || rows <= 0) return 1;
  BYTE* bottom = reinterpret_cast<BYTE*>(destination) + LPBI_HEADER_SIZE + stride * row0 + 3 * size_t(column0);
  const size_t rowBytes = 3 * static_cast<size_t>(columns);

  if (xstep == kOne && ystep == kOne) {
    const LONG copyRows = std::min(rows, sg.height);
    const LONG copyColumns = std::min(columns, sg.width);
    for (LONG i = 0; i < copyRows; ++i) {
      const BYTE* from = RowFromBottom(sourcePixels, sg, i);
      BYTE* to = bottom + stride * i;
      if (bpp == 3) {
        CopyMemoryFast(to, from, 3 * size_t(copyColumns));
      } else {
        // Takes the first three bytes of each 32-bit pixel and drops the fourth.
        for (LONG j = 0; j < copyColumns; ++j) std::memcpy(to + 3 * j, from + 4 * j, 3);
      }
    }
    return 1;
  }
  // Target pixel j takes source pixel min(floor((j + 1) × xstep / 65536), width - 1).
  std::vector<uint32_t> offsets(static_cast<size_t>(columns));
  // From 4 columns to 8 the step is 32768 and the columns are 0, 1, 1, 2, 2, 3, 3, 3. The last
  // would be 4 without the limit.
  for (LONG j = 0; j < columns; ++j)
    offsets[j] = static_cast<uint32_t>(bpp * std::min<int64_t>(((j + 1) * xstep) >> 16, sg.width - 1));
  StretchRows(ystep, rows, sg.height, rowBytes, bottom, static_cast<size_t>(stride),
              [&](int64_t sourceRow, BYTE* target) {
                // Finds the row for either row order, which is why this stretcher accepts top-down
                // sources.
                const BYTE* from = RowFromBottom(sourcePixels, sg, sourceRow);
                const uint32_t* o = offsets.data();
                for (LONG j = 0; j < columns; ++j, target += 3) {
                  const BYTE* p = from + o[j];
                  target[0] = p[0];
                  target[1] = p[1];
                  target[2] = p[2];
                }
              });
  return 1;
}

// Pixels are copied unmixed, so the values may be palette indices as well as mask levels. Both
// pictures must be bottom-up.
bool StretchLpbi8(BITMAPINFOHEADER* destination, void* destinationPixels, const RECT destinationRect,
                  const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect) {
  LpbiGeometry dg, sg;
  if (!destinationPixels || !sourcePixels || !GetLpbiGeometryOf(destination, 8, &dg) ||
      !GetLpbiGeometryOf(source, 8, &sg) || dg.topDown || sg.topDown)
    return false;
  RECT s, d;
  if (!IntersectLpbiRects(sourceRect, LpbiPictureRect(sg), &s)) return false;
  const int64_t dw = destinationRect.right - destinationRect.left, dh = destinationRect.bottom - destinationRect.top;
  if (dw <= 0 || dh <= 0) return false;
  const int64_t xstep = (static_cast<int64_t>(s.right - s.left) << 16) / dw;
  const int64_t ystep = (static_cast<int64_t>(s.bottom - s.top) << 16) / dh;
  if (!IntersectLpbiRects(destinationRect, LpbiPictureRect(dg), &d)) return false;
  int64_t column = s.left, row = sg.height - s.bottom;
  // Only whole source pixels are skipped for a clipped edge; the fraction is dropped, so the
  // column table restarts at a pixel boundary.
  if (d.left != destinationRect.left) column += (d.left - destinationRect.left) * xstep / kOne;
  if (d.bottom != destinationRect.bottom) row += (destinationRect.bottom - d.bottom) * ystep / kOne;
  if (column >= sg.width || row >= sg.height) return false;
  const LONG rows = d.bottom - d.top, columns = d.right - d.left;
  BYTE* bottom = static_cast<BYTE*>(destinationPixels) + dg.stride * static_cast<size_t>(dg.height - d.bottom) + d.left;
  const auto* in = static_cast<const BYTE*>(sourcePixels);
  if (xstep == kOne && ystep == kOne) {
    const LONG copyRows = static_cast<LONG>(std::min<int64_t>(rows, sg.height - row));
    const size_t bytes = static_cast<size_t>(std::min<int64_t>(columns, sg.width - column));
    for (LONG i = 0; i < copyRows; ++i)
      CopyMemoryFast(bottom + dg.stride * i, in + sg.stride * static_cast<size_t>(row + i) + column, bytes);
    return true;
  }
  // Target pixel j takes source pixel ceil((j + 1) × xstep / 65536) - 1 past the start.
  std::vector<uint32_t> offsets(static_cast<size_t>(columns));
  for (LONG j = 0; j < columns; ++j) {
    // Rounding up makes 4 columns to 8 pick 0, 0, 1, 1, 2, 2, 3, 3, unlike the floor in
    // StretchLpbiTo24. A step that rounds down to 0 gives -1 here, which the next line lifts to 0.
    const int64_t step = ((j + 1) * xstep + kOne - 1) / kOne - 1;
    offsets[j] = static_cast<uint32_t>(std::min<int64_t>(column + std::max<int64_t>(step, 0), sg.width - 1));
  }
  // The row limit counts from the start row, since the reader adds row back to each index.
  StretchRows(ystep, rows, sg.height - row, static_cast<size_t>(columns), bottom, dg.stride,
              [&](int64_t sourceRow, BYTE* target) {
                const BYTE* from = in + sg.stride * static_cast<size_t>(row + sourceRow);
                for (LONG j = 0; j < columns; ++j) target[j] = from[offsets[j]];
              });
  return true;
}

bool VekStretch2(BITMAPINFOHEADER* destination, void* destinationPixels, const RECT destinationRect,
                 const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect, int timing) {
  return BilinearStretch<3>(destination, destinationPixels, destinationRect, source, sourcePixels, sourceRect, timing);
}

// Bytes are mixed as levels, which suits a mask and not palette indices. This depth takes the
// plain loops whatever the processor offers.
bool VekStretch2Mono(BITMAPINFOHEADER* destination, void* destinationPixels, const RECT destinationRect,
                     const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect, int timing) {
  return BilinearStretch<1>(destination, destinationPixels, destinationRect, source, sourcePixels, sourceRect, timing);
}

bool VekStretch2ColorAndAlpha(BITMAPINFOHEADER* destinationColor, BITMAPINFOHEADER* destinationAlpha,
                              const BITMAPINFOHEADER* sourceColor, const BITMAPINFOHEADER* sourceAlpha,
                              const RECT destinationRect, const RECT sourceRect, int timing) {
  if (!destinationColor || !sourceColor) return false;
  const bool ok = VekStretch2(destinationColor, GetLpbiPixels(destinationColor), destinationRect, sourceColor,
                              GetLpbiPixels(const_cast<BITMAPINFOHEADER*>(sourceColor)), sourceRect, timing);
  // Alpha is stretched even when the colour failed, and its own failure is not reported.
  if (destinationAlpha && sourceAlpha)
    VekStretch2Mono(destinationAlpha, GetLpbiPixels(destinationAlpha), destinationRect, sourceAlpha,
                    GetLpbiPixels(const_cast<BITMAPINFOHEADER*>(sourceAlpha)), sourceRect, timing);
  return ok;
}

// Unlike StretchLpbiTo24, this expects a finished 24-bit bottom-up destination header and leaves
// it unchanged. The source may have either row order.
int ResampleLpbi24(const BITMAPINFOHEADER* source, const void* sourcePixels, BITMAPINFOHEADER* destination,
                   void* destinationPixels, LONG x, LONG y, LONG width, LONG height) {
  if (!source || source->biSize != LPBI_HEADER_SIZE || source->biCompression == BI_RLE8 ||
      source->biCompression == BI_RLE4 || width == 0 || height == 0)
    return 0;
  // Other depths return 1 with no pixel written, so 1 does not mean that the area was filled.
  if (source->biBitCount != 24) return 1;
  LpbiGeometry sg, dg;
  if (!sourcePixels || !destinationPixels || width < 0 || height < 0 || !GetLpbiGeometry(source, &sg) ||
      !GetLpbiGeometryOf(destination, 24, &dg) || dg.topDown)
    return 0;
  const int64_t xstep = static_cast<int64_t>(sg.width) * kOne / width;
  const int64_t ystep = static_cast<int64_t>(sg.height) * kOne / height;
  const LONG column0 = std::max<LONG>(x, 0);
  const int64_t row0 = std::max<int64_t>(static_cast<int64_t>(dg.height) - y - height, 0);
  const LONG columns = static_cast<LONG>(std::min<int64_t>(width, dg.width - column0));
  const LONG rows = static_cast<LONG>(std::min<int64_t>(height, dg.height - row0));
  if (columns <= 0 || rows <= 0) return 1;
  BYTE* bottom = static_cast<BYTE*>(destinationPixels) + dg.stride * static_cast<size_t>(row0) + 3 * size_t(column0);
  const auto* in = static_cast<const BYTE*>(sourcePixels);
  const size_t rowBytes = 3 * static_cast<size_t>(columns);
  if (xstep == kOne && ystep == kOne) {
    for (LONG i = 0; i < std::min(rows, sg.height); ++i)
      CopyMemoryFast(bottom + dg.stride * i, RowFromBottom(in, sg, i), 3 * size_t(std::min(columns, sg.width)));
    return 1;
  }
  // The horizontal walk is the same on every row: left and right sample and
  // fraction per output pixel.
  std::vector<int32_t> left(static_cast<size_t>(columns)), right(static_cast<size_t>(columns));
  std::vector<int32_t> fraction(static_cast<size_t>(columns));
  {
    int64_t l = 0, r = 0, c = 0;
    for (LONG j = 0; j < columns; ++j) {
      // The step is added before the first pixel is recorded, so the walk starts one step in. With
      // 4 columns to 8 the positions are 0, 0, 0.5, 1, 1.5, 2, 2.5 and 3; until the first carry,
      // left and right are both column 0.
      const int64_t f = c + xstep;
      if (f <= kOne) {
        c = f;
      } else {
        const int64_t n = (f - 1) >> 16;
        r += n;
        l = r - 1;
        c = f - n * kOne;
      }
      left[j] = static_cast<int32_t>(3 * std::min<int64_t>(l, sg.width - 1));
      right[j] = static_cast<int32_t>(3 * std::min<int64_t>(r, sg.width - 1));
      fraction[j] = static_cast<int32_t>(c);
    }
  }
  // o is the weight of the upper source row for the target row being made, current the lower
  // source row; both are moved on after use.
  int64_t o = 0, current = 0;
  const int64_t lastRow = sg.height - 1;
  bool duplicate = false;
  // The SSE2 rows interpolate each source row horizontally once and keep it
  // while the rows that blend it are made; the results are the plain path's.
  const bool sse2 = StretchUsesSSE2();
  std::vector<ColumnWeight> weights;
  const size_t sourceBytes = 3 * static_cast<size_t>(sg.width);
  std::vector<BYTE> rowA, rowB;
  // Source row numbers held in rowA and rowB; -1 matches no row, so the first use fills both.
  int64_t haveA = -1, haveB = -1;
  LONG fast = 0;
  if (sse2) {
    weights = ColumnWeights(left.data(), right.data(), fraction.data(), columns);
    // Loads come directly from the source row here, so the last columns are left to the byte loop.
    // The row buffers have 16 spare bytes, which take the extra byte of the final store.
    fast = VectorColumns(left.data(), columns, sourceBytes, true);
    rowA.assign(rowBytes + 16, 0);
    rowB.assign(rowBytes + 16, 0);
  }
  auto horizontal = [&](int64_t r, std::vector<BYTE>& into) {
    HorizontalRow24Sse2(into.data(), RowFromBottom(in, sg, r), left.data(), weights.data(), columns, fast);
  };
  for (LONG i = 0; i < rows; ++i) {
    int64_t w = o + ystep;
    BYTE* target = bottom + dg.stride * static_cast<size_t>(i);
    if (i == 0 || w >= kOne) {
      const int64_t ra = std::min(current, lastRow), rb = std::min(current + 1, lastRow);
      if (sse2) {
        if (haveA != ra) {
          // When moving up one source row, the old upper row becomes the lower one. Swapping the
          // buffers saves interpolating it again.
          if (haveB == ra) std::swap(rowA, rowB), std::swap(haveA, haveB);
          else horizontal(ra, rowA), haveA = ra;
        }
        if (haveB != rb) horizontal(rb, rowB), haveB = rb;
        // Writes exactly rowBytes into the destination; the spare bytes stay in the row buffers.
        BlendRows(target, rowA.data(), rowB.data(), o, rowBytes);
      } else {
        const BYTE* a = RowFromBottom(in, sg, ra);
        const BYTE* b = RowFromBottom(in, sg, rb);
        for (LONG j = 0; j < columns; ++j) {
          const int32_t c = fraction[j];
          for (int k = 0; k < 3; ++k) {
            // Horizontal first, then vertical, in the order of the SSE2 rows. Each step rounds
            // down, so the reverse order could change the last bit.
            const int32_t ha = a[left[j] + k] + (((a[right[j] + k] - a[left[j] + k]) * c) >> 16);
            const int32_t hb = b[left[j] + k] + (((b[right[j] + k] - b[left[j] + k]) * c) >> 16);
            target[3 * j + k] = static_cast<BYTE>(ha + (((hb - ha) * static_cast<int32_t>(o)) >> 16));
          }
        }
      }
      // The row below was a copy and is now replaced by its average with this one. This has to
      // happen before the copy further down can overwrite the target.
      if (duplicate) {
        BYTE* previous = target - dg.stride;
        if (sse2) AverageInto(previous, target, rowBytes);
        else
          for (size_t k = 0; k < rowBytes; ++k) previous[k] = static_cast<BYTE>((target[k] + previous[k]) >> 1);
        duplicate = false;
      }
      if (w > kOne) {
        const int64_t n = (w - 1) >> 16;
        current += n;
        w -= n * kOne;
      }
    }
    // Also applies to a row just blended, if the carry left w below one pixel. With ystep 32768,
    // row 2 becomes a copy of row 1 (position 0.5), and row 3 (position 1.5) then averages it to
    // 1. A copy in the last row has no successor and stays as it is.
    if (i > 0 && w < kOne) {
      CopyMemoryFast(target, target - dg.stride, rowBytes);
      duplicate = true;
    }
    o = w;
  }
  return 1;
}

bool ResizeLpbiIpl(BITMAPINFOHEADER* destination, void* destinationPixels, const BITMAPINFOHEADER* source,
                   const void* sourcePixels, int interpolation) {
  LpbiGeometry dg, sg;
  if (!destinationPixels || !sourcePixels || !GetLpbiGeometry(destination, &dg) || !GetLpbiGeometry(source, &sg))
    return false;
  // The copy is tried before the depths are compared; if it fails, the call goes on to the resize
  // checks.
  if (dg.width == sg.width && dg.height == sg.height &&
      CopyBitmap(destination, destinationPixels, POINT{0, 0}, source, sourcePixels, RECT{0, 0, sg.width, sg.height}))
    return true;
  if (dg.bitCount != sg.bitCount || (sg.bitCount != 8 && sg.bitCount != 24 && sg.bitCount != 32)) return false;
  // Area averaging is kept for pictures that do not grow on either axis; one growing side is
  // enough to switch to cubic.
  if (interpolation == IPL_INTER_SUPER && (sg.width < dg.width || sg.height < dg.height)) interpolation = IPL_INTER_CUBIC;
  const int type = CV_8UC(sg.bitCount / 8);
  const cv::Mat in(sg.height, sg.width, type, const_cast<void*>(sourcePixels), sg.stride);
  // Wraps the caller's memory. Size and type already match what cv::resize is asked for, so it
  // writes in place and does not allocate a new image.
  cv::Mat out(dg.height, dg.width, type, destinationPixels, dg.stride);
  try {
    if (dg.topDown == sg.topDown) {
      cv::resize(in, out, out.size(), 0, 0, CvInterpolation(interpolation));
    } else {
      cv::Mat flipped;
      // The row orders differ, so the source is turned over into a temporary image, leaving the
      // caller's pixels unchanged.
      cv::flip(in, flipped, 0);
      cv::resize(flipped, out, out.size(), 0, 0, CvInterpolation(interpolation));
    }
  } catch (const cv::Exception&) {
    // OpenCV reports errors by exception; they are turned into a plain false here and do not reach
    // the caller.
    return false;
  }
  return true;
}

bool ShouldSuperSample(SIZE destination, SIZE source) {
  // Bit 4 of the engine flags: super-sampling.
  if (!(InitialSettings.veFlags & 4)) return false;
  // For a 320 × 240 destination, 640 × 480 qualifies and 640 × 479 does not. The 64-bit factor
  // keeps the doubling from overflowing.
  return source.cx >= 2 * static_cast<int64_t>(destination.cx) && source.cy >= 2 * static_cast<int64_t>(destination.cy);
}
