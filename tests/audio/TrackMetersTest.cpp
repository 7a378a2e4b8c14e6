// Meters of a playing movie: the master always, a track only while the
// mixer window shows it; a track's meter reads the same peaks as the master
// does when that track plays alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/PeakMeters.h"
#include "audio/output/TrackMixing.h"
#include "audio/playback/PlayUnit.h"

namespace audiotest {
namespace {

constexpr int32_t kBlock = 4800;
SampleInfo* shownTrack = nullptr;

class TrackMetersTest : public ThreeObjectMovieTest {
 protected:
  // One block at 6000, where all three objects sound; the meter events it
  // queued.
  std::vector<MeterEvent> RenderBlock() {
    ResetPlaybackEvents();
    PlayUnit unit;
    EXPECT_TRUE(PrepareUnitWithoutDevice(&unit, movie_, 0, kMovieFrames, kBlock, 0));
    unit.pu_RenderPosition = 6000;
    EXPECT_EQ(1, RenderArrangementBlock(&unit, true, 0));
    PlaybackEventQueues& queues = PlaybackEvents();
    std::lock_guard hold(queues.lock);
    return {queues.meters.begin(), queues.meters.end()};
  }

  static std::vector<MeterEvent> Of(const std::vector<MeterEvent>& events, int32_t track) {
    std::vector<MeterEvent> out;
    for (const MeterEvent& e : events)
      if (e.me_TrackIndex == track) out.push_back(e);
    return out;
  }
};

TEST_F(TrackMetersTest, TracksAreMeteredWhileTheMixerShowsThemAndReadLikeTheMasterAlone) {
  BuildMovie();
  movie_->pi_MixMaster->mm_VolumeLeft = movie_->pi_MixMaster->mm_VolumeRight = 1.0f;
  // Without the mixer window only the master is metered.
  std::vector<MeterEvent> events = RenderBlock();
  EXPECT_EQ(16u, Of(events, -1).size());
  EXPECT_EQ(events.size(), Of(events, -1).size());

  // The mixer window shows the second track.
  shownTrack = Track(1);
  AudioServices services;
  services.isMixerShowingTrack = [](ProjektInfo*, SampleInfo* track) { return track == shownTrack; };
  SetAudioServices(services);
  events = RenderBlock();
  const std::vector<MeterEvent> track = Of(events, 1);
  ASSERT_EQ(16u, track.size());
  EXPECT_TRUE(Of(events, 0).empty());
  EXPECT_TRUE(Of(events, 2).empty());
  const MeterEvent last = track.back();
  EXPECT_GT(last.me_Left, 1000);
  EXPECT_EQ(last.me_Left, Track(1)->si_OutputPeakLevel);
  EXPECT_EQ(last.me_Right, Track(1)->si_OutputPeakLevelRight);
  // Stamped in play time, one sixteenth of the block apart.
  EXPECT_EQ(kBlock / 16, track[1].me_Time - track[0].me_Time);

  // The same track alone through a master at unity: the master reads it the same.
  Track(0)->si_TrackFlags |= TRACKFLAG_MUTED;
  Track(2)->si_TrackFlags |= TRACKFLAG_MUTED;
  const std::vector<MeterEvent> master = Of(RenderBlock(), -1);
  ASSERT_EQ(16u, master.size());
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(track[i].me_Left, master[i].me_Left) << i;
    EXPECT_EQ(track[i].me_Right, master[i].me_Right) << i;
  }
}

}  // namespace
}  // namespace audiotest
