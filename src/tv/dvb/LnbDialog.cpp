/*
 * Lets the user edit the LNB frequencies and spectral inversion of the controller's current input
 * and pick a satellite for each further LNB. RunLnbDialog copies the three assignments into the
 * dialog's rows, runs it, and copies them back after OK. While it is open, OnCommand sends check
 * box and list changes to UpdateRow, which keeps the row arrays current. The frequencies and the
 * inversion take another way: OnInitDialog reads them from the controller's tuning and OnOK hands
 * them to SetLnbOfInput itself.
 */
#include "tv/dvb/LnbDialog.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "tv/dvb/DvbCaptureController.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CBDAAdvancedOptions.ini";
// The dialog's title text, over which the skin draws the caption.
constexpr int kCaptionId = 5831;
// Index 0 to 2 is the same row here, in kCombos, in m_bLnbSet and in m_nLnb, so the order must
// stay second, third, fourth in all of them.
constexpr int kChecks[3] = {IDC_LNB_SECOND, IDC_LNB_THIRD, IDC_LNB_FOURTH};
constexpr int kCombos[3] = {IDC_LNB_SECOND_NETWORK, IDC_LNB_THIRD_NETWORK, IDC_LNB_FOURTH_NETWORK};

const std::pair<const char*, int> kControls[] = {
    {"IDC_TITLE_CAPTION", kCaptionId},
    {"IDC_LNB_LOW_OSCILLATOR", IDC_LNB_LOW_OSCILLATOR}, {"IDC_LNB_HIGH_OSCILLATOR", IDC_LNB_HIGH_OSCILLATOR},
    {"IDC_LNB_SWITCH", IDC_LNB_SWITCH},                 {"IDC_LNB_INVERSION", IDC_LNB_INVERSION},
    {"IDC_LNB_SECOND", IDC_LNB_SECOND},                 {"IDC_LNB_THIRD", IDC_LNB_THIRD},
    {"IDC_LNB_FOURTH", IDC_LNB_FOURTH},                 {"IDC_LNB_SECOND_NETWORK", IDC_LNB_SECOND_NETWORK},
    {"IDC_LNB_THIRD_NETWORK", IDC_LNB_THIRD_NETWORK},   {"IDC_LNB_FOURTH_NETWORK", IDC_LNB_FOURTH_NETWORK},
    {"IDOK", IDOK},                                     {"IDCANCEL", IDCANCEL},
};

}  // namespace

CBDAAdvanced::CBDAAdvanced(CDVBCaptureController* controller, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD_BDA_ADVANCED, parent), m_pController(controller) {}

void CBDAAdvanced::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  // The exchange goes through int locals in both directions: filling the controls copies the
  // members out and back unchanged, while reading them brings the typed numbers into the members.
  int low = m_lLowOscillator, high = m_lHighOscillator, lnbSwitch = m_lLnbSwitch;
  DDX_Text(pDX, IDC_LNB_LOW_OSCILLATOR, low);
  DDX_Text(pDX, IDC_LNB_HIGH_OSCILLATOR, high);
  DDX_Text(pDX, IDC_LNB_SWITCH, lnbSwitch);
  m_lLowOscillator = low;
  m_lHighOscillator = high;
  m_lLnbSwitch = lnbSwitch;
}

BOOL CBDAAdvanced::OnInitDialog() {
  DVB_TUNING tuning;
  if (m_pController) m_pController->GetTuning(&tuning);
  // Without a controller the frequencies show as 0, not as the defaults of the class.
  m_lLowOscillator = m_pController ? tuning.lLowOscillator : 0;
  m_lHighOscillator = m_pController ? tuning.lHighOscillator : 0;
  m_lLnbSwitch = m_pController ? tuning.lLnbSwitch : 0;
  CJXPirv_BeautyDialog::OnInitDialog();
  for (const auto& [name, id] : kControls) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  if (HWND inversion = ::GetDlgItem(GetSafeHwnd(), IDC_LNB_INVERSION)) {
    ::SendMessage(inversion, CB_RESETCONTENT, 0, 0);
    // The list position is the inversion value plus one: -1 is "none" at position 0, and 0 is
    // "automatic" at position 1. OnOK subtracts the one again, so the order of the texts must not
    // change.
    for (const char* text : {"none", "automatic", "normal", "inverse", "maximum"})
      ::SendMessage(inversion, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ::SendMessage(inversion, CB_SETCURSEL, static_cast<WPARAM>(m_pController ? tuning.nSpectralInversion + 1 : 0), 0);
  }
  const std::vector<std::string> networks =
      m_pController ? m_pController->ReadNetworkNames() : std::vector<std::string>{};
  // A row without a satellite has -1 in m_nLnb, and CB_SETCURSEL with -1 leaves the list with
  // nothing selected.
  for (int row = 0; row < 3; ++row) {
    CheckDlgButton(kChecks[row], m_bLnbSet[row] ? BST_CHECKED : BST_UNCHECKED);
    HWND combo = ::GetDlgItem(GetSafeHwnd(), kCombos[row]);
    if (!combo) continue;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : networks) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(m_nLnb[row]), 0);
    ::EnableWindow(combo, m_bLnbSet[row] ? TRUE : FALSE);
  }
  UpdateData(FALSE);
  return TRUE;
}

// Unchecking keeps the old index in m_nLnb; m_bLnbSet alone makes RunLnbDialog write -1. A checked
// row with nothing selected gets CB_ERR, which is -1, and so also ends as not assigned.
void CBDAAdvanced::UpdateRow(int row) {
  UpdateData(TRUE);
  const bool set = IsDlgButtonChecked(kChecks[row]) == BST_CHECKED;
  HWND combo = ::GetDlgItem(GetSafeHwnd(), kCombos[row]);
  if (combo) ::EnableWindow(combo, set ? TRUE : FALSE);
  m_bLnbSet[row] = set ? 1 : 0;
  if (set && combo) m_nLnb[row] = static_cast<int32_t>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
}

BOOL CBDAAdvanced::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  for (int row = 0; row < 3; ++row) {
    if ((id == kChecks[row] && code == BN_CLICKED) || (id == kCombos[row] && code == CBN_SELCHANGE)) {
      UpdateRow(row);
      return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

void CBDAAdvanced::OnOK() {
  UpdateData(TRUE);
  if (m_pController) {
    DVB_TUNING tuning;
    // The tuning is read afresh so that the fields this dialog does not show go back as the
    // controller gave them.
    m_pController->GetTuning(&tuning);
    tuning.lLowOscillator = m_lLowOscillator;
    tuning.lHighOscillator = m_lHighOscillator;
    tuning.lLnbSwitch = m_lLnbSwitch;
    if (HWND inversion = ::GetDlgItem(GetSafeHwnd(), IDC_LNB_INVERSION)) {
      const LRESULT at = ::SendMessage(inversion, CB_GETCURSEL, 0, 0);
      // A negative position means no selection, and the tuning then keeps its inversion. Position
      // 3, "inverse", becomes 2.
      if (at >= 0) tuning.nSpectralInversion = static_cast<int32_t>(at) - 1;
    }
    // Only the transponders of the satellite on this LNB input take them.
    m_nChanged = m_pController->SetLnbOfInput(tuning);
  }
  CJXPirv_BeautyDialog::OnOK();
}

bool RunLnbDialog(CDVBCaptureController* controller, CWnd* parent) {
  if (!controller) return false;
  CBDAAdvanced dialog(controller, parent);
  const int32_t given[3] = {controller->m_nLnb2, controller->m_nLnb3, controller->m_nLnb4};
  for (int row = 0; row < 3; ++row) {
    dialog.m_bLnbSet[row] = given[row] >= 0 ? 1 : 0;
    dialog.m_nLnb[row] = given[row];
  }
  // After Cancel the controller's assignments stay as they were, since the rows have changed only
  // the dialog's copies.
  if (dialog.DoModal() != IDOK) return false;
  int32_t* out[3] = {&controller->m_nLnb2, &controller->m_nLnb3, &controller->m_nLnb4};
  for (int row = 0; row < 3; ++row) *out[row] = dialog.m_bLnbSet[row] ? dialog.m_nLnb[row] : -1;
  return true;
}
