// Warping an object's picture (24-bit colour with an optional 8-bit alpha)
// into the quadrilateral its corner pins or tilt give it, with linear
// interpolation and smoothed edges. Pictures are packed DIBs, rows bottom-up.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/geometry/DblGeometry.h"

// The part of the source a warp reads, in bottom-up rows: x, y from the
// first stored row.
struct WarpRegion {
  LONG x, y, width, height;
};

// Imaging status of the warp steps: 0 success.
constexpr int32_t WARP_STATUS_OK = 0;
constexpr int32_t WARP_STATUS_BAD_ARGUMENT = -5;  // no region, or a concave or empty quad
constexpr int32_t WARP_STATUS_NO_IMAGE = -2;
constexpr int32_t WARP_INTERPOLATION_SMOOTH_EDGES = 17;  // linear, edges smoothed

HRESULT WarpToPerspectiveQuad(const BITMAPINFOHEADER* destination, void* destinationPixels,
                              const BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels,
                              const BITMAPINFOHEADER* source, const void* sourcePixels,
                              const BITMAPINFOHEADER* sourceAlpha, const void* sourceAlphaPixels, const CDblQuad& quad,
                              const RECT& sourceRect, RECT* outRect);
// The 3×3 coefficients that map the region's corners onto the quad (made
// bottom-up with the destination height).
int32_t GetPerspectiveCoefficients(double coefficients[9], WarpRegion* region, LONG destinationHeight,
                                   LONG sourceHeight, const CDblQuad& quad, const RECT& sourceRect);
int32_t WarpPerspectiveImage(const BITMAPINFOHEADER* destination, void* destinationPixels,
                             const BITMAPINFOHEADER* source, const void* sourcePixels, const double coefficients[9],
                             const WarpRegion& region, int32_t warpFlag, int32_t interpolation);
