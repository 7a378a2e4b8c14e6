// The preview's feed: the filler reads what the dialog last published, on
// a thread of its own, while the dialog edits and changes the FFT size.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "../oldoffline/OfflineFilterFixture.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineWola.h"
#include "dsp/oldoffline/SpectralPreviewFeed.h"
#include "support/Deadline.h"

namespace {

class SpectralPreviewFeedTest : public offlinetest::OfflineFilterTest {
 protected:
  void SetUp() override {
    offlinetest::OfflineFilterTest::SetUp();
    savedRun_ = OfflineFilterRunState();
    OfflineFilterRunState().InputMode = 2;
    OfflineFilterRunState().ProcessType = OFFLINE_PROCESS_CURVES;
    OfflineFilterSettings().Filter_Precision_Realtime = 3;
    OfflineFilterSettings().Mode = 1;
    OfflineFilterSettings().Edit_Mode = 2;
    OfflineFilterCurves().FirstUse = 1;
    PrepareAt(1024);
    OfflineFilterCurves().FirstUse = 0;
    sample_ = NewSample(kFrames, 16);
    ASSERT_NE(sample_, nullptr);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> u(-8000, 8000);
    std::vector<int16_t> input(kFrames);
    for (int16_t& v : input) v = static_cast<int16_t>(u(random));
    Put(sample_, input);
    feed_.Restart();
  }
  void TearDown() override {
    OfflineFilterRunState() = savedRun_;
    offlinetest::OfflineFilterTest::TearDown();
  }
  double BlockRms(int32_t position) {
    std::vector<int16_t> out(4096);
    EXPECT_TRUE(feed_.FillBlock(sample_, nullptr, 0, kFrames, 1, position, 4096, out.data()));
    double sum = 0;
    for (int16_t v : out) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / out.size());
  }
  static constexpr int32_t kFrames = 48000;
  SampleInfo* sample_ = nullptr;
  SpectralPreviewFeed feed_;
  OfflineFilterRun savedRun_;
};

TEST_F(SpectralPreviewFeedTest, TheFillerHearsWhatWasPublishedAndNotTheEditsSince) {
  std::vector<int16_t> out(4096);
  EXPECT_FALSE(feed_.FillBlock(sample_, nullptr, 0, kFrames, 1, 0, 4096, out.data()));  // nothing published
  feed_.Publish();
  for (int32_t i = 0; i < 4; ++i) BlockRms(i * 4096);
  const double flat = BlockRms(4 * 4096);
  EXPECT_GT(flat, 3000.0);
  // Silenced in the dialog, unpublished: the filler still plays the flat curve.
  for (FilterCurveSet& s : OfflineFilterCurves().sets) std::fill(s.Gain.begin(), s.Gain.end(), 0.0f);
  EXPECT_NEAR(BlockRms(5 * 4096), flat, flat * 0.2);
  feed_.Publish();
  // The frames already made, half the output ring ahead, play out first;
  // the frames in flight follow.
  const int32_t ahead = kFilterPreviewValues / 2 / 4096;
  for (int32_t i = 0; i < ahead; ++i) EXPECT_NEAR(BlockRms((6 + i) * 4096), flat, flat * 0.2) << i;
  BlockRms((6 + ahead) * 4096);
  BlockRms((7 + ahead) * 4096);
  // Silent but for the Nyquist bin, which the curves leave as it is (about
  // 2 % of the noise's level here).
  double silenced = 0.0;
  for (int32_t i = 8; i < 12; ++i) silenced += BlockRms((i + ahead) * 4096) / 4;
  EXPECT_LT(silenced, flat * 0.04);
}

// The playback fills its buffers before the device starts: the first one is
// the filtered sound from the play position, not the engine's latency as
// silence, also for the long windows.
TEST_F(SpectralPreviewFeedTest, TheFirstBlockIsTheSoundAtThePlayPosition) {
  const std::vector<int16_t> input = Get<int16_t>(sample_);
  for (const int32_t method : {3, 7, 5}) {
    SCOPED_TRACE(method);
    OfflineFilterSettings().Filter_Precision_Realtime = method;
    feed_.Publish();
    feed_.Restart();
    std::vector<int16_t> out(4096);
    const int32_t position = 12345;
    ASSERT_TRUE(feed_.FillBlock(sample_, nullptr, 0, kFrames, 1, position, 4096, out.data()));
    for (int32_t i = 0; i < 4096; ++i) ASSERT_NEAR(out[i], input[position + i], 2) << i;
  }
}

// Run under the thread checks too: the dialog changes the FFT size while
// another thread fills blocks from the published curves.
TEST_F(SpectralPreviewFeedTest, TheFftSizeChangesWhileAnotherThreadFillsBlocks) {
  feed_.Publish();
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<int32_t> failures{0};
  std::thread filler([&] {
    std::vector<int16_t> out(4096);
    int32_t position = 0;
    while (!stop.load()) {
      if (!feed_.FillBlock(sample_, nullptr, 0, kFrames, 1, position, 4096, out.data())) failures.fetch_add(1);
      position = (position + 4096) % kFrames;
      blocks.fetch_add(1);
    }
  });
  const int32_t sizes[] = {4096, 1024, 2048, 8192, 512};
  for (int32_t round = 0; round < 10; ++round) {
    const int32_t before = blocks.load();
    OfflineFilterSettings().Resolution = sizes[round % 5];
    PrepareFilterCurves();
    for (FilterCurveSet& s : OfflineFilterCurves().sets) s.Gain[3] = 0.5f;
    feed_.Publish();
    EXPECT_TRUE(jxtest::WaitFor("a block after the new size", [&] { return blocks.load() > before + 1; }));
  }
  stop = true;
  filler.join();
  EXPECT_EQ(failures.load(), 0);
}

// The dialog releases the engine's rings (Cancel, closing) while another
// thread may be filling a block with them: that block keeps them, and each
// block after a release starts the stream again with the sound.
TEST_F(SpectralPreviewFeedTest, ReleasingTheRingsWhileAnotherThreadFillsBlocksKeepsTheSound) {
  OfflineFilterSettings().Resolution = 8192;
  PrepareFilterCurves();
  feed_.Publish();
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::atomic<int32_t> failures{0};
  std::atomic<int32_t> quiet{0};
  std::thread filler([&] {
    std::vector<int16_t> out(4096);
    int32_t position = 0;
    while (!stop.load()) {
      if (!feed_.FillBlock(sample_, nullptr, 0, kFrames, 1, position, 4096, out.data())) failures.fetch_add(1);
      double sum = 0;
      for (int16_t v : out) sum += static_cast<double>(v) * v;
      if (std::sqrt(sum / out.size()) < 3000.0) quiet.fetch_add(1);
      position = (position + 4096) % kFrames;
      blocks.fetch_add(1);
    }
  });
  int32_t freedAtOnce = 0;
  for (int32_t round = 0; round < 40; ++round) {
    const int32_t before = blocks.load();
    if (ReleaseOfflineWolaBuffers()) ++freedAtOnce;
    EXPECT_TRUE(jxtest::WaitFor("a block after the release", [&] { return blocks.load() > before + 1; }));
  }
  stop = true;
  filler.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(quiet.load(), 0);
  EXPECT_TRUE(ReleaseOfflineWolaBuffers());
  const OfflineWolaState& w = OfflineWolaSignalState();
  EXPECT_EQ(w.in[0].capacity() + w.out[0].capacity() + w.fft[0].capacity() + w.norm.capacity(), 0u);
  RecordProperty("freed at once", freedAtOnce);
}

}  // namespace
