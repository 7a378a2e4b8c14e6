// Overlaps between consecutive objects of a track and the transition
// objects that lie in them.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

int32_t UpdateObjectOverlaps(ProjektInfo* projekt, bool force);
void SetObjectOverlap(PlayListEntry* previous, PlayListEntry* next, PlayListEntry* transition, bool force);
void ClearObjectOverlap(PlayListEntry* previous, PlayListEntry* next, PlayListEntry* transition);
void FitTransitionObject(PlayListEntry* transition, PlayListEntry* previous, PlayListEntry* next);
void ReorderTransitionObjects(ProjektInfo* projekt);
void ApplyOverlapRanges(ProjektInfo* projekt);
void UpdateOverlapAutoOffsets(ProjektInfo* projekt);
