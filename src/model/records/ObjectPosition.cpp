/*
 * Moves, trims and slips objects by driving the drag engine as if the user had dragged them. The
 * wrappers set an edit mode switch and call EditObjectPosition, which parks the user's selection,
 * selects what should move, runs the drag and puts the selection back. RepositionObjectWithArgs
 * follows the same path but builds its own selection of later objects. The selection flags, the
 * global CurrentMouseMode and the mode switches are shared state: what is saved at the start has
 * to be restored before returning, and marking has to precede ComputeDraggedTrackRange.
 */
#include "model/records/ObjectPosition.h"

#include "core/memory/MinList.h"
#include "model/edit/BlockOperations.h"

#include "core/memory/DiagnosticOutput.h"
#include "core/memory/EditModes.h"
#include "model/records/Lookups.h"
#include "model/objects/TrackObjectLists.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/Objects.h"
#include "records/Ranges.h"
#include "model/services/Traversal.h"
#include "model/records/ViewServices.h"
#include "model/objects/ObjectDrag.h"

namespace {

template <typename F>
void PositionEachObject(ProjektInfo* projekt, F f) {
  for (PlayListEntry* object : MovieObjectsOf(projekt)) f(object);
}

// Takes null so that the partner lookups below can pass their result straight in.
void PositionSetBits(PlayListEntry* object, uint32_t bits, bool set) {
  if (!object) return;
  if (set) object->ple_Flags |= bits;
  else object->ple_Flags &= ~bits;
}

// The objects that share an attachment id, or the object alone when there
// are none.
void PositionMarkAttachmentGroup(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool set) {
  if (!object) return;
  int32_t count = 0;
  PlayListEntry** group =
      object->ple_AttachmentId ? CollectObjectsWithAttachmentId(&count, object->ple_AttachmentId, projekt, nullptr) : nullptr;
  // An id of 0 means no attachment, so the object stands alone. A group that comes back is an
  // array owned by this function, hence the delete[] below.
  if (!group) {
    PositionSetBits(object, bits, set);
    return;
  }
  for (int32_t i = 0; i < count; ++i) PositionSetBits(group[i], bits, set);
  delete[] group;
}

// Setting reaches further than clearing: both handle the object, its overlap and overlay
// neighbours and its sound or title partner, but the object's own attachment group and its group
// members are visited only when setting.
void PositionMarkPartners(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool skipTitle, bool set) {
  if (!projekt || !object) return;
  PositionSetBits(object, bits, set);
  SampleInfo* track = GetTrackOfObject(projekt, object);
  PositionSetBits(GetOverlappingObjectBelow(object, track), bits, set);
  PositionSetBits(FindOverlaidPictureObject(object, track), bits, set);
  PositionSetBits(FindObjectUnderVisualObject(object, track, KIND_SOUND, 0), bits, set);
  PlayListEntry* partner = views::FindStoryboardSoundPartner(projekt, object);
  // The title lookup is a fallback for when no storyboard sound partner exists; skipTitle turns
  // off only this fallback.
  if (!partner && !skipTitle) partner = FindObjectUnderVisualObject(object, track, SF_TITLE, 0);
  PositionMarkAttachmentGroup(projekt, partner, bits, set);
  if (!set) return;
  if (object->ple_AttachmentId) {
    int32_t count = 0;
    PlayListEntry** group = CollectObjectsWithAttachmentId(&count, object->ple_AttachmentId, projekt, nullptr);
    for (int32_t i = 0; group && i < count; ++i) PositionSetBits(group[i], bits, true);
    delete[] group;
  }
  if (object->ple_GroupId) {
    // Group members count only when they lie wholly inside the object's span widened by 10 on both
    // sides: for an object from 1000 to 2000, a member must start at 990 or later and end at 2010
    // or earlier. The sums are 64-bit so that the margin cannot overflow near the ends of the
    // int32_t range.
    int64_t from = static_cast<int64_t>(object->ple_StartZeit) - 10;
    int64_t to = static_cast<int64_t>(object->ple_EndZeit) + 10;
    PositionEachObject(projekt, [&](PlayListEntry* o) {
      if (o != object && o->ple_GroupId == object->ple_GroupId && o->ple_StartZeit >= from && o->ple_EndZeit <= to)
        o->ple_Flags |= bits;
    });
  }
}

double PositionSnap(ProjektInfo* projekt, double position, double rounding) {
  return views::SnapPositionInActiveView(projekt, position, rounding, 6);
}

}  // namespace

// Moves the selection into a second flag bit, leaving nothing selected. There is just one such bit
// per object, so saves do not nest: a second save before the restore would merge both selections.
// The trace reports that case.
void SaveObjectSelection(ProjektInfo* projekt) {
  DiagnosticOutput output = GetDiagnosticOutput();
  PositionEachObject(projekt, [&](PlayListEntry* o) {
    if ((o->ple_Flags & PLE_WAS_SELECTED) && output.trace) output.trace("Hey! PLE_WAS_SELECTED is already selected\n");
    if (o->ple_Flags & PLE_SELECTED) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_WAS_SELECTED;
  });
}

void RestoreObjectSelection(ProjektInfo* projekt) {
  PositionEachObject(projekt, [](PlayListEntry* o) {
    // The working selection is dropped first, so objects that were selected only for the drag end
    // up unselected.
    o->ple_Flags &= ~PLE_SELECTED;
    if (o->ple_Flags & PLE_WAS_SELECTED) o->ple_Flags = (o->ple_Flags & ~PLE_WAS_SELECTED) | PLE_SELECTED;
  });
}

void MarkObjectAndPartners(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool skipTitle) {
  PositionMarkPartners(projekt, object, bits, skipTitle, true);
}

void UnmarkObjectAndPartners(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits, bool skipTitle) {
  PositionMarkPartners(projekt, object, bits, skipTitle, false);
}

void ClearEditPositionModes() {
  ClearEditModeSwitches();
}

int32_t EditObjectPosition(ProjektInfo* projekt, int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* object,
                           int32_t extra, uint32_t flags) {
  if (!object) return 0;
  int32_t time = timeDelta ? *timeDelta : 0;
  int32_t tracks = trackDelta ? *trackDelta : 0;
  // Taken before SaveObjectSelection, so the word still holds the object's original PLE_SELECTED
  // bit.
  uint32_t savedFlags = object->ple_Flags;
  SaveObjectSelection(projekt);
  // Has to follow the save; otherwise this bit would be parked as part of the user's selection.
  object->ple_Flags |= PLE_SELECTED;
  uint32_t savedMouseMode = CurrentMouseMode;
  if (flags & EOP_SINGLE_OBJECT_MODE) CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_OBJECT);
  if (!(flags & EOP_NO_GROUP)) MarkObjectOrGroup(projekt, object, PLE_SELECTED);
  int32_t editMode = projekt ? projekt->pi_EditMode : kNoProjectEditMode;
  bool intelligent = IsEditMode(ID_MOUSEMODE_INTELLI, editMode);
  // The intelligent drag needs its preparation before the track range is computed and its matching
  // EndIntelligentDrag after the drag. Both hang on the same bool, which is read once so that they
  // stay paired.
  if (intelligent) PrepareObjectDrag(projekt, object, object->ple_StartZeit, GetTrackIndexOfObject(projekt, object));
  ComputeDraggedTrackRange(projekt);
  uint32_t engineFlags = 0;
  // Locks are ignored unless the caller asks for them: with flags 0 the engine gets
  // DRAG_IGNORE_LOCKS.
  if (!(flags & EOP_RESPECT_LOCKS)) engineFlags |= DRAG_IGNORE_LOCKS;
  if (flags & EOP_LIMIT_ONLY) engineFlags |= DRAG_LIMIT_ONLY;
  ApplyObjectDrag(projekt, projekt, &time, &tracks, object, extra, engineFlags);
  if (intelligent) EndIntelligentDrag(projekt, (flags & EOP_REDRAW) != 0);
  RestoreObjectSelection(projekt);
  uint32_t overlap = PLE_OVERLAP_END | PLE_OVERLAP_START;
  // The object gets its old flags back except for the two overlap bits, which keep the state the
  // drag left. Other bits the drag changed on this object are dropped.
  object->ple_Flags = (savedFlags & ~overlap) | (object->ple_Flags & overlap);
  CurrentMouseMode = savedMouseMode;
  if (flags & EOP_REDRAW) {
    // The size is adjusted before the views are refreshed, so that they draw the new extent. The
    // applied delta decides here, not the requested one.
    AdjustProjektSize(projekt, 0, 1, 1);
    if (time > 0) {
      views::ZoomToWholeProjekt(projekt, 1);
    } else {
      views::RedrawProjektViews(projekt, 0);
    }
  }
  if (timeDelta) *timeDelta = time;
  if (trackDelta) *trackDelta = tracks;
  return time;
}

namespace {
// Clears the switches first, because a mode set by an earlier call would otherwise turn a plain
// move (mode 0) into a trim. The deltas are passed by value, so callers learn the applied time
// only from the return value and never see the applied track delta.
int32_t PositionEditWithMode(ProjektInfo* projekt, int32_t mode, int32_t timeDelta, int32_t trackDelta,
                             PlayListEntry* object, int32_t extra, uint32_t flags) {
  ClearEditPositionModes();
  if (mode) SetEditModeSwitch(mode);
  return EditObjectPosition(projekt, &timeDelta, &trackDelta, object, extra, flags);
}
}  // namespace

int32_t MoveObjectByEx(ProjektInfo* projekt, int32_t timeDelta, int32_t trackDelta, PlayListEntry* object, int32_t extra,
                       uint32_t flags) {
  return PositionEditWithMode(projekt, 0, timeDelta, trackDelta, object, extra, flags);
}
int32_t MoveObjectBy(ProjektInfo* projekt, int32_t timeDelta, int32_t trackDelta, PlayListEntry* object, uint32_t flags) {
  return PositionEditWithMode(projekt, 0, timeDelta, trackDelta, object, 0, flags);
}
int32_t TrimObjectStart(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, int32_t extra, uint32_t flags) {
  return PositionEditWithMode(projekt, EDIT_POSITION_TRIM_START, timeDelta, 0, object, extra, flags);
}
int32_t TrimObjectStartBy(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, uint32_t flags) {
  return PositionEditWithMode(projekt, EDIT_POSITION_TRIM_START, timeDelta, 0, object, 0, flags);
}
int32_t TrimObjectEnd(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, int32_t extra, uint32_t flags) {
  return PositionEditWithMode(projekt, EDIT_POSITION_TRIM_END, timeDelta, 0, object, extra, flags);
}
int32_t TrimObjectEndBy(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, uint32_t flags) {
  return PositionEditWithMode(projekt, EDIT_POSITION_TRIM_END, timeDelta, 0, object, 0, flags);
}
int32_t ShiftObjectSampleStart(ProjektInfo* projekt, int32_t timeDelta, PlayListEntry* object, int32_t extra, uint32_t flags) {
  return PositionEditWithMode(projekt, EDIT_POSITION_SLIP_START, timeDelta, 0, object, extra, flags);
}

// Moves the source material under the object by shift while the object stays in place. Where the
// source has too little material at an edge, that edge is trimmed first; if the edge is still
// limited afterwards, the function returns with the trim done and the source unshifted.
void SlideObjectSource(ProjektInfo* projekt, int32_t shift, PlayListEntry* object) {
  if (!projekt || !object) return;
  // Asks the clamp with a trial delta: if it comes back changed, the source edge cannot move the
  // full distance.
  auto startLimited = [&]() {
    int32_t d = -shift;
    ClampStartDeltaSource(object, &d, false);
    return d != -shift;
  };
  auto endLimited = [&]() {
    int32_t d = -shift;
    ClampEndDeltaSource(object, &d, false);
    return d != -shift;
  };
  if (startLimited()) {
    double target = PositionSnap(projekt, static_cast<double>(object->ple_StartZeit) + shift, 0.5);
    int32_t amount = shift;
    // The trim must not fall short of shift. With start 1000 and shift 50, a first snap to 1040
    // gives only 40, so a second snap is made from 1043 with rounding 1.0 and its distance is
    // used.
    if (target - object->ple_StartZeit < shift)
      amount = static_cast<int32_t>(PositionSnap(projekt, target + 3, 1.0)) - object->ple_StartZeit;
    TrimObjectStart(projekt, amount, object, 0, 0);
    if (startLimited()) return;
  }
  if (endLimited()) {
    double target = PositionSnap(projekt, static_cast<double>(object->ple_EndZeit) + shift, 0.5);
    int32_t amount = shift;
    // Mirror case for the end: with end 2000 and shift -50, a snap to 1960 gives -40, which trims
    // too little, so the second snap starts from 1957 with rounding 0.0.
    if (target - object->ple_EndZeit > shift)
      amount = static_cast<int32_t>(PositionSnap(projekt, target - 3, 0.0)) - object->ple_EndZeit;
    TrimObjectEnd(projekt, amount, object, 0, 0);
    if (endLimited()) return;
  }
  // Both source edges move by the same amount. The sign is reversed, matching the trial deltas in
  // the two checks above.
  ShiftSourceForStart(object, -shift, projekt, false);
  ShiftSourceForEnd(object, -shift, projekt, false);
}

bool RepositionObjectWithArgs(ProjektInfo* projekt, PlayListEntry* object, int32_t timeDelta) {
  if (!projekt || !object) return false;
  if (timeDelta == 0) return true;
  uint32_t savedMouseMode = CurrentMouseMode;
  CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_INTELLI);
  uint32_t savedFlags = object->ple_Flags;
  SaveObjectSelection(projekt);
  MarkObjectOrGroup(projekt, object, PLE_SELECTED);
  ClearEditPositionModes();
  int32_t trackIndex = GetTrackIndexOfObject(projekt, object);
  PrepareObjectDrag(projekt, object, object->ple_StartZeit, trackIndex);
  // Selected objects earlier on the track are released together with their partners, so grouping
  // cannot pull them along.
  for (PlayListEntry* o = GetPrevVisibleObject(object); o; o = GetPrevVisibleObject(o))
    if (o->ple_Flags & PLE_SELECTED) UnmarkObjectAndPartners(projekt, o, PLE_SELECTED, true);
  // On the first track everything from this object to the end of the track is selected with its
  // partners, so the later objects move by the same delta.
  if (trackIndex == 0)
    for (PlayListEntry* o = object; o; o = NextObject(o)) MarkObjectAndPartners(projekt, o, PLE_SELECTED, true);
  ComputeDraggedTrackRange(projekt);
  int32_t time = timeDelta, tracks = 0;
  ApplyObjectDrag(projekt, projekt, &time, &tracks, object, 0, DRAG_IGNORE_LOCKS);
  // The drag's selection picks the objects to flag, so this must run before RestoreObjectSelection
  // replaces it.
  SetObjectFlagsWhere(projekt, PLE_SELECTED, PLE_CHANGED);
  EndIntelligentDrag(projekt, false);
  RestoreObjectSelection(projekt);
  // The saved word also holds the original selection bit; only PLE_CHANGED is added to it.
  object->ple_Flags = savedFlags | PLE_CHANGED;
  CurrentMouseMode = savedMouseMode;
  return true;
}

bool RepositionObject(ProjektInfo* projekt, PlayListEntry* object, int32_t timeDelta) {
  return RepositionObjectWithArgs(projekt, object, timeDelta);
}
