/*
 * Keeps objects sorted on their tracks, limits requested edits and applies them. An object has a
 * span in the movie (ple_StartZeit, ple_EndZeit) and one in its source (ple_StartSample,
 * ple_EndSample), and an edit has to keep both in step. The clamp functions change just the delta
 * they are given and belong before the move and trim functions, which apply their delta unchecked.
 * A trim shifts both spans, refreshes the original source range or the tempo factor, and then lets
 * CorrectStartAndEndSample align the result. On a reversed object the time start belongs to the
 * source end, so edges are swapped and signs turned.
 */
#include "model/objects/TrackObjectLists.h"

#include <cfloat>
#include <cmath>

#include "core/log/Logger.h"
#include "core/memory/EditModes.h"
#include "core/memory/ProgramBase.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Objects.h"
#include "records/Sample.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"

namespace {

constexpr const char* kPlaylUnit = "PLAYL";

uint32_t ListObjectKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

bool ListFactorIsOne(double factor) { return std::fabs(factor - 1.0) < 1e-6; }

MinNode* LastListNode(MinList* list) {
  MinNode* last = list->mlh_TailPred;
  // A last node without a predecessor is no real entry, so an empty list gives null.
  return last && last->mln_Pred ? last : nullptr;
}

bool HasLoopRange(const PlayListEntry* object) {
  // Subtracted in 64 bits, so that extreme loop marks cannot overflow; an empty or inverted loop
  // counts as none.
  return static_cast<int64_t>(object->ple_LoopEnd) - object->ple_LoopStart > 0;
}

int32_t ClampPosition(int64_t value) {
  if (value > kMaxPosition) return kMaxPosition;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The overflow guard of every limit: a positive delta never carries the
// position beyond the largest position.
void GuardDelta(int32_t position, int32_t* delta) {
  // Written without forming position plus delta, which could itself overflow. With a largest
  // position of 1000, position 990 and delta 20 give 10.
  if (*delta > 0 && position > kMaxPosition - *delta) *delta = kMaxPosition - position;
}

void ClearCurrentMarks(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* object : ObjectsOf(track)) object->ple_Flags3 &= ~PLE3_CURRENT;
  }
}

// The visitor gets the object and its track index, counted from 0, and returns false to end the
// whole walk.
template <typename Visit>
void ForEachProjektObject(ProjektInfo* projekt, Visit visit) {
  if (!projekt) return;
  int32_t t = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* object : ObjectsOf(track))
      if (!visit(object, t)) return;
    ++t;
  }
}

}  // namespace

// ---------------------------------------------------------------- ordering and queries

void InsertObjectSorted(PlayListEntry* object, SampleInfo* track, bool fromEnd) {
  if (!object || !track) return;
  MinList* list = &track->si_PlayListEntryList;
  CListAccess access;
  MinNode* after = nullptr;
  if (fromEnd) {
    // Stops at the last object that does not start later, so the new one goes behind objects with
    // the same start. The walk from the head stops at the first equal start and puts it in front
    // of them. A null `after` stands for the front of the list.
    MinNode* node = LastListNode(list);
    while (node && ObjectOfNode(node)->ple_StartZeit > object->ple_StartZeit) node = GetPred(node);
    after = node;
  } else {
    MinNode* node = GetHead(list);
    // The entry count bounds the walk as well as the list's end, so the count has to agree with
    // the list.
    for (int32_t steps = 0; node && steps < track->si_PlayListEntries &&
                            ObjectOfNode(node)->ple_StartZeit < object->ple_StartZeit;
         ++steps)
      node = GetSucc(node);
    after = node ? GetPred(node) : LastListNode(list);
  }
  InsertNode(list, &object->ple_MinNode, after, &track->si_PlayListEntries);
}

bool IsObjectSampleBound(PlayListEntry* object) {
  if (!object || !(ListObjectKind(object) & KIND_SAMPLE_BOUND)) return false;
  // In draw mode each object of a fitting kind counts as sample-bound, even without its own flag.
  return (CurrentMouseMode & EDITMODE_DRAW) || (object->ple_Flags & PLE_SAMPLE_BOUND);
}

PlayListEntry* FindLinkedPartnerObject(ProjektInfo* projekt, PlayListEntry* object) {
  // A partner is possible only when the source project has exactly two tracks. It must be
  // selected, use the other sample of that project and cover the same source range; the first
  // match in track order is taken.
  if (!projekt || !object || !object->ple_SourceProjekt || object->ple_SourceProjekt->pi_SampleInfos != 2)
    return nullptr;
  PlayListEntry* found = nullptr;
  ForEachProjektObject(projekt, [&](PlayListEntry* other, int32_t) {
    if (other != object && (other->ple_Flags & PLE_SELECTED) && other->ple_SourceProjekt == object->ple_SourceProjekt &&
        other->ple_SourceSample != object->ple_SourceSample && other->ple_StartSample == object->ple_StartSample &&
        other->ple_EndSample == object->ple_EndSample) {
      found = other;
      return false;
    }
    return true;
  });
  return found;
}

int32_t GetPhysicalSourceEnd(PlayListEntry* object) {
  if (!object) return 0;
  if (ListObjectKind(object) & SF_MIDI) return kMidiSourceEnd;
  int32_t end = ClampPosition(GetSourceFrameCount(object));
  // The result has to be in the same scale as ple_EndSample, because callers compare the two. The
  // user's factor is applied as a separate step, left out when it is 1 so that no rounding creeps
  // in.
  end = ApplyTempoFactorToPosition(object, end, TEMPO_POS_SAMPLE_RATE);
  float user = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
  if (!ListFactorIsOne(user)) end = StretchPosition(end, user);
  return end;
}

int32_t GetPhysicalEndZeit(PlayListEntry* object) {
  if (!object) return 0;
  // The time at which the source would run out. Source end 5000, start time 1000 and start sample
  // 200 give 5800.
  return ClampPosition(static_cast<int64_t>(GetPhysicalSourceEnd(object)) + object->ple_StartZeit -
                       object->ple_StartSample);
}

bool IsPhysicalEndOnFrameGrid(ProjektInfo* projekt, PlayListEntry* object) {
  if (!object) return false;
  int32_t end = GetPhysicalSourceEnd(object);
  return end == SnapToFrameGridRounded(projekt, end, 0.5);
}

void SetMediaRangeFromObject(ProjektInfo* mediaProjekt, PlayListEntry* object) {
  if (!mediaProjekt || !object) return;
  auto fold = [object](int32_t x) -> int32_t {
    if (!(object->ple_Flags & PLE_LOOPED)) return x;
    int64_t loop = static_cast<int64_t>(object->ple_LoopEnd) - object->ple_LoopStart;
    if (loop <= 0 || x <= object->ple_LoopStart) return x;
    // Takes whole loop lengths off a position behind the loop start. With a loop from 100 to 300,
    // position 750 gives k = 3 and lands on 150.
    int64_t k = (static_cast<int64_t>(x) - object->ple_LoopStart) / loop;
    return static_cast<int32_t>(x - k * loop);
  };
  int32_t a = fold(object->ple_StartSample);
  int32_t b = fold(object->ple_EndSample);
  RangeInfo& range = mediaProjekt->pi_RangeInfo;
  // Folding can put the end before the start, so the two are sorted before they become a range.
  range.ri_Left = a < b ? a : b;
  range.ri_Right = a < b ? b : a;
  auto* first = FirstTrack(mediaProjekt);
  if (mediaProjekt->pi_RangeSwitch && first) {
    range.ri_Top = first->si_View[0].siv_TopValue;
    range.ri_Bottom = first->si_View[0].siv_BottomValue;
  } else {
    range.ri_Top = object->ple_LowerLimit;
    range.ri_Bottom = object->ple_UpperLimit;
  }
  if (SampleBase) SampleBase->sb_CurrentMediaProjekt = mediaProjekt;
}

PlayListEntry* SetCurrentObject(ProjektInfo* projekt, PlayListEntry* object, bool redraw) {
  // The mark is taken off all objects of the movie first, so that one object at most carries it.
  // Passing null therefore just clears the mark.
  ClearCurrentMarks(projekt);
  if (object) {
    object->ple_Flags3 |= PLE3_CURRENT;
    if (redraw) object->ple_Flags |= PLE_CHANGED;
  }
  return object;
}

PlayListEntry* GetCurrentFlaggedObject(ProjektInfo* projekt, int32_t* trackIndex) {
  PlayListEntry* found = nullptr;
  ForEachProjektObject(projekt, [&](PlayListEntry* object, int32_t t) {
    if (!(object->ple_Flags3 & PLE3_CURRENT)) return true;
    found = object;
    // Written only on a hit; without a current object the caller's value stays.
    if (trackIndex) *trackIndex = t;
    return false;
  });
  return found;
}

// ---------------------------------------------------------------- source range correction

void CorrectStartAndEndSample(ProjektInfo* projekt, PlayListEntry* object) {
  // Projects with another time format are left untouched, so edits can call this without asking
  // first.
  if (!projekt || !object || projekt->pi_TimeFormat != 3) return;
  const bool reversed = IsObjectReversed(object);
  const float factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt);
  const uint32_t kind = ListObjectKind(object);
  // StartZeit minus StartSample is the time where source position 0 would lie, and that point is
  // put on the frame grid. Start time 1000 and start sample 130 give 870; if that snaps to 880,
  // the start sample becomes 120. A reversed object has this point at EndZeit plus StartSample.
  // Stretched video and a source start of 0 are left alone.
  if ((!(kind & SF_VIDEO) || ListFactorIsOne(factor)) && object->ple_StartSample != 0) {
    if (!reversed)
      object->ple_StartSample =
          object->ple_StartZeit - SnapToFrameGridRounded(projekt, object->ple_StartZeit - object->ple_StartSample, 0.5);
    else
      object->ple_StartSample =
          SnapToFrameGridRounded(projekt, object->ple_EndZeit + object->ple_StartSample, 0.5) - object->ple_EndZeit;
  }
  const int32_t oldEnd = object->ple_EndSample;
  // The source end follows from the length in time, so both spans come out equally long.
  int64_t end = static_cast<int64_t>(object->ple_StartSample) + object->ple_EndZeit - object->ple_StartZeit;
  // Looped and sample-bound objects may run past the physical end, as may kinds without a source
  // range; the others are cut there.
  if (!(kind & KIND_NO_SOURCE_RANGE) && !(object->ple_Flags & PLE_LOOPED) && !IsObjectSampleBound(object)) {
    // An object marked as reaching its media end may get shorter here but not longer.
    if ((object->ple_Flags3 & PLE3_MEDIA_END) && end > oldEnd) end = oldEnd;
    const int32_t physical = GetPhysicalSourceEnd(object);
    if (end > physical) {
      TraceLog("%s(%ld) CorrectStartAndEndSample: %4ld samples beyond the end of physical object\n", kPlaylUnit, 442L,
               static_cast<long>(end - physical));
      end = physical;
    }
  }
  object->ple_EndSample = ClampPosition(end);
  // If the source end was cut, the time span has to follow. A forward object keeps its start and
  // moves its end; a reversed one keeps its end and moves its start.
  if (!reversed)
    object->ple_EndZeit =
        ClampPosition(static_cast<int64_t>(object->ple_StartZeit) - object->ple_StartSample + object->ple_EndSample);
  else
    object->ple_StartZeit =
        ClampPosition(static_cast<int64_t>(object->ple_EndZeit) - object->ple_EndSample + object->ple_StartSample);
  // A change of one sample passes as rounding; a larger one is logged.
  if (std::llabs(static_cast<int64_t>(object->ple_EndSample) - oldEnd) > 1)
    TraceLog("%s(%ld) CorrectStartAndEndSample: We have done more than just correct EndSample\n", kPlaylUnit, 454L);
}

bool MarkMediaEnd(PlayListEntry* object, ProjektInfo* projekt) {
  if (!object) return false;
  if (!(object->ple_Flags & PLE_LOOPED) && !IsObjectSampleBound(object)) {
    if (SnapToFrameGridRounded(projekt, object->ple_EndZeit, 1.0) >= GetPhysicalEndZeit(object)) {
      // Set before the call below, which does nothing for an object without this mark.
      object->ple_Flags3 |= PLE3_MEDIA_END;
      PropagateFlags3ToTwins(projekt, object, PLE3_MEDIA_END);
    }
  }
  // Tested for looped and sample-bound objects too. The return value reports the grid test alone,
  // not whether the media end was marked.
  bool onGrid = IsPhysicalEndOnFrameGrid(projekt, object);
  if (onGrid) object->ple_Flags3 |= PLE3_MEDIA_END_ON_GRID;
  return onGrid;
}

void PropagateFlags3ToTwins(ProjektInfo* projekt, PlayListEntry* object, uint32_t bits) {
  if (!projekt || !object || !(object->ple_Flags3 & PLE3_MEDIA_END)) return;
  ForEachProjektObject(projekt, [&](PlayListEntry* other, int32_t) {
    // Twins are selected objects with exactly the same start and end time, on whichever track; the
    // object itself matches too if it is selected.
    if ((other->ple_Flags & PLE_SELECTED) && other->ple_StartZeit == object->ple_StartZeit &&
        other->ple_EndZeit == object->ple_EndZeit)
      other->ple_Flags3 |= bits;
    return true;
  });
}

void ClearMediaEndMarks(ProjektInfo* projekt) {
  ForEachProjektObject(projekt, [](PlayListEntry* object, int32_t) {
    object->ple_Flags3 &= ~PLE3_MEDIA_END;
    // These marks tell ClampMoveDeltaToNeighbours which edges are attached, so after this call
    // neighbours no longer limit a move.
    object->ple_StateFlags &= ~(PLES_FOLLOWS_END | PLES_FOLLOWS_START);
    return true;
  });
}

// ---------------------------------------------------------------- limits

void ClampSourceStartDelta(PlayListEntry* object, int32_t* delta, bool bound) {
  if (!object || !delta) return;
  GuardDelta(object->ple_StartSample, delta);
  if (ListObjectKind(object) & KIND_NO_SOURCE_RANGE) return;
  // A sample-bound object stretches its material instead of uncovering more of it, so the stretch
  // limits apply and not the source's ends.
  if (bound) {
    ClampStretchStartDelta(object, delta);
    return;
  }
  // A looped object may start before its loop; UpdateObjectSourceAfterEdit later brings the start
  // back by whole loop lengths.
  if (object->ple_Flags & PLE_LOOPED) return;
  // Start sample 300 with delta -500 is held at -300, which reaches source position 0.
  if (static_cast<int64_t>(object->ple_StartSample) + *delta < 0) *delta = -object->ple_StartSample;
  if (HasLoopRange(object) && static_cast<int64_t>(object->ple_StartSample) + *delta < object->ple_LoopStart)
    *delta = object->ple_LoopStart - object->ple_StartSample;
}

void ClampSourceEndDelta(PlayListEntry* object, int32_t* delta, bool bound) {
  if (!object || !delta) return;
  GuardDelta(object->ple_EndSample, delta);
  if (ListObjectKind(object) & KIND_NO_SOURCE_RANGE) return;
  if (bound) {
    ClampStretchEndDelta(object, delta);
    return;
  }
  if (object->ple_Flags & PLE_LOOPED) return;
  const int32_t physical = GetPhysicalSourceEnd(object);
  // With a physical end of 5000, an end sample of 4800 and delta 400 leave a delta of 200. A loop
  // range can then tighten it further.
  if (static_cast<int64_t>(object->ple_EndSample) + *delta > physical) *delta = physical - object->ple_EndSample;
  if (HasLoopRange(object) && static_cast<int64_t>(object->ple_EndSample) + *delta > object->ple_LoopEnd)
    *delta = object->ple_LoopEnd - object->ple_EndSample;
}

void ClampStartDeltaSource(PlayListEntry* object, int32_t* delta, bool bound) {
  if (!object || !delta) return;
  if (IsObjectReversed(object)) {
    // Moving the start of a reversed object earlier uncovers material at its source end. A delta
    // of -300 becomes +300 there; if only 200 samples remain, the result turns back into -200.
    int32_t negated = -*delta;
    ClampSourceEndDelta(object, &negated, bound);
    *delta = -negated;
  } else {
    ClampSourceStartDelta(object, delta, bound);
  }
}

void ClampEndDeltaSource(PlayListEntry* object, int32_t* delta, bool bound) {
  if (!object || !delta) return;
  if (IsObjectReversed(object)) {
    int32_t negated = -*delta;
    ClampSourceStartDelta(object, &negated, bound);
    *delta = -negated;
  } else {
    ClampSourceEndDelta(object, delta, bound);
  }
}

namespace {
// The fades that bound an edge trim; none on a sample-bound object, and
// none on a side whose fade comes from an overlap.
void EdgeFades(PlayListEntry* object, int64_t* s, int64_t* e) {
  const bool bound = IsObjectSampleBound(object);
  *s = (bound || (object->ple_Flags & PLE_OVERLAP_START)) ? 0 : object->ple_StartOffset;
  *e = (bound || (object->ple_Flags & PLE_OVERLAP_END)) ? 0 : object->ple_EndOffset;
}
}  // namespace

void ClampStartZeitDelta(PlayListEntry* object, int32_t* delta) {
  if (!object || !delta) return;
  GuardDelta(object->ple_StartZeit, delta);
  if (static_cast<int64_t>(object->ple_StartZeit) + *delta < 0) *delta = -object->ple_StartZeit;
  int64_t s = 0, e = 0;
  EdgeFades(object, &s, &e);
  // The two fades must not cross. Start 0 with a fade of 100, end 1000 with a fade of 200 and
  // delta 800 would put 900 past 800, so the delta becomes 700.
  if (object->ple_StartZeit + s + *delta > object->ple_EndZeit - e)
    *delta = static_cast<int32_t>(object->ple_EndZeit - e - object->ple_StartZeit - s);
}

void ClampEndZeitDelta(PlayListEntry* object, int32_t* delta) {
  if (!object || !delta) return;
  GuardDelta(object->ple_EndZeit, delta);
  int64_t s = 0, e = 0;
  EdgeFades(object, &s, &e);
  // The same rule seen from the end: the end may come back only until the fades meet.
  if (object->ple_EndZeit - e + *delta < object->ple_StartZeit + s)
    *delta = static_cast<int32_t>(object->ple_StartZeit + s + e - object->ple_EndZeit);
}

void ClampStartDelta(PlayListEntry* object, int32_t* delta) {
  // Source limits come first, so the time limits have the last word on the delta.
  ClampStartDeltaSource(object, delta, IsObjectSampleBound(object));
  ClampStartZeitDelta(object, delta);
}

void ClampEndDelta(PlayListEntry* object, int32_t* delta) {
  ClampEndDeltaSource(object, delta, IsObjectSampleBound(object));
  ClampEndZeitDelta(object, delta);
}

bool CheckDeltaStretchEndSample(int64_t origLength, int64_t* length, int32_t scaledEnd) {
  if (!length) return false;
  auto overflows = [&](int64_t l) {
    // origLength over the length is the tempo factor, and scaledEnd divided by it is the stretched
    // end that must fit a position. A length of zero or less takes a huge factor, so its end comes
    // out near 0 and is not an overflow.
    double c = l <= 0 ? static_cast<double>(FLT_MAX) : static_cast<double>(origLength) / static_cast<double>(l);
    return RoundDoubleToLong(scaledEnd / c, 0.5) > kMaxPosition;
  };
  if (!overflows(*length)) return false;
  *length = static_cast<int64_t>(origLength / (scaledEnd / 2147483392.0) + 1e-6);
  if (overflows(*length))
    TraceLog("%s(%ld) CheckDeltaStretchEndSample:  ERROR overflow prevention failed\n", kPlaylUnit, 754L);
  return true;
}

bool LimitStretchRatio(int64_t origLength, int64_t* length) {
  if (!length) return false;
  // Holds the factor between 0.5 and 2 and returns true if it changed the length. An original
  // length of 1001 allows 501 to 2002; the half is rounded up so that the factor does not pass 2.
  // A length of zero or less becomes the shortest one.
  if (*length <= 0 || static_cast<double>(origLength) / static_cast<double>(*length) >= 2.0) {
    *length = (origLength + 1) / 2;
    return true;
  }
  if (static_cast<double>(origLength) / static_cast<double>(*length) <= 0.5) {
    *length = 2 * origLength;
    return true;
  }
  return false;
}

void ClampStretchStartDelta(PlayListEntry* object, int32_t* delta) {
  if (!object || !delta) return;
  const int64_t a = GetAdjustedOrigLength(object, 0x200);
  const int64_t current = static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
  // A later start shortens the object, hence the minus; the end version adds. With original and
  // current length 1000, delta 700 leaves 300, which a sound object raises to 500, so the delta
  // becomes 500.
  int64_t length = current - *delta;
  if (CheckDeltaStretchEndSample(a, &length, GetAdjustedOrigEnd(object, 0x200)))
    *delta = static_cast<int32_t>(current - length);
  if ((ListObjectKind(object) & KIND_SOUND) && LimitStretchRatio(a, &length))
    *delta = static_cast<int32_t>(current - length);
}

void ClampStretchEndDelta(PlayListEntry* object, int32_t* delta) {
  if (!object || !delta) return;
  const int64_t a = GetAdjustedOrigLength(object, 0x200);
  const int64_t current = static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
  int64_t length = current + *delta;
  if (CheckDeltaStretchEndSample(a, &length, GetAdjustedOrigEnd(object, 0x200)))
    *delta = static_cast<int32_t>(length - current);
  if ((ListObjectKind(object) & KIND_SOUND) && LimitStretchRatio(a, &length))
    *delta = static_cast<int32_t>(length - current);
}

void ClampMoveDeltaToNeighbours(PlayListEntry* object, int32_t* delta) {
  if (!object || !delta) return;
  if (static_cast<int64_t>(object->ple_StartZeit) + *delta < 0) *delta = -object->ple_StartZeit;
  PlayListEntry* previous = GetPrevVisibleObject(object);
  PlayListEntry* next = GetNextVisibleObject(object);
  // A neighbour limits the move only when a mark on either object ties their edges together. The
  // previous one is asked first, and the next only if that tie is missing. If the previous object
  // ends at 500 and this one starts at 600, delta -150 becomes -100.
  if (previous && ((object->ple_StateFlags & PLES_FOLLOWS_END) || (previous->ple_StateFlags & PLES_FOLLOWS_START))) {
    if (static_cast<int64_t>(object->ple_StartZeit) + *delta < previous->ple_EndZeit)
      *delta = previous->ple_EndZeit - object->ple_StartZeit;
  } else if (next && ((object->ple_StateFlags & PLES_FOLLOWS_START) || (next->ple_StateFlags & PLES_FOLLOWS_END))) {
    if (next->ple_StartZeit < static_cast<int64_t>(object->ple_EndZeit) + *delta)
      *delta = next->ple_StartZeit - object->ple_EndZeit;
  }
  if ((object->ple_Flags & PLE_DRAG_MARK) && (ListObjectKind(object) & KIND_VISUAL) && HasStyleTransitionMark(object)) {
    auto* transition = PrevObject(object);
    if (transition && (transition->ple_Flags2 & PLE2_TRANSITION)) {
      auto* before = PrevObject(transition);
      if (before && before->ple_EndZeit > object->ple_StartZeit) {
        // While the object before the transition overlaps this one, the move counts as an end trim
        // of the transition with the sign turned: moving later shortens the transition, and its
        // own limits stop the move.
        int32_t negated = -*delta;
        ClampEndDelta(transition, &negated);
        *delta = -negated;
      }
    }
  }
}

void ClampTrackDelta(ProjektInfo* projekt, PlayListEntry* object, int32_t fromTrack, int32_t* trackDelta) {
  if (!projekt || !object || !trackDelta) return;
  // In this mode objects without the drag mark set no limit of their own.
  if ((CurrentMouseMode & EDITMODE_INTELLI) && !(object->ple_Flags & PLE_DRAG_MARK)) return;
  if (projekt->pi_EditMode == 2 || projekt->pi_EditMode == 4) {
    if (ListObjectKind(object) & KIND_VISUAL) {
      *trackDelta = 0;
    } else {
      // In these edit modes visual objects keep their track, and the others may not land on track
      // 0 or 3. From track 2, delta -2 becomes -1, which leads to track 1.
      if (*trackDelta == -fromTrack) *trackDelta = 1 - fromTrack;
      if (fromTrack + *trackDelta == 3) *trackDelta = 2 - fromTrack;
    }
  }
  // Applied after the rules above, so the target is a track that exists; the lower bound comes
  // last and wins.
  if (fromTrack + *trackDelta > projekt->pi_SampleInfos - 1) *trackDelta = projekt->pi_SampleInfos - 1 - fromTrack;
  if (fromTrack + *trackDelta < 0) *trackDelta = -fromTrack;
}

// ---------------------------------------------------------------- moves and trims

void MoveObject(PlayListEntry* object, int32_t delta, ProjektInfo* projekt) {
  if (!object || delta == 0) return;
  // Plain 32-bit sums, so the delta must have been limited beforehand. The source span is not
  // shifted, though the correction below may still adjust it to the grid.
  object->ple_StartZeit += delta;
  object->ple_EndZeit += delta;
  CorrectStartAndEndSample(projekt, object);
}

void ShiftSourceStart(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound) {
  if (!object) return;
  object->ple_StartSample += delta;
  // A sample-bound object keeps its original range, because the edit changes its tempo factor
  // instead.
  if (!bound)
    RecalcOrigStartSample(object, GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt), projekt);
}

void ShiftSourceEnd(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound) {
  if (!object) return;
  object->ple_EndSample += delta;
  if (!bound)
    RecalcOrigEndSample(object, GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt), projekt);
}

void ShiftSourceForStart(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound) {
  // Trimming 100 off the start of a reversed object takes 100 off its source end.
  if (IsObjectReversed(object))
    ShiftSourceEnd(object, -delta, projekt, bound);
  else
    ShiftSourceStart(object, delta, projekt, bound);
}

void ShiftSourceForEnd(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool bound) {
  if (IsObjectReversed(object))
    ShiftSourceStart(object, -delta, projekt, bound);
  else
    ShiftSourceEnd(object, delta, projekt, bound);
}

void UpdateObjectSourceAfterEdit(PlayListEntry* object, ProjektInfo* projekt, uint32_t which) {
  if (!object) return;
  if (IsObjectSampleBound(object)) {
    const int64_t a = GetAdjustedOrigLength(object, 0x200);
    const int64_t length = static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
    // The new factor is original length over new length: 1000 squeezed into 500 gives 2.0. With no
    // length left the old factor stays, which also avoids dividing by zero.
    if (length > 0) {
      SetPlayListEntryTSPSResParams(object, static_cast<float>(static_cast<double>(a) / static_cast<double>(length)),
                                    0.0f, 517, projekt);
      AdaptObjectToProjektTempo(projekt, object, 0);
    }
    return;
  }
  // Such kinds have no real source position, so a start below 0 is renumbered from 0, with the
  // length taken from the time span and the factor set back to 1.
  if ((ListObjectKind(object) & KIND_NO_SOURCE_RANGE) && object->ple_StartSample < 0) {
    object->ple_StartSample = 0;
    object->ple_EndSample = object->ple_EndZeit - object->ple_StartZeit;
    object->ple_OrigStartSample = 0;
    object->ple_OrigEndSample = object->ple_EndSample;
    SetPlayListEntryTSPSResParams(object, 1.0f, 0.0f, 517, projekt);
    return;
  }
  if ((object->ple_Flags & PLE_LOOPED) && HasLoopRange(object) && object->ple_StartSample < object->ple_LoopStart) {
    const int32_t loop = object->ple_LoopEnd - object->ple_LoopStart;
    const int32_t origLoop = object->ple_OrigLoopEnd - object->ple_OrigLoopStart;
    // With a loop from 100 to 300, a start of -150 goes to 50 and then 250, and the end moves
    // along by 400. The original positions take the same number of steps in their own loop length.
    // HasLoopRange above guarantees a positive step, without which this would not end.
    while (object->ple_StartSample < object->ple_LoopStart) {
      object->ple_StartSample += loop;
      object->ple_EndSample += loop;
      object->ple_OrigStartSample += origLoop;
      object->ple_OrigEndSample += origLoop;
    }
  }
  const float factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt);
  // At factor 1 the original range is a plain copy, made for both edges whatever `which` says;
  // otherwise just the named edges are recomputed.
  if (ListFactorIsOne(factor)) {
    object->ple_OrigStartSample = object->ple_StartSample;
    object->ple_OrigEndSample = object->ple_EndSample;
  } else {
    if (which & SOURCE_EDGE_START) RecalcOrigStartSample(object, factor, projekt);
    if (which & SOURCE_EDGE_END) RecalcOrigEndSample(object, factor, projekt);
  }
}

namespace {
void TrimObjectEdge(PlayListEntry* object, int32_t delta, ProjektInfo* projekt, bool startEdge) {
  if (!object || delta == 0) return;
  const bool bound = IsObjectSampleBound(object);
  // Taken before the shift. It stays 0 for objects that are not sample-bound, which skips the
  // scaling at the end.
  const int64_t oldLength = bound ? static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample : 0;
  if (startEdge) {
    object->ple_StartZeit += delta;
    ShiftSourceForStart(object, delta, projekt, bound);
  } else {
    object->ple_EndZeit += delta;
    ShiftSourceForEnd(object, delta, projekt, bound);
  }
  // The order matters: the correction needs the refreshed original range and factor, and the media
  // range must show the corrected samples.
  UpdateObjectSourceAfterEdit(object, projekt, startEdge ? SOURCE_EDGE_START : SOURCE_EDGE_END);
  CorrectStartAndEndSample(projekt, object);
  SetMediaRangeFromObject(object->ple_SourceProjekt, object);
  if (oldLength > 0) {
    const int64_t newLength = static_cast<int64_t>(object->ple_EndSample) - object->ple_StartSample;
    // The offsets shrink and grow with the stretched object: from length 2000 to 1000 they are
    // halved.
    ScaleObjectOffsets(object, static_cast<double>(newLength) / static_cast<double>(oldLength));
  }
}
}  // namespace

void MoveObjectStart(PlayListEntry* object, int32_t delta, ProjektInfo* projekt) {
  TrimObjectEdge(object, delta, projekt, true);
}

void MoveObjectEnd(PlayListEntry* object, int32_t delta, ProjektInfo* projekt) {
  TrimObjectEdge(object, delta, projekt, false);
}

void MoveObjectEdges(PlayListEntry* object, int32_t endDelta, int32_t sourceStartDelta, int32_t sourceEndDelta,
                     ProjektInfo* projekt) {
  if (!object) return;
  const bool bound = IsObjectSampleBound(object);
  // The start time stays while the end and both source edges get their own deltas. The source
  // deltas are named for the time edges, so on a reversed object they act on the opposite source
  // edge with the sign turned. The offsets are not scaled here.
  object->ple_EndZeit += endDelta;
  ShiftSourceForStart(object, sourceStartDelta, projekt, bound);
  ShiftSourceForEnd(object, sourceEndDelta, projekt, bound);
  UpdateObjectSourceAfterEdit(object, projekt, SOURCE_EDGE_START | SOURCE_EDGE_END);
  CorrectStartAndEndSample(projekt, object);
  SetMediaRangeFromObject(object->ple_SourceProjekt, object);
}
