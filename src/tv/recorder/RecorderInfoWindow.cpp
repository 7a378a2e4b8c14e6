/*
 * Creates the one status window, links it with the recorder window and fills its fields from the
 * recorder's state. Opening stores the window in a file-wide pointer and, when a recorder window
 * exists, gives both windows a pointer to each other. WM_DESTROY cuts that link, and the
 * destructor clears the file-wide pointer. FillInfoWindow writes texts through SetField and ends
 * with FillRingBufferFields, whose figures come back through SetRingFigures and cause the
 * owner-drawn bar to be painted again.
 */
#include "tv/recorder/RecorderInfoWindow.h"

#include <cinttypes>
#include <cstdio>
#include <algorithm>

#include "monitor/graphics/CGraphics.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/RecorderLiveBuffer.h"
#include "tv/recorder/VideoRecorder.h"

namespace {
CVideoRecorderINFO* g_info = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(CVideoRecorderINFO, CJX_DebugDialog)

CVideoRecorderINFO::CVideoRecorderINFO() : CJX_DebugDialog(IDD_VCR_STATUS, nullptr, JX_DEBUGDIALOG_PERSIST) {}

// A window whose creation failed is deleted before g_info is set, so the test keeps it from
// clearing a pointer that is not its own.
CVideoRecorderINFO::~CVideoRecorderINFO() {
  if (g_info == this) g_info = nullptr;
}

void CVideoRecorderINFO::SetField(int id, const std::string& text) {
  HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  if (!item) return;
  // Unchanged texts are not set again: the poll fills them several times a second.
  if (Field(id) != text) ::SetWindowText(item, text.c_str());
}

std::string CVideoRecorderINFO::Field(int id) const {
  HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  if (!item) return {};
  char text[256] = {};
  ::GetWindowText(item, text, sizeof text);
  return text;
}

void CVideoRecorderINFO::SetRingFigures(const RingBufferFigures& figures) {
  // The comparison covers the stream position too, so a moving base repaints the bar even while
  // the fill stays the same.
  if (figures == m_Ring) return;
  m_Ring = figures;
  if (HWND bar = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_INFO_RING_BAR) : nullptr) ::InvalidateRect(bar, nullptr, TRUE);
}

void CVideoRecorderINFO::DrawRingBar(HDC dc, const RECT& area) const {
  HBRUSH back = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FillRect(dc, &area, back);
  ::DeleteObject(back);
  // Without valid figures the bar stays black, which is also how it looks before the first poll.
  if (!m_Ring.valid) return;
  const LONG width = area.right - area.left;
  // Maps a byte count to an x position. With the 16 MiB buffer and a bar 200 pixels wide, 4 MiB
  // gives 4 * 200 / 16 = 50 pixels from the left edge. The clamp keeps a larger count at the right
  // edge, and the product is taken in 64 bits because it can exceed 32.
  const auto at = [&](uint64_t bytes) {
    return area.left + static_cast<LONG>(std::min<uint64_t>(bytes, kLiveRingBytes) * static_cast<uint64_t>(width) /
                                         kLiveRingBytes);
  };
  RECT filled{area.left, area.top, at(m_Ring.fill), area.bottom};
  HBRUSH blue = ::CreateSolidBrush(RGB(40, 90, 220));
  ::FillRect(dc, &filled, blue);
  ::DeleteObject(blue);
  // Where the live picture's wait ends, two pixels wide.
  RECT wait{at(m_Ring.required), area.top, at(m_Ring.required) + 2, area.bottom};
  HBRUSH green = ::CreateSolidBrush(RGB(0, 200, 0));
  ::FillRect(dc, &wait, green);
  ::DeleteObject(green);
}

LRESULT CVideoRecorderINFO::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM && wParam == IDC_INFO_RING_BAR && lParam) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    DrawRingBar(item->hDC, item->rcItem);
    return TRUE;
  }
  if (message == WM_KEYDOWN) {
    if (wParam == VK_SPACE) {
      // The space key plays and stops in the active movie.
      auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
      // No active child, or a main window that is no MDI frame, leaves the space key without
      // effect, but it is still taken here.
      CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
      if (child && child->m_hWnd) ::PostMessage(child->m_hWnd, message, wParam, lParam);
      return 0;
    }
    // F4 and Escape go on to the dialog class, and Escape can so reach OnCancel. Other keys are
    // passed to the recorder window and end here, so the dialog's own key handling does not see
    // them.
    if (wParam != VK_F4 && wParam != VK_ESCAPE) {
      if (m_pRecorder && m_pRecorder->m_hWnd) ::PostMessage(m_pRecorder->m_hWnd, message, wParam, lParam);
      return 0;
    }
  }
  // The link is cut before the base class handles the message. The recorder's poll then finds no
  // info window and does not write into controls that are going away.
  if (message == WM_DESTROY && m_pRecorder) {
    m_pRecorder->SetInfoWindow(nullptr);
    m_pRecorder = nullptr;
  }
  return CJX_DebugDialog::WindowProc(message, wParam, lParam);
}

void CVideoRecorderINFO::PostNcDestroy() { delete this; }

CVideoRecorderINFO* GetRecorderInfoWindow() { return g_info; }

bool CanOpenRecorderInfoWindow() { return GetRecorderWindow() != nullptr || GetVideoMonitor() != nullptr; }

CVideoRecorderINFO* OpenRecorderInfoWindow() {
  if (!CanOpenRecorderInfoWindow()) return nullptr;
  // This can be null when just the main video monitor is there; the window then opens without a
  // link, and FillInfoWindow has nothing to fill.
  CRecorder* recorder = GetRecorderWindow();
  if (g_info) return g_info;
  auto* window = new CVideoRecorderINFO();
  // g_info is still null here, so after a failed creation the next call tries again.
  if (!window->Create(IDD_VCR_STATUS, nullptr)) {
    delete window;
    return nullptr;
  }
  g_info = window;
  window->ShowWindow(SW_SHOW);
  if (recorder) {
    window->SetRecorder(recorder);
    recorder->SetInfoWindow(window);
  }
  return window;
}

// Runs on the recorder's poll. A field without a value gets the dashes instead of being skipped,
// so no figure of an earlier state stays on show.
void CRecorder::FillInfoWindow() {
  CVideoRecorderINFO* info = m_pInfoWindow;
  if (!info || !info->m_hWnd) return;
  constexpr const char* kNone = " -- ";
  // The video output mode the picture goes through, if any.
  std::string mode = "no IMX";
  IJxVideoMode* current = nullptr;
  // The mode comes with a reference, given back in this block. Below it, current serves just as a
  // yes or no for whether a mode exists; the object itself is not used again.
  if (GetCurrentVideoMode(&current) >= 0 && current) {
    VideoModeParams params{};
    params.cbSize = VIDEOMODE_PARAMS_SIZE;
    params.dwMask = VMP_ALL;
    if (current->GetParams(&params) >= 0) mode = GetVideoModeSettingsName(params.nKind);
    current->Release();
  }
  info->SetField(IDC_INFO_VIDEO_MODE, mode);
  const int32_t state = GetRecorderState();
  char text[64];
  // The played picture: playback and timeshift, as the window renders it.
  const bool played = state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT;
  // Outside playback and timeshift the project is null, which turns all four played-picture fields
  // to dashes.
  ProjektInfo* project = played ? ActiveProject() : nullptr;
  if (project && m_LastRenderBits > 0) {
    std::snprintf(text, sizeof text, "RGB%d", m_LastRenderBits);
    info->SetField(IDC_INFO_PLAY_COLOUR, text);
    // Bytes per row, rounded up to a multiple of four as bitmap rows are. A picture 718 wide with
    // 24 bits gives (17232 + 31) / 32 * 4 = 2156, two more than the 2154 its pixels need.
    std::snprintf(text, sizeof text, "%d", (m_LastRenderWidth * m_LastRenderBits + 31) / 32 * 4);
    info->SetField(IDC_INFO_PLAY_PITCH, text);
  } else {
    info->SetField(IDC_INFO_PLAY_COLOUR, kNone);
    info->SetField(IDC_INFO_PLAY_PITCH, kNone);
  }
  info->SetField(IDC_INFO_PLAY_RENDERER, project ? (current ? "(" + mode + ")" : std::string("no IMX")) : kNone);
  if (project && project->pi_Periods > 0) {
    std::snprintf(text, sizeof text, " %d Hz", project->pi_Periods);
    info->SetField(IDC_INFO_PLAY_AUDIO, text);
  } else {
    info->SetField(IDC_INFO_PLAY_AUDIO, kNone);
  }
  // The picture of the device, as it comes.
  RecorderPicture live;
  // The state is tested first, so the device is not asked for a picture while the recorder is off,
  // plays a file or shows the tutorial.
  const bool delivers = state != RECSTATE_OFF && state != RECSTATE_PLAYBACK && state != RECSTATE_TUTORIAL &&
                        Capture() && Capture()->CurrentPicture(&live) && live.width > 0;
  if (delivers) {
    info->SetField(IDC_INFO_RECORD_COLOUR, "RGB24");
    std::snprintf(text, sizeof text, "%d", (live.width * 24 + 31) / 32 * 4);
    info->SetField(IDC_INFO_RECORD_PITCH, text);
    info->SetField(IDC_INFO_RECORD_RENDERER, current ? "(" + mode + ")" : std::string("no IMX"));
  } else {
    for (int id : {IDC_INFO_RECORD_COLOUR, IDC_INFO_RECORD_PITCH, IDC_INFO_RECORD_RENDERER}) info->SetField(id, kNone);
  }
  info->SetField(IDC_INFO_RECORD_RATE, kNone);
  info->SetField(IDC_INFO_RECORD_AUDIO, kNone);
  // The recorded picture: the capture's counts while it records.
  const bool recording = state == RECSTATE_ANALOG_RECORD || state == RECSTATE_TIMESHIFT;
  uint64_t inserted = 0, dropped = 0;
  // A device that does not count its corrections returns false and gets dashes, which keeps "not
  // counted" apart from a real count of 0.
  if (recording && Capture() && Capture()->SyncFrameCounts(&inserted, &dropped)) {
    std::snprintf(text, sizeof text, " %" PRIu64, inserted);
    info->SetField(IDC_INFO_RECORD_INSERTED, text);
    std::snprintf(text, sizeof text, " %" PRIu64, dropped);
    info->SetField(IDC_INFO_RECORD_DROPPED, text);
  } else {
    info->SetField(IDC_INFO_RECORD_INSERTED, kNone);
    info->SetField(IDC_INFO_RECORD_DROPPED, kNone);
  }
  FillRingBufferFields(info);
}
