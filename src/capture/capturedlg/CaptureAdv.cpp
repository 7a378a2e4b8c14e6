/*
 * Links two skinned dialogs to the capture code. In each, OnInitDialog registers the control names
 * before it loads the skin, then fills the controls from what the opener set between construction
 * and showing. CCaptureAdv works on the opener's controller directly: the controller's page flags
 * decide which buttons appear, and each click opens a page at once. CCaptureAudioAdv touches no
 * device. It shows copies of the options and hands the box states to m_pTarget while its window is
 * being destroyed.
 */
#include "capture/capturedlg/CaptureAdv.h"

#include "capture/dscapturectrl/DirectShowController.h"
#include "platform/ui/User.h"

namespace {

// An id that the dialog does not hold is skipped, so callers need not know which controls the
// template has.
void ShowItem(HWND dialog, int id, bool on) {
  if (HWND item = ::GetDlgItem(dialog, id)) ::ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}

void EnableItem(HWND dialog, int id, bool on) {
  if (HWND item = ::GetDlgItem(dialog, id)) ::EnableWindow(item, on ? TRUE : FALSE);
}

bool IsChecked(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  return item && ::SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool on) {
  if (HWND item = ::GetDlgItem(dialog, id)) ::SendMessage(item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The edit control shows line breaks as "\r\n".
std::string WithWindowLineBreaks(const std::string& text) {
  // Puts a "\r" before each "\n", so "a\nb" becomes "a\r\nb". The input must use bare "\n": text
  // that already has "\r\n" would come out with "\r\r\n".
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCaptureAdv, CJXPirv_BeautyDialog)

CCaptureAdv::CCaptureAdv(UINT templateId, CWnd* parent) : CJXPirv_BeautyDialog(templateId, parent) {}

BOOL CCaptureAdv::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry("IDC_STATIC_CAPTUREADV_DRIVERINFO", kDriverInfoId, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_FILPROPS", kDisplayId, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_PINPROPS", kFormatId, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_VIDEOCROSSB", kSourceId, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_AUDIOCROSSB", kAudioSourceId, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_TVTUNER", kTunerId, nullptr, nullptr);
  AddControlEntry("IDC_DV_REC_ENCODER", kEncoderId, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", 4284, nullptr, nullptr);
  AddControlEntry("IDC_OK", IDOK, nullptr, nullptr);
  // Without a skin or a controller the dialog still opens, but the buttons and the driver text
  // stay as the template made them.
  if (!LoadDialogSkin("CCaptureAdv.ini", false, "Bitmaps/jxgui.4.0/", false) || !m_pController) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  const HWND w = GetSafeHwnd();
  const bool vfw = m_pController->IsVfwDevice();
  // A VfW device is stopped while its subtype and pages are queried and runs again further down.
  // Keep the two calls paired, with no return between them.
  if (vfw) m_pController->Stop();
  GUID subtype = GUID_NULL;
  m_pController->GetRecordSubtype(&subtype);
  EnableItem(w, kJxvId, IsEqualGUID(subtype, MEDIASUBTYPE_JXVCapture));
  m_pController->UpdatePropertyPageFlags();
  const DWORD pages = m_pController->PropertyPageFlags();
  // The flags have to be refreshed before they are read. A page the device lacks hides its button,
  // except for the video source button, which stays visible and is greyed instead.
  ShowItem(w, kDisplayId, (pages & kPagesFilter) != 0);
  ShowItem(w, kFormatId, (pages & kPagesCapturePin) != 0);
  ShowItem(w, kSourceId, true);
  EnableItem(w, kSourceId, (pages & kPagesCrossbar) != 0);
  ShowItem(w, kAudioSourceId, (pages & kPagesSecondCrossbar) != 0);
  ShowItem(w, kTunerId, (pages & kPagesTuner) != 0);
  if (vfw) m_pController->Run();
  if (HWND info = ::GetDlgItem(w, kDriverInfoId))
    ::SetWindowText(info, WithWindowLineBreaks(m_pController->GetDriverInfoText()).c_str());
  return TRUE;
}

BOOL CCaptureAdv::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // With no controller even the known buttons go to the base class, so m_pController is not tested
  // again below.
  if (HIWORD(wParam) != BN_CLICKED || !m_pController) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  const HWND w = GetSafeHwnd();
  const bool vfw = m_pController->IsVfwDevice();
  switch (id) {
    case kDisplayId:
      if (vfw) m_pController->Stop();
      m_pController->ShowPropertyDialog(w);
      if (vfw) m_pController->Run();
      return TRUE;
    case kFormatId:
      // Stops for all devices, not just VfW ones as in the neighbouring cases, because a stream
      // format is normally changed while the graph is stopped.
      m_pController->Stop();
      m_pController->ShowFormatDialog(w);
      m_pController->Run();
      return TRUE;
    case kSourceId:
      if (vfw) m_pController->Stop();
      m_pController->ShowVideoSourcePage(w);
      if (vfw) m_pController->Run();
      return TRUE;
    case kAudioSourceId: m_pController->ShowAudioSourcePage(w); return TRUE;
    case kTunerId: m_pController->ShowTunerPage(w); return TRUE;
    case kEncoderId:
    case kJxvId: return TRUE;
    default: return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  }
}

IMPLEMENT_DYNAMIC(CCaptureAudioAdv, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CCaptureAudioAdv, CJXPirv_BeautyDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CCaptureAudioAdv::CCaptureAudioAdv(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

BOOL CCaptureAudioAdv::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry("IDC_STATIC_CAPTUREADV_DRIVERINFO", kDriverInfoId, nullptr, nullptr);
  AddControlEntry("IDC_MONO", kMonoId, nullptr, nullptr);
  AddControlEntry("IDC_REC_SET_REALTIME_TS", kRealtimeId, nullptr, nullptr);
  AddControlEntry("IDC_NORMALIZE", kNormalizeId, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", 4284, nullptr, nullptr);
  AddControlEntry("IDC_OK", IDOK, nullptr, nullptr);
  AddControlEntry("IDC_CANCEL", IDCANCEL, nullptr, nullptr);
  if (!LoadDialogSkin("CCaptureAudioAdv.ini", false, "Bitmaps/jxgui.4.0/", false)) return FALSE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  const HWND w = GetSafeHwnd();
  Check(w, kRealtimeId, m_bRealtimeConvert != 0);
  Check(w, kNormalizeId, m_bNormalize != 0);
  Check(w, kMonoId, m_bMono != 0);
  if (HWND info = ::GetDlgItem(w, kDriverInfoId)) ::SetWindowText(info, m_strDriverInfo.c_str());
  return TRUE;
}

// The boxes are read before the base handler runs, while the child windows still exist. The member
// fields keep the values the opener gave them; the new state reaches the opener through
// SetRecordOptions alone, with 0 as the fourth option.
void CCaptureAudioAdv::OnDestroy() {
  const HWND w = GetSafeHwnd();
  const int normalize = IsChecked(w, kNormalizeId) ? 1 : 0;
  const int mono = IsChecked(w, kMonoId) ? 1 : 0;
  const int realtime = IsChecked(w, kRealtimeId) ? 1 : 0;
  CJXPirv_BeautyDialog::OnDestroy();
  if (m_pTarget) m_pTarget->SetRecordOptions(normalize, mono, realtime, 0);
}
