// Markers and the active view follow a change of the master tempo: every
// position becomes position / factor.
#pragma once

#include <cstdint>

struct ProjektInfo;

// 1 when a marker was moved, 0 when nothing was to be done.
int32_t RescaleMarkersForTempo(ProjektInfo* movie, double factor);
// 1 when the active view's span was rescaled, 0 without a view.
int32_t RescaleViewForTempo(ProjektInfo* movie, double factor);
