/*
 * Keeps the overlap flags of neighbouring objects in step with their times and fits the transition
 * object between them to the shared span. The update pass walks a track in list order, holds a
 * transition until the object behind it is reached, then sets or clears the overlap of that pair;
 * fitting may remove the transition from the track. The passes share state through the objects:
 * one flag says an edge is overlapped, a second mark says its offset came from the overlap. Only
 * list neighbours are compared, so a transition has to stand directly before the later object,
 * which the reordering pass restores.
 */
#include "model/objects/ObjectOverlaps.h"

#include "model/edit/SplitDelete.h"

#include "core/memory/MinList.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "records/Ranges.h"
#include "model/records/ViewServices.h"

namespace {

bool IsTransitionObject(const PlayListEntry* object) { return object && (object->ple_Flags2 & PLE2_TRANSITION); }

template <typename Visit>
void ForEachTrack(ProjektInfo* projekt, Visit visit) {
  if (!projekt) return;
  for (SampleInfo* track : TracksOf(projekt)) visit(track);
}

// Removes a transition object whose span vanished.
void DropTransition(PlayListEntry* transition, PlayListEntry* previous) {
  const ArrangementServices& services = GetArrangementServices();
  // Runs while the transition is still linked, and is left out when no earlier object exists.
  if (previous && services.resetStyleTransition) services.resetStyleTransition(previous);
  SampleInfo* track = GetTrackOfObjectAnyProjekt(transition);
  RemoveObjectFromTrack(track, transition);
}

}  // namespace

int32_t UpdateObjectOverlaps(ProjektInfo* projekt, bool force) {
  if (!projekt) return 0;
  ForEachTrack(projekt, [force](SampleInfo* track) {
    PlayListEntry* previous = nullptr;
    PlayListEntry* transition = nullptr;
    bool first = true;
    // The walk follows the links, not the count: a transition may go while fitting.
    MinNode* node = GetHead(&track->si_PlayListEntryList);
    while (node) {
      auto* object = ObjectOfNode(node);
      node = GetSucc(node);
      // A transition is held back only when another node follows, so the next round can pass it
      // along with the objects on both sides.
      if (IsTransitionObject(object) && node) {
        transition = object;
        continue;
      }
      // The first object has no earlier neighbour; a transition before it still counts as an
      // overlap of its start.
      if (first) {
        if (transition)
          SetObjectOverlap(nullptr, object, transition, force);
        else
          ClearObjectOverlap(nullptr, object, nullptr);
        first = false;
      } else if (object->ple_StartZeit < previous->ple_EndZeit) {
        SetObjectOverlap(previous, object, transition, force);
      } else {
        ClearObjectOverlap(previous, object, transition);
      }
      previous = object;
      transition = nullptr;
    }
    if (previous) {
      if (transition)
        SetObjectOverlap(previous, nullptr, transition, force);
      else
        ClearObjectOverlap(previous, nullptr, nullptr);
    }
  });
  return projekt->pi_SampleInfos;
}

// Either object may be null at the ends of a track. With force, both sides are marked changed even
// if the overlap was already known and kept its length.
void SetObjectOverlap(PlayListEntry* previous, PlayListEntry* next, PlayListEntry* transition, bool force) {
  if (previous && next) {
    const uint32_t a = ObjectKind(previous), b = ObjectKind(next);
    // The test depends on order: a title followed by something else gets no overlap, while
    // something else followed by a title does. Sound follows the same rule.
    if (((a & KIND_VISUAL_TITLE) && !(b & KIND_VISUAL_TITLE)) || ((a & KIND_SOUND) && !(b & KIND_SOUND))) {
      ClearObjectOverlap(previous, next, transition);
      return;
    }
  }
  bool fresh =
      (previous && !(previous->ple_Flags & PLE_OVERLAP_END)) || (next && !(next->ple_Flags & PLE_OVERLAP_START));
  if (fresh) {
    if (previous) previous->ple_Flags |= PLE_OVERLAP_END;
    if (next) next->ple_Flags |= PLE_OVERLAP_START;
  }
  FitTransitionObject(transition, previous, next);
  if (fresh || force) {
    if (previous) previous->ple_Flags |= PLE_CHANGED;
    if (next) next->ple_Flags |= PLE_CHANGED;
  } else if (previous && next) {
    // For an overlap already known, only a new length counts as a change: a previous end at 1000
    // and a next start at 800 give 200, so a side that stored 150 is marked and one that stored
    // 200 is not.
    const int32_t overlap = previous->ple_EndZeit - next->ple_StartZeit;
    if (overlap != previous->ple_EndOverlapLength) previous->ple_Flags |= PLE_CHANGED;
    if (overlap != next->ple_StartOverlapLength) next->ple_Flags |= PLE_CHANGED;
  }
}

void ClearObjectOverlap(PlayListEntry* previous, PlayListEntry* next, PlayListEntry* transition) {
  // When neither side carries its flag there is nothing to undo, and the transition is not
  // refitted either.
  if (!(previous && (previous->ple_Flags & PLE_OVERLAP_END)) && !(next && (next->ple_Flags & PLE_OVERLAP_START)))
    return;
  if (previous) {
    previous->ple_Flags = (previous->ple_Flags & ~PLE_OVERLAP_END) | PLE_CHANGED;
    // Only an offset taken from the overlap is zeroed; one without the mark outlives the overlap.
    if (previous->ple_Flags3 & PLE3_END_OFFSET_FROM_OVERLAP) previous->ple_EndOffset = 0;
  }
  if (next) {
    next->ple_Flags = (next->ple_Flags & ~PLE_OVERLAP_START) | PLE_CHANGED;
    if (next->ple_Flags3 & PLE3_START_OFFSET_FROM_OVERLAP) next->ple_StartOffset = 0;
  }
  FitTransitionObject(transition, previous, next);
}

// Works out the target span, b as start and a as end, then moves the transition there. It may be
// removed from the track on the way, so callers must not rely on it being linked afterwards.
void FitTransitionObject(PlayListEntry* transition, PlayListEntry* previous, PlayListEntry* next) {
  if (!transition) return;
  const int32_t length = transition->ple_EndZeit - transition->ple_StartZeit;
  int32_t b = 0, a = 0;
  if (previous && next) {
    b = next->ple_StartZeit;
    // The shared span ends with whichever object ends first: previous 0 to 1000 and next 800 to
    // 900 give 800 to 900.
    a = previous->ple_EndZeit < next->ple_EndZeit ? previous->ple_EndZeit : next->ple_EndZeit;
    if (a < b) {
      DropTransition(transition, previous);
      return;
    }
  } else if (next) {
    b = next->ple_StartZeit;
    // With one neighbour the transition keeps its length unless the object beyond would be
    // covered; then it is shortened to that object's edge.
    a = b + length;
    PlayListEntry* after = NextObject(next);
    if (after && a > after->ple_StartZeit) a = after->ple_StartZeit;
  } else if (previous) {
    a = previous->ple_EndZeit;
    b = a - length;
    PlayListEntry* before = PrevObject(previous);
    // The transition itself may be linked just before the previous object and must not limit its
    // own span.
    if (before == transition) before = PrevObject(before);
    if (before && b < before->ple_EndZeit) b = before->ple_EndZeit;
  }
  if (b >= a) {
    DropTransition(transition, previous);
    return;
  }
  ProjektInfo* projekt = GetProjektOfObject(transition);
  const int32_t startDelta = b - transition->ple_StartZeit;
  const int32_t endDelta = a - transition->ple_EndZeit;
  // An unchanged length needs a single move. Otherwise the order of the edge moves keeps the start
  // from passing the end: going from 100-200 to 250-400, the end moves first, because a start at
  // 250 would lie behind the old end at 200. The second delta is read afresh from the object after
  // the first move.
  if (a - b == length) {
    MoveObject(transition, startDelta, projekt);
  } else if (b < transition->ple_StartZeit) {
    if (startDelta) MoveObjectStart(transition, startDelta, projekt);
    if (endDelta) MoveObjectEnd(transition, a - transition->ple_EndZeit, projekt);
  } else if (a >= transition->ple_EndZeit) {
    if (endDelta) MoveObjectEnd(transition, endDelta, projekt);
    if (startDelta) MoveObjectStart(transition, b - transition->ple_StartZeit, projekt);
  } else {
    if (startDelta) MoveObjectStart(transition, startDelta, projekt);
    if (endDelta) MoveObjectEnd(transition, a - transition->ple_EndZeit, projekt);
  }
  const ArrangementServices& services = GetArrangementServices();
  // Reached only when the transition was kept; the later object's envelopes are then rescaled.
  if (next && services.scaleRubberBandsToObject) services.scaleRubberBandsToObject(next, nullptr, 8);
}

// Looks at each object q with its follower s and predecessor r, and moves s ahead of q where it
// belongs to q's start.
void ReorderTransitionObjects(ProjektInfo* projekt) {
  ForEachTrack(projekt, [](SampleInfo* track) {
    auto* q = ObjectOfNode(FirstNode(&track->si_PlayListEntryList));
    while (q) {
      PlayListEntry* s = NextObject(q);
      if (!s) break;
      PlayListEntry* r = PrevObject(q);
      const bool candidate = IsTransitionObject(s) || (ObjectKind(s) & SF_VFX) ||
                             ((ObjectKind(s) & KIND_VISUAL) && HasStyleTransitionMark(s));
      bool move = false;
      // An equal start and an earlier end put s first. A transition also goes first when it lies
      // inside the overlap of r and q: with r 0 to 1000 and q 800 to 2000, one at 850 to 950
      // qualifies.
      if (candidate && s->ple_StartZeit == q->ple_StartZeit && s->ple_EndZeit < q->ple_EndZeit)
        move = true;
      else if (IsTransitionObject(s) && r && s->ple_StartZeit >= q->ple_StartZeit && s->ple_EndZeit <= r->ple_EndZeit)
        move = true;
      if (!move) {
        q = s;
        continue;
      }
      PlayListEntry* after = NextObject(s);  // the walk goes on after s's old place
      CListAccess access;
      if (r && IsTransitionObject(s)) FitTransitionObject(s, r, q);
      bool linked = false;
      // Fitting may have dropped s, so the list is searched for its address before its links are
      // used.
      for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
        if (node == &s->ple_MinNode) linked = true;
      if (linked && NextObject(s)) {
        // Counts the nodes ahead of q while s is still linked. With r, q, s at 0, 1, 2 the index
        // is 1, and inserting there gives r, s, q.
        int32_t index = 0;
        for (MinNode* node = GetHead(&track->si_PlayListEntryList); node && node != &q->ple_MinNode;
             node = GetSucc(node))
          ++index;
        RemoveNode(&s->ple_MinNode, &track->si_PlayListEntries);
        InsertNodeAt(&track->si_PlayListEntryList, &track->si_PlayListEntries, &s->ple_MinNode, index);
      }
      q = after;
    }
  });
}

void ApplyOverlapRanges(ProjektInfo* projekt) {
  for (SampleInfo* track : TracksOf(projekt)) {
    views::UpdateObjectOverlapRanges(projekt, track);
    for (PlayListEntry* object : ObjectsOf(track)) {
      // Without these marks the offsets copied below count as the object's own, and a later
      // clearing of the overlap no longer zeroes them.
      object->ple_Flags3 &= ~(PLE3_END_OFFSET_FROM_OVERLAP | PLE3_START_OFFSET_FROM_OVERLAP);
      if (IsTransitionObject(object)) {
        object->ple_Flags &= ~(PLE_OVERLAP_END | PLE_OVERLAP_START);
        continue;
      }
      if (object->ple_Flags & PLE_OVERLAP_START) object->ple_StartOffset = object->ple_StartOverlapLength;
      if (object->ple_Flags & PLE_OVERLAP_END) {
        object->ple_EndOffset = object->ple_EndOverlapLength;
        object->ple_EndZeit = object->ple_TempEndZeit;
      }
    }
  }
}

// Checks flags already set against the current times: an edge that still overlaps gets the mark
// that its offset comes from the overlap, one that does not loses its flag. It sets no new overlap
// flags and marks nothing as changed.
void UpdateOverlapAutoOffsets(ProjektInfo* projekt) {
  ForEachTrack(projekt, [](SampleInfo* track) {
    PlayListEntry* previous = nullptr;
    for (PlayListEntry* object : ObjectsOf(track)) {
      if (previous && IsTransitionObject(object)) continue;
      PlayListEntry* next = NextObject(object);
      // Looks past one transition, so the end is compared with the real neighbour.
      if (next && IsTransitionObject(next)) next = NextObject(next);
      if (object->ple_Flags & PLE_OVERLAP_START) {
        if (previous && object->ple_StartZeit < previous->ple_EndZeit)
          object->ple_Flags3 |= PLE3_START_OFFSET_FROM_OVERLAP;
        else
          object->ple_Flags &= ~PLE_OVERLAP_START;
      }
      if (object->ple_Flags & PLE_OVERLAP_END) {
        if (next && next->ple_StartZeit < object->ple_EndZeit)
          object->ple_Flags3 |= PLE3_END_OFFSET_FROM_OVERLAP;
        else
          object->ple_Flags &= ~PLE_OVERLAP_END;
      }
      previous = object;
    }
  });
}
