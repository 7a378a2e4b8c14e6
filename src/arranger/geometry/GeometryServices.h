// What the view geometry lends the lower libraries: the raster length, the
// initial geometry of a project, the frame grid and snapping for the model;
// pixel <-> time in the active view and the track under a point for the
// object edits; pixel -> time of a record for the video engine's painting.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// The active view of a project, as the gestures and envelopes use it: pixel
// <-> arrangement time (0 without a view; the storyboard's cells in its
// draw modes), a track's rectangle and the visible time range (false
// without them).
int32_t ActiveViewXToSample(ProjektInfo* projekt, int32_t x);
int32_t ActiveViewSampleToX(ProjektInfo* projekt, int32_t position);
bool ActiveTrackRect(ProjektInfo* projekt, int32_t trackIndex, RECT* rect);
bool ActiveVisibleTimeRange(ProjektInfo* projekt, int32_t* start, int32_t* end);

// Fills its members of the sets and leaves the others as they are.
void InstallArrangerGeometryServices();
