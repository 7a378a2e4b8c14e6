/*
 * Carries out storyboard edits on whole cells, each gathered with its companions and transitions
 * into a MoveGroup. The commands work on a MoveGroupList, either a local one or the clipboard that
 * all projects share. Delete and cut pick the cell to select next, take the groups out of the
 * tracks, and then bring scroll ranges and movie size up to date. A new cell length first shrinks
 * the transitions where they no longer fit, then one pass over the group finds the possible change
 * and a second applies it. Joining works directly on two neighbouring objects, without groups.
 */
#include "arranger/storyboard/StoryboardEdit.h"

#include <algorithm>
#include <cmath>

#include "arranger/storyboard/MoveGroup.h"
#include "arranger/view/DrawModeTable.h"
#include "core/memory/MinList.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/records/Lookups.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// One list serves all projects. Its entries hold their objects as plain pointers, so destroying
// the list does not release them; FreeStoryboardClipboard has to do that.
MoveGroupList& Clipboard() {
  static MoveGroupList clipboard;
  return clipboard;
}

bool IsSelected(const PlayListEntry* o) { return o && (o->ple_Flags & PLE_SELECTED); }

// The object and, in a storyboard, its whole cell get the bits.
void MarkChosen(ProjektInfo* projekt, PlayListEntry* object) {
  // ChooseFollower gives null when no neighbour is left to select.
  if (!object) return;
  if (IsStoryboardDrawMode(projekt)) {
    object->ple_Flags |= PLE_SELECTED | PLE_CHANGED;
    if (PlayListEntry* companion = FindCellCompanion(projekt, object))
      companion->ple_Flags |= PLE_SELECTED | PLE_CHANGED;
  } else {
    MarkObjectOrGroup(projekt, object, PLE_SELECTED | PLE_CHANGED);
  }
}

// The cell to select once the selected ones are gone: the first unselected
// visible one after the first selected, else the one before it (optionally
// stepping back over selected ones).
PlayListEntry* ChooseFollower(PlayListEntry* first, bool stepBackOverSelected) {
  // Walks from the neighbours of first, so it must run while the selected objects are still in
  // their track.
  for (PlayListEntry* o = GetNextVisibleObject(first); o; o = GetNextVisibleObject(o))
    if (!IsSelected(o)) return o;
  PlayListEntry* o = GetPrevVisibleObject(first);
  if (stepBackOverSelected)
    while (o && IsSelected(o)) o = GetPrevVisibleObject(o);
  return o;
}

PlayListEntry* FirstSelectedOfFirstTrack(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_SampleInfos <= 0) return nullptr;
  return GetFirstSelectedObjectOfTrack(FirstTrack(projekt));
}

int32_t TransitionLengthOrDefault(const CTransitionInfo* t) {
  if (!t) return 0;
  // An unset length counts as the default overlap of a transition: one second at 48 kHz.
  return t->ti_OverlapLength == static_cast<int32_t>(0x80000000u) ? 48000 : t->ti_OverlapLength;
}

}  // namespace

MoveGroupList* GetStoryboardClipboard() { return &Clipboard(); }

void FreeStoryboardClipboard() { FreeMoveGroupList(&Clipboard(), true); }

int32_t UpdateStoryboardMovieSize(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_DrawMode < 0 || projekt->pi_DrawMode >= kDrawModeCount ||
      !(DrawModeHighFlags(projekt->pi_DrawMode) & DMH_MULTI_LINE))
    return 0;
  // A movie without objects keeps its present size.
  if (CountProjectObjects(projekt) == 0) return 0;
  const int32_t end = GetEndOfLastObject(projekt, true);
  projekt->pi_Size = end;
  return end;
}

int32_t StoryboardDeleteCells(ProjektInfo* projekt, bool undo) {
  if (!projekt) return 0;
  SampleInfo* track = nullptr;
  PlayListEntry* p = GetFirstSelectedObject(projekt, &track);
  if (!p) return 0;
  PlayListEntry* chosen = ChooseFollower(p, true);
  MoveGroupList list;
  AddSelectedCellsToList(&list, projekt, false);
  RemoveMoveGroupsFromTracks(&list);
  // The objects may be freed here because the call before took them out of their tracks; the order
  // of the two must stay.
  FreeMoveGroupList(&list, true);
  MarkChosen(projekt, chosen);
  RecalcViewScrollRanges(projekt, 1);
  UpdateStoryboardMovieSize(projekt);
  IncProjektChangeCount(projekt);
  if (undo) {
    views::RedrawProjektViews(projekt, 0);
    CreateUndoProjekt(projekt);
  }
  return 1;
}

int32_t StoryboardCut(ProjektInfo* projekt, bool undo, bool redraw) {
  if (!projekt) return 0;
  PlayListEntry* first = FirstSelectedOfFirstTrack(projekt);
  if (!first) return 0;
  PlayListEntry* chosen = ChooseFollower(first, false);
  MoveGroupList& clipboard = Clipboard();
  // Reached only with a selection on the first track, so a cut without one leaves the earlier
  // clipboard content alone. The objects themselves then move into the clipboard, not duplicates.
  FreeMoveGroupList(&clipboard, true);
  AddSelectedCellsToList(&clipboard, projekt, false);
  RemoveMoveGroupsFromTracks(&clipboard);
  MarkChosen(projekt, chosen);
  RecalcViewScrollRanges(projekt, 1);
  if (redraw) views::RedrawProjektViews(projekt, 0);
  UpdateStoryboardMovieSize(projekt);
  if (undo) CreateUndoProjekt(projekt);
  IncProjektChangeCount(projekt);
  return 1;
}

int32_t StoryboardCopy(ProjektInfo* projekt) {
  if (!projekt) return 0;
  MoveGroupList& clipboard = Clipboard();
  FreeMoveGroupList(&clipboard, true);
  return AddSelectedCellsToList(&clipboard, projekt, true);
}

bool StoryboardCanPaste() { return !Clipboard().empty(); }

int32_t StoryboardPaste(ProjektInfo* projekt, bool redraw) {
  if (!projekt || projekt->pi_SampleInfos <= 0) return 0;
  SampleInfo* track = nullptr;
  PlayListEntry* first = GetFirstSelectedObject(projekt, &track);
  int32_t index = 0;
  // Pasting goes in front of the first selected object. Without a selection the index is the
  // number of objects in the first track, so with 5 objects the cells go in at index 5, the end.
  if (first && track) {
    index = GetObjectIndexInTrack(track, first);
  } else {
    track = FirstTrack(projekt);
    index = track->si_PlayListEntries;
  }
  MarkStoryboardRoles(projekt, 0);
  if (!track || Clipboard().empty()) return 0;
  InsertMoveGroupsAt(&Clipboard(), projekt, track, index, true, true);
  RecalcViewScrollRanges(projekt, 1);
  if (redraw) views::RedrawProjektViews(projekt, 0);
  UpdateStoryboardMovieSize(projekt);
  CreateUndoProjekt(projekt);
  IncProjektChangeCount(projekt);
  return 1;
}

int32_t StoryboardDuplicate(ProjektInfo* projekt) {
  if (StoryboardCopy(projekt) <= 0) return 0;
  return StoryboardPaste(projekt, true);
}

bool InsertObjectCellAt(PlayListEntry* object, PlayListEntry* companion, ProjektInfo* projekt, SampleInfo* track,
                        int32_t index, uint32_t flags) {
  if (!object || !projekt || !track) return false;
  MoveGroupList list;
  MarkStoryboardRoles(projekt, 0);
  // Built without track and project, as the caller hands those over separately for the insertion;
  // the track indices are therefore set by hand, 0 for the object and 1 for the companion.
  MoveGroup* group = BuildMoveGroup(object, nullptr, nullptr, false);
  if (!group) return false;
  group->entries[0]->trackIndex = 0;
  if (companion) {
    auto entry = std::make_unique<MoveGroupEntry>();
    entry->object = companion;
    entry->trackIndex = 1;
    group->entries.push_back(std::move(entry));
  }
  list.groups.emplace_back(group);
  InsertMoveGroupsAt(&list, projekt, track, index, false, false);
  // Frees the group records only; the objects now belong to the tracks.
  FreeMoveGroupList(&list, false);
  RecalcViewScrollRanges(projekt, 1);
  if (!(flags & 0x2)) views::RedrawProjektViews(projekt, 0);
  return true;
}

// ---- the length of a cell

namespace {

// How much of the cell's change an object takes: objects ending with the
// cell follow it; earlier ones only shrink where the new end cuts into them.
int32_t GetCompanionLengthChange(const PlayListEntry* object, int32_t mainEnd, int32_t c) {
  // Example with mainEnd 1000 and c -300, so a new end of 700: an object ending at 1000 gets -300,
  // one ending at 800 gets -100, and one ending at 600 stays as it is. When the cell grows,
  // objects that end earlier get 0.
  if (object->ple_EndZeit >= mainEnd) return c;
  if (c <= 0) return std::min<int64_t>(object->ple_EndZeit, static_cast<int64_t>(mainEnd) + c) - object->ple_EndZeit;
  return 0;
}

// For these objects ple_EndSample moves along with the end and is limited by the length of the
// source; the kinds masked out change in time only.
bool BoundToSource(const PlayListEntry* o) { return !(ObjectKind(o) & 0x16000); }

// The change limited by the object's bounds: never shorter than one sample,
// never past the position limit and, for material, never past its source.
// Only the end moves; the start stays on its source sample.
int32_t ClampObjectLengthChange(const PlayListEntry* o, int32_t c) {
  const int32_t length = o->ple_EndZeit - o->ple_StartZeit;
  int64_t high = 0x7FFFFFFE - static_cast<int64_t>(o->ple_EndZeit);
  if (BoundToSource(o) && o->ple_SourceSample)
    high = std::min<int64_t>(high, o->ple_SourceSample->si_Length - o->ple_EndSample);
  const int64_t low = 1 - static_cast<int64_t>(length);
  // Zero is kept inside the range, so an object already beyond a bound is left alone and the lower
  // limit never exceeds the upper. For a length of 5000 and c -6000 the result is -4999, which
  // leaves one sample.
  return static_cast<int32_t>(std::clamp<int64_t>(c, std::min<int64_t>(low, 0), std::max<int64_t>(high, 0)));
}

void ApplyObjectLengthChange(PlayListEntry* o, int32_t v) {
  o->ple_EndZeit += v;
  o->ple_TempEndZeit = o->ple_EndZeit;
  if (BoundToSource(o)) o->ple_EndSample += v;
}

}  // namespace

int32_t FitTransitionsToLength(MoveGroup* group, int32_t length, ProjektInfo* projekt) {
  if (!group || group->entries.empty()) return length;
  MoveGroupEntry& m = *group->entries[0];
  PlayListEntry* main = m.object;
  int32_t p = TransitionLengthOrDefault(m.preceding.get());
  int32_t f = TransitionLengthOrDefault(m.following.get());
  if (length >= std::max(p, 0) + std::max(f, 0)) return length;
  const int32_t old = main->ple_EndZeit - main->ple_StartZeit;
  // Both overlaps shrink in proportion to the cell. With an old length of 100000, a new one of
  // 50000 and two overlaps of 48000, q is 0.5 and each becomes 24000 before snapping; the sum of
  // 48000 then fits and the loop below has nothing to do.
  const double q = old > 0 ? static_cast<double>(length) / old : 0.0;
  auto snap = [projekt](double v, double r) {
    return static_cast<int32_t>(std::llround(views::SnapPositionInActiveView(projekt, v, r, 6)));
  };
  if (p >= 1) p = snap(std::round(p * q), 1.0);
  if (f > 0) f = snap(std::round(f * q), 1.0);
  bool shrinkP = f < p;
  bool pAlive = p >= 1, fAlive = f >= 1;
  // The two sides take turns giving up about 10 samples, the longer one first, until they fit or
  // neither can shrink further. A side that is finished leaves its turns to the other.
  while (length < std::max(p, 0) + std::max(f, 0) && (pAlive || fAlive)) {
    int32_t& v = (shrinkP && pAlive) || !fAlive ? p : f;
    bool& alive = &v == &p ? pAlive : fAlive;
    const int32_t next = snap(v - 10, 0.0);
    // Snapping can return the old value or a larger one; retiring the side then is what keeps the
    // loop from running forever.
    if (next >= v || next < 1) {
      alive = false;
      if (next < 1) v = 0;
    } else {
      v = next;
    }
    shrinkP = !shrinkP;
  }
  if (p > 0 && m.previous) m.previous->ple_EndOverlapLength = p;
  if (p > 0 && m.preceding) m.preceding->ti_OverlapLength = p;
  if (f > 0) {
    main->ple_EndOverlapLength = f;
    if (m.following) m.following->ti_OverlapLength = f;
  }
  // The result exceeds the requested length when the overlaps could not be made short enough.
  return std::max(length, std::max(p, 0) + std::max(f, 0));
}

int32_t ChangeMoveGroupLength(MoveGroup* group, int32_t length, ProjektInfo* projekt) {
  PlayListEntry* main = GetMoveGroupMainObject(group);
  if (!main) return -1;
  const int32_t old = main->ple_EndZeit - main->ple_StartZeit;
  if (length == old) return length;
  int32_t c = length - old;
  // Computed in 64 bits, since the sum itself could overflow. A change that would push the end of
  // the last object to the limit is refused before anything is altered.
  if (static_cast<int64_t>(GetEndOfLastObject(projekt, true)) + c >= 0x7FFFFFFF) return 0;
  if (length < old) {
    // Has to come before the end moves, because the overlaps are scaled against the present length
    // of the main object.
    const int32_t r = FitTransitionsToLength(group, length, projekt);
    if (r > length && r == old) return old;
  }
  // Kept in a variable because the main object is the first entry: its end has already moved when
  // the second pass compares the later entries with it.
  const int32_t mainEnd = main->ple_EndZeit;
  // First pass: the change every object can take limits the cell's.
  for (auto& e : group->entries) {
    PlayListEntry* o = e->object;
    if (!o) continue;
    const int32_t h = GetCompanionLengthChange(o, mainEnd, c);
    const int32_t v = ClampObjectLengthChange(o, h);
    if (v != h) c = (c == h) ? v : v + mainEnd - o->ple_EndZeit;
  }
  if (c != 0) {
    for (auto& e : group->entries) {
      PlayListEntry* o = e->object;
      if (!o) continue;
      const int32_t v = ClampObjectLengthChange(o, GetCompanionLengthChange(o, mainEnd, c));
      if (v == 0) continue;
      ApplyObjectLengthChange(o, v);
      o->ple_Flags |= PLE_CHANGED;
    }
  }
  const int32_t result = main->ple_EndZeit - main->ple_StartZeit;
  // The following object is moved by the change that really resulted, which the limits may have
  // made smaller than the one asked for.
  if (result != old)
    if (PlayListEntry* next = GetNextVisibleObject(main)) RepositionObjectWithArgs(projekt, next, result - old);
  return result;
}

int32_t ChangeObjectCellLength(PlayListEntry* object, int32_t length) {
  SampleInfo* track = nullptr;
  ProjektInfo* projekt = GetProjektAndTrackOfObject(object, &track);
  if (!projekt) return -1;
  MoveGroup* group = BuildMoveGroup(object, track, projekt, false);
  if (!group) return -1;
  const int32_t result = ChangeMoveGroupLength(group, length, projekt);
  FreeMoveGroup(group, false);
  return result;
}

// ---- joining

PlayListEntry* GetSeamlessSuccessor(PlayListEntry* object) {
  // Seamless means that the next object continues the same source exactly: if this one ends at
  // source sample 48000, the next must start at 48000.
  PlayListEntry* next = NextObject(object);
  if (!next || next->ple_SourceProjekt != object->ple_SourceProjekt ||
      next->ple_SourceSample != object->ple_SourceSample || next->ple_StartSample != object->ple_EndSample)
    return nullptr;
  return next;
}

bool CanJoinSelectedWithNext(ProjektInfo* projekt) {
  PlayListEntry* first = GetFirstSelectedObject(projekt, nullptr);
  return first && GetSeamlessSuccessor(first);
}

bool JoinSelectedWithNext(ProjektInfo* projekt) {
  PlayListEntry* first = GetFirstSelectedObject(projekt, nullptr);
  PlayListEntry* next = first ? GetSeamlessSuccessor(first) : nullptr;
  if (!next) return false;
  // The end values have to be copied before next is deleted. No undo step or redraw is made here.
  first->ple_EndSample = next->ple_EndSample;
  first->ple_EndZeit = next->ple_EndZeit;
  first->ple_TempEndZeit = first->ple_EndZeit;
  first->ple_EndOffset = next->ple_EndOffset;
  DeleteObject(projekt, next);
  return true;
}

