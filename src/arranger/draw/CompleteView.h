// What is drawn when: the complete drawing of one track in one view into the
// track's picture (background, objects from their own cached pictures,
// grid) and onto the screen, the cheapest valid redraw of a track, the
// redraw of every view at a level, and the fast pass while the user zooms
// with the complete pass 250 ms after the last change. Levels: 0 complete,
// 1 what is flagged or out of date, 2 fast.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;

// The view window's timer (IDT_SLOW_DRAW) of the complete pass after a fast one.
constexpr UINT_PTR kSlowDrawTimerId = 6003;
constexpr UINT kSlowDrawDelayMs = 250;

// si_DrawFlags.
constexpr uint32_t TRACKDRAW_REDRAW = 0x1;          // the track must be redrawn
constexpr uint32_t TRACKDRAW_HAD_OBJECTS = 0x80;    // the track had objects at the last check
constexpr uint32_t TRACKDRAW_PRESENCE_CHANGED = 0x100;
// ple_Flags: the object changed since it was drawn; ple_Flags2: it was drawn selected.
constexpr uint32_t PLE_NEEDS_REDRAW = 0x800000;
constexpr uint32_t PLE_PROVISIONAL = 0x800;  // its cached picture was drawn fast or interrupted
constexpr uint32_t PLE2_DRAWN_SELECTED = 0x800000;

// A track whose picture is of the view's size and was drawn at a complete
// level with everything but some objects as it is now draws again only the
// area of the objects that changed, appeared or went; the rest of the picture
// stays. With DRAWVIEW_COPY_CHANGED_ONLY (the redraws after an edit) only that
// area is copied onto the window too; otherwise the whole picture is.
constexpr uint32_t DRAWVIEW_COPY_CHANGED_ONLY = 0x10000;
int32_t DrawOneCompleteView(HDC viewDc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view,
                            bool drawOverlays, uint32_t flags, int32_t level);
void DrawAllObjectsForOneView(HDC viewDc, const SampleInfoView* view, HDC trackDc, const SampleInfoView* area,
                              ProjektInfo* projekt, SampleInfo* track, uint32_t flags, int32_t level);
bool ObjectNeedsRedraw(PlayListEntry* object, const SampleInfoView* objectArea, const SampleInfoView* area,
                       SampleInfo* track, ProjektInfo* projekt, int32_t* level);
void StoreObjectCacheSnapshot(PlayListEntry* object, const SampleInfoView* objectArea, const SampleInfoView* area,
                              int32_t level, bool complete);
bool RedrawTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack,
                     int32_t level);
bool RedrawViewTracksAtLevel(ProjektInfo* projekt, int32_t viewNumber, int32_t level);
void RedrawAllViewsAtLevel(ProjektInfo* projekt, int32_t level);
void RedrawVisibleTracks(ProjektInfo* projekt);
void DrawAllViewsFastThenSlow(ProjektInfo* projekt);
// The view window's slow-draw timer: the complete pass (the timer is killed first).
void OnSlowDrawTimer(ProjektInfo* projekt);
// Forgets what the track's picture was last drawn showing, as its pictures go.
void ForgetDrawnTrack(const SampleInfo* track);
bool BlitTrackCacheToView(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level, HDC dc);
bool BlitTrackCacheCopyToView(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level,
                              HDC dc);

// si_Flags2: the track keeps its name (no automatic naming).
constexpr uint32_t SI2_KEEP_NAME = 0x800;
// The automatic track name of a movie's view 0: the folder of the first
// object's media file ("Midi" for MIDI files), at most 20 characters; empty
// without objects. The track's display index becomes its list index.
void UpdateAutomaticTrackName(ProjektInfo* projekt, SampleInfo* track);

// Visibility.
bool IsTrackVisibleInView(ProjektInfo* projekt, int32_t viewIndex, const SampleInfo* track);
bool IsObjectInView(const SampleInfoView* view, const PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt);
bool IsObjectInVisibleSpan(const PlayListEntry* object, const SampleInfoView* view);
// The view index of one of a track's records (0 for a record not in it).
int32_t ViewIndexOfRecord(const SampleInfo* track, const SampleInfoView* view);
// Whether a complete view drawing runs now (read by the play position display).
bool IsCompleteViewDrawing();

// Invalidation.
void InvalidateTrack(SampleInfo* track, int32_t viewNumber);
void InvalidateAllTracks(ProjektInfo* projekt, int32_t viewNumber);
void InvalidateTrackIfObjectsChanged(SampleInfo* track, int32_t viewNumber);
void InvalidateTrackIfVisibleObjectsFlagged(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view,
                                            uint32_t mask, int32_t viewNumber);
void InvalidateTrackThumbnails(SampleInfo* track, int32_t viewNumber);
void InvalidateAllTrackThumbnails(ProjektInfo* projekt, int32_t viewNumber);
void UpdateTrackObjectPresence(SampleInfo* track);
void MarkTrackChanged(SampleInfo* track);

// Counts of the last drawings, for tests and the benchmark.
struct DrawCounters {
  int64_t objectsRendered = 0;  // objects drawn anew into their pictures
  int64_t objectsReused = 0;    // objects copied from their cached pictures
  int64_t completeViews = 0;    // complete view drawings done
  int64_t pixelsCopied = 0;     // track picture pixels copied onto the window
  int64_t thumbnailMeasures = 0;  // walks over a project's objects for its widest thumbnail
  RECT copiedBounds{0, 0, 0, 0};  // the box around those copies, window coordinates
};
DrawCounters& GetDrawCounters();
