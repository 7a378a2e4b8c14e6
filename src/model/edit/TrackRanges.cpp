/*
 * Splits, copies, removes and shifts objects on tracks, and adjusts the source offsets of objects
 * in all open movies when media data moves. Spans include their start and exclude their end. The
 * span edits split objects at both edges first, after which an object's start alone tells whether
 * it lies inside. Functions with a result mostly return 1 for success and 0 for failure, and a
 * failure part way leaves the finished part in place, so a caller that needs all or nothing must
 * take a snapshot before.
 */
#include "model/edit/TrackRanges.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "model/edit/RangeCopy.h"
#include "model/edit/SplitDelete.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/ViewServices.h"

namespace {

constexpr int64_t kTrLargestPosition = 0x7FFFFFFE;
constexpr uint32_t kTrMidiKind = 0x8;
constexpr uint32_t kTrVideoCutKind = 0x20;
constexpr uint32_t kTrFormatBit = 0x80;

int32_t TrClampPosition(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kTrLargestPosition)); }

// Moves an object along the arrangement; sums are taken in 64 bits and kept
// within the positions an edit may produce.
void TrMoveObject(PlayListEntry* object, int64_t delta) {
  // A zero move also leaves PLE_CHANGED alone.
  if (delta == 0) return;
  // The positions are clamped one by one, so an object pushed past zero gets shorter: 100..300
  // moved by -200 becomes 0..100.
  object->ple_StartZeit = TrClampPosition(object->ple_StartZeit + delta);
  object->ple_EndZeit = TrClampPosition(object->ple_EndZeit + delta);
  object->ple_TempEndZeit = TrClampPosition(object->ple_TempEndZeit + delta);
  object->ple_Flags |= PLE_CHANGED;
}

// Both edges split first; false when a split could not be made.
bool TrSplitAtBoth(SampleInfo* track, int32_t start, int32_t end) {
  if (!SplitTrackObjectsAt(track, start)) return false;
  // An empty span has a single edge and needs one split.
  if (end != start && !SplitTrackObjectsAt(track, end)) return false;
  return true;
}

// The successor is read after the visit, so a visitor may change the object but must not unlink or
// free it.
template <typename Visit>
void TrForEachMovieObject(Visit visit) {
  if (!SampleBase) return;
  for (ProjektInfo* movie : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    for (SampleInfo* track : TracksOf(movie)) {
      for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o)) visit(movie, o);
    }
  }
}

template <typename Visit>
void TrForEachTrack(ProjektInfo* projekt, Visit visit) {
  if (!projekt) return;
  int32_t t = 0;
  for (SampleInfo* track : TracksOf(projekt)) visit(t++, track);
}

// Gives the position of a track in the project's list, or -1 when the track is not in it or the
// project is null.
int32_t TrTrackIndex(ProjektInfo* projekt, SampleInfo* track) {
  int32_t found = -1;
  TrForEachTrack(projekt, [&](int32_t i, SampleInfo* t) {
    if (t == track && found < 0) found = i;
  });
  return found;
}

}  // namespace

int32_t CopySelectedTrackObjectsInRange(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t start, int32_t end) {
  if (!srcTrack || !dstTrack) return 0;
  PlayListEntry* after = FirstObject(dstTrack);
  for (PlayListEntry* o = FirstObject(srcTrack); o; o = NextObject(o)) {
    if (!(o->ple_Flags & PLE_SELECTED)) continue;
    PlayListEntry* copy = CopyObjectClipped(srcTrack, dstTrack, o, after, start, end, kSelectedCopyFlags);
    if (!copy) return 0;
    // Each copy becomes the anchor of the next one, which keeps the copies in the order of the
    // source.
    after = copy;
  }
  return 1;
}

// The copy goes directly behind the given object, and nothing is sorted here: the caller has to
// choose a neighbour that suits the shifted start.
PlayListEntry* CopyObjectShifted(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object,
                                 PlayListEntry* after, int32_t shift) {
  (void)srcTrack;
  if (!dstTrack || !object) return nullptr;
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!copy) return nullptr;
  // The new entry's own id is set aside and put back below, so that copy and original never share
  // the source's id, whatever the copy flags carry over.
  const int32_t id = copy->ple_ObjectId;
  CopyPlayListEntry(copy, object, kPastedCopyFlags);
  InsertNode(&dstTrack->si_PlayListEntryList, &copy->ple_MinNode, after ? &after->ple_MinNode : nullptr,
             &dstTrack->si_PlayListEntries);
  TrMoveObject(copy, shift);
  copy->ple_ObjectId = id;
  // The copy is a further user of the sample and needs its own lock.
  LockSample(copy->ple_SourceSample);
  std::memcpy(copy->ple_Name, object->ple_Name, sizeof(copy->ple_Name));
  return copy;
}

int32_t InsertTrackCopyAt(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t shift, int32_t before) {
  if (!srcTrack || !dstTrack) return 0;
  // Searches from the end for the last object that starts before the given position. The whole
  // source track then follows it as one block in source order.
  PlayListEntry* after = LastObject(dstTrack);
  while (after && after->ple_StartZeit >= before) after = PrevObject(after);
  for (PlayListEntry* o = FirstObject(srcTrack); o; o = NextObject(o)) {
    PlayListEntry* copy = CopyObjectShifted(srcTrack, dstTrack, o, after, shift);
    if (!copy) return 0;
    after = copy;
  }
  return 1;
}

PlayListEntry* InsertObjectCopySorted(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object,
                                      int32_t shift) {
  if (!dstTrack || !object) return nullptr;
  // Added in 64 bits, so a large shift cannot overflow before the comparison.
  const int64_t copyStart = int64_t{object->ple_StartZeit} + shift;
  PlayListEntry* after = nullptr;
  for (PlayListEntry* o = FirstObject(dstTrack); o; o = NextObject(o)) {
    // Equal starts do not stop the search, so a copy goes behind objects with the same start:
    // among 0, 100, 200 a copy at 100 lands between 100 and 200.
    if (o->ple_StartZeit > copyStart) break;
    after = o;
  }
  return CopyObjectShifted(srcTrack, dstTrack, object, after, shift);
}

int32_t InsertTrackObjectsCopySorted(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t shift) {
  if (!srcTrack || !dstTrack) return 0;
  for (PlayListEntry* o = FirstObject(srcTrack); o; o = NextObject(o))
    if (!InsertObjectCopySorted(srcTrack, dstTrack, o, shift)) return 0;
  return 1;
}

int32_t OpenGapInTrack(SampleInfo* track, int32_t pos, int32_t end) {
  if (!track) return 0;
  if (!SplitTrackObjectsAt(track, pos)) return 0;
  for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
    if (o->ple_StartZeit >= pos) TrMoveObject(o, int64_t{end} - pos);
  return 1;
}

// Closing moves everything behind the span left by its length. For the span 100..150, an object at
// 0..300 leaves 0..100 and 150..300, and the second piece then moves to 100..250.
int32_t DeleteTrackRange(SampleInfo* track, int32_t start, int32_t end, bool close) {
  if (!track) return 0;
  if (!TrSplitAtBoth(track, start, end)) return 0;
  for (PlayListEntry* o = FirstObject(track); o;) {
    // The successor is taken before a removal, after which the object can no longer be asked for
    // it.
    PlayListEntry* next = NextObject(o);
    if (o->ple_StartZeit >= start && o->ple_StartZeit < end) RemoveObjectFromTrack(track, o);
    o = next;
  }
  if (close)
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if (o->ple_StartZeit >= end) TrMoveObject(o, -(int64_t{end} - start));
  return 1;
}

// Objects with the MIDI bit stay on the track, but they are split at the edges like the others.
// The gap is left open.
int32_t DeleteTrackRangeKeepMidi(SampleInfo* track, int32_t start, int32_t end) {
  if (!track) return 0;
  if (!TrSplitAtBoth(track, start, end)) return 0;
  for (PlayListEntry* o = FirstObject(track); o;) {
    PlayListEntry* next = NextObject(o);
    if (o->ple_StartZeit >= start && o->ple_StartZeit < end && !(ObjectKind(o) & kTrMidiKind))
      RemoveObjectFromTrack(track, o);
    o = next;
  }
  return 1;
}

// Splits only the objects it may cut, so other kinds and objects sourced from keepProjekt pass
// through the span whole.
int32_t CutVideoObjectsInRange(SampleInfo* track, int32_t start, int32_t end, ProjektInfo* keepProjekt) {
  if (!track) return 0;
  auto cuttable = [&](PlayListEntry* o) {
    return (ObjectKind(o) & kTrVideoCutKind) && o->ple_SourceProjekt != keepProjekt;
  };
  for (int32_t pos : {start, end}) {
    // Collected first because splitting changes the list being walked. The pass for the end also
    // sees the pieces made at the start: 0..300 cut by 100..200 is split into 0..100, 100..200 and
    // 200..300.
    std::vector<PlayListEntry*> toSplit;
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if (cuttable(o) && o->ple_StartZeit < pos && pos < o->ple_EndZeit) toSplit.push_back(o);
    for (PlayListEntry* o : toSplit)
      if (!SplitObjectOnTrack(track, o, pos)) return 0;
  }
  std::vector<PlayListEntry*> toRemove;
  for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
    if (cuttable(o) && o->ple_StartZeit >= start && o->ple_StartZeit < end) toRemove.push_back(o);
  for (PlayListEntry* o : toRemove) RemoveObjectFromTrack(track, o);
  return 1;
}

// What remains is moved so that the span's start becomes position 0: keeping 100..250 puts an
// object from 120 to 20.
int32_t KeepTrackRange(SampleInfo* track, int32_t start, int32_t end) {
  if (!track) return 0;
  if (!TrSplitAtBoth(track, start, end)) return 0;
  for (PlayListEntry* o = FirstObject(track); o;) {
    PlayListEntry* next = NextObject(o);
    if (o->ple_StartZeit < start || o->ple_StartZeit >= end)
      RemoveObjectFromTrack(track, o);
    else
      TrMoveObject(o, -int64_t{start});
    o = next;
  }
  return 1;
}

int32_t MoveTrackRangeToTrack(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t start, int32_t end) {
  if (!srcTrack || !dstTrack) return 0;
  if (!TrSplitAtBoth(srcTrack, start, end)) return 0;
  for (PlayListEntry* o = FirstObject(srcTrack); o;) {
    PlayListEntry* next = NextObject(o);
    // The span's start is passed as the shift, so the moved objects begin counting from 0 on the
    // target track.
    if (o->ple_StartZeit >= start && o->ple_StartZeit < end) MoveObjectToTrack(srcTrack, dstTrack, o, start);
    o = next;
  }
  return 1;
}

// Relinks the object itself, so its id and its lock on the sample stay as they are. It goes to the
// end of the target list, whatever its start is.
void MoveObjectToTrack(SampleInfo* srcTrack, SampleInfo* dstTrack, PlayListEntry* object, int32_t shift) {
  if (!srcTrack || !dstTrack || !object) return;
  RemoveNode(&object->ple_MinNode, &srcTrack->si_PlayListEntries);
  AddTail(&dstTrack->si_PlayListEntryList, &object->ple_MinNode, &dstTrack->si_PlayListEntries);
  // The shift is subtracted here, while CopyObjectShifted adds it.
  TrMoveObject(object, -int64_t{shift});
}

void MoveSelectedObjectsToTrack(SampleInfo* srcTrack, SampleInfo* dstTrack, int32_t shift) {
  if (!srcTrack || !dstTrack) return;
  for (PlayListEntry* o = FirstObject(srcTrack); o;) {
    PlayListEntry* next = NextObject(o);
    if (o->ple_Flags & PLE_SELECTED) MoveObjectToTrack(srcTrack, dstTrack, o, shift);
    o = next;
  }
}

// Tracks without objects are ignored, but a muted track that holds objects makes the answer false
// wherever they lie. A null project gives true.
bool AreAllObjectsInside(ProjektInfo* projekt, int32_t start, int32_t end) {
  bool inside = true;
  TrForEachTrack(projekt, [&](int32_t, SampleInfo* track) {
    if (!inside || track->si_PlayListEntries <= 0) return;
    if (track->si_TrackFlags & TRACK_MUTE) {
      inside = false;
      return;
    }
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
      if (o->ple_StartZeit < start || o->ple_EndZeit > end) inside = false;
  });
  return inside;
}

int32_t SetAllTracksSize(ProjektInfo* projekt, int32_t frames) {
  if (!projekt) return 0;
  int32_t ok = 1;
  TrForEachTrack(projekt, [&](int32_t, SampleInfo* track) {
    // Sizes are set in samples over all channels: 1000 frames on a track with two channels are
    // 2000. A channel count of zero is taken as one.
    const int64_t channels = track->si_Channels > 0 ? track->si_Channels : 1;
    // A failure is remembered but does not stop the loop, so the remaining tracks still get their
    // size.
    if (!SetSampleSize(projekt, track, int64_t{frames} * channels)) ok = 0;
  });
  projekt->pi_SizeChanged = 1;
  return ok;
}

void ShiftObjectSources(SampleInfo* sample, int32_t pos, int32_t end, bool isDeletion) {
  if (!sample) return;
  // With pos 100 and end 150, an insertion adds 50 to offsets from 100 on, and a deletion takes 50
  // from offsets from 150 on. Offsets below the boundary stay.
  const int32_t boundary = isDeletion ? end : pos;
  const int32_t move = isDeletion ? pos - end : end - pos;
  std::vector<ProjektInfo*> moved;
  TrForEachMovieObject([&](ProjektInfo* movie, PlayListEntry* o) {
    if (o->ple_SourceSample != sample) return;
    bool changed = false;
    if (o->ple_StartSample >= boundary) {
      o->ple_StartSample += move;
      changed = true;
    }
    // Start and end are tested separately, so an object whose material spans an insertion takes in
    // the new part.
    if (o->ple_EndSample >= boundary) {
      o->ple_EndSample += move;
      changed = true;
    }
    // Every touched movie is listed once, so it is redrawn once however many objects moved.
    if (changed && std::find(moved.begin(), moved.end(), movie) == moved.end()) moved.push_back(movie);
  });
  for (ProjektInfo* movie : moved)
    views::RedrawProjektViews(movie, 1);
}

void ShiftObjectSourcesOfAllTracks(ProjektInfo* projekt, int32_t pos, int32_t end, bool isDeletion) {
  if (!projekt || projekt->pi_Type != PROJEKT_MEDIA) return;
  TrForEachTrack(projekt, [&](int32_t, SampleInfo* track) {
    if (track->si_Users > 0) ShiftObjectSources(track, pos, end, isDeletion);
  });
}

int32_t IsSampleRangeUsed(SampleInfo* sample, int32_t start, int32_t end) {
  if (!sample) return 0;
  int32_t used = 0;
  TrForEachMovieObject([&](ProjektInfo*, PlayListEntry* o) {
    // Touching is not overlapping: an object that uses 0..100 leaves a range beginning at 100
    // unused.
    if (o->ple_SourceSample == sample && o->ple_StartSample < end && start < o->ple_EndSample) used = 1;
  });
  return used;
}

int32_t IsMediaRangeUsed(ProjektInfo* projekt, int32_t start, int32_t end) {
  int32_t used = 0;
  TrForEachTrack(projekt, [&](int32_t, SampleInfo* track) {
    if (!used && track->si_Users > 0) used = IsSampleRangeUsed(track, start, end);
  });
  return used;
}

// Compares the tracks pairwise by one kind bit and stops at the end of the shorter list, so
// differing track counts are no mismatch. The first difference shows a message and returns 0.
int32_t CheckProjektTrackFormatsMatch(ProjektInfo* projekt, ProjektInfo* other) {
  if (!projekt || !other) return 0;
  MinNode* a = GetHead(&projekt->pi_SampleInfoList);
  MinNode* b = GetHead(&other->pi_SampleInfoList);
  for (int32_t i = 0; a && b && i < projekt->pi_SampleInfos && i < other->pi_SampleInfos;
       ++i, a = GetSucc(a), b = GetSucc(b)) {
    const uint32_t ka = TrackOfNode(a)->si_Kind & kTrFormatBit;
    const uint32_t kb = TrackOfNode(b)->si_Kind & kTrFormatBit;
    if (ka != kb) {
      ShowMessageById(1609, RequesterBox::kOk);
      return 0;
    }
  }
  return 1;
}

// Objects find their new track by the index of the old one. Where the new project has no track at
// that index, the object keeps its old source, and one message is shown at the end.
void RetargetObjectsToMediaProjekt(ProjektInfo* oldMedia, ProjektInfo* newMedia, int32_t delta) {
  if (!oldMedia || oldMedia->pi_Type != PROJEKT_MEDIA || !newMedia) return;
  std::vector<ProjektInfo*> changed;
  bool trouble = false;
  TrForEachMovieObject([&](ProjektInfo* movie, PlayListEntry* o) {
    if (o->ple_SourceProjekt != oldMedia) return;
    const int32_t index = TrTrackIndex(oldMedia, o->ple_SourceSample);
    SampleInfo* target = index >= 0 ? GetTrackAtIndex(newMedia, index) : nullptr;
    if (!target) {
      trouble = true;
      return;
    }
    // The old sample is released before its pointer is replaced, and the new one is locked in
    // turn, which keeps both use counts in step with the objects.
    UnLockSample(o->ple_SourceSample);
    o->ple_SourceSample = target;
    o->ple_SourceProjekt = newMedia;
    LockSample(target);
    // Source range and loop points refer to the same material and have to move together.
    o->ple_StartSample += delta;
    o->ple_EndSample += delta;
    o->ple_LoopStart += delta;
    o->ple_LoopEnd += delta;
    if (std::find(changed.begin(), changed.end(), movie) == changed.end()) changed.push_back(movie);
  });
  if (trouble) ShowMessage("Trouble while Changing Objects");
  for (ProjektInfo* movie : changed) IncProjektChangeCount(movie);
}
