#include "gui/controls/spin/CJX_SpinButtonCtrl.h"

#include "gui/controls/dib/CJX_DIB.h"
#include "platform/mfc/Dc.h"

CJX_SpinButtonCtrl::CJX_SpinButtonCtrl() = default;

CJX_SpinButtonCtrl::~CJX_SpinButtonCtrl() {
  for (CJX_DIB*& picture : m_pPictures) {
    delete picture;
    picture = nullptr;
  }
}

BOOL CJX_SpinButtonCtrl::ApplyTemplate(CWnd* pDialog, UINT nID, const CJXSpinButtonTemplate* pTemplate) {
  if (!pDialog || !pTemplate) return FALSE;
  const CJXSpinButtonTemplate& t = *pTemplate;
  const DWORD o = t.dwOptions;
  if (o & JXSP_OPT_SUBCLASS) {
    if (!pDialog->GetSafeHwnd() || !::GetDlgItem(pDialog->GetSafeHwnd(), static_cast<int>(nID))) return FALSE;
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
  }
  if (o & JXSP_OPT_CREATE) {
    if (!Create(t.dwStyle, t.rcWindow, pDialog, nID)) return FALSE;
  }
  if ((o & JXSP_OPT_MOVEWINDOW) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, t.rcWindow.left, t.rcWindow.top, t.rcWindow.right - t.rcWindow.left,
                   t.rcWindow.bottom - t.rcWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (o & JXSP_OPT_INIT) SetSkinFlags(t.dwFlags, &t.rcCorrection);
  if (o & JXSP_OPT_SETDIBS) {
    const CJX_DIB* sources[6] = {t.pDefaultUpDib, t.pDefaultDownDib, t.pPressedUpDib,
                                 t.pPressedDownDib, t.pHiliteUpDib,    t.pHiliteDownDib};
    for (int i = 0; i < 6; ++i) {
      const JXSpinButtonRects& part = t.placement[i / 2];
      const JXSpinButtonRects& borders = t.borders[i / 2];
      const bool upper = i % 2 == 0;
      SetPicture(i, sources[i], upper ? &part.rcUp : &part.rcDown, upper ? &borders.rcUp : &borders.rcDown);
    }
  }
  return TRUE;
}

void CJX_SpinButtonCtrl::SetSkinFlags(DWORD dwFlags, const RECT* pCorrection) {
  m_dwSkinFlags = dwFlags;
  if (!m_hWnd) return;
  if (pCorrection && (pCorrection->left || pCorrection->top || pCorrection->right || pCorrection->bottom)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(m_hWnd, &placement);
    RECT r = placement.rcNormalPosition;
    r.left -= pCorrection->left;
    r.top -= pCorrection->top;
    r.right += pCorrection->right;
    r.bottom += pCorrection->bottom;
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_dwSkinFlags & JXSP_FLAG_NOOVERLAP) ClipBuddy();
  Layout();
}

void CJX_SpinButtonCtrl::ClipBuddy() {
  HWND buddy = reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0));
  if (!buddy) return;
  RECT me, edit;
  ::GetWindowRect(m_hWnd, &me);
  ::GetWindowRect(buddy, &edit);
  const DWORD style = GetStyle();
  int left = edit.left, right = edit.right;
  if ((style & UDS_ALIGNLEFT) && me.right > left) left = me.right;
  if ((style & UDS_ALIGNRIGHT) && me.left < right) right = me.left;
  HRGN region = ::CreateRectRgn(left - edit.left, 0, right - edit.left, edit.bottom - edit.top);
  ::SetWindowRgn(buddy, region, FALSE);
}

void CJX_SpinButtonCtrl::Layout() {
  GetClientRect(&m_rcClient);
  const int middle = m_rcClient.top + (m_rcClient.bottom - m_rcClient.top) / 2;
  m_rcUpper = RECT{m_rcClient.left, m_rcClient.top, m_rcClient.right, middle};
  m_rcLower = RECT{m_rcClient.left, middle, m_rcClient.right, m_rcClient.bottom};
}

BOOL CJX_SpinButtonCtrl::SetPicture(int nIndex, const CJX_DIB* pSource, const RECT* pPart, const RECT* pBorders) {
  if (nIndex < 0 || nIndex > 5) return FALSE;
  if (pPart) {
    if (pSource && (pPart->left < 0 || pPart->top < 0 || pPart->right > pSource->GetWidth() ||
                    pPart->bottom > pSource->GetHeight()))
      return FALSE;
    m_rcParts[nIndex] = *pPart;
  }
  if (!pSource) return TRUE;
  if (m_hWnd) Layout();
  RECT half{};
  GetPartRect(nIndex, &half);
  CJX_DIB*& picture = m_pPictures[nIndex];
  if (!picture)
    picture = new CJX_DIB();
  else
    picture->Free();
  const RECT none{0, 0, 0, 0};
  const RECT& b = pBorders ? *pBorders : none;
  return picture->StretchWithBorders(pSource, &m_rcParts[nIndex], b.left, b.top, b.right, b.bottom,
                                     half.right - half.left, half.bottom - half.top, 1, nullptr, 1) != 0;
}

BOOL CJX_SpinButtonCtrl::GetPartRect(int nIndex, RECT* pRect) const {
  if (nIndex < 0 || nIndex > 5 || !pRect) return FALSE;
  *pRect = nIndex % 2 == 0 ? m_rcUpper : m_rcLower;
  return TRUE;
}

int CJX_SpinButtonCtrl::HitTest(const POINT* pClientPoint) const {
  POINT p{};
  if (pClientPoint) {
    p = *pClientPoint;
  } else {
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
  }
  if (::PtInRect(&m_rcUpper, p)) return 1;
  if (::PtInRect(&m_rcLower, p)) return 2;
  return 0;
}

const CJX_DIB* CJX_SpinButtonCtrl::PictureFor(bool upper) const {
  const BYTE pressed = upper ? kUpperPressed : kLowerPressed, hot = upper ? kUpperHot : kLowerHot;
  const int base = upper ? 0 : 1;
  int index = base;
  if (m_nState & hot) index = base + 4;
  if (m_nState & pressed) index = base + 2;
  return m_pPictures[index];
}

void CJX_SpinButtonCtrl::PaintSkinned() {
  CPaintDC paint(this);
  const int w = m_rcClient.right - m_rcClient.left, h = m_rcClient.bottom - m_rcClient.top;
  if (w <= 0 || h <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(&paint);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&paint, w, h);
  CBitmap* old = memory.SelectObject(&bitmap);
  for (bool upper : {true, false}) {
    const CJX_DIB* picture = PictureFor(upper);
    const RECT& half = upper ? m_rcUpper : m_rcLower;
    if (picture && !picture->IsEmpty()) picture->Draw(&memory, half.left, half.top);
  }
  paint.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}

void CJX_SpinButtonCtrl::OnMouseMoveHover() {
  const int half = HitTest(nullptr);
  const BYTE before = m_nState;
  if (half == 1 && !(m_nState & kUpperHot)) m_nState = static_cast<BYTE>((m_nState & ~kLowerHot) | kUpperHot);
  if (half == 2 && !(m_nState & kLowerHot)) m_nState = static_cast<BYTE>((m_nState & ~kUpperHot) | kLowerHot);
  if (half == 0) m_nState = static_cast<BYTE>(m_nState & ~(kUpperHot | kLowerHot));
  const bool lit = (m_nState & ~before & (kUpperHot | kLowerHot)) != 0;
  if (lit) {
    InvalidateRect(nullptr, TRUE);
    m_nHoverTimer = SetTimer(kHoverTimer, kHoverInterval, nullptr);
  } else if (m_nState != before) {
    InvalidateRect(nullptr, TRUE);
  }
}

void CJX_SpinButtonCtrl::OnHoverTimer() {
  const int half = HitTest(nullptr);
  if (half == 1 && !(m_nState & kUpperHot)) {
    m_nState = static_cast<BYTE>((m_nState & ~kLowerHot) | kUpperHot);
    InvalidateRect(nullptr, TRUE);
  } else if (half == 2 && !(m_nState & kLowerHot)) {
    m_nState = static_cast<BYTE>((m_nState & ~kUpperHot) | kLowerHot);
    InvalidateRect(nullptr, TRUE);
  } else if (half == 0) {
    // The pointer left the control: the highlight ends with the timer.
    m_nState = static_cast<BYTE>(m_nState & ~(kUpperHot | kLowerHot));
    KillTimer(kHoverTimer);
    m_nHoverTimer = 0;
    InvalidateRect(nullptr, TRUE);
  }
}

LRESULT CJX_SpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_SIZE: {
      const LRESULT result = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case WM_PAINT:
      if (OwnerDrawn()) {
        PaintSkinned();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (OwnerDrawn()) {
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int half = HitTest(&p);
        if (half == 1) m_nState |= kUpperPressed;
        if (half == 2) m_nState |= kLowerPressed;
        SetCapture();
        InvalidateRect(nullptr, TRUE);
      }
      break;
    case WM_LBUTTONUP:
      if (OwnerDrawn()) {
        m_nState = static_cast<BYTE>(m_nState & ~(kUpperPressed | kLowerPressed));
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        InvalidateRect(nullptr, TRUE);
      }
      break;
    case WM_MOUSEMOVE:
      if (OwnerDrawn() && !m_nHoverTimer) OnMouseMoveHover();
      break;
    case WM_TIMER:
      if (wParam == kHoverTimer) {
        OnHoverTimer();
        return 0;
      }
      break;
    default:
      break;
  }
  return CSpinButtonCtrl::WindowProc(message, wParam, lParam);
}
