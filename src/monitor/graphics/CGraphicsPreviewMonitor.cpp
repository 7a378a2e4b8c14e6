#include "monitor/graphics/CGraphicsPreviewMonitor.h"

#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/ObjectSection.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/User.h"

namespace {
constexpr const char* kFile = "Graphics";
}

CGraphicsPreviewMonitor::CGraphicsPreviewMonitor() : CTrackerPreviewMonitor(NotActivated{}) {
  // The main monitor makes the mode itself once the window is in place.
  SetCreationMode(2);
}

CGraphicsPreviewMonitor::~CGraphicsPreviewMonitor() {
  Deactivate();
  ReleaseVideoMode();
  if (m_hWnd) DestroyWindow();
}

CTrackerOwnerBase* GetMainMonitorTrackerOwner(int index) {
  CGraphics* monitor = GetVideoMonitor();
  if (!monitor || index != 0) return nullptr;
  return monitor->GetPreviewWindow();
}

bool CGraphicsPreviewMonitor::CreateInPlaceOf(CWnd* parent, int placeholderId, const RECT& rect) {
  if (!parent) return false;
  RECT place = rect;
  if (CWnd* placeholder = parent->GetDlgItem(placeholderId)) {
    placeholder->GetWindowRect(&place);
    parent->ScreenToClient(&place);
    placeholder->DestroyWindow();
  }
  return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.left,
                  place.top, place.right - place.left, place.bottom - place.top, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(placeholderId))) != FALSE;
}

HRESULT CGraphicsPreviewMonitor::GetVideoModeParams(VideoModeParams* params, VideoModeCreationData*, LONG kind) {
  if (!params) return E_POINTER;
  if (kind == VIDEOMODE_KIND_CONFIGURED) kind = ConfiguredKind();
  if (kind < 0) return E_FAIL;
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  return BuildVideoModeParams(params, m_hWnd, &client, kind, shell::GetActiveProjekt(), 0, VIDEOMODE_USAGE_PLAYBACK);
}

// The program's output type; in the maximised main monitor the full-screen
// kind instead, when one is set and the output type is one of the two
// drawing kinds (standard or blit).
LONG CGraphicsPreviewMonitor::ConfiguredKind() const {
  const LONG kind = GetVideoOutputType();
  const auto* graphics = dynamic_cast<const CGraphics*>(CWnd::FromHandlePermanent(m_hWnd ? ::GetParent(m_hWnd) : nullptr));
  if (graphics && graphics->IsMaximized() && ProgramSettings.VideoOptimizationModeFullscreen != -1 &&
      (kind == VIDEOMODE_KIND_VFW || kind == VIDEOMODE_KIND_DDRAW_BLIT))
    return ProgramSettings.VideoOptimizationModeFullscreen;
  return kind;
}


// A mode that cannot be made falls back to the standard mode; when even that
// fails there is no video output type any more.
HRESULT CGraphicsPreviewMonitor::CreateVideoMode(LONG kind) {
  if (PeekVideoMode()) return E_FAIL;
  HRESULT r = CJxVideoModeOwner::CreateVideoMode(kind);
  if (r < 0 && kind != VIDEOMODE_KIND_VFW) {
    ReleaseVideoMode();
    r = CJxVideoModeOwner::CreateVideoMode(VIDEOMODE_KIND_VFW);
    if (r >= 0) {
      SetVideoOutputType(VIDEOMODE_KIND_VFW);
    } else {
      SetVideoOutputType(-1);
      TraceLog("%s(%ld) ERROR: Cannot create standard video mode!\n", kFile, static_cast<long>(__LINE__));
    }
  }
  return r;
}

HRESULT CGraphicsPreviewMonitor::SendCommand8() {
  if (CJxVideoModeOwner::SendCommand8() >= 0) return S_OK;
  if (m_hWnd) {
    if (HDC dc = ::GetDC(m_hWnd)) {
      PaintBlack(dc);
      ::ReleaseDC(m_hWnd, dc);
    }
  }
  return S_OK;
}

void CGraphicsPreviewMonitor::MoveToVideoRect(const RECT& rect) {
  if (!m_hWnd) return;
  MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  ApplyWindowParams();
}

void CGraphicsPreviewMonitor::PaintBlack(HDC dc, const RECT* except) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT inner{};
  if (!except || !::IntersectRect(&inner, &client, except)) {
    FillRect(dc, &client, black);
    return;
  }
  // The bands above, below, left and right of the picture.
  const RECT bands[] = {{client.left, client.top, client.right, inner.top},
                        {client.left, inner.bottom, client.right, client.bottom},
                        {client.left, inner.top, inner.left, inner.bottom},
                        {inner.right, inner.top, client.right, inner.bottom}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
}

LRESULT CGraphicsPreviewMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      // The picture's area is left to the picture: painting it black first
      // would fill every pixel of it once more for each frame.
      RECT picture;
      PaintBlack(dc, VideoWindowCoveredArea(m_hWnd, &picture) ? &picture : nullptr);
      PresentVideoWindow(m_hWnd, dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_SIZE:
      ApplyWindowParams();
      OnSized(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_MOVE: ApplyWindowParams(); break;
    case WM_MOUSEMOVE: {
      // The monitor shows the cursor of its selection mode.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &p, 1);
      ::SendMessage(::GetParent(m_hWnd), message, wParam, MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_SETCURSOR:
      // While a selection is asked for, the cursor the monitor set stays.
      if (GetMonitorSelectionMode() != MONITOR_SELECT_NONE) return TRUE;
      break;
    case WM_LBUTTONDOWN:
      // The press draws the selection; the monitor does not hear it.
      if (!IsPickMode())
        OnLeftButtonDown(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP:
      if (IsPickMode()) {
        PickPoint(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      // The monitor handles the clicks on its picture.
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &p, 1);
      ::SendMessage(::GetParent(m_hWnd), message, wParam, MAKELPARAM(p.x, p.y));
      return 0;
    }
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
