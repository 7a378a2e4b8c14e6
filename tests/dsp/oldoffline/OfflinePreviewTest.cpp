#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineFilterFixture.h"
#include "dsp/oldoffline/OfflineWola.h"

namespace offlinetest {
namespace {

class OfflinePreviewTest : public OfflineFilterTest {
 protected:
  void SetUp() override {
    OfflineFilterTest::SetUp();
    saved_ = OfflineFilterRunState();
    OfflineFilterRun& r = OfflineFilterRunState();
    r.Preview = 1;
    r.RunState = 1;
    r.InputMode = 2;
    r.FrameIndex = 1.0f;
  }
  void TearDown() override {
    // The dialog's stop: the next block frees the stream.
    OfflineFilterRunState().RunState = -1;
    if (sample_) PlayBlock(0, 16);
    OfflineFilterRunState() = saved_;
    OfflineFilterTest::TearDown();
  }
  // One refill of the dialog's playback: the block at `start` of `values`.
  std::vector<float> PlayBlock(int32_t start, int32_t values) {
    OfflineFilterRun& r = OfflineFilterRunState();
    r.PreviewStart = start;
    r.PreviewLength = values;
    EXPECT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, sample_, nullptr, rangeStart_, rangeLength_, 0,
                                       frames_, stride_, 0, 0),
              1);
    const std::vector<float>& b = OfflineFilterCurves().previewBlock;
    return std::vector<float>(b.begin(), b.begin() + values);
  }
  SampleInfo* sample_ = nullptr;
  int32_t frames_ = 0, rangeStart_ = 0, rangeLength_ = 0, stride_ = 1;

 private:
  OfflineFilterRun saved_;
};

std::vector<int16_t> Noise(int32_t values, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> u(-9000, 9000);
  std::vector<int16_t> v(values);
  for (int16_t& x : v) x = static_cast<int16_t>(u(gen));
  return v;
}

// Where `stream` (after its leading silence) runs through the range's
// samples in order, looping: the worst difference, or -1 when it never
// starts.
double WorstAgainstLoop(const std::vector<float>& stream, const std::vector<int16_t>& source, int32_t rangeStart,
                        int32_t rangeLength, int32_t stride, int32_t channel) {
  size_t first = 0;
  while (first < stream.size() && stream[first] == 0.0f) ++first;
  if (first == stream.size()) return -1.0;
  const size_t frameOf0 = first / stride;
  double worst = 0.0;
  for (size_t i = frameOf0 * stride + channel; i < stream.size(); i += stride) {
    const size_t k = i / stride - frameOf0;
    const int32_t at = rangeStart + static_cast<int32_t>(k % rangeLength);
    worst = std::max(worst, static_cast<double>(std::fabs(stream[i] - source[static_cast<size_t>(at) * stride + channel])));
  }
  return worst;
}

TEST_F(OfflinePreviewTest, UnitCurvesPlayTheRangeBackBlockByBlockAndLoop) {
  struct Case {
    int32_t method;
    bool stereo;
  };
  for (const Case c : {Case{3, false}, Case{4, false}, Case{3, true}, Case{2, false}, Case{8, false}, Case{10, true},
                       Case{5, false}, Case{7, true}}) {
    SCOPED_TRACE(c.method);
    SCOPED_TRACE(c.stereo);
    OfflineFilterCurves() = FilterCurveStore{};
    PrepareAt(1024);
    OfflineFilterSettings().Filter_Precision_Realtime = c.method;
    OfflineFilterRunState().RunState = 1;
    stride_ = c.stereo ? 2 : 1;
    frames_ = 30000, rangeStart_ = 5000, rangeLength_ = 9000;
    const std::vector<int16_t> source = Noise(frames_ * stride_, 7);
    sample_ = NewSample(frames_, 16, c.stereo);
    ASSERT_NE(sample_, nullptr);
    Put(sample_, source);
    std::vector<float> stream;
    const int32_t values = 2048 * stride_;
    // Method 2 takes its blocks from the range as they come.
    for (int32_t block = 0; block < 12; ++block) {
      const int32_t start = c.method == 2 ? rangeStart_ + block * 2048 : rangeStart_;
      if (c.method == 2 && start + 2048 > rangeStart_ + rangeLength_) break;
      const std::vector<float> b = PlayBlock(start, values);
      stream.insert(stream.end(), b.begin(), b.end());
    }
    if (c.method == 2) {
      // Each block is the block's samples, after the first half frame.
      for (int32_t t = 1024; t < static_cast<int32_t>(stream.size()); ++t)
        ASSERT_NEAR(stream[t], source[rangeStart_ + t], 1.5) << t;
      continue;
    }
    // The range in a loop (12 blocks of 2048 frames pass its end twice).
    for (int32_t ch = 0; ch < stride_; ++ch) {
      const double worst = WorstAgainstLoop(stream, source, rangeStart_, rangeLength_, stride_, ch);
      EXPECT_GE(worst, 0.0);
      EXPECT_LT(worst, 1.5) << ch;
    }
    // From the first value on: the first block waited for the engine's
    // latency instead of playing it as silence.
    for (int32_t i = 0; i < 4 * stride_; ++i) EXPECT_NEAR(stream[i], source[rangeStart_ * stride_ + i], 1.5) << i;
  }
}

// The frames run half the output ring ahead of what is played: the first
// block made the block and the read-ahead, and later blocks keep about
// that much in the ring, never less than a block.
TEST_F(OfflinePreviewTest, TheFramesRunHalfTheRingAheadOfThePlayback) {
  struct Case {
    int32_t method;
    int32_t N;
    bool stereo;
  };
  for (const Case c : {Case{3, 1024, false}, Case{7, 2048, true}, Case{5, 32768, true}, Case{10, 32768, true}}) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " N " << c.N << " stereo " << c.stereo);
    OfflineFilterCurves() = FilterCurveStore{};
    PrepareAt(c.N);
    OfflineFilterSettings().Filter_Precision_Realtime = c.method;
    OfflineFilterRunState().RunState = 1;
    stride_ = c.stereo ? 2 : 1;
    frames_ = 120000, rangeStart_ = 0, rangeLength_ = frames_;
    const std::vector<int16_t> source = Noise(frames_ * stride_, 3);
    sample_ = NewSample(frames_, 16, c.stereo);
    ASSERT_NE(sample_, nullptr);
    Put(sample_, source);
    const int32_t values = 8192 * stride_;
    const OfflineWolaState& w = OfflineWolaSignalState();
    std::vector<float> stream;
    int64_t readBefore = 0;
    for (int32_t block = 0; block < 12; ++block) {
      const std::vector<float> b = PlayBlock(rangeStart_, values);
      stream.insert(stream.end(), b.begin(), b.end());
      // What the frames have made beyond what was played, in values.
      const int64_t frameValues = static_cast<int64_t>(w.H) * stride_;
      const int64_t ahead = (w.readTime - w.h - w.hs) * stride_ - static_cast<int64_t>(stream.size());
      const int64_t readAhead = PreviewReadAhead(kFilterPreviewValues, values, frameValues);
      EXPECT_EQ(readAhead, kFilterPreviewValues / 2);
      EXPECT_GE(ahead, readAhead) << block;
      EXPECT_LE(ahead, readAhead + 4 * frameValues) << block;
      if (block > 0) {
        EXPECT_LE(w.readTime - readBefore, values / stride_ + 4 * w.H) << block;
      }
      readBefore = w.readTime;
    }
    for (int32_t ch = 0; ch < stride_; ++ch) {
      EXPECT_NEAR(stream[ch], source[ch], 1.5);
      const double worst = WorstAgainstLoop(stream, source, rangeStart_, rangeLength_, stride_, ch);
      EXPECT_GE(worst, 0.0);
      EXPECT_LT(worst, 1.5) << ch;
    }
    OfflineFilterRunState().RunState = -1;
    PlayBlock(0, 16);
    OfflineFilterRunState().RunState = 1;
  }
}

TEST_F(OfflinePreviewTest, AMonoMixPlaysTheMeanOfBothChannels) {
  PrepareAt(1024);
  OfflineFilterSettings().Filter_Precision_Realtime = 3;
  OfflineFilterRunState().InputMode = 1;
  stride_ = 2;
  frames_ = 20000, rangeStart_ = 1000, rangeLength_ = 15000;
  const std::vector<int16_t> source = Noise(2 * frames_, 9);
  sample_ = NewSample(frames_, 16, true);
  ASSERT_NE(sample_, nullptr);
  Put(sample_, source);
  std::vector<float> stream;
  for (int32_t block = 0; block < 4; ++block) {
    const std::vector<float> b = PlayBlock(rangeStart_, 2048);
    stream.insert(stream.end(), b.begin(), b.end());
  }
  // One value a frame.
  std::vector<int16_t> mean(frames_);
  for (int32_t t = 0; t < frames_; ++t) mean[t] = static_cast<int16_t>((source[2 * t] + source[2 * t + 1]) / 2);
  const double worst = WorstAgainstLoop(stream, mean, rangeStart_, rangeLength_, 1, 0);
  EXPECT_GE(worst, 0.0);
  EXPECT_LT(worst, 2.0);
}

// The vocoder's preview at its defaults (method 7, N = 2048): a 3 kHz
// modulator on a noise carrier plays as the noise shaped to 3 kHz.
TEST_F(OfflinePreviewTest, TheVocodersPreviewPlaysTheCarrierShapedByTheModulator) {
  // The carrier settings are the module's: given back however the test ends.
  struct KeepCarrier {
    VocoderCarrierSettings saved = OfflineVocoderCarrier();
    ~KeepCarrier() { OfflineVocoderCarrier() = saved; }
  } keep;
  PrepareAt(2048);
  OfflineFilterSettings().Filter_Precision_Realtime = 7;
  OfflineFilterRunState().ProcessType = OFFLINE_PROCESS_VOCODER;
  frames_ = 48000, rangeStart_ = 0, rangeLength_ = 48000;
  std::vector<int16_t> sine(frames_);
  for (int32_t t = 0; t < frames_; ++t)
    sine[t] = static_cast<int16_t>(std::lrint(300.0 * std::sin(2 * M_PI * 3000.0 * t / 48000.0)));
  sample_ = NewSample(frames_, 16);
  SampleInfo* carrier = NewSample(20000, 16);
  ASSERT_NE(sample_, nullptr);
  ASSERT_NE(carrier, nullptr);
  Put(sample_, sine);
  Put(carrier, Noise(20000, 4));
  OfflineVocoderCarrier() = VocoderCarrierSettings{};
  OfflineVocoderCarrier().carrier = carrier;
  std::vector<double> stream;
  for (int32_t block = 0; block < 16; ++block) {
    const std::vector<float> b = PlayBlock(rangeStart_, 2048);
    stream.insert(stream.end(), b.begin(), b.end());
  }
  // The dialog's stop, while the carrier is still there.
  OfflineFilterRunState().RunState = -1;
  PlayBlock(rangeStart_, 16);
  // The last 16384 values, well after the first frames came.
  auto level = [&](double f) {
    std::complex<double> sum = 0.0;
    const size_t from = stream.size() - 16384;
    for (size_t t = from; t < stream.size(); ++t) sum += stream[t] * std::polar(1.0, -2 * M_PI * f * t / 48000.0);
    return 2.0 * std::abs(sum) / 16384;
  };
  const double at = level(3000.0);
  EXPECT_GT(at, 0.0);
  for (double f : {500.0, 1500.0, 6000.0, 12000.0}) EXPECT_GT(at, 4.0 * level(f)) << f;
}

TEST_F(OfflinePreviewTest, ALoopedBlockStartsTheMorphAgain) {
  PrepareAt(512);
  OfflineFilterSettings().Filter_Precision_Realtime = 2;
  OfflineFilterSettings().Mode = 2;
  frames_ = 20000, rangeStart_ = 0, rangeLength_ = 20000;
  sample_ = NewSample(frames_, 16);
  ASSERT_NE(sample_, nullptr);
  Put(sample_, Noise(frames_, 8));
  PlayBlock(4096, 2048);
  PlayBlock(6144, 2048);
  EXPECT_GT(OfflineFilterRunState().FrameIndex, 10.0f);
  PlayBlock(0, 2048);
  // Back to 1, then advanced by the block's frames (8 of N / 2).
  EXPECT_EQ(OfflineFilterRunState().FrameIndex, 1.0f + 8.0f);
}

}  // namespace
}  // namespace offlinetest
