#include "model/edit/EmptyObjects.h"

#include "core/memory/MinList.h"
#include "model/edit/SplitDelete.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "records/Ranges.h"

void RemoveEmptyVirtualObjects(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    // The walk covers the objects the track holds now; an object may go.
    for (PlayListEntry* object : SafeObjectsOf(track))
      if (object->ple_StartSample == object->ple_EndSample && !object->ple_emo) RemoveObjectFromTrack(track, object);
  }
}
