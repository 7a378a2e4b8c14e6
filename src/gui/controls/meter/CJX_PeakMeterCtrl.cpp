/*
 * Draws a level meter either as bars or as an analog needle. SetChannelLevel stores a level, turns
 * it into a lit length in pixels and invalidates what changed. On WM_PAINT, PaintMeter brings a
 * kept memory bitmap up to date and copies the update rectangle to the window. One timer id serves
 * both looks: it shortens the bars or sinks the needle. Rectangles are kept in client coordinates,
 * and drawing into the kept bitmap subtracts the corner of m_rcBars. InitMeter and WM_SIZE set
 * that area, on which the lengths, spans and markers depend.
 */
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "platform/mfc/Dc.h"

namespace peak_meter_impl {

// LitRect needs this for the reduction look, where the bar end may lie on either side of the
// centre and the edges come out swapped.
RECT Normalized(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Rectangles that do not meet collapse to zero size instead of turning inside out: spans 0..10 and
// 20..30 give 20..20, which IsEmpty then catches.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  if (IsEmpty(r)) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// Right and bottom are exclusive, so they may equal the source's width and height. An empty
// placement at 0,0 passes as well.
bool InsideOf(const RECT& r, const CJX_DIB* source) {
  return r.left >= 0 && r.top >= 0 && r.right <= source->GetWidth() && r.bottom <= source->GetHeight();
}

}  // namespace peak_meter_impl

CJX_PeakMeterCtrl::CJX_PeakMeterCtrl() {
  InitSkinBlitParams(&m_generic);
  m_generic.wType = 0;
  m_generic.rcBorders = RECT{4, 2, 4, 2};
}

CJX_PeakMeterCtrl::~CJX_PeakMeterCtrl() {
  delete m_pBackground;
  delete m_pLed;
  FreePicture();
}

// Clears the handle and the ready flag together, so it may run more than once: on a size change,
// on WM_DESTROY and again from the destructor.
void CJX_PeakMeterCtrl::FreePicture() {
  if (m_hPicture) ::DeleteObject(m_hPicture);
  m_hPicture = nullptr;
  m_bPictureReady = false;
}

// ---------------------------------------------------------------- set-up

BOOL CJX_PeakMeterCtrl::ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXPeakMeterTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXPeakMeterTemplate& t = *pTemplate;
  // The options run in a fixed order because later ones build on earlier ones. The generic
  // settings must be in place before InitMeter, whose SetMeterBitmap may stretch with them.
  const DWORD o = t.dwOptions;
  if (o & JXPM_OPT_SUBCLASS) {
    // Checks that the dialog window and the control exist before subclassing is tried.
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
    SetParentWnd(pDialog);
  }
  if (o & JXPM_OPT_CREATE) {
    if (!Create("", t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  if ((o & JXPM_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (o & JXPM_OPT_PREGENERIC)
    SetGenericOffsets(t.rcGenericOffset.left, t.rcGenericOffset.top, t.rcGenericOffset.right,
                      t.rcGenericOffset.bottom, t.dwGenericType);
  if (o & JXPM_OPT_PREGENERICSTRUCT) SetGenericDrawing(&t.bpGeneric);
  // The record's scale word is never filled from a key: the owner sets the
  // scale and the values of the later options in the record.
  if (o & JXPM_OPT_INIT)
    InitMeter(nID, static_cast<float>(t.dwReserved), t.pBackgroundDib, t.pLedDib, t.dwFlags, &t.rcPlacement,
              nullptr);
  // Sets one inset for the four sides, so the separate insets have to follow it or they would be
  // overwritten.
  if (o & JXPM_OPT_MAXCOLOR) SetPeakMarker(t.crPeakMarker, t.nPeakMarkerThickness, t.nPeakMarkerInset);
  if (o & JXPM_OPT_MAXCOLORS) SetPeakColors(t.pPeakColors, t.nPeakColorCount);
  if (o & JXPM_OPT_MARKERINSETS)
    SetPeakMarkerInsets(t.rcPeakMarkerInsets.left, t.rcPeakMarkerInsets.top, t.rcPeakMarkerInsets.right,
                        t.rcPeakMarkerInsets.bottom);
  // Must come after InitMeter, which gives channel 0 the full thickness of the bar area;
  // SetChannels then replaces that with the record's layout.
  if (o & JXPM_OPT_SETBARS)
    SetChannels(t.nChannelCount, t.nChannelThickness, t.nChannelGap, t.nFirstChannelOffset, t.crSeparator);
  if (o & JXPM_OPT_HIGHLOWPOS)
    SetHighLowPositions(t.nReserve, t.nUpperKneePos, t.nLowerKneePos, t.nUpperKneeLevel, t.nLowerKneeLevel);
  return TRUE;
}

BOOL CJX_PeakMeterCtrl::InitMeter(UINT, float fScale, const CJX_DIB* pBackground, const CJX_DIB* pLed,
                                  DWORD dwStyle, const RECT* pPlacement, const RECT* pVoltmeterRect) {
  // The style goes in first because SetMeterBitmap reads its flags to choose between stretching
  // and copying, and whether to resize the window.
  m_dwStyle = dwStyle;
  if (!SetMeterBitmap(0, pBackground, pPlacement)) return FALSE;
  if (!SetMeterBitmap(1, pLed, pPlacement)) return FALSE;
  // Read after the bitmaps are set, since the background may just have resized the window to its
  // own size.
  if (m_hWnd) GetClientRect(&m_rcBars);
  m_fScale = std::fabs(fScale);
  m_nLength = BarLength();
  // A voltmeter needs a placement with an area. Without one passed in, the stored background
  // placement serves, and if that is empty the whole bar area does.
  if (m_dwStyle & JXP_VOLTMETER) {
    RECT placement = pPlacement ? *pPlacement : m_rcPlacement[0];
    if (placement.right <= placement.left || placement.bottom <= placement.top) placement = m_rcBars;
    InitVoltmeter(placement, pVoltmeterRect ? *pVoltmeterRect : DefaultVoltmeterRect(placement));
  } else {
    // Until SetChannels lays out several bars, channel 0 fills the area across the bar direction
    // and starts unlit.
    Channel& first = m_Channels[0];
    first.thickness = Horizontal() ? m_rcBars.bottom - m_rcBars.top : m_rcBars.right - m_rcBars.left;
    first.length = 0;
  }
  // Uses the same timer id as the voltmeter. With both styles set, this call replaces the 50 ms
  // interval from InitVoltmeter with 80 ms.
  if ((m_dwStyle & JXP_TIMED_RECOIL) && m_hWnd) {
    SetTimer(kMeterTimer, kRecoilInterval, nullptr);
    m_bTimerRunning = true;
  }
  SetControlOptions(GetControlOptions());
  return TRUE;
}

BOOL CJX_PeakMeterCtrl::SetMeterBitmap(int nWhich, const CJX_DIB* pSource, const RECT* pPlacement) {
  if (nWhich != 0 && nWhich != 1) return FALSE;
  RECT& placement = m_rcPlacement[nWhich];
  const RECT previous = placement;
  // The placement is stored even when there is no source, so a call with a null bitmap just moves
  // the placement and succeeds.
  if (pPlacement) placement = *pPlacement;
  if (!pSource) return TRUE;
  // Tested before the old bitmap is freed, so a placement that does not fit leaves both the stored
  // placement and the bitmap as they were.
  if (!peak_meter_impl::InsideOf(placement, pSource)) {
    placement = previous;
    return FALSE;
  }
  // The meter owns its own CJX_DIB for each layer. The object is reused on later calls and deleted
  // in the destructor; the caller's source is read and not kept.
  CJX_DIB*& target = nWhich == 0 ? m_pBackground : m_pLed;
  if (!target)
    target = new CJX_DIB();
  else
    target->Free();
  const bool made = (m_dwStyle & JXP_GENERIC_GRAPHICS) ? StretchMeterBitmap(target, pSource, placement)
                                                       : target->CreateFromRect(pSource, &placement) != 0;
  if (!made) return FALSE;
  if (nWhich == 0 && (m_dwStyle & JXP_BITMAP_SIZE) && m_hWnd)
    SetWindowPos(nullptr, 0, 0, target->GetWidth(), target->GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Stretches along the bar direction to the client size and keeps the placement's size across it.
// It needs the window for that size, so without one, or with another generic type, it fails and
// SetMeterBitmap reports FALSE.
bool CJX_PeakMeterCtrl::StretchMeterBitmap(CJX_DIB* pTarget, const CJX_DIB* pSource, const RECT& placement) {
  if (m_generic.wType != JXP_GENERIC_DEFAULT || !m_hWnd) return false;
  RECT client;
  GetClientRect(&client);
  const int w = Horizontal() ? client.right : placement.right - placement.left;
  const int h = Horizontal() ? placement.bottom - placement.top : client.bottom;
  return pTarget->StretchWithBorders(pSource, &placement, 0, 0, 0, 0, w, h, Horizontal() ? 2 : 4, nullptr, 1) != 0;
}

void CJX_PeakMeterCtrl::SetGenericOffsets(int nLeft, int nTop, int nRight, int nBottom, DWORD dwType) {
  m_generic.rcBorders = RECT{nLeft, nTop, nRight, nBottom};
  m_generic.wType = static_cast<WORD>(dwType);
}

void CJX_PeakMeterCtrl::SetGenericDrawing(const JXSkinBlitParams* pParams) {
  if (pParams) m_generic = *pParams;
}

// The sign is dropped, as in InitMeter. Stored lit lengths stay as they are until the next
// SetChannelLevel, while the held-peak marker is worked out anew at each paint.
void CJX_PeakMeterCtrl::SetScale(float fScale) {
  const float scale = std::fabs(fScale);
  if (scale == m_fScale) return;
  m_fScale = scale;
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
}

void CJX_PeakMeterCtrl::SetDecibelRange(float fMin, float fMax) {
  m_fMinDb = fMin;
  m_fMaxDb = fMax;
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
}

void CJX_PeakMeterCtrl::SetChannels(int nCount, int nThickness, int nGap, int nFirstOffset, COLORREF crSeparator) {
  if (nCount < 1 || nCount > kMaxChannels) return;
  m_nChannels = nCount;
  m_nGap = nGap;
  if (nFirstOffset >= 0) m_nFirstOffset = nFirstOffset;
  if (crSeparator != static_cast<COLORREF>(-1)) m_crSeparator = crSeparator;
  // Resets the unused channels too, and with them levels, peaks and own colours, so
  // SetChannelColor has to be called after this.
  for (int i = 0; i < kMaxChannels; ++i) {
    m_Channels[i] = Channel{};
    // With a first offset of 2, a thickness of 10 and a gap of 3, the channels start at 2, 15 and
    // 28.
    m_Channels[i].position = m_nFirstOffset + i * (nThickness + nGap);
    m_Channels[i].thickness = nThickness;
  }
  if (m_hWnd) InvalidateRect(nullptr, TRUE);
}

void CJX_PeakMeterCtrl::SetHighLowPositions(int nReserve, int nUpperPos, int nLowerPos, int nUpperLevel,
                                            int nLowerLevel) {
  m_nReserve = nReserve;
  m_nUpperPos = nUpperPos;
  m_nLowerPos = nLowerPos;
  m_nUpperLevel = nUpperLevel;
  m_nLowerLevel = nLowerLevel;
}

// Passing -1 changes nothing and just reads the current colour.
COLORREF CJX_PeakMeterCtrl::SetSeparatorColor(COLORREF crColor) {
  const COLORREF previous = m_crSeparator;
  if (crColor != static_cast<COLORREF>(-1)) m_crSeparator = crColor;
  return previous;
}

void CJX_PeakMeterCtrl::SetPeakMarker(COLORREF crColor, short nThickness, short nInset) {
  m_PeakColors.front() = JXPeakColor{crColor, 0};
  m_nMarkerThickness = nThickness;
  m_rcMarkerInsets = RECT{nInset, nInset, nInset, nInset};
}

RECT CJX_PeakMeterCtrl::SetPeakMarkerInsets(int nLeft, int nTop, int nRight, int nBottom) {
  const RECT previous = m_rcMarkerInsets;
  m_rcMarkerInsets = RECT{nLeft, nTop, nRight, nBottom};
  return previous;
}

void CJX_PeakMeterCtrl::SetPeakColors(const JXPeakColor* pColors, int nCount) {
  // Entry 0 is the marker's own colour from SetPeakMarker and survives; the entries after it are
  // replaced. A null list or a zero count leaves entry 0 alone.
  m_PeakColors.resize(1);
  for (int i = 0; pColors && i < nCount; ++i) m_PeakColors.push_back(pColors[i]);
}

void CJX_PeakMeterCtrl::SetChannelColor(int nChannel, COLORREF crColor) {
  if (nChannel < 0 || nChannel >= m_nChannels) return;
  m_Channels[nChannel].color = crColor;
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

// ---------------------------------------------------------------- levels

int CJX_PeakMeterCtrl::BarLength() const {
  return Horizontal() ? m_rcBars.right - m_rcBars.left : m_rcBars.bottom - m_rcBars.top;
}

// Maps a stored level to a length from 0 to the bar length. The reserve is kept free beyond full
// scale: with 200 pixels, a reserve of 10 and a scale of 100, level 50 gives 95 on the linear
// scale, level 100 gives 190, and level 110 gives 209, which is cut to 200.
int CJX_PeakMeterCtrl::LevelToPixels(float x) const {
  // Avoids a division by zero when the scale is 0.
  const double S = m_fScale == 0 ? 1.0 : m_fScale;
  const int N = BarLength();
  const double U = N - m_nReserve;
  // f is the part of the level within the scale. What exceeds the scale goes into the overshoot
  // below, which the decibel scale does not use.
  const double f = std::clamp(static_cast<double>(x), 0.0, static_cast<double>(m_fScale));
  const double over = x > m_fScale ? (x - f) * U / S : 0.0;
  double length;
  if (m_dwStyle & JXP_LOGARITHMIC) {
    // In the meter's own float precision, so that a level exactly n dB down
    // lands on its pixel.
    const float lo = m_fMinDb, hi = m_fMaxDb;
    // A level of 0 has no logarithm and takes the lower limit. With -50 to 0 dB and 150 usable
    // pixels, a tenth of the scale is -20 dB and gives 150 * 30 / 50 = 90.
    const float d = f > 0 ? std::clamp(20.0f * std::log10(static_cast<float>(f / S)), lo, hi) : lo;
    length = hi > lo ? static_cast<float>(U) * (d - lo) / (hi - lo) : 0.0;
  } else if (m_dwStyle & JXP_BEXPEAK) {
    // t and v are the heights of the two knees. A position that is set counts back from the far
    // end of the bar; 0 means 70 % and 10 % of the usable length.
    const int t = static_cast<int>(m_nUpperPos ? N - m_nUpperPos : 0.7 * U);
    const int v = static_cast<int>(m_nLowerPos ? N - m_nLowerPos : 0.1 * U);
    // The knee levels are distances below full scale and are held above -S, so that a small scale
    // does not push them under level 0.
    const int C = static_cast<int>(std::max(static_cast<double>(m_nUpperLevel), -S));
    const int E = static_cast<int>(std::max(static_cast<double>(m_nLowerLevel), -S));
    // With 200 pixels, scale 100 and knees at -10 and -70, the heights are 140 and 20. Level 95
    // gives 140 + 5 * 60 / 10 = 170, level 60 gives 20 + 30 * 120 / 60 = 80, and level 15 gives 20
    // * 15 / 30 = 10. The zero tests cover segments without width.
    const double A = f - S;
    if (A > C)
      length = C != 0 ? t + (A - C) * (U - t) / -C : U;
    else if (A > E)
      length = C != E ? v + (A - E) * (t - v) / (C - E) : v;
    else
      length = S + E != 0 ? v * (S + A) / (S + E) : 0.0;
    length += over;
  } else {
    length = f * U / S + over;
  }
  // Fractions are cut off, not rounded. The inner max keeps the limits in order when the bar area
  // has a negative size.
  return std::clamp(static_cast<int>(length), 0, std::max(N, 0));
}

float CJX_PeakMeterCtrl::SetChannelLevel(float fLevel, BOOL bResetPeak, int nChannel, BOOL bRedraw) {
  if (nChannel < 0 || nChannel >= m_nChannels) return 0;
  Channel& c = m_Channels[nChannel];
  // Moves the input onto the 0-to-scale range the pixels are computed from. With scale 60, a
  // reduction level of 0 becomes 30, the middle of the bar, and a negative-style level of -20
  // becomes 40.
  if (m_dwStyle & JXP_REDUCTION) fLevel += m_fScale / 2;
  if (m_dwStyle & JXP_NEGATIVE) fLevel += m_fScale;
  c.level = fLevel;
  bool due = false;
  // The peak falls to 0 and the next test lifts it to the new level if that is above 0. The marker
  // may move although the lit length does not, so a repaint is due.
  if (bResetPeak) {
    c.peak = 0;
    if (m_dwStyle & JXP_DRAWPEAKMAX) due = true;
  }
  if (c.level > c.peak) c.peak = c.level;
  // Callers get values in their own range again: the shift of the negative style is taken back
  // here and in the getters.
  const float shift = (m_dwStyle & JXP_NEGATIVE) ? m_fScale : 0.0f;
  RECT band{};
  bool haveBand = false;
  // A voltmeter's needle follows channel 0 when painted; fading repaints the
  // whole picture on every level.
  if (m_dwStyle & (JXP_VOLTMETER | JXP_ANALOGFADING)) due = true;
  // No lit length is kept for a voltmeter; DrawVoltmeter reads the stored level when it paints.
  if (m_dwStyle & JXP_VOLTMETER) {
    if (bRedraw && m_hWnd) InvalidateRect(&m_rcBars, FALSE);
    return c.peak - shift;
  }
  const int length = LevelToPixels(c.level);
  // A timed meter only jumps up; its own timer lets the bar fall.
  if ((m_dwStyle & JXP_TIMED_RECOIL) && length <= c.length) return c.peak - shift;
  // The band needs both lengths, so it is computed before the old one is overwritten.
  if (length != c.length) {
    band = GetChannelBand(nChannel, length, c.length);
    haveBand = true;
    c.length = length;
    due = true;
  }
  // Without a band, as after a peak reset with an unchanged length, the whole bar area is
  // repainted.
  if (bRedraw && due && m_hWnd) InvalidateRect(haveBand ? &band : &m_rcBars, FALSE);
  return c.peak - shift;
}

float CJX_PeakMeterCtrl::GetChannelLevel(short nChannel) const {
  if (nChannel < 0 || nChannel >= m_nChannels) return 0;
  return m_Channels[nChannel].level - ((m_dwStyle & JXP_NEGATIVE) ? m_fScale : 0.0f);
}

float CJX_PeakMeterCtrl::GetChannelPeak(short nChannel) const {
  if (nChannel < 0 || nChannel >= m_nChannels) return 0;
  return m_Channels[nChannel].peak - ((m_dwStyle & JXP_NEGATIVE) ? m_fScale : 0.0f);
}

int CJX_PeakMeterCtrl::GetChannelLength(int nChannel) const {
  return nChannel >= 0 && nChannel < m_nChannels ? m_Channels[nChannel].length : 0;
}

// Picks the entry with the lowest threshold that still reaches the length; of equal thresholds the
// later one wins. With thresholds 50 and 100, length 40 takes the first and 70 the second, while
// 120 falls back to entry 0.
COLORREF CJX_PeakMeterCtrl::GetPeakColor(int nLength) const {
  const JXPeakColor* best = nullptr;
  for (size_t i = 1; i < m_PeakColors.size(); ++i) {
    const JXPeakColor& entry = m_PeakColors[i];
    if (entry.nThreshold < nLength) continue;
    if (!best || entry.nThreshold <= best->nThreshold) best = &entry;
  }
  return best ? best->crColor : m_PeakColors.front().crColor;
}

// ---------------------------------------------------------------- geometry

RECT CJX_PeakMeterCtrl::ChannelSpan(const Channel& c) const {
  const RECT& A = m_rcBars;
  if (Horizontal()) return RECT{A.left, A.top + c.position, A.right, A.top + c.position + c.thickness};
  return RECT{A.left + c.position, A.top, A.left + c.position + c.thickness, A.bottom};
}

RECT CJX_PeakMeterCtrl::LitRect(const Channel& c, int L) const {
  const RECT& A = m_rcBars;
  RECT r = ChannelSpan(c);
  if (Horizontal()) {
    // Reduction is tested before reverse and wins when both are set. The bar runs from the centre
    // to L: in an area 200 wide starting at 0, L = 140 lights 100..140 and L = 60 lights 60..100
    // once normalized.
    if (m_dwStyle & JXP_REDUCTION) {
      r.left = A.left + (A.right - A.left + 1) / 2;
      r.right = A.left + L;
    } else if (m_dwStyle & JXP_REVERSE) {
      r.left = A.right - L;
      r.right = A.right;
    } else {
      r.left = A.left;
      r.right = A.left + L;
    }
  } else {
    if (m_dwStyle & JXP_REDUCTION) {
      r.top = A.bottom - (A.bottom - A.top + 1) / 2;
      r.bottom = A.bottom - L;
    } else if (m_dwStyle & JXP_REVERSE) {
      r.top = A.top;
      r.bottom = A.top + L;
    } else {
      r.top = A.bottom - L;
      r.bottom = A.bottom;
    }
  }
  return peak_meter_impl::Normalized(r);
}

// The marker's outer edge sits at length K and its thickness reaches back towards the bar's start:
// K = 50 with thickness 5 covers 45..50 from that start. Reduction meters get an empty rectangle,
// hence no marker.
RECT CJX_PeakMeterCtrl::MarkerRect(const Channel& c, int K) const {
  const RECT& A = m_rcBars;
  const int H = m_nMarkerThickness;
  RECT r = ChannelSpan(c);
  if (m_dwStyle & JXP_REDUCTION) return RECT{};
  if (Horizontal()) {
    r.left = (m_dwStyle & JXP_REVERSE) ? A.right - K : A.left + K - H;
    r.right = r.left + H;
  } else {
    r.top = (m_dwStyle & JXP_REVERSE) ? A.top + K - H : A.bottom - K;
    r.bottom = r.top + H;
  }
  return r;
}

RECT CJX_PeakMeterCtrl::SeparationRect(int index) const {
  const RECT& A = m_rcBars;
  const Channel& c = m_Channels[index];
  // After the last channel the gap runs to the edge of the bar area, so the rest is covered as
  // well.
  const bool last = index + 1 >= m_nChannels;
  if (Horizontal()) {
    const int next = last ? A.bottom : A.top + m_Channels[index + 1].position;
    return RECT{A.left, A.top + c.position + c.thickness, A.right, next};
  }
  const int next = last ? A.right : A.left + m_Channels[index + 1].position;
  return RECT{A.left + c.position + c.thickness, A.top, next, A.bottom};
}

RECT CJX_PeakMeterCtrl::GetChannelBand(int index, int newLength, int oldLength) const {
  RECT band = m_rcBars;
  // Fading changes the whole picture at each paint, so a single channel's band would leave the
  // rest of the window out of date.
  if (m_dwStyle & JXP_ANALOGFADING) return band;
  const Channel& c = m_Channels[index];
  const RECT span = ChannelSpan(c);
  if (Horizontal()) {
    band.top = span.top;
    band.bottom = span.bottom;
  } else {
    band.left = span.left;
    band.right = span.right;
  }
  // Without a marker just the strip between the old and new ends differs: going from 40 to 70
  // repaints 40..70. With a marker the full channel is kept, because the old marker may stand
  // anywhere along it.
  if (!(m_dwStyle & JXP_DRAWPEAKMAX)) {
    const int lo = std::min(newLength, oldLength), hi = std::max(newLength, oldLength);
    const RECT& A = m_rcBars;
    const bool reverse = (m_dwStyle & JXP_REVERSE) && !(m_dwStyle & JXP_REDUCTION);
    if (Horizontal()) {
      band.left = reverse ? A.right - hi : A.left + lo;
      band.right = reverse ? A.right - lo : A.left + hi;
    } else {
      band.top = reverse ? A.top + lo : A.bottom - hi;
      band.bottom = reverse ? A.top + hi : A.bottom - lo;
    }
  }
  return peak_meter_impl::Normalized(band);
}

// ---------------------------------------------------------------- painting

void CJX_PeakMeterCtrl::DrawBitmapPart(HDC dc, const CJX_DIB* pDib, const RECT& r) const {
  if (!pDib || pDib->IsEmpty() || peak_meter_impl::IsEmpty(r)) return;
  CDC* target = CDC::FromHandle(dc);
  // r is in client coordinates, while the target bitmap starts at the corner of the bar area.
  const int x = r.left - m_rcBars.left, y = r.top - m_rcBars.top;
  // The whole picture at the bar area's corner, clipped to the part: the
  // pixels of the same place, whichever way the picture's rows run.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, x, y, x + (r.right - r.left), y + (r.bottom - r.top));
  pDib->Draw(target, 0, 0);
  ::RestoreDC(dc, saved);
}

void CJX_PeakMeterCtrl::DrawLit(HDC dc, const Channel& c, const RECT& lit) const {
  if (peak_meter_impl::IsEmpty(lit)) return;
  const RECT local{lit.left - m_rcBars.left, lit.top - m_rcBars.top, lit.right - m_rcBars.left,
                   lit.bottom - m_rcBars.top};
  auto draw = [&](HDC target) {
    if (c.color == static_cast<COLORREF>(-1))
      DrawBitmapPart(target, m_pLed, lit);
    else
      peak_meter_impl::Fill(target, local, c.color);
  };
  // Without the blending style, or when no blend function is available, the lit part is drawn
  // opaque.
  const JXAlphaBlendProc blend = (m_dwStyle & JXP_USE_ALPHABLENDING) ? JXGetAlphaBlend() : nullptr;
  if (!blend) {
    draw(dc);
    return;
  }
  // The lit look goes into a picture of its own and over what is there.
  const int w = m_rcBars.right - m_rcBars.left, h = m_rcBars.bottom - m_rcBars.top;
  // Just the lit rectangle of this layer is drawn and blended; its other pixels are not set and
  // must not be read. The layer uses the same coordinates as the target, so source and destination
  // rectangles agree.
  HDC layer = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = ::SelectObject(layer, bitmap);
  draw(layer);
  const BLENDFUNCTION bf{AC_SRC_OVER, 0, kLedOpacity, 0};
  blend(dc, local.left, local.top, local.right - local.left, local.bottom - local.top, layer, local.left, local.top,
        local.right - local.left, local.bottom - local.top, bf);
  ::SelectObject(layer, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(layer);
}

// The drawing order matters: unlit look, lit part, gap, then the marker on top. Each piece is cut
// to the update rectangle.
void CJX_PeakMeterCtrl::DrawChannel(HDC dc, int index, const RECT& update) const {
  using peak_meter_impl::Intersect;
  const Channel& c = m_Channels[index];
  const RECT span = Intersect(ChannelSpan(c), update);
  const RECT lit = Intersect(LitRect(c, c.length), update);
  // When fading, the old lit pixels have to stay, as PaintMeter has already dimmed them.
  if (!(m_dwStyle & JXP_ANALOGFADING)) DrawBitmapPart(dc, m_pBackground, span);
  DrawLit(dc, c, lit);
  const RECT gap = Intersect(SeparationRect(index), update);
  if ((m_dwStyle & JXP_DRAWSEPARATION) && m_crSeparator != static_cast<COLORREF>(-1))
    peak_meter_impl::Fill(dc, RECT{gap.left - m_rcBars.left, gap.top - m_rcBars.top, gap.right - m_rcBars.left,
                                   gap.bottom - m_rcBars.top},
                          m_crSeparator);
  else
    DrawBitmapPart(dc, m_pBackground, gap);
  if ((m_dwStyle & JXP_DRAWPEAKMAX) && m_pBackground && !m_pBackground->IsEmpty()) {
    const int K = LevelToPixels(c.peak);
    const RECT marker = MarkerRect(c, K);
    if (peak_meter_impl::IsEmpty(marker)) return;
    // The unlit look is put back under the marker first, so the insets show as a rim around the
    // fill. A marker at 45..50 with insets of 1 is filled from 46 to 49.
    DrawBitmapPart(dc, m_pBackground, Intersect(marker, update));
    RECT inner{marker.left + m_rcMarkerInsets.left, marker.top + m_rcMarkerInsets.top,
               marker.right - m_rcMarkerInsets.right, marker.bottom - m_rcMarkerInsets.bottom};
    inner = Intersect(inner, update);
    peak_meter_impl::Fill(dc, RECT{inner.left - m_rcBars.left, inner.top - m_rcBars.top,
                                   inner.right - m_rcBars.left, inner.bottom - m_rcBars.top},
                          GetPeakColor(K));
  }
}

void CJX_PeakMeterCtrl::PaintMeter() {
  // CPaintDC ends the paint in its destructor, so the early returns below still validate the
  // window.
  CPaintDC paint(this);
  RECT update = paint.m_ps.rcPaint;
  update = peak_meter_impl::Intersect(update, m_rcBars);
  const int w = m_rcBars.right - m_rcBars.left, h = m_rcBars.bottom - m_rcBars.top;
  if (w <= 0 || h <= 0 || peak_meter_impl::IsEmpty(update)) return;
  // A bitmap of another size no longer matches the bar area and cannot serve as the base for
  // fading.
  if (m_hPicture && (m_szPicture.cx != w || m_szPicture.cy != h)) FreePicture();
  if (!m_hPicture) {
    m_hPicture = ::CreateCompatibleBitmap(paint.GetSafeHdc(), w, h);
    m_szPicture = SIZE{w, h};
    m_bPictureReady = false;
    if (!m_hPicture) return;
  }
  HDC dc = ::CreateCompatibleDC(paint.GetSafeHdc());
  // Selected before the drawing starts, because the compatible bitmaps made from this DC take the
  // format of the selected bitmap; a fresh memory DC would give monochrome ones.
  HGDIOBJ old = ::SelectObject(dc, m_hPicture);
  const RECT& A = m_rcBars;
  if (m_dwStyle & JXP_ANALOGFADING) {
    // Old bars fade: the unlit look is laid thinly over the whole picture.
    const JXAlphaBlendProc blend = JXGetAlphaBlend();
    // A new picture has nothing to fade from, so it starts with the plain background. The same
    // happens without a blend function.
    if (!m_bPictureReady || !blend) {
      DrawBitmapPart(dc, m_pBackground, A);
    } else if (m_pBackground && !m_pBackground->IsEmpty()) {
      HDC back = ::CreateCompatibleDC(dc);
      HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
      HGDIOBJ oldBack = ::SelectObject(back, bitmap);
      DrawBitmapPart(back, m_pBackground, A);
      // Each paint mixes in 27/255 of the background, so a pixel of 255 over a black background
      // drops to about 228 and then to about 204.
      const BLENDFUNCTION bf{AC_SRC_OVER, 0, kFadingOpacity, 0};
      blend(dc, 0, 0, w, h, back, 0, 0, w, h, bf);
      ::SelectObject(back, oldBack);
      ::DeleteObject(bitmap);
      ::DeleteDC(back);
    }
  }
  m_bPictureReady = true;
  if (m_dwStyle & JXP_VOLTMETER) {
    DrawVoltmeter(dc);
  } else {
    // The part before the first channel shows the unlit look.
    const int first = m_Channels[0].position;
    const RECT before = Horizontal() ? RECT{A.left, A.top, A.right, A.top + first}
                                     : RECT{A.left, A.top, A.left + first, A.bottom};
    if (!(m_dwStyle & JXP_ANALOGFADING))
      DrawBitmapPart(dc, m_pBackground, peak_meter_impl::Intersect(before, update));
    for (int i = 0; i < m_nChannels; ++i) DrawChannel(dc, i, update);
  }
  ::BitBlt(paint.GetSafeHdc(), update.left, update.top, update.right - update.left, update.bottom - update.top, dc,
           update.left - A.left, update.top - A.top, SRCCOPY);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
}

// ---------------------------------------------------------------- voltmeter

RECT CJX_PeakMeterCtrl::DefaultVoltmeterRect(const RECT& p) {
  // For a placement of 0,0,200,100 this gives 0,60,60,85.
  const int w = p.right - p.left, h = p.bottom - p.top;
  // The needle rests on a line from 60 % down the left edge to 30 % along the
  // bottom and reaches 85 % of the height from the top at its inner end.
  return RECT{p.left, p.top + h * 60 / 100, p.left + w * 30 / 100, p.top + h * 85 / 100};
}

void CJX_PeakMeterCtrl::InitVoltmeter(const RECT& placement, const RECT& voltmeter) {
  // Heights are turned to point upwards for the trigonometry. The 1000 cancels out again, since
  // the results use differences.
  const double X1 = placement.left, X3 = placement.right, X7 = voltmeter.right;
  const double Y2 = 1000.0 - placement.top, Y4 = 1000.0 - placement.bottom;
  const double Y6 = 1000.0 - voltmeter.top, Y8 = 1000.0 - voltmeter.bottom;
  const double pi = 3.14159265358979323846;
  const double CX = (X1 + X3) / 2;
  // The pivot is where the resting needle's line, extended, meets the vertical centre line. For
  // the placement 0,0,200,100 with its default rectangle it lies about 26.7 pixels below the
  // bottom edge. If the line is itself vertical, the bottom edge is taken.
  const double CY = X1 != X7 ? Y6 + (Y4 - Y6) * (X1 - X3) / (2 * (X1 - X7)) : Y4;
  const double R2 = Y2 - CY, R8 = Y8 - CY;
  // A rectangle that puts the pivot outside the arcs gives no real angle;
  // the sines are held to their range so the tables stay finite.
  auto arcsine = [](double v) { return std::asin(std::clamp(v, -1.0, 1.0)); };
  const double s1 = R2 != 0 ? arcsine((Y6 - CY) / R2) : 0, s2 = R8 != 0 ? arcsine((Y4 - CY) / R8) : 0;
  const double start1 = pi - s1, start2 = pi - s2;
  // A full quarter of the sweep takes 128 steps, so position 128 is upright and the later
  // positions mirror the earlier ones.
  const double step1 = (pi / 2 - s1) / 128, step2 = (pi / 2 - s2) / 128;
  const double c1 = std::cos(start1), c2 = std::cos(start2);
  auto toShort = [](double v) {
    return static_cast<short>(std::clamp(std::lround(v), static_cast<long>(SHRT_MIN), static_cast<long>(SHRT_MAX)));
  };
  for (int i = 0; i < kNeedleSteps; ++i) {
    const double a1 = start1 - i * step1, a2 = start2 - i * step2;
    // The horizontal radius is scaled so that position 0 lands exactly on the rectangle. In the
    // same example the needle rests from (0,60) to (60,100) and stands upright from (100,0) to
    // (100,85).
    const double x1 = c1 != 0 ? std::cos(a1) * (X1 - CX) / c1 + CX - X1 : CX - X1;
    const double x2 = c2 != 0 ? std::cos(a2) * (X7 - CX) / c2 + CX - X1 : CX - X1;
    m_Needle[0][i] = toShort(x1);
    m_Needle[1][i] = toShort(-(std::sin(a1) * R2 + CY - Y2));
    m_Needle[2][i] = toShort(x2);
    m_Needle[3][i] = toShort(-(std::sin(a2) * R8 + CY - Y2));
  }
  m_nNeedle = 0;
  // Taken from the scale at this point, which is why InitMeter sets the scale before it comes
  // here.
  m_fLogScale = m_fScale > 0 ? std::log10(m_fScale) : 0.0f;
  if (m_hWnd) {
    SetTimer(kMeterTimer, kNeedleInterval, nullptr);
    m_bTimerRunning = true;
  }
}

bool CJX_PeakMeterCtrl::GetNeedle(int nPosition, POINT* pOuter, POINT* pInner) const {
  if (nPosition < 0 || nPosition >= kNeedleSteps) return false;
  if (pOuter) *pOuter = POINT{m_Needle[0][nPosition], m_Needle[1][nPosition]};
  if (pInner) *pInner = POINT{m_Needle[2][nPosition], m_Needle[3][nPosition]};
  return true;
}

void CJX_PeakMeterCtrl::DrawVoltmeter(HDC dc) {
  const float level = m_Channels[0].level;
  int target = 0;
  // Levels below 2, including 0 and negative ones, rest the needle and never reach the logarithm.
  if (level >= 2.0f) {
    const double d = 20.0 * (std::log10(level) - m_fLogScale);
    // Two straight pieces that meet at position 128 at -15 dB. Full scale gives 256, which is held
    // to 255 below, and -90 dB gives 0. A level at a tenth of the scale is -20 dB and lands at
    // 119.
    target = static_cast<int>(d >= -15 ? 256 + 8.533334 * d : 153.6 + 1.7066667 * d);
  }
  // The needle jumps up while painting and sinks in the timer. While the level holds, each paint
  // lifts it back to the target after a timer step.
  if (target > m_nNeedle) m_nNeedle = target;
  const int position = std::clamp(m_nNeedle, 0, kNeedleSteps - 1);
  DrawBitmapPart(dc, m_pBackground, m_rcBars);
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, m_Needle[0][position], m_Needle[1][position], nullptr);
  ::LineTo(dc, m_Needle[2][position], m_Needle[3][position]);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// ---------------------------------------------------------------- messages

void CJX_PeakMeterCtrl::OnRecoilTimer() {
  if (m_dwStyle & JXP_VOLTMETER) {
    // Drawn as 0 once below it; kept there so a new level jumps up at once.
    const int position = std::max(0, m_nNeedle - 5);
    if (position != m_nNeedle) {
      m_nNeedle = position;
      InvalidateRect(&m_rcBars, FALSE);
    }
    return;
  }
  // Falls by a twentieth of the bar per tick, at least 1 pixel so that short bars still reach 0. A
  // full bar of 200 loses 10 per tick and is empty after 20 ticks. The fall heads for 0, not for
  // the stored level; the held peak is left alone.
  const int step = std::max(1, static_cast<int>(0.05 * BarLength()));
  for (int i = 0; i < m_nChannels; ++i) {
    Channel& c = m_Channels[i];
    if (c.length <= 0) continue;
    const int length = std::max(0, c.length - step);
    const RECT band = GetChannelBand(i, length, c.length);
    c.length = length;
    InvalidateRect(&band, FALSE);
  }
}

void CJX_PeakMeterCtrl::OnSizeChanged() {
  GetClientRect(&m_rcBars);
  const int length = BarLength();
  // Guards the division before a first bar length is known.
  const int old = m_nLength > 0 ? m_nLength : 1;
  // Keeps each bar's share of the length: 60 of 200 becomes 90 of 300. The 64-bit product cannot
  // overflow.
  for (Channel& c : m_Channels) c.length = static_cast<int>(static_cast<int64_t>(c.length) * length / old);
  m_nLength = length;
}

LRESULT CJX_PeakMeterCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintMeter();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, which avoids flicker, since PaintMeter copies finished
      // pixels over the old ones.
      return TRUE;
    case WM_SIZE: {
      const LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      OnSizeChanged();
      FreePicture();
      return result;
    }
    case WM_TIMER:
      // Other timer ids go on to the base class.
      if (wParam == kMeterTimer) {
        OnRecoilTimer();
        return 0;
      }
      break;
    case WM_DESTROY: {
      // The timer is stopped while the window handle is still valid.
      if (m_bTimerRunning) KillTimer(kMeterTimer);
      m_bTimerRunning = false;
      const LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      FreePicture();
      return result;
    }
    case WM_NCCALCSIZE:
      // Returning 0 without changing the proposed rectangle makes the whole window client area, so
      // no frame is left.
      if (m_dwStyle & JXP_NO_PROGRESS_FRAME) return 0;
      break;
    default:
      break;
  }
  return CBaseCtrl::WindowProc(message, wParam, lParam);
}
