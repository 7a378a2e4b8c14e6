// The system information dialog: the memory the program's counters hold, the
// available memory, the date and time and the free space of the local drives.
#pragma once

#include "platform/mfc/DialogWnd.h"

constexpr UINT kSysInfoTemplate = 1453;
constexpr int kSysInfoProgramMemoryId = 298;
constexpr int kSysInfoAvailableMemoryId = 303;
constexpr int kSysInfoDateTimeId = 304;
constexpr int kSysInfoDriveListId = 307;
constexpr int kSysInfoFrameId = 1226;

class CSysInfo : public CDialog {
  DECLARE_DYNAMIC(CSysInfo)
 public:
  CSysInfo();

 protected:
  BOOL OnInitDialog() override;
};

// Shows the dialog modally.
void ShowSystemInfo();
