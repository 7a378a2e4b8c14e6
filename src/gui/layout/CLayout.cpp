/*
 * Holds the records of one layout: defaults from the definition and the skin, and live records
 * that start from them and take in the settings. Rectangles are kept in a stored form, which
 * windows convert on the way in (AdjustRectBeforeStore) and out (AdjustRectAfterLoad).
 * ApplyDefinition has to run before windows are added, as OnLayoutWndAdded copies the defaults
 * once per id. Calculate leaves the placing to a calculator, then records a window's first result,
 * which opens the way for later StoreWindowRect calls.
 */
#include "gui/layout/CLayout.h"

#include <algorithm>

#include "gui/layout/CLayoutCalculator.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutHelpers.h"

namespace layout_impl {

// Flags of GetWindowRect, StoreWindowRect and SaveRestoreRect.
constexpr uint32_t kRectKeepAspect = 0x1;
constexpr uint32_t kRectNoAdjust = 0x2;
constexpr uint32_t kRectRestore = 0x4;
constexpr uint32_t kRectSaveRestoreFirst = 0x8;
constexpr uint32_t kRectSaveAllRestoreFirst = 0x10;
constexpr uint32_t kRectFromWindow = 0x20;
constexpr uint32_t kRectEvenMaximized = 0x80;
constexpr uint32_t kRectWorkArea = 0x100;
constexpr uint32_t kRectBeforeFirstCalculation = 0x200;

constexpr _tLayoutWndID kAllWindowIds[kLayoutWindowIdCount] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};

double AspectOf(const RECT& r) {
  if (IsLayoutRectEmpty(r)) return 0.0;
  return static_cast<double>(r.right - r.left) / (r.bottom - r.top);
}

// With flag 0x1, r takes the aspect of the given rectangle (as the window
// stores it); unless flag 0x2, the window adjusts r as it loads it.
void FitToGivenAndAdjust(CLayoutWnd* wnd, RECT given, uint32_t flags, RECT* r) {
  // The given rectangle is converted to the stored form first, because r is still in that form
  // here, and r is converted last. Exchanging the steps would mix the two forms. An empty
  // rectangle has aspect 0 and imposes nothing.
  if (flags & kRectKeepAspect) {
    if (!(flags & kRectNoAdjust) && wnd) wnd->AdjustRectBeforeStore(&given);
    double aspect = AspectOf(given);
    if (aspect > 0.0) *r = FitLayoutRectToAspect(*r, aspect);
  }
  if (!(flags & kRectNoAdjust) && wnd) wnd->AdjustRectAfterLoad(r);
}

}  // namespace layout_impl

using namespace layout_impl;

CLayout::CLayout(CLayoutWndManager* manager) : m_manager(manager) {}

CLayout::~CLayout() = default;

CLayoutCalculator* CLayout::CreateCalculator() {
  // The embedded kind wins if both bits are set. With neither bit there is no calculator, and
  // Calculate and GetRequiredRect give 0 and an empty rectangle. The caller owns the result and
  // deletes it.
  if (m_options & LAYOUT_OPT_EMBEDDED) return new CEmbeddedLayoutCalculator(this);
  if (m_options & LAYOUT_OPT_FREE) return new CFreeLayoutCalculator(this);
  return nullptr;
}

CLayoutWnd* CLayout::FindWnd(_tLayoutWndID id) const { return m_manager ? m_manager->FindLayoutWnd(id) : nullptr; }

void CLayout::ApplyDefinition(const _tLayoutDefinition& definition) {
  m_name = definition.name.substr(0, kLayoutNameSize - 1);
  m_definedMask = definition.visibleMask;
  m_definedOptions = definition.options;
  m_number = definition.number;
  // Must be set before ApplyUserDefinition runs below: that method calls back into this one while
  // m_defined is false, and the two would recurse without end.
  m_defined = true;
  uint32_t count = std::min<uint32_t>(definition.windowCount, kLayoutMaxDefinitionWindows);
  for (uint32_t i = 0; i < count; ++i) {
    const _tLayoutWindowInfo& info = definition.windows[i];
    m_defaultInfos.emplace(info.id, info);  // the first record of an id wins
  }
  for (_tLayoutWndID id : kAllWindowIds) {
    LoadWindowInfo(kLayoutConfigSkin, id, &m_defaultInfos, "GLOBAL", false);
    LoadWindowInfo(kLayoutConfigSkin, id, &m_defaultInfos, m_name.c_str(), true);
  }
  ApplyUserDefinition(definition);
}

// An empty name rejects the whole definition. Allowed windows, default focus and fallback
// calculator change just when given; the visible mask is replaced even in a read-only layout,
// unlike in SetVisibleMask.
void CLayout::ApplyUserDefinition(const _tLayoutDefinition& definition) {
  if (definition.name.empty()) return;
  m_visibleMask = definition.visibleMask;
  m_options = definition.options;
  m_number = definition.number;
  m_wasCalculated = definition.wasCalculated != 0;
  if (definition.allowedWindows) m_allowedWindows = definition.allowedWindows;
  if (definition.defaultFocus) m_defaultFocus = definition.defaultFocus;
  if (!definition.fallbackCalculator.empty()) m_fallbackCalculator = definition.fallbackCalculator.substr(0, 255);
  if (!m_defined) ApplyDefinition(definition);
}

void CLayout::SetVisibleMask(uint32_t mask) {
  if (m_options & LAYOUT_OPT_READ_ONLY) return;
  m_visibleMask = mask;
}

void CLayout::SetOptionsKeepKind(uint32_t options) {
  // If the calculator bits were 0x3, present options of 0x1 and an argument of 0x6 would give 0x4
  // | 0x1 = 0x5.
  m_options = (options & ~kLayoutCalculatorBits) | (m_options & kLayoutCalculatorBits);
}

bool CLayout::GetWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* out) const {
  auto it = m_windowInfos.find(id);
  if (it == m_windowInfos.end()) return false;
  if (out) *out = it->second;
  return true;
}

bool CLayout::GetDefaultWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* out) const {
  auto it = m_defaultInfos.find(id);
  if (it == m_defaultInfos.end()) return false;
  if (out) *out = it->second;
  return true;
}

void CLayout::SetWindowInfo(_tLayoutWndID id, const _tLayoutWindowInfo& info) {
  _tLayoutWindowInfo record = info;
  record.id = id;
  // The window gets the record before it is stored, so a change it makes there is kept. The id was
  // forced to the map key above, so that both agree.
  if (CLayoutWnd* wnd = FindWnd(id)) wnd->OnWindowInfoChanged(&record);
  m_windowInfos[id] = record;
}

void CLayout::ResetWindowInfo(_tLayoutWndID id) {
  _tLayoutWindowInfo record;
  if (!GetDefaultWindowInfo(id, &record)) {
    record = _tLayoutWindowInfo();
    record.id = id;
  }
  m_windowInfos[id] = record;
}

uint32_t CLayout::GetWindowFlags(_tLayoutWndID id) const {
  auto it = m_windowInfos.find(id);
  return it == m_windowInfos.end() ? 0 : it->second.flags;
}

void CLayout::SetWindowFlags(_tLayoutWndID id, uint32_t flags) {
  auto it = m_windowInfos.find(id);
  if (it != m_windowInfos.end()) it->second.flags = flags;
}

uint32_t CLayout::GetAlwaysMaximizedMask() const {
  uint32_t mask = 0;
  // An id is a single bit, so it can be or-ed straight into the mask: windows 4 and 64 give 0x44.
  for (const auto& [id, info] : m_windowInfos)
    if (info.flags & LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED) mask |= id;
  return mask;
}

uint32_t CLayout::GetMaximizedMask() const {
  uint32_t mask = 0;
  for (const auto& [id, info] : m_windowInfos)
    if (info.isMaximized) mask |= id;
  return mask | GetAlwaysMaximizedMask();
}

void CLayout::SetMaximizedMask(uint32_t mask) {
  for (auto& [id, info] : m_windowInfos) info.isMaximized = (id & mask) != 0 ? 1 : 0;
}

// rect is input and output: its aspect shapes the result when flag 0x1 is set. A saved rectangle
// comes first, then the default one; a missing restore rectangle is not replaced by the default
// but makes the call fail.
bool CLayout::GetWindowRect(_tLayoutWndID id, RECT* rect, uint32_t flags) {
  if (!rect) return false;
  CLayoutWnd* wnd = FindWnd(id);
  RECT r{};
  bool found = false;
  auto it = m_windowInfos.find(id);
  if (it != m_windowInfos.end()) {
    if (it->second.flags & LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE) return false;
    r = (flags & kRectRestore) ? it->second.restorePosition : it->second.position;
  }
  if (IsLayoutRectEmpty(r)) {
    if (flags & kRectRestore) return false;
    RECT given = *rect;
    // The default comes back already fitted and adjusted, which is why FitToGivenAndAdjust is
    // called in the other branch alone; calling it here too would adjust twice.
    found = GetDefaultWindowRect(id, &given, flags);
    r = found ? given : RECT{};
  } else {
    found = true;
    FitToGivenAndAdjust(wnd, *rect, flags, &r);
  }
  if (found && (flags & kRectWorkArea)) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetLayoutMonitorInfo(MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY), &mi)) {
      r = mi.rcWork;
      if (wnd) WindowRectToClientRect(wnd->GetLayoutHwnd(), &r);
    }
  }
  // Asked even when nothing was found, so a window can supply a rectangle by itself. If it does
  // not, the caller's rectangle is still overwritten, with an empty one.
  bool adjusted = wnd && wnd->AdjustLayoutRect(&r, flags);
  *rect = r;
  return found || adjusted;
}

bool CLayout::GetDefaultWindowRect(_tLayoutWndID id, RECT* rect, uint32_t flags) {
  if (!rect) return false;
  _tLayoutWindowInfo d;
  if (!GetDefaultWindowInfo(id, &d)) return false;
  CLayoutWnd* wnd = FindWnd(id);
  RECT r = d.defaultPosition;
  if (d.defaultPosForResCount && wnd) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    POINT origin{0, 0};
    if (GetLayoutMonitorInfo(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &mi)) {
      int mw = mi.rcMonitor.right - mi.rcMonitor.left, mh = mi.rcMonitor.bottom - mi.rcMonitor.top;
      uint32_t n = std::min<uint32_t>(d.defaultPosForResCount, kLayoutMaxResEntries);
      for (uint32_t i = 0; i < n; ++i) {
        const _tLayoutPosForRes& e = d.defaultPosForRes[i];
        // One matching dimension is enough and the first match wins: on a 1920 x 1080 primary
        // monitor, an entry for 1920 x 1200 is taken if it stands before the exact one. The count
        // is capped above so that a larger one cannot run past the array.
        if (e.screenWidth == mw || e.screenHeight == mh) {
          r = e.rect;
          break;
        }
      }
    }
  }
  if (IsLayoutRectEmpty(r)) return false;
  FitToGivenAndAdjust(wnd, *rect, flags, &r);
  *rect = r;
  return true;
}

bool CLayout::SizeForMonitor(_tLayoutWndID id, SIZE* size, uint32_t flags, bool minimum) {
  if (!size) return false;
  _tLayoutWindowInfo d;
  if (!GetDefaultWindowInfo(id, &d)) return false;
  CLayoutWnd* wnd = FindWnd(id);
  SIZE s{minimum ? d.minWidth : d.maxWidth, minimum ? d.minHeight : d.maxHeight};
  uint32_t count = minimum ? d.minSizeForResCount : d.maxSizeForResCount;
  const auto& entries = minimum ? d.minSizeForRes : d.maxSizeForRes;
  // Uses the monitor the window is on, whereas GetDefaultWindowRect takes the primary one.
  if (count && wnd && wnd->GetLayoutHwnd()) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetLayoutMonitorInfo(MonitorFromWindow(wnd->GetLayoutHwnd(), MONITOR_DEFAULTTOPRIMARY), &mi)) {
      int mw = mi.rcMonitor.right - mi.rcMonitor.left, mh = mi.rcMonitor.bottom - mi.rcMonitor.top;
      uint32_t n = std::min<uint32_t>(count, kLayoutMaxResEntries);
      for (uint32_t i = 0; i < n; ++i) {
        if (entries[i].screenWidth == mw || entries[i].screenHeight == mh) {
          s = SIZE{entries[i].width, entries[i].height};
          break;
        }
      }
    }
  }
  // A limit without a positive width and height counts as no limit, and the caller's size stays as
  // it was.
  if (s.cx <= 0 || s.cy <= 0) return false;
  if (wnd) {
    RECT r{0, 0, s.cx, s.cy};
    // With this flag the size includes the frame, so the frame is taken off and the result brought
    // to the stored form, which AdjustRectAfterLoad expects.
    if (d.positionFlags & POS_VALUE_MIN_SIZE_IS_WINDOW) {
      WindowRectToClientRect(wnd->GetLayoutHwnd(), &r);
      wnd->AdjustRectBeforeStore(&r);
    }
    if (!(flags & kRectNoAdjust)) wnd->AdjustRectAfterLoad(&r);
    s = SIZE{r.right - r.left, r.bottom - r.top};
  }
  *size = s;
  return true;
}

bool CLayout::GetMinWindowSize(_tLayoutWndID id, SIZE* size, uint32_t flags) {
  return SizeForMonitor(id, size, flags, true);
}

bool CLayout::GetMaxWindowSize(_tLayoutWndID id, SIZE* size, uint32_t flags) {
  return SizeForMonitor(id, size, flags, false);
}

// Returns the maximized mask when the window's maximized state blocks the store, and 0 otherwise,
// so 0 is no proof that something was stored.
uint32_t CLayout::StoreWindowRect(_tLayoutWndID id, const RECT& rect, uint32_t flags) {
  // The nested saves pass just the restore flag, so they do not nest further, and they skip
  // maximized windows, which keep the restore rectangle they already have.
  if (flags & kRectSaveAllRestoreFirst) SaveAllRestoreRects(0);
  uint32_t maximized = GetMaximizedMask();
  if ((maximized & id) && !(flags & kRectEvenMaximized)) return maximized;
  if (flags & kRectSaveRestoreFirst) SaveRestoreRect(id, 0);
  auto it = m_windowInfos.find(id);
  if (it == m_windowInfos.end()) return 0;
  // Copied after the restore save above, which writes to the same record; an earlier copy would
  // put the old restore rectangle back.
  _tLayoutWindowInfo info = it->second;
  if (!(info.isFirstCalculated || (flags & kRectBeforeFirstCalculation))) return 0;
  if (info.flags & LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE) return 0;
  RECT r = rect;
  CLayoutWnd* wnd = FindWnd(id);
  if (!(flags & kRectNoAdjust) && wnd) wnd->AdjustRectBeforeStore(&r);
  if (flags & kRectRestore)
    info.restorePosition = r;
  else
    info.position = r;
  SetWindowInfo(id, info);
  return 0;
}

void CLayout::SaveRestoreRect(_tLayoutWndID id, uint32_t flags) {
  RECT r{};
  if (flags & kRectFromWindow) {
    CLayoutWnd* wnd = FindWnd(id);
    HWND hwnd = wnd ? wnd->GetLayoutHwnd() : nullptr;
    if (!hwnd || !::GetWindowRect(hwnd, &r)) return;
    WindowRectToClientRect(hwnd, &r);
  } else if (!GetWindowRect(id, &r, 0)) {
    return;
  }
  StoreWindowRect(id, r, kRectRestore);
}

void CLayout::SaveAllRestoreRects(uint32_t flags) {
  std::vector<_tLayoutWndID> ids;
  // The ids are gathered first, because SaveRestoreRect writes to the map and calls into the
  // windows during the loop.
  for (const auto& entry : m_windowInfos) ids.push_back(entry.first);
  for (_tLayoutWndID id : ids) SaveRestoreRect(id, flags);
}

void CLayout::OnLayoutWndAdded(_tLayoutWndID id) {
  // A window that returns keeps its record, and its links are not added twice.
  if (m_initializedWindows.count(id)) return;
  ResetWindowInfo(id);
  LoadWindowInfo(kLayoutConfigSettings, id, &m_windowInfos, m_name.c_str(), false);
  _tLayoutWindowInfo info = m_windowInfos[id];
  uint32_t count = std::min<uint32_t>(info.alignCount, kLayoutMaxRules);
  for (uint32_t i = 0; i < count; ++i) {
    auto* node = m_graph.FindOrAddNode(id);
    auto* reference = m_graph.FindOrAddNode(info.align[i].window);
    reference->AddChild(node);  // the window depends on its reference
  }
  m_initializedWindows[id] = 1;
}

void CLayout::OnLayoutWndRemoved(_tLayoutWndID id) {
  _tLayoutWindowInfo record;
  if (!GetWindowInfo(id, &record)) return;
  if (CLayoutWnd* wnd = FindWnd(id)) wnd->OnLayoutWndRemoved(this, &record);
  SetWindowInfo(id, record);
}

bool CLayout::WasWindowShown(CLayoutWnd* window) const { return m_shownWindows.count(window) != 0; }

void CLayout::MarkWindowShown(CLayoutWnd* window) { m_shownWindows[window] = 1; }

// Entries are keyed by address, so a window has to be forgotten before its memory can be reused by
// another.
void CLayout::ForgetWindow(CLayoutWnd* window) { m_shownWindows.erase(window); }

bool CLayout::AdaptWindowRect(_tLayoutWndID id, RECT* rect, uint32_t flags) {
  CLayoutWnd* wnd = FindWnd(id);
  return wnd && wnd->AdaptRectToFit(rect, flags);
}

bool CLayout::SetDefaultFocus() {
  if (!m_defaultFocus) return false;
  // The project windows take the focus through the main frame.
  _tLayoutWndID id = m_defaultFocus == LAYOUT_WINDOW_VISIBLE_PROJECT ? LAYOUT_WINDOW_VISIBLE_MAINFRAME : m_defaultFocus;
  CLayoutWnd* wnd = FindWnd(id);
  HWND hwnd = wnd ? wnd->GetLayoutHwnd() : nullptr;
  if (!hwnd) return false;
  ::SetFocus(hwnd);
  // SetFocus can fail, so the result is read back.
  return ::GetFocus() == hwnd;
}

uint32_t CLayout::Calculate(CLayoutRectMap* rects, uint32_t parts, CLayout* fallbackLayout, uint32_t maximized) {
  CLayoutCalculator* calculator = CreateCalculator();
  if (!calculator) return 0;
  uint32_t result = calculator->Calculate(rects, parts, fallbackLayout, maximized);
  if (result != 0 && rects) {
    for (const auto& [id, rect] : *rects) {
      _tLayoutWindowInfo info;
      if (!GetWindowInfo(id, &info)) continue;
      bool wasFirst = info.isFirstCalculated != 0;
      // The placed-by-rules flag turns into isFirstCalculated and is then cleared. SetWindowInfo
      // must come before StoreWindowRect, which reads the record again and refuses a window whose
      // isFirstCalculated is 0. Once it is set, later runs leave the stored position alone.
      if (!wasFirst) info.isFirstCalculated = (info.flags & kLayoutWndPlacedByRules) ? 1 : 0;
      info.flags &= ~kLayoutWndPlacedByRules;
      SetWindowInfo(id, info);
      if (!wasFirst) StoreWindowRect(id, rect, kRectEvenMaximized);
    }
    m_wasCalculated = true;
  }
  delete calculator;
  return result;
}

RECT CLayout::GetRequiredRect() {
  CLayoutCalculator* calculator = CreateCalculator();
  if (!calculator) return RECT{};
  RECT r = calculator->GetRequiredRect();
  delete calculator;
  return r;
}
