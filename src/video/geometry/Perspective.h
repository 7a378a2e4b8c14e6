// The quadrilateral an object is drawn into when its corners are pinned or it
// is tilted in space, and the corner pin values behind it.
#pragma once

#include <cstdint>

#include "model/objects/EffectTable.h"
#include "platform/win/WinTypes.h"
#include "video/geometry/DblGeometry.h"

struct PlayListEntry;
struct ProjektInfo;

// Corner pins (ids 101..104 of the effect table): the left, top, right and
// bottom edges, in 1e-7 of the object's width or height; id 101's static
// switch covers all four.
constexpr double kCornerPinScale = 10000000.0;

struct CornerPinOffsets {
  double left, top, right, bottom;  // ids 101..104
};

CDblQuad CalcPLEPerspectiveQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame,
                                double aspect, const CDblRect& placement);
CDblQuad CalcPLEPerspectiveQuadAt(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame,
                                  double aspect);
CDblQuad CalcPLETiltQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double aspect,
                         const CDblRect& placement);

CornerPinOffsets GetPLECornerPinOffsets(PlayListEntry* object, ProjektInfo* movie, int32_t position,
                                        const CDblRect& rect);
CornerPinOffsets GetPLECornerPinRubberOffsets(PlayListEntry* object, ProjektInfo* movie, int32_t position,
                                              const CDblRect& rect);
double GetPLECornerPinStatic(const PlayListEntry* object, int32_t id, double size);
double GetPLECornerPinRubber(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, double size);
double GetPLECornerPinValue(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, double size);
HRESULT SetPLECornerPinValue(PlayListEntry* object, int32_t id, double offset, double size);
int32_t ValueFraction(double a, double b);
void ResetPLEPerspective(PlayListEntry* object);
