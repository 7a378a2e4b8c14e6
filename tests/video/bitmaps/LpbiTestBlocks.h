// Packed DIBs for the bitmap tests, built byte by byte at the documented
// header offsets (not through the library's own header helpers), and a
// pixel reader that walks rows by the documented stride.
#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lpbitest {

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t Get32(const void* p, size_t at) {
  const auto* b = static_cast<const uint8_t*>(p) + at;
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}
inline uint16_t Get16(const void* p, size_t at) {
  const auto* b = static_cast<const uint8_t*>(p) + at;
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

inline size_t Stride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// A block of header (biSize 40), `colors` table entries and the pixel rows,
// every pixel byte set to `fill`; biSizeImage as given (default: exact).
struct Block {
  std::vector<uint8_t> bytes;
  int width, height, bits;
  size_t stride, table;
  Block(int w, int h, int b, uint8_t fill = 0, uint32_t colors = 0, int64_t sizeImage = -1)
      : width(w), height(h), bits(b), stride(Stride(w, b)), table(colors * 4) {
    const size_t rows = static_cast<size_t>(h < 0 ? -h : h);
    bytes.assign(40 + table + stride * rows, fill);
    std::memset(bytes.data(), 0, 40 + table);
    Put32(bytes, 0, 40);
    Put32(bytes, 4, static_cast<uint32_t>(w));
    Put32(bytes, 8, static_cast<uint32_t>(h));
    Put16(bytes, 12, 1);
    Put16(bytes, 14, static_cast<uint16_t>(b));
    Put32(bytes, 20, sizeImage < 0 ? static_cast<uint32_t>(stride * rows) : static_cast<uint32_t>(sizeImage));
    Put32(bytes, 32, colors);
  }
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
  uint8_t* pixels() { return bytes.data() + 40 + table; }
  int rows() const { return height < 0 ? -height : height; }
  // Byte address of pixel (x, y), y = 0 the top row of the picture.
  uint8_t* at(int x, int y) {
    const int memoryRow = height < 0 ? y : rows() - 1 - y;
    return pixels() + stride * memoryRow + static_cast<size_t>(x) * bits / 8;
  }
  // Memory order 0x00RRGGBB of a 24-bit pixel.
  uint32_t rgb(int x, int y) {
    const uint8_t* p = at(x, y);
    return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
  }
};

}  // namespace lpbitest
