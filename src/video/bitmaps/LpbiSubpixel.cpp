#include "video/bitmaps/LpbiSubpixel.h"

#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace {

double SpRoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// The corner at picture (x, y), when it lies inside the mask, scaled by v / 255.
void ScaleCorner(BYTE* pixels, const LpbiGeometry& g, LONG x, LONG y, int v) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return;
  BYTE* p = pixels + g.stride * static_cast<size_t>(g.topDown ? y : g.height - 1 - y) + x;
  *p = static_cast<BYTE>(*p * v / 255);
}

// How one axis of the target is made from the source: for each visible
// destination index the source indices it reads with 16.16 weights that sum
// to exactly 65536 (so a flat source stays exact), and how much of the
// destination pixel the target covers (0..256).
struct AxisPlan {
  LONG first = 0, end = 0;          // visible destination indices [first, end)
  std::vector<int32_t> source;      // per index: first source index
  std::vector<int32_t> offset;      // per index: first weight, one past the last at index + 1
  std::vector<int32_t> weight;      // the weights, each index's run in order
  std::vector<int32_t> coverage;    // per index
  int32_t lowest = 0, highest = 0;  // source indices read at all
};

// f0 and length are the target's start and size in 1/256 pixel, n the
// source pixels along the axis, limit the destination's size.
bool BuildAxisPlan(int64_t f0, int64_t length, int64_t n, int64_t limit, AxisPlan* plan) {
  const int64_t e = f0 + length;
  const int64_t t0 = f0 >= 0 ? f0 / 256 : -((-f0 + 255) / 256);
  const int64_t t1 = e >= 0 ? (e + 255) / 256 : -(-e / 256);
  plan->first = static_cast<LONG>(std::max<int64_t>(t0, 0));
  plan->end = static_cast<LONG>(std::min<int64_t>(t1, limit));
  if (plan->first >= plan->end || length <= 0 || n <= 0) return false;
  const size_t count = static_cast<size_t>(plan->end - plan->first);
  plan->source.assign(count, 0);
  plan->offset.assign(count + 1, 0);
  plan->coverage.assign(count, 0);
  plan->weight.clear();
  plan->lowest = static_cast<int32_t>(n);
  plan->highest = 0;
  const bool enlarging = length > 256 * n;
  std::vector<int64_t> overlaps;
  for (size_t i = 0; i < count; ++i) {
    const int64_t t = plan->first + static_cast<int64_t>(i);
    plan->coverage[i] = static_cast<int32_t>(std::clamp<int64_t>(std::min(e, 256 * (t + 1)) - std::max(f0, 256 * t), 0, 256));
    plan->offset[i] = static_cast<int32_t>(plan->weight.size());
    if (enlarging) {
      // The first target pixel falls on the first source pixel and the last
      // on the last: position (t - X0) × (n - 1) / (X - 1), X0 and X the
      // target's start and size in pixels.
      const double step = static_cast<double>(n - 1) / (static_cast<double>(length) / 256.0 - 1.0);
      const double p = std::clamp((static_cast<double>(t) - static_cast<double>(f0) / 256.0) * step, 0.0,
                                  static_cast<double>(n - 1));
      int64_t k = static_cast<int64_t>(p);
      int64_t fraction = std::llround((p - static_cast<double>(k)) * 65536.0);
      if (fraction >= 65536) ++k, fraction = 0;
      if (k >= n - 1) k = n - 1, fraction = 0;
      plan->source[i] = static_cast<int32_t>(k);
      plan->weight.push_back(static_cast<int32_t>(65536 - fraction));
      if (fraction) plan->weight.push_back(static_cast<int32_t>(fraction));
    } else {
      // Area average in units of 1/(256 n) pixel: a destination pixel is
      // 256 n units, a source pixel `length` units.
      const int64_t lo = 256 * n * t - n * f0, hi = lo + 256 * n;
      int64_t k = std::max<int64_t>(lo / length, 0);
      const int64_t kEnd = std::min<int64_t>((hi + length - 1) / length, n);
      overlaps.clear();
      int64_t covered = 0, first = -1;
      for (; k < kEnd; ++k) {
        const int64_t ov = std::min(hi, (k + 1) * length) - std::max(lo, k * length);
        if (ov <= 0) {
          if (first < 0) continue;
          break;
        }
        if (first < 0) first = k;
        overlaps.push_back(ov);
        covered += ov;
      }
      if (first < 0 || covered <= 0) {
        plan->source[i] = 0;
        plan->weight.push_back(65536);
        plan->coverage[i] = 0;
      } else {
        plan->source[i] = static_cast<int32_t>(first);
        int64_t sum = 0;
        size_t largest = plan->weight.size();
        for (int64_t ov : overlaps) {
          const int64_t w = ov * 65536 / covered;
          if (plan->weight.size() == largest || w > plan->weight[largest]) largest = plan->weight.size();
          plan->weight.push_back(static_cast<int32_t>(w));
          sum += w;
        }
        plan->weight[largest] += static_cast<int32_t>(65536 - sum);
      }
    }
    const int32_t runs = static_cast<int32_t>(plan->weight.size()) - plan->offset[i];
    plan->lowest = std::min(plan->lowest, plan->source[i]);
    plan->highest = std::max(plan->highest, plan->source[i] + runs - 1);
  }
  plan->offset[count] = static_cast<int32_t>(plan->weight.size());
  return true;
}

// The buffers of one placement routine: shared by its calls, grown and
// never shrunk, so that a running render stops allocating.
struct PlacementBuffers {
  std::mutex lock;
  AxisPlan columns, rows;
  std::vector<BYTE> work;
  std::vector<int32_t> sums;
};

template <int Bpp>
HRESULT PlaceSubpixel(BITMAPINFOHEADER* destination, void* destinationPixels, double x0, double y0, double x1,
                      double y1, const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT& sourceRect,
                      bool opaque, PlacementBuffers& buffers) {
  LpbiGeometry dg, sg;
  if (!destinationPixels || !sourcePixels || !GetLpbiGeometryOf(destination, 8 * Bpp, &dg) ||
      !GetLpbiGeometryOf(source, 8 * Bpp, &sg))
    return E_INVALIDARG;
  if (!(x0 < x1) || !(y0 < y1) || x1 <= 0 || y1 <= 0 || x0 >= dg.width || y0 >= dg.height) return PLACE_NOTHING_DONE;
  const RECT s{std::max<LONG>(sourceRect.left, 0), std::max<LONG>(sourceRect.top, 0),
               std::min<LONG>(sourceRect.right, sg.width), std::min<LONG>(sourceRect.bottom, sg.height)};
  if (s.left >= s.right || s.top >= s.bottom) return PLACE_NOTHING_DONE;
  // Targets far outside any picture are refused before they reach 64-bit
  // products of 1/256 units.
  constexpr double kFar = 1 << 24;
  if (std::fabs(x0) > kFar || std::fabs(x1) > kFar || std::fabs(y0) > kFar || std::fabs(y1) > kFar)
    return PLACE_NOTHING_DONE;
  const int64_t fx0 = static_cast<int64_t>(SpRoundHalfAway(x0 * 256)), fy0 = static_cast<int64_t>(SpRoundHalfAway(y0 * 256));
  const int64_t fw = static_cast<int64_t>(SpRoundHalfAway((x1 - x0) * 256));
  const int64_t fh = static_cast<int64_t>(SpRoundHalfAway((y1 - y0) * 256));
  const int64_t sw = s.right - s.left, sh = s.bottom - s.top;

  std::lock_guard<std::mutex> hold(buffers.lock);
  AxisPlan& cols = buffers.columns;
  AxisPlan& rows = buffers.rows;
  try {
    if (!BuildAxisPlan(fx0, fw, sw, dg.width, &cols) || !BuildAxisPlan(fy0, fh, sh, dg.height, &rows))
      return PLACE_NOTHING_DONE;
    const size_t columns = static_cast<size_t>(cols.end - cols.first);
    const size_t workRows = static_cast<size_t>(rows.highest - rows.lowest + 1);
    if (buffers.work.size() < columns * Bpp * workRows) buffers.work.resize(columns * Bpp * workRows);
    if (buffers.sums.size() < columns * Bpp) buffers.sums.resize(columns * Bpp);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const size_t columns = static_cast<size_t>(cols.end - cols.first);
  const size_t rowBytes = columns * Bpp;
  auto sourceRow = [&](int64_t y) {  // y from the picture's top
    return static_cast<const BYTE*>(sourcePixels) + sg.stride * static_cast<size_t>(sg.topDown ? y : sg.height - 1 - y);
  };
  auto destinationRow = [&](int64_t y) {
    return static_cast<BYTE*>(destinationPixels) + dg.stride * static_cast<size_t>(dg.topDown ? y : dg.height - 1 - y);
  };

  // Horizontal pass: every source row the vertical pass reads, into the
  // work rows (one byte a channel).
  for (int32_t k = rows.lowest; k <= rows.highest; ++k) {
    const BYTE* in = sourceRow(s.top + k) + Bpp * static_cast<size_t>(s.left);
    BYTE* out = buffers.work.data() + rowBytes * static_cast<size_t>(k - rows.lowest);
    for (size_t i = 0; i < columns; ++i) {
      const BYTE* p = in + Bpp * static_cast<size_t>(cols.source[i]);
      int32_t acc[Bpp] = {};
      for (int32_t w = cols.offset[i]; w < cols.offset[i + 1]; ++w, p += Bpp)
        for (int c = 0; c < Bpp; ++c) acc[c] += cols.weight[w] * p[c];
      for (int c = 0; c < Bpp; ++c) out[Bpp * i + c] = static_cast<BYTE>((acc[c] + 32768) >> 16);
    }
  }

  // Vertical pass into the destination; partly covered rows and columns are
  // laid over what the destination holds by their coverage.
  int32_t* sums = buffers.sums.data();
  const size_t rowCount = static_cast<size_t>(rows.end - rows.first);
  for (size_t r = 0; r < rowCount; ++r) {
    std::fill(sums, sums + rowBytes, 32768);
    const BYTE* work = buffers.work.data() + rowBytes * static_cast<size_t>(rows.source[r] - rows.lowest);
    for (int32_t w = rows.offset[r]; w < rows.offset[r + 1]; ++w, work += rowBytes) {
      const int32_t weight = rows.weight[w];
      for (size_t b = 0; b < rowBytes; ++b) sums[b] += weight * work[b];
    }
    BYTE* out = destinationRow(rows.first + static_cast<int64_t>(r)) + Bpp * static_cast<size_t>(cols.first);
    const int32_t cy = rows.coverage[r];
    for (size_t i = 0; i < columns; ++i) {
      const int32_t cx = cols.coverage[i];
      for (int c = 0; c < Bpp; ++c) {
        const int32_t placed = sums[Bpp * i + c] >> 16;
        BYTE& d = out[Bpp * i + c];
        if (opaque) {
          d = static_cast<BYTE>(placed);
          continue;
        }
        const int32_t saved = d;
        const int32_t v = cy >= 256 ? placed : (cy * placed + (256 - cy) * saved + 128) >> 8;
        d = static_cast<BYTE>(cx >= 256 ? v : ((256 - cx) * saved + cx * v + 127) >> 8);
      }
    }
  }
  return S_OK;
}

PlacementBuffers& Buffers24() {
  static PlacementBuffers buffers;
  return buffers;
}
PlacementBuffers& Buffers8() {
  static PlacementBuffers buffers;
  return buffers;
}

}  // namespace

HRESULT PlaceLpbi24Subpixel(BITMAPINFOHEADER* destination, void* destinationPixels, double x0, double y0, double x1,
                            double y1, const BITMAPINFOHEADER* source, const void* sourcePixels,
                            const RECT sourceRect, bool opaque) {
  return PlaceSubpixel<3>(destination, destinationPixels, x0, y0, x1, y1, source, sourcePixels, sourceRect, opaque,
                          Buffers24());
}

HRESULT PlaceLpbi24SubpixelRect(BITMAPINFOHEADER* destination, void* destinationPixels, double x0, double y0,
                                double x1, double y1, const BITMAPINFOHEADER* source, const void* sourcePixels,
                                const RECT* sourceRect, bool opaque) {
  if (!sourceRect) return E_INVALIDARG;
  return PlaceLpbi24Subpixel(destination, destinationPixels, x0, y0, x1, y1, source, sourcePixels, *sourceRect, opaque);
}

HRESULT PlaceLpbi8Subpixel(BITMAPINFOHEADER* destination, void* destinationPixels, double x0, double y0, double x1,
                           double y1, const BITMAPINFOHEADER* source, const void* sourcePixels,
                           const RECT sourceRect) {
  return PlaceSubpixel<1>(destination, destinationPixels, x0, y0, x1, y1, source, sourcePixels, sourceRect, false,
                          Buffers8());
}

bool AntialiasMaskEdges(BITMAPINFOHEADER* mask, void* maskPixels, double x0, double y0, double x1, double y1) {
  LpbiGeometry g;
  if (!maskPixels || !GetLpbiGeometryOf(mask, 8, &g)) return false;
  // The enclosing rectangle, through the 1/256-pixel units of the placement.
  const double fx0 = SpRoundHalfAway(x0 * 256), fy0 = SpRoundHalfAway(y0 * 256);
  const double ex = fx0 + SpRoundHalfAway((x1 - x0) * 256), ey = fy0 + SpRoundHalfAway((y1 - y0) * 256);
  const RECT t{static_cast<LONG>(std::trunc(fx0 / 256 + 1e-6)), static_cast<LONG>(std::trunc(fy0 / 256 + 1e-6)),
               static_cast<LONG>(std::trunc(ex / 256 + 0.999999)), static_cast<LONG>(std::trunc(ey / 256 + 0.999999))};
  BYTE* pixels = static_cast<BYTE*>(maskPixels);
  FillLpbi8(mask, pixels, 255, &t);
  constexpr double kMinCoverage = 0.00392156862745098;
  auto fill = [&](double coverage, RECT r) -> int {
    if (!(coverage > kMinCoverage)) return -1;
    const int v = static_cast<int>(SpRoundHalfAway(coverage * 255));
    FillLpbi8(mask, pixels, static_cast<BYTE>(v > 255 ? 255 : v), &r);
    return v;
  };
  fill(t.left + 1 - x0, RECT{t.left, t.top, t.left + 1, t.bottom});
  fill(x1 - (t.right - 1), RECT{t.right - 1, t.top, t.right, t.bottom});
  const int top = fill(t.top + 1 - y0, RECT{t.left + 1, t.top, t.right - 1, t.top + 1});
  if (top >= 0) {
    ScaleCorner(pixels, g, t.left, t.top, top);
    ScaleCorner(pixels, g, t.right - 1, t.top, top);
  }
  const int bottom = fill(y1 - (t.bottom - 1), RECT{t.left + 1, t.bottom - 1, t.right - 1, t.bottom});
  if (bottom >= 0) {
    ScaleCorner(pixels, g, t.left, t.bottom - 1, bottom);
    ScaleCorner(pixels, g, t.right - 1, t.bottom - 1, bottom);
  }
  return true;
}
