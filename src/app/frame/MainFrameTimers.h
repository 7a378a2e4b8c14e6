// What the main frame's timers keep: the clock values of the last automatic
// save, the last resource check and the last loss of activation.
#pragma once

#include "platform/win/WinTypes.h"

// The change counter of a movie that was saved automatically since its last
// change: the next pass leaves it alone.
constexpr int kAutoSavedChangeCount = 1234567;

extern DWORD LastAutoSaveTime;
extern DWORD LastResourceCheckTime;
extern DWORD LastDeactivateTime;

// The millisecond clock of the timer jobs (timeGetTime unless replaced;
// null puts it back).
void SetMainFrameClock(DWORD (*now)());
