// The disc fill level of the main frame's information bar: how much of the
// chosen disc the open movies fill.
#pragma once

#include <cstdint>
#include <string>

// Refreshes the display of the main frame (nothing without one).
void UpdateMainFrameDiscFillLevel();
