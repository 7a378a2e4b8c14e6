#include "core/system/MemoryDisplay.h"

#include "core/files/FileHandles.h"
#include "core/log/Logger.h"
#include "core/system/DiagnosticTexts.h"
#include "core/system/MemoryReport.h"
#include "core/text/TimeFormat.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"

#include <new>
#include <string>
#include <vector>

namespace memory_display_detail {

CMemoryDisplay* g_openDisplay = nullptr;

}  // namespace memory_display_detail

IMPLEMENT_DYNAMIC(CMemoryDisplay, CJX_DebugDialog)

BEGIN_MESSAGE_MAP(CMemoryDisplay, CJX_DebugDialog)
  ON_WM_TIMER()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CMemoryDisplay::CMemoryDisplay(CWnd* pParentWnd)
    : CJX_DebugDialog(kMemoryDisplayTemplate, pParentWnd, JX_DEBUGDIALOG_PERSIST) {}

void CMemoryDisplay::PostNcDestroy() {
  if (memory_display_detail::g_openDisplay == this) memory_display_detail::g_openDisplay = nullptr;
  delete this;
}

void CMemoryDisplay::RefreshReport() {
  std::string text;
  if (!BuildMemoryReportText(&text)) return;
  ::SetDlgItemText(m_hWnd, kMemoryReportEditId, text.c_str());
}

void CMemoryDisplay::DumpRecordSizes() {
  for (const std::string& piece : RecordSizePieces()) TraceLog("%s", piece.c_str());
}

BOOL CMemoryDisplay::OnInitDialog() {
  RefreshReport();
  CJX_DebugDialog::OnInitDialog();
  if (CWnd* tasks = GetDlgItem(kMemoryTasksId)) tasks->ShowWindow(SW_HIDE);
  char handles[40];
  FormatNumberGrouped64(GetOpenFileHandleCount(), handles);
  ::SetDlgItemText(m_hWnd, kMemoryOpenFilesId, handles);
  for (const std::string& line : LocalDriveFreeSpaceLines(false))
    ::SendDlgItemMessage(m_hWnd, kMemoryDriveListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  SetTimer(kMemoryDisplayTimer, kMemoryDisplayPeriod);
  DumpRecordSizes();
  return TRUE;
}

void CMemoryDisplay::OnOK() {
  CMemoryDisplay* open = memory_display_detail::g_openDisplay;
  if (open && open->m_hWnd) open->SendMessage(WM_CLOSE);
}

void CMemoryDisplay::OnCancel() {}

void CMemoryDisplay::OnTimer(UINT_PTR nIDEvent) {
  RefreshReport();
  CJX_DebugDialog::OnTimer(nIDEvent);
  SetWindowText(MemoryDisplayTitle().c_str());
}

void CMemoryDisplay::OnClose() {
  m_bClosed = TRUE;
  if (memory_display_detail::g_openDisplay == this) memory_display_detail::g_openDisplay = nullptr;
  DestroyWindow();
}

CMemoryDisplay* GetOpenMemoryDisplay() { return memory_display_detail::g_openDisplay; }

void ShowMemoryDisplay() {
  // Run for its side effect: libraries no longer in use are released.
  CountFreeTlsSlots();
  if (memory_display_detail::g_openDisplay) return;
  CWnd* main = AfxGetMainWnd();
  CMemoryDisplay* display = new (std::nothrow) CMemoryDisplay(main);
  if (!display) return;
  memory_display_detail::g_openDisplay = display;
  if (!display->Create(kMemoryDisplayTemplate, main)) {
    // A failed Create has already run PostNcDestroy when the window existed.
    if (memory_display_detail::g_openDisplay == display) {
      memory_display_detail::g_openDisplay = nullptr;
      delete display;
    }
    return;
  }
  if (main && main->m_hWnd) main->SetFocus();
}
