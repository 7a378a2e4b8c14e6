// The document's transition commands: the items of a transition menu
// (50000 + n), one transition for all cuts, random transitions, the current
// object's transition saved as a preset (34213), the settings of its
// plug-in (33403) and the musical cut adjustment (34307), for the movie the
// command is given. One transition for all cuts and the plug-in's settings
// take the transition at the movie's cursor before the current object's.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

constexpr UINT kTransitionsForAllCommand = 33507;
constexpr UINT kRandomTransitionsCommand = 33508;
constexpr UINT kTransitionsForAllLockedCommand = 34679;
constexpr UINT kRandomTransitionsLockedCommand = 34680;
constexpr UINT kMusicalCutsCommand = 34307;
constexpr UINT kSaveTransitionPresetCommand = 34213;
// "Properties...": the settings of the transition's plug-in.
constexpr UINT kTransitionPluginPropertiesCommand = 33403;
constexpr UINT kLastTransitionMenuCommand = 51999;

// Whether the command is one of the above.
bool IsTransitionCommand(UINT id);
bool CanRunTransitionCommand(UINT id, ProjektInfo* movie);
// False when it did nothing (a menu item that came from no transition menu,
// no movie or no object to set it at).
bool RunTransitionCommand(UINT id, ProjektInfo* movie);
