// Drawing a filter curve over the spectrum view with the mouse: the stroke
// keeps the y drawn at each column (filling the columns a fast move skips),
// and applying it turns those heights into target levels or gains of the
// bins under each column, in steps of a fifth of a bin.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "dsp/view/ViewDrawing.h"
#include "dsp/view/ViewGeometry.h"
#include "platform/ui/User.h"

namespace {

// The borders themselves do not count as inside. The column test makes x a valid index into
// Stroke, however wide the rectangle is.
bool Inside(const ViewRect16& r, int32_t x, int32_t y) {
  return r.left < x && x < r.right && r.top < y && y < r.bottom && x >= 0 && x < kStrokeColumns;
}

}  // namespace

// A height of 0 marks a column as not drawn, and ApplyStrokeToCurve skips such columns.
void CFFTMBFX::ClearStroke() {
  if (!m_pViewRecords) return;
  for (float& v : m_pViewRecords->scale.Stroke) v = 0.0f;
}

void CFFTMBFX::ClearClassicStroke() { ClearStroke(); }

// Starts a new stroke by dropping the old heights; note that y comes before x. Nothing happens
// while the given window holds the mouse capture, and a null window skips that test.
void CFFTMBFX::BeginCurveStroke(HWND window, int32_t y, int32_t x) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || (window && GetCapture() == window)) return;
  SpectrumDrawState& d = v->draw;
  if (Inside(v->layout.main, x, y)) d.CurveEdited = 1;
  d.SegmentStartX = d.LastStrokeX;
  d.SegmentEndX = static_cast<int16_t>(x);
  ClearStroke();
}

void CFFTMBFX::ExtendCurveStroke(HWND window, int32_t y, int32_t x) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !v->mouse.ButtonDown || (window && GetCapture() == window)) return;
  if (!Inside(v->layout.main, x, y)) return;
  SpectrumDrawState& d = v->draw;
  float* stroke = v->scale.Stroke;
  d.CurveEdited = 1;
  stroke[x] = static_cast<float>(y);
  // A move within one column only replaces its height, which also keeps the slope below from
  // dividing by zero.
  if (x != d.LastStrokeX) {
    const double s = static_cast<double>(d.LastStrokeY - y) / (d.LastStrokeX - x);
    int32_t stopped = 0;
    if (d.Dragging == 1) {
      d.SegmentStartX = d.LastStrokeX;
      d.SegmentEndX = static_cast<int16_t>(x);
      const int32_t step = d.LastStrokeX > x ? 1 : -1;
      // Runs from the new column back towards the last one along the straight line between them.
      // From (10, 100) to (14, 80) the slope is -5, so columns 14, 13, 12 and 11 get 80, 85, 90
      // and 95; column 10 is left out.
      for (int32_t i = x; i != d.LastStrokeX; i += step)
        if (i >= 0 && i < kStrokeColumns) stroke[i] = static_cast<float>(y + s * (i - x));
      stopped = d.LastStrokeX;
    }
    d.Dragging = 1;
    if (stopped > 1 && stopped < kStrokeColumns && stroke[stopped] == 0.0f) stroke[stopped] = stroke[stopped - 1];
  }
  d.LastStrokeX = static_cast<int16_t>(x);
  d.LastStrokeY = static_cast<int16_t>(y);
}

// Acts only while the window holds the capture. The stroke heights stay in place, so they can
// still be applied afterwards.
void CFFTMBFX::EndCurveStroke(HWND window) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !window || GetCapture() != window) return;
  ReleaseCapture();
  InvalidateRect(window, nullptr, FALSE);
  v->draw.SegmentStartX = v->draw.LastStrokeX = v->draw.SegmentEndX = 0;
}

void CFFTMBFX::ApplyStrokeToCurve() {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !m_pParams) return;
  const SpectrumViewSettings& s = v->effect;
  SpectrumDrawState& d = v->draw;
  const int32_t N = d.FftSize;
  const int32_t half = N / 2;
  if (N < 2 || s.Mode < 1 || s.Mode > 3) return;
  // Converts the threshold from dB to the amplitude scale of the spectra, where -120 dB is 1: a
  // threshold of -60 gives 1000.
  const double T = std::pow(10.0, (s.Threshold + 120) * 0.05);
  // A curve holds half + 1 values or is not written.
  const size_t held = s.Mode == 1 ? static_cast<size_t>(std::max(d.TargetCurve1Values, 0)) : v->curveStore.size() / 7;
  if (held < static_cast<size_t>(half + 1)) return;
  float* C = s.Mode == 1 ? d.TargetCurve1 : s.Mode == 2 ? d.TargetCurve2 : d.TargetCurve3;
  float* R = s.Mode == 1   ? view::PairOneReference(this, half + 1)
             : s.Mode == 2 ? d.ReferenceSpectrum2
                           : d.ReferenceSpectrum3;
  float* P = m_pParams->GetSpectralChannelBuffer(10, half + 1);
  // Both refresh the shared scale record, which the column, level and gain conversions below
  // depend on.
  ComputeSpectrumScale();
  ComputeGainAxis();
  if (s.Edit_Mode != 2 && s.Edit_Mode != 3) return;
  if (!C || !P || !R) return;
  const SpectrumScale& c = v->scale;
  const ViewRect16& r = v->layout.main;
  const int32_t axis = s.Freq_lin_vs_log;
  if (axis != 1 && axis != 2) return;
  const double W = r.right - r.left;
  const float* stroke = c.Stroke;
  for (int32_t i = 0; i < kStrokeColumns; ++i) {
    if (stroke[i] == 0.0f) continue;
    double m = 1.0;
    if (i + 1 < kStrokeColumns && stroke[i + 1] != 0.0f) m = static_cast<double>(stroke[i + 1]) - stroke[i];
    const double f =
        view::BinAtColumn(c, axis, r.left, W, N, i + 1) - view::BinAtColumn(c, axis, r.left, W, N, i);
    // f is the number of bins under this column. With 4 bins the step is 0.05, giving 20 samples a
    // fifth of a bin apart; with 0.1 bins it is 2, so the column is sampled once.
    const double step = f > 0.0 ? 0.2 / f : 0.4;
    for (double b = i; b < i + 1; b += step) {
      const double bin = std::trunc(view::BinAtColumn(c, axis, r.left, W, N, b));
      // Written as a negation so that a NaN is rejected too. Bin half itself is allowed, which is
      // why the curves need half + 1 values.
      if (!(bin >= 0.0 && bin <= half)) continue;
      const int32_t k = static_cast<int32_t>(bin);
      const double g = stroke[i] + (b - i) * m;
      if (s.Edit_Mode == 3) {
        C[k] = static_cast<float>(view::LevelAtY(c, s.dB_lin_vs_log, r, g));
        // A bin whose reference is below the threshold keeps its level and gets gain 1. As T is
        // positive, this also keeps a zero reference out of the division.
        if (R[k] < T) C[k] = R[k];
        P[k] = R[k] < T ? 1.0f : C[k] / R[k];
      } else {
        // Here the gain is what was drawn and the target follows from it, so the two curves stay
        // consistent in either edit mode.
        P[k] = static_cast<float>(view::GainAtY(c, g));
        C[k] = R[k] * P[k];
      }
    }
  }
}
