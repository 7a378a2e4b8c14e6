/*
 * Draws the spectrum, result and gain curves of the offline filter and turns mouse strokes, zoom
 * commands and whole-curve operations back into settings and curve data. The functions share
 * g_view, the settings behind P() and the curve sets of OfflineFilterCurves. ComputeViewScales and
 * ComputeGainAxis derive the visible bins and the gain axis from the settings and must run before
 * the bin and gain conversions; DrawFilterView and ApplyPixelCurve call both themselves. A stroke
 * collects one y per pixel column in PixelCurve, ApplyPixelCurve carries it into the bins of the
 * current set, and the view is then redrawn.
 */
#include "dsp/oldoffline/FilterCurveView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/SpectralFilterPresets.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

namespace {

// The one view state, handed out by reference through OfflineFilterView, so only one graph can be
// served at a time.
FilterViewState g_view;

// The values index both kPens and g_view.pens, so a new pen needs its row at the same position in
// the table.
enum Pen { kSpectrum1, kSpectrumSweep, kOutput1, kOutputStart, kOutputEnd, kGain1, kGainStartWide,
           kGainStartThin, kGainEndWide, kGainEndThin, kBackground, kFrame };
struct PenRow {
  int width;
  COLORREF colour;
};
const PenRow kPens[] = {{1, RGB(255, 0, 0)},  {1, RGB(0, 0, 0)},    {1, RGB(0, 198, 0)},   {1, RGB(92, 198, 0)},
                        {1, RGB(0, 198, 92)}, {2, RGB(255, 0, 0)},  {2, RGB(202, 0, 0)},   {1, RGB(202, 0, 0)},
                        {2, RGB(0, 0, 202)},  {1, RGB(0, 0, 202)},  {1, RGB(120, 125, 135)}, {1, RGB(192, 192, 192)}};
HBRUSH g_background = nullptr;

SpectralFilterParams& P() { return OfflineFilterSettings(); }
double W() { return g_view.right - g_view.left; }
double H() { return g_view.bottom - g_view.top; }
// Held to at least 1 so that the logarithms and divisions built on it stay defined.
double Half() { return std::max(1, g_view.N / 2); }
float ClampY(double y) { return static_cast<float>(std::clamp(y, static_cast<double>(g_view.top), static_cast<double>(g_view.bottom))); }
// A value of 0 or less counts as 1, giving 0 instead of minus infinity or NaN.
double SafeLog10(double v) { return std::log10(v > 0.0 ? v : 1.0); }

}  // namespace

FilterViewState& OfflineFilterView() { return g_view; }

void InitFilterViewGeometry(const RECT& graph) {
  g_view.left = static_cast<int16_t>(graph.left);
  g_view.top = static_cast<int16_t>(graph.top);
  // Leaves one more column to the right of the graph inside PixelCurve, which has to be indexed by
  // pixel x.
  g_view.right = static_cast<int16_t>(std::min<LONG>(graph.right, kPixelCurveColumns - 2));
  g_view.bottom = static_cast<int16_t>(graph.bottom);
  // Frees the objects of an earlier call first, so that setting the geometry again does not leak
  // GDI handles.
  DeleteFilterViewPens();
  for (size_t i = 0; i < std::size(kPens); ++i) g_view.pens[i] = CreatePen(PS_SOLID, kPens[i].width, kPens[i].colour);
  g_background = CreateSolidBrush(kPens[kBackground].colour);
  ClearPixelCurve();
}

void DeleteFilterViewPens() {
  for (void*& pen : g_view.pens) {
    if (pen) DeleteObject(static_cast<HGDIOBJ>(pen));
    // Nulling the handles makes a second call harmless and lets InitFilterViewGeometry start from
    // either state.
    pen = nullptr;
  }
  if (g_background) DeleteObject(g_background);
  g_background = nullptr;
}

// Zero marks a column no stroke has touched; ApplyPixelCurve skips such columns.
void ClearPixelCurve() { std::fill(std::begin(g_view.PixelCurve), std::end(g_view.PixelCurve), 0.0f); }

void ComputeViewScales() {
  FilterViewState& v = g_view;
  const SpectralFilterParams& p = P();
  v.N = std::max(1, p.Resolution);
  const double N = v.N;
  if (p.Freq_lin_vs_log == 2) {
    const double zoom = p.Zoomx == 0 ? 1.0 : p.Zoomx;
    // The logarithm spreads zoom 1 to 1000 over 0 to 95 percent, so at least 5 percent of the
    // octaves stay visible. With N = 2048 there are 10 octaves: zoom 1 shows all of them, a ratio
    // of 1024, and zoom 1000 shows half an octave, a ratio of about 1.41.
    v.ZoomPercent = static_cast<float>(std::log(zoom) * 95.0 / std::log(1000.0));
    v.TotalOctaves = static_cast<float>(std::log2(Half()));
    v.VisibleOctaves = (100.0f - v.ZoomPercent) * v.TotalOctaves * 0.01f;
    v.Ratio = std::pow(2.0f, v.VisibleOctaves);
    const double halfInt = static_cast<double>(static_cast<int32_t>(Half()));
    // For an even N this is 1 + (Scrollx + 1) × 0.001 × Half / Ratio. Starting above 1 keeps the
    // logarithm of the first bin usable. ScrollFromLeftEdgeBin inverts the formula, so the two
    // must change together.
    v.FirstBin = static_cast<float>(1.0 + (p.Scrollx + 1.0) * N * 0.0005 * (Half() / v.Ratio) / halfInt);
    // As the first bin lies above 1, ratio times first bin can pass the end of the spectrum and is
    // cut there.
    v.LastBin = static_cast<float>(std::min(static_cast<double>(v.Ratio) * v.FirstBin, Half()));
    v.VisibleBins = v.LastBin - v.FirstBin;
  } else {
    // Zoomx 1000 hides 95 percent. With N = 2048 that leaves 51.2 visible and 972.8 hidden bins;
    // Scrollx 500 then skips half of the hidden ones, so the view runs from bin 486.4 to 537.6.
    v.ZoomPercent = p.Zoomx * 0.095f;
    v.VisibleBins = static_cast<float>(N * 0.005 * (100.0 - v.ZoomPercent));
    v.HiddenBins = static_cast<float>(static_cast<int32_t>(N / 2) - v.VisibleBins);
    v.FirstBin = v.HiddenBins * (p.Scrollx * 0.1f) * 0.01f;
    v.LastBin = v.FirstBin + v.VisibleBins;
  }
}

void ComputeGainAxis() {
  const SpectralFilterParams& p = P();
  const double span = p.Max_Range - p.Min_Range;
  // The 0 dB line divides the height in the proportion of the range: with Max_Range 20, Min_Range
  // -60, a height of 400 and top 0 it lies at y = 100. Without extra zoom that makes 5 pixels per
  // dB, and zoomyfilter 1000 doubles it.
  g_view.ZeroDbY = static_cast<float>(std::floor(g_view.top + H() * p.Max_Range / (span != 0 ? span : 1) + 0.5));
  const double max = p.Max_Range != 0 ? p.Max_Range : 1;
  g_view.PixelsPerDb = static_cast<float>(((g_view.ZeroDbY - g_view.top) / max) * (1.0 + p.zoomyfilter * 0.001));
}

float SpectrumValueToY(float value) {
  const SpectralFilterParams& p = P();
  const FilterCurveStore& c = OfflineFilterCurves();
  if (p.dB_lin_vs_log == 2) {
    const double lo = SafeLog10(c.AnalysisMin), hi = SafeLog10(c.AnalysisMax);
    // Zoomy 490 makes k exactly 1, which puts AnalysisMin at the bottom and AnalysisMax at the
    // top. A smaller Zoomy stretches the curve, and ClampY cuts off what leaves the graph.
    const double k = 790.0 / (p.Zoomy + 300.0);
    const double span = hi - lo != 0 ? hi - lo : 1.0;
    return ClampY(g_view.bottom - H() * k * (SafeLog10(value) - lo) / span);
  }
  // The linear scale reaches k = 1 at Zoomy 499.
  const double k = 500.0 / (p.Zoomy + 1.0);
  const double max = c.AnalysisMax != 0 ? c.AnalysisMax : 1.0;
  return ClampY(g_view.bottom - H() * k * (value - c.AnalysisMin) / max);
}

// Inverse of SpectrumValueToY, with the same k in both scales; change one and a drawn stroke no
// longer lands under the mouse. A value that was clamped on the way to y comes back as that of the
// graph's edge.
float YToSpectrumValue(float y) {
  const SpectralFilterParams& p = P();
  const FilterCurveStore& c = OfflineFilterCurves();
  const double h = H() != 0 ? H() : 1.0;
  if (p.dB_lin_vs_log == 2) {
    const double lo = SafeLog10(c.AnalysisMin), hi = SafeLog10(c.AnalysisMax);
    const double k = 790.0 / (p.Zoomy + 300.0);
    return static_cast<float>(std::pow(10.0, lo + (g_view.bottom - y) / (h * k) * (hi - lo)));
  }
  const double k = 500.0 / (p.Zoomy + 1.0);
  return static_cast<float>(c.AnalysisMin + (g_view.bottom - y) * c.AnalysisMax / (h * k));
}

float GainToY(float gain) {
  // Gain 2 is about 6 dB, so at 5 pixels per dB it lies some 30 pixels above the 0 dB line.
  // YToGain goes the other way.
  return ClampY(g_view.ZeroDbY - g_view.PixelsPerDb * 20.0 * SafeLog10(gain));
}

float YToGain(float y) {
  const double ppd = g_view.PixelsPerDb != 0 ? g_view.PixelsPerDb : 1.0;
  return static_cast<float>(std::pow(10.0, (g_view.ZeroDbY - y) / (20.0 * ppd)));
}

double BinAtPixel(double x) {
  const FilterViewState& v = g_view;
  if (P().Freq_lin_vs_log == 2) {
    const double span = std::log(v.LastBin) - std::log(v.FirstBin);
    const double M = std::log(Half()) / (span != 0 ? span : 1.0);
    // Equals FirstBin × (LastBin / FirstBin) to the power of the fraction of the width, so the
    // left edge gives FirstBin and the right edge LastBin.
    return v.FirstBin * std::pow(Half(), (x - v.left) / (M * W()));
  }
  const double perBin = W() / (v.VisibleBins != 0 ? v.VisibleBins : 1.0f);
  return (x - v.left) / perBin + v.FirstBin;
}

double PixelOfBin(double bin) {
  const FilterViewState& v = g_view;
  if (P().Freq_lin_vs_log == 2) {
    const double span = std::log(v.LastBin) - std::log(v.FirstBin);
    // The floor of 1e-9 keeps bin 0 out of the logarithm; such a bin falls far to the left of the
    // graph.
    return v.left + W() * (std::log(std::max(bin, 1e-9)) - std::log(v.FirstBin)) / (span != 0 ? span : 1.0);
  }
  return v.left + (bin - v.FirstBin) * W() / (v.VisibleBins != 0 ? v.VisibleBins : 1.0f);
}

namespace {

// The walk over the visible bins that both kinds of trace share: the
// previous and current offsets from the left edge per bin.
template <typename Y>
void WalkTrace(HDC dc, const float* values, int32_t clipLeft, int32_t clipRight, bool line, Y y) {
  const FilterViewState& v = g_view;
  if (!values) return;
  const bool log = P().Freq_lin_vs_log == 2;
  // The walk reads up to and including index N / 2, so values must hold N / 2 + 1 entries.
  const int32_t last = v.N / 2;
  const double w = W();
  const double span = v.LastBin - v.FirstBin;
  // A negative offset means there is no previous bin yet: the first bin only sets the starting
  // point and no line is drawn to it.
  double previous = -1.0;
  int32_t i = static_cast<int32_t>(v.FirstBin);
  // Goes up to three bins past the visible span so that the line reaches the right edge instead of
  // stopping at the last whole bin.
  for (int32_t j = 0; j <= span + 3 && i <= last; ++j, ++i) {
    double e = log ? std::max(0.0, PixelOfBin(std::max(i, 1)) - v.left) : j * w / (span != 0 ? span : 1.0);
    if (line) {
      // Pins the bins at and beyond the end to the right edge, so that the closing segment does
      // not run out of the graph.
      if (!log && i >= static_cast<int32_t>(v.LastBin)) e = w;
      if (log) e = i > v.LastBin + 1 ? w : std::min(e, w);
    }
    const float before = values[i > 0 ? i - 1 : 0];
    if (line) {
      // The margins around the strip let a segment that begins just outside it still set its
      // starting point; LineTo would otherwise start from wherever the pen was left.
      if (previous >= 0 && v.left + previous >= clipLeft - 25 && v.left + previous <= clipRight + 5)
        MoveToEx(dc, static_cast<int>(v.left + previous), static_cast<int>(y(before)), nullptr);
      if (previous >= 0 && v.left + e >= clipLeft && v.left + e <= clipRight - 1)
        LineTo(dc, static_cast<int>(v.left + e), static_cast<int>(y(values[i])));
    } else if (v.left + e >= clipLeft && v.left + e <= clipRight - 1) {
      // Without lines each bin is a vertical bar from the bottom up to its value.
      MoveToEx(dc, static_cast<int>(v.left + e), v.bottom, nullptr);
      LineTo(dc, static_cast<int>(v.left + e), static_cast<int>(y(values[i])));
    }
    previous = e;
  }
}

}  // namespace

void DrawSpectrumTrace(HDC dc, const float* values, int32_t clipLeft, int32_t clipRight) {
  WalkTrace(dc, values, clipLeft, clipRight, P().Drawmode != 2, [](float value) { return SpectrumValueToY(value); });
}

void DrawGainTrace(HDC dc, const float* gains, int32_t clipLeft, int32_t clipRight) {
  WalkTrace(dc, gains, clipLeft, clipRight, true, [](float gain) { return GainToY(gain); });
}

void DrawFilterView(int32_t clipLeft, int32_t clipRight, HWND window, int32_t N, int32_t) {
  FilterViewState& v = g_view;
  FilterCurveStore& c = OfflineFilterCurves();
  if (!window || !c.CurvesReady) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  (void)N;
  // Only a clip that matches the graph exactly repaints the frame, two pixels outside it. Any
  // other clip is cut to the graph and just its strip is filled.
  if (clipLeft == v.left && clipRight == v.right) {
    HGDIOBJ oldPen = SelectObject(dc, static_cast<HGDIOBJ>(v.pens[kFrame]));
    HGDIOBJ oldBrush = SelectObject(dc, g_background);
    Rectangle(dc, v.left - 2, v.top - 2, v.right + 2, v.bottom + 2);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  } else {
    clipLeft = std::clamp<int32_t>(clipLeft, v.left, v.right);
    clipRight = std::clamp<int32_t>(clipRight, v.left, v.right);
    const RECT r{clipLeft, v.top, clipRight, v.bottom};
    FillRect(dc, &r, g_background);
  }
  SetBkMode(dc, TRANSPARENT);
  // Both must precede the traces, since the settings may have changed since the last drawing.
  ComputeViewScales();
  ComputeGainAxis();
  const SpectralFilterParams& p = P();
  bool spectrum = false, output = false, gain = false;
  // The number of figures limits what is shown and Edit_Mode picks which. With two figures, mode 1
  // shows the spectrum alone, mode 2 output and gain, mode 3 spectrum and output.
  switch (p.Number_Figures) {
    case 1: (p.Edit_Mode == 1 ? spectrum : p.Edit_Mode == 2 ? gain : output) = true; break;
    case 2:
      spectrum = p.Edit_Mode == 1 || p.Edit_Mode == 3;
      output = p.Edit_Mode != 1;
      gain = p.Edit_Mode == 2;
      break;
    case 3:
      spectrum = true;
      output = gain = p.Edit_Mode != 1;
      break;
    default: break;
  }
  // Modes 2 and 3 show both sets 1 and 2; the wide gain pen goes to set 1 in mode 2 and to set 2
  // in mode 3.
  const bool sweep = p.Mode == 2 || p.Mode == 3;
  const FilterCurveSet& main = FilterCurveSetOf(p.Mode);
  auto draw = [&](int pen, const std::vector<float>& values, bool isGain) {
    SelectObject(dc, static_cast<HGDIOBJ>(v.pens[pen]));
    isGain ? DrawGainTrace(dc, values.data(), clipLeft, clipRight)
           : DrawSpectrumTrace(dc, values.data(), clipLeft, clipRight);
  };
  if (spectrum) {
    if (sweep) {
      draw(kSpectrumSweep, c.sets[1].Base, false);
      draw(kSpectrumSweep, c.sets[2].Base, false);
    } else {
      draw(kSpectrum1, main.Base, false);
    }
  }
  if (output) {
    if (sweep) {
      draw(kOutputStart, c.sets[1].Result, false);
      draw(kOutputEnd, c.sets[2].Result, false);
    } else {
      draw(kOutput1, main.Result, false);
    }
  }
  if (gain) {
    if (sweep) {
      draw(p.Mode == 2 ? kGainStartWide : kGainStartThin, c.sets[1].Gain, true);
      draw(p.Mode == 3 ? kGainEndWide : kGainEndThin, c.sets[2].Gain, true);
    } else {
      draw(kGain1, main.Gain, true);
    }
  }
  ReleaseDC(window, dc);
  // Taken after the drawing, as ZoomFilterView compares the settings against this snapshot through
  // ParamsChangedSinceDraw.
  SnapshotDrawnParams();
  // Remembers the bin at the left edge so that the next zoom step can scroll back to it.
  if (v.ZoomStep != 0.0f) v.LeftEdgeBin = static_cast<float>(p.Freq_lin_vs_log == 2 ? BinAtPixel(v.left) : v.FirstBin);
}

void BeginCurveStroke(HWND window, int32_t, int32_t) {
  g_view.ButtonDown = 1;
  // The capture test keeps a repeated button press during a stroke from discarding the points
  // collected so far.
  if (OfflineFilterCurves().CurvesReady && GetCapture() != window) {
    SetCapture(window);
    ClearPixelCurve();
  }
}

// Takes y before x.
void AddStrokePoint(HWND, int32_t y, int32_t x) {
  FilterViewState& v = g_view;
  // Points on the border are refused as well; with top at 0 or below it, y is then at least 1 and
  // cannot be mistaken for the untouched mark.
  if (!(x > v.left && x < v.right && y > v.top && y < v.bottom) || x >= kPixelCurveColumns) return;
  v.PixelCurve[x] = static_cast<float>(y);
  if (x != v.lastX && v.Dragging) {
    // Fills the columns a fast mouse has jumped over. From (10, 100) to (14, 120) the slope is 5
    // and column 12 gets 110. The test for a changed x also rules out a division by zero.
    const double slope = static_cast<double>(v.lastY - y) / (v.lastX - x);
    const int32_t step = x > v.lastX ? 1 : -1;
    for (int32_t c = v.lastX + step; c != x; c += step)
      v.PixelCurve[c] = static_cast<float>(y + slope * (c - x));
    // The previous point's column may have been cleared since; when the stroke moves left, its
    // left neighbour has just been filled and supplies the value.
    if (v.PixelCurve[v.lastX] == 0.0f && v.lastX > 1) v.PixelCurve[v.lastX] = v.PixelCurve[v.lastX - 1];
  }
  v.Dragging = 1;
  v.lastX = x;
  v.lastY = y;
}

void MoveCurveStroke(HWND window, int32_t y, int32_t x) {
  FilterViewState& v = g_view;
  if (!v.ButtonDown || GetCapture() != window || !OfflineFilterCurves().CurvesReady) return;
  AddStrokePoint(window, y, x);
  ApplyPixelCurve();
  ClearPixelCurve();
  if (v.Dragging) DrawFilterView(v.left, v.right, window, v.N, 1);
  // The curve was cleared after being applied, so the point is entered again as the start of the
  // next segment.
  AddStrokePoint(window, y, x);
}

void EndCurveStroke(HWND window) {
  FilterViewState& v = g_view;
  if (OfflineFilterCurves().CurvesReady) {
    if (GetCapture() == window) ReleaseCapture();
    InvalidateRect(window, nullptr, FALSE);
    v.lastX = v.lastY = 0;
    ClearPixelCurve();
    // Without this the next stroke would be joined by a line to the end of this one.
    v.Dragging = 0;
    v.ButtonDown = 0;
    DrawFilterView(v.left, v.right, window, v.N, 1);
  }
  v.ButtonDown = 0;
}

void ResetCurveStroke(HWND) {
  if (OfflineFilterCurves().CurvesReady) ResetFilterCurve();
  ClearPixelCurve();
}

void ApplyPixelCurve() {
  FilterViewState& v = g_view;
  float* e = v.PixelCurve;
  // The outermost columns are hard to hit, so they copy the nearest inner one: with left at 10,
  // columns 1 to 15 take the value of column 16. If that one is untouched, they become untouched
  // too.
  const int32_t edgeLeft = std::min<int32_t>(v.left + 6, kPixelCurveColumns - 1);
  for (int32_t x = 1; x <= v.left + 5 && x < kPixelCurveColumns; ++x) e[x] = e[edgeLeft];
  const int32_t edgeRight = std::clamp<int32_t>(v.right - 4, 0, kPixelCurveColumns - 1);
  for (int32_t x = std::max(0, v.right - 3); x <= v.right && x < kPixelCurveColumns; ++x) e[x] = e[edgeRight];
  const SpectralFilterParams& p = P();
  // Threshold is in dB, offset by 120: -120 gives 1 and -60 gives 1000.
  const double threshold = std::pow(10.0, (p.Threshold + 120) * 0.05);
  ComputeViewScales();
  ComputeGainAxis();
  FilterCurveSet& set = FilterCurveSetOf(p.Mode);
  const int32_t half = v.N / 2;
  // The shortest of the three curves bounds every write below.
  const int32_t size = static_cast<int32_t>(std::min({set.Base.size(), set.Gain.size(), set.Result.size()}));
  for (int32_t x = 0; x < kPixelCurveColumns; ++x) {
    if (e[x] == 0.0f) continue;
    const float next = x + 1 < kPixelCurveColumns ? e[x + 1] : 0.0f;
    const double slope = next != 0.0f ? next - e[x] : 1.0;
    const double w = BinAtPixel(x + 1) - BinAtPixel(x);
    // Pixels per bin. Stepping by a fifth of it visits each bin under the column several times, so
    // none is skipped where many bins share a pixel: 4 bins per pixel give steps of 0.05.
    const double step = w > 0 ? 1.0 / w : 2.0;
    for (double u = x; u < x + 1; u += 0.2 * step) {
      const int32_t b = static_cast<int32_t>(BinAtPixel(u));
      const double y = e[x] + (u - x) * slope;
      if (b < 0 || b > half || b >= size) continue;
      if (p.Edit_Mode == 3) {
        float out = YToSpectrumValue(static_cast<float>(y));
        // Bins below the threshold ignore the stroke and keep their base value.
        if (set.Base[b] < threshold) out = set.Base[b];
        set.Result[b] = out;
        // A silent bin keeps its gain: there is nothing to scale.
        if (set.Base[b] > 0.0f) set.Gain[b] = out / set.Base[b];
      } else if (p.Edit_Mode == 2) {
        // Here the gain is drawn and the result follows from it; in mode 3 it is the other way
        // round. Other modes change nothing.
        set.Gain[b] = YToGain(static_cast<float>(y));
        set.Result[b] = set.Base[b] * set.Gain[b];
      }
    }
  }
}

void ZoomStepToZoomx() {
  FilterViewState& v = g_view;
  SpectralFilterParams& p = P();
  v.ZoomStep = std::clamp(v.ZoomStep, 0.0f, 1000.0f);
  double zoom = p.Zoomx;
  if (p.Freq_lin_vs_log == 1) {
    zoom = v.ZoomStep * 100.0;
  } else if (p.Freq_lin_vs_log == 2) {
    zoom = std::pow(2.0, static_cast<double>(v.ZoomStep));
    // Step 0 gives 2^0 = 1, stored as 0 because ScrollFromLeftEdgeBin takes Zoomx 0 for the
    // unzoomed view. Step 3 gives 8, and step 10 gives 1024, cut to 1000 below.
    if (zoom == 1.0) zoom = 0.0;
  }
  p.Zoomx = static_cast<int16_t>(std::clamp(zoom, 0.0, 1000.0));
}

void ScrollFromLeftEdgeBin() {
  FilterViewState& v = g_view;
  SpectralFilterParams& p = P();
  const double N = std::max(1, p.Resolution);
  double scroll;
  if (p.Freq_lin_vs_log == 2) {
    const double zoom = p.Zoomx == 0 ? 1.0 : p.Zoomx;
    const double Z = std::log(zoom) * 95.0 / std::log(1000.0);
    const double T = std::log2(N / 2);
    const double R = std::pow(2.0, (100.0 - Z) * T * 0.01);
    scroll = (v.LeftEdgeBin - 1.0) * 1000.0 / ((N / 2) / R) - 1.0;
  } else {
    const double Z = p.Zoomx * 0.095;
    const double S = N * 0.005 * (100.0 - Z);
    const double hidden = static_cast<int32_t>(N / 2) - S;
    // Undoes the linear scroll of ComputeViewScales: with N = 2048 and Zoomx 1000, left edge bin
    // 486.4 gives 972.8 hidden bins and Scrollx 500.
    scroll = hidden > 0 ? v.LeftEdgeBin * 100.0 / hidden * 10.0 : 0.0;
  }
  p.Scrollx = static_cast<float>(scroll <= 0.0 ? 0.0 : std::min(scroll, 1000.0));
  // Unzoomed, the whole spectrum is visible and there is nothing to scroll.
  if (p.Zoomx == 0) p.Scrollx = 0.0f;
}

bool ZoomFilterView(int32_t command) {
  FilterViewState& v = g_view;
  switch (command) {
    case 1:
      if (v.ZoomStep >= 11.0f) {
        v.ZoomStep = 10.0f;
        return false;
      }
      // A single step ends the toggled state, so a later toggle saves the new step instead of
      // restoring the old one.
      v.ZoomToggled = 0;
      v.ZoomStep += 1.0f;
      break;
    case 2:
      v.ZoomToggled = 0;
      if (v.ZoomStep < 0.0f) {
        v.ZoomStep = 0.0f;
        return false;
      }
      v.ZoomStep -= 1.0f;
      break;
    default:
      // Command 3 jumps to step 10 and any other to step 0; the next toggle, whichever it is,
      // returns to the saved step.
      if (v.ZoomToggled) {
        v.ZoomStep = v.SavedZoomStep;
        v.ZoomToggled = 0;
      } else {
        v.SavedZoomStep = v.ZoomStep;
        v.ZoomStep = command == 3 ? 10.0f : 0.0f;
        v.ZoomToggled = 1;
      }
      break;
  }
  ZoomStepToZoomx();
  if (OfflineFilterCurves().CurvesReady && ParamsChangedSinceDraw()) {
    ComputeViewScales();
    // Scrolls so that the bin recorded at an earlier drawing stays at the left edge. Nothing is
    // drawn here; that is left to the caller.
    ScrollFromLeftEdgeBin();
  }
  return true;
}

// Scales the current set's result down when its sum, with the Vol gain divided out, exceeds the
// larger base sum of sets 0 and 2. With Vol 0, a base sum of 100 and a result sum of 200 give r =
// 0.5, and each result is halved. It does not raise a curve.
void PreventClipping() {
  const SpectralFilterParams& p = P();
  FilterCurveStore& c = OfflineFilterCurves();
  FilterCurveSet& set = FilterCurveSetOf(p.Mode);
  const int32_t half = std::min<int32_t>(p.Resolution / 2, static_cast<int32_t>(set.Result.size()));
  const double g = std::pow(10.0, p.Vol * 0.05);
  double energy = 0.0, mainSum = 0.0, endSum = 0.0;
  for (int32_t i = 0; i < half; ++i) energy += set.Result[i] / g;
  for (int32_t i = 0; i < half && i < static_cast<int32_t>(c.sets[0].Base.size()); ++i) mainSum += c.sets[0].Base[i];
  for (int32_t i = 0; i < half && i < static_cast<int32_t>(c.sets[2].Base.size()); ++i) endSum += c.sets[2].Base[i];
  // A silent or empty result has nothing to limit and would divide by zero.
  if (energy <= 0.0) return;
  const double r = std::max(mainSum, endSum) / energy;
  if (r >= 1.0) return;
  for (int32_t i = 0; i < half; ++i) {
    set.Result[i] = static_cast<float>(set.Result[i] * r);
    // Keeps gain and result in step; a bin without base level keeps its old gain.
    if (set.Base[i] > 0.0f) set.Gain[i] = set.Result[i] / set.Base[i];
  }
}

void InvertCurve() {
  const SpectralFilterParams& p = P();
  FilterCurveSet& set = FilterCurveSetOf(p.Mode);
  const int32_t half = std::min<int32_t>(p.Resolution / 2, static_cast<int32_t>(set.Gain.size()));
  for (int32_t i = 0; i < half; ++i) {
    // Gain 2 becomes 0.5, while a gain of 0 has no inverse and stays 0.
    if (set.Gain[i] != 0.0f) set.Gain[i] = 1.0f / set.Gain[i];
    set.Result[i] = set.Base[i] * set.Gain[i];
  }
  // Inverting turns cuts into boosts, so the result has to be limited again.
  PreventClipping();
}

void SpectrumAsGain() {
  const SpectralFilterParams& p = P();
  FilterCurveStore& c = OfflineFilterCurves();
  FilterCurveSet& set = FilterCurveSetOf(p.Mode);
  const int32_t half = std::min<int32_t>(p.Resolution / 2, static_cast<int32_t>(set.Gain.size()));
  // The spectrum itself becomes the gain, so the result below is its square: base 3 gives 9. The
  // other sets are recomputed with their own gains.
  for (int32_t i = 0; i < half; ++i) set.Gain[i] = set.Base[i];
  for (FilterCurveSet& s : c.sets)
    for (int32_t i = 0; i < half && i < static_cast<int32_t>(s.Result.size()); ++i) s.Result[i] = s.Base[i] * s.Gain[i];
  PreventClipping();
}
