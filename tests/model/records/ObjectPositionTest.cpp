/*
 * Checks the calls that move, trim and slip one object on a track, and those that mark its
 * partners. Each test builds a small movie with the ModelTest helpers, runs an edit by some delta
 * and reads the object's start, end, source offset and flags back. The fixture puts its own
 * lock-switch function into the shared arrangement services, so a test turns locks on through one
 * file-level bool. SetUp clears that bool and TearDown puts the saved services back, which keeps
 * the tests independent of their order.
 */
#include "model/records/ObjectPosition.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/records/ModelTestFixture.h"
#include "model/objects/ArrangementServices.h"
#include "model/edit/BlockOperations.h"
#include "model/objects/ObjectDrag.h"
#include "records/Sample.h"

namespace {

bool positionLocksOn = false;
// Reads the bool at each call, so a test can turn the locks on after SetUp has already installed
// the function.
uint32_t PositionTestOptions() { return positionLocksOn ? LOCK_MOVES : 0u; }

// The edits run the model's own drag engine; only the program's lock
// switches come from outside.
class ObjectPositionTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    positionLocksOn = false;
    savedArrangement_ = GetArrangementServices();
    // Starts from a copy of the current set, so only programOptions differs and the other services
    // stay as ModelTest::SetUp left them.
    ArrangementServices arrangement = savedArrangement_;
    arrangement.programOptions = PositionTestOptions;
    SetArrangementServices(arrangement);
  }
  void TearDown() override {
    // Put back before the base teardown, which then runs with the same services that the base
    // setup left in place.
    SetArrangementServices(savedArrangement_);
    ModelTest::TearDown();
  }
  ArrangementServices savedArrangement_;
};

TEST_F(ObjectPositionTest, EditMovesTheObjectAloneAndGivesBackItsFlags) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000, source);
  PlayListEntry* other = AddObject(Track(movie, 0), 5000, 6000, source);
  other->ple_Flags |= PLE_SELECTED;
  // A plain assignment gives the object exactly these two bits, so its word can be compared as a
  // whole after the edit.
  object->ple_Flags = PLE_MUTED | PLE_OVERLAP_START;
  int32_t time = 400, tracks = 0;
  EXPECT_EQ(400, EditObjectPosition(movie, &time, &tracks, object, 0, 0));
  EXPECT_EQ(400, time);
  EXPECT_EQ(1400, object->ple_StartZeit);
  EXPECT_EQ(2400, object->ple_EndZeit);
  // The other selected object was parked during the edit: it stays where it
  // was, selected as before.
  EXPECT_EQ(5000, other->ple_StartZeit);
  EXPECT_TRUE(other->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(other->ple_Flags & PLE_WAS_SELECTED);
  // Its own word comes back, the overlap marks as the edit left them.
  EXPECT_EQ(PLE_MUTED, object->ple_Flags & ~(PLE_OVERLAP_START | PLE_OVERLAP_END));
  EXPECT_FALSE(object->ple_Flags & PLE_SELECTED);
}

TEST_F(ObjectPositionTest, LocksHoldTheObjectOnlyWhenTheEditRespectsThem) {
  struct Case {
    uint32_t flags;
    int32_t moved;
  };
  // Object and lock switch are the same in both rounds and only the call's flag differs. With 0
  // the held object still goes from 1000 to 1300; with EOP_RESPECT_LOCKS it stays at 1000.
  for (const Case& c : {Case{0, 300}, Case{EOP_RESPECT_LOCKS, 0}}) {
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000, NewSource(SF_WAVE));
    object->ple_Flags |= PLE_HOLD;
    positionLocksOn = true;
    int32_t time = 300, tracks = 0;
    EditObjectPosition(movie, &time, &tracks, object, 0, c.flags);
    EXPECT_EQ(1000 + c.moved, object->ple_StartZeit) << c.flags;
  }
}

TEST_F(ObjectPositionTest, LimitOnlyAsksTheEngineWithoutMoving) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000, NewSource(SF_WAVE));
  int32_t time = -3000, tracks = 0;
  // The start cannot go before 0.
  EXPECT_EQ(-1000, EditObjectPosition(movie, &time, &tracks, object, 0, EOP_LIMIT_ONLY | EOP_RESPECT_LOCKS));
  EXPECT_EQ(1000, object->ple_StartZeit);
  // A null object is allowed and gives a delta of 0.
  EXPECT_EQ(0, EditObjectPosition(movie, &time, &tracks, nullptr, 0, 0));
}

TEST_F(ObjectPositionTest, EachWrapperEditsItsOwnEdge) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so wrappers with different
    // parameter lists fit one table.
    int32_t (*edit)(ProjektInfo*, PlayListEntry*);
    int32_t start, end, startSample;
  };
  // The source runs from sample 500 to 1500 of a 5000-sample track.
  const Case cases[] = {
      {"move", [](ProjektInfo* m, PlayListEntry* o) { return MoveObjectBy(m, 100, 0, o, 0); }, 1100, 2100, 500},
      {"trim start", [](ProjektInfo* m, PlayListEntry* o) { return TrimObjectStartBy(m, 100, o, 0); }, 1100, 2000,
       600},
      {"trim end", [](ProjektInfo* m, PlayListEntry* o) { return TrimObjectEnd(m, -100, o, 0, 0); }, 1000, 1900, 500},
      // The start stays; the source starts earlier and the object grows.
      {"slip start", [](ProjektInfo* m, PlayListEntry* o) { return ShiftObjectSampleStart(m, 100, o, 0, 0); }, 1000,
       2100, 400},
      // Each wrapper clears the switch the one before left set.
      {"move again", [](ProjektInfo* m, PlayListEntry* o) { return MoveObjectBy(m, 100, 0, o, 0); }, 1100, 2100, 500},
  };
  // Each case gets a new movie and object, so deltas do not add up from case to case. Whatever the
  // edit calls keep between them does carry over, which is what the repeated move at the end
  // depends on.
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(1);
    SampleInfo* source = NewSource(SF_WAVE);
    source->si_Length = 5000;  // room to slip
    PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000, source);
    object->ple_StartSample = 500;
    object->ple_EndSample = 1500;
    c.edit(movie, object);
    EXPECT_EQ(c.start, object->ple_StartZeit) << c.name;
    EXPECT_EQ(c.end, object->ple_EndZeit) << c.name;
    EXPECT_EQ(c.startSample, object->ple_StartSample) << c.name;
  }
}

TEST_F(ObjectPositionTest, RepositionWithoutDeltaChangesNothing) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000);
  // Cleared first, so the comparison with 0 shows that a zero delta does not even set PLE_CHANGED.
  object->ple_Flags = 0;
  EXPECT_TRUE(RepositionObjectWithArgs(movie, object, 0));
  EXPECT_EQ(0u, object->ple_Flags);
  EXPECT_FALSE(RepositionObject(nullptr, object, 5));
  EXPECT_TRUE(RepositionObject(movie, object, 100));
  EXPECT_EQ(1100, object->ple_StartZeit);
  EXPECT_EQ(PLE_CHANGED, object->ple_Flags);  // its saved word, marked changed
}

TEST_F(ObjectPositionTest, MarkingReachesGroupAndAttachmentButUnmarkingStopsAtThePartner) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000);
  PlayListEntry* inGroup = AddObject(Track(movie, 1), 995, 2008);
  PlayListEntry* wideGroup = AddObject(Track(movie, 1), 2100, 2500);
  PlayListEntry* attached = AddObject(Track(movie, 1), 5000, 6000);
  // Sharing a group id is not enough to be marked. The member at 995 to 2008 lies within a few
  // samples of the object's 1000 to 2000 and is reached; the one at 2100 starts behind the
  // object's end and is left out. The attached object is reached although it lies far away at
  // 5000.
  object->ple_GroupId = inGroup->ple_GroupId = wideGroup->ple_GroupId = 3;
  object->ple_AttachmentId = attached->ple_AttachmentId = 8;
  MarkObjectAndPartners(movie, object, PLE_DRAG_MARK, true);
  EXPECT_TRUE(object->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(inGroup->ple_Flags & PLE_DRAG_MARK);
  EXPECT_FALSE(wideGroup->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(attached->ple_Flags & PLE_DRAG_MARK);
  // Not the inverse of the marking call: it clears the object's own bit here, while the group
  // member and the attached object keep theirs.
  UnmarkObjectAndPartners(movie, object, PLE_DRAG_MARK, true);
  EXPECT_FALSE(object->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(inGroup->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(attached->ple_Flags & PLE_DRAG_MARK);
}

}  // namespace
