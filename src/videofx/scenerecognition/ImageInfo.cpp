/*
 * Turns a packed DIB into colour histograms and dark-region tests, and sets result bits for a
 * scene cut, a black frame and dark borders. Analyse first describes the frame's layout, then runs
 * the requested tests. The cut path goes from histograms through differences against the previous
 * object to a threshold drawn from the recent history. The region tests sample rectangles laid out
 * from the frame size while geometryPending is set. That field links the two paths: a new object
 * lays out its rectangles and withholds any cut decision until Reset or Assign clears it.
 */
#include "videofx/scenerecognition/ImageInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/win/WinTypes.h"

namespace {

// The counting code reads each of these codes with one byte order: first luma, U, second luma, V.
constexpr DWORD kPacked422Codes[] = {MAKEFOURCC('Y', 'U', 'Y', '2'), MAKEFOURCC('V', '4', '2', '2'),
                                     MAKEFOURCC('Y', 'U', 'N', 'V'), MAKEFOURCC('Y', 'U', 'Y', 'V')};

// The 4:2:2 luma limit per pixel from the dark level (the RGB tests use the
// level itself); the black test allows one more than the border test.
int32_t LumaLimit(float darkLevel, int32_t extra) {
  // Scales an RGB level to the studio luma range and leaves the offset of black (16) to `extra`.
  // For the level 5: (5 * 220 + 128) >> 8 = 4, so the limit is 21 with extra 17 and 20 with extra
  // 16.
  return ((static_cast<int32_t>(darkLevel) * 220 + 128) >> 8) + extra;
}

// Variance of the samples so far; 0 while it cannot be positive.
double Variance(double count, double sum, double sumSquares) {
  // One sample has no spread, and the divisor count * (count - 1) would be 0.
  if (count < 2) return 0;
  // The sample variance from running sums, so no samples need keeping. For 0 and 10: 2 * 100 - 10
  // * 10 = 100, divided by 2 * 1 gives 50. Rounding can push the numerator of equal samples
  // slightly below 0, hence the test that follows.
  double numerator = count * sumSquares - sum * sum;
  return numerator > 0 ? numerator / (count * (count - 1)) : 0;
}

}  // namespace

// Reads header fields only and does not check the size of the buffer. A null frame gives the
// default description; an unmeasured format still gets its pixels, width and height, but keeps the
// format Other and a stride of 0.
ImageInfoFrame DescribeImageInfoFrame(BITMAPINFOHEADER* frame) {
  ImageInfoFrame out;
  if (!frame) return out;
  if (frame->biSize == 0) frame->biSize = sizeof(BITMAPINFOHEADER);
  size_t offset = frame->biSize;
  // Between header and pixels lie either three 4-byte colour masks or a colour table of 4-byte
  // entries.
  offset += frame->biCompression == BI_BITFIELDS ? 12 : static_cast<size_t>(frame->biClrUsed) * 4;
  out.pixels = reinterpret_cast<const uint8_t*>(frame) + offset;
  out.width = frame->biWidth;
  out.height = frame->biHeight;
  if (frame->biCompression == BI_RGB && frame->biBitCount == 24) {
    out.format = ImageInfoFormat::Rgb24;
    // DIB rows are padded to 4 bytes. A width of 5 needs 15 bytes: (120 + 31) / 8 = 18, rounded
    // down to a multiple of 4 gives 16.
    out.stride = ((std::max<int32_t>(out.width, 0) * 24 + 31) / 8) & ~3;
  } else if (std::find(std::begin(kPacked422Codes), std::end(kPacked422Codes), frame->biCompression) !=
             std::end(kPacked422Codes)) {
    out.format = ImageInfoFormat::Packed422;
    out.stride = (2 * out.width + 3) & ~3;
  }
  return out;
}

CImageInfo::CImageInfo() {
  Reset();
  // The seeded histories stand in for frames not seen yet: an average of 10 makes the first cut
  // threshold 20.
  std::fill(std::begin(diffRed), std::end(diffRed), 10);
  std::fill(std::begin(diffGreen), std::end(diffGreen), 10);
  std::fill(std::begin(diffBlue), std::end(diffBlue), 10);
  std::fill(std::begin(meanDiff), std::end(meanDiff), 10);
  // Must follow Reset, which clears the field; otherwise a new object would never lay out its
  // rectangles.
  geometryPending = 1;
  std::fill(std::begin(blockRects), std::end(blockRects), ImageRect{});
  std::fill(std::begin(borderRects), std::end(borderRects), ImageRect{});
  darkLevel = 5.0f;
}

void CImageInfo::Reset() {
  std::memset(histogramRed, 0, sizeof(histogramRed));
  std::memset(histogramGreen, 0, sizeof(histogramGreen));
  std::memset(histogramBlue, 0, sizeof(histogramBlue));
  pixelCount = 0;
  resultFlags = 0;
  changedRed = changedGreen = changedBlue = 0;
  // From here on the rectangles keep the size of the frame they were laid out for, and DecideCut
  // may report cuts.
  geometryPending = 0;
}

// Carries over what the next comparison and the region tests read. Unlike operator=, it leaves the
// target's difference histories and results alone.
void CImageInfo::Assign(const CImageInfo& other) {
  pixelCount = other.pixelCount;
  std::memcpy(histogramRed, other.histogramRed, sizeof(histogramRed));
  std::memcpy(histogramGreen, other.histogramGreen, sizeof(histogramGreen));
  std::memcpy(histogramBlue, other.histogramBlue, sizeof(histogramBlue));
  std::copy(std::begin(other.blockRects), std::end(other.blockRects), blockRects);
  std::copy(std::begin(other.borderRects), std::end(other.borderRects), borderRects);
  darkLevel = other.darkLevel;
  geometryPending = 0;
}

void CImageInfo::Analyse(BITMAPINFOHEADER* frame, const CImageInfo* previous, uint32_t request) {
  if (!frame) return;
  ImageInfoFrame f = DescribeImageInfoFrame(frame);
  // Only RGB frames are counted here. For a packed 4:2:2 frame the caller builds the histograms
  // with BuildImageHistograms and passes them to AnalyseCut.
  if ((request & IMAGEINFO_CUT) && f.format == ImageInfoFormat::Rgb24 && previous) {
    BuildHistograms(f);
    CompareWithPrevious(*previous);
    DecideCut();
  }
  if (f.format == ImageInfoFormat::Other) return;
  if (request & IMAGEINFO_BLACK) {
    // The setup does not clear geometryPending, so the border test below still finds it set, and
    // the rectangles are laid out anew on each call until Reset or Assign.
    if (geometryPending) SetupBlockRects(f.width, f.height);
    if (TestBlackFrame(f)) resultFlags |= IMAGEINFO_BLACK;
  }
  if (request & IMAGEINFO_BORDERS) {
    if (geometryPending) SetupBorderRects(f.width, f.height);
    // A black frame has dark borders too, so the strips need no sampling. This relies on the black
    // test having run first.
    if ((resultFlags & IMAGEINFO_BLACK) || TestBorders(f)) resultFlags |= IMAGEINFO_BORDERS;
  }
}

namespace {

// Packed 4:2:2 pixels to RGB as the readers convert YUY2 frames to 24 bits
// (studio-range BT.601, 16-bit fixed point, each channel clamped): the luma
// and chroma terms come from tables, the clamp from a table over every sum
// the terms can make.
struct IiYuvToRgb {
  // Shifts negative sums into the table. The extremes come from blue: -277 for luma 0 with U 0,
  // and 534 for luma 255 with U 255, which give the indexes 107 and 918 of 1024.
  static constexpr int32_t kClampOffset = 384;
  int32_t luma[256];
  int32_t blueU[256], greenU[256], greenV[256], redV[256];
  uint8_t clamp[1024];
  IiYuvToRgb() {
    for (int32_t i = 0; i < 256; ++i) {
      // The factors are scaled by 65536 (76309 is about 1.164), and 32768 adds the half that makes
      // the later shift round. Luma 16 gives 32768 >> 16 = 0; luma 235 gives 16744439 >> 16 = 255.
      luma[i] = (i - 16) * 76309 + 32768;
      blueU[i] = 132201 * (i - 128);
      greenU[i] = -25674 * (i - 128);
      greenV[i] = -53278 * (i - 128);
      redV[i] = 104597 * (i - 128);
    }
    for (int32_t i = 0; i < 1024; ++i) clamp[i] = static_cast<uint8_t>(std::clamp(i - kClampOffset, 0, 255));
  }
  // The byte of a channel whose luma and chroma terms add up to `sum`.
  const uint8_t* Clamped(int32_t sum) const { return clamp + kClampOffset + (sum >> 16); }
};

const IiYuvToRgb& IiTables() {
  // Built on first use. The language makes this initialisation thread-safe, which matters because
  // histograms may be built on several threads.
  static const IiYuvToRgb tables;
  return tables;
}

// Counts of one frame in four sets of counters, which the samples take in
// turn, so that a run of equal values (a plain area) does not wait on one
// counter for every sample; they are added up at the end.
struct IiCounts {
  // Indexed by turn, then channel (0 blue, 1 green, 2 red, the byte order of a DIB pixel), then
  // value.
  uint32_t sets[4][3][256] = {};
  void AddTo(ImageHistograms* out, int32_t weight) const {
    for (int v = 0; v < 256; ++v) {
      // Overwrites the output instead of adding to it, unlike the direct counting of small frames.
      out->blue[v] = weight * static_cast<int32_t>(sets[0][0][v] + sets[1][0][v] + sets[2][0][v] + sets[3][0][v]);
      out->green[v] = weight * static_cast<int32_t>(sets[0][1][v] + sets[1][1][v] + sets[2][1][v] + sets[3][1][v]);
      out->red[v] = weight * static_cast<int32_t>(sets[0][2][v] + sets[1][2][v] + sets[2][2][v] + sets[3][2][v]);
    }
  }
};

// Increments `out` directly for a small frame, so the caller must pass zeroed histograms.
void IiCountRgb24(const ImageInfoFrame& frame, ImageHistograms* out) {
  const int32_t w = frame.width, h = frame.height;
  if (w <= 180 && h <= 144) {
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* p = frame.pixels + static_cast<size_t>(y) * frame.stride;
      for (int32_t x = 0; x < w; ++x, p += 3) {
        ++out->blue[p[0]];
        ++out->green[p[1]];
        ++out->red[p[2]];
      }
    }
    return;
  }
  // A quarter of the pixels, each counting four times.
  const int32_t rows = h / 2, columns = w / 2;
  // Takes every second pixel of every second row. At 720 × 576 that is 288 * 360 = 103680 samples,
  // and the weight 4 restores 414720, the full pixel count. With an odd width or height the last
  // column or row is dropped and the total falls a little short.
  const size_t step = 2 * static_cast<size_t>(frame.stride);
  IiCounts counts;
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* p = frame.pixels + r * step;
    int32_t c = 0;
    for (; c + 4 <= columns; c += 4, p += 24) {
      for (int k = 0; k < 4; ++k) {
        ++counts.sets[k][0][p[6 * k]];
        ++counts.sets[k][1][p[6 * k + 1]];
        ++counts.sets[k][2][p[6 * k + 2]];
      }
    }
    // The up to three columns left over all go to the first set; the sets are summed, so the
    // choice does not affect the result.
    for (; c < columns; ++c, p += 6) {
      ++counts.sets[0][0][p[0]];
      ++counts.sets[0][1][p[1]];
      ++counts.sets[0][2][p[2]];
    }
  }
  counts.AddTo(out, 4);
}

#if defined(__x86_64__)
// The answer is cached after the first call. IiCountPairsAvx2 contains AVX2 instructions and may
// run only when this returns true.
bool IiHasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// The first pixel of each of `pairs` pairs converted eight at a time in
// 32-bit lanes, with the tables' products and shifts (the saturating packs
// are the clamp), then counted. Returns the pairs counted.
__attribute__((target("avx2"))) int32_t IiCountPairsAvx2(const uint8_t* in, int32_t pairs, IiCounts* counts) {
  const __m256i low = _mm256_set1_epi32(0xFF), half = _mm256_set1_epi32(128);
  // Folds the subtraction of 16 and the rounding half into one constant, giving the same sums as
  // the luma table.
  const __m256i lumaScale = _mm256_set1_epi32(76309), lumaOffset = _mm256_set1_epi32(32768 - 16 * 76309);
  const __m256i blueU = _mm256_set1_epi32(132201), greenU = _mm256_set1_epi32(-25674);
  const __m256i greenV = _mm256_set1_epi32(-53278), redV = _mm256_set1_epi32(104597);
  alignas(32) uint8_t bytes[32];
  int32_t done = 0;
  // Each round reads 32 bytes, so it runs only while eight whole pairs remain; the caller counts
  // the rest.
  for (; done + 8 <= pairs; done += 8, in += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i luma = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(v, low), lumaScale), lumaOffset);
    const __m256i du = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 8), low), half);
    // V is the top byte of the little-endian lane, so the shift alone isolates it. The second
    // luma, in bits 16 to 23, is not used.
    const __m256i dv = _mm256_sub_epi32(_mm256_srli_epi32(v, 24), half);
    const __m256i b = _mm256_srai_epi32(_mm256_add_epi32(luma, _mm256_mullo_epi32(du, blueU)), 16);
    const __m256i g = _mm256_srai_epi32(
        _mm256_add_epi32(luma, _mm256_add_epi32(_mm256_mullo_epi32(du, greenU), _mm256_mullo_epi32(dv, greenV))), 16);
    const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(luma, _mm256_mullo_epi32(dv, redV)), 16);
    // Per 128-bit half (pairs 0-3, then 4-7): four blue, four green, four red bytes.
    _mm256_store_si256(reinterpret_cast<__m256i*>(bytes),
                       _mm256_packus_epi16(_mm256_packs_epi32(b, g), _mm256_packs_epi32(r, r)));
    for (int k = 0; k < 8; ++k) {
      // The packs work within each 128-bit half, so pairs 4 to 7 start at byte 16. Pair 5 has its
      // blue at 17, green at 21 and red at 25.
      const int at = (k >> 2) * 16 + (k & 3);
      uint32_t(*set)[256] = counts->sets[k & 3];
      ++set[0][bytes[at]];
      ++set[1][bytes[at + 4]];
      ++set[2][bytes[at + 8]];
    }
  }
  return done;
}
#endif

// A packed 4:2:2 frame counts the RGB pixels its 24-bit conversion would
// have: the same pixels, so a large frame's quarter lies on the rows that
// come first in a bottom-up picture (the last shown, every second one
// upwards) and on the first pixel of every pair.
void IiCountPacked422(const ImageInfoFrame& frame, ImageHistograms* out) {
  const IiYuvToRgb& t = IiTables();
  const int32_t w = frame.width, h = frame.height;
  if (w <= 180 && h <= 144) {
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* p = frame.pixels + static_cast<size_t>(y) * frame.stride;
      for (int32_t x = 0; x < w; ++x) {
        // Two pixels share four bytes. Pixel 3 belongs to the pair at byte 4 and has its luma at
        // offset 2 there, while U and V are at offsets 1 and 3.
        const uint8_t* pair = p + 4 * static_cast<size_t>(x / 2);
        const int32_t luma = t.luma[pair[2 * (x & 1)]];
        ++out->blue[*t.Clamped(luma + t.blueU[pair[1]])];
        ++out->green[*t.Clamped(luma + t.greenU[pair[1]] + t.greenV[pair[3]])];
        ++out->red[*t.Clamped(luma + t.redV[pair[3]])];
      }
    }
    return;
  }
  const int32_t rows = h / 2, columns = w / 2;
  IiCounts counts;
#if defined(__x86_64__)
  const bool avx2 = IiHasAvx2();
#endif
  for (int32_t r = 0; r < rows; ++r) {
    // Row 2r of a bottom-up RGB picture is row h - 1 - 2r here: with 576 rows the samples come
    // from 575, 573 and so on down to 1. Starting at row 0 would sample other pixels when the
    // height is even, and the histograms would differ from those of the RGB frame.
    const uint8_t* p = frame.pixels + static_cast<size_t>(h - 1 - 2 * r) * frame.stride;
    int32_t c = 0;
#if defined(__x86_64__)
    if (avx2) {
      c = IiCountPairsAvx2(p, columns, &counts);
      // Moves past the pairs already counted, so the loops below handle only the last seven at
      // most.
      p += 4 * static_cast<size_t>(c);
    }
#endif
    auto count = [&](int k, const uint8_t* pair) {
      const int32_t luma = t.luma[pair[0]];
      ++counts.sets[k][0][*t.Clamped(luma + t.blueU[pair[1]])];
      ++counts.sets[k][1][*t.Clamped(luma + t.greenU[pair[1]] + t.greenV[pair[3]])];
      ++counts.sets[k][2][*t.Clamped(luma + t.redV[pair[3]])];
    };
    for (; c + 4 <= columns; c += 4, p += 16) {
      for (int k = 0; k < 4; ++k) count(k, p + 4 * k);
    }
    for (; c < columns; ++c, p += 4) count(0, p);
  }
  counts.AddTo(out, 4);
}

}  // namespace

void BuildImageHistograms(const ImageInfoFrame& frame, ImageHistograms* out) {
  *out = ImageHistograms{};
  // The output is already zeroed here, which the direct counting of small frames depends on and
  // which leaves a defined result for frames without pixels.
  if (frame.width <= 0 || frame.height <= 0) return;
  if (frame.format == ImageInfoFormat::Rgb24) {
    out->pixelCount = frame.width * frame.height;
    IiCountRgb24(frame, out);
  } else if (frame.format == ImageInfoFormat::Packed422) {
    out->pixelCount = frame.width * frame.height;
    IiCountPacked422(frame, out);
  }
}

void CImageInfo::BuildHistograms(const ImageInfoFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  ImageHistograms built;
  BuildImageHistograms(frame, &built);
  // The pixel count is replaced while the bins below accumulate; without a Reset between frames
  // the two would no longer match.
  pixelCount = built.pixelCount;
  for (int v = 0; v < 256; ++v) {
    histogramRed[v] += built.red[v];
    histogramGreen[v] += built.green[v];
    histogramBlue[v] += built.blue[v];
  }
}

// Works on histograms that may come from another thread, but changes this object's histories, so
// the calls must follow frame order.
void CImageInfo::AnalyseCut(const ImageHistograms& histograms, const CImageInfo& previous) {
  if (histograms.pixelCount > 0) {
    pixelCount = histograms.pixelCount;
    for (int v = 0; v < 256; ++v) {
      histogramRed[v] += histograms.red[v];
      histogramGreen[v] += histograms.green[v];
      histogramBlue[v] += histograms.blue[v];
    }
  }
  CompareWithPrevious(previous);
  DecideCut();
}

void CImageInfo::CompareWithPrevious(const CImageInfo& previous) {
  // Guards the divisions below and keeps a frame without pixels out of the histories.
  if (pixelCount == 0) return;
  // Runs from the oldest entry down, so that no value is overwritten before it has moved on.
  for (int32_t k = kImageInfoHistory - 1; k > 0; --k) {
    diffRed[k] = diffRed[k - 1];
    diffGreen[k] = diffGreen[k - 1];
    diffBlue[k] = diffBlue[k - 1];
  }
  int64_t red = 0, green = 0, blue = 0;
  // The top bin stays out: white is where overexposed pictures of any scene meet.
  for (int32_t bin = 0; bin < 255; ++bin) {
    red += std::abs(previous.histogramRed[bin] - histogramRed[bin]);
    green += std::abs(previous.histogramGreen[bin] - histogramGreen[bin]);
    blue += std::abs(previous.histogramBlue[bin] - histogramBlue[bin]);
  }
  // A pixel that changes bins counts twice, once where it left and once where it arrived, so 50
  // rather than 100 yields a percentage. If 30 of 100 pixels move, the sum is 60 and the result
  // 30. The 64-bit sums keep the product from overflowing.
  diffRed[0] = static_cast<int32_t>(red * 50 / pixelCount);
  diffGreen[0] = static_cast<int32_t>(green * 50 / pixelCount);
  diffBlue[0] = static_cast<int32_t>(blue * 50 / pixelCount);
  meanDiff[0] = (diffRed[0] + diffGreen[0] + diffBlue[0]) / 3;
  int32_t sum = 0;
  // Entry k averages the k frames before the current one. The current difference stays out, so a
  // cut does not raise the threshold it is measured against.
  for (int32_t k = 1; k < kImageInfoHistory; ++k) {
    sum += diffRed[k] + diffGreen[k] + diffBlue[k];
    meanDiff[k] = sum / (3 * k);
  }
}

void CImageInfo::DecideCut() {
  if (geometryPending) return;
  // A cut must exceed twice the average of the six preceding differences, so steady motion raises
  // the bar. An average of 10 gives 20; an average of 3 gives 6, which the floor lifts to 15.
  const int32_t threshold = std::max(2 * meanDiff[6], kImageInfoMinCutThreshold);
  if (diffRed[0] > threshold) changedRed = 1;
  if (diffGreen[0] > threshold) changedGreen = 1;
  if (diffBlue[0] > threshold) changedBlue = 1;
  // Two of three channels must agree, so a change in one colour alone is no cut. The change flags
  // hold until Reset.
  if ((changedRed ? 1 : 0) + (changedGreen ? 1 : 0) + (changedBlue ? 1 : 0) >= 2) resultFlags |= IMAGEINFO_CUT;
}

void CImageInfo::SetupBlockRects(int32_t w, int32_t h) {
  // Four corner blocks and a tall centre block, 8 pixels in from the edges. At 320 × 240 the first
  // is (8, 8) to (88, 68) and the centre (88, 8) to (232, 232). The odd slots stay empty and are
  // not tested.
  const int32_t qw = w >> 2, qh = h >> 2;
  std::fill(std::begin(blockRects), std::end(blockRects), ImageRect{});
  blockRects[0] = {8, 8, qw + 8, qh + 8};
  blockRects[2] = {w - qw - 8, 8, w - 8, qh + 8};
  blockRects[4] = {qw + 8, 8, 3 * qw - 8, 4 * qh - 8};
  blockRects[6] = {8, h - qh - 8, qw + 8, h - 8};
  blockRects[8] = {w - qw - 8, h - qh - 8, w - 8, h - 8};
}

void CImageInfo::SetupBorderRects(int32_t w, int32_t h) {
  // Six evenly spaced strips at the top (0 to 5) and six at the bottom (6 to 11). At 720 × 576: s
  // = 120, a = 60, q = 30, so the first strip spans x 30 to 90 and y 9 to 37, and its bottom
  // counterpart y 538 to 566.
  const int32_t s = w / 6, a = s / 2, q = a / 2;
  const int32_t top = static_cast<int32_t>(h * 0.017);
  const int32_t depth = static_cast<int32_t>(h * 0.05);
  const int32_t bottom = static_cast<int32_t>(h - h * 0.017);
  for (int32_t k = 1; k <= 6; ++k) {
    borderRects[k - 1] = {k * s - q - a, top, k * s - q, top + depth};
    borderRects[k + 5] = {k * s - q - a, bottom - depth, k * s - q, bottom};
  }
}

bool CImageInfo::TestBlackFrame(const ImageInfoFrame& frame) const {
  for (int32_t slot : {0, 2, 4, 6, 8}) {
    if (!IsRegionDarkAndUniform(blockRects[slot], frame)) return false;
  }
  return true;
}

bool CImageInfo::TestBorders(const ImageInfoFrame& frame) const {
  // A group is dark when five of its six strips are; one bright strip (a
  // station logo, a subtitle) is allowed.
  auto groupDark = [&](int32_t first) {
    // Six strips always reach either five dark or two bright ones, so the loop can stop at
    // whichever comes first.
    int32_t dark = 0, bright = 0;
    for (int32_t i = first; i < first + 6; ++i) {
      if (IsRegionDark(borderRects[i], frame)) {
        if (++dark == 5) return true;
      } else if (++bright == 2) {
        return false;
      }
    }
    return dark >= 5;
  };
  return groupDark(0) && groupDark(6);
}

bool CImageInfo::IsRegionDarkAndUniform(const ImageRect& rect, const ImageInfoFrame& frame) const {
  const int32_t w = frame.width, h = frame.height;
  // Sampling every second pixel in both directions gives about a quarter of the area. The loops
  // include both end coordinates and so take slightly more samples: an 80 × 60 block expects 1200
  // and takes 41 * 31 = 1271.
  const double expected = static_cast<double>((rect.x1 - rect.x0) * (rect.y1 - rect.y0) / 4);
  double count = 0, sum = 0, sumSquares = 0;
  auto add = [&](double sample) {
    count += 1;
    sum += sample;
    sumSquares += sample * sample;
  };
  if (frame.format == ImageInfoFormat::Rgb24) {
    // Picture coordinates count from the top and RGB rows from the bottom, so y1 gives the first
    // row.
    const int32_t firstRow = h - rect.y1, lastRow = h - rect.y0;
    if (firstRow > lastRow) return true;
    const double limit = darkLevel * expected;
    for (int32_t row = firstRow; row <= lastRow; row += 2) {
      if (row < 0 || row >= h) continue;  // a region beyond a small frame's edge has nothing to sample
      const uint8_t* line = frame.pixels + static_cast<size_t>(row) * frame.stride;
      for (int32_t x = rect.x0; x <= rect.x1 && x < w; x += 2) {
        if (x < 0) continue;
        const uint8_t* p = line + 3 * static_cast<size_t>(x);
        // Luma weights for blue, green and red, in the pixel's byte order.
        add(0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]);
        // Samples are never negative, so once the sum passes the limit the region cannot become
        // dark again.
        if (sum > limit) return false;
      }
    }
  } else if (frame.format == ImageInfoFormat::Packed422) {
    if (rect.y0 > rect.y1) return true;
    const double limit = LumaLimit(darkLevel, 17) * expected;
    for (int32_t y = rect.y0; y <= rect.y1; y += 2) {
      if (y < 0 || y >= h) continue;
      const uint8_t* line = frame.pixels + static_cast<size_t>(y) * frame.stride;
      for (int32_t x = rect.x0; x <= rect.x1 && x < w; x += 2) {
        if (x < 0) continue;
        add(line[2 * static_cast<size_t>(x)]);
        if (sum > limit) return false;
      }
    }
  } else {
    return false;
  }
  // Darkness alone is not enough: faint detail on a dark picture fails here. A region without
  // samples has variance 0 and passes.
  return Variance(count, sum, sumSquares) <= kImageInfoMaxBlackVariance;
}

bool CImageInfo::IsRegionDark(const ImageRect& rect, const ImageInfoFrame& frame) const {
  const int32_t w = frame.width, h = frame.height;
  const int32_t x0 = std::max(rect.x0, 0), x1 = std::min(rect.x1, w);
  // Taken from the unclipped rectangle, so a strip cut off by the frame edge is held to the limit
  // of its full size.
  const double area = static_cast<double>(rect.x1 - rect.x0) * (rect.y1 - rect.y0);
  double sum = 0;
  if (frame.format == ImageInfoFormat::Rgb24) {
    // Compares the plain sum of the three channels, hence the factor 3. A strip of 60 × 28 pixels
    // at level 5 may sum to 1680 * 15 = 25200. Unlike the black test, this one reads every pixel
    // and excludes the end coordinates.
    const double limit = area * 3 * darkLevel;
    for (int32_t row = std::max(h - rect.y1, 0); row < h - rect.y0 && row < h; ++row) {
      const uint8_t* p = frame.pixels + static_cast<size_t>(row) * frame.stride + 3 * static_cast<size_t>(x0);
      for (int32_t x = x0; x < x1; ++x, p += 3) {
        sum += p[0] + p[1] + p[2];
        if (sum > limit) return false;
      }
    }
    return true;
  }
  if (frame.format == ImageInfoFormat::Packed422) {
    const double limit = LumaLimit(darkLevel, 16) * area;
    for (int32_t y = std::max(rect.y0, 0); y < rect.y1 && y < h; ++y) {
      const uint8_t* p = frame.pixels + static_cast<size_t>(y) * frame.stride + 2 * static_cast<size_t>(x0);
      for (int32_t x = x0; x < x1; ++x, p += 2) {
        sum += *p;
        if (sum > limit) return false;
      }
    }
    return true;
  }
  return false;
}
