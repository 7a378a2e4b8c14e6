// The skin's scroll bars on a tree-list control: one of the control's own
// bar windows taken over by a skinned bar (arrow buttons at both ends, the
// track and its thumb from the skin's pictures).
#pragma once

#include <memory>

class CJX_ScrollBar;
class CJXTreeListBaseV1_13;
struct CJXScrollBarTemplate;

// The shipped skin's vertical or horizontal scroll bar, null when the skin's
// control file is missing.
const CJXScrollBarTemplate* ShippedTreeListScrollBarTemplate(bool vertical);

// Puts a skinned bar of the template on the control's bar 0 (horizontal) or
// 1; a bar already there takes the template again. The slot owns a bar made
// here. The bar, or null when the control has no bar window.
CJX_ScrollBar* SkinTreeListScrollBar(CJXTreeListBaseV1_13* control, int which, const CJXScrollBarTemplate* t,
                                     std::unique_ptr<CJX_ScrollBar>& slot);

