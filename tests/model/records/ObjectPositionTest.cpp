#include "model/records/ObjectPosition.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/records/ModelTestFixture.h"
#include "support/ModelServiceSets.h"

namespace {

// A drag engine double: it records what it is asked, marks the overlap at
// the end and allows half of the wanted time delta.
struct PositionDragLog {
  std::vector<int32_t> modes;
  uint32_t engineFlags = 0;
  int32_t wanted = 0;
  uint32_t flagsDuringDrag = 0;
  std::vector<uint32_t> othersDuringDrag;
};
PositionDragLog positionDragLog;
PlayListEntry* positionOther = nullptr;

void PositionTestClearModes() { positionDragLog.modes.push_back(0); }
void PositionTestSetMode(int32_t mode) { positionDragLog.modes.push_back(mode); }
void PositionTestApply(ProjektInfo*, ProjektInfo*, int32_t* time, int32_t*, PlayListEntry* object, int32_t,
                       uint32_t engineFlags) {
  positionDragLog.engineFlags = engineFlags;
  positionDragLog.wanted = *time;
  positionDragLog.flagsDuringDrag = object->ple_Flags;
  if (positionOther) positionDragLog.othersDuringDrag.push_back(positionOther->ple_Flags);
  *time /= 2;
  if (!(engineFlags & 0x2)) {
    object->ple_StartZeit += *time;
    object->ple_EndZeit += *time;
    object->ple_Flags |= PLE_OVERLAP_END;
    object->ple_Flags &= ~(PLE_MUTED | PLE_OVERLAP_START);
  }
}

class ObjectPositionTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    positionDragLog = PositionDragLog{};
    positionOther = nullptr;
    ModelServiceSets services;
    services.model.clearEditPositionModes = PositionTestClearModes;
    services.model.setEditPositionMode = PositionTestSetMode;
    services.model.applyObjectDrag = PositionTestApply;
    ExchangeModelServiceSets(services);
  }
};

TEST_F(ObjectPositionTest, EditKeepsOtherSelectionsAndGivesBackTheObjectsFlags) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000);
  positionOther = AddObject(Track(movie, 0), 3000, 4000);
  positionOther->ple_Flags |= PLE_SELECTED;
  object->ple_Flags = PLE_MUTED | PLE_OVERLAP_START;
  int32_t time = 400, tracks = 0;
  EXPECT_EQ(200, EditObjectPosition(movie, &time, &tracks, object, 0, 0));
  EXPECT_EQ(200, time);
  EXPECT_EQ(1200, object->ple_StartZeit);
  EXPECT_EQ(0x1u, positionDragLog.engineFlags);  // locks ignored
  EXPECT_TRUE(positionDragLog.flagsDuringDrag & PLE_SELECTED);
  ASSERT_EQ(1u, positionDragLog.othersDuringDrag.size());
  EXPECT_FALSE(positionDragLog.othersDuringDrag[0] & PLE_SELECTED);  // parked during the edit
  EXPECT_TRUE(positionOther->ple_Flags & PLE_SELECTED);
  EXPECT_FALSE(positionOther->ple_Flags & PLE_WAS_SELECTED);
  // Its own word comes back, the overlap marks as the edit left them.
  EXPECT_EQ(PLE_MUTED | PLE_OVERLAP_END, object->ple_Flags);
}

TEST_F(ObjectPositionTest, LimitOnlyAsksTheEngineWithoutMoving) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000);
  int32_t time = 300, tracks = 0;
  EXPECT_EQ(150, EditObjectPosition(movie, &time, &tracks, object, 0, EOP_LIMIT_ONLY | EOP_RESPECT_LOCKS));
  EXPECT_EQ(0x2u, positionDragLog.engineFlags);
  EXPECT_EQ(1000, object->ple_StartZeit);
  EXPECT_EQ(0, EditObjectPosition(movie, &time, &tracks, nullptr, 0, 0));
}

TEST_F(ObjectPositionTest, WrappersSetOneEditModeSwitch) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000);
  MoveObjectBy(movie, 10, 0, object, 0);
  TrimObjectStartBy(movie, 10, object, 0);
  TrimObjectEnd(movie, 10, object, 0, 0);
  ShiftObjectSampleStart(movie, 10, object, 0, 0);
  EXPECT_EQ((std::vector<int32_t>{0, 0, EDIT_POSITION_TRIM_START, 0, EDIT_POSITION_TRIM_END, 0,
                                  EDIT_POSITION_SLIP_START}),
            positionDragLog.modes);
}

TEST_F(ObjectPositionTest, RepositionWithoutDeltaChangesNothing) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000);
  object->ple_Flags = 0;
  EXPECT_TRUE(RepositionObjectWithArgs(movie, object, 0));
  EXPECT_EQ(0u, object->ple_Flags);
  EXPECT_TRUE(positionDragLog.modes.empty());
  EXPECT_FALSE(RepositionObject(nullptr, object, 5));
  EXPECT_TRUE(RepositionObject(movie, object, 100));
  EXPECT_EQ(1050, object->ple_StartZeit);
  EXPECT_EQ(PLE_CHANGED, object->ple_Flags);  // its saved word, marked changed
}

TEST_F(ObjectPositionTest, MarkingReachesGroupAndAttachmentButUnmarkingStopsAtThePartner) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 2000);
  PlayListEntry* inGroup = AddObject(Track(movie, 1), 995, 2008);
  PlayListEntry* wideGroup = AddObject(Track(movie, 1), 2100, 2500);
  PlayListEntry* attached = AddObject(Track(movie, 1), 5000, 6000);
  object->ple_GroupId = inGroup->ple_GroupId = wideGroup->ple_GroupId = 3;
  object->ple_AttachmentId = attached->ple_AttachmentId = 8;
  MarkObjectAndPartners(movie, object, PLE_DRAG_MARK, true);
  EXPECT_TRUE(object->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(inGroup->ple_Flags & PLE_DRAG_MARK);
  EXPECT_FALSE(wideGroup->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(attached->ple_Flags & PLE_DRAG_MARK);
  UnmarkObjectAndPartners(movie, object, PLE_DRAG_MARK, true);
  EXPECT_FALSE(object->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(inGroup->ple_Flags & PLE_DRAG_MARK);
  EXPECT_TRUE(attached->ple_Flags & PLE_DRAG_MARK);
}

}  // namespace
