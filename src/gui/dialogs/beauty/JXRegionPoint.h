// A point of a dialog's shape polygon. A negative x (y) means the point is
// measured from the right (bottom) edge instead: the window's right minus
// fromRight (bottom minus fromBottom), so the shape follows a resize.
#pragma once

#include <vector>

#include "platform/win/WinTypes.h"

struct JXRegionPoint {
  LONG x = 0;
  LONG y = 0;
  LONG fromRight = 0;
  LONG fromBottom = 0;
};

using JXRegionPointList = std::vector<JXRegionPoint>;
