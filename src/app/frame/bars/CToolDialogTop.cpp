/*
 * Turns mouse input on the caption strip into moves and size commands for the main window. A press
 * there starts a drag and takes the mouse capture, moves shift the window, and a release or a lost
 * capture ends it. A maximised window is not dragged.
 */
#include "app/frame/bars/CToolDialogTop.h"

#include "app/frame/CMainFrame.h"
#include "app/frame/CMainFrameLayoutWnd.h"
#include "app/frame/MainFrameAccess.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "settings/toolbars/ToolBarSkin.h"

IMPLEMENT_DYNAMIC(CToolDialogTop, CToolDialogBase)

BEGIN_MESSAGE_MAP(CToolDialogTop, CToolDialogBase)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CAPTURECHANGED()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CToolDialogTop::CToolDialogTop() = default;
CToolDialogTop::~CToolDialogTop() = default;

bool CToolDialogTop::IsInCaptionStrip(int x, int y) {
  RECT client{};
  GetClientRect(&client);
  return x <= client.right && y < GetCaptionBarHeight();
}

void CToolDialogTop::OnLButtonDown(UINT nFlags, CPoint point) {
  HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
  if (IsInCaptionStrip(point.x, point.y) && top && !::IsZoomed(top)) {
    SetCapture();
    m_nDragStartX = point.x;
    m_nDragStartY = point.y;
    m_bDragging = true;
  }
  CToolDialogBase::OnLButtonDown(nFlags, point);
}

void CToolDialogTop::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bDragging) {
    if (CMainFrame* frame = GetMainFrame()) frame->GetStatusLine().SetStatusText("");
    return;
  }
  if (point.x == m_nDragStartX && point.y == m_nDragStartY) return;
  CWnd* main = AfxGetMainWnd();
  HWND window = main && main->m_hWnd ? main->m_hWnd : ::GetAncestor(m_hWnd, GA_ROOT);
  // Points are relative to this dialog, which travels with the window, so the start point is never
  // advanced. Started at x 50, a move to 57 shifts the window by 7, after which the pointer reads
  // 50 again.
  if (window) DragWindowBy(window, point.x - m_nDragStartX, point.y - m_nDragStartY);
}

void CToolDialogTop::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) ::ReleaseCapture();
  m_bDragging = false;
  m_nDragStartX = m_nDragStartY = 0;
  CToolDialogBase::OnLButtonUp(nFlags, point);
}

void CToolDialogTop::OnCaptureChanged(CWnd* pWnd) {
  // Another window can take the capture without a button release arriving here; the drag must end
  // then too.
  m_bDragging = false;
  CToolDialogBase::OnCaptureChanged(pWnd);
}

void CToolDialogTop::OnLButtonDblClk(UINT nFlags, CPoint point) {
  HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
  if (IsInCaptionStrip(point.x, point.y) && top && (::GetWindowLong(top, GWL_STYLE) & WS_MAXIMIZEBOX))
    ::SendMessage(top, WM_COMMAND, ::IsZoomed(top) ? ID_TOGGLE_MAXIMIZE_FULL : ID_TOGGLE_MAXIMIZE, 0);
  CToolDialogBase::OnLButtonDblClk(nFlags, point);
}

// Skipping the base keeps default handling from turning the click into a context menu message.
void CToolDialogTop::OnRButtonUp(UINT, CPoint) {}
