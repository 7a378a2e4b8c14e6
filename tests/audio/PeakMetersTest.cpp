// Peak kernels and the position and meter queues of the playback clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/output/PeakMeters.h"
#include "audio/playback/PlayUnit.h"
#include "records/Projekt.h"
#include "audio/AudioTestSupport.h"

namespace {

// Feeds small hand-built sample blocks to the peak kernels and the queueing functions, then
// compares the returned peaks and the entries read through PlaybackEvents() with values worked out
// by hand. The queues are shared state outside the fixture, so they are emptied both before and
// after a test; entries left over would upset the exact counts checked here. The unit holds only a
// raw pointer to the project, which the fixture owns and declares first so that it outlives the
// unit.
class PeakMetersTest : public AudioEngineState {
 protected:
  void SetUp() override {
    AudioEngineState::SetUp();
    ResetPlaybackEvents();
    projekt_ = std::make_unique<ProjektInfo>();
    projekt_->pi_Type = PROJEKT_MEDIA;  // media projects meter every track
    unit_.pu_Project = projekt_.get();
  }
  void TearDown() override {
    ResetPlaybackEvents();
    AudioEngineState::TearDown();
  }
  std::unique_ptr<ProjektInfo> projekt_;
  PlayUnit unit_;
};

TEST_F(PeakMetersTest, PeaksOfSixteenBitAndFloat) {
  // The magnitude of -32768 does not fit in 16 bits, so a peak of 32767 is expected. The result is
  // the larger of the two channels.
  const int16_t full[4] = {-32768, 5, 100, -200};
  int32_t left = 0, right = 0;
  EXPECT_EQ(32767, PeakOfStereo16(full, 2, &left, &right));
  EXPECT_EQ(200, right);
  left = 40, right = 300;  // seeds count
  PeakOfStereo16(full + 2, 1, &left, &right);
  EXPECT_EQ(100, left);
  EXPECT_EQ(300, right);

  // Float peaks are scaled by 32768 and not capped at full scale: 1.5 gives 49152 and -0.25 gives
  // 8192.
  const float loud[4] = {1.5f, -0.25f, -0.5f, 1e-40f};
  left = right = 0;
  EXPECT_EQ(49152, PeakOfStereoFloat(loud, 2, &left, &right));
  EXPECT_EQ(8192, right);
  left = right = 7;
  PeakOfStereoFloat(loud, 1, &left, &right);  // one frame: the seeds stay
  EXPECT_EQ(7, left);

  const int16_t run[3] = {-5, 300, -32768};
  EXPECT_EQ(300, PeakOfInt16(run, 2));
  EXPECT_EQ(32767, PeakOfInt16(run, 3));
  // The last argument is the peak so far: 1000 outlasts the 300 in the run, while 10 gives way to
  // it.
  EXPECT_EQ(1000, RunningPeakOfInt16(run, 2, 1000));
  EXPECT_EQ(300, RunningPeakOfInt16(run, 2, 10));
}

TEST_F(PeakMetersTest, MetersQueueRunningPeaksOfSixteenParts) {
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  std::vector<int16_t> block(2 * 160);
  for (int i = 0; i < 160; ++i) {
    block[2 * i] = static_cast<int16_t>(i == 50 ? 20000 : 100);
    block[2 * i + 1] = static_cast<int16_t>(-i);
  }
  // Meter times count on from this value. 160 frames in 16 parts make 10 frames each, so part k is
  // stamped 1000 + 10 * (k + 1), the end of its part: 1010 for the first, 1160 for the last.
  unit_.pu_RenderedSamples = 1000;
  int32_t slotLeft = 0, slotRight = 0;
  MeasureAndQueuePeaks(&unit_, block.data(), 0, 160, &slotLeft, &slotRight, 3, 0, nullptr);
  EXPECT_EQ(20000, slotLeft);
  EXPECT_EQ(159, slotRight);
  PlaybackEventQueues& queues = PlaybackEvents();
  ASSERT_EQ(16u, queues.meters.size());
  EXPECT_EQ(100, queues.meters[0].me_Left);
  EXPECT_EQ(1010, queues.meters[0].me_Time);
  EXPECT_EQ(20000, queues.meters[5].me_Left);  // frame 50 lies in part 5
  EXPECT_EQ(20000, queues.meters[15].me_Left);
  EXPECT_EQ(1160, queues.meters[15].me_Time);
  EXPECT_EQ(3, queues.meters[15].me_TrackIndex);
}

TEST_F(PeakMetersTest, ShortBlocksAndStoppedRateQueueNothing) {
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  const std::vector<int16_t> block(400, 1234);
  int32_t left = 0, right = 0;
  // Four frames cannot fill sixteen parts, so the block is not even measured and the left peak
  // stays 0.
  MeasureAndQueuePeaks(&unit_, block.data(), 0, 4, &left, &right, -1, 0, nullptr);
  QueuePlayPositions(&unit_, 0, 4);
  EXPECT_EQ(0, left);
  EXPECT_TRUE(PlaybackEvents().meters.empty());
  EXPECT_TRUE(PlaybackEvents().positions.empty());
  // A rate of zero stops only the queueing: the peak is still measured into the caller's slots.
  PlaybackRate = 0.0;
  MeasureAndQueuePeaks(&unit_, block.data(), 0, 200, &left, &right, -1, 0, nullptr);
  EXPECT_EQ(1234, left);
  EXPECT_TRUE(PlaybackEvents().meters.empty());
}

TEST_F(PeakMetersTest, QueuesStayBounded) {
  for (int32_t i = 0; i < kPositionQueueLimit + 1; ++i) QueuePlayPosition(i);
  PlaybackEventQueues& queues = PlaybackEvents();
  ASSERT_EQ(size_t(kPositionQueueLimit), queues.positions.size());
  EXPECT_EQ(1, queues.positions.front().pe_Position);  // the oldest went
  for (int32_t i = 0; i < kMeterQueueLimit + 10; ++i) QueuePeakValues(&unit_, i, 1, 1, 0);
  // Unlike the positions, the meters settle at one entry above their limit.
  EXPECT_EQ(size_t(kMeterQueueLimit + 1), queues.meters.size());
  PlayUnit second;
  second.pu_IsFirstUnit = false;
  second.pu_Project = projekt_.get();
  // Resetting empties the queues in place, so the reference taken above stays usable.
  ResetPlaybackEvents();
  QueuePeakValues(&second, 0, 1, 1, 0);
  QueuePlayPositions(&second, 0, 1000);
  EXPECT_TRUE(queues.meters.empty());
  EXPECT_TRUE(queues.positions.empty());
}

TEST_F(PeakMetersTest, PositionsOfAMovieBlockIn160Steps) {
  projekt_->pi_Type = PROJEKT_MOVIE;
  QueuePlayPositions(&unit_, 5000, 1600);
  PlaybackEventQueues& queues = PlaybackEvents();
  ASSERT_EQ(160u, queues.positions.size());
  // Each step is 1600 / 160 = 10 frames. Positions count from the block's start at 5000, times
  // from 0, and both mark the end of the step.
  EXPECT_EQ(5010, queues.positions[0].pe_Position);
  EXPECT_EQ(10, queues.positions[0].pe_Time);
  EXPECT_EQ(6600, queues.positions[159].pe_Position);
  EXPECT_EQ(1600, queues.queuedSamples);
  projekt_->pi_Type = PROJEKT_MEDIA;  // a media project without a watcher queues none
  ResetPlaybackEvents();
  QueuePlayPositions(&unit_, 0, 1600);
  EXPECT_TRUE(queues.positions.empty());
}

}  // namespace
