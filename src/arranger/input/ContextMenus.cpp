/*
 * Builds the arranger's skinned popup menus and picks one for a right click on an object, a ruler
 * marker or the zoom and scroll areas. The Show and RightClick functions choose a menu id and turn
 * view coordinates into screen coordinates; LoadSkinnedPopupMenu then fills a TW_Menu, and RunMenu
 * tracks it over a temporary helper window. The chosen command is posted to the owner window, or
 * to the main frame without one. File-level globals hold the open menu, its id and its command
 * target while tracking runs, and MenuOwnerProc reads them. TrackMenuResource stands apart and
 * shows a plain menu resource without the skin.
 */
#include "arranger/input/ContextMenus.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/RulerMouse.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/MovieServices.h"
#include "arranger/view/ViewShellServices.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/ShellServices.h"
#include "model/services/Traversal.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionMenus.h"

namespace {

constexpr UINT kVideoObjectMenu = 1011;
constexpr UINT kAudioObjectMenu = 1013;
constexpr const char* kMenuOwnerClass = "JxArrangerMenuOwner";

// The owner-drawn menu open now: the helper window below draws its items
// (the frames that own the commands do not draw menus of the arranger).
TW_Menu* g_openMenu = nullptr;
// Zero while no menu of RunMenu is open, so callers can test the id as well as the pointer.
UINT g_openMenuId = 0;
// Target of the open menu's command; it may be null when neither an owner nor a main window has a
// handle.
HWND g_commandOwner = nullptr;

// Window procedure of the helper. Drawing, measuring and shortcut messages go to the open TW_Menu,
// menu state messages go to the command owner, and whatever neither takes falls through to
// DefWindowProc.
LRESULT MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_MENUCHAR: {
      LRESULT result = 0;
      if (g_openMenu && g_openMenu->OnOwnerMessage(message, wParam, lParam, &result)) return result;
      break;
    }
    // The frame enables and checks the commands and shows their prompts.
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      if (g_commandOwner && ::IsWindow(g_commandOwner)) return ::SendMessage(g_commandOwner, message, wParam, lParam);
      break;
    default: break;
  }
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers the window class on the first call only, then creates a new hidden, zero-sized popup
// window on each call. The caller owns the window and has to destroy it.
HWND MakeMenuOwner() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuOwnerProc;
    wc.lpszClassName = kMenuOwnerClass;
    RegisterClass(&wc);
  });
  return ::CreateWindowEx(0, kMenuOwnerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

CWnd* MainFrame() { return AfxGetMainWnd(); }

// Runs the menu and hands the chosen command to the owner's command route.
UINT RunMenu(TW_Menu& menu, UINT menuId, UINT flags, int32_t x, int32_t y, CWnd* owner) {
  HWND target = owner && owner->GetSafeHwnd() ? owner->GetSafeHwnd() : nullptr;
  if (!target) {
    CWnd* main = MainFrame();
    target = main ? main->GetSafeHwnd() : nullptr;
  }
  HWND helper = MakeMenuOwner();
  if (!helper) return 0;
  // The menu takes the mouse from the view's press.
  if (::GetCapture()) ::ReleaseCapture();
  // The previous values are kept on the stack, so a menu opened from within another menu's message
  // loop hands the globals back to the outer one when it closes.
  TW_Menu* outerMenu = g_openMenu;
  const UINT outerId = g_openMenuId;
  HWND outerOwner = g_commandOwner;
  g_openMenu = &menu;
  g_openMenuId = menuId;
  g_commandOwner = target;
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead of
  // sending WM_COMMAND to the helper, which has no handler for it.
  const UINT command = static_cast<UINT>(
      ::TrackPopupMenu(menu.GetSafeHmenu(), flags | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0, helper, nullptr));
  g_openMenu = outerMenu;
  g_openMenuId = outerId;
  g_commandOwner = outerOwner;
  ::DestroyWindow(helper);
  // Posted rather than sent, so the command runs only after this function and the caller's menu
  // object are done. The target is checked again because it can be destroyed while the menu's loop
  // dispatches messages.
  if (command && target && ::IsWindow(target)) ::PostMessage(target, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return command;
}

// True when the object's source has at least one of the mask's kind bits; a null object or a
// missing source gives false.
bool IsSourceKind(const PlayListEntry* object, uint32_t mask) {
  return object && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & mask);
}

}  // namespace

UINT GetVideoObjectMenuId() { return kVideoObjectMenu; }
UINT GetOpenArrangerMenuId() { return g_openMenuId; }
TW_Menu* GetOpenArrangerMenu() { return g_openMenu; }
UINT GetAudioObjectMenuId() { return kAudioObjectMenu; }

// Returns false when the resource can't be built or yields no items; callers then show nothing.
bool LoadSkinnedPopupMenu(TW_Menu& menu, UINT menuId) {
  menu.LoadColors();
  if (!menu.BuildFromResource(menuId, 6, TWM_DEFAULTFLAGS)) return false;
  if (menu.GetMenuItemCount() <= 0) return false;
  LOGFONT font{};
  font.lfHeight = -11;
  font.lfWeight = 400;
  font.lfCharSet = 1;
  font.lfOutPrecision = 1;
  font.lfClipPrecision = 2;
  font.lfQuality = GetFontQuality();
  font.lfPitchAndFamily = 34;
  if (const char* face = GetDisplayFontName(0)) std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", face);
  menu.SetLogFont(font);
  menu.SetFontSizes(11, 11);
  return true;
}

UINT TrackSkinnedPopupMenu(UINT menuId, int32_t x, int32_t y, CWnd* owner, UINT align) {
  TW_Menu menu;
  if (!LoadSkinnedPopupMenu(menu, menuId)) return 0;
  return RunMenu(menu, menuId, TPM_RIGHTBUTTON | align, x, y, owner);
}

// Takes x and y in the client coordinates of the window, or as screen coordinates when it has no
// handle. A null object falls back to the current one.
void TrackObjectPopupMenu(CWnd* window, int32_t x, int32_t y, UINT menuId, PlayListEntry* object) {
  TW_Menu menu;
  if (!LoadSkinnedPopupMenu(menu, menuId)) return;
  if (!object) object = shell::GetCurrentObject();
  // The transition items of the menu, for the object the menu is opened for.
  FillTransitionMenu(&menu, menuId, object, true);
  // The record screen offers only the first three commands of the video menu.
  if (menuId == kVideoObjectMenu && view_shell::WorkMode() == 0) {
    while (menu.GetMenuItemCount() > 3) menu.DeleteMenu(3, MF_BYPOSITION);
  }
  POINT at{x, y};
  if (window && window->GetSafeHwnd()) ::ClientToScreen(window->GetSafeHwnd(), &at);
  RunMenu(menu, menuId, TPM_RIGHTBUTTON, at.x + 10, at.y + 10, window);
}

void ShowObjectContextMenu(CWnd* window, int32_t x, int32_t y, ProjektInfo* projekt) {
  if (!projekt) return;
  int32_t track = -1;
  PlayListEntry* object = GetCurrentFlaggedObject(projekt, &track);
  if (!object || !(object->ple_Flags & PLE_SELECTED)) return;
  UINT menuId = kAudioObjectMenu;
  // The order decides for a source with several kind bits: effects win over video and picture, and
  // those over titles. Everything else, including an object without a source, keeps the audio
  // menu.
  if (IsSourceKind(object, SF_VFX))
    menuId = kStyleObjectMenu;
  else if (IsSourceKind(object, SF_VIDEO | SF_PICTURE))
    menuId = kVideoObjectMenu;
  else if (IsSourceKind(object, SF_TITLE))
    menuId = kTitleObjectMenu;
  // Stored before the menu opens, because the chosen command arrives later by message and no
  // longer carries the track.
  SetContextTrackIndex(projekt, track);
  // The window's point: the menu is placed in the view's coordinates.
  CBex4View* view = GetProjektView(projekt);
  POINT at{x, y};
  if (view && view->m_hWnd && window && window->GetSafeHwnd() && window->GetSafeHwnd() != view->m_hWnd) {
    ::MapWindowPoints(view->m_hWnd, window->GetSafeHwnd(), &at, 1);
  }
  TrackObjectPopupMenu(window, at.x, at.y, menuId, object);
}

void ShowZoomContextMenu(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt || IsStoryboardMode(projekt->pi_DrawMode)) return;
  CBex4View* view = GetProjektView(projekt);
  if (!view || !view->m_hWnd) return;
  POINT at{x, y};
  ::ClientToScreen(view->m_hWnd, &at);
  TrackSkinnedPopupMenu(kZoomMenu, at.x + 10, at.y, static_cast<CWnd*>(projekt->pi_Frame));
}

void ShowZoomButtonMenu(ProjektInfo* projekt) {
  CBex4View* view = projekt ? GetProjektView(projekt) : nullptr;
  CWnd* window = view ? view->GetDrawModeWindowCWnd(projekt->pi_DrawMode) : nullptr;
  HWND button = window && window->GetSafeHwnd() ? ::GetDlgItem(window->GetSafeHwnd(), ID_VIEW_ZOOM_BUTTON) : nullptr;
  if (!button) return;
  RECT at{};
  ::GetWindowRect(button, &at);
  ::SendMessage(button, BM_SETSTATE, TRUE, 0);
  // The menu's right edge is aligned to the button's right edge. The button is drawn pressed until
  // tracking ends.
  TrackSkinnedPopupMenu(kZoomButtonMenu, at.right, at.top, MainFrame(), TPM_RIGHTALIGN);
  // The button may have gone while the menu was open.
  if (::IsWindow(button)) ::SendMessage(button, BM_SETSTATE, FALSE, 0);
}

// Hit-tests the marker pictures in the ruler strip under the point, using the content area of that
// view's first visible track to turn samples into x positions. Null when the point is on no strip
// or no marker.
MarkerListEntry* FindRulerMarkerAtPoint(ProjektInfo* projekt, int32_t x, int32_t y) {
  const int32_t view = FindRulerStripAtPoint(projekt, x, y, nullptr);
  if (view < 0) return nullptr;
  SampleInfo* first = GetFirstVisibleTrack(projekt, view);
  if (!first) return nullptr;
  SampleInfoView content{};
  GetViewAtLevel(&content, &first->si_View[view], nullptr, first, projekt, SIV_LEVEL_CONTENT, 0, 0);
  if (content.siv_Width <= 0) return nullptr;
  MarkerListEntry* found = nullptr;
  for (MinNode* node = GetHead(&projekt->pi_CursorList); node && node->mln_Succ; node = GetSucc(node)) {
    auto* marker = reinterpret_cast<MarkerListEntry*>(node);
    const int32_t type = marker->mle_Type;
    if (type != MARKER_START && type != MARKER_END && type != MARKER_COMM_START && type != MARKER_COMM_END) continue;
    // Both ends count as visible. A marker outside the range can't be hit, even if part of its
    // picture would reach into the view.
    if (marker->mle_StartSample < content.siv_StartSample || marker->mle_StartSample > content.siv_EndSample) continue;
    SIZE size{};
    int32_t peak = 0;
    GetMarkerPictureSize(marker, &size, &peak);
    // The peak is the offset of the marker's position within its picture. With a position of x
    // 100, a peak of 5 and a width of 11, the picture covers 95 to 105 inclusive.
    const int32_t left = ViewSampleToX(&content, marker->mle_StartSample) - peak;
    if (x < left || x > left + size.cx - 1) continue;
    // START and END lie over the others.
    if (!found || type == MARKER_START || (type == MARKER_END && found->mle_Type != MARKER_START)) found = marker;
  }
  return found;
}

// Returns true when the click is taken. Markers are tested first, so one lying over another area
// decides the menu: the range start and end give the zoom menu, the other two types the ad break
// menu.
bool RightClickRulerMenus(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return false;
  if (MarkerListEntry* marker = FindRulerMarkerAtPoint(projekt, x, y)) {
    if (marker->mle_Type == MARKER_START || marker->mle_Type == MARKER_END) {
      ShowZoomContextMenu(projekt, x, y);
      return true;
    }
    CBex4View* view = GetProjektView(projekt);
    POINT at{x + 10, y + 10};
    if (view && view->m_hWnd) ::ClientToScreen(view->m_hWnd, &at);
    TrackSkinnedPopupMenu(kAdBreakMenu, at.x, at.y, static_cast<CWnd*>(projekt->pi_Frame));
    return true;
  }
  // The scroll bar areas below the views and their zoom and scroll buttons.
  if (GetViewIndexAtPoint(projekt, x, y) >= kViewsPerProjekt) {
    ShowZoomContextMenu(projekt, x, y);
    return true;
  }
  // At least one view is tested, and never more than the gadgets' view index allows.
  const int32_t views = std::clamp(projekt->pi_ViewCount, 1, kViewsPerProjekt);
  for (int32_t v = 0; v < views; ++v) {
    for (int32_t kind : {GADGET_HORIZONTAL_ZOOM_IN, GADGET_HORIZONTAL_ZOOM_OUT, GADGET_SCROLL_LEFT, GADGET_SCROLL_RIGHT}) {
      const Gadget* gadget = GetGadget(projekt, kind, v);
      if (gadget && gadget->g_Width > 0 && gadget->g_Height > 0 && IsPointOnGadget(gadget, x, y)) {
        ShowZoomContextMenu(projekt, x, y);
        return true;
      }
    }
  }
  return false;
}

// Shows the first submenu of a named menu resource. The result is that of DestroyMenu, or 0 when
// loading fails, and not the chosen command.
int TrackMenuResource(const char* name, int32_t x, int32_t y, UINT flags, CWnd* owner) {
  HMENU menu = ::LoadMenu(nullptr, name);
  if (!menu) return 0;
  HMENU first = ::GetSubMenu(menu, 0);
  if (!first) {
    ::DestroyMenu(menu);
    return 0;
  }
  // A negative x asks for the cursor position; y is then ignored too.
  if (x < 0) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    x = cursor.x;
    y = cursor.y;
  }
  CWnd* target = owner ? owner : MainFrame();
  ::TrackPopupMenu(first, flags, x, y, 0, target ? target->GetSafeHwnd() : nullptr, nullptr);
  // Destroying the loaded menu also frees its submenu, so the submenu needs no call of its own.
  return ::DestroyMenu(menu);
}
