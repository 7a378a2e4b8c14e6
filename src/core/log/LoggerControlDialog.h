// The logging console's dialog: the logger's threshold and file, and the
// level of every log category, exchanged with its caller through one record.
#pragma once

#include "core/log/LoggerRegistry.h"
#include "platform/mfc/DialogWnd.h"

constexpr UINT kLoggingConsoleTemplate = 129;
constexpr int kLogFileEditId = 1005;
constexpr int kLogLevelEditId = 1006;
constexpr int kLogModuleListId = 196;
constexpr int kLogModuleLevelEditId = 1008;

class CLoggerControlDialog : public CDialog {
  DECLARE_DYNAMIC(CLoggerControlDialog)
 public:
  CLoggerControlDialog(LoggingConsoleRecord* record, CWnd* pParentWnd = nullptr);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnModuleSelectionChange();
  void OnModuleLevelChange();

  DECLARE_MESSAGE_MAP()

 private:
  // The entry behind the list's selected item, or null.
  LoggingConsoleEntry* SelectedEntry();

  LoggingConsoleRecord* m_pRecord;
  CString m_strFileName;
  int m_nLevel = 0;
  int m_nModuleLevel = 0;
  // Set while the dialog writes its own fields, whose change notifications
  // are then not the user's.
  bool m_bShowing = false;
};
