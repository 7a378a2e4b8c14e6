// Sub-pixel placement: a rectangle of a source picture put onto a target
// rectangle given in fractional pixels, scaled separably (linear when
// enlarging, area averaging when reducing), with the partly covered edge
// pixels blended with what the destination already holds. Positions are
// taken in 1/256 pixel, so pixel boundaries of both pictures meet exactly.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// Result codes of the placements besides S_OK (placed) and
// E_INVALIDARG / E_OUTOFMEMORY.
constexpr HRESULT PLACE_NOTHING_DONE = 1;

// 24-bit colour pictures. E_INVALIDARG for a missing, compressed or empty
// picture or a missing pixel pointer; PLACE_NOTHING_DONE when the target
// misses the destination, x0 >= x1 or the source rectangle misses the
// source picture. With `opaque` the edge pixels are written as placed
// instead of blended by their coverage.
HRESULT PlaceLpbi24Subpixel(BITMAPINFOHEADER* destination, void* destinationPixels, double x0, double y0, double x1,
                            double y1, const BITMAPINFOHEADER* source, const void* sourcePixels,
                            const RECT sourceRect, bool opaque);
HRESULT PlaceLpbi24SubpixelRect(BITMAPINFOHEADER* destination, void* destinationPixels, double x0, double y0,
                                double x1, double y1, const BITMAPINFOHEADER* source, const void* sourcePixels,
                                const RECT* sourceRect, bool opaque);
// The same for 8-bit masks; edges are always blended.
HRESULT PlaceLpbi8Subpixel(BITMAPINFOHEADER* destination, void* destinationPixels, double x0, double y0, double x1,
                           double y1, const BITMAPINFOHEADER* source, const void* sourcePixels,
                           const RECT sourceRect);

// Fills the enclosing whole-pixel rectangle of (x0, y0, x1, y1) in an 8-bit
// mask with 255 and its edge rows and columns with their coverage
// (0..255); partly covered corners take both coverages. False for a mask
// that is not 8-bit, uncompressed and at least 1 × 1.
bool AntialiasMaskEdges(BITMAPINFOHEADER* mask, void* maskPixels, double x0, double y0, double x1, double y1);
