/*
 * Turns detected tempo positions into bar and quarter markers, projects the bar markers of source
 * projects onto the movie's timeline, and rewrites the loop ranges of looped objects. Marker
 * functions that add entries collect the positions first and insert afterwards, so they never
 * extend a list they are walking. The loop functions edit the ple_Orig positions and then derive
 * the current ones from them with the tempo factor. AdjustLoopsOfSelectedObjects applies one of
 * the two loop changes to the selection and handles redraw, undo and the change count once for the
 * whole batch.
 */
#include "model/edit/BarMarkers.h"

#include <algorithm>
#include <vector>

#include "core/memory/MinList.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Markers.h"
#include "records/PlayListEntry.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/ViewServices.h"

namespace {


template <typename Fn>
void ForEachBarObject(ProjektInfo* projekt, Fn fn) {
  for (PlayListEntry* object : MovieObjectsOf(projekt)) fn(object);
}

// The arrangement time at which the object plays a source position.
int32_t BarSourceToArrangementPos(const PlayListEntry* object, int32_t source) {
  // An object at 1000 that starts at source position 200 plays source position 500 at 1300. The
  // sum is made in 64 bits and clamped, so extreme positions cannot wrap round.
  return static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(object->ple_StartZeit) + source - object->ple_StartSample, INT32_MIN,
                          INT32_MAX));
}

int32_t MediaSizeOf(const PlayListEntry* object) {
  return object->ple_SourceProjekt ? object->ple_SourceProjekt->pi_Size : 0;
}

// The current positions follow the changed originals.
void RestretchLoopedObject(ProjektInfo* projekt, PlayListEntry* object) {
  const float factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt);
  // Computed from the originals and not from the previous current values, so rounding does not
  // build up over repeated changes. The originals must therefore be final before this function is
  // called.
  object->ple_LoopStart = StretchPosition(object->ple_OrigLoopStart, factor);
  object->ple_LoopEnd = StretchPosition(object->ple_OrigLoopEnd, factor);
  object->ple_StartSample = StretchPosition(object->ple_OrigStartSample, factor);
  object->ple_EndSample = StretchPosition(object->ple_OrigEndSample, factor);
  object->ple_Flags |= PLE_CHANGED;
}

}  // namespace

void AddBeatMarkersFromDspMarkers(ProjektInfo* projekt) {
  if (!projekt) return;
  // The positions are taken first: new markers must not disturb the walk.
  std::vector<std::pair<int32_t, int32_t>> wanted;
  for (DspMarkerEntry* entry : NodesOf<DspMarkerEntry>(&projekt->pi_DspMarkerList, &projekt->pi_DspMarkers)) {
    // An entry that carries both bits yields a single marker, a bar.
    if (!(entry->dme_Flags & (DME_BAR | DME_QUARTER))) continue;
    wanted.emplace_back(static_cast<int32_t>(entry->dme_Position),
                        (entry->dme_Flags & DME_BAR) ? MARKER_BPM_BAR : MARKER_BPM_QUARTER);
  }
  for (const auto& [position, type] : wanted) {
    CursorPosition where{position, nullptr};
    NewCursorEntry(projekt, type, &where, nullptr);
  }
}

void DeleteBeatMarkers(ProjektInfo* projekt) {
  if (!projekt) return;
  // The safe walk is needed because the current marker may be deleted; markers of other types
  // stay.
  for (MarkerListEntry* marker : SafeNodesOf<MarkerListEntry>(&projekt->pi_CursorList, &projekt->pi_Cursors))
    if (marker->mle_Type == MARKER_BPM_BAR || marker->mle_Type == MARKER_BPM_QUARTER) DeleteCursorEntry(projekt, marker);
}

void AddBarMarkersOfObject(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object || !(object->ple_Flags & PLE_SELECTED)) return;
  ProjektInfo* source = object->ple_SourceProjekt;
  // A source equal to the movie itself is left out, since its markers would be read from and added
  // to the same list.
  if (!source || source == projekt) return;
  const float factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt);
  std::vector<int32_t> wanted;
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&source->pi_CursorList, &source->pi_Cursors)) {
    if (marker->mle_Type != MARKER_BPM_BAR) continue;
    // A marker at 88200 with factor 2 plays at 44100. In an object at 10000 with start sample 4100
    // it lands at 50000, and it is kept if the object lasts that long; both edges count as inside.
    const int32_t scaled = factor > 0 ? static_cast<int32_t>(marker->mle_StartSample / factor) : marker->mle_StartSample;
    const int32_t b = BarSourceToArrangementPos(object, scaled);
    if (b >= object->ple_StartZeit && b <= object->ple_EndZeit) wanted.push_back(b);
  }
  for (int32_t b : wanted) {
    CursorPosition where{b, nullptr};
    NewCursorEntry(projekt, MARKER_BPM_BAR, &where, nullptr);
  }
}

void RebuildBarMarkersFromObjects(ProjektInfo* projekt) {
  if (!projekt) return;
  // Quarter markers go too but are not rebuilt, and objects that are not selected contribute no
  // bars.
  DeleteBeatMarkers(projekt);
  for (PlayListEntry* object : MovieObjectsOf(projekt)) AddBarMarkersOfObject(projekt, object);
}

int32_t HasBarMarkers(ProjektInfo* projekt) {
  return projekt && FindCursorEntry(projekt, MARKER_BPM_BAR, nullptr) ? 1 : 0;
}

int32_t StartLoopAtObjectStart(ProjektInfo* projekt, PlayListEntry* object) {
  if (!object || !(object->ple_Flags & PLE_LOOPED)) return 0;
  const int32_t s = MediaSizeOf(object);
  // Applies only while the loop still spans the whole media, so a second call on an object with a
  // shortened loop changes nothing.
  if (s <= 0 || object->ple_OrigLoopEnd != s || object->ple_OrigLoopStart != 0) return 0;
  // With media of 100000 and an object from 130000 to 330000, the start folds to 30000 and the end
  // to 230000. The loop becomes 30000 to 100000, so each repeat begins at the sample the object
  // starts with.
  const int64_t start = object->ple_OrigStartSample % s;
  const int64_t end = start + (static_cast<int64_t>(object->ple_OrigEndSample) - object->ple_OrigStartSample);
  const int64_t loopEnd = std::min<int64_t>(end, s);
  // A loop of exactly 11025 is refused as well. The object is still unchanged at this point, so
  // returning 0 leaves it as it was.
  if (loopEnd - start <= kShortestStartedLoop || end > INT32_MAX) return 0;
  object->ple_OrigStartSample = static_cast<int32_t>(start);
  object->ple_OrigEndSample = static_cast<int32_t>(end);
  object->ple_OrigLoopStart = static_cast<int32_t>(start);
  object->ple_OrigLoopEnd = static_cast<int32_t>(loopEnd);
  RestretchLoopedObject(projekt, object);
  return 1;
}

int32_t LoopWholeMedia(ProjektInfo* projekt, PlayListEntry* object) {
  if (!object || !(object->ple_Flags & PLE_LOOPED)) return 0;
  const int32_t s = MediaSizeOf(object);
  if (object->ple_OrigLoopEnd == s && object->ple_OrigLoopStart == 0) return 0;
  const int64_t length = static_cast<int64_t>(object->ple_OrigLoopEnd) - object->ple_OrigLoopStart;
  // An empty loop has no period to fold the start into.
  if (length <= 0) return 0;
  // Whole loop periods before the start are dropped. With a loop from 30000 to 100000 and a start
  // of 180000, k is 150000 / 70000 = 2 and the start becomes 40000, the same place within the
  // loop.
  const int64_t k = (static_cast<int64_t>(object->ple_OrigStartSample) - object->ple_OrigLoopStart) / length;
  // Taken before the start is overwritten; the end is rebuilt from it, so the object keeps its
  // length.
  const int64_t span = static_cast<int64_t>(object->ple_OrigEndSample) - object->ple_OrigStartSample;
  object->ple_OrigStartSample = static_cast<int32_t>(object->ple_OrigStartSample - k * length);
  object->ple_OrigEndSample = static_cast<int32_t>(object->ple_OrigStartSample + span);
  object->ple_OrigLoopStart = 0;
  object->ple_OrigLoopEnd = s;
  RestretchLoopedObject(projekt, object);
  return 1;
}

void AdjustLoopsOfSelectedObjects(ProjektInfo* projekt, bool atObjectStart) {
  if (!projekt) return;
  bool changed = false;
  ForEachBarObject(projekt, [&](PlayListEntry* object) {
    if (!(object->ple_Flags & PLE_SELECTED)) return;
    const int32_t done = atObjectStart ? StartLoopAtObjectStart(projekt, object) : LoopWholeMedia(projekt, object);
    // The adjustment has already run before this test, so an earlier success does not skip later
    // objects.
    changed = changed || done != 0;
  });
  // Without a real change there is no redraw, no undo entry and no new change count.
  if (!changed) return;
  views::RedrawProjektViews(projekt, 1);
  CreateUndoProjekt(projekt);
  IncProjektChangeCount(projekt);
}
