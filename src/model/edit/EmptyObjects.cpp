#include "model/edit/EmptyObjects.h"

#include "core/memory/MinList.h"
#include "model/edit/SplitDelete.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

void RemoveEmptyVirtualObjects(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  MinNode* trackNode = GetHead(&projekt->pi_SampleInfoList);
  for (int32_t t = 0; t < projekt->pi_SampleInfos && trackNode; ++t) {
    SampleInfo* track = reinterpret_cast<SampleInfo*>(trackNode);
    // The walk covers the objects the track holds now; the successor is taken
    // before an object may go.
    int32_t count = track->si_PlayListEntries;
    MinNode* node = GetHead(&track->si_PlayListEntryList);
    for (int32_t i = 0; i < count && node; ++i) {
      MinNode* next = GetSucc(node);
      PlayListEntry* object = reinterpret_cast<PlayListEntry*>(node);
      if (object->ple_StartSample == object->ple_EndSample && !object->ple_emo) RemoveObjectFromTrack(track, object);
      node = next;
    }
    trackNode = GetSucc(trackNode);
  }
}
