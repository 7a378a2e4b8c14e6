// How a part of a skin bitmap is drawn into a rectangle: the one record every
// template, dialog and bitmap holds for it, and its draw-mode values.
#pragma once

#include "platform/gdi/Gdi.h"

// Draw modes of an edge or the centre. Tile and stretch bits combine: the part
// is tiled first, then the tiled result is stretched.
constexpr DWORD JXDIB_IMG_NOSTRETCH = 0;  // copied 1:1, clipped
constexpr DWORD JXDIB_IMG_STRETCH = 1;
constexpr DWORD JXDIB_IMG_TILEX = 2;
constexpr DWORD JXDIB_IMG_TILEY = 4;
constexpr DWORD JXDIB_IMG_SPARE = 8;  // the part is left out

// Flags of the record.
constexpr DWORD JXDIB_IMG_FLAG_TRANSPARENT = 1;  // drawn through the colour key

// The skins' transparent colour.
constexpr COLORREF JXDIB_KEY_MAGENTA = 0x00FF00FF;
// A centre colour of this value means "draw the centre from the bitmap".
constexpr COLORREF JXDIB_NO_COLOR = 0xFFFFFFFFu;

struct JXSkinBlitParams {
  WORD wType;          // read from templates; the fader's generic mode
  DWORD dwFlags;       // JXDIB_IMG_FLAG_*
  RECT rcSource;       // part of the bitmap; all zero: the whole picture
  RECT rcInner;        // part of the source kept unscaled; all zero: none
  RECT rcBorders;      // border widths left, top, right, bottom
  DWORD dwModeLeft;    // edge draw modes; 0: the centre mode
  DWORD dwModeTop;
  DWORD dwModeRight;
  DWORD dwModeBottom;
  WORD wCenterMode;
  DWORD dwQuality;     // interpolation of stretches that rescale (fader)
  DWORD dwRop;         // raster operation; 0 counts as SRCCOPY
  COLORREF crKey;      // colour key of transparent drawing
  COLORREF crCenter;   // fill colour of the centre, JXDIB_NO_COLOR: none
};

// Everything 0 except quality 1, SRCCOPY, magenta key and no centre colour.
void InitSkinBlitParams(JXSkinBlitParams* params);
