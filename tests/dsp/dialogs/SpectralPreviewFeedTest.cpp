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
  BlockRms(6 * 4096);  // the frames in flight
  BlockRms(7 * 4096);
  EXPECT_LT(BlockRms(8 * 4096), flat * 0.01);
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

}  // namespace
