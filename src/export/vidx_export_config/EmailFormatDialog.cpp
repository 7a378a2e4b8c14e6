/*
 * Asks for one of three connection choices and turns the answer into a format number.
 * AskEmailFormat presets the members, OnInitDialog shows them, a click on a choice goes through
 * OnChoice, and OnOK reads the buttons a last time before EmailFormatNumber maps them. TakeStates
 * copies from the buttons to the members and ShowStates the other way, so a handler has to take
 * before it shows.
 */
#include "export/vidx_export_config/EmailFormatDialog.h"

#include <utility>


#include "model/records/Lookups.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/Controls.h"

IMPLEMENT_DYNAMIC(CSongToEmail, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CSongToEmail, CJXPirv_BeautyDialog)
ON_BN_CLICKED(CSongToEmail::kModem28, OnModem28)
ON_BN_CLICKED(CSongToEmail::kModem56, OnModem56)
ON_BN_CLICKED(CSongToEmail::kDualIsdn, OnDualIsdn)
END_MESSAGE_MAP()

CSongToEmail::CSongToEmail(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

// The tests run from dual ISDN down, so the first one set wins; modem56 gives 17 with only audio
// and 19 otherwise. 0 means no choice.
int EmailFormatNumber(bool modem28, bool modem56, bool dualIsdn, bool onlyAudio) {
  if (dualIsdn) return onlyAudio ? 20 : 21;
  if (modem56) return onlyAudio ? 17 : 19;
  if (modem28) return onlyAudio ? 15 : 16;
  return 0;
}

namespace {

EmailFormatDialogHook g_openedHook;

}  // namespace

EmailFormatDialogHook SetEmailFormatDialogOpenedHook(EmailFormatDialogHook hook) {
  EmailFormatDialogHook previous = std::move(g_openedHook);
  g_openedHook = std::move(hook);
  return previous;
}

BOOL CSongToEmail::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  const struct {
    const char* name;
    int id;
  } names[] = {{"IDC_EMAIL_GROUP", 5070},     {"IDC_EMAIL_MODEM28", kModem28}, {"IDC_EMAIL_MODEM56", kModem56},
               {"IDC_EMAIL_DUAL_ISDN", kDualIsdn}, {"IDC_EMAIL_ONLY_AUDIO", kOnlyAudio}, {"IDOK", IDOK},
               {"IDCANCEL", IDCANCEL},         {"IDC_TITLE_CAPTION", 5831}};
  for (const auto& entry : names) AddControlEntry(entry.name, entry.id, nullptr, nullptr);
  ShowStates();
  if (LoadDialogSkin("CSongToEmail.ini", false, "Bitmaps/jxgui.4.0/") &&
      ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true) && m_OnlyAudio) {
    if (CWnd* box = GetDlgItem(kOnlyAudio)) box->EnableWindow(FALSE);
  }
  ShowStates();
  CenterWindow();
  // Called through a copy, so a hook that replaces g_openedHook does not destroy itself while
  // running.
  if (EmailFormatDialogHook hook = g_openedHook) hook(*this);
  return TRUE;
}

void CSongToEmail::TakeStates() {
  m_Modem28 = IsDlgButtonChecked(kModem28) == BST_CHECKED;
  m_Modem56 = IsDlgButtonChecked(kModem56) == BST_CHECKED;
  m_DualIsdn = IsDlgButtonChecked(kDualIsdn) == BST_CHECKED;
  m_OnlyAudio = IsDlgButtonChecked(kOnlyAudio) == BST_CHECKED;
}

void CSongToEmail::ShowStates() {
  CheckDlgButton(kModem28, m_Modem28 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kModem56, m_Modem56 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kDualIsdn, m_DualIsdn ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kOnlyAudio, m_OnlyAudio ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_Modem28 || m_Modem56 || m_DualIsdn);
}

// With 56 set, a check on dual ISDN leaves both set in TakeStates; the clicked one is kept and the
// others dropped. Unchecking the only one set leaves none, and ShowStates disables OK.
void CSongToEmail::OnChoice(int id) {
  TakeStates();
  const bool set = IsDlgButtonChecked(id) == BST_CHECKED;
  if (set) {
    m_Modem28 = id == kModem28;
    m_Modem56 = id == kModem56;
    m_DualIsdn = id == kDualIsdn;
  }
  ShowStates();
}

void CSongToEmail::OnOK() {
  // Read before the base class closes the dialog.
  TakeStates();
  CJXPirv_BeautyDialog::OnOK();
}

int AskEmailFormat(ProjektInfo* movie) {
  CSongToEmail dialog;
  dialog.m_OnlyAudio = FindFirstVisualObject(movie) == nullptr;
  dialog.m_Modem56 = true;
  // Leaving the dialog by anything but OK gives 0, the same as no choice.
  if (dialog.DoModal() != IDOK) return 0;
  return EmailFormatNumber(dialog.m_Modem28, dialog.m_Modem56, dialog.m_DualIsdn, dialog.m_OnlyAudio);
}
