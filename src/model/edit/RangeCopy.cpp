/*
 * Copies objects from one track to another, cut to a time span and moved so that the span's start
 * becomes position 0. CopyTrackObjectsInRange picks the objects and chains the copies in source
 * order; CopyObjectClipped makes one copy and keeps its timeline ends, source positions and
 * offsets consistent. The source objects stay unchanged.
 */
#include "model/edit/RangeCopy.h"

#include <cstring>

#include "core/memory/MinList.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"

PlayListEntry* CopyObjectClipped(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object,
                                 PlayListEntry* after, int32_t start, int32_t end, uint32_t copyFlags) {
  if (!dstTrack || !object) return nullptr;
  PlayListEntry* copy = CreatePlayListEntry("Intern_PLE", __LINE__, false);
  if (!copy) return nullptr;
  CopyPlayListEntry(copy, object, copyFlags);
  InsertNode(&dstTrack->si_PlayListEntryList, &copy->ple_MinNode, after ? &after->ple_MinNode : nullptr,
             &dstTrack->si_PlayListEntries);
  // A reversed object plays its source backwards, so cutting its timeline start shortens the
  // source at the end, and the other way round.
  const bool reversed = IsObjectReversed(copy);
  // Positions are compared in 64 bits: the span may reach the largest position.
  int64_t newStart = static_cast<int64_t>(copy->ple_StartZeit) - start;
  int64_t newEnd = static_cast<int64_t>(copy->ple_EndZeit) - start;
  if (newStart < 0) {
    // An object at 100..500 copied from start 200 gets -100 as its new start: 100 are cut, the
    // copy begins at 0, and a forward object's source start moves up by 100.
    const int64_t cut = -newStart;
    newStart = 0;
    if (reversed)
      copy->ple_EndSample = static_cast<int32_t>(copy->ple_EndSample - cut);
    else
      copy->ple_StartSample = static_cast<int32_t>(copy->ple_StartSample + cut);
  }
  const int64_t spanLength = static_cast<int64_t>(end) - start;
  if (newEnd > spanLength) {
    const int64_t cut = newEnd - spanLength;
    newEnd = spanLength;
    if (reversed)
      copy->ple_StartSample = static_cast<int32_t>(copy->ple_StartSample + cut);
    else
      copy->ple_EndSample = static_cast<int32_t>(copy->ple_EndSample - cut);
  }
  // The drawn end moves with the copy until the views compute it again.
  const int64_t drawnEnd = static_cast<int64_t>(copy->ple_TempEndZeit) - start;
  copy->ple_TempEndZeit = static_cast<int32_t>(drawnEnd > newEnd ? newEnd : drawnEnd);
  copy->ple_StartZeit = static_cast<int32_t>(newStart);
  copy->ple_EndZeit = static_cast<int32_t>(newEnd);
  const int32_t length = copy->ple_EndZeit - copy->ple_StartZeit;
  // The start offset is limited first and the end offset gets what remains: with length 100 and
  // offsets 80 and 50, the end offset becomes 20, so the two cannot overlap.
  if (copy->ple_StartOffset > length) copy->ple_StartOffset = length;
  if (copy->ple_EndOffset > length - copy->ple_StartOffset) copy->ple_EndOffset = length - copy->ple_StartOffset;
  ProjektInfo* projekt = GetProjektOfTrack(dstTrack);
  // A target track that belongs to no project falls back to the source track's project for the
  // tempo factor.
  if (!projekt) projekt = GetProjektOfTrack(srcTrack);
  SyncOriginalPositions(projekt, copy, GetPlayListEntryTempoFactor(copy, TSPS_RES_FLAG_TOTAL_FACTORS, projekt));
  // The copy refers to the same source sample as the object and takes a lock of its own on it.
  LockSample(copy->ple_SourceSample);
  std::memcpy(copy->ple_Name, object->ple_Name, sizeof(copy->ple_Name));
  return copy;
}

int32_t CopyTrackObjectsInRange(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t start, int32_t end,
                                uint32_t copyFlags) {
  if (!srcTrack || !dstTrack) return 0;
  PlayListEntry* after = ObjectOfNode(GetHead(&dstTrack->si_PlayListEntryList));
  for (PlayListEntry* object : ObjectsOf(srcTrack)) {
    // Both comparisons are strict, so an object that only meets an edge of the span is taken too.
    if (object->ple_StartZeit > end || object->ple_EndZeit < start) continue;
    PlayListEntry* copy = CopyObjectClipped(srcTrack, dstTrack, object, after, start, end, copyFlags);
    // Copies inserted before a failure stay in the target track; undoing them is left to the
    // caller.
    if (!copy) return 0;
    // The next copy goes behind this one, which keeps the source order.
    after = copy;
  }
  return 1;
}
