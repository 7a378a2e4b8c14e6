/*
 * Times how fast flat test frames reach the main monitor, once for each tried DirectDraw surface
 * type and once through DrawDib, and names the fastest way. The monitor's own DirectDraw window is
 * made again for each type, two frames are painted in turn, and the mean time per frame goes into
 * the figures that the choice and the report are drawn from. The three converters stand apart from
 * this: they turn bottom-up 24-bit rows into top-down 16-bit or 24-bit ones.
 */
#include "monitor/ddraw/DrawingThroughput.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/ui/User.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "platform/gdi/DrawDib.h"
#include "records/Projekt.h"
#include "video/engine/RenderEntry.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/geometry/AspectRatio.h"

namespace {

// Both pitches are in bytes, and an output row needs at least 2 * width of them. Padding at the
// end of an output row is left unwritten.
template <typename Pixel>
void Convert16(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch,
               Pixel pixel) {
  for (LONG y = 0; y < height; ++y) {
    // Rows are read from the end: with a height of 480, output row 0 comes from source row 479.
    const BYTE* in = source + sourcePitch * static_cast<size_t>(height - 1 - y);
    auto* o = reinterpret_cast<uint16_t*>(out + outPitch * static_cast<size_t>(y));
    // The source stores blue, green, red, so the bytes are handed over in reverse to give red
    // first.
    for (LONG x = 0; x < width; ++x, in += 3) o[x] = pixel(in[2], in[1], in[0]);
  }
}

// A flat 24-bit frame of the colour value (0xRRGGBB).
std::vector<uint8_t> TestFrame(SIZE size, uint32_t colour) {
  // Bitmap rows are padded to a multiple of four bytes, so 3 pixels with 9 bytes of colour take
  // 12.
  const size_t stride = LpbiStride(size.cx, 24);
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + stride * size.cy, 0);
  // Header and pixels share one block, with no colour table between them at 24 bits, so a pointer
  // to the header is enough to pass the frame on. It points into the vector, which must not be
  // resized or freed while in use.
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *h = BITMAPINFOHEADER{};
  h->biSize = 40;
  h->biWidth = size.cx;
  // A positive height marks the rows as bottom-up.
  h->biHeight = size.cy;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biSizeImage = static_cast<DWORD>(stride * size.cy);
  for (LONG y = 0; y < size.cy; ++y) {
    BYTE* line = bytes.data() + sizeof(BITMAPINFOHEADER) + stride * y;
    for (LONG x = 0; x < size.cx; ++x) {
      // The low byte is blue and goes first: 0xFF0000 is stored as 0, 0, 255 and shows red.
      line[3 * x] = static_cast<BYTE>(colour);
      line[3 * x + 1] = static_cast<BYTE>(colour >> 8);
      line[3 * x + 2] = static_cast<BYTE>(colour >> 16);
    }
  }
  return bytes;
}

double MsPerFrame(std::chrono::steady_clock::duration spent, int frames) {
  return frames > 0 ? std::chrono::duration<double, std::milli>(spent).count() / frames : 0.0;
}

// Counts three bytes per pixel whatever the surface format: 1024x1024 is 3 MB, so 10 ms per frame
// gives 300 MB/s. A time of zero gives 0 instead of a division by zero.
double MegabytesPerSecond(SIZE size, double mspf) {
  return mspf > 0 ? (static_cast<double>(size.cx) * size.cy * 3 / (1024.0 * 1024.0)) / (mspf / 1000.0) : 0.0;
}

}  // namespace

// Five bits are kept per colour and the top bit stays 0. Red 255, green 128, blue 8 become 31, 16
// and 1, packed as 0x7E01.
void ConvertRgb24To555(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch) {
  Convert16(source, sourcePitch, width, height, out, outPitch, [](int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  });
}

// Green keeps six bits here. Red 255, green 128, blue 8 become 31, 32 and 1, packed as 0xFC01.
void ConvertRgb24To565(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch) {
  Convert16(source, sourcePitch, width, height, out, outPitch, [](int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  });
}

// Copies the colour bytes of each row without its padding. Source and output must not overlap.
void CopyRgb24Flipped(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch) {
  for (LONG y = 0; y < height; ++y)
    std::memcpy(out + outPitch * static_cast<size_t>(y), source + sourcePitch * static_cast<size_t>(height - 1 - y),
                static_cast<size_t>(width) * 3);
}

// A result of 0 means either that nothing could be measured or that the standard method won; the
// figures are filled only in the second case.
uint32_t MeasureVideoDrawingThroughput(bool showReport, int frames, ThroughputFigures* figures) {
  CGraphics* monitor = GetVideoMonitor();
  if (!monitor || !monitor->m_hWnd) return 0;
  ProjektInfo* movie = shell::GetActiveProjekt();
  // Playback is stopped before the timing starts, so it does not compete for the same monitor.
  if (PlaybackIsPlaying && movie) StopPlaybackAndSetCursor(movie, true);
  if (frames <= 0) frames = 100;
  const RECT video = monitor->GetVideoRect();
  const SIZE size{video.right - video.left, video.bottom - video.top};
  if (size.cx <= 0 || size.cy <= 0) return 0;
  static constexpr uint32_t kColours[] = {0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 0};
  std::vector<uint8_t> a = TestFrame(size, kColours[0 % 5]), b = TestFrame(size, kColours[1 % 5]);
  auto* frameA = reinterpret_cast<BITMAPINFOHEADER*>(a.data());
  auto* frameB = reinterpret_cast<BITMAPINFOHEADER*>(b.data());
  ThroughputFigures f;
  f.size = size;
  f.primaryBits = 32;

  // Each DirectDraw surface type through the monitor's own DirectDraw window.
  struct Method {
    int type;
    double* mspf;
    double* hz;
  };
  // The entries point into f, so a measured time lands directly in the figures. On equal times the
  // earlier entry wins the comparison below.
  const Method methods[] = {{DDW_TYPE_OFFSCREEN, &f.blitMspf, nullptr},
                            {DDW_TYPE_OVERLAY_RGB, &f.rgbOverlayMspf, nullptr},
                            {DDW_TYPE_OVERLAY_YUY2, &f.yuy2Mspf, &f.yuy2Hz},
                            {DDW_TYPE_OVERLAY_YV12, &f.yv12Mspf, &f.yv12Hz}};
  CDirectDrawWindow* window = monitor->GetDirectDrawWindow();
  for (const Method& m : methods) {
    // A type that cannot be made is skipped and its figure keeps its initial value. The null
    // window selects the monitor's own output. The clock starts after this call, so making the
    // surface is not counted.
    if (window->Create(m.type, nullptr, size) != 0) continue;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) window->PaintFrame(i & 1 ? frameB : frameA);
    *m.mspf = MsPerFrame(std::chrono::steady_clock::now() - start, frames);
    // The rate follows from the mean time, not from the display: 4 ms per frame gives 250.
    if (m.hz) *m.hz = *m.mspf > 0 ? 1000.0 / *m.mspf : 0.0;
  }

  // The standard method: the frames drawn with DrawDib into the monitor's
  // picture.
  if (HWND picture = monitor->PictureWindow()) {
    if (HDC dc = ::GetDC(picture)) {
      // Opened before the clock starts, so only the drawing is timed.
      HDRAWDIB draw = DrawDibOpen();
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; draw && i < frames; ++i)
        DrawDibDraw(draw, dc, 0, 0, size.cx, size.cy, i & 1 ? frameB : frameA, nullptr, 0, 0, size.cx, size.cy, 0);
      f.vfwMspf = MsPerFrame(std::chrono::steady_clock::now() - start, frames);
      if (draw) DrawDibClose(draw);
      ::ReleaseDC(picture, dc);
    }
  }

  // The fastest: the DirectDraw type faster than the standard method and
  // than every other type; 0 for the standard method.
  double best = f.vfwMspf > 0 ? f.vfwMspf : 10000.0;
  // With 5 ms for the standard method and 4, 6, 3 ms for the first three types, the limit falls
  // from 5 to 4 to 3 and the result is 8, the YUY2 overlay. A figure of 0 takes no part. Without a
  // standard time, a type must stay under 10000 ms.
  f.fastest = 0;
  for (const Method& m : methods)
    if (*m.mspf > 0 && *m.mspf < best) {
      best = *m.mspf;
      f.fastest = static_cast<uint32_t>(m.type);
    }
  // The test frames went to the monitor, so the movie's picture is drawn again.
  if (movie) RedrawVIPAtPlayPosition(movie);

  char text[1024];
  std::snprintf(text, sizeof text,
                "Results for Video Drawing Throughput Measurement (%dx%d):\n\n"
                "Standard method (VideoForWindows):\t\t%.2lf mspf (%.2lf MB/s)\n"
                "DirectDraw (Blitting) @ %d Bits:\t\t%.2lf mspf (%.2lf MB/s)\n"
                "DirectDraw (Overlay YUY2) @ %.0lf Hz:\t\t%.2lf mspf (%.2lf MB/s)\tVBI wait: %.2lf mspf\n"
                "DirectDraw (Overlay YV12) @ %.0lf Hz:\t\t%.2lf mspf (%.2lf MB/s)\tVBI wait: %.2lf mspf\n"
                "Video Mixing Renderer 9 (%s):\t\t%.2lf mspf (%.2lf MB/s)",
                static_cast<int>(size.cx), static_cast<int>(size.cy), f.vfwMspf, MegabytesPerSecond(size, f.vfwMspf),
                f.primaryBits, f.blitMspf, MegabytesPerSecond(size, f.blitMspf), f.yuy2Hz, f.yuy2Mspf,
                MegabytesPerSecond(size, f.yuy2Mspf), 0.0, f.yv12Hz, f.yv12Mspf, MegabytesPerSecond(size, f.yv12Mspf),
                0.0, "", 0.0, 0.0);
  f.report = text;
  // Copied once the report text is in place and before the message box, which holds the call until
  // it is closed.
  if (figures) *figures = f;
  if (showReport) MessageBox(monitor->m_hWnd, text, "", MB_OK);
  return f.fastest;
}
