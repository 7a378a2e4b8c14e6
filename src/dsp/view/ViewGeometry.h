// The mappings of the spectrum view between bins, levels and gains and the
// view's pixels, on one scale record; the drawings and the curve editor
// share them so that a bin drawn at a column is the bin edited there.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/view/SpectrumViewRecords.h"
#include "model/services/ProjektSizeTempo.h"

// A colour reference relative to the palette (high byte 0x02).
#ifndef PALETTERGB
#define PALETTERGB(r, g, b) (0x02000000u | RGB(r, g, b))
#endif

namespace view {

// Half away from zero, limited to 32 bits.
inline int32_t Round(double value) { return RoundDoubleToLong(value, 0.5); }

// Toward zero, limited to 32 bits (NaN gives 0), so that far-off points of
// a curve stay far off instead of wrapping.
inline int32_t Trunc(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// K of the logarithmic axis: LogStartX x LogStretch - LogOriginX.
inline double LogShift(const SpectrumScale& c) {
  return static_cast<double>(c.LogStartX) * c.LogStretch - c.LogOriginX;
}

// The bin (not truncated) shown at column x of a view whose left edge is
// `left` and width W; axis 1 linear, 2 logarithmic.
inline double BinAtColumn(const SpectrumScale& c, int32_t axis, double left, double W, double N, double x) {
  if (axis == 1) return (x - left) / (W / c.BinsShown) + c.FirstBin;
  if (axis == 2) return std::pow(10.0, std::log10(N / 2.0) * ((x - left) + LogShift(c)) / (W * c.LogStretch));
  return 0.0;
}

// The column offset (from the left edge) of bin k on the logarithmic axis.
inline double LogOffsetOfBin(const SpectrumScale& c, double W, double N, double k) {
  return W / std::log(N / 2.0) * std::log(k) * c.LogStretch - LogShift(c);
}

// The column (not rounded) where bin b lies.
inline double ColumnOfBin(const SpectrumScale& c, int32_t axis, double left, double W, double N, double b) {
  if (axis == 1) return left + (b - c.FirstBin) * W / c.BinsShown;
  return left + LogOffsetOfBin(c, W, N, b);
}

inline double LevelToViewY(const SpectrumScale& c, int32_t dbAxis, const ViewRect16& r, double v, bool clamp) {
  double y = r.top;
  if (dbAxis == 2) {
    if (v == 0.0) v = 1.0;
    y = r.bottom - (20.0 * std::log10(v) * c.LevelPixelScale / c.LevelScale - c.LevelOffset - c.LevelBase);
  } else if (dbAxis == 1) {
    y = r.bottom - (v - c.LevelOffset) * c.LevelPixelScale / c.LevelScale;
  }
  if (clamp) y = std::clamp<double>(y, r.top, r.bottom);
  return y;
}

// The level a y value stands for (the inverse the editor uses).
inline double LevelAtY(const SpectrumScale& c, int32_t dbAxis, const ViewRect16& r, double y) {
  if (dbAxis == 2)
    return std::pow(10.0, (r.bottom - (y - c.LevelOffset - c.LevelBase)) * c.LevelScale / (c.LevelPixelScale * 20.0));
  if (dbAxis == 1) return (r.bottom - y) * c.LevelScale / c.LevelPixelScale + c.LevelOffset;
  return 0.0;
}

inline double GainToY(const SpectrumScale& c, double g) {
  return c.GainZeroY - 20.0 * c.GainPixelsPerDb * std::log10(g);
}
inline double GainAtY(const SpectrumScale& c, double y) {
  return std::pow(10.0, (c.GainZeroY - y) / (c.GainPixelsPerDb * 20.0));
}

}  // namespace view
