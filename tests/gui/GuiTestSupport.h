// Small helpers shared by the tests of the skinned GUI library: a drawing
// surface whose pixels can be read back, and 24-bit pictures made from a
// function of (x, y).
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/dib/DibHeader.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"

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

}  // namespace gui_test
