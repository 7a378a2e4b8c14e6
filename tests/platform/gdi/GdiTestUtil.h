// A drawing surface for GDI tests: a 32-bit image with a DC over it, torn
// down with a check that no GDI object leaked.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "support/TestSupport.h"

namespace gditest {

// The pixel at (x, y) of an RGB32 image as a COLORREF.
inline COLORREF At(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

class Surface {
 public:
  Surface(int w, int h, COLORREF fill = RGB(255, 255, 255)) : image(w, h, QImage::Format_RGB32) {
    image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    dc = GdiCreateSurfaceDC(&image, POINT{0, 0}, nullptr);
  }
  ~Surface() { GdiDeleteSurfaceDC(dc); }
  COLORREF operator()(int x, int y) const { return At(image, x, y); }
  QImage image;
  HDC dc = nullptr;
};

// A memory DC holding a 32-bit colour bitmap.
class MemDc {
 public:
  MemDc(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateCompatibleBitmap(nullptr, w, h);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~MemDc() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  COLORREF operator()(int x, int y) const { return GetPixel(dc, x, y); }
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
};

// Fails the test when it ends with more live GDI objects than it began with.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    start_ = JxGdiLiveObjectCount();
  }
  void TearDown() override { EXPECT_EQ(JxGdiLiveObjectCount(), start_) << "GDI objects leaked"; }

 private:
  size_t start_ = 0;
};

}  // namespace gditest
