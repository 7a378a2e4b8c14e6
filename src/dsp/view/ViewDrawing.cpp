// The first drawing style of the spectrum view (wide margins, the level
// scale on the left and the gain scale on the right) with the parts both
// styles share: the curve drawers, the gain axis, the frequency axis, the
// note names and the pen set.
#include "dsp/view/ViewDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audiofx/kernels/LevelClip.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/ViewGeometry.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"

namespace view {

// Each style has one lock, built on first use and shared by the whole process; every value other
// than 2 gets the lock of style 1. It is recursive, so a thread that already holds it can enter
// the drawing again without blocking itself.
std::recursive_timed_mutex& StyleMutex(int32_t style) {
  static std::recursive_timed_mutex style1;
  static std::recursive_timed_mutex style2;
  return style == 2 ? style2 : style1;
}

// Builds a memory picture of the main rectangle plus its margins and sets up two coordinate
// systems. Adding shiftX_ turns a window column into a picture column: with main.left 100 and a
// left margin of 40, originX_ is 60, shiftX_ is -60 and inner_.left is 40, so window column 100
// becomes 40.
OffscreenView::OffscreenView(HDC target, const ViewRect16& main, const Margins& m, bool partial)
    : target_(target) {
  // The extra 1 in width and height is there because the right and bottom edges of the main
  // rectangle are pixels that get drawn, not limits just past the picture.
  width_ = (main.right - main.left) + m.left + m.right + 1;
  height_ = (main.bottom - main.top) + m.top + m.bottom + 1;
  originX_ = main.left - m.left;
  originY_ = main.top - m.top;
  shiftX_ = m.left - main.left;
  inner_.left = static_cast<int16_t>(m.left);
  inner_.top = static_cast<int16_t>(m.top);
  inner_.right = static_cast<int16_t>(m.left + (main.right - main.left));
  inner_.bottom = static_cast<int16_t>(m.top + (main.bottom - main.top));
  memory_ = CreateCompatibleDC(target);
  bitmap_ = CreateCompatibleBitmap(target, width_, height_);
  oldBitmap_ = SelectObject(memory_, bitmap_);
  // The objects a new memory context starts with are kept, because the destructor has to put them
  // back before anything selected during the drawing can be deleted.
  oldFont_ = GetCurrentObject(memory_, OBJ_FONT);
  oldBrush_ = GetCurrentObject(memory_, OBJ_BRUSH);
  oldPen_ = GetCurrentObject(memory_, OBJ_PEN);
  // A partial drawing starts from what the target shows now. Present copies the whole picture
  // back, so without this copy the columns that are not repainted would be overwritten with
  // undefined bitmap contents.
  if (partial) BitBlt(memory_, 0, 0, width_, height_, target_, originX_, originY_, SRCCOPY);
}

// The order matters: GDI does not delete an object that is still selected into a context. The
// first objects go back in, then the context goes, then the bitmap. Pens, brushes and fonts the
// caller selected are only released from the context here and remain the caller's to delete.
OffscreenView::~OffscreenView() {
  SelectObject(memory_, oldFont_);
  SelectObject(memory_, oldBrush_);
  SelectObject(memory_, oldPen_);
  SelectObject(memory_, oldBitmap_);
  DeleteDC(memory_);
  DeleteObject(bitmap_);
}

void OffscreenView::Present() { BitBlt(target_, originX_, originY_, width_, height_, memory_, 0, 0, SRCCOPY); }

void DrawText(HDC dc, int32_t x, int32_t y, const char* text) {
  // An empty text is a normal case: noteLabel in DrawFrequencyAxis passes one when a semitone has
  // no name.
  if (text && *text) TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// Joins segments that touch into one polyline. A segment that does not start where the last one
// ended flushes what was collected and begins a new line, which is how gaps in a curve stay open.
// Vertical segments are not stored one by one but merged into a run, so many bins that fall in one
// column cost at most three points.
void SegmentBatch::Add(POINT from, POINT to) {
  // While a run is open its points are not in points_ yet, so the current end has to come from
  // runEnd_.
  const POINT end = run_ ? runEnd_ : (points_.empty() ? POINT{} : points_.back());
  if (!points_.empty() && (end.x != from.x || end.y != from.y)) Flush();
  if (points_.empty()) points_.push_back(from);
  if (from.x == to.x) {
    // Segments that stay in one column cover the pixels between the
    // lowest and highest of their points, whatever their order.
    if (!run_) {
      run_ = true;
      runLow_ = runHigh_ = from.y;
    }
    runLow_ = std::min(runLow_, to.y);
    runHigh_ = std::max(runHigh_, to.y);
    runEnd_ = to;
    return;
  }
  // The first segment that leaves the column ends the run; its points must be stored before the
  // new end point or the line would lose the vertical part.
  CloseRun();
  points_.push_back(to);
}

// Turns an open run into at most three points after the last stored one. An open run implies that
// points_ is not empty, since Add stores the start first, so back() is valid here.
void SegmentBatch::CloseRun() {
  if (!run_) return;
  run_ = false;
  auto push = [&](POINT p) {
    // Equal neighbours are dropped, so a run that never moved adds nothing and a run that ends on
    // one of its extremes needs one point less.
    if (points_.back().x != p.x || points_.back().y != p.y) points_.push_back(p);
  };
  const POINT start = points_.back();
  // From the start to the extreme it is farther from, to the other, to the end.
  const bool downFirst = std::abs(runHigh_ - start.y) <= std::abs(start.y - runLow_);
  // With a start at y 50, a low of 40 and a high of 80 the distances are 10 and 30, so the line
  // goes to 40, then to 80, then to the run's end. Equal distances take the high value first.
  push(POINT{start.x, downFirst ? runHigh_ : runLow_});
  push(POINT{start.x, downFirst ? runLow_ : runHigh_});
  push(runEnd_);
}

// Uses whatever pen is selected at the moment of the call, so a batch has to be flushed before the
// pen changes. A single collected point draws nothing, as a polyline needs two.
void SegmentBatch::Flush() {
  CloseRun();
  if (points_.size() >= 2) Polyline(dc_, points_.data(), static_cast<int>(points_.size()));
  points_.clear();
}

// Cuts a segment to the rectangle and hands the whole-pixel result to the batch. The second test
// expects x to grow from the first point to the second: a clipped segment that starts left of
// clipLeft or ends right of clipRight is left out whole, not trimmed.
void DrawClippedSegment(SegmentBatch& batch, int32_t left, int32_t top, int32_t right, int32_t bottom, double x0,
                        double y0, double x1, double y1, int32_t clipLeft, int32_t clipRight) {
  ClipPoint from{}, to{};
  ClipLineRecord record;
  record.left = left;
  record.top = top;
  record.right = right;
  record.bottom = bottom;
  // The limits keep infinite or huge coordinates, such as those from a logarithm near zero, finite
  // and within what float arithmetic can handle in the clipping.
  record.x0 = static_cast<float>(std::clamp(x0, -1.0e6, 1.0e6));
  record.y0 = static_cast<float>(std::clamp(y0, -1.0e6, 1.0e6));
  record.x1 = static_cast<float>(std::clamp(x1, -1.0e6, 1.0e6));
  record.y1 = static_cast<float>(std::clamp(y1, -1.0e6, 1.0e6));
  record.from = &from;
  record.to = &to;
  if (!ClipLineToRect(record)) return;
  if (from.x < clipLeft || to.x > clipRight) return;
  batch.Add(POINT{from.x, from.y}, POINT{to.x, to.y});
}

// Maps the number of figures F and the edit mode E to curves. E 1 gives the reference alone for F
// 1 to 3; F 2 with E 3 gives reference and target; F 3 with E 2 or 3 gives all three. Pairs
// outside 1 to 3 set nothing, so only axes and grid appear.
CurveChoice WhichCurves(int32_t F, int32_t E) {
  CurveChoice c;
  if (E == 1 && F >= 1 && F <= 3) c.reference = true;
  if (F == 1 && E == 2) c.gain = true;
  if (F == 1 && E == 3) c.target = true;
  if (F == 2 && E == 2) c.target = c.gain = true;
  if (F == 2 && E == 3) c.reference = c.target = true;
  if (F == 3 && (E == 2 || E == 3)) c.reference = c.target = c.gain = true;
  return c;
}

// The mode picks one of three curve pairs and serves directly as the index, which is why entry 0
// of each table is a filler. The reference is drawn first, so the target lies over it where they
// cross. A null curve is allowed, since DrawViewSpectrum returns on it.
void DrawPairSpectra(CFFTMBFX* engine, HDC dc, const ViewPenSet* pens, const CurveChoice& which, int32_t mode,
                     float* const* refs, float* const* targets, int32_t clipLeft, int32_t clipRight) {
  static constexpr int32_t kRefPens[4] = {0, kReferencePen1, kReferencePen2, kReferencePen3};
  static constexpr int32_t kTargetPens[4] = {0, kTargetPen1, kTargetPen2, kTargetPen3};
  if (mode < 1 || mode > 3) return;
  if (which.reference) {
    SetBkMode(dc, TRANSPARENT);
    SelectSlot(dc, pens, kRefPens[mode]);
    engine->DrawViewSpectrum(dc, refs[mode], clipLeft, clipRight);
  }
  if (which.target) {
    SetBkMode(dc, TRANSPARENT);
    SelectSlot(dc, pens, kTargetPens[mode]);
    engine->DrawViewSpectrum(dc, targets[mode], clipLeft, clipRight);
  }
}

// Stores the bin at the left edge of the view. On the logarithmic axis this inverts the drawers'
// formula x = W / ln(N/2) * ln(k) * LogStretch - shift at x = 0. With N 2048, W 500, LogStretch 2
// and a shift of 100 the result is 1024 to the power 0.1, which is bin 2. A zero ZoomFactor leaves
// the old value.
void RememberFirstBin(SpectrumScale& c, int32_t axis, double W, int32_t N) {
  if (c.ZoomFactor == 0.0f) return;
  if (axis == 1)
    c.ViewFirstBin = c.FirstBin;
  else if (axis == 2 && W > 0)
    c.ViewFirstBin = static_cast<float>(std::pow(N / 2.0, LogShift(c) / (W * c.LogStretch)));
}

// Both branches ask for buffer 13; a selector of 1 for the filter or the vocoder switches to the
// channel version. Missing options count as neither selected, and a missing engine or parameter
// object gives null, which the curve drawer skips.
float* PairOneReference(CFFTMBFX* engine, int32_t values) {
  if (!engine || !engine->m_pParams) return nullptr;
  const SpectralOptions* o = engine->m_pOptions;
  if (o && (o->filterSelector == 1 || o->vocoderSelector == 1))
    return engine->m_pParams->GetSpectralChannelBuffer(13, values);
  return engine->m_pParams->GetSpectralBuffer(13, values);
}

}  // namespace view

namespace {

// The text of a level label of style 1: "%.1f" above -100 dB, whole below.
void LevelLabelText(double v, char* text, size_t size) {
  // Exactly -100.0 takes the whole form "-100", while -99.96 still passes this test and prints as
  // "-100.0".
  if (v > -100.0)
    std::snprintf(text, size, "%.1f", v);
  else
    std::snprintf(text, size, "%d", view::Trunc(v));
}

// A number with three significant digits as the C library's general format
// writes it where whole numbers end with a point ("-57.", "0.").
void ThreeDigitText(double v, char* text, size_t size) {
  std::snprintf(text, size, "%.3g", v);
  // A text with an exponent, such as "1e+03" for 1000, stays as it is. The length test leaves room
  // for both the point and the terminating zero.
  if (!std::strchr(text, '.') && !std::strchr(text, 'e') && std::strlen(text) + 1 < size) std::strcat(text, ".");
}

}  // namespace

// Finds the semitone distance from 880 Hz by comparing the text with "-87." to "72.", so it
// depends on the exact form ThreeDigitText writes. On no match the output is untouched and the
// caller must have set it beforehand. The output needs room for at least 8 characters.
void CFFTMBFX::SemitoneTextToNoteName(const char* text, char* output) {
  if (!text || !output) return;
  static const char kLetters[12] = {'C', 'C', 'D', 'D', 'E', 'F', 'F', 'G', 'G', 'A', 'A', 'B'};
  static const bool kSharp[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
  int32_t s = 0;
  // Truncating a value between -1 and 0 yields negative zero, which prints as "-0."; the loop only
  // produces "0.", so this form needs its own test.
  bool found = std::strcmp(text, "-0.") == 0;
  for (int32_t n = -87; n <= 72 && !found; ++n) {
    char candidate[16];
    std::snprintf(candidate, sizeof candidate, "%d.", n);
    if (std::strcmp(candidate, text) == 0) {
      s = n;
      found = true;
    }
  }
  if (!found) return;
  // Semitones below C0 get two blanks instead of a name with a negative octave; -69 is the lowest
  // one named.
  if (s <= -70) {
    std::strcpy(output, "  ");
    return;
  }
  // The offset of 69 makes C0 number zero. Semitone 0 gives 69, so letter 9 and octave 5, "A5";
  // semitone 1 gives letter 10 and "A5#", with the sharp after the octave.
  const int32_t q = (s + 69) % 12;
  const int32_t o = (s + 69) / 12;
  std::snprintf(output, 8, "%c%d%s", kLetters[q], o, kSharp[q] ? "#" : "");
}

namespace {

// The program's background colour, which the skin pen and brush are made in.
constexpr COLORREF kProgramBackground = 0x00C0C0C0;
// These are the slots CreateViewPens fills, and DeleteViewPens empties just these. A slot added to
// one must be added to the other: otherwise its handle survives the deletion and keeps its old
// colour. The font slot is absent, so deleting the pens leaves the font alone.
constexpr int32_t kMadeViewPens[] = {kBackgroundPen, kSecondPen,   kGridPen,        kSkinPen,         kTargetPen1,
                                     kGainPen1,      kReferencePen1, kGainPen2,     kGainPen3,        kTargetPen2,
                                     kTargetPen3,    kReferencePen2, kReferencePen3, kBackgroundBrush, kSkinBrush};

}  // namespace

// Fills empty slots only, so repeated calls leak nothing but also do not pick up new layout
// colours. To change colours, call DeleteViewPens first and then this.
void CFFTMBFX::CreateViewPens(ViewPenSet* set, const SpectrumViewLayout& l) {
  if (!set) return;
  ViewPenSet& p = *set;
  auto pen = [&](int32_t slot, COLORREF colour) {
    // The mask clears the top byte, which a COLORREF uses for palette forms: 0xFF112233 becomes
    // 0x00112233, a plain colour.
    if (!p.handle[slot]) p.handle[slot] = CreatePen(PS_SOLID, 1, colour & 0x00FFFFFF);
  };
  pen(kBackgroundPen, l.BackgroundColour);
  pen(kSecondPen, l.SecondColour);
  pen(kGridPen, l.GridColour);
  pen(kSkinPen, kProgramBackground);
  pen(kTargetPen1, l.TargetColour1);
  pen(kGainPen1, l.GainColour1);
  pen(kReferencePen1, l.ReferenceColour1);
  pen(kGainPen2, l.GainColour2);
  pen(kGainPen3, l.GainColour3);
  pen(kTargetPen2, l.TargetColour2);
  pen(kTargetPen3, l.TargetColour3);
  pen(kReferencePen2, l.ReferenceColour2);
  pen(kReferencePen3, l.ReferenceColour3);
  if (!p.handle[kBackgroundBrush]) p.handle[kBackgroundBrush] = CreateSolidBrush(l.BackgroundColour & 0x00FFFFFF);
  if (!p.handle[kSkinBrush]) p.handle[kSkinBrush] = CreateSolidBrush(kProgramBackground);
}

void CFFTMBFX::DeleteViewPens(ViewPenSet* set) {
  if (!set) return;
  for (int32_t slot : kMadeViewPens) {
    if (set->handle[slot]) DeleteObject(set->handle[slot]);
    set->handle[slot] = nullptr;
  }
}

void CFFTMBFX::CreateViewPens() {
  if (m_pViewRecords) CreateViewPens(m_pViewRecords->pens, m_pViewRecords->layout);
}

// Unlike DeleteViewPens this empties every slot, the font included. The set itself stays allocated
// with null handles, so a later CreateViewPens can fill its slots again.
void CFFTMBFX::FreeSpectrumViewResources() {
  if (!m_pViewRecords || !m_pViewRecords->pens) return;
  for (void*& slot : m_pViewRecords->pens->handle) {
    if (slot) DeleteObject(slot);
    slot = nullptr;
  }
}

// Hands the call to the style chosen in the settings. Style 2 receives neither the curve control
// nor the context object. Any other style draws nothing and its own number is returned.
int32_t CFFTMBFX::RedrawSpectrumView(int32_t clipLeft, int32_t clipRight, HWND window, int32_t N, float unused,
                                     int32_t passes, float* reference, float* target, CCurvePointControl* control,
                                     CDC* dcObject) {
  if (!m_pViewRecords) return 0;
  const int32_t style = m_pViewRecords->effect.DrawStyle;
  if (style == 1)
    return DrawSpectrumViewStyle1(clipLeft, clipRight, window, N, unused, passes, reference, target, control,
                                  dcObject);
  if (style == 2) return DrawSpectrumViewStyle2(clipLeft, clipRight, window, N, unused, passes, reference, target);
  return style;
}

// Draws one curve either as joined segments (Drawmode 1) or as vertical bars down to the bottom
// edge. The array must hold N/2 + 1 values, because p stops at N/2 - 1 and p + 1 is read as well.
// The pen is whichever one the caller selected.
void CFFTMBFX::DrawViewSpectrum(HDC dc, float* values, int32_t clipLeft, int32_t clipRight) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !values) return;
  const SpectrumScale& c = v->scale;
  const SpectrumViewSettings& s = v->effect;
  const ViewRect16& r = v->layout.main;
  const double N = v->draw.FftSize;
  const double W = r.right - r.left;
  const int32_t l = r.left;
  const int32_t last = view::Trunc(N / 2 - 1);
  if (last < 0) return;
  const int32_t k0 = view::Round(c.StartBin);
  const int32_t kEnd = view::Round(c.EndBin) + 1;
  int32_t jMax = view::Round(static_cast<double>(c.EndBin) - c.StartBin) + 1;
  // Above bin 1 the walk starts one bin early and so needs one more step. With StartBin 10 and
  // EndBin 20, k runs from 9 to 21 while j runs from 0 to 12, and both limits are reached
  // together.
  if (k0 > 1) ++jMax;
  int32_t k = k0 > 1 ? k0 - 1 : k0;
  if (k > kEnd) return;
  const double span = static_cast<double>(c.EndBin) - c.StartBin;
  double cPrev = 0.0, offset = 0.0;
  view::SegmentBatch batch(dc);
  const double perLn = W / std::log(N / 2.0);
  const double shift = view::LogShift(c);
  // Each step's first point is the step before's second: its height is
  // kept rather than computed again.
  int32_t known = -1;
  int32_t knownY = 0;
  auto height = [&](int32_t index) {
    if (index != known) {
      known = index;
      knownY = view::Trunc(view::LevelToViewY(c, s.dB_lin_vs_log, r, values[index], false));
    }
    return knownY;
  };
  for (int32_t j = 0; j <= jMax && k <= kEnd; ++j, ++k) {
    const int32_t p = std::min(std::max(k - 1, 0), last);
    if (s.Freq_lin_vs_log == 1)
      offset = j * W / span;
    else if (s.Freq_lin_vs_log == 2)
      offset = perLn * std::log(static_cast<double>(k)) * c.LogStretch - shift;
    const double cNow = view::Round(offset);
    if (s.Drawmode == 1) {
      const int32_t x0 = view::Trunc(l + cPrev);
      const int32_t y0 = height(p);
      const int32_t x1 = view::Trunc(l + cNow);
      const int32_t y1 = height(p + 1);
      // This has to come before the tests below: a skipped step must still hand its end to the
      // next segment as the start.
      cPrev = cNow;
      if (x1 < l) continue;
      // Columns only grow with the bin, so once a segment starts right of the view no later one
      // can be visible.
      if (x0 > r.right) break;
      // Bins that are squeezed onto the border column itself would paint a vertical bar along the
      // edge; they are skipped when the redraw reaches that edge.
      if ((clipLeft == l && x0 == l && x1 == l) || (clipRight == r.right && x0 == r.right && x1 == r.right)) continue;
      view::DrawClippedSegment(batch, r.left, r.top, r.right, r.bottom, x0, y0, x1, y1, clipLeft, clipRight);
    } else {
      cPrev = cNow;
      const int32_t x = view::Trunc(l + cNow);
      const int32_t y = view::Trunc(LevelToViewY(values[p + 1], true));
      if (x < l) continue;
      if (x > r.right) break;
      // Bars are not tested against clipLeft and clipRight; in a partial redraw the context's clip
      // region set by DrawSpectrumViewStyle1 holds them to their columns.
      MoveToEx(dc, x, y, nullptr);
      LineTo(dc, x, r.bottom);
    }
  }
}

// Draws gain factors on the gain scale. It differs from DrawViewSpectrum in keeping fractional
// positions until the clipping and in reading no further than value N/2 - 1.
void CFFTMBFX::DrawViewGainCurve(HDC dc, float* gains, int32_t clipLeft, int32_t clipRight) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || !gains) return;
  // GainPixelsPerDb and GainZeroY must be up to date before the test below and before GainToY uses
  // them.
  ComputeGainAxis();
  const SpectrumScale& c = v->scale;
  const SpectrumViewSettings& s = v->effect;
  const ViewRect16& r = v->layout.main;
  if (c.GainPixelsPerDb == 0.0f) return;
  const double N = v->draw.FftSize;
  const double W = r.right - r.left;
  const int32_t last = view::Trunc(N / 2 - 1);
  if (last < 0) return;
  const double span = static_cast<double>(c.EndBin) - c.StartBin;
  if (span + 3 < 0) return;
  int32_t k = view::Trunc(c.StartBin);
  double xPrev = r.left, offset = 0.0;
  view::SegmentBatch batch(dc);
  const double perLn = W / std::log(N / 2.0);
  const double shift = view::LogShift(c);
  int32_t known = -1;
  double knownY = 0.0;
  auto height = [&](int32_t index) {
    if (index != known) {
      known = index;
      knownY = view::GainToY(c, gains[index]);
    }
    return knownY;
  };
  // Runs a few bins past the visible span so that the line reaches the right edge; the break below
  // ends it as soon as a segment starts outside.
  for (int32_t j = 0; j <= span + 3; ++j, ++k) {
    const int32_t p = std::min(std::max(k - 1, 0), last);
    // Before bin 1 both ends use the same value, which gives a flat start; at the upper end the
    // index stays on the last value.
    const int32_t p1 = k < 1 ? p : std::min(p + 1, last);
    const float g0 = gains[p];
    const float g1 = gains[p1];
    if (s.Freq_lin_vs_log == 1) {
      offset = j * W / span;
    } else if (s.Freq_lin_vs_log == 2) {
      offset = perLn * std::log(static_cast<double>(k)) * c.LogStretch - shift;
      // A logarithmic curve whose last bins fall short of the right edge is stretched to it, so
      // that no gap is left before the border.
      if (s.Drawmode == 1 && k > view::Trunc(c.EndBin + 1) && offset < W) offset = W;
    }
    const double x = r.left + offset;
    const double from = xPrev;
    xPrev = x;
    if (x < r.left) continue;
    if (from > r.right) break;
    if ((clipLeft == r.left && from == r.left && x == r.left) ||
        (clipRight == r.right && from == r.right && x == r.right))
      continue;
    // Leaving the segment out also breaks the line: the next one starts away from the batch's last
    // end, so Add flushes and the curve shows a gap.
    if (g0 <= 0.0f || g1 <= 0.0f) continue;  // no place on the gain scale
    const double y0 = height(p);
    // The clip columns serve as the sides of the rectangle here, so a segment that crosses one is
    // cut there and not dropped.
    view::DrawClippedSegment(batch, clipLeft, r.top, clipRight, r.bottom, from, y0, x, height(p1), clipLeft,
                             clipRight);
  }
}

// Labels the top edge with frequencies (ShowNotes 1) or note names (ShowNotes 2) and draws the
// vertical grid lines; other values draw nothing. It also stores the chosen number of divisions in
// the scale.
void CFFTMBFX::DrawFrequencyAxis(HDC dc, int32_t clipLeft, int32_t clipRight) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  SpectrumScale& c = v->scale;
  const SpectrumViewSettings& s = v->effect;
  const SpectrumViewLayout& lay = v->layout;
  const ViewRect16& r = lay.main;
  const int32_t x0 = r.left, x1 = r.right;
  clipLeft = std::clamp(clipLeft, x0, x1);
  clipRight = std::clamp(clipRight, x0, x1);
  const double N = v->draw.FftSize;
  const double W = x1 - x0;
  const int32_t axis = s.Freq_lin_vs_log;
  if (s.ShowNotes == 1) c.AxisDivisions = static_cast<int16_t>(lay.KhzDivisions);
  else if (s.ShowNotes == 2) c.AxisDivisions = static_cast<int16_t>(lay.NoteDivisions);
  else return;
  if (c.AxisDivisions <= 0 || N <= 0 || W <= 0) return;
  double F = W / c.AxisDivisions;
  int32_t count = c.AxisDivisions;
  const double semitone = std::log(std::pow(2.0, 1.0 / 12.0));
  // Semitones counted from 880 Hz: 1760 gives 12 and 440 gives -12.
  auto index = [&](double value) { return std::log(value / 880.0) / semitone; };
  int32_t step = 1;
  double note = 0.0;
  if (s.ShowNotes == 2 && axis == 2) {
    const double b0 = view::BinAtColumn(c, 2, x0, W, N, x0);
    const double b1 = view::BinAtColumn(c, 2, x0, W, N, x1);
    // The difference of two logarithms depends only on the ratio of the edges, so bins serve as
    // well as frequencies. A view of 96 semitones with 12 divisions gives a step of 8.
    const double M = index(b1) - index(b0);
    step = std::max(view::Trunc(M / c.AxisDivisions), 1);
    if (M > 0) F = W / M;
    count = std::max(view::Trunc(M), 150);
    note = std::trunc(index(b0));
  }
  const double rate = c.SampleRate;
  const int32_t labelY = r.top - 16;
  char text[32];
  char name[16];
  auto gridLine = [&](int32_t x, int32_t y0, int32_t y1) {
    if (s.Gitter == 2 && clipLeft <= x && x <= clipRight) {
      MoveToEx(dc, x, y0, nullptr);
      LineTo(dc, x, y1);
    }
  };
  auto noteLabel = [&](double k, int32_t x) {
    ThreeDigitText(k, text, sizeof text);
    // The name is emptied first because the conversion leaves it untouched for semitones outside
    // its range; the old label would be drawn again otherwise.
    name[0] = 0;
    SemitoneTextToNoteName(text, name);
    if (!lay.NoScales) view::DrawText(dc, x, labelY, name);
  };
  for (int32_t j = 0; j <= count; ++j) {
    if (s.ShowNotes == 1) {
      const int32_t x = view::Round(x0 + j * F);
      // LineTo leaves out its end point, so bottom + 1 is needed to paint the bottom row.
      gridLine(x, r.top, r.bottom + 1);
      const double f = rate * view::BinAtColumn(c, axis, x0, W, N, x0 + j * F) / N;
      if (f == 0.0)
        std::strcpy(text, "0");
      else if (f < 1000.0)
        std::snprintf(text, sizeof text, "%#.1f", f);
      else
        std::snprintf(text, sizeof text, "%d", view::Trunc(f));
      // Inner labels sit right of half the left edge, and the last is pulled back to stay within
      // the view. With x0 37, F 50 and j 2 the label starts at 18 + 100 + 10 = 128, left of its
      // grid line at 137.
      const int32_t lx = j == 0 ? x0 : view::Trunc(x0 / 2 + j * F + (j == count ? -10 : 10));
      if (!lay.NoScales) view::DrawText(dc, lx, labelY, text);
    } else if (axis == 1) {
      if (rate <= 0) return;
      const double f = rate * view::BinAtColumn(c, 1, x0, W, N, x0 + j * F) / N;
      if (f <= 0.0) continue;
      // The evenly spaced column is moved to a real note: 900 Hz lies 0.39 semitones above 880,
      // which truncates to 0 after adding 0.5, so line and label go to where 880 Hz is.
      const double k = std::trunc(index(f) + 0.5);
      const double bin = 880.0 * std::pow(2.0, k / 12.0) * N / rate;
      const int32_t x = view::Trunc(x0 + (bin - c.FirstBin) * W / c.BinsShown);
      if (x < x0 || x > x1) continue;
      gridLine(x, r.top, r.bottom);
      noteLabel(k, x0 / 2 + (x - x0));
    } else if (axis == 2) {
      if (rate <= 0) return;
      // Advances before the visibility test, so notes left of the view are passed over and the
      // walk still reaches the visible ones.
      note += step;
      const double bin = 880.0 * std::pow(2.0, note / 12.0) * N / rate;
      const int32_t x = view::Trunc(x0 + view::LogOffsetOfBin(c, W, N, bin));
      if (!(x0 < x && x <= x1)) continue;
      gridLine(x, r.top, r.bottom);
      noteLabel(note, x0 / 2 + (x - x0) + (j == count ? 7 : 13));
    }
  }
}

// Draws the level labels on the left and the gain labels on the right. The horizontal lines belong
// to the level scale in edit modes 1 and 3 and to the gain scale in mode 2, so the two grids never
// mix. The text colour is left changed on return.
void CFFTMBFX::DrawLevelGrid(HDC dc, int32_t clipLeft, int32_t clipRight) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v) return;
  const SpectrumViewSettings& s = v->effect;
  const SpectrumViewLayout& lay = v->layout;
  const ViewRect16& r = lay.main;
  const int32_t l = r.left, t = r.top, rt = r.right, b = r.bottom;
  clipLeft = std::clamp(clipLeft, l, rt);
  clipRight = std::clamp(clipRight, l, rt);
  char text[32];
  const double n = lay.LevelDivisions;
  SetTextColor(dc, kViewLabelColour);
  if (n > 0) {
    const SpectrumScale& c = v->scale;
    // The step is negative since t lies above b on the screen; subtracting it moves down. With t
    // 20, b 220 and 4 divisions it is -50 and the lines fall at 20, 70, 120, 170 and 220.
    const double step = (t - b) / n;
    for (double i = 0; i <= n; i += 1.0) {
      const double h = t - i * step;
      if ((s.Edit_Mode == 1 || s.Edit_Mode == 3) && s.Gitter == 2) {
        const int32_t y = view::Trunc(h);
        MoveToEx(dc, clipLeft, y, nullptr);
        LineTo(dc, clipRight, y);
      }
      if (lay.NoScales) continue;
      double value = 0.0;
      if (s.dB_lin_vs_log == 2)
        value = (b - h + c.LevelOffset + c.LevelBase) * c.LevelScale / c.LevelPixelScale - 120.0;
      else if (s.dB_lin_vs_log == 1)
        value = 20.0 * std::log10((b - h) * c.LevelScale / c.LevelPixelScale + c.LevelOffset) - 120.0;
      else
        continue;  // no defined label
      LevelLabelText(value, text, sizeof text);
      int32_t d = std::fabs(value) < 10.0 ? 23 : 29;
      // Without a minus sign the text is narrower, so it starts 3 pixels closer to the edge.
      if (value >= 0.0) d -= 3;
      const int32_t y = view::Round(h) + (i == 0 ? 0 : i == n ? -13 : -5);
      view::DrawText(dc, l - d, y, text);
    }
  }
  ComputeGainAxis();
  const SpectrumScale& c = v->scale;
  const int32_t m = lay.GainDivisions;
  if (m <= 0 || c.GainPixelsPerDb == 0.0f) return;
  const double s2 = static_cast<double>(b - t) / m;
  const double z = c.GainZeroY;
  const double p = c.GainPixelsPerDb;
  SetTextColor(dc, lay.GainColour1 & 0x00FFFFFF);
  for (int32_t i = -(m + 30); i <= m + 30; ++i) {
    const int32_t y = view::Round(z - i * s2);
    if (y < t || y > b) continue;
    int32_t e = clipRight;
    if (!lay.NoScales && -m <= i && i <= m) {
      if (i != 0) {
        // Pixels back to decibels: one division of 50 pixels at 5 pixels per dB is 10 and prints
        // as "10"; at 10 pixels per dB it prints as "5.0".
        const double value = i * s2 / p;
        if (-10.0 < value && value < 10.0)
          std::snprintf(text, sizeof text, "%.1f", value);
        else
          std::snprintf(text, sizeof text, "%d", view::Trunc(value));
      }
      SIZE extent{};
      if (lay.InsideGainLabels) {
        if (i == 0) std::strcpy(text, "0");
        SetTextColor(dc, lay.GridColour & 0x00FFFFFF);
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
        const int32_t h2 = extent.cy / 2;
        // An inside label is drawn only if it fits fully between top and bottom, and only then is
        // its grid line shortened to end before the text.
        if (y - h2 >= t && y + h2 <= b) {
          view::DrawText(dc, rt - extent.cx - 3, y - h2, text);
          e = rt - extent.cx - 5;
        }
      } else if (i == 0) {
        view::DrawText(dc, rt + 8, view::Trunc(z - 5), "0.0");
      } else {
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
        const int32_t h2 = extent.cy;
        // The label at the top edge hangs below its line and the one at the bottom stands above
        // it, so neither leaves the view; the others are centred. For a text height of 12 the
        // shifts are 0, -11 and -6.
        const int32_t ly = y == t ? y : y == b ? y - h2 + 1 : y - h2 / 2;
        view::DrawText(dc, rt + 7, ly, text);
      }
    }
    if (s.Edit_Mode == 2 && s.Gitter == 2) {
      MoveToEx(dc, clipLeft, y, nullptr);
      LineTo(dc, i == 0 ? e : e + 1, y);
    }
  }
}

// Draws into an OffscreenView and copies the finished picture to the window or the given context.
// While it draws, the layout's main rectangle holds picture coordinates, because the drawers read
// their place from there. Returns 1 after a drawing and 0 when there is no target or the style is
// busy.
int32_t CFFTMBFX::DrawSpectrumViewStyle1(int32_t clipLeft, int32_t clipRight, HWND window, int32_t, float,
                                         int32_t passes, float* reference, float* target,
                                         CCurvePointControl* control, CDC* dcObject) {
  SpectrumViewRecords* v = m_pViewRecords;
  if (!v || (!window && !dcObject)) return 0;
  // A busy lock is not waited for: this drawing is dropped, so the caller is not held up by
  // another thread.
  std::unique_lock<std::recursive_timed_mutex> lock(view::StyleMutex(1), std::try_to_lock);
  if (!lock.owns_lock()) return 0;
  SpectrumViewLayout& lay = v->layout;
  const SpectrumViewSettings& s = v->effect;
  view::Margins m{37, 32, 20, 20};
  if (lay.NoScales || lay.InsideGainLabels) {
    m = view::Margins{};
  } else {
    if (lay.NoTopMargin) m.top = 0;
    if (lay.NoBottomMargin) m.bottom = 0;
    if (lay.NoLeftMargin) m.left = 0;
    if (lay.NoRightMargin) m.right = 0;
  }
  // The filter pane starts with the main rectangle's first values: an owner
  // that placed only the main rectangle gets it copied on the first drawing.
  if (lay.filterPane.left == 0 && lay.filterPane.top == 0 && lay.filterPane.right == 0 &&
      lay.filterPane.bottom == 0)
    lay.filterPane = lay.main;
  // The window coordinates are kept here because lay.main is replaced during the drawing, and the
  // width is needed again at the end.
  const ViewRect16 own = lay.main;
  clipLeft = std::clamp(clipLeft, static_cast<int32_t>(own.left), static_cast<int32_t>(own.right));
  clipRight = std::clamp(clipRight, static_cast<int32_t>(own.left), static_cast<int32_t>(own.right));
  const bool partial = clipLeft != own.left || clipRight != own.right;
  HDC target_dc = window ? GetDC(window) : dcObject->GetSafeHdc();
  if (!target_dc) return 0;
  // Made outside the block and deleted after it, since the picture's destructor must first take
  // them out of its context.
  HBRUSH marginBrush = CreateSolidBrush(kDarkViewBackground);
  HPEN marginPen = CreatePen(PS_SOLID, 1, kDarkViewBackground);
  int32_t drawn = 0;
  {
    view::OffscreenView picture(target_dc, own, m, partial);
    HDC dc = picture.dc();
    // From here to the end of the block rectangle and clip columns are in picture coordinates and
    // must change together. With a left edge of 100 and a left margin of 37 the shift is -63: the
    // edge becomes 37 and a clip column of 150 becomes 87.
    lay.main = picture.Inner();
    clipLeft += picture.ShiftX();
    clipRight += picture.ShiftX();
    // A partial redraw paints only its columns, so that the rest of the
    // window (labels included) stays exactly as it was.
    if (partial) IntersectClipRect(dc, clipLeft, 0, clipRight + 1, lay.main.bottom + 64);
    const int32_t l = lay.main.left, t = lay.main.top, r = lay.main.right, b = lay.main.bottom;
    SelectObject(dc, marginBrush);
    SelectObject(dc, marginPen);
    const ViewPenSet* pens = v->pens;
    if (!partial) {
      view::FillBand(dc, l - m.left, t - m.top, r + m.right, t);
      view::FillBand(dc, l - m.left, b + 1, r + m.right, b + m.bottom + 1);
      view::FillBand(dc, l - m.left, t - m.top, l, b + m.bottom);
      view::FillBand(dc, r, t - m.top, r + m.right + 1, b + m.bottom);
      SetROP2(dc, R2_COPYPEN);
    }
    view::SelectSlot(dc, pens, kBackgroundBrush);
    view::SelectSlot(dc, pens, kBackgroundPen);
    if (!partial)
      view::FillBand(dc, l, t, r + 1, b + 1);
    else
      view::FillBand(dc, clipLeft, t, clipRight + 1, b + 1);
    // The stock font stands in when the set has none; being a stock object it needs no deletion.
    SelectObject(dc, pens && pens->handle[kViewFont] ? pens->handle[kViewFont] : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    lay.LegendOffset = static_cast<int16_t>(passes > 1 ? 100 : 0);
    view::SelectSlot(dc, pens, kGridPen);
    ComputeSpectrumScale();
    // The buffers are requested with half + 1 values because DrawViewSpectrum reads up to index
    // N/2.
    const int32_t half = v->draw.FftSize / 2;
    SpectrumDrawState& d = v->draw;
    float* refs[4] = {nullptr, reference ? reference : view::PairOneReference(this, half + 1),
                      d.ReferenceSpectrum2, d.ReferenceSpectrum3};
    float* targets[4] = {nullptr, target ? target : d.TargetCurve1, d.TargetCurve2, d.TargetCurve3};
    float* gains[4] = {nullptr, m_pParams->GetSpectralChannelBuffer(10, half + 1), d.GainCurve2, d.GainCurve3};
    const int32_t gainPens[4] = {0, kGainPen1, kGainPen2, kGainPen3};
    const view::CurveChoice which = view::WhichCurves(s.Number_Figures, s.Edit_Mode);
    for (int32_t pass = 0; pass < passes; ++pass) {
      // Set again on each pass: DrawLevelGrid leaves the gain scale's text colour behind, which
      // the frequency labels of the next pass would otherwise take.
      SetTextColor(dc, kViewLabelColour);
      DrawFrequencyAxis(dc, clipLeft, clipRight);
      DrawLevelGrid(dc, clipLeft, clipRight);
      // Axes and grid are already drawn here, so a mode outside 1 to 3 still gives an empty
      // diagram.
      if (s.Mode < 1 || s.Mode > 3) continue;
      view::DrawPairSpectra(this, dc, pens, which, s.Mode, refs, targets, clipLeft, clipRight);
      if (which.gain) {
        SetBkMode(dc, TRANSPARENT);
        view::SelectSlot(dc, pens, gainPens[s.Mode]);
        DrawViewGainCurve(dc, gains[s.Mode], clipLeft, clipRight);
      }
    }
    // The main rectangle takes the filter pane's values: the pane is where
    // the owner keeps the view's place, and the edits that follow map it.
    lay.main = lay.filterPane;
    picture.Present();
    drawn = 1;
  }
  // Only a context obtained with GetDC is released; one taken from dcObject stays with its owner.
  if (window) ReleaseDC(window, target_dc);
  view::RememberFirstBin(v->scale, s.Freq_lin_vs_log, own.right - own.left, v->draw.FftSize);
  if (control) {
    if (HWND w = control->CurveWindow()) InvalidateRect(w, nullptr, TRUE);
    ClampCurvePoints(control);
  }
  SnapshotViewSettings();
  DeleteObject(marginBrush);
  DeleteObject(marginPen);
  return drawn;
}
