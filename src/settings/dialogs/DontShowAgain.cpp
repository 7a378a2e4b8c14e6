/*
 * Keeps a dialog silenced between runs: saving writes the tick box to the program's settings,
 * loading reads it back and closes the dialog when it was ticked.
 */
#include "settings/dialogs/DontShowAgain.h"

#include "core/settings/ProgramProfile.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/ui/User.h"

#include <cstdio>

// At least four hex digits: id 214 gives "0x00d6".
std::string HiddenDialogKeyOf(unsigned long templateId) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%04lx", templateId);
  return key;
}

bool ExchangeDontShowAgain(CDataExchange* pDX, CDialog* dialog, unsigned long templateId, int boxId) {
  if (!GetProgramProfile()) return false;
  static constexpr const char* kSection = "Hidden Dialogs";
  const std::string key = HiddenDialogKeyOf(templateId);
  CWnd* box = dialog->GetDlgItem(boxId);
  if (!pDX->m_bSaveAndValidate) {
    if (ReadProgramIniInt(kSection, key.c_str(), 0)) {
      dialog->EndDialog(IDOK);
      return true;
    }
    // Reached only when the stored value is 0 or absent, so the box starts unticked.
    if (box) ::SendMessage(box->m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
  } else if (box) {
    WriteProgramIniInt(kSection, key.c_str(), ::SendMessage(box->m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
  }
  return false;
}
