/*
 * Turns mouse and wheel input into an integer value and draws it as a needle. Input messages reach
 * WindowProc, change m_nValue, notify the owner and invalidate the window; Paint then derives the
 * needle from the value through NeedleAngle and NeedleTip. SetValue and SetRange repaint without
 * notifying the owner. A drag is a small state machine: OnButtonDown starts it, OnDrag advances
 * m_nDragPhase, and WindowProc keeps the last point, from which a straight drag measures.
 */
#include "gui/controls/knob/CJX_Knob.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CJX_Knob, CBaseCtrl)

namespace {

constexpr double kDegreesToRadians = 0.017453333333333335;

}  // namespace

CJX_Knob::CJX_Knob() = default;

CJX_Knob::~CJX_Knob() = default;

// The upper bound is raised to at least 0, since std::clamp needs its bounds in order; a negative
// maximum thus gives 0.
int CJX_Knob::Clamp(int value) const { return std::clamp(value, 0, std::max(0, m_nMax)); }

// The negated test also refuses NaN. A value above the maximum is stored as it is, and NeedleAngle
// clamps it just for drawing.
void CJX_Knob::SetValue(float value, int, int) {
  // Truncated towards zero; values far outside an int are refused.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return;
  m_nValue = static_cast<int>(value);
  Repaint();
}

// The steps depend on their order: the window must exist before it is moved, and Setup comes after
// the move, so with JXK_BITMAPSIZE the picture's size replaces the template's. A failed step
// returns at once and leaves the rest undone.
BOOL CJX_Knob::ApplyTemplate(CWnd* pDialog, UINT nID, const CJXKnobTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXKnobTemplate& t = *pTemplate;
  if (t.dwOptions & JXK_OPT_SUBCLASS) {
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
    SetParentWnd(pDialog);
  }
  if (t.dwOptions & JXK_OPT_CREATE) {
    if (!Create(nullptr, t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  if ((t.dwOptions & JXK_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (t.dwOptions & JXK_OPT_INIT)
    Setup(nID, t.nMax, t.nDefault, t.pBackgroundDib, t.nValue, pDialog, t.dwFlags, &t.rcPlacement);
  if (t.dwOptions & JXK_OPT_KNOBCOLOR) SetNeedleColors(t.crPen, t.crDefault);
  if (t.dwOptions & JXK_OPT_NEEDLEREDUCTION) SetNeedleReduction(t.nNeedleReduction);
  return TRUE;
}

// The flags have to be stored before SetBitmap, which reads JXK_BITMAPSIZE from them.
void CJX_Knob::Setup(UINT nID, int nMax, int nDefault, const CJX_DIB* pSkin, int nValue, CWnd* pOwner,
                     DWORD dwFlags, const RECT* pBitmapRect) {
  m_nID = nID;
  m_dwKnobFlags = dwFlags;
  m_bTransparent = (dwFlags & JXK_TRANSPARENT) != 0;
  m_nMax = nMax;
  m_pOwner = pOwner;
  m_nValue = m_nRemembered = nValue;
  m_nDefault = nDefault;
  m_crBackground = kNoBackground;
  SetBitmap(pSkin, pBitmapRect);
}

void CJX_Knob::SetRange(int nMax, int nDefault) {
  m_nMax = nMax;
  m_nDefault = nDefault;
  m_nValue = Clamp(m_nValue);
  Repaint();
}

// Without a rectangle the previous one is used again. A null or empty skin skips the bounds test
// and leaves the knob without a face.
void CJX_Knob::SetBitmap(const CJX_DIB* pSkin, const RECT* pRect) {
  const RECT previous = m_rcBitmap;
  if (pRect) m_rcBitmap = *pRect;
  if (pSkin && !pSkin->IsEmpty() &&
      (m_rcBitmap.left < 0 || m_rcBitmap.top < 0 || m_rcBitmap.right > pSkin->GetWidth() ||
       m_rcBitmap.bottom > pSkin->GetHeight())) {
    m_rcBitmap = previous;
    return;
  }
  m_Face.Free();
  if (pSkin && !pSkin->IsEmpty()) m_Face.CreateFromRect(pSkin, &m_rcBitmap);
  if ((m_dwKnobFlags & JXK_BITMAPSIZE) && m_hWnd && !m_Face.IsEmpty())
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_Face.GetWidth(), m_Face.GetHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CJX_Knob::SetValue(int nValue, BOOL bForce) {
  if (nValue == m_nValue && !bForce) return;
  m_nValue = Clamp(nValue);
  Repaint();
}

void CJX_Knob::SetNeedleColors(COLORREF crNeedle, COLORREF crAtDefault) {
  m_crNeedle = crNeedle;
  m_crNeedleDefault = crAtDefault;
}

int CJX_Knob::SetNeedleReduction(int nPixels) {
  const int previous = m_nNeedleReduction;
  m_nNeedleReduction = nPixels;
  return previous;
}

// Sums in 64 bits, so a delta near the int limits cannot overflow. With a maximum of 100 in
// endless mode, 95 + 10 becomes 5 and 5 - 10 becomes 95, while 100 itself stays 100. The owner is
// told even if clamping left the value unchanged.
void CJX_Knob::Step(int nDelta) {
  long long value = static_cast<long long>(m_nValue) + nDelta;
  if (Endless() && m_nMax > 0) {
    while (value < 0) value += m_nMax;
    while (value > m_nMax) value -= m_nMax;
  }
  m_nValue = static_cast<int>(std::clamp<long long>(value, 0, std::max(0, m_nMax)));
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    ::SendMessage(m_pOwner->GetSafeHwnd(), JXK_WM_VALUECHANGED, m_nID, static_cast<LPARAM>(m_nValue));
  Repaint();
}

void CJX_Knob::PostChange() {
  if (m_pOwner && m_pOwner->GetSafeHwnd())
    ::PostMessage(m_pOwner->GetSafeHwnd(), JXK_WM_VALUECHANGED, m_nID, static_cast<LPARAM>(m_nValue));
}

void CJX_Knob::Repaint() {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// For a maximum of 100 without endless mode, value 0 gives 30 degrees, 50 gives 180 (straight up)
// and 100 gives 330. The zero test keeps the division defined.
double CJX_Knob::NeedleAngle() const {
  if (m_nMax == 0) return Endless() ? 0.0 : 30.0;
  const double v = static_cast<double>(Clamp(m_nValue));
  if (Endless()) return 360.0 * v / m_nMax;
  return 300.0 * v / m_nMax + 30.0;
}

POINT CJX_Knob::NeedleTip(int width) const {
  const double radians = NeedleAngle() * kDegreesToRadians;
  const int c = width / 2;
  const int r = width / 2 - m_nNeedleReduction;
  return POINT{static_cast<LONG>(c - r * std::sin(radians)), static_cast<LONG>(c + r * std::cos(radians))};
}

// A background colour replaces the skin picture altogether. A disabled knob gets no needle, which
// is why WM_ENABLE repaints.
void CJX_Knob::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int w = client.right;
  if (m_crBackground != kNoBackground) {
    HBRUSH brush = ::CreateSolidBrush(m_crBackground);
    const RECT square{0, 0, w, w};
    ::FillRect(dc, &square, brush);
    ::DeleteObject(brush);
  } else if (!m_Face.IsEmpty()) {
    CDC cdc;
    cdc.Attach(dc);
    if (m_bTransparent)
      m_Face.DrawTransparent(&cdc, 0, 0);
    else
      m_Face.Draw(&cdc, 0, 0);
    // Detached so that the CDC does not delete a device context that belongs to BeginPaint.
    cdc.Detach();
  }
  if (!(::GetWindowLong(m_hWnd, GWL_STYLE) & WS_DISABLED)) {
    const COLORREF colour = m_nValue == m_nDefault ? m_crNeedleDefault : m_crNeedle;
    HPEN pen = ::CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    const POINT tip = NeedleTip(w);
    ::MoveToEx(dc, w / 2, w / 2, nullptr);
    ::LineTo(dc, tip.x, tip.y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  ::EndPaint(m_hWnd, &ps);
}

void CJX_Knob::OnButtonDown(POINT p) {
  ::SetFocus(m_hWnd);
  m_ptLast = p;
  // A double click begins with an ordinary press that steps the value by 1, so values within 1 of
  // the default are not remembered. With default 50 and value 80, a double click in the middle
  // remembers 80 and goes to 50; the next one steps to 49 or 51, counts as near 50 and returns to
  // 80.
  if (std::abs(m_nValue - m_nDefault) > 1) m_nRemembered = m_nValue;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  m_nValue = Clamp(m_nValue + (p.x > client.right / 2 ? 1 : -1));
  PostChange();
  Repaint();
  ::SetCapture(m_hWnd);
  m_bDragging = true;
  m_nDragPhase = 1;
}

void CJX_Knob::OnDrag(POINT p) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int l = client.left, t = client.top;
  const int e = client.bottom / 2;
  if (UsesMouseRotation() && (m_dwKnobFlags & JXK_MOUSEROTATE) && m_nMax > 0) {
    // Phase 1 moves the cursor, phase 2 swallows the move message that this causes, and phase 0
    // follows the mouse.
    if (m_nDragPhase == 1) {
      // The cursor jumps onto the needle's tip, so the drag starts there.
      const double f = static_cast<double>(m_nValue) / m_nMax;
      const double angle = Endless() ? (3.0 - 4.0 * f) * 1.5707963267948966 : (4.0 - 5.0 * f) * 1.0471975511965976;
      POINT tip{static_cast<LONG>((e - 1) * std::cos(angle) + l + e),
                static_cast<LONG>(t + e - (e - 1) * std::sin(angle))};
      ::ClientToScreen(m_hWnd, &tip);
      ::SetCursorPos(tip.x, tip.y);
      m_nDragPhase = 2;
      return;
    }
    if (m_nDragPhase == 2) {
      m_nDragPhase = 0;
      return;
    }
    const double dx = p.x - l - e, dy = p.y - t - e;
    const double phi = (dx == 0 && dy == 0) ? 0.0 : std::atan2(dx, -dy);
    // phi is 0 straight up and grows clockwise, so up means half the range. Over 300 degrees, 150
    // degrees to either side gives 0 or 1; positions below that go slightly outside and are
    // clamped at the end.
    const double h = Endless() ? phi * 0.15915494309189535 + 0.5 : phi * 0.19098593171027442 + 0.5;
    // A jump across the dead zone below the knob is ignored.
    if (Endless() || std::fabs(static_cast<double>(m_nValue) / m_nMax - h) < 0.5)
      m_nValue = static_cast<int>(h * m_nMax);
  } else {
    // One unit per pixel; right and up both increase.
    m_nValue += (p.x - m_ptLast.x) + (m_ptLast.y - p.y);
  }
  m_nValue = Clamp(m_nValue);
}

void CJX_Knob::OnDoubleClick(POINT p) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Clicks in the outer quarters act as another press, so quick clicking keeps stepping.
  if (p.x < client.right / 4 || p.x > client.right * 3 / 4) {
    OnButtonDown(p);
    return;
  }
  if (std::abs(m_nValue - m_nDefault) < 2)
    m_nValue = m_nRemembered;
  else
    m_nValue = m_nDefault;
  PostChange();
  Repaint();
}

LRESULT CJX_Knob::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts keep the sign: during capture the mouse can be left of or above the window.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_NCHITTEST: {
      // The static window under the knob lets the mouse through; the knob
      // takes it itself.
      const LRESULT hit = CJXGUIAllocer<CBaseCtrl, 22>::WindowProc(message, wParam, lParam);
      return hit == HTTRANSPARENT ? HTCLIENT : hit;
    }
    case WM_LBUTTONDOWN:
      OnButtonDown(p);
      break;
    case WM_MOUSEMOVE:
      if (m_bDragging && (wParam & MK_LBUTTON)) {
        OnDrag(p);
        m_ptLast = p;
        PostChange();
        Repaint();
      }
      break;
    case WM_LBUTTONUP:
      if (m_bDragging) {
        m_bDragging = false;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      }
      break;
    case WM_CAPTURECHANGED:
      m_bDragging = false;
      break;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(p);
      break;
    case WM_RBUTTONDOWN:
      PostChange();
      break;
    case JXK_WM_WHEELSTEP: {
      const short delta = static_cast<short>(LOWORD(wParam));
      const int step = (::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 10;
      if (delta > 0) Step(step);
      if (delta < 0) Step(-step);
      return 1;
    }
    case WM_ENABLE:
      Repaint();
      break;
    default:
      break;
  }
  return CJXGUIAllocer<CBaseCtrl, 22>::WindowProc(message, wParam, lParam);
}
