// Pixel conversions of bottom-up RGB24 frames into top-down 16- and 24-bit
// surfaces, and the measurement of how fast each output method draws a frame
// of the active movie's size on this machine (the view's command 35054).
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// The first source line lands in the last surface line.
void ConvertRgb24To555(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch);
void ConvertRgb24To565(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch);
void CopyRgb24Flipped(const BYTE* source, size_t sourcePitch, LONG width, LONG height, BYTE* out, size_t outPitch);

struct ThroughputFigures {
  double vfwMspf = 0, blitMspf = 0, rgbOverlayMspf = 0, yuy2Mspf = 0, yv12Mspf = 0;
  double yuy2Hz = 0, yv12Hz = 0;
  int primaryBits = 0;
  uint32_t fastest = 0;  // the surface type's bit, 0 for the standard method
  SIZE size{0, 0};
  std::string report;
};

constexpr UINT ID_MEASURE_VIDEO_THROUGHPUT = 35054;

// Stops playback, then paints `frames` frames (0 or less: 100) of the size of
// the monitor's video area by each method: the DirectDraw surface types
// through the monitor's own DirectDraw window (which keeps the last type
// made, a YV12 overlay, until it is made again) and the standard method into
// the monitor's picture; the monitor shows the movie again afterwards. With
// the report, shows it. Returns the fastest method (0: the standard one, and
// without a monitor).
uint32_t MeasureVideoDrawingThroughput(bool showReport, int frames, ThroughputFigures* figures = nullptr);
