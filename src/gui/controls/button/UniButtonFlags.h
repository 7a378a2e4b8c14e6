// Style, extended style, option, slot, key and frame values of the universal
// button. Skin files name them through the skin symbol table; the numbers are
// what stored skins carry, so they never change.
#pragma once

#include <cstdint>

// Style bits ("flags").
constexpr uint32_t JXB_FLG_NONE = 0x00000000;
// The styles up to JXB_HANDLE_SHORTCUTS are one bit each and combine with |. No name stands for
// the bits 0x80 to 0x800, so a value using them has no meaning given here.
constexpr uint32_t JXB_STATUS = 0x00000001;
constexpr uint32_t JXB_GETTEXT = 0x00000002;
constexpr uint32_t JXB_3DTEXT = 0x00000004;
constexpr uint32_t JXB_BITMAP_SIZE = 0x00000008;
constexpr uint32_t JXB_RADIO = 0x00000010;
constexpr uint32_t JXB_COLORBUTTON = 0x00000020;
constexpr uint32_t JXB_MULTILINE = 0x00000040;
constexpr uint32_t JXB_ORIGIN_BOTTOM = 0x00001000;
constexpr uint32_t JXB_ORIGIN_RIGHT = 0x00002000;
constexpr uint32_t JXB_PRESS_BUTTON = 0x00004000;
constexpr uint32_t JXB_TRANSPARENT = 0x00008000;
constexpr uint32_t JXB_NO_LBUTTONDOWN = 0x00010000;
constexpr uint32_t JXB_MASKED_BUTTON = 0x00020000;
constexpr uint32_t JXB_ANIMATION_CTRL = 0x00040000;
constexpr uint32_t JXB_POSTMESSAGE_CTRL = 0x00080000;
constexpr uint32_t JXB_TEXT_LEFT = 0x00100000;
constexpr uint32_t JXB_TEXT_RIGHT = 0x00200000;
constexpr uint32_t JXB_TEXT_TOP = 0x00400000;
constexpr uint32_t JXB_TEXT_BOTTOM = 0x00800000;
constexpr uint32_t JXB_HILITE_PRESSED_TXT = 0x01000000;
constexpr uint32_t JXB_INTERPRET_AMPERSAND = 0x02000000;
constexpr uint32_t JXB_GENERIC_GRAPHICS = 0x04000000;
constexpr uint32_t JXB_MULTIPLE_FONTS = 0x08000000;
constexpr uint32_t JXB_NO_FOCUSFRAME = 0x10000000;
constexpr uint32_t JXB_FOCUSONLBUTTON = 0x20000000;
constexpr uint32_t JXB_HANDLE_KEYPRESSED = 0x40000000;
constexpr uint32_t JXB_HANDLE_SHORTCUTS = 0x80000000;
// Both key bits together: 0x40000000 | 0x80000000. A plain & test against it is true when either
// bit is set, so code that needs both has to compare the masked value with JXB_HANDLE_KEYS itself.
constexpr uint32_t JXB_HANDLE_KEYS = 0xC0000000;
// Covers the four text side bits, 0x00100000 to 0x00800000. Clear with ~JXB_TEXT_ALIGN_MASK before
// setting a new side, or the old side's bit stays set next to the new one.
constexpr uint32_t JXB_TEXT_ALIGN_MASK = 0x00F00000;

// Extended style bits ("extendedFlags").
constexpr uint32_t JXB_XFLG_OWNERDRAWSTYLE = 0x0001;
constexpr uint32_t JXB_XFLG_NCBORDER = 0x0002;
constexpr uint32_t JXB_XFLG_UPDATEWINDOW = 0x0004;
constexpr uint32_t JXB_XFLG_ENABLEWINDOW = 0x0008;
constexpr uint32_t JXB_XFLG_MINEXTENDSIZE = 0x0010;
constexpr uint32_t JXB_XFLG_NOTABSTOP = 0x0020;
constexpr uint32_t JXB_XFLG_GENERICDRAWING = 0x0040;
constexpr uint32_t JXB_XFLG_NOERASEBKGND = 0x0080;
constexpr uint32_t JXB_XFLG_DYNAMICHRESIZE = 0x0100;
constexpr uint32_t JXB_XFLG_DYNAMICVRESIZE = 0x0200;
constexpr uint32_t JXB_XFLG_CLOSEBUTTON = 0x0400;
constexpr uint32_t JXB_XFLG_USESTATEDIBS = 0x0800;
constexpr uint32_t JXB_XFLG_HANDLEKEYDOWN = 0x1000;
constexpr uint32_t JXB_XFLG_MULTIPLETEXTFORMATCONTROL = 0x2000;
constexpr uint32_t JXB_XFLG_MOUSEOVERFOCUS = 0x4000;
constexpr uint32_t JXB_XFLG_NOTABSTOPREMOVE = 0x8000;

// The template options (JXB_OPT_*) stand with the button's template record.

// Image slots.
constexpr int JXB_DIB_INVALID = -1;
constexpr int JXB_DIB_STANDARD = 0;
constexpr int JXB_DIB_SECOND = 1;
constexpr int JXB_DIB_THIRD = 2;
constexpr int JXB_DIB_FOURTH = 3;
constexpr int JXB_DIB_FIFTH = 4;
constexpr int JXB_DIB_PRESSED = 5;
constexpr int JXB_DIB_DISABLED = 6;
constexpr int JXB_DIB_MOUSEOVER = 7;
constexpr int JXB_DIB_MARKER = 8;
// One more than the highest slot, JXB_DIB_MARKER at 8. Slots are plain indexes and not bits, so
// two of them must not be joined with |, and a new slot means raising this count.
constexpr int JXB_COUNT_DIBS = 9;

// Colour slot masks.
constexpr uint32_t JXB_COLOR_TEXT = 0x01;
constexpr uint32_t JXB_COLOR_HILITE = 0x02;
constexpr uint32_t JXB_COLOR_DISABLED = 0x04;
constexpr uint32_t JXB_COLOR_PRESSED = 0x08;
constexpr uint32_t JXB_COLOR_MOUSEOVER = 0x10;
constexpr uint32_t JXB_COLOR_FOCUSFRAME = 0x20;
constexpr uint32_t JXB_COLOR_MARKER = 0x40;
// Colours are named by mask and not by index: the seven masks run from 1 << 0 to 1 << 6, so one
// call can address several slots at once. A new mask needs this count raised with it.
constexpr int JXB_COUNT_COLORS = 7;

// Font slot masks.
constexpr uint32_t JXB_FONT_STANDARD = 0x1;
constexpr uint32_t JXB_FONT_DOWN = 0x2;
constexpr uint32_t JXB_FONT_DISABLED = 0x4;
constexpr uint32_t JXB_FONT_MOUSEOVER = 0x8;
// Four masks, 0x1 to 0x8, so 15 addresses every font slot. The combo box passes that number when
// it hands its font to its display button.
constexpr int JXB_COUNT_FONTS = 4;

// Keys that click the button.
constexpr uint32_t JXB_HANDLE_NONE = 0;
constexpr uint32_t JXB_HANDLE_COMPATIBLE = 0;
constexpr uint32_t JXB_HANDLE_RETURN = 0x1;
constexpr uint32_t JXB_HANDLE_PRIOR = 0x2;
constexpr uint32_t JXB_HANDLE_NEXT = 0x4;
constexpr uint32_t JXB_HANDLE_SPACE = 0x8;
// Return, Prior and Next: 0x1 | 0x2 | 0x4. Space is not among them and has to be added with
// JXB_HANDLE_SPACE, which makes 0xF.
constexpr uint32_t JXB_HANDLE_DEFAULT = 0x7;

// Focus frame styles.
constexpr uint16_t JXB_BST_COMPLETE = 0x01;
constexpr uint16_t JXB_BST_RELATIVE = 0x02;
constexpr uint16_t JXB_BST_ABSOLUTE = 0x04;
constexpr uint16_t JXB_BST_FILLSOLID = 0x08;
constexpr uint16_t JXB_BST_DOTTED = 0x10;
constexpr uint16_t JXB_BST_LINES = 0x20;
// JXB_BST_RELATIVE | JXB_BST_FILLSOLID, that is 0x02 | 0x08.
constexpr uint16_t JXB_BST_DEFAULT = 0x0A;

// Marker styles.
constexpr uint32_t JXB_MST_NONE = 0x0;
constexpr uint32_t JXB_MST_MARGINS = 0x1;
constexpr uint32_t JXB_MST_CENTERED = 0x2;
constexpr uint32_t JXB_MST_BORDER = 0x4;

// Generic drawing types.
constexpr uint16_t JXB_GENERIC_NONE = 0;
// These are consecutive numbers and not bits, so they are compared with == and not combined.
constexpr uint16_t JXB_GENERIC_HORIZONTAL = 1;
constexpr uint16_t JXB_GENERIC_GENERATE = 2;

// Notification codes in the high word of WM_COMMAND, and the press message.
constexpr uint32_t JXB_NOTIFY_PRESSED = 0x9002;
constexpr uint32_t JXB_NOTIFY_RELEASED = 0x9003;
constexpr uint32_t JXB_NOTIFY_RIGHTCLICKED = 2;
constexpr uint32_t JXB_MSG_PRESSED = 0x9029;
constexpr uint32_t JXB_MSG_DODROP = 0x9001;
constexpr uint32_t JXB_MSG_QUERYDROP = 0x9000;

// Window timers of the button.
constexpr uintptr_t JXB_TIMER_ANIMATION = 1;
constexpr uintptr_t JXB_TIMER_ANIMATION_ALT = 2;  // when the button's own id is 1
constexpr uintptr_t JXB_TIMER_HOVERSTART = 16;
constexpr uintptr_t JXB_TIMER_HOVERLEAVE = 32;
// The hover timers are ids and not flags: 48 equals 16 | 32, so a bit test would take this timer
// for either of the two above. Compare timer ids with ==.
constexpr uintptr_t JXB_TIMER_HOVER = 48;
constexpr uintptr_t JXB_TIMER_REPEAT = 64;
