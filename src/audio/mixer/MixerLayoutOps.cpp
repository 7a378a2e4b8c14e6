/*
 * Repositions and shows or hides the controls of the mixer's root panel when strips scroll,
 * sections fold or the window grows, working on control state and geometry through MoveSCtrl,
 * FindSCtrl and Grow. The panel carries the shared state: firstStrip and visibleStrips choose the
 * strips, and the fold bits in panelFlags are set by ToggleMixerSection and read back when strips
 * reappear, visibility is reapplied or a strip is drawn. After scrolling, section visibility has
 * to be applied again, which ScrollMixerStripsAndRefresh does in that order. Heights and the order
 * of sections come from the shared layout and kMixerSectionDrawingOrder.
 */
#include "audio/mixer/MixerLayoutOps.h"

#include <algorithm>

#include "audio/mixer/MixerSkin.h"

namespace {

bool PairMode() { return !(GetMixerLayout()->flagsB & MIXB_TRACKS_SINGLE); }

// Left and top stay put, so the control extends to the right and downwards. Width and right, like
// height and bottom, are stored separately and must change together.
void Grow(SCtrl* c, int32_t dx, int32_t dy) {
  if (!c) return;
  c->width += dx;
  c->height += dy;
  c->right += dx;
  c->bottom += dy;
  c->state |= SCST_STALE_BACKGROUND;
}

}  // namespace

// A result of 0 covers both an unknown code and a section without a fold bit; callers test the
// mask first and treat such a section as not folded.
uint32_t MixerSectionHideMask(int32_t code) {
  for (int i = 0; i < kMixerStripSectionCount; ++i)
    if (kMixerStripSections[i].code == code) return kMixerStripSections[i].hideMask;
  return 0;
}

// The first strip is corrected even when the panel has no strip callback. The deltas are the
// distance one strip, or one pair in pair mode, takes up.
void ScrollMixerStrips(SCtrlPanel* p, int32_t dx, int32_t dy) {
  if (!p) return;
  bool pairs = PairMode();
  int32_t excess = std::max(p->stripCount - p->visibleStrips, 0);
  // Pairs scroll as a unit, so the limit is rounded up to even: 7 strips with 4 visible leave 3,
  // which becomes 4, and the last pair can still be reached. An odd first strip is then lowered to
  // the start of its pair.
  if (pairs && (excess & 1)) ++excess;
  p->firstStrip = std::clamp(p->firstStrip, 0, excess);
  if (pairs && (p->firstStrip & 1)) --p->firstStrip;
  if (!p->stripGroups) return;
  SCtrl* strips[512];
  int32_t n = p->stripGroups(p, p->owner, strips, 512);
  int32_t counted = 0, offsetX = 0, offsetY = 0;
  for (int32_t i = 0; i < n; ++i) {
    SCtrl* s = strips[i];
    // Outside pair mode a strip without SCST_SHOWN takes no place in the count and stays hidden;
    // in pair mode each strip counts, which keeps partners at neighbouring positions.
    bool counts = pairs || (s->state & SCST_SHOWN);
    bool show = false;
    if (counts) {
      show = counted >= p->firstStrip && counted < p->firstStrip + p->visibleStrips;
      ++counted;
    }
    // This must be read before MoveSCtrl below changes it, because the offsets depend on the
    // difference between old and new visibility.
    bool visible = (s->state & SCST_VISIBLE) != 0;
    // In pair mode the first strip of a pair alone changes the offset, so both partners move by
    // one step rather than two.
    bool changes = !pairs || (i % 2) == 0;
    if (changes) {
      // The offset carries on to the later strips. With two visible strips, dx 50 and the first
      // strip going from 0 to 1, strip 0 leaves and sets -50, strip 1 moves by -50, and strip 2
      // appears and brings the offset back to 0, so it stays where it was stacked.
      if (show && !visible) {
        offsetX += dx;
        offsetY += dy;
      } else if (!show && visible) {
        offsetX -= dx;
        offsetY -= dy;
      }
    }
    MoveSCtrl(s, offsetX, offsetY, show ? (1 | 0x10) : 0, 0);
    // A strip that comes into sight keeps its folded sections folded.
    if (show)
      for (int k = 0; k < kMixerStripSectionCount; ++k) {
        const MixerStripSection& sec = kMixerStripSections[k];
        if (sec.hideMask && (p->panelFlags & sec.hideMask)) MoveSCtrl(s, 0, 0, 0, sec.code);
      }
  }
}

void ApplyMixerSectionVisibility(SCtrlPanel* p, bool modeOne) {
  if (!p) return;
  MixerLayout* layout = GetMixerLayout();
  // The head shows while strips do; without any only in mode one, and then
  // without its delay text.
  if (SCtrl* head = FindSCtrl(p, kMixerGroupHead, -1, -1)) {
    const bool show = p->visibleStrips > 0 || modeOne;
    MoveSCtrl(head, 0, 0, show ? 1 : 0, 0);
    if (p->visibleStrips == 0 && modeOne)
      if (SCtrl* delay = FindSCtrl(p, kMixerHeadDelayText, -1, -1)) delay->state &= ~SCST_VISIBLE;
  }
  // Folded sections stay folded; an equaliser without a height of its own
  // folds with fx (or fx2 when that has a height) when it comes after it.
  bool hidden[kMixerSectionCodes] = {};
  // The equaliser is code 6 and follows code 2, or code 9 when that has a height. The test on
  // hidden[] below works only if the leader comes earlier in the drawing order.
  const int32_t eqLeader = layout->sectionHeights[9] == 0 ? 2 : 9;
  for (int32_t code : kMixerSectionDrawingOrder) {
    const uint32_t mask = MixerSectionHideMask(code);
    bool hide = mask && (p->panelFlags & mask);
    if (code == 6 && layout->sectionHeights[6] == 0 && hidden[eqLeader]) hide = true;
    // This loop only hides. A section whose fold bit was cleared is not shown again here;
    // ToggleMixerSection does that.
    if (!hide) continue;
    MoveSCtrl(p, 0, 0, 0, code);
    hidden[code] = true;
  }
  // The sections that belong to aux and fx follow them.
  const struct {
    // Codes 10 and 11 go only when aux and fx are both folded, 12 goes with fx, and 13 as soon as
    // either is folded. With aux folded and fx open, 13 alone is hidden. Unlike the folded
    // sections, these are also shown again here.
    int32_t code;
    bool hide;
  } followers[] = {{10, hidden[1] && hidden[2]}, {11, hidden[1] && hidden[2]}, {12, hidden[2]}, {13, hidden[1] || hidden[2]}};
  for (const auto& f : followers) MoveSCtrl(p, 0, 0, f.hide ? 0 : 1, f.code);
  // Outside mode one the oscilloscope, aux and mode controls of the head go.
  if (!modeOne)
    for (int32_t id : {411, 421, 414, 415})
      for (int32_t sub = 0; sub < 4; ++sub)
        if (SCtrl* c = FindSCtrl(p, id, -1, sub)) c->state &= ~SCST_VISIBLE;
}

// Scrolling makes strips visible and refolds just the sections that have their own fold bit, so
// the second call is needed for the following equaliser and the dependent sections.
void ScrollMixerStripsAndRefresh(SCtrlPanel* p, int32_t dx, int32_t dy, bool modeOne) {
  ScrollMixerStrips(p, dx, dy);
  ApplyMixerSectionVisibility(p, modeOne);
}

// Walks the sections in drawing order and shifts those after the toggled one by the height gained
// or lost. Hiding a section of height 40 moves the later ones by -40 and returns -40. The present
// fold state is not checked, so callers must ask only for a real change, or the shift is applied
// twice.
int32_t ToggleMixerSection(SCtrl* strip, int32_t group, uint32_t flags) {
  if (!strip) return 0;
  MixerLayout* layout = GetMixerLayout();
  bool hide = (flags & 0x1) != 0;
  // Without a height of its own the equaliser folds with fx, or with fx2
  // when that has one.
  bool eqFollows = layout->sectionHeights[6] == 0;
  int32_t eqLeader = layout->sectionHeights[9] == 0 ? 2 : 9;
  int32_t change = 0;
  bool passed = false, leaderPassed = false;
  for (int32_t code : kMixerSectionDrawingOrder) {
    bool toggled = code == group || (eqFollows && code == 6 && group == eqLeader && leaderPassed);
    if (code == eqLeader && code == group) leaderPassed = true;
    if (toggled) {
      // A following equaliser is toggled after its leader and skips the move at the loop's end, so
      // it is shifted here. Its own height is 0 and leaves the total unchanged.
      if (passed && change) MoveSCtrl(strip, 0, change, -1, code);
      int32_t h = layout->sectionHeights[code];
      change += hide ? -h : h;
      MoveSCtrl(strip, 0, 0, hide ? 0 : 1, code);
      passed = true;
      continue;
    }
    if (passed && change) MoveSCtrl(strip, 0, change, -1, code);
  }
  if ((flags & 0x2) && strip->panel) {
    // Only the requested section's bit is recorded. A following equaliser needs none, as
    // ApplyMixerSectionVisibility works out its state from the leader.
    uint32_t mask = MixerSectionHideMask(group);
    if (hide) strip->panel->panelFlags |= mask;
    else strip->panel->panelFlags &= ~mask;
  }
  return change;
}

int32_t ResizeMixerForSection(SCtrlPanel* p, int32_t group, uint32_t flags, int32_t windowKey) {
  if (!p) return 0;
  int32_t change = ToggleMixerSection(p, group, flags);
  // For these keys the track area, scroll controls and fixed groups follow the new height;
  // otherwise the panel's own height and bottom alone change.
  if (windowKey == -1 || windowKey == 1) {
    GrowMixerHeight(p, change);
  } else {
    p->height += change;
    p->bottom += change;
  }
  return change;
}

void ResizeTrackArea(SCtrlPanel* p, int32_t dx, int32_t dy) {
  if (!p) return;
  SCtrl* tracks = FindSCtrl(p, kMixerGroupTracks, -1, -1);
  Grow(tracks, dx, dy);
  // Strips take only the height change, since a wider track area makes room for more strips and
  // not for wider ones.
  if (tracks && tracks->kind == SCTRL_GROUP_TRACKBANK && dy && p->stripGroups) {
    SCtrl* strips[512];
    int32_t n = p->stripGroups(p, p->owner, strips, 512);
    for (int32_t i = 0; i < n; ++i) Grow(strips[i], 0, dy);
  }
}

// The two deltas act differently: dx moves the group, dy makes it taller with its top unchanged. A
// show of -1 leaves the SCST_SHOWN flag as it is. A hidden group is moved and grown too, so it is
// in place when it appears.
void MoveMixerGroup(SCtrlPanel* p, int32_t id, int32_t dx, int32_t dy, int32_t show) {
  SCtrl* c = FindSCtrl(p, id, -1, -1);
  if (!c) return;
  if (show != -1) c->state = show ? (c->state | SCST_SHOWN) : (c->state & ~SCST_SHOWN);
  if (c->state & SCST_SHOWN) {
    // A shown group keeps the sections folded inside it out of sight.
    MoveSCtrl(c, dx, 0, -1, 0);
    c->state |= SCST_VISIBLE;
  } else {
    MoveSCtrl(c, dx, 0, 0, 0);
  }
  Grow(c, 0, dy);
}

void MoveScrollControls(SCtrlPanel* p, int32_t dx, int32_t dy, int32_t show) {
  SCtrl* area = FindSCtrl(p, kMixerScrollBar, -1, -1);
  if (!area) return;
  if (show != -1) area->state = show ? (area->state | SCST_SHOWN) : (area->state & ~SCST_SHOWN);
  int32_t shown = (area->state & SCST_SHOWN) ? 1 : 0;
  // The bar moves down by dy and widens by dx, so the right button of the first pair follows its
  // end while the left one keeps its x. The second pair ignores dx and the bar's shown state.
  MoveSCtrl(area, 0, dy, shown, 0);
  Grow(area, dx, 0);
  if (SCtrl* right = FindSCtrl(p, kMixerScrollRight, -1, 0)) MoveSCtrl(right, dx, dy, shown, 0);
  if (SCtrl* left = FindSCtrl(p, kMixerScrollLeft, -1, 0)) MoveSCtrl(left, 0, dy, shown, 0);
  if (SCtrl* right1 = FindSCtrl(p, kMixerScrollRight, -1, 1)) MoveSCtrl(right1, 0, dy, 1, 0);
  if (SCtrl* left1 = FindSCtrl(p, kMixerScrollLeft, -1, 1)) MoveSCtrl(left1, 0, dy, 1, 0);
}

void GrowMixerHeight(SCtrlPanel* p, int32_t dy) {
  if (!p || dy == 0) return;
  ResizeTrackArea(p, 0, dy);
  MoveScrollControls(p, 0, dy, -1);
  for (int32_t id : {kMixerGroupMaster, kMixerGroupSurround, kMixerGroupTail}) MoveMixerGroup(p, id, 0, dy, -1);
  p->height += dy;
  p->bottom += dy;
}

// The track area is not widened here; ResizeTrackArea does that, and both need the same dx to stay
// adjacent.
void ShiftMixerTail(SCtrlPanel* p, int32_t dx) {
  if (!p) return;
  MoveMixerGroup(p, kMixerGroupMaster, dx, 0, -1);
  MoveMixerGroup(p, kMixerGroupTail, dx, 0, -1);
  p->width += dx;
  p->right += dx;
}

void DrawStripSections(SCtrl* strip, HDC dc) {
  if (!strip || !dc || !strip->bitmaps[0]) return;
  MixerBitmap* b = strip->bitmaps[0];
  MixerLayout* layout = GetMixerLayout();
  uint32_t hidden = strip->panel ? strip->panel->panelFlags : 0;
  // Source counts the rows of each section in the bitmap, target only those drawn. With heights
  // 30, 40 and 20 and the second folded, the third is taken from row 70 and drawn at top + 30. The
  // bitmap must therefore stack its sections in the drawing order.
  int32_t source = 0, target = strip->top;
  for (int32_t code : kMixerSectionDrawingOrder) {
    int32_t h = layout->sectionHeights[code];
    if (h <= 0) continue;
    uint32_t mask = MixerSectionHideMask(code);
    if (!(mask && (hidden & mask))) {
      RECT part{0, source, b->width, source + h};
      DrawMixerBitmapPart(b, dc, strip->left, target, &part, 0);
      target += h;
    }
    source += h;
  }
  // The rows below the sections (the scroll area).
  if (source < b->height) {
    RECT part{0, source, b->width, b->height};
    DrawMixerBitmapPart(b, dc, strip->left, target, &part, 0);
  }
}
