/*
 * Runs one numbered operation over the objects of a track and builds the project-wide editing
 * commands on top of it. A command usually walks the tracks, lets ApplyBlockOperationToTrack
 * decide object by object from the flag bits, and then counts the change, redraws or makes an undo
 * step. Objects on several tracks are tied together by equal group ids. Copies carry
 * PLE_GROUP_RENEW until a renewal pass has given them ids of their own. The search for new ids
 * shares GroupIdCursor, which the renewal passes set back to 1 before they start. The remaining
 * functions set, clear or replace flags and ids in bulk, or measure distances to object edges as
 * signed or positive offsets from a position.
 */
#include "model/edit/BlockOperations.h"

#include <cstring>
#include <unordered_map>

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/SplitDelete.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/edit/EditSnapshot.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/MixerServices.h"
#include "model/records/ViewServices.h"

namespace {

// Where the search for the next free group id resumes.
int32_t GroupIdCursor = 1;

// Visits nothing for a null project, so callers such as FindFirstSelectedObject get their empty
// result without a check of their own. With skipLocked, tracks carrying TRACK_LOCKED are passed
// over.
template <typename Visit>
void ForEachBlockTrack(ProjektInfo* projekt, bool skipLocked, Visit visit) {
  if (!projekt) return;
  for (SampleInfo* track : SafeTracksOf(projekt))
    if (!skipLocked || !(track->si_TrackFlags & TRACK_LOCKED)) visit(track);
}

// The visitor cannot end the walk: a return inside it only moves on to the next object. Searches
// therefore keep a found flag or pointer and ignore the later objects.
template <typename Visit>
void ForEachBlockObject(SampleInfo* track, Visit visit) {
  if (!track) return;
  for (PlayListEntry* object : ObjectsOf(track)) visit(object);
}

template <typename Visit>
void ForEachBlockProjektObject(ProjektInfo* projekt, Visit visit) {
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) { ForEachBlockObject(track, visit); });
}

// Without a SampleBase there are no loaded projects to visit, so a group id then counts as unused
// everywhere.
template <typename Visit>
void ForEachLoadedMovie(Visit visit) {
  if (!SampleBase) return;
  for (ProjektInfo* movie : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    visit(movie);
}

void MakeBlockUndoStep(ProjektInfo* projekt) { CreateUndoProjekt(projekt); }

void RedrawAllBlockViews(ProjektInfo* projekt) {
  views::RedrawProjektViews(projekt, 1);
}

void DrawBlockMarkers(ProjektInfo* projekt) {
  views::DrawMarkerInAllViews(projekt);
}

bool IsGroupIdUsedByAnyMovie(int32_t id) {
  bool used = false;
  ForEachLoadedMovie([&](ProjektInfo* movie) {
    if (!used && IsGroupIdUsed(movie, id)) used = true;
  });
  return used;
}

// Snaps a range edge as the active view would and rounds the result to a whole position, so that
// block operations cut and select where the view snaps.
int32_t SnappedRangeEdge(ProjektInfo* projekt, int32_t position) {
  return RoundDoubleToLong(views::SnapPositionInActiveView(projekt, position, 0.5, 0), 0.5);
}

}  // namespace

bool IsArrangement(const ProjektInfo* projekt) { return projekt && projekt->pi_Type == PROJEKT_MOVIE; }

uint64_t GetDrawModeFlags(const ProjektInfo* projekt) {
  if (!projekt) return 0;
  return views::ViewModeFlags(projekt->pi_DrawMode);
}

// Walks the objects that were on the track at the start and applies op to each. Only
// BLOCK_DESELECT_SPAN reports something: 1 if it deselected at least one object. Every other
// operation returns 0. The argument is pointer-sized because BLOCK_NAME passes an address in it;
// the other operations use its low 32 bits.
int32_t ApplyBlockOperationToTrack(SampleInfo* track, intptr_t argument, int32_t end, int32_t op) {
  if (!track) return 0;
  const int32_t value = static_cast<int32_t>(argument);
  int32_t result = 0;
  // The count taken here bounds the walk together with the list itself. Splitting and duplicating
  // add objects, and neither this count nor the successor fetched before acting takes them in, so
  // new pieces are not worked on again.
  int32_t remaining = track->si_PlayListEntries;
  PlayListEntry* object = ObjectOfNode(GetHead(&track->si_PlayListEntryList));
  while (object && remaining > 0) {
    --remaining;
    // Fetched before acting: the object may go.
    PlayListEntry* next = remaining > 0 ? ObjectOfNode(GetSucc(&object->ple_MinNode)) : nullptr;
    const bool selected = (object->ple_Flags & PLE_SELECTED) != 0;
    switch (op) {
      case BLOCK_DELETE_SELECTED:
      case BLOCK_DELETE_UNSELECTED:
        if (selected == (op == BLOCK_DELETE_SELECTED)) {
          // The successor and the count go in by address, so the deletion can correct both if it
          // removes more than this one object.
          DeleteObjectWithFollower(track, object, &next, &remaining);
          GetTrackTempData(track);
          track->si_TrackTempDataStruct.si_ObjectsChanged = 1;
        }
        break;
      case BLOCK_SELECT_SPAN:
        // Overlap test with open edges. For the span 200 to 300, an object from 100 to 200 only
        // touches it and stays out, while one from 100 to 201 is taken. An empty span at 150 still
        // hits an object from 100 to 200.
        if (object->ple_StartZeit < end && object->ple_EndZeit > value) object->ple_Flags |= PLE_SELECTED;
        break;
      case BLOCK_DESELECT_SPAN:
        if (object->ple_StartZeit < end && object->ple_EndZeit > value) {
          // Only an object that really was selected is marked as changed and counted in the
          // result; the flag is cleared afterwards, so the test uses the state read at the top of
          // the loop.
          if (selected) {
            object->ple_Flags |= PLE_SELECTION_CHANGED;
            result = 1;
          }
          object->ple_Flags &= ~PLE_SELECTED;
        }
        break;
      case BLOCK_TOGGLE:
        object->ple_Flags ^= PLE_SELECTED;
        break;
      case BLOCK_SET_HOLD:
        if (selected) object->ple_Flags |= PLE_HOLD;
        break;
      case BLOCK_CLEAR_HOLD:
        if (selected) object->ple_Flags &= ~PLE_HOLD;
        break;
      case BLOCK_SPLIT:
        // The position must lie strictly inside the object; a cut on either edge would leave a
        // piece of no length.
        if (selected && object->ple_StartZeit < value && value < object->ple_EndZeit)
          SplitObjectOnTrack(track, object, value);
        break;
      case BLOCK_SNAP_OFFSET:
        // Stored relative to the object's start, so it stays valid when the object moves. With a
        // start of 1000 and a position of 1500 it becomes 500; a position of 800 gives -200.
        if (selected) object->ple_SnapOffset = value - object->ple_StartZeit;
        break;
      case BLOCK_DUPLICATE:
        if (selected) DuplicateObjectInPlace(track, object);
        break;
      case BLOCK_DUPLICATE_MARKED:
        if (object->ple_Flags & PLE_TO_DUPLICATE) DuplicateObjectInPlace(track, object);
        break;
      case BLOCK_GROUP:
        if (selected) {
          // One earlier group is remembered. Grouping an object with group 5 and saved group 3
          // under id 8 leaves group 8 and saved group 5; the 3 is gone.
          object->ple_SavedGroupId = object->ple_GroupId;
          object->ple_GroupId = value;
        }
        break;
      case BLOCK_UNGROUP:
        if (selected) {
          // Goes back one level: group 8 with saved group 5 becomes group 5 with nothing saved.
          // The object is deselected too, so a second ungroup without a new selection does not
          // touch it.
          object->ple_GroupId = object->ple_SavedGroupId;
          object->ple_SavedGroupId = 0;
          object->ple_Flags &= ~PLE_SELECTED;
        }
        break;
      case BLOCK_SELECT_GROUP:
        // Works by id and ignores the present selection. Id 0 stands for no group, so passing it
        // would select the ungrouped objects.
        if (object->ple_GroupId == value) {
          object->ple_Flags &= ~PLE_GROUP_MEMBER_HIDDEN;
          object->ple_Flags |= PLE_SELECTED;
        }
        break;
      case BLOCK_COLOR:
      case BLOCK_FRAME_COLOR:
        if (selected) {
          if (op == BLOCK_COLOR)
            object->ple_Color = static_cast<COLORREF>(value);
          else
            object->ple_FrameColor = static_cast<COLORREF>(value);
        }
        object->ple_Flags |= PLE_CHANGED | PLE_COLOR_CHANGED;
        break;
      case BLOCK_NAME:
        if (selected && argument) {
          // Bounded: a longer text is cut rather than overrunning the name.
          std::strncpy(object->ple_Name, reinterpret_cast<const char*>(argument), sizeof(object->ple_Name) - 1);
          object->ple_Name[sizeof(object->ple_Name) - 1] = '\0';
        }
        break;
      default:
        break;
    }
    object = next;
  }
  return result;
}

// Inserts a copy directly behind the original at the same position. The original loses its
// selection and its duplicate mark, while the copy gets a new object id, its own sample lock and
// PLE_GROUP_RENEW. The caller has to run a renewal afterwards, as ApplyBlockOperationInRange does,
// or the copy keeps that mark.
int32_t DuplicateObjectInPlace(SampleInfo* track, PlayListEntry* object) {
  if (!track || !object) return 0;
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!copy) return 0;
  CopyPlayListEntry(copy, object, 0x200045);
  InsertNode(&track->si_PlayListEntryList, &copy->ple_MinNode, &object->ple_MinNode, &track->si_PlayListEntries);
  object->ple_Flags &= ~(PLE_SELECTED | PLE_TO_DUPLICATE);
  object->ple_Flags |= PLE_SELECTION_CHANGED;
  copy->ple_Flags &= ~PLE_HOLD;
  copy->ple_Flags |= PLE_SELECTION_CHANGED | PLE_GROUP_RENEW;
  copy->ple_ObjectId = GetNextObjectId();
  LockSample(copy->ple_SourceSample);
  return 1;
}

// Makes a copy that lies shift later and puts it into the track in sorted order. Returns 0 without
// touching the track if an argument is null, the new end would be too late or no entry can be
// created.
int32_t DuplicateObjectShifted(SampleInfo* track, PlayListEntry* object, int32_t shift) {
  if (!track || !object) return 0;
  // A copy past the last position an edit may produce is refused.
  if (static_cast<int64_t>(object->ple_EndZeit) + shift > kLargestEditPosition) return 0;
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!copy) return 0;
  CopyPlayListEntry(copy, object, 0x200045);
  copy->ple_GroupId = object->ple_GroupId;
  copy->ple_SavedGroupId = object->ple_SavedGroupId;
  object->ple_Flags &= ~(PLE_SELECTED | PLE_SELECTED_2);
  copy->ple_Flags &= ~(PLE_SELECTED | PLE_HOLD);
  copy->ple_Flags |= PLE_GROUP_RENEW;
  // All three positions move together; GetNearestObjectEdgeOnTrack compares ple_TempEndZeit with
  // ple_EndZeit and would drop the end edge if they drifted apart.
  copy->ple_StartZeit += shift;
  copy->ple_EndZeit += shift;
  copy->ple_TempEndZeit += shift;
  copy->ple_ObjectId = GetNextObjectId();
  ProjektInfo* midi = copy->ple_SourceProjekt;
  // A MIDI source is duplicated so that the copy does not share its notes with the original. This
  // has to happen before LockSample, which must lock the sample the copy finally refers to.
  if (midi && (midi->pi_CreateFlags & SF_MIDI)) {
    ProjektInfo* duplicate = mixer::DuplicateMidiProject(midi, nullptr);
    copy->ple_SourceProjekt = duplicate;
    copy->ple_SourceSample =
        duplicate && duplicate->pi_SampleInfos > 0
            ? FirstTrack(duplicate)
            : nullptr;
  }
  LockSample(copy->ple_SourceSample);
  InsertObjectSorted(copy, track, false);
  return 1;
}

// Includes locked tracks. Returns 1 if at least one selected object overlapped the range and was
// deselected.
int32_t DeselectObjectsInRange(ProjektInfo* projekt, int32_t start, int32_t end) {
  if (!IsArrangement(projekt)) return 0;
  int32_t result = 0;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) {
    if (ApplyBlockOperationToTrack(track, start, end, BLOCK_DESELECT_SPAN)) result = 1;
  });
  return result;
}

void SelectAllObjects(ProjektInfo* projekt) {
  if (!projekt) return;
  if (GetDrawModeFlags(projekt) & DRAWMODE_NO_SELECT_ALL) return;
  // The deselection also reaches locked tracks, whereas the selection that follows skips them, so
  // objects on locked tracks within the project length end up unselected.
  DeselectObjectsInRange(projekt, 0, projekt->pi_Size);
  ForEachBlockTrack(projekt, true, [&](SampleInfo* track) {
    ApplyBlockOperationToTrack(track, 0, projekt->pi_Size, BLOCK_SELECT_SPAN);
  });
  DrawBlockMarkers(projekt);
  MakeBlockUndoStep(projekt);
}

void ToggleObjectSelection(ProjektInfo* projekt) {
  if (!projekt) return;
  ForEachBlockTrack(projekt, true, [](SampleInfo* track) { ApplyBlockOperationToTrack(track, 0, 0, BLOCK_TOGGLE); });
  MakeBlockUndoStep(projekt);
}

void SetHoldBitOfSelectedObjects(ProjektInfo* projekt) {
  if (!projekt) return;
  ForEachBlockTrack(projekt, true, [](SampleInfo* track) { ApplyBlockOperationToTrack(track, 0, 0, BLOCK_SET_HOLD); });
  IncProjektChangeCount(projekt);
  MakeBlockUndoStep(projekt);
}

void ClearHoldBitOfSelectedObjects(ProjektInfo* projekt) {
  if (!projekt) return;
  ForEachBlockTrack(projekt, true,
                    [](SampleInfo* track) { ApplyBlockOperationToTrack(track, 0, 0, BLOCK_CLEAR_HOLD); });
  MakeBlockUndoStep(projekt);
}

// The snapped range becomes the operation's value and end, which fits operations that take
// positions, such as selecting a span or splitting.
void ApplyBlockOperationInRange(ProjektInfo* projekt, int32_t op, bool makeUndo) {
  if (!IsArrangement(projekt)) return;
  const int32_t value = SnappedRangeEdge(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t end = SnappedRangeEdge(projekt, projekt->pi_RangeInfo.ri_Right);
  ForEachBlockTrack(projekt, true, [&](SampleInfo* track) { ApplyBlockOperationToTrack(track, value, end, op); });
  // Duplicates made by the operation are still marked for renewal; renewing them in one pass after
  // all tracks are done keeps copies of one group together across tracks.
  RenewGroupIdsOfMarkedObjects(projekt);
  IncProjektChangeCount(projekt);
  if (makeUndo) MakeBlockUndoStep(projekt);
}

intptr_t DeleteSelectedObjects(ProjektInfo* projekt, int32_t mode) {
  if (!projekt) return 0;
  if (IsArrangement(projekt)) {
    // The change marks are reset on all tracks, locked ones included, before anything is deleted.
    // After the delete walk si_ObjectsChanged is then 1 just on tracks that lost an object in this
    // call.
    ForEachBlockTrack(projekt, false, [](SampleInfo* track) {
      GetTrackTempData(track);
      track->si_TrackTempDataStruct.si_ObjectsChanged = 0;
      track->si_TrackTempDataStruct.si_ObjectsMoved = 0;
    });
    const int32_t op = mode != 0 ? BLOCK_DELETE_SELECTED : BLOCK_DELETE_UNSELECTED;
    ForEachBlockTrack(projekt, true, [&](SampleInfo* track) { ApplyBlockOperationToTrack(track, 0, 0, op); });
  }
  UpdateObjectOverlaps(projekt, false);
  IncProjektChangeCount(projekt);
  if (mode > 1) return mode;
  RedrawAllBlockViews(projekt);
  return reinterpret_cast<intptr_t>(CreateUndoProjekt(projekt));
}

// Copies the selected objects on all tracks and leaves the copies selected instead of the
// originals. Either every copy succeeds or the project goes back to its former state and the
// result is 0.
int32_t DuplicateSelectedObjects(ProjektInfo* projekt) {
  if (!FindFirstSelectedObject(projekt)) return 0;
  // All copies move by the same amount, so their positions relative to each other are kept. If the
  // longest selected object has a length of 1000, each copy lies 200 later.
  const int32_t shift = GetLongestSelectedObjectLength(projekt) / 5;
  // A failure on a later track must not leave the copies of the earlier ones.
  EditSnapshot before(projekt);
  // Nothing has been changed up to here, so giving up needs no restoring.
  if (!before.IsValid()) return 0;
  bool failed = false;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) {
    if (failed) return;
    // The copies land behind their originals and are unselected, so the
    // walk over the originals passes them over.
    for (PlayListEntry* object : SafeObjectsOf(track)) {
      if (object->ple_Flags & PLE_SELECTED) {
        if (!DuplicateObjectShifted(track, object, shift)) {
          failed = true;
          return;
        }
      }
    }
  });
  if (failed) {
    before.Restore();
    return 0;
  }
  // Must come before the renewal, which clears PLE_GROUP_RENEW; until then that bit is what tells
  // the copies from their originals.
  SetObjectFlagsWhere(projekt, PLE_GROUP_RENEW, PLE_SELECTED);
  IncProjektChangeCount(projekt);
  RenewGroupIdsOfMarkedObjects(projekt);
  MakeBlockUndoStep(projekt);
  AdjustProjektSize(projekt, 0, 1, 0);
  RedrawAllBlockViews(projekt);
  return 1;
}

void ApplyBlockOperationToAllTracks(ProjektInfo* projekt, int32_t value, int32_t op) {
  if (!IsArrangement(projekt)) return;
  ForEachBlockTrack(projekt, true, [&](SampleInfo* track) { ApplyBlockOperationToTrack(track, value, value, op); });
  RedrawAllBlockViews(projekt);
  IncProjektChangeCount(projekt);
  MakeBlockUndoStep(projekt);
}

void GroupSelectedObjects(ProjektInfo* projekt) {
  if (!projekt) return;
  // The id is free in all loaded projects, not only in this one, and 0 if none is left.
  const int32_t id = GetFreeGroupId();
  TraceLog("In BuildGroup NewGroupNumber= %ld\n", static_cast<long>(id));
  if (IsArrangement(projekt))
    ForEachBlockTrack(projekt, true, [&](SampleInfo* track) { ApplyBlockOperationToTrack(track, id, id, BLOCK_GROUP); });
  IncProjektChangeCount(projekt);
  RedrawAllBlockViews(projekt);
  MakeBlockUndoStep(projekt);
}

// Takes in locked tracks, so a group is selected as a whole. The result is pi_SampleInfos of the
// project, not the number of objects found.
int32_t SelectObjectGroup(ProjektInfo* projekt, int32_t groupId) {
  if (!IsArrangement(projekt)) return 0;
  ForEachBlockTrack(projekt, false,
                    [&](SampleInfo* track) { ApplyBlockOperationToTrack(track, groupId, groupId, BLOCK_SELECT_GROUP); });
  return projekt->pi_SampleInfos;
}

void SetSnapOffsetAtCursor(ProjektInfo* projekt) {
  if (!projekt) return;
  const int32_t left = SnappedRangeEdge(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t right = SnappedRangeEdge(projekt, projekt->pi_RangeInfo.ri_Right);
  // Acts only if both edges land on the same position after snapping. A range that is not empty
  // still counts as a cursor if both its edges snap to 1000, say.
  if (left != right) return;
  ForEachBlockTrack(projekt, true,
                    [&](SampleInfo* track) { ApplyBlockOperationToTrack(track, left, left, BLOCK_SNAP_OFFSET); });
  RedrawAllBlockViews(projekt);
  IncProjektChangeCount(projekt);
  MakeBlockUndoStep(projekt);
}

// Sets the bits on one ungrouped object or on all members of its group. The result is 0 only for a
// null object in the ungrouped case; otherwise it is the bits, the group id or pi_SampleInfos,
// depending on the path taken.
int32_t MarkObjectOrGroup(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits) {
  if (!object) return 0;
  // Id 0 has to be handled apart: compared like a real id, it would match every ungrouped object
  // in the project.
  if (object->ple_GroupId == 0) {
    object->ple_Flags |= bits;
    return static_cast<int32_t>(bits);
  }
  if (!IsArrangement(projekt)) return object->ple_GroupId;
  const int32_t id = object->ple_GroupId;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) {
    for (PlayListEntry* member : ObjectsOfBackwards(track))
      if (member->ple_GroupId == id) member->ple_Flags |= bits;
  });
  return projekt->pi_SampleInfos;
}

void UnmarkObjectOrGroup(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool redraw) {
  if (!object) return;
  if (object->ple_GroupId == 0) {
    object->ple_Flags &= ~bits;
    // A single object gets one of the two change marks, chosen by whether bits is exactly
    // PLE_SELECTED. Group members below get PLE_CHANGED in any case and the selection mark in
    // addition.
    if (redraw) object->ple_Flags |= bits == PLE_SELECTED ? PLE_SELECTION_CHANGED : PLE_CHANGED;
    return;
  }
  if (!IsArrangement(projekt)) return;
  const int32_t id = object->ple_GroupId;
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* member) {
    if (member->ple_GroupId != id) return;
    member->ple_Flags &= ~bits;
    if (redraw) {
      member->ple_Flags |= PLE_CHANGED;
      if (bits == PLE_SELECTED) member->ple_Flags |= PLE_SELECTION_CHANGED;
    }
  });
}

void SetTrackObjectFlags(SampleInfo* track, uint32_t bits) {
  for (PlayListEntry* object : ObjectsOf(track)) object->ple_Flags |= bits;
}

void ClearTrackObjectFlags(SampleInfo* track, uint32_t bits) {
  for (PlayListEntry* object : ObjectsOf(track)) object->ple_Flags &= ~bits;
}

void ClearObjectFlagsInProjekt(ProjektInfo* projekt, uint32_t bits) {
  if (!IsArrangement(projekt)) return;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) { ClearTrackObjectFlags(track, bits); });
}

// One common bit is enough to match: with anyOf 0x6, an object with flag 0x4 is taken. An anyOf of
// 0 takes all objects.
void SetTrackObjectFlagsWhere(SampleInfo* track, uint32_t anyOf, uint32_t bits) {
  for (PlayListEntry* object : ObjectsOf(track)) {
    if (anyOf == 0 || (object->ple_Flags & anyOf)) object->ple_Flags |= bits;
  }
}

void SetObjectFlagsWhere(ProjektInfo* projekt, uint32_t anyOf, uint32_t bits) {
  if (!IsArrangement(projekt)) return;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) { SetTrackObjectFlagsWhere(track, anyOf, bits); });
}

void ClearTrackObjectFlags3(SampleInfo* track, uint32_t bits, bool redraw) {
  for (PlayListEntry* object : ObjectsOf(track)) {
    // Tested before the bits are cleared; afterwards it could no longer be seen which objects
    // change and need redrawing.
    if (redraw && (object->ple_Flags3 & bits)) object->ple_Flags |= PLE_CHANGED;
    object->ple_Flags3 &= ~bits;
  }
}

void ClearObjectFlags3InProjekt(ProjektInfo* projekt, uint32_t bits, bool redraw) {
  if (!IsArrangement(projekt)) return;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) { ClearTrackObjectFlags3(track, bits, redraw); });
}

void ClearObjectFlags3InAllProjekts(uint32_t bits, bool redraw) {
  ForEachLoadedMovie([&](ProjektInfo* movie) { ClearObjectFlags3InProjekt(movie, bits, redraw); });
}

void ClearTrackObjectStateBits(SampleInfo* track, uint32_t bits, bool redraw) {
  for (PlayListEntry* object : ObjectsOf(track)) {
    // As with the third flag word, the old state has to be tested before it is cleared.
    if (redraw && (object->ple_StateFlags & bits)) object->ple_Flags |= PLE_CHANGED;
    object->ple_StateFlags &= ~bits;
  }
}

void ClearObjectStateBits(ProjektInfo* projekt, uint32_t bits, bool redraw) {
  if (!IsArrangement(projekt)) return;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) { ClearTrackObjectStateBits(track, bits, redraw); });
}

// Remembers each track's switch in si_Flags2 and then sets it. Calls must be paired with
// RestoreTrackSwitches: a second save in between would record the switches this function itself
// has set.
void SaveAndSetTrackSwitches(ProjektInfo* projekt) {
  ForEachBlockTrack(projekt, false, [](SampleInfo* track) {
    if (track->si_TrackFlags & TRACK_SWITCH)
      track->si_Flags2 |= SI2_SAVED_MUTE;
    else
      track->si_Flags2 &= ~SI2_SAVED_MUTE;
    track->si_TrackFlags |= TRACK_SWITCH;
  });
}

// Brings back the switches from the saved bits, for one project or, given null, for all loaded
// ones. The saved bits stay as they are, so restoring twice gives the same result. Without an
// earlier save, a track whose saved bit is clear has its switch cleared.
void RestoreTrackSwitches(ProjektInfo* projekt) {
  auto restore = [](SampleInfo* track) {
    if (track->si_Flags2 & SI2_SAVED_MUTE)
      track->si_TrackFlags |= TRACK_SWITCH;
    else
      track->si_TrackFlags &= ~TRACK_SWITCH;
  };
  if (projekt) {
    ForEachBlockTrack(projekt, false, restore);
    return;
  }
  ForEachLoadedMovie([&](ProjektInfo* movie) { ForEachBlockTrack(movie, false, restore); });
}

void ClearProjektFlagBitsInAllProjekts(uint32_t bits) {
  ForEachLoadedMovie([&](ProjektInfo* movie) { movie->pi_StateFlags &= ~bits; });
}

int32_t IsGroupIdUsed(ProjektInfo* projekt, int32_t id) {
  if (!projekt) return 0;
  bool used = false;
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    // A saved id counts as used as well, since ungrouping can bring it back as the current group.
    if (object->ple_GroupId == id || object->ple_SavedGroupId == id) used = true;
  });
  return used ? 1 : 0;
}

int32_t IsGroupIdUsedElsewhere(ProjektInfo* projekt, int32_t id) {
  bool used = false;
  ForEachLoadedMovie([&](ProjektInfo* movie) {
    if (!used && movie != projekt && IsGroupIdUsed(movie, id)) used = true;
  });
  return used ? 1 : 0;
}

// Searches from 1 each time and returns the lowest id free in all loaded projects, or 0 if none up
// to kMaxGroupId is free. It neither reads nor moves GroupIdCursor.
int32_t GetFreeGroupId() {
  for (int32_t id = 1; id <= kMaxGroupId; ++id)
    if (!IsGroupIdUsedByAnyMovie(id)) return id;
  return 0;
}

// Continues where the last search stopped, so ids already passed are not tested again. With 1, 2
// and 4 in use and the cursor at 1, the first call returns 3 and the next 5. Ids handed out but
// not yet stored in an object are not repeated, because the cursor has moved past them.
int32_t GetNextFreeGroupId() {
  while (GroupIdCursor <= kMaxGroupId) {
    const int32_t id = GroupIdCursor++;
    if (!IsGroupIdUsedByAnyMovie(id)) {
      GroupIdCursor = id + 1;
      return id;
    }
  }
  return 0;
}

void ReplaceGroupId(ProjektInfo* projekt, int32_t oldId, int32_t newId) {
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    if (object->ple_GroupId == oldId) object->ple_GroupId = newId;
    if (object->ple_SavedGroupId == oldId) object->ple_SavedGroupId = newId;
  });
}

// Touches marked objects only, so the originals keep oldId while their copies move to newId.
void ReplaceGroupIdOfMarkedObjects(ProjektInfo* projekt, int32_t oldId, int32_t newId) {
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    if (!(object->ple_Flags & PLE_GROUP_RENEW)) return;
    if (object->ple_GroupId == oldId) object->ple_GroupId = newId;
    if (object->ple_SavedGroupId == oldId) object->ple_SavedGroupId = newId;
  });
}

// Resolves clashes with the other loaded projects. If group 3 exists here and elsewhere and 5 is
// the next free id, all objects here change from 3 to 5 at once; the next member then shows 5,
// which no other project uses, and is left alone.
void RenewGroupIdsUsedElsewhere(ProjektInfo* projekt) {
  if (!projekt) return;
  GroupIdCursor = 1;
  // The ids are read again after each replacement: one replacement may cover
  // several objects.
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    if (object->ple_GroupId != 0 && IsGroupIdUsedElsewhere(projekt, object->ple_GroupId))
      ReplaceGroupId(projekt, object->ple_GroupId, GetNextFreeGroupId());
    if (object->ple_SavedGroupId != 0 && IsGroupIdUsedElsewhere(projekt, object->ple_SavedGroupId))
      ReplaceGroupId(projekt, object->ple_SavedGroupId, GetNextFreeGroupId());
  });
}

int32_t RenewGroupIdsOfMarkedObjects(ProjektInfo* projekt) {
  if (!projekt) return 0;
  GroupIdCursor = 1;
  // A renewed id is used only by marked objects, so a seen pair old -> new
  // keeps later marked objects of the same group from being renewed twice.
  std::unordered_map<int32_t, int32_t> renewed;
  // Suppose two marked copies and their original share group 7, and 8 is free. The first copy
  // moves both copies to 8. When the second is visited its id 8 is in use, but it is found among
  // the new ids and kept.
  auto renew = [&](int32_t id) {
    if (id == 0 || !IsGroupIdUsedByAnyMovie(id)) return;
    for (const auto& pair : renewed)
      if (pair.second == id) return;
    const int32_t fresh = GetNextFreeGroupId();
    renewed[id] = fresh;
    ReplaceGroupIdOfMarkedObjects(projekt, id, fresh);
  };
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    if (!(object->ple_Flags & PLE_GROUP_RENEW)) return;
    renew(object->ple_GroupId);
    renew(object->ple_SavedGroupId);
  });
  // The marks are cleared in a pass of their own, because each replacement above needs them on
  // objects the walk has not reached yet.
  ForEachBlockProjektObject(projekt, [](PlayListEntry* object) { object->ple_Flags &= ~PLE_GROUP_RENEW; });
  return 0;
}

// Does the renewal through a map from old to new ids. Each marked object translates its own two
// ids exactly once, so no new id is translated again and the mark can be cleared in the same pass.
void RenewGroupIdsOfMarkedObjectsMapped(ProjektInfo* projekt) {
  if (!projekt) return;
  GroupIdCursor = 1;
  std::unordered_map<int32_t, int32_t> map(17);
  auto mapId = [&](int32_t id) -> int32_t {
    if (id == 0) return 0;
    auto it = map.find(id);
    if (it != map.end()) return it->second;
    const int32_t fresh = GetNextFreeGroupId();
    map.emplace(id, fresh);
    return fresh;
  };
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    if (!(object->ple_Flags & PLE_GROUP_RENEW)) return;
    object->ple_GroupId = mapId(object->ple_GroupId);
    object->ple_SavedGroupId = mapId(object->ple_SavedGroupId);
    object->ple_Flags &= ~PLE_GROUP_RENEW;
  });
}

// First means track order and then list order within the track, so it need not be the object that
// starts earliest.
PlayListEntry* FindFirstSelectedObject(ProjektInfo* projekt) {
  PlayListEntry* found = nullptr;
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    if (!found && (object->ple_Flags & PLE_SELECTED)) found = object;
  });
  return found;
}

PlayListEntry* FindFirstObjectWithSourceKind(ProjektInfo* projekt, uint32_t kindFlags) {
  PlayListEntry* found = nullptr;
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    // The kind must be equal as a whole; this is no test for single bits.
    if (!found && object->ple_SourceSample && object->ple_SourceSample->si_Kind == kindFlags) found = object;
  });
  return found;
}

int32_t GetLongestSelectedObjectLength(ProjektInfo* projekt) {
  int32_t longest = 0;
  ForEachBlockProjektObject(projekt, [&](PlayListEntry* object) {
    if ((object->ple_Flags & PLE_SELECTED) && object->ple_EndZeit - object->ple_StartZeit > longest)
      longest = object->ple_EndZeit - object->ple_StartZeit;
  });
  return longest;
}

// Only widens the values passed in, so the caller must set them beforehand and can gather several
// tracks into one extent. Starting from 1000 and 0, selected objects at 200 to 400 and 600 to 900
// give 200 and 900, and the result is 2. Either pointer may be null.
int32_t GetTrackSelectionExtent(SampleInfo* track, int32_t* start, int32_t* end) {
  int32_t count = 0;
  ForEachBlockObject(track, [&](PlayListEntry* object) {
    if (!(object->ple_Flags & PLE_SELECTED)) return;
    ++count;
    if (start && object->ple_StartZeit < *start) *start = object->ple_StartZeit;
    if (end && object->ple_EndZeit > *end) *end = object->ple_EndZeit;
  });
  return count;
}

namespace {
int64_t BlockAbs(int64_t v) { return v < 0 ? -v : v; }
}  // namespace

// Takes and returns signed distances from pos, not positions. With pos 1000, edges at 900 and 1300
// and a best of 5000, the result is -100. On equal distance the one found first stays.
int32_t GetNearestObjectEdgeOnTrack(ProjektInfo* /*projekt*/, SampleInfo* track, int32_t pos, int32_t best,
                                    uint32_t excludeBits) {
  int64_t result = best;
  auto consider = [&](int64_t candidate) {
    if (BlockAbs(candidate - pos) < BlockAbs(result)) result = candidate - pos;
  };
  ForEachBlockObject(track, [&](PlayListEntry* object) {
    // A nonzero excludeBits also leaves out objects shown as selected in the view, so objects
    // being moved need not snap to themselves.
    if (excludeBits && ((object->ple_Flags & excludeBits) || (object->ple_ViewFlags & PLEV_SHOWN_SELECTED))) return;
    consider(object->ple_StartZeit);
    // The end counts as an edge only while the temporary end agrees with it.
    if (object->ple_TempEndZeit == object->ple_EndZeit) consider(object->ple_EndZeit);
    consider(static_cast<int64_t>(object->ple_StartZeit) + object->ple_SnapOffset);
  });
  // Position 0 serves as an edge too: at pos 50, with nothing nearer, the result is -50.
  if (BlockAbs(pos) < BlockAbs(result)) return -pos;
  return static_cast<int32_t>(result);
}

int32_t GetNearestObjectEdge(ProjektInfo* projekt, int32_t pos, uint32_t excludeBits) {
  if (!projekt) return 0;
  // The project length is the first bound, so an edge counts only if it is nearer than that. Each
  // track then gets the best distance so far and can only improve on it.
  int64_t best = projekt->pi_Size;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) {
    const int32_t candidate = GetNearestObjectEdgeOnTrack(projekt, track, pos, static_cast<int32_t>(best), excludeBits);
    if (BlockAbs(candidate) < BlockAbs(best)) best = candidate;
  });
  if (BlockAbs(pos) < BlockAbs(best)) return -pos;
  return static_cast<int32_t>(best);
}

// Takes the first edge beyond pos in list order, trying start, snap point and end of each object;
// later objects are not compared. For an object from 100 to 500 with snap offset 50, pos 120 gives
// 30. An edge exactly at pos is skipped, so repeated jumps move on, and 0 means there is none.
int32_t GetDistanceToNextEdgeOnTrack(SampleInfo* track, int32_t pos) {
  int64_t found = 0;
  ForEachBlockObject(track, [&](PlayListEntry* object) {
    if (found) return;
    const int64_t candidates[3] = {object->ple_StartZeit,
                                   static_cast<int64_t>(object->ple_StartZeit) + object->ple_SnapOffset,
                                   object->ple_EndZeit};
    for (int64_t candidate : candidates)
      if (candidate > pos) {
        found = candidate - pos;
        return;
      }
  });
  return static_cast<int32_t>(found);
}

// The mirror image: walks from the last object back and tries end, snap point and start. For the
// object from 100 to 500 with snap offset 50, pos 500 passes over the end and gives 350, as a
// positive distance.
int32_t GetDistanceToPreviousEdgeOnTrack(SampleInfo* track, int32_t pos) {
  if (!track) return 0;
  for (PlayListEntry* object : ObjectsOfBackwards(track)) {
    const int64_t candidates[3] = {object->ple_EndZeit,
                                   static_cast<int64_t>(object->ple_StartZeit) + object->ple_SnapOffset,
                                   object->ple_StartZeit};
    for (int64_t candidate : candidates)
      if (candidate < pos) return static_cast<int32_t>(pos - candidate);
  }
  return 0;
}

namespace {
// Picks the smallest distance over all tracks, where 0 from a track means it has no edge in that
// direction. Tracks giving 0, 400 and 250 in a project of size 10000 yield 250. The flag keeps the
// starting bound from being returned as if it were a distance.
int32_t SmallestTrackDistance(ProjektInfo* projekt, int32_t pos, int32_t (*onTrack)(SampleInfo*, int32_t)) {
  if (!projekt) return 0;
  int32_t best = projekt->pi_Size;
  bool any = false;
  ForEachBlockTrack(projekt, false, [&](SampleInfo* track) {
    const int32_t distance = onTrack(track, pos);
    if (distance != 0 && distance < best) {
      best = distance;
      any = true;
    }
  });
  return any ? best : 0;
}
}  // namespace

int32_t GetDistanceToNextEdge(ProjektInfo* projekt, int32_t pos) {
  return SmallestTrackDistance(projekt, pos, GetDistanceToNextEdgeOnTrack);
}

int32_t GetDistanceToPreviousEdge(ProjektInfo* projekt, int32_t pos) {
  return SmallestTrackDistance(projekt, pos, GetDistanceToPreviousEdgeOnTrack);
}
