#include "video/bitmaps/LpbiSubpixel.h"

#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"

#include <cmath>

namespace {

double RoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// The corner at picture (x, y), when it lies inside the mask, scaled by v / 255.
void ScaleCorner(BYTE* pixels, const LpbiGeometry& g, LONG x, LONG y, int v) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return;
  BYTE* p = pixels + g.stride * static_cast<size_t>(g.topDown ? y : g.height - 1 - y) + x;
  *p = static_cast<BYTE>(*p * v / 255);
}

}  // namespace

bool AntialiasMaskEdges(BITMAPINFOHEADER* mask, void* maskPixels, double x0, double y0, double x1, double y1) {
  LpbiGeometry g;
  if (!maskPixels || !GetLpbiGeometryOf(mask, 8, &g)) return false;
  // The enclosing rectangle, through the 1/256-pixel units of the placement.
  const double fx0 = RoundHalfAway(x0 * 256), fy0 = RoundHalfAway(y0 * 256);
  const double ex = fx0 + RoundHalfAway((x1 - x0) * 256), ey = fy0 + RoundHalfAway((y1 - y0) * 256);
  const RECT t{static_cast<LONG>(std::trunc(fx0 / 256 + 1e-6)), static_cast<LONG>(std::trunc(fy0 / 256 + 1e-6)),
               static_cast<LONG>(std::trunc(ex / 256 + 0.999999)), static_cast<LONG>(std::trunc(ey / 256 + 0.999999))};
  BYTE* pixels = static_cast<BYTE*>(maskPixels);
  FillLpbi8(mask, pixels, 255, &t);
  constexpr double kMinCoverage = 0.00392156862745098;
  auto fill = [&](double coverage, RECT r) -> int {
    if (!(coverage > kMinCoverage)) return -1;
    const int v = static_cast<int>(RoundHalfAway(coverage * 255));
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
