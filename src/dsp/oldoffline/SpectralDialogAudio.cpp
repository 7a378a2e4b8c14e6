/*
 * Resolves a project to the tracks and frame range the dialog edits, building the result in a
 * local copy that reaches the caller only after each check has passed. A movie is swapped for its
 * current object's source first, so track lookup and length work the same for both kinds.
 */
#include "dsp/oldoffline/SpectralDialogAudio.h"

#include <algorithm>

#include "dsp/oldoffline/OfflineSamples.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

bool SpectralDialogAudioOf(ProjektInfo* project, SpectralDialogAudio* audio) {
  if (!project || !audio) return false;
  SpectralDialogAudio found;
  found.media = project;
  if (project->pi_Type == PROJEKT_MOVIE) {
    PlayListEntry* object = GetAudioOfCurrentObject(project);
    if (!object || !object->ple_SourceProjekt || GetProjektOfObject(object) != project) return false;
    found.object = object;
    found.media = object->ple_SourceProjekt;
  }
  for (SampleInfo* track : TracksOf(found.media)) {
    if (!found.first) found.first = track;
    else if (!found.second) found.second = track;
  }
  if (!found.first) return false;
  found.stride = found.first->si_Channels == 2 ? 2 : 1;
  found.total = ChannelFrames(found.first, found.stride);
  found.length = found.total;
  if (found.object) {
    // The object's range of its source, clipped to what the source holds.
    const int64_t start = std::clamp<int64_t>(found.object->ple_StartSample, 0, found.total);
    // Clamping against the already clamped start keeps the length from going negative: with 1500
    // frames, a range of 500 to 2000 becomes start 500, length 1000.
    const int64_t end = std::clamp<int64_t>(found.object->ple_EndSample, start, found.total);
    if (end <= start) return false;
    found.start = start;
    found.length = end - start;
  }
  *audio = found;
  return true;
}
