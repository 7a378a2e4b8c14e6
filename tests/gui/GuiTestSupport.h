// Small helpers shared by the tests of the skinned GUI library: a drawing
// surface whose pixels can be read back, 24-bit pictures made from a function
// of (x, y), one-colour BMP files, the switch of the optional blend functions
// and a rectangle check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include <QImage>
#include <memory>
#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "video/bitmaps/LpbiLayout.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "support/TestSupport.h"

namespace gui_test {

// A memory DC over a 32-bit top-down DIB section, filled with one colour or
// painted pixel by pixel; cdc() wraps the same DC for the CDC-taking calls.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : m_w(w), m_h(h) {
    Open();
    Fill(fill);
  }
  Canvas(int w, int h, const std::function<COLORREF(int, int)>& colour) : m_w(w), m_h(h) {
    Open();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixelV(m_dc, x, y, colour(x, y));
  }
  ~Canvas() {
    m_cdc.Detach();
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, m_w, m_h};
    FillRect(m_dc, &r, b);
    DeleteObject(b);
  }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  HDC dc() const { return m_dc; }
  CDC* cdc() { return &m_cdc; }

 private:
  void Open() {
    m_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = JXMakeTopDown32Info(m_w, m_h);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    m_cdc.Attach(m_dc);
  }

  int m_w, m_h;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  CDC m_cdc;
};

// Makes dib a 24-bit picture of w × h whose pixel (x, y), counted from the
// top, is colour(x, y).
template <class F>
void Make24(CJX_DIB& dib, int w, int h, F colour) {
  ASSERT_TRUE(dib.Create(w, h, 24, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = colour(x, y);
      BYTE* p = dib.GetLine(y) + 3 * x;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
}

// A 24-bit picture of one colour.
inline std::unique_ptr<CJX_DIB> SolidDib(int width, int height, COLORREF colour) {
  auto dib = std::make_unique<CJX_DIB>();
  Make24(*dib, width, height, [colour](int, int) { return colour; });
  return dib;
}

// Paints the columns [from, to) of a 24-bit picture in one colour.
inline void FillColumns(CJX_DIB& dib, int from, int to, COLORREF colour) {
  for (int y = 0; y < dib.GetHeight(); ++y) {
    BYTE* row = dib.GetLine(y);
    for (int x = from; x < to; ++x) {
      row[3 * x] = GetBValue(colour);
      row[3 * x + 1] = GetGValue(colour);
      row[3 * x + 2] = GetRValue(colour);
    }
  }
}

// A pixel of a window picture as a colour.
inline COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Writes a 24-bit BMP file (rows bottom-up, 40-byte header) of width × height
// whose pixel (x, y from the top) is colour(x, y).
inline void WriteBmp24(const std::filesystem::path& file, int width, int height,
                       const std::function<COLORREF(int, int)>& colour) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const uint32_t imageSize = static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> bytes;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(0x4D42, 2);  // "BM"
  put(54 + imageSize, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);  // BI_RGB
  put(imageSize, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, row);
      bytes.push_back(GetBValue(c));
      bytes.push_back(GetGValue(c));
      bytes.push_back(GetRValue(c));
    }
    bytes.resize(bytes.size() + stride - static_cast<size_t>(width) * 3, 0);
  }
  jxtest::WriteFileBytes(file, bytes);
}

// The same in one colour.
inline void WriteBmp24(const std::filesystem::path& file, int width, int height, COLORREF colour) {
  WriteBmp24(file, width, height, [colour](int, int) { return colour; });
}

// Switches the transparent blit and the alpha blend on or off for one test
// and back on at its end.
class BlendFunctionsGuard {
 public:
  BlendFunctionsGuard(bool transparentBlt, bool alphaBlend) {
    JXSetBlendFunctionsAvailable(transparentBlt, alphaBlend);
  }
  ~BlendFunctionsGuard() { JXSetBlendFunctionsAvailable(true, true); }
  BlendFunctionsGuard(const BlendFunctionsGuard&) = delete;
  BlendFunctionsGuard& operator=(const BlendFunctionsGuard&) = delete;
};

inline void ExpectRect(const RECT& expected, const RECT& actual) {
  EXPECT_EQ(expected.left, actual.left);
  EXPECT_EQ(expected.top, actual.top);
  EXPECT_EQ(expected.right, actual.right);
  EXPECT_EQ(expected.bottom, actual.bottom);
}

}  // namespace gui_test
