// The typed walks over tracks and objects: order, ends, the owner's count,
// removal during a Safe walk, and a movie's objects across empty tracks.
#include <vector>

#include "model/edit/SplitDelete.h"
#include "records/Ranges.h"
#include "model/records/ModelTestFixture.h"

namespace {

// All tests share this fixture and build their own movies through the helpers of ModelTest, so no
// list carries over from one test to the next.
class RangesTest : public ModelTest {};

// Start times are gathered through ObjectsOf itself, so one comparison checks the order, the first
// element and the end of the walk together. An empty result means the walk gave nothing.
std::vector<int32_t> Starts(SampleInfo* track) {
  std::vector<int32_t> starts;
  for (PlayListEntry* object : ObjectsOf(track)) starts.push_back(object->ple_StartZeit);
  return starts;
}

TEST_F(RangesTest, TracksAndObjectsComeInListOrder) {
  ProjektInfo* movie = NewMovie(3);
  ASSERT_NE(nullptr, movie);
  std::vector<SampleInfo*> tracks;
  for (SampleInfo* track : TracksOf(movie)) tracks.push_back(track);
  ASSERT_EQ(3u, tracks.size());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Track(movie, i), tracks[i]);
  EXPECT_EQ(Track(movie, 0), FirstTrack(movie));

  // Only the middle track gets objects, so its neighbours show that a walk doesn't run on into
  // another track's list.
  AddObject(tracks[1], 0, 10);
  AddObject(tracks[1], 10, 20);
  AddObject(tracks[1], 20, 30);
  EXPECT_EQ((std::vector<int32_t>{0, 10, 20}), Starts(tracks[1]));
  EXPECT_TRUE(Starts(tracks[0]).empty());
  EXPECT_TRUE(ObjectsOf(tracks[2]).empty());

  // A const movie must be walkable too and then hands out const tracks. Tracks 0 and 2 are empty,
  // so n ends at 2.
  const ProjektInfo* constMovie = movie;
  int32_t n = 0;
  for (const SampleInfo* track : TracksOf(constMovie)) n += static_cast<int32_t>(ObjectsOf(track).empty());
  EXPECT_EQ(2, n);
}

TEST_F(RangesTest, NullOwnersAndNullListsWalkNothing) {
  int32_t seen = 0;
  // The casts give the null a type, which a plain nullptr lacks when the record type has to be
  // worked out from the argument.
  for (SampleInfo* track : TracksOf(static_cast<ProjektInfo*>(nullptr))) seen += track != nullptr;
  for (PlayListEntry* object : ObjectsOf(static_cast<SampleInfo*>(nullptr))) seen += object != nullptr;
  for (PlayListEntry* object : SafeObjectsOf(nullptr)) seen += object != nullptr;
  for (PlayListEntry* object : MovieObjectsOf(nullptr)) seen += object != nullptr;
  for (PlayListEntry* object : NodesOf<PlayListEntry>(nullptr)) seen += object != nullptr;
  EXPECT_EQ(0, seen);
}

TEST_F(RangesTest, TheWalkStopsAtTheOwnersCount) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  AddObject(track, 0, 10);
  AddObject(track, 10, 20);
  AddObject(track, 20, 30);
  // The count bounds the walk as the model's loops by count always did.
  const int32_t held = track->si_PlayListEntries;
  // The count is lowered by hand while three nodes stay linked. A walk that followed the links
  // alone would still give 0, 10, 20.
  track->si_PlayListEntries = 2;
  EXPECT_EQ((std::vector<int32_t>{0, 10}), Starts(track));
  track->si_PlayListEntries = held;
  // Without a count the links alone decide.
  int32_t linked = 0;
  // NodesOf gets the bare list without its owner, so it has no count to stop at and reaches all
  // three nodes.
  for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList)) linked += object != nullptr;
  EXPECT_EQ(3, linked);
}

TEST_F(RangesTest, SafeWalkLetsTheBodyRemoveTheCurrentObject) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  for (int32_t i = 0; i < 6; ++i) AddObject(track, i * 10, i * 10 + 10);
  std::vector<int32_t> visited;
  // The successor has to be known before the body runs, because the body may free the current
  // node. The track's count also falls from 6 to 3 on the way, and that must not end the walk
  // early.
  for (PlayListEntry* object : SafeObjectsOf(track)) {
    visited.push_back(object->ple_StartZeit);
    // The removal frees the object.
    if ((object->ple_StartZeit / 10) % 2 == 0) RemoveObjectFromTrack(track, object);
  }
  EXPECT_EQ((std::vector<int32_t>{0, 10, 20, 30, 40, 50}), visited);
  EXPECT_EQ((std::vector<int32_t>{10, 30, 50}), Starts(track));
  EXPECT_EQ(3, track->si_PlayListEntries);

  // Every object may go, the last one included.
  for (PlayListEntry* object : SafeObjectsOf(track)) RemoveObjectFromTrack(track, object);
  EXPECT_EQ(0, track->si_PlayListEntries);
  EXPECT_TRUE(ObjectsOf(track).empty());
}

TEST_F(RangesTest, MovieObjectsCrossEmptyTracks) {
  ProjektInfo* movie = NewMovie(5);
  // Tracks 0 and 2 stay empty, so the walk has to skip a gap at the front and one in the middle.
  // Starts 5 and 7 come after 10, which shows that the order is by track and not by time.
  AddObject(Track(movie, 1), 0, 10);
  AddObject(Track(movie, 1), 10, 20);
  AddObject(Track(movie, 3), 5, 15);
  AddObject(Track(movie, 4), 7, 9);
  std::vector<int32_t> starts;
  for (PlayListEntry* object : MovieObjectsOf(movie)) starts.push_back(object->ple_StartZeit);
  EXPECT_EQ((std::vector<int32_t>{0, 10, 5, 7}), starts);

  // With tracks but no objects, the walk must pass both tracks and end without giving anything.
  ProjektInfo* empty = NewMovie(2);
  int32_t none = 0;
  for (PlayListEntry* object : MovieObjectsOf(empty)) none += object != nullptr;
  EXPECT_EQ(0, none);
}

TEST_F(RangesTest, NeighboursStopAtTheEnds) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* a = AddObject(track, 0, 10);
  PlayListEntry* b = AddObject(track, 10, 20);
  EXPECT_EQ(b, NextObject(a));
  EXPECT_EQ(a, PrevObject(b));
  // Past either end the answer is null, so a caller can step along until it gets null.
  EXPECT_EQ(nullptr, NextObject(b));
  EXPECT_EQ(nullptr, PrevObject(a));
  EXPECT_EQ(nullptr, NextObject(nullptr));
  EXPECT_EQ(a, ObjectOfNode(&a->ple_MinNode));
  EXPECT_EQ(nullptr, ObjectOfNode(nullptr));
  EXPECT_EQ(track, TrackOfNode(&track->si_MinNode));
}

}  // namespace
