// The movie window as a layout window: it joins the layout as "Arranger",
// is made hidden and shown by its creation, and takes only layout rectangles
// that leave it its minimum height.
#pragma once

#include "app/mdi/CBexMDIChildWnd.h"
#include "gui/layout/CLayoutWnd.h"

class CBexMDIChildLayoutWnd : public CLayoutWndTmpl<CBexMDIChildWnd, CLayoutWnd> {
  DECLARE_DYNCREATE(CBexMDIChildLayoutWnd)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Bit 0 of the flags asks about the height: the rectangle's height plus 5
  // must reach the child's minimum height.
  bool AcceptsLayoutRect(uint32_t flags, const RECT* rect);
};
