// "Edit intro text": the video style wizard's own intro text in a
// multi-line edit, with Apply, Cancel and "Delete text".
#pragma once

#include <string>

#include "gui/controls/edit/CJX_Edit.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/MessageMap.h"

class CIntroEditDlg : public CJXPirv_BeautyDialog {
 public:
  static constexpr UINT IDD = 3748;
  static constexpr int kEditId = 3749;
  static constexpr int kDeleteTextId = 3751;

  explicit CIntroEditDlg(CWnd* parent);
  ~CIntroEditDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::string m_strIntroText;

 protected:
  bool LoadSkin();
  void OnDeleteText();
  DECLARE_MESSAGE_MAP()

 private:
  CJX_Edit m_Edit;
};
