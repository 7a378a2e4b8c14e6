/*
 * Runs the drag engine on small movies and checks both the limited deltas it hands back and the
 * times, source positions, flags and track lists it leaves on the objects. Most tests go through
 * Drag, which sets one edit mode switch, calls ApplyObjectDrag and clears the switches again. The
 * engine asks for options, snapping and outlines through service doubles, which read or fill three
 * globals that SetUp resets. The intelligent mode needs a fixed order: PrepareObjectDrag marks the
 * objects, the drag follows, and EndIntelligentDrag settles the selection.
 */
#include <vector>

#include "model/objects/ArrangementFixture.h"
#include "model/objects/ObjectDrag.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/TrackObjectLists.h"
#include "core/events/SelectionChanged.h"
#include "core/memory/TypedMemory.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/records/ObjectPosition.h"
#include "support/ModelServiceSets.h"

namespace object_drag_test {

constexpr uint32_t kDragSoundKind = SF_WAVE;

// Returned by the programOptions double; a test sets LOCK_MOVES or LOCK_TRIMS here once SetUp has
// cleared it.
uint32_t gOptions = 0;
// Grid width in samples for the snapping double; 0 leaves positions as they are.
int32_t gSnapUnit = 0;
// Styles of the outlines asked for, in the order of the calls.
std::vector<int32_t> gOutlines;

// Adds the drag engine's own services to the arrangement doubles of the base and keeps the edit
// mode switches from leaking between tests.
class ObjectDragTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    gOptions = 0;
    gSnapUnit = 0;
    gOutlines.clear();
    // Start from the set the base has just installed, so that its tempo and reverse-play doubles
    // stay in force and only programOptions changes. This is why the base SetUp has to run first.
    ArrangementServices arrangement = GetArrangementServices();
    arrangement.programOptions = [] { return gOptions; };
    // The replaced set is not kept: the base TearDown puts back the one it saved before either
    // change.
    SetArrangementServices(arrangement);
    ObjectEditServices services;
    // A grid of gSnapUnit samples, nearest unit.
    services.snapPositionRounded = [](ProjektInfo*, int32_t position, double, int32_t) {
      // Integer division after adding half a unit rounds to the nearest: with a unit of 1000, 2300
      // gives 2800 / 1000 * 1000 = 2000 and 2600 gives 3000.
      return gSnapUnit ? (position + gSnapUnit / 2) / gSnapUnit * gSnapUnit : position;
    };
    services.drawObjectDragOutline = [](ProjektInfo*, SampleInfo*, PlayListEntry*, int32_t style, int32_t, int32_t) {
      gOutlines.push_back(style);
    };
    savedEdit_ = SetObjectEditServices(services);
    ClearEditModeSwitches();
  }
  // Undoes SetUp in reverse, with the base last because it deletes the movies and frees the
  // program base.
  void TearDown() override {
    ClearEditModeSwitches();
    SetObjectEditServices(savedEdit_);
    ArrangementTest::TearDown();
  }

  // A new source on each call, owned by the fixture. Its million frames keep the source's end far
  // from the edges these tests drag.
  SampleInfo* Source() { return NewSource(kDragSoundKind, 1000000); }

  // The content starts at 10000 by default, so a start can be trimmed back by that much before the
  // source runs out. An object [1000, 5000] plays 10000 to 14000 of its source.
  PlayListEntry* Selected(SampleInfo* track, int32_t start, int32_t end, int32_t sourceStart = 10000) {
    PlayListEntry* object = AddObject(track, start, end, Source(), sourceStart);
    object->ple_Flags |= PLE_SELECTED;
    return object;
  }

  // The deltas as the engine left them, after limiting and snapping.
  struct Result {
    int32_t time;
    int32_t tracks;
  };
  // Runs one complete drag. The engine rewrites dt and dtrack through their pointers, so the
  // result tells how far the drag really went, not what was asked. A switch of 0 stands for a
  // plain move, and without a target the objects stay in their own movie. Clearing the switches on
  // both sides keeps an earlier mode out of this drag and this mode out of later calls.
  static Result Drag(ProjektInfo* movie, PlayListEntry* grabbed, int32_t which, int32_t dt, int32_t dtrack = 0,
                     uint32_t flags = 0, ProjektInfo* target = nullptr) {
    ClearEditModeSwitches();
    SetEditModeSwitch(which);
    ApplyObjectDrag(movie, target ? target : movie, &dt, &dtrack, grabbed, 0, flags);
    ClearEditModeSwitches();
    return {dt, dtrack};
  }

  ObjectEditServices savedEdit_;
};

// The edge that leads is the one that meets the limit. In the third case the end lies 100 below
// kMaxPosition, so 100 of the asked 1000 remain. Both edges take the same limited delta, which
// keeps the length.
TEST_F(ObjectDragTest, PlainMovesStopAtZeroAndAtTheLargestPosition) {
  struct Case {
    int32_t start, end, delta, expected;
  };
  const Case cases[] = {
      {1000, 2000, 500, 500},
      {100, 1100, -500, -100},                            // position 0
      {kMaxPosition - 1100, kMaxPosition - 100, 1000, 100},  // the largest position
      {0, 1000, -1, 0},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* object = Selected(Track(movie, 0), c.start, c.end);
    EXPECT_EQ(c.expected, Drag(movie, object, 0, c.delta).time) << c.start;
    EXPECT_EQ(c.start + c.expected, object->ple_StartZeit);
    EXPECT_EQ(c.end + c.expected, object->ple_EndZeit);
  }
}

// One delta serves the whole selection, so the distances between its objects survive. Here b can
// go back by 300 only, so a also moves by -300, from 5000 to 4700, although it had room for the
// full -1000.
TEST_F(ObjectDragTest, SelectedObjectsMoveTogetherAndTheTightestLimitHoldsForAll) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* a = Selected(Track(movie, 0), 5000, 6000);
  PlayListEntry* b = Selected(Track(movie, 1), 300, 1300);  // reaches 0 first
  PlayListEntry* still = AddObject(Track(movie, 1), 8000, 9000, Source());
  EXPECT_EQ(-300, Drag(movie, a, 0, -1000).time);
  EXPECT_EQ(4700, a->ple_StartZeit);
  EXPECT_EQ(0, b->ple_StartZeit);
  EXPECT_EQ(8000, still->ple_StartZeit);
  EXPECT_EQ(1, Track(movie, 0)->si_TrackTempDataStruct.si_ObjectsMoved);
}

// The track delta is cut to the tracks there are: from track 0 of three, 5 becomes 2, and from
// track 2, -7 becomes -2. The object is taken out of its old track's list, as the count of 0
// shows.
TEST_F(ObjectDragTest, TrackChangesStayOnTheTargetsTracks) {
  ProjektInfo* movie = NewMovie(3);
  PlayListEntry* object = Selected(Track(movie, 0), 1000, 2000);
  Result r = Drag(movie, object, 0, 0, 5);
  EXPECT_EQ(2, r.tracks);
  EXPECT_EQ(object, ObjectAt(Track(movie, 2), 0));
  EXPECT_EQ(0, Track(movie, 0)->si_PlayListEntries);
  r = Drag(movie, object, 0, 0, -7);
  EXPECT_EQ(-2, r.tracks);
  EXPECT_EQ(object, ObjectAt(Track(movie, 0), 0));
  // Into another movie with fewer tracks: its last track.
  ProjektInfo* other = NewMovie(1);
  // Deselected so that it does not travel along into the other movie.
  object->ple_Flags &= ~PLE_SELECTED;
  PlayListEntry* moved = Selected(Track(movie, 2), 3000, 4000);
  Drag(movie, moved, 0, 0, 0, 0, other);
  EXPECT_EQ(moved, ObjectAt(Track(other, 0), 0));
  EXPECT_EQ(1, Track(other, 0)->si_TrackTempDataStruct.si_ObjectsMoved);
}

// A trim takes along the selected objects whose edge lies at the grabbed one's, and the tightest
// of them sets the limit. The fade-out of b begins at 3000 - 1000 = 2000, so a start at 1000 can
// move by 1000 of the asked 2500.
TEST_F(ObjectDragTest, TrimmingMovesEveryEdgeSharedWithTheGrabbedObject) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* a = Selected(Track(movie, 0), 1000, 5000);
  PlayListEntry* b = Selected(Track(movie, 1), 1000, 3000);
  b->ple_EndOffset = 1000;  // its fade-out leaves 1000 for the start to move
  PlayListEntry* later = Selected(Track(movie, 1), 4000, 5000);
  EXPECT_EQ(1000, Drag(movie, a, DRAG_SWITCH_TRIM_START, 2500).time);
  EXPECT_EQ(2000, a->ple_StartZeit);
  // The source start moves with the start in time, so the content that remains keeps its place:
  // 10000 + 1000.
  EXPECT_EQ(11000, a->ple_StartSample);
  EXPECT_EQ(2000, b->ple_StartZeit);
  EXPECT_EQ(4000, later->ple_StartZeit);  // another start: untouched
  // Backwards no start passes position 0.
  EXPECT_EQ(-2000, Drag(movie, a, DRAG_SWITCH_TRIM_START, -20000).time);
  EXPECT_EQ(0, a->ple_StartZeit);
  // The source would have allowed 11000 backwards; position 0 was nearer, so 11000 - 2000 = 9000.
  EXPECT_EQ(9000, a->ple_StartSample);
  EXPECT_EQ(0, b->ple_StartZeit);
  // The end of a and of later (within 1 sample) move together.
  later->ple_EndZeit = 5001;
  EXPECT_EQ(-500, Drag(movie, a, DRAG_SWITCH_TRIM_END, -500).time);
  EXPECT_EQ(4500, a->ple_EndZeit);
  // The edges move by the same delta and are not aligned, so the difference of one sample stays.
  EXPECT_EQ(4501, later->ple_EndZeit);
  // The end of b was at 3000, far from 5000, so it took no part although b is selected.
  EXPECT_EQ(3000, b->ple_EndZeit);
}

TEST_F(ObjectDragTest, FadesStayInsideTheirObject) {
  struct Case {
    int32_t which, delta, expected, startOffset, endOffset;
  };
  // Object [0, 4000] with a fade-in of 1000 and a fade-out of 1000.
  const Case cases[] = {
      {DRAG_SWITCH_START_FADE, 500, 500, 1500, 1000},
      {DRAG_SWITCH_START_FADE, 5000, 2000, 3000, 1000},   // up to the fade-out
      {DRAG_SWITCH_START_FADE, -5000, -1000, 0, 1000},
      {DRAG_SWITCH_END_FADE, 5000, 1000, 1000, 0},
      {DRAG_SWITCH_END_FADE, -5000, -2000, 1000, 3000},  // back to the fade-in
  };
  // Dragging to the right lengthens a fade-in but shortens a fade-out. The two fades may meet but
  // not cross: 4000 - 1000 - 1000 leaves 2000 for either to grow, so both end at 3000 at most. A
  // fade dragged the other way stops at length 0, and the object's own edges stay put in each
  // case.
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* object = Selected(Track(movie, 0), 0, 4000);
    object->ple_StartOffset = 1000;
    object->ple_EndOffset = 1000;
    EXPECT_EQ(c.expected, Drag(movie, object, c.which, c.delta).time) << c.which << " " << c.delta;
    EXPECT_EQ(c.startOffset, object->ple_StartOffset);
    EXPECT_EQ(c.endOffset, object->ple_EndOffset);
    EXPECT_EQ(0, object->ple_StartZeit);
    EXPECT_EQ(4000, object->ple_EndZeit);
  }
}

TEST_F(ObjectDragTest, SlipAndSlideMoveTheContentUnderTheObject) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = Selected(Track(movie, 0), 1000, 3000, 500);
  // Slip start: the source start moves back by 300, the end follows.
  EXPECT_EQ(300, Drag(movie, object, DRAG_SWITCH_SLIP_START, 300).time);
  // Slipping to the right uncovers earlier content: 500 - 300 = 200. The start in time stays, so
  // the object grows by 300 at its end.
  EXPECT_EQ(200, object->ple_StartSample);
  EXPECT_EQ(1000, object->ple_StartZeit);
  EXPECT_EQ(3300, object->ple_EndZeit);
  // No further back than the source's start.
  EXPECT_EQ(200, Drag(movie, object, DRAG_SWITCH_SLIP_START, 1000).time);
  // 200 samples were left in front, so 200 of the asked 1000 are applied and the end goes from
  // 3300 to 3500.
  EXPECT_EQ(0, object->ple_StartSample);
  // Slide: both source edges move, the edges in time stay.
  EXPECT_EQ(-400, Drag(movie, object, DRAG_SWITCH_SLIDE_SOURCE, -400).time);
  // The sign turns round: sliding by -400 pulls the content to the left, so the object shows later
  // material, from 0 + 400.
  EXPECT_EQ(400, object->ple_StartSample);
  EXPECT_EQ(1000, object->ple_StartZeit);
  EXPECT_EQ(3500, object->ple_EndZeit);
}

TEST_F(ObjectDragTest, LimitOnlyChangesNothingAndGivesBackTheCallersDelta) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = Selected(Track(movie, 0), 1000, 2000);
  // The grid makes the first check meaningful: a snapped result would be 1000, not the 1300 that
  // was passed in.
  gSnapUnit = 1000;
  EXPECT_EQ(1300, Drag(movie, object, 0, 1300, 0, DRAG_LIMIT_ONLY).time);  // not limited: as given
  EXPECT_EQ(1000, object->ple_StartZeit);
  EXPECT_EQ(-1000, Drag(movie, object, 0, -1700, 0, DRAG_LIMIT_ONLY).time);  // limited at 0
  EXPECT_EQ(1000, object->ple_StartZeit);
  // Applied, the delta snaps: 1000 + 1300 lands on 2000.
  EXPECT_EQ(1000, Drag(movie, object, 0, 1300).time);
  EXPECT_EQ(2000, object->ple_StartZeit);
}

// A lock needs both the object's PLE_HOLD and the program option for that kind of edit. A held
// object drops out of the drag without limiting the others: free still moves its full 500 while
// locked stays at 1000.
TEST_F(ObjectDragTest, LockedObjectsAreHeldBackUnlessTheCallerIgnoresLocks) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* free = Selected(Track(movie, 0), 1000, 2000);
  PlayListEntry* locked = Selected(Track(movie, 1), 1000, 2000);
  locked->ple_Flags |= PLE_HOLD;
  gOptions = LOCK_MOVES;
  Drag(movie, free, 0, 500);
  EXPECT_EQ(1500, free->ple_StartZeit);
  EXPECT_EQ(1000, locked->ple_StartZeit);
  // With the locks ignored both move by 500, so locked reaches 1500 while free is already at 2000.
  Drag(movie, free, 0, 500, 0, DRAG_IGNORE_LOCKS);
  EXPECT_EQ(1500, locked->ple_StartZeit);
  gOptions = LOCK_TRIMS;  // moves are free again, trims are held
  Drag(movie, free, 0, 500);
  EXPECT_EQ(2000, locked->ple_StartZeit);
}

// A title with an attachment id and the slide show mark keeps its length when the clip's end is
// trimmed: both its edges move by -1000, from [6000, 9000] to [5000, 8000]. Trimmed as a plain
// object it would have kept its start at 6000.
TEST_F(ObjectDragTest, AnAttachedTitleMovesWithTheTrimmedEnd) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* clip = Selected(Track(movie, 0), 0, 9000);
  PlayListEntry* title = Selected(Track(movie, 1), 6000, 9000);  // a third of the clip
  title->ple_AttachmentId = 7;
  title->ple_Flags2 |= PLE2_SLIDESHOW_ELEMENT;
  EXPECT_EQ(-1000, Drag(movie, clip, DRAG_SWITCH_TRIM_END, -1000).time);
  EXPECT_EQ(8000, clip->ple_EndZeit);
  EXPECT_EQ(5000, title->ple_StartZeit);
  EXPECT_EQ(8000, title->ple_EndZeit);
  // The engine leaves this flag on the title to record that it went with the end.
  EXPECT_TRUE(title->ple_StateFlags & PLES_FOLLOWS_END);
  // Without the slide show mark it is trimmed like any selected object.
  PlayListEntry* plain = Selected(Track(movie, 1), 9000, 12000);
  PlayListEntry* clip2 = Selected(Track(movie, 0), 9000, 12000);
  // The first pair leaves the selection, so the second drag works on plain and clip2 alone.
  clip->ple_Flags &= ~PLE_SELECTED;
  title->ple_Flags &= ~PLE_SELECTED;
  Drag(movie, clip2, DRAG_SWITCH_TRIM_END, -1000);
  EXPECT_EQ(9000, plain->ple_StartZeit);
  EXPECT_EQ(11000, plain->ple_EndZeit);
}

// The object is asked to go from 3000 to 1500, which is 500 inside the previous one. Normally that
// becomes an overlap, flagged on both partners. With PLES_FOLLOWS_END on the object it ends up at
// 2000, right behind its neighbour, and neither gets an overlap flag.
TEST_F(ObjectDragTest, AMoveOntoTheNeighbourOverlapsUnlessOneFollowsTheOther) {
  struct Case {
    uint32_t followFlags;
    int32_t expectedStart;
    bool overlap;
  };
  const Case cases[] = {{0, 1500, true}, {PLES_FOLLOWS_END, 2000, false}};
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* previous = AddObject(Track(movie, 0), 0, 2000, Source());
    PlayListEntry* object = Selected(Track(movie, 0), 3000, 4000);
    object->ple_StateFlags |= c.followFlags;
    Drag(movie, object, 0, -1500);
    EXPECT_EQ(c.expectedStart, object->ple_StartZeit);
    EXPECT_EQ(c.overlap, (previous->ple_Flags & PLE_OVERLAP_END) != 0);
    EXPECT_EQ(c.overlap, (object->ple_Flags & PLE_OVERLAP_START) != 0);
  }
}

TEST_F(ObjectDragTest, OverlapBoundaryDragMovesTheNeighboursEdge) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* first = Selected(Track(movie, 0), 0, 3000);
  PlayListEntry* second = AddObject(Track(movie, 0), 2000, 5000, Source(), 10000);
  first->ple_Flags |= PLE_OVERLAP_END;
  first->ple_EndOffset = 1000;
  second->ple_Flags |= PLE_OVERLAP_START;
  second->ple_StartOffset = 1000;
  // The fade-out start of the first is the overlap's start: dragging it moves the second's start.
  EXPECT_EQ(3000, GetEndFadeStart(first));
  // The overlap flags on both partners turn the fade drag into a move of the shared boundary. The
  // start of second goes from 2000 to 2500 although second is not selected, while the end of first
  // stays, so the overlap shrinks from 1000 to 500.
  Drag(movie, first, DRAG_SWITCH_END_FADE, 500);
  EXPECT_EQ(2500, second->ple_StartZeit);
  EXPECT_EQ(3000, first->ple_EndZeit);
}

// The delta plays no part here: the value comes from the grabbed object's ple_Volume, which has to
// be set before the drag. Sound and video share a track, which shows that the kind of source
// decides and not the track.
TEST_F(ObjectDragTest, VolumeGoesToEverySelectedObjectOfTheSameNature) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* grabbed = Selected(Track(movie, 0), 0, 1000);
  PlayListEntry* sound = Selected(Track(movie, 1), 0, 1000);
  PlayListEntry* video = AddObject(Track(movie, 1), 2000, 3000, NewSource(SF_VIDEO, 100000));
  video->ple_Flags |= PLE_SELECTED;
  grabbed->ple_Volume = 1234;
  Drag(movie, grabbed, DRAG_SWITCH_VOLUME, 0);
  EXPECT_EQ(1234, sound->ple_Volume);
  EXPECT_EQ(kVolumeUnity, video->ple_Volume);
}

// The reference is the position that a drag with the given switch moves. For the fade switches it
// is the edge less or plus the overlap length: 1000 + 200 and 5000 - 400. The slip and slide
// switches give positions in the source instead, its start at 300 and its end at 300 + 4000.
TEST_F(ObjectDragTest, ReferencePositionFollowsTheSwitch) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = Selected(Track(movie, 0), 1000, 5000, 300);
  object->ple_StartOverlapLength = 200;
  object->ple_EndOverlapLength = 400;
  struct Case {
    int32_t which, reference;
  };
  const Case cases[] = {{0, 1000},
                        {DRAG_SWITCH_TRIM_START, 1000},
                        {DRAG_SWITCH_TRIM_END, 5000},
                        {DRAG_SWITCH_START_FADE, 1200},
                        {DRAG_SWITCH_END_FADE, 4600},
                        {DRAG_SWITCH_SLIP_START, 300},
                        {DRAG_SWITCH_SLIDE_SOURCE, 4300}};
  for (const Case& c : cases) {
    ClearEditModeSwitches();
    SetEditModeSwitch(c.which);
    EXPECT_EQ(c.reference, GetDragReferencePosition(object)) << c.which;
  }
  // The last case left its switch set, and the next check needs the plain move.
  ClearEditModeSwitches();
  Reverse(object);
  // Played backwards, the object is referred to by its end rather than its start at 1000.
  EXPECT_EQ(5000, GetDragReferencePosition(object));
}

// Touching and being dragged are separate marks. PLE3_TOUCHING goes to the neighbours found in
// time and on nearby tracks, while PLE_DRAG_MARK goes to those that travel with the grab. One
// frame is 48000 / 25 = 1920 samples, so apart, 5500 behind the end of below, is out of reach.
TEST_F(ObjectDragTest, IntelligentModeCarriesTheChainOfTouchingObjects) {
  ProjektInfo* movie = NewMovie(3);
  movie->pi_EditMode = 2;  // the intelligent mode counts outside the timeline
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;  // touching: within 1920 samples
  CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_INTELLI);
  PlayListEntry* grabbed = Selected(Track(movie, 1), 1000, 2000);
  PlayListEntry* touching = AddObject(Track(movie, 1), 2000, 3000, Source());       // end to start
  PlayListEntry* below = AddObject(Track(movie, 2), 2500, 3500, Source());          // touches 'touching'
  PlayListEntry* before = AddObject(Track(movie, 0), 0, 1000, Source());            // starts before the grab
  PlayListEntry* apart = AddObject(Track(movie, 0), 9000, 9500, Source());          // too far
  // Has to come before the drag, because it is what selects and marks the neighbours; the drag
  // then moves them like any selection.
  PrepareObjectDrag(movie, grabbed, 1000, 1);
  EXPECT_TRUE(touching->ple_Flags3 & PLE3_TOUCHING);
  EXPECT_TRUE(below->ple_Flags3 & PLE3_TOUCHING);
  EXPECT_FALSE(apart->ple_Flags3 & PLE3_TOUCHING);
  EXPECT_TRUE(touching->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(below->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(before->ple_Flags3 & PLE3_TOUCHING);
  EXPECT_FALSE(before->ple_Flags & PLE_SELECTED);  // touching, but it starts before the grabbed object
  // The range covers the tracks of the dragged objects. Track 0 holds before, which touches but
  // does not travel, so it does not widen the range.
  ComputeDraggedTrackRange(movie);
  EXPECT_EQ(1, DragState.firstTrack);
  EXPECT_EQ(2, DragState.lastTrack);
  Drag(movie, grabbed, 0, 1000);
  EXPECT_EQ(2000, grabbed->ple_StartZeit);
  EXPECT_EQ(3000, touching->ple_StartZeit);
  EXPECT_EQ(3500, below->ple_StartZeit);
  EXPECT_EQ(9000, apart->ple_StartZeit);
  apart->ple_Flags |= PLE_SELECTED;  // selected but never marked: loses its selection
  // Objects with a drag mark stay selected and lose the mark; a selected object without one is
  // dropped from the selection.
  EndIntelligentDrag(movie, false);
  EXPECT_TRUE(grabbed->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(grabbed->ple_Flags & PLE_DRAG_MARK);
  EXPECT_FALSE(apart->ple_Flags & PLE_SELECTED);
}

// The views learn of the choice the drag left, once, when it is settled.
TEST_F(ObjectDragTest, TheEndOfAnIntelligentDragTellsOfTheChangedChoice) {
  ProjektInfo* movie = NewMovie(2);
  movie->pi_EditMode = 2;
  CurrentMouseMode = EditModeFromCommand(ID_MOUSEMODE_INTELLI);
  PlayListEntry* grabbed = Selected(Track(movie, 0), 1000, 2000);
  PlayListEntry* apart = AddObject(Track(movie, 1), 9000, 9500, Source());
  struct Heard {
    ProjektInfo* project;
    bool apartSelected;
  };
  // Declared before the subscription, so it is destroyed after it and outlives the callback that
  // writes to it.
  std::vector<Heard> heard;
  // The flag is read at the moment of the call, which shows whether the selection was already
  // settled when the listeners heard of it.
  events::Subscription listening = events::OnSelectionChanged().Subscribe([&](const SelectionChanged& change) {
    heard.push_back({change.project, (apart->ple_Flags & PLE_SELECTED) != 0});
  });
  PrepareObjectDrag(movie, grabbed, 1000, 0);
  // Selected after the preparation, so it carries no drag mark and the end of the drag has a
  // selection to take back.
  apart->ple_Flags |= PLE_SELECTED;
  EndIntelligentDrag(movie, false);
  EXPECT_TRUE(heard.empty()) << "the caller draws itself";
  // Prepared afresh, since ending the first drag removed the marks that keep grabbed selected.
  PrepareObjectDrag(movie, grabbed, 1000, 0);
  apart->ple_Flags |= PLE_SELECTED;
  EndIntelligentDrag(movie, true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].project, movie);
  EXPECT_FALSE(heard[0].apartSelected) << "told after the choice is settled";
  EXPECT_TRUE(grabbed->ple_Flags & PLE_SELECTED);
}

// Both objects are selected and share the end at 4000, so the trim concerns both, yet a single
// outline is asked for.
TEST_F(ObjectDragTest, VisualTrimsDrawTheirFeedbackOnce) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 4000, NewSource(SF_VIDEO, 100000), 1000);
  PlayListEntry* b = AddObject(Track(movie, 1), 0, 4000, NewSource(SF_VIDEO, 100000), 1000);
  a->ple_Flags |= PLE_SELECTED;
  b->ple_Flags |= PLE_SELECTED;
  Drag(movie, a, DRAG_SWITCH_TRIM_END, -100);
  EXPECT_EQ((std::vector<int32_t>{DRAG_OUTLINE_TRIM_END}), gOutlines);
  Drag(movie, a, 0, 100);  // moves draw none
  EXPECT_EQ(1u, gOutlines.size());
}

}  // namespace object_drag_test

namespace object_drag_test {

// The records' programmatic edits run the drag engine, and their copies take the envelopes.
TEST_F(ObjectDragTest, ProgrammaticEditsAndCopiesReachTheEngineAndTheEnvelopes) {
  // The object is not selected, yet the record functions can run the engine on it, since they take
  // the object as an argument and leave the selection as they found it.
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 5000, Source(), 10000);
  EXPECT_EQ(-500, TrimObjectEndBy(movie, -500, object, 0));
  EXPECT_EQ(4500, object->ple_EndZeit);
  EXPECT_EQ(-1000, TrimObjectStartBy(movie, -2000, object, 0));  // stops at position 0
  EXPECT_EQ(0, object->ple_StartZeit);
  // Moves in time and by a track in one call: from 0 to 100 and from track 0 to track 1.
  MoveObjectBy(movie, 100, 1, object, 0);
  EXPECT_EQ(object, ObjectAt(Track(movie, 1), 0));
  EXPECT_EQ(100, object->ple_StartZeit);
  EXPECT_FALSE(object->ple_Flags & PLE_SELECTED);  // the caller's selection comes back

  // Taken before any envelope exists, so that the last check can show that the copy owned its own
  // envelope and that both were released.
  const int32_t before = Memory[MEMTYPE_RUBBER_BAND];
  AddRubberPoint(object, RFX_VOLUME, 10500, 5, 0, true);
  RFXSetActive(object, RFX_VOLUME);
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
  CopyPlayListEntry(copy, object, 0);
  EXPECT_EQ(1, copy->ple_RubberBands);
  EXPECT_EQ(5, GetFirstPointValue(copy, RFX_VOLUME));
  EXPECT_TRUE(RFXIsActive(copy, RFX_VOLUME));
  // Freeing the copy has to release its envelope as well; otherwise the balance at the end would
  // not return to before.
  FreePlayListEntry(copy);
  FreeRubberBandList(object);
  EXPECT_EQ(before, Memory[MEMTYPE_RUBBER_BAND]);
}

}  // namespace object_drag_test

namespace object_drag_test {

// The transition and next both start at 4000, so their order in the track's list is what makes the
// transition the one before. It has to be added first, and after the trim it has to stay at index
// 1, even though the two starts are equal again at 3800.
TEST_F(ObjectDragTest, ATransitionBeforeTheTrimmedStartMovesAsAWhole) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  AddObject(track, 0, 5000, Source());
  PlayListEntry* transition = AddObject(track, 4000, 5000, Source(), 10000);
  transition->ple_Flags2 |= PLE2_TRANSITION;
  PlayListEntry* next = Selected(track, 4000, 9000);
  transition->ple_Flags |= PLE_SELECTED;
  EXPECT_EQ(-200, Drag(movie, next, DRAG_SWITCH_TRIM_START, -200).time);
  EXPECT_EQ(3800, next->ple_StartZeit);
  EXPECT_EQ(3800, transition->ple_StartZeit);
  EXPECT_EQ(transition, ObjectAt(track, 1));  // still right before its object
}

// Snapping applies to the position reached, not to the delta: 1000 + 1300 = 2300 goes to 2000,
// which leaves 1000, and 1000 + 1600 = 2600 goes to 3000, which leaves 2000. The third sum is
// 0x7FFFFFFF, and its delta comes back unchanged.
TEST_F(ObjectDragTest, SnappingLeavesSumsPastTheLargestPositionAlone) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = Selected(Track(movie, 0), 1000, 2000);
  gSnapUnit = 1000;
  struct Case {
    int32_t delta, snapped;
  };
  const Case cases[] = {{1300, 1000}, {1600, 2000}, {0x7FFFFFFF - 1000, 0x7FFFFFFF - 1000}, {-1000, -1000}};
  for (const Case& c : cases) {
    int32_t delta = c.delta;
    SnapDragDelta(movie, object, &delta);
    EXPECT_EQ(c.snapped, delta) << c.delta;
  }
}

// From a visual object on track 0 the search also takes in track 2, while from a sound object it
// does not. Track 1 has nothing near in time, so far cannot be reached by way of a neighbour
// there.
TEST_F(ObjectDragTest, TouchingReachesOneTrackFurtherBelowVisualObjectsOfTheFirstTrack) {
  struct Case {
    uint32_t kind;
    bool reaches;
  };
  const Case cases[] = {{SF_VIDEO, true}, {kDragSoundKind, false}};
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(3);
    movie->pi_Periods = 48000;
    movie->pi_FrameRate = 25.0;
    PlayListEntry* grabbed = AddObject(Track(movie, 0), 1000, 2000, NewSource(c.kind, 100000));
    PlayListEntry* far = AddObject(Track(movie, 2), 1500, 2500, Source());
    PlayListEntry* within = AddObject(Track(movie, 0), 2000 + 1920, 5000, Source());  // one frame later
    // The extra 10000 keeps this object clear of within, which ends at 5000. At 3921 it would lie
    // in the span of within and could be caught through the chain.
    PlayListEntry* beyond = AddObject(Track(movie, 1), 2000 + 1921 + 10000, 20000, Source());
    MarkTouchingObjects(movie, grabbed, 0);
    EXPECT_EQ(c.reaches, (far->ple_Flags3 & PLE3_TOUCHING) != 0) << c.kind;
    EXPECT_TRUE(within->ple_Flags3 & PLE3_TOUCHING);
    EXPECT_FALSE(beyond->ple_Flags3 & PLE3_TOUCHING);
    EXPECT_FALSE(IsObjectExemptFromAttach(grabbed));
  }
  // The question is put about the object alone, so objects without a track will do. Either the
  // PLEV_NO_PULL flag or a source of the effect object kind is enough for the exemption.
  PlayListEntry* pinned = LooseObject(0, 10, 0, Source());
  pinned->ple_ViewFlags |= PLEV_NO_PULL;
  EXPECT_TRUE(IsObjectExemptFromAttach(pinned));
  EXPECT_TRUE(IsObjectExemptFromAttach(LooseObject(0, 10, 0, NewSource(KIND_EFFECT_OBJECT, 100))));
  EXPECT_FALSE(IsObjectExemptFromAttach(LooseObject(0, 10, 0, Source())));
}

}  // namespace object_drag_test
