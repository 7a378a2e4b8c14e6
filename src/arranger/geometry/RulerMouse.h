// The mouse in the ruler area of a view (the strip above the first visible
// track): the zoom bars take their clicks first; a press in the strip puts
// the play cursor there (snapped) or takes the START or END marker under the
// pointer, and dragging moves it; a double click picks a range or zooms.
// Each entry answers true when it took the event, so that the view hands
// the others to the object gestures.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// The ruler strip of a view with the point (view index), -1 none.
int32_t FindRulerStripAtPoint(ProjektInfo* projekt, int32_t x, int32_t y, RECT* strip);
bool RulerAreaMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
bool RulerAreaMouseMove(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
bool RulerAreaMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
bool RulerAreaDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
// Whether a marker, bar or range drag runs.
bool IsRulerGestureActive();
// Whether presses in the tracks draw and move the range (media projects,
// and movies while no mouse mode is chosen) instead of editing objects.
bool IsRangeMode(const ProjektInfo* projekt);
