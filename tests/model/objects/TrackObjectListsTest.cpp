/*
 * Tests how objects live on the tracks of a movie: sorted insertion, fitting to media and frames,
 * limits for drags and trims, overlaps with their transitions and fades, and groups of equal
 * times. An object couples a time range with a source range, and an edit of one has to keep the
 * other in step. The Clamp functions shorten a wanted change in place without touching the object,
 * and the Move functions then apply a change. Overlap handling builds on marks: one step sets
 * them, and later steps turn them into fades or clear them.
 */
#include "model/objects/ArrangementFixture.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TimeGroups.h"
#include "model/objects/TrackObjectLists.h"
#include "model/services/ObjectHelpers.h"
#include "support/ModelServiceSets.h"

namespace {

constexpr uint32_t kSoundKind = SF_WAVE;  // 0x20

class TrackObjectListsTest : public ArrangementTest {
 protected:
  // A movie on the frame-based time format at 48 kHz and 25 frames: 1920 samples a frame.
  ProjektInfo* FrameMovie(int32_t tracks = 1) {
    ProjektInfo* movie = NewMovie(tracks);
    movie->pi_TimeFormat = 3;
    movie->pi_Periods = 48000;
    movie->pi_FrameRate = 25.0;
    return movie;
  }
};

TEST_F(TrackObjectListsTest, EqualStartsLandAfterFromTheEndAndBeforeFromTheStart) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  SampleInfo* source = NewSource(kSoundKind);
  PlayListEntry* a = AddObject(track, 100, 200, source);
  PlayListEntry* b = AddObject(track, 100, 300, source);
  PlayListEntry* fromEnd = MakeObject(100, 150, 0, source);
  // The last argument picks the end where the search begins. Among equal starts the new object
  // stays on the side it came from: behind b from the end, before a from the start.
  InsertObjectSorted(fromEnd, track, true);
  PlayListEntry* fromStart = MakeObject(100, 150, 0, source);
  InsertObjectSorted(fromStart, track, false);
  ASSERT_EQ(4, track->si_PlayListEntries);
  EXPECT_EQ(fromStart, ObjectAt(track, 0));
  EXPECT_EQ(a, ObjectAt(track, 1));
  EXPECT_EQ(b, ObjectAt(track, 2));
  EXPECT_EQ(fromEnd, ObjectAt(track, 3));
  // Without equal starts the direction does not change the result; this object and the late one
  // each have to pass the whole list.
  PlayListEntry* early = MakeObject(50, 60, 0, source);
  InsertObjectSorted(early, track, true);
  EXPECT_EQ(early, ObjectAt(track, 0));
  PlayListEntry* late = MakeObject(500, 600, 0, source);
  InsertObjectSorted(late, track, false);
  EXPECT_EQ(late, ObjectAt(track, 5));
}

TEST_F(TrackObjectListsTest, SoundSourceOriginIsFrameAlignedButStretchedVideoKeepsIt) {
  ProjektInfo* movie = FrameMovie();
  PlayListEntry* sound = LooseObject(10000, 20000, 500, NewSource(kSoundKind, 100000));
  PlayListEntry* video = LooseObject(10000, 20000, 500, NewSource(SF_VIDEO, 100000));
  // Both objects are stretched by the same factor, so the kind of source alone makes the
  // difference.
  factors_[sound] = 1.3;
  factors_[video] = 1.3;
  CorrectStartAndEndSample(movie, sound);
  CorrectStartAndEndSample(movie, video);
  // 10000 - 500 = 9500 lies nearest to the frame boundary 9600.
  EXPECT_EQ(400, sound->ple_StartSample);
  // The source end moves with the source start by the same 100, so the length of 10000 stays.
  EXPECT_EQ(10400, sound->ple_EndSample);
  EXPECT_EQ(500, video->ple_StartSample);
  EXPECT_EQ(10500, video->ple_EndSample);
  EXPECT_EQ(20000, video->ple_EndZeit);
}

TEST_F(TrackObjectListsTest, EndBeyondTheMediaIsCutToTheMediaEnd) {
  ProjektInfo* movie = FrameMovie();
  PlayListEntry* object = LooseObject(0, 1100, 0, NewSource(kSoundKind, 1000));
  CorrectStartAndEndSample(movie, object);
  // Source end and time end lose the same 100, which keeps the two ranges equally long.
  EXPECT_EQ(1000, object->ple_EndSample);
  EXPECT_EQ(1000, object->ple_EndZeit);
  // Other time formats leave the object alone.
  PlayListEntry* other = LooseObject(0, 1100, 0, object->ple_SourceSample);
  movie->pi_TimeFormat = 1;
  CorrectStartAndEndSample(movie, other);
  EXPECT_EQ(1100, other->ple_EndSample);
}

TEST_F(TrackObjectListsTest, ReversedObjectKeepsItsEndAndMovesItsStart) {
  ProjektInfo* movie = FrameMovie();
  PlayListEntry* object = LooseObject(1000, 2500, 0, NewSource(kSoundKind, 1000));
  Reverse(object);
  // Played backwards, the object meets the media end at its own start. The source range 0..1500
  // loses its last 500, so the start moves from 1000 to 1500 and the end stays.
  CorrectStartAndEndSample(movie, object);
  EXPECT_EQ(1000, object->ple_EndSample);
  EXPECT_EQ(2500, object->ple_EndZeit);
  EXPECT_EQ(1500, object->ple_StartZeit);
}

TEST_F(TrackObjectListsTest, StretchRatioStaysBetweenHalfAndDouble) {
  struct Case {
    int64_t orig, length, expected;
    bool changed;
  };
  // The result tells whether a limit was applied. A length of 2000 is the upper limit itself and
  // already counts as limited, although its value does not change.
  for (const Case& c : {Case{1000, 400, 500, true}, Case{1000, 2000, 2000, true}, Case{1000, 1000, 1000, false},
                        Case{1000, 0, 500, true}, Case{1000, 3000, 2000, true}}) {
    int64_t length = c.length;
    EXPECT_EQ(c.changed, LimitStretchRatio(c.orig, &length)) << c.length;
    EXPECT_EQ(c.expected, length) << c.length;
  }
}

TEST_F(TrackObjectListsTest, StretchedEndNeverPassesTheLargestPosition) {
  int64_t length = 10000000;
  // The stretch also scales the position 2000000000, which has to fit into 32 bits: 1073 / 1000
  // gives 2146000000, while 1074 / 1000 would give 2148000000, above 2147483647.
  EXPECT_TRUE(CheckDeltaStretchEndSample(1000, &length, 2000000000));
  EXPECT_EQ(1073, length);
  length = 1000;
  EXPECT_FALSE(CheckDeltaStretchEndSample(1000, &length, 2000000000));
  EXPECT_EQ(1000, length);
}

TEST_F(TrackObjectListsTest, StartTrimStopsWhereTheFadesMeet) {
  PlayListEntry* object = LooseObject(0, 5 * 48000, 0, NewSource(kSoundKind, 10 * 48000));
  object->ple_StartOffset = 2 * 48000;
  object->ple_EndOffset = 2 * 48000;
  int32_t delta = 4 * 48000;
  // Five seconds less two fades of two seconds leave one second between the fades, so the wanted
  // four seconds are cut to one.
  ClampStartZeitDelta(object, &delta);
  EXPECT_EQ(48000, delta);
  delta = -4 * 48000;
  ClampEndZeitDelta(object, &delta);
  EXPECT_EQ(-48000, delta);
  // Fades that come from overlaps do not count.
  object->ple_Flags |= PLE_OVERLAP_START | PLE_OVERLAP_END;
  delta = 4 * 48000;
  ClampStartZeitDelta(object, &delta);
  EXPECT_EQ(4 * 48000, delta);
  // To the left the limit is time 0: from 5 the start can go back by 5 and no further.
  delta = -10;
  object->ple_StartZeit = 5;
  ClampStartZeitDelta(object, &delta);
  EXPECT_EQ(-5, delta);
}

TEST_F(TrackObjectListsTest, SourceEdgeLimitsFollowMediaLoopAndReverse) {
  PlayListEntry* object = LooseObject(0, 500, 100, NewSource(kSoundKind, 1000));
  // The object uses 100..600 of 1000 samples, which leaves 100 in front of it and 400 behind it.
  int32_t delta = -300;
  ClampSourceStartDelta(object, &delta, false);
  EXPECT_EQ(-100, delta);
  delta = 900;
  ClampSourceEndDelta(object, &delta, false);
  EXPECT_EQ(400, delta);
  // A loop range takes the place of the media edges as the limit: 100 - 50 = 50 to the left and
  // 700 - 600 = 100 to the right.
  object->ple_LoopStart = 50;
  object->ple_LoopEnd = 700;
  delta = -300;
  ClampSourceStartDelta(object, &delta, false);
  EXPECT_EQ(-50, delta);
  delta = 900;
  ClampSourceEndDelta(object, &delta, false);
  EXPECT_EQ(100, delta);
  // Reversed: the start edge moves the source end the other way.
  Reverse(object);
  delta = -900;
  // The start edge can go left by as much as the source end can still grow, 700 - 600 = 100, with
  // the sign turned round.
  ClampStartDeltaSource(object, &delta, false);
  EXPECT_EQ(-100, delta);
  // A large delta never passes the largest position.
  object->ple_LoopEnd = object->ple_LoopStart = 0;
  object->ple_Flags |= PLE_LOOPED;
  // A looped object without a loop range is no longer held by the media end. A plain 32-bit sum of
  // this delta and the end sample 600 would overflow.
  delta = 0x7FFFFFF0;
  ClampSourceEndDelta(object, &delta, false);
  EXPECT_EQ(kMaxPosition - object->ple_EndSample, delta);
}

TEST_F(TrackObjectListsTest, TrimmingTheStartMovesTheSourceStartAndItsOriginal) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(kSoundKind, 10000);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 3000, source, 500);
  // Time start and source start both go up by 200, so the rest of the object still shows the same
  // source at the same time.
  MoveObjectStart(object, 200, movie);
  EXPECT_EQ(1200, object->ple_StartZeit);
  EXPECT_EQ(700, object->ple_StartSample);
  EXPECT_EQ(700, object->ple_OrigStartSample);
  MoveObjectEnd(object, -500, movie);
  EXPECT_EQ(2500, object->ple_EndZeit);
  EXPECT_EQ(2000, object->ple_EndSample);
  EXPECT_EQ(2000, object->ple_OrigEndSample);
  // A move shifts the times alone; the source range stays where the two trims left it.
  MoveObject(object, 100, movie);
  EXPECT_EQ(1300, object->ple_StartZeit);
  EXPECT_EQ(700, object->ple_StartSample);
}

TEST_F(TrackObjectListsTest, TrimmingASampleBoundObjectStretchesIt) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 1000, NewSource(kSoundKind, 100000), 0);
  // With this flag a trim keeps the source content and changes the stretch factor instead of
  // showing more or less of the source.
  object->ple_Flags |= PLE_SAMPLE_BOUND;
  object->ple_LoopEnd = object->ple_OrigLoopEnd = 0;
  ASSERT_TRUE(IsObjectSampleBound(object));
  // The stretch ratio stays within 0.5 .. 2: the end may grow to twice the length.
  int32_t delta = 1500;
  ClampEndDelta(object, &delta);
  EXPECT_EQ(1000, delta);
  MoveObjectEnd(object, 500, movie);
  // The factor is the original length over the stretched one, so a longer object has a factor
  // below 1. ple_EndSample counts stretched samples and grows to 1500, while the original end
  // stays at 1000.
  EXPECT_NEAR(1000.0 / 1500.0, factors_[object], 1e-6);
  EXPECT_EQ(1500, object->ple_EndSample);
  EXPECT_EQ(1500, object->ple_EndZeit);
  EXPECT_EQ(1000, object->ple_OrigEndSample);
}

TEST_F(TrackObjectListsTest, MediaEndIsMarkedForTheObjectAndItsSelectedTwins) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(kSoundKind, 1000);
  PlayListEntry* object = AddObject(Track(movie, 0), 500, 1500, source, 0);
  PlayListEntry* twin = AddObject(Track(movie, 1), 500, 1500, source, 0);
  twin->ple_Flags |= PLE_SELECTED;
  // The 1000 samples of the media begin at time 500 and so run out at 1500, exactly where the
  // object ends.
  EXPECT_EQ(1500, GetPhysicalEndZeit(object));
  MarkMediaEnd(object, movie);
  EXPECT_TRUE(object->ple_Flags3 & PLE3_MEDIA_END);
  EXPECT_TRUE(twin->ple_Flags3 & PLE3_MEDIA_END);
  twin->ple_StateFlags |= PLES_FOLLOWS_END;
  // Clearing reaches both tracks and takes PLES_FOLLOWS_END away together with the marks.
  ClearMediaEndMarks(movie);
  EXPECT_FALSE(object->ple_Flags3 & PLE3_MEDIA_END);
  EXPECT_FALSE(twin->ple_StateFlags & PLES_FOLLOWS_END);
}

TEST_F(TrackObjectListsTest, TrackMovesSkipStoryboardTracksAndStayOnExistingTracks) {
  ProjektInfo* movie = NewMovie(5);
  PlayListEntry* sound = LooseObject(0, 100, 0, NewSource(kSoundKind));
  PlayListEntry* video = LooseObject(0, 100, 0, NewSource(SF_VIDEO));
  int32_t delta = 10;
  // Of five tracks the last is track 4, so from track 1 a move can go down by 3.
  ClampTrackDelta(movie, sound, 1, &delta);
  EXPECT_EQ(3, delta);
  delta = -4;
  ClampTrackDelta(movie, sound, 2, &delta);
  EXPECT_EQ(-2, delta);
  // In this edit mode a sound object does not land on tracks 0 and 3. A blocked move is shortened,
  // not lengthened to jump over the track: from track 2 a wanted 1 becomes 0, although track 4
  // exists.
  movie->pi_EditMode = 2;
  delta = -2;
  ClampTrackDelta(movie, sound, 2, &delta);
  EXPECT_EQ(-1, delta);  // track 0 is skipped
  delta = 1;
  ClampTrackDelta(movie, sound, 2, &delta);
  EXPECT_EQ(0, delta);  // track 3 is skipped
  delta = 1;
  ClampTrackDelta(movie, video, 0, &delta);
  EXPECT_EQ(0, delta);
}

TEST_F(TrackObjectListsTest, CurrentObjectIsUniqueInAMovie) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(kSoundKind);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 100, source);
  PlayListEntry* b = AddObject(Track(movie, 1), 0, 100, source);
  SetCurrentObject(movie, a, false);
  // Choosing b takes the mark from a; the last argument asks for b to be flagged as changed too.
  EXPECT_EQ(b, SetCurrentObject(movie, b, true));
  EXPECT_FALSE(a->ple_Flags3 & PLE3_CURRENT);
  EXPECT_TRUE(b->ple_Flags & PLE_CHANGED);
  int32_t index = -1;
  EXPECT_EQ(b, GetCurrentFlaggedObject(movie, &index));
  // b stands first on the second track, so the index does not count places within its own track.
  EXPECT_EQ(1, index);
  SetCurrentObject(movie, nullptr, false);
  EXPECT_EQ(nullptr, GetCurrentFlaggedObject(movie, nullptr));
}

TEST_F(TrackObjectListsTest, OverlapsOnlyBetweenObjectsOfTheSameNature) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* sound = NewSource(kSoundKind);
  SampleInfo* video = NewSource(SF_VIDEO);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 100, sound);
  PlayListEntry* b = AddObject(Track(movie, 0), 80, 200, sound);
  PlayListEntry* c = AddObject(Track(movie, 1), 0, 100, sound);
  PlayListEntry* d = AddObject(Track(movie, 1), 80, 200, video);
  // The pair on the second track overlaps by the same 20, but it joins sound and video and gets no
  // marks.
  EXPECT_EQ(2, UpdateObjectOverlaps(movie, false));
  EXPECT_TRUE(a->ple_Flags & PLE_OVERLAP_END);
  EXPECT_TRUE(b->ple_Flags & PLE_OVERLAP_START);
  EXPECT_FALSE(c->ple_Flags & PLE_OVERLAP_END);
  EXPECT_FALSE(d->ple_Flags & PLE_OVERLAP_START);
  // Moved apart: the flags go and fades taken from the overlap are reset.
  b->ple_Flags3 |= PLE3_START_OFFSET_FROM_OVERLAP;
  b->ple_StartOffset = 20;
  b->ple_StartZeit = 150;
  // Writing a time directly leaves the old marks standing; they are corrected by this next update.
  UpdateObjectOverlaps(movie, false);
  EXPECT_FALSE(a->ple_Flags & PLE_OVERLAP_END);
  EXPECT_FALSE(b->ple_Flags & PLE_OVERLAP_START);
  EXPECT_EQ(0, b->ple_StartOffset);
}

// The service callback has no captures and reports through this variable, which the test clears
// before use.
PlayListEntry* resetStyleOf = nullptr;

TEST_F(TrackObjectListsTest, TransitionBetweenObjectsThatNoLongerOverlapIsRemoved) {
  // Starting from the current services keeps the others in place when one of them is replaced.
  ArrangementServices services = GetArrangementServices();
  services.resetStyleTransition = [](PlayListEntry* object) { resetStyleOf = object; };
  SetArrangementServices(services);
  resetStyleOf = nullptr;
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  SampleInfo* video = NewSource(SF_VIDEO, 100000);
  PlayListEntry* r = AddObject(track, 0, 100, video);
  PlayListEntry* t = AddObject(track, 80, 100, video);
  t->ple_Flags2 |= PLE2_TRANSITION;
  PlayListEntry* q = AddObject(track, 120, 200, video);
  // The marks are set by hand to stand for an overlap that existed before. Now r ends at 100 and q
  // starts at 120, so the transition has nothing left to join.
  r->ple_Flags |= PLE_OVERLAP_END;
  q->ple_Flags |= PLE_OVERLAP_START;
  UpdateObjectOverlaps(movie, false);
  EXPECT_EQ(2, track->si_PlayListEntries);
  EXPECT_EQ(r, ObjectAt(track, 0));
  EXPECT_EQ(q, ObjectAt(track, 1));
  // The reset goes to the object in front of the removed transition.
  EXPECT_EQ(r, resetStyleOf);
}

TEST_F(TrackObjectListsTest, TransitionIsFittedIntoTheOverlap) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  SampleInfo* video = NewSource(SF_VIDEO, 100000);
  AddObject(track, 0, 100, video);
  PlayListEntry* t = AddObject(track, 50, 70, video, 1000);
  t->ple_Flags2 |= PLE2_TRANSITION;
  AddObject(track, 60, 200, video);
  UpdateObjectOverlaps(movie, false);
  ASSERT_EQ(3, track->si_PlayListEntries);
  // The neighbours overlap in 60..100. The transition is moved to fill that range, and its source
  // length changes with it from 20 to 40.
  EXPECT_EQ(60, t->ple_StartZeit);
  EXPECT_EQ(100, t->ple_EndZeit);
  EXPECT_EQ(40, t->ple_EndSample - t->ple_StartSample);
}

TEST_F(TrackObjectListsTest, TransitionDraggedBehindItsObjectComesBeforeItAgain) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  SampleInfo* video = NewSource(SF_VIDEO, 100000);
  PlayListEntry* q = AddObject(track, 0, 100, video);
  PlayListEntry* s = AddObject(track, 0, 50, video);
  s->ple_Flags2 |= PLE2_TRANSITION;
  PlayListEntry* after = AddObject(track, 200, 300, video);
  // Both objects start at 0, so the start times cannot order them; the transition flag decides
  // that s goes first.
  ReorderTransitionObjects(movie);
  EXPECT_EQ(s, ObjectAt(track, 0));
  EXPECT_EQ(q, ObjectAt(track, 1));
  EXPECT_EQ(after, ObjectAt(track, 2));
}

TEST_F(TrackObjectListsTest, OverlapGeometryBecomesTheFades) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  SampleInfo* sound = NewSource(kSoundKind, 100000);
  PlayListEntry* a = AddObject(track, 0, 100, sound);
  PlayListEntry* b = AddObject(track, 80, 200, sound);
  UpdateObjectOverlaps(movie, false);
  // This relies on the marks set by the call before it and notes at which edges a fade is to come
  // from the overlap.
  UpdateOverlapAutoOffsets(movie);
  EXPECT_TRUE(a->ple_Flags3 & PLE3_END_OFFSET_FROM_OVERLAP);
  EXPECT_TRUE(b->ple_Flags3 & PLE3_START_OFFSET_FROM_OVERLAP);
  // The views computed the geometry of the drag.
  a->ple_EndOverlapLength = 20;
  a->ple_TempEndZeit = 100;
  b->ple_StartOverlapLength = 20;
  // Turns the two overlap lengths of 20 into fades and takes the mark off the end of a once its
  // fade is set.
  ApplyOverlapRanges(movie);
  EXPECT_EQ(20, a->ple_EndOffset);
  EXPECT_EQ(20, b->ple_StartOffset);
  EXPECT_FALSE(a->ple_Flags3 & PLE3_END_OFFSET_FROM_OVERLAP);
  // Moved apart before the next drag: the overlap marks go.
  b->ple_StartZeit = 150;
  // UpdateObjectOverlaps does not run in between: this call compares the times itself and clears
  // marks that no longer hold.
  UpdateOverlapAutoOffsets(movie);
  EXPECT_FALSE(a->ple_Flags & PLE_OVERLAP_END);
  EXPECT_FALSE(b->ple_Flags & PLE_OVERLAP_START);
}

TEST_F(TrackObjectListsTest, StartGroupIsRealignedToItsLatestStart) {
  SampleInfo* source = NewSource(kSoundKind);
  PlayListEntry* a = LooseObject(100, 300, 0, source);
  PlayListEntry* b = LooseObject(100, 400, 0, source);
  PlayListEntry* c = LooseObject(500, 600, 0, source);
  MinList starts, ends;
  int32_t startCount = 0, endCount = 0;
  InitList(&starts, &startCount);
  InitList(&ends, &endCount);
  AddToTimeGroups(&starts, &startCount, &ends, &endCount, a);
  AddToTimeGroups(&starts, &startCount, &ends, &endCount, b);
  AddToTimeGroups(&starts, &startCount, &ends, &endCount, c);
  // The starts 100 and 500 make two groups, while the ends 300, 400 and 600 all differ and make
  // three.
  EXPECT_EQ(2, startCount);
  EXPECT_EQ(3, endCount);
  b->ple_StartZeit = 120;
  // The latest start wins, so a follows b to 120. With its end still at 300 it is 180 long, and
  // the source end is shortened to match while the source start stays.
  CheckTimeGroups(&starts, &startCount, &ends, &endCount);
  EXPECT_EQ(120, a->ple_StartZeit);
  EXPECT_EQ(120, b->ple_StartZeit);
  EXPECT_EQ(180, a->ple_EndSample);
  EXPECT_EQ(500, c->ple_StartZeit);
  // The groups belong to these local lists, so the test has to free them; both lists have to be
  // given with their counts.
  FreeBothTimeGroups(&starts, &startCount, &ends, &endCount);
  EXPECT_EQ(nullptr, GetHead(&starts));
}

TEST_F(TrackObjectListsTest, MediaRangeFollowsTheObjectFoldedIntoItsLoop) {
  ProjektInfo* media = NewMovie(1);
  PlayListEntry* object = LooseObject(0, 300, 250, NewSource(kSoundKind));
  object->ple_Flags |= PLE_LOOPED;
  object->ple_LoopStart = 100;
  object->ple_LoopEnd = 300;
  media->pi_RangeSwitch = 0;
  // The loop is 200 long, and 550 lies 450 behind its start: two whole rounds and 50 more, so 100
  // + 50 = 150. The folded end is now smaller than the start 250, and the smaller value becomes
  // the left edge.
  SetMediaRangeFromObject(media, object);
  // 250 stays inside the loop; 550 folds to 150.
  EXPECT_EQ(150, media->pi_RangeInfo.ri_Left);
  EXPECT_EQ(250, media->pi_RangeInfo.ri_Right);
  EXPECT_EQ(object->ple_LowerLimit, media->pi_RangeInfo.ri_Top);
  EXPECT_EQ(media, SampleBase->sb_CurrentMediaProjekt);
}

TEST_F(TrackObjectListsTest, DuplicatesGoIntoTheirSortedPlace) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  SampleInfo* source = NewSource(kSoundKind);
  PlayListEntry* a = AddObject(track, 100, 200, source);
  AddObject(track, 300, 400, source);
  // The copy has the same start as a and goes directly behind it, still in front of the object at
  // 300.
  PlayListEntry* copy = DuplicateObjectOnTrack(movie, track, 0, a);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(copy, ObjectAt(track, 1));
  SetCurrentObject(movie, copy, false);
  EXPECT_EQ(copy, GetCurrentFlaggedObject(movie, nullptr));
}

}  // namespace
