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
  double vfwMspf = 0, blitMspf = 0, yuy2Mspf = 0, yv12Mspf = 0;
  SIZE size{0, 0};
  std::string report;
};

constexpr UINT ID_MEASURE_VIDEO_THROUGHPUT = 35054;

// Paints `frames` frames (-1: 100) of the movie's render size by each method
// into the main monitor and, when asked, shows the report. The monitor gets
// its own output back afterwards. False without a monitor.
bool MeasureVideoDrawingThroughput(bool showReport, int frames, ThroughputFigures* figures = nullptr);
