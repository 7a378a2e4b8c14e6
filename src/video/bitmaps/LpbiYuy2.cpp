/*
 * Converts pictures between 24-bit DIB rows and YUY2 rows in fixed-point integer arithmetic. Both
 * directions ask GetLpbiGeometryOf for the picture's size, stride and row order, and return false
 * before writing if that fails or a pointer is null. RowFromTop hides the DIB's row order, so both
 * loops run from the top row down, with the YUY2 side spaced by Yuy2Stride. Nothing is shared
 * between calls.
 */
#include "video/bitmaps/LpbiYuy2.h"

#include "video/bitmaps/LpbiLayout.h"

namespace {

inline BYTE Saturate(int32_t v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The constant 0x108000 is 16.5 in 16.16 fixed point: the black level 16 plus one half for
// rounding. Black gives 16 and white 235, so the result fits a byte without clamping.
inline int32_t Luma(const BYTE* p) { return (6416 * p[0] + 33039 * p[1] + 16829 * p[2] + 0x108000) >> 16; }

// Row y from the top, for either row order.
template <typename P>
P RowFromTop(P pixels, const LpbiGeometry& g, LONG y) {
  return pixels + g.stride * static_cast<size_t>(g.topDown ? y : g.height - 1 - y);
}

}  // namespace

// Width 5 gives 13 & ~3 = 12 bytes, three groups of four; the third holds the single last pixel.
size_t Yuy2Stride(LONG width) { return width <= 0 ? 0 : (2 * static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3); }

bool ConvertLpbi24ToYuy2(const BITMAPINFOHEADER* picture, const void* pixels, BYTE* yuy2) {
  LpbiGeometry g;
  if (!pixels || !yuy2 || !GetLpbiGeometryOf(picture, 24, &g)) return false;
  const size_t stride = Yuy2Stride(g.width);
  for (LONG y = 0; y < g.height; ++y) {
    const BYTE* in = RowFromTop(static_cast<const BYTE*>(pixels), g, y);
    BYTE* out = yuy2 + stride * static_cast<size_t>(y);
    for (LONG x = 0; x < g.width; x += 2, in += 6, out += 4) {
      const BYTE* a = in;
      // An odd last pixel stands in for its missing neighbour, so nothing is read past the row's
      // pixels.
      const BYTE* b = x + 1 < g.width ? in + 3 : in;
      const int32_t y0 = Luma(a), y1 = Luma(b);
      // Both lumas less their black level, on the same scale as a colour sum shifted left by 15.
      // Black gives 32 × 38155 - 1220960 = 0, so greys end up at chroma 128.
      const int32_t l = (y0 + y1) * 38155 - 1220960;
      const int32_t u = ((((a[0] + b[0]) << 15) - l) >> 10) * 507 + 0x808000;
      const int32_t v = ((((a[2] + b[2]) << 15) - l) >> 10) * 642 + 0x808000;
      out[0] = static_cast<BYTE>(y0);
      out[1] = Saturate(u >> 16);
      out[2] = static_cast<BYTE>(y1);
      out[3] = Saturate(v >> 16);
    }
  }
  return true;
}

bool ConvertYuy2ToLpbi24(const BYTE* yuy2, const BITMAPINFOHEADER* picture, void* pixels) {
  LpbiGeometry g;
  if (!pixels || !yuy2 || !GetLpbiGeometryOf(picture, 24, &g)) return false;
  const size_t stride = Yuy2Stride(g.width);
  for (LONG y = 0; y < g.height; ++y) {
    const BYTE* in = yuy2 + stride * static_cast<size_t>(y);
    BYTE* out = RowFromTop(static_cast<BYTE*>(pixels), g, y);
    const LONG pairs = g.width / 2;
    for (LONG x = 0; x < pairs; ++x, in += 4, out += 6) {
      const int32_t d = in[1] - 128, e = in[3] - 128;
      const int32_t red = 409 * e + 128, green = -100 * d - 208 * e + 128, blue = 516 * d + 128;
      // Luma 235 with neutral chroma gives 298 × 219 + 128 = 65390, and >> 8 makes 255; luma 16
      // gives 0. Values outside that range are caught by Saturate.
      const int32_t c0 = 298 * (in[0] - 16), c1 = 298 * (in[2] - 16);
      out[0] = Saturate((c0 + blue) >> 8);
      out[1] = Saturate((c0 + green) >> 8);
      out[2] = Saturate((c0 + red) >> 8);
      out[3] = Saturate((c1 + blue) >> 8);
      out[4] = Saturate((c1 + green) >> 8);
      out[5] = Saturate((c1 + red) >> 8);
    }
    if (g.width & 1) {
      // The odd last pixel: the first of its pair.
      const int32_t d = in[1] - 128, e = in[3] - 128, c = 298 * (in[0] - 16);
      out[0] = Saturate((c + 516 * d + 128) >> 8);
      out[1] = Saturate((c - 100 * d - 208 * e + 128) >> 8);
      out[2] = Saturate((c + 409 * e + 128) >> 8);
    }
  }
  return true;
}
