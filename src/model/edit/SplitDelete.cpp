/*
 * Cuts timeline objects in two and removes them from their tracks while selection, group ids and
 * later objects are kept in step. A multi-object split first collects the objects that span the
 * position, then allocates a right part for each, and only then lets SplitWithPart change them.
 * Removal of a single object ends in RemoveObjectFromTrack, which unlinks it, gives back its
 * sample lock and frees it. The scene commands use the selection left by the split to name the
 * half to delete, then close the gap with ShiftObjectsFrom. Overlap ranges are recomputed before
 * ple_TempEndZeit is used to measure that gap.
 */
#include "model/edit/SplitDelete.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/log/Locks.h"
#include "core/memory/MinList.h"
#include "model/edit/BlockOperations.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

namespace {

constexpr char kBlockUnit[] = "BLOCK";
constexpr uint32_t kSplitCopyFlags = 0x200045;

// The visitor cannot end the walk, so a search has to remember its hit and ignore the remaining
// tracks, as FindSpanning does.
template <typename Visit>
void ForEachSplitTrack(ProjektInfo* projekt, Visit visit) {
  if (!projekt) return;
  for (SampleInfo* track : TracksOf(projekt)) visit(track);
}

// Both edges are excluded, so a cut never yields a part of length zero: for an object from 1000 to
// 5000, positions 1001 to 4999 qualify.
bool SpansStrictly(const PlayListEntry* object, int32_t pos) {
  return object->ple_StartZeit < pos && pos < object->ple_EndZeit;
}

// Called for each part once its new times and sample range are set, since the original positions
// are brought in line with the object as it then stands.
void RefreshOriginals(SampleInfo* track, PlayListEntry* object) {
  ProjektInfo* projekt = GetProjektOfTrack(track);
  SyncOriginalPositions(projekt, object, GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt));
}

// The split with the right part already allocated, so that an edit that
// splits several objects can allocate all parts first and refuse whole.
PlayListEntry* SplitWithPart(SampleInfo* track, PlayListEntry* left, int32_t pos, PlayListEntry* right) {
  // The copy and the two saved values below are taken while left is still whole; its end and end
  // offset are overwritten right after.
  CopyPlayListEntry(right, left, kSplitCopyFlags);
  const int32_t rightLength = left->ple_EndZeit - pos;
  const int32_t oldEndOffset = left->ple_EndOffset;
  left->ple_EndZeit = pos;
  const int32_t leftLength = left->ple_EndZeit - left->ple_StartZeit;
  // A reversed object plays its source from the end, so its left part keeps the upper end of the
  // sample range. With times 1000 to 5000, samples 200 to 4200 and a cut at 2500, the left part
  // gets 2700 to 4200 when reversed and 200 to 1700 otherwise.
  if (IsObjectReversed(left))
    left->ple_StartSample = left->ple_EndSample - leftLength;
  else
    left->ple_EndSample = left->ple_StartSample + leftLength;
  left->ple_EndOffset = 0;
  // The offset at the outer edge survives but may not exceed the shortened part, while the offsets
  // at the cut itself become 0 on both sides.
  left->ple_StartOffset = std::min(left->ple_StartOffset, leftLength);
  if (left->ple_TempEndZeit > pos) left->ple_TempEndZeit = pos;
  RefreshOriginals(track, left);
  left->ple_Flags |= PLE_CHANGED;

  // The right part takes what left gave up, joined at the sample where left now stops. In the
  // example above it gets 200 to 2700 when reversed and 1700 to 4200 otherwise, 2500 samples
  // either way.
  if (IsObjectReversed(right)) {
    right->ple_EndSample = left->ple_StartSample;
    right->ple_StartSample = right->ple_EndSample - rightLength;
  } else {
    right->ple_StartSample = left->ple_EndSample;
    right->ple_EndSample = right->ple_StartSample + rightLength;
  }
  right->ple_StartZeit = pos;
  right->ple_EndZeit = pos + rightLength;
  RefreshOriginals(track, right);
  // Flags are copied before left loses its selection, so the right part inherits a selected state
  // and the left part ends up unselected. Swapping these two lines would leave neither part
  // selected.
  right->ple_Flags = left->ple_Flags | PLE_GROUP_RENEW;
  left->ple_Flags &= ~(PLE_SELECTED | PLE_GROUP_RENEW);
  right->ple_StartOffset = 0;
  right->ple_EndOffset = std::min(oldEndOffset, rightLength);
  // The copied part still carries the id of left, so it needs one of its own.
  right->ple_ObjectId = GetNextObjectId();
  // Both parts now refer to the same source, and RemoveObjectFromTrack unlocks once per object, so
  // the new part must take its own lock.
  LockSample(right->ple_SourceSample);
  std::memcpy(right->ple_Name, left->ple_Name, sizeof(right->ple_Name));
  // Inserted only after its times are final, because the track list is kept sorted.
  InsertObjectSorted(right, track, false);
  // Later members of the same group on this track are marked with the right part, so that the next
  // renewal separates them from the members before the cut. Group id 0 means no group.
  if (right->ple_GroupId != 0)
    for (PlayListEntry* o = NextObject(right); o; o = NextObject(o))
      if (o->ple_GroupId == right->ple_GroupId) o->ple_Flags |= PLE_GROUP_RENEW;
  return right;
}

// One part for each object to be split; empty (and nothing kept) when one
// allocation fails.
bool AllocateSplitParts(size_t count, std::vector<PlayListEntry*>* parts) {
  for (size_t i = 0; i < count; ++i) {
    PlayListEntry* part = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (!part) {
      // These parts are not in any track and hold no sample lock yet, so freeing them is enough to
      // undo the attempt.
      for (PlayListEntry* p : *parts) FreePlayListEntry(p);
      parts->clear();
      return false;
    }
    parts->push_back(part);
  }
  return true;
}

// Candidates are gathered in a list of their own because a split inserts into the track list that
// the search is walking.
struct SplitCandidate {
  SampleInfo* track;
  PlayListEntry* object;
};

// Splits every candidate, or none when the parts cannot all be allocated.
bool SplitCandidates(const std::vector<SplitCandidate>& candidates, int32_t pos,
                     std::vector<PlayListEntry*>* rights) {
  // parts[i] belongs to candidates[i], and rights is filled in the same order, so callers can pair
  // both halves by index. An empty candidate list counts as success.
  std::vector<PlayListEntry*> parts;
  if (!AllocateSplitParts(candidates.size(), &parts)) return false;
  for (size_t i = 0; i < candidates.size(); ++i) {
    PlayListEntry* right = SplitWithPart(candidates[i].track, candidates[i].object, pos, parts[i]);
    if (rights) rights->push_back(right);
  }
  return true;
}

void RedrawSplitViews(ProjektInfo* projekt) {
  views::RedrawProjektViews(projekt, 1);
}

void RecomputeOverlapRanges(ProjektInfo* projekt, SampleInfo* track) {
  views::UpdateObjectOverlapRanges(projekt, track);
}

// The left edge of the range serves as the start marker position; it is snapped in the active view
// and then rounded to a whole position.
int32_t SnappedStartMarker(ProjektInfo* projekt) {
  const int32_t left = projekt->pi_RangeInfo.ri_Left;
  return RoundDoubleToLong(views::SnapPositionInActiveView(projekt, left, 0.5, 0), 0.5);
}


// Does nothing when no storyboard service is registered.
void RemoveSelectedStoryboard(ProjektInfo* projekt) {
  const ArrangementServices& services = GetArrangementServices();
  if (services.removeSelectedStoryboardObjects) services.removeSelectedStoryboardObjects(projekt);
}

}  // namespace

// pos must lie strictly inside the object; it is not checked here. Returns the right part, which
// the track then owns, or null with the object unchanged when allocation fails.
PlayListEntry* SplitObjectOnTrack(SampleInfo* track, PlayListEntry* object, int32_t pos) {
  if (!track || !object) return nullptr;
  PlayListEntry* right = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!right) return nullptr;
  return SplitWithPart(track, object, pos, right);
}

PlayListEntry* SplitObject(PlayListEntry* object, int32_t pos) {
  if (!object) return nullptr;
  SampleInfo* track = GetTrackOfObjectAnyProjekt(object);
  if (!track) return nullptr;
  return SplitObjectOnTrack(track, object, pos);
}

// Returns 1 also when no object spans pos; 0 stands for a null track or a failed allocation, and
// then nothing was cut.
int32_t SplitTrackObjectsAt(SampleInfo* track, int32_t pos) {
  if (!track) return 0;
  std::vector<SplitCandidate> candidates;
  for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
    if (SpansStrictly(o, pos)) candidates.push_back({track, o});
  return SplitCandidates(candidates, pos, nullptr) ? 1 : 0;
}

int32_t SplitSelectedObjectsAt(ProjektInfo* projekt, int32_t pos) {
  if (!projekt) return 0;
  std::vector<SplitCandidate> candidates;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if ((o->ple_Flags & PLE_SELECTED) && SpansStrictly(o, pos)) candidates.push_back({track, o});
  }
  return SplitCandidates(candidates, pos, nullptr) ? 1 : 0;
}

// Only cuts at the chosen range edge and deletes nothing. The part behind the cut keeps the
// selection and the part before it loses it, for either edge.
void CropSelectedObjectsCommand(ProjektInfo* projekt, bool atEnd) {
  if (!projekt) return;
  const int32_t edge = atEnd ? projekt->pi_RangeInfo.ri_Right : projekt->pi_RangeInfo.ri_Left;
  const int32_t pos = RoundDoubleToLong(views::SnapPositionInActiveView(projekt, edge, 0.5, 0), 0.5);
  SplitSelectedObjectsAt(projekt, pos);
  RenewGroupIdsOfMarkedObjects(projekt);
  RedrawSplitViews(projekt);
}

// Counts objects that merely touch pos as well, and measures up to ple_TempEndZeit, so it can be
// above 0 when SpansStrictly finds nothing to cut.
int32_t CountSelectedObjectsAt(ProjektInfo* projekt, int32_t pos) {
  if (!IsArrangement(projekt)) return 0;
  int32_t count = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if ((o->ple_Flags & PLE_SELECTED) && o->ple_StartZeit <= pos && pos <= o->ple_TempEndZeit) ++count;
  }
  return count;
}

namespace {
// Returns the first hit in track order, then list order, with both edges included. outTrack is
// written only on a hit, so callers should preset it.
PlayListEntry* FindSpanning(ProjektInfo* projekt, int32_t pos, SampleInfo** outTrack, bool selectedOnly) {
  if (!IsArrangement(projekt)) return nullptr;
  PlayListEntry* found = nullptr;
  ForEachSplitTrack(projekt, [&](SampleInfo* track) {
    if (found) return;
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o)) {
      if (selectedOnly && !(o->ple_Flags & PLE_SELECTED)) continue;
      if (o->ple_StartZeit <= pos && pos <= o->ple_TempEndZeit) {
        found = o;
        if (outTrack) *outTrack = track;
        return;
      }
    }
  });
  return found;
}
}  // namespace

PlayListEntry* FindObjectSpanning(ProjektInfo* projekt, int32_t pos, SampleInfo** track) {
  return FindSpanning(projekt, pos, track, false);
}

PlayListEntry* FindSelectedObjectSpanning(ProjektInfo* projekt, int32_t pos, SampleInfo** track) {
  return FindSpanning(projekt, pos, track, true);
}

int32_t SplitObjectsAt(ProjektInfo* projekt, int32_t pos, uint32_t flags) {
  if (!projekt) return 0;
  // A selected object at pos restricts the split to selected ones, even if it only touches pos.
  // With a selected object from 0 to 1000 and an unselected one from 500 to 2000, a split at 1000
  // gives n = 1, no candidates and a return of 0.
  const int32_t n = CountSelectedObjectsAt(projekt, pos);
  const bool keepSide = (flags & (SPLIT_KEEP_RIGHT | SPLIT_KEEP_LEFT)) != 0;
  std::vector<SplitCandidate> candidates;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if (SpansStrictly(o, pos) && ((o->ple_Flags & PLE_SELECTED) || n == 0)) candidates.push_back({track, o});
  }
  if (candidates.empty()) {
    if (n == 0 && keepSide) DeselectObjectsInRange(projekt, 0, 2147483647);
    return 0;
  }
  // All parts are allocated before the first cut: a refusal changes nothing.
  std::vector<PlayListEntry*> rights;
  if (!SplitCandidates(candidates, pos, &rights)) return 0;
  if (n == 0 && keepSide) DeselectObjectsInRange(projekt, 0, 2147483647);
  // Both halves are selected first, since SplitWithPart left the selection on the right one at
  // most; the range deselection further down then takes it from the unwanted side. With no flag
  // and n == 0 the selection is left alone.
  if (keepSide || n > 0)
    for (size_t i = 0; i < candidates.size(); ++i) {
      candidates[i].object->ple_Flags |= PLE_SELECTED | PLE_CHANGED;
      rights[i]->ple_Flags |= PLE_SELECTED | PLE_CHANGED;
    }
  // SplitWithPart marks group members on the track of the cut only. Here every track is covered,
  // so that a group reaching across pos does not stay joined through objects on other tracks.
  bool marked = false;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if (o->ple_StartZeit >= pos) {
        o->ple_Flags |= PLE_GROUP_RENEW;
        marked = true;
      }
  }
  if (marked) RenewGroupIdsOfMarkedObjectsMapped(projekt);
  // SPLIT_KEEP_LEFT wins when both flags are given. Without a flag, a split of selected objects
  // leaves the right side selected.
  if (flags & SPLIT_KEEP_LEFT)
    DeselectObjectsInRange(projekt, pos, projekt->pi_Size);
  else if ((flags & SPLIT_KEEP_RIGHT) || n > 0)
    DeselectObjectsInRange(projekt, 0, pos);
  SetCurrentObject(projekt, nullptr, false);
  IncProjektChangeCount(projekt);
  return 1;
}

int32_t SplitObjectsAtStartMarker(ProjektInfo* projekt, uint32_t flags) {
  if (!projekt) return 0;
  return SplitObjectsAt(projekt, SnappedStartMarker(projekt), flags);
}

void SplitObjectsCommand(ProjektInfo* projekt) {
  if (!projekt) return;
  SplitObjectsAtStartMarker(projekt, 0);
  RedrawSplitViews(projekt);
  CreateUndoProjekt(projekt);
}

namespace {
// The flag names the side that stays selected, and the selected side is the one deleted:
// SPLIT_KEEP_LEFT therefore removes the beginning.
int32_t DeleteScenePart(ProjektInfo* projekt, int32_t pos, bool beginning) {
  if (!projekt) return 0;
  const uint32_t flags = beginning ? SPLIT_KEEP_LEFT : SPLIT_KEEP_RIGHT;
  if (IsStoryboardDrawMode(projekt)) {
    SampleInfo* first = projekt->pi_SampleInfos > 0
                            ? FirstTrack(projekt)
                            : nullptr;
    // In storyboard mode only the first track is searched, and end placeholders and transitions do
    // not count as scenes.
    PlayListEntry* scene = nullptr;
    for (PlayListEntry* o = FirstObject(first); o && !scene; o = NextObject(o))
      if (SpansStrictly(o, pos) && !(o->ple_Flags & PLE_PLACEHOLDER_END) && !(o->ple_Flags2 & PLE2_TRANSITION))
        scene = o;
    if (!scene) return 0;
    // The old selection is dropped so that the split and the removal touch just this scene and its
    // partners.
    DeselectObjectsInRange(projekt, 0, 2147483647);
    MarkObjectAndPartners(projekt, scene, PLE_SELECTED, false);
    if (SplitObjectsAt(projekt, pos, flags)) RemoveSelectedStoryboard(projekt);
    return 1;
  }
  SampleInfo* spanningTrack = nullptr;
  PlayListEntry* spanning = FindObjectSpanning(projekt, pos, &spanningTrack);
  // Selection states are read now because the split rewrites the flags of both halves.
  const bool selectedSpans = FindSelectedObjectSpanning(projekt, pos, nullptr) != nullptr;
  const bool spanningSelected = spanning && (spanning->ple_Flags & PLE_SELECTED);
  // The track layout of the spanning object is read before the split: the
  // object below may be split as well.
  PlayListEntry* linkedBelow = spanning ? GetLinkedObjectBelow(projekt, spanning) : nullptr;
  if (!SplitObjectsAt(projekt, pos, flags)) return 0;
  int32_t gap = 0;
  // When the first spanning object is unselected but another one at pos is selected, gap stays 0:
  // the part is deleted and everything else keeps its time.
  if (!(selectedSpans && !spanningSelected)) {
    SampleInfo* track = nullptr;
    PlayListEntry* first = FindFirstSelectedObject(projekt);
    if (first) {
      track = GetTrackOfObject(projekt, first);
      // ple_TempEndZeit is read next and must reflect the overlaps after the split.
      RecomputeOverlapRanges(projekt, track);
      gap = first->ple_TempEndZeit - first->ple_StartZeit;
    }
  }
  // The selected objects may be freed here, so gap was measured beforehand and linkedBelow is only
  // compared with null afterwards.
  DeleteSelectedObjects(projekt, 2);
  if (gap == 0) return 1;
  // A selected object closes the gap on its own track, plus the track below if it had a linked
  // partner there; otherwise all tracks move. For an object from 1000 to 5000 cut at 3000 with the
  // beginning deleted, gap is 2000 and the right part moves from 3000 to 1000.
  if (spanningSelected)
    ShiftObjectsFrom(projekt, pos, -gap, spanningTrack, linkedBelow != nullptr);
  else
    ShiftObjectsFrom(projekt, pos, -gap, nullptr, false);
  // The start marker follows the remaining part back by the same gap. When the ending is deleted
  // it stays at the cut.
  if (beginning) {
    MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
    if (start) StepMarker(projekt, start, -gap, 1.0, 0, 0);
  }
  return 1;
}
}  // namespace

int32_t DeleteSceneBeginning(ProjektInfo* projekt, int32_t pos) { return DeleteScenePart(projekt, pos, true); }
int32_t DeleteSceneEnding(ProjektInfo* projekt, int32_t pos) { return DeleteScenePart(projekt, pos, false); }

int32_t DeleteSceneBeginningAtStartMarker(ProjektInfo* projekt) {
  if (!projekt) return 0;
  return DeleteSceneBeginning(projekt, SnappedStartMarker(projekt));
}

int32_t DeleteSceneEndingAtStartMarker(ProjektInfo* projekt) {
  if (!projekt) return 0;
  return DeleteSceneEnding(projekt, SnappedStartMarker(projekt));
}

void ShiftObjectsFrom(ProjektInfo* projekt, int32_t pos, int32_t delta, SampleInfo* track, bool withBelow) {
  if (!projekt || delta == 0) return;
  SampleInfo* below = nullptr;
  if (track && withBelow) {
    MinNode* next = GetSucc(&track->si_MinNode);
    // The end node of the list has no successor, so this test keeps it from being taken for a
    // track.
    below = next && next->mln_Succ ? TrackOfNode(next) : nullptr;
  }
  ForEachSplitTrack(projekt, [&](SampleInfo* t) {
    if (track && t != track && t != below) return;
    for (PlayListEntry* o = FirstObject(t); o; o = NextObject(o)) {
      if (o->ple_StartZeit < pos) continue;
      // Sums are formed in 64 bits so that they cannot overflow before the clamp. Start and end
      // are clamped separately: 500 to 2000 moved by -1000 becomes 0 to 1000.
      const int64_t start = static_cast<int64_t>(o->ple_StartZeit) + delta;
      const int64_t end = static_cast<int64_t>(o->ple_EndZeit) + delta;
      o->ple_StartZeit = static_cast<int32_t>(std::clamp<int64_t>(start, 0, kMaxPosition));
      o->ple_EndZeit = static_cast<int32_t>(std::clamp<int64_t>(end, 0, kMaxPosition));
      o->ple_TempEndZeit = static_cast<int32_t>(
          std::clamp<int64_t>(static_cast<int64_t>(o->ple_TempEndZeit) + delta, 0, kMaxPosition));
      o->ple_Flags |= PLE_CHANGED;
    }
  });
}

int32_t RemoveSelectedObjectsAndCloseGaps(ProjektInfo* projekt) {
  if (!projekt) return 0;
  if (IsStoryboardDrawMode(projekt)) {
    RemoveSelectedStoryboard(projekt);
    return 0;
  }
  if (projekt->pi_SampleInfos <= 0) return 0;
  auto* first = FirstTrack(projekt);
  // -1 means that no position for the start marker has been found yet.
  int32_t result = -1;
  if (!FindFirstSelectedObject(projekt)) {
    RecomputeOverlapRanges(projekt, first);
    const int32_t cursor = projekt->pi_RangeInfo.ri_Left;
    // With nothing selected, the object under the cursor on the first track is taken. The backward
    // walk picks the later one where two overlap, and the end is exclusive.
    for (PlayListEntry* o : ObjectsOfBackwards(first)) {
      if (o->ple_StartZeit <= cursor && cursor < o->ple_TempEndZeit) {
        result = o->ple_StartZeit;
        MarkObjectOrGroup(projekt, o, PLE_SELECTED);
        break;
      }
    }
  }
  if (!FindFirstSelectedObject(projekt)) return 0;
  // Selected objects on other tracks go by block operation; the loop below closes gaps for the
  // first track's objects only, though its shifts move all tracks.
  for (SampleInfo* track : TracksOf(projekt)) {
    if (track != first) ApplyBlockOperationToTrack(track, 0, 0, BLOCK_DELETE_SELECTED);
  }
  int32_t count = first->si_PlayListEntries;
  PlayListEntry* object = FirstObject(first);
  while (object && count > 0) {
    --count;
    // The successor is fetched before the object is freed. RemoveObjectAndCloseGap may advance
    // next and lower count once more when a transition goes along.
    PlayListEntry* next = count > 0 ? NextObject(object) : nullptr;
    if (object->ple_Flags & PLE_SELECTED) {
      if (result == -1) result = object->ple_StartZeit;
      RecomputeOverlapRanges(projekt, first);
      RemoveObjectAndCloseGap(object, &next, &count, first, projekt);
    }
    object = next;
  }
  AdjustProjektSize(projekt, 0, 1, 0);
  // Reached when the selection lay only on other tracks, so there is no position to move the start
  // marker to.
  if (result == -1) return -1;
  MarkerListEntry* start = FindCursorEntryByName(projekt, "S");
  if (start) MoveCursorEntry(projekt, start, result, 0, 0, nullptr);
  return 1;
}

void RemoveObjectAndCloseGap(PlayListEntry* object, PlayListEntry** next, int32_t* count, SampleInfo* track,
                             ProjektInfo* projekt) {
  if (!object) return;
  UpdateOverlapAutoOffsets(projekt);
  PlayListEntry* after = NextObject(object);
  // The distance runs from start to start, so blank space and overlaps are closed too. For an
  // object from 1000 to 3000 followed by one at 3500, the shift is -2500 and the follower lands at
  // 1000. Both values are read before the object is freed.
  const int32_t a = after ? after->ple_StartZeit : object->ple_EndZeit;
  const int32_t b = object->ple_StartZeit;
  DeleteObjectWithFollower(track, object, next, count);
  ShiftObjectsFrom(projekt, a, b - a, nullptr, false);
}

// The object is invalid afterwards, so a caller walking the list must take the next one first.
// Without a track the node is still unlinked, but no entry count is updated.
void RemoveObjectFromTrack(SampleInfo* track, PlayListEntry* object) {
  if (!object) return;
  const ArrangementServices& services = GetArrangementServices();
  // The lock, where registered, is held from unlinking to freeing, so code that takes the same
  // lock cannot meet a half removed object.
  if (services.audioPlaybackLock) EnterCriticalSectionCounted(services.audioPlaybackLock, kBlockUnit, __LINE__, 0);
  if (track) {
    RemoveNode(&object->ple_MinNode, &track->si_PlayListEntries);
  } else {
    RemoveNode(&object->ple_MinNode, nullptr);
  }
  SampleInfo* source = object->ple_SourceSample;
  UnLockSample(source);
  // The effect instance kept by the track is freed along with an effect object; the pointer is
  // cleared so that it does not outlive the attachment.
  if (track && source && (source->si_Kind & SF_VFX) && track->si_VfxInstance) {
    FreeAttachment(FindAttachmentKind<SampleInfo>(kTrackEffectInstanceAttachment), track);
    track->si_VfxInstance = nullptr;
  }
  FreePlayListEntry(object);
  if (services.audioPlaybackLock) LeaveCriticalSectionCounted(services.audioPlaybackLock, kBlockUnit, __LINE__);
}

// An object that is not found on a track of this project is left untouched.
void DeleteObject(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object) return;
  SampleInfo* track = GetTrackOfObject(projekt, object);
  if (track) RemoveObjectFromTrack(track, object);
}

// A transition directly behind the object goes with it. count holds the objects still to visit:
// with count 2 and a transition followed by B, next becomes B and count 1; with count 1 the
// transition was the last, so next becomes null.
void DeleteObjectWithFollower(SampleInfo* track, PlayListEntry* object, PlayListEntry** next, int32_t* count) {
  if (!object) return;
  if (next && *next && ((*next)->ple_Flags2 & PLE2_TRANSITION)) {
    PlayListEntry* follower = *next;
    *next = count && *count > 1 ? NextObject(follower) : nullptr;
    if (count) --*count;
    RemoveObjectFromTrack(track, follower);
  }
  // Template placeholders leave their chain through the template code; with
  // none registered the object goes like any other.
  RemoveObjectFromTrack(track, object);
}

namespace {
// Finds the non-owners on all tracks that share the owner's attachment id; flags2 of 0 accepts
// every kind. With deleteThem false it is a pure query.
int32_t DeleteAttached(ProjektInfo* projekt, PlayListEntry* owner, uint32_t flags2, bool deleteThem) {
  if (!projekt || !owner) return 0;
  if (owner->ple_AttachmentId == 0 || !owner->ple_IsAttachmentOwner) return 0;
  // Matches are collected first, since deleting during the walk would free the node needed to
  // reach the next one.
  std::vector<PlayListEntry*> attached;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if (o != owner && o->ple_AttachmentId == owner->ple_AttachmentId && !o->ple_IsAttachmentOwner &&
          (flags2 == 0 || (o->ple_Flags2 & flags2)))
        attached.push_back(o);
  }
  if (deleteThem)
    for (PlayListEntry* o : attached) DeleteObject(projekt, o);
  return attached.empty() ? 0 : 1;
}
}  // namespace

// Returns 1 for a valid project even when nothing was attached.
int32_t DeleteAttachedObjects(ProjektInfo* projekt, PlayListEntry* owner) {
  if (!projekt) return 0;
  DeleteAttached(projekt, owner, 0, true);
  return 1;
}

int32_t DeleteAttachedStyleElements(ProjektInfo* projekt, PlayListEntry* owner) {
  if (!projekt) return 0;
  DeleteAttached(projekt, owner, PLE2_STYLE_ELEMENT, true);
  return 1;
}

int32_t HasAttachedStyleElements(ProjektInfo* projekt, PlayListEntry* owner) {
  return DeleteAttached(projekt, owner, PLE2_STYLE_ELEMENT, false);
}
