// The view records' life, the scale computations of the effect and the
// classic view, the level and gain mappings, the zoom steps and the
// snapshot that tells whether the settings changed since the last drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "dsp/view/ViewGeometry.h"
#include "platform/ui/User.h"

namespace {

// The defaults of a view layout; the rectangles belong to the view's owner.
void ApplyLayoutDefaults(SpectrumViewLayout* l) {
  // The filter pane takes a copy of the main rectangle as it stands now, so main must be set
  // before this runs; a later change of main does not carry over.
  l->filterPane = l->main;
  l->BackgroundColour = RGB(0, 0, 0);
  l->SecondColour = 0;
  l->GainColour1 = RGB(255, 0, 0);
  l->ReferenceColour1 = RGB(255, 255, 0);
  l->TargetColour1 = PALETTERGB(0, 255, 255);
  l->GainColour2 = PALETTERGB(255, 0, 0);
  l->TargetColour2 = PALETTERGB(0, 255, 255);
  l->ReferenceColour2 = PALETTERGB(255, 255, 0);
  l->TargetColour3 = PALETTERGB(0, 255, 255);
  l->GainColour3 = PALETTERGB(255, 0, 0);
  l->ReferenceColour3 = PALETTERGB(255, 255, 0);
  l->GridColour = RGB(0, 128, 0);
  l->KhzDivisions = 5;
  l->NoteDivisions = 12;
  l->LevelDivisions = 4;
  l->GainDivisions = 8;
}

}  // namespace

// A second call keeps the existing records, so pointers into them and settings already made stay
// valid.
void CFFTMBFX::AllocateSpectrumViewRecords() {
  if (m_pViewRecords) return;
  m_pViewRecords = new SpectrumViewRecords();
  m_pViewRecords->pens = new ViewPenSet();
  ApplyLayoutDefaults(&m_pViewRecords->layout);
  ApplyLayoutDefaults(&m_pViewRecords->classicLayout);
}

// The record holds the pen set as a raw pointer, so the pen set goes first. Clearing the pointer
// lets AllocateSpectrumViewRecords build new records later.
void CFFTMBFX::FreeSpectrumViewRecords() {
  if (!m_pViewRecords) return;
  delete m_pViewRecords->pens;
  delete m_pViewRecords;
  m_pViewRecords = nullptr;
}

void CFFTMBFX::ResetClassicViewLayout(HWND window) {
  if (m_pViewRecords) {
    ViewRect16& r = m_pViewRecords->classicLayout.main;
    // Fallback when there is no window, control or placement: left 0, top 10, right 0, bottom 10,
    // a rectangle without width or height.
    r = ViewRect16{0, 10, 0, 10};
    // A dialog that shows the classic view gives it the place of its control
    // 578.
    if (HWND control = window ? GetDlgItem(window, 578) : nullptr) {
      WINDOWPLACEMENT placement{};
      // GetWindowPlacement needs the structure's size in this field before the call.
      placement.length = sizeof(placement);
      if (GetWindowPlacement(control, &placement)) {
        const RECT& p = placement.rcNormalPosition;
        r = ViewRect16{static_cast<int16_t>(p.left), static_cast<int16_t>(p.top), static_cast<int16_t>(p.right),
                       static_cast<int16_t>(p.bottom)};
      }
    }
    // Runs after the rectangle is settled, because the defaults copy it into filterPane; colours
    // and division counts set earlier are lost here.
    ApplyLayoutDefaults(&m_pViewRecords->classicLayout);
  }
  m_noiseAnalysis.BlockCounter = 0;
}

// Sizes seven curves for an FFT of N in one zeroed block, N / 2 + 1 values each: N = 2048 gives
// 1025 values a curve and 7175 in all. A call with the size already in force keeps the curves'
// contents, and N below 2 changes nothing.
void CFFTMBFX::SetViewResolution(int32_t N) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || N < 2) return;
  v->effect.Resolution = N;
  SpectrumDrawState& d = v->draw;
  const size_t values = static_cast<size_t>(N / 2 + 1);
  if (d.FftSize != N || v->curveStore.size() != values * 7) {
    // The assignment can move the block, so the pointers into it are all set again below.
    // TargetCurve1 also returns to this block if ReallocateTargetCurve1 had given it a store of
    // its own.
    v->curveStore.assign(values * 7, 0.0f);
    float* base = v->curveStore.data();
    float** arrays[] = {&d.TargetCurve1, &d.ReferenceSpectrum2, &d.GainCurve2,  &d.TargetCurve2,
                        &d.ReferenceSpectrum3, &d.GainCurve3, &d.TargetCurve3};
    for (size_t a = 0; a < 7; ++a) *arrays[a] = base + a * values;
    // A gain of 1 is 0 dB, so pairs 2 and 3 start without any change; the zeros from the
    // assignment would stand for silence.
    std::fill_n(d.GainCurve2, values, 1.0f);
    std::fill_n(d.GainCurve3, values, 1.0f);
    d.TargetCurve1Values = static_cast<int32_t>(values);
  }
  d.FftSize = N;
}

// Returns the present curve when it is long enough. Otherwise the curve moves to a separate store
// filled with zeros: old values are not copied, and a pointer taken earlier no longer refers to
// the curve in force. Null means no records or a size of zero or less.
float* CFFTMBFX::ReallocateTargetCurve1(int32_t values) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || values <= 0) return nullptr;
  SpectrumDrawState& d = v->draw;
  if (d.TargetCurve1 && d.TargetCurve1Values >= values) return d.TargetCurve1;
  // The other curves keep the draw state's size: only this one grows.
  v->targetCurve1Store.assign(static_cast<size_t>(values), 0.0f);
  d.TargetCurve1 = v->targetCurve1Store.data();
  d.TargetCurve1Values = values;
  return d.TargetCurve1;
}

// Turns the effect's settings into an axis mapping: without a record into the shared scale over
// the main rectangle, with one into that record over filterPane. On the logarithmic axis it also
// writes back, as a ZoomX or FftSize of 0 becomes 1.
void CFFTMBFX::ComputeSpectrumScale(SpectrumScale* record) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  SpectrumViewSettings& s = v->effect;
  const ViewRect16& r = record ? v->layout.filterPane : v->layout.main;
  SpectrumScale& c = record ? *record : v->scale;
  // An FftSize of 0 would put log(0) into the logarithmic axis; 1 keeps the values finite.
  if (s.Freq_lin_vs_log == 2 && v->draw.FftSize == 0) v->draw.FftSize = 1;
  const double N = v->draw.FftSize;
  const double half = N / 2.0;
  const double W = r.right - r.left;
  const double H = r.bottom - r.top;
  if (s.Freq_lin_vs_log == 1) {
    // ZoomX 0 to 1000 becomes 0 to 95 percent, so a twentieth of the bins stays visible at full
    // zoom. With N = 2048, ZoomX 1000 and ScrollX 500, 51.2 bins are shown and 972.8 hidden; half
    // of those lie to the left, so the view runs from bin 486.4 to 537.6.
    c.ZoomPercent = static_cast<float>(s.ZoomX * 0.095);
    c.ScrollPercent = static_cast<float>(s.ScrollX * 0.1);
    c.BinsShown = static_cast<float>(N * 0.005 * (100.0 - c.ZoomPercent));
    c.PixelsPerBin = static_cast<float>(W / c.BinsShown);
    c.HiddenBins = static_cast<float>(half - c.BinsShown);
    c.FirstBin = c.StartBin = static_cast<float>(c.HiddenBins * c.ScrollPercent * 0.01);
    c.EndBin = c.StartBin + c.BinsShown;
    c.SpanBins = -c.BinsShown;
  } else if (s.Freq_lin_vs_log == 2) {
    // The logarithm of 0 is not finite, while ZoomX 1 gives 0 percent, the whole range. ZoomX 10
    // gives about 31.7 percent and ZoomX 1000 gives 95.
    if (s.ZoomX == 0) s.ZoomX = 1;
    c.ZoomPercent = static_cast<float>(std::log(static_cast<double>(s.ZoomX)) * 95.0 / std::log(1000.0));
    // Zoom shortens the range in octaves. For N = 2048 and ZoomX 1000, 10 octaves shrink to 0.5,
    // so the right edge shows 1.414 times the bin at the left edge. LogZoomBins, 1024 / 1.414 =
    // 724, is the highest left bin whose span still fits below N / 2.
    c.LogRangeOctaves = static_cast<float>(std::log2(half));
    c.LogZoomOctaves = static_cast<float>(c.LogRangeOctaves * (100.0 - c.ZoomPercent) * 0.01);
    c.LogSpanRatio = static_cast<float>(std::pow(2.0, static_cast<double>(c.LogZoomOctaves)));
    c.LogZoomBins = static_cast<float>(half / c.LogSpanRatio);
    // Here the field holds a bin offset, not a percentage: (ScrollX + 1) / 1000 of LogZoomBins.
    // With the numbers above and ScrollX 499 it is 362, so the view starts at bin 363 and ends
    // near 513.
    c.ScrollPercent =
        s.ZoomX <= 1 ? 0.0f : static_cast<float>((s.ScrollX + 1.0) * N * 0.0005 * c.LogZoomBins / half);
    c.FirstBin = c.StartBin = c.ScrollPercent + 1.0f;
    // At ScrollX 1000 the same example starts at 725.8 and would end at 1026.4, beyond N / 2 =
    // 1024, hence the limit.
    c.EndBin = static_cast<float>(std::min(static_cast<double>(c.StartBin) * c.LogSpanRatio, half));
    c.BinsShown = c.EndBin - c.StartBin;
    const double lnHalf = std::log(half);
    // Columns of the first and last bin on the unzoomed axis; the stretch widens the distance
    // between them to the full width. BinAtColumn reads the start, origin and stretch, so SpanBins
    // has to come after them.
    c.LogStartX = static_cast<float>(W * std::log(static_cast<double>(c.StartBin)) / lnHalf);
    c.LogEndX = static_cast<float>(W * std::log(static_cast<double>(c.EndBin)) / lnHalf);
    c.LogOriginX = static_cast<float>(W * std::log(1.0) / lnHalf);
    c.LogFullX = static_cast<float>(W);
    c.LogStretch = (c.LogFullX - c.LogOriginX) / (c.LogEndX - c.LogStartX);
    c.SpanBins = static_cast<float>(view::BinAtColumn(c, 2, r.left, W, N, r.left - W) -
                                    view::BinAtColumn(c, 2, r.left, W, N, r.left));
  }
  const double m = m_pParams ? m_pParams->GetViewRange("SpektrMin") : 0.0;
  const double M = m_pParams ? m_pParams->GetViewRange("SpektrMax") : 0.0;
  const double F = v->draw.LevelReference;
  if (s.dB_lin_vs_log == 2) {
    c.LevelScale = static_cast<float>(s.Zoomy + 300);
    // These four values place level m on the bottom edge at any zoom and level M * F at H * 790 /
    // LevelScale above it. Zoomy 490 therefore puts M * F exactly on the top edge, and a smaller
    // Zoomy pushes it higher.
    const double lm = std::log10(m);
    c.LevelOffset = static_cast<float>(H / (std::log10(M * F) / lm - 1.0));
    c.LevelPixelScale = static_cast<float>(c.LevelOffset * 790.0 / (20.0 * lm));
    c.LevelBase = static_cast<float>(c.LevelPixelScale * 20.0 * lm / c.LevelScale - c.LevelOffset);
  } else if (s.dB_lin_vs_log == 1) {
    // The added 1 keeps the divisor above zero at Zoomy 0. Level m lies on the bottom edge; at
    // Zoomy 499 a level M * F above it reaches the top.
    c.LevelScale = static_cast<float>(s.Zoomy + 1);
    c.LevelOffset = static_cast<float>(m);
    c.LevelPixelScale = static_cast<float>(H * 500.0 / (M * F));
  }
}

// The inverse of the start bin formulas in ComputeSpectrumScale: finds the ScrollX that puts
// ViewFirstBin at the left edge under the present ZoomX. A change to either formula must be made
// in both methods.
void CFFTMBFX::UpdateScrollFromScale() {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  SpectrumViewSettings& s = v->effect;
  SpectrumScale& c = v->scale;
  const double N = v->draw.FftSize;
  const double half = N / 2.0;
  const double b = c.ViewFirstBin;
  double scroll = s.ScrollX;
  if (s.Freq_lin_vs_log == 1) {
    // The hidden bins are worked out from the settings, as the scale record may still belong to
    // the zoom before. For N = 2048, ZoomX 1000 and bin 486.4, hidden is 972.8 and the scroll 500.
    const double hidden = half - N * 0.005 * (100.0 - s.ZoomX * 0.095);
    if (hidden > 0) scroll = 10.0 * (100.0 * b / hidden);
  } else if (s.Freq_lin_vs_log == 2 && N > 0) {
    const double zoomPercent = std::log(std::max<double>(s.ZoomX, 1)) * 95.0 / std::log(1000.0);
    const double octaves = std::log2(half) * (100.0 - zoomPercent) * 0.01;
    const double maxFirst = half / std::pow(2.0, octaves);
    scroll = half * (b - 1.0) / maxFirst / (0.0005 * N) - 1.0;
  }
  if (s.ZoomX == 0) scroll = 0.0;
  s.ScrollX = static_cast<float>(std::clamp(scroll, 0.0, 1000.0));
}

// Writes the same scale record as the effect view, so the scale must be computed again whenever
// drawing or mapping changes from one view to the other. The frequency axis shows the full range
// whatever the zoom and scroll settings say.
void CFFTMBFX::ComputeClassicViewScale() {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  SpectrumViewSettings& s = v->classic;
  SpectrumScale& c = v->scale;
  const ViewRect16& r = v->classicLayout.main;
  const double N = s.Resolution;
  const double half = N / 2.0;
  const double W = r.right - r.left;
  const double H = r.bottom - r.top;
  if (s.ZoomX == 0) s.ZoomX = 2;
  if (s.Freq_lin_vs_log == 1) {
    c.ZoomPercent = 0.0f;
    c.ScrollPercent = 0.1f;
    c.BinsShown = static_cast<float>(half);
    c.PixelsPerBin = static_cast<float>(W / c.BinsShown);
    c.HiddenBins = 0.0f;
    c.FirstBin = c.StartBin = 0.0f;
    c.EndBin = static_cast<float>(half);
    c.SpanBins = -c.BinsShown;
  } else if (s.Freq_lin_vs_log == 2) {
    // Bin 0 has no place on a logarithmic axis, so the view begins at bin 1. LogStartX is then 0,
    // LogEndX the width and LogStretch 1.
    c.FirstBin = c.StartBin = 1.0f;
    c.EndBin = static_cast<float>(half);
    c.BinsShown = static_cast<float>(half - 1.0);
    c.ScrollPercent = 0.0f;
    c.LogRangeOctaves = static_cast<float>(std::log2(half));
    const double lnHalf = std::log(half);
    c.LogStartX = static_cast<float>(W * std::log(1.0) / lnHalf);
    c.LogEndX = static_cast<float>(W * std::log(half) / lnHalf);
    c.LogOriginX = 0.0f;
    c.LogFullX = static_cast<float>(W);
    c.LogStretch = (c.LogFullX - c.LogOriginX) / (c.LogEndX - c.LogStartX);
    c.SpanBins = static_cast<float>(view::BinAtColumn(c, 2, r.left, W, N, r.right) -
                                    view::BinAtColumn(c, 2, r.left, W, N, r.left));
  }
  const double m = m_pParams ? m_pParams->GetViewRange("SpektrMin") : 0.0;
  const double M = m_pParams ? m_pParams->GetViewRange("SpektrMax") : 0.0;
  if (s.dB_lin_vs_log == 2) {
    c.LevelScale = 800.0f;
    // The added 2 keeps this logarithm above zero when m is 0 (0.301), and it is divided by below.
    const double lm = std::log10(m + 2.0);
    c.LevelOffset = static_cast<float>(H / (std::log10((M + 1.0) * 20.0) / lm - 1.0));
    c.LevelPixelScale = static_cast<float>(c.LevelOffset * 790.0 / (20.0 * lm));
    c.LevelBase = static_cast<float>(c.LevelPixelScale * 20.0 * lm / c.LevelScale - c.LevelOffset);
  } else if (s.dB_lin_vs_log == 1) {
    c.LevelScale = 501.0f;
    c.LevelPixelScale = static_cast<float>(H * 500.0 / (M * 20.0));
    c.LevelOffset = static_cast<float>(m + 2.0);
  }
}

// Maps with the classic rectangle and settings but the shared scale, so ComputeClassicViewScale
// must have been the last to fill it. The result is held inside the rectangle.
float CFFTMBFX::LevelToY(float level) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return 0.0f;
  const SpectrumScale& c = v->scale;
  const ViewRect16& r = v->classicLayout.main;
  double y = level;
  if (v->classic.dB_lin_vs_log == 2) {
    // Zero and negative levels have no logarithm and count as 1, which is 0 dB.
    const double l = level <= 0.0f ? 1.0 : level;
    y = r.bottom - (20.0 * std::log10(l) * c.LevelPixelScale / c.LevelScale - c.LevelOffset - c.LevelBase);
  } else if (v->classic.dB_lin_vs_log == 1) {
    y = r.bottom - (level - c.LevelOffset) * c.LevelPixelScale / c.LevelScale;
  }
  y = std::min<double>(y, r.bottom);
  y = std::max<double>(y, r.top);
  return static_cast<float>(y);
}

float CFFTMBFX::LevelToViewY(float level, bool clamp) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return 0.0f;
  return view::LevelToViewY(v->scale, v->effect.dB_lin_vs_log, v->layout.main, level, clamp);
}

// Finds the row of 0 dB and the pixels per dB for the main rectangle. Settings that would divide
// by zero leave the former values in place.
void CFFTMBFX::ComputeGainAxis() {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  const ViewRect16& r = v->layout.main;
  const SpectrumViewSettings& s = v->effect;
  SpectrumScale& c = v->scale;
  const int32_t t = r.top;
  const double H = r.bottom - r.top;
  const double divisions = v->layout.GainDivisions;
  if (s.Max_Range == s.Min_Range || s.Max_Range == 0 || divisions == 0) return;  // no defined position
  double y0 = view::Round(H / (s.Max_Range - s.Min_Range) * s.Max_Range + t);
  const double g = H / divisions;
  // Moves the zero row so that a division line meets the top edge when one is at most 3 pixels
  // off. With top 20, height 400, 8 divisions and a range of -17 to 10, zero falls on row 168 and
  // its third line on 18; the shift of 2 gives 170 and 15 pixels per dB.
  for (int32_t k = static_cast<int32_t>(divisions + 30); k >= 1; --k) {
    const int32_t line = view::Round(y0 - k * g);
    if (std::abs(t - line) <= 3) {
      y0 += t - line;
      break;
    }
  }
  c.GainZeroY = static_cast<float>(y0);
  c.GainPixelsPerDb = static_cast<float>((y0 - t) / s.Max_Range * (s.Zoomy_Filter * 0.001 + 1.0));
}

void CFFTMBFX::ApplyEffectZoomFactor() {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  SpectrumScale& c = v->scale;
  c.ZoomFactor = std::clamp(c.ZoomFactor, 0.0f, 1000.0f);
  double zoom = v->effect.ZoomX;
  if (v->effect.Freq_lin_vs_log == 1) {
    zoom = std::trunc(static_cast<double>(c.ZoomFactor) * 100.0);
  } else if (v->effect.Freq_lin_vs_log == 2) {
    // The zoom grows by powers of two: a factor of 3.5 gives 11, and 10 gives 1024, limited to
    // 1000 below. The limit comes before the cast, since large powers do not fit 16 bits.
    zoom = std::trunc(std::pow(2.0, static_cast<double>(c.ZoomFactor)));
    if (zoom == 1.0) zoom = 0.0;
  }
  v->effect.ZoomX = static_cast<int16_t>(std::clamp(zoom, 0.0, 1000.0));
}

void CFFTMBFX::SetClassicViewRect(const int32_t* rect) {
  if (!m_pViewRecords || !rect) return;
  ViewRect16& r = m_pViewRecords->classicLayout.main;
  r.left = static_cast<int16_t>(rect[0]);
  r.top = static_cast<int16_t>(rect[1]);
  r.right = static_cast<int16_t>(rect[2]);
  r.bottom = static_cast<int16_t>(rect[3]);
}

// Must store the same fields that ParametersChangedSinceDraw compares; a setting added to one
// belongs in the other.
void CFFTMBFX::SnapshotViewSettings() {
  if (!m_pViewRecords) return;
  const SpectrumViewSettings& s = m_pViewRecords->effect;
  SpectrumViewSnapshot& n = m_pViewRecords->snapshot;
  n.Resolution = s.Resolution;
  n.Drawmode = s.Drawmode;
  n.Freq_lin_vs_log = s.Freq_lin_vs_log;
  n.dB_lin_vs_log = s.dB_lin_vs_log;
  // The fraction is dropped here and in the comparison, so a scroll from 4.2 to 4.7 does not count
  // as a change.
  n.ScrollX = static_cast<int32_t>(s.ScrollX);
  n.ScrollY = s.ScrollY;
  n.ZoomX = s.ZoomX;
  n.Zoomy = s.Zoomy;
  n.ShowNotes = s.ShowNotes;
  n.Edit_Mode = s.Edit_Mode;
  n.Max_Range = s.Max_Range;
  n.Min_Range = s.Min_Range;
  n.Mode = s.Mode;
  n.taken = true;
}

// Also true before the first snapshot, so that a first drawing is not left out; without records
// there is nothing to draw and the answer is false.
bool CFFTMBFX::ParametersChangedSinceDraw() {
  if (!m_pViewRecords) return false;
  const SpectrumViewSettings& s = m_pViewRecords->effect;
  const SpectrumViewSnapshot& n = m_pViewRecords->snapshot;
  return !n.taken || n.Resolution != s.Resolution || n.Drawmode != s.Drawmode ||
         n.Freq_lin_vs_log != s.Freq_lin_vs_log || n.dB_lin_vs_log != s.dB_lin_vs_log ||
         n.ScrollX != static_cast<int32_t>(s.ScrollX) || n.ScrollY != s.ScrollY || n.ZoomX != s.ZoomX ||
         n.Zoomy != s.Zoomy || n.ShowNotes != s.ShowNotes || n.Edit_Mode != s.Edit_Mode ||
         n.Max_Range != s.Max_Range || n.Min_Range != s.Min_Range || n.Mode != s.Mode;
}
