// The effects that move pixels: the preparation of an object's source frame
// (crop, field interpolation, quarter turns), the mirror and symmetry
// effects, the image-processing kit's distortions (dilate, erode, sand,
// lense, fish eye, whirlpool) and the mosaic. Frames are 24-bit bottom-up
// bitmaps with an optional 8-bit alpha plane of the same size.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "records/GraphicFlagSet.h"

struct IJXVideoFrame;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

namespace vfx {

// Bits of an object's picture-state word.
constexpr uint32_t kStateQuarterTurns = 0x3;
constexpr uint32_t kStateFieldInterpolation = 0x10;
constexpr uint32_t kStateCrop = 0x1000;

// The source frame with the red-eye correction (effect 90 in the set) and
// the crop, field interpolation and quarter turns the picture state asks for; `copyFirst` keeps a cached input frame unchanged.
// The result carries one reference for the caller: the input with one more
// reference when nothing applies.
IJXVideoFrame* PrepareObjectSourceFrame(IJXVideoFrame* frame, const GraphicFlagSet& effects, uint32_t pictureState,
                                        PlayListEntry* object, bool copyFirst);
// A new frame turned by the quarter turns (1 clockwise, 2 half, 3 counter-
// clockwise), with an alpha plane when the source has one; null for 0 turns
// or on failure.
IJXVideoFrame* RotateVideoFrameQuarter(IJXVideoFrame* frame, int32_t turns);
// 24-bit or 8-bit bottom-up bitmaps whose sizes fit the turn (swapped for 1
// and 3); false otherwise. With x to the right and y up, turn 1 moves (x, y)
// to (y, W - 1 - x), turn 3 to (H - 1 - y, x), turn 2 to (W - 1 - x, H - 1 - y).
bool RotateBitsQuarter(BITMAPINFOHEADER* destination, void* destinationBits, const BITMAPINFOHEADER* source,
                       const void* sourceBits, int32_t turns);
// Rows counted from the top: field 0 keeps the even rows and makes each odd
// one the byte mean (a + b) >> 1 of its neighbours, field 1 the other way
// round; a row without a neighbour below (or, for field 1, the top row)
// copies its one neighbour.
void InterpolateFieldLines(BITMAPINFOHEADER* frame, void* bits, int32_t field);

// Reflections and symmetries (45, 46, then 44 or 42 with 43, 42, 43); the
// target rectangle chooses the kept half or quarter.
void RunMirrorEffects(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                      PlayListEntry* object, uint32_t renderFlags, const RECT* targetRect);
// Dilate, erode, sand, lense, fish eye, whirlpool, in that order.
void RunIntelDistortions(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                         PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t renderFlags);
// Iterations of dilate and erode for an effect value: v / 4096 + 7.
int32_t MorphologyIterations(int32_t value);
// The rotate edit: adds the quarter turns (1, 2 or 3) to a video or still
// picture object; a placed object (width and height above scale 1.0) turns
// its placement about the movie frame's centre with it. The frame at the
// object's start is drawn again, the tracks redrawn, an undo step made and
// the movie counted as changed.
void RotateObjectQuarter(PlayListEntry* object, ProjektInfo* movie, int32_t turns);
void RunLeadMosaic(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                   PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t renderFlags);

}  // namespace vfx
