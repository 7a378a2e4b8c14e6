/*
 * Turns a mouse drag into edits of the selected objects: moving, trimming, fading, changing volume
 * or shifting the source. Preparation marks the objects that take part and, in intelligent mode,
 * pulls in the ones attached to the grabbed object. The engine then runs twice over all tracks:
 * the first pass narrows one common time and track delta, the second applies it. Both passes
 * decide each object's mode from the global switches, which the decision may alter, so they are
 * restored before every object. Changed objects wait in temporary track lists until they are
 * inserted again, and groups and overlaps are updated last.
 */
#include "model/objects/ObjectDrag.h"

#include <cstdlib>
#include <vector>

#include "core/events/SelectionChanged.h"
#include "core/memory/EditModes.h"
#include "core/text/TimeFormat.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/TempoVolume.h"
#include "model/objects/ArrangementServices.h"
#include "core/memory/ProgramBase.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TimeGroups.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/services/Traversal.h"
#include "model/records/ViewServices.h"

// Shared by the whole drag: the decision step clears single switches for one object, and the
// limiting, applying and feedback code read what is left.
EditModeSwitches DragSwitches = {};
DragMemory DragState = {-1, -1, 0, 0};

namespace {

// The intelligent mode: moves carry every marked object along.
constexpr uint32_t kIntelligentModeBits = 0x600;
// The time format in which objects keep their media ends.
constexpr int32_t kFrameTimeFormat = 3;


bool IsDragTransition(const PlayListEntry* object) { return object && (object->ple_Flags2 & PLE2_TRANSITION); }
bool IsEffectKind(const PlayListEntry* object) { return (ObjectKind(object) & KIND_EFFECT_OBJECT) != 0; }

std::vector<SampleInfo*> DragTracksOf(ProjektInfo* projekt) {
  std::vector<SampleInfo*> tracks;
  if (!projekt) return tracks;
  for (SampleInfo* track : TracksOf(projekt)) tracks.push_back(track);
  return tracks;
}

// Returns a snapshot of the list, so a loop over it stays valid while objects are unlinked from
// the track or inserted elsewhere.
std::vector<PlayListEntry*> DragObjectsOf(SampleInfo* track) {
  std::vector<PlayListEntry*> objects;
  for (PlayListEntry* object : ObjectsOf(track)) objects.push_back(object);
  return objects;
}

// Without an options provider no lock is on. Other option bits are masked out, so the result holds
// lock bits and nothing else.
uint32_t ReadLockSwitches() {
  const ArrangementServices& services = GetArrangementServices();
  return services.programOptions ? services.programOptions() & (LOCK_MOVES | LOCK_VOLUME | LOCK_FADES | LOCK_TRIMS) : 0;
}

// The engine's view of one drag: the mode, the locks and the grabbed object as it was.
struct DragContext {
  bool intelligent;
  uint32_t locks;
  // Points to a local copy in the engine call, so the context must not outlive that call.
  const PlayListEntry* copy;
};

// In intelligent mode the selection alone is not enough; the drag mark set during preparation
// decides.
bool IsMarkedForDrag(const DragContext& drag, const PlayListEntry* object) {
  return drag.intelligent ? (object->ple_Flags & PLE_DRAG_MARK) != 0 : (object->ple_Flags & PLE_SELECTED) != 0;
}
// Two things must meet: the lock for this kind of edit is switched on, and the object itself
// carries the hold flag.
bool IsHeldBack(const DragContext& drag, const PlayListEntry* object, uint32_t lock) {
  return (drag.locks & lock) && (object->ple_Flags & PLE_HOLD);
}
bool TakesPart(const DragContext& drag, const PlayListEntry* object, uint32_t lock) {
  return IsMarkedForDrag(drag, object) && !IsHeldBack(drag, object, lock);
}
bool FadeTakesPart(const DragContext& drag, const PlayListEntry* object) {
  return TakesPart(drag, object, LOCK_FADES) && !IsEffectKind(object);
}
// Ends one sample apart still count as equal, while starts are compared exactly elsewhere. The
// difference is taken in 64 bits so that it cannot overflow.
bool EndsWith(const PlayListEntry* object, const PlayListEntry* copy) {
  return std::llabs(static_cast<int64_t>(object->ple_EndZeit) - copy->ple_EndZeit) <= 1;
}

// Negative when there is a gap: 0 to 100 against 80 to 200 gives 20, against 150 to 200 it gives
// -50.
int64_t OverlapOf(const PlayListEntry* a, const PlayListEntry* b) {
  const int64_t from = a->ple_StartZeit > b->ple_StartZeit ? a->ple_StartZeit : b->ple_StartZeit;
  const int64_t to = a->ple_EndZeit < b->ple_EndZeit ? a->ple_EndZeit : b->ple_EndZeit;
  return to - from;
}

// Shortens the delta so that the moved position stays within low and high. Position 500 with a
// delta of 150 and a high of 600 leaves 100. The upper limit is tested last and wins if the two
// contradict each other.
void LimitBetween(int32_t* dt, int64_t position, int64_t low, int64_t high) {
  if (position + *dt < low) *dt = static_cast<int32_t>(low - position);
  if (position + *dt > high) *dt = static_cast<int32_t>(high - position);
}

// The lock switch of the drag's operation.
uint32_t OperationLock(const EditModeSwitches& s) {
  // The order matters when several switches are set: volume comes before fades, and fades before
  // trims.
  if (s.volume) return LOCK_VOLUME;
  if (s.startFade || s.endFade) return LOCK_FADES;
  if (s.trimStart || s.trimEnd || s.slipStart || s.slideSource) return LOCK_TRIMS;
  return LOCK_MOVES;
}

// The limiting pass for one object, after its decision.
void LimitObjectDelta(ProjektInfo* projekt, const DragContext& drag, PlayListEntry* o, int32_t trackIndex,
                      bool moveNextStart, bool movePrevEnd, bool plainMove, int32_t* dt, int32_t* dtrack) {
  // The same dt and dtrack go through the calls for all objects, so a limit found for one object
  // holds for the entire drag and the objects keep their distances.
  const PlayListEntry* copy = drag.copy;
  const EditModeSwitches& s = DragSwitches;
  if (s.trimStart && TakesPart(drag, o, LOCK_TRIMS) && o->ple_StartZeit == copy->ple_StartZeit) ClampStartDelta(o, dt);
  if (s.trimEnd && TakesPart(drag, o, LOCK_TRIMS) && EndsWith(o, copy)) ClampEndDelta(o, dt);
  // The fade-out may shrink to nothing but not grow into the fade-in. For an object from 0 to 1000
  // with a fade-in of 200 and a fade-out of 300, the fade-out starts at 700, so dt is kept between
  // -500 and 300.
  if (s.endFade && FadeTakesPart(drag, o) && o->ple_EndZeit == copy->ple_EndZeit &&
      o->ple_EndOffset == copy->ple_EndOffset) {
    if (*dt > o->ple_EndOffset) *dt = o->ple_EndOffset;
    const int64_t fadeInEnd = static_cast<int64_t>(o->ple_StartZeit) + o->ple_StartOffset;
    const int64_t fadeOutStart = static_cast<int64_t>(o->ple_EndZeit) - o->ple_EndOffset;
    if (fadeOutStart + *dt < fadeInEnd) *dt = static_cast<int32_t>(fadeInEnd - fadeOutStart);
  }
  // Mirror case of the fade-out: with the same lengths the fade-in ends at 200, so dt lies between
  // -200 and 500.
  if (s.startFade && FadeTakesPart(drag, o) && o->ple_StartZeit == copy->ple_StartZeit &&
      o->ple_StartOffset == copy->ple_StartOffset) {
    if (*dt < -o->ple_StartOffset) *dt = -o->ple_StartOffset;
    const int64_t fadeInEnd = static_cast<int64_t>(o->ple_StartZeit) + o->ple_StartOffset;
    const int64_t fadeOutStart = static_cast<int64_t>(o->ple_EndZeit) - o->ple_EndOffset;
    if (fadeInEnd + *dt > fadeOutStart) *dt = static_cast<int32_t>(fadeOutStart - fadeInEnd);
  }
  // The source start moves against the time delta, hence the sign change before and after the
  // clamp.
  if (s.slipStart && TakesPart(drag, o, LOCK_TRIMS)) {
    int32_t source = -*dt;
    ClampStartDeltaSource(o, &source, false);
    *dt = -source;
    // At least one sample must remain between source start and source end. With a start of 100 and
    // an end of 400, a dt of -300 would make them meet, so the delta drops to 0.
    if (static_cast<int64_t>(o->ple_StartSample) - *dt >= o->ple_EndSample) *dt = 0;
    ClampEndZeitDelta(o, dt);
  }
  // Both source edges shift by the same amount here, so each of them gets to limit the delta.
  if (s.slideSource && TakesPart(drag, o, LOCK_TRIMS)) {
    int32_t source = -*dt;
    ClampStartDeltaSource(o, &source, false);
    ClampEndDeltaSource(o, &source, false);
    *dt = -source;
  }
  // The object's end fade is really an overlap, so the start of the next object is what moves. A
  // transition in between is stepped over, and the start is kept inside this object: at 900 in an
  // object from 0 to 1000, a dt of 200 becomes 100.
  if (moveNextStart) {
    PlayListEntry* next = NextObject(o);
    if (IsDragTransition(next)) {
      if ((ObjectKind(next) & KIND_VISUAL) && HasStyleTransitionMark(next)) ClampStartDelta(next, dt);
      next = NextObject(next);
    }
    if (next && next->ple_StartZeit < o->ple_EndZeit) {
      ClampStartDelta(next, dt);
      LimitBetween(dt, next->ple_StartZeit, o->ple_StartZeit, o->ple_EndZeit);
    }
  }
  // The same for the overlap at the start, where the end of the previous object moves.
  if (movePrevEnd) {
    PlayListEntry* previous = PrevObject(o);
    if (IsDragTransition(previous)) {
      if ((ObjectKind(previous) & KIND_VISUAL) && HasStyleTransitionMark(previous)) ClampEndDelta(previous, dt);
      previous = PrevObject(previous);
    }
    if (previous && previous->ple_EndZeit > o->ple_StartZeit) {
      ClampEndDelta(previous, dt);
      LimitBetween(dt, previous->ple_EndZeit, o->ple_StartZeit, o->ple_EndZeit);
    }
  }
  if (plainMove && TakesPart(drag, o, LOCK_MOVES)) {
    ClampMoveDeltaToNeighbours(o, dt);
    // No end may pass the largest position.
    if (static_cast<int64_t>(o->ple_EndZeit) + *dt > kMaxPosition) *dt = kMaxPosition - o->ple_EndZeit;
    ClampTrackDelta(projekt, o, trackIndex, dtrack);
  }
}

// One object taken out of its track during the applying pass.
struct TakenObject {
  PlayListEntry* object;
  // True if the object goes to the track the drag points at, false if it returns to its own track.
  bool toTarget;
};

// Applies the final delta to the objects of one track. Each object it edits in time is first moved
// to the track's temporary list, because its sorted place may no longer be right; the engine
// inserts it again later.
class ApplyPass {
 public:
  ApplyPass(ProjektInfo* projekt, const DragContext& drag, SampleInfo* track, int32_t dt)
      : projekt_(projekt), drag_(drag), track_(track), dt_(dt) {}

  std::vector<TakenObject> taken;
  bool feedbackDrawn = false;

  bool IsTaken(const PlayListEntry* object) const {
    for (const TakenObject& t : taken)
      if (t.object == object) return true;
    return false;
  }

  // Safe to call repeatedly for one object, as an edit with several switches does; only the first
  // call unlinks it.
  void TakeOut(PlayListEntry* object) {
    if (!object || IsTaken(object)) return;
    // Has to be read before the object is unlinked, since its links then belong to the temporary
    // list.
    PlayListEntry* successor = NextObject(object);
    // Intelligent mode also changes neighbours that carry no mark. They stay on their own track,
    // except for a transition directly in front of a marked object, which travels with it.
    bool toTarget = !drag_.intelligent || (object->ple_Flags & PLE_DRAG_MARK) ||
                    (IsDragTransition(object) && successor && (successor->ple_Flags & PLE_DRAG_MARK));
    RemoveNode(&object->ple_MinNode, &track_->si_PlayListEntries);
    AddTail(&track_->si_TempPlayListEntryList, &object->ple_MinNode, &track_->si_TempPlayListEntries);
    taken.push_back({object, toTarget});
  }

  void Apply(PlayListEntry* o, bool moveNextStart, bool movePrevEnd, bool plainMove, const PlayListEntry* grabbed) {
    const PlayListEntry* copy = drag_.copy;
    const EditModeSwitches& s = DragSwitches;
    int32_t& changes = track_->si_TrackTempDataStruct.si_ObjectsChanged;
    bool visualEdit = false;
    if (s.trimStart) {
      PlayListEntry* successor = NextObject(o);
      // A transition is not trimmed but moved as a whole, so that it stays at the start of the
      // object behind it. It comes earlier in the list, so that object still has its old start at
      // this point.
      if (IsDragTransition(o)) {
        if (successor && TakesPart(drag_, successor, LOCK_TRIMS) && successor->ple_StartZeit == copy->ple_StartZeit) {
          TakeOut(o);
          MoveObject(o, dt_, projekt_);
        }
      } else if (TakesPart(drag_, o, LOCK_TRIMS) && o->ple_StartZeit == copy->ple_StartZeit) {
        TakeOut(o);
        MoveObjectStart(o, dt_, projekt_);
        visualEdit = true;
      }
    }
    if (s.trimEnd && TakesPart(drag_, o, LOCK_TRIMS) && EndsWith(o, copy)) {
      TakeOut(o);
      MoveObjectEnd(o, dt_, projekt_);
      visualEdit = true;
    }
    if (s.endFade && FadeTakesPart(drag_, o) && o->ple_EndZeit == copy->ple_EndZeit &&
        o->ple_EndOffset == copy->ple_EndOffset) {
      TakeOut(o);
      // The fade-out length counts back from the object's end, so moving its start to the right
      // shortens it: 300 with a dt of 100 becomes 200.
      o->ple_EndOffset -= dt_;
      visualEdit = true;
    }
    if (s.startFade && FadeTakesPart(drag_, o) && o->ple_StartZeit == copy->ple_StartZeit &&
        o->ple_StartOffset == copy->ple_StartOffset) {
      TakeOut(o);
      // Compared before the fade length changes, so a snap point lying on the fade's end moves
      // with it: both at 200 with a dt of 50 become 250.
      if ((o->ple_Flags & PLE_OVERLAP_START) && o->ple_SnapOffset == o->ple_StartOffset) o->ple_SnapOffset += dt_;
      o->ple_StartOffset += dt_;
      visualEdit = true;
    }
    // The grabbed object's volume is copied as an absolute value, and only to objects that agree
    // with it in being of a visual or title kind or not. No position changes, so the object stays
    // in its list.
    if (s.volume && TakesPart(drag_, o, LOCK_VOLUME) && !IsEffectKind(o) &&
        ((ObjectKind(o) & KIND_VISUAL_TITLE) != 0) == ((ObjectKind(grabbed) & KIND_VISUAL_TITLE) != 0)) {
      SetObjectVolume(o, grabbed->ple_Volume, false, false, false);
      ++changes;
    }
    // The start stays in place while the end moves by dt. The source range is adjusted first, then
    // corrected against the new length and passed on to the source project.
    if (s.slipStart && TakesPart(drag_, o, LOCK_TRIMS)) {
      TakeOut(o);
      if (ObjectKind(o) & KIND_NO_SOURCE_RANGE)
        ShiftSourceForEnd(o, dt_, projekt_, false);
      else
        ShiftSourceForStart(o, -dt_, projekt_, false);
      o->ple_EndZeit += dt_;
      UpdateObjectSourceAfterEdit(o, projekt_, SOURCE_EDGE_START);
      CorrectStartAndEndSample(projekt_, o);
      SetMediaRangeFromObject(o->ple_SourceProjekt, o);
      ++changes;
      visualEdit = true;
    }
    // Start and end of the source range shift by the same -dt, so the object keeps its place and
    // length and shows another part of its material.
    if (s.slideSource && TakesPart(drag_, o, LOCK_TRIMS) && !(ObjectKind(o) & KIND_NO_SOURCE_RANGE)) {
      TakeOut(o);
      ShiftSourceForStart(o, -dt_, projekt_, false);
      ShiftSourceForEnd(o, -dt_, projekt_, false);
      CorrectStartAndEndSample(projekt_, o);
      ++changes;
      visualEdit = true;
    }
    if (moveNextStart) {
      PlayListEntry* next = NextObject(o);
      if (IsDragTransition(next)) {
        // Fetched before the transition is taken out, because afterwards its links no longer lead
        // to the object behind it.
        PlayListEntry* after = NextObject(next);
        TakeOut(next);
        MoveObjectStart(next, dt_, projekt_);
        next->ple_Flags |= PLE_CHANGED;
        next = after;
      }
      if (next && next->ple_StartZeit < o->ple_EndZeit) {
        TakeOut(next);
        MoveObjectStart(next, dt_, projekt_);
      }
    }
    if (movePrevEnd) {
      PlayListEntry* previous = PrevObject(o);
      if (IsDragTransition(previous)) {
        PlayListEntry* before = PrevObject(previous);
        TakeOut(previous);
        MoveObjectEnd(previous, dt_, projekt_);
        previous->ple_Flags |= PLE_CHANGED;
        previous = before;
      }
      if (previous && previous->ple_EndZeit > o->ple_StartZeit) {
        TakeOut(previous);
        MoveObjectEnd(previous, dt_, projekt_);
      }
    }
    if (plainMove) {
      PlayListEntry* successor = NextObject(o);
      // A transition moves with the object behind it even if it takes no part itself.
      const bool takesPart = TakesPart(drag_, o, LOCK_MOVES) ||
                             (IsDragTransition(o) && successor && TakesPart(drag_, successor, LOCK_MOVES));
      if (takesPart) {
        TakeOut(o);
        MoveObject(o, dt_, projekt_);
      }
    }
    // One outline is enough for a drag: the first suitable object draws it, and the engine carries
    // the flag from track to track.
    if (visualEdit && !feedbackDrawn && (ObjectKind(o) & KIND_VISUAL_TITLE)) {
      DrawDragFeedback(projekt_, track_, o, 0, 0);
      feedbackDrawn = true;
    }
  }

 private:
  ProjektInfo* projekt_;
  // Held by reference, so the context has to live as long as the pass.
  const DragContext& drag_;
  SampleInfo* track_;
  int32_t dt_;
};

}  // namespace

// ---------------------------------------------------------------- switches

void ClearEditModeSwitches() { DragSwitches = {}; }

void SetEditModeSwitch(int32_t which) {
  switch (which) {
    case DRAG_SWITCH_TRIM_START: DragSwitches.trimStart = 1; break;
    case DRAG_SWITCH_TRIM_END: DragSwitches.trimEnd = 1; break;
    case DRAG_SWITCH_SLIP_START: DragSwitches.slipStart = 1; break;
    case DRAG_SWITCH_START_FADE: DragSwitches.startFade = 1; break;
    case DRAG_SWITCH_END_FADE: DragSwitches.endFade = 1; break;
    case DRAG_SWITCH_VOLUME: DragSwitches.volume = 1; break;
    case DRAG_SWITCH_SLIDE_SOURCE: DragSwitches.slideSource = 1; break;
    default: break;
  }
}

bool AnyEditModeSwitch() {
  const EditModeSwitches& s = DragSwitches;
  return s.trimStart || s.trimEnd || s.startFade || s.endFade || s.volume || s.slipStart || s.slideSource;
}

bool IsIntelligentDrag(const ProjektInfo* projekt) {
  return IsEditModeActive(kIntelligentModeBits, projekt ? projekt->pi_EditMode : kNoProjectEditMode);
}

// ---------------------------------------------------------------- reference positions

int32_t GetStartFadeEnd(PlayListEntry* object) {
  // A transition in front of the object defines where its fade ends; otherwise the stored overlap
  // length does.
  if (!object) return 0;
  PlayListEntry* previous = PrevObject(object);
  if (IsDragTransition(previous)) return previous->ple_EndZeit;
  return object->ple_StartZeit + object->ple_StartOverlapLength;
}

int32_t GetEndFadeStart(PlayListEntry* object) {
  if (!object) return 0;
  PlayListEntry* next = NextObject(object);
  if (IsDragTransition(next)) return next->ple_StartZeit;
  return object->ple_EndZeit - object->ple_EndOverlapLength;
}

// Gives the position that snapping should place on the grid. With several switches set the first
// match counts, and slipping and sliding refer to source samples instead of project time.
int32_t GetDragReferencePosition(PlayListEntry* object) {
  if (!object) return 0;
  const EditModeSwitches& s = DragSwitches;
  if (s.trimStart) return object->ple_StartZeit;
  if (s.trimEnd) return object->ple_EndZeit;
  if (s.endFade) return GetEndFadeStart(object);
  if (s.startFade) return GetStartFadeEnd(object);
  if (s.slipStart) return object->ple_StartSample;
  if (s.slideSource) return object->ple_EndSample;
  return IsObjectReversed(object) ? object->ple_EndZeit : object->ple_StartZeit;
}

// Snaps the resulting position, not the distance. With a reference of 1000 and a delta of 30, a
// snap from 1030 to 1024 makes the delta 24. Without a snapping service the delta stays as it is.
void SnapDragDelta(ProjektInfo* projekt, PlayListEntry* object, int32_t* delta) {
  if (!object || !delta) return;
  const int32_t reference = GetDragReferencePosition(object);
  const int64_t sum = static_cast<int64_t>(reference) + *delta;
  // Sums at or beyond the largest position (or below 0, unsigned) stay as they are.
  if (static_cast<uint32_t>(sum) >= 0x7FFFFFFFu || sum < 0 || sum > 0x7FFFFFFE) return;
  const ObjectEditServices& services = GetObjectEditServices();
  if (!services.snapPositionRounded) return;
  const int32_t snapped = services.snapPositionRounded(projekt, static_cast<int32_t>(sum), 0.5, 6);
  *delta = snapped - reference;
}

void DrawDragFeedback(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t a, int32_t b) {
  const ObjectEditServices& services = GetObjectEditServices();
  if (!projekt || !object || !services.drawObjectDragOutline) return;
  if (SampleBase && SampleBase->sb_nVideoRecorderState) return;
  int32_t style = DRAG_OUTLINE_MOVE;
  if (DragSwitches.volume)
    style = DRAG_OUTLINE_VOLUME;
  else if (DragSwitches.trimStart || DragSwitches.slipStart || DragSwitches.slideSource)
    style = DRAG_OUTLINE_TRIM_START;
  else if (DragSwitches.trimEnd)
    style = DRAG_OUTLINE_TRIM_END;
  else if (DragSwitches.startFade)
    style = DRAG_OUTLINE_START_FADE;
  else if (DragSwitches.endFade)
    style = DRAG_OUTLINE_END_FADE;
  services.drawObjectDragOutline(projekt, track, object, style, a, b);
}

// ---------------------------------------------------------------- decision

void DecideObjectMode(bool intelligent, PlayListEntry* object, const PlayListEntry* grabbedCopy, bool* moveNextStart,
                      bool* movePrevEnd, bool* plainMove) {
  // Works on the global switches themselves, so the caller must restore them before the next
  // object. The three results tell whether a neighbour's edge moves instead, or the object moves
  // as a whole.
  EditModeSwitches& s = DragSwitches;
  *moveNextStart = false;
  *movePrevEnd = false;
  *plainMove = !AnyEditModeSwitch();
  if (!object || !grabbedCopy || !(object->ple_Flags & PLE_SELECTED)) return;
  if (intelligent && !(object->ple_Flags & PLE_DRAG_MARK)) {
    s.slipStart = 0;
    PlayListEntry* successor = NextObject(object);
    if (!(IsDragTransition(object) && successor && (successor->ple_Flags & PLE_DRAG_MARK))) *plainMove = true;
  }
  // If the grabbed object's start is an overlap, dragging the fade means moving the previous
  // object's end. That applies to objects with the same start and fade length; others do nothing.
  // If just this object has the overlap, it sits the edit out.
  if (s.startFade) {
    const bool grabbedOverlap = (grabbedCopy->ple_Flags & PLE_OVERLAP_START) != 0;
    const bool ownOverlap = (object->ple_Flags & PLE_OVERLAP_START) != 0;
    if (grabbedOverlap) {
      s.startFade = 0;
      *plainMove = false;
      if (ownOverlap && object->ple_StartZeit == grabbedCopy->ple_StartZeit &&
          object->ple_StartOffset == grabbedCopy->ple_StartOffset)
        *movePrevEnd = true;
    } else if (ownOverlap) {
      s.startFade = 0;
      *plainMove = false;
    }
  }
  // Mirrors the start: an overlap at the grabbed end moves the start of the next object.
  if (s.endFade) {
    const bool grabbedOverlap = (grabbedCopy->ple_Flags & PLE_OVERLAP_END) != 0;
    const bool ownOverlap = (object->ple_Flags & PLE_OVERLAP_END) != 0;
    if (grabbedOverlap) {
      s.endFade = 0;
      *plainMove = false;
      if (ownOverlap && object->ple_EndZeit == grabbedCopy->ple_EndZeit &&
          object->ple_EndOffset == grabbedCopy->ple_EndOffset)
        *moveNextStart = true;
    } else if (ownOverlap) {
      s.endFade = 0;
      *plainMove = false;
    }
  }
  // A transition at the end of the track has no object behind it to follow, so its end is left
  // alone.
  if (s.trimEnd && IsDragTransition(object) && !NextObject(object)) {
    s.trimEnd = 0;
    *plainMove = false;
  }
  // Elements attached to a slide show that share the dragged edge are moved rather than trimmed if
  // they overlap the grabbed object by no more than half its length. For a grabbed object from
  // 1000 to 3000, an overlap of 800 moves and one of 1200 is trimmed along.
  if ((s.trimStart || s.trimEnd) && object->ple_ObjectId != grabbedCopy->ple_ObjectId &&
      object->ple_AttachmentId != 0 && (object->ple_Flags2 & PLE2_SLIDESHOW_ELEMENT)) {
    const int64_t overlap = OverlapOf(object, grabbedCopy);
    const int64_t half = (static_cast<int64_t>(grabbedCopy->ple_EndZeit) - grabbedCopy->ple_StartZeit) / 2;
    const bool smallOverlap = overlap > 0 && overlap <= half;
    if (s.trimEnd && EndsWith(object, grabbedCopy) && smallOverlap) {
      s.trimEnd = 0;
      *plainMove = true;
      object->ple_StateFlags |= PLES_FOLLOWS_END;
    } else if (s.trimStart && object->ple_StartZeit == grabbedCopy->ple_StartZeit && smallOverlap) {
      s.trimStart = 0;
      *plainMove = true;
      object->ple_StateFlags |= PLES_FOLLOWS_START;
    }
  }
}

// ---------------------------------------------------------------- the engine

int32_t ApplyObjectDrag(ProjektInfo* projekt, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                        PlayListEntry* grabbed, int32_t /*extra*/, uint32_t flags) {
  if (!projekt || !timeDelta || !trackDelta || !grabbed) return 0;
  if (!target) target = projekt;
  // The grabbed object as it was: every comparison is with it, not with the object being changed.
  const PlayListEntry copy = *grabbed;
  // Kept beside the snapped value so that a limit-only call can tell whether anything other than
  // snapping changed the delta.
  const int32_t callerDelta = *timeDelta;
  int32_t dt = callerDelta;
  int32_t dtrack = *trackDelta;
  SnapDragDelta(projekt, const_cast<PlayListEntry*>(&copy), &dt);
  const int32_t snappedDelta = dt;
  const DragContext drag{IsIntelligentDrag(projekt), (flags & DRAG_IGNORE_LOCKS) ? 0u : ReadLockSwitches(), &copy};
  // The decision step clears switches object by object; this copy restores them before each one
  // and again at the end, so the caller finds them unchanged.
  const EditModeSwitches switches = DragSwitches;
  const bool limitOnly = (flags & DRAG_LIMIT_ONLY) != 0;
  const bool frameFormat = projekt->pi_TimeFormat == kFrameTimeFormat;
  MinList startGroups, endGroups;
  int32_t startGroupCount = 0, endGroupCount = 0;
  InitList(&startGroups, &startGroupCount);
  InitList(&endGroups, &endGroupCount);

  const std::vector<SampleInfo*> tracks = DragTracksOf(projekt);
  // First pass: no object's position changes yet. The delta must have passed every object's limits
  // before the first edit, or early objects would move further than later ones.
  for (size_t ti = 0; ti < tracks.size(); ++ti) {
    for (PlayListEntry* o : DragObjectsOf(tracks[ti])) {
      if ((o->ple_Flags & PLE_SELECTED) || (o->ple_ViewFlags & PLEV_SHOWN_SELECTED)) {
        if (frameFormat) MarkMediaEnd(o, projekt);
        // A held-back object stays out of the groups: realigning it would
        // move the edge its lock keeps.
        if (!limitOnly && !IsDragTransition(o) && !IsHeldBack(drag, o, OperationLock(switches)))
          AddToTimeGroups(&startGroups, &startGroupCount, &endGroups, &endGroupCount, o);
      }
      DragSwitches = switches;
      bool moveNextStart, movePrevEnd, plainMove;
      DecideObjectMode(drag.intelligent, o, &copy, &moveNextStart, &movePrevEnd, &plainMove);
      LimitObjectDelta(projekt, drag, o, static_cast<int32_t>(ti), moveNextStart, movePrevEnd, plainMove, &dt, &dtrack);
    }
  }
  DragSwitches = switches;

  // Snapping alone is not reported. A caller's 30 that snaps to 24 and meets no limit comes back
  // as 30; if a limit cuts it to 10, the result is 10. No object was added to the groups in this
  // mode.
  if (limitOnly) {
    if (frameFormat) ClearMediaEndMarks(projekt);
    *timeDelta = dt == snappedDelta ? callerDelta : dt;
    *trackDelta = dtrack;
    return *timeDelta;
  }

  // Objects are inserted again only after all tracks are done. Otherwise one moved to a later
  // track would be met there a second time and edited twice.
  std::vector<std::vector<TakenObject>> takenPerTrack(tracks.size());
  bool feedbackDrawn = false;
  for (size_t ti = 0; ti < tracks.size(); ++ti) {
    SampleInfo* track = tracks[ti];
    NewList(&track->si_TempPlayListEntryList, &track->si_TempPlayListEntries);
    ApplyPass pass(projekt, drag, track, dt);
    pass.feedbackDrawn = feedbackDrawn;
    for (PlayListEntry* o : DragObjectsOf(track)) {
      // The snapshot still lists objects that were already changed as the neighbour of an earlier
      // one; a second edit would apply the delta twice.
      if (pass.IsTaken(o)) continue;
      DragSwitches = switches;
      bool moveNextStart, movePrevEnd, plainMove;
      DecideObjectMode(drag.intelligent, o, &copy, &moveNextStart, &movePrevEnd, &plainMove);
      pass.Apply(o, moveNextStart, movePrevEnd, plainMove, &copy);
    }
    feedbackDrawn = pass.feedbackDrawn;
    takenPerTrack[ti] = pass.taken;
  }
  DragSwitches = switches;

  const std::vector<SampleInfo*> targetTracks = DragTracksOf(target);
  for (size_t ti = 0; ti < tracks.size(); ++ti) {
    SampleInfo* track = tracks[ti];
    // The target index is held within the existing tracks: track 2 with a delta of 3 and four
    // target tracks gives 5, which becomes 3. If the target has no tracks, the object returns to
    // its own.
    int64_t index = static_cast<int64_t>(ti) + dtrack;
    if (index > static_cast<int64_t>(targetTracks.size()) - 1) index = static_cast<int64_t>(targetTracks.size()) - 1;
    if (index < 0) index = 0;
    SampleInfo* targetTrack = targetTracks.empty() ? track : targetTracks[static_cast<size_t>(index)];
    for (const TakenObject& t : takenPerTrack[ti]) {
      RemoveNode(&t.object->ple_MinNode, &track->si_TempPlayListEntries);
      ++track->si_TrackTempDataStruct.si_ObjectsChanged;
      SampleInfo* receiver = t.toTarget ? targetTrack : track;
      InsertObjectSorted(t.object, receiver, true);
      ++receiver->si_TrackTempDataStruct.si_ObjectsMoved;
    }
  }

  if (frameFormat) ClearMediaEndMarks(projekt);
  // The groups were recorded from the old positions and are checked once all objects are back in
  // their tracks.
  CheckTimeGroups(&startGroups, &startGroupCount, &endGroups, &endGroupCount);
  FreeBothTimeGroups(&startGroups, &startGroupCount, &endGroups, &endGroupCount);

  DragSwitches = switches;
  // Volume edits and drags without any movement cannot change an overlap, so they skip this.
  // Transitions are put in order before the overlaps are worked out, and a different target
  // project gets the same treatment.
  if (!switches.volume && (dt != 0 || dtrack != 0) && !(flags & DRAG_NO_OVERLAP_UPDATE)) {
    ReorderTransitionObjects(projekt);
    UpdateObjectOverlaps(projekt, dtrack != 0);
    if (target != projekt) {
      ReorderTransitionObjects(target);
      UpdateObjectOverlaps(target, dtrack != 0);
    }
  }
  *timeDelta = dt;
  *trackDelta = dtrack;
  return dt;
}

// ---------------------------------------------------------------- intelligent mode

bool IsObjectExemptFromAttach(PlayListEntry* object) {
  if (!object) return true;
  const uint32_t kind = ObjectKind(object);
  if (kind & KIND_NO_ATTACH) return true;
  if ((kind & SF_VIDEO) && HasStyleTransitionMark(object)) return true;
  return (object->ple_ViewFlags & PLEV_NO_PULL) != 0;
}

// Spreads from the start object to everything connected with it, over any number of steps, using a
// work list. The touching flag also serves as the visited mark, so it must be cleared beforehand,
// or objects with an old flag would cut the search short.
void MarkTouchingObjects(ProjektInfo* projekt, PlayListEntry* object, int32_t trackIndex) {
  if (!projekt || !object) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(projekt);
  const int64_t frame = FramesToSamplesRounded(&time, 1.0);
  const std::vector<SampleInfo*> tracks = DragTracksOf(projekt);
  struct Pending {
    PlayListEntry* object;
    int32_t track;
  };
  std::vector<Pending> pending{{object, trackIndex}};
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    // From a visual object on the first track the search reaches one track further, to index 2
    // instead of 1.
    const int32_t extra = (at.track == 0 && (ObjectKind(at.object) & KIND_VISUAL)) ? 1 : 0;
    for (int32_t j = at.track - 1; j <= at.track + 1 + extra; ++j) {
      if (j < 0 || j >= static_cast<int32_t>(tracks.size())) continue;
      for (PlayListEntry* q : DragObjectsOf(tracks[static_cast<size_t>(j)])) {
        if (q->ple_Flags3 & PLE3_TOUCHING) continue;
        // A gap of up to one frame behind the object still counts as touching. With a frame of
        // 1920 samples and an end at 10000, a start at 11920 is connected. In front of the object
        // no gap is allowed.
        if (at.object->ple_EndZeit + frame >= q->ple_StartZeit && q->ple_EndZeit >= at.object->ple_StartZeit) {
          q->ple_Flags3 |= PLE3_TOUCHING;
          pending.push_back({q, j});
        }
      }
    }
  }
}

// Selects and marks the touching objects from the given time on, leaving out those already shown
// as selected. Returns the latest temporary end among them, or 0 if there were none.
int32_t SelectAttachedFollowers(ProjektInfo* projekt, int32_t fromTime) {
  int32_t latestEnd = 0;
  const bool storyboard = IsStoryboardDrawMode(projekt);
  for (SampleInfo* track : DragTracksOf(projekt)) {
    for (PlayListEntry* o : DragObjectsOf(track)) {
      if (!(o->ple_Flags3 & PLE3_TOUCHING) || o->ple_StartZeit < fromTime || (o->ple_ViewFlags & PLEV_SHOWN_SELECTED))
        continue;
      o->ple_Flags |= PLE_SELECTED | PLE_DRAG_MARK;
      if (!storyboard) MarkObjectOrGroup(projekt, o, PLE_SELECTED | PLE_DRAG_MARK);
      if (o->ple_TempEndZeit > latestEnd) latestEnd = o->ple_TempEndZeit;
    }
  }
  return latestEnd;
}

void PrepareObjectDrag(ProjektInfo* projekt, PlayListEntry* grabbed, int32_t position, int32_t trackIndex) {
  if (!projekt) return;
  const EditModeSwitches& s = DragSwitches;
  for (SampleInfo* track : DragTracksOf(projekt)) {
    for (PlayListEntry* o : DragObjectsOf(track)) {
      // Cleared on every object, selected or not, because the search for touching objects skips
      // whatever still has the flag.
      o->ple_Flags3 &= ~PLE3_TOUCHING;
      if (!(o->ple_Flags & PLE_SELECTED) || IsDragTransition(o)) continue;
      o->ple_Flags |= PLE_DRAG_MARK;
      PlayListEntry* previous = PrevObject(o);
      PlayListEntry* next = NextObject(o);
      // Trimming an edge takes the transition at that edge along, even if the user did not select
      // it.
      if (s.trimStart && IsDragTransition(previous)) previous->ple_Flags |= PLE_SELECTED | PLE_DRAG_MARK;
      if (s.trimEnd && IsDragTransition(next)) next->ple_Flags |= PLE_SELECTED | PLE_DRAG_MARK;
    }
  }
  // Selected transition objects keep their own mark as well.
  for (SampleInfo* track : DragTracksOf(projekt))
    for (PlayListEntry* o : DragObjectsOf(track))
      if (o->ple_Flags & PLE_SELECTED) o->ple_Flags |= PLE_DRAG_MARK;
  // Volume, trim and fade drags leave attached objects where they are; moving, slipping and
  // sliding pull them in from the grabbed object's start onwards.
  if (grabbed && IsIntelligentDrag(projekt) && !s.volume && !s.trimStart && !s.startFade && !s.endFade &&
      !s.trimEnd && !IsObjectExemptFromAttach(grabbed)) {
    MarkTouchingObjects(projekt, grabbed, trackIndex);
    SelectAttachedFollowers(projekt, grabbed->ple_StartZeit);
  }
  DragState.grabbedStart = grabbed ? grabbed->ple_StartZeit : 0;
  DragState.grabbedPosition = position;
}

void PrepareObjectDragAt(void* /*dc*/, ProjektInfo* projekt, PlayListEntry* grabbed, int32_t position,
                         int32_t trackIndex, uint32_t /*flags*/) {
  PrepareObjectDrag(projekt, grabbed, position, trackIndex);
}

// Marked objects lose the mark but stay selected, and unmarked ones lose their selection. A second
// call without new marks would therefore clear the whole selection.
void EndIntelligentDrag(ProjektInfo* projekt, bool redraw) {
  if (!projekt) return;
  for (SampleInfo* track : DragTracksOf(projekt)) {
    for (PlayListEntry* o : DragObjectsOf(track)) {
      if (o->ple_Flags & PLE_DRAG_MARK)
        o->ple_Flags &= ~PLE_DRAG_MARK;
      else
        o->ple_Flags &= ~PLE_SELECTED;
    }
  }
  if (redraw) events::OnSelectionChanged().Publish({projekt});
}

// Records the first and last track with a participating object; both stay -1 if there is none. The
// overlap ranges are refreshed for every track on the way, including those that take no part.
void ComputeDraggedTrackRange(ProjektInfo* projekt) {
  DragState.firstTrack = -1;
  DragState.lastTrack = -1;
  if (!projekt) return;
  const bool intelligent = IsIntelligentDrag(projekt);
  const std::vector<SampleInfo*> tracks = DragTracksOf(projekt);
  for (size_t ti = 0; ti < tracks.size(); ++ti) {
    views::UpdateObjectOverlapRanges(projekt, tracks[ti]);
    for (PlayListEntry* o : DragObjectsOf(tracks[ti])) {
      const bool takes = intelligent ? (o->ple_Flags & PLE_DRAG_MARK) != 0 : (o->ple_Flags & PLE_SELECTED) != 0;
      if (!takes) continue;
      if (DragState.firstTrack < 0) DragState.firstTrack = static_cast<int32_t>(ti);
      DragState.lastTrack = static_cast<int32_t>(ti);
    }
  }
}
