// Style flags of the skinned combo box and the item data bit of enabled items.
#pragma once

#include "platform/win/WinTypes.h"

constexpr DWORD JXCB_STYLE_NONE = 0x0;
constexpr DWORD JXCB_STYLE_ENABLE_DISABLE = 0x1;  // owner-drawn texts, enabled per item
constexpr DWORD JXCB_STYLE_BITMAP = 0x2;          // owner-drawn bitmap items
constexpr DWORD JXCB_STYLE_OTHER = 0x4;           // a button shows the combo box, a menu its items
constexpr DWORD JXCB_DISABLE_MESSAGES = 0x8;
constexpr DWORD JXCB_LEAVE_SELECTION = 0x10;
constexpr DWORD JXCB_CHANGE_BUTTONNOTIFYID = 0x20;
constexpr DWORD JXCB_FIXED_TEXT = 0x40;
constexpr DWORD JXCB_STYLE_CUSTOMCOMBO = 0x80;    // set by EnableCustomCombo
constexpr DWORD JXCB_INTERPRET_MENUBREAK = 0x100;
constexpr DWORD JXCB_INTERPRET_SEPARATOR = 0x200;
constexpr DWORD JXCB_STYLE_ITEMIMAGE = 0x400;     // the current item's menu image on the button
constexpr DWORD JXCB_NO_UNIBUTTON_KEYNAVI = 0x800;

constexpr DWORD JXCB_DATA_ENABLE = 0x10000000;
constexpr DWORD JXCB_DEFAULT_BUTTONFLAGS = 0xE8100008;
constexpr DWORD JXCB_DEFAULT_BUTTONXFLAGS = 0x1;

// Sent to the parent when a typed-in text names an enabled item (WM_USER + 350).
constexpr UINT JXCB_MSG_TEXTSELECTED = 0x55E;
