#include "video/bitmaps/LpbiWarp.h"

#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"

#include <opencv2/imgproc.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

RECT Whole(const BITMAPINFOHEADER* b) {
  return RECT{0, 0, b->biWidth, b->biHeight < 0 ? -b->biHeight : b->biHeight};
}

// A picture and its optional alpha, pixel pointers defaulting to the rows
// after each header.
struct Picture {
  BITMAPINFOHEADER* block;
  void* pixels;
  BITMAPINFOHEADER* alpha;
  void* alphaPixels;
  Picture(BITMAPINFOHEADER* b, void* p, BITMAPINFOHEADER* a, void* ap)
      : block(b), pixels(p || !b ? p : GetLpbiPixels(b)), alpha(a), alphaPixels(ap || !a ? ap : GetLpbiPixels(a)) {}
};

// Both images of one operation, released (and written back) together;
// alphas count only in pairs.
struct ImagePair {
  Picture source, destination;
  BITMAPINFOHEADER *sourceHelper = nullptr, *destinationHelper = nullptr;
  IplImage *in = nullptr, *out = nullptr;
  ImagePair(const Picture& s, const Picture& d) : source(s), destination(d) {
    if (!source.alpha || !destination.alpha) {
      source.alpha = destination.alpha = nullptr;
      source.alphaPixels = destination.alphaPixels = nullptr;
    }
  }
  bool Translate(const RECT& sourceArea, const RECT& destinationArea) {
    in = TranslateBitmapToIplImage(source.block, source.pixels, source.alpha, source.alphaPixels, sourceArea,
                                   &sourceHelper);
    out = TranslateBitmapToIplImage(destination.block, destination.pixels, destination.alpha,
                                    destination.alphaPixels, destinationArea, &destinationHelper);
    return in && out && in->nChannels == out->nChannels;
  }
  ~ImagePair() {
    // The source is only read: its helper is freed without writing back.
    ReleaseIplImage(in, nullptr, nullptr, nullptr, nullptr, sourceHelper);
    ReleaseIplImage(out, destination.block, destination.pixels, destination.alpha, destination.alphaPixels,
                    destinationHelper);
  }
};

// The area average of a picture exactly three times the destination's size
// both ways, C interleaved 8-bit channels: the same bytes as the imaging
// library's area reduction (nine samples, rounded to nearest; nine is odd,
// so there are no ties), several times faster. A 1080-line picture shown on
// a 360-line monitor takes this road on every frame of playback.
// The column sums of three rows, sixteen bytes at a time where the
// processor has the instructions for it.
void SumThreeRows(const uint8_t* a, const uint8_t* b, const uint8_t* c, uint16_t* sums, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
    const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero)),
                                      _mm_unpacklo_epi8(vc, zero));
    const __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero)),
                                       _mm_unpackhi_epi8(vc, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), high);
  }
#endif
  for (; i < n; ++i) sums[i] = static_cast<uint16_t>(a[i] + b[i] + c[i]);
}

// (sum + 4) / 9 for sums up to 9 * 255, as a multiply and shift.
inline uint8_t NinthRounded(unsigned sum) { return static_cast<uint8_t>(((sum + 4u) * 7282u) >> 16); }

// Each destination pixel from three neighbouring column sums. Where the
// processor can, the averages of every position of the row are made eight at
// a time and the destination takes every third pixel's.
template <int C>
void AverageThreeColumns(const uint16_t* sums, uint8_t* averages, uint8_t* out, int width) {
  const int n = 3 * C * width;
  int i = 0;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi16(4), ninth = _mm_set1_epi16(7282);
  for (; i + 2 * C + 16 <= n; i += 16) {
    __m128i parts[2];
    for (int h = 0; h < 2; ++h) {
      const uint16_t* p = sums + i + 8 * h;
      const __m128i sum = _mm_add_epi16(
          _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + C))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * C)));
      parts[h] = _mm_mulhi_epu16(_mm_add_epi16(sum, four), ninth);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(averages + i), _mm_packus_epi16(parts[0], parts[1]));
  }
#endif
  for (; i + 2 * C < n; ++i) averages[i] = NinthRounded(sums[i] + sums[i + C] + sums[i + 2 * C]);
  for (int x = 0; x < width; ++x)
    for (int k = 0; k < C; ++k) out[C * x + k] = averages[3 * C * x + k];
}

template <int C>
void ReduceByThree(const cv::Mat& in, cv::Mat& out) {
  const int n = out.cols * 3 * C;
  std::vector<uint16_t> sums(static_cast<size_t>(n));
  std::vector<uint8_t> averages(static_cast<size_t>(n));
  for (int y = 0; y < out.rows; ++y) {
    SumThreeRows(in.ptr<uint8_t>(3 * y), in.ptr<uint8_t>(3 * y + 1), in.ptr<uint8_t>(3 * y + 2), sums.data(), n);
    AverageThreeColumns<C>(sums.data(), averages.data(), out.ptr<uint8_t>(y), out.cols);
  }
}

bool ReducedByThree(const cv::Mat& in, cv::Mat& out) {
  if (in.type() != out.type() || in.cols != 3 * out.cols || in.rows != 3 * out.rows) return false;
  if (in.type() == CV_8UC3) {
    ReduceByThree<3>(in, out);
    return true;
  }
  if (in.type() == CV_8UC4) {
    ReduceByThree<4>(in, out);
    return true;
  }
  return false;
}

// The area average of a picture at least twice the destination's size both
// ways by any factor (a 1080-line clip on a 324-line monitor): each
// destination pixel is the mean of the source area it covers, edge pixels
// counting by the part of them that lies inside, rounded to nearest; the
// imaging library's area reduction computes the same means, in other
// orders, on several threads. The rows first: each destination row sums
// the source rows it covers into one row of floats (four at a time where
// the processor has the instructions), which its columns then reduce.
struct AreaTaps {
  std::vector<int> first;       // a destination index's first source index
  std::vector<int> count;       // how many source indices it covers
  std::vector<int> offset;      // where its weights start in `weights`
  std::vector<float> weights;   // each covered source index's share, summing to 1
};

AreaTaps MakeAreaTaps(int sourceLength, int destinationLength) {
  AreaTaps taps;
  const double scale = static_cast<double>(sourceLength) / destinationLength;
  for (int d = 0; d < destinationLength; ++d) {
    const double start = d * scale, end = std::min((d + 1) * scale, static_cast<double>(sourceLength));
    const int first = static_cast<int>(std::floor(start));
    taps.first.push_back(first);
    taps.offset.push_back(static_cast<int>(taps.weights.size()));
    int n = 0;
    for (int i = first; i < sourceLength && i < end; ++i, ++n)
      taps.weights.push_back(static_cast<float>((std::min(end, i + 1.0) - std::max(start, static_cast<double>(i))) / scale));
    taps.count.push_back(n);
  }
  return taps;
}

// The row weights in 16-bit fixed point, adding up to 65536 (each at most
// a half, as every destination row covers two source rows or more).
std::vector<uint16_t> FixedWeights(const float* weights, int count) {
  std::vector<uint16_t> fixed(static_cast<size_t>(count));
  int total = 0, largest = 0;
  for (int j = 0; j < count; ++j) {
    fixed[j] = static_cast<uint16_t>(std::lrint(weights[j] * 65536.0f));
    total += fixed[j];
    if (fixed[j] > fixed[largest]) largest = j;
  }
  fixed[largest] = static_cast<uint16_t>(fixed[largest] + 65536 - total);
  return fixed;
}

// sums[i] = the weighted sum of the `count` rows' bytes i in 1/256 steps of
// a level (each term truncated), for the n bytes of a row: sixteen bytes at
// a time through every row before they are stored.
void SumWeightedRows(const uint8_t* const* rows, const uint16_t* weights, int count, uint16_t* sums, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i low = zero, high = zero;
    for (int j = 0; j < count; ++j) {
      const __m128i w = _mm_set1_epi16(static_cast<short>(weights[j]));
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + i));
      // Each byte times 256, times the weight's 1/65536 steps.
      low = _mm_add_epi16(low, _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, bytes), w));
      high = _mm_add_epi16(high, _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, bytes), w));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), high);
  }
#endif
  for (; i < n; ++i) {
    uint32_t v = 0;
    for (int j = 0; j < count; ++j) v += (static_cast<uint32_t>(rows[j][i]) * 256 * weights[j]) >> 16;
    sums[i] = static_cast<uint16_t>(v);
  }
}

// One destination row from the summed row: each pixel's channels together
// where the processor has the instructions (the sums carry room for the
// fourth lane of the last pixel), rounded halves to even, as the library
// rounds. `bias` makes up for the truncated terms on average.
void ReduceColumns(const uint16_t* sums, const AreaTaps& columns, float bias, int channels, uint8_t* target,
                   int width) {
  constexpr float kStep = 1.0f / 256;
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128 zeroPs = _mm_setzero_ps();
  const __m128 step = _mm_set1_ps(kStep);
  for (; x < width; ++x) {
    const uint16_t* from = sums + static_cast<size_t>(columns.first[x]) * channels;
    const float* weights = columns.weights.data() + columns.offset[x];
    __m128 v = zeroPs;
    const int count = columns.count[x];
    int i = 0;
    for (; i + 2 <= count; i += 2) {
      const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i * channels));
      const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + (i + 1) * channels));
      v = _mm_add_ps(v, _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)), _mm_set1_ps(weights[i])),
                                   _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(b, zero)), _mm_set1_ps(weights[i + 1]))));
    }
    if (i < count) {
      const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i * channels));
      v = _mm_add_ps(v, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)), _mm_set1_ps(weights[i])));
    }
    v = _mm_add_ps(_mm_mul_ps(v, step), _mm_set1_ps(bias));
    const __m128i words = _mm_packs_epi32(_mm_cvtps_epi32(v), zero);
    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
    // Four bytes at once: with three channels the fourth is the next
    // pixel's first, which that pixel writes again; the last one writes three.
    if (channels == 4 || x + 1 < width)
      std::memcpy(target + x * channels, &bytes, 4);
    else
      for (int c = 0; c < channels; ++c) target[x * channels + c] = static_cast<uint8_t>(bytes >> (8 * c));
  }
#endif
  for (; x < width; ++x) {
    const uint16_t* from = sums + static_cast<size_t>(columns.first[x]) * channels;
    const float* weights = columns.weights.data() + columns.offset[x];
    for (int c = 0; c < channels; ++c) {
      float v = bias;
      for (int i = 0; i < columns.count[x]; ++i) v += weights[i] * kStep * static_cast<float>(from[i * channels + c]);
      target[x * channels + c] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lrint(v)), 0, 255));
    }
  }
}

bool ReducedByArea(const cv::Mat& in, cv::Mat& out) {
  if (in.type() != out.type() || (in.type() != CV_8UC3 && in.type() != CV_8UC4)) return false;
  if (out.cols <= 0 || out.rows <= 0 || in.cols < 2 * out.cols || in.rows < 2 * out.rows) return false;
  // Beyond this the rows' 16-bit weights get too coarse (and their rounding
  // could overrun the largest one): the library reduces such pictures.
  constexpr int kLargestFactor = 64;
  if (in.cols > kLargestFactor * out.cols || in.rows > kLargestFactor * out.rows) return false;
  const int channels = in.channels();
  const int n = in.cols * channels;
  const AreaTaps rows = MakeAreaTaps(in.rows, out.rows), columns = MakeAreaTaps(in.cols, out.cols);
  std::vector<uint16_t> sums(static_cast<size_t>(n) + 4);
  std::vector<const uint8_t*> sourceRows;
  for (int y = 0; y < out.rows; ++y) {
    sourceRows.clear();
    for (int j = 0; j < rows.count[y]; ++j) sourceRows.push_back(in.ptr<uint8_t>(rows.first[y] + j));
    const std::vector<uint16_t> weights = FixedWeights(rows.weights.data() + rows.offset[y], rows.count[y]);
    SumWeightedRows(sourceRows.data(), weights.data(), rows.count[y], sums.data(), n);
    // A term is exact when its weight is a whole number of 1/256 steps.
    const auto truncated = std::count_if(weights.begin(), weights.end(), [](uint16_t w) { return w % 256 != 0; });
    const float bias = 0.5f * static_cast<float>(truncated) / 256;
    ReduceColumns(sums.data(), columns, bias, channels, out.ptr<uint8_t>(y), out.cols);
  }
  return true;
}

}  // namespace

bool SmoothResampleLpbi(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha,
                        BITMAPINFOHEADER* source, BITMAPINFOHEADER* sourceAlpha, const RECT destinationRect,
                        const RECT sourceRect) {
  return SmoothResampleLpbi(destination, nullptr, destinationAlpha, nullptr, source, nullptr, sourceAlpha, nullptr,
                            destinationRect, sourceRect);
}

bool SmoothResampleLpbi(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* destinationAlpha,
                        void* destinationAlphaPixels, BITMAPINFOHEADER* source, void* sourcePixels,
                        BITMAPINFOHEADER* sourceAlpha, void* sourceAlphaPixels, const RECT destinationRect,
                        const RECT sourceRect) {
  LpbiGeometry dg, sg;
  if (!GetLpbiGeometry(destination, &dg) || !GetLpbiGeometry(source, &sg) || dg.topDown != sg.topDown) return false;
  RECT d, s;
  if (!IntersectLpbiRects(Whole(destination), destinationRect, &d) || !IntersectLpbiRects(Whole(source), sourceRect, &s)) return false;
  const double rw = destinationRect.right - destinationRect.left, rh = destinationRect.bottom - destinationRect.top;
  const double sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
  const double fx = rw / sw, fy = rh / sh;
  const bool super = ShouldSuperSample(SIZE{destinationRect.right - destinationRect.left,
                                            destinationRect.bottom - destinationRect.top},
                                       SIZE{sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top});
  ImagePair images(Picture(source, sourcePixels, sourceAlpha, sourceAlphaPixels),
                   Picture(destination, destinationPixels, destinationAlpha, destinationAlphaPixels));
  if (!images.Translate(s, d)) return false;
  const cv::Mat in = IplImageMat(images.in);
  cv::Mat out = IplImageMat(images.out);
  const bool unclipped = d.left == destinationRect.left && d.top == destinationRect.top &&
                         d.right == destinationRect.right && d.bottom == destinationRect.bottom &&
                         s.left == sourceRect.left && s.top == sourceRect.top && s.right == sourceRect.right &&
                         s.bottom == sourceRect.bottom;
  try {
    if (unclipped) {
      if (!super || (!ReducedByThree(in, out) && !ReducedByArea(in, out)))
        cv::resize(in, out, out.size(), 0, 0, super ? cv::INTER_AREA : cv::INTER_LINEAR);
    } else {
      // Clipped: the same mapping as the whole rectangles would have, pixel
      // centres to pixel centres, from the visible source part into the
      // visible destination part. Rows in memory order; bottom-up pictures
      // count both from their bottoms.
      const double tx = (destinationRect.left - d.left) + (s.left - sourceRect.left + 0.5) * fx - 0.5;
      const double ty = dg.topDown ? (destinationRect.top - d.top) + (s.top - sourceRect.top + 0.5) * fy - 0.5
                                   : (d.bottom - 0.5 - destinationRect.top) - (s.bottom - 0.5 - sourceRect.top) * fy;
      const cv::Matx23d m(fx, 0, tx, 0, fy, ty);
      cv::warpAffine(in, out, m, out.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    }
  } catch (const cv::Exception&) {
    return false;
  }
  return true;
}

bool WarpAffineLpbi(const IplImage* source, IplImage* destination, double x, double y, double w, double h,
                    int interpolation) {
  if (!source || !destination || source->nChannels != destination->nChannels || w <= 0 || h <= 0) return false;
  const cv::Mat in = IplImageMat(source);
  cv::Mat out = IplImageMat(destination);
  if (in.empty() || out.empty()) return false;
  // The region's first and last columns and rows land on the rectangle's;
  // the region's first stored row is its bottom one. Only the destination
  // pixels inside the rectangle are drawn.
  const double height = out.rows;
  const double sx = in.cols > 1 ? (w - 1) / (in.cols - 1) : w;
  const double sy = in.rows > 1 ? (h - 1) / (in.rows - 1) : h;
  const double firstRow = (height - 1) - (y + h - 1);
  const int c0 = std::max(0, static_cast<int>(std::ceil(x - 1e-9)));
  const int c1 = std::min(out.cols - 1, static_cast<int>(std::floor(x + w - 1 + 1e-9)));
  const int r0 = std::max(0, static_cast<int>(std::ceil(firstRow - 1e-9)));
  const int r1 = std::min(out.rows - 1, static_cast<int>(std::floor(height - 1 - y + 1e-9)));
  if (c0 > c1 || r0 > r1) return true;
  cv::Mat part = out(cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1));
  const cv::Matx23d m(sx, 0, x - c0, 0, sy, firstRow - r0);
  try {
    cv::warpAffine(in, part, m, part.size(), CvInterpolation(interpolation), cv::BORDER_REPLICATE);
  } catch (const cv::Exception&) {
    return false;
  }
  return true;
}

bool WarpAffineLpbiRect(BITMAPINFOHEADER* source, BITMAPINFOHEADER* sourceAlpha, BITMAPINFOHEADER* destination,
                        BITMAPINFOHEADER* destinationAlpha, double x, double y, double w, double h,
                        const RECT sourceArea) {
  return WarpAffineLpbiRect(source, nullptr, sourceAlpha, nullptr, destination, nullptr, destinationAlpha, nullptr, x,
                            y, w, h, sourceArea);
}

bool WarpAffineLpbiRect(BITMAPINFOHEADER* source, void* sourcePixels, BITMAPINFOHEADER* sourceAlpha,
                        void* sourceAlphaPixels, BITMAPINFOHEADER* destination, void* destinationPixels,
                        BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels, double x, double y,
                        double w, double h, const RECT sourceArea) {
  LpbiGeometry dg, sg;
  if (!GetLpbiGeometry(destination, &dg) || !GetLpbiGeometry(source, &sg) || dg.topDown || sg.topDown) return false;
  RECT s;
  if (!IntersectLpbiRects(Whole(source), sourceArea, &s)) return false;
  ImagePair images(Picture(source, sourcePixels, sourceAlpha, sourceAlphaPixels),
                   Picture(destination, destinationPixels, destinationAlpha, destinationAlphaPixels));
  if (!images.Translate(s, Whole(destination))) return false;
  return WarpAffineLpbi(images.in, images.out, x, y, w, h, IPL_INTER_LINEAR);
}
