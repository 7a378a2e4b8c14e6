/*
 * Lets the user draw, drag and pick over a preview monitor's picture. SetTrackerMode creates or
 * drops the tracker and sets the flags that decide what a press does; style and aspect ratio are
 * stored in the monitor, so they outlive the tracker and reach the next one. A press runs through
 * OnLeftButtonDown, where the tracker reports each position to OnTrackerCheck, and a real change
 * goes first to the listeners and then to the parent. Callers' corners lie one pixel up and left
 * of the tracker's own, and each crossing between the two goes through TpmShifted.
 */
#include "monitor/graphics/CTrackerPreviewMonitor.h"

#include "core/settings/ProgramProfile.h"
#include "platform/ui/User.h"

namespace {

// The tracker with the monitor's handle size.
class CTpmTracker : public CQuadrangleTracker {
 public:
  CTpmTracker(CWnd* owner, int handleSize) : CQuadrangleTracker(owner), m_nSize(handleSize) {}
  int GetHandleSize() const override { return m_nSize; }
  void SetHandleSize(int size) { m_nSize = size; }

 private:
  int m_nSize;
};

// The nine cursors every tracker monitor shares, by handle: corners, sides,
// then the inside.
const HCURSOR* TpmSharedCursors() {
  // Filled once, on first use. These are shared system cursors, so nobody destroys them.
  static const HCURSOR* cursors = [] {
    static HCURSOR table[9];
    static const LPCTSTR kNames[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                      IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
    for (int i = 0; i < 9; ++i) table[i] = ::LoadCursor(nullptr, kNames[i]);
    return table;
  }();
  return cursors;
}

HCURSOR TpmResourceCursor(UINT id) { return ::LoadCursor(nullptr, MAKEINTRESOURCE(id)); }

// Works on a copy. A caller's corner (10,20) is held by the tracker as (11,21), and a shift by -1
// gives (10,20) back.
CQuadrangle TpmShifted(const CQuadrangle& q, int by) {
  CQuadrangle moved = q;
  moved.Offset(by, by);
  return moved;
}

}  // namespace

// Joins the owner stack through the default base constructor; the other constructor leaves that to
// the monitor's owner. The handle size comes from the profile, or is 4 without an entry there.
CTrackerPreviewMonitor::CTrackerPreviewMonitor() {
  m_TrackerStyle.nHandleSize = ReadProgramIniInt("windows", "oleinplaceborderwidth", 4);
}

CTrackerPreviewMonitor::CTrackerPreviewMonitor(NotActivated) : CPreviewMonitor(NotActivated{}) {
  m_TrackerStyle.nHandleSize = ReadProgramIniInt("windows", "oleinplaceborderwidth", 4);
}

// The tracker was given this window as its owner, so it goes before the base destructor destroys
// the window.
CTrackerPreviewMonitor::~CTrackerPreviewMonitor() { m_pTracker.reset(); }

void CTrackerPreviewMonitor::PreSubclassWindow() {
  CPreviewMonitor::PreSubclassWindow();
  const LONG_PTR style = ::GetWindowLongPtr(m_hWnd, GWL_STYLE);
  // Keeps the picture from being drawn over sibling windows that overlap the monitor.
  if (!(style & WS_CLIPSIBLINGS)) ::SetWindowLongPtr(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS);
}

void CTrackerPreviewMonitor::ApplyStyle() {
  if (!m_pTracker) return;
  m_pTracker->SetMinSize(m_TrackerStyle.nMinWidth, m_TrackerStyle.nMinHeight);
  // The cast relies on SetTrackerMode, which makes the tracker as a CTpmTracker.
  static_cast<CTpmTracker*>(m_pTracker.get())->SetHandleSize(m_TrackerStyle.nHandleSize);
  m_pTracker->SetColors(m_TrackerStyle.crColour, m_TrackerStyle.crColour);
}

// Mode 0 deletes the tracker and its corners with it. Any of the bits 0x1, 0x2 and 0x4 makes one
// if needed, while an existing one keeps its corners. With 0x3, for example, the tracker exists,
// its handles react and a press outside it draws a new quadrangle.
DWORD CTrackerPreviewMonitor::SetTrackerMode(DWORD flags) {
  if (flags == 0 && m_pTracker) {
    m_pTracker.reset();
    m_bHandlesActive = false;
  } else if (flags & (TRACKER_MODE_RUBBER_BAND | TRACKER_MODE_HANDLES | TRACKER_MODE_RUBBER_BAND_INSIDE)) {
    if (!m_pTracker) {
      m_pTracker = std::make_unique<CTpmTracker>(this, m_TrackerStyle.nHandleSize);
      const HCURSOR* cursors = TpmSharedCursors();
      for (int i = 0; i < 9; ++i) m_pTracker->SetCursor(cursors[i], i);
      // Aspect ratio and style may have been set while there was no tracker, so a new one receives
      // them here.
      m_pTracker->SetAspectRatio(m_dAspect);
      ApplyStyle();
    }
    // Hidden after each such mode change, until SetTrackerPoints or a press shows it again.
    m_pTracker->SetVisible(FALSE);
    m_bHandlesActive = (flags & TRACKER_MODE_HANDLES) != 0;
  }
  m_bRubberBand = (flags & TRACKER_MODE_RUBBER_BAND) != 0;
  m_bRubberBandInside = (flags & TRACKER_MODE_RUBBER_BAND_INSIDE) != 0;
  m_bAddCursor = (flags & TRACKER_MODE_ADD_CURSOR) != 0;
  return CTrackerOwnerBase::SetTrackerMode(flags);
}

// The style is kept even without a tracker and applied when one is made.
bool CTrackerPreviewMonitor::SetTrackerStyle(const TrackerStyle* style) {
  if (!style) return false;
  m_TrackerStyle = *style;
  ApplyStyle();
  return true;
}

void CTrackerPreviewMonitor::SetTrackerStyleEx(int minWidth, int minHeight, int extra, int handleSize,
                                               COLORREF colour) {
  const TrackerStyle style{minWidth, minHeight, handleSize, colour};
  SetTrackerStyle(&style);
  // Not part of TrackerStyle, so it is kept apart and does not reach the tracker.
  m_nStyleExtra = extra;
}

void CTrackerPreviewMonitor::SetTrackerPoints(const CQuadrangle& corners, bool show) {
  if (m_pTracker) m_pTracker->SetPoints(TpmShifted(corners, 1), show ? TRUE : FALSE);
}

// False without a tracker, and `corners` is then left untouched.
bool CTrackerPreviewMonitor::GetTrackerPoints(CQuadrangle* corners) const {
  if (!m_pTracker || !corners) return false;
  CQuadrangle inner;
  m_pTracker->GetPoints(&inner);
  *corners = TpmShifted(inner, -1);
  return true;
}

// True even without a window; the rectangle is then empty.
bool CTrackerPreviewMonitor::GetTrackerClientRect(RECT* rect) const {
  if (!rect) return false;
  *rect = RECT{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, rect);
  return true;
}

// The bounds are in the tracker's own coordinates, one pixel right and down of what
// GetTrackerPoints gives. Default corners count as no quadrangle and give false.
bool CTrackerPreviewMonitor::GetTrackerBounds(RECT* bounds) const {
  if (!bounds || !m_pTracker) return false;
  CQuadrangle corners;
  m_pTracker->GetPoints(&corners);
  if (corners == CQuadrangle()) return false;
  *bounds = corners.BoundingRect();
  return true;
}

// Switching on leaves the cursor alone until the next mouse move; switching off restores the arrow
// at once.
void CTrackerPreviewMonitor::SetPickMode(bool on) {
  m_bPickMode = on;
  if (!on) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

// Returns -1.0 when there is no tracker, although the new ratio is still stored for the next one.
double CTrackerPreviewMonitor::SetTrackerAspectRatio(double aspect) {
  const double previous = m_pTracker ? m_dAspect : -1.0;
  m_dAspect = aspect;
  if (m_pTracker) m_pTracker->SetAspectRatio(aspect);
  return previous;
}

// A CTrackerMonitorListener receives both sets of corners in callers' coordinates. Other listeners
// only learn that something changed and have to ask for the corners.
void CTrackerPreviewMonitor::FireChanged(const CQuadrangle& oldCorners, const CQuadrangle& newCorners) {
  BroadcastToAll<CTrackerOwnerListener>(m_dwBroadcasting, 0, CTrackerOwnerListener::kEvent1,
                                        [&](CTrackerOwnerListener* l) {
                                          if (auto* typed = dynamic_cast<CTrackerMonitorListener*>(l))
                                            typed->OnTrackerChanged(this, oldCorners, newCorners, 0);
                                          else
                                            l->OnTrackerOwnerEvent1(0, 0, 0, 0);
                                        });
}

void CTrackerPreviewMonitor::FireSized(int width, int height) {
  BroadcastToAll<CTrackerOwnerListener>(m_dwBroadcasting, 0, CTrackerOwnerListener::kEvent3,
                                        [&](CTrackerOwnerListener* l) {
                                          if (auto* typed = dynamic_cast<CTrackerMonitorListener*>(l))
                                            typed->OnMonitorSized(this, width, height);
                                          else
                                            l->OnTrackerOwnerEvent3(0, width, height);
                                        });
}

// Each position of a drag goes to the listeners first.
int CTrackerPreviewMonitor::OnTrackerCheck(int hit, const CQuadrangle* old, CQuadrangle* next, void* data,
                                           BOOL first) {
  auto* self = static_cast<CTrackerPreviewMonitor*>(data);
  bool accepted = false;
  self->BroadcastToAll<CTrackerOwnerListener>(
      self->m_dwBroadcasting, 0, CTrackerOwnerListener::kEvent2, [&](CTrackerOwnerListener* l) {
        if (auto* typed = dynamic_cast<CTrackerMonitorListener*>(l))
          if (typed->OnTrackerMoving(self, hit, *old, next, first != FALSE)) accepted = true;
      });
  return accepted ? 1 : 0;
}

// Drawing starts outside the quadrangle, or inside it when that is allowed.
bool CTrackerPreviewMonitor::StartsDrawing(int hit) const {
  // With mode 0x3 a press inside the quadrangle moves it; with 0x7 the same press draws a new one.
  return m_bRubberBand && (hit == -1 || (hit == QT_HITMIDDLE && m_bRubberBandInside));
}

void CTrackerPreviewMonitor::OnLeftButtonDown(POINT p) {
  // Without active handles each press counts as outside, so in mode 0x1 drawing can start
  // anywhere.
  const int hit = m_pTracker && m_bHandlesActive ? m_pTracker->HitTest(p.x, p.y) : -1;
  CQuadrangle oldCorners;
  GetTrackerPoints(&oldCorners);
  bool changed = false;
  if (m_pTracker && StartsDrawing(hit)) {
    if (m_bAddCursor) ::SetCursor(TpmResourceCursor(kTrackerDrawCursor));
    if (m_pTracker->TrackRubberBand(this, p.x, p.y, FALSE, OnTrackerCheck, this)) {
      CQuadrangle drawn;
      m_pTracker->GetPoints(&drawn);
      const RECT bounds = drawn.BoundingRect();
      // Both sides must exceed the minimum: with the default of 20, a band of 21 by 21 counts,
      // while one of 20 by 50 does not.
      changed = bounds.right - bounds.left > m_TrackerStyle.nMinWidth &&
                bounds.bottom - bounds.top > m_TrackerStyle.nMinHeight;
      // A band too small to count leaves the quadrangle as it was.
      if (!changed) m_pTracker->SetPoints(TpmShifted(oldCorners, 1), FALSE);
    }
  } else if (m_pTracker && m_bHandlesActive) {
    if (HCURSOR cursor = m_pTracker->GetCursor(hit)) ::SetCursor(cursor);
    changed = m_pTracker->Track(this, p.x, p.y, 0, OnTrackerCheck, this) != FALSE;
  }
  if (m_pTracker) {
    CQuadrangle now;
    m_pTracker->GetPoints(&now);
    // Sets the same corners again just to show the tracker, or to hide it when its handles are
    // off.
    m_pTracker->SetPoints(now, m_bHandlesActive ? TRUE : FALSE);
  }
  if (changed) {
    CQuadrangle newCorners;
    GetTrackerPoints(&newCorners);
    FireChanged(oldCorners, newCorners);
    // The message carries no corners, and the listeners have already been told when the parent
    // gets it.
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_TRACKER_MONITOR_CHANGED, 0, 0);
  }
}

void CTrackerPreviewMonitor::OnMouseMove(POINT p) {
  if (!m_pTracker || !m_bHandlesActive) return;
  const int hit = m_pTracker->HitTest(p.x, p.y);
  // Only outside (-1) and the nine handles have a cursor here.
  if (hit < -1 || hit > QT_HITMIDDLE) return;
  if (m_bAddCursor && StartsDrawing(hit)) {
    ::SetCursor(TpmResourceCursor(kTrackerDrawCursor));
  } else if (HCURSOR cursor = m_pTracker->GetCursor(hit)) {
    ::SetCursor(cursor);
  }
}

void CTrackerPreviewMonitor::PickPoint(POINT p) {
  // Stored before sending, because the message does not carry the point.
  m_ptPicked = p;
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_TRACKER_MONITOR_PICKED, 0, 0);
}

// The tracker's window has to cover the whole client area, so it is resized before the listeners
// hear the new size.
void CTrackerPreviewMonitor::OnSized(int width, int height) {
  if (m_pTracker)
    if (CTrackerWnd* window = m_pTracker->GetTrackerWnd())
      if (window->GetSafeHwnd()) ::MoveWindow(window->GetSafeHwnd(), 0, 0, width, height, FALSE);
  FireSized(width, height);
}

LRESULT CTrackerPreviewMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_CREATE: {
      const LRESULT r = CPreviewMonitor::WindowProc(message, wParam, lParam);
      if (r != -1) {
        const LONG_PTR style = ::GetWindowLongPtr(m_hWnd, GWL_STYLE);
        if (!(style & WS_CLIPSIBLINGS)) ::SetWindowLongPtr(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS);
      }
      return r;
    }
    case WM_SIZE: {
      // The base goes first, so the video mode has the new size before tracker and listeners
      // follow.
      const LRESULT r = CPreviewMonitor::WindowProc(message, wParam, lParam);
      OnSized(LOWORD(lParam), HIWORD(lParam));
      return r;
    }
    case WM_LBUTTONDOWN:
      // If the press changes the corners, the parent gets WM_TRACKER_MONITOR_CHANGED before the
      // button message itself.
      OnLeftButtonDown(point);
      break;  // then on to the parent
    case WM_MOUSEMOVE: {
      if (m_bPickMode) ::SetCursor(TpmResourceCursor(kTrackerPickCursor));
      const LRESULT r = CPreviewMonitor::WindowProc(message, wParam, lParam);
      // Comes after the base has passed the move to the parent, so the tracker's cursor replaces
      // one the parent may have set.
      OnMouseMove(point);
      return r;
    }
    case WM_LBUTTONUP:
      // The parent hears of the picked point first and of the button release after it.
      if (m_bPickMode) PickPoint(point);
      break;
    default: break;
  }
  return CPreviewMonitor::WindowProc(message, wParam, lParam);
}
