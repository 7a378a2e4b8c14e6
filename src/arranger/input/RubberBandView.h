// Envelopes in the arranger's active view: the y pixel of a value and back,
// drawing the shown envelope over its object, and hitting its points and
// lines with the mouse. The view geometry comes from the views' services.
#pragma once

#include <cstdint>

#include "records/Envelope.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayListEntry;

// The envelope colour (the same for every effect).
constexpr COLORREF kRubberBandColour = RGB(255, 0, 0);
// Mouse distances in pixels.
constexpr int32_t kRubberPointSlop = 3;
constexpr int32_t kRubberLineSlop = 4;
constexpr int32_t kRubberClickSlop = 4;

// The object's area in the view: its time range across its track's rectangle.
bool GetObjectViewArea(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, RECT* area);
int32_t ValueToY(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t value);
int32_t YToValue(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t y);
// The source position under an x pixel, and the x pixel of a stored point position.
int32_t XToSourcePosition(ProjektInfo* projekt, PlayListEntry* object, int32_t x);
int32_t RubberPointToX(ProjektInfo* projekt, PlayListEntry* object, const RubberPoint* point);

void DrawRubberBands(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object);
// One segment between two arrangement times, clipped to [from, to], two pixels thick.
void DrawRubberSegment(ProjektInfo* projekt, int64_t t1, int32_t y1, int64_t t2, int32_t y2, int64_t from, int64_t to);
// The inverted frame of a selected point's mark.
void DrawRubberPointFrame(ProjektInfo* projekt, const RECT* mark);
void RefreshRubberPointMarks(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object);
RubberPoint* HitRubberPoint(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y);
RubberPoint* SelectRubberPointAt(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y);
bool HitRubberLine(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y);
// Deletes the point under the mouse or adds one there; one undo step either way.
void ClickRubberBand(ProjektInfo* projekt, int32_t trackIndex, PlayListEntry* object, int32_t x, int32_t y, int32_t id);
