#include "arranger/view/ViewInstall.h"

#include "arranger/view/MovieServices.h"

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "core/events/ProjectChanged.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

#include <algorithm>
#include <map>

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawSurfaces.h"
#include "model/records/Lookups.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/BigCursorServices.h"
#include "video/paint/ObjectPaintServices.h"
#include "arranger/input/ViewInput.h"

namespace {

// The big drag cursor draws into the movie's view DC over the track
// pictures the drawing keeps.
struct TrackDCHold {
  HDC viewDC;
  HBITMAP bitmap;
  HGDIOBJ old;
};
std::map<SampleInfo*, TrackDCHold>& TrackDCs() {
  static std::map<SampleInfo*, TrackDCHold> holds;
  return holds;
}
// The view DCs handed out, to tell which movie a DC draws for.
std::map<HDC, ProjektInfo*>& ViewDCs() {
  static std::map<HDC, ProjektInfo*> dcs;
  return dcs;
}

HDC CursorViewDC(ProjektInfo* projekt, int view) {
  HDC dc = GetViewDC(projekt, view);
  if (dc) ViewDCs()[dc] = projekt;
  return dc;
}

void CursorReleaseViewDC(ProjektInfo* projekt, int, HDC dc) {
  ViewDCs().erase(dc);
  ReleaseViewDC(projekt, dc);
}

ProjektInfo* CursorProjektOfDC(HDC dc) {
  auto it = ViewDCs().find(dc);
  return it == ViewDCs().end() ? nullptr : it->second;
}

bool CursorTrackDC(ProjektInfo* projekt, SampleInfo* track, int view, int mode) {
  if (!projekt || !track || view < 0 || view >= kViewsPerProjekt || TrackDCs().count(track)) return false;
  HDC dc = GetViewDC(projekt, view);
  if (!dc) return false;
  TrackDCHold hold{dc, nullptr, nullptr};
  auto* slot = reinterpret_cast<HBITMAP*>(&track->si_TempBitmap[view]);
  SampleInfoView* record = &track->si_View[view];
  bool ready = PrepareTrackDC(projekt, track, record, 0, dc, slot, &hold.old, mode, 0);
  if (!ready && !track->si_TempDC) {
    // No picture of the track kept yet: a complete drawing makes it.
    DrawOneCompleteView(dc, projekt, track, record, false, 0, 0);
    ready = PrepareTrackDC(projekt, track, record, 0, dc, slot, &hold.old, mode, 0);
  }
  if (!ready) {
    ReleaseViewDC(projekt, dc);
    return false;
  }
  hold.bitmap = *slot;
  TrackDCs()[track] = hold;
  return true;
}

void CursorReleaseTrackDC(ProjektInfo* projekt, SampleInfo* track, int view) {
  auto it = TrackDCs().find(track);
  if (it == TrackDCs().end()) return;
  const TrackDCHold hold = it->second;
  TrackDCs().erase(it);
  ReleaseTrackDC(track, &track->si_View[view], hold.bitmap, hold.old, true);
  ReleaseViewDC(projekt, hold.viewDC);
}

}  // namespace

void InstallArrangerViewServices() {
  ViewServiceSlot().Update([](ViewServices& views) {
    views.viewModeFlags = GetDrawModeEntry;
    views.setContextTrack = SetContextTrackIndex;
  });
  static events::Subscription windows;
  windows = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::Windows) UpdateProjektWindows(change.project);
  });
  BigCursorServices cursor = GetBigCursorServices();
  cursor.findProjektByDC = CursorProjektOfDC;
  cursor.getViewDC = CursorViewDC;
  cursor.releaseViewDC = CursorReleaseViewDC;
  cursor.isLoadedProjekt = [](ProjektInfo* projekt) { return IsLoadedProjekt(projekt); };
  cursor.getTrackDC = CursorTrackDC;
  cursor.releaseTrackDC = CursorReleaseTrackDC;
  cursor.isStoryboardMode = [](ProjektInfo* projekt) { return projekt && IsStoryboardMode(projekt->pi_DrawMode); };
  SetBigCursorServices(cursor);
  // A long video painting stops for input that changes what the user sees.
  ObjectPaintServiceSlot().Update([](ObjectPaintServices& paint) { paint.isPaintAbortMessage = ShouldInterruptDrawing; });
}
