// What the trackers' tests lend the trackers in place of the video engine.
#pragma once

#include "platform/win/WinTypes.h"

namespace legacy_test {

// Grows the rectangle to the ratio, left and top kept, as the engine fits.
inline RECT FitCovering(const RECT& r, double aspect) {
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w < h * aspect) w = static_cast<int>(h * aspect + 0.5);
  else h = static_cast<int>(w / aspect + 0.5);
  return RECT{r.left, r.top, r.left + w, r.top + h};
}

}  // namespace legacy_test
