// Dialog tips shown in the main window's own styled tip display, just below
// the control they belong to. The tip comes down by itself once the pointer
// has left the control, the control is hidden or gone, or another tip of the
// display replaced it.
#pragma once

#include "platform/win/WinTypes.h"

// True when the main window's display shows `text` for `control`; false when
// there is no such display or it refused the text (tips switched off), and the
// caller answers the request itself.
bool ShowTipInMainWindow(const char* text, HWND control);
