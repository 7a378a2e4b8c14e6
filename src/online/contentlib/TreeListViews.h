// The tree-list controls of the online dialogs: made from the tree-list
// library over a dialog, telling it through a message of its own, and
// given back with the library.
#pragma once

#include <initializer_list>

#include "online/album/ZirSyncIcons.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/win/WinTypes.h"

// A control over `parent` that sends its notifications as `message`; null
// without the library or its entry.
CJXTreeListBaseV1_13* CreateTreeListView(void* library, HWND parent, UINT message);
// Empties and destroys the controls (each set to null), then lets the
// library go (`library` set to null).
void DestroyTreeListViews(void** library, std::initializer_list<CJXTreeListBaseV1_13**> views);

// A row of a control drawn by its dialog: on the mark colour when selected,
// the tree icon after the row's indent (one step a level), the text after it.
struct TreeIconRowColours {
  COLORREF mark;
  COLORREF text;
  COLORREF markedText;
};
void DrawTreeIconRow(CJXTreeListBaseV1_13* view, const JXTLDrawRecord* row, const CJxZIRSyncIcons& icons, int icon,
                     const char* text, const TreeIconRowColours& colours);
