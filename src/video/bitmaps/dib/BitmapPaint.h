// GDI painting helpers of the views: capture a DC area into a bitmap, blit
// or stretch a bitmap into a rectangle, copy a bitmap into a 24-bit DIB
// section or into another bitmap, and draw a bitmap leaving one colour out.
// None takes ownership of its inputs; what they make, the caller deletes.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// The area as a new compatible bitmap (not selected anywhere); null for an
// empty rectangle, or for a null rectangle on a DC without a clip box.
HBITMAP CaptureDCArea(HDC dc, const RECT* rect);
// BitBlt when the sizes match, else StretchBlt in COLORONCOLOR (the DC's
// mode put back afterwards); SRCCOPY either way.
BOOL BlitOrStretchBitmap(HDC dc, const RECT* destination, HBITMAP bitmap, const RECT* source);
// A 24-bit DIB section of the bitmap's size holding its pixels; info is
// filled with its header and *bits with its pixels. Null on failure.
HBITMAP CopyBitmapToDIBSection(HBITMAP bitmap, BITMAPINFO* info, void** bits);
// size.cx × size.cy pixels from the top left of source into destination.
BOOL CopyBitmapToBitmap(HBITMAP source, SIZE size, HBITMAP destination);
// Deletes a non-null object; always true.
BOOL DeleteGdiObject(HGDIOBJ object);
// The source rectangle copied to the destination rectangle's top left with
// the key colour left out, by masks and raster operations (no stretching);
// the source's pixels are put back afterwards. False without DCs or area.
bool MaskTransparentBlit(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, COLORREF key);
// The bitmap at (x, y) with the pixels of `transparent` left out.
void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);
