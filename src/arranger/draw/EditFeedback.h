// What the user sees while dragging an object's border, volume or body: the
// positions in the status line, border lines over the ruler strip of the
// first visible track and the monitor's frame at the edited position.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

enum ObjectEditInfoKind : int32_t {
  EDITINFO_VOLUME = 0,
  EDITINFO_START,
  EDITINFO_END,
  EDITINFO_START_OFFSET,
  EDITINFO_END_OFFSET,
  EDITINFO_MOVE,
};

// Kinds above EDITINFO_MOVE do nothing.
void ShowObjectEditInfo(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t kind, bool preview,
                        bool offscreen);
// Lines at p1 and (unless -1) p2 in view 0 over the first visible track,
// drawn over its freshly drawn marker area.
void DrawObjectBorderLines(ProjektInfo* projekt, int32_t p1, int32_t p2, bool useMarkerArea);
RECT GetGridObjectBordersOffsetRect();
POINT GetGridObjectBordersOffsetLine();  // x: from, y: to, relative to the track top
