// The pictures of a storyboard drag: the cell that follows the mouse (the
// skin's drag frame with the dragged cell's picture in it), the darkening of
// the cell left behind, and the red insert marker before the cell where it
// would land.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"

class CDIB;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The storyboard skin's pieces a drag uses.
struct StoryboardDragSkin {
  const CDIB* dragFrame = nullptr;  // "sb_slide_dragdrop"
  int32_t cellFrameHeight = 0;      // of "sb_slide"
  RECT dragSlideFrame{};            // "DRAGDROP_SLIDE_FRAME "
  RECT slideFrame{};                // "SLIDE_FRAME"
  int32_t slideSpacing = 0;         // "SLIDE_SPACING" x
  POINT dragOffset{};               // "DRAGDROP_OFFSET"
  int32_t transitionHeight = 0;     // of "sb_transition_default"
  POINT transitionOffset{};         // "TRANSITION_OFFSET"
};

// What the main frame lends: its storyboard skin (false without one; the
// drag then shows no image and no marker, and still moves the cells).
struct StoryboardDragServices {
  bool (*dragSkin)(StoryboardDragSkin* skin) = nullptr;
};
ServiceSlot<StoryboardDragServices>& StoryboardDragServiceSlot();
bool GetStoryboardDragSkin(StoryboardDragSkin* skin);

// Half brightness, rounded up: every colour byte v becomes (v * 128 + 128) / 256.
void DarkenBitmap(HBITMAP bitmap);
// The DC's clip box, darkened in place.
void DarkenDCArea(HDC dc);
// The object's cached picture, darkened.
void DarkenObject(PlayListEntry* object);

// The marker before cell `index` of the track, relative to the track's
// record: zero wide, the cell's height; false without one.
bool GetInsertMarkerRect(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t index, RECT* rect);
// Triangles at top and bottom and a line between them (broken by the gap
// when one is given), red or black.
void DrawInsertMarker(HDC dc, const RECT& marker, const RECT* gap, bool black);
