/*
 * Polls the engine on a timer and turns its received and processed counts into two numbers and a
 * bar. ReadProgress fetches the figures and ShowProgress draws them; the first drawing fixes the
 * bar's length. Reading and aborting both use status code 2 of the engine, which the dialog keeps
 * referenced for its whole life.
 */
#include "capture/dvrecord/DVPostProcessDlg.h"

#include <algorithm>
#include <cstdio>

#include "core/files/ProgramFolders.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/legacy/SkinControlTemplates.h"
#include "platform/ui/ProgressBarControl.h"
#include "platform/ui/User.h"

CDVPostProcessDlg::CDVPostProcessDlg(IJXStatus* engine, CWnd* parent) : CDialog(IDD, parent), m_pEngine(engine) {
  if (m_pEngine) m_pEngine->AddRef();
}

CDVPostProcessDlg::~CDVPostProcessDlg() {
  if (m_pEngine) m_pEngine->Release();
}

void CDVPostProcessDlg::SkinProgressBar() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  HWND place = ::GetDlgItem(GetSafeHwnd(), kProgress);
  m_pBar = MakeSkinProgressBar(this, place, kProgress, SkinControlTemplates(folder), SkinBarHeight::kPictures);
  // The template's bar goes only once its replacement exists; otherwise it stays and kProgress
  // still finds a working bar.
  if (m_pBar) ::DestroyWindow(place);
}

bool CDVPostProcessDlg::ReadProgress() {
  m_progress = DVEngineProgress{};
  if (!m_pEngine) return false;
  const HRESULT hr = m_pEngine->GetStatusData(&m_progress, nullptr, 2);
  // The engine finished before it could tell the window (S_FALSE).
  if (hr == S_FALSE && GetSafeHwnd()) ::PostMessage(GetSafeHwnd(), WM_COMMAND, IDOK, 0);
  // S_FALSE counts as success, so the last figures are still drawn before the posted IDOK closes
  // the window.
  return SUCCEEDED(hr);
}

void CDVPostProcessDlg::SetNumber(int id, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  SetDlgItemText(id, text);
}

void CDVPostProcessDlg::ShowProgress() {
  // The frames still waiting when the window first learns of them are the
  // bar's whole length; the bar fills with the frames processed since.
  const int32_t waiting = std::max<int32_t>(0, m_progress.first - m_progress.second);
  HWND bar = ::GetDlgItem(GetSafeHwnd(), kProgress);
  // With 500 received and 200 processed at the first look the range is 300; at 500 and 350 the bar
  // stands at 150. If frames arrive faster than they are processed, the clamp holds it at 0.
  if (!m_rangeKnown) {
    m_rangeKnown = true;
    m_rangeEnd = waiting;
    if (bar) ::SendMessage(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(m_rangeEnd));
  }
  if (bar) ::SendMessage(bar, PBM_SETPOS, 0, static_cast<LPARAM>(std::clamp(m_rangeEnd - waiting, 0, m_rangeEnd)));
  SetNumber(kReceived, m_progress.first);
  SetNumber(kProcessed, m_progress.second);
}

BOOL CDVPostProcessDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SkinProgressBar();
  m_timer = SetTimer(kTimer, 250, nullptr);
  if (HWND bar = ::GetDlgItem(GetSafeHwnd(), kProgress)) ::SendMessage(bar, PBM_SETPOS, 0, 0);
  if (ReadProgress()) ShowProgress();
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
    if (ReadProgress()) ShowProgress();
    return 0;
  }
  // The timer is killed while the window handle still exists; clearing m_timer prevents a second
  // kill.
  if (message == WM_DESTROY && m_timer) {
    KillTimer(m_timer);
    m_timer = 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
