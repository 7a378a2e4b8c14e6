/*
 * Connects a window to the layout manager in both directions. Messages arrive through RouteBefore
 * and RouteAfter, which cap sizes, redirect maximizing to the manager and report changed
 * rectangles under m_id; the manager in turn calls MoveToLayoutRect, OnLayoutKindChanged and
 * SetLayoutMaximized. Reported rectangles are client areas in screen coordinates and have to be
 * grown by the frame before they go to MoveWindow. m_trackRect gates the reports, so that changes
 * made by the layout code itself are not stored as the user's. InitLayoutWnd needs a window
 * handle, and until it has run the manager pointer is null and messages pass through almost
 * untouched.
 */
#include "gui/layout/CLayoutWnd.h"

#include <algorithm>

#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutHelpers.h"

namespace layout_wnd_impl {

// Windows keeps cached frame data, so a changed style reaches the non-client area only with
// SWP_FRAMECHANGED.
constexpr UINT kStyleChangeFlags = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOREDRAW;

// The system uses the low four bits of a WM_SYSCOMMAND value itself, so an exact comparison would
// miss some commands: 0xF032, sent for a double click on the caption, still counts as SC_MAXIMIZE
// (0xF030).
bool InCommandRange(WPARAM wParam, WPARAM base) {
  WPARAM command = wParam & 0xFFFF;
  return command >= base && command <= base + 15;
}

}  // namespace layout_wnd_impl

using namespace layout_wnd_impl;

CLayoutWnd::CLayoutWnd() = default;

// Does nothing if WM_DESTROY has already unregistered the window; otherwise it keeps the manager's
// list from holding a dangling pointer.
CLayoutWnd::~CLayoutWnd() { Unregister(); }

// A cast sideways through the complete object, as this class has no CWnd base. It gives null while
// this class's own constructor or destructor runs.
CWnd* CLayoutWnd::GetLayoutCWnd() const { return dynamic_cast<CWnd*>(const_cast<CLayoutWnd*>(this)); }

HWND CLayoutWnd::GetLayoutHwnd() const {
  CWnd* wnd = GetLayoutCWnd();
  return wnd ? wnd->GetSafeHwnd() : nullptr;
}

bool CLayoutWnd::GetClientScreenRect(RECT* rect) const {
  HWND hwnd = GetLayoutHwnd();
  if (!hwnd || !rect || !::GetClientRect(hwnd, rect)) return false;
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  // GetClientRect starts at 0,0: an 800 by 600 client area whose origin is at 100,130 on screen
  // becomes 100,130,900,730.
  OffsetRect(rect, origin.x, origin.y);
  return true;
}

void CLayoutWnd::InitLayoutWnd(const char* name, _tLayoutWndID id, CLayoutWndManager* manager) {
  m_manager = manager ? manager : GetLayoutWndManager();
  HWND hwnd = GetLayoutHwnd();
  if (!hwnd) return;
  if (name) m_name = name;
  // The id has to be set before AddLayoutWnd, which passes it on to every layout. AddLayoutWnd
  // does not look for duplicates, so register a window once.
  m_id = id;
  if (m_manager) m_manager->AddLayoutWnd(this);
  m_trackRect = 1;
  if (HICON icon = GetLayoutIcon()) {
    ::SendMessage(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessage(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

void CLayoutWnd::Unregister() {
  if (m_manager) m_manager->RemoveLayoutWnd(this);
  m_manager = nullptr;
}

// IsTrackingRect is false while the window is maximized, so the maximized size does not replace
// the normal rectangle in the layout.
void CLayoutWnd::ReportRect(const RECT* rect, uint32_t flags) {
  if (rect && IsTrackingRect()) OnLayoutRectChanged(rect, flags);
}

// With a handle, the object's end is left to the window's destruction: CLayoutWndTmpl deletes a
// manager-created object in PostNcDestroy, and a delete here would free it twice. Without a handle
// no such message comes, so the object is deleted directly.
void CLayoutWnd::DestroyLayoutWnd(CLayoutWnd* window) {
  if (!window) return;
  if (HWND hwnd = window->GetLayoutHwnd())
    ::DestroyWindow(hwnd);
  else
    delete window;
}

void CLayoutWnd::EnsureRectOnMonitor(RECT* rect) {
  if (rect && !IsRectOnAnyMonitor(*rect)) CenterRectOnPrimaryScreen(rect);
}

void CLayoutWnd::UpdateLayoutWnd(CLayoutWnd* window) {
  if (window && window->GetLayoutHwnd()) ::UpdateWindow(window->GetLayoutHwnd());
}

int CLayoutWnd::CreateLayoutWindow() { return 0; }

int CLayoutWnd::OnLayoutKindChanged(uint32_t /*mask*/, uint32_t options) {
  CWnd* wnd = GetLayoutCWnd();
  if (!wnd || !wnd->GetSafeHwnd()) return 0;
  // A new frame style changes the client area and sends size messages; with tracking off they are
  // not reported as the user's.
  m_trackRect = 0;
  if (options & LAYOUT_OPT_FREE)
    wnd->ModifyStyle(GetEmbeddedStyle(), GetFreeStyle(), kStyleChangeFlags);
  else if (options & LAYOUT_OPT_EMBEDDED)
    wnd->ModifyStyle(GetFreeStyle(), GetEmbeddedStyle(), kStyleChangeFlags);
  m_trackRect = 1;
  return 1;
}

// Returns true only if the window was moved; a maximized window, an empty result or an unchanged
// rectangle gives false.
bool CLayoutWnd::MoveToLayoutRect(const RECT* rect) {
  HWND hwnd = GetLayoutHwnd();
  if (!rect || !hwnd || IsLayoutMaximized()) return false;
  RECT r = *rect, present;
  ::GetWindowRect(hwnd, &present);
  // MoveWindow takes parent client coordinates for a child window. The style is tested first
  // because GetParent returns the owner for a popup, whose position stays in screen coordinates.
  HWND parent = (::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hwnd) : nullptr;
  if (parent) {
    // With the parent's client origin at 100,50, the rectangle 110,70,310,170 becomes
    // 10,20,210,120. The present rectangle is converted too, so that the comparison below uses one
    // coordinate system.
    POINT pts[4] = {{r.left, r.top}, {r.right, r.bottom}, {present.left, present.top}, {present.right, present.bottom}};
    ::ScreenToClient(parent, &pts[0]);
    ::ScreenToClient(parent, &pts[1]);
    ::ScreenToClient(parent, &pts[2]);
    ::ScreenToClient(parent, &pts[3]);
    r = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    present = RECT{pts[2].x, pts[2].y, pts[3].x, pts[3].y};
  }
  ClientRectToWindowRect(hwnd, &r);
  if (!parent && !::IsIconic(hwnd) && !IsRectOnAnyMonitor(r)) CenterRectOnPrimaryScreen(&r);
  if (IsLayoutRectEmpty(r) || LayoutRectEquals(r, present)) return false;
  ::MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  // Reports the client rectangle the caller gave, not the window rectangle r. OnMove ignores
  // hidden windows, so for them this is the report that counts.
  ReportRect(rect, 0);
  return true;
}

DWORD CLayoutWnd::GetEmbeddedStyle() { return 0; }

DWORD CLayoutWnd::GetFreeStyle() { return 0; }

void CLayoutWnd::ToggleLayoutVisibility() {
  CLayout* layout = m_manager ? m_manager->GetCurrentLayout() : nullptr;
  if (!layout) return;
  // XOR flips this window's bit: mask 0x5 with id 0x4 gives 0x1, so the window is being hidden.
  uint32_t mask = layout->GetVisibleMask() ^ m_id;
  bool becomesVisible = (mask & m_id) != 0;
  // An allowed mask of 0 means no restriction, and hiding is never refused here.
  if (layout->GetAllowedWindows() && becomesVisible && !(layout->GetAllowedWindows() & m_id)) return;
  uint32_t options = layout->GetOptions();
  uint32_t flags = kLayoutUpdateForce;
  if ((options & LAYOUT_OPT_EMBEDDED) && !becomesVisible &&
      (layout->GetWindowFlags(m_id) & LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT)) {
    options = (options & ~LAYOUT_OPT_EMBEDDED) | LAYOUT_OPT_FREE;
    flags = kLayoutUpdateForce | kLayoutUpdateKindChange;
  }
  OnBeforeToggleVisibility();
  // Keep this last: hiding can destroy a manager-created window flagged
  // LAYOUT_WND_FLAG_DESTROY_INVISIBLE, and this object with it.
  m_manager->UpdateLayout(mask, options, flags, 0, 0);
}

bool CLayoutWnd::QueryLayoutState(int, int, int, int) { return true; }

int CLayoutWnd::IsInLayoutChange() { return m_inLayoutChange; }

bool CLayoutWnd::IsLayoutMaximized() {
  HWND hwnd = GetLayoutHwnd();
  return hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZE) != 0;
}

void CLayoutWnd::AdjustRectBeforeStore(RECT*) {}

void CLayoutWnd::AdjustRectAfterLoad(RECT*) {}

bool CLayoutWnd::SetLayoutMaximized(bool maximize) {
  CWnd* wnd = GetLayoutCWnd();
  HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
  if (!hwnd || !m_manager || !m_manager->GetCurrentLayout()) return false;
  RECT r;
  if (maximize && !IsLayoutMaximized()) {
    if (GetLayoutRect(&r, 0)) ::MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (!GetLayoutRect(&r, 0x100)) return false;
    // The style is set before the move so that the resulting WM_MOVE and WM_SIZE find the window
    // maximized and ReportRect drops them.
    wnd->ModifyStyle(0, WS_MAXIMIZE);
    ::MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    return true;
  }
  if (!maximize && IsLayoutMaximized()) {
    // The style has to go first, since MoveToLayoutRect refuses a maximized window.
    wnd->ModifyStyle(WS_MAXIMIZE, 0);
    if (::IsWindowVisible(hwnd)) ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    if (GetLayoutRect(&r, 0)) MoveToLayoutRect(&r);
    return true;
  }
  return false;
}

bool CLayoutWnd::GetLayoutRect(RECT* rect, uint32_t flags) {
  return m_manager && m_manager->GetLayoutWndRect(m_id, rect, flags);
}

int CLayoutWnd::OnSizing(WPARAM, LPARAM) { return 0; }

bool CLayoutWnd::OnGetMinMaxInfo(WPARAM, MINMAXINFO* info) {
  CLayout* layout = m_manager ? m_manager->GetCurrentLayout() : nullptr;
  SIZE size;
  if (!info || !layout || !layout->GetMinWindowSize(m_id, &size, 0)) return true;
  // The layout's minimum is a client size, while Windows expects a window size: 400 by 300 with a
  // frame adding 16 and 39 gives 416 by 339.
  RECT r{0, 0, size.cx, size.cy};
  ClientRectToWindowRect(GetLayoutHwnd(), &r);
  info->ptMinTrackSize = POINT{r.right - r.left, r.bottom - r.top};
  return false;
}

bool CLayoutWnd::OnWindowPosChanging(WPARAM, WINDOWPOS* windowPos) {
  CLayout* layout = m_manager ? m_manager->GetCurrentLayout() : nullptr;
  SIZE size;
  if (!windowPos || !layout || (windowPos->flags & SWP_NOSIZE) || !layout->GetWindowInfo(m_id, nullptr) ||
      !layout->GetMaxWindowSize(m_id, &size, 0))
    return true;
  RECT r{0, 0, size.cx, size.cy};
  ClientRectToWindowRect(GetLayoutHwnd(), &r);
  // The limit only cuts down: with a maximum of 1000, a width of 1200 becomes 1000 and 800 stays.
  windowPos->cx = std::min<int>(windowPos->cx, r.right - r.left);
  windowPos->cy = std::min<int>(windowPos->cy, r.bottom - r.top);
  return false;
}

bool CLayoutWnd::OnSysCommand(WPARAM wParam, LPARAM) {
  if (!m_manager) return true;
  // Maximising and restoring go through the layout.
  if (InCommandRange(wParam, SC_MAXIMIZE) && !IsLayoutMaximized()) {
    // Mask and options are unchanged here, so without kLayoutUpdateForce UpdateLayout would return
    // early and ignore the maximize request.
    m_manager->UpdateLayout(m_manager->GetCurrentMask(), m_manager->GetCurrentOptions(), kLayoutUpdateForce, m_id,
                            0);
    return false;
  }
  if (InCommandRange(wParam, SC_RESTORE) && IsLayoutMaximized()) {
    m_manager->UpdateLayout(m_manager->GetCurrentMask(), m_manager->GetCurrentOptions(), kLayoutUpdateForce, 0,
                            m_id);
    return false;
  }
  return true;
}

bool CLayoutWnd::OnSizePre(WPARAM, LPARAM) { return true; }

bool CLayoutWnd::OnClose(WPARAM, LPARAM) { return true; }

bool CLayoutWnd::OnDestroyPre(WPARAM, LPARAM) {
  // Leaving the manager's list now keeps later layout updates from picking up a window that is
  // being destroyed.
  Unregister();
  return true;
}

bool CLayoutWnd::OnStyleChanged(WPARAM, LPARAM) { return true; }

int CLayoutWnd::OnCreate(WPARAM, LPARAM) { return 0; }

void CLayoutWnd::OnMove(WPARAM, LPARAM) {
  HWND hwnd = GetLayoutHwnd();
  RECT r;
  if (hwnd && ::IsWindowVisible(hwnd) && GetClientScreenRect(&r)) ReportRect(&r, 0);
}

// A report carries the whole rectangle, so moving and sizing need the same work.
void CLayoutWnd::OnSize(WPARAM wParam, LPARAM lParam) { OnMove(wParam, lParam); }

void CLayoutWnd::OnExitSizeMove(WPARAM, LPARAM) {}

void CLayoutWnd::OnDestroy(WPARAM, LPARAM) {
  RECT r;
  if (GetClientScreenRect(&r)) ReportRect(&r, 0);
}

void CLayoutWnd::OnDisplayChange(WPARAM, LPARAM) {
  HWND hwnd = GetLayoutHwnd();
  RECT r;
  // Minimized windows are parked at off-screen coordinates and would wrongly be taken for lost
  // ones.
  if (!hwnd || !::IsWindowVisible(hwnd) || ::IsIconic(hwnd) || !::GetWindowRect(hwnd, &r)) return;
  if (IsRectOnAnyMonitor(r)) return;
  CenterRectOnPrimaryScreen(&r);
  ::SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CLayoutWnd::OnShowWindow(WPARAM, LPARAM) {}

bool CLayoutWnd::IsTrackingRect() { return m_trackRect != 0 && !IsLayoutMaximized(); }

void CLayoutWnd::OnLayoutShow(uint32_t, bool) {}

void CLayoutWnd::OnLayoutPrepare(uint32_t, bool) {}

void CLayoutWnd::OnLayoutRectChanged(const RECT* rect, uint32_t flags) {
  if (m_manager && rect) m_manager->OnLayoutWndRectChanged(m_id, *rect, flags);
}

bool CLayoutWnd::AllowMaximize(bool) { return true; }

void CLayoutWnd::OnBeforeToggleVisibility() {}

// The program's icon (resource 101) is not among the resources built here
// yet, so windows keep the icon they have.
HICON CLayoutWnd::GetLayoutIcon() { return nullptr; }

int CLayoutWnd::GetMaximizedShowCommand() { return SW_SHOWMAXIMIZED; }

void CLayoutWnd::OnWindowInfoChanged(_tLayoutWindowInfo*) {}

bool CLayoutWnd::AdjustLayoutRect(RECT*, uint32_t) { return false; }

void CLayoutWnd::OnLayoutWndRemoved(CLayout*, _tLayoutWindowInfo*) {}

void CLayoutWnd::OnMaximized() {}

void CLayoutWnd::OnPlacedByRules(const RECT*) {}

void CLayoutWnd::FitRectPlacedByRules(RECT*) {}

bool CLayoutWnd::AdaptRectToFit(RECT*, uint32_t) { return false; }

// The sense is reversed here: the pre operations return true to let a message continue, while this
// returns true to stop it.
bool CLayoutWnd::RouteBefore(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // A window with id 0 belongs to no mask bit, so its showing is not restricted.
  CLayout* layout = (m_manager && m_id) ? m_manager->GetCurrentLayout() : nullptr;
  bool outsideLayout = layout && !(layout->GetVisibleMask() & m_id);
  switch (message) {
    case WM_SHOWWINDOW:
      // A window cannot show itself outside its layout.
      return wParam == 1 && outsideLayout;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // Here a swallowed WM_SHOWWINDOW does not stop the showing by itself:
      // the show is taken out of the position change too.
      if (pos && outsideLayout && (pos->flags & SWP_SHOWWINDOW)) pos->flags &= ~SWP_SHOWWINDOW;
      return !OnWindowPosChanging(wParam, pos);
    }
    case WM_CREATE:
      // A result of -1 for WM_CREATE makes the window's creation fail.
      if (OnCreate(wParam, lParam) == -1) {
        *result = -1;
        return true;
      }
      return false;
    case WM_SIZING:
      if (OnSizing(wParam, lParam) == 1) {
        *result = 1;
        return true;
      }
      return false;
    case WM_DESTROY: return !OnDestroyPre(wParam, lParam);
    case WM_SIZE: return !OnSizePre(wParam, lParam);
    case WM_CLOSE: return !OnClose(wParam, lParam);
    case WM_GETMINMAXINFO: return !OnGetMinMaxInfo(wParam, reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_STYLECHANGED: return !OnStyleChanged(wParam, lParam);
    case WM_SYSCOMMAND: return !OnSysCommand(wParam, lParam);
    default: return false;
  }
}

// CLayoutWndTmpl skips this when the object was deleted during its own procedure, so members can
// be used here.
void CLayoutWnd::RouteAfter(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: OnDestroy(wParam, lParam); break;
    case WM_MOVE: OnMove(wParam, lParam); break;
    case WM_SIZE: OnSize(wParam, lParam); break;
    case WM_SHOWWINDOW: OnShowWindow(wParam, lParam); break;
    case WM_DISPLAYCHANGE: OnDisplayChange(wParam, lParam); break;
    case WM_EXITSIZEMOVE: OnExitSizeMove(wParam, lParam); break;
    default: break;
  }
}

int CLayoutWndChangeStyle::OnLayoutKindChanged(uint32_t mask, uint32_t options) {
  HWND hwnd = GetLayoutHwnd();
  if (hwnd) {
    if (options & LAYOUT_OPT_FREE) {
      if (::GetAncestor(hwnd, GA_ROOT) != hwnd) ::SetParent(hwnd, nullptr);
    } else if ((options & LAYOUT_OPT_EMBEDDED) && m_manager && m_manager->GetCurrentLayout()) {
      CLayoutWnd* frame = m_manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
      HWND frameHwnd = frame ? frame->GetLayoutHwnd() : nullptr;
      // The main frame must not become its own parent, and a window already below it is left where
      // it is.
      if (frameHwnd && frameHwnd != hwnd && ::GetAncestor(hwnd, GA_ROOT) != frameHwnd) ::SetParent(hwnd, frameHwnd);
    }
  }
  return CLayoutWnd::OnLayoutKindChanged(mask, options);
}

bool CLayoutWndHandleCloseAndChangeStyle::OnClose(WPARAM, LPARAM) {
  ToggleLayoutVisibility();
  return true;
}
