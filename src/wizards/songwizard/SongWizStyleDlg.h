// The song wizard's style chooser: the soundpool's styles in a list, the
// current one selected; OK makes the chosen one the soundpool's current
// style. It opens with its top left corner at the bottom left corner of the
// panel's style button.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogWnd.h"

class CSongWizard;

class CSongWizStyleDlg : public CDialog {
 public:
  static constexpr UINT IDD = 830;
  static constexpr int kStyleList = 196;

  explicit CSongWizStyleDlg(CSongWizard* wizard);

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CSongWizard* wizard_;
  CListBox list_;
};
