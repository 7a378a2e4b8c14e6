/*
 * Draws a movie's tracks into cached bitmaps and copies these to the window, repainting as little
 * as it can. Invalidation sets flags on objects, tracks and view records; the redraw functions
 * read them and either copy a track's picture or call DrawOneCompleteView. That paints ground,
 * objects, transitions and grid, and in view 0 compares a signature and the objects' last places
 * to find the rectangle that changed. An object can keep its own picture, with a snapshot that
 * decides whether it is reused. Fast pictures are provisional and give way to a later, slower
 * pass.
 */
#include "arranger/draw/CompleteView.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/draw/ArrangerColours.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Markers.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Not zero while DrawOneCompleteView runs. A call that arrives in the meantime is turned away, so
// each way out of that function has to count it down again.
std::atomic<int32_t> g_CompleteViewDepth{0};
DrawCounters g_Counters;

// The settings hold four draw modes, 0 to 3. Another value, or no project, gives 0, which reads as
// no flag set.
uint32_t DrawModeFlags(const ProjektInfo* projekt) {
  const int32_t mode = projekt ? projekt->pi_DrawMode : -1;
  return mode >= 0 && mode < 4 ? ProgramSettings.DrawModes[mode].flags : 0;
}

// Visits the tracks from the view's start channel up to, but not including, its end channel, and
// tells the visitor which one is the first. With start 2 and end 5 it visits tracks 2, 3 and 4 and
// passes true for 2. A start beyond the last track visits nothing.
template <typename Visit>
void ForVisibleTracks(ProjektInfo* projekt, int32_t view, Visit visit) {
  const ThumbnailMeasureScope paint;  // the tracks' grids share one measure
  int32_t index = 0;
  const int32_t first = projekt->pi_VisibleStartChannels[view], end = projekt->pi_VisibleEndChannels[view];
  for (SampleInfo* track : TracksOf(projekt)) {
    if (index >= end) break;
    if (index >= first) visit(track, index == first);
    ++index;
  }
}

// The clamp keeps a view number below this count a valid index into si_View and the visible
// channel arrays.
int32_t ViewCount(const ProjektInfo* projekt) { return std::clamp(projekt->pi_ViewCount, 0, kViewsPerProjekt); }

}  // namespace

DrawCounters& GetDrawCounters() { return g_Counters; }
bool IsCompleteViewDrawing() { return g_CompleteViewDepth.load() != 0; }

// Finds the index by comparing addresses, so a record that lies in the track is recognised
// whatever its siv_ViewIndex says.
int32_t ViewIndexOfRecord(const SampleInfo* track, const SampleInfoView* view) {
  if (!track || !view) return 0;
  for (int32_t i = 0; i < kViewsPerProjekt; ++i)
    if (view == &track->si_View[i]) return i;
  // A copied record has no address inside the track; the index it carries is used, clamped into
  // the array's range.
  return std::clamp(view->siv_ViewIndex, 0, kViewsPerProjekt - 1);
}

// ---------------------------------------------------------------- visibility

bool IsTrackVisibleInView(ProjektInfo* projekt, int32_t viewIndex, const SampleInfo* track) {
  // The index is checked here because ForVisibleTracks reads the channel arrays with it unchecked.
  if (!projekt || !track || viewIndex < 0 || viewIndex >= kViewsPerProjekt) return false;
  bool found = false;
  ForVisibleTracks(projekt, viewIndex, [&](SampleInfo* each, bool) { found = found || each == track; });
  return found;
}

bool IsObjectInView(const SampleInfoView* view, const PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt) {
  if (!view || !object) return false;
  if (IsTrackDrawnAsStoryboard(track, projekt) && GetStoryboardLayout().sl_CellWidth > 0) {
    // A cell counts where it meets the drawing area; empty objects have none.
    SampleInfoView cell{};
    return object->ple_EndZeit > object->ple_StartZeit &&
           GetView(&cell, view, const_cast<PlayListEntry*>(object), track, projekt, 0);
  }
  // The end counts at the left edge but the start does not at the right edge: an object from 0 to
  // 100 is in a view that starts at 100, one that starts at 100 is not in a view that ends at 100.
  // IsObjectInVisibleSpan is stricter at the left edge.
  return object->ple_StartZeit < view->siv_EndSample && object->ple_TempEndZeit >= view->siv_StartSample;
}

bool IsObjectInVisibleSpan(const PlayListEntry* object, const SampleInfoView* view) {
  if (!object || !view) return false;
  // Both comparisons are strict and an object without length never counts, so an object that
  // merely touches the view's edge does not cause a redraw.
  return object->ple_StartZeit < view->siv_EndSample && object->ple_TempEndZeit > view->siv_StartSample &&
         object->ple_TempEndZeit > object->ple_StartZeit;
}

// ---------------------------------------------------------------- invalidation

void UpdateTrackObjectPresence(SampleInfo* track) {
  if (!track) return;
  // The old state in TRACKDRAW_HAD_OBJECTS is compared before it is overwritten. A track that gets
  // its first object or loses its last one is marked, and FindChangedArea then refuses a partial
  // drawing.
  const uint32_t has = track->si_PlayListEntries > 0 ? TRACKDRAW_HAD_OBJECTS : 0;
  if ((track->si_DrawFlags & TRACKDRAW_HAD_OBJECTS) != has) track->si_DrawFlags |= TRACKDRAW_PRESENCE_CHANGED;
  track->si_DrawFlags = (track->si_DrawFlags & ~TRACKDRAW_HAD_OBJECTS) | has;
}

void MarkTrackChanged(SampleInfo* track) {
  // Uses the same mark as a change of object presence, so the next drawing of view 0 covers the
  // whole track.
  if (track) track->si_DrawFlags |= TRACKDRAW_PRESENCE_CHANGED;
}

void InvalidateTrack(SampleInfo* track, int32_t viewNumber) {
  if (!track) return;
  // This flag stands for the track in all its views, while SIV_CHANGED below is kept per view.
  // RedrawTrackView looks at the first, RedrawVisibleTracks at the second.
  track->si_DrawFlags |= TRACKDRAW_REDRAW;
  track->si_TrackTempDataStruct.si_ObjectsChanged = 1;
  track->si_TrackTempDataStruct.si_ObjectsMoved = 1;
  UpdateTrackObjectPresence(track);
  // A number outside the valid range, such as -1, marks every view of the track.
  if (viewNumber >= 0 && viewNumber < kViewsPerProjekt)
    track->si_View[viewNumber].siv_Flags |= SIV_CHANGED;
  else
    for (SampleInfoView& view : track->si_View) view.siv_Flags |= SIV_CHANGED;
}

void InvalidateAllTracks(ProjektInfo* projekt, int32_t viewNumber) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  for (SampleInfo* track : TracksOf(projekt)) InvalidateTrack(track, viewNumber);
}

void InvalidateTrackIfObjectsChanged(SampleInfo* track, int32_t viewNumber) {
  if (!track) return;
  // A track already flagged is passed on too, so that its mark also reaches the view asked for.
  bool flagged = track->si_DrawFlags & TRACKDRAW_REDRAW;
  for (PlayListEntry* object : ObjectsOf(track))
    if (object->ple_Flags & (PLE_NEEDS_REDRAW | PLE_PROVISIONAL)) flagged = true;
  if (flagged) InvalidateTrack(track, viewNumber);
}

void InvalidateTrackIfVisibleObjectsFlagged(ProjektInfo* /*projekt*/, SampleInfo* track, const SampleInfoView* view,
                                            uint32_t mask, int32_t viewNumber) {
  if (!track || !view) return;
  bool flagged = track->si_DrawFlags & TRACKDRAW_REDRAW;
  // Unlike InvalidateTrackIfObjectsChanged this counts only objects within the view's span and
  // lets the caller choose the flags, so a change out of sight does not cost a redraw here.
  for (PlayListEntry* object : ObjectsOf(track))
    if ((object->ple_Flags & mask) && IsObjectInVisibleSpan(object, view)) flagged = true;
  if (flagged) InvalidateTrack(track, viewNumber);
}

void InvalidateTrackThumbnails(SampleInfo* track, int32_t viewNumber) {
  if (!track) return;
  // The provisional mark makes ObjectNeedsRedraw refuse the kept picture, whatever its snapshot
  // says; invalidating the track alone would let the old thumbnails be copied again.
  for (PlayListEntry* object : ObjectsOf(track)) object->ple_Flags |= PLE_PROVISIONAL;
  InvalidateTrack(track, viewNumber);
}

void InvalidateAllTrackThumbnails(ProjektInfo* projekt, int32_t viewNumber) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  SetRedrawAllFlag(projekt, true);
  for (SampleInfo* track : TracksOf(projekt)) InvalidateTrackThumbnails(track, viewNumber);
}

// ---------------------------------------------------------------- object cache

void StoreObjectCacheSnapshot(PlayListEntry* object, const SampleInfoView* objectArea, const SampleInfoView* area,
                              int32_t level, bool complete) {
  if (!object || !objectArea) return;
  // A drawing that did not finish is recorded as a fast one, whatever level was asked for, and so
  // is repeated later.
  const int32_t stored = complete ? level : kDrawFast;
  PleDisplaySnapshot& s = object->ple_DisplaySnapshot;
  // Only the level is recorded here; the sizes and times still describe an earlier picture. That
  // does no harm, as the provisional mark alone forces a new drawing.
  if (stored == kDrawFast) {
    object->ple_Flags |= PLE_PROVISIONAL;
    s.pds_Level = kDrawFast;
    return;
  }
  // The snapshot describes the object's picture in view 0, so a finished drawing in another view
  // must not overwrite it.
  if (objectArea->siv_ViewIndex != 0) return;
  s.pds_Width = objectArea->siv_Width;
  s.pds_Height = objectArea->siv_Height;
  s.pds_StartSample = object->ple_StartSample;
  s.pds_EndSample = object->ple_EndSample;
  s.pds_StartOffset = object->ple_StartOffset;
  s.pds_EndOffset = object->ple_EndOffset;
  s.pds_StartZeit = object->ple_StartZeit;
  s.pds_TempEndZeit = object->ple_TempEndZeit;
  // Start and span of the visible time are kept apart, because scrolling changes only the start
  // and zooming changes the span; ObjectNeedsRedraw treats the two differently.
  s.pds_ViewStart = area ? area->siv_StartSample : 0;
  s.pds_ViewSpan = area ? area->siv_EndSample - area->siv_StartSample : 0;
  s.pds_Level = stored;
  object->ple_Flags &= ~(PLE_PROVISIONAL | PLE_NEEDS_REDRAW);
  // Remembers the selection as it was drawn, so that selecting or deselecting the object later
  // shows up as a difference.
  object->ple_Flags2 = (object->ple_Flags2 & ~PLE2_DRAWN_SELECTED) | (IsObjectDrawnSelected(object) ? PLE2_DRAWN_SELECTED : 0);
}

bool ObjectNeedsRedraw(PlayListEntry* object, const SampleInfoView* objectArea, const SampleInfoView* area,
                       SampleInfo* track, ProjektInfo* projekt, int32_t* level) {
  // Missing input answers true: drawing once too often costs time, copying a wrong picture would
  // show it. The tests below go from the flags, which settle the matter at once, to the comparison
  // with the snapshot.
  if (!object || !objectArea || !area || !track || !projekt || !level) return true;
  if (!object->ple_DisplayCache || (object->ple_Flags & PLE_PROVISIONAL)) return true;
  const PleDisplaySnapshot& s = object->ple_DisplaySnapshot;
  // A smaller level number means a better drawing here, so a picture of the fast level does not
  // serve a request for a better one.
  if (s.pds_Level == kDrawFast && *level < kDrawFast) return true;
  if (((object->ple_Flags2 & PLE2_DRAWN_SELECTED) != 0) != IsObjectDrawnSelected(object)) return true;
  if (object->ple_Flags & PLE_NEEDS_REDRAW) return true;
  // With this bit set a moved source end counts as a change as well; without it only a moved
  // source start does.
  const bool sampleRule = DrawModeFlags(projekt) & 0x2000;
  bool changed = objectArea->siv_Height != s.pds_Height;
  changed = changed || (area->siv_EndSample - area->siv_StartSample) != s.pds_ViewSpan;
  // An object that begins at or left of the view's edge is cut there, so its picture depends on
  // where the view starts. For an object that starts at 1000, scrolling the view from 0 to 500
  // changes nothing by this rule, while scrolling from 1200 to 1300 does.
  if (area->siv_StartSample >= object->ple_StartZeit &&
      (object->ple_StartZeit != s.pds_StartZeit || area->siv_StartSample != s.pds_ViewStart))
    changed = true;
  changed = changed || object->ple_StartOffset != s.pds_StartOffset || object->ple_EndOffset != s.pds_EndOffset;
  const bool sourceMoved = object->ple_StartSample != s.pds_StartSample ||
                           (sampleRule && object->ple_EndSample != s.pds_EndSample);
  if (sourceMoved) {
    changed = true;
    // The level is handed back to the caller: an object whose source moved is drawn at normal
    // level even in a fast pass, and its picture can then be kept.
    if (sampleRule && *level == kDrawFast) *level = kDrawNormal;
  }
  // In a fast pass a kept picture that is wide enough will do. If it is 200 pixels wide and the
  // object now needs 180, it is reused here, while a better level draws it anew.
  if (*level == kDrawFast) return changed || objectArea->siv_Width > s.pds_Width;
  return changed || objectArea->siv_Width != s.pds_Width;
}

namespace {

// An object's picture onto the track: a storyboard cell lets the track show
// around it, where its picture holds the key colour.
void PutObjectPicture(HDC trackDc, const SampleInfoView& placed, const SampleInfoView& own, HDC objectDc, bool cell,
                      COLORREF key = RGB(0xFF, 0x00, 0xFF)) {
  if (cell)
    ::TransparentBlt(trackDc, placed.siv_Left, placed.siv_Top, own.siv_Width, own.siv_Height, objectDc, 0, 0,
                     own.siv_Width, own.siv_Height, key);
  else
    ::BitBlt(trackDc, placed.siv_Left, placed.siv_Top, own.siv_Width, own.siv_Height, objectDc, 0, 0, SRCCOPY);
}

}  // namespace

namespace {

// An object in sight and its place in the track picture.
struct DrawnObject {
  // FindChangedArea uses the pointer only as a key to match old and new places and does not read
  // through it.
  const PlayListEntry* object;
  RECT placed;  // track picture coordinates
};

// The objects of one track into its picture; with `within`, only those whose
// pictures meet that rectangle of the track picture. `placed` gets the place
// of every object in sight.
void DrawObjectsOfTrack(HDC viewDc, const SampleInfoView* view, HDC trackDc, const SampleInfoView* area,
                        ProjektInfo* projekt, SampleInfo* track, uint32_t flags, int32_t level, const RECT* within,
                        std::vector<DrawnObject>* inSight) {
  if (!view || !trackDc || !area || !projekt || !track || area->siv_Height <= 0) return;
  // The steps from here to ObjectNeedsRedraw are repeated in ObjectsInSight, which predicts what
  // this loop will draw. Keep the two alike, or the changed area will miss objects that are drawn
  // anew here.
  UpdateObjectOverlapRanges(projekt, track);
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, 0, 0);
  // An object frees its picture through the views' services; without them
  // (a caller that drew without installing them) no picture is kept.
  const bool keepPictures = FindAttachmentKind<PlayListEntry>(kObjectPicturesAttachment) >= 0;
  // The same test as in IsObjectInView, so an object is found by its cell exactly when it is also
  // drawn as one.
  const bool cells = IsTrackDrawnAsStoryboard(track, projekt) && GetStoryboardLayout().sl_CellWidth > 0;
  // The grid the timeline's thumbnails stand between, measured once for the
  // track's objects.
  GridSteps grid;
  bool gridMeasured = false;
  for (PlayListEntry* object : ObjectsOf(track)) {
    if (!IsObjectInView(&content, object, track, projekt)) continue;
    // The object's area in window coordinates gives its record in its own
    // picture and its place on the track.
    SampleInfoView own{};
    if (!GetViewAtLevel(&own, view, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_WINDOW, 0)) continue;
    SampleInfoView placed = own;
    // Turns window coordinates into places on the track picture: with the view at x = 100, an
    // object at window x 340 goes to x 240.
    placed.siv_Left -= view->siv_Left;
    placed.siv_Top -= view->siv_Top;
    placed.siv_Origin = SIV_ORIGIN_TRACK;
    // The object's own picture starts at its own corner, so from here on `own` gives only its size
    // and origin, and `placed` its position on the track.
    own.siv_Left = own.siv_Top = 0;
    own.siv_Origin = SIV_ORIGIN_OBJECT;
    // StoreObjectCacheSnapshot reads this index to tell whether the picture belongs to view 0.
    own.siv_ViewIndex = ViewIndexOfRecord(track, view);
    const RECT box{placed.siv_Left, placed.siv_Top, placed.siv_Left + own.siv_Width, placed.siv_Top + own.siv_Height};
    // Recorded before the test against `within`, because the list must name all objects in sight,
    // also those left untouched by a partial drawing. Otherwise the next comparison would take
    // them for new ones.
    if (inSight) inSight->push_back(DrawnObject{object, box});
    if (within) {
      RECT meet{};
      if (!::IntersectRect(&meet, &box, within)) continue;
    }
    // Each object gets its own copy of the level, as ObjectNeedsRedraw may raise it for this
    // object alone.
    int32_t objectLevel = level;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    if (ObjectNeedsRedraw(object, &own, &content, track, projekt, &objectLevel)) {
      const RECT rect{0, 0, own.siv_Width, own.siv_Height};
      if (!PrepareObjectDC(object, &rect, trackDc, &bitmap, &old, OBJECTDC_FRESH)) continue;
      HDC objectDc = static_cast<HDC>(object->ple_TempDC);
      // Measured only when an object really has to be drawn; a track whose pictures are all reused
      // does without it.
      if (!gridMeasured) {
        ComputeGridStep(trackDc, projekt, &content, 0, &grid.start, &grid.step, &grid.index);
        gridMeasured = true;
      }
      // A frame that arrives while the object paints (the paint lets the
      // reader's messages in between its cells) marks it again: the picture
      // may show a neighbouring frame in that cell, so it is kept as
      // provisional and drawn anew once the paint is over.
      object->ple_Flags &= ~PLE_PROVISIONAL;
      const int32_t result =
          DrawObject(viewDc, view, objectDc, &rect, projekt, track, object, flags, objectLevel, &grid);
      const bool markedMeanwhile = object->ple_Flags & PLE_PROVISIONAL;
      // Complete means that the drawing did not fail and nothing marked the object during it.
      // Either case stores the picture as provisional.
      StoreObjectCacheSnapshot(object, &own, &content, objectLevel, result >= 0 && !markedMeanwhile);
      PutObjectPicture(trackDc, placed, own, objectDc, cells);
      // A fast picture is provisional: drawn anew next time, never copied
      // from the cache, so it is not kept.
      ReleaseObjectDC(object, bitmap, old, keepPictures && objectLevel != kDrawFast);
      ++g_Counters.objectsRendered;
    } else {
      const RECT rect{0, 0, own.siv_Width, own.siv_Height};
      if (!PrepareObjectDC(object, &rect, trackDc, &bitmap, &old, 0)) continue;
      HDC objectDc = static_cast<HDC>(object->ple_TempDC);
      // A kept cell picture may have been changed since it was drawn (the
      // cell a drag holds is darkened, its key colour with it): its top-left
      // pixel, in the gap beside the cell, gives the key.
      COLORREF key = RGB(0xFF, 0x00, 0xFF);
      if (cells) {
        key = ::GetPixel(objectDc, 0, 0);
        // GetPixel gives CLR_INVALID when the point cannot be read. That is no usable key colour,
        // so the default key is taken again.
        if (key == CLR_INVALID) {
          TraceLog("%s(%ld) DrawAllObjectsForOneView: Failed to GetPixel from ple_TempDC\n", "Draw",
                   static_cast<long>(__LINE__));
          key = RGB(0xFF, 0x00, 0xFF);
        }
      }
      PutObjectPicture(trackDc, placed, own, objectDc, cells, key);
      ReleaseObjectDC(object, bitmap, old, false);
      object->ple_Flags &= ~PLE_NEEDS_REDRAW;
      ++g_Counters.objectsReused;
    }
  }
}

}  // namespace

void DrawAllObjectsForOneView(HDC viewDc, const SampleInfoView* view, HDC trackDc, const SampleInfoView* area,
                              ProjektInfo* projekt, SampleInfo* track, uint32_t flags, int32_t level) {
  // Without a rectangle and a list, every object in sight is put onto the track and no places are
  // recorded.
  DrawObjectsOfTrack(viewDc, view, trackDc, area, projekt, track, flags, level, nullptr, nullptr);
}

// ---------------------------------------------------------------- changed areas

namespace {

// What the picture of a track in view 0 shows as drawn last: everything
// but the objects as one signature, and the place of each object in sight.
struct DrawnTrack {
  // The handle is only compared with the track's present bitmap; this record does not own or
  // delete it. A new bitmap makes the record useless, since its contents are unknown.
  HBITMAP picture = nullptr;
  uint64_t signature = 0;
  std::vector<DrawnObject> objects;
};

// Guards g_Drawn. It is held for the look-up or the change only, not while objects are measured or
// drawn.
std::mutex g_DrawnLock;
std::unordered_map<const SampleInfo*, DrawnTrack> g_Drawn;
constexpr size_t kDrawnTracksKept = 512;  // beyond it the records start anew (they only save work)

// A running hash over the bytes of the added fields, in which their order counts. The fields go in
// as they lie in memory, so a pointer would count by its address and padding by whatever it holds;
// add plain values only.
struct Signature {
  uint64_t value = 1469598103934665603ull;
  template <typename T>
  void Add(const T& field) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
    for (size_t i = 0; i < sizeof field; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
};

// Everything besides the objects that the picture of the track shows.
uint64_t TrackSignature(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, bool drawOverlays,
                        uint32_t flags) {
  Signature s;
  // The visible span is part of the signature, so scrolling or zooming leads to a full drawing of
  // the track. Whatever else the picture comes to show besides the objects has to be added here,
  // or a partial drawing will leave it stale.
  for (int32_t field : {view->siv_Left, view->siv_Top, view->siv_Width, view->siv_Height, view->siv_Margin,
                        view->siv_StartSample, view->siv_EndSample, view->siv_TopValue, view->siv_BottomValue})
    s.Add(field);
  s.Add(projekt->pi_Type);
  s.Add(projekt->pi_DrawMode);
  s.Add(DrawModeFlags(projekt));
  s.Add(GetArrangerDisplayOptions());
  s.Add(projekt->pi_GridSwitch);
  s.Add(projekt->pi_TimeFormat);
  s.Add(projekt->pi_Periods);
  s.Add(projekt->pi_BarMeasures);
  s.Add(projekt->pi_BPM);
  s.Add(projekt->pi_FrameRate);
  // The track's position in the movie counts as well: when a track above it is added or removed,
  // its picture is drawn in full.
  int32_t ordinal = 0;
  for (SampleInfo* each : TracksOf(projekt)) {
    if (each == track) break;
    ++ordinal;
  }
  s.Add(ordinal);
  s.Add(track->si_TrackFlags);
  // The whole name buffer is hashed, including what stands behind the terminator. Leftovers there
  // can at worst cause a full drawing that was not needed.
  s.Add(track->si_TrackName);
  s.Add(drawOverlays);
  // This flag only decides how much is copied to the window, not what the picture shows. Left in,
  // it would make calls with and without it look like different pictures.
  s.Add(flags & ~DRAWVIEW_COPY_CHANGED_ONLY);
  s.Add(ordinal == 0 && CountProjectObjects(projekt) == 0);  // the empty movie's hint
  // The colours are hashed by value, so a change of skin is noticed without being announced.
  for (ArrangerColourId id : {AC_EVEN_TRACK, AC_ODD_TRACK, AC_GRID_TRACK, AC_GRID_TRACK_HIGHLIGHT, AC_GRID_TEXT,
                              AC_GRID_TEXT_HIGHLIGHT, AC_HEADER})
    s.Add(ArrangerColour(id));
  return s.value;
}

// The objects in sight as they would be placed now, and whether each needs
// to be drawn anew (as the drawing of the objects decides it).
std::vector<std::pair<DrawnObject, bool>> ObjectsInSight(ProjektInfo* projekt, SampleInfo* track,
                                                         const SampleInfoView* view, int32_t level) {
  std::vector<std::pair<DrawnObject, bool>> result;
  UpdateObjectOverlapRanges(projekt, track);
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, 0, 0);
  for (PlayListEntry* object : ObjectsOf(track)) {
    if (!IsObjectInView(&content, object, track, projekt)) continue;
    SampleInfoView own{};
    if (!GetViewAtLevel(&own, view, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_WINDOW, 0)) continue;
    const int32_t left = own.siv_Left - view->siv_Left, top = own.siv_Top - view->siv_Top;
    own.siv_Left = own.siv_Top = 0;
    own.siv_Origin = SIV_ORIGIN_OBJECT;
    own.siv_ViewIndex = ViewIndexOfRecord(track, view);
    // A copy for ObjectNeedsRedraw to raise; only the answer matters here, since the real drawing
    // asks again.
    int32_t objectLevel = level;
    const bool redraw = ObjectNeedsRedraw(object, &own, &content, track, projekt, &objectLevel);
    result.push_back({DrawnObject{object, RECT{left, top, left + own.siv_Width, top + own.siv_Height}}, redraw});
  }
  return result;
}

void Unite(RECT* box, const RECT& rect) {
  // Empty rectangles add nothing, and the first one with an area replaces an empty box. So a box
  // that starts as 0, 0, 0, 0 does not pull the track's top-left corner into the result.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  if (box->right <= box->left || box->bottom <= box->top) {
    *box = rect;
    return;
  }
  ::UnionRect(box, box, &rect);
}

// The part of the track picture (track coordinates) to draw anew: false
// when it is all of it; an empty rectangle when nothing changed.
bool FindChangedArea(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level,
                     uint64_t signature, HBITMAP picture, RECT* changed, std::vector<DrawnObject>* now) {
  *changed = RECT{0, 0, 0, 0};
  // Fast drawings and storyboard tracks leave no record behind, so there is nothing to compare
  // with and the track is drawn whole.
  if (level == kDrawFast || projekt->pi_Type != PROJEKT_MOVIE || IsTrackDrawnAsStoryboard(track, projekt)) return false;
  // The old picture can be built on only if it exists, fits the view's size and was not a fast
  // one; a forced redraw or a change of object presence also asks for the whole.
  if (!picture || !IsBitmapOfViewSize(picture, view) || view->siv_ForceRedraw || (view->siv_Flags & SIV_FAST_DRAWN) ||
      (track->si_DrawFlags & TRACKDRAW_PRESENCE_CHANGED))
    return false;
  std::unordered_map<const PlayListEntry*, RECT> before;
  {
    std::lock_guard<std::mutex> hold(g_DrawnLock);
    auto it = g_Drawn.find(track);
    // The same bitmap and the same signature are both needed: together they say that everything
    // but the objects still stands in the picture as recorded.
    if (it == g_Drawn.end() || it->second.picture != picture || it->second.signature != signature) return false;
    for (const DrawnObject& o : it->second.objects) before.emplace(o.object, o.placed);
  }
  for (const auto& [here, redraw] : ObjectsInSight(projekt, track, view, level)) {
    now->push_back(here);
    auto was = before.find(here.object);
    // An object without an earlier place has come into sight, so only its new place has to be
    // painted.
    if (was == before.end()) {
      Unite(changed, here.placed);
      continue;
    }
    // A moved or resized object needs two places: the old one, to bring back what lies behind it,
    // and the new one.
    if (!::EqualRect(&was->second, &here.placed)) {
      Unite(changed, was->second);
      Unite(changed, here.placed);
    } else if (redraw) {
      Unite(changed, here.placed);
    }
    // What is still in the map after the loop was drawn last time and is no longer in sight; those
    // places are cleared below.
    before.erase(was);
  }
  for (const auto& [object, placed] : before) Unite(changed, placed);
  // A change over most of the track is drawn as a whole.
  const int64_t area = int64_t{changed->right - changed->left} * (changed->bottom - changed->top);
  // Up to half of the view counts as partial. In a view of 800 x 60, a changed strip 400 pixels
  // wide gives 48000 <= 48000 and is drawn alone; one of 500 gives 60000 and the whole track is
  // drawn. Both sides are computed in 64 bits.
  return area * 2 <= int64_t{view->siv_Width} * view->siv_Height;
}

void RememberDrawnTrack(ProjektInfo* projekt, SampleInfo* track, int32_t level, uint64_t signature, HBITMAP picture,
                        std::vector<DrawnObject>&& inSight) {
  std::lock_guard<std::mutex> hold(g_DrawnLock);
  // The old record has to go when the new picture cannot be built on, otherwise a later drawing
  // would compare against places that are no longer in the picture.
  if (level == kDrawFast || !picture || projekt->pi_Type != PROJEKT_MOVIE || IsTrackDrawnAsStoryboard(track, projekt)) {
    g_Drawn.erase(track);
    return;
  }
  // At the limit all records are dropped at once, but only for a track that has none yet. The
  // others then get one full drawing each and are recorded again.
  if (g_Drawn.size() >= kDrawnTracksKept && !g_Drawn.count(track)) g_Drawn.clear();
  DrawnTrack& drawn = g_Drawn[track];
  drawn.picture = picture;
  drawn.signature = signature;
  drawn.objects = std::move(inSight);
}

}  // namespace

void ForgetDrawnTrack(const SampleInfo* track) {
  // Without its record FindChangedArea answers false, so the track is next drawn whole. The map is
  // keyed by the track's address.
  std::lock_guard<std::mutex> hold(g_DrawnLock);
  g_Drawn.erase(track);
}

namespace {

void CountCopy(const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // Pixels are added up for each copy, so an area copied twice counts twice, while the bounds
  // merely grow to enclose all copies.
  g_Counters.pixelsCopied += int64_t{rect.right - rect.left} * (rect.bottom - rect.top);
  Unite(&g_Counters.copiedBounds, rect);
}

}  // namespace

namespace {
bool BlitTrackCache(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level, HDC dc,
                    bool direct);

// Takes the title bands of the track's objects in view, and the whole of a
// placeholder, out of the track picture's clip region (track coordinates, as
// the objects are put there).
void ExcludeObjectTitleBands(HDC trackDc, const SampleInfoView* view, ProjektInfo* projekt, SampleInfo* track) {
  // Changes the clip region of the DC and leaves it so; the caller saves the DC before and
  // restores it after the grid is drawn.
  if (projekt->pi_Type != PROJEKT_MOVIE || IsTrackDrawnAsStoryboard(track, projekt)) return;
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, 0, 0);
  // The bands taken out of the clip at once: one region operation, not one
  // for each object against a clip that grows with every one.
  std::vector<RECT> bands;
  for (PlayListEntry* object : ObjectsOf(track)) {
    if (!IsObjectInView(&content, object, track, projekt)) continue;
    SampleInfoView own{};
    if (!GetViewAtLevel(&own, view, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_WINDOW, 0)) continue;
    const int32_t left = own.siv_Left - view->siv_Left, bottom = own.siv_Top - view->siv_Top + own.siv_Height;
    // An object no taller than the band is left in the clip, so the grid lines run over it, even
    // if it is a placeholder.
    if (own.siv_Height <= kTitleBandHeight) continue;
    // A placeholder writes its hint over the whole of its picture.
    const int32_t top = object->ple_Flags & PLE_PLACEHOLDER_END ? bottom - own.siv_Height : bottom - kTitleBandHeight;
    bands.push_back(RECT{left, top, left + own.siv_Width, bottom});
  }
  if (bands.empty()) return;
  // ExtSelectClipRgn works with a copy of the region, so this one still belongs to the function
  // and is deleted below.
  HRGN excluded = ::CreateRectsRgn(bands.data(), static_cast<int>(bands.size()));
  ::ExtSelectClipRgn(trackDc, excluded, RGN_DIFF);
  ::DeleteObject(excluded);
}
}  // namespace

// ---------------------------------------------------------------- track names

namespace {

// The name of the folder the object's media file lies in; "Midi" for MIDI.
std::string FolderNameOf(const PlayListEntry* object) {
  const SampleInfo* source = object->ple_SourceSample;
  if (source && (source->si_Kind & SF_MIDI)) return "Midi";
  const ProjektInfo* media = object->ple_SourceProjekt;
  std::string folder = media ? media->pi_DirName : "";
  // The media project's directory name comes first; only when it is empty is the folder taken from
  // the file path. A bare file name without a slash gives an empty folder.
  if (folder.empty()) {
    const std::string path = media ? media->pi_FileName : object->ple_SourceFileName;
    const size_t slash = path.find_last_of("/\\");
    folder = slash == std::string::npos ? "" : path.substr(0, slash);
  }
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  // Closing slashes are gone by now, so the last part is the folder's own name: "C:/Media/Trip/"
  // has become "C:/Media/Trip" and gives "Trip".
  const size_t slash = folder.find_last_of("/\\");
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

void UpdateAutomaticTrackName(ProjektInfo* projekt, SampleInfo* track) {
  // SI2_KEEP_NAME protects a track's name from being replaced here.
  if (!projekt || !track || (track->si_Flags2 & SI2_KEEP_NAME)) return;
  int32_t index = 0;
  bool found = false;
  for (SampleInfo* each : TracksOf(projekt)) {
    if (each == track) {
      found = true;
      break;
    }
    ++index;
  }
  // A track that is not in this project's list keeps its name and index.
  if (!found) return;
  PlayListEntry* first = FirstObject(track);
  // An empty track has no media to be named after, so its name is cleared.
  if (!first) {
    track->si_TrackName[0] = '\0';
    track->si_TrackIndex = index;
    return;
  }
  const std::string folder = FolderNameOf(first);
  // A name that already contains the folder stays, with whatever was added to it. An empty folder
  // name is found in every string, so it never wipes a name out.
  if (std::strstr(track->si_TrackName, folder.c_str())) return;
  std::memset(track->si_TrackName, 0, sizeof track->si_TrackName);
  track->si_TrackIndex = index;
  // Copies at most 20 characters and always leaves the last byte of the buffer alone; the buffer
  // was zeroed before, so the name stays terminated even when strncpy cuts it.
  std::strncpy(track->si_TrackName, folder.c_str(), std::min<size_t>(20, sizeof track->si_TrackName - 1));
}

// ---------------------------------------------------------------- complete drawing

int32_t DrawOneCompleteView(HDC viewDc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view,
                            bool drawOverlays, uint32_t flags, int32_t level) {
  // The answer is 0 when nothing was drawn into the track's picture and 1 when it was, but a
  // nested call also gives 1 without drawing.
  if (!projekt || !track || !view || view->siv_Height == 0 || view->siv_Width <= 0) return 0;
  if (g_CompleteViewDepth.load() != 0) {
    TraceLog("BAD:- DrawOneCompleteView called recursively!\n");
    return 1;
  }
  ++g_CompleteViewDepth;
  const SharedBrushScope brushes;
  const int32_t mode = projekt->pi_DrawMode;
  // The mode's settings are put back at the end, so changes made to them during the drawing do not
  // last.
  const DrawModeEntry savedEntry = mode >= 0 && mode < 4 ? ProgramSettings.DrawModes[mode] : DrawModeEntry{};
  const int32_t viewIndex = ViewIndexOfRecord(track, view);
  view->siv_ViewIndex = viewIndex;
  HDC dc = viewDc;
  const bool ownDc = !dc;
  if (ownDc) dc = GetViewDC(projekt, viewIndex);
  if (!dc) {
    TraceLog("Kein DC bekommen in DrawOneCompleteView!!!\n");
    // This early way out must count down too, or every later call would be refused as recursive.
    --g_CompleteViewDepth;
    return 0;
  }
  // Runs before the signature is computed: the name is part of it, so a new name leads to a full
  // drawing at once.
  if (viewIndex == 0 && projekt->pi_Type == PROJEKT_MOVIE && GetViewWindow(projekt))
    UpdateAutomaticTrackName(projekt, track);
  int32_t result = 0;
  // A reference into the track record, so a bitmap that PrepareTrackDC puts here becomes the
  // track's kept picture.
  auto& slot = reinterpret_cast<HBITMAP&>(track->si_TempBitmap[viewIndex]);
  // View 0 draws again only where objects changed when nothing else did.
  const uint64_t signature = viewIndex == 0 ? TrackSignature(projekt, track, view, drawOverlays, flags) : 0;
  RECT changed{};
  std::vector<DrawnObject> inSight, current;
  // Has to come before the drawing. Painting the objects clears their flags and renews their
  // snapshots, after which none of them would seem changed.
  const bool partial =
      viewIndex == 0 && FindChangedArea(projekt, track, view, level, signature, slot, &changed, &current);
  HGDIOBJ old = nullptr;
  const bool prepared = PrepareTrackDC(projekt, track, view, level, dc, &slot, &old, TRACKDC_FRESH, 0);
  if (prepared) {
    const ThumbnailMeasureScope paint;  // the objects and the grid share one measure
    HDC trackDc = static_cast<HDC>(track->si_TempDC);
    SampleInfoView whole{}, area{};
    GetViewAtLevel(&whole, view, nullptr, track, projekt, SIV_LEVEL_TRACK, SIV_ORIGIN_TRACK, 0);
    GetViewAtLevel(&area, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_TRACK, 0);
    result = 1;
    // Nothing is painted in this case, so the list just computed is passed on as the record; an
    // empty one would make all objects look new next time.
    if (partial && ::IsRectEmpty(&changed)) inSight = std::move(current);  // as drawn before
    if (!partial || !::IsRectEmpty(&changed)) {
      // Limits the painting to the changed rectangle. The background erases only there, and the
      // objects that meet the rectangle are put back over it.
      if (partial) ::IntersectClipRect(trackDc, changed.left, changed.top, changed.right, changed.bottom);
      DrawTrackBackground(trackDc, projekt, track, &whole, RGB(0, 0, 0));
      if (projekt->pi_Type == PROJEKT_MOVIE) {
        DrawObjectsOfTrack(dc, view, trackDc, &area, projekt, track, flags, level, partial ? &changed : nullptr,
                           viewIndex == 0 ? &inSight : nullptr);
        // Follows the objects, whose pictures are copied over the track and would cover
        // transitions drawn earlier.
        DrawTransitionsOfTrack(trackDc, view, &area, projekt, track);
        DrawEmptyMovieHint(trackDc, projekt, track, &area);
      }
      if (projekt->pi_GridSwitch) {
        // The grid lines run through the objects but not through their title
        // bands or a placeholder's hint: the texts stay whole.
        const int saved = ::SaveDC(trackDc);
        ExcludeObjectTitleBands(trackDc, view, projekt, track);
        DrawGrid(trackDc, projekt, &area, drawOverlays, flags, static_cast<COLORREF>(-1));
        ::RestoreDC(trackDc, saved);
      }
      // Takes the limit off again, so that the DC goes back without a clip region.
      if (partial) ::SelectClipRgn(trackDc, nullptr);
    }
    ReleaseTrackDC(track, view, slot, old, true);
  }
  if (viewIndex == 0)
    RememberDrawnTrack(projekt, track, level, signature, prepared && ViewServiceSlot().Get().deleteBitmap ? slot : nullptr,
                       std::move(inSight));
  // The markers go where the tracks now place them: the row above the ruler
  // loses what an older scale or span drew there.
  if (drawOverlays) DrawMarkerAreaOnView(dc, projekt, view, level, 0);
  MarkViewDrawn(view, level);
  // A fast drawing leaves the redraw mark standing, so that the later slow pass still finds work
  // to do.
  if (level != kDrawFast) track->si_DrawFlags &= ~TRACKDRAW_REDRAW;
  // Only valid when the window already shows the last picture. Callers that cannot count on this
  // leave the flag out and get the whole picture copied, even if only a part was painted.
  if (prepared && partial && (flags & DRAWVIEW_COPY_CHANGED_ONLY)) {
    // The window shows the rest of the picture already; a cursor line it
    // shows outside the changed area stays known, to be put back later.
    if (!::IsRectEmpty(&changed)) {
      // The rectangle is in track coordinates; the window needs the view's position added, and the
      // copy below subtracts it again for the source.
      RECT onView = changed;
      ::OffsetRect(&onView, view->siv_Left, view->siv_Top);
      RECT clipped{};
      if (IntersectWithClipBox(dc, &onView, &clipped)) {
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ before = ::SelectObject(source, slot);
        ::BitBlt(dc, clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top, source,
                 clipped.left - view->siv_Left, clipped.top - view->siv_Top, SRCCOPY);
        ::SelectObject(source, before);
        ::DeleteDC(source);
        CountCopy(clipped);
        // A line the copy went over is gone with it.
        const int32_t line = track->si_CursorX[viewIndex] - 1;
        if (line >= clipped.left && line < clipped.right) track->si_CursorX[viewIndex] = 0;
      }
    }
  } else if (prepared) {
    // The picture was just drawn: view 0 copies it straight, the others
    // through a private copy.
    if (viewIndex != 0 || !BlitTrackCache(projekt, track, view, level, dc, true))
      BlitTrackCacheCopyToView(projekt, track, view, level, dc);
    RECT shown{};
    if (IsViewRectInClipBox(dc, view, &shown)) CountCopy(shown);
    RedrawTrackHeader(dc, projekt, track, view, true);
    track->si_CursorX[viewIndex] = 0;  // the picture holds no cursor line
  }
  // A track frees its pictures through the views' attachment; without it
  // the picture is not kept.
  if (prepared && FindAttachmentKind<SampleInfo>(kTrackPicturesAttachment) < 0) {
    DeleteBitmap(slot);
    // The slot must not keep the handle of a deleted bitmap, as the next drawing starts from what
    // it finds here.
    slot = nullptr;
  }
  if (ownDc && !ReleaseViewDC(projekt, dc))
    TraceLog("%s(%ld) DrawOneCompleteView: Failed to release arranger DC\n", "Draw", static_cast<long>(__LINE__));
  if (mode >= 0 && mode < 4) ProgramSettings.DrawModes[mode] = savedEntry;
  ++g_Counters.completeViews;
  --g_CompleteViewDepth;
  return result;
}

namespace {

bool BlitTrackCache(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level, HDC dc,
                    bool direct) {
  if (!projekt || !track || !view || !dc) return false;
  RECT clipped{};
  // A view outside the clip region has nothing to show and counts as done; false would make the
  // caller draw the track for nothing.
  if (!IsViewRectInClipBox(dc, view, &clipped)) return true;
  HBITMAP copy = nullptr;
  const int32_t index = ViewIndexOfRecord(track, view);
  // Direct use selects the track's own bitmap. Otherwise the slot is a local one, filled with a
  // private copy for this call.
  HBITMAP* slot = direct ? reinterpret_cast<HBITMAP*>(&track->si_TempBitmap[index]) : &copy;
  HGDIOBJ old = nullptr;
  // Unlike BlitTrackCacheCopyToView this asks for the check of the drawn state, so a picture that
  // does not fit the view or level is refused and the caller draws instead.
  if (!PrepareTrackDC(projekt, track, view, level, dc, slot, &old, direct ? TRACKDC_DIRECT : TRACKDC_COPY,
                      TRACKDC_CHECK_DRAWN))
    return false;
  ::BitBlt(dc, clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top,
           static_cast<HDC>(track->si_TempDC), clipped.left - view->siv_Left, clipped.top - view->siv_Top, SRCCOPY);
  ReleaseTrackDC(track, view, *slot, old, direct);
  return true;
}

}  // namespace

bool BlitTrackCacheToView(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level, HDC dc) {
  return BlitTrackCache(projekt, track, view, level, dc, true);
}

bool BlitTrackCacheCopyToView(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level,
                              HDC dc) {
  // The picture was just drawn: a copy through a private bitmap, as the
  // check of the drawn state would refuse nothing here.
  if (!projekt || !track || !view || !dc) return false;
  RECT clipped{};
  // The same rule as in BlitTrackCache: outside the clip region counts as success.
  if (!IsViewRectInClipBox(dc, view, &clipped)) return true;
  HBITMAP copy = nullptr;
  HGDIOBJ old = nullptr;
  if (!PrepareTrackDC(projekt, track, view, level, dc, &copy, &old, TRACKDC_COPY, 0)) return false;
  ::BitBlt(dc, clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top,
           static_cast<HDC>(track->si_TempDC), clipped.left - view->siv_Left, clipped.top - view->siv_Top, SRCCOPY);
  ReleaseTrackDC(track, view, copy, old, false);
  return true;
}

bool RedrawTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack,
                     int32_t level) {
  if (!projekt || !track || !view) return false;
  const int32_t index = ViewIndexOfRecord(track, view);
  // Turns flags on visible objects into a flag on the track, which the next line reads. It has to
  // run first, or a changed object would be shown from the old picture.
  InvalidateTrackIfVisibleObjectsFlagged(projekt, track, view, PLE_NEEDS_REDRAW | PLE_PROVISIONAL, index);
  // A fast pass ignores the redraw mark and tries the existing picture first; being quick matters
  // more there, and the mark stays for the slow pass.
  const bool flagged = (track->si_DrawFlags & TRACKDRAW_REDRAW) && level != kDrawFast;
  // View 0 tries its own bitmap and then a private copy, the other views only the copy. If all
  // fail, the track is drawn.
  bool blitted = !flagged && (BlitTrackCache(projekt, track, view, level, dc, index == 0) ||
                              (index == 0 && BlitTrackCache(projekt, track, view, level, dc, false)));
  if (!blitted)
    DrawOneCompleteView(dc, projekt, track, view, firstTrack, 0, level);
  else if (firstTrack)
    DrawMarkerAreaOnView(dc, projekt, view, level, 0);
  if (blitted) {
    // The picture holds the strip's ground only: the header goes over it.
    RedrawTrackHeader(dc, projekt, track, view, true);
    track->si_CursorX[index] = 0;
  }
  // Comes last, because both ways above cover the old cursor line with the track's picture.
  DrawCursorInTrack(projekt, track, index, projekt->pi_RangeInfo.ri_Left, -1, dc);
  return true;
}

bool RedrawViewTracksAtLevel(ProjektInfo* projekt, int32_t viewNumber, int32_t level) {
  if (!projekt || projekt->pi_SampleInfos <= 0 || viewNumber < 0 || viewNumber >= ViewCount(projekt)) return false;
  HDC dc = GetViewDC(projekt, viewNumber);
  // Without a DC nothing can be shown, but the project and the view number were valid, so the
  // answer is still true.
  if (!dc) return true;
  bool spanChanged = false;
  SampleInfo* firstTrack = nullptr;
  ForVisibleTracks(projekt, viewNumber, [&](SampleInfo* track, bool first) {
    const SampleInfoView& record = track->si_View[viewNumber];
    // Compared before RedrawTrackView, whose drawing calls MarkViewDrawn on the same record.
    spanChanged = spanChanged || record.siv_StartSample != record.siv_DrawnStartSample ||
                  record.siv_EndSample != record.siv_DrawnEndSample;
    if (first) firstTrack = track;
    RedrawTrackView(dc, projekt, track, &track->si_View[viewNumber], first, level);
  });
  if (spanChanged && firstTrack)
    DrawGadget(dc, projekt, firstTrack, &firstTrack->si_View[viewNumber], viewNumber + kViewsPerProjekt, false);
  ReleaseViewDC(projekt, dc);
  return true;
}

void RedrawAllViewsAtLevel(ProjektInfo* projekt, int32_t level) {
  if (!projekt) return;
  for (int32_t view = 0; view < ViewCount(projekt); ++view) RedrawViewTracksAtLevel(projekt, view, level);
  UpdateProjektInfoText(projekt);
}

void RedrawVisibleTracks(ProjektInfo* projekt) {
  if (!projekt) return;
  // All views are marked before any is drawn. Drawing clears the flags of the objects and the
  // track, so with a single loop the drawing of view 0 would hide the change from the views after
  // it.
  for (int32_t view = 0; view < ViewCount(projekt); ++view)
    ForVisibleTracks(projekt, view, [&](SampleInfo* track, bool) { InvalidateTrackIfObjectsChanged(track, view); });
  for (int32_t view = 0; view < ViewCount(projekt); ++view) {
    HDC dc = GetViewDC(projekt, view);
    if (!dc) continue;
    ForVisibleTracks(projekt, view, [&](SampleInfo* track, bool first) {
      SampleInfoView& record = track->si_View[view];
      // Tracks without the mark are left as the window shows them.
      if (!(record.siv_Flags & SIV_CHANGED)) return;
      // The window still shows the last picture here, so copying just the changed part is enough.
      DrawOneCompleteView(dc, projekt, track, &record, first, DRAWVIEW_COPY_CHANGED_ONLY, kDrawNormal);
      DrawCursorInTrack(projekt, track, view, projekt->pi_RangeInfo.ri_Left, -1, dc);
    });
    ReleaseViewDC(projekt, dc);
  }
}

void DrawAllViewsFastThenSlow(ProjektInfo* projekt) {
  HWND window = GetViewWindow(projekt);
  if (!window) return;
  ::KillTimer(window, kSlowDrawTimerId);
  // The timer was stopped first, so when calls follow each other quickly, as in scrolling, each
  // one starts the delay anew and the slow drawing waits for the last.
  RedrawAllViewsAtLevel(projekt, kDrawFast);
  if (::SetTimer(window, kSlowDrawTimerId, kSlowDrawDelayMs, nullptr) != kSlowDrawTimerId) {
    TraceLog("%s(%ld) DrawAllViewsFastThenSlow:  WARNING unable to set timer IDT_SLOW_DRAW -> we have to draw slowly "
             "here\n",
             "Draw", static_cast<long>(__LINE__));
    // Without a timer no slow pass would follow and the fast pictures would stay, so the complete
    // drawing is done right away.
    RedrawChangedTrackViews(projekt, true, kDrawComplete);
  }
}

void OnSlowDrawTimer(ProjektInfo* projekt) {
  // A window timer fires again and again until it is stopped; the slow drawing is wanted once.
  if (HWND window = GetViewWindow(projekt)) ::KillTimer(window, kSlowDrawTimerId);
  RedrawChangedTrackViews(projekt, true, kDrawComplete);
}
