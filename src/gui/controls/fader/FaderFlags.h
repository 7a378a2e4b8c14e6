// The names of the fader's flags, options and generated-picture modes, with
// the values the skin files and the symbol table give them.
#pragma once

#include <cstdint>

// Flags (Initialize, SetFlags, the template's "flags").
constexpr uint32_t JXF_HORIZONTAL = 0x1;
constexpr uint32_t JXF_SCAN_BACKGRND = 0x2;
constexpr uint32_t JXF_BACKBITMAPSIZE = 0x4;
constexpr uint32_t JXF_SIZEFROMBITMAP = 0x4;
constexpr uint32_t JXF_GADGETFADER = 0x8;
constexpr uint32_t JXF_DISABLE_USERINPUT = 0x10;
constexpr uint32_t JXF_SYNCHRONDRAWING = 0x20;
constexpr uint32_t JXF_WINDOWSBKG = 0x40;
constexpr uint32_t JXF_SMALLCONTROL = 0x80;
constexpr uint32_t JXF_HILITE_ZERO = 0x100;
constexpr uint32_t JXF_ALWAYS_VSCROLL = 0x200;
constexpr uint32_t JXF_SHIFTACCURACY = 0x800;
constexpr uint32_t JXF_SMART_CONTROL = 0x1000;
constexpr uint32_t JXF_INPUT_NOTIFICATION = 0x2000;
constexpr uint32_t JXF_DISABLE_MESSAGES = 0x4000;
constexpr uint32_t JXF_GENERIC_GRAPHICS = 0x8000;
constexpr uint32_t JXF_SEND_MESSAGES = 0x10000;
constexpr uint32_t JXF_VAVEZE_FADER = 0x20000;
constexpr uint32_t JXF_ACCEPT_TBMESSAGES = 0x40000;
constexpr uint32_t JXF_ENABLE_RESIZE = 0x80000;
constexpr uint32_t JXF_TRANSPARENT_THUMB = 0x100000;
constexpr uint32_t JXF_INERT_FADER = 0x200000;
constexpr uint32_t JXF_GENERIC_DRAWING = 0x400000;
constexpr uint32_t JXF_NO_DEFAULT_VALUE_VIA_DBL_CLICK = 0x800000;

constexpr uint32_t JXF_DEFAULT_FLAGS = 1;
constexpr uint32_t JXF_PIRVDEFAULT_FLAGS = 36;
constexpr uint32_t JXF_BEXDEFAULT_FLAGS = 36;

// Extended flags: stored only.
constexpr uint32_t JXF_XFLG_NONE = 0;
constexpr uint32_t JXF_DEFAULT_XFLAGS = 0;

// Generated-picture modes: the type field of the track's blit record.
constexpr int JXF_GENERIC_NONE = 0;
constexpr int JXF_GENERIC_VERTICAL = 1;
constexpr int JXF_GENERIC_VDEFAULT = 2;
constexpr int JXF_GENERIC_HORIZONTAL = 3;
constexpr int JXF_GENERIC_GENERATE = 4;
constexpr int JXF_GENERIC_GENERATETILED = 5;

// The template options (JXF_OPT_*) are declared with the template record.

// Timers and the message to the parent.
constexpr unsigned JXF_TIMER_BLINK = 1637;
constexpr unsigned JXF_TIMER_JOG = 1638;
constexpr unsigned JXF_TIMER_INERT = 1639;
constexpr unsigned JXF_JOG_INTERVAL_MS = 40;
constexpr unsigned JXF_INERT_INTERVAL_MS = 30;
// Posted to the parent with wParam 1 (left button down) or 3 (up), lParam the id.
constexpr unsigned JXF_MSG_MOUSEBUTTON = 36889;
// The skinned dialog's forwarded mouse wheel (wParam: the signed delta).
constexpr unsigned JXF_MSG_FORWARDED_WHEEL = 1248;
