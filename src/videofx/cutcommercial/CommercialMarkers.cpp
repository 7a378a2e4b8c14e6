/*
 * Keeps the commercial markers of a movie in step with those of the media projects behind its
 * objects. The media markers are the lasting data; the movie's copies are deleted and made anew
 * from them, and each copy carries a position that leads back to its media marker. Moving or
 * deleting starts at the movie's active copy, follows that position to the media marker, changes
 * it there and saves the media's description file. Rebuilding does nothing while a commercial copy
 * is the active cursor, so the functions that need it clear the cursor first.
 */
#include "videofx/cutcommercial/CommercialMarkers.h"

#include <algorithm>
#include <cstdint>

#include "model/edit/BlockOperations.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "project/avd/ProjektDescription.h"
#include "records/Ranges.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

// Valid as long as the node is the first thing in the entry. A null node stays null, which is what
// ends the marker loops.
MarkerListEntry* MarkerOfNode(MinNode* node) { return reinterpret_cast<MarkerListEntry*>(node); }
MarkerListEntry* FirstMarker(ProjektInfo* project) {
  return project ? MarkerOfNode(FirstNode(&project->pi_CursorList)) : nullptr;
}
MarkerListEntry* NextMarker(MarkerListEntry* marker) {
  return marker ? MarkerOfNode(NextNode(&marker->mle_MinNode)) : nullptr;
}

// Callers divide by this factor, so a stored 0 is read as normal speed.
float TempoFactorOf(PlayListEntry* object, ProjektInfo* movie) {
  const float factor = GetPlayListEntryTempoFactor(object, 0, movie);
  return factor == 0 ? 1.0f : factor;
}

bool IsMovieInOwnView(ProjektInfo* movie) { return IsProjektOpenInView(movie); }

MarkerListEntry* ActiveCommercialMarker(ProjektInfo* movie) {
  MarkerListEntry* active = movie ? movie->pi_ActiveCursor : nullptr;
  return IsCommercialMarker(active) ? active : nullptr;
}

// The media marker of the type at the source position, null when none.
MarkerListEntry* MediaMarkerAt(ProjektInfo* media, int32_t type, int32_t sourcePosition) {
  // The position has to match to the sample; there is no tolerance, so a reference that is off by
  // one finds nothing.
  for (MarkerListEntry* m = FirstMarker(media); m; m = NextMarker(m))
    if (m->mle_Type == type && m->mle_StartSample == sourcePosition) return m;
  return nullptr;
}

}  // namespace

MarkerListEntry* AddCommercialMarker(ProjektInfo* project, int32_t position, bool isStart, int32_t sourcePosition) {
  if (!project) return nullptr;
  MarkerListEntry* active = project->pi_ActiveCursor;
  CursorPosition where{position, ""};
  MarkerListEntry* marker = NewCursorEntry(project, isStart ? MARKER_COMM_START : MARKER_COMM_END, &where, nullptr);
  project->pi_ActiveCursor = active;
  // The pointer field holds a plain number here, not an address, and must not be dereferenced;
  // CommercialSourceRef reads it back. A position of 0 looks the same as no reference.
  if (marker && IsProjektOpenInView(project))
    marker->mle_SourceRef = reinterpret_cast<void*>(static_cast<intptr_t>(sourcePosition < 0 ? position : sourcePosition));
  return marker;
}

MarkerListEntry* AddCommMidMarker(ProjektInfo* project, int32_t position) {
  if (!project) return nullptr;
  MarkerListEntry* active = project->pi_ActiveCursor;
  CursorPosition where{position, ""};
  MarkerListEntry* marker = NewCursorEntry(project, MARKER_COMM_MID, &where, nullptr);
  project->pi_ActiveCursor = active;
  return marker;
}

bool IsCommercialMarker(const MarkerListEntry* marker) {
  return marker && (marker->mle_Type == MARKER_COMM_START || marker->mle_Type == MARKER_COMM_END);
}

bool HasCommercialMarkers(ProjektInfo* project) {
  for (MarkerListEntry* m = FirstMarker(project); m; m = NextMarker(m))
    if (IsCommercialMarker(m)) return true;
  return false;
}

void DeleteCommercialMarkers(ProjektInfo* project, bool alsoMid) {
  for (MarkerListEntry* m = FirstMarker(project); m;) {
    // Fetched before the deletion, since the entry's links are gone afterwards.
    MarkerListEntry* next = NextMarker(m);
    if (IsCommercialMarker(m) || (alsoMid && m->mle_Type == MARKER_COMM_MID)) DeleteCursorEntry(project, m);
    m = next;
  }
}

// The search runs forward from a start and backward from an end. With a start at 100, an end at
// 200 and a start at 300, the end at 200 pairs with 100. Other marker types have no partner and
// give null.
MarkerListEntry* FindCommercialPartner(ProjektInfo* project, MarkerListEntry* marker) {
  if (!project || !marker) return nullptr;
  if (marker->mle_Type == MARKER_COMM_START)
    return FindNeighbourCursorEntry(project, marker->mle_StartSample, 1, MARKER_COMM_END, -1);
  if (marker->mle_Type == MARKER_COMM_END)
    return FindNeighbourCursorEntry(project, marker->mle_StartSample, -1, MARKER_COMM_START, -1);
  return nullptr;
}

int32_t CommercialSourceRef(const MarkerListEntry* marker) {
  return marker ? static_cast<int32_t>(reinterpret_cast<intptr_t>(marker->mle_SourceRef)) : 0;
}

void CopyCommercialMarkersToArrangement(ProjektInfo* movie, PlayListEntry* object, bool all) {
  if (!movie || !object) return;
  // Without `all`, markers show for selected objects alone.
  if (!all && !(object->ple_Flags & PLE_SELECTED)) return;
  ProjektInfo* media = object->ple_SourceProjekt;
  if (!media) return;
  const float factor = TempoFactorOf(object, movie);
  bool madeOne = false;
  int32_t last = 0;
  for (MarkerListEntry* m = FirstMarker(media); m; m = NextMarker(m)) {
    if (!IsCommercialMarker(m)) continue;
    // The tempo factor is divided out before the comparison with the object's source range: at
    // factor 2, a marker at 88200 is tested and shown as 44100. MoveCommercialMarker multiplies by
    // the same factor on the way back.
    const int32_t p = static_cast<int32_t>(m->mle_StartSample / factor);
    if (p < object->ple_StartSample || p > object->ple_EndSample) continue;
    const int32_t at =
        static_cast<int32_t>(views::SnapPositionInActiveView(movie, SourceToArrangementPos(object, p), 0, 6));
    if (madeOne && at == last) continue;  // two media markers on one movie position show as one
    // The remembered position is converted from the marker's own sample, without tempo or
    // snapping, so that ArrangementToSourcePos can lead back to that sample. The shown position
    // `at` has lost this exactness.
    AddCommercialMarker(movie, at, m->mle_Type == MARKER_COMM_START,
                        SourceToArrangementPos(object, m->mle_StartSample));
    madeOne = true;
    last = at;
  }
}

void RebuildArrangementCommercialMarkers(ProjektInfo* movie, bool all) {
  // The deletion below would otherwise remove the very marker that pi_ActiveCursor points to, for
  // example in the middle of a drag.
  if (!movie || ActiveCommercialMarker(movie)) return;
  DeleteCommercialMarkers(movie, false);
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) CopyCommercialMarkersToArrangement(movie, object, all);
}

void MoveCommercialMarker(ProjektInfo* movie) {
  MarkerListEntry* marker = ActiveCommercialMarker(movie);
  if (!marker || !IsMovieInOwnView(movie)) return;
  PlayListEntry* object = GetFirstSelectedObject(movie, nullptr);
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media) return;
  // Both ends of the object are allowed positions, so a marker dragged past the end stops exactly
  // on it.
  const int32_t at = std::clamp(marker->mle_StartSample, object->ple_StartZeit, object->ple_EndZeit);
  if (at != marker->mle_StartSample) {
    marker->mle_StartSample = at;
    // The marker list is kept in order of position, and a changed position needs the entry sorted
    // in again.
    ResortCursorEntry(movie, marker);
  }
  const float factor = TempoFactorOf(object, movie);
  // Looked up through the old reference, so this has to come before the reference is overwritten
  // below.
  MarkerListEntry* behind = MediaMarkerAt(media, marker->mle_Type, ArrangementToSourcePos(object, CommercialSourceRef(marker)));
  if (behind) {
    behind->mle_StartSample = static_cast<int32_t>(ArrangementToSourcePos(object, at) * factor);
    ResortCursorEntry(media, behind);
  }
  marker->mle_SourceRef = reinterpret_cast<void*>(static_cast<intptr_t>(at));
  SaveVideoDescriptionFile(media);
}

void DeleteAdMarker(ProjektInfo* movie) {
  MarkerListEntry* marker = ActiveCommercialMarker(movie);
  if (!marker) return;
  PlayListEntry* object = GetFirstSelectedObject(movie, nullptr);
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (media) {
    MarkerListEntry* behind =
        MediaMarkerAt(media, marker->mle_Type, ArrangementToSourcePos(object, CommercialSourceRef(marker)));
    // Found before either marker is deleted, as the search starts from the position of `behind`.
    // If one of the two is missing, the media stays as it is. FindCommercialPartner accepts a null
    // marker.
    MarkerListEntry* partner = FindCommercialPartner(media, behind);
    if (behind && partner) {
      DeleteCursorEntry(media, partner);
      DeleteCursorEntry(media, behind);
      SaveVideoDescriptionFile(media);
    }
  }
  // RebuildArrangementCommercialMarkers returns at once while a commercial marker is active, so
  // the deleted pair would stay visible without this.
  movie->pi_ActiveCursor = nullptr;
  RebuildArrangementCommercialMarkers(movie, false);
  views::DrawMarkerInAllViews(movie);
}

void GoToCommercialMarker(ProjektInfo* movie, bool previous) {
  if (!movie || !IsMovieInOwnView(movie)) return;
  // Every object's markers, shown for the moment.
  MarkerListEntry* active = movie->pi_ActiveCursor;
  // Cleared so that the project does not point at a copy that the next line deletes.
  movie->pi_ActiveCursor = nullptr;
  DeleteCommercialMarkers(movie, false);
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) CopyCommercialMarkersToArrangement(movie, object, true);
  // The active view's centre; the view moves by its distance to the marker.
  int32_t left = 0, centre = GetStartMarkerPos(movie);
  if (SampleInfo* first = FirstTrack(movie)) {
    // A negative active view falls back to the first, and the remainder keeps the index inside the
    // array.
    const SampleInfoView& view = first->si_View[movie->pi_ActiveView < 0 ? 0 : movie->pi_ActiveView % kViewsPerProjekt];
    left = view.siv_StartSample;
    centre = view.siv_StartSample + (view.siv_EndSample - view.siv_StartSample) / 2;
  }
  const int32_t to = FindNeighbourCursorPos(movie, centre, previous ? -1 : 1, MARKER_COMM_START, MARKER_COMM_END);
  // With a view from 1000 to 3000 the centre is 2000; a marker at 5000 scrolls the left edge to
  // 4000 and so lands in the centre. A negative result means no marker in that direction, and the
  // view stays.
  if (to >= 0) views::ScrollActiveView(movie, left + to - centre);
  if (IsCommercialMarker(active)) active = nullptr;  // the copies were made anew
  movie->pi_ActiveCursor = active;
  // Takes the display back to the markers of the selected objects.
  RebuildArrangementCommercialMarkers(movie, false);
  views::DrawMarkerInAllViews(movie);
}
