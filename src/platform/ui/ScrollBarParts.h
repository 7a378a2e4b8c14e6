// What the frame's scroll bars and the scroll bar control share: the rules of
// range, page and position, the layout of arrows and thumb along a bar, and
// the drawing of one bar.
#pragma once

#include "platform/ui/UiInternal.h"

namespace jxui {

// The last position the page still allows.
int ScrollMaxPos(const ScrollBarState& s);
// True when the range holds more than one page.
bool ScrollCanScroll(const ScrollBarState& s);
// Takes the fields the mask names, then clamps page and position; the new position.
int ApplyScrollInfo(ScrollBarState& s, const SCROLLINFO& info);
// Fills the fields the mask names; false when it names none.
bool ReadScrollInfo(const ScrollBarState& s, SCROLLINFO* info);

// The parts of a bar along its length: arrows of `sb` pixels at both ends,
// the thumb in between.
struct BarLayout {
  int length = 0;    // whole bar
  int sb = 0;        // arrow size
  int thumbAt = 0;   // from the bar's start
  int thumbLen = 0;  // 0: no thumb
};
BarLayout ScrollLayout(const ScrollBarState& s, int length, int thickness, bool enabled);
// The position whose thumb starts `along` pixels into the track (clamped).
int ScrollPosAt(const ScrollBarState& s, const BarLayout& l, int thumbStart);

// Draws one bar into r: ground in `ground`, both arrows, the thumb.
void DrawScrollBar(HDC dc, const RECT& r, const ScrollBarState& s, bool vertical, bool enabled, HBRUSH ground);

}  // namespace jxui
