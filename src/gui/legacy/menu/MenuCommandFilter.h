// The commands of the menu resources that the program does not offer, and
// the ones it offers only in some states (configured videos, the monitor's
// size, the active movie's draw mode and current object).
#pragma once

#include "platform/ui/Menus.h"

// Whether the owner-drawn menus show the command.
bool IsMenuCommandAvailable(UINT command);
// True when the menu or, recursively, one of its popups holds an offered
// command.
bool HasAvailableCommand(HMENU menu);
