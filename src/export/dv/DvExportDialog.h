// The DV export settings dialog: the video standard, smart rendering,
// references to the source material, output to the device after rendering,
// and whether sound is written, edited on the DV module's flags word.
#pragma once

#include <functional>

#include "platform/mfc/DialogWnd.h"
#include "platform/win/WinTypes.h"

class DVExDlg : public CDialog {
  DECLARE_DYNAMIC(DVExDlg)
 public:
  static constexpr UINT IDD = 897;
  explicit DVExDlg(CWnd* parent = nullptr);

  // Copies `flags` in when given, runs the dialog and copies them out on OK;
  // answers the dialog's result.
  INT_PTR DoModalWithFlags(DWORD* flags);
  BOOL OnInitDialog() override;
  void OnOK() override;

  DWORD m_flags = 0;
  bool m_smartRender = true;
  bool m_writeAudio = true;
  bool m_output = true;
  bool m_references = false;

 protected:
  void OnSmartRenderClicked();
  void OnOutputClicked();
  void TakeChecks();
  // References only with smart rendering and output; sound always with
  // output.
  void UpdateDependentControls();
  DECLARE_MESSAGE_MAP()
};

// Tests answer the dialog as a user does: the hook runs once it shows.
using DvExportDialogHook = std::function<void(DVExDlg& dialog)>;
DvExportDialogHook SetDvExportDialogOpenedHook(DvExportDialogHook hook);
