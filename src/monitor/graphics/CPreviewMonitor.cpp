/*
 * Gives a child window a video mode and keeps the two in step until the window goes. Once the
 * window exists, CreationStep leads to CreateVideoMode, directly or through a posted message, and
 * each attempt that runs is followed by a delayed repaint. Painting fetches the mode through
 * GetVideoModeSlot, which hands out nothing during a release, so the window then turns black
 * instead. m_rcWindow keeps the last recorded screen place, from which OnMove works out what the
 * monitor uncovered. Mouse messages are passed to the parent in the parent's own coordinates.
 */
#include "monitor/graphics/CPreviewMonitor.h"

#include <cstdlib>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/User.h"
#include "platform/win/Rect.h"

namespace {
constexpr const char* kFile = "PreviewMonitor";
constexpr UINT kRepaintDelayMs = 600;
}  // namespace

CPreviewMonitor::CPreviewMonitor() { Activate(); }

CPreviewMonitor::~CPreviewMonitor() {
  // A monitor that goes without its window's WM_DESTROY leaves the stack too.
  Deactivate();
  // The mode was built for m_hWnd, so it is released while that window still exists.
  ReleaseVideoMode();
  // During this destructor virtual calls stop at this class, so the WM_DESTROY sent here reaches
  // CPreviewMonitor::WindowProc rather than an override, and Deactivate runs a second time.
  if (m_hWnd) DestroyWindow();
}

// An existing control that is subclassed gets no new WM_CREATE, so its place is recorded and its
// mode started from here.
void CPreviewMonitor::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  ::GetWindowRect(m_hWnd, &m_rcWindow);
  CreationStep();
}

// Can run twice for one window, from PreSubclassWindow and from WM_CREATE. The later request does
// no harm once a mode exists, since CreateVideoMode then refuses it.
void CPreviewMonitor::CreationStep() {
  if (m_nCreationMode == 0) ::PostMessage(m_hWnd, WM_PREVIEW_MONITOR_CREATE_MODE, 0, 0);
  else if (m_nCreationMode == 1) CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
}

// The configured kind is resolved to the program's output type at the time of the call, so a
// fallback made earlier is honoured. Without a window the client rectangle stays empty. `creation`
// may be null and is cleared only on success.
HRESULT CPreviewMonitor::GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) {
  if (!params) return E_POINTER;
  if (kind == VIDEOMODE_KIND_CONFIGURED) kind = GetVideoOutputType();
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  const HRESULT r =
      BuildVideoModeParams(params, m_hWnd, &client, kind, shell::GetActiveProjekt(), 0, VIDEOMODE_USAGE_PLAYBACK);
  if (r >= 0 && creation) *creation = VideoModeCreationData{};  // monitors pass no graph
  return r;
}

// Null while the mode is being released, so a caller must test the slot first and then the mode in
// it.
IJxVideoMode** CPreviewMonitor::GetVideoModeSlot() {
  VideoModeLockHold hold(m_pLock);
  return m_bReleasing ? nullptr : &m_pVideoMode;
}

// Fails only when a mode is already there. Otherwise the result is S_OK whichever attempt worked,
// even if neither did; PeekVideoMode tells whether there is a mode.
HRESULT CPreviewMonitor::CreateVideoMode(LONG kind) {
  if (m_pVideoMode) return E_FAIL;
  if (CJxVideoModeOwner::CreateVideoMode(kind) < 0) {
    // The standard mode in its place; without even that, no output at all.
    ReleaseVideoMode();
    if (CJxVideoModeOwner::CreateVideoMode(VIDEOMODE_KIND_VFW) >= 0) {
      // The output type belongs to the program, not to this monitor, so later requests for the
      // configured kind start from the standard mode too.
      SetVideoOutputType(VIDEOMODE_KIND_VFW);
    } else {
      SetVideoOutputType(-1);
      TraceLog("%s(%ld) ERROR: Cannot create standard video mode!\n", kFile, static_cast<long>(__LINE__));
    }
  }
  if (m_hWnd) ::PostMessage(m_hWnd, WM_PREVIEW_MONITOR_REPAINT_LATER, 0, 0);
  // The engine renders the next monitor frame anew.
  if (SampleBase) SampleBase->sb_MonitorChanged = 1;
  return S_OK;
}

// `dc` may be null: the mode is then asked to repaint, but nothing is drawn here.
bool CPreviewMonitor::PaintMonitor(HDC dc) {
  IJxVideoMode** slot = GetVideoModeSlot();
  IJxVideoMode* mode = slot ? *slot : nullptr;
  if (!mode) {
    if (dc) {
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      // A capture preview attached to the window draws over the black.
      PresentVideoWindow(m_hWnd, dc);
    }
    return false;
  }
  // Only S_OK counts as repainted; another success code such as S_FALSE gives false.
  const bool repainted = mode->Command(3) == S_OK;
  if (dc) PresentVideoWindow(m_hWnd, dc);
  return repainted;
}

HRESULT CPreviewMonitor::SendCommand8() {
  if (!m_pVideoMode) {
    if (m_hWnd)
      if (HDC dc = ::GetDC(m_hWnd)) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ::ReleaseDC(m_hWnd, dc);
      }
    return 0;
  }
  return m_pVideoMode->Command(8);
}

// The area the monitor uncovered is repainted on the parent and its other
// children, never the monitor's own new place.
void CPreviewMonitor::OnMove() {
  RECT now;
  ::GetWindowRect(m_hWnd, &now);
  HWND parent = ::GetParent(m_hWnd);
  if (parent && m_rcWindow.right > m_rcWindow.left && m_rcWindow.bottom > m_rcWindow.top) {
    RECT area = now;
    // Growing the new place by the distance moved makes it reach back over the old one. With the
    // size unchanged, a move from left 100 to 130 at width 200 gives 130..330, grown by 30 to
    // 100..360, which covers the old 100..300.
    InflateRect(&area, std::abs(m_rcWindow.left - now.left), std::abs(m_rcWindow.top - now.top));
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    RECT onParent{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ::InvalidateRect(parent, &onParent, TRUE);
    // Over the monitor's own place only the monitor paints.
    POINT own[2] = {{now.left, now.top}, {now.right, now.bottom}};
    ::ScreenToClient(parent, &own[0]);
    ::ScreenToClient(parent, &own[1]);
    RECT ownRect{own[0].x, own[0].y, own[1].x, own[1].y};
    ::ValidateRect(parent, &ownRect);
    // The parent's other windows under the area repaint their part of it.
    struct Siblings {
      HWND monitor;
      // Kept in screen coordinates because each child converts its overlap to its own client area.
      RECT area;  // screen coordinates
    } siblings{m_hWnd, area};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
          const auto* s = reinterpret_cast<const Siblings*>(data);
          // EnumChildWindows also visits grandchildren, so the monitor's own children have to be
          // left out as well. TRUE continues the enumeration.
          if (child == s->monitor || ::IsChild(s->monitor, child)) return TRUE;
          RECT at, overlap;
          ::GetWindowRect(child, &at);
          if (!IntersectRect(&overlap, &at, &s->area)) return TRUE;
          POINT corners[2] = {{overlap.left, overlap.top}, {overlap.right, overlap.bottom}};
          ::ScreenToClient(child, &corners[0]);
          ::ScreenToClient(child, &corners[1]);
          const RECT onChild{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
          ::InvalidateRect(child, &onChild, TRUE);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&siblings));
  }
  // The next move is measured from here, so this comes after the old place has been used.
  m_rcWindow = now;
  ApplyWindowParams();
}

// While the monitor was hidden, a repaint of its mode parked the renderer's
// video window on the mode's temporary owner; the frames a playback hands
// over without an owner check would go there, out of sight, until the mode
// repaints itself again, which it does not while a playback runs.
void CPreviewMonitor::TakeBackVideoWindow() {
  IJxVideoMode** slot = GetVideoModeSlot();
  IJxVideoMode* mode = slot ? *slot : nullptr;
  IJxDShowVideoMode* dshow = nullptr;
  if (!mode || mode->QueryInterface(IID_IJxDShowVideoMode, reinterpret_cast<void**>(&dshow)) < 0 || !dshow) return;
  dshow->CheckVideoWindowOwner(3);
  dshow->Release();
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CPreviewMonitor::ForwardMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts keep the sign: with the mouse captured, a point left of the window arrives as 0xFFFB
  // and must become -5, not 65531.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  ::ClientToScreen(m_hWnd, &p);
  ::ScreenToClient(parent, &p);
  ::SendMessage(parent, message, wParam, MAKELPARAM(p.x, p.y));
}

LRESULT CPreviewMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      if (r != -1) {
        ::GetWindowRect(m_hWnd, &m_rcWindow);
        CreationStep();
      }
      return r;
    }
    case WM_DESTROY:
      ::KillTimer(m_hWnd, kPreviewMonitorRepaintTimer);
      Deactivate();
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // With nothing to update, the mode is not asked to repaint.
      if (!::GetUpdateRect(m_hWnd, nullptr, FALSE)) return 0;
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      PaintMonitor(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_MOVE: {
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      OnMove();
      return r;
    }
    case WM_SIZE: {
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      ApplyWindowParams();
      return r;
    }
    case WM_WINDOWPOSCHANGED: {
      // The default handling comes first because it sends WM_MOVE and WM_SIZE, so the mode has
      // followed the window before its video window is taken back.
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      const auto* place = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (place && (place->flags & SWP_SHOWWINDOW)) TakeBackVideoWindow();
      return r;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK: ForwardMouse(message, wParam, lParam); return 0;
    case WM_PREVIEW_MONITOR_CREATE_MODE: CreateVideoMode(VIDEOMODE_KIND_CONFIGURED); return 1;
    // Setting a timer that is already running restarts it, so several modes made within 600 ms
    // lead to one repaint. The timer is killed when it fires.
    case WM_PREVIEW_MONITOR_REPAINT_LATER:
      ::SetTimer(m_hWnd, kPreviewMonitorRepaintTimer, kRepaintDelayMs, nullptr);
      return 1;
    case WM_TIMER:
      if (wParam == kPreviewMonitorRepaintTimer) {
        ::KillTimer(m_hWnd, kPreviewMonitorRepaintTimer);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return 0;
      }
      break;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
