// The anchor manager of the main screen's calculators: the anchor rule of the
// dialogs, applied to working rectangles (window rectangles in screen
// coordinates) instead of live windows, with centring, the work area and the
// windows' aspect ratios and maximum sizes on top.
#pragma once

#include <map>

#include "gui/layout/CJXLayoutManager.h"
#include "gui/layout/LayoutTypes.h"

class CEmbeddedLayoutCalculator;
class CLayout;

class CJXLayoutManagerMain : public CJXLayoutManager {
 public:
  explicit CJXLayoutManagerMain(CEmbeddedLayoutCalculator* calculator, CLayout* layout);
  ~CJXLayoutManagerMain() override;

  // Places the entries of the active set on the working rectangles; with
  // rects, every placed layout window's client rectangle goes there.
  virtual bool Calculate(CLayoutRectMap* rects);

  bool InsertWindowRule(CWnd* control, CWnd* reference, const _tLayoutAlignInfo& rule);
  // Stores a working rectangle, kept to the window's aspect and maximum size.
  void SetWindowRect(CWnd* window, RECT rect);
  void SetWorkingRect(CWnd* window, const RECT& rect) { m_rects[window] = rect; }
  bool GetWorkingRect(CWnd* window, RECT* rect) const;
  const std::map<CWnd*, RECT>& GetWorkingRects() const { return m_rects; }

  // The anchored rectangle of one entry: the dialogs' rule, then centring and
  // the work area (the latter two only with `full`).
  RECT ComputeEntry(const CJXAnchorEntry& entry, const RECT& control, const RECT& reference, bool full) const;

 private:
  std::map<CWnd*, RECT> m_rects;
  CEmbeddedLayoutCalculator* m_calculator;
  CLayout* m_layout;
};
