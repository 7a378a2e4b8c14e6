#include "gui/dialogs/base/GuiSystem.h"

// The version reported is a modern one, so both old-system paths stay off.
bool IsLegacyWindows() { return false; }

bool IsWindows2000() { return false; }

