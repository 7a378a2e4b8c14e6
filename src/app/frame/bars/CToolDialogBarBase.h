// The common base of the main window's two skinned bars: a dialog bar that is
// made from a skin file and may change it later. The plain base makes
// nothing and changes nothing.
#pragma once

#include "platform/mfc/ControlBar.h"

class CToolDialogBarBase : public CDialogBar {
  DECLARE_DYNAMIC(CToolDialogBarBase)
 public:
  CToolDialogBarBase();
  ~CToolDialogBarBase() override;

  // (skin ini name, parent, bar style, reserved, dialog template id); true
  // when the bar's window was made.
  virtual BOOL CreateBar(const char* skinIni, CWnd* pParentWnd, DWORD dwStyle, DWORD dwReserved, UINT nTemplateId);
  virtual int ChangeSkin(const char* skinIni);
};
