// One rectangle that a colour frame leaves out when it paints, so that it
// never paints over a control lying on it.
#pragma once

#include "platform/win/WinTypes.h"

class CWnd;

struct tagsJXCOLFRegions {
  CWnd* pWindow = nullptr;         // null for every entry the frame makes itself
  RECT rect = {0, 0, 0, 0};        // in the frame's client coordinates
  RECT margins = {0, 0, 0, 0};     // added to the rectangle's coordinates when used
};
