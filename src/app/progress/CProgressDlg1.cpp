/*
 * Runs a progress dialog from within the working thread's own loop: each SetProgress or
 * CheckCancel call handles waiting messages, so the dialog repaints and its Cancel button works
 * during the computation. Positions go to the self-drawn bar and to UpdatePercent, which estimates
 * the remaining time from a stopwatch. Open dialogs are kept in a list from which ShownWindow
 * picks the newest. OpenProgress and the HRESULT methods after it wrap this for callers with large
 * ranges, scaling positions by m_nDivisor.
 */
#include "app/progress/CProgressDlg1.h"

#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "platform/mfc/FormatText.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace progress_dlg_impl {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Null means the steady clock.
std::atomic<ProgressClock> g_clock{nullptr};

double Now() {
  ProgressClock clock = g_clock.load();
  return clock ? clock() : SteadySeconds();
}

}  // namespace progress_dlg_impl

// Returns the previous clock so that the caller can put it back.
ProgressClock SetProgressClock(ProgressClock clock) { return progress_dlg_impl::g_clock.exchange(clock); }

CProgressStopwatch::CProgressStopwatch() : m_dLast(progress_dlg_impl::Now()) {}

// Adds the time since the last mark and moves the mark, so no interval is counted twice.
double CProgressStopwatch::Add() {
  const double now = progress_dlg_impl::Now();
  m_dAccumulated += now - m_dLast;
  m_dLast = now;
  return m_dAccumulated;
}

// Moves only the mark: the accumulated sum stays, and the time since the last Add is left out of
// it.
void CProgressStopwatch::Restart() { m_dLast = progress_dlg_impl::Now(); }

std::string FormatSecondsAsClock(long seconds) {
  if (seconds < 0) seconds = 0;
  char text[48];
  // 3725 seconds give "01:02:05". Hours are not wrapped, so 360000 seconds give "100:00:00".
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return text;
}

// ---------------------------------------------------------------- the bar

void CProgressDlgBar::SetRange32(int lower, int upper) {
  m_nLower = lower;
  // Keeps the range at least one wide, so LitRight has a span to divide by.
  m_nUpper = upper > lower ? upper : lower + 1;
  m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

int CProgressDlgBar::SetStep(int step) {
  const int previous = m_nStep;
  m_nStep = step;
  return previous;
}

int CProgressDlgBar::SetPos(int position) {
  const int previous = m_nPos;
  m_nPos = std::clamp(position, m_nLower, m_nUpper);
  // An unchanged position causes no repaint.
  if (GetSafeHwnd() && m_nPos != previous) Invalidate(FALSE);
  return previous;
}

void CProgressDlgBar::SetLook(const ProgressBarLook& look) {
  m_look = look;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

int CProgressDlgBar::LitRight() const {
  RECT r{};
  if (GetSafeHwnd()) ::GetClientRect(GetSafeHwnd(), &r);
  const double span = static_cast<double>(m_nUpper) - m_nLower;
  const int width = r.right - r.left;
  // In a range of 0 to 200, position 50 in a bar 400 pixels wide lights the first 100 pixels.
  return r.left + (span > 0 ? static_cast<int>((m_nPos - m_nLower) / span * width) : 0);
}

LRESULT CProgressDlgBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Reports the background as erased without drawing it, which avoids flicker before the bar is
  // painted.
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  if (dc) {
    RECT r{};
    ::GetClientRect(GetSafeHwnd(), &r);
    DrawProgressBar(dc, r, LitRight(), m_look);
  }
  ::EndPaint(GetSafeHwnd(), &ps);
  return 0;
}

// ---------------------------------------------------------------- the dialog

namespace {

// The progress dialogs whose windows are open, oldest first (UI thread only).
std::vector<CProgressDlg1*>& OpenDialogs() {
  static std::vector<CProgressDlg1*> open;
  return open;
}

void Forget(CProgressDlg1* dialog) {
  auto& open = OpenDialogs();
  open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

}  // namespace

HWND CProgressDlg1::ShownWindow() {
  // Goes from the newest to the oldest and skips dialogs without a window.
  for (auto it = OpenDialogs().rbegin(); it != OpenDialogs().rend(); ++it)
    if (HWND window = (*it)->GetSafeHwnd()) return window;
  return nullptr;
}

IMPLEMENT_DYNAMIC(CProgressDlg1, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CProgressDlg1, CJXPirv_BeautyDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CProgressDlg1::CProgressDlg1(UINT titleId) : CJXPirv_BeautyDialog(kTemplateId, nullptr), m_nTitleId(titleId) {
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  AddControlEntry("IDC_PROGDLG_PERCENT", kPercentId, nullptr, nullptr);
  AddControlEntry("IDC_PROGDLG_MESSAGE", kMessageLineId, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
}

CProgressDlg1::~CProgressDlg1() {
  Forget(this);
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CProgressDlg1::Create(CWnd* parent, int) {
  m_hParent = parent ? parent->GetSafeHwnd() : nullptr;
  m_hOwner = m_hParent ? ::GetAncestor(m_hParent, GA_ROOT) : nullptr;
  // Noted before the dialog is created, so that Destroy enables the owner again only if it was
  // enabled at this point.
  m_bOwnerWasEnabled = m_hOwner && ::IsWindowEnabled(m_hOwner);
  if (!CJXPirv_BeautyDialog::Create(kTemplateId, parent) || !GetSafeHwnd()) {
    if (m_hOwner) ::EnableWindow(m_hOwner, TRUE);
    return 0;
  }
  // Removing the dialog first keeps it in the list once and makes it the newest when it is created
  // again.
  Forget(this);
  OpenDialogs().push_back(this);
  return 1;
}

BOOL CProgressDlg1::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  m_Bar.SubclassDlgItem(kBarId, this);
  AddControlEntry("CG_IDC_PROGDLG_PROGRESS", kBarId, &m_Bar, this);
  if (!LoadDialogSkin("CProgressDlg1.ini", true, "Bitmaps/jxgui.4.0/", true)) return TRUE;
  m_Bar.SetLook(SkinProgressBarLook());
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", true, true)) return TRUE;
  // The range may have been set before the window existed and is applied again here. It has to
  // precede SetPos, which clamps to the range.
  m_Bar.SetRange32(m_nLower, m_nUpper);
  m_Bar.SetStep(m_nStep);
  m_Bar.SetPos(m_nLower);
  std::string title;
  // A title id wins over a title format, which starts with 0 percent; the fixed text serves when
  // neither is given.
  if (m_nTitleId)
    title = GetResStringOrDefault(static_cast<int>(m_nTitleId), "");
  else if (!m_strTitleFormat.empty())
    title = JxFormat(m_strTitleFormat.c_str(), 0, '%');
  else
    title = "Progress dialog";
  SetWindowText(title.c_str());
  SetMessageLine(nullptr);
  return TRUE;
}

void CProgressDlg1::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
  m_Bar.SetRange32(lower, upper);
}

void CProgressDlg1::PumpMessages() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (GetSafeHwnd() && ::IsDialogMessage(GetSafeHwnd(), &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

int CProgressDlg1::SetProgress(int position) {
  // Handlers run inside this call and may even close the dialog, so the window has to be tested
  // again afterwards.
  PumpMessages();
  const int previous = m_Bar.SetPos(position);
  UpdatePercent(position);
  return previous;
}

void CProgressDlg1::UpdatePercent(int position) {
  int percent = 0;
  // An empty range counts as 0 percent. The wide type keeps the product with 100 from overflowing.
  if (m_nUpper != m_nLower)
    percent = static_cast<int>((static_cast<long long>(position) - m_nLower) * 100 /
                               (static_cast<long long>(m_nUpper) - m_nLower));
  // Past the end the percentage wraps; 100 stays 100.
  if (percent != 100) percent %= 100;
  const double elapsed = m_Stopwatch.Add();
  // Assumes steady progress: 25 percent after 10 seconds gives 40 in total and 30 remaining, shown
  // as "25% (00:00:30)".
  const double total = elapsed / (percent * 0.01);
  const double remaining = total - elapsed;
  // The stopwatch has already been advanced, so the time still counts when the text does not
  // change.
  if (percent == m_nLastPercent) return;
  std::string text;
  // Below 6 percent no time is shown, as the estimate rests on too little progress.
  if (percent < 6) {
    text = JxFormat("%d%c", percent, '%');
  } else {
    const long seconds = remaining >= 0 && remaining < 1e9 ? static_cast<long>(remaining) : 0;
    text = JxFormat("%d%c (%s)", percent, '%', FormatSecondsAsClock(seconds));
  }
  if (GetSafeHwnd()) {
    char shown[128] = {};
    ::GetDlgItemText(GetSafeHwnd(), kPercentId, shown, sizeof shown);
    if (text != shown) ::SetDlgItemText(GetSafeHwnd(), kPercentId, text.c_str());
    if (!m_strTitleFormat.empty()) SetWindowText(JxFormat(m_strTitleFormat.c_str(), percent, '%').c_str());
  }
  m_nLastPercent = percent;
}

bool CProgressDlg1::CheckCancel() {
  PumpMessages();
  const bool cancel = m_bCancel;
  if (cancel) TraceLog("m_bCancel is true\n");
  // Reading the request clears it, so one press of Cancel is reported once.
  m_bCancel = false;
  return cancel;
}

int CProgressDlg1::SetMessageLine(const char* text) {
  HWND line = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), kMessageLineId) : nullptr;
  if (!line) return 0;
  RECT r{};
  ::GetWindowRect(line, &r);
  const int height = r.bottom - r.top;
  const bool show = text && *text;
  if (show) ::SetWindowText(line, text);
  // The window grows or shrinks by the line's height only when the line appears or disappears, so
  // replacing one text by another keeps the size.
  if (show != m_bMessageLineShown) {
    RECT window{};
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + (show ? height : -height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(line, show ? SW_SHOW : SW_HIDE);
    m_bMessageLineShown = show;
  }
  return 1;
}

// Only notes the request; the window stays open until the working code reacts to CheckCancel.
void CProgressDlg1::OnCancel() { m_bCancel = true; }

void CProgressDlg1::OnClose() { Destroy(); }

void CProgressDlg1::Destroy() {
  Forget(this);
  // The owner is enabled before the window goes, because Windows would otherwise activate another
  // window in place of a disabled owner.
  if (m_bOwnerWasEnabled && m_hOwner) ::EnableWindow(m_hOwner, TRUE);
  if (GetSafeHwnd()) DestroyWindow();
}

HRESULT CProgressDlg1::SetTitle(const char* text) {
  if (GetSafeHwnd()) SetWindowText(text ? text : "");
  return S_OK;
}

HRESULT CProgressDlg1::OpenProgress(const char* text, int lower, int upper) {
  if (!GetSafeHwnd()) Create(nullptr, 1);
  HRESULT result = S_OK;
  if (!GetSafeHwnd()) {
    result = E_FAIL;
  } else {
    if (text) SetWindowText(text);
    // A range opened again counts afresh: an earlier long range's divisor
    // would shrink the new positions.
    m_nDivisor = 1;
    // A range of 0 to 1000000 gets divisor 1000 and becomes 0 to 1000; SetProgressPosition then
    // turns 250000 into 250, which is 25 percent. Ranges up to 32768 keep divisor 1.
    if (static_cast<long long>(upper) - lower > 0x8000) {
      m_nDivisor = static_cast<int>((static_cast<long long>(upper) - lower) / 1000);
      lower /= m_nDivisor;
      upper /= m_nDivisor;
    }
    SetRange(lower, upper);
    m_Bar.SetPos(lower);
  }
  m_Stopwatch.Restart();
  return result;
}

HRESULT CProgressDlg1::SetProgressPosition(int position) {
  if (GetSafeHwnd()) SetProgress(position / m_nDivisor);
  return S_OK;
}

HRESULT CProgressDlg1::CloseProgress() {
  // Posted, so the window goes only when a later message loop handles WM_CLOSE.
  if (GetSafeHwnd()) PostMessage(WM_CLOSE);
  return S_OK;
}

HRESULT CProgressDlg1::EndProgress() { return CloseProgress(); }

// Both values are success codes, so callers must compare the number: 0 means cancelled, 1 means go
// on.
HRESULT CProgressDlg1::ContinueCheck() { return CheckCancel() ? 0 : 1; }

HRESULT CProgressDlg1::ShowMessage(const char* text) {
  std::string message = text ? text : "";
  // Texts longer than 1023 bytes are cut.
  if (message.size() > 1023) message.resize(1023);
  ::ShowMessage(message.c_str());
  return S_OK;
}
