// "Edit creatively": the editing task the photo editor starts with, chosen
// before a picture is handed to it.
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CDraVikStartDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CDraVikStartDlg)
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr UINT IDD = 6258;
  // "No preselection" (task 0); the tasks 1 to 8 follow it.
  static constexpr int kNoPreselection = 6231, kDetailedEditing = 6232, kLastTask = 6244;

  explicit CDraVikStartDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  bool LoadSkin();
  void OnTaskClicked(UINT id);

  int m_nTask = 0;
};

// -1 when the user cancelled, else the task chosen: 0 no preselection, 1 to 8
// an editing task.
int RunDraVikStartDialog();
