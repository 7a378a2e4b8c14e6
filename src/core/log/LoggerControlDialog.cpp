#include "core/log/LoggerControlDialog.h"

#include "core/log/Logger.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"

IMPLEMENT_DYNAMIC(CLoggerControlDialog, CDialog)

BEGIN_MESSAGE_MAP(CLoggerControlDialog, CDialog)
  ON_CONTROL(LBN_SELCHANGE, kLogModuleListId, OnModuleSelectionChange)
  ON_CONTROL(EN_CHANGE, kLogModuleLevelEditId, OnModuleLevelChange)
END_MESSAGE_MAP()

CLoggerControlDialog::CLoggerControlDialog(LoggingConsoleRecord* record, CWnd* pParentWnd)
    : CDialog(kLoggingConsoleTemplate, pParentWnd), m_pRecord(record) {}

void CLoggerControlDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kLogFileEditId, m_strFileName);
  DDX_Text(pDX, kLogLevelEditId, m_nLevel);
  DDV_MinMaxInt(pDX, m_nLevel, 0, 5);
  DDX_Text(pDX, kLogModuleLevelEditId, m_nModuleLevel);
  DDV_MinMaxInt(pDX, m_nModuleLevel, 0, 5);
}

LoggingConsoleEntry* CLoggerControlDialog::SelectedEntry() {
  LRESULT item = ::SendDlgItemMessage(m_hWnd, kLogModuleListId, LB_GETCURSEL, 0, 0);
  if (item < 0) return nullptr;
  LRESULT index = ::SendDlgItemMessage(m_hWnd, kLogModuleListId, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
  if (index < 0 || static_cast<size_t>(index) >= m_pRecord->entries.size()) return nullptr;
  return &m_pRecord->entries[static_cast<size_t>(index)];
}

BOOL CLoggerControlDialog::OnInitDialog() {
  m_bShowing = true;
  CenterWindow(AfxGetMainWnd());
  m_strFileName = m_pRecord->fileName.c_str();
  m_nLevel = m_pRecord->level;
  ::SendDlgItemMessage(m_hWnd, kLogModuleListId, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_pRecord->entries.size(); ++i) {
    const LoggingConsoleEntry& entry = m_pRecord->entries[i];
    if (entry.name.empty()) continue;
    LRESULT item = ::SendDlgItemMessage(m_hWnd, kLogModuleListId, LB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(entry.name.c_str()));
    if (item >= 0)
      ::SendDlgItemMessage(m_hWnd, kLogModuleListId, LB_SETITEMDATA, static_cast<WPARAM>(item),
                           static_cast<LPARAM>(i));
  }
  if (::SendDlgItemMessage(m_hWnd, kLogModuleListId, LB_GETCOUNT, 0, 0) > 0) {
    ::SendDlgItemMessage(m_hWnd, kLogModuleListId, LB_SETCURSEL, 0, 0);
    if (LoggingConsoleEntry* entry = SelectedEntry()) m_nModuleLevel = entry->level;
  }
  BOOL result = CDialog::OnInitDialog();
  m_bShowing = false;
  return result;
}

void CLoggerControlDialog::OnModuleSelectionChange() {
  UpdateData(TRUE);
  LoggingConsoleEntry* entry = SelectedEntry();
  if (!entry) return;
  m_nModuleLevel = entry->level;
  m_bShowing = true;
  UpdateData(FALSE);
  m_bShowing = false;
}

void CLoggerControlDialog::OnModuleLevelChange() {
  if (m_bShowing) return;
  UpdateData(TRUE);
  if (m_nModuleLevel < 0 || m_nModuleLevel > 5) {
    m_nModuleLevel = m_nModuleLevel < 0 ? 0 : 5;
    m_bShowing = true;
    UpdateData(FALSE);
    m_bShowing = false;
  }
  if (LoggingConsoleEntry* entry = SelectedEntry()) entry->level = m_nModuleLevel;
}

void CLoggerControlDialog::OnOK() {
  UpdateData(TRUE);
  std::string name = m_strFileName.GetString();
  if (name.size() > static_cast<size_t>(kLogFileNameMax)) name.resize(kLogFileNameMax);
  m_pRecord->level = m_nLevel;
  m_pRecord->fileName = name;
  CDialog::OnOK();
}
