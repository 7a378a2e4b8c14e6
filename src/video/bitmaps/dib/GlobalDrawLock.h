// The program's drawing lock: screen drawing of pictures (stretched bitmap
// draws, video frames painted into windows) runs under it, so that the
// render threads' draws do not interleave with the user-interface thread's.
#pragma once

#include "platform/win/CriticalSection.h"

// The first of the program-wide locks (core/system/ProgramLocks.h), which
// the application makes at start-up; usable from static initialisation on,
// it lives until the process ends.
extern CRITICAL_SECTION& GlobalDrawLock;
