// The arranger's redraw entry points, called after any edit of a movie: the
// full redraw of a project's views, the redraw of one track, of what changed
// (zoom, selection), the play cursor line, the drawn extents of overlapping
// objects, the track headers and the project's caption text.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;

// RedrawProjektViews flags: leave the video monitor as it is.
constexpr int32_t REDRAW_NO_MONITOR = 0x1;

int32_t RedrawProjektViews(ProjektInfo* projekt, int32_t flags);
void RedrawTrackInAllViews(ProjektInfo* projekt, SampleInfo* track);
bool RedrawChangedTrackViews(ProjektInfo* projekt, bool drawBars, int32_t mode);
int32_t RedrawChangedSelections(ProjektInfo* projekt);
void RedrawView(ProjektInfo* projekt, int32_t viewIndex, int32_t pass);
// The view window's paint: every view's visible tracks into the DC, from
// their pictures where those are valid.
void PaintProjektViews(HDC dc, ProjektInfo* projekt);
void SetRedrawAllFlag(ProjektInfo* projekt, bool on);

// Drawn extents of overlapping objects (ple_TempEndZeit and the drawn offsets).
void UpdateObjectOverlapRanges(ProjektInfo* projekt, SampleInfo* track);

// The play cursor line.
void DrawCursorLineInTrack(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view,
                           int32_t position, bool erase, COLORREF colour);
void DrawCursorInTrack(ProjektInfo* projekt, SampleInfo* track, int32_t viewIndex, int32_t newPosition,
                       int32_t oldPosition, HDC dc);
void DrawCursorInView(ProjektInfo* projekt, int32_t newPosition, int32_t oldPosition, int32_t viewIndex, HDC dc);
int32_t DrawCursorInAllViews(ProjektInfo* projekt, int32_t newPosition, int32_t oldPosition);

// The track header strip (the record's margin) with the track's name.
void RedrawTrackHeader(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, bool force);
// The hint of an empty movie in its first track.
void DrawEmptyMovieHint(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* area);

// Caption text: the file name, for a media project its rate ("name 48000 Hz").
int32_t UpdateProjektInfoText(ProjektInfo* projekt);
int32_t HasNoViewWindow(const ProjektInfo* projekt);
void DrawLineInclusive(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
