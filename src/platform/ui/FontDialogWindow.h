// The font dialog as a window (internal to the window system; callers use
// ChooseFont).
#pragma once

#include "platform/ui/FontDlg.h"

namespace jxui {
// Runs the dialog for a checked record; true on OK with the record's
// answers set.
bool RunFontDialogWindow(LPCHOOSEFONT cf);
// The ground of the sample for a text in `ink`: the window colour, or the
// window text colour where the ink would hardly show on the window colour.
COLORREF SampleGround(COLORREF ink);
}  // namespace jxui
