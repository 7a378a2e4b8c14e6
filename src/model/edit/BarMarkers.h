// Bar and beat markers from the tempo detection of a media project, the bar
// markers of the media under selected objects carried into the movie, and
// two loop adjustments of looped objects.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Loops shorter than this are not worth starting at the object start.
constexpr int32_t kShortestStartedLoop = 11025;
// Document commands of AdjustLoopsOfSelectedObjects.
constexpr int32_t kLoopAtObjectStartCommand = 34719;
constexpr int32_t kLoopWholeMediaCommand = 34720;

void AddBeatMarkersFromDspMarkers(ProjektInfo* projekt);
void DeleteBeatMarkers(ProjektInfo* projekt);
void AddBarMarkersOfObject(ProjektInfo* projekt, PlayListEntry* object);
void RebuildBarMarkersFromObjects(ProjektInfo* projekt);
int32_t HasBarMarkers(ProjektInfo* projekt);
int32_t StartLoopAtObjectStart(ProjektInfo* projekt, PlayListEntry* object);
int32_t LoopWholeMedia(ProjektInfo* projekt, PlayListEntry* object);
void AdjustLoopsOfSelectedObjects(ProjektInfo* projekt, bool atObjectStart);
