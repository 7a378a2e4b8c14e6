// Helpers of the CDIB tests: a CDC over a test surface, 24-bit pictures
// filled by a pixel function, and pixel reads by the documented row order.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/GdiTestUtil.h"
#include "platform/mfc/Dc.h"
#include "video/bitmaps/dib/CDIB.h"

namespace dibtest {

// A CDC lent to a surface's HDC for the life of the object.
struct SurfaceDc {
  explicit SurfaceDc(int w, int h, COLORREF fill = RGB(255, 255, 255)) : surface(w, h, fill) {
    dc.Attach(surface.dc);
  }
  ~SurfaceDc() { dc.Detach(); }
  gditest::Surface surface;
  CDC dc;
};

// Memory order 0x00RRGGBB of the pixel (x, y), y from the top, read through
// the documented layout: bottom-up rows of ((3w + 3) & ~3) bytes after the
// header and biClrUsed table entries.
inline DWORD Rgb(const CDIB& dib, int x, int y) {
  const BITMAPINFOHEADER* h = dib.GetLpbi();
  const size_t stride = ((static_cast<size_t>(h->biWidth) * 24 + 31) / 32) * 4;
  const BYTE* bits = reinterpret_cast<const BYTE*>(h) + h->biSize + h->biClrUsed * 4;
  const int rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  const BYTE* p = bits + stride * static_cast<size_t>(h->biHeight < 0 ? y : rows - 1 - y) + 3 * size_t(x);
  return DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

inline void Set(CDIB& dib, int x, int y, DWORD rgb) {
  BYTE* p = dib.GetPixelAddress(x, y);
  p[0] = static_cast<BYTE>(rgb);
  p[1] = static_cast<BYTE>(rgb >> 8);
  p[2] = static_cast<BYTE>(rgb >> 16);
}

// A 24-bit picture of w × h whose pixel (x, y) is f(x, y) (0x00RRGGBB).
inline void Make24(CDIB& dib, int w, int h, const std::function<DWORD(int, int)>& f) {
  ASSERT_TRUE(dib.Create(w, h, 24, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(dib, x, y, f(x, y));
}

// The same as a COLORREF, as GDI reads it back.
inline COLORREF AsColorRef(DWORD rgb) { return RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

}  // namespace dibtest
