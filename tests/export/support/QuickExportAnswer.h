// Answers the quick export dialog that an export command opens, as the user
// would: the steps act in the open dialog, then OK. While one lives, the
// dialog runs headless.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "export/vidx_export_config/QuickConfDialog.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace exporttest {

class QuickExportAnswer {
 public:
  using Steps = std::function<void(CExportQuickConfDlg& dialog, HWND window)>;
  // The target file typed into the dialog's file edit, then OK.
  explicit QuickExportAnswer(const std::string& target, Steps steps = {}) {
    saved_ = SetQuickExportDialogOpenedHook([this, target, steps](CExportQuickConfDlg& dialog) {
      ++opened_;
      HWND window = dialog.GetSafeHwnd();
      if (steps) steps(dialog, window);
      SetDlgItemText(window, CExportQuickConfDlg::kFileName, target.c_str());
      SendMessage(window, WM_COMMAND, IDOK, 0);
      JxPumpMessages();
    });
  }
  ~QuickExportAnswer() { SetQuickExportDialogOpenedHook(std::move(saved_)); }
  QuickExportAnswer(const QuickExportAnswer&) = delete;
  QuickExportAnswer& operator=(const QuickExportAnswer&) = delete;
  int Opened() const { return opened_; }

 private:
  QuickExportDialogHook saved_;
  int opened_ = 0;
};

}  // namespace exporttest
