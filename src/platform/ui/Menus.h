// Menus: popup menus held by handle (items with texts, command ids, states,
// submenus, owner-drawn items with their data) and TrackPopupMenu, which
// shows one as a popup window of the window system and runs the menu's own
// loop until the user chooses or cancels. Owner-drawn items are measured and
// drawn by the owner window (WM_MEASUREITEM, WM_DRAWITEM with ODT_MENU); the
// owner hears WM_INITMENUPOPUP before a popup opens, WM_MENUSELECT as the
// highlight moves, and WM_COMMAND with the chosen command unless
// TPM_RETURNCMD asks for it as the result instead.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

#include <functional>
#include <string>

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Answers to WM_MENUCHAR (high word of the result; the low word is the item
// position). The owner hears WM_MENUCHAR (character, MF_POPUP) with the menu
// as lParam when a typed character is the mnemonic of no item text.
constexpr WORD MNC_IGNORE = 0;
constexpr WORD MNC_CLOSE = 1;
constexpr WORD MNC_EXECUTE = 2;
constexpr WORD MNC_SELECT = 3;

// The window class of menu popups.
#define JX_MENU_CLASS "#32768"

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
typedef TPMPARAMS* LPTPMPARAMS;

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, idOrSub is the submenu; with MF_OWNERDRAW, item is the
// item's data (any value), not a text.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSub, LPCSTR item);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCSTR item);
// Removes an item; RemoveMenu keeps its submenu, DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command id at a position; -1 for a submenu or a wrong position.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_ flags (a submenu: its item count in the high byte); -1 when
// there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR text, int max, UINT flags);

// What GetMenuItemInfo reads (the fMask bits), and the item types it reports.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;
constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_MENUBREAK = 0x0040;
constexpr UINT MFT_OWNERDRAW = 0x0100;
constexpr UINT MFT_SEPARATOR = 0x0800;
// The record's documented size; callers set cbSize to it.
constexpr UINT kMenuItemInfoSize = 44;
struct MENUITEMINFO {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
};
// Reads what fMask asks for of the item at a position (byPosition) or with a
// command id; FALSE when there is no such item or cbSize is not the record's size.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Sets or clears an item's MF_HILITE; an open popup shows it.
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite);
// Shows the popup at (x, y) (screen) aligned by the flags, kept on its
// monitor's work area, and runs the menu loop. With TPM_RETURNCMD: the chosen
// command, 0 when cancelled; otherwise TRUE/FALSE and the owner gets
// WM_COMMAND (posted) with the choice.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// A menu resource of the program folder's menus/ files ("<id>.menu", or
// "<NAME>.menu" for a named one): a menu bar whose items are its popups.
// Null when it is missing or malformed. The caller destroys it.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
#define LoadMenuA LoadMenu
// Parses a menu file's text (lines `popup "text"`, `item <id> "text"
// [GRAYED] [CHECKED]`, `separator`, `end`; "#" starts a comment; texts
// escape \t, \" and \\). Null with the first bad line in `error`.
HMENU JxParseMenuResource(const std::string& text, std::string* error);
// Tests: menus are read from `folder` instead of the program folder; empty
// goes back.
void JxSetMenuResourceFolder(const std::string& folder);

// A top-level window's menu. The window system draws no menu bar: the program
// draws its own; the handle is kept for the window's owners, and the window
// destroys it with itself.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);

// Ends the open menu loop of the calling thread as a cancel.
BOOL EndMenu();

// For tests: called with the popup window each time the menu loop has
// nothing left to do. The call may queue input (JxInputKey,
// JxInputMouseButton); when it queues nothing the menu is cancelled, so a
// test never waits for a user. Null removes it.
void JxOnMenuIdle(std::function<void(HWND popup)> idle);
// The popup window of the calling thread's open menu (the innermost level).
HWND JxOpenMenuWindow();
// The menu the calling thread tracks now for this owner window (the one
// handed to TrackPopupMenu), or null.
HMENU JxTrackedMenu(HWND owner);
