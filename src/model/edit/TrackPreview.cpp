/*
 * Switches the tracks of a movie into preview and back, and clears view-flag bits on objects. The
 * previous state lives in one field per track, so each save needs its restore before the next
 * save.
 */
#include "model/edit/TrackPreview.h"

#include "core/memory/ProgramBase.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

template <class F>
void ForOpenMovies(F f) {
  if (!SampleBase) return;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) f(movie);
}

void Restore(ProjektInfo* movie) {
  for (SampleInfo* track : TracksOf(movie)) track->si_PreviewFlag = track->si_SavedPreviewFlag;
}

}  // namespace

void SaveTrackPreviewFlags(ProjektInfo* movie) {
  if (!movie) return;
  for (SampleInfo* track : TracksOf(movie)) {
    // Saving twice in a row would store the 1 set below and lose the original flag.
    track->si_SavedPreviewFlag = track->si_PreviewFlag;
    track->si_PreviewFlag = 1;
  }
}

void RestoreTrackPreviewFlags(ProjektInfo* movie) {
  if (movie) {
    Restore(movie);
    return;
  }
  ForOpenMovies(Restore);
}

void ClearRenderStateBits(uint32_t bits) {
  ForOpenMovies([bits](ProjektInfo* movie) {
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track)) object->ple_ViewFlags &= ~bits;
  });
}
