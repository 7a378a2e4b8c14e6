// The commands of the menus, keys and tool bars that the document and the
// main frame hand to the arranger: view display switches, zooms, stepping
// between object edges and markers, the current object's curves, loops,
// transition length and video format, and the loading of movies by path.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

bool CanRunArrangerCommand(UINT id, ProjektInfo* movie);
// argument: a path for the loads, the new state for the tool tips, else 0.
bool RunArrangerCommand(UINT id, ProjektInfo* movie, intptr_t argument);
bool IsArrangerCommandChecked(UINT id, ProjektInfo* movie);
