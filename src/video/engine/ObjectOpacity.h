// What the render core knows of an object's level and keys: its opacity at a
// position (object and track levels, the video level effect, the crossfade
// ramps), the questions of its key modes, and the key matte made from its
// pixels for the mixing passes.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/engine/RenderTypes.h"

struct PlayListEntry;
struct SampleInfo;

// Opacity modes, the effect mode's bits: the first leaves the levels out
// (and the ramp), the second the ramp.
constexpr uint32_t OPACITY_NO_LEVELS = RENDER_NO_LEVEL;
constexpr uint32_t OPACITY_NO_RAMP = RENDER_NO_FADES;

// The crossfade ramp at the position: (position − start) / fade-in length
// inside the fade-in, (end − position) / fade-out length inside the
// fade-out (and *flag 0), else 1. *opacity is round(factor × 256) inside a
// ramp, 256 elsewhere.
double GetObjectOpacity(const PlayListEntry* object, int32_t position, uint32_t mode, int32_t* opacity,
                        uint8_t* flag);
// The object's opacity 0..256 at the position: its level, its track's
// level, the video level effect (static and key-framed) and the ramp.
int32_t CalcObjectOpacity(PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t mode, double* factor,
                          int32_t* opacity, uint8_t* flag);

// A title, or a picture with its own alpha that is mixed through it.
bool SourceHasOwnAlpha(const PlayListEntry* object);
// Keyed by Green box, White box, Black box or Blue Box without an own alpha.
bool IsKeyedByBox(const PlayListEntry* object);
bool IsStampOrEffectsOnly(const PlayListEntry* object, SampleInfo* track, bool flag);
bool IsKeyedObject(const PlayListEntry* object);   // any key mode
bool HasAnyMixMode(const PlayListEntry* object);   // a mix or a warp mode

// The key matte of the object's pixels inside the rectangle (255 opaque),
// 0 outside; 255 over the rectangle for an object without a key mode. Only
// for images of one size.
void GenerateRectAlpha(BITMAPINFOHEADER* alpha, void* alphaPixels, const BITMAPINFOHEADER* colour,
                       const void* colourPixels, const PlayListEntry* object, const RECT* rect);
// A new 8-bit alpha of the source's size holding that matte, or null.
BITMAPINFOHEADER* GenerateSourceAlpha(const BITMAPINFOHEADER* source, const void* sourcePixels,
                                      const PlayListEntry* object, const RECT* rect, int32_t memoryType);
