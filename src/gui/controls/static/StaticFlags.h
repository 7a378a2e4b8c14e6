// Style bits of the skinned static control (template key "flags") and the
// kinds of its stretched background.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD JXS_GETTEXT = 0x1;
constexpr DWORD JXS_3DTEXT = 0x2;
constexpr DWORD JXS_SCAN_BACKGRND = 0x4;
constexpr DWORD JXS_BLACK_BACKGRND = 0x8;
constexpr DWORD JXS_USER_BACKGRND = 0x10;
constexpr DWORD JXS_TRUNCATE_STRING = 0x20;
constexpr DWORD JXS_SCROLL_STRING = 0x40;
constexpr DWORD JXS_TEXTALIGN_LEFT = 0x80;
constexpr DWORD JXS_TEXTALIGN_CENTER = 0x100;
constexpr DWORD JXS_TEXTALIGN_RIGHT = 0x200;
constexpr DWORD JXS_DRAW_PATH_TEXT = 0x400;
constexpr DWORD JXS_MULTILINE = 0x800;
constexpr DWORD JXS_BITMAP_SIZE = 0x1000;
constexpr DWORD JXS_NO_BACKGRND = 0x2000;
constexpr DWORD JXS_GENERIC_GRAPHICS = 0x4000;
constexpr DWORD JXS_UPDATE_WINDOW = 0x8000;
constexpr DWORD JXS_BITMAP_SIZE_CENTERED = 0x10000;
constexpr DWORD JXS_NO_PREFIX = 0x20000;
constexpr DWORD JXS_CAPTIONSTATIC = 0x40000;
constexpr DWORD JXS_DONT_SET_HWND_TEXT = 0x80000;
constexpr DWORD JXS_TRANSPARENT_BACKGRND = 0x100000;
constexpr DWORD JXS_SET_HWND_TEXT = 0x2000000;

constexpr DWORD JXS_GENERIC_NONE = 0;
constexpr DWORD JXS_GENERIC_HORIZONTAL = 1;
constexpr DWORD JXS_GENERIC_VERTICAL = 2;

// Which of the colours and fonts an operation means.
constexpr int JXS_COLOR_NORMAL = 1;
constexpr int JXS_COLOR_ACTIVE = 2;
constexpr int JXS_COLOR_DISABLED = 4;
