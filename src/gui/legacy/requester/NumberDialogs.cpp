/*
 * Asks for one or two numbers in modal dialogs and repeats the question until the input is in
 * range or the user cancels. The asking functions load the texts, build a dialog and start it
 * through Run, which answers as cancelled where nothing can show it. DoDataExchange carries the
 * numbers between members and edit controls, and the members are read after IDOK. The caller's
 * variables change only when input is accepted.
 */
#include "gui/legacy/requester/NumberDialogs.h"

#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Presenter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace number_dialogs_impl {

std::mutex g_hookLock;
NumberDialogOpenedHook g_hook;

// Returns a copy, so the hook runs after the lock is released and may itself call
// SetNumberDialogOpenedHook without blocking on g_hookLock.
NumberDialogOpenedHook CurrentHook() {
  std::lock_guard<std::mutex> guard(g_hookLock);
  return g_hook;
}

bool ShowsWindow() {
  if (CurrentHook()) return true;
  JxPresenter* presenter = JxCurrentPresenter();
  return presenter && std::strcmp(presenter->Name(), "null") != 0 && presenter->OwnsThread(std::this_thread::get_id());
}

// A string of at most 255 characters; empty when missing.
std::string Text(UINT id) {
  std::string text = GetResStringOrDefault(static_cast<int>(id), "");
  if (text.size() > 255) text.resize(255);
  return text;
}

INT_PTR Run(CDialog& dialog) {
  if (!ShowsWindow()) return IDCANCEL;
  return dialog.DoModal();
}

void CallHook(CDialog& dialog, bool& called) {
  if (called) return;
  // Set before the call: a hook that runs a nested message loop can bring another idle message,
  // which must not call it again. OnInitDialog clears the flag for the next run.
  called = true;
  if (NumberDialogOpenedHook hook = CurrentHook()) hook(dialog);
}

}  // namespace number_dialogs_impl

NumberDialogOpenedHook SetNumberDialogOpenedHook(NumberDialogOpenedHook hook) {
  std::lock_guard<std::mutex> guard(number_dialogs_impl::g_hookLock);
  NumberDialogOpenedHook previous = std::move(number_dialogs_impl::g_hook);
  number_dialogs_impl::g_hook = std::move(hook);
  return previous;
}

BEGIN_MESSAGE_MAP(CNumber, CDialog)
ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

CNumber::CNumber(CWnd* parent, float value, const char* title, const char* text, const char* comment)
    : CDialog(kTemplateId, parent),
      m_strTitle(title ? title : ""),
      m_strText(text ? text : ""),
      m_strComment(comment ? comment : ""),
      m_fValue(value) {}

BOOL CNumber::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bHookCalled = false;
  CenterWindow(AfxGetMainWnd() != this ? AfxGetMainWnd() : nullptr);
  SetWindowText(m_strTitle.c_str());
  SetDlgItemText(371, m_strText.c_str());
  // The template has no comment control 338: the comment is not shown.
  if (GetDlgItem(338)) SetDlgItemText(338, m_strComment.c_str());
  if (CWnd* edit = GetDlgItem(384)) edit->SetFocus();
  // FALSE keeps the focus set above; TRUE would let the dialog manager give it to the first
  // control.
  return FALSE;
}

void CNumber::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 384, m_fValue);
}

LRESULT CNumber::OnKickIdle(WPARAM, LPARAM) {
  number_dialogs_impl::CallHook(*this, m_bHookCalled);
  return 0;
}

BEGIN_MESSAGE_MAP(C2Numbers, CDialog)
ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

C2Numbers::C2Numbers(CWnd* parent, float first, float second, const char* title, const char* text)
    : CDialog(kTemplateId, parent),
      m_strTitle(title ? title : ""),
      m_strText(text ? text : ""),
      m_fSecond(second),
      m_fFirst(first) {}

BOOL C2Numbers::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bHookCalled = false;
  CenterWindow(AfxGetMainWnd() != this ? AfxGetMainWnd() : nullptr);
  SetWindowText(m_strTitle.c_str());
  // No message control in the template: the text is not shown.
  if (CWnd* edit = GetDlgItem(385)) edit->SetFocus();
  return FALSE;
}

void C2Numbers::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 388, m_fFirst);
  DDX_Text(pDX, 385, m_fSecond);
}

LRESULT C2Numbers::OnKickIdle(WPARAM, LPARAM) {
  number_dialogs_impl::CallHook(*this, m_bHookCalled);
  return 0;
}

// A bound within 0.000001 of the nearest whole number prints without decimals. 120 gives "120";
// 99.5 rounds to 100, differs by 0.5 and gives "99.50".
std::string FormatRangeBound(float bound) {
  const double v = bound;
  const double rounded = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
  char text[64];
  std::snprintf(text, sizeof text, std::fabs(v - rounded) < 0.000001 ? "%.0f" : "%.2f", v);
  return text;
}

void ShowRangeError(float minimum, float maximum) {
  const std::string format = number_dialogs_impl::Text(399);
  const std::string low = FormatRangeBound(minimum), high = FormatRangeBound(maximum);
  // The string table's format holds two %s for the bounds.
  std::string message;
  size_t used = 0;
  const std::string* bounds[2] = {&low, &high};
  for (size_t i = 0; i < format.size(); ++i) {
    // Replaced here rather than through printf, so the string table's text is never used as a
    // format: a third %s or another % sequence is copied as it stands. "%s to %s" with 20 and 99.5
    // gives "20 to 99.50".
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && used < 2) {
      message += *bounds[used++];
      ++i;
    } else {
      message += format[i];
    }
  }
  if (message.size() > 255) message.resize(255);
  ShowMessage(message.c_str());
}

bool AskNumberInRange(float* value, UINT titleId, UINT textId, UINT commentId, float minimum, float maximum) {
  if (!value) return false;
  const std::string title = number_dialogs_impl::Text(titleId);
  const std::string text = number_dialogs_impl::Text(textId);
  const std::string comment = number_dialogs_impl::Text(commentId);
  char printed[512];
  // Rounds the start value to six decimals: 0.1234567 becomes 0.123457.
  std::snprintf(printed, sizeof printed, "%f", static_cast<double>(*value));
  const float start = std::strtof(printed, nullptr);
  for (;;) {
    // Built anew in each round, so after a range error the edit shows the start value again, not
    // the rejected one.
    CNumber dialog(nullptr, start, title.c_str(), text.c_str(), comment.c_str());
    if (number_dialogs_impl::Run(dialog) != IDOK) return false;
    const float v = dialog.m_fValue;
    if (maximum >= minimum && (v < minimum || v > maximum)) {
      ShowRangeError(minimum, maximum);
      continue;
    }
    *value = v;
    return true;
  }
}

bool AskTwoNumbersInRange(float* first, float* second, UINT titleId, UINT textId, float minimum, float maximum) {
  if (!first || !second) return false;
  const std::string title = number_dialogs_impl::Text(titleId);
  const std::string text = number_dialogs_impl::Text(textId);
  // One dialog serves all rounds: its members keep the rejected numbers, so the next run shows
  // them for correction. Reversed bounds get no exemption here, unlike in AskNumberInRange: no
  // pair would pass and only cancelling would end the loop.
  C2Numbers dialog(nullptr, *first, *second, title.c_str(), text.c_str());
  for (;;) {
    if (number_dialogs_impl::Run(dialog) != IDOK) return false;
    const float a = dialog.m_fFirst, b = dialog.m_fSecond;
    if (a >= minimum && a <= maximum && b >= minimum && b <= maximum) {
      *first = a;
      *second = b;
      return true;
    }
    ShowRangeError(minimum, maximum);
  }
}
