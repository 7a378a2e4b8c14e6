// A bottom-up RGB24 frame of one colour, header and pixels in one block.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "video/bitmaps/LpbiLayout.h"

inline std::vector<uint8_t> FlatRgb24Frame(LONG w, LONG h, uint8_t b, uint8_t g, uint8_t r) {
  const size_t stride = LpbiStride(w, 24);
  // Zeroed, so the padding at the end of each row and the header fields not set below are 0, which
  // for biCompression means BI_RGB.
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + stride * h, 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = w;
  // A positive height marks the rows as bottom-up.
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = static_cast<DWORD>(stride * h);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      // With rows padded to four bytes, a width of 3 gives a stride of 12, so pixel 2 of row 1
      // starts 12 + 6 = 18 bytes behind the header.
      uint8_t* p = bytes.data() + sizeof(BITMAPINFOHEADER) + stride * y + 3 * x;
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return bytes;
}
