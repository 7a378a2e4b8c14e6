// The colour dialog as a window (internal to the window system; callers use
// ChooseColor).
#pragma once

#include "platform/ui/ColorDlg.h"

namespace jxui {
// Runs the dialog for a checked record; true on OK with rgbResult set. The
// custom colours go back into the record's array however it ends.
bool RunColorDialogWindow(LPCHOOSECOLOR cc);
}  // namespace jxui
