#include "tv/recorder/RecorderPreviewMonitor.h"

#include "core/settings/ProgramSettings.h"
#include "model/records/ShellServices.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "tv/recorder/VideoRecorder.h"

namespace {
// The stretch setting's modes: 1 removes the border distortions, 2 forces 16:9.
constexpr int32_t kStretchBorders = 1;
constexpr int32_t kStretch16By9 = 2;
constexpr LONG kBorderLines = 4;
}  // namespace

bool CRecorderPreviewMonitor::MayOwnMode() { return vrec::IsRecorderPreviewing() || vrec::IsRecorderInDigitalState(); }

CRecorder* CRecorderPreviewMonitor::Recorder() const {
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  return parent ? dynamic_cast<CRecorder*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

HRESULT CRecorderPreviewMonitor::CreateVideoMode(LONG kind) {
  if (!MayOwnMode()) return E_FAIL;
  return CPreviewMonitor::CreateVideoMode(kind);
}

HRESULT CRecorderPreviewMonitor::ReleaseVideoMode() {
  if (!MayOwnMode()) return E_FAIL;
  return CPreviewMonitor::ReleaseVideoMode();
}

HRESULT CRecorderPreviewMonitor::ApplyWindowParams() {
  if (!MayOwnMode()) return E_FAIL;
  return CPreviewMonitor::ApplyWindowParams();
}

HRESULT CRecorderPreviewMonitor::GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation,
                                                    LONG kind) {
  if (!params) return E_POINTER;
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  if (kind == VIDEOMODE_KIND_CONFIGURED) kind = ProgramSettings.VideoOptimizationModeCapture;
  const CRecorder* recorder = Recorder();
  const bool switching = recorder && recorder->IsSwitchingVideoMode();
  const HRESULT r = BuildVideoModeParams(params, m_hWnd, &client, kind, shell::GetActiveProjekt(), 0,
                                         switching ? VIDEOMODE_USAGE_PLAYBACK : VIDEOMODE_USAGE_CAPTURE);
  if (creation) *creation = VideoModeCreationData{};
  if (r < 0) return r;
  if (switching) {
    // While the mode is made again its picture is the whole frame, without
    // deinterlacing.
    params->guidDeinterlaceMode = GUID_NULL;
    return r;
  }
  RECT& crop = params->rcSourceCrop;
  if (ProgramSettings.VidRecStretchFlags == kStretch16By9) {
    const LONG cut = (crop.bottom - crop.top) / 8;
    crop.top += cut;
    crop.bottom -= cut;
    params->dAspectRatio = 16.0 / 9.0;
  } else if (ProgramSettings.VidRecStretchFlags == kStretchBorders) {
    crop.top += kBorderLines;
    crop.bottom -= kBorderLines;
  }
  return r;
}

IJxVideoMode** CRecorderPreviewMonitor::GetVideoModeSlot() {
  return MayOwnMode() ? CPreviewMonitor::GetVideoModeSlot() : nullptr;
}

bool CRecorderPreviewMonitor::PaintMonitor(HDC dc) {
  IJxVideoMode** slot = GetVideoModeSlot();
  if (IJxVideoMode* mode = slot ? *slot : nullptr) return mode->Command(3) == S_OK;
  if (dc && m_hWnd) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    auto brush = reinterpret_cast<HBRUSH>(::GetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND));
    FillRect(dc, &client, brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  return false;
}

// The recorder's bars and dialogs stay above the picture.
void CRecorderPreviewMonitor::KeepAtBottom() {
  if (!m_hWnd) return;
  if (!(::GetWindowLong(m_hWnd, GWL_STYLE) & WS_CLIPSIBLINGS)) ModifyStyle(0, WS_CLIPSIBLINGS);
  ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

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
      if (r != -1) KeepAtBottom();
      return r;
    }
    default: return CPreviewMonitor::WindowProc(message, wParam, lParam);
  }
}
