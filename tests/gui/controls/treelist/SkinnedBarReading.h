// A tree list's skinned scroll bar as it stands: whether its parts show, its
// arrows and its track in the list's client pixels, and where the thumb runs
// along the track (from the track's start; length 0 while the bar is hidden).
#pragma once

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/treelist/CJX_JXTLCSkinnedBars.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "platform/ui/User.h"

namespace treelist_test {

struct SkinnedBar {
  bool made = false;   // the list wears a skinned bar that way
  bool shown = false;  // its arrows, track and thumb stand
  RECT first{}, second{}, track{};
  int thumbFrom = -1, thumbLength = 0;
  // The track's length along the bar.
  int Length(bool vertical) const { return vertical ? track.bottom - track.top : track.right - track.left; }
};

inline RECT PlaceInList(HWND list, HWND window) {
  RECT r{};
  if (!window) return r;
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// which: 0 the horizontal bar, 1 the vertical one.
inline SkinnedBar ReadSkinnedBar(CJX_JXTLCView* view, int which) {
  SkinnedBar b;
  auto* bar = view ? dynamic_cast<CJX_JXTLCScrollBar*>(view->GetSkinnedScrollBar(which)) : nullptr;
  if (!bar || !bar->GetFirstButton() || !bar->GetSecondButton() || !bar->GetTrack()) return b;
  const HWND list = view->GetControlWindow();
  b.made = true;
  b.shown = bar->ArePartsShown();
  b.first = PlaceInList(list, bar->GetFirstButton()->GetSafeHwnd());
  b.second = PlaceInList(list, bar->GetSecondButton()->GetSafeHwnd());
  b.track = PlaceInList(list, bar->GetTrack()->GetSafeHwnd());
  if (b.shown) {
    const CRect t = bar->GetTrack()->GetThumbRect();
    b.thumbFrom = which ? t.top : t.left;
    b.thumbLength = which ? t.Height() : t.Width();
  }
  return b;
}

inline POINT MiddleOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace treelist_test
