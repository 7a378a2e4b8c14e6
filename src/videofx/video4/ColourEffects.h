// The colour effects of an object: effects that change colours without
// moving pixels, run by the object pipeline in two groups on a 24-bit frame
// (header and pixels), in place. Each effect reads its effective value only
// while its static or key-framed switch is on and is timed by its stopwatch
// unless the render flags hold 8.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct SampleInfo;

namespace vfx {

// In order: the colour mask's copy, RGB shift, the imaging kit's colour
// effects, colour correction and compression, auto lighting and auto
// colour, white balance, selective brightness, brightness, contrast, and the
// colour mask's restore (the corrections then show only on the masked
// colours: each pixel becomes (copy × m + corrected × (255 - m) + 127) / 255
// with m = 255 - the smallest weight of its red, green and blue levels).
void RunColourCorrections(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                          int32_t position, uint32_t renderFlags);
// In order: palette and grey picture, inverse and colour shifts, quantise,
// contours.
void RunColourEffects(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                      int32_t position, uint32_t renderFlags);

// The single steps, with the same arguments.
void RunRgbShift(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track, int32_t position,
                 uint32_t renderFlags);
void RunLeadColourEffects(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                          int32_t position, uint32_t renderFlags);
void RunColourCorrection(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                         int32_t position, uint32_t renderFlags);
void RunColourCompression(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                          int32_t position, uint32_t renderFlags);
// Auto lighting and auto colour, then white balance (they share one table).
void RunAutoLevelsAndWhiteBalance(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                                  int32_t position, uint32_t renderFlags);
void RunSelectiveBrightness(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                            int32_t position, uint32_t renderFlags);
void RunBrightness(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track, int32_t position,
                   uint32_t renderFlags);
void RunContrast(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track, int32_t position,
                 uint32_t renderFlags);
void RunPaletteAndGrey(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                       int32_t position, uint32_t renderFlags);
void RunInverseAndColourShifts(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track,
                               int32_t position, uint32_t renderFlags);
void RunQuantise(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track, int32_t position,
                 uint32_t renderFlags);
void RunContours(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* object, SampleInfo* track, int32_t position,
                 uint32_t renderFlags);

// The RGB shift's channel amounts in the order red, green, blue, each
// -1..1, after centring.
void RgbShiftAmounts(const PlayListEntry* object, int32_t position, double amounts[3]);

}  // namespace vfx
