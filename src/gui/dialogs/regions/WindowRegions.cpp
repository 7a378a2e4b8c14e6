/*
 * Builds window regions out of the pixels that differ from a key colour, and cuts sibling windows
 * out of a DC's clipping. Pixels come either from a bitmap's bytes or from GetPixel, and both go
 * through one run scanner that adds rectangles to the region. BuildRegionFromSkinDib first draws
 * the picture into an off-screen layer and then scans the result by whichever way suits its colour
 * depth.
 */
#include "gui/dialogs/regions/WindowRegions.h"

#include <cstdlib>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "platform/ui/User.h"

namespace windowregions_impl {

inline bool Near(int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; }

// Adds solid runs to the region: one rectangle a run, never one a pixel.
template <class IsSolid>
void ScanRuns(HRGN region, const RECT& rect, bool byRows, IsSolid solid) {
  // One scratch region is reshaped for each run, which spares creating and deleting a GDI object
  // every time.
  HRGN run = CreateRectRgn(0, 0, 0, 0);
  auto add = [&](int l, int t, int r, int b) {
    SetRectRgn(run, l, t, r, b);
    CombineRgn(region, region, run, RGN_OR);
  };
  if (byRows) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      int x = rect.left;
      while (x < rect.right) {
        while (x < rect.right && !solid(x, y)) ++x;
        int start = x;
        while (x < rect.right && solid(x, y)) ++x;
        // The right and bottom sides are exclusive: solid pixels 3 to 5 in row y become (3, y, 6,
        // y + 1). A line that ends in key pixels leaves an empty run, which is not added.
        if (x > start) add(start, y, x, y + 1);
      }
    }
  } else {
    for (int x = rect.left; x < rect.right; ++x) {
      int y = rect.top;
      while (y < rect.bottom) {
        while (y < rect.bottom && !solid(x, y)) ++y;
        int start = y;
        while (y < rect.bottom && solid(x, y)) ++y;
        if (y > start) add(x, start, x + 1, y);
      }
    }
  }
  DeleteObject(run);
}

bool EnsureRegion(CRgn* region) {
  // An existing region is kept, so a scan adds to what it already holds.
  if (region->GetSafeHandle() != nullptr) return true;
  return region->CreateRectRgn(0, 0, 0, 0) != FALSE;
}

}  // namespace windowregions_impl

bool IsKeyColor(COLORREF pixel, COLORREF key, COLORREF tolerance) {
  using windowregions_impl::Near;
  // Each channel is checked alone. With a key channel of 255 and a tolerance of 10, a pixel
  // channel of 245 still matches and 244 does not.
  return Near(pixel & 0xFF, key & 0xFF, tolerance & 0xFF) &&
         Near((pixel >> 8) & 0xFF, (key >> 8) & 0xFF, (tolerance >> 8) & 0xFF) &&
         Near((pixel >> 16) & 0xFF, (key >> 16) & 0xFF, (tolerance >> 16) & 0xFF);
}

bool BuildRegionFromDib(CRgn* region, const CJX_DIB* bitmap, const RECT& rect, COLORREF key, COLORREF tolerance,
                        bool byRows) {
  if (region == nullptr || bitmap == nullptr || bitmap->GetHeader() == nullptr || bitmap->GetBits() == nullptr)
    return false;
  // The scan reads the bitmap's memory directly, so a rectangle reaching outside must be refused
  // here.
  if (rect.left < 0 || rect.top < 0 || rect.right > bitmap->GetWidth() || rect.bottom > bitmap->GetHeight())
    return false;
  // Blue, green and red are read from each pixel's first three bytes.
  const int bytesPerPixel = bitmap->GetBitCount() / 8;
  // Bitmaps of 16 bits or fewer give at most 2 bytes and are refused.
  if (bytesPerPixel < 3) return false;
  if (!windowregions_impl::EnsureRegion(region)) return false;
  windowregions_impl::ScanRuns(static_cast<HRGN>(region->GetSafeHandle()), rect, byRows, [&](int x, int y) {
    const BYTE* p = bitmap->GetLine(y) + static_cast<size_t>(x) * bytesPerPixel;
    return !IsKeyColor(RGB(p[2], p[1], p[0]), key, tolerance);
  });
  return true;
}

bool BuildRegionFromDC(CRgn* region, HDC dc, const RECT& rect, COLORREF key, COLORREF tolerance, bool byRows) {
  if (region == nullptr || dc == nullptr) return false;
  if (!windowregions_impl::EnsureRegion(region)) return false;
  windowregions_impl::ScanRuns(static_cast<HRGN>(region->GetSafeHandle()), rect, byRows,
                               [&](int x, int y) { return !IsKeyColor(GetPixel(dc, x, y), key, tolerance); });
  return true;
}

bool BuildRegionFromSkinDib(CRgn* region, const RECT& rect, const RECT* insets, const CJX_DIB* bitmap,
                            const JXSkinBlitParams* params, COLORREF key, COLORREF tolerance) {
  if (region == nullptr || bitmap == nullptr) return false;
  // The caller's earlier region is dropped first, so the result holds this picture alone. A
  // failure further down leaves the caller without the old one.
  region->DeleteObject();
  HDC screen = ::GetDC(nullptr);
  CJXDCLayer layer(screen, rect, false);
  ::ReleaseDC(nullptr, screen);
  HDC dc = layer.GetDC();
  if (dc == nullptr) return false;
  const bool hasInsets =
      insets != nullptr && (insets->left != 0 || insets->top != 0 || insets->right != 0 || insets->bottom != 0);
  RECT inner = rect;
  if (hasInsets) {
    inner = RECT{rect.left + insets->left, rect.top + insets->top, rect.right - insets->right,
                 rect.bottom - insets->bottom};
    // The inside is taken as solid without looking at it, so nothing needs to be drawn there.
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  }
  JXSkinBlitParams defaults;
  InitSkinBlitParams(&defaults);
  CDC target;
  target.Attach(dc);
  bitmap->DrawWithParams(&target, &rect, params ? params : &defaults);
  // The DC is only lent to the CDC, whose destructor would otherwise delete it while the layer and
  // the scan still use it.
  target.Detach();

  CJX_DIB pixels;
  // With 32 bits the pixels are read from a copy of the layer's bitmap; any other depth asks the
  // DC for each pixel, which is far slower.
  const bool fromBits = GetDeviceCaps(dc, BITSPIXEL) == 32;
  if (fromBits && !pixels.CreateFromBitmap(layer.GetBitmap())) return false;
  auto scan = [&](const RECT& part, bool byRows) {
    return fromBits ? BuildRegionFromDib(region, &pixels, part, key, tolerance, byRows)
                    : BuildRegionFromDC(region, dc, part, key, tolerance, byRows);
  };
  if (!hasInsets) {
    scan(rect, true);
    return true;
  }
  // The inside is solid; only the border strips may hold key pixels.
  region->CreateRectRgn(inner.left, inner.top, inner.right, inner.bottom);
  // The runs follow the long side of each strip, which needs fewer rectangles. Corners are scanned
  // twice, which changes nothing because the runs are joined with RGN_OR.
  if (insets->left) scan(RECT{rect.left, rect.top, rect.left + insets->left, rect.bottom}, false);
  if (insets->top) scan(RECT{rect.left, rect.top, rect.right, rect.top + insets->top}, true);
  if (insets->right) scan(RECT{rect.right - insets->right, rect.top, rect.right, rect.bottom}, false);
  if (insets->bottom) scan(RECT{rect.left, rect.bottom - insets->bottom, rect.right, rect.bottom}, true);
  return true;
}

bool ExcludeSiblingsClip(HDC dc, HWND window) {
  if (dc == nullptr || window == nullptr || !::IsWindow(window)) return false;
  RECT own{};
  ::GetWindowRect(window, &own);
  for (HWND sibling = ::GetWindow(window, GW_HWNDFIRST); sibling != nullptr;
       sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling == window || !::IsWindowVisible(sibling)) continue;
    RECT r{};
    ::GetWindowRect(sibling, &r);
    // A sibling that reaches outside the window on any side is left in the clipping; only those
    // wholly within its rectangle are cut out.
    if (r.left < own.left || r.top < own.top || r.right > own.right || r.bottom > own.bottom) continue;
    // The coordinates count from the window's upper left corner, so the DC's origin has to be
    // there, as in a window DC, not at the client area.
    ExcludeClipRect(dc, r.left - own.left, r.top - own.top, r.right - own.left, r.bottom - own.top);
  }
  return true;
}
