/*
 * Works out window positions on stored rectangles instead of moving windows. SetWindowRect must
 * first supply starting rectangles for the windows involved. Calculate then runs the active set in
 * order, computing each control with ComputeEntry and storing it back through SetWindowRect, so
 * later entries build on earlier results. Stored rectangles are window rectangles, and Calculate
 * hands them out as client rectangles keyed by layout window id.
 */
#include "gui/layout/CJXLayoutManagerMain.h"

#include <cmath>

#include "gui/dialogs/base/GuiTextParsers.h"
#include "gui/dialogs/regions/WindowAlignment.h"
#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutCalculator.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/LayoutHelpers.h"

CJXLayoutManagerMain::CJXLayoutManagerMain(CEmbeddedLayoutCalculator* calculator, CLayout* layout)
    : m_calculator(calculator), m_layout(layout) {}

CJXLayoutManagerMain::~CJXLayoutManagerMain() = default;

bool CJXLayoutManagerMain::InsertWindowRule(CWnd* control, CWnd* reference, const _tLayoutAlignInfo& rule) {
  // Rules go into set 0, and the base method takes the reference before the control.
  return InsertControl(0, reference, control, static_cast<int>(rule.left), static_cast<int>(rule.top),
                       static_cast<int>(rule.right), static_cast<int>(rule.bottom), rule.options, rule.offsetLeft,
                       rule.offsetTop, rule.offsetRight, rule.offsetBottom);
}

bool CJXLayoutManagerMain::GetWorkingRect(CWnd* window, RECT* rect) const {
  auto it = m_rects.find(window);
  // A miss leaves the output alone, so Calculate zeroes its rectangles first.
  if (it == m_rects.end()) return false;
  if (rect) *rect = it->second;
  return true;
}

RECT CJXLayoutManagerMain::ComputeEntry(const CJXAnchorEntry& entry, const RECT& control, const RECT& reference,
                                        bool full) const {
  int l, t, r, b;
  UnpackAnchors(entry.dwAnchors, &l, &t, &r, &b);
  const UINT codes[4] = {static_cast<UINT>(l), static_cast<UINT>(t), static_cast<UINT>(r), static_cast<UINT>(b)};
  const int margins[4] = {entry.nLeft, entry.nTop, entry.nRight, entry.nBottom};
  RECT placed = control;
  ComputeAlignedRect(&placed, reference, codes, entry.dwOptions, margins, nullptr);
  if (!full) return placed;
  if (entry.dwOptions & LAYOUT_CENTERY) {
    int height = placed.bottom - placed.top;
    placed.top = reference.top + ((reference.bottom - reference.top) - height) / 2;
    placed.bottom = placed.top + height;
  }
  if (entry.dwOptions & LAYOUT_CENTERX) {
    // Centring moves the rectangle and keeps its size: width 100 in a reference from 0 to 300
    // gives 100 to 200.
    int width = placed.right - placed.left;
    placed.left = reference.left + ((reference.right - reference.left) - width) / 2;
    placed.right = placed.left + width;
  }
  if (entry.dwOptions & LAYOUT_OBSERVE_WORKAREA) {
    // Only a rectangle larger than the work area is fitted to it; a smaller one that hangs over
    // the edge stays. Off every monitor the handle is null and nothing changes.
    HMONITOR monitor = MonitorFromRect(&placed, MONITOR_DEFAULTTONULL);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (monitor && GetLayoutMonitorInfo(monitor, &mi)) {
      const RECT& work = mi.rcWork;
      if (placed.right - placed.left > work.right - work.left) {
        placed.left = work.left;
        placed.right = work.right;
      }
      if (placed.bottom - placed.top > work.bottom - work.top) {
        placed.top = work.top;
        placed.bottom = work.bottom;
      }
    }
  }
  return placed;
}

void CJXLayoutManagerMain::SetWindowRect(CWnd* window, RECT rect) {
  auto* layoutWnd = dynamic_cast<CLayoutWnd*>(window);
  _tLayoutWindowInfo info;
  if (layoutWnd && m_layout && m_layout->GetWindowInfo(layoutWnd->GetLayoutWndId(), &info)) {
    HWND hwnd = window->GetSafeHwnd();
    if (info.aspectRatio > 0.0) {
      RECT client = rect;
      WindowRectToClientRect(hwnd, &client);
      layoutWnd->AdjustRectBeforeStore(&client);
      int height = client.bottom - client.top;
      // The empty test avoids dividing by a height of zero.
      double aspect = IsLayoutRectEmpty(client) ? 0.0 : static_cast<double>(client.right - client.left) / height;
      double width = height * info.aspectRatio;
      // Height is kept and width follows: height 100 at ratio 1.5 gives 150. The upper bound keeps
      // the rounded value within int.
      if (std::fabs(aspect - info.aspectRatio) >= 1e-6 && width >= 0.0 && width < 1e9) {
        client.right = client.left + RoundToInt(width);
        layoutWnd->AdjustRectAfterLoad(&client);
        ClientRectToWindowRect(hwnd, &client);
        rect = client;
      }
    }
    SIZE maximum;
    if (m_layout->GetMaxWindowSize(layoutWnd->GetLayoutWndId(), &maximum, 0)) {
      // The maximum is a client size, so it is converted to a window size before comparing. This
      // comes after the ratio step, so the maximum has the last word.
      RECT limit{0, 0, maximum.cx, maximum.cy};
      ClientRectToWindowRect(hwnd, &limit);
      if (rect.right - rect.left > limit.right - limit.left) rect.right = rect.left + (limit.right - limit.left);
      if (rect.bottom - rect.top > limit.bottom - limit.top) rect.bottom = rect.top + (limit.bottom - limit.top);
    }
  }
  m_rects[window] = rect;
}

bool CJXLayoutManagerMain::Calculate(CLayoutRectMap* rects) {
  const auto& entries = ActiveSet();
  const size_t step = m_bInverseEntries ? 2 : 1;
  std::vector<CWnd*> placed;
  for (size_t i = 0; i < entries.size(); i += step) {
    const CJXAnchorEntry& entry = entries[i];
    if (!entry.pControl) continue;
    RECT control{}, reference{};
    GetWorkingRect(entry.pControl, &control);
    GetWorkingRect(entry.pReference, &reference);
    SetWindowRect(entry.pControl, ComputeEntry(entry, control, reference, true));
    // The reference passes through the same limits as a control, and one with no stored rectangle
    // has an entry in m_rects from here on.
    if (entry.pReference) SetWindowRect(entry.pReference, reference);
    placed.push_back(entry.pControl);
  }
  if (rects) {
    // Reading back after the loop reports final positions, even for a control placed by several
    // entries.
    for (CWnd* window : placed) {
      auto* layoutWnd = dynamic_cast<CLayoutWnd*>(window);
      RECT r;
      if (!layoutWnd || !GetWorkingRect(window, &r)) continue;
      WindowRectToClientRect(window->GetSafeHwnd(), &r);
      (*rects)[layoutWnd->GetLayoutWndId()] = r;
    }
  }
  return true;
}
