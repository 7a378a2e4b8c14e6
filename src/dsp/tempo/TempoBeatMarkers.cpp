// The beat markers of the tempo core: whether they make a steady beat,
// keeping them while the core works, moving them with a tempo change, the
// engine's beat raster, and source positions of an object under its tempo.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/memory/MinList.h"
#include "records/Ranges.h"
#include "dsp/tempo/TempoCore.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Markers.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

// Returns a copy in list order, which lets callers delete and add cursors while they walk through
// the old positions.
std::vector<int32_t> CursorPositions(ProjektInfo* project) {
  std::vector<int32_t> positions;
  if (!project) return positions;
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&project->pi_CursorList, &project->pi_Cursors))
    positions.push_back(marker->mle_StartSample);
  return positions;
}

void AddBeatCursor(ProjektInfo* project, int32_t position) {
  CursorPosition where{position, "Beat"};
  if (MarkerListEntry* marker = NewCursorEntry(project, MARKER_BEAT, &where, nullptr))
    std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", "Beat");
}

}  // namespace

void AddCoreBeatMarker(int32_t position) {
  if (ProjektInfo* destination = GetTempoCore().tc_Destination) AddBeatCursor(destination, position);
}

// Analysis object kinds 1 to 3 pass without a look at the markers. Otherwise at least one marker
// must lie inside the source and no gap, counted from 0, may exceed 100000 frames: markers at
// 60000 and 170000 fail with a gap of 110000. The stretch after the last marker is not measured.
bool CheckBeatMarkerGaps() {
  TempoCore& core = GetTempoCore();
  const int32_t kind = core.tc_AnalysisObjectKind;
  if (kind >= 1 && kind <= 3) return true;
  if (!core.tc_Destination || !core.tc_Source) return false;
  int32_t previous = 0, largest = 0, counted = 0;
  for (const int32_t p : CursorPositions(core.tc_Destination)) {
    // Ends the walk at the first marker past the source, which relies on the list being in
    // position order.
    if (p >= core.tc_Source->pi_Size) break;
    if (p > 0) {
      ++counted;
      largest = std::max(largest, p - previous);
    }
    previous = p;
  }
  return counted > 0 && largest <= 100000;
}

// Stricter than CheckBeatMarkerGaps: gaps of at most 50000 frames, and then a count of the beats
// in each window of 100000 frames.
bool CheckBeatGrid(ProjektInfo* source, ProjektInfo* destination, int32_t dense) {
  if (!source || !destination || destination->pi_Cursors <= 0) return false;
  const int32_t size = source->pi_Size;
  if (size > 264600000) return false;
  const std::vector<int32_t> positions = CursorPositions(destination);
  int32_t previous = 0, largest = 0, counted = 0;
  for (const int32_t p : positions) {
    if (p > size) break;
    if (p >= 0) {
      ++counted;
      largest = std::max(largest, p - previous);
    }
    previous = p;
  }
  if (counted == 0 || largest > 50000) return false;
  const int32_t fewest = dense == 1 ? 3 : 2;
  // The remainder at the end is left out because it may hold too few beats: a size of 250000
  // checks the windows at 0 and 100000. A source of up to 100000 frames has no window and passes
  // on its gaps alone.
  for (int64_t k = 0; k < static_cast<int64_t>(size) - 100000; k += 100000) {
    int32_t inside = 0;
    // Both comparisons are strict, so a marker exactly on a window border counts in neither
    // window.
    for (const int32_t p : positions) inside += p > k && p < k + 100000;
    if (inside > 15 || inside < fewest) return false;
  }
  return true;
}

// Returns 1 only when positions were really stored. After a 0 tc_SavedMarkers is unchanged, so
// RestoreBeatMarkers should follow only a 1.
int32_t SaveBeatMarkers() {
  TempoCore& core = GetTempoCore();
  if (!core.tc_Destination) return 0;
  const int32_t count = core.tc_Destination->pi_Cursors;
  core.tc_SavedCount = count;
  if (count > kTempoCoreSavedMarkerLimit) return 0;
  if (count <= 0) return 0;
  core.tc_SavedMarkers = CursorPositions(core.tc_Destination);
  return 1;
}

void RestoreBeatMarkers() {
  TempoCore& core = GetTempoCore();
  if (!core.tc_Destination) return;
  const int32_t size = core.tc_Source ? core.tc_Source->pi_Size : core.tc_Destination->pi_Size;
  // The range is emptied first; otherwise markers set since the save would mix with the restored
  // ones.
  DeleteCursorEntriesInRange(core.tc_Destination, 0, size, nullptr, true);
  for (const int32_t p : core.tc_SavedMarkers) AddCoreBeatMarker(p);
}

int32_t RescaleBeatMarkers(ProjektInfo* project, double factor, int32_t offset) {
  static std::atomic<int32_t> calls{0};
  ++calls;
  // A positive offset is refused before anything is changed.
  if (!project || offset > 0) return 0;
  const std::vector<int32_t> positions = CursorPositions(project);
  DeleteCursorEntriesInRange(project, 0, project->pi_Size, nullptr, true);
  for (const int32_t p : positions) {
    if (p > project->pi_Size) {
      AddBeatCursor(project, p + offset);
    } else if (p >= 0) {
      // Positions are cut, not rounded: 1001 at factor 1.5 and offset 0 becomes 1501.
      AddBeatCursor(project, static_cast<int32_t>(std::trunc(p * factor + offset)));
    }
  }
  // With a factor of practically 1 the DSP markers can stay, while the beat markers above have
  // already taken the offset.
  if (std::fabs(factor - 1.0) < 0.000001) return 1;
  // DSP markers follow the factor but not the offset, and those flagged DME_MARK_B keep their
  // position.
  for (DspMarkerEntry* entry : NodesOf<DspMarkerEntry>(&project->pi_DspMarkerList, &project->pi_DspMarkers))
    if (!(entry->dme_Flags & DME_MARK_B))
      entry->dme_Position = static_cast<uint32_t>(std::trunc(entry->dme_Position * factor));
  return project->pi_DspMarkers;
}

int32_t FillBeatRaster() {
  TempoCore& core = GetTempoCore();
  if (core.tc_MarkerCapacity <= 0) return 0;
  core.tc_BeatPositions.assign(static_cast<size_t>(core.tc_MarkerCapacity) + 10, 0);
  core.tc_BeatCompanions[0] = core.tc_BeatCompanions[1] = 0;
  if (!core.tc_Destination || core.tc_Destination->pi_Cursors <= 0) return 0;
  const int32_t size = core.tc_Source ? core.tc_Source->pi_Size : core.tc_Destination->pi_Size;
  size_t count = 0;
  for (const int32_t p : CursorPositions(core.tc_Destination)) {
    if (p >= size) break;
    if (p >= 0) core.tc_BeatPositions[count++] = p;
    // Stops while there is still room, so the closing entry below always fits.
    if (count > static_cast<size_t>(kTempoCoreMarkerCapacity) || count + 4 > core.tc_BeatPositions.size()) break;
  }
  // The source size closes the raster, giving the last beat an end too: markers 0, 22050 and 44100
  // in a source of 66150 frames make four entries, the last one 66150.
  core.tc_BeatPositions[count] = size;
  const size_t extra = static_cast<size_t>(core.tc_Destination->pi_Cursors) + 3;
  if (extra <= static_cast<size_t>(kTempoCoreMarkerCapacity) && extra < core.tc_BeatPositions.size())
    core.tc_BeatPositions[extra] = size;
  core.tc_BeatPositions.resize(count + 1);
  return 1;
}

// Scales the position first and then folds it into the loop. With a loop from 1000 to 5000, a
// scaled position of 9500 lies two whole loops too far and becomes 1500. Because of the floor, one
// before the loop folds upwards: 500 becomes 4500.
int32_t MapLoopedSourcePosition(int32_t position, const PlayListEntry* object, double factor) {
  if (!object) return 0;
  const double v = static_cast<double>(position) - object->ple_StartZeit + object->ple_StartSample;
  const double w = std::floor(v * factor + 0.5);
  const double start = object->ple_OrigLoopStart;
  const double length = static_cast<double>(object->ple_OrigLoopEnd) - start;
  // An empty or reversed loop cannot be folded into, and its length must not become the divisor.
  if (length <= 0) return static_cast<int32_t>(w);
  return static_cast<int32_t>(w - std::floor((w - start) / length) * length);
}

int32_t MapObjectSourcePosition(int32_t position, const PlayListEntry* object, double factor) {
  if (!object) return 0;
  if (object->ple_Flags & PLE_LOOPED) return MapLoopedSourcePosition(position, object, factor);
  double w = std::floor((static_cast<double>(position) - object->ple_StartZeit) * factor + 0.5);
  // A position before the object counts as its start.
  if (w < 0) w = 0;
  // The original start sample is added after scaling, so the factor applies only to the distance
  // from the object's start.
  return static_cast<int32_t>(object->ple_OrigStartSample + w);
}

int32_t GetObjectSourceStart(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return 0;
  const double factor = GetPlayListEntryTempoFactor(object, 0, nullptr);
  int32_t a = MapObjectSourcePosition(object->ple_StartZeit, object, factor);
  // A looped object may begin in the middle of its loop and still come back to the loop start, so
  // the earlier of the two counts.
  if (object->ple_Flags & PLE_LOOPED) a = std::min(a, object->ple_OrigLoopStart);
  return a <= 0 ? 0 : a;
}

int32_t GetObjectSourceEnd(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return 0;
  const double factor = GetPlayListEntryTempoFactor(object, 0, nullptr);
  // Asks for the last frame before ple_EndZeit; in a looped object the end position itself could
  // already fold back to the loop start.
  int32_t a = MapObjectSourcePosition(object->ple_EndZeit - 1, object, factor);
  if (object->ple_Flags & PLE_LOOPED) a = std::max(a, object->ple_OrigLoopEnd);
  return std::min(a, object->ple_SourceProjekt->pi_Size);
}
