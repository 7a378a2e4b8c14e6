/*
 * Owns the layouts, lists the registered layout windows without owning most of them, and turns a
 * new visible mask, option set or maximized state into shown, hidden and moved windows.
 * UpdateLayout drives this: it switches to a layout of the other calculator kind if needed,
 * creates or destroys on-demand windows, prepares the windows, places and shows the main frame,
 * and then has Recalculate place the rest before they are shown. Rectangles reported by windows
 * travel the other way, into the current layout and those linked to it. The update depth and the
 * manager pointer are plain globals without a lock, so all of this has to run on one GUI thread.
 */
#include "gui/layout/CLayoutWndManager.h"

#include <algorithm>
#include <memory>
#include <strings.h>

#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutCalculator.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/LayoutHelpers.h"
#include "platform/mfc/Object.h"

namespace layout_manager_main_impl {

// Number of UpdateLayout calls now running, nested ones included. Above 0, an unforced Recalculate
// does nothing.
int32_t g_updateDepth = 0;
// Not owned here; the manager's destructor clears it if it still points to that manager.
CLayoutWndManager* g_manager = nullptr;

// Init ignores definitions past this count: of 12 given, the last two are not added.
constexpr size_t kMaxBuiltInDefinitions = 10;

// Resets the update flags when an update ends, on every way out.
class UpdateFlagsScope {
 public:
  explicit UpdateFlagsScope(uint32_t* flags) : m_flags(flags) {}
  // Sets the flags to 0 and not to their former value, so once a nested update ends, the outer one
  // continues with m_updateFlags at 0.
  ~UpdateFlagsScope() { *m_flags = 0; }
  UpdateFlagsScope(const UpdateFlagsScope&) = delete;
  UpdateFlagsScope& operator=(const UpdateFlagsScope&) = delete;

 private:
  uint32_t* m_flags;
};

// Keeps the main frame from drawing during an update; repaints it at the end.
class FrameLock {
 public:
  // A null frame means no lock and no repaint. Windows allows one locked window at a time, so
  // these locks do not nest.
  explicit FrameLock(HWND frame) : m_frame(frame) {
    if (m_frame) ::LockWindowUpdate(m_frame);
  }
  ~FrameLock() {
    if (!m_frame) return;
    ::LockWindowUpdate(nullptr);
    ::RedrawWindow(m_frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  FrameLock(const FrameLock&) = delete;
  FrameLock& operator=(const FrameLock&) = delete;

 private:
  HWND m_frame;
};

// A new object of the class; null when the class is unknown, not creatable
// or not a layout window (such an object is deleted again).
CLayoutWnd* MakeOnDemandWindow(const LayoutWndClass& windowClass) {
  // A factory takes precedence over a runtime class, and that over a class name, which is looked
  // up only when the window is needed.
  if (windowClass.factory) return windowClass.factory();
  const CRuntimeClass* runtimeClass = windowClass.runtimeClass;
  if (!runtimeClass && windowClass.className) runtimeClass = CRuntimeClass::FromName(windowClass.className);
  CObject* object = runtimeClass ? runtimeClass->CreateObject() : nullptr;
  if (!object) return nullptr;
  // CObject and CLayoutWnd are unrelated bases, so only a dynamic cast through the complete object
  // can find the layout part.
  if (auto* window = dynamic_cast<CLayoutWnd*>(object)) return window;
  delete object;
  return nullptr;
}

// Without a window the result is all zero, which PrepareCalculatorChange recognises as empty and
// does not report.
RECT ClientScreenRect(HWND hwnd) {
  RECT r{};
  if (!hwnd || !::GetClientRect(hwnd, &r)) return RECT{};
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

}  // namespace layout_manager_main_impl

using namespace layout_manager_main_impl;

CLayoutWndManager::CUpdateLayoutLock::CUpdateLayoutLock() { ++g_updateDepth; }
CLayoutWndManager::CUpdateLayoutLock::~CUpdateLayoutLock() { --g_updateDepth; }
int32_t CLayoutWndManager::CUpdateLayoutLock::GetDepth() { return g_updateDepth; }

// These classes are given by name, so this code needs no declaration of them; a name that resolves
// to no class simply yields no window. RegisterWindowClass can replace either entry.
CLayoutWndManager::CLayoutWndManager()
    : m_onDemandClasses{{LAYOUT_WINDOW_VISIBLE_VIP_SELECT, LayoutWndClass{"CVipSelectorLayoutWnd"}},
                        {LAYOUT_WINDOW_VISIBLE_IMPORT, LayoutWndClass{"CImportWindowLayoutWnd"}}} {}

CLayoutWndManager::~CLayoutWndManager() {
  // Saving has to come first, while the layouts still exist.
  SaveLayouts(kLayoutConfigSettings);
  for (CLayout* layout : m_layouts) delete layout;
  m_layouts.clear();
  m_actualLayouts.clear();
  std::vector<CLayoutWnd*> created;
  for (CLayoutWnd* wnd : m_layoutWnds) {
    // Detaching first means that the Unregister call made while a window is destroyed finds no
    // manager and cannot reach back into this half-destroyed object.
    wnd->DetachManager();
    if (wnd->IsCreatedByManager()) created.push_back(wnd);
  }
  m_layoutWnds.clear();
  // Windows not created by the manager belong to others and are only detached.
  for (CLayoutWnd* wnd : created) CLayoutWnd::DestroyLayoutWnd(wnd);
  if (g_manager == this) g_manager = nullptr;
}

bool CLayoutWndManager::Init(const std::vector<_tLayoutDefinition>* definitions, int32_t startId) {
  m_currentLayoutId = startId;
  m_previousLayoutId = startId;
  if (definitions) {
    size_t count = std::min(definitions->size(), kMaxBuiltInDefinitions);
    for (size_t i = 0; i < count; ++i) AddLayout((*definitions)[i], true);
  }
  ReadLayouts(kLayoutConfigSkin);
  ReadLayouts(kLayoutConfigSettings);
  // Without any layout no update would ever show the main frame.
  if (m_layouts.empty()) AddFallbackLayout(startId);
  return true;
}

void CLayoutWndManager::AddFallbackLayout(int32_t number) {
  auto definition = std::make_unique<_tLayoutDefinition>();
  definition->name = "Default";
  // The fallback takes the start id as its number, so FindLayout finds it for the current id.
  definition->number = number;
  definition->visibleMask = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_MDICLIENT |
                            LAYOUT_WINDOW_VISIBLE_PROJECT;
  definition->options = LAYOUT_OPT_EMBEDDED;
  AddLayout(*definition, true);
}

// A definition whose name is already known changes the existing layout instead of adding one. The
// returned layout stays owned by the manager.
CLayout* CLayoutWndManager::AddLayout(const _tLayoutDefinition& definition, bool builtIn) {
  CLayout* layout = nullptr;
  for (CLayout* l : m_layouts) {
    // The name is cut to the length a layout can hold before it is compared without regard to
    // case. If kLayoutNameSize were 8, "Default2" would be compared as "Default" and match a
    // layout of that name.
    if (strcasecmp(l->GetName(), definition.name.substr(0, kLayoutNameSize - 1).c_str()) == 0) {
      layout = l;
      break;
    }
  }
  if (!layout) {
    layout = new CLayout(this);
    m_layouts.push_back(layout);
  }
  if (builtIn)
    layout->ApplyDefinition(definition);
  else
    layout->ApplyUserDefinition(definition);
  // Among definitions with the same number, the last one carrying this option wins, as
  // SetActualLayout takes the bit from the others.
  if (layout->GetOptions() & LAYOUT_OPT_ACTUAL_SET) SetActualLayout(layout, layout->GetNumber());
  return layout;
}

// Several layouts can share a number, such as an embedded and a free variant. The map names the
// one in use, and the loop keeps LAYOUT_OPT_ACTUAL_SET on that one alone within the number.
void CLayoutWndManager::SetActualLayout(CLayout* layout, int32_t number) {
  m_actualLayouts[number] = layout;
  for (CLayout* l : m_layouts) {
    if (l->GetNumber() != number) continue;
    if (l == layout)
      l->SetOptions(l->GetOptions() | LAYOUT_OPT_ACTUAL_SET);
    else
      l->SetOptions(l->GetOptions() & ~LAYOUT_OPT_ACTUAL_SET);
  }
  m_stateFlags |= kLayoutStateWindowsChanged;
}

// This lookup can change state: if no layout was chosen for the number yet, the first one in the
// list becomes the actual one, which also sets kLayoutStateWindowsChanged. Returns null for an
// unknown number.
CLayout* CLayoutWndManager::FindLayout(int32_t number) {
  auto it = m_actualLayouts.find(number);
  if (it != m_actualLayouts.end()) return it->second;
  for (CLayout* l : m_layouts) {
    if (l->GetNumber() == number) {
      SetActualLayout(l, number);
      return l;
    }
  }
  return nullptr;
}

int CLayoutWndManager::SwitchToLayout(int32_t id) {
  if (id == m_currentLayoutId) return 0;
  CLayout* layout = FindLayout(id);
  // An unknown id leaves the current and previous ids as they were.
  if (!layout) return 0;
  m_previousLayoutId = m_currentLayoutId;
  // The id has to change before UpdateLayout, which works on whatever layout is current.
  m_currentLayoutId = id;
  UpdateLayout(layout->GetVisibleMask(), layout->GetOptions(), 0x603, 0, 0);
  if (m_currentLayoutId != m_previousLayoutId) {
    // Looked up again, since the update can replace the actual layout of this number, for instance
    // when Recalculate switches to the free kind.
    if (CLayout* current = FindLayout(m_currentLayoutId)) current->SetDefaultFocus();
  }
  return 1;
}

uint32_t CLayoutWndManager::GetCurrentMask() {
  CLayout* layout = GetCurrentLayout();
  return layout ? layout->GetVisibleMask() : 0;
}

void CLayoutWndManager::SetCurrentMask(uint32_t mask) {
  if (CLayout* layout = GetCurrentLayout()) layout->SetVisibleMask(mask);
}

uint32_t CLayoutWndManager::GetCurrentOptions() {
  CLayout* layout = GetCurrentLayout();
  return layout ? layout->GetOptions() : 0;
}

uint32_t CLayoutWndManager::GetMaximizedMask() {
  CLayout* layout = GetCurrentLayout();
  return layout ? layout->GetMaximizedMask() : 0;
}

void CLayoutWndManager::AddLayoutWnd(CLayoutWnd* wnd) {
  if (!wnd) return;
  m_layoutWnds.push_back(wnd);
  // Every layout is told, not just the current one, so the window must already carry its id.
  for (CLayout* l : m_layouts) l->OnLayoutWndAdded(wnd->GetLayoutWndId());
  m_stateFlags |= kLayoutStateWindowsChanged;
}

void CLayoutWndManager::RemoveLayoutWnd(CLayoutWnd* wnd) {
  if (!wnd) return;
  // The layouts are told while the object still exists to give its id; one call passes the id, the
  // other the window itself.
  for (CLayout* l : m_layouts) {
    l->OnLayoutWndRemoved(wnd->GetLayoutWndId());
    l->ForgetWindow(wnd);
  }
  m_layoutWnds.remove(wnd);
}

// Ids are compared whole. If two windows share an id, the one registered first is found.
CLayoutWnd* CLayoutWndManager::FindLayoutWnd(_tLayoutWndID id) const {
  for (CLayoutWnd* w : m_layoutWnds)
    if (w->GetLayoutWndId() == id) return w;
  return nullptr;
}

CLayoutWnd* CLayoutWndManager::GetFirstLayoutWnd() const { return m_layoutWnds.empty() ? nullptr : m_layoutWnds.front(); }

// Searches for wnd from the front, so it must still be registered: if it was removed during a
// walk, the result is null and the walk ends early.
CLayoutWnd* CLayoutWndManager::GetNextLayoutWnd(CLayoutWnd* wnd) const {
  auto it = std::find(m_layoutWnds.begin(), m_layoutWnds.end(), wnd);
  if (it == m_layoutWnds.end() || ++it == m_layoutWnds.end()) return nullptr;
  return *it;
}

CLayout* CLayoutWndManager::GetFirstLayout() const { return m_layouts.empty() ? nullptr : m_layouts.front(); }

CLayout* CLayoutWndManager::GetNextLayout(CLayout* layout) const {
  auto it = std::find(m_layouts.begin(), m_layouts.end(), layout);
  if (it == m_layouts.end() || ++it == m_layouts.end()) return nullptr;
  return *it;
}

void CLayoutWndManager::RegisterWindowClass(_tLayoutWndID id, const CRuntimeClass* runtimeClass) {
  LayoutWndClass entry;
  entry.runtimeClass = runtimeClass;
  // Replaces the whole entry, so a class name set before no longer applies.
  m_onDemandClasses[id] = entry;
}

void CLayoutWndManager::RegisterWindowClass(_tLayoutWndID id, LayoutWndFactory factory) {
  LayoutWndClass entry;
  entry.factory = factory;
  m_onDemandClasses[id] = entry;
}

// Returns a copy; an unknown id gives an empty entry, from which no window can be made.
LayoutWndClass CLayoutWndManager::GetWindowClass(_tLayoutWndID id) const {
  auto it = m_onDemandClasses.find(id);
  return it == m_onDemandClasses.end() ? LayoutWndClass{} : it->second;
}

// A bit in both arguments ends up set: flags 0x3 with set 0x4 and clear 0x6 give 0x4 | 0x1, that
// is 0x5.
void CLayoutWndManager::ModifyStateFlags(uint32_t set, uint32_t clear) { m_stateFlags = set | (m_stateFlags & ~clear); }

// Returns the former state so that a caller can put it back later. Windows registered afterwards
// start with tracking on, whatever was set here.
int32_t CLayoutWndManager::EnableTracking(int32_t state) {
  for (CLayoutWnd* w : m_layoutWnds) w->SetTrackingState(state);
  int32_t previous = m_trackingState;
  m_trackingState = state;
  return previous;
}

void CLayoutWndManager::ReportLayoutWndRect(_tLayoutWndID id, const RECT* rect, uint32_t flags) {
  // Goes through the window's ReportRect, so a report is dropped while the window is not tracking
  // or is maximized.
  if (CLayoutWnd* w = FindLayoutWnd(id)) w->ReportRect(rect, flags);
}

bool CLayoutWndManager::GetLayoutWndRect(_tLayoutWndID id, RECT* rect, uint32_t flags) {
  CLayout* layout = GetCurrentLayout();
  return layout && layout->GetWindowRect(id, rect, flags);
}

void CLayoutWndManager::OnLayoutWndRectChanged(_tLayoutWndID id, RECT rect, uint32_t flags) {
  CLayout* current = GetCurrentLayout();
  if (!current) return;
  current->StoreWindowRect(id, rect, flags);
  uint32_t windowFlags = current->GetWindowFlags(id);
  // User layouts keep their rectangles to themselves: they neither pass changes on nor, by the
  // test in the loop, receive them.
  if (current->GetOptions() & LAYOUT_OPT_USER) return;
  constexpr uint32_t kLinkMask = LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER | LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE |
                                 LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE | LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE;
  if (!(windowFlags & kLinkMask)) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  for (CLayout* other : m_layouts) {
    if (other == current || (other->GetOptions() & LAYOUT_OPT_USER)) continue;
    // The two tests are independent: the same number covers the variants of one layout, the same
    // type covers layouts of any number with the same calculator kind.
    bool sameNumber = other->GetNumber() == current->GetNumber();
    bool sameType = IsSameCalculatorKind(other->GetOptions(), current->GetOptions());
    // Falls back to the new rectangle if the other layout has none. It is read afresh for each
    // link, so that when several links apply, a later one builds on what an earlier one stored.
    auto theirs = [&]() {
      RECT r{};
      if (!other->GetWindowRect(id, &r, 0)) r = rect;
      return r;
    };
    constexpr uint32_t kLinked = 0x280;
    if ((windowFlags & LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER) && sameNumber) {
      RECT r = theirs();
      // Keeps their corner and takes the new size: theirs 10,10,210,110 with a new size of 300 by
      // 200 becomes 10,10,310,210.
      other->StoreWindowRect(id, RECT{r.left, r.top, r.left + width, r.top + height}, flags | kLinked);
    }
    if ((windowFlags & LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE) && sameType) {
      RECT r = theirs();
      // The reverse case, new corner and their size: rect 50,60,350,260 with theirs 10,10,210,110
      // becomes 50,60,250,160.
      other->StoreWindowRect(id, RECT{rect.left, rect.top, rect.left + (r.right - r.left), rect.top + (r.bottom - r.top)},
                             flags | kLinked);
    }
    if ((windowFlags & LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE) && sameType) {
      RECT r = theirs();
      other->StoreWindowRect(id, RECT{r.left, r.top, r.left + width, r.top + height}, flags | kLinked);
    }
    if ((windowFlags & LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE) && sameType) {
      RECT r = theirs();
      MoveRectToMonitorOf(rect, &r);
      other->StoreWindowRect(id, r, flags | kLinked);
    }
  }
}

// Makes the counterpart of the current layout, with the same number but the other calculator kind,
// the actual one. Returns the layout being left, which UpdateLayout hands to Calculate as
// fallback, or null if there is no counterpart; then the layout and the mask stay as they are.
CLayout* CLayoutWndManager::PrepareCalculatorChange(uint32_t* mask) {
  CLayout* current = GetCurrentLayout();
  if (!current) return nullptr;
  // Reports the rectangles while the old layout is still current, so they are stored there. The
  // window's real client area stands in where the layout has no usable rectangle.
  for (CLayoutWnd* w : m_layoutWnds) {
    RECT r{};
    if (!current->GetWindowRect(w->GetLayoutWndId(), &r, 0) || IsLayoutRectEmpty(r))
      r = ClientScreenRect(w->GetLayoutHwnd());
    if (!IsLayoutRectEmpty(r)) w->ReportRect(&r, 0);
  }
  auto at = std::find(m_layouts.begin(), m_layouts.end(), current);
  CLayout* found = nullptr;
  auto matches = [&](CLayout* l) {
    return l != current && l->GetNumber() == current->GetNumber() &&
           !IsSameCalculatorKind(l->GetOptions(), current->GetOptions());
  };
  // Searches forward from the current layout, then backward: with A, B, C, D and C current, the
  // order is D, B, A.
  for (auto it = at; it != m_layouts.end() && !found; ++it)
    if (matches(*it)) found = *it;
  for (auto it = at; it != m_layouts.begin() && !found;) {
    --it;
    if (matches(*it)) found = *it;
  }
  if (!found) return nullptr;
  SetActualLayout(found, found->GetNumber());
  uint32_t newMask = found->GetVisibleMask();
  // A free layout shows only windows that the caller wants too: 0x7 with a requested 0x5 gives
  // 0x5. So a window hidden by a toggle that also switches to free stays hidden. An embedded
  // layout uses its own mask instead.
  if (found->IsFree()) newMask &= *mask;
  *mask = newMask;
  return current;
}

void CLayoutWndManager::CreateAndDestroyOnDemandWindows(uint32_t mask, CLayout* layout) {
  // Collected first, because destroying a window unregisters it and so changes the list being
  // walked.
  std::vector<CLayoutWnd*> doomed;
  for (CLayoutWnd* w : m_layoutWnds) {
    if ((w->GetLayoutWndId() & mask) || !w->IsCreatedByManager()) continue;
    if (layout->GetWindowFlags(w->GetLayoutWndId()) & LAYOUT_WND_FLAG_DESTROY_INVISIBLE) doomed.push_back(w);
  }
  for (CLayoutWnd* w : doomed) CLayoutWnd::DestroyLayoutWnd(w);
  for (const auto& [id, windowClass] : m_onDemandClasses) {
    // At most one window is made per id. CreateLayoutWindow has to register the window under this
    // id, or the next update would find none and make another.
    if (!(id & mask) || FindLayoutWnd(id)) continue;
    CLayoutWnd* w = MakeOnDemandWindow(windowClass);
    if (!w) continue;
    // Only the answer 1 puts the window under the manager's control. The default
    // CreateLayoutWindow returns 0, so a class that does not override it is discarded at once.
    if (w->CreateLayoutWindow() == 1)
      w->SetCreatedByManager(true);
    else
      CLayoutWnd::DestroyLayoutWnd(w);
  }
}

void CLayoutWndManager::PrepareLayoutWnd(CLayoutWnd* window, CLayout*, uint32_t mask, uint32_t options,
                                         bool maximized) {
  HWND hwnd = window->GetLayoutHwnd();
  if ((m_updateFlags & kLayoutUpdateKindChange) && !(m_updateFlags & kLayoutUpdateKeepVisibility) && hwnd) {
    // The main frame stays on screen through a change of kind, unless it is leaving the mask or
    // the flags include it explicitly.
    bool keepFrame = window->GetLayoutWndId() == LAYOUT_WINDOW_VISIBLE_MAINFRAME &&
                     !(m_updateFlags & kLayoutUpdateMainFrameToo) && (mask & LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    if (!keepFrame) ::ShowWindow(hwnd, SW_HIDE);
  }
  // Stays set until ShowLayoutWnd clears it, so IsInLayoutChange covers the moves in between.
  window->SetInLayoutChange(1);
  window->OnLayoutPrepare(m_updateFlags, maximized);
  // Has to happen before the windows are moved, since MoveToLayoutRect refuses a maximized window.
  if (window->IsLayoutMaximized() && !maximized) window->SetLayoutMaximized(false);
  window->OnLayoutKindChanged(mask, options);
}

void CLayoutWndManager::ShowLayoutWnd(CLayoutWnd* window, CLayout* layout, uint32_t mask, uint32_t,
                                      bool maximized) {
  int command = maximized ? window->GetMaximizedShowCommand() : SW_SHOWNOACTIVATE;
  bool allPresent = true;
  if (m_requireAllWindows) {
    uint32_t visible = GetCurrentMask();
    // The test for a zero bit ends the loop after the top bit: 0x80000000 shifted left gives 0,
    // which would otherwise stay below visible forever.
    for (uint32_t bit = 1; bit && bit <= visible; bit <<= 1)
      if ((visible & bit) && !FindLayoutWnd(bit)) allPresent = false;
  }
  if (maximized) {
    // The window takes its maximized place before it is shown, so it does not appear at its normal
    // size first.
    if (!window->IsLayoutMaximized()) window->SetLayoutMaximized(true);
    window->OnMaximized();
  }
  window->SetInLayoutChange(0);
  window->OnLayoutShow(m_updateFlags, maximized);
  HWND hwnd = window->GetLayoutHwnd();
  if (!(m_updateFlags & kLayoutUpdateKeepVisibility) && hwnd) {
    _tLayoutWndID id = window->GetLayoutWndId();
    bool frameKeeps = id == LAYOUT_WINDOW_VISIBLE_MAINFRAME && !(m_updateFlags & kLayoutUpdateMainFrameToo) &&
                      (mask & LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    // Each of these three tests can turn the command into hiding and none turns it back. The main
    // frame's exemption covers only the first, so a missing required window hides the frame as
    // well.
    if ((m_updateFlags & kLayoutUpdateShowNone) && !frameKeeps) command = SW_HIDE;
    // Windows with id 0 are not governed by the mask.
    if (id != 0 && !(id & mask)) command = SW_HIDE;
    if (!allPresent) command = SW_HIDE;
    ::ShowWindow(hwnd, command);
    if (!(::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) ::UpdateWindow(hwnd);
  }
  layout->MarkWindowShown(window);
}

void CLayoutWndManager::ApplyMaximizedState(CLayout* layout, uint32_t maximized) {
  layout->SetMaximizedMask(maximized);
  if (layout->GetOptions() & LAYOUT_OPT_USER) return;
  for (CLayoutWnd* w : m_layoutWnds) {
    _tLayoutWndID id = w->GetLayoutWndId();
    if (!(layout->GetWindowFlags(id) & LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE)) continue;
    for (CLayout* other : m_layouts) {
      if (other == layout || (other->GetOptions() & LAYOUT_OPT_USER) ||
          !IsSameCalculatorKind(other->GetOptions(), layout->GetOptions()))
        continue;
      _tLayoutWindowInfo info;
      if (!other->GetWindowInfo(id, &info)) continue;
      // With maximized 0x6, a window with id 0x2 gets 1 and one with id 0x1 gets 0. The record is
      // read first and written back whole, so its other fields survive.
      info.isMaximized = (maximized & id) ? 1 : 0;
      other->SetWindowInfo(id, info);
    }
  }
}

void CLayoutWndManager::MoveWindowsTo(const CLayoutRectMap& rects, CLayout* layout, bool onlyVisible) {
  // Works on a copy, since moving a window sends messages whose handlers can register or remove
  // windows.
  std::vector<CLayoutWnd*> windows(m_layoutWnds.begin(), m_layoutWnds.end());
  for (CLayoutWnd* w : windows) {
    _tLayoutWndID id = w->GetLayoutWndId();
    auto it = rects.find(id);
    if (it == rects.end()) continue;
    if (onlyVisible && !(id & layout->GetVisibleMask())) continue;
    RECT r = it->second;
    w->MoveToLayoutRect(&r);
    // MoveToLayoutRect reports nothing if the window did not move or is not tracking, so the
    // calculated rectangle is stored here in any case.
    layout->StoreWindowRect(id, r, 0);
    if ((m_updateFlags & kLayoutUpdateRepaint) && !(m_updateFlags & kLayoutUpdateKeepVisibility))
      CLayoutWnd::UpdateLayoutWnd(w);
  }
}

// Brings the screen to the given mask and options. Returns the number of updates still running
// around this one, so 0 for an outermost call. Handlers called on the way can start further
// updates.
int32_t CLayoutWndManager::UpdateLayout(uint32_t mask, uint32_t options, uint32_t flags, uint32_t maximize,
                                        uint32_t restore) {
  CUpdateLayoutLock lock;
  {
    CLayout* current = GetCurrentLayout();
    // maximize and restore are not compared, so a caller that changes nothing else has to pass
    // kLayoutUpdateForce.
    if (current && mask == current->GetVisibleMask() && options == current->GetOptions() &&
        !(flags & kLayoutUpdateForce))
      return CUpdateLayoutLock::GetDepth() - 1;
  }
  CLayout* fallback = nullptr;
  bool kindChanged = false;
  {
    CLayout* current = GetCurrentLayout();
    if (current && !IsSameCalculatorKind(options, current->GetOptions())) {
      kindChanged = true;
      fallback = PrepareCalculatorChange(&mask);
    }
  }
  // Fetched again, because PrepareCalculatorChange may have made another layout the actual one.
  CLayout* layout = GetCurrentLayout();
  if (!layout) return CUpdateLayoutLock::GetDepth() - 1;
  // restore beats maximize, and the always-maximized mask beats both: 0x1 with maximize 0x4 and
  // restore 0x1 gives 0x4, but 0x5 if 0x1 is always maximized.
  uint32_t maximized = ((layout->GetMaximizedMask() | maximize) & ~restore) | layout->GetAlwaysMaximizedMask();
  // Comes before the window list is copied, so new windows take part in this update and destroyed
  // ones do not.
  if (!(flags & kLayoutUpdateKeepOnDemand)) CreateAndDestroyOnDemandWindows(mask, layout);
  flags |= m_stateFlags;
  // Cleared before the windows are touched, so a window registered from here on marks the change
  // for the next update.
  m_stateFlags &= ~kLayoutStateWindowsChanged;
  m_updateFlags = flags;
  // Declared before the frame lock and so destroyed after it: the frame is unlocked and repainted
  // before the flags are reset.
  UpdateFlagsScope flagsScope(&m_updateFlags);
  CLayoutWnd* frame = FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  FrameLock frameLock((flags & kLayoutUpdateLockMainFrame) && frame ? frame->GetLayoutHwnd() : nullptr);

  std::vector<CLayoutWnd*> windows(m_layoutWnds.begin(), m_layoutWnds.end());
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    CLayoutWnd* w = *it;
    _tLayoutWndID id = w->GetLayoutWndId();
    // A refused window loses its bit for the whole update, so it is neither shown as maximized nor
    // recorded as such below.
    if ((maximized & id) && !w->AllowMaximize(!layout->WasWindowShown(w))) maximized &= ~id;
    PrepareLayoutWnd(w, layout, mask, options, (maximized & id) != 0);
  }
  // Stored before anything is placed, since MoveWindowsTo and Recalculate read the mask from the
  // layout.
  layout->SetVisibleMask(mask);
  // A maximized frame gets its rectangle from SetLayoutMaximized when it is shown, not from the
  // calculation.
  if (!(maximized & LAYOUT_WINDOW_VISIBLE_MAINFRAME)) {
    CLayoutRectMap rects;
    layout->Calculate(&rects, kLayoutPartMainFrame, fallback, maximized);
    if (kindChanged || (flags & kLayoutUpdateForce)) MoveWindowsTo(rects, layout, false);
  }
  // Must precede Recalculate, which reads the maximized mask back from the layout.
  ApplyMaximizedState(layout, maximized);
  uint32_t visible = layout->GetVisibleMask();
  if (frame) {
    ShowLayoutWnd(frame, layout, visible, options, (maximized & LAYOUT_WINDOW_VISIBLE_MAINFRAME) != 0);
    // The other windows are placed after the frame has its final size, since showing it may
    // maximize it. Without force the call would return at once, as the depth is above 0 here.
    Recalculate(true);
  }
  // Copied again, as showing the frame and recalculating can add or remove windows.
  windows.assign(m_layoutWnds.begin(), m_layoutWnds.end());
  for (CLayoutWnd* w : windows) {
    if (w == frame) continue;
    ShowLayoutWnd(w, layout, visible, options, (maximized & w->GetLayoutWndId()) != 0);
  }
  return CUpdateLayoutLock::GetDepth() - 1;
}

void CLayoutWndManager::Recalculate(bool force) {
  // A running update places the windows itself, so requests made by its own messages are dropped.
  if (!force && CUpdateLayoutLock::GetDepth() > 0) return;
  CLayout* layout = GetCurrentLayout();
  if (!layout) return;
  CLayoutRectMap rects;
  uint32_t parts = (m_updateFlags & kLayoutUpdateMayForceFree) ? kLayoutPartAllButMainFrame | kLayoutPartMayForceFree
                                                                 : kLayoutPartAllButMainFrame;
  uint32_t result = layout->Calculate(&rects, parts, nullptr, layout->GetMaximizedMask());
  if (LayoutStepOf(result) == kLayoutStepSwitchToFree) {
    uint32_t options = layout->GetOptions();
    // Swaps the two kinds by moving each bit by one place, which relies on LAYOUT_OPT_FREE being
    // the bit directly above LAYOUT_OPT_EMBEDDED. The other options are kept.
    uint32_t swapped = (options & ~kLayoutCalculatorBits) | ((options & LAYOUT_OPT_EMBEDDED) << 1) |
                       ((options & LAYOUT_OPT_FREE) >> 1);
    // The nested update places the windows for the free kind, so the rectangles calculated here
    // are dropped.
    UpdateLayout(layout->GetVisibleMask(), swapped, m_updateFlags | kLayoutUpdateKindChange, 0, 0);
    return;
  }
  MoveWindowsTo(rects, layout, true);
}

// ---------------------------------------------------------------- global access

CLayoutWndManager* GetLayoutWndManager() { return g_manager; }

// Takes no ownership and does not delete a manager set before.
void SetLayoutWndManager(CLayoutWndManager* manager) { g_manager = manager; }

// Like the other global accessors, gives a neutral answer while there is no manager.
int32_t GetCurrentLayoutId() { return g_manager ? g_manager->m_currentLayoutId : LAYOUT_NUM_DEFAULT; }

int32_t GetStoredLayoutId() { return g_manager ? g_manager->m_storedLayoutId : LAYOUT_NUM_DEFAULT; }

void SetStoredLayoutId(int32_t id) {
  if (g_manager) g_manager->m_storedLayoutId = id;
}

uint32_t GetCurrentLayoutMask() { return g_manager ? g_manager->GetCurrentMask() : 0; }

uint32_t GetCurrentLayoutFlags() { return g_manager ? g_manager->GetCurrentOptions() : 0; }

uint32_t GetCurrentLayoutDefinitionMask() {
  CLayout* layout = g_manager ? g_manager->GetCurrentLayout() : nullptr;
  return layout ? layout->GetDefinedMask() : 0;
}

int SwitchToLayout(int32_t id) { return g_manager ? g_manager->SwitchToLayout(id) : 0; }

int32_t BroadcastLayoutMessage(uint32_t mask, uint32_t options, uint32_t flags, uint32_t maximize, uint32_t restore) {
  return g_manager ? g_manager->UpdateLayout(mask, options, flags, maximize, restore) : 0;
}

int32_t RefreshCurrentLayout() {
  if (!g_manager) return 0;
  // Force is needed because the mask and options passed are the current ones.
  return g_manager->UpdateLayout(g_manager->GetCurrentMask(), g_manager->GetCurrentOptions(), kLayoutUpdateForce, 0,
                                 0);
}

int32_t ToggleLayoutCalculator() {
  if (!g_manager) return 0;
  uint32_t options = g_manager->GetCurrentOptions();
  uint32_t swapped = (options & ~kLayoutCalculatorBits) | ((options & LAYOUT_OPT_EMBEDDED) << 1) |
                     ((options & LAYOUT_OPT_FREE) >> 1);
  // The changed kind makes UpdateLayout look for the counterpart layout, whose own mask then
  // decides what is shown.
  return g_manager->UpdateLayout(g_manager->GetCurrentMask(), swapped, 0x422, 0, 0);
}

int32_t EnableLayoutTracking(int32_t state) { return g_manager ? g_manager->EnableTracking(state) : 0; }

void ReportLayoutWndRect(_tLayoutWndID id, const RECT* rect, uint32_t flags) {
  if (g_manager) g_manager->ReportLayoutWndRect(id, rect, flags);
}

// XOR leaves the differing bits and the mask drops all but the calculator ones. If those were 0x3,
// 0x11 and 0x21 would differ by 0x30 and count as the same kind.
bool IsSameCalculatorKind(uint32_t a, uint32_t b) { return ((a ^ b) & kLayoutCalculatorBits) == 0; }
