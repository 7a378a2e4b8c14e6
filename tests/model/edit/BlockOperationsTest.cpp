/*
 * Tests the block operations on the objects of a track, and the group id and edge searches that go
 * with them. ApplyBlockOperationToTrack is the shared entry: its last argument picks the
 * operation, and the two numbers before it change meaning with it, being a span, a colour, a name
 * pointer or a group id. Selection links the steps, since colouring, naming, grouping and
 * duplicating are all tried on objects flagged as selected beforehand.
 */
#include "model/edit/BlockOperations.h"

#include "model/objects/ArrangementFixture.h"

namespace {

class BlockOperationsTest : public ArrangementTest {};

TEST_F(BlockOperationsTest, SelectSpanTakesOnlyOverlappingObjects) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* before = AddObject(track, 5, 10, source);
  PlayListEntry* inside = AddObject(track, 19, 25, source);
  PlayListEntry* after = AddObject(track, 20, 30, source);
  // Touching is not overlapping: the object ending at 10 and the one starting at 20 both stay out
  // of the span 10 to 20, while 19 to 25 shares one unit with it.
  ApplyBlockOperationToTrack(track, 10, 20, BLOCK_SELECT_SPAN);
  EXPECT_EQ(0u, before->ple_Flags & PLE_SELECTED);
  EXPECT_NE(0u, inside->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(0u, after->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(1, ApplyBlockOperationToTrack(track, 0, 100, BLOCK_DESELECT_SPAN));
  EXPECT_EQ(0u, inside->ple_Flags & PLE_SELECTED);
  EXPECT_NE(0u, inside->ple_Flags & PLE_SELECTION_CHANGED);
  // The result tells whether anything changed, so deselecting a second time gives 0.
  EXPECT_EQ(0, ApplyBlockOperationToTrack(track, 0, 100, BLOCK_DESELECT_SPAN));
}

TEST_F(BlockOperationsTest, ColourOnlyTheSelectedButMarkEveryObject) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* chosen = AddObject(track, 0, 10, source);
  PlayListEntry* other = AddObject(track, 10, 20, source);
  chosen->ple_Flags |= PLE_SELECTED;
  const COLORREF otherColor = other->ple_Color;
  ApplyBlockOperationToTrack(track, 0x123456, 0, BLOCK_COLOR);
  EXPECT_EQ(0x123456u, chosen->ple_Color);
  EXPECT_EQ(otherColor, other->ple_Color);
  // The unselected object keeps its colour but is flagged as changed all the same.
  EXPECT_EQ(PLE_CHANGED | PLE_COLOR_CHANGED, other->ple_Flags & (PLE_CHANGED | PLE_COLOR_CHANGED));
  const char* name = "a name that is far too long for the object";
  // The name travels as a pointer inside the first number and is cut to 29 characters.
  ApplyBlockOperationToTrack(track, reinterpret_cast<intptr_t>(name), 0, BLOCK_NAME);
  EXPECT_EQ(29u, std::strlen(chosen->ple_Name));
}

TEST_F(BlockOperationsTest, GroupTwiceUngroupOnceRestoresTheFirstGroup) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* object = AddObject(track, 0, 10, source);
  object->ple_Flags |= PLE_SELECTED;
  ApplyBlockOperationToTrack(track, 4, 4, BLOCK_GROUP);
  // Grouping again keeps the earlier id 4 behind the new id 9, so one ungroup brings 4 back and
  // the next leaves 0.
  ApplyBlockOperationToTrack(track, 9, 9, BLOCK_GROUP);
  ApplyBlockOperationToTrack(track, 0, 0, BLOCK_UNGROUP);
  EXPECT_EQ(4, object->ple_GroupId);
  EXPECT_EQ(0u, object->ple_Flags & PLE_SELECTED);
  // The first ungroup cleared the selection, so the object is selected again for the second.
  object->ple_Flags |= PLE_SELECTED;
  ApplyBlockOperationToTrack(track, 0, 0, BLOCK_UNGROUP);
  EXPECT_EQ(0, object->ple_GroupId);
}

TEST_F(BlockOperationsTest, FreeGroupIdsSkipIdsInUse) {
  EXPECT_EQ(1, GetFreeGroupId());
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 10, source);
  object->ple_GroupId = 1;
  // A saved group id counts as used too, because an ungroup can bring it back. With 1 current and
  // 2 saved, the next free id is 3.
  object->ple_SavedGroupId = 2;
  EXPECT_EQ(3, GetFreeGroupId());
  EXPECT_EQ(1, IsGroupIdUsed(movie, 2));
  // Id 1 is used by this movie itself, which does not count as elsewhere.
  EXPECT_EQ(0, IsGroupIdUsedElsewhere(movie, 1));
}

TEST_F(BlockOperationsTest, DuplicateSelectedShiftsCopiesAndSelectsThem) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* object = AddObject(track, 0, 100, source);
  object->ple_Flags |= PLE_SELECTED;
  object->ple_GroupId = 5;
  ASSERT_EQ(1, DuplicateSelectedObjects(movie));
  ASSERT_EQ(2, track->si_PlayListEntries);
  PlayListEntry* copy = ObjectAt(track, 1);
  // The copy is moved by 20 at both ends, so its length stays 100.
  EXPECT_EQ(20, copy->ple_StartZeit);
  EXPECT_EQ(120, copy->ple_EndZeit);
  EXPECT_NE(0u, copy->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(0u, object->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(5, object->ple_GroupId);
  // The copy gets a group of its own, neither 5 nor none, so it is not tied to the original.
  EXPECT_NE(5, copy->ple_GroupId);
  EXPECT_NE(0, copy->ple_GroupId);
  EXPECT_EQ(0, DuplicateSelectedObjects(NewMovie(1)));
}

TEST_F(BlockOperationsTest, NearestEdgeAndNextEdges) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Size = 1000;
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  AddObject(Track(movie, 0), 100, 200, source);
  // The result is signed, edge minus position: from 3 the nearest edge is the movie start at 0,
  // and from 110 it is the object start at 100.
  EXPECT_EQ(-3, GetNearestObjectEdge(movie, 3, 0));
  EXPECT_EQ(-10, GetNearestObjectEdge(movie, 110, 0));
  // These two distances are both positive: from 160 it is 40 on to the end at 200 and 60 back to
  // the start at 100.
  EXPECT_EQ(40, GetDistanceToNextEdge(movie, 160));
  EXPECT_EQ(60, GetDistanceToPreviousEdge(movie, 160));
  // No object edge follows 300, so the result is 0; the movie size of 1000 does not count as an
  // edge here.
  EXPECT_EQ(0, GetDistanceToNextEdge(movie, 300));
}

}  // namespace
