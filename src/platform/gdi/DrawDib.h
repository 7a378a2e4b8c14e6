// The DIB drawing service of the video layer: a handle that draws packed
// DIBs into device contexts, scaled to the destination. Pictures go through
// StretchDIBits, so every depth GDI reads is drawn.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

typedef struct HDRAWDIB__* HDRAWDIB;

// Flags callers pass; they tune the original service's buffering and change
// nothing in what is drawn here.
constexpr UINT DDF_SAME_HDC = 0x0004;
constexpr UINT DDF_BACKGROUNDPAL = 0x0200;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB handle);
// Prepares a draw of a picture into dc at dxDst × dyDst; answers whether the
// handle and the picture can be drawn.
BOOL DrawDibBegin(HDRAWDIB handle, HDC dc, int dxDst, int dyDst, const BITMAPINFOHEADER* picture, int dxSrc, int dySrc,
                  UINT flags);
// Draws the source rectangle (xSrc, ySrc counted from the picture's top row;
// a negative size means the whole picture) into the destination rectangle.
// bits null: the pixels follow the header and its colour table.
BOOL DrawDibDraw(HDRAWDIB handle, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* picture,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
