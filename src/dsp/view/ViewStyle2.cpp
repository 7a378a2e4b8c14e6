// The second drawing style of the spectrum view: narrow margins, a zoom
// preset applied before each drawing, a frequency axis in kHz only, and a
// filter view that shows only the gain curve with its scale on the left.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/ViewDrawing.h"
#include "dsp/view/ViewGeometry.h"
#include "platform/ui/User.h"

// Draws the view in an off-screen picture and copies it to the window once. The layout's main
// rectangle is switched to the picture's coordinates meanwhile, because the axis and curve methods
// read it from there. Returns 1 after a drawing, and 0 without records, window, lock or device
// context.
int32_t CFFTMBFX::DrawSpectrumViewStyle2(int32_t clipLeft, int32_t clipRight, HWND window, int32_t, float,
                                         int32_t passes, float* reference, float* target) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !window) return 0;
  std::unique_lock<std::recursive_timed_mutex> lock(view::StyleMutex(2), std::try_to_lock);
  if (!lock.owns_lock()) return 0;
  SpectrumViewSettings& s = v->effect;
  SpectrumViewLayout& lay = v->layout;
  // Presets 1 to 3 overwrite zoom and scroll at each drawing, so a value set by other means does
  // not last while one is active; any other preset leaves both alone.
  if (s.ZoomPreset == 1) {
    s.ZoomX = 1;
    s.ScrollX = 1.0f;
  } else if (s.ZoomPreset == 2) {
    s.ZoomX = 69;
    s.ScrollX = 4.0f;
  } else if (s.ZoomPreset == 3) {
    s.ZoomX = 26;
    s.ScrollX = 1000.0f;
  }
  // Passes the zoom and scroll on to the active parameters, so that they agree with what is about
  // to be drawn.
  if (m_pParams) {
    m_pParams->SetActiveParameterValue(19, static_cast<float>(s.ZoomX), false);
    m_pParams->SetActiveParameterValue(16, s.ScrollX, false);
  }
  const view::Margins m{25, 10, 20, 5};
  const ViewRect16 own = lay.main;
  // Limiting comes before the test for a partial redraw, so a request wider than the view counts
  // as a full one.
  clipLeft = std::clamp(clipLeft, static_cast<int32_t>(own.left), static_cast<int32_t>(own.right));
  clipRight = std::clamp(clipRight, static_cast<int32_t>(own.left), static_cast<int32_t>(own.right));
  const bool partial = clipLeft != own.left || clipRight != own.right;
  HDC target_dc = GetDC(window);
  if (!target_dc) return 0;
  HBRUSH marginBrush = CreateSolidBrush(kDarkViewBackground);
  HPEN marginPen = CreatePen(PS_SOLID, 1, kDarkViewBackground);
  {
    // The inner block destroys the picture before the window's context is released and before the
    // margin brush and pen are deleted, as GDI objects must not be deleted while selected.
    view::OffscreenView picture(target_dc, own, m, partial);
    HDC dc = picture.dc();
    // From here to the restore below, layout coordinates are those of the picture, and the clip
    // columns are shifted to match. A return in between would leave the layout displaced.
    lay.main = picture.Inner();
    clipLeft += picture.ShiftX();
    clipRight += picture.ShiftX();
    // A partial redraw paints only its columns, so that the rest of the
    // window (labels included) stays exactly as it was.
    if (partial) IntersectClipRect(dc, clipLeft, 0, clipRight + 1, lay.main.bottom + 64);
    const int32_t l = lay.main.left, t = lay.main.top, r = lay.main.right, b = lay.main.bottom;
    const ViewPenSet* pens = v->pens;
    SelectObject(dc, marginBrush);
    SelectObject(dc, marginPen);
    if (!partial) {
      // The margins are painted first; the view's background then covers column r again, which the
      // right band includes.
      view::FillBand(dc, l - 25, t - 20, r + 10, t);
      view::FillBand(dc, l - 25, b + 1, r + 10, b + 6);
      view::FillBand(dc, r, t - 30, r + 11, b + 6);
      if (s.FilterOnlyView == 0)
        view::FillBand(dc, l - 25, t - 30, l, b + 5);
      else
        view::FillBand(dc, l - 25, t - 25, l, b + 5);
      SetROP2(dc, R2_COPYPEN);
      view::SelectSlot(dc, pens, kBackgroundBrush);
      view::SelectSlot(dc, pens, kBackgroundPen);
      // In the filter view the background reaches 5 pixels lower, because DrawLevelAxisStyle2
      // accepts gain lines down to just above b + 5.
      if (s.FilterOnlyView == 0)
        view::FillBand(dc, l, t, r + 1, b + 1);
      else if (s.FilterOnlyView == 1)
        view::FillBand(dc, l, t, r + 1, b + 6);
    } else {
      // The picture begins with the window's present pixels, so the old curve must be erased in
      // the columns to be redrawn.
      view::SelectSlot(dc, pens, kBackgroundBrush);
      view::SelectSlot(dc, pens, kBackgroundPen);
      view::FillBand(dc, clipLeft, t, clipRight + 1, b + 1);
    }
    SelectObject(dc, pens && pens->handle[kViewFont] ? pens->handle[kViewFont] : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    lay.LegendOffset = static_cast<int16_t>(passes > 1 ? 100 : 0);
    view::SelectSlot(dc, pens, kGridPen);
    // Computed for each drawing because the classic view fills the same record. It has to precede
    // the reading of FftSize, which it may change, and all mapping of bins and levels.
    ComputeSpectrumScale();
    SpectrumDrawState& d = v->draw;
    const int32_t half = d.FftSize / 2;
    // Indexed by curve pair, with slot 0 unused. The caller's arrays replace the engine's for pair
    // 1 alone.
    float* refs[4] = {nullptr, reference ? reference : view::PairOneReference(this, half + 1),
                      d.ReferenceSpectrum2, d.ReferenceSpectrum3};
    float* targets[4] = {nullptr, target ? target : d.TargetCurve1, d.TargetCurve2, d.TargetCurve3};
    float* gain = m_pParams->GetSpectralChannelBuffer(10, half + 1);
    const view::CurveChoice which = view::WhichCurves(s.Number_Figures, s.Edit_Mode);
    for (int32_t pass = 0; pass < passes; ++pass) {
      SetTextColor(dc, kViewLabelColour);
      DrawFrequencyAxisStyle2(dc, 8);
      SetTextColor(dc, s.FilterOnlyView == 0 ? kViewLabelColour : RGB(255, 0, 0));
      DrawLevelAxisStyle2(dc);
      if (s.FilterOnlyView == 0 && s.Mode >= 1 && s.Mode <= 3) {
        const int32_t k = s.Mode;
        view::DrawPairSpectra(this, dc, pens, which, k, refs, targets, clipLeft, clipRight);
        if (which.gain) {
          view::SelectSlot(dc, pens, kGainPen2);
          DrawViewLevelPolyline(dc, k == 3 ? d.GainCurve3 : d.GainCurve2, clipLeft, clipRight);
        }
      } else if (s.FilterOnlyView == 1) {
        view::SelectSlot(dc, pens, kGainPen1);
        DrawViewGainCurve(dc, gain, clipLeft, clipRight);
      }
    }
    // Restores the window coordinates before anything outside this drawing reads the layout.
    lay.main = own;
    picture.Present();
  }
  ReleaseDC(window, target_dc);
  // Uses the width of the window's rectangle, and runs while the scale still describes the picture
  // just drawn.
  if (v->scale.ZoomFactor != 0.0f) {
    const int32_t axis = m_pParams ? view::Trunc(m_pParams->GetActiveParameterValue(22, nullptr, nullptr, nullptr))
                                   : s.Freq_lin_vs_log;
    view::RememberFirstBin(v->scale, axis, own.right - own.left, v->draw.FftSize);
  }
  // Taken at the end so that the zoom and scroll set by a preset are part of the snapshot and do
  // not look like a new change.
  SnapshotViewSettings();
  DeleteObject(marginBrush);
  DeleteObject(marginPen);
  return 1;
}

// Labels equal divisions of the width with the frequency found at each, so on a logarithmic axis
// the labels are uneven numbers.
void CFFTMBFX::DrawFrequencyAxisStyle2(HDC dc, int32_t) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  SpectrumScale& c = v->scale;
  const SpectrumViewSettings& s = v->effect;
  const SpectrumViewLayout& lay = v->layout;
  const ViewRect16& r = lay.main;
  int32_t notes = s.ShowNotes, axis = s.Freq_lin_vs_log;
  const SpectralOptions* o = m_pOptions;
  // While one of these effects is selected, the active parameters decide the labelling and the
  // axis in place of the view settings.
  if (o && m_pParams && (o->filterSelector == 1 || o->dehisserSelector == 1 || o->vocoderSelector == 1)) {
    notes = view::Trunc(m_pParams->GetActiveParameterValue(21, nullptr, nullptr, nullptr));
    axis = view::Trunc(m_pParams->GetActiveParameterValue(22, nullptr, nullptr, nullptr));
  }
  if (notes == 1) c.AxisDivisions = static_cast<int16_t>(lay.KhzDivisions);
  else if (notes == 2) c.AxisDivisions = static_cast<int16_t>(lay.NoteDivisions);
  if (notes != 1 || c.AxisDivisions <= 0) return;
  const double N = v->draw.FftSize;
  const double W = r.right - r.left;
  if (N <= 0 || W <= 0) return;
  const double d = W / c.AxisDivisions;
  char text[32];
  for (int32_t i = 0; i <= c.AxisDivisions; ++i) {
    // The bin under division i. For N = 2048, 44100 Hz, 5 divisions and the full range, division 1
    // is bin 204.8 or 4.4 kHz on the linear axis, and bin 4 or 0.09 kHz on the logarithmic one.
    double bin = 0.0;
    if (axis == 1)
      bin = i * d / (W / c.BinsShown) + c.FirstBin;
    else if (axis == 2)
      bin = std::pow(10.0, std::log10(N / 2.0) * (view::LogShift(c) + i * d) / (W * c.LogStretch));
    const double f = bin * c.SampleRate / N;
    int32_t x = view::Round(r.left + i * d);
    const bool lastOne = i == c.AxisDivisions;
    // Keeps the last line from being rounded past the right edge.
    if (lastOne) x = std::min<int32_t>(x, r.right);
    if (s.Gitter == 2) {
      if (s.FilterOnlyView == 0) {
        MoveToEx(dc, x, r.top, nullptr);
        LineTo(dc, x, r.bottom);
      } else if (s.FilterOnlyView == 1) {
        MoveToEx(dc, x, r.top + 3, nullptr);
        LineTo(dc, x, r.bottom);
      }
    }
    if (f == 0.0)
      std::strcpy(text, "0");
    else if (f < 1000.0)
      std::snprintf(text, sizeof text, "%#.2f", f / 1000.0);
    else
      std::snprintf(text, sizeof text, "%#.1f", f / 1000.0);
    // With the left margin of 25 the middle labels start 8 pixels left of their line (12 + 5
    // against 25) and the last one 13, to leave it room at the right edge. A different margin
    // changes these distances.
    const int32_t lx = i == 0 ? view::Trunc(r.left - 5.0)
                              : view::Trunc(r.left / 2 + i * d + (lastOne ? 0.0 : 5.0));
    view::DrawText(dc, lx, r.top - 16, text);
  }
}

void CFFTMBFX::DrawLevelAxisStyle2(HDC dc) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  SpectrumViewLayout& lay = v->layout;
  SpectrumScale& c = v->scale;
  const SpectrumViewSettings& s = v->effect;
  const ViewRect16& r = lay.main;
  const int32_t l = r.left, t = r.top, rt = r.right, b = r.bottom;
  // Both values are divided by below, so zero is replaced by 1 in the records themselves.
  if (lay.LevelDivisions == 0) lay.LevelDivisions = 1;
  if (c.LevelPixelScale == 0.0f) c.LevelPixelScale = 1.0f;
  char text[32];
  if (s.FilterOnlyView == 0) {
    const int32_t n = lay.LevelDivisions;
    // The step is negative, so subtracting it moves down: top 20, bottom 420 and 4 divisions give
    // rows 20, 120, 220, 320 and 420.
    const double step = static_cast<double>(t - b) / n;
    for (int32_t i = 0; i <= n; ++i) {
      const double h = t - i * step;
      if (s.Gitter == 2) {
        int32_t y = view::Round(h);
        if (i == n) y = std::min(y, b);
        MoveToEx(dc, l, y, nullptr);
        LineTo(dc, rt, y);
      }
      if (lay.NoScales) continue;
      double value = 0.0;
      if (s.dB_lin_vs_log == 2) {
        // Solves the decibel formula of LevelToViewY for the level at row h. Subtracting 120 makes
        // a level of 1000000 read as 0 dB.
        value = (b - h + c.LevelOffset + c.LevelBase) * c.LevelScale / c.LevelPixelScale - 120.0;
      } else if (s.dB_lin_vs_log == 1) {
        // The linear axis is spaced by level but labelled in decibels, so the level is found first
        // and then converted with the same offset of 120.
        double power = (b - h) * c.LevelScale / c.LevelPixelScale + c.LevelOffset;
        value = 20.0 * std::log10(power) - 120.0;
      } else {
        continue;
      }
      if (value > -10.0)
        std::snprintf(text, sizeof text, "%#.1f", value);
      else
        std::snprintf(text, sizeof text, "%d", view::Trunc(value));
      // Starts longer texts further left: 0.0 gets an offset of 19 pixels, -60 gets 23 and -110
      // gets 29.
      int32_t d = value != 0.0 ? 23 : 22;
      if (value >= 0.0) d -= 3;
      if (value < -100.0) d += 6;
      // The bottom label is raised most, since little margin lies below it.
      const int32_t y = view::Trunc(h - (i == 0 ? 2 : i == n ? 8 : 3));
      view::DrawText(dc, l - d - 1, y, text);
    }
    return;
  }
  if (s.FilterOnlyView != 1) return;
  // ComputeSpectrumScale leaves the gain fields alone, so they are set here, before the gain scale
  // is drawn.
  ComputeGainAxis();
  const int32_t m = lay.GainDivisions;
  if (m <= 0 || c.GainPixelsPerDb == 0.0f) return;
  // Rounded to whole pixels for even spacing, and negative, so a positive i lies above the zero
  // row: height 400 and 8 divisions give -50.
  const double s2 = std::floor(static_cast<double>(t - b) / m + 0.5);
  // The zero row need not be in the middle, so 30 extra lines are tried on both sides and those
  // outside the view are skipped. Labels stay limited to m lines each way.
  for (int32_t i = -(m + 30); i <= m + 30; ++i) {
    const double y = i * s2 + c.GainZeroY;
    if (!(t < y && y < b + 5)) continue;
    if (i != 0) {
      const double value = (c.GainZeroY - y) / c.GainPixelsPerDb;
      if (s.Edit_Mode == 2) {
        MoveToEx(dc, l, view::Trunc(y), nullptr);
        LineTo(dc, rt, view::Trunc(y));
      }
      if (value <= -10.0 || value >= 10.0)
        std::snprintf(text, sizeof text, "%d", view::Trunc(value));
      else
        std::snprintf(text, sizeof text, "%.1f", value);
      if (-m <= i && i <= m && !lay.NoScales) view::DrawText(dc, l - 22, view::Trunc(y - 8), text);
    } else {
      // The small addition keeps a row stored as 169.999 from being cut to 169.
      const int32_t zy = view::Trunc(c.GainZeroY + 0.01);
      MoveToEx(dc, l, zy, nullptr);
      LineTo(dc, rt, zy);
      if (m > 0 && !lay.NoScales) view::DrawText(dc, l - 22, view::Trunc(y - 8), "0.0");
    }
  }
}

// Draws from bin to bin, holding rows inside the view and bin indices inside the array. Each round
// moves to the point before and draws a line to the present one, so a partial redraw can begin at
// any bin.
void CFFTMBFX::DrawViewLevelPolyline(HDC dc, float* values, int32_t clipLeft, int32_t clipRight) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !values) return;
  const SpectrumScale& c = v->scale;
  const SpectrumViewSettings& s = v->effect;
  const ViewRect16& r = v->layout.main;
  int32_t axis = s.Freq_lin_vs_log, mode = s.Drawmode;
  const SpectralOptions* o = m_pOptions;
  if (o && m_pParams && o->filterSelector == 1) {
    axis = view::Trunc(m_pParams->GetActiveParameterValue(22, nullptr, nullptr, nullptr));
    mode = view::Trunc(m_pParams->GetActiveParameterValue(20, nullptr, nullptr, nullptr));
  }
  const double N = v->draw.FftSize;
  const double W = r.right - r.left;
  const int32_t last = view::Trunc(N / 2);  // the arrays hold N/2 + 1 values
  const double span = static_cast<double>(c.EndBin) - c.StartBin;
  if (span + 3 < 0 || last < 1) return;
  int32_t k = view::Trunc(c.StartBin);
  double offset = 0.0;
  // Runs a few bins past the span so that the curve reaches the right edge; indices beyond N / 2
  // repeat the last value.
  for (int32_t j = 0; j <= span + 3; ++j, ++k) {
    const double xPrev = r.left + offset;
    // The start point may lie up to 25 pixels left of the clip range, so that a segment entering
    // the range begins at its true origin.
    if (clipLeft - 25 < xPrev && xPrev < clipRight + 5)
      MoveToEx(dc, view::Trunc(xPrev),
               view::Trunc(LevelToViewY(values[std::clamp(k - 1, 0, last)], true)), nullptr);
    if (axis == 1) {
      offset = j * W / span;
      // In this mode the last bin is put exactly on the right edge, and the extra bins stay there.
      if (mode == 1 && k >= view::Trunc(c.EndBin)) offset = W;
    } else if (axis == 2) {
      // The start bin was cut to a whole number and can lie left of the view, so it is held at the
      // edge.
      offset = std::max(view::LogOffsetOfBin(c, W, N, k), 0.0);
      if (mode == 1) {
        offset = std::min(offset, W);
        if (k > view::Trunc(c.EndBin + 1) && offset < W) offset = W;
      }
    }
    const double x = r.left + offset;
    if (clipLeft <= x && x <= clipRight)
      LineTo(dc, view::Trunc(x), view::Trunc(LevelToViewY(values[std::clamp(k, 0, last)], true)));
  }
}
