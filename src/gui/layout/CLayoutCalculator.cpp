/*
 * Places the layout windows by applying their alignment rules one at a time, and repeats the run
 * while the size check asks for another remedy. Calculate alternates ApplyRules and
 * CheckWindowSizes, which share the rects map: rectangles changed by a remedy are the starting
 * point of the next pass. ApplyRules follows the order of GetSortedWindowInfos, which aims to put
 * a reference before the windows tied to it, because CurrentWindowRect prefers what the map
 * already holds. The check code carries the next remedy from pass to pass. GetRequiredRect
 * evaluates the window-to-window rules on working rectangles and unites the results.
 */
#include "gui/layout/CLayoutCalculator.h"

#include <algorithm>
#include <memory>

#include "gui/layout/CJXLayoutManagerMain.h"
#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutHelpers.h"

namespace layout_calculator_impl {

// Window adaptation asks for itself again as long as AdaptWindowRect succeeds, so the loop needs
// this limit to be sure to end.
constexpr int kMaxPasses = 20;
// The same bit as kLayoutCalcFinished. Having it set from the start lets a run where ApplyRules
// finds nothing to do end after one pass, with 0x1 | 0x100 = 0x101.
constexpr uint32_t kCheckStart = 0x100;
// The index is the step to try next, stored where LayoutStepOf reads it: entry 3 is 0x30000, and
// 0x30000 >> 16 is 3. No entry contains 0x100, so returning one unchanged makes Calculate run
// another pass.
constexpr uint32_t kStepResult[] = {0, 0x10000, 0x20000, 0x30000, 0x40000, 0x50000, 0x60000};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The invisible window that stands for the monitor in rules relative to it.
class MonitorWindow {
 public:
  // The anchor code takes its reference as a CWnd, so the monitor needs a real window; without
  // WS_VISIBLE it stays hidden. If the monitor data can't be read, no window is created, Get
  // returns null and ApplyRules skips the rule.
  MonitorWindow(HWND placed, uint32_t options) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    HMONITOR monitor = placed ? MonitorFromWindow(placed, MONITOR_DEFAULTTOPRIMARY)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetLayoutMonitorInfo(monitor, &mi)) return;
    RECT r = (options & LAYOUT_CENTER_SCREEN) ? mi.rcMonitor : mi.rcWork;
    m_wnd.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP, r.left, r.top, Width(r), Height(r),
                   nullptr, nullptr);
  }
  ~MonitorWindow() {
    if (m_wnd.GetSafeHwnd()) m_wnd.DestroyWindow();
  }
  MonitorWindow(const MonitorWindow&) = delete;
  MonitorWindow& operator=(const MonitorWindow&) = delete;
  CWnd* Get() { return m_wnd.GetSafeHwnd() ? &m_wnd : nullptr; }

 private:
  CWnd m_wnd;
};

}  // namespace layout_calculator_impl

using namespace layout_calculator_impl;

uint32_t CLayoutCalculator::Calculate(CLayoutRectMap*, uint32_t, CLayout*, uint32_t) { return 0; }

RECT CLayoutCalculator::GetRequiredRect() { return RECT{}; }

// With the size check off, one pass gives 0x5 | 0x10100 = 0x10105. With it on and a window that
// stays too small, the check code is 0x60000 while adaptation succeeds, then 0x30000, 0x40000,
// 0x50000, 0x10000 and at last 0x10100. If the pass limit ends the loop first, the last rectangles
// stand and the result lacks 0x100.
uint32_t CEmbeddedLayoutCalculator::Calculate(CLayoutRectMap* rects, uint32_t parts, CLayout* fallbackLayout,
                                              uint32_t) {
  CLayoutRectMap local;
  // The passes hand their rectangles on through the map, so one is needed even when the caller
  // wants only the result code.
  if (!rects) rects = &local;
  uint32_t check = kCheckStart;
  uint32_t result = 0;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    result = ApplyRules(rects, parts);
    if (result & 0x4) check = CheckWindowSizes(rects, fallbackLayout, check, parts);
    // Both codes of ApplyRules contain 0x1, so it is the finished bit in check that decides.
    if ((result & 0x1) && (check & kCheckStart)) break;
  }
  return result | check;
}

uint32_t CFreeLayoutCalculator::Calculate(CLayoutRectMap* rects, uint32_t parts, CLayout* fallbackLayout,
                                          uint32_t maximized) {
  return CEmbeddedLayoutCalculator::Calculate(rects, parts, fallbackLayout, maximized);
}

// Tries the map of this calculation, then the layout's stored rectangle, then the live window. The
// first two are converted to window rectangles; the live one already is one. An empty rectangle
// counts as missing and moves on to the next source. Without a window handle the last resort is
// all zeros.
RECT CEmbeddedLayoutCalculator::CurrentWindowRect(CLayoutWnd* window, const CLayoutRectMap* rects) {
  HWND hwnd = window->GetLayoutHwnd();
  _tLayoutWndID id = window->GetLayoutWndId();
  RECT r{};
  if (rects) {
    auto it = rects->find(id);
    if (it != rects->end()) {
      r = it->second;
      ClientRectToWindowRect(hwnd, &r);
      if (!IsLayoutRectEmpty(r)) return r;
    }
  }
  if (m_layout->GetWindowRect(id, &r, 0) && !IsLayoutRectEmpty(r)) {
    ClientRectToWindowRect(hwnd, &r);
    if (!IsLayoutRectEmpty(r)) return r;
  }
  r = RECT{};
  if (hwnd) ::GetWindowRect(hwnd, &r);
  return r;
}

// The rule is both input and output: its number is the key for both searches, and it stays
// unchanged when nothing matches.
void CEmbeddedLayoutCalculator::SelectRule(const _tLayoutWindowInfo& info, _tLayoutAlignInfo* rule) {
  CLayoutWndManager* manager = m_layout->GetManager();
  CLayoutWnd* wnd = manager ? manager->FindLayoutWnd(info.id) : nullptr;
  if (wnd && wnd->GetLayoutHwnd()) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetLayoutMonitorInfo(MonitorFromWindow(wnd->GetLayoutHwnd(), MONITOR_DEFAULTTOPRIMARY), &mi)) {
      int mw = Width(mi.rcMonitor), mh = Height(mi.rcMonitor);
      uint32_t n = std::min<uint32_t>(info.screenResCount, kLayoutMaxRules);
      for (uint32_t i = 0; i < n; ++i) {
        const _tLayoutAlignInfo& candidate = info.screenRes[i];
        // One matching dimension is enough: a candidate for 1920 x 1080 is also taken on a 1920 x
        // 1200 monitor. The first match wins, so the order of the candidates matters.
        if (candidate.number == rule->number && (candidate.screenWidth == mw || candidate.screenHeight == mh)) {
          *rule = candidate;
          break;
        }
      }
    }
  }
  // Tested after the resolution choice, so it looks at the reference of the rule now in force.
  // Window 0 is the monitor, which has no bit in the visible mask and needs no alternate.
  if (rule->window != 0 && !(rule->window & m_layout->GetVisibleMask())) {
    uint32_t n = std::min<uint32_t>(info.alternateCount, kLayoutMaxRules);
    for (uint32_t i = 0; i < n; ++i) {
      if (info.alternate[i].number == rule->number) {
        *rule = info.alternate[i];
        break;
      }
    }
  }
}

std::vector<CEmbeddedLayoutCalculator::_tSortInfo> CEmbeddedLayoutCalculator::GetSortedWindowInfos() {
  std::vector<_tSortInfo> infos;
  CLayoutWndManager* manager = m_layout->GetManager();
  if (!manager) return infos;
  for (CLayoutWnd* w = manager->GetFirstLayoutWnd(); w; w = manager->GetNextLayoutWnd(w)) {
    _tSortInfo entry;
    entry.layout = m_layout;
    if (!m_layout->GetWindowInfo(w->GetLayoutWndId(), &entry.info)) continue;
    // Ids stay unique in the list: a later window with the same id overwrites the earlier entry
    // and keeps its place.
    auto same = std::find_if(infos.begin(), infos.end(),
                             [&](const _tSortInfo& s) { return s.info.id == entry.info.id; });
    if (same != infos.end())
      *same = entry;
    else
      infos.push_back(entry);
  }
  // The comparison need not be a strict order (windows tied to each other),
  // so a sort that stays within bounds for any comparison: insertion.
  for (size_t i = 1; i < infos.size(); ++i) {
    for (size_t j = i; j > 0 && CompareSortInfo(infos[j], infos[j - 1]) < 0; --j) std::swap(infos[j], infos[j - 1]);
  }
  return infos;
}

int CEmbeddedLayoutCalculator::CompareSortInfo(const _tSortInfo& a, const _tSortInfo& b) {
  CLayoutDependencyGraph& graph = m_layout->GetGraph();
  auto* nodeA = graph.FindNode(a.info.id);
  auto* nodeB = graph.FindNode(b.info.id);
  int sum = 0;
  if (nodeA && nodeB) {
    // A window placed relative to another lies below it in the graph, so the sum is 1 and the
    // other goes first. Two windows tied to each other give 1 - 1 = 0 and are left to the next
    // criterion.
    if (nodeB->HasDescendant(nodeA)) sum += 1;
    if (nodeA->HasDescendant(nodeB)) sum -= 1;
  }
  if (sum != 0) return sum;
  CLayoutWndManager* manager = m_layout->GetManager();
  CLayoutWnd* wa = manager ? manager->FindLayoutWnd(a.info.id) : nullptr;
  CLayoutWnd* wb = manager ? manager->FindLayoutWnd(b.info.id) : nullptr;
  HWND ha = wa ? wa->GetLayoutHwnd() : nullptr, hb = wb ? wb->GetLayoutHwnd() : nullptr;
  if (IsDescendantWindow(ha, hb)) sum += 1;
  if (IsDescendantWindow(hb, ha)) sum -= 1;
  if (sum != 0) return sum;
  // Windows without rules go last: 0 rules for a and 2 for b give 2, so b goes first.
  if (a.info.alignCount == 0 || b.info.alignCount == 0)
    return static_cast<int>(b.info.alignCount) - static_cast<int>(a.info.alignCount);
  return 0;
}

// Without a main frame window nothing is placed. Otherwise the code says computed, even if no rule
// applied, so that the size check runs.
uint32_t CEmbeddedLayoutCalculator::ApplyRules(CLayoutRectMap* rects, uint32_t parts) {
  CLayoutWndManager* manager = m_layout ? m_layout->GetManager() : nullptr;
  if (!manager || !manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_MAINFRAME)) return kLayoutCalcNothing;
  std::vector<_tSortInfo> sorted = GetSortedWindowInfos();
  std::unique_ptr<MonitorWindow> monitor;
  for (const _tSortInfo& entry : sorted) {
    const _tLayoutWindowInfo& info = entry.info;
    _tLayoutWndID id = info.id;
    CLayoutWnd* window = manager->FindLayoutWnd(id);
    if (!window) continue;
    bool isFrame = id == LAYOUT_WINDOW_VISIBLE_MAINFRAME;
    if ((isFrame && (parts & kLayoutPartAllButMainFrame)) || (!isFrame && (parts & kLayoutPartMainFrame))) continue;
    uint32_t flags = m_layout->GetWindowFlags(id);
    CWnd* placed = window->GetLayoutCWnd();
    // Such a window uses its rules only until it has been calculated once; from then on the stored
    // rectangle stands. It still counts as placed by rules, so the fitting below applies to it
    // too.
    if (info.isFirstCalculated && (info.flags & LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT)) {
      RECT r;
      if (m_layout->GetWindowRect(id, &r, 0)) (*rects)[id] = r;
      flags |= kLayoutWndPlacedByRules;
    } else if (placed) {
      uint32_t count = std::min<uint32_t>(info.alignCount, kLayoutMaxRules);
      for (uint32_t i = 0; i < count; ++i) {
        // A copy, because SelectRule may replace it with a variant.
        _tLayoutAlignInfo rule = info.align[i];
        SelectRule(info, &rule);
        CWnd* reference = nullptr;
        RECT referenceRect{};
        if (rule.window == 0) {
          // Created only when a rule needs the monitor, then kept for the rest of this run.
          if (!monitor) monitor = std::make_unique<MonitorWindow>(window->GetLayoutHwnd(), rule.options);
          reference = monitor->Get();
          if (reference) ::GetWindowRect(reference->GetSafeHwnd(), &referenceRect);
        } else {
          CLayoutWnd* refWnd = manager->FindLayoutWnd(rule.window);
          reference = refWnd ? refWnd->GetLayoutCWnd() : nullptr;
          if (reference) referenceRect = CurrentWindowRect(refWnd, rects);
        }
        if (!reference) continue;
        // Each rule gets its own anchor manager, seeded with current rectangles. As these come
        // from the map first, a second rule builds on the result of the first.
        CJXLayoutManagerMain anchors(this, m_layout);
        RECT placedRect = CurrentWindowRect(window, rects);
        if (!IsLayoutRectEmpty(placedRect)) anchors.SetWorkingRect(placed, placedRect);
        if (!IsLayoutRectEmpty(referenceRect)) anchors.SetWorkingRect(reference, referenceRect);
        if (!anchors.InsertWindowRule(placed, reference, rule)) continue;
        anchors.Calculate(rects);
        flags |= kLayoutWndPlacedByRules;
      }
    }
    m_layout->SetWindowFlags(id, flags);
    auto it = rects->find(id);
    if ((flags & kLayoutWndPlacedByRules) && it != rects->end()) {
      // Fitting changes the map entry itself, so windows handled later align to the fitted
      // rectangle. The window is then told a converted copy, and this happens again in each pass
      // of Calculate.
      window->FitRectPlacedByRules(&it->second);
      RECT r = it->second;
      ClientRectToWindowRect(window->GetLayoutHwnd(), &r);
      window->OnPlacedByRules(&r);
    }
  }
  return kLayoutCalcComputed;
}

uint32_t CEmbeddedLayoutCalculator::CheckWindowSizes(CLayoutRectMap* rects, CLayout* fallbackLayout,
                                                     uint32_t previous, uint32_t parts) {
  if (!(m_layout->GetOptions() & LAYOUT_OPT_CHECK_WINDOW_SIZES)) return 0x10100;
  uint32_t step = kLayoutStepNone;
  for (const auto& [id, r] : *rects) {
    SIZE minimum;
    if (!m_layout->GetMinWindowSize(id, &minimum, 0)) continue;
    // A size equal to the minimum passes. The first window that is too small settles the step, as
    // the remedies work on the whole map.
    if (Width(r) >= minimum.cx && Height(r) >= minimum.cy) continue;
    if ((parts & kLayoutPartMayForceFree) && (!fallbackLayout || !fallbackLayout->IsFree()) &&
        (m_layout->GetOptions() & LAYOUT_OPT_FORCE_FREE))
      step = kLayoutStepSwitchToFree;
    else
      step = LayoutStepOf(previous) ? LayoutStepOf(previous) : kLayoutStepWindowAdaptation;
    break;
  }
  return AdaptLayout(step, rects, fallbackLayout);
}

uint32_t CEmbeddedLayoutCalculator::AdaptLayout(uint32_t step, CLayoutRectMap* rects, CLayout*) {
  switch (step) {
    // The added 0x100 ends the loop at once: the caller gets step 2 and has to do the switch
    // itself.
    case kLayoutStepSwitchToFree: return kStepResult[2] | 0x100;
    case kLayoutStepWindowAdaptation: {
      bool adapted = false;
      for (auto& [id, r] : *rects) {
        // Work on a copy, so that a failed call leaves the map entry as it was.
        RECT candidate = r;
        if (m_layout->AdaptWindowRect(id, &candidate, 0)) {
          r = candidate;
          adapted = true;
        }
      }
      return adapted ? kStepResult[6] : kStepResult[3];
    }
    case kLayoutStepDefaultPositions:
      for (auto& [id, r] : *rects) {
        // The candidate starts as the present rectangle because flag 0x1 reads its aspect; 0x4
        // asks for the restore position.
        RECT candidate = r;
        if (m_layout->GetWindowRect(id, &candidate, 0x5)) r = candidate;
      }
      return kStepResult[4];
    case kLayoutStepDefinitionPositions:
      for (auto& [id, r] : *rects) {
        RECT candidate = r;
        if (m_layout->GetDefaultWindowRect(id, &candidate, 0x1)) r = candidate;
      }
      return kStepResult[5];
    case kLayoutStepLinkedSizes: {
      CLayoutWndManager* manager = m_layout->GetManager();
      std::map<_tLayoutWndID, RECT> candidates;
      for (CLayout* other = manager ? manager->GetFirstLayout() : nullptr; other;
           other = manager->GetNextLayout(other)) {
        if (other == m_layout) continue;
        bool linked = false;
        // One window with the link flag is enough to make all rectangles of that layout
        // candidates.
        for (CLayoutWnd* w = manager->GetFirstLayoutWnd(); w && !linked; w = manager->GetNextLayoutWnd(w))
          linked = (other->GetWindowFlags(w->GetLayoutWndId()) & LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE) != 0;
        if (!linked) continue;
        for (const auto& entry : *rects) {
          RECT r;
          if (!other->GetWindowRect(entry.first, &r, 0)) continue;
          auto it = candidates.find(entry.first);
          if (it == candidates.end())
            candidates[entry.first] = r;
          else if (Width(r) < Width(it->second) && Height(r) < Height(it->second))
            it->second = r;
        }
      }
      for (auto& [id, r] : *rects) {
        auto it = candidates.find(id);
        if (it != candidates.end()) r = it->second;
      }
      // The last remedy: the next check finds step 1 and finishes, whether the windows fit or not.
      return kStepResult[1];
    }
    default: return 0x10100;
  }
}

RECT CEmbeddedLayoutCalculator::GetRequiredRect() {
  CLayoutWndManager* manager = m_layout ? m_layout->GetManager() : nullptr;
  if (!manager) return RECT{};
  struct Placed {
    CWnd* wnd;
    bool hasWindowRule = false;
    bool hasSizeRule = false;
    bool hasMinimum = false;
  };
  std::vector<Placed> placed;
  std::vector<std::pair<_tLayoutAlignInfo, std::pair<CLayoutWnd*, CLayoutWnd*>>> entries;
  CJXLayoutManagerMain anchors(this, m_layout);
  // Only the height is brought to the minimum; the width stays as it is.
  auto withMinimumHeight = [&](CLayoutWnd* w, RECT r) {
    SIZE minimum;
    if (m_layout->GetMinWindowSize(w->GetLayoutWndId(), &minimum, 0)) r.bottom = r.top + minimum.cy;
    return r;
  };
  for (const _tSortInfo& entry : GetSortedWindowInfos()) {
    CLayoutWnd* window = manager->FindLayoutWnd(entry.info.id);
    if (!window || !window->GetLayoutCWnd()) continue;
    Placed p{window->GetLayoutCWnd()};
    SIZE minimum;
    p.hasMinimum = m_layout->GetMinWindowSize(entry.info.id, &minimum, 0);
    uint32_t count = std::min<uint32_t>(entry.info.alignCount, kLayoutMaxRules);
    for (uint32_t i = 0; i < count; ++i) {
      _tLayoutAlignInfo rule = entry.info.align[i];
      SelectRule(entry.info, &rule);
      // Noted before monitor rules are skipped, so a size rule relative to the monitor counts as
      // well.
      if (rule.options & (JXGUI_SIZEX | JXGUI_SIZEY)) p.hasSizeRule = true;
      if (rule.window == 0) continue;
      CLayoutWnd* reference = manager->FindLayoutWnd(rule.window);
      if (!reference || !reference->GetLayoutCWnd()) continue;
      p.hasWindowRule = true;
      anchors.SetWorkingRect(window->GetLayoutCWnd(), withMinimumHeight(window, CurrentWindowRect(window, nullptr)));
      anchors.SetWorkingRect(reference->GetLayoutCWnd(),
                             withMinimumHeight(reference, CurrentWindowRect(reference, nullptr)));
      entries.push_back({rule, {window, reference}});
    }
    placed.push_back(p);
  }
  auto hasOwnWindowRule = [&](CLayoutWnd* w) {
    _tLayoutWindowInfo info;
    if (!m_layout->GetWindowInfo(w->GetLayoutWndId(), &info)) return false;
    for (uint32_t i = 0; i < std::min<uint32_t>(info.alignCount, kLayoutMaxRules); ++i)
      if (info.align[i].window != 0 && manager->FindLayoutWnd(info.align[i].window)) return true;
    return false;
  };
  for (const auto& [rule, windows] : entries) {
    CJXAnchorEntry e;
    e.pControl = windows.first->GetLayoutCWnd();
    e.pReference = windows.second->GetLayoutCWnd();
    uint32_t options = rule.options;
    // A reference without a window rule of its own is not placed by this calculation, so its far
    // edge is just its present size. Dropping the size option keeps a window from stretching to
    // that edge, which would make the required area follow the present one.
    if (!hasOwnWindowRule(windows.second)) {
      if (rule.right & JXGUI_RIGHT) options &= ~JXGUI_SIZEX;
      if (rule.bottom & JXGUI_BOTTOM) options &= ~JXGUI_SIZEY;
    }
    uint32_t right = (options & JXGUI_SIZEX) ? rule.right : 0;
    uint32_t bottom = (options & JXGUI_SIZEY) ? rule.bottom : 0;
    e.dwAnchors = CJXLayoutManager::PackAnchors(rule.left, rule.top, right, bottom);
    e.dwOptions = options;
    e.nLeft = rule.offsetLeft;
    e.nTop = rule.offsetTop;
    e.nRight = rule.offsetRight;
    e.nBottom = rule.offsetBottom;
    RECT control{}, reference{};
    anchors.GetWorkingRect(e.pControl, &control);
    anchors.GetWorkingRect(e.pReference, &reference);
    anchors.SetWindowRect(e.pControl, anchors.ComputeEntry(e, control, reference, false));
  }
  RECT bounds{};
  bool any = false;
  for (const Placed& p : placed) {
    // Left out are windows tied to no other window, and resizable ones without a minimum, whose
    // size demands nothing definite.
    if (!p.hasWindowRule || (p.hasSizeRule && !p.hasMinimum)) continue;
    RECT r;
    if (!anchors.GetWorkingRect(p.wnd, &r)) continue;
    // The first rectangle is copied and the later ones are united with it; if no window qualifies,
    // the result is the empty rectangle.
    if (!any) {
      bounds = r;
      any = true;
    } else {
      UnionRect(&bounds, &bounds, &r);
    }
  }
  return bounds;
}
