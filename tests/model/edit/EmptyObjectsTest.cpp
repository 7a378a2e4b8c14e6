/*
 * Checks which objects RemoveEmptyVirtualObjects takes out of a project. Objects are built with
 * chosen source spans, the function runs, and the remaining pointers are compared with the ones
 * expected, so a survivor must be the same entry and not a lookalike.
 */
#include "model/edit/EmptyObjects.h"

#include "model/records/ModelTestFixture.h"
#include "records/Ranges.h"

namespace {

class EmptyObjectsTest : public ModelTest {
 protected:
  // The source span is set apart from the time span, because emptiness is about the source: an
  // object at 0..10 with source 5..5 takes up time but plays nothing.
  static PlayListEntry* AddRange(SampleInfo* track, int32_t start, int32_t end, int32_t from, int32_t to) {
    PlayListEntry* object = AddObject(track, start, end);
    object->ple_StartSample = from;
    object->ple_EndSample = to;
    return object;
  }
  static std::vector<PlayListEntry*> Objects(SampleInfo* track) {
    std::vector<PlayListEntry*> out;
    for (PlayListEntry* object : ObjectsOf(track)) out.push_back(object);
    return out;
  }
};

TEST_F(EmptyObjectsTest, MovieLosesEmptyObjectsOnEveryTrackButKeepsPlaceholders) {
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(nullptr, movie);
  SampleInfo* first = Track(movie, 0);
  SampleInfo* second = Track(movie, 1);
  // Adjacent empty objects check that the walk takes the successor first.
  AddRange(first, 0, 10, 5, 5);
  AddRange(first, 10, 20, 7, 7);
  PlayListEntry* kept = AddRange(first, 20, 30, 0, 100);
  PlaceholderRecord placeholder{};
  PlayListEntry* held = AddRange(second, 0, 10, 3, 3);
  held->ple_emo = &placeholder;
  AddRange(second, 10, 20, 9, 9);

  RemoveEmptyVirtualObjects(movie);

  EXPECT_EQ(std::vector<PlayListEntry*>{kept}, Objects(first));
  EXPECT_EQ(1, first->si_PlayListEntries);
  EXPECT_EQ(std::vector<PlayListEntry*>{held}, Objects(second));
  EXPECT_EQ(1, second->si_PlayListEntries);
  // The placeholder is a local variable, so the object must let go of its address before the test
  // ends and the movie is torn down.
  held->ple_emo = nullptr;
}

// The object is as empty as those removed from the movie, so its survival is due to the project
// type alone.
TEST_F(EmptyObjectsTest, MediaProjectAndNullAreLeftAlone) {
  ProjektInfo* media = NewMedia(0, 1000);
  ASSERT_NE(nullptr, media);
  SampleInfo* track = Track(media, 0);
  PlayListEntry* empty = AddRange(track, 0, 10, 4, 4);
  RemoveEmptyVirtualObjects(media);
  RemoveEmptyVirtualObjects(nullptr);
  EXPECT_EQ(std::vector<PlayListEntry*>{empty}, Objects(track));
}

}  // namespace
