// Helpers for packed device-independent bitmaps (header, masks, palette,
// pixels) as picture files and video frames carry them; the records are the
// GDI layer's.
#pragma once

#include "platform/win/WinTypes.h"

#include "platform/gdi/Gdi.h"

namespace jxdib {

// Bytes of one row of pixels, padded to 4 bytes.
inline DWORD RowStride(LONG width, WORD bitCount) {
  return static_cast<DWORD>(((static_cast<uint64_t>(width < 0 ? -width : width) * bitCount + 31) / 32) * 4);
}

// Palette entries that follow the header of a packed DIB.
DWORD ColorTableEntries(const BITMAPINFOHEADER& header);

// Bytes of the pixel data of a packed DIB, 0 when the header is unusable.
uint64_t ImageBytes(const BITMAPINFOHEADER& header);

// Where the pixels of a packed DIB start: after the header, the bit masks and
// the palette.
const BYTE* PixelBits(const BITMAPINFOHEADER* header);

// A header that is sane enough to read pixels through.
bool IsUsableHeader(const BITMAPINFOHEADER* header);

}  // namespace jxdib
