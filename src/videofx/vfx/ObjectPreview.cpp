/*
 * Plays the surroundings of one effect object once, with the objects it mixes marked for the
 * engine. Starting saves the movie's start and end markers, moves them around the object, sets the
 * marks and starts playback. A playback event then leads to StopObjectPreview, which undoes all
 * this. One static state holds the running preview, so there is one at a time for the whole
 * program. Marks and track flags have to be set before playback starts.
 */
#include "videofx/vfx/ObjectPreview.h"

#include <algorithm>

#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlaybackEvent.h"
#include "model/edit/TrackPreview.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/engine/VideoEngine.h"

namespace vfx {

namespace {

constexpr uint32_t kMarkerMoveFlags = 20;

// A movie that is not null means that a preview runs; start and end are the marker positions to
// put back.
struct ObjectPreviewState {
  ProjektInfo* movie = nullptr;
  int32_t start = -1;
  int32_t end = -1;
  events::Subscription finished;
};
ObjectPreviewState& State() {
  static ObjectPreviewState state;
  return state;
}

void MoveMarker(ProjektInfo* movie, int32_t type, int32_t position) {
  if (MarkerListEntry* marker = FindCursorEntry(movie, type, nullptr))
    MoveCursorEntry(movie, marker, position, -1, kMarkerMoveFlags, nullptr);
}

}  // namespace

ProjektInfo* ObjectPreviewMovie() { return State().movie; }

bool StartObjectPreview(PlayListEntry* object, ProjektInfo* movie) {
  if (!object || !movie) return false;
  ObjectPreviewState& s = State();
  // A second start acts as a stop, whichever movie it was meant for. The state is not cleared
  // here; the subscription below does that when the stop event arrives.
  if (s.movie) {
    playback::StopPlaybackAndSetCursor(s.movie, false);
    return false;
  }
  const int32_t startMarker = GetStartMarkerPos(movie), endMarker = GetEndMarkerPos(movie);
  // Without both markers there would be nothing to restore, so the preview is refused before
  // anything was changed.
  if (startMarker < 0 || endMarker < 0) return false;
  s.movie = movie;
  s.start = startMarker;
  s.end = endMarker;
  // At 44100 samples a second this is 22050. An object starting at 10000 would begin at -12050, so
  // its start is held at 0.
  const int32_t half = std::max(1, movie->pi_Periods / 2);
  MoveMarker(movie, MARKER_START, std::max(0, object->ple_StartZeit - half));
  MoveMarker(movie, MARKER_END, object->ple_TempEndZeit + half);
  object->ple_ViewFlags |= PLEV_OBJECT_PREVIEW;
  // What the engine mixes the object from: its two inputs and the objects
  // below them.
  PlayListEntry* mixed[4] = {};
  GetMixObjectInputs(object, movie, &mixed[0], &mixed[1], &mixed[2], &mixed[3]);
  for (PlayListEntry* input : mixed)
    if (input) input->ple_ViewFlags |= PLEV_OBJECT_PREVIEW;
  SaveTrackPreviewFlags(movie);
  TogglePlaybackOnce(movie);
  // Playback that did not start has nothing to wait for.
  if (!playback::IsPlaying(movie)) {
    StopObjectPreview(movie);
    return true;
  }
  // The handler reads the movie from the state when the event comes, so it captures nothing that
  // could have gone by then.
  s.finished = events::OnPlaybackEvent().Subscribe([](const PlaybackEvent& e) {
    if (e.event == PLAYBACK_EVENT_STOPPED || e.event == PLAYBACK_EVENT_ONCE_END) StopObjectPreview(State().movie);
  });
  return true;
}

void StopObjectPreview(ProjektInfo* movie) {
  // This part runs for a null movie and for one without a preview too, so the marks and flags are
  // cleared in those cases as well.
  ClearRenderStateBits(PLEV_OBJECT_PREVIEW);
  RestoreTrackPreviewFlags(movie);
  if (!movie) return;
  ObjectPreviewState& s = State();
  if (s.movie != movie) return;
  // The movie is cleared before the markers move, so a call that comes back in on the way finds no
  // preview and returns above.
  s.movie = nullptr;
  s.finished.Reset();
  // A movie that has been closed has no markers left to move, but the state is already reset by
  // then.
  if (!IsLoadedProjekt(movie)) return;
  MoveMarker(movie, MARKER_START, s.start);
  MoveMarker(movie, MARKER_END, s.end);
}

}  // namespace vfx
