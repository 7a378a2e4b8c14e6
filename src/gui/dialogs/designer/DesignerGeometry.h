// Rectangles of skin records and of the windows the designer places.
#pragma once

#include "platform/ui/User.h"

namespace designer_geometry {

// A skin position without width or height counts as not given.
inline bool IsRectEmptyValue(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// The window rectangle of a window in its parent's client coordinates (the
// screen when it has no parent).
inline RECT WindowRectInParent(HWND window) {
  RECT rc = {0, 0, 0, 0};
  ::GetWindowRect(window, &rc);
  HWND parent = ::GetParent(window);
  if (parent && (::GetWindowLong(window, GWL_STYLE) & WS_CHILD)) {
    POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::ScreenToClient(parent, &corners[0]);
    ::ScreenToClient(parent, &corners[1]);
    rc = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  return rc;
}

}  // namespace designer_geometry
