// Layout calculators: compute, for one layout, the rectangle of every layout
// window from the windows' alignment rules, saved positions and size limits.
// The embedded calculator arranges children of the main frame, the free one
// top-level windows; both compute the same way. Each rule is one anchor entry
// of a CJXLayoutManagerMain. When the layout asks for it, the result is
// checked against the minimum sizes and adapted step by step.
#pragma once

#include <vector>

#include "gui/layout/LayoutTypes.h"

class CLayout;
class CLayoutWnd;

// Result code parts of Calculate.
constexpr uint32_t kLayoutCalcNothing = 1;
constexpr uint32_t kLayoutCalcComputed = 5;
constexpr uint32_t kLayoutCalcFinished = 0x100;
constexpr uint32_t kLayoutStepNone = 1;
constexpr uint32_t kLayoutStepSwitchToFree = 2;
constexpr uint32_t kLayoutStepDefaultPositions = 3;
constexpr uint32_t kLayoutStepDefinitionPositions = 4;
constexpr uint32_t kLayoutStepLinkedSizes = 5;
constexpr uint32_t kLayoutStepWindowAdaptation = 6;
inline uint32_t LayoutStepOf(uint32_t code) { return (code >> 16) & 0xFF; }

// Calculate parts.
constexpr uint32_t kLayoutPartMainFrame = 0x1;
constexpr uint32_t kLayoutPartMayForceFree = 0x2;
constexpr uint32_t kLayoutPartAllButMainFrame = 0x4;

class CLayoutCalculator {
 public:
  explicit CLayoutCalculator(CLayout* layout) : m_layout(layout) {}
  virtual ~CLayoutCalculator() = default;
  virtual uint32_t Calculate(CLayoutRectMap* rects, uint32_t parts, CLayout* fallbackLayout, uint32_t maximized);
  virtual RECT GetRequiredRect();

 protected:
  CLayout* m_layout;
};

class CEmbeddedLayoutCalculator : public CLayoutCalculator {
 public:
  struct _tSortInfo {
    _tLayoutWindowInfo info;
    CLayout* layout = nullptr;
  };

  using CLayoutCalculator::CLayoutCalculator;
  uint32_t Calculate(CLayoutRectMap* rects, uint32_t parts, CLayout* fallbackLayout, uint32_t maximized) override;
  RECT GetRequiredRect() override;
  virtual uint32_t AdaptLayout(uint32_t step, CLayoutRectMap* rects, CLayout* fallbackLayout);
  virtual void SelectRule(const _tLayoutWindowInfo& info, _tLayoutAlignInfo* rule);

  uint32_t ApplyRules(CLayoutRectMap* rects, uint32_t parts);
  uint32_t CheckWindowSizes(CLayoutRectMap* rects, CLayout* fallbackLayout, uint32_t previous, uint32_t parts);
  std::vector<_tSortInfo> GetSortedWindowInfos();
  // Negative when a goes first.
  int CompareSortInfo(const _tSortInfo& a, const _tSortInfo& b);
  // The window rectangle a rule starts from (empty when none).
  RECT CurrentWindowRect(CLayoutWnd* window, const CLayoutRectMap* rects);
};

class CFreeLayoutCalculator : public CEmbeddedLayoutCalculator {
 public:
  using CEmbeddedLayoutCalculator::CEmbeddedLayoutCalculator;
  uint32_t Calculate(CLayoutRectMap* rects, uint32_t parts, CLayout* fallbackLayout, uint32_t maximized) override;
};
