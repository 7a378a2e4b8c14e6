// The explorer's icon strips: one row of kExplorerIconCount cells of one
// size, drawn on magenta (the image lists' transparent colour), in the cell
// order of the icon indexes (FileKinds.h). This platform has no bitmap
// resources, so the strips are drawn here: a page with a band in the colour
// of its kind for files, and the shapes of folders, drives and the computer.
// The recorder panel's strips are pictures of its skin that the skin
// generator draws the same way (tools/skins/explorer_icon_strips.py): a
// change of the icons goes into both.
#pragma once

#include "platform/gdi/Gdi.h"

inline constexpr int kExplorerIconCount = 50;

// A new bitmap of kExplorerIconCount cells of the size side by side,
// compatible with the window's screen (the caller deletes it); null for an
// empty size.
HBITMAP MakeExplorerIconStrip(HWND window, SIZE cell);
// The band colour of a file icon, or CLR_INVALID for an index that is no file page.
COLORREF ExplorerIconColour(int index);
