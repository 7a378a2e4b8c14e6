/*
 * Sends progress and text to the status line of the tempo dialog that is open, and paints the
 * tracker's state line for both dialogs. The setters look the line up on each call, so they hold
 * no pointer to a dialog that may have closed. Moving the position is also where a running
 * analysis notices Escape.
 */
#include "dsp/bpm/BpmDialogStatus.h"

#include <string>

#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmWizard.h"
#include "dsp/tempo/TempoCore.h"
#include "gui/legacy/WR_Status.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

CWnd* GetOpenBPMDialog() {
  if (CFindBPMNew* finder = GetOpenBPMFinder(); finder && finder->GetSafeHwnd()) return finder;
  if (CDlgBPMWizzard* wizard = GetOpenBPMWizard(); wizard && wizard->GetSafeHwnd()) return wizard;
  return nullptr;
}

WR_Status* GetBPMDialogStatusLine() {
  // An open finder settles the answer: if its line has no window yet the result is null, and the
  // wizard is not asked.
  if (CFindBPMNew* finder = GetOpenBPMFinder(); finder && finder->GetSafeHwnd())
    return finder->StatusLine().GetSafeHwnd() ? &finder->StatusLine() : nullptr;
  if (CDlgBPMWizzard* wizard = GetOpenBPMWizard(); wizard && wizard->GetSafeHwnd())
    return wizard->StatusLine().GetSafeHwnd() ? &wizard->StatusLine() : nullptr;
  return nullptr;
}

void SetBPMDialogStatusRange(int32_t from, int32_t to, int32_t position) {
  if (WR_Status* line = GetBPMDialogStatusLine()) {
    line->SetRange(from, to);
    line->SetPos(position);
  }
}

void SetBPMDialogStatusPosition(int32_t position) {
  WR_Status* line = GetBPMDialogStatusLine();
  if (!line) return;
  // GetAsyncKeyState reads the key itself, not the message queue, so Escape is seen even while the
  // analysis keeps messages waiting. The high bit means held down now.
  if (TempoCoreBusyFlag().load() != 0 && (::GetAsyncKeyState(VK_ESCAPE) & 0x8000)) TempoCoreContinueFlag().store(0);
  line->SetPos(position);
}

void SetBPMDialogStatusText(const char* text) {
  if (WR_Status* line = GetBPMDialogStatusLine()) line->SetText(text);
}

void StopBPMDialogStatus() {
  if (WR_Status* line = GetBPMDialogStatusLine()) {
    line->Reset();
    line->Invalidate(TRUE);
  }
}

void MakeTrackerStateLineOwnDrawn(CWnd* dialog, int id) {
  CWnd* line = dialog && dialog->GetSafeHwnd() ? dialog->GetDlgItem(id) : nullptr;
  if (!line || !line->GetSafeHwnd()) return;
  // The static's type is a number in the masked bits, not a flag, so the old type has to be
  // cleared before SS_OWNERDRAW goes in.
  line->ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
  line->Invalidate(TRUE);
}

bool DrawTrackerStateLine(LPARAM drawItem) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(drawItem);
  if (!item || item->CtlType != ODT_STATIC || !item->hwndItem || !item->hDC) return false;
  const HWND line = item->hwndItem;
  const HDC dc = item->hDC;
  // The parent chooses the colour as for any of its statics.
  const auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessage(::GetParent(line), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(line)));
  RECT box = item->rcItem;
  if (brush) ::FillRect(dc, &box, brush);
  const int length = ::GetWindowTextLength(line);
  // One extra byte takes the terminator; the resize then cuts the string to the characters copied.
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(line, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return true;
  SIZE space{};
  ::GetTextExtentPoint32(dc, " ", 1, &space);
  box.left += space.cx;
  box.right -= space.cx;
  UINT format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
  if (::GetWindowLongPtr(line, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
  return true;
}
