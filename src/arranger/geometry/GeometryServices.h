// What the view geometry lends the lower libraries: the raster length, the
// initial geometry of a project, the frame grid and snapping for the model;
// pixel <-> time in the active view and the track under a point for the
// object edits; pixel -> time of a record for the video engine's painting.
#pragma once

// Fills its members of the sets and leaves the others as they are.
void InstallArrangerGeometryServices();
