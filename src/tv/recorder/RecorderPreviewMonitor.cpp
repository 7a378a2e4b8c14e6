/*
 * Decides whose video mode the recorder's picture window works with. While MayOwnMode holds,
 * creating, releasing and applying go to the base monitor; in the analog states GetVideoModeSlot
 * hands out the capture controller's mode instead, and PaintMonitor draws through whichever it
 * gets. The capture side is looked up again on each call, from the parent window to the recorder,
 * its device and the device's mode holder, so null at any of these stages is a normal answer.
 * ShowCaptureMode and DetachCaptureModeWindow move the capture renderer's window into and out of
 * this one.
 */
#include "tv/recorder/RecorderPreviewMonitor.h"

#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/CJxVideoModeBase.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/gdi/Gdi.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/User.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"
#include "video/engine/VideoModeGraph.h"

namespace {
// The stretch setting's modes: 1 removes the border distortions, 2 forces 16:9.
constexpr int32_t kStretchBorders = 1;
constexpr int32_t kStretch16By9 = 2;
// Taken off at the top and again at the bottom, so eight lines go in all.
constexpr LONG kBorderLines = 4;
// What the monitor asks of the capture controller's mode, and the flag it
// sets there before a timeshift's mode of its own is made.
constexpr DWORD kCaptureModeFields = VMP_KIND | VMP_USAGE | VMP_PROPERTY_FLAGS;
constexpr DWORD kCaptureModeBesideTimeshift = 0x200000;

// A repaint of the monitor's mode shows the frame the recorder handed over
// last (black before the first).
BITMAPINFOHEADER* LastHandedOverFrame(IJxVideoMode* mode, LONG, LONG, LONG, DWORD) {
  CVMGraphicBuffers* kept = nullptr;
  if (!mode || mode->QueryInterface(IID_CVMGraphicBuffers, reinterpret_cast<void**>(&kept)) < 0 || !kept)
    return nullptr;
  // The mode's own pointer is passed on without a copy, so the frame must stay in place while a
  // repaint uses it.
  return kept->m_pLastFrame;
}
}  // namespace

// Goes from the mode to its DirectShow interface, then to the renderer filter and its video
// window; failure at any stage gives null. The caller has to release the result, which is why the
// callers here attach it to a JxComPtr.
IVideoWindow* CaptureModeVideoWindow(IJxVideoMode* mode) {
  JxComPtr<IJxDShowVideoMode> dshow;
  JxComPtr<IBaseFilter> renderer;
  IVideoWindow* window = nullptr;
  if (!mode || FAILED(mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid())) || !dshow ||
      FAILED(dshow->GetRendererFilter(renderer.Receive())) || !renderer ||
      FAILED(renderer->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&window))))
    return nullptr;
  return window;
}

void DetachCaptureModeWindow(IJxVideoMode* mode) {
  JxComPtr<IVideoWindow> video;
  // Attach takes over the reference already counted; an ordinary assignment could add a second
  // one.
  video.Attach(CaptureModeVideoWindow(mode));
  if (!video) return;
  // Hidden before the owner is taken away, because a video window without an owner becomes a
  // top-level window and would flash up on the desktop. Clearing the drain ends the forwarding of
  // mouse and keyboard messages.
  video->put_Visible(OAFALSE);
  video->put_MessageDrain(0);
  video->put_Owner(0);
}

// Asks for the recorder's state in general and not through the parent window, so it also works
// while the monitor has no window.
bool CRecorderPreviewMonitor::MayOwnMode() { return vrec::IsRecorderPreviewing() || vrec::IsRecorderInDigitalState(); }

CRecorder* CRecorderPreviewMonitor::Recorder() const {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  // FromHandlePermanent finds a window object that already exists and makes no temporary one; the
  // cast then turns a parent of another class into null.
  return parent ? dynamic_cast<CRecorder*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

// Returns the holder's address, not the mode. Callers test both, since the holder can exist while
// it is empty.
IJxVideoMode** CRecorderPreviewMonitor::CaptureModeSlot() const {
  const CRecorder* recorder = Recorder();
  IRecorderCapture* device = recorder ? recorder->Capture() : nullptr;
  return device ? device->VideoModeHolder() : nullptr;
}

// Also serves as a query: on success params holds the mode's kind, usage and flags, which
// CreateVideoMode changes and writes back. The contents count only when the result is true.
bool CRecorderPreviewMonitor::CaptureModeIsOverlay(VideoModeParams* params) const {
  IJxVideoMode** slot = CaptureModeSlot();
  IJxVideoMode* mode = slot ? *slot : nullptr;
  if (!mode || !params) return false;
  *params = VideoModeParams{};
  params->cbSize = VIDEOMODE_PARAMS_SIZE;
  params->dwMask = kCaptureModeFields;
  return mode->GetParams(params) >= 0 && params->nKind == VIDEOMODE_KIND_OVERLAY_MIXER &&
         params->nUsage == VIDEOMODE_USAGE_CAPTURE;
}

bool CRecorderPreviewMonitor::CaptureModeTakesVideoPort() const {
  IJxVideoMode** slot = CaptureModeSlot();
  IJxVideoMode* mode = slot ? *slot : nullptr;
  JxComPtr<IPin> input;
  if (!mode || FindRendererInputPin(mode, input.Receive(), FALSE) != 0 || !input) return false;
  AM_MEDIA_TYPE type{};
  // Fails for a pin that is not connected, which then counts as "no video port".
  if (FAILED(input->ConnectionMediaType(&type))) return false;
  const bool port = IsEqualGUID(type.subtype, MEDIASUBTYPE_VPVideo) != FALSE;
  // ConnectionMediaType allocates the format block for the caller, so it must be freed, and only
  // after the subtype has been compared.
  FreeMediaType(type);
  return port;
}

HRESULT CRecorderPreviewMonitor::CreateVideoMode(LONG kind) {
  if (!MayOwnMode()) return E_FAIL;
  // A timeshift's picture beside the capture's overlay: the capture's mode
  // is told before the monitor makes its own.
  const CRecorder* recorder = Recorder();
  VideoModeParams capture{};
  // The structure still carries the mask of the query, so SetParams writes back the same three
  // fields with just the one flag added.
  if (recorder && recorder->GetRecorderState() == RECSTATE_TIMESHIFT && CaptureModeIsOverlay(&capture)) {
    capture.dwPropertyFlags |= kCaptureModeBesideTimeshift;
    if (IJxVideoMode** slot = CaptureModeSlot(); slot && *slot) (*slot)->SetParams(&capture);
  }
  return CPreviewMonitor::CreateVideoMode(kind);
}

HRESULT CRecorderPreviewMonitor::ReleaseVideoMode() {
  // Outside the owning states the call fails and releases nothing, so it has to come while the
  // recorder is still in one of them.
  if (!MayOwnMode()) return E_FAIL;
  return CPreviewMonitor::ReleaseVideoMode();
}

HRESULT CRecorderPreviewMonitor::ApplyWindowParams() {
  if (!MayOwnMode()) return E_FAIL;
  return CPreviewMonitor::ApplyWindowParams();
}

HRESULT CRecorderPreviewMonitor::GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation,
                                                    LONG kind) {
  // params is required, creation is optional.
  if (!params) return E_POINTER;
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  const CRecorder* recorder = Recorder();
  // Needed as the output of the overlay test; its contents are not used further. The video port
  // case overrides even a kind the caller asked for, while the setting is read just for
  // VIDEOMODE_KIND_CONFIGURED.
  VideoModeParams capture{};
  // Beside a capture overlay fed by the video port, a timeshift shows in
  // the standard mode.
  if (recorder && recorder->GetRecorderState() == RECSTATE_TIMESHIFT && CaptureModeIsOverlay(&capture) &&
      CaptureModeTakesVideoPort())
    kind = VIDEOMODE_KIND_VFW;
  else if (kind == VIDEOMODE_KIND_CONFIGURED)
    kind = ProgramSettings.VideoOptimizationModeCapture;
  const bool switching = recorder && recorder->IsSwitchingVideoMode();
  const HRESULT r = BuildVideoModeParams(params, m_hWnd, &client, kind, shell::GetActiveProjekt(), 0,
                                         switching ? VIDEOMODE_USAGE_PLAYBACK : VIDEOMODE_USAGE_CAPTURE);
  // Cleared before the result is tested, so the caller gets a defined structure on failure too.
  if (creation) *creation = VideoModeCreationData{};
  if (r < 0) return r;
  params->pfnGetFrame = LastHandedOverFrame;
  if (switching) {
    // While the mode is made again its picture is the whole frame, without
    // deinterlacing.
    params->guidDeinterlaceMode = GUID_NULL;
    return r;
  }
  // A reference into params: the changes below go straight to the caller.
  RECT& crop = params->rcSourceCrop;
  if (ProgramSettings.VidRecStretchFlags == kStretch16By9) {
    // An eighth off each end leaves three quarters of the height, which turns a 4:3 picture into
    // 16:9. With 576 lines, cut is 72, the crop runs from 72 to 504 and 432 lines remain.
    const LONG cut = (crop.bottom - crop.top) / 8;
    crop.top += cut;
    crop.bottom -= cut;
    params->dAspectRatio = 16.0 / 9.0;
  } else if (ProgramSettings.VidRecStretchFlags == kStretchBorders) {
    // With 576 lines the crop runs from 4 to 572. The aspect ratio is left as it was built.
    crop.top += kBorderLines;
    crop.bottom -= kBorderLines;
  }
  return r;
}

IJxVideoMode** CRecorderPreviewMonitor::GetVideoModeSlot() {
  // The own slot is handed out under the lock by the monitor itself.
  if (MayOwnMode()) return CPreviewMonitor::GetVideoModeSlot();
  // Held until the return, so the state check and the lookup of the holder happen under one lock.
  VideoModeLockHold hold(m_pLock);
  const CRecorder* recorder = Recorder();
  // Without a recorder the state counts as off, and no mode is handed out.
  const int32_t state = recorder ? recorder->GetRecorderState() : RECSTATE_OFF;
  if (state == RECSTATE_ANALOG_LIVE || state == RECSTATE_ANALOG_RECORD) return CaptureModeSlot();
  return nullptr;
}

// True when the mode reported a successful repaint, whatever was drawn into dc afterwards. Without
// a dc the mode is still told to repaint.
bool CRecorderPreviewMonitor::PaintMonitor(HDC dc) {
  IJxVideoMode** slot = GetVideoModeSlot();
  if (IJxVideoMode* mode = slot ? *slot : nullptr) {
    const bool repainted = mode->Command(3) == S_OK;
    if (dc && m_hWnd) {
      PresentVideoWindow(m_hWnd, dc);
      // The recorder's state and times over the picture.
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      if (CRecorder* recorder = Recorder()) recorder->PaintPictureText(dc, client);
    }
    return repainted;
  }
  if (dc && m_hWnd) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The class value may be a system colour index plus one instead of a brush; FillRect accepts
    // both. A class without a background gives null, and black is used.
    auto brush = reinterpret_cast<HBRUSH>(::GetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND));
    FillRect(dc, &client, brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  return false;
}

// Can be called repeatedly: a renderer that already fills this window is left alone.
bool CRecorderPreviewMonitor::ShowCaptureMode(bool on) {
  IJxVideoMode** slot = CaptureModeSlot();
  IJxVideoMode* mode = slot ? *slot : nullptr;
  JxComPtr<IVideoWindow> video;
  video.Attach(CaptureModeVideoWindow(mode));
  if (!video || !m_hWnd) return false;
  OAHWND owner = 0;
  video->get_Owner(&owner);
  const bool here = reinterpret_cast<HWND>(owner) == m_hWnd;
  if (!on) {
    // Detached only if it draws here, so a renderer that belongs to another window keeps its
    // place.
    if (here) DetachCaptureModeWindow(mode);
    return false;
  }
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  LONG left = 0, top = 0, width = 0, height = 0;
  video->GetWindowPosition(&left, &top, &width, &height);
  LONG visible = OAFALSE;
  video->get_Visible(&visible);
  if (here && visible != OAFALSE && left == client.left && top == client.top && width == client.right - client.left &&
      height == client.bottom - client.top)
    return true;
  // Through the mode, so that its parameters name the window it draws in.
  VideoModeParams place{};
  place.cbSize = VIDEOMODE_PARAMS_SIZE;
  // The mask limits the change to window and target rectangle; the mode's other parameters stay as
  // they are.
  place.dwMask = VMP_WINDOW | VMP_DEST;
  place.hWnd = m_hWnd;
  place.rcDest = client;
  mode->SetParams(&place);
  // Shown after the mode has been given its window, so that the picture does not appear in its old
  // place first.
  video->put_Visible(OATRUE);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  // The results of the calls above are not tested; asking the renderer again for its owner tells
  // whether the move worked.
  owner = 0;
  video->get_Owner(&owner);
  return reinterpret_cast<HWND>(owner) == m_hWnd;
}

// The recorder's bars and dialogs stay above the picture.
void CRecorderPreviewMonitor::KeepAtBottom() {
  if (!m_hWnd) return;
  // Without this style the picture would paint over the bars and dialogs that overlap it, even
  // from the bottom of the order.
  if (!(::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CLIPSIBLINGS)) ModifyStyle(0, WS_CLIPSIBLINGS);
  ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Needed besides WM_CREATE: when the monitor is attached to an existing window, that message is
// long past.
void CRecorderPreviewMonitor::PreSubclassWindow() {
  CPreviewMonitor::PreSubclassWindow();
  KeepAtBottom();
}

LRESULT CRecorderPreviewMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PREVIEW_MONITOR_CREATE_MODE:
      // The recorder makes the monitor's mode itself when its state needs one.
      return 1;
    case WM_CREATE: {
      const LRESULT r = CPreviewMonitor::WindowProc(message, wParam, lParam);
      // A result of -1 refuses the creation and the window is about to be destroyed, so its place
      // is not touched.
      if (r != -1) KeepAtBottom();
      return r;
    }
    default: return CPreviewMonitor::WindowProc(message, wParam, lParam);
  }
}
