// Depth and layout conversions between the packed DIBs the engine meets:
// any DIB to 24 bits, 8-bit masks to and from 24-bit grey, colour plus alpha
// to and from 32 bits.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

// A 24-bit source is copied when both blocks have the same layout and image
// size; any other depth goes through ConvertLpbiViaGdi.
bool ConvertLpbiTo24(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* source,
                     const void* sourcePixels);
// Converts a picture of 1, 4, 8 (palette, also run-length), 16, 24 or 32
// bits into the destination's format (24 or 32 bits) at the same size; the
// rows written (0 = failure). Pixels that run-length data skips stay 0.
int ConvertLpbiViaGdi(BITMAPINFOHEADER* destination, void* destinationPixels, const BITMAPINFOHEADER* source,
                      const void* sourcePixels);
// A logical palette of the block's colours; null without colours, and null
// when the colour table the header claims does not fit in the block's
// `blockBytes` bytes.
HPALETTE CreatePaletteFromLpbi(const BITMAPINFOHEADER* block, size_t blockBytes);
// A new 24-bit block (memory type 17) holding the converted source; null on
// failure.
BITMAPINFOHEADER* CreateLpbi24From(BITMAPINFOHEADER* source);
// Fills a 24-bit header into `destination` (which has room for the pixels)
// and converts the source into it.
bool InitLpbiTo24(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* source, const void* sourcePixels);

// 8-bit grey to 24 bits (each value in all three bytes) and back (the blue
// byte); the mask keeps its biClrUsed, its pixels follow the 40 bytes.
BITMAPINFOHEADER* ExpandLpbi8To24(const BITMAPINFOHEADER* block8, const void* pixels8, int32_t memoryType);
bool PackLpbi24To8(const BITMAPINFOHEADER* block24, const void* pixels24, const BITMAPINFOHEADER* block8, void* pixels8);
// Colour and mask into one 32-bit block (blue, green, red, alpha; memory
// type 12) and back.
BITMAPINFOHEADER* CombineLpbiWithAlpha(const BITMAPINFOHEADER* block24, const void* pixels24,
                                       const BITMAPINFOHEADER* alpha, const void* alphaPixels);
bool SplitLpbi32(const BITMAPINFOHEADER* block32, const void* pixels32, const BITMAPINFOHEADER* block24,
                 void* pixels24, const BITMAPINFOHEADER* alpha, void* alphaPixels);
