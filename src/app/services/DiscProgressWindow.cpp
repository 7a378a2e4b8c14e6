#include "app/services/DiscProgressWindow.h"

#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

CDiscProgressWindow::CDiscProgressWindow() : m_dialog(std::make_unique<CProgressDlg1>()) {}

CDiscProgressWindow::~CDiscProgressWindow() { Destroy(); }

BOOL CDiscProgressWindow::Create(HWND parent, const char* title) {
  if (!m_dialog->Create(parent ? CWnd::FromHandle(parent) : nullptr, 1)) return 0;
  // The main window takes no input while the burn runs under the window's
  // pumping; the dialog enables it again when it goes.
  if (HWND owner = parent ? ::GetAncestor(parent, GA_ROOT) : nullptr) ::EnableWindow(owner, FALSE);
  m_dialog->OpenProgress(title, 0, 100);
  return 1;
}

void CDiscProgressWindow::Destroy() {
  if (m_dialog->GetSafeHwnd()) m_dialog->Destroy();
}

void CDiscProgressWindow::SetText(const char* text) { m_dialog->SetMessageLine(text); }

void CDiscProgressWindow::SetPercent(int32_t percent) { m_dialog->SetProgressPosition(percent); }

bool CDiscProgressWindow::Cancelled() {
  // A window that is gone (Alt+F4, the desktop's close: the dialog destroys
  // itself and enables the main window again) stops the burn as Cancel does,
  // also when it went in this very pump.
  if (!m_bCancelled &&
      (!m_dialog->GetSafeHwnd() || m_dialog->ContinueCheck() == 0 || !m_dialog->GetSafeHwnd()))
    m_bCancelled = true;
  return m_bCancelled;
}

void InstallDiscProgressWindow() {
  DiscHostServiceSlot().Update([](DiscHostServices& host) {
    host.openProgressWindow = [](const char* title) -> DiscProgressWindow* {
      CWnd* main = AfxGetMainWnd();
      auto window = std::make_unique<CDiscProgressWindow>();
      if (!window->Create(main ? main->GetSafeHwnd() : nullptr, title)) return nullptr;
      return window.release();
    };
    host.closeProgressWindow = [](DiscProgressWindow* window) {
      // Only windows this provider handed out come back here.
      delete static_cast<CDiscProgressWindow*>(window);
    };
  });
}
