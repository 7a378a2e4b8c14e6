#include "export/vidx_export/ExportObjectChecks.h"

#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

bool AnyWord(const GraphicFlagSet& set) {
  for (int i = 0; i < 4; ++i)
    if (set.gfs_Words[i]) return true;
  return false;
}

}  // namespace

int ObjectNeedsRendering(ProjektInfo* movie, PlayListEntry* object, LONGLONG position) {
  if (!object) return 0;
  if (GetPlayListEntryTempoFactor(object, 0, movie) != 1.0f) return 1;
  if (position < static_cast<LONGLONG>(object->ple_StartZeit) + object->ple_StartOffset) return 1;
  if (position > static_cast<LONGLONG>(object->ple_TempEndZeit) - object->ple_TempEndOffset) return 1;
  if (object->ple_GraphicFlags != 0xFFFF) return 1;
  if (AnyWord(object->ple_RFXActive)) return 1;
  if (movie) {
    if (SampleInfo* track = GetTrackOfObject(movie, object); track && AnyWord(track->si_RFXActive)) return 1;
  }
  if (AnyWord(object->ple_GraphicFlags3)) return 1;
  return 0;
}

HRESULT FindTwoFreeAdjacentTracks(ProjektInfo* movie, LONG* index) {
  if (!movie) return E_INVALIDARG;
  if (index) *index = 0;
  int run = 0;
  for (int32_t t = 0;; ++t) {
    SampleInfo* track = GetTrackAtIndex(movie, t);
    if (!track) break;
    const bool free = track->si_PlayListEntries == 0 && !(track->si_TrackFlags & TRACK_MUTE);
    run = free ? run + 1 : 0;
    if (run == 2) {
      if (index) *index = t - 1;
      return S_OK;
    }
  }
  return S_FALSE;
}
