// The sound recording's providers: the record decision dialog for the
// preview's record request, and the commands of the capture area that
// sound recording and disc copying serve (the application's install calls
// these through its feature table).
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

void InstallRecordBexServices();
// The capture area's command served here: 33049 (the copy decision
// dialog); true for that id.
bool CanRunRecordBexCommand(UINT id, ProjektInfo* projekt);
bool RunRecordBexCommand(UINT id, ProjektInfo* projekt, intptr_t argument);
