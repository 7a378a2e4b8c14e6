/*
 * Fills a list with the soundpool's styles and hands the picked one back on OK. While it is open,
 * its window handle stands in the wizard's styleChooser_, where the panel's mouse watch looks for
 * it. Without a wizard or soundpool the list stays empty and OK just closes the dialog.
 */
#include "wizards/songwizard/SongWizStyleDlg.h"

#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "platform/mfc/MessageMap.h"
#include "platform/ui/User.h"
#include "wizards/songwizard/SongWizardRun.h"

BEGIN_MESSAGE_MAP(CSongWizStyleDlg, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSongWizStyleDlg::CSongWizStyleDlg(CSongWizard* wizard) : CDialog(IDD, wizard), wizard_(wizard) {}

BOOL CSongWizStyleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  list_.SubclassDlgItem(kStyleList, this);
  CSoundPoolInfo* pool = wizard_ ? wizard_->pool_ : nullptr;
  if (pool) {
    for (int32_t s = 0; s < pool->GetStyleCount(); ++s) list_.AddString(pool->GetStyleName(s).c_str());
    list_.SetCurSel(pool->GetCurrentStyle());
  }
  list_.SetFocus();
  if (wizard_) {
    wizard_->styleChooser_ = m_hWnd;
    // Below the panel's style button, its left edges in line.
    if (HWND button = ::GetDlgItem(wizard_->GetSafeHwnd(), CSongWizard::kChooseStyle)) {
      RECT r{};
      ::GetWindowRect(button, &r);
      SetWindowPos(nullptr, r.left, r.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // The list has the focus.
  return FALSE;
}

void CSongWizStyleDlg::OnOK() {
  CSoundPoolInfo* pool = wizard_ ? wizard_->pool_ : nullptr;
  const int chosen = list_.GetCurSel();
  // GetCurSel gives a negative value when nothing is selected; the current style then stays.
  if (pool && chosen >= 0) pool->SetCurrentStyle(chosen);
  CDialog::OnOK();
}

void CSongWizStyleDlg::OnDestroy() {
  // The handle is cleared only while it is still this dialog's own.
  if (wizard_ && wizard_->styleChooser_ == m_hWnd) wizard_->styleChooser_ = nullptr;
  CDialog::OnDestroy();
}
