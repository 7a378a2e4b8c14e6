/*
 * Shows the terms in a modal dialog whose continue button is enabled only while the box is
 * checked, and remembers the acceptance in the profile. ShowQDLAgreement is the way in: it answers
 * from the stored value when it can and otherwise runs the dialog.
 */
#include "online/xml/QDLAgreements.h"

#include "capture/common/ProgramPaths.h"
#include "core/settings/ProgramProfile.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"

#include <cstdio>

namespace {

// The cookie carries the open FILE. At the end of the file fread returns 0, and a block of 0 bytes
// ends the streaming.
DWORD ReadTermsBlock(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
  *read = static_cast<LONG>(std::fread(buffer, 1, static_cast<size_t>(size), reinterpret_cast<FILE*>(cookie)));
  return 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CQDLAgreements, CJXPirv_BeautyDialog)

CQDLAgreements::CQDLAgreements(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, &m_Continue, nullptr);
  AddControlEntry("IDC_AGREEMENT", kTextId, nullptr, nullptr);
  AddControlEntry("IDC_CHECK_AGREEMENT", kCheckId, &m_Check, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
}

CQDLAgreements::~CQDLAgreements() {
  // Done here while the control members still exist; they are destroyed after this body.
  if (GetSafeHwnd()) DestroyWindow();
}

void CQDLAgreements::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  // The skin makes the buttons its own; the terms' field is bound here.
  DDX_Control(pDX, kTextId, m_Text);
}

BOOL CQDLAgreements::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!LoadDialogSkin("CQDLAgreements.ini", false, "Bitmaps/jxgui.4.0/", false)) return TRUE;
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return TRUE;
  char path[MAX_PATH] = {};
  GetProgramFolderFilePath(path, "Default", "QDL_Agreement.rtf");
  FILE* terms = std::fopen(path, "rb");
  if (!terms) {
    // Without the terms there is nothing to accept, so the dialog ends as cancelled and no
    // acceptance is stored.
    EndDialog(IDCANCEL);
    return TRUE;
  }
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(terms);
  stream.pfnCallback = &ReadTermsBlock;
  m_Text.StreamIn(SF_RTF, stream);
  std::fclose(terms);
  SyncContinueButton();
  return TRUE;
}

void CQDLAgreements::SyncContinueButton() {
  HWND button = ::GetDlgItem(GetSafeHwnd(), IDOK);
  HWND check = ::GetDlgItem(GetSafeHwnd(), kCheckId);
  if (!button || !check) return;
  const bool checked = ::SendMessage(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
  // Calls EnableWindow only on a change, since this runs again and again from the modal loop.
  if ((::IsWindowEnabled(button) != FALSE) != checked) ::EnableWindow(button, checked ? TRUE : FALSE);
}

// The modal loop asks this repeatedly while it handles messages, so the button follows the check
// box without a click handler of its own.
BOOL CQDLAgreements::ContinueModal() {
  SyncContinueButton();
  return CJXPirv_BeautyDialog::ContinueModal();
}

bool ShowQDLAgreement() {
  if (!AfxGetApp()) return false;
  CProgramProfile local;
  // The local profile stands in when the program has none open.
  CProgramProfile* profile = GetProgramProfile() ? GetProgramProfile() : &local;
  if (profile->ReadIniInt("QDLAgreement", "Read", 0) != 0) return true;
  CQDLAgreements dialog(nullptr);
  // Any other way out stores nothing, so the terms are shown again next time.
  if (dialog.DoModal() != IDOK) return false;
  profile->WriteIniInt("QDLAgreement", "Read", 1, nullptr);
  return true;
}
