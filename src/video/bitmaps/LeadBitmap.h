// The bitmap value the imaging kit's effects work on, made from and put back
// into packed DIBs: lines bottom-up, 4-byte aligned, with an optional 8-bit
// alpha channel of its own.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

struct LeadBitmap {
  bool allocated = false;
  LONG width = 0, height = 0;
  int bitsPerPixel = 0;
  size_t bytesPerLine = 0;
  std::vector<BYTE> data;          // height lines of bytesPerLine
  std::vector<RGBQUAD> palette;    // 8 bits and less
  std::unique_ptr<LeadBitmap> alpha;  // 8-bit, same size
};

// A new bitmap (the caller's) holding the picture's lines (8, 24 or 32 bits,
// uncompressed, either row order; stored bottom-up) and, when `withAlpha`
// and a mask of the same size is given, the mask as its alpha channel. Null
// on any failure.
LeadBitmap* LpbiToLeadBitmap(const BITMAPINFOHEADER* block, const void* pixels, const BITMAPINFOHEADER* alpha,
                             const void* alphaPixels, bool withAlpha);
// Writes an allocated bitmap back: its alpha channel into the mask (when
// both exist and have its size), its lines as 24-bit pixels into the
// picture (when the picture is 24-bit of its size); then deletes the handle.
void LeadBitmapToLpbi(BITMAPINFOHEADER* block, void* pixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                      LeadBitmap* handle);
// A new packed DIB (memory type 17) of the bitmap as it stands: 40-byte
// header (biClrUsed 0, no colour table) and its lines. Null for an empty handle or on
// allocation failure.
BITMAPINFOHEADER* LeadBitmapToNewLpbi(const LeadBitmap* handle);
// True when the first `width` bytes of every line are 0 (a bitmap without
// lines counts as empty).
bool IsLeadBitmapEmpty(const LeadBitmap* handle);
