// The colours the timeline draws with: entries of the skin colour table
// (sections ARRANGER and ARRANGEMENT_OBJECT), each with the colour the
// drawing falls back to when the skin leaves the entry without a colour.
#pragma once

#include "platform/win/WinTypes.h"

enum ArrangerColourId {
  AC_EVEN_TRACK,
  AC_ODD_TRACK,
  AC_GRID_TEXT,
  AC_GRID_TEXT_HIGHLIGHT,
  AC_GRID_TRACK,
  AC_GRID_TRACK_HIGHLIGHT,
  AC_NO_CONTENT,
  AC_SB_TEXT,
  AC_SB_TEXT_SELECTED,
  AC_TITLE_FG,
  AC_TITLE_BG,
  AC_BORDER,
  AC_VOL_HANDLES,
  AC_VOLUME_LINE,
  AC_START_END_HANDLES,
  AC_SEL_TITLE_FG,
  AC_SEL_TITLE_BG,
  AC_SEL_BORDER,
  AC_SEL_VOL_HANDLES,
  AC_SEL_VOLUME_LINE,
  AC_SEL_START_END_HANDLES,
  AC_SEL_BKG,
  AC_SEL_FG,
  AC_RULER_BAND,  // not a skin entry: the band behind the ruler labels
  AC_HEADER,      // not a skin entry: the track header strip
  AC_COUNT
};

// The skin's colour, or kNoArrangerColour when the skin has none.
constexpr COLORREF kNoArrangerColour = 0xFFFFFFFF;
COLORREF SkinArrangerColour(ArrangerColourId id);
// The skin's colour or the drawing's own.
COLORREF ArrangerColour(ArrangerColourId id);
