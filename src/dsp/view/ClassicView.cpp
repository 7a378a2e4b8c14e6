// The classic view: the spectrum the denoiser draws into a caller's device
// context (the advanced denoiser dialog's picture), on its own settings and
// rectangle, without zoom.
#include <algorithm>
#include <cmath>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/ViewDrawing.h"
#include "dsp/view/ViewGeometry.h"

// Draws one curve from StartBin up to, but not including, EndBin, so values must reach that far.
// Zero entries in the caller's array are overwritten with 1 before their level is taken, and a
// StartBin of 0 is stored back as 1, which keeps the logarithm of the first bin finite.
void CFFTMBFX::DrawSpectrumCurve(HDC dc, float* values, int32_t clipLeft, int32_t clipRight) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !values) return;
  SpectrumScale& c = v->scale;
  const SpectrumViewSettings& s = v->classic;
  const ViewRect16& r = v->classicLayout.main;
  const double N = s.Resolution;
  const double W = r.right - r.left;
  if (c.StartBin == 0.0f) c.StartBin = 1.0f;
  int32_t i = view::Trunc(c.StartBin);
  const int32_t end = view::Trunc(c.EndBin);
  if (i >= end) return;
  const double span = static_cast<double>(c.EndBin) - c.StartBin;
  double offset = 0.0;
  // i is the bin and j its distance from the first one. On entry to each round offset still holds
  // the previous point's position, which is where the next polyline segment starts.
  for (int32_t j = 0; j <= span && i < end; ++j, ++i) {
    float& previous = values[i > 0 ? i - 1 : 0];
    if (previous == 0.0f) previous = 1.0f;
    const double y1 = LevelToY(previous);
    const double x0 = r.left + offset;
    // The start of a segment may lie a little outside the clip range, so that a line whose end is
    // inside still enters from the correct point.
    if (s.Drawmode == 1 && clipLeft - 25 < x0 && x0 < clipRight + 5)
      MoveToEx(dc, view::Trunc(x0), view::Trunc(y1), nullptr);
    if (values[i] == 0.0f) values[i] = 1.0f;
    const double y2 = LevelToY(values[i]);
    if (s.Freq_lin_vs_log == 1) {
      offset = W * j / span;
    } else if (s.Freq_lin_vs_log == 2) {
      // Before stretch and shift, bin N/2 falls on W: with N = 2048, bin 32 lands at ln 32 / ln
      // 1024 = 0.5 of the width. Bins shifted off to the left are held at the left edge.
      offset = std::max(c.LogStretch * (W / std::log(N / 2.0) * std::log(static_cast<double>(i))) - view::LogShift(c),
                        0.0);
      if (s.Drawmode == 1) offset = std::min(offset, W);
    }
    const double x = r.left + offset;
    if (clipLeft <= x && x <= clipRight) {
      // A bar restarts at the bottom edge for its own bin, while a polyline continues from the
      // segment start set above.
      if (s.Drawmode == 2) MoveToEx(dc, view::Trunc(x), r.bottom, nullptr);
      LineTo(dc, view::Trunc(x), view::Trunc(y2));
    }
  }
}

void CFFTMBFX::DrawClassicSpectra(int32_t clipLeft, int32_t clipRight, HDC dc, int32_t, float, int32_t passes) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !dc || !m_pParams) return;
  const SpectrumViewSettings& s = v->classic;
  SpectrumViewLayout& lay = v->classicLayout;
  // A pen set of this drawing's own, made from the classic layout's colours
  // and deleted when it ends.
  ViewPenSet own;
  CreateViewPens(&own, lay);
  // The previous objects are kept because they must be selected back before DeleteViewPens: GDI
  // does not delete a pen or brush that is still selected into a device context.
  HGDIOBJ oldBrush = SelectObject(dc, own.handle[kSkinBrush]);
  HGDIOBJ oldPen = SelectObject(dc, own.handle[kSkinPen]);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  lay.LegendOffset = static_cast<int16_t>(passes <= 1 ? 0 : 100);
  SelectObject(dc, own.handle[kReferencePen1]);
  // Must run before any curve, since DrawSpectrumCurve takes its bin range and stretch from the
  // shared scale record.
  ComputeClassicViewScale();
  const ViewRect16& r = lay.main;
  const int32_t half = s.Resolution / 2;
  SpectrumDrawState& d = v->draw;
  // The arrays of pairs 2 and 3 are sized by FftSize, so they are used only when that covers the
  // classic resolution. Otherwise the pointers are null and DrawSpectrumCurve returns at once.
  const bool drawState = d.FftSize >= s.Resolution;
  const int32_t F = s.Number_Figures, E = s.Edit_Mode;
  // Number_Figures and Edit_Mode together select the curves: with two figures, mode 1 shows the
  // reference, mode 2 the target and mode 3 both.
  const bool referenceWanted =
      (F == 3 && E >= 1 && E <= 3) || (F == 2 && (E == 1 || E == 3)) || (F == 1 && E == 1);
  const bool targetWanted = (F == 3 && (E == 2 || E == 3)) || (F == 2 && (E == 2 || E == 3)) || (F == 1 && E == 3);
  const int32_t k = s.Mode;
  auto legend = [&](int32_t y) {
    MoveToEx(dc, r.left - 18, r.bottom + y, nullptr);
    LineTo(dc, r.left + 50, r.bottom + y);
  };
  for (int32_t pass = 0; pass < passes && k >= 1 && k <= 3; ++pass) {
    float* analysis = m_pParams->GetSpectralBuffer(13, half);
    const float amplification = m_pParams->GetSpectralParameter("ampfaktor");
    float* reference = k == 1 ? analysis : drawState ? (k == 2 ? d.ReferenceSpectrum2 : d.ReferenceSpectrum3) : nullptr;
    // TargetCurve1 can have a size of its own, so its own count is tested; it must hold at least
    // half + 1 values.
    float* target = k == 1 ? (d.TargetCurve1Values > half ? d.TargetCurve1 : nullptr)
                    : drawState ? (k == 2 ? d.TargetCurve2 : d.TargetCurve3)
                                : nullptr;
    const int32_t refPen = k == 1 ? kReferencePen1 : k == 2 ? kReferencePen2 : kReferencePen3;
    const int32_t targetPen = k == 1 ? kTargetPen1 : k == 2 ? kTargetPen2 : kTargetPen3;
    // From an amplification of 1 upwards only the reference is drawn, and its legend line moves to
    // the lower position, 62, that the target has here.
    if (amplification < 1.0f) {
      if (referenceWanted) {
        SelectObject(dc, own.handle[refPen]);
        DrawSpectrumCurve(dc, reference, clipLeft, clipRight);
        if (k == 1) legend(48);
      }
      if (targetWanted) {
        SelectObject(dc, own.handle[targetPen]);
        if (k == 1) legend(62);
        DrawSpectrumCurve(dc, target, clipLeft, clipRight);
      }
    } else if (referenceWanted) {
      SelectObject(dc, own.handle[refPen]);
      DrawSpectrumCurve(dc, reference, clipLeft, clipRight);
      if (k == 1) legend(62);
    }
  }
  v->classicSnapshot = s;
  view::RememberFirstBin(v->scale, s.Freq_lin_vs_log, r.right - r.left, s.Resolution);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteViewPens(&own);
}
