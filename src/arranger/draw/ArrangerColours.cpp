#include "arranger/draw/ArrangerColours.h"

#include "gui/legacy/SkinTables.h"

namespace {

struct Entry {
  int skinIndex;  // -1: not in the skin table
  COLORREF fallback;
};

// Indices of the skin colour table (gui/legacy/SkinTables.cpp); the
// fallbacks keep the shipped skin's dark timeline readable.
constexpr Entry kEntries[AC_COUNT] = {
    {16, RGB(0x3A, 0x3F, 0x47)},  // EVEN_TRACK_COLOR
    {17, RGB(0x33, 0x37, 0x3E)},  // ODD_TRACK_COLOR
    {21, RGB(0xC0, 0xC0, 0xC0)},  // COMMON_COLOR_GRID_TEXT_NORMAL
    {22, RGB(0xFF, 0xFF, 0xFF)},  // COMMON_COLOR_GRID_TEXT_HIGHLIGHT
    {23, RGB(0x4C, 0x52, 0x5C)},  // COMMON_COLOR_GRID_TRACK_NORMAL
    {24, RGB(0x60, 0x68, 0x74)},  // COMMON_COLOR_GRID_TRACK_HIGHLIGHT
    {25, RGB(0xEA, 0xEA, 0xEA)},  // NO_CONTENT_OBJECT
    {28, RGB(0xFF, 0xFF, 0xFF)},  // SB_TEXT_COLOR
    {35, RGB(0xFF, 0xFF, 0xFF)},  // SB_TEXT_COLOR_SELECTED
    {29, kNoArrangerColour},      // OBJECT_TITLE_FG: blended from the background
    {30, kNoArrangerColour},      // OBJECT_TITLE_BG: blended from the background
    {31, RGB(0x50, 0x50, 0x50)},  // OBJECT_BORDER
    {32, kNoArrangerColour},      // OBJECT_VOL_HANDLES: the title text colour
    {33, kNoArrangerColour},      // OBJECT_VOLUME_LINE: the frame colour
    {34, kNoArrangerColour},      // OBJECT_START_END_HANDLES: the title text colour
    {36, RGB(0xFF, 0xFF, 0xFF)},  // SEL_OBJECT_TITLE_FG
    {37, RGB(0xFE, 0xAC, 0x3E)},  // SEL_OBJECT_TITLE_BG
    {38, RGB(0xFF, 0x68, 0x04)},  // SEL_OBJECT_BORDER
    {39, RGB(0xFE, 0xAC, 0x3E)},  // SEL_OBJECT_VOL_HANDLES
    {40, kNoArrangerColour},      // SEL_OBJECT_VOLUME_LINE
    {41, RGB(0xFE, 0xAC, 0x3E)},  // SEL_OBJECT_START_END_HANDLES
    {42, kNoArrangerColour},      // SEL_OBJECT_BKG
    {43, kNoArrangerColour},      // SEL_OBJECT_FG
    {-1, RGB(0x24, 0x27, 0x2C)},  // ruler band
    {-1, RGB(0x2A, 0x2E, 0x34)},  // track header
};

}  // namespace

COLORREF SkinArrangerColour(ArrangerColourId id) {
  if (id < 0 || id >= AC_COUNT || kEntries[id].skinIndex < 0) return kNoArrangerColour;
  const COLORREF colour = GetSkinColor(kEntries[id].skinIndex);
  return colour == kSkinNoColor ? kNoArrangerColour : colour;
}

COLORREF ArrangerColour(ArrangerColourId id) {
  const COLORREF skin = SkinArrangerColour(id);
  if (skin != kNoArrangerColour) return skin;
  return id >= 0 && id < AC_COUNT ? kEntries[id].fallback : RGB(0, 0, 0);
}
