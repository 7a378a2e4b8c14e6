// The scroll bar control class ("ScrollBar"): a bar of its own window with
// two arrows and a thumb, vertical with SBS_VERT. It keeps a range, a page and
// a position, answers the SBM_* messages (SetScrollInfo and its relatives
// with SB_CTL send them), and tells its parent what the user does with
// WM_HSCROLL / WM_VSCROLL carrying its own window as the second parameter.
// Registered with the other controls.
#pragma once

#include "platform/ui/User.h"

#define WC_SCROLLBAR "ScrollBar"

constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_TOPALIGN = 0x0002;
constexpr DWORD SBS_LEFTALIGN = 0x0002;
constexpr DWORD SBS_BOTTOMALIGN = 0x0004;
constexpr DWORD SBS_RIGHTALIGN = 0x0004;

constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
