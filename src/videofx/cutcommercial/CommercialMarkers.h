// Commercial markers: COMM START and COMM END mark an ad block in the media
// project of a recording (at source positions); a movie shows copies of
// them for its objects, and COMM MID markers are the search's temporary test
// points in a movie. A COMM START and the first COMM END after it are a pair.
#pragma once

#include <cstdint>

#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

// Adds a marker without changing the project's active cursor; in a project
// shown in a view of its own the marker remembers `sourcePosition` (the
// position itself when negative) as the media marker behind it.
MarkerListEntry* AddCommercialMarker(ProjektInfo* project, int32_t position, bool isStart, int32_t sourcePosition);
MarkerListEntry* AddCommMidMarker(ProjektInfo* project, int32_t position);
bool IsCommercialMarker(const MarkerListEntry* marker);
bool HasCommercialMarkers(ProjektInfo* project);
void DeleteCommercialMarkers(ProjektInfo* project, bool alsoMid);
// A COMM START's first COMM END after it; a COMM END's last COMM START before it.
MarkerListEntry* FindCommercialPartner(ProjektInfo* project, MarkerListEntry* marker);
// The media marker a movie's copy stands for (its remembered position).
int32_t CommercialSourceRef(const MarkerListEntry* marker);

void CopyCommercialMarkersToArrangement(ProjektInfo* movie, PlayListEntry* object, bool all);
// Skipped while the movie's active cursor is a commercial marker.
void RebuildArrangementCommercialMarkers(ProjektInfo* movie, bool all);
// The user dragged the movie's active commercial marker: it stays on its
// object and the media marker behind it follows.
void MoveCommercialMarker(ProjektInfo* movie);
// Command 33593 "Delete ad marker": the pair behind the active marker.
void DeleteAdMarker(ProjektInfo* movie);
// Commands 33613 (next) and 33615 (previous): scrolls the active view by the
// distance from its centre to the next or previous commercial marker of any
// object.
void GoToCommercialMarker(ProjektInfo* movie, bool previous);
