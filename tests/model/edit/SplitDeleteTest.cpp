/*
 * Checks how splitting and deleting objects changes their timeline spans, source spans, fades,
 * groups, selection and attachments. Most tests build a small arrangement, place objects on its
 * tracks, run one operation and inspect both the surviving objects and the order of the track's
 * list. A split keeps the existing object as the left part and returns or inserts a new one for
 * the right. Operations on a whole arrangement add steps to that, such as giving right parts a new
 * group or closing gaps on all tracks.
 */
#include "model/edit/SplitDelete.h"

#include "model/edit/BlockOperations.h"
#include "model/objects/TrackObjectLists.h"
#include "model/objects/ArrangementFixture.h"

namespace {

class SplitDeleteTest : public ArrangementTest {};

TEST_F(SplitDeleteTest, SplitDividesArrangementAndSourceSpans) {
  ProjektInfo* movie = NewMovie(1);
  ASSERT_TRUE(IsArrangement(movie));
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* left = AddObject(track, 100, 300, source, 1000);
  left->ple_Flags |= PLE_SELECTED;
  // The cut lies 80 behind the start at 100, so the source span divides at 1000 + 80 = 1080. Both
  // parts together still cover the source from 1000 to 1200 with no gap or overlap.
  PlayListEntry* right = SplitObjectOnTrack(track, left, 180);
  ASSERT_NE(nullptr, right);
  EXPECT_EQ(2, track->si_PlayListEntries);
  EXPECT_EQ(right, ObjectAt(track, 1));
  EXPECT_EQ(100, left->ple_StartZeit);
  EXPECT_EQ(180, left->ple_EndZeit);
  EXPECT_EQ(1000, left->ple_StartSample);
  EXPECT_EQ(1080, left->ple_EndSample);
  EXPECT_EQ(180, right->ple_StartZeit);
  EXPECT_EQ(300, right->ple_EndZeit);
  EXPECT_EQ(1080, right->ple_StartSample);
  EXPECT_EQ(1200, right->ple_EndSample);
  EXPECT_EQ(1080, right->ple_OrigStartSample);
  EXPECT_NE(left->ple_ObjectId, right->ple_ObjectId);
  // The selection moves to the right part, which carries the renewal mark.
  EXPECT_EQ(0u, left->ple_Flags & (PLE_SELECTED | PLE_GROUP_RENEW));
  EXPECT_EQ(PLE_SELECTED | PLE_GROUP_RENEW | PLE_CHANGED, right->ple_Flags & (PLE_SELECTED | PLE_GROUP_RENEW | PLE_CHANGED));
}

TEST_F(SplitDeleteTest, ReversedObjectKeepsTheEndOfItsSourceOnTheLeft) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* left = AddObject(track, 100, 300, source, 1000);
  // A reversed object plays its source backwards, so the left part needs the end of the span. Its
  // length of 80 gives 1200 - 80 = 1120 as its start, and the right part keeps the 120 samples
  // from 1000 to 1120.
  Reverse(left);
  PlayListEntry* right = SplitObjectOnTrack(track, left, 180);
  ASSERT_NE(nullptr, right);
  EXPECT_EQ(1120, left->ple_StartSample);
  EXPECT_EQ(1200, left->ple_EndSample);
  EXPECT_EQ(1000, right->ple_StartSample);
  EXPECT_EQ(1120, right->ple_EndSample);
}

TEST_F(SplitDeleteTest, FadesStayOnTheirSide) {
  struct Case {
    int32_t startOffset, endOffset, pos;
    int32_t leftStart, leftEnd, rightStart, rightEnd;
  };
  // Each row gives the two fades and the cut, then the four fades expected afterwards. In the
  // first, a cut at 130 leaves a left part of 30, so the fade-in of 50 shrinks to 30 and its other
  // 20 are not passed on. In the second, the right part is 50 long and limits the fade-out of 190.
  // The two edges at the cut get no fade.
  const Case cases[] = {
      {50, 40, 130, 30, 0, 0, 40},   // fade-in cut to the left part's length
      {10, 190, 250, 10, 0, 0, 50},  // fade-out cut to the right part's length
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie(1);
    SampleInfo* source = NewSource(SF_WAVE, 100000);
    SampleInfo* track = Track(movie, 0);
    PlayListEntry* left = AddObject(track, 100, 300, source, 0);
    left->ple_StartOffset = c.startOffset;
    left->ple_EndOffset = c.endOffset;
    PlayListEntry* right = SplitObjectOnTrack(track, left, c.pos);
    ASSERT_NE(nullptr, right);
    EXPECT_EQ(c.leftStart, left->ple_StartOffset);
    EXPECT_EQ(c.leftEnd, left->ple_EndOffset);
    EXPECT_EQ(c.rightStart, right->ple_StartOffset);
    EXPECT_EQ(c.rightEnd, right->ple_EndOffset);
  }
}

TEST_F(SplitDeleteTest, SplitOfAGroupedPairGivesTwoGroups) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 400, source);
  PlayListEntry* b = AddObject(Track(movie, 1), 0, 400, source);
  // Nothing is selected here, so the split takes both objects that span the position.
  a->ple_GroupId = b->ple_GroupId = 7;
  const int32_t changes = movie->pi_ChangeCount;
  // The result is 1 although two objects are cut, so it reports that something was split and not
  // how many.
  ASSERT_EQ(1, SplitObjectsAt(movie, 100, 0));
  PlayListEntry* ra = ObjectAt(Track(movie, 0), 1);
  PlayListEntry* rb = ObjectAt(Track(movie, 1), 1);
  EXPECT_EQ(7, a->ple_GroupId);
  EXPECT_EQ(7, b->ple_GroupId);
  EXPECT_NE(0, ra->ple_GroupId);
  // The right parts share one new, nonzero group. If they kept 7, left and right parts would
  // remain a single group of four; if each got its own number, the pair would fall apart.
  EXPECT_NE(7, ra->ple_GroupId);
  EXPECT_EQ(ra->ple_GroupId, rb->ple_GroupId);
  // A split of a single object leaves this mark on the right part; here it must be gone once the
  // new group number is assigned.
  EXPECT_EQ(0u, ra->ple_Flags & PLE_GROUP_RENEW);
  // The whole operation counts as one change, however many tracks it touched.
  EXPECT_EQ(changes + 1, movie->pi_ChangeCount);
}

TEST_F(SplitDeleteTest, SplitObjectsAtHonoursTheSelectionAndKeepFlags) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 400, source);
  PlayListEntry* b = AddObject(Track(movie, 1), 0, 400, source);
  a->ple_Flags |= PLE_SELECTED;
  // Only the selected object spanning the position is cut; the right part stays selected.
  ASSERT_EQ(1, SplitObjectsAt(movie, 100, SPLIT_KEEP_RIGHT));
  EXPECT_EQ(2, Track(movie, 0)->si_PlayListEntries);
  EXPECT_EQ(1, Track(movie, 1)->si_PlayListEntries);
  // With SPLIT_KEEP_RIGHT the left part loses its selection and only the right part stays
  // selected.
  EXPECT_EQ(0u, a->ple_Flags & PLE_SELECTED);
  EXPECT_NE(0u, ObjectAt(Track(movie, 0), 1)->ple_Flags & PLE_SELECTED);
  EXPECT_EQ(0u, b->ple_Flags & PLE_SELECTED);
  // Nothing spans the position: nothing changes.
  EXPECT_EQ(0, SplitObjectsAt(movie, 500, 0));
}

TEST_F(SplitDeleteTest, SplitAtTheLargestPosition) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* left = AddObject(Track(movie, 0), kMaxPosition - 100, kMaxPosition, source);
  // The cut falls one unit before the highest position, leaving parts of 99 and 1. The right part
  // must still end exactly at kMaxPosition, with source samples 99 to 100.
  PlayListEntry* right = SplitObjectOnTrack(Track(movie, 0), left, kMaxPosition - 1);
  ASSERT_NE(nullptr, right);
  EXPECT_EQ(kMaxPosition - 1, right->ple_StartZeit);
  EXPECT_EQ(kMaxPosition, right->ple_EndZeit);
  EXPECT_EQ(99, left->ple_EndSample);
  EXPECT_EQ(100, right->ple_EndSample);
}

TEST_F(SplitDeleteTest, DeletingAnObjectTakesItsTransitionFollower) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* first = AddObject(track, 0, 100, source);
  PlayListEntry* transition = AddObject(track, 90, 110, source);
  // The transition overlaps the border at 100 and comes right after the first object in the list.
  // It is not selected itself, but has to go along with the object before it.
  transition->ple_Flags2 |= PLE2_TRANSITION;
  PlayListEntry* last = AddObject(track, 100, 200, source);
  first->ple_Flags |= PLE_SELECTED;
  // Taken after all objects are placed, so the difference below comes from the deletion alone: two
  // removed objects give back one use of the source each.
  const int32_t users = source->si_Users;
  ApplyBlockOperationToTrack(track, 0, 0, BLOCK_DELETE_SELECTED);
  ASSERT_EQ(1, track->si_PlayListEntries);
  EXPECT_EQ(last, ObjectAt(track, 0));
  EXPECT_EQ(users - 2, source->si_Users);
  EXPECT_EQ(1, track->si_TrackTempDataStruct.si_ObjectsChanged);
}

TEST_F(SplitDeleteTest, AttachedObjectsGoOnlyWithTheirOwner) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  PlayListEntry* owner = AddObject(Track(movie, 0), 0, 100, source);
  PlayListEntry* title = AddObject(Track(movie, 1), 0, 50, source);
  PlayListEntry* style = AddObject(Track(movie, 1), 50, 100, source);
  owner->ple_AttachmentId = title->ple_AttachmentId = style->ple_AttachmentId = 3;
  style->ple_Flags2 |= PLE2_STYLE_ELEMENT;
  // Not an owner: nothing goes.
  DeleteAttachedObjects(movie, title);
  EXPECT_EQ(2, Track(movie, 1)->si_PlayListEntries);
  owner->ple_IsAttachmentOwner = 1;
  EXPECT_EQ(1, HasAttachedStyleElements(movie, owner));
  // Removes just the style element; the title has the same number and must stay for the next step.
  DeleteAttachedStyleElements(movie, owner);
  ASSERT_EQ(1, Track(movie, 1)->si_PlayListEntries);
  EXPECT_EQ(title, ObjectAt(Track(movie, 1), 0));
  EXPECT_EQ(0, HasAttachedStyleElements(movie, owner));
  DeleteAttachedObjects(movie, owner);
  EXPECT_EQ(0, Track(movie, 1)->si_PlayListEntries);
  // The owner carries the attachment number too, yet it is not deleted with its attached objects.
  EXPECT_EQ(1, Track(movie, 0)->si_PlayListEntries);
}

TEST_F(SplitDeleteTest, RemoveSelectedObjectsClosesTheGaps) {
  ProjektInfo* movie = NewMovie(2);
  movie->pi_Size = 1000;
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* first = Track(movie, 0);
  AddObject(first, 0, 100, source);
  PlayListEntry* middle = AddObject(first, 100, 250, source);
  PlayListEntry* last = AddObject(first, 250, 400, source);
  PlayListEntry* below = AddObject(Track(movie, 1), 300, 350, source);
  middle->ple_Flags |= PLE_SELECTED;
  // The removed object spans 100 to 250, so everything behind it moves forward by 150: the last
  // object goes from 250 to 100, and the one on the second track from 300 to 150.
  EXPECT_EQ(1, RemoveSelectedObjectsAndCloseGaps(movie));
  ASSERT_EQ(2, first->si_PlayListEntries);
  EXPECT_EQ(100, last->ple_StartZeit);
  EXPECT_EQ(250, last->ple_EndZeit);
  // Everything behind the removed object moves, on every track.
  EXPECT_EQ(150, below->ple_StartZeit);
  EXPECT_EQ(200, below->ple_EndZeit);
}

TEST_F(SplitDeleteTest, DeleteSceneEndingCutsAtThePositionAndClosesTheGap) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Size = 1000;
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* scene = AddObject(track, 0, 200, source);
  PlayListEntry* next = AddObject(track, 200, 300, source);
  // Cutting the scene at 120 and dropping the rest leaves a gap of 80 up to 200. The next object
  // moves forward by those 80, from 200..300 to 120..220, and the part split off does not stay in
  // the list.
  EXPECT_EQ(1, DeleteSceneEnding(movie, 120));
  ASSERT_EQ(2, track->si_PlayListEntries);
  EXPECT_EQ(scene, ObjectAt(track, 0));
  EXPECT_EQ(120, scene->ple_EndZeit);
  EXPECT_EQ(120, next->ple_StartZeit);
  EXPECT_EQ(220, next->ple_EndZeit);
  // The last object now ends at 220, so there is no scene at 900 and the call reports 0.
  EXPECT_EQ(0, DeleteSceneEnding(movie, 900));
}

TEST_F(SplitDeleteTest, NullArgumentsAreRefused) {
  EXPECT_EQ(nullptr, SplitObjectOnTrack(nullptr, nullptr, 0));
  EXPECT_EQ(nullptr, SplitObject(nullptr, 10));
  EXPECT_EQ(0, SplitObjectsAt(nullptr, 10, 0));
  EXPECT_EQ(0, DeleteAttachedObjects(nullptr, nullptr));
  // These two return nothing to check, so the test only requires that they come back without
  // crashing.
  RemoveObjectFromTrack(nullptr, nullptr);
  DeleteObject(nullptr, nullptr);
}

}  // namespace
