// The view of the spectral filter dialog: in a rectangle of the dialog's
// client area it draws the analysed spectrum, the gain curve and the
// filtered spectrum of the curve sets, and turns freehand mouse strokes into
// per-bin gains (or wanted output levels). It has no window of its own and
// draws straight into the dialog; its state is module state shared with
// the dialog, on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

typedef struct HWND__* HWND;
typedef struct HDC__* HDC;

constexpr int32_t kPixelCurveColumns = 1000;

struct FilterViewState {
  int16_t left = 0, top = 0, right = 0, bottom = 0;  // GraphRect, client pixels
  float PixelCurve[kPixelCurveColumns] = {};         // the y drawn per column, 0 none
  int32_t lastX = 0, lastY = 0;
  int16_t Dragging = 0;  // a stroke has a point
  int16_t ButtonDown = 0;
  float ZoomStep = 0.0f, SavedZoomStep = 0.0f;
  int16_t ZoomToggled = 0;
  float LeftEdgeBin = 0.0f;
  // Derived by ComputeViewScales and ComputeGainAxis.
  float ZoomPercent = 0.0f, FirstBin = 0.0f, LastBin = 0.0f, VisibleBins = 0.0f, HiddenBins = 0.0f;
  float TotalOctaves = 0.0f, VisibleOctaves = 0.0f, Ratio = 0.0f;
  float ZeroDbY = 0.0f, PixelsPerDb = 0.0f;
  int32_t N = 0;  // working FFT size of the scales
  void* pens[12] = {};
};
FilterViewState& OfflineFilterView();

// The graph's rectangle in client pixels; makes the pens and brushes.
void InitFilterViewGeometry(const RECT& graph);
void DeleteFilterViewPens();
void ClearPixelCurve();
void ComputeViewScales();
void ComputeGainAxis();
// Level axis: a magnitude to y and back (exact inverses).
float SpectrumValueToY(float value);
float YToSpectrumValue(float y);
// Gain axis: a linear gain to y (clamped into the graph) and back.
float GainToY(float gain);
float YToGain(float y);
// The bin shown at pixel x and the pixel of a bin, by the frequency axis.
double BinAtPixel(double x);
double PixelOfBin(double bin);

// Draws the graph (the dialog passes the rectangle's edges and 1 pass).
void DrawFilterView(int32_t clipLeft, int32_t clipRight, HWND window, int32_t N, int32_t passes);
void DrawSpectrumTrace(HDC dc, const float* values, int32_t clipLeft, int32_t clipRight);
void DrawGainTrace(HDC dc, const float* gains, int32_t clipLeft, int32_t clipRight);

// Mouse editing as the dialog drives it: down, each move, up, double click.
void BeginCurveStroke(HWND window, int32_t y, int32_t x);
void AddStrokePoint(HWND window, int32_t y, int32_t x);
void MoveCurveStroke(HWND window, int32_t y, int32_t x);
void EndCurveStroke(HWND window);
void ResetCurveStroke(HWND window);
void ApplyPixelCurve();

// Zoom commands: 1 in, 2 out, 3 to step 10 and back, 4 to step 0 and back;
// then the zoom and scroll follow. False when the step only was clamped.
bool ZoomFilterView(int32_t command);
void ZoomStepToZoomx();
void ScrollFromLeftEdgeBin();

// Operations on the current set (of Mode).
void PreventClipping();
void InvertCurve();
void SpectrumAsGain();
