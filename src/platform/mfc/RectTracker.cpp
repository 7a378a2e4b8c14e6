/*
 * Lets the user drag a rectangle or one of its handles in a modal mouse loop, and draws the
 * rectangle at rest. Track finds the part under the point with HitTest and hands it to
 * TrackHandle; TrackRubberBand starts from an empty rectangle and drags its bottom right corner.
 * For each mouse message the loop computes a new rectangle, passes it through AdjustRect, stores
 * it in m_rect, reports it to OnChangedRect and redraws the frame with DrawTrackerRect. m_rect may
 * be inverted, so the drawing and hit-testing code works on an upright copy.
 */
#include "platform/mfc/RectTracker.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The system's width of in-place borders, read once per run.
int SystemHandleSize() {
  static const int size = static_cast<int>(GetProfileInt("windows", "oleinplaceborderwidth", 4));
  return size;
}

// Works on a copy, because m_rect itself must keep its direction: NormalizeHit reads the signs of
// its width and height.
CRect Upright(const CRect& r) {
  CRect n = r;
  n.NormalizeRect();
  return n;
}

// Which coordinates of the rectangle a handle moves: left, top, right, bottom.
struct Moves {
  bool left, top, right, bottom;
};
// For handles 0 to 7 the flags name fields of m_rect as stored, not sides on the screen; in an
// inverted rectangle "left" may be the larger x.
Moves MovesOf(int handle) {
  switch (handle) {
    case CRectTracker::hitTopLeft: return {true, true, false, false};
    case CRectTracker::hitTopRight: return {false, true, true, false};
    case CRectTracker::hitBottomRight: return {false, false, true, true};
    case CRectTracker::hitBottomLeft: return {true, false, false, true};
    case CRectTracker::hitTop: return {false, true, false, false};
    case CRectTracker::hitRight: return {false, false, true, false};
    case CRectTracker::hitBottom: return {false, false, false, true};
    case CRectTracker::hitLeft: return {true, false, false, false};
    default: return {true, true, true, true};  // the middle moves the whole
  }
}

}  // namespace

CRectTracker::CRectTracker() {
  m_nHandleSize = SystemHandleSize();
  // The smallest size leaves room for two handles side by side: a handle of 4 gives a minimum of 8
  // by 8.
  m_sizeMin = CSize(m_nHandleSize * 2, m_nHandleSize * 2);
}

// A null source leaves m_rect as the default constructor made it.
CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : CRectTracker() {
  if (lpSrcRect) m_rect = *lpSrcRect;
  m_nStyle = nStyle;
}

int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
  const CRect r = Upright(lpRect ? CRect(*lpRect) : m_rect);
  int size = m_nHandleSize;
  // Inside handles never cover more than a quarter of a small rectangle.
  if (!(m_nStyle & resizeOutside)) {
    const int shortest = std::min(r.Width(), r.Height());
    // With handles of 4, a rectangle whose shorter side is 12 gets handles of 3. A side below 4
    // would give 0, which the lower limit of 1 below prevents.
    if (shortest < size * 4) size = shortest / 4;
  }
  return std::max(size, 1);
}

UINT CRectTracker::GetHandleMask() const {
  const CRect r = Upright(m_rect);
  const int three = GetHandleSize() * 3;
  // Bit i stands for hit code i. The four corners are always present; 0x50 adds top and bottom,
  // 0xA0 adds right and left. With handles of 4 the top and bottom ones appear from a width of 17
  // on (17 - 12 = 5), so they do not crowd the corners.
  UINT mask = 0x0F;
  if (r.Width() - three >= 5) mask |= 0x50;
  if (r.Height() - three >= 5) mask |= 0xA0;
  return mask;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
  const CRect r = Upright(m_rect);
  // A handle names the corner or side of the rectangle as it stands; the
  // squares are laid out on the upright one, so an inverted rectangle's
  // handle stands where its own corner or side is.
  nHandle = NormalizeHit(nHandle & 7);
  const int s = GetHandleSize();
  const bool outside = (m_nStyle & resizeOutside) != 0;
  // The columns and rows the squares stand in: before, centred or after.
  const int xLeft = outside ? r.left - s : r.left;
  const int xRight = outside ? r.right : r.right - s;
  const int xMiddle = (r.left + r.right - s) / 2;
  const int yTop = outside ? r.top - s : r.top;
  const int yBottom = outside ? r.bottom : r.bottom - s;
  const int yMiddle = (r.top + r.bottom - s) / 2;
  // Both tables are indexed by hit code: hitTop (4) is column 1, row 0. For the rectangle (10, 10,
  // 50, 30) and handles of 4, hitBottomRight gives (50, 30, 54, 34) outside and (46, 26, 50, 30)
  // inside.
  static const int kColumn[8] = {0, 2, 2, 0, 1, 2, 1, 0};
  static const int kRow[8] = {0, 0, 2, 2, 0, 1, 2, 1};
  const int column = kColumn[nHandle & 7], row = kRow[nHandle & 7];
  const int x = column == 0 ? xLeft : column == 1 ? xMiddle : xRight;
  const int y = row == 0 ? yTop : row == 1 ? yMiddle : yBottom;
  pHandleRect->SetRect(x, y, x + s, y + s);
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
  CRect r = Upright(m_rect);
  if (m_nStyle & (resizeOutside | hatchedBorder)) {
    const int s = GetHandleSize();
    r.InflateRect(s, s);
  }
  *lpTrueRect = r;
}

// The codes are tried in rising order, so where squares overlap a corner wins over a side. A point
// within the bounds but on no handle counts as the middle, and that includes the hatched border.
int CRectTracker::HitTest(CPoint point) const {
  CRect bounds;
  GetTrueRect(&bounds);
  if (!bounds.PtInRect(point)) return hitNothing;
  if (m_nStyle & (resizeInside | resizeOutside)) {
    const UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1u << i))) continue;
      CRect h;
      GetHandleRect(i, &h);
      if (h.PtInRect(point)) return i;
    }
  }
  return hitMiddle;
}

int CRectTracker::NormalizeHit(int nHandle) const {
  // The tables below have eight entries, so hitNothing and hitMiddle must leave before they are
  // used.
  if (nHandle < 0 || nHandle == hitMiddle) return nHandle;
  // The squares are laid out on the upright rectangle; an inverted one has
  // its moving sides swapped.
  static const int kFlipX[8] = {1, 0, 3, 2, 4, 7, 6, 5};
  static const int kFlipY[8] = {3, 2, 1, 0, 6, 5, 4, 7};
  if (m_rect.Width() < 0) nHandle = kFlipX[nHandle];
  if (m_rect.Height() < 0) nHandle = kFlipY[nHandle];
  return nHandle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  // Only the client area is handled, since the rectangle lives in client coordinates; the cursor
  // position is converted to them before the test.
  if (nHitTest != HTCLIENT || !pWnd || !pWnd->GetSafeHwnd()) return FALSE;
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(pWnd->GetSafeHwnd(), &p);
  int hit = HitTest(CPoint(p.x, p.y));
  if (hit < 0) return FALSE;
  // The cursor follows the handle on the screen, whatever side it moves.
  static const LPCSTR kCursor[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                    IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
  ::SetCursor(::LoadCursor(nullptr, kCursor[hit]));
  return TRUE;
}

void CRectTracker::Draw(CDC* pDC) const {
  if (!pDC) return;
  const CRect r = Upright(m_rect);
  const HDC dc = pDC->GetSafeHdc();
  // Text background mode and colour are changed below; the saved state brings them back at the
  // end.
  const int saved = ::SaveDC(dc);
  if (m_nStyle & (solidLine | dottedLine)) {
    HPEN pen = ::CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
    // The old pen and brush are kept to be selected again, because a pen must not be deleted while
    // the device context still holds it.
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, RGB(255, 255, 255));
    CRect frame = r;
    if (m_nStyle & resizeOutside) frame.InflateRect(1, 1);
    ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
  }
  if (m_nStyle & (hatchInside | hatchedBorder)) {
    HBRUSH hatch = ::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    if (m_nStyle & hatchInside) ::FillRect(dc, &r, hatch);
    if (m_nStyle & hatchedBorder) {
      CRect outer;
      GetTrueRect(&outer);
      // The top and bottom bands take the full width and the side bands only the height between
      // them, so no corner is hatched twice.
      const RECT bands[4] = {{outer.left, outer.top, outer.right, r.top},
                             {outer.left, r.bottom, outer.right, outer.bottom},
                             {outer.left, r.top, r.left, r.bottom},
                             {r.right, r.top, outer.right, r.bottom}};
      for (const RECT& b : bands) ::FillRect(dc, &b, hatch);
    }
    ::DeleteObject(hatch);
  }
  // The handles come last, so they lie over the frame and the hatching.
  if (m_nStyle & (resizeInside | resizeOutside)) {
    const UINT mask = GetHandleMask();
    for (int i = 0; i < 8; ++i) {
      if (!(mask & (1u << i))) continue;
      CRect h;
      GetHandleRect(i, &h);
      pDC->FillSolidRect(&h, RGB(0, 0, 0));
    }
  }
  ::RestoreDC(dc, saved);
}

// Moves the tracking frame: the one in m_rectLast is inverted away, then the new one is drawn and
// remembered. m_rectLast must hold exactly what was drawn, after clipping, or the second inversion
// would leave traces. With m_bErase set only the removal happens.
void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
  (void)pWnd;
  CRect r = Upright(CRect(*lpRect));
  // Clip to the given window's area, in the drawing window's coordinates.
  if (pWndClipTo && pWndClipTo->GetSafeHwnd() && pWnd && pWnd->GetSafeHwnd()) {
    CRect clip;
    ::GetClientRect(pWndClipTo->GetSafeHwnd(), &clip);
    ::MapWindowPoints(pWndClipTo->GetSafeHwnd(), pWnd->GetSafeHwnd(), reinterpret_cast<POINT*>(&clip), 2);
    ::IntersectRect(&r, &r, &clip);
  }
  // The dotted frame inverts what lies under it, so drawing it again where it
  // was takes it away.
  if (!m_rectLast.IsRectEmpty()) pDC->DrawFocusRect(&m_rectLast);
  if (m_bErase) {
    m_rectLast.SetRectEmpty();
    return;
  }
  pDC->DrawFocusRect(&r);
  m_rectLast = r;
}

// Empty hook: an override may change the proposed rectangle in place, after the minimum size was
// applied and before it is compared and stored.
void CRectTracker::AdjustRect(int /*nHandle*/, LPRECT /*lpRect*/) {}

// Empty hook, called when m_rect already holds the new rectangle; the argument is the one before.
void CRectTracker::OnChangedRect(const CRect& /*rectOld*/) {}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
  const int hit = HitTest(point);
  if (hit < 0) return FALSE;
  m_bAllowInvert = bAllowInvert;
  return TrackHandle(hit, pWnd, point, pWndClipTo);
}

// The previous m_rect is lost at once: a cancelled band leaves an empty rectangle at the press
// point. Even without bAllowInvert the band may cross its starting point during the drag, as the
// size limits are skipped; TrackHandle then turns it upright at the end.
BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
  m_bAllowInvert = bAllowInvert;
  m_rect.SetRect(point.x, point.y, point.x, point.y);
  // A band grows from nothing: no minimum size holds it.
  m_bRubberBand = TRUE;
  BOOL changed = TrackHandle(hitBottomRight, pWnd, point, nullptr);
  m_bRubberBand = FALSE;
  // A band with no width or no height has changed but covers nothing, so it counts as no result.
  return changed && !Upright(m_rect).IsRectEmpty();
}

// Runs its own message loop for as long as the window holds the mouse capture, and handles other
// messages by dispatching them. Returns TRUE when the final rectangle differs from the one at the
// start, so dragging it away and back gives FALSE.
BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
  if (!pWnd || !pWnd->GetSafeHwnd() || ::GetCapture()) return FALSE;
  const HWND h = pWnd->GetSafeHwnd();
  ::SetCapture(h);
  ::UpdateWindow(h);
  const CRect saved = m_rect;
  const Moves moves = MovesOf(nHandle);
  // How far the press lies from each coordinate it moves.
  const int offLeft = point.x - m_rect.left, offTop = point.y - m_rect.top;
  const int offRight = point.x - m_rect.right, offBottom = point.y - m_rect.bottom;
  const int width = m_rect.Width(), height = m_rect.Height();
  CDC* dc = pWnd->GetDC();
  m_rectLast.SetRectEmpty();
  m_bErase = FALSE;
  m_bFinalErase = FALSE;
  bool moved = false;
  MSG msg;
  while (::GetCapture() == h) {
    // WM_QUIT is posted again, so that the message loop outside this one sees it too.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (::GetCapture() != h) break;
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
      // Clearing moved makes the end of the function put the saved rectangle back.
      moved = false;
      break;
    }
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
      ::DispatchMessage(&msg);
      continue;
    }
    // The captured mouse can be left of or above the window, so the words are read as signed;
    // otherwise -1 would become 65535.
    POINT mouse{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    if (msg.hwnd != h) ::MapWindowPoints(msg.hwnd, h, &mouse, 1);
    const CRect old = m_rect;
    CRect next = m_rect;
    if (nHandle == hitMiddle) {
      next.left = mouse.x - offLeft;
      next.top = mouse.y - offTop;
      // The size is taken from the start of the drag, so a move never alters it, and the minimum
      // does not apply.
      next.right = next.left + width;
      next.bottom = next.top + height;
    } else {
      if (moves.left) next.left = mouse.x - offLeft;
      if (moves.top) next.top = mouse.y - offTop;
      if (moves.right) next.right = mouse.x - offRight;
      if (moves.bottom) next.bottom = mouse.y - offBottom;
      // The minimum size, on the side that moves; without inverting the
      // rectangle cannot be turned over either.
      auto keep = [&](LONG& moving, LONG fixed, int minimum, int direction) {
        const int size = (moving - fixed) * direction;
        if (m_bAllowInvert) {
          if (std::abs(size) < minimum) moving = fixed + (size < 0 ? -minimum : minimum) * direction;
        } else if (size < minimum) {
          moving = fixed + minimum * direction;
        }
      };
      if (!m_bRubberBand) {
        if (moves.left) keep(next.left, next.right, m_sizeMin.cx, -1);
        if (moves.right) keep(next.right, next.left, m_sizeMin.cx, 1);
        if (moves.top) keep(next.top, next.bottom, m_sizeMin.cy, -1);
        if (moves.bottom) keep(next.bottom, next.top, m_sizeMin.cy, 1);
      }
    }
    // Set before AdjustRect is called, so an override can tell the button's release from a move.
    m_bFinalErase = msg.message == WM_LBUTTONUP;
    AdjustRect(nHandle, &next);
    if (!next.EqualRect(&old)) {
      m_rect = next;
      moved = true;
      OnChangedRect(old);
    }
    if (msg.message == WM_LBUTTONUP) break;
    if (moved) DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
  }
  // The last frame goes away.
  m_bErase = TRUE;
  // The frame must go before the device context is released. m_bErase makes the call remove the
  // old frame without drawing a new one.
  if (!m_rectLast.IsRectEmpty()) DrawTrackerRect(&m_rect, pWndClipTo, dc, pWnd);
  m_bErase = FALSE;
  pWnd->ReleaseDC(dc);
  if (::GetCapture() == h) ::ReleaseCapture();
  if (!moved) m_rect = saved;
  else if (!m_bAllowInvert) m_rect.NormalizeRect();
  return !m_rect.EqualRect(&saved);
}
