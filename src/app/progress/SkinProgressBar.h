// The skin's progress bar as the program's own long-task displays draw it.
// The skinned dialogs show a long task on the skin's progress bar
// ("JXGUIProgressBar" of the control template file): an unlit groove along
// the whole bar and the lit fill over the part done, two pictures stretched
// along the bar, so each is one column of colours from top to bottom. The
// main window's status line and the progress dialog draw their bars from the
// same two columns, so that a long task looks the same wherever it shows.
#pragma once

#include "platform/gdi/Gdi.h"

#include <functional>
#include <vector>

struct ProgressBarLook {
  std::vector<COLORREF> unlit;  // the groove's rows, top to bottom
  std::vector<COLORREF> lit;    // the fill's rows, top to bottom
  COLORREF text = 0;            // a text over the groove
  COLORREF litText = 0;         // a text over the fill
};

// The look built in for a program without its skin: the shipped skin's.
ProgressBarLook BuiltInProgressBarLook();
// The look of "jxgui4_0_controls.ini" in the folder: the middle columns of
// the progress bar's unlit and lit pictures, the text of its edit field
// "JXGUIEdit" over the groove and the groove's middle colour over the fill.
// What the file lacks keeps the built-in look.
ProgressBarLook ReadProgressBarLook(const char* folder);
// The look of the program's skin ("Bitmaps/jxgui.4.0/" of the program folder).
ProgressBarLook SkinProgressBarLook();

// The colour of row `y` of a bar `height` rows tall drawn from a column: the
// column's first and last rows stay the bar's edges, the rows between are
// stretched over the rest.
COLORREF ProgressBarRow(const std::vector<COLORREF>& column, int y, int height);

// Draws the bar in `area`: the groove everywhere, the fill from the left up to
// (not including) column `litRight`.
void DrawProgressBar(HDC dc, const RECT& area, int litRight, const ProgressBarLook& look);

// Draws a text over a bar drawn in `area` up to `litRight`: `draw` is called
// with the look's text colour clipped to the groove and again with its lit
// text colour clipped to the fill, so the text reads on both.
void DrawTextOverProgressBar(HDC dc, const RECT& area, int litRight, const ProgressBarLook& look,
                             const std::function<void(COLORREF)>& draw);
