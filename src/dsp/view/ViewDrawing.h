// What the two drawing styles of the spectrum view share: the off-screen
// picture of one drawing (the view and its margins, composed and then put on
// the window in one copy), the style mutexes, and the pen selection that
// falls back to what is selected when a slot is empty.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "dsp/view/SpectrumViewRecords.h"
#include "platform/gdi/Gdi.h"

class CFFTMBFX;

namespace view {

// Each style's process-wide lock, taken without waiting: a drawing that finds
// it held by another thread is skipped; the holder may enter again.
std::recursive_timed_mutex& StyleMutex(int32_t style);

struct Margins {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// One drawing's memory picture over the target context: the main rectangle
// moved to (margin left, margin top), a partial redraw starting from the
// target's pixels.
class OffscreenView {
 public:
  OffscreenView(HDC target, const ViewRect16& main, const Margins& m, bool partial);
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;
  HDC dc() const { return memory_; }
  // The main rectangle in the picture's coordinates.
  ViewRect16 Inner() const { return inner_; }
  int32_t ShiftX() const { return shiftX_; }
  // The one copy onto the target at the view's place.
  void Present();

 private:
  HDC target_ = nullptr;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  HGDIOBJ oldBrush_ = nullptr;
  HGDIOBJ oldPen_ = nullptr;
  ViewRect16 inner_;
  int32_t originX_ = 0, originY_ = 0, width_ = 0, height_ = 0, shiftX_ = 0;
};

// Selects a pen set slot when it holds a handle; an empty slot leaves the
// object selected before in force.
inline void SelectSlot(HDC dc, const ViewPenSet* set, int32_t slot) {
  if (set && set->handle[slot]) SelectObject(dc, set->handle[slot]);
}

// A rectangle filled with the selected brush and outlined with the selected
// pen; right and bottom exclusive.
inline void FillBand(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right > left && bottom > top) Rectangle(dc, left, top, right, bottom);
}

void DrawText(HDC dc, int32_t x, int32_t y, const char* text);

// The segments of one curve, drawn as polylines: a segment that starts where
// the one before ended continues the line (the same pixels as a move and a
// line each, in one call), and a run of segments within one column is drawn
// once over its span.
class SegmentBatch {
 public:
  explicit SegmentBatch(HDC dc) : dc_(dc) { points_.reserve(1024); }
  ~SegmentBatch() { Flush(); }
  SegmentBatch(const SegmentBatch&) = delete;
  SegmentBatch& operator=(const SegmentBatch&) = delete;
  void Add(POINT from, POINT to);
  void Flush();

 private:
  void CloseRun();

  HDC dc_;
  std::vector<POINT> points_;
  // Consecutive segments within one column, kept as their span.
  bool run_ = false;
  int32_t runLow_ = 0, runHigh_ = 0;
  POINT runEnd_{};
};

// Adds the segment clipped to the rectangle when what is left starts at or
// after clipLeft and ends at or before clipRight.
void DrawClippedSegment(SegmentBatch& batch, int32_t left, int32_t top, int32_t right, int32_t bottom, double x0,
                        double y0, double x1, double y1, int32_t clipLeft, int32_t clipRight);

// The curves the settings ask for (both styles): reference, target, gain.
struct CurveChoice {
  bool reference = false, target = false, gain = false;
};
CurveChoice WhichCurves(int32_t figures, int32_t editMode);

// The reference and target of curve pair `mode` (1..3), each in its pen,
// when the choice asks for them: refs and targets are indexed by the pair.
void DrawPairSpectra(CFFTMBFX* engine, HDC dc, const ViewPenSet* pens, const CurveChoice& which, int32_t mode,
                     float* const* refs, float* const* targets, int32_t clipLeft, int32_t clipRight);

// Pair 1's reference: the analysis the view shows and a stroke edits
// against. While the engine serves the filter or the vocoder that is the
// effect's own analysis, which ComputeAnalysisSpectrum forms the shown
// target from; otherwise the analysis buffer (the dehisser's).
float* PairOneReference(CFFTMBFX* engine, int32_t values);

// After a zoomed drawing: the bin at the view's left edge, for the zoom
// toggles (axis 1 linear, 2 logarithmic; W the view width).
void RememberFirstBin(SpectrumScale& c, int32_t axis, double W, int32_t N);

}  // namespace view
