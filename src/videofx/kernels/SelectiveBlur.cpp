#include "video/bitmaps/LpbiLayout.h"
#include "videofx/kernels/ImageKernels.h"

#include <cstdlib>
#include <vector>

bool SelectiveBlur(const BITMAPINFOHEADER* sourceHeader, const BYTE* source, const BITMAPINFOHEADER* destinationHeader,
                   BYTE* destination, int32_t threshold, int32_t radius) {
  LpbiGeometry from, to;
  if (!source || !destination || radius < 1 || !GetLpbiGeometryOf(sourceHeader, 24, &from) ||
      !GetLpbiGeometryOf(destinationHeader, 24, &to) || from.width != to.width || from.height != to.height)
    return false;
  const int32_t side = 2 * radius + 1;
  const int64_t a64 = static_cast<int64_t>(side * side - 1) * threshold;
  if (a64 <= 0) return true;
  if (a64 > (1 << 23)) return false;  // the weighted sums would not fit 32 bits
  const int32_t a = static_cast<int32_t>(a64);
  const int32_t factor = 65536 / a;
  const int32_t w = from.width, h = from.height;
  if (w < side || h < side) return true;
  // The window's byte offsets from its centre, the centre left out.
  std::vector<ptrdiff_t> offsets;
  for (int32_t dy = -radius; dy <= radius; ++dy)
    for (int32_t dx = -radius; dx <= radius; ++dx)
      if (dx != 0 || dy != 0)
        offsets.push_back(static_cast<ptrdiff_t>(dy) * static_cast<ptrdiff_t>(from.stride) + dx * 3);
  for (int32_t y = radius; y < h - radius; ++y) {
    const BYTE* in = source + static_cast<size_t>(y) * from.stride;
    BYTE* out = destination + static_cast<size_t>(y) * to.stride;
    for (int32_t x = radius * 3; x < (w - radius) * 3; ++x) {
      const int32_t c = in[x];
      int32_t weights = 0, weighted = 0;
      for (ptrdiff_t offset : offsets) {
        const int32_t n = in[x + offset];
        const int32_t wk = threshold - std::abs(c - n);
        if (wk > 0) {
          weights += wk;
          weighted += wk * n;
        }
      }
      const int32_t v = ((c * (a - weights) + weighted) * factor) >> 16;
      out[x] = static_cast<BYTE>(v > 255 ? 255 : v);
    }
  }
  return true;
}
