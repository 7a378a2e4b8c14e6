/*
 * Draws a level either as the lit strip of a skin picture or as a needle over one. Init copies the
 * pictures, takes the mode from the flags and, for needle and falling modes, starts the timer, so
 * the window must exist by then. SetValue converts a level to a pixel length, or stores it for the
 * needle, and invalidates; OnPaint works from that stored state. In a falling bar SetValue raises
 * m_nLitLength and OnTimer lowers it, while in needle mode OnTimer lowers the held index that
 * PaintNeedle compares with the new position.
 */
#include "gui/legacy/QUIVR/VQ_PeakMeterCtrl.h"

#include "core/log/Logger.h"
#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "video/bitmaps/dib/CDIB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

IMPLEMENT_DYNAMIC(VQ_PeakMeterCtrl, CStatic)

namespace {
constexpr UINT_PTR kTimerId = 1;
}  // namespace

// Both picture objects exist from the start, so PaintNeedle can dereference m_pBackground without
// a null check and just asks GetLpbi whether there are pixels.
VQ_PeakMeterCtrl::VQ_PeakMeterCtrl() : m_pBackground(std::make_unique<CDIB>()), m_pLit(std::make_unique<CDIB>()) {}

VQ_PeakMeterCtrl::~VQ_PeakMeterCtrl() {
  // Destroyed here, while this class's WindowProc is still the active override, so that WM_DESTROY
  // reaches it and stops the timer.
  if (m_hWnd) DestroyWindow();
}

void VQ_PeakMeterCtrl::Init(int, int maximum, const CDIB* background, const CDIB* lit, DWORD flags, int left,
                            int top, int right, int bottom, int, int outerArcEnd, int innerArcLeft, int innerArcTop) {
  if (background && background->GetLpbi()) {
    if (left < 0 || top < 0 || right < left || bottom < top || right > background->GetWidth() ||
        bottom > SkinDibRows(*background)) {
      char text[128];
      std::snprintf(text, sizeof text, "Wrong Peakmeter: %d,%d,%d,%d", left, top, right, bottom);
      ::MessageBox(m_hWnd, text, "", MB_OK);
      left = top = 0;
      right = bottom = 10;
    }
  }
  // A failed copy leaves before the maximum, the mode and the timer are set. On a new control
  // m_nMaximum then stays 0 and LevelToPixel returns 0.
  if (!background || !CopySkinDibRect(m_pBackground.get(), background, left, top, right, bottom)) {
    TraceLog("Cannot load PeakBackgroundDIB\n");
    return;
  }
  m_nMaximum = maximum;
  m_bNeedle = flags & VQPM_NEEDLE;
  m_bScaled = flags & VQPM_SCALED;
  if (!m_bNeedle) {
    m_bHorizontal = flags & VQPM_HORIZONTAL;
    m_bFalling = flags & VQPM_FALLING;
    m_bDecibel = flags & VQPM_DECIBEL;
    m_bReversed = flags & VQPM_REVERSED;
    m_bCentred = flags & VQPM_CENTRED;
    ::GetClientRect(m_hWnd, &m_rcClient);
    m_nBarLength = m_bHorizontal ? m_rcClient.right - m_rcClient.left : m_rcClient.bottom - m_rcClient.top;
    m_nLitLength = 0;
    // In bar mode a missing lit picture ends Init here, before the falling timer is started.
    if (!lit || !CopySkinDibRect(m_pLit.get(), lit, left, top, right, bottom)) {
      TraceLog("Cannot load PeakMeterDIB\n");
      return;
    }
  } else {
    ::GetClientRect(m_hWnd, &m_rcClient);
    // PaintNeedle subtracts this to get decibels relative to the maximum. log10 has no finite
    // result for zero or less, hence the 0.
    m_fLogMaximum = maximum > 0 ? std::log10(static_cast<float>(maximum)) : 0.0f;
    BuildNeedleTables(left, top, right, bottom, outerArcEnd, innerArcLeft, innerArcTop);
    m_nTimer = SetTimer(kTimerId, 50, nullptr);
    m_nHeldIndex = 0;
  }
  if (m_bFalling) m_nTimer = SetTimer(kTimerId, 80, nullptr);
  // Turns the unset count of -1 into 0, which RoundUpToStep still treats as no stepping. A count
  // the owner set before Init is kept.
  if ((flags & VQPM_STEPS) && m_nStepCount < 0) m_nStepCount = 0;
}

// Precomputes both needle ends for 256 positions, relative to the meter's top left, so that
// painting is a table lookup. Each end runs along its own arc about one shared pivot.
void VQ_PeakMeterCtrl::BuildNeedleTables(int x1i, int y1i, int x2i, int y2i, int ei, int fi, int gi) {
  // Heights turned upward, single precision throughout.
  auto Y = [](float v) { return 1000.0f - v; };
  const float x1 = static_cast<float>(x1i), x2 = static_cast<float>(x2i), y1 = static_cast<float>(y1i),
              y2 = static_cast<float>(y2i), e = static_cast<float>(ei), f = static_cast<float>(fi),
              g = static_cast<float>(gi);
  const float pi = 3.14159265f;
  const float cx = (x1 + x2) / 2.0f;
  // The pivot lies where the line through the left ends of the outer arc (x1, e) and the inner arc
  // (f, y2) meets the vertical through the middle of the meter.
  const float cy = Y(e) + (Y(y2) - Y(e)) * (x1 - x2) / (2.0f * (x1 - f));
  const float r1 = Y(y1) - cy, r2 = Y(g) - cy;
  const float a1 = std::asin((Y(e) - cy) / r1), a2 = std::asin((Y(y2) - cy) / r2);
  float t1 = pi - a1, t2 = pi - a2;
  // The step is 1/128 of the way from the left end to upright, so entry 0 is the left end, entry
  // 128 stands upright and entry 255 stops one step short of the mirrored right end.
  const float s1 = (pi / 2.0f - a1) / 128.0f, s2 = (pi / 2.0f - a2) / 128.0f;
  // The horizontal radius is separate from the vertical one and chosen so that entry 0 lands
  // exactly on the given left x; the outer x table therefore starts at about 0.
  const float k1 = (x1 - cx) / std::cos(t1), k2 = (f - cx) / std::cos(t2);
  auto clip = [](float v) -> int16_t {
    // Written as a negated range test so that NaN, which fails both comparisons, also becomes 0.
    // Degenerate geometry such as x1 equal to f can produce it.
    if (!(v > -32768.0f && v < 32768.0f)) return 0;
    return static_cast<int16_t>(std::trunc(v));
  };
  for (int i = 0; i < 256; ++i) {
    m_NeedleOuterX[i] = clip(cx + k1 * std::cos(t1) - x1);
    m_NeedleOuterY[i] = clip(Y(y1) - (cy + r1 * std::sin(t1)));
    m_NeedleInnerX[i] = clip(cx + k2 * std::cos(t2) - x1);
    m_NeedleInnerY[i] = clip(Y(y1) - (cy + r2 * std::sin(t2)));
    t1 -= s1;
    t2 -= s2;
  }
}

int VQ_PeakMeterCtrl::LevelToPixel(int level) const {
  if (m_nMaximum <= 0) return 0;
  // The product is formed in 64 bits because level times length can exceed an int. Level 50 of 100
  // on a 200 pixel bar gives 100.
  if (!m_bDecibel) return static_cast<int>(static_cast<int64_t>(level) * m_nBarLength / m_nMaximum);
  double db = m_fDbFloor;
  // Zero and negative levels stay at the floor, as they have no logarithm. With the default range
  // of -50 to 0 dB, a tenth of the maximum is -20 dB, which puts a 200 pixel bar at 30 * 200 / 50
  // = 120.
  if (level > 0) db = std::clamp(20.0 * std::log10(static_cast<double>(level) / m_nMaximum),
                                 static_cast<double>(m_fDbFloor), static_cast<double>(m_fDbCeiling));
  if (!(m_fDbCeiling > m_fDbFloor)) return 0;
  return static_cast<int>((db - m_fDbFloor) * m_nBarLength / (m_fDbCeiling - m_fDbFloor));
}

int VQ_PeakMeterCtrl::RoundUpToStep(int value) const {
  if (m_nStepCount <= 0 || value <= 0) return value;
  const double step = static_cast<double>(m_nMaximum) / m_nStepCount;
  if (!(step > 0)) return value;
  // With a maximum of 100 and 10 steps, 45 becomes 50. An exact multiple moves on a whole step, so
  // 50 becomes 60.
  return static_cast<int>(step * (std::trunc(value / step) + 1));
}

void VQ_PeakMeterCtrl::InvalidateStrip(int from, int to, BOOL erase) {
  const RECT& c = m_rcClient;
  RECT r = c;
  // A centred strip may grow or shrink on either side of the middle, so the whole client is
  // repainted.
  if (m_bCentred) {
    InvalidateRect(&c, erase);
    return;
  }
  if (m_bHorizontal) {
    r.left = m_bReversed ? c.right - from : c.left + to;
    r.right = m_bReversed ? c.right - to : c.left + from;
  } else {
    r.top = m_bReversed ? c.top + from : c.bottom - from;
    r.bottom = m_bReversed ? c.top + to : c.bottom - to;
  }
  // The edges come out reversed when the bar rises: from 30 to 50 gives left 50 and right 30,
  // swapped here to 30..50.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  InvalidateRect(&r, erase);
}

void VQ_PeakMeterCtrl::SetValue(int level) {
  level = RoundUpToStep(level);
  if (m_bNeedle) {
    level = std::min(level, 32767);
    if (level > m_nMaximum) return;
    m_nNeedleLevel = level;
    if (m_hWnd) Invalidate(TRUE);
    return;
  }
  const int pixel = LevelToPixel(level);
  // A falling bar takes over higher levels at once and ignores lower ones; coming down is left to
  // OnTimer.
  if (pixel == m_nLitLength || (m_bFalling && pixel <= m_nLitLength)) return;
  const int old = m_nLitLength;
  m_nLitLength = pixel;
  if (m_hWnd) InvalidateStrip(old, pixel, TRUE);
}

LRESULT VQ_PeakMeterCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId) OnTimer();
      return 0;
    case WM_DESTROY:
      if (m_nTimer) KillTimer(m_nTimer);
      m_nTimer = 0;
      break;
    case WM_SIZE: {
      const LRESULT r = CStatic::WindowProc(message, wParam, lParam);
      OnSize();
      return r;
    }
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void VQ_PeakMeterCtrl::OnSize() {
  ::GetClientRect(m_hWnd, &m_rcClient);
  // At least 1, since it divides below. A lit length of 50 on a 100 pixel bar becomes 100 when the
  // bar grows to 200.
  const int old = m_nBarLength > 0 ? m_nBarLength : 1;
  m_nBarLength = m_bHorizontal ? m_rcClient.right - m_rcClient.left : m_rcClient.bottom - m_rcClient.top;
  m_nLitLength = static_cast<int>(static_cast<int64_t>(m_nLitLength) * m_nBarLength / old);
}

void VQ_PeakMeterCtrl::OnTimer() {
  if (m_bNeedle) {
    // Lowers the held position without repainting; the new value takes effect at the next paint,
    // for instance after SetValue.
    m_nHeldIndex -= 5;
    return;
  }
  if (!m_bFalling || m_nLitLength <= 0) return;
  const int old = m_nLitLength;
  // Falls by five hundredths of the bar per tick: 10 pixels on a 200 pixel bar.
  int next = std::max(0, old - m_nBarLength * 5 / 100);
  // Step counts are in levels: the fallen length is rounded up on the level
  // scale, then turned back into pixels.
  if (m_nStepCount > 0 && next > 0 && m_nBarLength > 0) {
    const int level = static_cast<int>(static_cast<int64_t>(next) * m_nMaximum / m_nBarLength);
    next = std::min(old, LevelToPixel(RoundUpToStep(level)));
  }
  m_nLitLength = next;
  if (next != old) InvalidateStrip(old, next, FALSE);
}

void VQ_PeakMeterCtrl::OnPaint() {
  CPaintDC dc(this);
  if (m_bNeedle)
    PaintNeedle(&dc);
  else
    PaintBar(&dc, dc.m_ps.rcPaint);
}

void VQ_PeakMeterCtrl::DrawPartOf(CDC* dc, CDIB* image, const RECT& part) {
  if (!image || !image->GetLpbi() || part.right <= part.left || part.bottom <= part.top) return;
  const int w = part.right - part.left, h = part.bottom - part.top;
  const int imageH = SkinDibRows(*image);
  if (m_bScaled) {
    // The same columns (rows) of the picture scaled to the client, over the
    // picture's whole other extent.
    const int cw = std::max<int>(m_rcClient.right - m_rcClient.left, 1);
    const int ch = std::max<int>(m_rcClient.bottom - m_rcClient.top, 1);
    dc->SetStretchBltMode(HALFTONE);
    if (m_bHorizontal) {
      // A 400 pixel wide picture in a 200 pixel client maps columns 50..100 to source column 100
      // with width 100. The minimum of 1 keeps a narrow strip from getting an empty source.
      const int sx = part.left * image->GetWidth() / cw, sw = std::max(1, w * static_cast<int>(image->GetWidth()) / cw);
      image->DrawDibStretch(dc, part.left, m_rcClient.top, w, ch, sx, 0, sw, imageH);
    } else {
      const int sy = part.top * imageH / ch, sh = std::max(1, h * imageH / ch);
      image->DrawDibStretch(dc, m_rcClient.left, part.top, cw, h, 0, imageH - sy - sh, image->GetWidth(), sh);
    }
    return;
  }
  // Source rows count from the bottom of the picture.
  image->DrawPart(dc, part.left, part.top, w, h, part.left, imageH - part.bottom, false);
}

void VQ_PeakMeterCtrl::PaintBar(CDC* dc, const RECT& paint) {
  const RECT& c = m_rcClient;
  const int p = m_nLitLength;
  RECT lit = c, unlit = c;
  auto clipped = [&paint](RECT r) {
    RECT out{};
    IntersectRect(&out, &r, &paint);
    return out;
  };
  if (m_bCentred) {
    DrawPartOf(dc, m_pBackground.get(), clipped(c));
    if (m_bHorizontal) {
      // The length still counts from the left edge. On a 200 pixel bar the middle is 100, so a
      // length of 150 lights 100..150 and a length of 60 lights 60..100.
      const int middle = c.left + (c.right - c.left + 1) / 2;
      lit.left = std::min(middle, c.left + p);
      lit.right = std::max(middle, c.left + p);
    } else {
      const int middle = c.top + c.bottom / 2;
      lit.top = std::min(middle, c.bottom - p);
      lit.bottom = std::max(middle, c.bottom - p);
    }
    DrawPartOf(dc, m_pLit.get(), clipped(lit));
    return;
  }
  if (m_bHorizontal && m_bReversed) {
    lit.left = c.right - p;
    unlit.right = lit.left;
  } else if (m_bHorizontal) {
    lit.right = c.left + p;
    unlit.left = lit.right;
  } else if (m_bReversed) {
    lit.bottom = c.top + p;
    unlit.top = lit.bottom;
  } else {
    lit.top = c.bottom - p;
    unlit.bottom = lit.top;
  }
  // The lit and unlit parts share one edge, so together they cover the client without overlap and
  // need no background erase.
  DrawPartOf(dc, m_pBackground.get(), clipped(unlit));
  DrawPartOf(dc, m_pLit.get(), clipped(lit));
}

void VQ_PeakMeterCtrl::PaintNeedle(CDC* dc) {
  if (m_pBackground->GetLpbi()) m_pBackground->Draw(dc, 0, 0);
  int index = 0;
  if (m_nNeedleLevel >= 2) {
    const float db = 20.0f * (std::log10(static_cast<float>(m_nNeedleLevel)) - m_fLogMaximum);
    // Two slopes meet at -15 dB, where both give 128, the upright needle. The upper half of the
    // travel covers the top 15 dB; the lower half stretches down to -90 dB at position 0.
    index = db >= -15.0f ? static_cast<int>(256.0f + 8.533334f * db) : static_cast<int>(153.6f + 1.7066667f * db);
  }
  // A higher position is taken at once and becomes the held one; a lower reading shows the held
  // position, which OnTimer lowers step by step.
  if (index < m_nHeldIndex)
    index = m_nHeldIndex;
  else
    m_nHeldIndex = index;
  index = std::clamp(index, 0, 255);
  m_nDrawnIndex = index;
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(m_NeedleOuterX[index], m_NeedleOuterY[index]);
  dc->LineTo(m_NeedleInnerX[index], m_NeedleInnerY[index]);
  // The pen has to leave the device context before its destructor deletes it.
  dc->SelectObject(old);
}
