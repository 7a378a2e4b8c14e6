/*
 * Keeps the mute and solo state of the tracks and supplies small drawing helpers for the arranger:
 * range marks, labels, backgrounds and window regions. A mute or solo change first sets the
 * buttons of the tracks concerned, then EvaluateMuteSolo derives the track flags from the mixer
 * flags of the whole project, and finally the change is counted and, if asked for, an undo step is
 * made. The label functions share one routine that shortens, aligns and paints the text. The
 * region builders return GDI regions that the caller owns.
 */
#include "arranger/draw/TrackDecorations.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/DrawModeWindows.h"
#include "audio/mixer/MixerProject.h"
#include "core/log/Logger.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// Counts places in the track list from 0. An index below 0 or past the end gives null.
SampleInfo* TrackAtIndex(ProjektInfo* projekt, int32_t index) {
  int32_t i = 0;
  for (SampleInfo* track : TracksOf(projekt))
    if (i++ == index) return track;
  return nullptr;
}

// A track and the neighbours the mixer links to it: a linked track is
// linked with the one after it.
template <typename Visit>
void ForLinkGroup(SampleInfo* track, bool single, Visit visit) {
  // Bit 0 ties a track to the one after it, so the last member of a group does not carry it. A
  // null track counts as not linked, which ends the walk at the head of the list.
  auto linked = [](const SampleInfo* t) { return t && (t->si_MixChannel.mc_State & 0x1); };
  if (single) {
    visit(track);
    return;
  }
  // Goes back to the head of the group first. With A and B linked and C not, a call for B steps
  // back to A and then visits A, B and C.
  SampleInfo* first = track;
  for (SampleInfo* t = TrackOfNode(PrevNode(&first->si_MinNode)); linked(t); t = TrackOfNode(PrevNode(&t->si_MinNode)))
    first = t;
  for (SampleInfo* t = first; t; t = TrackOfNode(NextNode(&t->si_MinNode))) {
    visit(t);
    // Tested after the visit because the first track without the bit still belongs to the group.
    if (!linked(t)) break;
  }
}

// Sets the mixer button and the track flag together. State -1 toggles from the track flag; another
// value means on unless it is 0. Both must move, since EvaluateMuteSolo rebuilds the track flag
// from the button and would undo a change made to the flag alone.
void SetButton(SampleInfo* track, uint32_t button, uint32_t flag, int32_t state) {
  const bool on = state == -1 ? !(track->si_TrackFlags & flag) : state != 0;
  if (on) {
    track->si_MixerFlags |= button;
    track->si_TrackFlags |= flag;
  } else {
    track->si_MixerFlags &= ~button;
    track->si_TrackFlags &= ~flag;
  }
}

// Called after the flags are final, so that an undo step is made from the finished state.
void Changed(ProjektInfo* projekt, bool undo) {
  IncProjektChangeCount(projekt);
  if (undo) CreateUndoProjekt(projekt);
}

}  // namespace

// Needs two passes, because whether a track is silenced depends on the number of soloed tracks in
// the whole project. With the second of three tracks soloed, the first and third get
// TRACK_SOLO_SILENCED and the second does not; with no solo the flag is cleared on all.
// TRACK_STATE_PENDING is cleared in either branch. Returns the number of tracks, not of solos.
int32_t EvaluateMuteSolo(ProjektInfo* projekt) {
  if (!projekt) return 0;
  int32_t solo = 0, count = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    ++count;
    if (track->si_MixerFlags & MIXER_SOLO_DOWN) ++solo;
  }
  for (SampleInfo* track : TracksOf(projekt)) {
    if (track->si_MixerFlags & MIXER_MUTE_DOWN)
      track->si_TrackFlags |= TRACK_MUTE;
    else
      track->si_TrackFlags &= ~TRACK_MUTE;
    if (track->si_MixerFlags & MIXER_SOLO_DOWN) {
      track->si_TrackFlags |= TRACK_SOLO;
      track->si_TrackFlags &= ~(TRACK_SOLO_SILENCED | TRACK_STATE_PENDING);
    } else {
      track->si_TrackFlags &= ~TRACK_SOLO;
      if (solo > 0)
        track->si_TrackFlags |= TRACK_SOLO_SILENCED;
      else
        track->si_TrackFlags &= ~TRACK_SOLO_SILENCED;
      track->si_TrackFlags &= ~TRACK_STATE_PENDING;
    }
  }
  return count;
}

void SetTrackMute(ProjektInfo* projekt, int32_t trackIndex, bool single, int32_t state, bool undo, bool /*notify*/) {
  if (!projekt) return;
  if (trackIndex < 0) {
    // Index -2 mutes all tracks and another negative index unmutes them; state is not looked at
    // here.
    for (SampleInfo* track : TracksOf(projekt)) SetButton(track, MIXER_MUTE_DOWN, TRACK_MUTE, trackIndex == -2);
  } else if (SampleInfo* track = TrackAtIndex(projekt, trackIndex)) {
    // The whole group takes the state the track gets.
    const int32_t target = state == -1 ? !(track->si_TrackFlags & TRACK_MUTE) : state != 0;
    // The target is settled once beforehand. Toggling each member by itself would swap the states
    // of a mixed group instead of making them equal.
    ForLinkGroup(track, single, [&](SampleInfo* t) { SetButton(t, MIXER_MUTE_DOWN, TRACK_MUTE, target); });
    // So do the tracks whose mixer mute buttons share the link group of this
    // one's, an inverted one the other way.
    bool inverted = false;
    const int32_t group = single ? 0 : GetControlLinkGroup(projekt, track, MIXID_MUTE, false, &inverted);
    if (group != 0)
      for (SampleInfo* other : TracksOf(projekt)) {
        bool otherInverted = false;
        if (other == track || GetControlLinkGroup(projekt, other, MIXID_MUTE, false, &otherInverted) != group) continue;
        // The state is flipped when exactly one of the two controls is inverted. Muting a normal
        // one unmutes an inverted partner, while two inverted ones go the same way.
        SetButton(other, MIXER_MUTE_DOWN, TRACK_MUTE, (target != 0) != (inverted != otherInverted));
      }
  } else {
    return;
  }
  EvaluateMuteSolo(projekt);
  Changed(projekt, undo);
}

// Solo affects the one track and follows no link group. Several tracks may be soloed at once. An
// index past the end returns before the change is counted.
void SetTrackSolo(ProjektInfo* projekt, int32_t trackIndex, bool /*single*/, int32_t state, bool undo) {
  if (!projekt) return;
  if (trackIndex < 0) {
    for (SampleInfo* track : TracksOf(projekt)) SetButton(track, MIXER_SOLO_DOWN, TRACK_SOLO, trackIndex == -2);
  } else if (SampleInfo* track = TrackAtIndex(projekt, trackIndex)) {
    SetButton(track, MIXER_SOLO_DOWN, TRACK_SOLO, state);
  } else {
    return;
  }
  EvaluateMuteSolo(projekt);
  Changed(projekt, undo);
}

void DrawMuteAndSolo(ProjektInfo* projekt, SampleInfo* /*track*/) {
  if (!projekt || !projekt->pi_BexView) TraceLog("Kein pi_BexView in drawmute and solo\n");
}

void DrawRangeMark(HDC dc, ProjektInfo* projekt, const SampleInfoView* view, const RangeInfo* range) {
  if (!dc || !projekt || !view || !range || IsStoryboardDrawMode(0, projekt)) return;
  // A mark is drawn for an empty range; one with a length is left out here.
  if (view->siv_Width < 3 || view->siv_Height < 3 || range->ri_Left != range->ri_Right) return;
  if (range->ri_Left < view->siv_StartSample || range->ri_Left > view->siv_EndSample) return;
  const int32_t x = ViewSampleToX(view, range->ri_Left);
  // R2_NOT inverts the pixels below the line, so it shows on light and dark ground, and drawing it
  // a second time at the same place removes it.
  const int old = ::SetROP2(dc, R2_NOT);
  ::MoveToEx(dc, x, view->siv_Top, nullptr);
  ::LineTo(dc, x, view->siv_Top + view->siv_Height);
  ::SetROP2(dc, old);
}

namespace {

// Doubles each channel and stops at 255, so 0x40 becomes 0x80 while 0x90 becomes 0xFF. Without the
// test on the high bit the result would no longer fit the channel's byte.
COLORREF Doubled(COLORREF c) {
  auto up = [](int v) { return v & 0x80 ? 255 : v * 2; };
  return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}
COLORREF Halved(COLORREF c) { return RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2); }
constexpr COLORREF kLightLabel = RGB(0xE0, 0xE0, 0xE0);

// The text shortened from its end until it fits; empty when nothing does.
std::string Fitting(HDC dc, const char* text, int32_t maxWidth, SIZE* extent) {
  std::string s = text ? text : "";
  while (!s.empty()) {
    ::GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), extent);
    // The text must be narrower than maxWidth; one of exactly that width still loses its last
    // character.
    if (extent->cx < maxWidth) return s;
    s.pop_back();
  }
  *extent = SIZE{0, 0};
  return s;
}

void Label(LabelExtent* result, HDC dc, int32_t x, int32_t y, const char* text, int32_t maxWidth,
           const COLORREF* shadow, COLORREF main, bool rightAligned) {
  // Cleared first, so a missing DC or text, or a text that does not fit at all, reports an extent
  // of zero.
  if (result) *result = LabelExtent{};
  if (!dc || !text) return;
  HGDIOBJ oldFont = ::SelectObject(dc, GetArrangerFont(10));
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  SIZE extent{};
  const std::string s = Fitting(dc, text, maxWidth, &extent);
  if (!s.empty()) {
    // For right alignment x is the right edge: x = 200 and a width of 60 start the text at 140.
    const int32_t left = rightAligned ? x - extent.cx : x;
    const COLORREF oldColour = ::GetTextColor(dc);
    ::SetTextColor(dc, shadow ? *shadow : main);
    ::TextOut(dc, left + 1, y + 1, s.c_str(), static_cast<int>(s.size()));
    // The shadow is already down, one pixel to the right and below, and the main text goes over
    // it. Without a shadow that first pass has drawn the text in the main colour at the shifted
    // place.
    if (shadow) {
      ::SetTextColor(dc, main);
      ::TextOut(dc, left, y, s.c_str(), static_cast<int>(s.size()));
    }
    ::SetTextColor(dc, oldColour);
    if (result) *result = LabelExtent{extent.cx, extent.cy};
  }
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, oldFont);
}

}  // namespace

// Shading 1 puts a dark text on a light shadow, 2 the reverse. For a colour of 0x40 in each
// channel, 1 gives a shadow of 0x80 and a text of 0x20. Other values keep the colour and use the
// fixed light grey as shadow.
void DrawShadowedLabel(LabelExtent* result, ProjektInfo*, HDC dc, int32_t x, int32_t y, const char* text,
                       int32_t maxWidth, COLORREF colour, bool rightAligned, int32_t shading) {
  COLORREF shadow = kLightLabel, main = colour;
  if (shading == 1) {
    shadow = Doubled(colour);
    main = Halved(colour);
  } else if (shading == 2) {
    shadow = Halved(colour);
    main = Doubled(colour);
  }
  Label(result, dc, x, y, text, maxWidth, &shadow, main, rightAligned);
}

void DrawLabelText(LabelExtent* result, ProjektInfo*, HDC dc, int32_t x, int32_t y, const char* text, int32_t maxWidth,
                   COLORREF colour, bool rightAligned) {
  Label(result, dc, x, y, text, maxWidth, nullptr, colour, rightAligned);
}

// Turns position and size into edges: x 10 with width 20 becomes 10..30. On false the rectangle is
// untouched, so callers must check.
bool GadgetToRect(RECT* rect, const Gadget* gadget) {
  if (!rect || !gadget) return false;
  *rect = RECT{gadget->g_X, gadget->g_Y, gadget->g_X + gadget->g_Width, gadget->g_Y + gadget->g_Height};
  return true;
}

bool FillRectWithToolDialogBackground(ProjektInfo* projekt, HDC dc, const RECT& rect) {
  if (!projekt || !dc || rect.left >= rect.right || rect.top >= rect.bottom) return false;
  HWND window = GetViewDrawWindow(projekt, 0);
  if (!window || !::IsWindow(window)) return false;
  // The window paints its ground without knowing the rectangle, so the clip confines it. Restoring
  // the DC removes the clip again, along with other state the painting left behind.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  bool painted = true;
  // FromHandlePermanent gives null for a window without a permanent MFC object. The cast passes
  // that null on, and the window is then asked by message.
  if (auto* skinned = dynamic_cast<CArrOrSBDrawModeWndBase*>(CWnd::FromHandlePermanent(window)))
    skinned->PaintGround(CDC::FromHandle(dc));
  else  // a window without a ground of its own erases nothing and answers 0
    painted = ::SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
  ::RestoreDC(dc, saved);
  return painted;
}

// The client rectangle joined with the scroll and zoom gadgets and one zoom view. The caller must
// delete the region; null means there is no window or no track.
HRGN BuildViewWindowRegion(ProjektInfo* projekt) {
  HWND window = projekt ? GetViewWindow(projekt) : nullptr;
  if (!window || projekt->pi_SampleInfos <= 0) return nullptr;
  RECT client{};
  ::GetClientRect(window, &client);
  HRGN region = ::CreateRectRgnIndirect(&client);
  // CombineRgn copies the part into the region, so the part is deleted straight away. Empty
  // rectangles are skipped.
  auto add = [&](const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HRGN part = ::CreateRectRgnIndirect(&r);
    ::CombineRgn(region, region, part, RGN_OR);
    ::DeleteObject(part);
  };
  for (int32_t kind : {GADGET_HORIZONTAL_ZOOM_IN, GADGET_HORIZONTAL_ZOOM_OUT, GADGET_SCROLL_LEFT, GADGET_SCROLL_RIGHT}) {
    RECT r{};
    if (GadgetToRect(&r, GetGadget(projekt, kind, 0))) add(r);
  }
  add(ViewRect(&projekt->pi_ZoomView[kViewsPerProjekt]));
  return region;
}

// The region of the pixels that differ from key, owned by the caller. It is null for a bitmap that
// is not 24 bits deep, whose pixels are not the three bytes read here, and also when all pixels
// have the key colour.
HRGN CreateRegionFromDib(const CDIB* dib, COLORREF key) {
  if (!dib || dib->GetBitCount() != 24) return nullptr;
  const int32_t w = dib->GetWidth(), h = std::abs(dib->GetHeight());
  HRGN region = nullptr;
  for (int32_t y = 0; y < h; ++y) {
    // Runs of pixels in a row, one rectangle each.
    int32_t x = 0;
    while (x < w) {
      auto differs = [&](int32_t at) {
        const BYTE* p = dib->GetPixelAddress(at, y);
        // The bytes are stored blue, green, red, hence the reversed order. A pixel without an
        // address counts as key.
        return p && RGB(p[2], p[1], p[0]) != key;
      };
      if (!differs(x)) {
        ++x;
        continue;
      }
      // With differing pixels at columns 2, 3 and 4 the run is the rectangle 2..5, one row high,
      // as the right edge is exclusive.
      const int32_t start = x;
      while (x < w && differs(x)) ++x;
      HRGN run = ::CreateRectRgn(start, y, x, y + 1);
      // The first run becomes the region itself and must not be deleted; later ones are merged
      // into it and freed.
      if (!region) {
        region = run;
      } else {
        ::CombineRgn(region, region, run, RGN_OR);
        ::DeleteObject(run);
      }
    }
  }
  return region;
}
