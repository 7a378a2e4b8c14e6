// Small bitmap files written byte by byte, and an offscreen picture to draw
// the mixer's bitmaps and controls into and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "support/TestSupport.h"

namespace mixertest {

// Appends the low 16 bits with the low byte first, the order BMP fields use, whatever the host's
// byte order: 0x1234 becomes 34 12. Higher bits are dropped.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 24-bit bottom-up BMP file; `pixel(x, y)` gives 0x00RRGGBB for the
// picture's row y counted from the top.
inline std::vector<uint8_t> Bmp24(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
  // Each row is padded to a multiple of four bytes: for w = 3 this gives (72 + 31) / 32 * 4 = 12,
  // nine bytes of pixels and three of padding.
  int stride = ((w * 24 + 31) / 32) * 4;
  std::vector<uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  // Pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
  Put32(b, 54 + stride * h);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(w));
  Put32(b, static_cast<uint32_t>(h));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  // A positive height in the header means the bottom row is stored first, so the rows run
  // backwards here.
  for (int row = h - 1; row >= 0; --row) {
    for (int x = 0; x < w; ++x) {
      uint32_t p = pixel(x, row);
      // Stored as blue, green, red.
      b.push_back(static_cast<uint8_t>(p));
      b.push_back(static_cast<uint8_t>(p >> 8));
      b.push_back(static_cast<uint8_t>(p >> 16));
    }
    for (int pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

inline std::vector<uint8_t> Bmp24Solid(int w, int h, uint32_t rgb) {
  return Bmp24(w, h, [rgb](int, int) { return rgb; });
}

inline std::filesystem::path WriteBmp(const std::filesystem::path& dir, const std::string& name,
                                      const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  std::filesystem::path p = dir / name;
  jxtest::WriteFileBytes(p, bytes);
  return p;
}

// A memory DC over a 32-bit top-down picture, filled with one colour.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = 0x00404040) : w_(w), h_(h) {
    GdiEnsureGuiApplication();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // The negative height puts row 0 first in memory, which lets At index with y * w_ + x.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    section_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, section_);
    Fill(fill);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(section_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  HDC dc() const { return dc_; }
  // 0x00RRGGBB.
  uint32_t At(int x, int y) const { return static_cast<const uint32_t*>(bits_)[y * w_ + x] & 0xFFFFFF; }
  // The pixels are copied, so the picture outlives the canvas and later drawing leaves it
  // unchanged.
  QImage Image() const {
    QImage img(w_, h_, QImage::Format_RGB32);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) img.setPixel(x, y, 0xFF000000u | At(x, y));
    return img;
  }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  // Memory owned by section_; it goes when the bitmap is deleted.
  void* bits_ = nullptr;
  HBITMAP section_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Swaps red and blue so a COLORREF compares with At: 0x00112233 becomes 0x00332211.
inline uint32_t FromRef(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace mixertest
