#include "audiofx/kernels/DialogPlayback.h"

#include <gtest/gtest.h>

#include "audio/PlaybackFixture.h"
#include "records/Projekt.h"

namespace audiotest {

TEST_F(PlaybackTest, TheDialogsPlayButtonPlaysTheMovieOnceAndStopsIt) {
  ASSERT_TRUE(ToneMovie(24000));
  movie_->pi_RangeInfo.ri_Left = 2000;
  movie_->pi_RangeInfo.ri_Right = 6000;
  // With the flag the whole movie is played once.
  EXPECT_EQ(TogglePlaybackFromDialog(movie_, 1), 1);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(movie_->pi_PlaySwitches, 0x08u);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 24000);
  // Again: stopped.
  EXPECT_EQ(TogglePlaybackFromDialog(movie_, 1), 0);
  EXPECT_FALSE(PlaybackIsPlaying);
  // Stopped by Space inside the buffer handling: only that state is cleared.
  PlaybackToggleState = 2;
  EXPECT_EQ(TogglePlaybackFromDialog(movie_, 0), 0);
  EXPECT_EQ(PlaybackToggleState, 0);
  EXPECT_FALSE(PlaybackIsPlaying);
  // Without a project nothing starts.
  EXPECT_EQ(TogglePlaybackFromDialog(nullptr, 0), 0);
  EXPECT_FALSE(PlaybackIsPlaying);
  CloseAllPlayUnits();
  Pump();
}

}  // namespace audiotest
