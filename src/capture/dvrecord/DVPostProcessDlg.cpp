#include "capture/dvrecord/DVPostProcessDlg.h"

#include <cstdio>

#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"

CDVPostProcessDlg::CDVPostProcessDlg(IJXStatus* engine, CWnd* parent) : CDialog(IDD, parent), m_pEngine(engine) {
  if (m_pEngine) m_pEngine->AddRef();
}

CDVPostProcessDlg::~CDVPostProcessDlg() {
  if (m_pEngine) m_pEngine->Release();
}

bool CDVPostProcessDlg::ReadProgress() {
  m_progress = DVEngineProgress{};
  if (!m_pEngine) return false;
  const HRESULT hr = m_pEngine->GetStatusData(&m_progress, nullptr, 2);
  // The engine finished before it could tell the window (S_FALSE).
  if (hr == S_FALSE && GetSafeHwnd()) ::PostMessage(GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  return SUCCEEDED(hr);
}

void CDVPostProcessDlg::SetNumber(int id, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  SetDlgItemText(id, text);
}

BOOL CDVPostProcessDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_timer = SetTimer(kTimer, 250, nullptr);
  if (!ReadProgress()) return TRUE;
  const int32_t waiting = m_progress.first - m_progress.second;
  m_rangeEnd = static_cast<int16_t>(waiting);
  if (HWND bar = ::GetDlgItem(GetSafeHwnd(), kProgress)) {
    ::SendMessage(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, static_cast<WORD>(waiting)));
    ::SendMessage(bar, TBM_SETPOS, TRUE, 0);
  }
  SetNumber(kReceived, waiting);
  SetNumber(kProcessed, m_progress.second);
  return TRUE;
}

void CDVPostProcessDlg::OnCancel() {
  DVEngineProgress abort{};
  abort.cancel = 1;
  if (m_pEngine) m_pEngine->SetStatusData(&abort, sizeof abort, 0, 2);
  CDialog::OnCancel();
}

LRESULT CDVPostProcessDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimer) {
    if (ReadProgress()) {
      const int32_t waiting = m_progress.first - m_progress.second;
      if (HWND bar = ::GetDlgItem(GetSafeHwnd(), kProgress))
        ::SendMessage(bar, TBM_SETPOS, TRUE, static_cast<LPARAM>(m_rangeEnd - waiting));
      SetNumber(kProcessed, waiting);
    }
    return 0;
  }
  if (message == WM_DESTROY && m_timer) {
    KillTimer(m_timer);
    m_timer = 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
