// The colours the standard windows, dialogs and controls draw with: what
// GetSysColor and GetSysColorBrush answer for the COLOR_* indices, and so the
// frames, title bars, buttons, edit fields, lists, scroll bars and tips. A
// program hands its own colours over at start; without that the built-in
// light scheme holds.
#pragma once

#include "platform/win/WinTypes.h"

constexpr int kSystemColourCount = 31;

struct SystemColourTable {
  COLORREF colours[kSystemColourCount];  // by COLOR_* index, 0x00BBGGRR
};

// The built-in scheme.
SystemColourTable DefaultSystemColours();
// The table in force.
SystemColourTable CurrentSystemColours();
// Makes the table the one in force. The system brushes keep their handles and
// take the new colours; what is drawn from then on uses them. Safe to call
// while other threads draw.
void SetSystemColours(const SystemColourTable& table);
