/*
 * Fills the settings dialog from the program settings when it opens and writes the three choices
 * back on OK. OnInitDialog first builds and skins the controls, then copies the stored values into
 * the members and the check boxes; OnOK goes the other way, from boxes to members to settings. The
 * members outlive the window, so a caller can read the choices through the getters after the
 * dialog closes.
 */
#include "tv/epg/EpgSettingsDlg.h"

#include <utility>

#include "core/settings/ProgramSettings.h"
#include "platform/ui/User.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CEPGSettingsDlg.ini";
constexpr int kCaptionId = 5831;
constexpr int kHelpId = 57670;

}  // namespace

CEPGSettingsDlg::CEPGSettingsDlg(CJXEPG* guide, CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_SETTINGS, parent), m_pGuide(guide) {}

BOOL CEPGSettingsDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  const std::pair<const char*, int> names[] = {
      {"IDC_TITLE_CAPTION", kCaptionId},          {"IDOK", IDOK},
      {"IDCANCEL", IDCANCEL},                     {"IDC_EPGSETTINGS_HELP", kHelpId},
      {"IDC_EPG_DELETE_DATA", IDC_EPG_DELETE_DATA}, {"IDC_EPG_SHOW_PICTURES", IDC_EPG_SHOW_PICTURES},
      {"IDC_EPG_SYNCHRONIZED", IDC_EPG_SYNCHRONIZED}};
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder, true))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // Skinning comes before this test, so a dialog without a guide still looks right; its members
  // keep the defaults 0, 1 and 1.
  if (!m_pGuide) return result;
  m_nDeleteAfterUpdate = ProgramSettings.DeletePardoData ? 1 : 0;
  m_nShowPictures = (ProgramSettings.RepresentingFlags & kEpgShowPictures) ? 1 : 0;
  m_nSynchronizedTimes = (ProgramSettings.RepresentingFlags & kEpgSynchronizedTimes) ? 1 : 0;
  ::CheckDlgButton(m_hWnd, IDC_EPG_DELETE_DATA, m_nDeleteAfterUpdate ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_EPG_SHOW_PICTURES, m_nShowPictures ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_EPG_SYNCHRONIZED, m_nSynchronizedTimes ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

void CEPGSettingsDlg::OnOK() {
  m_nDeleteAfterUpdate = ::IsDlgButtonChecked(m_hWnd, IDC_EPG_DELETE_DATA) == BST_CHECKED;
  m_nShowPictures = ::IsDlgButtonChecked(m_hWnd, IDC_EPG_SHOW_PICTURES) == BST_CHECKED;
  m_nSynchronizedTimes = ::IsDlgButtonChecked(m_hWnd, IDC_EPG_SYNCHRONIZED) == BST_CHECKED;
  // Without a guide nothing was shown from the settings, so nothing is taken.
  if (m_pGuide) {
    ProgramSettings.DeletePardoData = m_nDeleteAfterUpdate;
    // Only the two display bits are replaced. With flags 7 and just pictures ticked, 7 & ~3 leaves
    // 4 and the result is 5.
    int32_t flags = ProgramSettings.RepresentingFlags & ~(kEpgShowPictures | kEpgSynchronizedTimes);
    if (m_nShowPictures) flags |= kEpgShowPictures;
    if (m_nSynchronizedTimes) flags |= kEpgSynchronizedTimes;
    ProgramSettings.RepresentingFlags = flags;
  }
  CRemoteControlDialog<CJXPirv_BeautyDialog>::OnOK();
}
