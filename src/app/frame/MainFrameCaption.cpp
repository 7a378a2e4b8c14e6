// The frame's own caption buttons (close, maximise, minimise), its skinned
// border and its rounded corners.
#include <cstring>

#include "app/frame/CMainFrame.h"
#include "wizards/helpwizard/CHelpWizardCtrl.h"
#include "app/frame/news/NewsFeed.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "app/frame/MainFrameAccess.h"
#include "app/menus/MenuBarPopups.h"
#include "records/Projekt.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// Right and bottom are outside, so of two buttons that touch only one holds the shared edge.
bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Gives a button's place in screen coordinates, counted from the right: 0 close, 1 maximise, 2
// minimise. Drawing and hit tests both use it, so they agree. An nId of 0 tells callers there is
// no button.
CaptionButtonInfo CMainFrame::GetCaptionButton(int index) const {
  CaptionButtonInfo info;
  const CDIB* pressedClose = m_Caption.close[1];
  if (index < 0 || index > 2 || !pressedClose || !m_hWnd) return info;
  const int w = pressedClose->GetWidth();
  const int h = std::abs(static_cast<int>(pressedClose->GetHeight()));
  RECT window{};
  GetWindowRect(&window);
  static const int kIds[3] = {kCaptionClose, kCaptionMaximize, kCaptionMinimize};
  info.nId = kIds[index];
  // All three take the size of the pressed close picture. With a right edge of 1000, a margin of 4
  // and a width of 20, the left edges are 976, 956 and 936.
  info.rect.left = window.right - CaptionButtonMargin - (index + 1) * w;
  info.rect.top = window.top + CaptionButtonMargin;
  info.rect.right = info.rect.left + w;
  info.rect.bottom = info.rect.top + h;
  const CDIB* const* pictures = index == 0 ? m_Caption.close : index == 1 ? m_Caption.maximize : m_Caption.minimize;
  info.pNormal = const_cast<CDIB*>(pictures[0]);
  info.pPressed = const_cast<CDIB*>(pictures[1]);
  return info;
}

void CMainFrame::DrawCaptionButtons(HDC dc, const POINT* offset) {
  if (!m_hWnd) return;
  // A DC fetched here is released here; one passed in stays the caller's.
  const bool own = dc == nullptr;
  if (own) dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  RECT window{};
  GetWindowRect(&window);
  CDC* cdc = CDC::FromHandle(dc);
  for (int i = 0; i < 3; ++i) {
    CaptionButtonInfo b = GetCaptionButton(i);
    // What makes one button missing, no window or no pressed close picture, holds for all three,
    // so the loop can end.
    if (!b.nId) break;
    // A window DC starts at the window's corner, so the screen position is taken relative to it
    // before the caller's offset is added.
    RECT r = b.rect;
    ::OffsetRect(&r, -window.left + (offset ? offset->x : 0), -window.top + (offset ? offset->y : 0));
    CDIB* picture = b.nId == m_nCaptionButtonDown ? b.pPressed : b.pNormal;
    if (!picture) continue;
    const int w = picture->GetWidth(), h = std::abs(static_cast<int>(picture->GetHeight()));
    picture->StretchDraw(cdc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, w, h);
  }
  if (own) ::ReleaseDC(m_hWnd, dc);
}

void CMainFrame::OnNcPaint() {
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  const DWORD style = GetStyle();
  int bx = 0, by = 0;
  if (style & WS_THICKFRAME) {
    bx = ::GetSystemMetrics(SM_CXFRAME);
    by = ::GetSystemMetrics(SM_CYFRAME);
  } else if ((style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP))) {
    bx = ::GetSystemMetrics(SM_CXBORDER);
    by = ::GetSystemMetrics(SM_CYBORDER);
  }
  RECT window{};
  GetWindowRect(&window);
  const int W = window.right - window.left, H = window.bottom - window.top;
  CDC* cdc = CDC::FromHandle(dc);
  // Each entry is x, y, width and height, not a true RECT, in the order left, top, right, bottom
  // that Border(i) must follow. For 800 x 600 with borders of 4 the right one is {796, 4, 4, 592}.
  const RECT targets[4] = {{0, by, bx, H - 2 * by}, {0, 0, W, by}, {W - bx, by, bx, H - 2 * by}, {0, H - by, W, by}};
  for (int i = 0; i < 4; ++i) {
    const CJX_DIB* edge = m_Skin.Border(i);
    // A border of thickness 0 has an empty target and is skipped.
    if (!edge || targets[i].right <= 0 || targets[i].bottom <= 0) continue;
    edge->DrawStretched(cdc, targets[i].left, targets[i].top, targets[i].right, targets[i].bottom, 0, 0,
                        edge->GetWidth(), edge->GetHeight(), SRCCOPY);
  }
  ::ReleaseDC(m_hWnd, dc);
}

UINT CMainFrame::CaptionButtonAt(POINT screen) const {
  for (int i = 0; i < 3; ++i) {
    const CaptionButtonInfo b = GetCaptionButton(i);
    if (b.nId && Holds(b.rect, screen)) return b.nId;
  }
  return 0;
}

LRESULT CMainFrame::OnNcHitTest(CPoint point) {
  // The caption buttons lie over the tool bar; presses there are the frame's
  // non-client presses.
  if (CaptionButtonAt(point)) return HTBORDER;
  return Default();
}

void CMainFrame::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  for (int i = 0; i < 3; ++i) {
    CaptionButtonInfo b = GetCaptionButton(i);
    if (b.nId && Holds(b.rect, point)) {
      m_nCaptionButtonDown = b.nId;
      // With the capture, moves and the release reach OnMouseMove and OnLButtonUp as client
      // messages even when the mouse leaves the frame.
      SetCapture();
      break;
    }
  }
  DrawCaptionButtons(nullptr);
  (void)nHitTest;
  Default();
}

void CMainFrame::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_nCaptionButtonDown != kCaptionNone) {
    POINT screen = point;
    // The button rectangles are in screen coordinates, the message's point is not.
    ClientToScreen(&screen);
    // Stays so when no button is under the mouse. Sliding onto another button while holding
    // presses that one, and the release then acts on it.
    int id = kCaptionHeldOutside;
    for (int i = 0; i < 3; ++i) {
      CaptionButtonInfo b = GetCaptionButton(i);
      if (b.nId && Holds(b.rect, screen)) id = b.nId;
    }
    // Redraws only on a change, not on every move.
    if (id != m_nCaptionButtonDown) {
      m_nCaptionButtonDown = id;
      DrawCaptionButtons(nullptr);
    }
  }
  (void)nFlags;
  Default();
}

void CMainFrame::OnLButtonUp(UINT nFlags, CPoint point) {
  Default();
  (void)nFlags;
  (void)point;
  // Kept in a local because the state is cleared and the buttons are redrawn before the action;
  // closing may end the frame, so no member is used after the switch.
  const int held = m_nCaptionButtonDown;
  if (held == kCaptionNone) return;
  ::ReleaseCapture();
  m_nCaptionButtonDown = kCaptionNone;
  DrawCaptionButtons(nullptr);
  switch (held) {
    case kCaptionClose:
      OnClose();
      break;
    case kCaptionMinimize:
      ShowWindow(SW_MINIMIZE);
      break;
    case kCaptionMaximize: {
      // Fits the frame to the work area of the monitor that holds it.
      RECT window{};
      GetWindowRect(&window);
      MONITORINFO info{};
      // GetMonitorInfo fails unless the size is set first.
      info.cbSize = sizeof info;
      // Works with rcMonitor, the monitor's full rectangle. A frame that already has exactly this
      // rectangle is left alone, so a second press does not restore the earlier size.
      if (::GetMonitorInfo(::MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &info) &&
          std::memcmp(&window, &info.rcMonitor, sizeof window) != 0)
        SetWindowPos(nullptr, info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
                     info.rcMonitor.bottom - info.rcMonitor.top, SWP_NOZORDER | SWP_SHOWWINDOW);
      break;
    }
    default:
      break;
  }
}

void CMainFrame::OnLButtonDown(UINT nFlags, CPoint point) {
  HideToolTips();
  (void)nFlags;
  (void)point;
  Default();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  if (m_nRoundCornerX && m_nRoundCornerY) {
    RECT window{};
    GetWindowRect(&window);
    // The region leaves out its right and bottom edges, hence the + 1: a window of 800 x 600 needs
    // 801 x 601. Once set, the region belongs to the system and must not be deleted here.
    HRGN region = ::CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1,
                                       m_nRoundCornerX, m_nRoundCornerY);
    ::SetWindowRgn(m_hWnd, region, TRUE);
  }
  CMDIFrameWnd::OnSize(nType, cx, cy);
}

// Tests each object before using it, so it can run while some of them do not exist.
LRESULT CMainFrame::HideToolTips(WPARAM, LPARAM) {
  if (m_pHelpWizardWnd && m_pHelpWizardWnd->m_hWnd) m_pHelpWizardWnd->ShowWindow(SW_HIDE);
  // The menu bar forgets the link it showed a tip for.
  if (m_pMenuBar) m_pMenuBar->OnHelpWizardHover(nullptr, POINT{0, 0});
  if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->Deactivate();
  m_hTipOver = nullptr;
  // The active movie's hover tip, which its view made.
  if (ProjektInfo* movie = GetActiveProjekt(); movie && movie->pi_ToolTip)
    static_cast<CJXPirv_ToolTip*>(movie->pi_ToolTip)->Deactivate();
  // The news list is a drop-down: it goes with the other pop-ups.
  if (m_pNewsFeed) m_pNewsFeed->CloseList();
  return 0;
}

void CMainFrame::OnFrameMinimize() { ShowWindow(SW_MINIMIZE); }

// Takes the same way as the caption's close button: during playback the first call only stops the
// playback.
void CMainFrame::OnFrameClose() { OnClose(); }
