// The view's calls into the arranger's drawing: the redraw passes, the view
// window region, the track header margin and the track controls. They stand
// here until the drawing code of the arranger provides them.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;
class CBex4View;
class CDC;

namespace view_hooks {

void RedrawChangedTrackViews(ProjektInfo* projekt, int32_t level, int32_t flags);
// The region of the view window the draw-mode windows must not paint over;
// null for none.
HRGN BuildViewWindowRegion(ProjektInfo* projekt);
int32_t TrackHeaderMargin(ProjektInfo* projekt, SampleInfo* track, int32_t view);
void UpdateObjectOverlapRanges(ProjektInfo* projekt, SampleInfo* track);
void PlaceTrackControl(ProjektInfo* projekt, SampleInfo* track, RECT client, int32_t row);
void FreeTrackControl(SampleInfo* track);
// After SetMyViews placed the rows: tool tip, scroll ranges and gadgets.
void ViewLaidOut(CBex4View* view, ProjektInfo* projekt);
void HideHoverToolTip(ProjektInfo* projekt);
void InvalidateAllTrackThumbnails(ProjektInfo* projekt, int32_t track);
// Draws all views of the movie into the DC (the draw-mode window's paint).
void PaintViews(CDC* dc, ProjektInfo* projekt);

// The view-area logic of the ruler, markers, ranges and objects.
void RulerMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, int32_t rightClick);
void RulerMouseMove(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, bool clickOver, bool far);
void RulerMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, int32_t heldMillis);
void RulerDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
void RulerRightButtonDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
void ForwardObjectMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys);
void ZoomActiveView(ProjektInfo* projekt, bool in);
void ScrollActiveViewByPercent(ProjektInfo* projekt, int32_t percent);

}  // namespace view_hooks
