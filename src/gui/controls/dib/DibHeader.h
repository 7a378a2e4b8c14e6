// Headers of uncompressed one-plane pictures, as the DIB code and the GDI
// calls it makes need them.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// A BI_RGB header of width × height at bitCount bits a pixel; a negative
// height means top-down rows. Every other field is zero.
inline BITMAPINFOHEADER JXMakeDibHeader(int width, int height, int bitCount) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = BI_RGB;
  return h;
}

// The description of a 32-bit top-down picture of width × height, for
// StretchDIBits and CreateDIBSection.
inline BITMAPINFO JXMakeTopDown32Info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = JXMakeDibHeader(width, -height, 32);
  return info;
}
