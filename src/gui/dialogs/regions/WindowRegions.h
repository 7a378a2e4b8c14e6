// Window shapes from pictures: a region assembled from the runs of solid
// pixels (pixels not within the tolerance of a key colour), and clipping of
// overlapping siblings out of a DC.
#pragma once

#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/win/WinTypes.h"

class CJX_DIB;

// A pixel is transparent when each of red, green and blue lies within the
// tolerance's component of the key's (both COLORREF-like words).
bool IsKeyColor(COLORREF pixel, COLORREF key, COLORREF tolerance);

// byRows: horizontal runs; otherwise vertical runs. The rectangle must lie in
// the bitmap. A region object without a region gets an empty one first.
bool BuildRegionFromDib(CRgn* region, const CJX_DIB* bitmap, const RECT& rect, COLORREF key, COLORREF tolerance,
                        bool byRows);
bool BuildRegionFromDC(CRgn* region, HDC dc, const RECT& rect, COLORREF key, COLORREF tolerance, bool byRows);
// The bitmap drawn into rect by the blit parameters; with insets only the
// border strips are scanned, the inside is solid.
bool BuildRegionFromSkinDib(CRgn* region, const RECT& rect, const RECT* insets, const CJX_DIB* bitmap,
                            const JXSkinBlitParams* params, COLORREF key, COLORREF tolerance);
bool ExcludeSiblingsClip(HDC dc, HWND window);
