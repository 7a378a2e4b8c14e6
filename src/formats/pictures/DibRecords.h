// The device-independent bitmap records that picture files and packed DIBs
// carry. When the GDI layer is present its declarations are used, so both
// describe one and the same record.
#pragma once

#include "platform/win/WinTypes.h"

#if __has_include("platform/gdi/Gdi.h")
#include "platform/gdi/Gdi.h"
#else
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes in files");
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
#endif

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
