// The tool tips and the extended hints of the tempo dialogs: each control
// identified by its window shows the string its row of the dialog's table
// names; the hints below a dialog's hint line show at its full height or are
// cut away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CWnd;

struct TempoDialogTip {
  int tt_Control;
  unsigned tt_String;
};

// Answers a tip's request for its text (TTN_NEEDTEXTA for a control given
// by its window) from `table`; false for any other notification or a
// control without a row, which the dialog then handles as before. `buffer`
// holds the text while the tip shows it.
bool AnswerTempoDialogTip(LPARAM lParam, const TempoDialogTip* table, size_t rows, std::string* buffer,
                          LRESULT* result);

// A dialog's extended hints: the text control, the control whose top the
// dialog is cut at, the box that cuts them away, the bit of the program
// setting Flags2 that keeps them cut away, and their strings (a blank line
// after each but the last, or with `trailing` after the last too).
struct TempoDialogHints {
  int th_Text;
  int th_Area;
  int th_Off;
  uint32_t th_OffBit;
  const unsigned* th_Strings;
  size_t th_Count;
  bool th_Trailing;
};

// The hints at the dialog's full height (their text filled in), or the
// dialog cut at the top of their area; the setting follows. Both heights are
// measured on the first call, which must come at the full height. Centred
// afterwards.
void ShowTempoDialogHints(CWnd* dialog, const TempoDialogHints& hints, bool show, int* fullHeight,
                          int* reducedHeight);
// WM_CTLCOLORSTATIC of the hints' controls: the dialog's field (`field`, its
// text in `text`), as its edit fields are; their box transparent over it.
// False for other controls.
bool TempoDialogHintsColour(const TempoDialogHints& hints, WPARAM wParam, LPARAM lParam, HBRUSH field, COLORREF text,
                            LRESULT* brush);
