// The skin's scroll bars on a tree-list control: one of the control's own
// bar windows taken over by a skinned bar (arrow buttons at both ends, the
// track and its thumb from the skin's pictures).
#pragma once

#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"

#include <memory>

class CJXTreeListBaseV1_13;

// A tree list's skinned bar. Its arrows, track and thumb stand only while the
// list has something to scroll its way and shows that bar.
class CJX_JXTLCScrollBar : public CJX_ScrollBar {
 public:
  CJX_JXTLCScrollBar(CJXTreeListBaseV1_13* list, bool vertical) : m_pList(list), m_bVertical(vertical) {}
  // Whether the parts stand now (the list itself may still be hidden).
  bool ArePartsShown() const;
  // Shows the parts while there is something to scroll, hides them otherwise.
  void FitParts();
  // The template the parts were made by, to make them again by.
  void KeepTemplate(const CJXScrollBarTemplate& t);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnBarSized();
  void KeepEndCapsBesideArrows();

  CJXTreeListBaseV1_13* m_pList;
  bool m_bVertical;
  int m_nSetting = 0;
  CJXScrollBarTemplate m_template;
  bool m_bTemplate = false;
};

// The shipped skin's vertical or horizontal scroll bar, null when the skin's
// control file is missing.
const CJXScrollBarTemplate* ShippedTreeListScrollBarTemplate(bool vertical);

// Puts a skinned bar of the template on the control's bar 0 (horizontal) or
// 1; a bar already there takes the template again. Its arrows step as the
// list's lines. The slot owns a bar made here. The bar, or null when the
// control has no bar window.
CJX_ScrollBar* SkinTreeListScrollBar(CJXTreeListBaseV1_13* control, int which, const CJXScrollBarTemplate* t,
                                     std::unique_ptr<CJX_ScrollBar>& slot);
