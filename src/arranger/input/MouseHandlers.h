// Where a dragged file lands and how long it is in the movie: the drop
// position under the mouse (the file centred on it, never shifted by more
// than a twentieth of the visible range) and the tempo scaling of its length.
#pragma once

#include <cstdint>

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
