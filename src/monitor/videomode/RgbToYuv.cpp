/*
 * Converts between 24-bit DIBs and planar YV12, and turns YUY2 or YV12 pictures into 32-bit BGRX,
 * all in fixed-point integer arithmetic. The DIB side accepts either row order through RowFromTop,
 * while the YUV and BGRX sides run top-down. Encoding takes one luma value per pixel and one
 * chroma pair per 2 x 2 block; decoding reuses that pair for the pixels of the block without
 * interpolating. The functions share no state and write into buffers the caller has allocated.
 */
#include "monitor/videomode/RgbToYuv.h"

#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiYuy2.h"

namespace {

// Chroma and decoded colours can leave the byte range, where a plain cast would wrap a bright
// value round to a dark one.
inline BYTE Saturate(int32_t v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The coefficients of the bitmap library's YUY2 conversion, so that both
// YUV kinds show the same colours.
inline int32_t Luma(const BYTE* p) { return (6416 * p[0] + 33039 * p[1] + 16829 * p[2] + 0x108000) >> 16; }

// A template so that it serves const source rows and writable target rows alike. In a bottom-up
// picture of 576 lines, row 0 lies 575 strides into the pixels.
template <typename P>
P RowFromTop(P pixels, const LpbiGeometry& g, LONG y) {
  return pixels + g.stride * static_cast<size_t>(g.topDown ? y : g.height - 1 - y);
}

}  // namespace

bool ConvertLpbi24ToYv12(const BITMAPINFOHEADER* picture, const void* pixels, BYTE* yPlane, BYTE* vPlane,
                         BYTE* uPlane, LONG yPitch) {
  LpbiGeometry g;
  if (!pixels || !yPlane || !vPlane || !uPlane || !GetLpbiGeometryOf(picture, 24, &g) || yPitch < g.width)
    return false;
  const LONG cPitch = yPitch / 2;
  for (LONG y = 0; y < g.height; y += 2) {
    const BYTE* row0 = RowFromTop(static_cast<const BYTE*>(pixels), g, y);
    // In a picture of odd height the last row stands in for the missing one. With 5 rows, y = 4
    // gives row1 equal to row0 and y1 null, so the chroma is still averaged but no sixth luma line
    // is written.
    const BYTE* row1 = y + 1 < g.height ? RowFromTop(static_cast<const BYTE*>(pixels), g, y + 1) : row0;
    BYTE* y0 = yPlane + static_cast<size_t>(yPitch) * static_cast<size_t>(y);
    BYTE* y1 = y + 1 < g.height ? y0 + yPitch : nullptr;
    BYTE* v = vPlane + static_cast<size_t>(cPitch) * static_cast<size_t>(y / 2);
    BYTE* u = uPlane + static_cast<size_t>(cPitch) * static_cast<size_t>(y / 2);
    for (LONG x = 0; x < g.width; x += 2) {
      // The last column is doubled likewise when the width is odd.
      const LONG x1 = x + 1 < g.width ? x + 1 : x;
      const BYTE* a = row0 + 3 * x;
      const BYTE* b = row0 + 3 * x1;
      const BYTE* c = row1 + 3 * x;
      const BYTE* d = row1 + 3 * x1;
      const int32_t la = Luma(a), lb = Luma(b), lc = Luma(c), ld = Luma(d);
      // No clamp is needed, as Luma stays within studio range: black gives 0x108000 >> 16 = 16,
      // and white gives (56284 * 255 + 0x108000) >> 16 = 235.
      y0[x] = static_cast<BYTE>(la);
      if (x + 1 < g.width) y0[x + 1] = static_cast<BYTE>(lb);
      if (y1) {
        y1[x] = static_cast<BYTE>(lc);
        if (x + 1 < g.width) y1[x + 1] = static_cast<BYTE>(ld);
      }
      // The pair formula of the YUY2 conversion on the averages of the
      // block's two rows.
      const int32_t l = ((la + lb + lc + ld + 1) >> 1) * 38155 - 1220960;
      // These sums are twice the block's average, matching the doubled luma in l. For pure blue,
      // each luma is 41, so l = 82 * 38155 - 1220960 = 1907750 and blue = 510; the lines below
      // then give u = 240 and v = 110.
      const int32_t blue = (a[0] + b[0] + c[0] + d[0] + 1) >> 1;
      const int32_t red = (a[2] + b[2] + c[2] + d[2] + 1) >> 1;
      u[x / 2] = Saturate(((((blue << 15) - l) >> 10) * 507 + 0x808000) >> 16);
      v[x / 2] = Saturate(((((red << 15) - l) >> 10) * 642 + 0x808000) >> 16);
    }
  }
  return true;
}

// Writes the picture in its own row order and leaves padding at the end of its lines untouched.
// yPitch is not checked, so the caller must pass at least the picture's width.
bool ConvertYv12ToLpbi24(const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane, LONG yPitch,
                         const BITMAPINFOHEADER* picture, void* pixels) {
  LpbiGeometry g;
  if (!pixels || !yPlane || !vPlane || !uPlane || !GetLpbiGeometryOf(picture, 24, &g)) return false;
  const LONG cPitch = yPitch / 2;
  for (LONG y = 0; y < g.height; ++y) {
    const BYTE* in = yPlane + static_cast<size_t>(yPitch) * static_cast<size_t>(y);
    const BYTE* vr = vPlane + static_cast<size_t>(cPitch) * static_cast<size_t>(y / 2);
    const BYTE* ur = uPlane + static_cast<size_t>(cPitch) * static_cast<size_t>(y / 2);
    BYTE* out = RowFromTop(static_cast<BYTE*>(pixels), g, y);
    for (LONG x = 0; x < g.width; ++x, out += 3) {
      // The factors carry 8 fractional bits and the 128 added below rounds. Luma 235 with neutral
      // chroma of 128 gives (298 * 219 + 128) >> 8 = 255, and luma 16 gives 0.
      const int32_t c = 298 * (in[x] - 16), dd = ur[x / 2] - 128, e = vr[x / 2] - 128;
      out[0] = Saturate((c + 516 * dd + 128) >> 8);
      out[1] = Saturate((c - 100 * dd - 208 * e + 128) >> 8);
      out[2] = Saturate((c + 409 * e + 128) >> 8);
    }
  }
  return true;
}

namespace {

// The three colour terms must already contain the rounding 128, since c does not. The fourth byte
// is set to opaque.
inline void PutBgrx(BYTE* out, int32_t c, int32_t blue, int32_t green, int32_t red) {
  out[0] = Saturate((c + blue) >> 8);
  out[1] = Saturate((c + green) >> 8);
  out[2] = Saturate((c + red) >> 8);
  out[3] = 0xFF;
}

}  // namespace

void ConvertYuy2ToBgrx(const BYTE* yuy2, LONG width, LONG height, BYTE* out, size_t pitch) {
  const size_t stride = Yuy2Stride(width);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* in = yuy2 + stride * static_cast<size_t>(y);
    BYTE* o = out + pitch * static_cast<size_t>(y);
    // Four input bytes hold Y, U, Y, V for two pixels, so the chroma terms are computed once per
    // pair.
    for (LONG x = 0; x + 1 < width; x += 2, in += 4, o += 8) {
      const int32_t d = in[1] - 128, e = in[3] - 128;
      const int32_t red = 409 * e + 128, green = -100 * d - 208 * e + 128, blue = 516 * d + 128;
      PutBgrx(o, 298 * (in[0] - 16), blue, green, red);
      PutBgrx(o + 4, 298 * (in[2] - 16), blue, green, red);
    }
    // The last pixel of an odd width still reads its V from the fourth byte, so the row must hold
    // a complete group for it. At width 5 the loop handles pixels 0 to 3 and leaves in at byte 8
    // and o at byte 16.
    if (width & 1) {
      const int32_t d = in[1] - 128, e = in[3] - 128;
      PutBgrx(o, 298 * (in[0] - 16), 516 * d + 128, -100 * d - 208 * e + 128, 409 * e + 128);
    }
  }
}

void ConvertYv12ToBgrx(const BYTE* yPlane, const BYTE* vPlane, const BYTE* uPlane, LONG width, LONG height,
                       BYTE* out, size_t pitch) {
  // The planes must be tightly packed: luma lines are exactly width bytes apart and chroma lines
  // half that, for example 720 and 360. Only the output has a pitch of its own.
  const LONG cPitch = width / 2;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* in = yPlane + static_cast<size_t>(width) * static_cast<size_t>(y);
    const BYTE* vr = vPlane + static_cast<size_t>(cPitch) * static_cast<size_t>(y / 2);
    const BYTE* ur = uPlane + static_cast<size_t>(cPitch) * static_cast<size_t>(y / 2);
    BYTE* o = out + pitch * static_cast<size_t>(y);
    for (LONG x = 0; x < width; ++x, o += 4) {
      const int32_t d = ur[x / 2] - 128, e = vr[x / 2] - 128;
      PutBgrx(o, 298 * (in[x] - 16), 516 * d + 128, -100 * d - 208 * e + 128, 409 * e + 128);
    }
  }
}
