// What the timeline drawing lends the lower libraries: the redraws, markers
// and cursor of the views, the drawn extents of objects, the freeing of the
// views' pictures and DCs kept in model records and the caption text for the
// model; an object's area in a view and the redraw of arrived frames for the
// video engine's painting; the redraws of the object edits.
#pragma once

// Fills its members of the sets and leaves the others as they are.
void InstallArrangerDrawServices();
