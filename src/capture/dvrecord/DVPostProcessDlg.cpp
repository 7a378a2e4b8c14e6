#include "capture/dvrecord/DVPostProcessDlg.h"

#include <algorithm>
#include <cstdio>

#include "core/files/ProgramFolders.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/legacy/SkinControlTemplates.h"
#include "platform/ui/ProgressBarControl.h"
#include "platform/ui/User.h"

namespace {

// The skin's progress bar, which the window reads and moves with the
// progress bar's own messages, as it does the template's bar.
class CPostProcessBar : public CJX_ProgressCtrl {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case PBM_SETRANGE32: {
        const LRESULT previous = MAKELRESULT(static_cast<WORD>(m_low), static_cast<WORD>(m_high));
        m_low = static_cast<int>(wParam);
        m_high = static_cast<int>(lParam);
        SetRange32(m_low, m_high);
        SetPos(GetPos());
        return previous;
      }
      case PBM_SETPOS: return SetPos(static_cast<int>(lParam));
      case PBM_GETPOS: return GetPos();
      case PBM_GETRANGE:
        if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{m_low, m_high};
        return wParam ? m_low : m_high;
      default: break;
    }
    return CJX_ProgressCtrl::WindowProc(message, wParam, lParam);
  }

 private:
  // The range as asked; the skinned bar keeps an empty one one step long.
  int m_low = 0;
  int m_high = 100;
};

}  // namespace

CDVPostProcessDlg::CDVPostProcessDlg(IJXStatus* engine, CWnd* parent) : CDialog(IDD, parent), m_pEngine(engine) {
  if (m_pEngine) m_pEngine->AddRef();
}

CDVPostProcessDlg::~CDVPostProcessDlg() {
  if (m_pEngine) m_pEngine->Release();
}

void CDVPostProcessDlg::SkinProgressBar() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* templates = SkinControlTemplates(folder);
  const auto* look = templates ? templates->FindTemplateRecord<CJXPeakMeterTemplate>("JXGUIProgressBar") : nullptr;
  HWND place = ::GetDlgItem(GetSafeHwnd(), kProgress);
  if (!look || !place) return;
  CJXPeakMeterTemplate t = *look;
  ::GetWindowRect(place, &t.rcWindow);
  ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&t.rcWindow), 2);
  // The skin's pictures keep their own height, in the middle of the place.
  if (look->pBackgroundDib && !look->pBackgroundDib->IsEmpty()) {
    const int height = look->pBackgroundDib->GetHeight();
    t.rcWindow.top += (t.rcWindow.bottom - t.rcWindow.top - height) / 2;
    t.rcWindow.bottom = t.rcWindow.top + height;
  }
  t.dwOptions |= JXPM_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  auto bar = std::make_unique<CPostProcessBar>();
  // The skin's bar takes the place's id once the place has given it up.
  ::SetWindowLongPtr(place, GWLP_ID, 0);
  if (!bar->ApplyControlTemplate(this, kProgress, &t)) {
    ::SetWindowLongPtr(place, GWLP_ID, kProgress);
    return;
  }
  ::DestroyWindow(place);
  m_pBar = std::move(bar);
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

void CDVPostProcessDlg::ShowProgress() {
  // The frames still waiting when the window first learns of them are the
  // bar's whole length; the bar fills with the frames processed since.
  const int32_t waiting = std::max<int32_t>(0, m_progress.first - m_progress.second);
  HWND bar = ::GetDlgItem(GetSafeHwnd(), kProgress);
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
  if (message == WM_DESTROY && m_timer) {
    KillTimer(m_timer);
    m_timer = 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
