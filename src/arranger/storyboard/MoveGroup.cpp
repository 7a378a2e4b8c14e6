/*
 * Lifts storyboard cells out of a project's tracks, or duplicates them, and inserts them at
 * another index. BuildMoveGroup gathers a main object and the objects that belong with it into a
 * group, and MergeMoveGroup collects such groups in a list. For a move, RemoveMoveGroupsFromTracks
 * unlinks the objects and closes the gaps before InsertMoveGroupsAt shifts them in time and links
 * them in again. Duplicates carry no track, so they need no removal. The first entry of a group is
 * its main object, and the transitions noted on it repair the joints at both places.
 */
#include "arranger/storyboard/MoveGroup.h"

#include <algorithm>
#include <cmath>

#include "core/memory/MinList.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/EmptyObjects.h"
#include "model/edit/SplitDelete.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "model/records/ViewServices.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/Traversal.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

int32_t Snap(ProjektInfo* projekt, int64_t position, double rounding) {
  const double snapped = views::SnapPositionInActiveView(projekt, static_cast<double>(position), rounding, 6);
  // Callers add in 64 bits, so a sum outside the int32_t range is clamped here and does not wrap;
  // a snapped -2000 becomes 0.
  return static_cast<int32_t>(std::clamp<double>(std::llround(snapped), 0, 0x7FFFFFFE));
}

// Meant for objects that stand in no track, as nothing here unlinks a node. The sample lock goes
// first because the sample is reached through the object about to be freed.
void FreeLooseObject(PlayListEntry* object) {
  if (!object) return;
  UnLockSample(object->ple_SourceSample);
  FreePlayListEntry(object);
}

int32_t TrackCount(ProjektInfo* projekt) { return projekt ? projekt->pi_SampleInfos : 0; }

// Every object of the project with the link id, in track order.
template <typename Visit>
void ForEachLinked(ProjektInfo* projekt, int32_t linkId, Visit visit) {
  // Link id 0 means unlinked; without this test all unlinked objects would count as linked to one
  // another.
  if (!projekt || linkId == 0) return;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o->ple_AttachmentId == linkId) visit(o, track);
}

// The object on a track at the index, stepping over a transition object in
// the given direction.
PlayListEntry* CellObjectAt(SampleInfo* track, int32_t index, bool backwards) {
  // An index off either end gives null, so InsertMoveGroupsAt may ask for index - 1 at the head of
  // a track.
  if (!track || index < 0 || index >= track->si_PlayListEntries) return nullptr;
  PlayListEntry* o = ObjectAt(track, index);
  if (IsTransitionObject(o)) o = backwards ? PrevObject(o) : NextObject(o);
  return o;
}

}  // namespace

// The joint between two cells is normally stored as the end overlap of the earlier one. A length
// of 0 or less reads as a cut.
void ReadCellTransition(CTransitionInfo* record, const PlayListEntry* object) {
  if (!record || !object) return;
  record->Clear();
  // Under the no-predecessor marker the object's own start transition counts.
  record->ti_OverlapLength = (object->ple_ViewFlags & PLEV_NO_PREDECESSOR) ? object->ple_StartOverlapLength
                                                                           : object->ple_EndOverlapLength;
  record->ti_Kind = record->ti_OverlapLength > 0 ? TRANS_CROSSFADE : TRANS_CUT;
}

// Counterpart of ReadCellTransition: the same flag picks the side. The length alone is written,
// and the default length is stored as 0.
void ApplyCellTransition(const CTransitionInfo& record, PlayListEntry* object) {
  if (!object) return;
  const int32_t length = record.ti_OverlapLength == kTransitionLengthDefault ? 0 : record.ti_OverlapLength;
  if (object->ple_ViewFlags & PLEV_NO_PREDECESSOR)
    object->ple_StartOverlapLength = length;
  else
    object->ple_EndOverlapLength = length;
}

bool IsTransitionObject(const PlayListEntry* object) { return object && (object->ple_Flags2 & PLE2_TRANSITION); }

bool IsVisualObject(const PlayListEntry* object) { return (ObjectKind(object) & KIND_VISUAL) != 0; }

// Transition objects are counted too, so the result fits ObjectAt and the index that
// InsertMoveGroupsAt takes.
int32_t GetObjectIndexInTrack(SampleInfo* track, const PlayListEntry* object) {
  if (!track || !object) return -1;
  int32_t i = 0;
  for (PlayListEntry* o : ObjectsOf(track)) {
    if (o == object) return i;
    ++i;
  }
  return -1;
}

MoveGroupEntry* FindMoveGroupEntry(MoveGroup* group, const PlayListEntry* object) {
  if (!group || !object) return nullptr;
  for (auto& e : group->entries)
    if (e->object == object) return e.get();
  return nullptr;
}

PlayListEntry* GetMoveGroupMainObject(const MoveGroup* group) {
  return group && !group->entries.empty() ? group->entries.front()->object : nullptr;
}

// An object already in the group, as itself or as the source of a duplicate, counts as success, so
// the overlapping searches in BuildMoveGroup do not abort one another.
bool AddObjectToMoveGroup(MoveGroup* group, PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt,
                          bool copy) {
  if (!group || !object) return false;
  if (!track) track = GetTrackOfObject(projekt, object);
  if (FindMoveGroupEntry(group, object)) return true;
  for (auto& e : group->entries)
    if (e->copiedFrom == object) return true;
  const bool main = group->entries.empty();
  // The id is written to the original even when copying, before the duplicate is made.
  if (!main) object->ple_ObjectId = GetMoveGroupMainObject(group)->ple_ObjectId;
  auto entry = std::make_unique<MoveGroupEntry>();
  if (copy) {
    entry->object = DuplicateObject(object);
    if (!entry->object) return false;
    entry->copiedFrom = object;
  } else {
    entry->object = object;
    entry->track = track;
    entry->projekt = projekt;
    if (main) {
      // The neighbours are noted while the object is still linked; they are what closes the gap
      // once it is out.
      entry->previous = GetPrevVisibleObject(object);
      entry->preceding = std::make_unique<CTransitionInfo>();
      if (entry->previous) {
        ReadCellTransition(entry->preceding.get(), entry->previous);
      } else {
        // A first cell has no predecessor to hold the joint, so its own start overlap is read. The
        // flag is set for this call alone, because both transition helpers switch sides on it.
        object->ple_ViewFlags |= PLEV_NO_PREDECESSOR;
        ReadCellTransition(entry->preceding.get(), object);
        object->ple_ViewFlags &= ~PLEV_NO_PREDECESSOR;
      }
      entry->next = GetNextVisibleObject(object);
    }
  }
  // Needed for duplicates as well: InsertMoveGroupsAt spreads the objects over the tracks by their
  // distance from the main object's index.
  entry->trackIndex = GetTrackIndex(projekt, track);
  if (main) {
    entry->following = std::make_unique<CTransitionInfo>();
    ReadCellTransition(entry->following.get(), object);
  }
  group->entries.push_back(std::move(entry));
  return true;
}

// The caller owns the result and passes it to MergeMoveGroup or FreeMoveGroup. The main object
// must be added first to get the first entry. After a failed add the later ones do nothing and the
// whole group is dropped.
MoveGroup* BuildMoveGroup(PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt, bool copy) {
  if (!object) return nullptr;
  if (!track) track = GetTrackOfObject(projekt, object);
  auto group = std::make_unique<MoveGroup>();
  bool ok = AddObjectToMoveGroup(group.get(), object, track, projekt, copy);
  auto add = [&](PlayListEntry* o, SampleInfo* t) {
    if (ok && o) ok = AddObjectToMoveGroup(group.get(), o, t, projekt, copy);
  };
  if (ok && track) {
    add(GetOverlappingObjectBelow(object, track), nullptr);
    add(FindOverlaidPictureObject(object, track), nullptr);
    add(FindObjectUnderVisualObject(object, track, KIND_SOUND, 0), nullptr);
    PlayListEntry* under = FindObjectUnderVisualObject(object, track, SF_TITLE, UNDER_VISUAL_UNTIL_NEXT);
    if (under) {
      // A linked title brings along everything that shares its link id.
      if (under->ple_AttachmentId != 0)
        ForEachLinked(projekt, under->ple_AttachmentId, [&](PlayListEntry* o, SampleInfo* t) { add(o, t); });
      else
        add(under, nullptr);
    }
    // The title's walk above has already covered this link id if both are the same.
    if (!(under && under->ple_AttachmentId != 0 && under->ple_AttachmentId == object->ple_AttachmentId))
      ForEachLinked(projekt, object->ple_AttachmentId, [&](PlayListEntry* o, SampleInfo* t) { add(o, t); });
    // Members of the user group join if they lie within the cell's span, with a tolerance of 10 at
    // either end: a cell from 1000 to 5000 takes one from 990 to 5010, but this step leaves out
    // one that ends at 5011.
    if (object->ple_GroupId != 0 && projekt) {
      for (SampleInfo* t : TracksOf(projekt))
        for (PlayListEntry* o : ObjectsOf(t))
          if (o != object && o->ple_GroupId == object->ple_GroupId &&
              o->ple_StartZeit >= static_cast<int64_t>(object->ple_StartZeit) - 10 &&
              o->ple_EndZeit <= static_cast<int64_t>(object->ple_EndZeit) + 10)
            add(o, t);
    }
  }
  if (!ok) {
    // Duplicates belong to the group and are freed with it; originals still stand in their tracks,
    // so just the group itself is deleted.
    FreeMoveGroup(group.release(), copy);
    return nullptr;
  }
  return group.release();
}

// Drops the entry and also the neighbour pointers to the object, so that none in this group
// outlives it. A duplicate is freed here; an original is left to the caller.
void RemoveObjectFromMoveGroup(MoveGroup* group, PlayListEntry* object) {
  if (!group || !object) return;
  auto& entries = group->entries;
  for (auto it = entries.begin(); it != entries.end();) {
    MoveGroupEntry& e = **it;
    if (e.object == object) {
      if (e.copiedFrom) FreeLooseObject(e.object);
      it = entries.erase(it);
      continue;
    }
    if (e.previous == object) {
      e.previous = nullptr;
      // With previous null, a record left here would make RemoveMoveGroupsFromTracks take this
      // entry for a first cell.
      e.preceding.reset();
    }
    if (e.next == object) e.next = nullptr;
    ++it;
  }
}

// Takes ownership of the group. The newer group wins: older groups give up an entry that holds the
// same object or a duplicate of the same source, so nothing is moved or inserted twice.
void MergeMoveGroup(MoveGroupList* list, MoveGroup* group) {
  if (!list || !group) return;
  for (auto& entry : group->entries) {
    for (auto& older : list->groups) {
      for (size_t i = 0; i < older->entries.size();) {
        MoveGroupEntry& e = *older->entries[i];
        const bool same = e.object == entry->object || (e.copiedFrom && e.copiedFrom == entry->copiedFrom);
        if (same) {
          RemoveObjectFromMoveGroup(older.get(), e.object);
          // The next entry has moved into slot i, so i must not advance.
          continue;
        }
        ++i;
      }
    }
  }
  // A group left without objects has nothing to move.
  std::erase_if(list->groups, [](const std::unique_ptr<MoveGroup>& g) { return g->entries.empty(); });
  list->groups.emplace_back(group);
}

bool AddObjectCellToList(MoveGroupList* list, PlayListEntry* object, SampleInfo* track, ProjektInfo* projekt,
                         bool copy) {
  if (!list || !object) return false;
  // Marking comes first because it also gives a companion the object id of its cell.
  MarkStoryboardRoles(projekt, 0);
  MoveGroup* group = BuildMoveGroup(object, track, projekt, copy);
  if (!group) return false;
  MergeMoveGroup(list, group);
  return true;
}

int32_t AddSelectedCellsToList(MoveGroupList* list, ProjektInfo* projekt, bool copy) {
  if (!list || !projekt || projekt->pi_SampleInfos <= 0) return 0;
  MarkStoryboardRoles(projekt, 0);
  SampleInfo* first = FirstTrack(projekt);
  int32_t count = 0;
  for (PlayListEntry* o = GetFirstVisibleObject(first); o; o = GetNextVisibleObject(o)) {
    if (!(o->ple_Flags & PLE_SELECTED)) continue;
    if (MoveGroup* group = BuildMoveGroup(o, first, projekt, copy)) {
      MergeMoveGroup(list, group);
      ++count;
    }
  }
  return count;
}

void FreeMoveGroup(MoveGroup* group, bool freeObjects) {
  if (!group) return;
  if (freeObjects)
    for (auto& e : group->entries) FreeLooseObject(e->object);
  delete group;
}

void FreeMoveGroupList(MoveGroupList* list, bool freeObjects) {
  if (!list) return;
  // Releasing the pointer first keeps the list from deleting a group that FreeMoveGroup has
  // already deleted.
  for (auto& g : list->groups) FreeMoveGroup(g.release(), freeObjects);
  list->groups.clear();
}

void RemoveMoveGroupsFromTracks(MoveGroupList* list) {
  if (!list || list->groups.empty()) return;
  ProjektInfo* projekt = nullptr;
  for (auto& g : list->groups)
    for (auto& e : g->entries)
      if (!projekt && e->projekt) projekt = e->projekt;
  // Measured before anything is unlinked, since the removal changes where the last object ends. If
  // the end marker stood exactly there, step 3 may move it along.
  const bool endAtEnd = projekt && GetEndMarkerPos(projekt) == GetEndOfLastObject(projekt, true);

  // 1. Out of the tracks, each with the transition object that follows it.
  for (auto& g : list->groups) {
    // The pairs are copied out because RemoveObjectFromMoveGroup can erase entries of this very
    // group during the walk.
    std::vector<std::pair<PlayListEntry*, SampleInfo*>> items;
    for (auto& e : g->entries)
      if (e->object && e->track) items.emplace_back(e->object, e->track);
    for (auto [o, track] : items) {
      // A transition freed with an earlier object is no longer here.
      if (!FindMoveGroupEntry(g.get(), o)) continue;
      PlayListEntry* after = NextObject(o);
      if (IsTransitionObject(after)) {
        // All groups must let go of the transition before the track drops it, or their entries
        // would point to a freed object.
        for (auto& other : list->groups) RemoveObjectFromMoveGroup(other.get(), after);
        RemoveObjectFromTrack(track, after);
      }
      // The node is unlinked and the count lowered, but the object lives on, held by its group
      // entry.
      RemoveNode(&o->ple_MinNode, &track->si_PlayListEntries);
    }
  }

  // 2. A first cell without predecessor hands its start transition on.
  MoveGroupEntry* firstMain = list->groups.front()->entries.empty() ? nullptr : list->groups.front()->entries[0].get();
  std::unique_ptr<CTransitionInfo> taken;
  bool haveStart = false;
  int32_t start = 0;
  // The start time is kept with the transition, because the gap at the head closes to where the
  // first cell began, which need not be 0.
  if (firstMain && !firstMain->previous && firstMain->preceding) {
    taken = std::move(firstMain->preceding);
    start = firstMain->object ? firstMain->object->ple_StartZeit : 0;
    haveStart = firstMain->object != nullptr;
  }

  // 3. The gaps close.
  bool applied = false;
  for (auto& g : list->groups) {
    if (g->entries.empty()) continue;
    MoveGroupEntry& m = *g->entries[0];
    if (m.trackIndex == 2) continue;
    if (m.previous && m.preceding) {
      ApplyCellTransition(*m.preceding, m.previous);
      // The cells stay end to end: the one after the gap joins the one before it.
      PlayListEntry* after = GetNextVisibleObject(m.previous);
      // If the previous cell ends at 4000 and the next begins at 7000, the offset is -3000.
      if (after && m.projekt && after->ple_StartZeit != m.previous->ple_EndZeit)
        RepositionObjectWithArgs(m.projekt, after, m.previous->ple_EndZeit - after->ple_StartZeit);
    } else if (m.next && m.projekt) {
      SampleInfo* track = GetTrackOfObject(m.projekt, m.next);
      if (!track || GetFirstVisibleObject(track) != m.next) continue;
      if (taken) {
        m.next->ple_ViewFlags |= PLEV_NO_PREDECESSOR;
        ApplyCellTransition(*taken, m.next);
        m.next->ple_ViewFlags &= ~PLEV_NO_PREDECESSOR;
        applied = true;
      }
      if (haveStart) {
        // With the removed cell at 0 and the next at 5000, the offset is -5000. The end marker
        // comes last because it reads the end of the last object anew.
        RepositionObjectWithArgs(m.projekt, m.next, start - m.next->ple_StartZeit);
        UpdateObjectOverlaps(m.projekt, false);
        RemoveEmptyVirtualObjects(m.projekt);
        if (endAtEnd)
          MoveCursorEntry(m.projekt, FindCursorEntry(m.projekt, MARKER_END, nullptr),
                          GetEndOfLastObject(m.projekt, true), -1, 0, nullptr);
      }
    }
  }

  // 4. The groups no longer know where they came from.
  for (auto& g : list->groups)
    for (auto& e : g->entries) {
      e->previous = e->next = nullptr;
      e->track = nullptr;
      e->projekt = nullptr;
      // A start transition that found no new first cell is put back below, for example when the
      // moved cell stood alone.
      e->preceding.reset();
    }
  // 5.
  if (taken && !applied && firstMain) firstMain->preceding = std::move(taken);
}

void ShiftMoveGroup(MoveGroup* group, ProjektInfo* projekt, int32_t offset) {
  if (!group || offset == 0) return;
  for (auto& e : group->entries) {
    PlayListEntry* o = e->object;
    if (!o) continue;
    // Read before the start changes: a picture from 0 to 3000 shifted by 5000 runs from 5000 to
    // 8000, if snapping leaves 5000 as it is.
    const int32_t length = o->ple_EndZeit - o->ple_StartZeit;
    o->ple_StartZeit = Snap(projekt, static_cast<int64_t>(o->ple_StartZeit) + offset, 0.5);
    // Pictures keep their shown length; material keeps its source length.
    if (ObjectKind(o) & KIND_PICTURE_LIKE)
      o->ple_EndZeit = o->ple_StartZeit + length;
    else
      o->ple_EndZeit = Snap(projekt, static_cast<int64_t>(o->ple_StartZeit) + o->ple_EndSample - o->ple_StartSample, 0.5);
    o->ple_TempEndZeit = o->ple_EndZeit;
    CorrectStartAndEndSample(projekt, o);
  }
}

void RemapGroupIds(ProjektInfo* projekt, const std::map<int32_t, int32_t>& map) {
  if (!projekt || map.empty()) return;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* o : ObjectsOf(track)) {
      // There is one lookup per object, so entries do not chain: with 1 to 2 and 2 to 3 in the
      // map, group 1 becomes 2.
      auto it = map.find(o->ple_GroupId);
      if (it != map.end()) o->ple_GroupId = it->second;
    }
}

// Puts the groups in one behind the other, starting at the index, and hands their objects to the
// tracks. The entries are emptied or, with copyAgain, refilled with fresh duplicates, so that the
// list can be inserted again.
bool InsertMoveGroupsAt(MoveGroupList* list, ProjektInfo* projekt, SampleInfo* track, int32_t index, bool copyAgain,
                        bool unselect) {
  if (!list || !projekt || !track) return false;
  std::map<int32_t, int32_t> groupIds;
  // 2. What stands before and after the insertion point.
  PlayListEntry* before = index > 0 ? ObjectAt(track, index - 1) : nullptr;
  PlayListEntry* after = index >= 0 ? ObjectAt(track, index) : nullptr;
  if (IsTransitionObject(before)) {
    PlayListEntry* transition = before;
    before = PrevObject(transition);
    // Removing the transition moves the later objects up by one. In A, B, transition, C with index
    // 3, the index becomes 2 and still points at C.
    RemoveObjectFromTrack(track, transition);
    if (index > 0) --index;
  }
  if (IsTransitionObject(after)) after = NextObject(after);
  // 3. The transition into the first inserted cell.
  CTransitionInfo into;
  if (before) {
    ReadCellTransition(&into, before);
  } else if (after) {
    after->ple_ViewFlags |= PLEV_NO_PREDECESSOR;
    ReadCellTransition(&into, after);
    after->ple_ViewFlags &= ~PLEV_NO_PREDECESSOR;
  }
  const CTransitionInfo* previousFollowing = nullptr;
  const int32_t targetIndex0 = GetTrackIndex(projekt, track);
  bool first = true;
  for (auto& g : list->groups) {
    if (g->entries.empty()) continue;
    MoveGroupEntry& m = *g->entries[0];
    // The whole cell gets one new id, which sets it apart from its source; FindCellCompanion
    // matches on this id.
    const int32_t cellId = GetNextObjectId();
    // The cell needs as many tracks below its target as it spans.
    int32_t span = 1;
    for (auto& e : g->entries) span = std::max(span, e->trackIndex - m.trackIndex + 1);
    int32_t targetIndex = targetIndex0;
    const int32_t below = TrackCount(projekt) - 1 - targetIndex;
    // Moves the target up just far enough for the cell to fit. With 4 tracks, target 2 and a span
    // of 3, one track lies below where two are needed, so the target becomes 1. If there is no
    // room above either, the target stays.
    if (below < span - 1 && targetIndex >= span - 1 - below) targetIndex -= span - 1 - below;
    SampleInfo* target = GetTrackAtIndex(projekt, targetIndex);
    if (!target) target = track;
    // The target can be another track than the one the index was meant for, so the index is fitted
    // to its object count; the count itself means the end.
    index = std::clamp(index, 0, target->si_PlayListEntries);
    PlayListEntry* objBefore = CellObjectAt(target, index - 1, true);
    PlayListEntry* objAfter = CellObjectAt(target, index, false);
    PlayListEntry* mainObject = m.object;
    if (!mainObject) continue;
    // Read before ShiftMoveGroup, which can change the end through snapping.
    const int32_t mainLength = mainObject->ple_EndZeit - mainObject->ple_StartZeit;
    int32_t newStart = mainObject->ple_StartZeit;
    if (objAfter)
      newStart = objAfter->ple_StartZeit;
    else if (objBefore)
      newStart = Snap(projekt, objBefore->ple_EndZeit, 1.0);
    ShiftMoveGroup(g.get(), projekt, newStart - mainObject->ple_StartZeit);
    // Makes room before the insertion: if the next object starts at 8000 and the cell is 3000
    // long, the cell takes 8000 and the next object is moved by 3000.
    if (objAfter) RepositionObjectWithArgs(projekt, objAfter, mainLength);

    PlayListEntry* insertedMain = nullptr;
    for (auto& e : g->entries) {
      PlayListEntry* o = e->object;
      if (!o) continue;
      if (copyAgain) {
        PlayListEntry* fresh = DuplicateObject(o);
        if (fresh) {
          fresh->ple_Flags &= ~PLE_CHANGED;
          e->object = fresh;
        } else {
          e->object = nullptr;
        }
      } else {
        e->object = nullptr;
      }
      const int32_t diff = e->trackIndex - m.trackIndex;
      // An object from above the main object's track has a negative difference and lands on the
      // target track itself.
      SampleInfo* entryTarget = diff > 0 ? GetTrackAtIndex(projekt, targetIndex + diff) : target;
      if (!entryTarget) {
        // Too few tracks below: the object has no place and is not kept.
        FreeLooseObject(o);
        continue;
      }
      if (unselect) o->ple_Flags &= ~PLE_SELECTED;
      o->ple_Flags |= PLE_CHANGED;
      if (o->ple_GroupId != 0) {
        // The map lasts for the whole call, so objects that shared a group id still share one
        // afterwards, across cells too, but no longer with the originals.
        auto it = groupIds.find(o->ple_GroupId);
        if (it == groupIds.end()) it = groupIds.emplace(o->ple_GroupId, GetFreeGroupId()).first;
        o->ple_GroupId = it->second;
      }
      o->ple_ObjectId = cellId;
      // The main object needs its exact place in the cell order, which the index gives.
      if (e->trackIndex == 0 || &e == &g->entries[0])
        InsertNodeAt(&entryTarget->si_PlayListEntryList, &entryTarget->si_PlayListEntries, &o->ple_MinNode, index);
      else
        InsertObjectSorted(o, entryTarget, false);
      if (&e == &g->entries[0]) insertedMain = o;
    }
    // 6. Transitions on both sides of the cell.
    if (objBefore) {
      // The first cell passes on the transition found at the insertion point; a later one meets
      // the previously inserted cell and uses that cell's own following transition.
      if (first)
        ApplyCellTransition(into, objBefore);
      else if (previousFollowing)
        ApplyCellTransition(*previousFollowing, objBefore);
    }
    if (insertedMain) {
      // The record is missing if the group's first main object was dropped in a merge and another
      // entry moved to the front.
      if (m.following)
        ApplyCellTransition(*m.following, insertedMain);
      else
        ApplyCellTransition(CTransitionInfo{}, insertedMain);
    }
    previousFollowing = m.following.get();
    first = false;
    // 7. The next cell goes behind this one.
    if (insertedMain) {
      // Looked up afresh, because other objects of the cell may have gone into the same track. A
      // transition behind the cell is stepped over, so the next cell does not split the pair.
      index = GetObjectIndexInTrack(target, insertedMain) + 1;
      if (IsTransitionObject(NextObject(insertedMain))) ++index;
    }
  }
  return true;
}

void AdjustIndexForSelectedCells(SampleInfo* track, PlayListEntry* dragged, int32_t* index) {
  if (!track || !index) return;
  for (PlayListEntry* o : ObjectsOf(track)) {
    if (o == dragged || !(o->ple_Flags & PLE_SELECTED) || IsTransitionObject(o)) continue;
    --*index;
    // A transition behind a moved cell leaves the track with it, so it counts as a second place.
    if (IsTransitionObject(NextObject(o))) --*index;
  }
}

// Clears the roles in all tracks; a nonzero status then comes straight back without any marking.
// Otherwise the visual objects of the first track become cells, and the result is that track's
// object count, transitions included.
int32_t MarkStoryboardRoles(ProjektInfo* projekt, int32_t status) {
  if (!projekt) return 0;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* o : ObjectsOf(track)) o->ple_StoryBoardObjectType = SB_ROLE_NONE;
  if (status != 0) return status;
  if (projekt->pi_SampleInfos <= 0) return 0;
  SampleInfo* first = FirstTrack(projekt);
  for (PlayListEntry* o : ObjectsOf(first)) {
    if (!IsVisualObject(o)) continue;
    o->ple_StoryBoardObjectType = SB_ROLE_CELL;
    if (PlayListEntry* companion = FindObjectUnderVisualObject(o, first, 0x1002B, 0)) {
      companion->ple_StoryBoardObjectType = SB_ROLE_COMPANION;
      // The shared id is what ties the companion to its cell. If two cells find the same
      // companion, the later one keeps it.
      companion->ple_ObjectId = o->ple_ObjectId;
    }
  }
  return first->si_PlayListEntries;
}

// Relies on the roles and ids that MarkStoryboardRoles set last; after a call with a nonzero
// status no companion is found.
PlayListEntry* FindCellCompanion(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !IsVisualObject(object)) return nullptr;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o != object && o->ple_StoryBoardObjectType == SB_ROLE_COMPANION && o->ple_ObjectId == object->ple_ObjectId)
        return o;
  return nullptr;
}
