// The check of a chosen TV standard against the one analog capture finds in
// the system. A file of its own: the TV norm table's standard names and the
// media runtime's ones cannot meet in one file.
#pragma once

#include "platform/win/WinTypes.h"

// Warns when the standard (1 NTSC, 0 PAL; null: the program's) differs from
// the system's; true when the warning showed.
bool CheckCaptureTvStandard(const BYTE* standard);
