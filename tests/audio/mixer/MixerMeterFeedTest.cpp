// Meter levels handed to a movie's tracks and master: stereo tracks take
// both channels, mono ones one of them on both meters.
#include <gtest/gtest.h>

#include "audio/MovieFixture.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/output/MixerStrips.h"
#include "records/Sample.h"

namespace {

// Feeds one pair of levels to three kinds of track and another to the master, then reads back what
// each meter model holds. Stereo keeps 1000 and 5000 apart; a mono track shows the left level on
// both meters, or the right one if SF_PAIR_RIGHT is set. Track number -1 addresses the master.
class MixerMeterFeedTest : public audiotest::MovieTest {};

TEST_F(MixerMeterFeedTest, StereoAndMonoTracksAndTheMasterTakeTheirLevels) {
  ASSERT_NE(NewMovie(3, 48000), nullptr);
  Track(0)->si_Channels = 2;
  Track(1)->si_Channels = 1;
  Track(1)->si_Kind &= ~SF_PAIR_RIGHT;
  Track(2)->si_Channels = 1;
  Track(2)->si_Kind |= SF_PAIR_RIGHT;
  struct Case {
    int32_t track;
    int32_t left, right;
  } cases[] = {{0, 1000, 5000}, {1, 1000, 1000}, {2, 5000, 5000}};
  for (const Case& c : cases) {
    SetMeterLevelsNow(movie_, c.track, 1000, 5000);
    // No case expects -1, so a read that writes nothing fails.
    int32_t left = -1, right = -1;
    ReadMeterModel(GetTrackMeter(movie_, Track(c.track), 0), &left, nullptr, nullptr);
    ReadMeterModel(GetTrackMeter(movie_, Track(c.track), 1), &right, nullptr, nullptr);
    EXPECT_EQ(left, c.left) << c.track;
    EXPECT_EQ(right, c.right) << c.track;
  }
  EXPECT_EQ(GetTrackMeter(movie_, Track(0), 2), nullptr);
  EXPECT_TRUE(GetTrackMeter(movie_, Track(0), 0)->flags & METER_ALT_TOP);
  SetMeterLevels(movie_, -1, 700, 800, 0);
  int32_t ml = 0, mr = 0;
  ReadMeterModel(GetMasterMeter(movie_, 0, 0), &ml, nullptr, nullptr);
  ReadMeterModel(GetMasterMeter(movie_, 1, 0), &mr, nullptr, nullptr);
  EXPECT_EQ(ml, 700);
  EXPECT_EQ(mr, 800);
  EXPECT_EQ(GetMasterMeter(movie_, 0, 1), nullptr);
  EXPECT_EQ(GetMasterMeter(nullptr, 0, 0), nullptr);
  // Unknown tracks and numbers below the master change nothing.
  SetMeterLevelsNow(movie_, 7, 1, 1);
  // 9999 lies above the master's 700, so it would show if -2 were taken for the master.
  SetMeterLevelsNow(movie_, -2, 9999, 9999);
  ReadMeterModel(GetMasterMeter(movie_, 0, 0), &ml, nullptr, nullptr);
  EXPECT_EQ(ml, 700);
  // The models are looked up by track record, so they are dropped while the records still exist.
  for (int i = 0; i < 3; ++i) ForgetMeterModels(Track(i));
  ForgetMeterModels(GetMixMaster(movie_));
}

}  // namespace
