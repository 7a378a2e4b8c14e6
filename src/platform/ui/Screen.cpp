// Screens, work areas and the fixed system metrics (classic look at 96 DPI).
#include "platform/ui/Presenter.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiTest.h"

#include "platform/win/Handles.h"

#include <algorithm>
#include <climits>

namespace jxui {
namespace {

// A monitor's position in the list is its identity: entry 0 is the primary, and MonitorHandle is
// built from the index.
struct Monitor {
  RECT rect;
  RECT work;
};

// Starts with one monitor of 1920 x 1080, and JxSetScreens ignores an empty list, so front() is
// valid at all times. The list is allocated once and never freed, which keeps it usable while
// static objects are destroyed at exit. Callers hold the lock while they use the reference.
std::vector<Monitor>& Monitors() {
  static auto* list = new std::vector<Monitor>{{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}}};
  return *list;
}

bool g_screenSaverActive = true;
bool g_fontSmoothing = true;

// The offset keeps the handle of index 0 from being null, which stands for no monitor.
// GetMonitorInfo turns a handle back into an index, so after JxSetScreens an old handle means
// whichever monitor now has that position.
HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10000 + index)); }

// Right and bottom edges are exclusive, so monitors that only touch at x = 1920 give a width of 0
// and no overlap. An empty rectangle overlaps nothing.
long Overlap(const RECT& a, const RECT& b) {
  long w = std::min(a.right, b.right) - std::max(a.left, b.left);
  long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return (w > 0 && h > 0) ? w * h : 0;
}

// Squared distance to the nearest pixel inside, 0 for a point within. The right edge is exclusive,
// so x = 1920 against right = 1920 is 1 away, hence the + 1; the left and top edges need none.
long DistanceSq(const RECT& r, POINT p) {
  long dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  long dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// The smallest rectangle around all monitors; left or top is negative when a monitor lies left of
// or above the origin. It takes no lock itself, so the caller must hold it.
RECT VirtualScreen() {
  RECT v = Monitors().front().rect;
  for (auto& m : Monitors()) {
    v.left = std::min(v.left, m.rect.left);
    v.top = std::min(v.top, m.rect.top);
    v.right = std::max(v.right, m.rect.right);
    v.bottom = std::max(v.bottom, m.rect.bottom);
  }
  return v;
}

}  // namespace
}  // namespace jxui


void JxSetScreens(const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas) {
  if (monitors.empty()) return;
  HWND desktop;
  {
    auto lock = jxui::LockState();
    auto& list = jxui::Monitors();
    list.clear();
    // A monitor without a matching work area uses its whole rectangle.
    for (size_t i = 0; i < monitors.size(); ++i)
      list.push_back(jxui::Monitor{monitors[i], i < workAreas.size() ? workAreas[i] : monitors[i]});
    desktop = jxui::S().desktop;
    if (jxui::Window* d = jxui::Find(desktop)) {
      // The desktop window covers the first monitor only; its client area has the same size but
      // starts at 0,0.
      d->rect = list.front().rect;
      d->client = RECT{0, 0, d->rect.right - d->rect.left, d->rect.bottom - d->rect.top};
    }
  }
}

int GetSystemMetrics(int index) {
  auto lock = jxui::LockState();
  const RECT& primary = jxui::Monitors().front().rect;
  const RECT& work = jxui::Monitors().front().work;
  int cx = primary.right - primary.left, cy = primary.bottom - primary.top;
  switch (index) {
    case SM_CXSCREEN: return cx;
    case SM_CYSCREEN: return cy;
    case SM_CXVSCROLL: return 16;
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 3;
    case SM_CYDLGFRAME: return 3;
    case SM_CYVTHUMB: return 16;
    case SM_CXHTHUMB: return 16;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // The work area less the height reported for SM_CYCAPTION: 1080 - 19 = 1061 on the default
    // screen.
    case SM_CYFULLSCREEN: return work.bottom - work.top - 19;
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 16;
    case SM_CXHSCROLL: return 16;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 75;
    case SM_CYICONSPACING: return 75;
    case SM_MENUDROPALIGNMENT: return 0;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE: return 2;
    case SM_CYEDGE: return 2;
    case SM_CXSMICON: return 16;
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMENUSIZE: return 18;
    case SM_CYMENUSIZE: return 18;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMAXTRACK: {
      RECT v = jxui::VirtualScreen();
      return v.right - v.left + 12;
    }
    case SM_CYMAXTRACK: {
      RECT v = jxui::VirtualScreen();
      return v.bottom - v.top + 12;
    }
    case SM_CXMAXIMIZED: return work.right - work.left + 8;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 8;
    case SM_CXDRAG: return 4;
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: return 13;
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_XVIRTUALSCREEN: return jxui::VirtualScreen().left;
    case SM_YVIRTUALSCREEN: return jxui::VirtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
      RECT v = jxui::VirtualScreen();
      return v.right - v.left;
    }
    case SM_CYVIRTUALSCREEN: {
      RECT v = jxui::VirtualScreen();
      return v.bottom - v.top;
    }
    case SM_CMONITORS: return static_cast<int>(jxui::Monitors().size());
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CXFOCUSBORDER: return 1;
    case SM_CYFOCUSBORDER: return 1;
    case SM_REMOTESESSION: return 0;
  }
  return 0;
}

// The SET actions take their value from param and ignore data. The GET actions write through data,
// which must point to what the action yields: a RECT, a BOOL or a UINT.
BOOL SystemParametersInfo(UINT action, UINT param, LPVOID data, UINT) {
  auto lock = jxui::LockState();
  switch (action) {
    case SPI_GETWORKAREA:
      if (!data) return FALSE;
      *static_cast<RECT*>(data) = jxui::Monitors().front().work;
      return TRUE;
    case SPI_GETSCREENSAVEACTIVE:
      if (!data) return FALSE;
      *static_cast<BOOL*>(data) = jxui::g_screenSaverActive ? TRUE : FALSE;
      return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
      jxui::g_screenSaverActive = param != 0;
      return TRUE;
    case SPI_GETFONTSMOOTHING:
      if (!data) return FALSE;
      *static_cast<BOOL*>(data) = jxui::g_fontSmoothing ? TRUE : FALSE;
      return TRUE;
    case SPI_SETFONTSMOOTHING:
      jxui::g_fontSmoothing = param != 0;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!data) return FALSE;
      *static_cast<UINT*>(data) = 3;
      return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Picks the monitor with the largest shared area, and the lower index on a tie because only a
// larger area replaces the best. With monitors meeting at x = 1920, a rectangle from 1800 to 2200
// shares 120 columns with the left one and 280 with the right, so the right one wins. The flags
// count only when nothing overlaps.
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (!rect) return nullptr;
  auto lock = jxui::LockState();
  auto& list = jxui::Monitors();
  long best = 0;
  size_t bestIndex = SIZE_MAX;
  for (size_t i = 0; i < list.size(); ++i) {
    long o = jxui::Overlap(*rect, list[i].rect);
    if (o > best) {
      best = o;
      bestIndex = i;
    }
  }
  if (bestIndex != SIZE_MAX) return jxui::MonitorHandle(bestIndex);
  if (flags == MONITOR_DEFAULTTOPRIMARY) return jxui::MonitorHandle(0);
  if (flags == MONITOR_DEFAULTTONEAREST) {
    POINT c{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
    long bestD = LONG_MAX;
    for (size_t i = 0; i < list.size(); ++i) {
      long d = jxui::DistanceSq(list[i].rect, c);
      if (d < bestD) {
        bestD = d;
        bestIndex = i;
      }
    }
    return jxui::MonitorHandle(bestIndex);
  }
  return nullptr;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // An empty rectangle would overlap nothing, so the point becomes a rectangle of one pixel.
  RECT r{point.x, point.y, point.x + 1, point.y + 1};
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  // When the window has no rectangle to give, the first monitor is the answer unless the caller
  // asked for null.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : jxui::MonitorHandle(0);
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    jxui::Window* t = w ? jxui::TopLevelOf(w) : nullptr;
    // A minimised window belongs where it will come back.
    if (t && (t->style & WS_MINIMIZE)) r = t->normalRect;
  }
  // A window of zero width or height still has a position; widened to one pixel, it can overlap a
  // monitor.
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
  if (!info || info->cbSize < MONITORINFO_SIZE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = jxui::LockState();
  uintptr_t v = reinterpret_cast<uintptr_t>(monitor);
  // The first test also guards the second, where a smaller value would wrap round in the unsigned
  // subtraction.
  if (v < 0x10000 || v - 0x10000 >= jxui::Monitors().size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const jxui::Monitor& m = jxui::Monitors()[v - 0x10000];
  info->rcMonitor = m.rect;
  info->rcWork = m.work;
  info->dwFlags = v == 0x10000 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // A copy, so the loop walks a fixed set even if the procedure changes the screens.
  std::vector<RECT> rects;
  {
    auto lock = jxui::LockState();
    for (const jxui::Monitor& m : jxui::Monitors()) rects.push_back(m.rect);
  }
  // Called without the window system's lock: the procedure may ask anything.
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT part = rects[i];
    // With a clip, the procedure gets only the part of a monitor that lies inside it, and monitors
    // wholly outside are passed over.
    if (clip && !IntersectRect(&part, &rects[i], clip)) continue;
    if (!proc(jxui::MonitorHandle(i), nullptr, &part, data)) return FALSE;
  }
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  auto lock = jxui::LockState();
  *point = jxui::S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  auto lock = jxui::LockState();
  jxui::S().cursorPos = POINT{x, y};
  return TRUE;
}

// Swaps the cursor under the lock and tells the presenter only after the lock's scope has ended.
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    auto lock = jxui::LockState();
    old = jxui::S().cursor;
    jxui::S().cursor = cursor;
  }
  // The shape goes to the screen only when it changes (WM_SETCURSOR sets it on every move).
  if (old != cursor) JxCurrentPresenter()->WindowChanged(nullptr, jxui::kPresCursor);
  return old;
}

HCURSOR GetCursor() {
  auto lock = jxui::LockState();
  return jxui::S().cursor;
}
