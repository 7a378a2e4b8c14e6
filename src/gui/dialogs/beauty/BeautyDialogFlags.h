// The flag words of the skinned dialog: dialog flags (constructor), skin
// flags (JXBDLG_FLG_, named by a dialog template's "flags"), the options of a
// dialog template record (JXBDLG_OPT_) and the caption font modes
// (JXBDLG_CFM_). Skin files store these values, so they never change.
#pragma once

#include "platform/win/WinTypes.h"

// Dialog flags given to the constructor.
constexpr DWORD JXBDLG_DLGFLAG_TEMPLATE_IN_MEMORY = 0x1;  // load the template with its font replaced
constexpr DWORD JXBDLG_DLGFLAG_RESCALE = 0x2;             // rescale to the design dialog units

// Skin flags.
constexpr DWORD JXBDLG_FLG_NONE = 0x0;
constexpr DWORD JXBDLG_FLG_CUSTOMBKGND = 0x2;
constexpr DWORD JXBDLG_FLG_HANDLE_KEYS = 0x8;
constexpr DWORD JXBDLG_FLG_HANDLE_FOCUS = 0x10;
constexpr DWORD JXBDLG_FLG_MOUSE_REFLECT = 0x20;
constexpr DWORD JXBDLG_FLG_NO_NONCLIENT = 0x40;
constexpr DWORD JXBDLG_FLG_CLOSE_BUTTON = 0x80;
constexpr DWORD JXBDLG_FLG_MAXIMIZE_BUTTON = 0x100;
constexpr DWORD JXBDLG_FLG_RESTORE_BUTTON = 0x200;
constexpr DWORD JXBDLG_FLG_MINIMIZE_BUTTON = 0x400;
constexpr DWORD JXBDLG_FLG_ALL_MENU_BUTTONS = 0x780;
constexpr DWORD JXBDLG_FLG_NO_DRAGNDROP = 0x800;
constexpr DWORD JXBDLG_FLG_SOLIDERASEBKGND = 0x1000;
constexpr DWORD JXBDLG_FLG_GENERICDRAWING = 0x2000;
constexpr DWORD JXBDLG_FLG_NO_DLGFRAME = 0x8000;
constexpr DWORD JXBDLG_FLG_IMITATE_CAPTION = 0x10000;
constexpr DWORD JXBDLG_FLG_CACHE_BACKGROUND = 0x20000;
constexpr DWORD JXBDLG_FLG_DONOTSWALLOWKEYS = 0x80000;
constexpr DWORD JXBDLG_FLG_BACKBUFFERERASEBKGND = 0x100000;
constexpr DWORD JXBDLG_FLG_DRAGNDROP = 0x200000;
constexpr DWORD JXBDLG_FLG_MEASUREPOPUPITEMS = 0x400000;
constexpr DWORD JXBDLG_FLG_USE_CONTROL_BLITTING = 0x800000;
// Every window message is first offered to the designer listeners.
constexpr DWORD JXBDLG_FLG_ROUTE_MESSAGES = 0x1000000;

constexpr DWORD JXBDLG_DEFAULT_FLAGS = 0x0;
constexpr DWORD JXBDLG_PIRVDEFAULT_FLAGS = 0x2A;
constexpr DWORD JXBDLG_BEXDEFAULT_FLAGS = 0x3A;

// Options of a dialog template record, in the order ApplyDialogSkin runs them:
// PREINITGENERIC, INIT, MOVEWINDOW, CAPTIONBARHEIGHT, CAPTIONFONT,
// BACKGROUNDDIB, REGIONDIB, REGIONCORNERS, REGIONPOINTS.
constexpr DWORD JXBDLG_OPT_NONE = 0x0;
constexpr DWORD JXBDLG_OPT_MOVEWINDOW = 0x1;
constexpr DWORD JXBDLG_OPT_PREINITGENERIC = 0x2;
constexpr DWORD JXBDLG_OPT_INIT = 0x4;
constexpr DWORD JXBDLG_OPT_BACKGROUNDDIB = 0x8;
constexpr DWORD JXBDLG_OPT_CAPTIONFONT = 0x10;
constexpr DWORD JXBDLG_OPT_CAPTIONBARHEIGHT = 0x20;
constexpr DWORD JXBDLG_OPT_REGIONDIB = 0x40;
constexpr DWORD JXBDLG_OPT_REGIONCORNERS = 0x80;
constexpr DWORD JXBDLG_OPT_REGIONPOINTS = 0x100;

// Caption font modes.
constexpr DWORD JXBDLG_CFM_NONE = 0x0;
constexpr DWORD JXBDLG_CFM_USECONTROLTEXT = 0x0;
constexpr DWORD JXBDLG_CFM_USEDIALOGTEXT = 0x1;
constexpr DWORD JXBDLG_CFM_ERASECTRLBKGND = 0x2;
constexpr DWORD JXBDLG_CFM_SETBACKGROUND = 0x4;

// Sent to the window under the cursor for a forwarded wheel turn (wParam:
// the signed delta, lParam 0).
constexpr UINT JXBDLG_WM_FORWARDED_WHEEL = 1248;
