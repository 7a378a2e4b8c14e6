// One anchored child of a skinned dialog. Entry 0 of a dialog's anchor list
// holds only the reference client rectangle; later entries name a child, its
// rectangle at the reference size and how it follows a size change.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD JXANCHOR_MOVE_RIGHT = 0x1;
constexpr DWORD JXANCHOR_MOVE_DOWN = 0x2;
constexpr DWORD JXANCHOR_WIDEN = 0x4;
constexpr DWORD JXANCHOR_HEIGHTEN = 0x8;

struct CJXAnchorItem {
  HWND hWnd = nullptr;
  RECT rc = {0, 0, 0, 0};
  DWORD dwFlags = 0;  // JXANCHOR_* bits
};
