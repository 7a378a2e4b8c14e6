/*
 * Keeps raster, interface-mode and draw-mode state in step with the open movies and shows the
 * document's pop-up menus. Raster changes are written into the project, followed by a redraw and a
 * new raster text. Switching the interface mode sets the flag, reapplies it, then corrects the
 * draw mode of movies shown in a window and repaints the active one. The movie walks share the
 * project list under SampleBase and yield nothing while that is null. A menu command finds its
 * control first and then hands that control's rectangle to the menu display.
 */
#include "app/document/commands/ViewState.h"

#include "app/document/CBex4Doc.h"
#include "app/document/commands/CommandHelpers.h"
#include "app/frame/MainFrameAccess.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/View.h"

#include <cstdio>
#include <string>

namespace cmds {

namespace {
constexpr int32_t kRasterValues[7] = {1, 2, 4, 6, 8, 12, 16};
constexpr int32_t kBeatTimeFormat = 6;
}  // namespace

// The first matching test decides: division 6 in the beat format gives index 3, while a division
// missing from the table gives 8. A null project counts as raster off.
int32_t RasterChoiceIndex(const ProjektInfo* p) {
  if (!p || !p->pi_RasterOn) return 9;
  if (p->pi_TimeFormat != kBeatTimeFormat) return p->pi_RasterKind == 2 ? 7 : 8;
  for (int32_t i = 0; i < 7; ++i)
    if (kRasterValues[i] == p->pi_RasterDivision) return i;
  return 8;
}

// Choice 9 flips the on flag and leaves the time format alone. Every value other than 0 to 7 and 9
// ends in the last branch, which turns the raster off.
void SetRasterType(ProjektInfo* p, int32_t choice) {
  if (!p) return;
  ProjectTimeInfo info = GetProjektTimeInfo(p);
  if (choice >= 0 && choice <= 6) {
    p->pi_RasterDivision = kRasterValues[choice];
    info.timeFormat = kBeatTimeFormat;
    p->pi_RasterOn = 1;
  } else if (choice == 7) {
    info.timeFormat = 3;
    p->pi_RasterOn = 1;
  } else if (choice == 9) {
    p->pi_RasterOn = p->pi_RasterOn ? 0 : 1;
  } else {
    info.timeFormat = 3;
    p->pi_RasterOn = 0;
  }
  if (choice != 9) {
    p->pi_GridSwitch = 1;
    SetTimeFormatField(&info, info.timeFormat);
    p->pi_TimeFormat = info.timeFormat;
  }
  // Runs after the division and format are stored, because the general calculation is handed only
  // the project. The rate test prevents a division by zero; 48000 periods at rate 25 give a length
  // of 1920. When no length can be computed, the old one stays.
  if (choice == 7 && p->pi_FrameRate > 0)
    p->pi_RasterLength = p->pi_Periods / p->pi_FrameRate;
  else if (std::optional<double> length = views::RasterLengthInSamples(p, -1))
    p->pi_RasterLength = *length;
  views::RedrawProjektViews(p, 1);
  UpdateRasterText(p, choice);
}

// A mode outside the table (-1: no mode has what was asked for) moves the
// movie on to its next mode, as Tab does.
void SwitchDrawMode(ProjektInfo* p, int32_t drawMode) {
  if (!p) return;
  ::SwitchDrawMode(p, drawMode, true);
}

bool IsAlternateInterfaceMode() { return GetInterfaceModeFlag(); }

namespace {

template <class Fn>
void ForEachMovieInView(Fn fn) {
  if (!SampleBase) return;
  // The list ends in a tail node whose successor is null, so that node is never treated as a
  // movie.
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ;) {
    // The successor is fetched before the callback runs, so the walk does not read the current
    // node afterwards.
    MinNode* next = GetSucc(node);
    auto* p = reinterpret_cast<ProjektInfo*>(node);
    if (IsProjektOpenInView(p)) fn(p);
    node = next;
  }
}

void RepaintActiveView() {
  if (ProjektInfo* active = shell::GetActiveProjekt()) views::RedrawProjektViews(active, 1);
}

}  // namespace

void SwitchToDefaultInterfaceMode() {
  SetInterfaceModeFlag(false);
  ReapplyInterfaceMode();
  ForEachMovieInView([](ProjektInfo* p) {
    if (IsDrawModeLocked(p)) SwitchDrawMode(p, 0);
  });
  RepaintActiveView();
}

void SwitchToAlternateInterfaceMode() {
  SetInterfaceModeFlag(true);
  ReapplyInterfaceMode();
  // Looked up once for all movies. A result of -1 is passed on as it is and moves each movie to
  // its next mode.
  int32_t extended = FindDrawModeWithHighFlag(kDrawModeExtendedFlag);
  ForEachMovieInView([extended](ProjektInfo* p) {
    bool hasFlag = DrawModeHighFlags(p->pi_DrawMode) & kDrawModeExtendedFlag;
    if (!hasFlag) SwitchDrawMode(p, extended);
  });
  RepaintActiveView();
}

ViewCommandSwitches& ViewCommandState() {
  // Built on the first call and kept until the program ends, so all callers change the same
  // switches.
  static ViewCommandSwitches state;
  return state;
}

// Counts every open movie, with or without a window. With three movies, index 5 gives null, or the
// third when lastIfBeyond is set; a negative index or an empty list gives null either way.
ProjektInfo* OpenMovieAt(int32_t index, bool lastIfBeyond) {
  if (!SampleBase || index < 0) return nullptr;
  ProjektInfo* last = nullptr;
  int32_t i = 0;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node), ++i) {
    last = reinterpret_cast<ProjektInfo*>(node);
    if (i == index) return last;
  }
  return lastIfBeyond ? last : nullptr;
}

ProjektInfo* OpenMovieInWindowAt(int32_t index) {
  ProjektInfo* found = nullptr;
  int32_t i = 0;
  // Only movies in a window advance the count, so an index here can differ from the one
  // OpenMovieAt takes. The walk runs on after the match.
  ForEachMovieInView([&](ProjektInfo* p) {
    if (i++ == index) found = p;
  });
  return found;
}

namespace {

constexpr UINT kCutMenu = 982;
constexpr UINT kOpenMoviesMenu = 1119;
constexpr UINT kApplyModesMenu = 5288;
constexpr UINT kMovieListPlaceholder = 33420;
constexpr UINT kFirstMovieItem = 32854;

void AppendOpenMovieItems(TW_Menu& menu) {
  menu.DeleteMenu(kMovieListPlaceholder, MF_BYCOMMAND);
  UINT position = 0;
  int32_t index = 0;
  if (!SampleBase) return;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node), ++index) {
    auto* p = reinterpret_cast<ProjektInfo*>(node);
    if (!IsProjektOpenInView(p)) continue;
    // The id follows the index in the full list, which also counts skipped movies, while the
    // position counts only inserted items. With the second of three movies not in a window, the
    // items get ids 32854 and 32856 at positions 0 and 1.
    menu.InsertItem(position++, MF_BYPOSITION | MF_OWNERDRAW, kFirstMovieItem + index, GetProjektFileName(p));
  }
}

}  // namespace

void ShowDocumentPopupMenu(UINT menuId, const RECT& at, bool alignRight, bool useBottom) {
  CWnd* owner = CWnd::FromHandle(GetMainFrameHwnd());
  if (!owner) return;
  TW_Menu menu;
  if (!menu.BuildFromResource(menuId, 0, TWM_DEFAULTFLAGS)) return;
  if (menuId == 1006 || menuId == kOpenMoviesMenu) AppendOpenMovieItems(menu);
  menu.LoadColors();
  LOGFONT font{};
  // A negative height asks for the character height, without the internal leading.
  font.lfHeight = -11;
  font.lfWeight = FW_NORMAL;
  font.lfQuality = GetFontQuality();
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const char* face = GetDisplayFontName(0);
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face && *face ? face : "Arial");
  menu.SetLogFont(font);
  menu.SetFontSizes(11, 11);
  int y = useBottom ? at.bottom : at.top;
  if (alignRight)
    menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_RIGHTBUTTON, at.right, useBottom ? at.bottom : y, owner);
  else
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.left, y, owner);
}

namespace {

// The first window below `parent` (at any depth) with the id.
HWND FindDescendant(HWND parent, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  // The enumeration already descends into nested children, so no recursion is needed; returning
  // FALSE stops it at the first match.
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (::GetDlgCtrlID(child) != s->id) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The control a WM_COMMAND being handled came from, when one sent it.
HWND CommandSender(UINT id) {
  const MSG* msg = CWnd::GetCurrentMessage();
  if (!msg || msg->message != WM_COMMAND || LOWORD(msg->wParam) != id) return nullptr;
  // lParam is zero when a menu or an accelerator sent the command, so those cases give null.
  HWND sender = reinterpret_cast<HWND>(msg->lParam);
  return sender && ::IsWindow(sender) ? sender : nullptr;
}

}  // namespace

void OnDocumentPopupMenu(CBex4Doc& doc, UINT id) {
  const UINT menuId = id == 33489 ? kCutMenu : id == 33490 ? kOpenMoviesMenu : kApplyModesMenu;
  // The cut menu opens at the control that sent the command, the movie menu
  // at the movie window's own button; a key or menu choice opens them at the
  // button of that id below the movie window or the main frame.
  HWND control = id == 33490 ? nullptr : CommandSender(id);
  POSITION pos = doc.GetFirstViewPosition();
  if (CView* view = doc.GetNextView(pos); !control && view && view->GetSafeHwnd())
    control = FindDescendant(view->GetSafeHwnd(), static_cast<int>(id));
  // For 33490 this is the first look at the sender, tried only after the view had no such button.
  if (!control) control = CommandSender(id);
  CWnd* frame = CWnd::FromHandle(GetMainFrameHwnd());
  if (!control && frame) control = FindDescendant(frame->GetSafeHwnd(), static_cast<int>(id));
  if (!control && frame) control = frame->GetSafeHwnd();
  // Stays all zero if not even the frame exists; otherwise the menu opens at the control's lower
  // left corner.
  RECT at{};
  if (control) ::GetWindowRect(control, &at);
  ShowDocumentPopupMenu(menuId, at, false, true);
}

}  // namespace cmds
