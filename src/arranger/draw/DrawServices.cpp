#include "arranger/draw/DrawServices.h"

#include <algorithm>
#include <unordered_set>

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/EditFeedback.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/PlaybackCursor.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/geometry/ViewGeometry.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlayPosition.h"
#include "core/events/ProjectChanged.h"
#include "core/events/SelectionChanged.h"
#include "core/events/UiMailbox.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "records/Projekt.h"
#include "video/paint/ObjectPaintServices.h"

int32_t ActiveViewGridLines(ProjektInfo* projekt, int32_t* xs, int32_t max) {
  SampleInfoView* view = projekt ? GetActiveZoomView(projekt) : nullptr;
  if (!view || !xs || max <= 0) return 0;
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, nullptr, projekt, SIV_LEVEL_CONTENT, 0, 0);
  double start = 0, step = 0;
  int32_t index = 0;
  ComputeGridStep(nullptr, projekt, &content, 0, &start, &step, &index);
  int32_t count = 0;
  for (double p = start; p < content.siv_EndSample && step > 0 && count < max; p += step)
    xs[count++] = ViewSampleToX(&content, static_cast<int32_t>(p + 0.5));
  return count;
}

namespace {

std::unordered_set<ProjektInfo*> g_RedrawsAfterDrawing;

// A frame handed over while the views draw (between the cells of a clip) is
// drawn once the drawing is over: the views do not draw inside their own
// drawing. One redraw waits for each movie however many frames came.
void RedrawVisibleTracksWhenDrawn(ProjektInfo* projekt) {
  if (!IsCompleteViewDrawing()) {
    RedrawVisibleTracks(projekt);
    return;
  }
  if (!g_RedrawsAfterDrawing.insert(projekt).second) return;
  const bool posted = PostToUiThread([projekt] {
    g_RedrawsAfterDrawing.erase(projekt);
    if (IsLoadedProjekt(projekt)) RedrawVisibleTracksWhenDrawn(projekt);
  });
  if (!posted) g_RedrawsAfterDrawing.erase(projekt);
}

}  // namespace

void InstallArrangerDrawServices() {
  // The views follow playback and show its cursor.
  // The views draw a project's changes: themselves, the markers, the edit
  // cursor, the caption and the tracks in sight whose objects changed.
  static events::Subscription changes;
  changes = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    ProjektInfo* projekt = change.project;
    switch (change.what) {
      case ProjectChange::Views: RedrawProjektViews(projekt, change.detail); break;
      case ProjectChange::Markers:
        DrawMarkerInAllViews(projekt, nullptr, -1, 1, 0);
        // The START marker is the position: an edit that moved it with the
        // markers (the size recomputed after a delete) takes its line along.
        // While the movie plays the line shows the play position instead.
        if (projekt && !playback::IsPlaying(projekt)) DrawCursorInAllViews(projekt, projekt->pi_RangeInfo.ri_Left, -1);
        break;
      case ProjectChange::EditCursor: DrawCursorInAllViews(projekt, change.to, change.from); break;
      case ProjectChange::InfoText: UpdateProjektInfoText(projekt); break;
      // Posted from a frame reader's thread, it may come after the project went.
      case ProjectChange::VisibleTracks:
        if (IsLoadedProjekt(projekt)) RedrawVisibleTracksWhenDrawn(projekt);
        break;
      default: break;
    }
  });
  // The objects whose choice changed are drawn with it.
  static events::Subscription selections;
  selections =
      events::OnSelectionChanged().Subscribe([](const SelectionChanged& change) { RedrawChangedSelections(change.project); });
  static events::Subscription cursor;
  cursor = events::OnPlayPosition().Subscribe(
      [](const PlayPosition& moved) { DrawPlaybackCursor(moved.project, moved.drawn, moved.position); });
  PlaybackOutputServiceSlot().Update([](PlaybackOutputServices& playback) {
    playback.moveRangeInfo = MoveRangeInfo;
  });
  ViewServiceSlot().Update([](ViewServices& views) {
    views.updateObjectOverlapRanges = UpdateObjectOverlapRanges;
    views.deleteBitmap = [](void* bitmap) { DeleteBitmap(static_cast<HBITMAP>(bitmap)); };
    views.rulerTickSteps = [](ProjektInfo* projekt, double* main, double* sub) {
      SampleInfoView* view = projekt ? GetActiveZoomView(projekt) : nullptr;
      if (!view) return false;
      SampleInfoView content{};
      GetViewAtLevel(&content, view, nullptr, nullptr, projekt, SIV_LEVEL_CONTENT, 0, 0);
      const GridSteps steps = ComputeGridSubSteps(nullptr, projekt, &content, 0);
      if (main) *main = steps.step;
      if (sub) *sub = steps.midStep;
      return steps.step > 0;
    };
  });

  // The pictures the views keep in objects and tracks go with them, and a
  // deleted movie's zoom gadgets are forgotten.
  AttachmentKind<PlayListEntry> objectPictures;
  objectPictures.name = kObjectPicturesAttachment;
  objectPictures.free = [](PlayListEntry* object) {
    FreeObjectDisplayCache(object->ple_DisplayCache);
    HDC dc = static_cast<HDC>(object->ple_TempDC);
    if (dc) DeleteDCObject(&dc);
    object->ple_DisplayCache = nullptr;
    object->ple_TempDC = nullptr;
  };
  RegisterAttachmentKind(objectPictures);
  AttachmentKind<SampleInfo> trackPictures;
  trackPictures.name = kTrackPicturesAttachment;
  trackPictures.free = [](SampleInfo* track) {
    ForgetDrawnTrack(track);
    HDC dc = static_cast<HDC>(track->si_TempDC);
    if (dc) DeleteDCObject(&dc);
    track->si_TempDC = nullptr;
    for (auto& bitmap : track->si_TempBitmap) {
      if (bitmap) DeleteBitmap(static_cast<HBITMAP>(bitmap));
      bitmap = nullptr;
    }
  };
  RegisterAttachmentKind(trackPictures);
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"zoom gadgets", nullptr, nullptr, ReleaseZoomGadgets});

  ObjectPaintServiceSlot().Update([](ObjectPaintServices& paint) {
    paint.getViewAtLevel = [](RECT* out, const SampleInfoView* view, PlayListEntry* object, ProjektInfo* arrangement,
                              ProjektInfo*, int32_t level) {
      if (!out || !view) return false;
      if (view->siv_Level >= level) {
        *out = ViewRect(view);
        return true;
      }
      SampleInfo* track = GetTrackOfObject(arrangement, object);
      SampleInfoView derived{};
      if (!track || !GetViewAtLevel(&derived, view, object, track, arrangement, level, 0, 0)) return false;
      *out = ViewRect(&derived);
      return true;
    };
  });

  ObjectEditServiceSlot().Update([](ObjectEditServices& edits) {
    // The drag styles are the feedback kinds.
    edits.drawObjectDragOutline = [](ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t style,
                                     int32_t preview, int32_t offscreen) {
      ShowObjectEditInfo(projekt, track, object, style, preview != 0, offscreen != 0);
    };
  });
}
