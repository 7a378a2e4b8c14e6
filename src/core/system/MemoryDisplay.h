// The memory display: a modeless developer window that shows the memory
// usage report four times a second, the open file handles and the free space
// of the local drives, with the live block count in its title. At most one
// exists; it deletes itself when its window is gone.
#pragma once

#include "core/log/DebugDialog.h"

constexpr UINT kMemoryDisplayTemplate = 227;
constexpr int kMemoryReportEditId = 186;
constexpr int kMemorySystemMemoryId = 303;
constexpr int kMemoryOpenFilesId = 302;
constexpr int kMemoryTasksId = 305;
constexpr int kMemoryDriveListId = 307;
constexpr UINT_PTR kMemoryDisplayTimer = 1;
constexpr UINT kMemoryDisplayPeriod = 250;

class CMemoryDisplay : public CJX_DebugDialog {
  DECLARE_DYNAMIC(CMemoryDisplay)
 public:
  explicit CMemoryDisplay(CWnd* pParentWnd);

  // The report into control 186; left as it is when no buffer can be had.
  void RefreshReport();
  // The sizes of the main model records into the trace log.
  void DumpRecordSizes();

 protected:
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  // "Close" and Enter close the display; Escape does nothing.
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnClose();

  DECLARE_MESSAGE_MAP()
};

// The open display, null while none is open.
CMemoryDisplay* GetOpenMemoryDisplay();
// Opens the display unless one is open (which is then left alone), and gives
// the focus back to the main window.
void ShowMemoryDisplay();
