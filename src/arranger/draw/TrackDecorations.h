// The small decorations of the tracks and their state: the mute and solo
// state of tracks (the mixer shows it; the views only keep it consistent),
// the inverted line of an empty range, shadowed label texts and the region
// of the view window the draw-mode windows leave to the view.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CDIB;
struct Gadget;
struct ProjektInfo;
struct RangeInfo;
struct SampleInfo;
struct SampleInfoView;

// si_MixerFlags: the mixer's buttons.
constexpr uint32_t MIXER_MUTE_DOWN = 0x2;
constexpr uint32_t MIXER_SOLO_DOWN = 0x4;
// si_TrackFlags: the state is not yet applied.
constexpr uint32_t TRACK_STATE_PENDING = 0x80000000u;

// Takes the tracks' mute and solo from the mixer's buttons; the number of
// tracks.
int32_t EvaluateMuteSolo(ProjektInfo* projekt);
// trackIndex < 0: every track (-2 on, else off). state -1 toggles. Without
// single, the tracks linked in the mixer follow. Counts the change and,
// when asked, makes an undo step.
void SetTrackMute(ProjektInfo* projekt, int32_t trackIndex, bool single, int32_t state, bool undo, bool notify);
void SetTrackSolo(ProjektInfo* projekt, int32_t trackIndex, bool single, int32_t state, bool undo);
// The mixer shows mute and solo; the views draw nothing for them.
void DrawMuteAndSolo(ProjektInfo* projekt, SampleInfo* track);

// An empty range as an inverted line over the track (not in storyboard
// modes); a range with length draws nothing.
void DrawRangeMark(HDC dc, ProjektInfo* projekt, const SampleInfoView* view, const RangeInfo* range);

struct LabelExtent {
  int32_t width = 0;
  int32_t height = 0;
};
// shading 0: the label's light shadow under the colour; 1: a brighter
// shadow under a darker text; 2: the two swapped. The text is shortened
// from its end until it fits maxWidth; nothing fits: width 0.
void DrawShadowedLabel(LabelExtent* result, ProjektInfo* projekt, HDC dc, int32_t x, int32_t y, const char* text,
                       int32_t maxWidth, COLORREF colour, bool rightAligned, int32_t shading);
void DrawLabelText(LabelExtent* result, ProjektInfo* projekt, HDC dc, int32_t x, int32_t y, const char* text,
                   int32_t maxWidth, COLORREF colour, bool rightAligned);

// The ground of the window that hosts the project's view (its draw-mode
// window, painting its skin) put into a rectangle of a DC in that window's
// coordinates; false when there is no such window or it paints no ground.
bool FillRectWithToolDialogBackground(ProjektInfo* projekt, HDC dc, const RECT& rect);

// The view window's client area, its zoom bar and scroll buttons; null
// without a view window or tracks.
HRGN BuildViewWindowRegion(ProjektInfo* projekt);
// The pixels of a 24-bit picture that differ from the key colour; null for
// other depths or when none differs.
HRGN CreateRegionFromDib(const CDIB* dib, COLORREF key);
bool GadgetToRect(RECT* rect, const Gadget* gadget);
