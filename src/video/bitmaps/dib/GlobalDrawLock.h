// The program's drawing lock: screen drawing of pictures (stretched bitmap
// draws, video frames painted into windows) runs under it, so that the
// render threads' draws do not interleave with the user-interface thread's.
#pragma once

#include "platform/win/CriticalSection.h"

// A zero-filled section makes its lock on first entry, so it is usable from
// static initialisation on; it lives until the process ends.
extern CRITICAL_SECTION GlobalDrawLock;
