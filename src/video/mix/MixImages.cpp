/*
 * Checks packed-DIB headers and turns a top-down rectangle into the stride and start address of
 * bottom-up rows. Unusable input is answered with false, 0 or null.
 */
#include "video/mix/MixImages.h"

#include <algorithm>

#include "core/system/CpuFeatures.h"

bool IsMixImage(const BITMAPINFOHEADER* h, int bitCount) {
  return h && h->biBitCount == bitCount && h->biCompression == BI_RGB && h->biWidth > 0 && h->biHeight > 0;
}

size_t MixStride(const BITMAPINFOHEADER* h) {
  if (!h || h->biWidth <= 0) return 0;
  return ((static_cast<size_t>(h->biWidth) * h->biBitCount + 31) & ~static_cast<size_t>(31)) / 8;
}

uint8_t* MixRowPointer(const BITMAPINFOHEADER* h, const void* pixels, const RECT& r) {
  if (!h || !pixels || h->biWidth <= 0 || h->biHeight <= 0) return nullptr;
  if (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS) return nullptr;
  LONG y = r.bottom - 1;
  if (r.left < 0 || r.left >= h->biWidth || y < 0 || y >= h->biHeight) return nullptr;
  // The last row is stored first: with height 10, bottom 10 gives offset 0 rows, and bottom 4
  // means y = 3, which lies 6 strides in.
  size_t offset = MixStride(h) * static_cast<size_t>(h->biHeight - 1 - y) +
                  static_cast<size_t>(r.left) * h->biBitCount / 8;
  return const_cast<uint8_t*>(static_cast<const uint8_t*>(pixels)) + offset;
}

RECT GetMixRegionOfInterest(const RECT* rect, LONG width, LONG height) {
  if (!rect) return {0, 0, width, height};
  RECT r{std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0), std::min(rect->right, width),
         std::min(rect->bottom, height)};
  // A rectangle wholly outside becomes empty instead of negative: 120 to 150 in a width of 100
  // ends as 120 to 120.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool MixUsesSSE2() { return CpuFeatures.ssePresent && CpuFeatures.sseUsable && CpuFeatures.sse2Present; }
