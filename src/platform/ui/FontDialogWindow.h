// The font dialog as a window (internal to the window system; callers use
// ChooseFont).
#pragma once

#include "platform/ui/FontDlg.h"

namespace jxui {
// Runs the dialog for a checked record; true on OK with the record's
// answers set.
bool RunFontDialogWindow(LPCHOOSEFONT cf);
}  // namespace jxui
