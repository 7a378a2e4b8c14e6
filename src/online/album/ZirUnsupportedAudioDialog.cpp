/*
 * Shows two notices about files an album does not take, each with a way to keep it from coming
 * back. The first is a skinned dialog that reads its stored flag in OnInitDialog and, when the
 * flag is set, ends with IDOK before a skin or font is loaded. Both buttons leave through
 * StoreAndClose, which writes the box's state under the key that OnInitDialog reads. The second
 * notice leaves the same bookkeeping to CFlexReq under a named setting.
 */
#include "online/album/ZirUnsupportedAudioDialog.h"

#include "gui/legacy/requester/CFlexReq.h"

#include <cstdio>

#include "core/settings/ProgramProfile.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

constexpr const char* kZuHiddenSection = "Hidden Dialogs";

}  // namespace

IMPLEMENT_DYNAMIC(CZirUnsupportedAudioDialog, CJXPirv_BeautyDialog)

CZirUnsupportedAudioDialog::CZirUnsupportedAudioDialog(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDC_NOTICE_TEXT", kTextId, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
}

CZirUnsupportedAudioDialog::~CZirUnsupportedAudioDialog() = default;

std::string CZirUnsupportedAudioDialog::HiddenKey() {
  // The dialog's number, with no suffix.
  char key[16];
  std::snprintf(key, sizeof key, "0x%04lx%s%s", static_cast<unsigned long>(IDD), "", "");
  return key;
}

BOOL CZirUnsupportedAudioDialog::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  const int hidden = ReadProgramIniInt(kZuHiddenSection, HiddenKey().c_str(), 0);
  if (hidden != 0) {
    EndDialog(IDOK);
    return TRUE;
  }
  if (LoadDialogSkin("CZirUnsupportedAudioDialog.ini", false, "Bitmaps/jxgui.4.0/", false))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  if (HWND box = ::GetDlgItem(GetSafeHwnd(), kDontShowId)) ::SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
  // The notice starts on OK, as the message boxes do, not on the box that
  // would hide it for good.
  if (HWND ok = ::GetDlgItem(GetSafeHwnd(), IDOK)) {
    ::SendMessage(GetSafeHwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
    // FALSE tells the dialog manager that the focus is already placed; TRUE would let it move the
    // focus to its own default control.
    return FALSE;
  }
  return TRUE;
}

void CZirUnsupportedAudioDialog::StoreAndClose(int result) {
  HWND box = ::GetDlgItem(GetSafeHwnd(), kDontShowId);
  const bool checked = box && ::SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
  // Cancel stores the box as well as OK does, and an unticked or absent box writes 0.
  WriteProgramIniInt(kZuHiddenSection, HiddenKey().c_str(), checked ? 1 : 0);
  EndDialog(result);
}

void CZirUnsupportedAudioDialog::OnOK() { StoreAndClose(IDOK); }

void CZirUnsupportedAudioDialog::OnCancel() { StoreAndClose(IDCANCEL); }

void ShowUnsupportedAudioNotice() {
  CZirUnsupportedAudioDialog dialog(AfxGetMainWnd());
  dialog.DoModal();
}

void ShowUnsupportedMediaNotice() {
  CFlexReq notice(AfxGetMainWnd(), 1);
  notice.SetTextById(kIdsUnsupportedMedia);
  notice.SetButtonTextById(0, 2719);
  notice.SetDontShowAgainMode(2, "ShowUnsupportedMediaType");
  notice.Run();
}
