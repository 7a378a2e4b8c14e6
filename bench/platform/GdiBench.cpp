// GDI blits at 1920 × 1080 beside a plain memcpy of the same bytes, the limit
// any copy can reach; the stretched blits beside Qt's QPainter::drawImage doing
// the same scaling of the same pixels into the same window image (smooth for
// HALFTONE, nearest for COLORONCOLOR, source-copy composition); and a full
// window repaint, which must stay far below the 40 ms of one frame at 25 fps.
// The AlphaBlend rows run beside Qt drawing the same picture over the same
// window image (premultiplied source over; an opaque picture at an opacity).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr size_t kBytes = size_t(kW) * kH * 4;

// A memory DC with a 32-bit DIB section, filled with a pattern.
struct Picture {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  Picture(int w, int h, bool premultipliedAlpha = false) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t a = premultipliedAlpha ? static_cast<uint32_t>((x + y) & 0xFF) : 0xFF;
        uint32_t c = (x * 7 + y * 3) & 0xFF;
        // Every eighth pixel is the magenta key for the keyed blit.
        uint32_t px = (x % 8 == 0) ? 0xFFFF00FFu : (0xFF000000u | (c << 16) | ((255 - c) << 8) | (c / 2));
        if (premultipliedAlpha) {
          auto ch = [&](int s) { return ((((px >> s) & 0xFF) * a) / 255) << s; };
          px = (a << 24) | ch(16) | ch(8) | ch(0);
        }
        bits[size_t(y) * w + x] = px;
      }
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
  }
  ~Picture() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

// The window's image, as the window system hands it over.
struct Window {
  QImage image{kW, kH, QImage::Format_RGB32};
  HDC dc;
  Window() {
    image.fill(Qt::white);
    dc = GdiCreateSurfaceDC(&image, POINT{0, 0}, nullptr);
  }
  ~Window() { GdiDeleteSurfaceDC(dc); }
};

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(kBytes, 1), b(kBytes, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_BitBltSrcCopy(benchmark::State& state) {
  Picture src(kW, kH);
  Window win;
  for (auto _ : state) BitBlt(win.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_BitBltSrcCopy)->Unit(benchmark::kMillisecond);

void BM_StretchBltHalftone(benchmark::State& state) {
  Picture src(1280, 720);
  Window win;
  SetStretchBltMode(win.dc, HALFTONE);
  for (auto _ : state) StretchBlt(win.dc, 0, 0, kW, kH, src.dc, 0, 0, 1280, 720, SRCCOPY);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_StretchBltHalftone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StretchBltColorOnColor(benchmark::State& state) {
  Picture src(1280, 720);
  Window win;
  SetStretchBltMode(win.dc, COLORONCOLOR);
  for (auto _ : state) StretchBlt(win.dc, 0, 0, kW, kH, src.dc, 0, 0, 1280, 720, SRCCOPY);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_StretchBltColorOnColor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchors: the same 1280 × 720 pixels scaled into the window image by Qt.
void RunQtDrawImage(benchmark::State& state, bool smooth) {
  Picture src(1280, 720);
  const QImage source(reinterpret_cast<const uchar*>(src.bits), 1280, 720, 1280 * 4, QImage::Format_RGB32);
  Window win;
  for (auto _ : state) {
    QPainter painter(&win.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRect(0, 0, kW, kH), source, QRect(0, 0, 1280, 720));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
void BM_QtDrawImageSmooth(benchmark::State& state) { RunQtDrawImage(state, true); }
void BM_QtDrawImageNearest(benchmark::State& state) { RunQtDrawImage(state, false); }
BENCHMARK(BM_QtDrawImageSmooth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtDrawImageNearest)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full HD frame shown on a monitor of a third of its size, as the preview
// presents it: HALFTONE beside the painter's smooth drawing and beside
// QImage::scaled, the area-weighted scaler whose pixels HALFTONE gives.
constexpr int kSmallW = 640, kSmallH = 360;
void BM_StretchBltHalftoneShrink(benchmark::State& state) {
  Picture src(kW, kH);
  Window win;
  SetStretchBltMode(win.dc, HALFTONE);
  for (auto _ : state) StretchBlt(win.dc, 0, 0, kSmallW, kSmallH, src.dc, 0, 0, kW, kH, SRCCOPY);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_StretchBltHalftoneShrink)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QtDrawImageSmoothShrink(benchmark::State& state) {
  Picture src(kW, kH);
  const QImage source(reinterpret_cast<const uchar*>(src.bits), kW, kH, kW * 4, QImage::Format_RGB32);
  Window win;
  for (auto _ : state) {
    QPainter painter(&win.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, kSmallW, kSmallH), source, QRect(0, 0, kW, kH));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_QtDrawImageSmoothShrink)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageSmoothScaledShrink(benchmark::State& state) {
  Picture src(kW, kH);
  const QImage source(reinterpret_cast<const uchar*>(src.bits), kW, kH, kW * 4, QImage::Format_RGB32);
  for (auto _ : state) {
    QImage small = source.scaled(kSmallW, kSmallH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(small.constBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_QImageSmoothScaledShrink)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame mirrored across on its way to the monitor, beside
// QImage::scaled and QImage::mirrored.
void BM_StretchBltHalftoneShrinkMirrored(benchmark::State& state) {
  Picture src(kW, kH);
  Window win;
  SetStretchBltMode(win.dc, HALFTONE);
  for (auto _ : state) StretchBlt(win.dc, kSmallW - 1, 0, -kSmallW, kSmallH, src.dc, 0, 0, kW, kH, SRCCOPY);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_StretchBltHalftoneShrinkMirrored)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QImageSmoothScaledShrinkMirrored(benchmark::State& state) {
  Picture src(kW, kH);
  const QImage source(reinterpret_cast<const uchar*>(src.bits), kW, kH, kW * 4, QImage::Format_RGB32);
  for (auto _ : state) {
    QImage small =
        source.scaled(kSmallW, kSmallH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).mirrored(true, false);
    benchmark::DoNotOptimize(small.constBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_QImageSmoothScaledShrinkMirrored)->Unit(benchmark::kMillisecond)->UseRealTime();

// 24-bit pictures drawn through StretchDIBits, unstretched, beside the
// painter drawing the same 24-bit pixels (a BGR888 image over the caller's
// bytes) into the same window image: a whole full HD frame, and one button
// of 96 × 32 out of a skin's strip of 1024 × 768.
struct Picture24 {
  int width, height;
  size_t stride;
  std::vector<uint8_t> bits;
  BITMAPINFO info{};
  Picture24(int w, int h) : width(w), height(h), stride((static_cast<size_t>(w) * 3 + 3) & ~size_t{3}) {
    bits.resize(stride * h);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7 + (i >> 10));
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  }
  QImage Image() const {
    return QImage(bits.data(), width, height, static_cast<qsizetype>(stride), QImage::Format_BGR888);
  }
};
constexpr int kButtonW = 96, kButtonH = 32, kStripW = 1024, kStripH = 768;

void BM_StretchDIBits24Frame(benchmark::State& state) {
  Picture24 frame(kW, kH);
  Window win;
  for (auto _ : state)
    StretchDIBits(win.dc, 0, 0, kW, kH, 0, 0, kW, kH, frame.bits.data(), &frame.info, DIB_RGB_COLORS, SRCCOPY);
}
BENCHMARK(BM_StretchDIBits24Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QtDrawImage24Frame(benchmark::State& state) {
  Picture24 frame(kW, kH);
  const QImage source = frame.Image();
  Window win;
  for (auto _ : state) {
    QPainter painter(&win.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), source);
  }
}
BENCHMARK(BM_QtDrawImage24Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StretchDIBits24Button(benchmark::State& state) {
  Picture24 strip(kStripW, kStripH);
  Window win;
  for (auto _ : state)
    StretchDIBits(win.dc, 100, 100, kButtonW, kButtonH, 512, 384, kButtonW, kButtonH, strip.bits.data(), &strip.info,
                  DIB_RGB_COLORS, SRCCOPY);
}
BENCHMARK(BM_StretchDIBits24Button)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_QtDrawImage24Button(benchmark::State& state) {
  Picture24 strip(kStripW, kStripH);
  const QImage source = strip.Image();
  Window win;
  for (auto _ : state) {
    QPainter painter(&win.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(100, 100), source, QRect(512, 384, kButtonW, kButtonH));
  }
}
BENCHMARK(BM_QtDrawImage24Button)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_AlphaBlendPerPixel(benchmark::State& state) {
  Picture src(kW, kH, true);
  Window win;
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (auto _ : state) AlphaBlend(win.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, bf);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_AlphaBlendPerPixel)->Unit(benchmark::kMillisecond);

// The anchor of the per-pixel blend: the same premultiplied pixels drawn over
// the same window image by Qt (source over, no scaling).
void BM_QtDrawImageSourceOver(benchmark::State& state) {
  Picture src(kW, kH, true);
  const QImage source(reinterpret_cast<const uchar*>(src.bits), kW, kH, kW * 4, QImage::Format_ARGB32_Premultiplied);
  Window win;
  for (auto _ : state) {
    QPainter painter(&win.image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(0, 0), source);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_QtDrawImageSourceOver)->Unit(benchmark::kMillisecond);

void BM_AlphaBlendConstant(benchmark::State& state) {
  Picture src(kW, kH);
  Window win;
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
  for (auto _ : state) AlphaBlend(win.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, bf);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_AlphaBlendConstant)->Unit(benchmark::kMillisecond);

// The anchor of the constant blend: the same opaque picture drawn over the
// same window image by Qt at the opacity 128 / 255.
void BM_QtDrawImageOpacity(benchmark::State& state) {
  Picture src(kW, kH);
  const QImage source(reinterpret_cast<const uchar*>(src.bits), kW, kH, kW * 4, QImage::Format_RGB32);
  Window win;
  for (auto _ : state) {
    QPainter painter(&win.image);
    painter.setOpacity(128.0 / 255.0);
    painter.drawImage(QPoint(0, 0), source);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_QtDrawImageOpacity)->Unit(benchmark::kMillisecond);

void BM_TransparentBlt(benchmark::State& state) {
  Picture src(kW, kH);
  Window win;
  for (auto _ : state) TransparentBlt(win.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, RGB(255, 0, 255));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_TransparentBlt)->Unit(benchmark::kMillisecond);

// What a window's paint does: a back buffer cleared, a picture and a few
// dozen controls' frames and captions drawn into it, the buffer copied out.
void BM_FullWindowRepaint(benchmark::State& state) {
  GdiEnsureGuiApplication();
  Picture video(1280, 720);
  Window win;
  HDC back = CreateCompatibleDC(win.dc);
  HBITMAP backBmp = CreateCompatibleBitmap(win.dc, kW, kH);
  HGDIOBJ oldBack = SelectObject(back, backBmp);
  LOGFONT lf{};
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "Tahoma");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(back, font);
  SetBkMode(back, TRANSPARENT);
  SetStretchBltMode(back, HALFTONE);
  for (auto _ : state) {
    RECT all{0, 0, kW, kH};
    FillRect(back, &all, GetSysColorBrush(COLOR_BTNFACE));
    StretchBlt(back, 320, 60, 1280, 720, video.dc, 0, 0, 1280, 720, SRCCOPY);
    for (int i = 0; i < 40; ++i) {
      RECT r{10 + (i % 10) * 190, 820 + (i / 10) * 60, 190 + (i % 10) * 190, 870 + (i / 10) * 60};
      DrawEdge(back, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      DrawText(back, "&Button caption", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    BitBlt(win.dc, 0, 0, kW, kH, back, 0, 0, SRCCOPY);
  }
  SelectObject(back, oldFont);
  DeleteObject(font);
  SelectObject(back, oldBack);
  DeleteObject(backBmp);
  DeleteDC(back);
}
BENCHMARK(BM_FullWindowRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
