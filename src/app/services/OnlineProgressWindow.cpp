/*
 * Shows online transfers in the general progress dialog by mapping their 64-bit positions onto its
 * int range. StartProgress fixes the origin and divisor that later SetProgress calls rely on. The
 * installed services create such a window and take it back for deletion.
 */
#include "app/services/OnlineProgressWindow.h"

#include "online/http/OnlineProgress.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <climits>

COnlineProgressWindow::COnlineProgressWindow(UINT titleId) : m_dialog(std::make_unique<CProgressDlg1>(titleId)) {}

COnlineProgressWindow::~COnlineProgressWindow() { Destroy(); }

BOOL COnlineProgressWindow::Create(HWND parent) {
  return m_dialog->Create(parent ? CWnd::FromHandle(parent) : nullptr, 1);
}

void COnlineProgressWindow::Destroy() {
  // Skipped without a window handle, so the destructor also copes with a dialog whose Create
  // failed.
  if (m_dialog->GetSafeHwnd()) m_dialog->Destroy();
}

void COnlineProgressWindow::SetStatusText(const char* text) { m_dialog->SetMessageLine(text); }

void COnlineProgressWindow::StartProgress(const char* text, int64_t from, int64_t to) {
  m_from = from;
  m_divisor = 1;
  // A download of several gigabytes counts in steps the dialog's int holds.
  const int64_t span = to > from ? to - from : 0;
  // For 0 to 5,000,000,000 the divisor is 5,000,000,000 / 2,147,483,647 + 1 = 3, and the dialog's
  // range ends at 1,666,666,666.
  if (span > INT_MAX) m_divisor = span / INT_MAX + 1;
  m_dialog->OpenProgress(text, 0, Scaled(to > from ? to : from));
}

int COnlineProgressWindow::Scaled(int64_t position) const {
  // Positions before m_from count as 0, and the minimum below keeps overshooting ones within int.
  const int64_t step = (std::max(position, m_from) - m_from) / m_divisor;
  return static_cast<int>(std::min<int64_t>(step, INT_MAX));
}

void COnlineProgressWindow::SetProgress(int64_t position) { m_dialog->SetProgressPosition(Scaled(position)); }

int COnlineProgressWindow::ContinueCheck() { return m_dialog->ContinueCheck() == 1 ? 1 : 0; }

void COnlineProgressWindow::ShowError(const char* text) { m_dialog->ShowMessage(text); }

void InstallOnlineProgressServices() {
  OnlineProgressServiceSlot().Update([](OnlineProgressServices& s) {
    s.openProgressWindow = [](UINT titleId, HWND parent) -> CUserInterfaceCallback* {
      auto window = std::make_unique<COnlineProgressWindow>(titleId);
      if (!window->Create(parent)) return nullptr;
      // Ownership passes to the caller, who returns the window through closeProgressWindow; after
      // a failed Create the unique_ptr frees it instead.
      return window.release();
    };
    s.closeProgressWindow = [](CUserInterfaceCallback* window) {
      // Only windows this provider handed out come back here.
      delete static_cast<COnlineProgressWindow*>(window);
    };
  });
}
