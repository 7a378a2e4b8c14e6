// The 40-byte bitmap header of packed DIBs. The GDI layer owns the record;
// where it is not part of the build, the picture layer's declaration (or,
// failing that, the same layout here) stands in.
#pragma once

#include "platform/win/WinTypes.h"

#if __has_include("platform/gdi/Gdi.h")
#include "platform/gdi/Gdi.h"
#elif __has_include("formats/pictures/DibRecords.h")
#include "formats/pictures/DibRecords.h"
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
constexpr DWORD BI_RGB = 0;
#endif
