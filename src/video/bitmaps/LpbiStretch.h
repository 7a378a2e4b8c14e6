// Scaling of packed DIBs: two nearest-neighbour stretchers, the bilinear
// stretcher with its 8-bit twin, a bilinear whole-picture rescaler that
// smooths repeated rows, and resizing through the imaging library. Steps and
// fractions are 16.16 fixed point (65536 = one pixel).
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CStopWatch;

// Nearest neighbour into a width × height area of the destination, whose
// header is rewritten as 24-bit; x and y place the area (y from the top).
// Sources of 24 and 32 bits are read directly, other depths converted first.
// Writes stay inside the destination.
int StretchLpbiTo24(const BITMAPINFOHEADER* source, BITMAPINFOHEADER* destination, LONG x, LONG y, LONG width,
                    LONG height);
// Nearest neighbour between rectangles of two 8-bit pictures.
bool StretchLpbi8(BITMAPINFOHEADER* destination, void* destinationPixels, const RECT destinationRect,
                  const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect);

// Bilinear stretch between rectangles of two 24-bit pictures; the first and
// last target pixels fall on the first and last source pixels. With bit 0
// of `timing` each path is measured by its stopwatch.
bool VekStretch2(BITMAPINFOHEADER* destination, void* destinationPixels, const RECT destinationRect,
                 const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect, int timing);
// The same on 8-bit pictures.
bool VekStretch2Mono(BITMAPINFOHEADER* destination, void* destinationPixels, const RECT destinationRect,
                     const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect, int timing);
// Colour with VekStretch2 and, when both alpha blocks are given, alpha with
// VekStretch2Mono; the colour's result.
bool VekStretch2ColorAndAlpha(BITMAPINFOHEADER* destinationColor, BITMAPINFOHEADER* destinationAlpha,
                              const BITMAPINFOHEADER* sourceColor, const BITMAPINFOHEADER* sourceAlpha,
                              const RECT destinationRect, const RECT sourceRect, int timing);
// The stopwatches "memcpy", "rowmemcpy" and "VekStretch2" (index 0 to 2),
// shared by both stretchers.
CStopWatch* GetVekStretchStopWatch(int index);

// Bilinear rescaling of a whole 24-bit source into a width × height area of
// the destination; a row the steps would repeat is averaged with its
// neighbour instead.
int ResampleLpbi24(const BITMAPINFOHEADER* source, const void* sourcePixels, BITMAPINFOHEADER* destination,
                   void* destinationPixels, LONG x, LONG y, LONG width, LONG height);

// Imaging-library interpolations.
constexpr int IPL_INTER_NN = 0;
constexpr int IPL_INTER_LINEAR = 1;
constexpr int IPL_INTER_CUBIC = 2;
constexpr int IPL_INTER_SUPER = 3;
// The OpenCV interpolation standing in for an imaging-library one.
int CvInterpolation(int ipl);
// Whole picture to whole picture at the given interpolation (8, 24 or 32
// bits, same depth); same sizes are copied.
bool ResizeLpbiIpl(BITMAPINFOHEADER* destination, void* destinationPixels, const BITMAPINFOHEADER* source,
                   const void* sourcePixels, int interpolation);
// Supersampling is wanted when "VEFlags" has bit value 4 and the source is
// at least twice the destination both ways.
bool ShouldSuperSample(SIZE destination, SIZE source);
