/*
 * Lets one fader set either the recorder's playback volume or the capture engine's recording
 * level, as m_bPlayback decides. OpenRecorderVolumeDlg creates the window, puts the fader at the
 * current volume and shows it; each later move arrives as WM_VSCROLL in OnMixerFaderScroll, which
 * turns the fader value into 0 to 100 and passes it on. OnCreate and OnInitDialog call
 * CJXPirv_BeautyDialog directly and so pass over the handling in CObjectVolumeDlg.
 */
#include "tv/recorder/MixerVolumeDlg.h"

#include <algorithm>

#include "capture/captureengine/CaptureEngine.h"
#include "platform/ui/User.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

constexpr const char* kFaderName = "IDC_SCROLLBAR_VERTICAL";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
// Where the object volume dialog puts its fader before it knows a volume.
constexpr int kFaderStart = 400;

}  // namespace

BEGIN_MESSAGE_MAP(CMixerVolumeDlg, CObjectVolumeDlg)
ON_WM_CREATE()
ON_MESSAGE(WM_VSCROLL, OnMixerFaderScroll)
END_MESSAGE_MAP()

CMixerVolumeDlg::CMixerVolumeDlg(CRecorder* recorder, bool playback, int showMuteBox)
    : CObjectVolumeDlg(nullptr, nullptr, recorder, showMuteBox), m_pRecorder(recorder), m_bPlayback(playback) {}

int CMixerVolumeDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // No sound object: the popup works on the recorder's device.
  return CJXPirv_BeautyDialog::OnCreate(lpCreateStruct);
}

BOOL CMixerVolumeDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry(kFaderName, kFaderId, &m_Fader, nullptr);
  if (!LoadDialogSkin(m_pszSkinFile, false, kSkinFolder)) return FALSE;
  m_Fader.SetRange(0, kMixerFaderMaximum, kFaderStart);
  m_Fader.SetValueEx(kFaderStart, false, true);
  CRect window;
  GetWindowRect(&window);
  // Each coordinate can be asked for alone; the one left at kNoPosition keeps the window's present
  // place.
  if (m_nRequestedLeft != kNoPosition || m_nRequestedTop != kNoPosition) {
    const int left = m_nRequestedLeft != kNoPosition ? m_nRequestedLeft : window.left;
    const int top = m_nRequestedTop != kNoPosition ? m_nRequestedTop : window.top;
    SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Without the mute box the window gives up exactly the box's height, so no empty strip stays
  // where it was.
  if (m_nShowMuteBox == 0) {
    if (CWnd* mute = GetDlgItem(kMuteBoxId)) {
      CRect box;
      mute->GetClientRect(&box);
      mute->ShowWindow(SW_HIDE);
      GetWindowRect(&window);
      SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - box.Height(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return TRUE;
}

// Only messages from the popup's own fader count. A fader value of 402 gives 4020 / 60 = 67, and
// FaderOfVolume(67) gives 402 again; values between two steps round down, so 400 means 66.
LRESULT CMixerVolumeDlg::OnMixerFaderScroll(WPARAM, LPARAM lParam) {
  if (m_Fader.GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_Fader.GetSafeHwnd()) {
    const int volume = std::clamp(VolumeOfFader(m_Fader.GetValue()), 0, 100);
    IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
    if (m_bPlayback && capture) {
      capture->SetVolume(volume);
      m_pRecorder->ShowVolume();
      // Turning the volume switches a muted sound on.
      if (capture->IsMuted()) {
        if (CVideoRecorderBottomBar* bar = m_pRecorder->BottomBar())
          bar->ToggleMute();
        else
          capture->SetMute(false);
      }
    } else if (!m_bPlayback && capture && capture->CaptureEngine()) {
      capture->CaptureEngine()->SetRecordLevel(volume);
    }
  }
  return Default();
}

int32_t OpenRecorderVolumeDlg(CRecorder* recorder, int x, int y, int showMuteBox, bool playback) {
  if (!recorder || !recorder->m_hWnd) return 0;
  auto* dialog = new CMixerVolumeDlg(recorder, playback, showMuteBox);
  // A coordinate not asked for is replaced by 0 for the conversion to the screen, and its result
  // is then not used.
  POINT at{x == CObjectVolumeDlg::kNoPosition ? 0 : x, y == CObjectVolumeDlg::kNoPosition ? 0 : y};
  ::ClientToScreen(recorder->m_hWnd, &at);
  if (x != CObjectVolumeDlg::kNoPosition) dialog->m_nRequestedLeft = at.x;
  if (y != CObjectVolumeDlg::kNoPosition) dialog->m_nRequestedTop = at.y;
  bool deleted = false;
  // A failed Create may already have destroyed the dialog object; the flag tells so, and the
  // object is not deleted twice.
  dialog->m_pDeletedFlag = &deleted;
  if (!dialog->Create(CObjectVolumeDlg::IDD, recorder)) {
    if (!deleted) delete dialog;
    return 0;
  }
  // The flag is a local variable, so the dialog, which outlives this call, must not keep its
  // address.
  dialog->m_pDeletedFlag = nullptr;
  IRecorderCapture* capture = recorder->Capture();
  int volume = capture ? capture->Volume() : 100;
  if (!playback && capture && capture->CaptureEngine()) volume = capture->CaptureEngine()->RecVolume();
  // Told as a move of the fader: the volume is applied once more.
  dialog->m_Fader.SetValueEx(CMixerVolumeDlg::FaderOfVolume(std::clamp(volume, 0, 100)), true, false);
  dialog->ShowWindow(SW_SHOW);
  return 1;
}
