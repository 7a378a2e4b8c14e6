/*
 * Places and sizes the main frame, both at creation and on orders from the layout manager.
 * LoadFrame gives it a start rectangle; later the manager moves it through MoveToLayoutRect, while
 * the frame's own layout passes reach the manager through RecalcLayout. Two toggle commands share
 * one handler that asks Windows to maximise or restore, and OnGetMinMaxInfo supplies the maximised
 * size.
 */
#include "app/frame/CMainFrameLayoutWnd.h"

#include <algorithm>

#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutHelpers.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"

BEGIN_MESSAGE_MAP(CMainFrameLayoutWnd, CMainFrame)
  ON_COMMAND(ID_TOGGLE_MAXIMIZE, OnToggleMaximize)
  ON_COMMAND(ID_TOGGLE_MAXIMIZE_FULL, OnToggleMaximize)
  ON_UPDATE_COMMAND_UI(ID_TOGGLE_MAXIMIZE, OnUpdateToggleMaximize)
  ON_UPDATE_COMMAND_UI(ID_TOGGLE_MAXIMIZE_FULL, OnUpdateToggleMaximize)
END_MESSAGE_MAP()

CMainFrameLayoutWnd::CMainFrameLayoutWnd() = default;

BOOL CMainFrameLayoutWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                                    CCreateContext* pContext) {
  // The first place: the primary work area's origin, at most 1024 x 768.
  RECT rect = CFrameWnd::rectDefault;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const POINT origin{0, 0};
  if (::GetMonitorInfo(::MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info)) {
    // A work area of 1920 x 1040 gives 1024 x 768; one of 800 x 560 is used whole.
    const RECT& work = info.rcWork;
    rect = RECT{work.left, work.top, work.left + std::min<LONG>(work.right - work.left, 1024),
                work.top + std::min<LONG>(work.bottom - work.top, 768)};
  }
  if (!CMainFrame::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  // Has to follow the base LoadFrame, which creates the window that is moved here.
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void CMainFrameLayoutWnd::RecalcLayout(BOOL bNotify) {
  CMainFrame::RecalcLayout(bNotify);
  // The shared manager is asked only when the frame has none of its own; with neither, the base
  // layout is all that runs.
  if (CLayoutWndManager* manager = GetLayoutManager() ? GetLayoutManager() : GetLayoutWndManager())
    manager->Recalculate(false);
}

bool CMainFrameLayoutWnd::MoveToLayoutRect(const RECT* rect) {
  if (!rect || !m_hWnd) return false;
  // The layout gives the client area; the frame's caption and border lie around it.
  RECT r = *rect;
  // SetWindowPos takes outer sizes, so without this step the client area would come out smaller by
  // the caption and borders.
  ClientRectToWindowRect(m_hWnd, &r);
  SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return true;
}

// One of the three styles is enough; with none, the toggle commands do nothing.
bool CMainFrameLayoutWnd::HasCaptionStyles() const {
  return (GetStyle() & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
}

bool CMainFrameLayoutWnd::OnGetMinMaxInfo(WPARAM, MINMAXINFO* info) {
  // Maximised, the frame fills the work area of the monitor that holds it.
  if (!info || !HasCaptionStyles()) return true;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor)) return true;
  info->ptMaxSize = POINT{monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
  info->ptMaxPosition = POINT{0, 0};
  return true;
}

void CMainFrameLayoutWnd::OnToggleMaximize() {
  if (!HasCaptionStyles()) return;
  SendMessage(WM_SYSCOMMAND, ::IsZoomed(m_hWnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void CMainFrameLayoutWnd::OnUpdateToggleMaximize(CCmdUI* pCmdUI) {
  if (!HasCaptionStyles() || !pCmdUI->m_pOther) return;
  const bool maximized = ::IsZoomed(m_hWnd) != FALSE;
  // One button of the pair shows at a time: ID_TOGGLE_MAXIMIZE while restored,
  // ID_TOGGLE_MAXIMIZE_FULL while maximised.
  const bool show = pCmdUI->m_nID == ID_TOGGLE_MAXIMIZE ? !maximized : maximized;
  pCmdUI->m_pOther->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
