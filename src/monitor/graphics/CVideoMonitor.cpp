/*
 * Gives the monitor's video mode a callback through which it can fetch a picture when it repaints.
 * The callback goes from the mode to its window and from there to the window's player, then either
 * has the player show its position again or reuses a frame that already exists.
 */
#include "monitor/graphics/CVideoMonitor.h"

#include "monitor/graphics/CVideo.h"
#include "monitor/videomode/CJxVideoModeBase.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"

HRESULT CVideoMonitor::GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) {
  const HRESULT r = CPreviewMonitor::GetVideoModeParams(params, creation, kind);
  if (r >= 0) params->pfnGetFrame = GetVideoPreviewMonitorFrame;
  return r;
}

BITMAPINFOHEADER* GetVideoPreviewMonitorFrame(IJxVideoMode* mode, LONG width, LONG height, LONG lineWidth,
                                             DWORD code) {
  (void)width, (void)lineWidth, (void)code;
  if (!mode) return nullptr;
  IJxPlaybackVideoMode* playback = nullptr;
  if (FAILED(mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback))) || !playback)
    return nullptr;
  // The interface is asked for just to test what kind of mode this is, so the reference goes back
  // at once and the pointer is not used again.
  playback->Release();
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_WINDOW;
  if (FAILED(mode->GetParams(&params))) return nullptr;
  auto* monitor = dynamic_cast<CVideoPreviewMonitor*>(CWnd::FromHandlePermanent(params.hWnd));
  auto* handler = dynamic_cast<CVMGraphicBuffers*>(mode);
  if (!monitor || !handler) return nullptr;
  BITMAPINFOHEADER* frame = nullptr;
  CVideo* video = monitor->GetVideo();
  if (video && handler->m_bReset) {
    // The buffers were freed or resized: the player shows its last position
    // again into them.
    frame = video->ShowVideoAtPosition(video->GetShownPosition(), false, 0x60);
    handler->m_bReset = false;
  } else {
    frame = handler->m_pLastFrame;
    if (!frame && video) frame = video->GetColorBuffer();
  }
  if (!frame) return nullptr;
  // A negative biHeight marks a top-down bitmap, so both -576 and 576 match a request for 576.
  const LONG frameHeight = frame->biHeight < 0 ? -frame->biHeight : frame->biHeight;
  return frameHeight == height ? frame : nullptr;
}
