// Drawing a part of a skin bitmap into a rectangle of a DC by a skin blit
// parameter record: nine parts (corners 1:1, edges and centre tiled or
// stretched), directly or through a colour key.
#pragma once

#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/gdi/Gdi.h"

// false when any width or height is below 1.
bool TileOrStretchPart(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, DWORD mode, DWORD rop);
void DrawPartAroundInner(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, const RECT& inner,
                         DWORD mode, DWORD rop);
bool DrawSkinBlitPart(HDC dest, const RECT& destRect, HDC source, const JXSkinBlitParams& params);
bool DrawSkinBlitPartTransparent(HDC dest, const RECT& destRect, HDC source, const JXSkinBlitParams& params);
// Through the colour key when the record's JXDIB_IMG_FLAG_TRANSPARENT is set.
bool BlitDibPart(HDC dest, const RECT& destRect, HDC source, const JXSkinBlitParams& params);
// The source rectangle stretched onto the destination rectangle with key
// pixels left out; false without DCs or without a transparent blit.
bool TransparentBlit(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, COLORREF key);
// The mask-and-combine method of older systems: no stretching, the source
// rectangle's size at the destination's top-left corner.
bool SoftwareTransparentBlit(HDC dest, const RECT& destRect, HDC source, const RECT& sourceRect, COLORREF key);
