// The entry points of the picture frame calculation for arrangement
// objects: the engine draws a picture object into its buffers through the
// object's list entry, the views ask for small previews of an object at a
// position, and picture and title code ask for the plain source.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/engine/RenderTypes.h"

struct IJXVideoFrame;
struct PlayListEntry;
struct ProjektInfo;
class CVideoListEntry;

// The tests of single effects that the effect mode's bits select.
constexpr DWORD DISABLE_SINGLEFX_WHILE_BLENDED = RENDER_NO_LEVEL;
constexpr DWORD DISABLE_SINGLEFX_WHILE_FADING = RENDER_NO_FADES;
constexpr DWORD DISABLE_SINGLEFX_WITH_EFFECT_77 = RENDER_NO_ANTI_FLICKER;

// The request of the engine's placed frames and of the views' previews.
constexpr DWORD PICTURE_REQUEST_ENGINE = 0x155;
constexpr DWORD PICTURE_REQUEST_VIEWS = 0x31A;

// Whether single effects are to be left out for the entry at its position;
// bits other than the three tests (and 0x8) are logged and answer true.
bool DisabledSingleFX(CVideoListEntry* entry, DWORD flags, bool withoutFades);
// The size a picture is resampled to before placement; 0 × 0 when none.
SIZE GetPrescaleSize(CVideoListEntry* entry);

// The object's picture at full resolution (one reference), or null.
IJXVideoFrame* GetPLEPictureSourceFrame(PlayListEntry* object);
// The object's preview at the position, resized to the size (one reference).
IJXVideoFrame* GetPLEPictureFrameAt(PlayListEntry* object, int32_t position, SIZE size, DWORD effectMode);
// Draws the entry's picture placed into the caller's colour and alpha
// packed DIBs (alpha may be null).
HRESULT CalculatePLEPictureIntoLpbis(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, CVideoListEntry* entry,
                                     DWORD effectMode);
// Prepares the object for the project's render size (title variants).
void PreparePLEForProject(PlayListEntry* object, ProjektInfo* project);
// The title variant of the entry's picture object (false without one).
bool PreparePLETitleVariant(CVideoListEntry* entry);
