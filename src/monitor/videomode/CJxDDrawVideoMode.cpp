/*
 * Implements the video modes that draw into a CDirectDrawWindow, with a shared base and a blit and
 * an overlay variant. Initialize builds the window from the stored parameters, ApplyParams moves
 * or rebuilds it, and PrepareFormat adapts it to a frame's size and aspect ratio. Live modes
 * register in one set, and a timer that runs while the set is not empty passes their own
 * parameters back to them, so that their output follows the host window on the screen. The
 * variants differ in surface type, readiness test and handling of aspect changes.
 */
#include "monitor/videomode/CJxDDrawVideoMode.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <set>

#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/CJxVfWVideoMode.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/ui/User.h"

namespace {

std::set<CJxDDrawVideoModeBase*>& Modes() {
  static std::set<CJxDDrawVideoModeBase*> modes;
  return modes;
}
UINT_PTR g_timer = 0;

void FollowTimer(HWND, UINT, UINT_PTR, DWORD) { FollowDirectDrawWindows(); }

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

size_t CountDirectDrawVideoModes() { return Modes().size(); }
bool IsDirectDrawFollowTimerRunning() { return g_timer != 0; }

void FollowDirectDrawWindows() {
  // Loops over a copy, because a mode registering during SetParams would otherwise change the set
  // under the loop.
  std::set<CJxDDrawVideoModeBase*> modes = Modes();
  for (CJxDDrawVideoModeBase* mode : modes) {
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_DEST | VMP_WINDOW;
    // The values read are written back unchanged. An equal size counts as a move in ApplyParams,
    // which then looks up the host window's current screen position.
    if (mode->GetParams(&p) >= 0) mode->SetParams(&p);
  }
}

CJxDDrawVideoModeBase::CJxDDrawVideoModeBase() {
  // Tested before the insert, so only the first mode starts the timer, which fires every 500 ms.
  // With a null window the ticks arrive in this thread's message queue and need its message loop.
  if (Modes().empty()) g_timer = SetTimer(nullptr, 0, 500, FollowTimer);
  Modes().insert(this);
}

CJxDDrawVideoModeBase::~CJxDDrawVideoModeBase() {
  // Erased before the test, so the last mode to go finds the set empty and stops the timer.
  Modes().erase(this);
  if (Modes().empty() && g_timer) {
    KillTimer(nullptr, g_timer);
    g_timer = 0;
  }
  delete m_pWindow;
}

HRESULT CJxDDrawVideoModeBase::Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) {
  // Holds the lock passed in, not m_pLock as the other methods do, because the base call that
  // receives it has not run yet.
  VideoModeLockHold hold(lock);
  HRESULT r = CJxVideoModeBase::Initialize(params, reserved, lock);
  if (r < 0) return r;
  delete m_pWindow;
  m_pWindow = new (std::nothrow) CDirectDrawWindow();
  if (!m_pWindow) return E_OUTOFMEMORY;
  // Surfaces take the source size, not the destination's: a source of (0, 0, 720, 576) gives 720
  // by 576.
  const SIZE render{Width(m_Params.rcSource), Height(m_Params.rcSource)};
  const LONG created = m_pWindow->Create(SurfaceType(), m_Params.hWnd, render);
  // The window object stays after a failed Create, so a non-null m_pWindow does not prove a usable
  // output; IsOutputReady asks IsCreated as well.
  if (created < 0) return created;
  if (Width(m_Params.rcDest) > 0 && Height(m_Params.rcDest) > 0) m_pWindow->SetDestination(m_Params.rcDest);
  m_pWindow->SetAspectRatio(m_Params.dAspectRatio, (m_Params.dwPropertyFlags & VIDEOMODE_KEEP_ASPECT) != 0);
  Blank();
  return created;
}

HRESULT CJxDDrawVideoModeBase::Close(DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  // Only bit 0x8 has an effect here. The callers in this class pass 31, which is 16+8+4+2+1 and so
  // contains it.
  if ((flags & 0x8) && m_pWindow) {
    delete m_pWindow;
    m_pWindow = nullptr;
  }
  return S_OK;
}

// The bits are independent and handled in the order 0x2, 0x4, 0x8, 0x1: code 0x9 blanks first and
// then refreshes. The answer is E_NOTIMPL whichever bits were handled.
HRESULT CJxDDrawVideoModeBase::Command(DWORD code) {
  VideoModeLockHold hold(m_pLock);
  const bool overlay = m_pWindow && IsOverlaySurfaceType(m_pWindow->GetType());
  if ((code & 0x2) && overlay) {
    m_pWindow->ShowOverlay();
    m_pWindow->PresentOrInvalidate(nullptr);
  }
  if ((code & 0x4) && overlay) m_pWindow->ForgetOverlayShown();
  if (code & 0x8) Blank();
  if ((code & 0x1) && !IsRefreshDisabled()) Refresh(code);
  return E_NOTIMPL;
}

HRESULT CJxDDrawVideoModeBase::ApplyParams(const VideoModeParams* params) {
  if (!(params->dwMask & VMP_DEST) || !m_Params.hWnd) return S_OK;
  // Compares sizes, not positions: (0, 0, 640, 480) to (10, 20, 650, 500) is 640 by 480 both times
  // and counts as a move.
  if (Width(params->rcDest) == Width(m_Params.rcDest) && Height(params->rcDest) == Height(m_Params.rcDest)) {
    // A move keeps the surfaces; the window notices a move onto another
    // display itself and makes them again there.
    if (m_pWindow) {
      m_pWindow->SetDestination(params->rcDest);
      POINT origin{0, 0};
      // The host window can move on the screen while rcDest stays the same, so the position is
      // asked for anew each time.
      ClientToScreen(m_Params.hWnd, &origin);
      m_pWindow->MoveTo(origin.x, origin.y);
    }
    return S_OK;
  }
  // A new size rebuilds the output with the parameters still stored; the
  // new destination is stored by SetParams afterwards.
  Close(31);
  VideoModeParams rebuilt = m_Params;
  rebuilt.rcDest = params->rcDest;
  Initialize(&rebuilt, 0, m_pLock);
  return S_OK;
}

// Paints the frame as it comes, without the RGB adaptation that PaintVideo does first.
HRESULT CJxDDrawVideoModeBase::SendFrame(BITMAPINFOHEADER* frame, double, DWORD) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  if (!m_pWindow) return E_FAIL;
  return m_pWindow->PaintFrame(frame);
}

HRESULT CJxDDrawVideoModeBase::PaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  AdaptToRgbFrame(frame, aspect);
  return HandlerPaintVideo(frame, aspect, flags);
}

// Returns S_OK when the output already fits and 1 when it was changed, both success codes. If a
// change is needed but bit 0x1 of flags is not set, it returns E_FAIL and leaves the output alone.
HRESULT CJxDDrawVideoModeBase::PrepareFormat(const BITMAPINFOHEADER* frame, double aspect, DWORD flags) {
  VideoModeLockHold hold(m_pLock);
  if (!frame) return E_POINTER;
  if (CheckBitmapSize(&m_Params, frame, aspect) >= 0) {
    if (CheckAspectRatio(&m_Params, aspect) >= 0) return S_OK;
    if (!(flags & 0x1)) return E_FAIL;
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_ASPECT;
    p.dAspectRatio = aspect;
    SetParams(&p);
    return 1;
  }
  if (!(flags & 0x1)) return E_FAIL;
  // Close and Initialize take m_pLock again while it is held here, so the lock must allow nested
  // holds by one thread.
  Close(31);
  AdaptToFrame(frame, aspect, &m_Params);
  Initialize(&m_Params, 0, m_pLock);
  return 1;
}

HRESULT CJxDDrawBlitVideoMode::GetCapabilities(VideoModeCapabilities* caps) {
  return AnswerRgbCapabilities(caps, GetVideoModeKindCaps(VIDEOMODE_KIND_DDRAW_BLIT));
}

int CJxDDrawBlitVideoMode::SurfaceType() const {
  // Read when Initialize creates the window, so a changed setting takes effect only at the next
  // Initialize.
  return ProgramSettings.VideoOutput == 1 ? DDW_TYPE_PRIMARY : DDW_TYPE_OFFSCREEN;
}

bool CJxDDrawBlitVideoMode::IsOutputReady() {
  return m_pWindow && m_pWindow->IsCreated() && !IsOverlaySurfaceType(m_pWindow->GetType());
}

HRESULT CJxDDrawOverlayVideoMode::GetCapabilities(VideoModeCapabilities* caps) {
  return AnswerRgbCapabilities(caps, GetVideoModeKindCaps(VIDEOMODE_KIND_DDRAW_OVERLAY));
}

bool CJxDDrawOverlayVideoMode::IsOutputReady() {
  return m_pWindow && m_pWindow->IsCreated() && IsOverlaySurfaceType(m_pWindow->GetType());
}

HRESULT CJxDDrawOverlayVideoMode::ApplyParams(const VideoModeParams* params) {
  // Has to come first: a new size makes a new window with the old aspect ratio, and the code below
  // then gives that window the new one.
  CJxDDrawVideoModeBase::ApplyParams(params);
  if (params->dwMask & VMP_ASPECT) {
    // Flags count only if the mask marks them; otherwise the stored ones are used and the XOR
    // below finds no change.
    const DWORD flags = (params->dwMask & VMP_PROPERTY_FLAGS) ? params->dwPropertyFlags : m_Params.dwPropertyFlags;
    const bool keepChanged = ((flags ^ m_Params.dwPropertyFlags) & VIDEOMODE_KEEP_ASPECT) != 0;
    if (params->dAspectRatio != m_Params.dAspectRatio || keepChanged) {
      m_Params.dAspectRatio = params->dAspectRatio;
      m_Params.dwPropertyFlags = flags;
      if (m_pWindow) m_pWindow->SetAspectRatio(params->dAspectRatio, (flags & VIDEOMODE_KEEP_ASPECT) != 0);
    }
  }
  return S_OK;
}
