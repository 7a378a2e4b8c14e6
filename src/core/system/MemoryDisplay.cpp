#include "core/system/MemoryDisplay.h"

#include "core/files/FileHandles.h"
#include "core/log/Logger.h"
#include "core/system/DiagnosticTexts.h"
#include "core/system/MemoryReport.h"
#include "core/text/TimeFormat.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace memory_display_detail {

CMemoryDisplay* g_openDisplay = nullptr;

// The report puts one or two tabs after each label, for tab stops that the
// long labels pass; shown in the edit, each row gets the tabs that bring its
// value to the first tab stop past the longest label, so that the values
// stand in one column.
std::string AlignValues(HWND edit, const std::string& text) {
  // Each row: its label, whether tabs follow it, and the rest of its line
  // with the line break.
  struct Row {
    std::string label;
    bool tabbed;
    std::string rest;
  };
  std::vector<Row> rows;
  for (size_t from = 0; from < text.size();) {
    const size_t brk = text.find("\r\n", from);
    const size_t end = brk == std::string::npos ? text.size() : brk + 2;
    const std::string line = text.substr(from, end - from);
    const size_t tab = line.find('\t');
    const size_t value = tab == std::string::npos ? tab : line.find_first_not_of('\t', tab);
    if (tab == std::string::npos) rows.push_back({line, false, std::string()});
    else rows.push_back({line.substr(0, tab), true, value == std::string::npos ? std::string() : line.substr(value)});
    from = end;
  }
  HDC dc = ::GetDC(edit);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(edit, WM_GETFONT, 0, 0)));
  const auto width = [dc](const std::string& s) {
    SIZE extent{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &extent);
    return static_cast<int>(extent.cx);
  };
  int column = 0;
  for (const Row& row : rows)
    if (row.tabbed) column = std::max(column, width(row.label + "\t"));
  std::string aligned;
  aligned.reserve(text.size() + 16);
  for (const Row& row : rows) {
    aligned += row.label;
    if (row.tabbed) {
      std::string tabs = "\t";
      while (tabs.size() < 8 && width(row.label + tabs) < column) tabs += '\t';
      aligned += tabs;
    }
    aligned += row.rest;
  }
  SelectObject(dc, old);
  ::ReleaseDC(edit, dc);
  return aligned;
}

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
  text = memory_display_detail::AlignValues(::GetDlgItem(m_hWnd, kMemoryReportEditId), text);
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
