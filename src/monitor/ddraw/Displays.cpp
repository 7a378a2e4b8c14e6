#include "monitor/ddraw/Displays.h"

#include <cstdio>
#include <cstring>

#include "audio/preview/PreviewServices.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/ui/User.h"
#include "platform/win/Rect.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"

namespace {

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The display list of the platform has no DirectDraw devices: overlays are
// the program's own and every display can show one.
void ReadOverlayCaps(DisplayList* list, int i) {
  list->hasOverlay[i] = 1;
  list->maxOverlays[i] = 1;
  list->visibleOverlays[i] = 0;
}

void SplitIfWide(DisplayList* list) {
  const int last = list->count - 1;
  if (last < 0) return;
  const RECT r = list->rect[last];
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  if (w >= 2 * h) list->wide[last] = 1;
  if (w > 2 * h && list->count < MAX_DISPLAYS) {
    const int next = list->count++;
    list->rect[last].right = r.left + w / 2;
    list->rect[next] = RECT{r.left + w / 2, r.top, r.right, r.bottom};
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
  for (auto& m : list->monitor) m = reinterpret_cast<HMONITOR>(static_cast<intptr_t>(-1));
  for (int i = 0; i < MAX_DISPLAYS; ++i) list->maxOverlays[i] = list->visibleOverlays[i] = -1;
}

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

BOOL AddDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<DisplayList*>(data);
  MONITORINFO info{};
  info.cbSize = MONITORINFO_SIZE;
  if (list->count >= MAX_DISPLAYS || !GetMonitorInfo(monitor, &info) || IsEmptyRect(info.rcMonitor)) return TRUE;
  const int i = list->count++;
  list->rect[i] = info.rcMonitor;
  list->work[i] = info.rcWork;
  list->monitor[i] = monitor;
  std::snprintf(list->name[i], sizeof list->name[i], "DISPLAY%d", i + 1);
  if (info.dwFlags & MONITORINFOF_PRIMARY) list->primary = i;
  ReadOverlayCaps(list, i);
  SplitIfWide(list);
  return TRUE;
}

}  // namespace

RECT GetScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT GetWorkArea() {
  RECT work;
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) return work;
  return GetScreenRect();
}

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

bool HasSeveralDisplays() { return CountDisplays() > 1; }

int FindDisplayOfRect(const DisplayList& list, const RECT& rect) {
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
  if (!monitor) return -1;
  for (int i = 0; i < list.count; ++i) {
    if (list.monitor[i] != monitor) continue;
    if (!list.wide[i]) return i;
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
  if (BuildDisplayList(&list) == DISPLAY_E_ENUMERATION) return DISPLAY_E_ENUMERATION;
  RECT window;
  if (!GetMonitorWindowRect(&window)) return DISPLAY_E_EMPTY_RECT;
  RECT area;
  if (!GetDisplayAreaOfRect(list, window, workArea, &area) || IsEmptyRect(area)) return DISPLAY_E_EMPTY_RECT;
  *rect = area;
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
  if (force || (!rect && !EqualRect(&work, &window))) SetMonitorWindowRect(work);
  return 0;
}

RECT ComputeFullScreenVideoRect(RECT rect, bool controls, bool stretch) {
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
  if (render.cx <= 0 || render.cy <= 0 || w <= 0 || h <= 0) return rect;
  if (render.cx <= w && render.cy <= h) {
    const LONG left = rect.left + (w - render.cx) / 2, top = rect.top + (h - render.cy) / 2;
    return RECT{left, top, left + render.cx, top + render.cy};
  }
  return FitRectToAspectRatio(rect, static_cast<double>(render.cx) / render.cy, FIT_INSIDE);
}

bool IsOverlayOutputType() {
  const LONG type = GetVideoOutputType();
  return type == 2 || type == 4;
}

bool SwitchToOverlayOutput() {
  if (!GetVideoMonitor() || IsOverlayOutputType()) return false;
  SetVideoOutputType(4);
  ReleaseActiveVideoMode();
  RecreateActiveVideoMode(-2);
  if (ProjektInfo* movie = shell::GetActiveProjekt()) RedrawVIPAtPlayPosition(movie);
  return true;
}
