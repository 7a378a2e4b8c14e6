// Flags of the skinned edit (the names are those of the template name table).
#pragma once

#include <cstdint>

constexpr uint32_t JXE_FLG_TEMPEDIT = 0x8;
constexpr uint32_t JXE_NOTIFY_ENTER = 0x20;
constexpr uint32_t JXE_USE_TIMER_FOR_UPDATES = 0x40;
constexpr uint32_t JXE_SEND_KILLFOCUS_ON_CHANGE = 0x80;
constexpr uint32_t JXE_LIKE_STATIC = 0x100;
constexpr uint32_t JXE_DONT_HANDLE_SHIFT = 0x200;
constexpr uint32_t JXE_FLOAT_EDIT = 0x400;
constexpr uint32_t JXE_BORDER_OWNERDRAWN = 0x800;
constexpr uint32_t JXE_LEVELDISPLAY = 0x2000;
constexpr uint32_t JXE_STANDARD_EDIT = 0x4000;
constexpr uint32_t JXE_DISABLE_MESSAGES = 0x8000;
constexpr uint32_t JXE_ENTER_PRESSED = 0x10000;
constexpr uint32_t JXE_ESCAPE_PRESSED = 0x20000;
constexpr uint32_t JXE_BITMAPSIZE = 0x80000;
constexpr uint32_t JXE_ERASE_BKGND = 0x100000;
constexpr uint32_t JXE_LOSE_FOCUS_ON_ENTER = 0x200000;
constexpr uint32_t JXE_DONT_HANDLE_UP_DOWN = 0x400000;
constexpr uint32_t JXE_NO_NOTIFY_UP_DOWN = 0x800000;
constexpr uint32_t JXE_HIGH_PRECISION = 0x1000000;
constexpr uint32_t JXE_NOTIFY_LBUTTONUP = 0x2000000;

constexpr uint32_t JXE_XFLG_ADDFLAGS = 0x1;
constexpr uint32_t JXE_XFLG_NOBORDERRESIZE = 0x4;
constexpr uint32_t JXE_XFLG_FORMATSETTEXT = 0x8;
constexpr uint32_t JXE_XFLG_USEJXSCROLLBARH = 0x10;
constexpr uint32_t JXE_XFLG_USEJXSCROLLBARV = 0x20;
constexpr uint32_t JXE_XFLG_FIXSMEAREDCHARS = 0x40;
constexpr uint32_t JXE_XFLG_SELECTALLONFOCUS = 0x80;

constexpr uint32_t JXE_RUNTIME_MOUSE_ON_EDIT = 0x1;
constexpr uint32_t JXE_RUNTIME_MOUSE_SELECT = 0x2;
constexpr uint32_t JXE_RUNTIME_HAS_EDITFRAME = 0x10;
constexpr uint32_t JXE_RUNTIME_HAS_ACTIVEFRAME = 0x20;

// Handled keys.
constexpr uint32_t JXE_KEY_ENTER = 0x1;
constexpr uint32_t JXE_KEY_ESCAPE = 0x2;
constexpr uint32_t JXE_KEY_PRIOR = 0x4;
constexpr uint32_t JXE_KEY_NEXT = 0x8;
constexpr uint32_t JXE_KEY_UP = 0x10;
constexpr uint32_t JXE_KEY_DOWN = 0x20;
constexpr uint32_t JXE_KEY_HOME = 0x40;
constexpr uint32_t JXE_KEY_END = 0x80;

// Why the last change notification was sent.
constexpr uint32_t JXE_REASON_ENTER = 0x10000;
constexpr uint32_t JXE_REASON_ESCAPE = 0x20000;
constexpr uint32_t JXE_REASON_KEY = 0x40000;
constexpr uint32_t JXE_REASON_DRAG = 0x80000;
constexpr uint32_t JXE_REASON_PAGE = 0x100000;
constexpr uint32_t JXE_REASON_WHEEL = 0x200000;
constexpr uint32_t JXE_REASON_UP = 0x500000;
constexpr uint32_t JXE_REASON_DOWN = 0x900000;
constexpr uint32_t JXE_REASON_LBUTTONUP = 0x1000000;

// Stepping modes.
constexpr int JXE_STEP_SINGLE = 0x8;
constexpr int JXE_STEP_BIG = 0x10;

// A bound of this value means that there is none.
constexpr float JXE_NO_BOUND = 100000.0f;
// The update timer.
constexpr UINT_PTR JXE_UPDATE_TIMER_ID = 61291;
constexpr UINT JXE_UPDATE_TIMER_MS = 50;
// The wheel message a skinned dialog passes on to the window under the cursor.
constexpr UINT JXE_MSG_FORWARDED_WHEEL = 0x4E0;
