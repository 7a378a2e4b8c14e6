// The "Threaded Refresh Settings" dialog (command 34957): which work the
// frame reader thread and the arranger's render worker take over, and the
// priority of each thread.
#pragma once

#include "platform/mfc/DialogWnd.h"

constexpr UINT kThreadedRefreshTemplate = 6064;
constexpr UINT kEditThreadedRefreshCommand = 34957;

constexpr int kThreadedReaderPriorityId = 6065;   // group "Cache": the frame reader
constexpr int kThreadedCursorId = 6066;           // bit 1
constexpr int kThreadedObjectHandlingId = 6067;   // bit 3
constexpr int kThreadedArrangerPriorityId = 6068;  // group "Arranger": the render worker
constexpr int kThreadedObjectDrawingId = 6069;    // bit 2
constexpr int kThreadedUseId = 6508;              // bit 0

// The priorities a combo offers, in its order.
struct ThreadPriorityName {
  const char* name;
  int value;
};
extern const ThreadPriorityName kThreadPriorityNames[3];
// The row of a priority value, -1 when none has it; the value of a row, 0
// when there is none.
int ThreadPriorityIndex(int value);
int ThreadPriorityValue(int index);

class CThreadedRefreshSettingsDlg : public CDialog {
  DECLARE_DYNAMIC(CThreadedRefreshSettingsDlg)
 public:
  explicit CThreadedRefreshSettingsDlg(CWnd* pParentWnd);

  DWORD m_nFlags = 0;
  int m_nArrangerPriority = 0;  // "ThreadedArrangerHandlingPriority_0"
  int m_nReaderPriority = 0;    // "ThreadedArrangerHandlingPriority_1"

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
};

// Runs the dialog on copies of the flags and priorities; OK writes them to
// the settings.
void EditThreadedRefreshSettings();
