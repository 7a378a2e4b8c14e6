// How the mix primitives see their images: 24-bit colour and 8-bit coverage
// packed DIBs with bottom-up rows, addressed through the row pointer of a
// rectangle (its left edge on its last row, the lowest address), from which
// every mix steps upwards by the stride.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// Positive width and height, uncompressed, of this bit count.
bool IsMixImage(const BITMAPINFOHEADER* header, int bitCount);
inline bool IsRGB24(const BITMAPINFOHEADER* header) { return IsMixImage(header, 24); }
inline bool IsAlpha8(const BITMAPINFOHEADER* header) { return IsMixImage(header, 8); }

// ((width × bitcount + 31) & ~31) / 8.
size_t MixStride(const BITMAPINFOHEADER* header);

// The address of pixel (rect.left, rect.bottom − 1); null for compressions
// other than 0 and 3, a non-positive size, null pixels, or a corner outside.
uint8_t* MixRowPointer(const BITMAPINFOHEADER* header, const void* pixels, const RECT& rect);

// The rectangle intersected with (0, 0, width, height), or that whole
// rectangle when none is given.
RECT GetMixRegionOfInterest(const RECT* rect, LONG width, LONG height);

// The SSE2 kernels run when the processor has SSE, the system runs it, and
// SSE2 is there.
bool MixUsesSSE2();
