// The equaliser's response graph: the magnitude response of every band at
// 4096 points, the bands added in dB and drawn as a curve over a logarithmic
// frequency axis with a dB grid, a translucent fill between the 0 dB line
// and the curve, and labels, into a window or a device context.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct EqBandWorkspace;

struct EqGraphContext {
  int16_t left = 0, top = 0;
  int16_t width = 0, height = 0;
  int16_t unused = 0;
  int16_t bottomMargin = 0;  // kept free below the vertical grid lines
  float lowestFrequency = 10.0f;
  float highestFrequency = 22000.0f;
  float levelOffset = 0.0f;
  float levelTop = 0.0f;
  float pixelsPerDecade = 100.0f;
  float frequencyScale = 1.0f;  // frequency to axis units
  COLORREF curveColour = 0, labelColour = 0, fillColour = 0;
  int32_t sampleRate = 0;
  HDC dc = nullptr;  // drawn into instead of the window's own
  bool noCurve = false;
  HWND window = nullptr;
  HFONT font = nullptr;
};

// The response of the workspace's bands (their coefficients computed) drawn
// into the context; nothing without a window.
void DrawEqBandResponse(const EqBandWorkspace& workspace, int32_t sampleRate, EqGraphContext* context);
// Draws a curve of dB values (points + 1 of them) at full scale; 0 without
// a context or window, else the result of releasing the device context.
int32_t DrawEqResponseGraph(const EqBandWorkspace& workspace, const float* curve, int32_t points, float fullScale,
                            int32_t sampleRate, EqGraphContext* context);
void DrawFrequencyGridLine(HDC dc, float frequency, const char* label, const EqGraphContext& context);
void DrawLevelGridLine(HDC dc, float level, const char* label, const EqGraphContext& context);
// max(value, floor) in dB against the reference, for `count` values.
void AmplitudesToDecibels(float* values, int32_t count, float reference, float floor);
