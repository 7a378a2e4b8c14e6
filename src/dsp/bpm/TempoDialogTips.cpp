/*
 * Looks up tip texts for controls, switches a dialog between its full and its reduced height, and
 * colours the hint controls. The functions keep no state of their own: the tip buffer and both
 * heights belong to the calling dialog, and the choice to hide the hints is a bit in
 * ProgramSettings.Flags2.
 */
#include "dsp/bpm/TempoDialogTips.h"

#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "dsp/bpm/TempoWaveDisplay.h"
#include "gui/controls/tooltip/MainWindowTip.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/CommCtrl.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

bool AnswerTempoDialogTip(LPARAM lParam, const TempoDialogTip* table, size_t rows, std::string* buffer,
                          LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  // With TTF_IDISHWND set, idFrom holds a window handle instead of a control id, which the next
  // lines rely on.
  if (!info || info->hdr.code != TTN_NEEDTEXTA || !(info->uFlags & TTF_IDISHWND) || !buffer) return false;
  const HWND control = reinterpret_cast<HWND>(info->hdr.idFrom);
  const int id = control && ::IsWindow(control) ? ::GetDlgCtrlID(control) : 0;
  const TempoDialogTip* row = nullptr;
  for (size_t i = 0; i < rows && !row; ++i)
    if (table[i].tt_Control == id) row = &table[i];
  if (!row) return false;
  *buffer = GetResString(row->tt_String);
  // The main window's own tip display shows it beside the control, and the
  // request then gets nothing to show.
  if (ShowTipInMainWindow(buffer->c_str(), control)) buffer->clear();
  // The tip gets a pointer into the buffer, so the string must outlive the request and stay
  // unchanged while the tip shows.
  info->lpszText = buffer->data();
  if (result) *result = 0;
  return true;
}

void ShowTempoDialogHints(CWnd* dialog, const TempoDialogHints& hints, bool show, int* fullHeight,
                          int* reducedHeight) {
  if (!dialog || !dialog->GetSafeHwnd() || !fullHeight || !reducedHeight) return;
  if (show) {
    ProgramSettings.Flags2 &= ~hints.th_OffBit;
    std::string text;
    for (size_t i = 0; i < hints.th_Count; ++i) {
      if (i > 0) text += "\n\n";
      text += GetResString(static_cast<int>(hints.th_Strings[i]));
    }
    if (hints.th_Trailing && hints.th_Count > 0) text += "\n\n";
    dialog->SetDlgItemText(hints.th_Text, text.c_str());
  } else {
    ProgramSettings.Flags2 |= hints.th_OffBit;
  }
  dialog->CheckDlgButton(hints.th_Off, BST_UNCHECKED);
  RECT window;
  dialog->GetWindowRect(&window);
  // A negative height means not yet measured. With a window 400 high, a client area of 370 and the
  // hint area's top at 250, the reduced height is 400 - (370 - 250) = 280.
  if (*fullHeight < 0) {
    *fullHeight = window.bottom - window.top;
    RECT client;
    dialog->GetClientRect(&client);
    *reducedHeight = *fullHeight - (client.bottom - DialogChildRect(dialog, hints.th_Area).top);
  }
  dialog->SetWindowPos(nullptr, 0, 0, window.right - window.left, show ? *fullHeight : *reducedHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  dialog->CenterWindow();
}

bool TempoDialogHintsColour(const TempoDialogHints& hints, WPARAM wParam, LPARAM lParam, HBRUSH field, COLORREF text,
                            LRESULT* brush) {
  if (!lParam || !brush) return false;
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  if (id != hints.th_Text && id != hints.th_Area && id != hints.th_Off) return false;
  const HDC dc = reinterpret_cast<HDC>(wParam);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, text);
  // The caller keeps ownership of the field brush, and the stock brush needs no deleting.
  const HGDIOBJ ground = id == hints.th_Off ? ::GetStockObject(NULL_BRUSH) : field;
  *brush = reinterpret_cast<LRESULT>(ground);
  return true;
}
