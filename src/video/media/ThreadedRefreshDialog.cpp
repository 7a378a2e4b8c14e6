/*
 * Edits four flag bits and two thread priorities in a modal dialog and stores them in the
 * application settings. EditThreadedRefreshSettings copies the current values into the dialog
 * object, OnInitDialog fills the combos, and DoDataExchange moves values between members and
 * controls in both directions. The priority table links the two sides: a combo's row number is the
 * index into it, so rows and table must keep the same order.
 */
#include "video/media/ThreadedRefreshDialog.h"

#include <cstdio>

#include "gui/dialogs/requester/AppSettingsIni.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"
#include "platform/win/Threads.h"
#include "video/media/FrameReaderThread.h"

const ThreadPriorityName kThreadPriorityNames[3] = {
    {"THREAD_PRIORITY_NORMAL", THREAD_PRIORITY_NORMAL},
    {"THREAD_PRIORITY_BELOW_NORMAL", THREAD_PRIORITY_BELOW_NORMAL},
    {"THREAD_PRIORITY_IDLE", THREAD_PRIORITY_IDLE},
};

int ThreadPriorityIndex(int value) {
  for (int i = 0; i < 3; ++i)
    if (kThreadPriorityNames[i].value == value) return i;
  return -1;
}

int ThreadPriorityValue(int index) { return index >= 0 && index < 3 ? kThreadPriorityNames[index].value : 0; }

namespace {

struct FlagBox {
  int id;
  DWORD bit;
};
constexpr FlagBox kFlagBoxes[] = {
    {kThreadedUseId, 0x1}, {kThreadedCursorId, 0x2}, {kThreadedObjectDrawingId, 0x4}, {kThreadedObjectHandlingId, 0x8}};

// A priority that is not in the table gives row -1, which leaves the combo without a selection. If
// OK is pressed like that, CB_GETCURSEL answers -1 and the value becomes 0, which is
// THREAD_PRIORITY_NORMAL.
void ExchangePriority(CDataExchange* pDX, int id, int& value) {
  HWND combo = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
  if (!combo) return;
  if (pDX->m_bSaveAndValidate)
    value = ThreadPriorityValue(static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)));
  else
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(ThreadPriorityIndex(value)), 0);
}

}  // namespace

IMPLEMENT_DYNAMIC(CThreadedRefreshSettingsDlg, CDialog)

BEGIN_MESSAGE_MAP(CThreadedRefreshSettingsDlg, CDialog)
END_MESSAGE_MAP()

CThreadedRefreshSettingsDlg::CThreadedRefreshSettingsDlg(CWnd* pParentWnd)
    : CDialog(kThreadedRefreshTemplate, pParentWnd) {}

BOOL CThreadedRefreshSettingsDlg::OnInitDialog() {
  for (int id : {kThreadedReaderPriorityId, kThreadedArrangerPriorityId}) {
    HWND combo = ::GetDlgItem(m_hWnd, id);
    if (!combo) continue;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const ThreadPriorityName& p : kThreadPriorityNames)
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name));
  }
  // The base class runs DoDataExchange from here, which selects the rows, so the combos must be
  // filled before this call.
  return CDialog::OnInitDialog();
}

void CThreadedRefreshSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (const FlagBox& box : kFlagBoxes) {
    int checked = (m_nFlags & box.bit) ? 1 : 0;
    DDX_Check(pDX, box.id, checked);
    // Touches one bit and keeps the rest: flags 0x13 with the 0x2 box cleared become 0x11.
    if (pDX->m_bSaveAndValidate) m_nFlags = checked ? (m_nFlags | box.bit) : (m_nFlags & ~box.bit);
  }
  ExchangePriority(pDX, kThreadedReaderPriorityId, m_nReaderPriority);
  ExchangePriority(pDX, kThreadedArrangerPriorityId, m_nArrangerPriority);
}

void EditThreadedRefreshSettings() {
  CThreadedRefreshSettingsDlg dialog(AfxGetMainWnd());
  dialog.m_nFlags = GetThreadedRefreshFlags();
  dialog.m_nArrangerPriority = GetThreadedRefreshPriority(0);
  dialog.m_nReaderPriority = GetThreadedRefreshPriority(1);
  if (dialog.DoModal() != IDOK) return;
  WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", static_cast<long>(dialog.m_nFlags));
  WriteAppIniInt("system", "ThreadedArrangerHandlingPriority_0", dialog.m_nArrangerPriority);
  WriteAppIniInt("system", "ThreadedArrangerHandlingPriority_1", dialog.m_nReaderPriority);
}
