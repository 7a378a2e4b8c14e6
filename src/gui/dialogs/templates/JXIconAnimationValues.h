// The loop settings of a control's animated icon as a template gives them:
// "iconAnimation" holds first frame, last frame, mode and interval, and
// "iconAnimation.cycles" the number of passes.
#pragma once

#include "platform/win/WinTypes.h"

struct JXIconAnimationValues {
  DWORD dwFirstFrame = 0;
  DWORD dwLastFrame = 0;
  DWORD dwCycles = 0;      // 0: endless
  DWORD dwMode = 0;        // 0: wrap to the first frame
  DWORD dwInterval = 30;   // timer period in ms
};
