/*
 * Counts, adds and removes beat markers that can live in two places: as cursor entries named
 * "Beat" or as flagged entries in the DSP marker list. UsesDspBeatMarkers reads a bit of the
 * project to choose the place when entries with DME_MARK_B are added or removed. The counting
 * functions do not consult that bit; each reads one fixed list. Removal relies on the sorted order
 * that AddDspMarker keeps when inserting.
 */
#include "model/edit/BeatMarkers.h"

#include <strings.h>

#include "core/memory/MinList.h"
#include "model/records/Markers.h"
#include "model/services/ObjectHelpers.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

template <typename Fn>
bool AnyCursorBeat(ProjektInfo* project, Fn fn) {
  // The count is taken once, so the walk visits no more entries than the project held at the
  // start.
  int32_t left = project->pi_Cursors;
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&project->pi_CursorList, &project->pi_Cursors)) {
    if (left-- <= 0) break;
    // The callback runs only for beats, and returning true ends the walk; CountBeatMarkers returns
    // false to see them all.
    if (IsBeatName(marker->mle_Name) && fn()) return true;
  }
  return false;
}

}  // namespace

bool IsBeatName(const char* name) { return name && strcasecmp(name, "Beat") == 0; }

bool UsesDspBeatMarkers(const ProjektInfo* project) {
  return project && (project->pi_PiRv.pirv_TsAlgoInfo & kDspBeatMarkersBit);
}

int32_t CountBeatMarkers(ProjektInfo* project, int32_t selector) {
  if (!project || selector == 1) return 0;
  int32_t count = 0;
  AnyCursorBeat(project, [&] {
    ++count;
    return false;
  });
  return count;
}

bool HasBeatMarkers(ProjektInfo* project, int32_t minimumCount, int32_t selector) {
  if (!project || selector == 1) return false;
  int32_t count = 0;
  // The count is compared only after a beat was found, so even a minimum of 0 needs one beat to
  // give true.
  return AnyCursorBeat(project, [&] { return ++count >= minimumCount; });
}

int32_t CountQDspMarkers(ProjektInfo* project) {
  if (!project) return 0;
  int32_t count = 0;
  for (DspMarkerEntry* entry : NodesOf<DspMarkerEntry>(&project->pi_DspMarkerList, &project->pi_DspMarkers))
    if (entry->dme_Flags & DME_QUARTER) ++count;
  return count;
}

bool HasQDspMarkers(ProjektInfo* project, int32_t minimumCount) {
  if (!project) return false;
  int32_t count = 0;
  for (DspMarkerEntry* entry : NodesOf<DspMarkerEntry>(&project->pi_DspMarkerList, &project->pi_DspMarkers))
    if ((entry->dme_Flags & DME_QUARTER) && ++count >= minimumCount) return true;
  return false;
}

bool AddDspMarker(ProjektInfo* project, int32_t position, uint32_t flags) {
  if (!project) return false;
  // Flags of 0 fail this test, so such a marker goes to the DSP list whatever the project bit
  // says, and is stored there as DME_MARK_B.
  if ((flags & DME_MARK_B) && !UsesDspBeatMarkers(project)) {
    CursorPosition where{position, "Beat"};
    NewCursorEntry(project, MARKER_BEAT, &where, nullptr);
    return true;
  }
  DspMarkerEntry* entry = CreateDspMarkerEntry(__FILE__, __LINE__);
  if (!entry) return false;
  entry->dme_Position = static_cast<uint32_t>(position);
  entry->dme_Flags = flags ? flags : DME_MARK_B;
  // Inserted last, because the sorted place depends on the position set above.
  InsertDspMarkerSorted(project, entry);
  return true;
}

bool RemoveDspMarkersInRange(ProjektInfo* project, int32_t from, int32_t to, bool alsoCursorBeats, uint32_t flags) {
  if (!project) return false;
  if ((flags & DME_MARK_B) && !UsesDspBeatMarkers(project)) {
    // Nothing is removed here, and false tells the caller so.
    if (!alsoCursorBeats) return false;
    DeleteCursorEntriesInRange(project, from, to, "Beat", true);
    return true;
  }
  const uint32_t low = static_cast<uint32_t>(from), high = static_cast<uint32_t>(to);
  for (DspMarkerEntry* entry : SafeNodesOf<DspMarkerEntry>(&project->pi_DspMarkerList, &project->pi_DspMarkers)) {
    if (entry->dme_Flags & flags) {
      // Both ends of the range are included.
      if (entry->dme_Position >= low && entry->dme_Position <= high) {
        // Unlinked before it is freed, while its node is still valid.
        RemoveNode(&entry->dme_Node, &project->pi_DspMarkers);
        FreeDspMarkerEntry(entry);
      }
    } else if (entry->dme_Position > high) {
      // The list is sorted, so nothing later can be in range. Entries with matching flags beyond
      // the range do not end the walk; they are passed over.
      break;
    }
  }
  // Also true when no entry lay in the range.
  return true;
}
