// Where a dragged file lands and how long it is in the movie: the drop
// position under the mouse (the file centred on it, never shifted by more
// than a twentieth of the visible range) and the tempo scaling of its length.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfoView;

int32_t GetDropSamplePosition(ProjektInfo* projekt, const SampleInfoView* view, int32_t x);
// The view record under the point decides; 0 without one.
int32_t GetDropSamplePositionAtPoint(ProjektInfo* projekt, int32_t x, int32_t y);
// The length of the file measured last (samples of the movie), which the
// drop position centres; -1 while unknown.
int32_t GetLastDropLength();
void SetLastDropLength(int32_t length);

int32_t ScaleLengthToProjektTempo(ProjektInfo* projekt, double fileTempo, int32_t length);
int32_t ScaleProjektLengthToProjektTempo(ProjektInfo* projekt, ProjektInfo* media, int32_t length);

// The first object under the point whose source kind shares a bit with the mask.
PlayListEntry* FindObjectAtPointOfKind(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t mask);
// Whether a transition dropped at the point would sit between two objects.
bool CanDropBetweenObjectsAt(ProjektInfo* projekt, int32_t x, int32_t y);
// Over the tracks of view 0 the pointer tells whether an effect file of the
// type can be dropped there; elsewhere it is left alone.
void UpdateDragCursorShape(ProjektInfo* projekt, int32_t fileType, const char* path, int32_t x, int32_t y);
