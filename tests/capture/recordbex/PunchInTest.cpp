// Punch-in clears the recorded span on the movie's tracks: objects inside
// it go, an object spanning it is split around it, an object reaching past
// its end starts at its end; with a crossfade the pieces overlap the take by
// half of it and fade over all of it.
#include <gtest/gtest.h>

#include "capture/recordbex/RecordTakes.h"
#include "core/settings/ProgramSettings.h"
#include "model/objects/ArrangementFixture.h"
#include "records/PlayListEntry.h"

namespace {

class PunchInTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    movie_ = NewMovie(3);
    ASSERT_TRUE(movie_);
    movie_->pi_Periods = 44100;
    source_ = NewSource(SF_MOVIE_TRACK, 200000);
    ProgramSettings.TakeCrossfadeMs = 100;
  }

  int32_t Count(SampleInfo* track) {
    int32_t n = 0;
    for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o)) ++n;
    return n;
  }

  ProjektInfo* movie_ = nullptr;
  SampleInfo* source_ = nullptr;
};

// The take covers 20000 … 70000 of the movie (start 20000, take 0 … 50000).
TEST_F(PunchInTest, WithACrossfadeThePiecesOverlapTheTakeByHalfOfIt) {
  movie_->pi_PlaySwitches |= PLAY_TAKE_CROSSFADE;
  SampleInfo* track = Track(movie_, 1);
  PlayListEntry* spanning = AddObject(track, 0, 100000, source_);
  SampleInfo* other = Track(movie_, 2);
  AddObject(other, 30000, 40000, source_);
  PlayListEntry* late = AddObject(other, 60000, 90000, source_, 60000);
  SampleInfo* untouched = Track(movie_, 0);
  AddObject(untouched, 30000, 40000, source_);

  PunchInClearRange(movie_, 1, 2, 20000, 0, 50000);

  ASSERT_EQ(2, Count(track));
  EXPECT_EQ(0, spanning->ple_StartZeit);
  EXPECT_EQ(20000 + 2205, spanning->ple_EndZeit);
  EXPECT_EQ(4410, spanning->ple_EndOffset);
  PlayListEntry* second = NextObject(spanning);
  EXPECT_EQ(70000 - 2205, second->ple_StartZeit);
  EXPECT_EQ(70000 - 2205, second->ple_StartSample);
  EXPECT_EQ(100000, second->ple_EndZeit);
  EXPECT_EQ(4410, second->ple_StartOffset);
  EXPECT_TRUE(second->ple_Flags & PLE_TAKE_FADE);
  // The object inside the take is gone; the one reaching past it starts at
  // its end, less half the crossfade.
  ASSERT_EQ(1, Count(other));
  EXPECT_EQ(late, FirstObject(other));
  EXPECT_EQ(70000 - 2205, late->ple_StartZeit);
  EXPECT_EQ(70000 - 2205, late->ple_StartSample);
  EXPECT_EQ(4410, late->ple_StartOffset);
  // Tracks before the first are left alone.
  EXPECT_EQ(1, Count(untouched));
}

TEST_F(PunchInTest, WithoutACrossfadeTheSpanIsClearedExactly) {
  SampleInfo* track = Track(movie_, 1);
  AddObject(track, 0, 100000, source_);
  AddObject(track, 100000, 110000, source_);
  PunchInClearRange(movie_, 1, 1, 20000, 0, 50000);
  ASSERT_EQ(3, Count(track));
  PlayListEntry* first = FirstObject(track);
  EXPECT_EQ(20000, first->ple_EndZeit);
  PlayListEntry* second = NextObject(first);
  EXPECT_EQ(70000, second->ple_StartZeit);
  EXPECT_EQ(100000, second->ple_EndZeit);
  EXPECT_EQ(0, second->ple_StartOffset);
}

}  // namespace
