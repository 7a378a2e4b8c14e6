/*
 * Builds a list of the display areas the platform reports, halves the wide ones, and places the
 * main window and the main monitor window on the result. Functions that need a list build one or
 * take the caller's, so an index holds only for the list it came from. ArrangeMonitorWindow drives
 * the placement: layout messages go out around the window moves, and some commands also switch the
 * output to an overlay type. The settings dialog's choice waits in one variable until
 * ApplyPendingMonitorPlacement hands it on to the same path.
 */
#include "monitor/ddraw/Displays.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/preview/PreviewServices.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "gui/layout/CLayoutWndManager.h"
#include "model/records/ViewServices.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/Rect.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"

namespace {

// Inverted rectangles count as empty too.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The display list of the platform has no DirectDraw devices: overlays are
// the program's own and every display can show one.
void ReadOverlayCaps(DisplayList* list, int i) {
  list->hasOverlay[i] = 1;
  list->maxOverlays[i] = 1;
  list->visibleOverlays[i] = 0;
}

// Looks at the last entry only, so it has to run right after an entry is added. A 3840x1080
// display becomes 0..1920 and 1920..3840, both marked wide and sharing one monitor handle. At
// exactly 2:1 (2160x1080) the entry is marked wide but stays whole. The halves are not examined
// again, so 5760x1080 gives two of 2880.
void SplitIfWide(DisplayList* list) {
  const int last = list->count - 1;
  if (last < 0) return;
  const RECT r = list->rect[last];
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  if (w >= 2 * h) list->wide[last] = 1;
  if (w > 2 * h && list->count < MAX_DISPLAYS) {
    const int next = list->count++;
    // r is a copy taken before this change, so the right half still ends at the old right edge.
    // With an odd width the right half gets the extra pixel.
    list->rect[last].right = r.left + w / 2;
    list->rect[next] = RECT{r.left + w / 2, r.top, r.right, r.bottom};
    // Both halves carry the work area of the whole display; GetDisplayArea cuts it down to the
    // half.
    list->work[next] = list->work[last];
    list->monitor[next] = list->monitor[last];
    std::memcpy(list->name[next], list->name[last], sizeof list->name[next]);
    list->hasOverlay[next] = list->hasOverlay[last];
    list->maxOverlays[next] = list->maxOverlays[last];
    list->visibleOverlays[next] = list->visibleOverlays[last];
    list->wide[next] = 1;
  }
}

void Reset(DisplayList* list) {
  *list = DisplayList{};
  // Unused slots hold the handle -1 rather than null, and overlay counts of -1 until
  // ReadOverlayCaps fills them.
  for (auto& m : list->monitor) m = reinterpret_cast<HMONITOR>(static_cast<intptr_t>(-1));
  for (int i = 0; i < MAX_DISPLAYS; ++i) list->maxOverlays[i] = list->visibleOverlays[i] = -1;
}

// The list for a machine with one display, also the fallback when enumeration fails. The monitor
// handle is looked up here because FindDisplayOfRect matches by handle. If the screen is split,
// the primary entry is its left half.
void SingleDisplay(DisplayList* list) {
  Reset(list);
  const RECT screen = GetScreenRect();
  list->rect[0] = screen;
  list->work[0] = GetWorkArea();
  list->monitor[0] = MonitorFromRect(&screen, MONITOR_DEFAULTTOPRIMARY);
  std::snprintf(list->name[0], sizeof list->name[0], "DISPLAY");
  list->primary = 0;
  list->count = 1;
  ReadOverlayCaps(list, 0);
  SplitIfWide(list);
}

// Callback of EnumDisplayMonitors. It returns TRUE even for a display it skips, since FALSE would
// end the enumeration and lose the displays after it.
BOOL AddDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<DisplayList*>(data);
  MONITORINFO info{};
  info.cbSize = MONITORINFO_SIZE;
  if (list->count >= MAX_DISPLAYS || !GetMonitorInfo(monitor, &info) || IsEmptyRect(info.rcMonitor)) return TRUE;
  const int i = list->count++;
  list->rect[i] = info.rcMonitor;
  list->work[i] = info.rcWork;
  list->monitor[i] = monitor;
  // The number counts entries, not devices: after a first display that was split, the next one is
  // "DISPLAY3".
  std::snprintf(list->name[i], sizeof list->name[i], "DISPLAY%d", i + 1);
  if (info.dwFlags & MONITORINFOF_PRIMARY) list->primary = i;
  ReadOverlayCaps(list, i);
  SplitIfWide(list);
  return TRUE;
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

// The stacking order and the active window stay as they are, whatever flags the caller adds.
void PlaceWindow(HWND hwnd, const RECT& r, UINT flags) {
  ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | flags);
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The display nearest to `from` by the distance of their centres (the other
// half of a spanned desktop counts as a display); -1 when there is no other.
int NearestOtherDisplay(const DisplayList& list, int from) {
  int best = -1;
  LONG bestDistance = 0;
  const POINT c = Centre(list.rect[from]);
  for (int i = 0; i < list.count; ++i) {
    if (i == from) continue;
    const POINT o = Centre(list.rect[i]);
    const double dx = o.x - c.x, dy = o.y - c.y;
    // Distances are rounded to whole pixels and compared strictly, so of two displays equally far
    // away the earlier entry wins. With centres at 960, 2880 and -960 on one line, both neighbours
    // of the first are 1920 away and the second entry is taken.
    const LONG distance = static_cast<LONG>(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5));
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// The displays that share the display's top edge (else its left edge), when
// together they reach beyond it.
bool SpanOfDisplays(const DisplayList& list, int index, RECT* span) {
  // The row is tried before the column. Two 1920x1080 displays at left 0 and 1920 with top 0 give
  // the span 0,0,3840,1080. When neither pass grows the rectangle, the span is left unset and the
  // result is false.
  for (const bool top : {true, false}) {
    RECT all = list.rect[index];
    for (int i = 0; i < list.count; ++i) {
      const RECT& r = list.rect[i];
      // The rectangle grows while it is compared, but joining displays with the same top (or left)
      // edge leaves that edge where it was, so the test stays valid.
      if (top ? r.top == all.top : r.left == all.left) UnionRect(&all, &all, &r);
    }
    if (!EqualRect(&all, &list.rect[index])) {
      *span = all;
      return true;
    }
  }
  return false;
}

// With bit 0 set, bit 0 is cleared and bit 1 inverted: 1 becomes 2, 3 becomes 0, 5 becomes 6.
// Without it the flags pass unchanged.
uint32_t Toggled(uint32_t flags) { return (flags & 0x1) ? flags ^ 0x3 : flags; }

int g_pendingPlacement = -1;

// The monitor on a display of its own: away from the main window's display,
// or the other half of a spanned one.
LONG PlaceMonitorOnOwnDisplay(int command, ProgramSettingsRecord* settings, uint32_t mask, uint32_t flags) {
  DisplayList list;
  BuildDisplayList(&list);
  // Leaves before the first message, so with a single display neither layout nor settings change.
  if (list.count <= 1) return DISPLAY_E_NEEDS_TWO;
  BroadcastLayoutMessage(mask | 0x2, Toggled(flags), 6, 0, 0);
  FitMainWindowToDisplay(&list, nullptr);
  HWND main = MainWindow();
  RECT mainRect{}, monitorRect{};
  if (main && ::GetWindowRect(main, &mainRect) && GetMonitorWindowRect(&monitorRect)) {
    // Both rectangles were read after the layout message and the fitting above, so the indices
    // describe the windows where they are now.
    const int m = FindDisplayOfRect(list, mainRect), v = FindDisplayOfRect(list, monitorRect);
    POINT corner{monitorRect.left, monitorRect.top};
    bool move = false;
    // Both windows share a display: the monitor moves to the nearest other one and keeps its
    // offset. At (100, 50) on a display starting at (0, 0), with the other's work area at (1920,
    // 0), it goes to (2020, 50).
    if (m >= 0 && m == v) {
      if (const int other = NearestOtherDisplay(list, v); other >= 0) {
        const RECT target = GetDisplayArea(list, other, true);
        corner.x += target.left - list.rect[v].left;
        corner.y += target.top - list.rect[v].top;
        move = true;
      }
    } else if (m >= 0 && v == m + 1 && list.wide[m] && list.monitor[m] == list.monitor[v]) {
      // The two change sides.
      PlaceWindow(main, GetDisplayArea(list, v, true), 0);
      // The controls setting decides between work area and whole display, read as it stands before
      // this function updates it below.
      const RECT left = GetDisplayArea(list, m, ProgramSettings.DDrawShowControlsForMaximized == 1);
      corner = POINT{left.left, left.top};
      move = true;
    }
    // Only the corner changes; the monitor keeps its size. If the windows were already on separate
    // displays, nothing moves.
    if (move)
      SetMonitorWindowRect(RECT{corner.x, corner.y, corner.x + monitorRect.right - monitorRect.left,
                                corner.y + monitorRect.bottom - monitorRect.top});
  }
  // Command 3 turns the controls on, 4 turns them off and 2 keeps the value of the given record.
  // The values go into that record and the global settings alike, which may be the same object.
  const int32_t controls = command == 3 ? 1 : command == 4 ? 0 : settings->DDrawShowControlsForMaximized;
  settings->DDrawShowControlsForMaximized = ProgramSettings.DDrawShowControlsForMaximized = controls;
  settings->DDrawStretchForMaximized = ProgramSettings.DDrawStretchForMaximized = 1;
  settings->KeepAspRatioForVideoMonitor = ProgramSettings.KeepAspRatioForVideoMonitor = 1;
  SwitchToOverlayOutput();
  BroadcastLayoutMessage(mask, flags, 1, 3, 0);
  return 0;
}

}  // namespace

RECT GetScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT GetWorkArea() {
  RECT work;
  // The system reports the primary display's work area here; if the call fails, the whole screen
  // stands in.
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) return work;
  return GetScreenRect();
}

// The offsets are relative to the present position, so the size is kept. On a 1920x1080 screen,
// (100, 100, 900, 700) moves by 460 and 140 to start at (560, 240). A rectangle larger than the
// screen gets a negative corner.
void CenterRectOnScreen(RECT* rect) {
  if (!rect) return;
  const RECT s = GetScreenRect();
  const LONG dx = ((s.right - s.left) - (rect->right - rect->left)) / 2 - rect->left;
  const LONG dy = ((s.bottom - s.top) - (rect->bottom - rect->top)) / 2 - rect->top;
  OffsetRect(rect, dx, dy);
}

LONG BuildDisplayList(DisplayList* list) {
  if (!list) return E_POINTER;
  if (GetSystemMetrics(SM_CMONITORS) <= 1) {
    SingleDisplay(list);
    return 0;
  }
  Reset(list);
  // Even on failure the list holds a usable single display next to the error code, so callers that
  // ignore the result, such as CountDisplays, still have an entry.
  if (!EnumDisplayMonitors(nullptr, nullptr, AddDisplay, reinterpret_cast<LPARAM>(list)) || list->count == 0) {
    SingleDisplay(list);
    return DISPLAY_E_ENUMERATION;
  }
  return 0;
}

int CountDisplays() {
  DisplayList list;
  BuildDisplayList(&list);
  return list.count < 1 ? 1 : list.count;
}

// One spanned desktop counts as several displays, because its halves are separate entries.
bool HasSeveralDisplays() { return CountDisplays() > 1; }

int FindDisplayOfRect(const DisplayList& list, const RECT& rect) {
  // DEFAULTTONULL gives no monitor for a rectangle off every display, which becomes -1 instead of
  // the nearest display.
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
  if (!monitor) return -1;
  for (int i = 0; i < list.count; ++i) {
    if (list.monitor[i] != monitor) continue;
    if (!list.wide[i]) return i;
    // The halves sit in neighbouring entries with the left one first, so at most i and i + 1 are
    // tried. On a split 3840 desktop a window from 1800 to 2200 has its centre at 2000 and belongs
    // to the right half. A centre outside both halves gives -1.
    const LONG centre = (rect.left + rect.right) / 2;
    for (int j = i; j < list.count && j <= i + 1; ++j)
      if (list.monitor[j] == monitor && centre >= list.rect[j].left && centre < list.rect[j].right) return j;
    return -1;
  }
  return -1;
}

RECT GetDisplayArea(const DisplayList& list, int index, bool workArea) {
  if (index < 0 || index >= list.count) return RECT{0, 0, 0, 0};
  RECT area = list.rect[index];
  const RECT& work = list.work[index];
  // Each edge is moved only when the work area's edge lies strictly inside the display area. This
  // matters for halves: with a work area ending at 3780 of 3840, the right half is cut to 3780 and
  // the left half keeps its edge at 1920.
  if (!workArea || IsEmptyRect(area) || IsEmptyRect(work)) return area;
  if (work.left > area.left && work.left < area.right) area.left = work.left;
  if (work.top > area.top && work.top < area.bottom) area.top = work.top;
  if (work.right < area.right && work.right > area.left) area.right = work.right;
  if (work.bottom < area.bottom && work.bottom > area.top) area.bottom = work.bottom;
  return area;
}

bool GetDisplayAreaOfRect(const DisplayList& list, const RECT& rect, bool workArea, RECT* area) {
  const int index = FindDisplayOfRect(list, rect);
  if (index < 0 || !area) return false;
  *area = GetDisplayArea(list, index, workArea);
  return true;
}

LONG GetMonitorDisplayArea(RECT* rect, bool workArea) {
  if (!rect) return E_POINTER;
  DisplayList list;
  // Failed enumeration ends the call here although the list has a fallback entry. The caller's
  // rectangle is written only on success.
  if (BuildDisplayList(&list) == DISPLAY_E_ENUMERATION) return DISPLAY_E_ENUMERATION;
  RECT window;
  if (!GetMonitorWindowRect(&window)) return DISPLAY_E_EMPTY_RECT;
  RECT area;
  if (!GetDisplayAreaOfRect(list, window, workArea, &area) || IsEmptyRect(area)) return DISPLAY_E_EMPTY_RECT;
  *rect = area;
  return 0;
}

LONG FitMainWindowToDisplay(const DisplayList* given, RECT* rect) {
  HWND main = MainWindow();
  RECT window;
  if (!main || !::GetWindowRect(main, &window)) return E_FAIL;
  DisplayList list;
  if (given)
    list = *given;
  else
    BuildDisplayList(&list);
  RECT work;
  if (!GetDisplayAreaOfRect(list, window, true, &work)) return DISPLAY_E_EMPTY_RECT;
  // Asking for the rectangle turns the call into a pure query; the window is then not moved.
  if (rect)
    *rect = work;
  else if (!EqualRect(&work, &window))
    PlaceWindow(main, work, 0);
  return 0;
}

LONG FitMonitorWindowToDisplay(const DisplayList* given, RECT* rect, bool force) {
  RECT window;
  if (!GetMonitorWindowRect(&window)) return E_FAIL;
  DisplayList list;
  if (given)
    list = *given;
  else
    BuildDisplayList(&list);
  RECT work;
  if (!GetDisplayAreaOfRect(list, window, true, &work)) return DISPLAY_E_EMPTY_RECT;
  if (rect) *rect = work;
  // Unlike the main window's version, a call with both a rectangle and `force` returns the area
  // and places the window too.
  if (force || (!rect && !EqualRect(&work, &window))) SetMonitorWindowRect(work);
  return 0;
}

RECT ComputeFullScreenVideoRect(RECT rect, bool controls, bool stretch) {
  // Empty means zero width and zero height together; with only one of them zero the rectangle is
  // used as given.
  if (rect.left == rect.right && rect.top == rect.bottom) GetMonitorWindowRect(&rect);
  if (controls && !preview::IsRecorderWindowActive()) {
    const MonitorGeometry& n = kNormalMonitorMargins;
    rect = RECT{rect.left + n.left, rect.top + n.top, rect.right - n.right, rect.bottom - n.bottom};
  }
  if (stretch) return rect;
  ProjektInfo* movie = shell::GetActiveProjekt();
  const SIZE render = movie ? CalcProjectPreviewSize(movie, GetPreviewSizeFlags(movie, nullptr) & ~PREVIEW_FIT_WINDOW)
                            : SIZE{0, 0};
  const LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
  // Without an active movie the render size is 0x0 and the whole rectangle is returned; this also
  // guards the division below.
  if (render.cx <= 0 || render.cy <= 0 || w <= 0 || h <= 0) return rect;
  // A picture that fits is shown pixel for pixel: 1280x720 inside 1920x1080 starts 320 from the
  // left and 180 from the top.
  if (render.cx <= w && render.cy <= h) {
    const LONG left = rect.left + (w - render.cx) / 2, top = rect.top + (h - render.cy) / 2;
    return RECT{left, top, left + render.cx, top + render.cy};
  }
  return FitRectToAspectRatio(rect, static_cast<double>(render.cx) / render.cy, FIT_INSIDE);
}

// These are output types, not DDW_TYPE values, among which 2 is the offscreen blit.
bool IsOverlayOutputType() {
  const LONG type = GetVideoOutputType();
  return type == 2 || type == 4;
}

// False covers both no monitor and an overlay already in use. The new type is stored before the
// active mode is released and made again, and the movie is redrawn last.
bool SwitchToOverlayOutput() {
  if (!GetVideoMonitor() || IsOverlayOutputType()) return false;
  SetVideoOutputType(4);
  ReleaseActiveVideoMode();
  RecreateActiveVideoMode(-2);
  if (ProjektInfo* movie = shell::GetActiveProjekt()) RedrawVIPAtPlayPosition(movie);
  return true;
}

LONG ArrangeMonitorWindow(int command, ProgramSettingsRecord* settings) {
  if (!GetVideoMonitor()) return E_FAIL;
  if (!settings) settings = &ProgramSettings;
  // Read once before any message goes out, so the closing messages use the layout from before the
  // command and not the toggled flags.
  const uint32_t mask = GetCurrentLayoutMask(), flags = GetCurrentLayoutFlags();
  switch (command) {
    case 0: {
      const uint32_t own = GetCurrentLayoutDefinitionMask();
      BroadcastLayoutMessage(own, flags, 6, 0, 0);
      FitMainWindowToDisplay(nullptr, nullptr);
      BroadcastLayoutMessage(own, flags, 3, 0, 0);
      return 0;
    }
    case 1:
      BroadcastLayoutMessage(mask, Toggled(flags), 6, 0, 0);
      SwitchToOverlayOutput();
      BroadcastLayoutMessage(mask & ~0x2u, flags, 1, 1, 0);
      return 0;
    case 6:
    case 7: {
      BroadcastLayoutMessage(mask & ~0x2u, Toggled(flags), 6, 0, 3);
      if (command == 7) SwitchToOverlayOutput();
      BroadcastLayoutMessage(command == 6 ? mask | 0x2 : mask, flags, 1, 0, 3);
      DisplayList list;
      BuildDisplayList(&list);
      HWND main = MainWindow();
      RECT window, span;
      int index = -1;
      // The order of the tests matters: the span is looked for only once the main window has a
      // valid index. If any test fails the window stays put and the command still returns 0.
      if (main && ::GetWindowRect(main, &window) && (index = FindDisplayOfRect(list, window)) >= 0 &&
          SpanOfDisplays(list, index, &span))
        PlaceWindow(main, span, 0);
      return 0;
    }
    case 8: BroadcastLayoutMessage(mask | 0x2, flags, 1, 0, 0); return 0;
    case 2:
    case 3:
    case 4: return PlaceMonitorOnOwnDisplay(command, settings, mask, flags);
    default: return DISPLAY_E_UNKNOWN_COMMAND;
  }
}

LONG ApplyMonitorPlacement(int choice, ProgramSettingsRecord* settings) {
  // Indexed by the choice, so choice 3 runs command 2 and choice 4 runs command 7. Any other
  // choice returns 0 without touching the windows.
  static const int kCommands[] = {0, 1, 6, 2, 7};
  if (choice < 0 || choice > 4) return 0;
  const LONG result = ArrangeMonitorWindow(kCommands[choice], settings);
  // The movies' windows are updated even when the placement failed. The walk ends at the list's
  // tail node, which has no successor, and the cast relies on the node lying at the start of the
  // movie record.
  if (SampleBase)
    for (MinNode* n = GetHead(&SampleBase->sb_PLProjektList); n && n->mln_Succ; n = GetSucc(n))
      views::UpdateProjektWindows(reinterpret_cast<ProjektInfo*>(n), 0);
  return result;
}

void SetPendingMonitorPlacement(int choice) { g_pendingPlacement = choice; }

void ApplyPendingMonitorPlacement() {
  if (g_pendingPlacement == -1) return;
  ApplyMonitorPlacement(g_pendingPlacement, &ProgramSettings);
  // Cleared whatever the result, so a pending choice is tried once.
  g_pendingPlacement = -1;
}
