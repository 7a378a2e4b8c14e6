// Splitting objects in two at a position and removing objects from their
// tracks: the one split primitive and the one removal primitive of the
// arrangement, and the scene commands built on them.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// ple_Flags2: an element added by the slide show style maker.
constexpr uint32_t PLE2_STYLE_ELEMENT = 0x80000;
// Flags of SplitObjectsAt: which parts stay selected.
constexpr uint32_t SPLIT_KEEP_RIGHT = 0x1;
constexpr uint32_t SPLIT_KEEP_LEFT = 0x2;

PlayListEntry* SplitObjectOnTrack(SampleInfo* track, PlayListEntry* object, int32_t pos);
PlayListEntry* SplitObject(PlayListEntry* object, int32_t pos);
int32_t SplitTrackObjectsAt(SampleInfo* track, int32_t pos);
int32_t SplitSelectedObjectsAt(ProjektInfo* projekt, int32_t pos);
int32_t CountSelectedObjectsAt(ProjektInfo* projekt, int32_t pos);
PlayListEntry* FindObjectSpanning(ProjektInfo* projekt, int32_t pos, SampleInfo** track);
PlayListEntry* FindSelectedObjectSpanning(ProjektInfo* projekt, int32_t pos, SampleInfo** track);
int32_t SplitObjectsAt(ProjektInfo* projekt, int32_t pos, uint32_t flags);
int32_t SplitObjectsAtStartMarker(ProjektInfo* projekt, uint32_t flags);
// The commands: split at the start marker, redraw, undo step.
void SplitObjectsCommand(ProjektInfo* projekt);
void CropSelectedObjectsCommand(ProjektInfo* projekt, bool atEnd);

int32_t DeleteSceneBeginning(ProjektInfo* projekt, int32_t pos);
int32_t DeleteSceneEnding(ProjektInfo* projekt, int32_t pos);
// At the snapped start marker; the command that calls them redraws and makes
// the undo step.
int32_t DeleteSceneBeginningAtStartMarker(ProjektInfo* projekt);
int32_t DeleteSceneEndingAtStartMarker(ProjektInfo* projekt);
int32_t RemoveSelectedObjectsAndCloseGaps(ProjektInfo* projekt);
void RemoveObjectAndCloseGap(PlayListEntry* object, PlayListEntry** next, int32_t* count, SampleInfo* track,
                             ProjektInfo* projekt);

void RemoveObjectFromTrack(SampleInfo* track, PlayListEntry* object);
void DeleteObject(ProjektInfo* projekt, PlayListEntry* object);
void DeleteObjectWithFollower(SampleInfo* track, PlayListEntry* object, PlayListEntry** next, int32_t* count);
int32_t DeleteAttachedObjects(ProjektInfo* projekt, PlayListEntry* owner);
int32_t DeleteAttachedStyleElements(ProjektInfo* projekt, PlayListEntry* owner);
int32_t HasAttachedStyleElements(ProjektInfo* projekt, PlayListEntry* owner);

// Moves every object that starts at or behind pos by delta; track limits the
// move to one track (and its linked partner track when withBelow is set).
void ShiftObjectsFrom(ProjektInfo* projekt, int32_t pos, int32_t delta, SampleInfo* track, bool withBelow);
