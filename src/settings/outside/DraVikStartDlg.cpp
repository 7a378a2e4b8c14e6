/*
 * Asks in a modal dialog which editing task to begin with and gives the answer back as a number.
 * The constructor registers the control names the skin refers to, OnInitDialog loads the skin and
 * ticks a first choice, and a click in the task range can change m_nTask. RunDraVikStartDialog
 * reads that field after the dialog has closed.
 */
#include "settings/outside/DraVikStartDlg.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CDraVikStartDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CDraVikStartDlg, CJXPirv_BeautyDialog)
ON_CONTROL_RANGE(BN_CLICKED, CDraVikStartDlg::kNoPreselection, CDraVikStartDlg::kLastTask, OnTaskClicked)
END_MESSAGE_MAP()

CDraVikStartDlg::CDraVikStartDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  // The skin names the controls it dresses.
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_TASK_TEXT", 6259, nullptr, nullptr);
  AddControlEntry("IDC_RADIO_NO_PRESELECTION", kNoPreselection, nullptr, nullptr);
  static char names[8][32];
  // Task 1 becomes IDC_RADIO_TASK_1 with id 6232, task 8 becomes IDC_RADIO_TASK_8 with id 6239.
  for (int task = 1; task <= 8; ++task) {
    std::snprintf(names[task - 1], sizeof names[task - 1], "IDC_RADIO_TASK_%d", task);
    AddControlEntry(names[task - 1], kNoPreselection + task, nullptr, nullptr);
  }
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
}

BOOL CDraVikStartDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // Without its skin the dialog stays as its template shows it.
  if (!LoadSkin()) return TRUE;
  // A template without the first button starts at 6232, which makes m_nTask 6232 - 6231 = 1.
  const int first = ::GetDlgItem(m_hWnd, kNoPreselection) ? kNoPreselection : kDetailedEditing;
  ::CheckDlgButton(m_hWnd, first, BST_CHECKED);
  m_nTask = first - kNoPreselection;
  return TRUE;
}

bool CDraVikStartDlg::LoadSkin() {
  return LoadDialogSkin("CDravikStartDlg.ini", false, "Bitmaps/jxgui.4.0/", true) &&
         ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption");
}

void CDraVikStartDlg::OnTaskClicked(UINT id) {
  // The skinned buttons keep no group of their own: the one clicked is the
  // one ticked.
  if (id <= static_cast<UINT>(kNoPreselection + 8))
    ::CheckRadioButton(m_hWnd, kNoPreselection, kNoPreselection + 8, static_cast<int>(id));
  UpdateData(TRUE);
  const HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
  // The task changes only when the clicked button really reports itself checked.
  if (control && ::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED) m_nTask = static_cast<int>(id) - kNoPreselection;
}

int RunDraVikStartDialog() {
  CDraVikStartDlg dialog(nullptr);
  // Cancelling needs -1 because 0 is a valid answer.
  return dialog.DoModal() == IDCANCEL ? -1 : dialog.m_nTask;
}
