/*
 * Fills a dialog from the program settings, keeps its check boxes consistent while the user
 * clicks, and writes the choices back on OK. OnCommand sends each click to a rule method that
 * enables or disables the controls depending on it. The rules read the state of the boxes
 * themselves, so the boxes must be set before a rule runs. Chapter markers exclude both scene
 * detection and the commercial search, while those two can be combined. The choice of a disc type
 * is the exception to the wait for OK: it is passed on at once.
 */
#include "capture/options/CaptureOptions.h"

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "disc/discmaker/DiscExporter.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/User.h"

namespace {

// The disc types of the list, in their order, with their string numbers.
struct DiscRow {
  int stringId;
  const char* text;
  uint32_t type;
};
// The row number is not the type: miniDVD is row 1 but type 3. DirectBurnTypeSetting holds the
// row, while SelectDiscType takes the type kept as the row's item data.
constexpr DiscRow kDiscRows[] = {{2884, "DVD", 0}, {2887, "miniDVD", 3}, {2885, "SVCD", 2}, {2886, "VCD", 1}};

}  // namespace

IMPLEMENT_DYNAMIC(CCaptureOptions, CJXPirv_BeautyDialog)

CCaptureOptions::CCaptureOptions(int mode, CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD, parent), m_nMode(mode) {
  m_bBurnImmediately = (ProgramSettings.Flags2 & 0x10) != 0;
}

// A control that does not exist counts as unchecked. A disabled box still reports its check mark.
bool CCaptureOptions::Checked(int id) const {
  HWND item = ::GetDlgItem(GetSafeHwnd(), id);
  return item && ::SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CCaptureOptions::SetChecked(int id, bool on) {
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), id))
    ::SendMessage(item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CCaptureOptions::Enable(int id, bool on) {
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), id)) ::EnableWindow(item, on ? TRUE : FALSE);
}

BOOL CCaptureOptions::OnInitDialog() {
  CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  AddControlEntry("IDC_COMBO_CAPTURE_BURNDISCTYPE", kDiscTypeId, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", 4284, nullptr, nullptr);
  AddControlEntry("IDC_OK", IDOK, nullptr, nullptr);
  AddControlEntry("IDC_CANCEL", IDCANCEL, nullptr, nullptr);
  AddControlEntry("IDC_HELP", 57670, nullptr, nullptr);
  AddControlEntry("IDC_CAPTUREOPTIONS_CHAPTERSETTINGS", kChapterSettingsId, nullptr, nullptr);
  AddControlEntry("IDC_CAPTUREOPTIONS_BURNSETTINGS", kBurnSettingsId, nullptr, nullptr);
  if (!LoadDialogSkin("CCaptureOptions.ini", false, "Bitmaps/jxgui.4.0/", false)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  const HWND combo = ::GetDlgItem(GetSafeHwnd(), kDiscTypeId);
  Enable(kDiscTypeId, false);
  if (combo) {
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const DiscRow& row : kDiscRows) {
      const auto index = ::SendMessage(combo, CB_ADDSTRING, 0,
                                       reinterpret_cast<LPARAM>(GetResStringOrDefault(row.stringId, row.text)));
      ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(row.type));
    }
    const uint32_t current = jx::disc::GetCurrentDiscType();
    for (int i = 0; i < 4; ++i)
      if (kDiscRows[i].type == current) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // Applied after the current disc type, so a stored row from 0 to 3 wins and the current type
    // only decides when the setting is out of range.
    const int stored = ProgramSettings.DirectBurnTypeSetting;
    if (stored >= 0 && stored < 4) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(stored), 0);
  }
  Enable(kDiscTypeId, m_bBurnImmediately);
  Enable(kBurnSettingsId, m_bBurnImmediately);
  SetChecked(kBurnId, m_bBurnImmediately);
  const auto flags = static_cast<uint32_t>(ProgramSettings.CaptureOptionFlags);
  // The bit depends on the mode the dialog was opened in, so the analog and the DV recording
  // remember scene detection separately.
  SetChecked(kScenesId, (flags & ScenesBit()) != 0);
  SetChecked(kTakesId, (flags & kCaptureOptionTakes) != 0);
  SetChecked(kImportId, (flags & kCaptureOptionImport) != 0);
  ScenesRule();
  SetChecked(kCommercialsId, (flags & kCaptureOptionCommercials) != 0);
  // A stored value outside 0 to 2 leaves the member's default, 2, in force.
  if (ProgramSettings.CommercialCut >= 0 && ProgramSettings.CommercialCut <= 2) m_nAdsMode = ProgramSettings.CommercialCut;
  SetChecked(kSelectAdsId, m_nAdsMode == 0);
  SetChecked(kCutMarkersId, m_nAdsMode == 1);
  SetChecked(kCutBlocksId, m_nAdsMode == 2);
  CommercialsRule();
  SetChecked(kChaptersId, (flags & kCaptureOptionChapters) != 0);
  // Runs last because a checked chapters box has to disable controls that the two rules before may
  // have enabled.
  ChaptersRule();
  return TRUE;
}

// Takes and import are ways of keeping detected scenes, so they follow the scenes box. Chapters
// becomes available only when the commercials box is off as well.
void CCaptureOptions::ScenesRule() {
  const bool on = Checked(kScenesId);
  Enable(kTakesId, on);
  Enable(kImportId, on);
  if (on)
    Enable(kChaptersId, false);
  else
    Enable(kChaptersId, !Checked(kCommercialsId));
}

void CCaptureOptions::CommercialsRule() {
  const bool on = Checked(kCommercialsId);
  for (int id : {kSelectAdsId, kCutMarkersId, kCutBlocksId}) Enable(id, on);
  if (on)
    Enable(kChaptersId, false);
  else
    Enable(kChaptersId, !Checked(kScenesId));
}

// Changes only what is enabled, never a check mark, so the earlier choices reappear when chapters
// is switched off again.
void CCaptureOptions::ChaptersRule() {
  const bool on = Checked(kChaptersId);
  Enable(kScenesId, !on);
  Enable(kCommercialsId, !on);
  Enable(kChapterSettingsId, on);
  if (on) {
    for (int id : {kTakesId, kImportId, kSelectAdsId, kCutMarkersId, kCutBlocksId}) Enable(id, false);
  } else {
    // Both rules set the chapters box, and each also looks at the other's box, so they agree in
    // either order: with scenes on and commercials off, both disable it.
    ScenesRule();
    CommercialsRule();
  }
}

// Switching burning on goes back to the stored row, dropping a row picked since the dialog opened
// but not yet confirmed.
void CCaptureOptions::BurnRule() {
  m_bBurnImmediately = Checked(kBurnId);
  if (m_bBurnImmediately) {
    const HWND combo = ::GetDlgItem(GetSafeHwnd(), kDiscTypeId);
    if (combo) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(ProgramSettings.DirectBurnTypeSetting), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the change has to be handled by a direct call.
    OnDiscTypeChanged();
  }
  Enable(kDiscTypeId, m_bBurnImmediately);
  Enable(kBurnSettingsId, m_bBurnImmediately);
}

void CCaptureOptions::OnDiscTypeChanged() {
  const HWND combo = ::GetDlgItem(GetSafeHwnd(), kDiscTypeId);
  if (!combo) return;
  const auto row = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  if (row < 0 || row > 3) return;
  jx::disc::SelectDiscType(static_cast<uint32_t>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
  // The hint appears at the first change only. Switching burning on counts as a change too, as
  // BurnRule comes through here.
  if (m_nSelChanges++ == 0)
    ShowMessage(GetResStringOrDefault(2775, "Please check inserted disc's capacity.\nPressing \"OK\" or ending timer "
                                            "recording starts disc burning immediately!"));
}

BOOL CCaptureOptions::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kDiscTypeId && code == CBN_SELCHANGE) {
    OnDiscTypeChanged();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kScenesId: ScenesRule(); return TRUE;
      case kCommercialsId: CommercialsRule(); return TRUE;
      case kChaptersId: ChaptersRule(); return TRUE;
      case kBurnId: BurnRule(); return TRUE;
      case kSelectAdsId: m_nAdsMode = 0; return TRUE;
      case kCutMarkersId: m_nAdsMode = 1; return TRUE;
      case kCutBlocksId: m_nAdsMode = 2; return TRUE;
      case kChapterSettingsId:
      case kBurnSettingsId: return TRUE;
      default: break;
    }
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

// Reads every control before the base class ends the dialog, and writes the settings afterwards
// from the values gathered. If none of the three ad boxes is checked, m_nAdsMode keeps its value.
void CCaptureOptions::OnOK() {
  m_bBurnImmediately = Checked(kBurnId);
  if (Checked(kSelectAdsId)) m_nAdsMode = 0;
  if (Checked(kCutMarkersId)) m_nAdsMode = 1;
  if (Checked(kCutBlocksId)) m_nAdsMode = 2;
  const HWND combo = ::GetDlgItem(GetSafeHwnd(), kDiscTypeId);
  const int row = combo ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : -1;
  auto flags = static_cast<uint32_t>(ProgramSettings.CaptureOptionFlags);
  // Clears only the bits this mode owns; the other mode's scene bit survives. In analog mode,
  // flags of 0x29 with scenes now off and commercials still on become 0x01 and then 0x09.
  flags &= ~(ScenesBit() | kCaptureOptionTakes | kCaptureOptionImport | kCaptureOptionCommercials |
             kCaptureOptionChapters);
  if (Checked(kScenesId)) flags |= ScenesBit();
  if (Checked(kTakesId)) flags |= kCaptureOptionTakes;
  if (Checked(kImportId)) flags |= kCaptureOptionImport;
  if (Checked(kCommercialsId)) flags |= kCaptureOptionCommercials;
  if (Checked(kChaptersId)) flags |= kCaptureOptionChapters;
  CRemoteControlDialog<CJXPirv_BeautyDialog>::OnOK();
  // A row of -1 means no combo box or no selection; the stored row is then kept.
  if (row >= 0) ProgramSettings.DirectBurnTypeSetting = row;
  ProgramSettings.CaptureOptionFlags = static_cast<int32_t>(flags);
  if (m_nAdsMode >= 0 && m_nAdsMode <= 2) ProgramSettings.CommercialCut = m_nAdsMode;
}
