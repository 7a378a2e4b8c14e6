/*
 * Fills the dialog's controls once, in OnInitDialog, with values formatted as text; ShowSystemInfo
 * runs it modally from a stack object.
 */
#include "core/system/SysInfo.h"

#include "core/system/DiagnosticTexts.h"
#include "core/text/TimeFormat.h"
#include "platform/ui/Controls.h"

#include <ctime>

IMPLEMENT_DYNAMIC(CSysInfo, CDialog)

CSysInfo::CSysInfo() : CDialog(kSysInfoTemplate, nullptr) {}

BOOL CSysInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  char number[40];
  FormatNumberGrouped64(ProgramMemoryKilobytes(), number);
  ::SetDlgItemText(m_hWnd, kSysInfoProgramMemoryId, number);
  FormatNumberGrouped64(AvailableVirtualKilobytes(), number);
  ::SetDlgItemText(m_hWnd, kSysInfoAvailableMemoryId, number);
  time_t now = time(nullptr);
  // ctime_r writes up to 26 bytes, with the newline and the closing NUL, so 32 are enough.
  char when[32] = {};
  ctime_r(&now, when);
  ::SetDlgItemText(m_hWnd, kSysInfoDateTimeId, when);
  for (const std::string& line : LocalDriveFreeSpaceLines(true))
    ::SendDlgItemMessage(m_hWnd, kSysInfoDriveListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  // TRUE leaves the choice of the first focused control to the dialog manager.
  return TRUE;
}

void ShowSystemInfo() {
  CSysInfo dialog;
  dialog.DoModal();
}
