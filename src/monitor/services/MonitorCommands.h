// The monitor's share of the program's commands, which the command tables
// forward to it: the section and movement presets of the movie's selected
// object, the size of the selected original and the user-defined size. The application installs them
// as the monitor's feature commands.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Whether the command can run now (its item is enabled).
bool CanRunMonitorCommand(UINT id, ProjektInfo* movie);
// Whether the command's item shows checked: a section preset the selected
// object's size matches.
bool IsMonitorCommandChecked(UINT id, ProjektInfo* movie);
// Carries the command out; false for a command that is not the monitor's or
// that changed nothing.
bool RunMonitorCommand(UINT id, ProjektInfo* movie, intptr_t argument);
