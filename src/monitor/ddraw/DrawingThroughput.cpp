#include "monitor/ddraw/DrawingThroughput.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/geometry/AspectRatio.h"

namespace {

template <typename Pixel>
void Convert16(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch,
               Pixel pixel) {
  for (LONG y = 0; y < height; ++y) {
    const BYTE* in = source + sourcePitch * static_cast<size_t>(height - 1 - y);
    auto* o = reinterpret_cast<uint16_t*>(out + outPitch * static_cast<size_t>(y));
    for (LONG x = 0; x < width; ++x, in += 3) o[x] = pixel(in[2], in[1], in[0]);
  }
}

std::vector<uint8_t> TestFrame(SIZE size, uint8_t seed) {
  const size_t stride = LpbiStride(size.cx, 24);
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + stride * size.cy);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *h = BITMAPINFOHEADER{};
  h->biSize = 40;
  h->biWidth = size.cx;
  h->biHeight = size.cy;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biSizeImage = static_cast<DWORD>(stride * size.cy);
  for (size_t i = sizeof(BITMAPINFOHEADER); i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + seed);
  return bytes;
}

double MsPerFrame(std::chrono::steady_clock::duration spent, int frames) {
  return frames > 0 ? std::chrono::duration<double, std::milli>(spent).count() / frames : 0.0;
}

double MegabytesPerSecond(SIZE size, double mspf) {
  return mspf > 0 ? (static_cast<double>(size.cx) * size.cy * 3 / (1024.0 * 1024.0)) / (mspf / 1000.0) : 0.0;
}

}  // namespace

void ConvertRgb24To555(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch) {
  Convert16(source, sourcePitch, width, height, out, outPitch, [](int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  });
}

void ConvertRgb24To565(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch) {
  Convert16(source, sourcePitch, width, height, out, outPitch, [](int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  });
}

void CopyRgb24Flipped(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch) {
  for (LONG y = 0; y < height; ++y)
    std::memcpy(out + outPitch * static_cast<size_t>(y), source + sourcePitch * static_cast<size_t>(height - 1 - y),
                static_cast<size_t>(width) * 3);
}

bool MeasureVideoDrawingThroughput(bool showReport, int frames, ThroughputFigures* figures) {
  CGraphics* monitor = GetVideoMonitor();
  CGraphicsPreviewMonitor* preview = monitor ? monitor->GetPreviewWindow() : nullptr;
  if (!preview || !preview->m_hWnd) return false;
  if (frames <= 0) frames = 100;
  SIZE size{720, 576};
  if (ProjektInfo* movie = shell::GetActiveProjekt())
    if (movie->pi_Res[0] > 0 && movie->pi_Res[1] > 0) size = SIZE{movie->pi_Res[0], movie->pi_Res[1]};
  std::vector<uint8_t> a = TestFrame(size, 0), b = TestFrame(size, 77);
  auto* frameA = reinterpret_cast<BITMAPINFOHEADER*>(a.data());
  auto* frameB = reinterpret_cast<BITMAPINFOHEADER*>(b.data());
  ThroughputFigures f;
  f.size = size;
  // The monitor's own mode gives way for the measurement and comes back.
  preview->ReleaseVideoMode();
  {
    VideoModeParams params{};
    RECT client;
    ::GetClientRect(preview->m_hWnd, &client);
    BuildVideoModeParams(&params, preview->m_hWnd, &client, VIDEOMODE_KIND_VFW, nullptr, 0, VIDEOMODE_USAGE_PLAYBACK);
    params.rcSource = params.rcSourceCrop = RECT{0, 0, size.cx, size.cy};
    params.pfnGetFrame = nullptr;
    IJxVideoMode* mode = nullptr;
    if (CreateVideoModeObject(&params, nullptr, &mode, nullptr, 0) >= 0 && mode) {
      IJxPlaybackVideoMode* playback = nullptr;
      mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback));
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; playback && i < frames; ++i)
        playback->PaintVideo(i & 1 ? frameB : frameA, static_cast<double>(size.cx) / size.cy, 0);
      f.vfwMspf = MsPerFrame(std::chrono::steady_clock::now() - start, frames);
      if (playback) playback->Release();
      mode->Release();
    }
  }
  struct Method {
    int type;
    double* mspf;
  };
  const Method methods[] = {{DDW_TYPE_OFFSCREEN, &f.blitMspf},
                            {DDW_TYPE_OVERLAY_YUY2, &f.yuy2Mspf},
                            {DDW_TYPE_OVERLAY_YV12, &f.yv12Mspf}};
  for (const Method& m : methods) {
    CDirectDrawWindow window;
    if (window.Create(m.type, preview->m_hWnd, size) < 0) continue;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) window.PaintFrame(i & 1 ? frameB : frameA);
    *m.mspf = MsPerFrame(std::chrono::steady_clock::now() - start, frames);
  }
  preview->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
  monitor->PresentMonitorPicture();

  char text[1024];
  std::snprintf(text, sizeof text,
                "Results for Video Drawing Throughput Measurement (%dx%d):\n\n"
                "Standard method (VideoForWindows):\t\t%.2lf mspf (%.2lf MB/s)\n"
                "DirectDraw (Blitting) @ %d Bits:\t\t%.2lf mspf (%.2lf MB/s)\n"
                "DirectDraw (Overlay YUY2) @ %.0lf Hz:\t\t%.2lf mspf (%.2lf MB/s)\tVBI wait: %.2lf mspf\n"
                "DirectDraw (Overlay YV12) @ %.0lf Hz:\t\t%.2lf mspf (%.2lf MB/s)\tVBI wait: %.2lf mspf\n"
                "Video Mixing Renderer 9 (%s):\t\t%.2lf mspf (%.2lf MB/s)",
                static_cast<int>(size.cx), static_cast<int>(size.cy), f.vfwMspf, MegabytesPerSecond(size, f.vfwMspf),
                32, f.blitMspf, MegabytesPerSecond(size, f.blitMspf), f.yuy2Mspf > 0 ? 1000.0 / f.yuy2Mspf : 0.0,
                f.yuy2Mspf, MegabytesPerSecond(size, f.yuy2Mspf), 0.0, f.yv12Mspf > 0 ? 1000.0 / f.yv12Mspf : 0.0,
                f.yv12Mspf, MegabytesPerSecond(size, f.yv12Mspf), 0.0, "not available", 0.0, 0.0);
  f.report = text;
  if (figures) *figures = f;
  if (showReport) MessageBox(monitor->m_hWnd, text, "", MB_OK);
  return true;
}
