// The pop-up menus of a movie's view: the object menu of the current object,
// the zoom menu over the start and end markers, the scroll bar and the zoom
// gadgets, the ad break menu over commercial markers and the zoom button's
// menu. They are the program's owner-drawn menus in the skin's colours; the
// chosen command goes to the window that owns the menu (the movie's frame or
// the main frame), so it takes the frame's usual command route.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct MarkerListEntry;
class CWnd;
class TW_Menu;

// Menu resources.
constexpr UINT kStyleObjectMenu = 920;
constexpr UINT kTitleObjectMenu = 781;
constexpr UINT kZoomMenu = 1012;
constexpr UINT kAdBreakMenu = 5135;
constexpr UINT kZoomButtonMenu = 527;
// The command of the arranger window's zoom button (and its control id).
constexpr UINT ID_VIEW_ZOOM_BUTTON = 1015;

UINT GetVideoObjectMenuId();  // 1011
UINT GetAudioObjectMenuId();  // 1013
// The arranger's menu open now (its resource and the menu), 0 and null when none.
UINT GetOpenArrangerMenuId();
TW_Menu* GetOpenArrangerMenu();

// The menu of the movie's current object, when it is selected; the point is
// in the window's client coordinates.
void ShowObjectContextMenu(CWnd* window, int32_t x, int32_t y, ProjektInfo* projekt);
// An object menu at (x + 10, y + 10) of the window (screen coordinates
// without one); without an object, the active movie's current object.
void TrackObjectPopupMenu(CWnd* window, int32_t x, int32_t y, UINT menuId, PlayListEntry* object);
// Builds the owner-drawn menu from its resource; false when there is none.
bool LoadSkinnedPopupMenu(TW_Menu& menu, UINT menuId);
// Opens a skinned menu at the screen point, owned by the window (the main
// frame without one). The answer is the command chosen, 0 when none.
UINT TrackSkinnedPopupMenu(UINT menuId, int32_t x, int32_t y, CWnd* owner, UINT align = 0);
// The zoom menu at (x + 10, y) of the movie's view (view client point);
// nothing in a storyboard draw mode or without a view.
void ShowZoomContextMenu(ProjektInfo* projekt, int32_t x, int32_t y);
// Command 1015: the zoom button's menu, right-aligned under the button.
void ShowZoomButtonMenu(ProjektInfo* projekt);

// The START, END or commercial marker whose picture lies under the view
// point in a ruler strip, or null.
MarkerListEntry* FindRulerMarkerAtPoint(ProjektInfo* projekt, int32_t x, int32_t y);
// A right press over the ruler's markers, the scroll bar areas or the zoom
// gadgets opens their menu; true when one was opened (the press is taken).
bool RightClickRulerMenus(ProjektInfo* projekt, int32_t x, int32_t y);

// The first submenu of a plain menu resource (by name or number) at the
// point (a negative x: at the mouse), owned by the window (the main frame
// without one). The answer is DestroyMenu's, 0 when the menu is missing.
int TrackMenuResource(const char* name, int32_t x, int32_t y, UINT flags, CWnd* owner);
