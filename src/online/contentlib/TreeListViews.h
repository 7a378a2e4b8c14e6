// The tree-list controls of the online dialogs: made from the tree-list
// library over a dialog, telling it through a message of its own, and
// given back with the library.
#pragma once

#include <initializer_list>

#include "outside/jxtlc/JXTreeList.h"
#include "platform/win/WinTypes.h"

// A control over `parent` that sends its notifications as `message`; null
// without the library or its entry.
CJXTreeListBaseV1_13* CreateTreeListView(void* library, HWND parent, UINT message);
// Empties and destroys the controls (each set to null), then lets the
// library go (`library` set to null).
void DestroyTreeListViews(void** library, std::initializer_list<CJXTreeListBaseV1_13**> views);
