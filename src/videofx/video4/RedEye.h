// Red-eye correction of still pictures: an object holds a list of areas
// (each a rectangle as fractions of the source picture's width and height,
// top-down, so that it survives a change of resolution), and the source
// frame preparation pulls the red out of the pixels inside the ellipse each
// area spans.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;

namespace vfx {

struct RedEyeArea {
  double left = 0, top = 0, right = 0, bottom = 0;  // / width, / height
};

RedEyeArea MakeRedEyeArea(LONG sourceWidth, LONG sourceHeight, LONG left, LONG top, LONG right, LONG bottom);
// Each coordinate rounded half away from zero; empty for a zero size.
RECT RedEyeAreaToPixels(const RedEyeArea& area, LONG width, LONG height);

// The object's areas (kept with the object, copied with it and freed with
// it once RegisterRedEyeAttachment ran).
void RegisterRedEyeAttachment();
std::vector<RedEyeArea> GetRedEyeAreas(const PlayListEntry* object);
// Appends an area, switches the red-eye effect (90) on and marks the object
// for redraw.
void AddRedEyeArea(PlayListEntry* object, const RedEyeArea& area);
// Empties the list, switches 90 off and marks the object for redraw.
void ClearRedEyeAreas(PlayListEntry* object);

// For each area of the object whose pixels lie inside the picture
// (0 ≤ left < right < width, 0 ≤ top < bottom < height): inside the ellipse
// the area spans, with r the ellipse distance and m = min(B, G, R),
// B' = trunc(((B - m) × 0.4 + m) × (1 - r) + B × r), G' the same from the
// corrected blue with 0.5, R' with 0.2; pixels with r ≥ 1 stay.
void ApplyRedEyeAreas(BITMAPINFOHEADER* frame, void* bits, const PlayListEntry* object);

}  // namespace vfx
