// The object video effect pipeline: for one frame of one object, every
// video effect the object has switched on, in a fixed order, in place:
// the blend set-up, the distortion group, the generated alpha, motion
// detection, the colour corrections, the colour effects, the blend back,
// the video level and anti-flicker.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct SampleInfo;

namespace vfx {

// targetRect: the part of the frame the object covers (null: the whole
// frame); it becomes the whole frame when distortion effects ran.
// alphaGiven: the caller's alpha plane is already valid.
void ApplyObjectVideoEffects(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                             RECT* targetRect, PlayListEntry* object, SampleInfo* track, int32_t position,
                             bool alphaGiven, uint32_t renderFlags);

// The blend amount 0..32768 of the key-framed blend at the position (32768
// without it).
int32_t BlendAmount(const PlayListEntry* object, int32_t position);

// Fills the 8-bit plane from the frame by the object's key mode inside the
// rectangle (the rest 0 when the rectangle is not the whole frame); 255
// without a key mode. Nothing when the sizes differ.
void GenerateObjectAlpha(BITMAPINFOHEADER* alpha, void* alphaBits, const BITMAPINFOHEADER* frame,
                         const void* frameBits, const PlayListEntry* object, const RECT& rect);
// A new 8-bit plane of the frame's size so filled, or null.
BITMAPINFOHEADER* CreateObjectAlpha(const BITMAPINFOHEADER* frame, const void* frameBits,
                                    const PlayListEntry* object, const RECT& rect, int32_t memoryType);
bool HasOwnAlpha(const PlayListEntry* object);
bool NeedsKeyedAlpha(const PlayListEntry* object);
bool IsGeneratedAlphaCandidate(const PlayListEntry* object, const SampleInfo* track, bool wholeFrame);

}  // namespace vfx
