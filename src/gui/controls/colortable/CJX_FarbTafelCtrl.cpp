/*
 * Maps a crosshair position in the client area to a pair of integers and back. Mouse input sets
 * the crosshair, ValuesFromCrosshair derives the values and posts a notice when they differ, while
 * SetValues and the double click go the other way through CrosshairFromValues. Both directions
 * share m_rcClient, which OnSize refreshes, and the two ranges, so ranges and client size have to
 * be in place before values are set. The picture under the crosshair is a private copy of a part
 * of the caller's bitmap.
 */
#include "gui/controls/colortable/CJX_FarbTafelCtrl.h"

#include <algorithm>

#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CJX_FarbTafelCtrl, CBaseCtrl)

BEGIN_MESSAGE_MAP(CJX_FarbTafelCtrl, CBaseCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CJX_FarbTafelCtrl::CJX_FarbTafelCtrl() { m_pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)); }

CJX_FarbTafelCtrl::~CJX_FarbTafelCtrl() {
  m_picture.Free();
  m_pen.DeleteObject();
}

BOOL CJX_FarbTafelCtrl::ApplyControlTemplate(CWnd* pParent, UINT nID, const CJXFarbTafelTemplate* pTemplate) {
  if (!pTemplate) return FALSE;
  // Works on a copy, so one constant record can serve several parents and ids.
  CJXFarbTafelTemplate record = *pTemplate;
  record.pParent = pParent;
  record.nControlId = nID;
  return ApplyControlTemplate(&record);
}

BOOL CJX_FarbTafelCtrl::ApplyControlTemplate(const CJXFarbTafelTemplate* pTemplate) {
  if (!pTemplate) return FALSE;
  const CJXFarbTafelTemplate& t = *pTemplate;
  if (!m_hWnd && (t.dwOptions & JXFTC_OPTION_CREATE)) {
    if (!CWnd::CreateEx(t.dwStyleEx, "Static", "", t.dwStyle, t.rcWindow, t.pParent, t.nControlId)) return FALSE;
  }
  if (!m_hWnd && (t.dwOptions & JXFTC_OPTION_SUBCLASS)) {
    if (!t.pParent || !t.pParent->GetSafeHwnd() || !::GetDlgItem(t.pParent->GetSafeHwnd(), static_cast<int>(t.nControlId)))
      return FALSE;
    if (!SubclassDlgItem(t.nControlId, t.pParent)) return FALSE;
  }
  if ((t.dwOptions & JXFTC_OPTION_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Runs after the move on purpose: with JXFTC_FLAG_BITMAPSIZE the picture's size then replaces
  // the size from rcWindow, while the position stays.
  if (t.dwOptions & JXFTC_OPTION_INIT) SetBitmap(t.pBackgroundDib, &t.rcPlacement, t.dwFlags);
  return TRUE;
}

int CJX_FarbTafelCtrl::SetBitmap(const CJX_DIB* pSource, const RECT* pPart, DWORD dwFlags) {
  // Stored before anything else because SizeToBitmap reads the flags. A refused part is not
  // reported here: the old picture stays and the window is fitted to that one.
  m_dwBitmapFlags = dwFlags;
  m_pen.DeleteObject();
  m_pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  SetBitmapPart(pSource, pPart);
  SizeToBitmap();
  return 0;
}

int CJX_FarbTafelCtrl::SetBitmapPart(const CJX_DIB* pSource, const RECT* pPart) {
  const RECT previous = m_rcPart;
  if (pPart) m_rcPart = *pPart;
  const bool hasHeader = pSource && pSource->GetHeader();
  // Without a usable source both limits are -1, so even an all-zero part fails the test below and
  // nothing is replaced. With a 200 by 100 source, a right edge of 200 passes and 201 is refused.
  const int width = hasHeader ? pSource->GetWidth() : -1;
  const int height = hasHeader ? pSource->GetHeight() : -1;
  if (m_rcPart.left < 0 || m_rcPart.top < 0 || m_rcPart.right > width || m_rcPart.bottom > height) {
    m_rcPart = previous;
    return 0;
  }
  m_picture.Free();
  m_picture.CreateFromRect(pSource, &m_rcPart);
  return 1;
}

void CJX_FarbTafelCtrl::SizeToBitmap() {
  if (!(m_dwBitmapFlags & JXFTC_FLAG_BITMAPSIZE) || m_picture.IsEmpty() || !m_hWnd) return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_picture.GetWidth(), m_picture.GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Stores the range only. Neither the current value nor the crosshair is adapted, so call SetValues
// afterwards to place the crosshair by the new range.
void CJX_FarbTafelCtrl::SetRangeX(int nMin, int nMax, int nDefault) {
  m_minX = nMin;
  m_maxX = nMax;
  m_defaultX = nDefault;
}

void CJX_FarbTafelCtrl::SetRangeY(int nMin, int nMax, int nDefault) {
  m_minY = nMin;
  m_maxY = nMax;
  m_defaultY = nDefault;
}

void CJX_FarbTafelCtrl::SetValues(int x, int y) {
  m_valueX = x;
  m_valueY = y;
  CrosshairFromValues();
}

void CJX_FarbTafelCtrl::GetValues(int* x, int* y) const {
  if (x) *x = m_valueX;
  if (y) *y = m_valueY;
}

void CJX_FarbTafelCtrl::CrosshairFromValues() {
  const RECT& r = m_rcClient;
  // An empty range or client area puts the crosshair at the low edge.
  const long double spanX = static_cast<long double>(m_maxX) - m_minX;
  const long double spanY = static_cast<long double>(m_maxY) - m_minY;
  const long double fx = spanX != 0 ? (static_cast<long double>(m_valueX) - m_minX) / spanX : 0;
  const long double fy = spanY != 0 ? (static_cast<long double>(m_valueY) - m_minY) / spanY : 0;
  // With ranges 0 to 100 and a client area of 200 by 100, the values 25 and 75 give x = 50 and y =
  // 100 - 75 = 25. The result can equal r.right or r.bottom, one pixel outside, which OnPaint
  // pulls back in.
  m_crossX = r.left + static_cast<int>(fx * (r.right - r.left));
  m_crossY = r.bottom - static_cast<int>(fy * (r.bottom - r.top));
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CJX_FarbTafelCtrl::ValuesFromCrosshair() {
  const RECT& r = m_rcClient;
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Multiplies before dividing, as integer division first would lose the fraction: x = 50 of 200
  // in a range of 100 gives 5000 / 200 = 25. A client area without width or height yields the
  // minimum instead of a division by zero.
  const int newX = width ? m_minX + (m_maxX - m_minX) * (m_crossX - r.left) / width : m_minX;
  const int newY = height ? m_minY + (r.bottom - m_crossY) * (m_maxY - m_minY) / height : m_minY;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  const bool changed = newX != m_valueX || newY != m_valueY;
  m_valueX = newX;
  m_valueY = newY;
  if (changed) NotifyParent();
}

void CJX_FarbTafelCtrl::NotifyParent() {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  // Posted and not sent, so the parent handles it later and reads whatever values are current by
  // then. The control object must still exist at that time, since its address travels in wParam.
  if (parent) ::PostMessage(parent, JXFTC_VALUE_CHANGED, reinterpret_cast<WPARAM>(this), 0);
}

void CJX_FarbTafelCtrl::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  SetCapture();
  // The click point itself, not clamped.
  m_crossX = point.x;
  m_crossY = point.y;
  m_bTracking = 1;
  ValuesFromCrosshair();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CJX_FarbTafelCtrl::OnMouseMove(UINT /*nFlags*/, CPoint point) {
  if (!m_bTracking) return;
  const RECT& r = m_rcClient;
  // Capture delivers moves from outside the window too, so the position is held inside; right and
  // bottom are exclusive, hence the - 1.
  const int x = std::min(std::max(static_cast<int>(point.x), static_cast<int>(r.left)), static_cast<int>(r.right) - 1);
  const int y = std::min(std::max(static_cast<int>(point.y), static_cast<int>(r.top)), static_cast<int>(r.bottom) - 1);
  if (x == m_crossX && y == m_crossY) return;
  m_crossX = x;
  m_crossY = y;
  ValuesFromCrosshair();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CJX_FarbTafelCtrl::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {
  m_bTracking = 0;
  ::ReleaseCapture();
}

void CJX_FarbTafelCtrl::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) {
  // The second press of a double click arrives as this message and not as a button-down, so no new
  // drag starts. The parent is told even when the values already were the defaults.
  m_valueX = m_defaultX;
  m_valueY = m_defaultY;
  CrosshairFromValues();
  NotifyParent();
}

void CJX_FarbTafelCtrl::OnPaint() {
  CPaintDC dc(this);
  m_picture.Draw(&dc, 0, 0);
  const RECT& r = m_rcClient;
  const int cx = std::min(std::max(m_crossX, static_cast<int>(r.left)), static_cast<int>(r.right) - 1);
  const int cy = std::min(std::max(m_crossY, static_cast<int>(r.top)), static_cast<int>(r.bottom) - 1);
  CPen* old = dc.SelectObject(&m_pen);
  dc.MoveTo(std::max(cx - 2, static_cast<int>(r.left)), cy);
  // LineTo leaves out its end pixel: with cx = 10 the horizontal stroke covers 8 to 11.
  dc.LineTo(std::min(cx + 2, static_cast<int>(r.right) - 1), cy);
  dc.MoveTo(cx, std::max(cy - 2, static_cast<int>(r.top)));
  dc.LineTo(cx, std::min(cy + 2, static_cast<int>(r.bottom) - 1));
  dc.SelectObject(old);
}

void CJX_FarbTafelCtrl::OnSize(UINT nType, int cx, int cy) {
  CBaseCtrl::OnSize(nType, cx, cy);
  ::GetClientRect(m_hWnd, &m_rcClient);
}

void CJX_FarbTafelCtrl::OnDestroy() {
  CBaseCtrl::OnDestroy();
  m_pen.DeleteObject();
}
