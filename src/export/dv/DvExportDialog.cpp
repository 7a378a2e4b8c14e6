/*
 * Edits the DV options held in one flags word. OnInitDialog unpacks the word into bools and check
 * boxes, a click on smart rendering or output reads the boxes back and reapplies the rules between
 * them, and OnOK packs the result into m_flags. DoModalWithFlags copies the word in before the
 * dialog runs and out only after IDOK, so a cancelled dialog leaves the caller's word as it was.
 */
#include "export/dv/DvExportDialog.h"

#include <utility>

#include "export/dv/DvExport.h"
#include "platform/mfc/Controls.h"

namespace {

constexpr int kPal = 234;
constexpr int kNtsc = 235;
constexpr int kSmartRender = 1023;
constexpr int kWriteAudio = 1024;
constexpr int kReferences = 1025;
constexpr int kOutput = 1026;

}  // namespace

IMPLEMENT_DYNAMIC(DVExDlg, CDialog)

BEGIN_MESSAGE_MAP(DVExDlg, CDialog)
  ON_BN_CLICKED(1023, OnSmartRenderClicked)
  ON_BN_CLICKED(1026, OnOutputClicked)
END_MESSAGE_MAP()

DVExDlg::DVExDlg(CWnd* parent) : CDialog(IDD, parent) {}

INT_PTR DVExDlg::DoModalWithFlags(DWORD* flags) {
  if (flags) m_flags = *flags;
  const INT_PTR result = DoModal();
  if (result == IDOK && flags) *flags = m_flags;
  return result;
}

namespace {

DvExportDialogHook g_openedHook;

}  // namespace

DvExportDialogHook SetDvExportDialogOpenedHook(DvExportDialogHook hook) {
  DvExportDialogHook previous = std::move(g_openedHook);
  g_openedHook = std::move(hook);
  return previous;
}

BOOL DVExDlg::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  CheckRadioButton(kPal, kNtsc, (m_flags & DVF_NTSC) ? kNtsc : kPal);
  m_smartRender = (m_flags & DVF_SMART_RENDER) != 0;
  m_writeAudio = !(m_flags & DVF_NO_SOUND);
  m_references = (m_flags & DVF_REFERENCES) != 0;
  m_output = (m_flags & DVF_OUTPUT) != 0;
  CheckDlgButton(kSmartRender, m_smartRender ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kWriteAudio, m_writeAudio ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kReferences, m_references ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kOutput, m_output ? BST_CHECKED : BST_UNCHECKED);
  UpdateDependentControls();
  // Calls a copy, so a hook that installs another one while it runs does not destroy the function
  // being executed.
  if (DvExportDialogHook hook = g_openedHook) hook(*this);
  return result;
}

void DVExDlg::TakeChecks() {
  m_smartRender = IsDlgButtonChecked(kSmartRender) == BST_CHECKED;
  m_writeAudio = IsDlgButtonChecked(kWriteAudio) == BST_CHECKED;
  m_references = IsDlgButtonChecked(kReferences) == BST_CHECKED;
  m_output = IsDlgButtonChecked(kOutput) == BST_CHECKED;
}

// Settles the bools first and then writes all four boxes, so the bools must match the screen on
// entry; the click handlers call TakeChecks for that. Example: DVF_OUTPUT with DVF_NO_SOUND opens
// with sound ticked and its box disabled, and OK then clears DVF_NO_SOUND.
void DVExDlg::UpdateDependentControls() {
  const bool references = m_smartRender && m_output;
  if (!references) m_references = false;
  if (CWnd* item = GetDlgItem(kReferences)) item->EnableWindow(references);
  if (m_output) m_writeAudio = true;
  if (CWnd* item = GetDlgItem(kWriteAudio)) item->EnableWindow(!m_output);
  CheckDlgButton(kSmartRender, m_smartRender ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kWriteAudio, m_writeAudio ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kReferences, m_references ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kOutput, m_output ? BST_CHECKED : BST_UNCHECKED);
}

void DVExDlg::OnSmartRenderClicked() {
  TakeChecks();
  UpdateDependentControls();
}

void DVExDlg::OnOutputClicked() {
  TakeChecks();
  UpdateDependentControls();
}

void DVExDlg::OnOK() {
  TakeChecks();
  // Starts from the old word so that bits this dialog does not edit survive.
  DWORD flags = m_flags;
  if (IsDlgButtonChecked(kPal) != BST_CHECKED)
    flags |= DVF_NTSC;
  else
    flags &= ~DVF_NTSC;
  flags = m_smartRender ? flags | DVF_SMART_RENDER : flags & ~DVF_SMART_RENDER;
  flags = m_references ? flags | DVF_REFERENCES : flags & ~DVF_REFERENCES;
  flags = m_output ? flags | DVF_OUTPUT : flags & ~DVF_OUTPUT;
  // DVF_NO_SOUND is the one inverted bit: a ticked box clears it.
  flags = m_writeAudio ? flags & ~DVF_NO_SOUND : flags | DVF_NO_SOUND;
  m_flags = flags;
  CDialog::OnOK();
}

bool RunDvExportDialog(DWORD* flags) {
  if (!flags) return false;
  DVExDlg dialog;
  return dialog.DoModalWithFlags(flags) == IDOK;
}
