// What the timeline drawing lends the lower libraries: the redraws, markers
// and cursor of the views, the drawn extents of objects, the freeing of the
// views' pictures and DCs kept in model records and the caption text for the
// model; an object's area in a view and the redraw of arrived frames for the
// video engine's painting; the redraws of the object edits.
#pragma once

#include <cstdint>

struct ProjektInfo;

// The x pixels of the active view's major grid lines from its start, at
// most max of them; their count (0 without a view).
int32_t ActiveViewGridLines(ProjektInfo* projekt, int32_t* xs, int32_t max);

// Fills its members of the sets and leaves the others as they are.
void InstallArrangerDrawServices();
