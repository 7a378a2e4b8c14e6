// The export's sound resampler fed as the engine feeds it, one video frame of
// source sound per block: its step and frame sizes for the rate pairs of the
// program's exports, the exact frame boundaries over a long export, the
// interpolated signal itself and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "export/vidx_export/ExportResampler.h"

namespace {

std::vector<int16_t> Sine(size_t frames, int channels, double rate, double hz, double phase = 0) {
  std::vector<int16_t> s(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[i * channels + c] = static_cast<int16_t>(std::lround(20000 * std::sin(2 * M_PI * hz * i / rate + phase + c)));
  return s;
}

// Feeds the source frame by frame, as the engine renders it, and collects
// every frame the resampler hands out.
struct Feed {
  std::vector<LONG> frameSizes;
  std::vector<int16_t> output;
};

Feed Drive(CExportResampler& r, const std::vector<int16_t>& source, int channels, double sourceRate,
           double frameRate, int frames) {
  Feed feed;
  double consumed = 0;
  size_t at = 0;
  for (int f = 0; f < frames; ++f) {
    while (!r.GetFrame()) {
      consumed += sourceRate / frameRate;
      const size_t until = static_cast<size_t>(std::llround(consumed));
      const LONG count = static_cast<LONG>(until - at);
      EXPECT_GE(r.Process(source.data() + at * channels, count * 2 * channels), 0);
      at = until;
    }
    const LONG size = r.GetFrameSize();
    feed.frameSizes.push_back(size);
    feed.output.insert(feed.output.end(), r.GetFrame(), r.GetFrame() + size * channels);
    r.ReleaseFrame();
  }
  return feed;
}

TEST(ExportResampler, StepAndFrameSizesOfTheRatePairs) {
  const struct {
    LONG from, to;
    double fps;
    LONG step;
  } cases[] = {
      {48000, 44100, 25, 71331},           {44100, 48000, 25, 60211},
      {48000, 44100, 30000.0 / 1001, 71331}, {44100, 48000, 29.97, 60211},
      {32000, 48000, 25, 43690},           {48000, 32000, 25, 98304},
      {44100, 32000, 30000.0 / 1001, 90316}, {22050, 48000, 24, 30105},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.fps);
    CExportResampler r;
    ASSERT_EQ(r.Init(c.from, c.to, c.fps, 16, 2, 5), S_OK);
    EXPECT_EQ(r.GetStep(), c.step);
    EXPECT_DOUBLE_EQ(r.GetRatio(), static_cast<double>(c.to) / c.from);
    const double perFrame = c.to / c.fps;
    const int frames = 300;
    const std::vector<int16_t> source = Sine(static_cast<size_t>(c.from / c.fps * (frames + 2)), 2, c.from, 440);
    const Feed feed = Drive(r, source, 2, c.from, c.fps, frames);
    // The first k frames hold round(k x samples per frame) samples.
    LONG total = 0;
    for (int k = 0; k < frames; ++k) {
      total += feed.frameSizes[k];
      ASSERT_EQ(total, std::lround((k + 1) * perFrame)) << "frame " << k;
    }
    EXPECT_EQ(r.GetDeliveredSamples(), total);
    if (perFrame == std::floor(perFrame)) {
      for (LONG size : feed.frameSizes) EXPECT_EQ(size, static_cast<LONG>(perFrame));
    }
  }
}

TEST(ExportResampler, TheOutputFollowsTheSignalAcrossBlocks) {
  const struct {
    LONG from, to;
  } cases[] = {{48000, 44100}, {44100, 48000}, {32000, 48000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    CExportResampler r;
    ASSERT_EQ(r.Init(c.from, c.to, 25, 16, 2, 5), S_OK);
    const std::vector<int16_t> source = Sine(c.from * 3, 2, c.from, 997);
    const Feed feed = Drive(r, source, 2, c.from, 25, 50);
    ASSERT_EQ(feed.output.size(), static_cast<size_t>(c.to) * 2 * 2);
    EXPECT_EQ(feed.output[0], source[0]);  // the phase starts on the first sample
    EXPECT_EQ(feed.output[1], source[1]);
    // Output k lies at source position k x step / 65536.
    int worst = 0;
    for (size_t k = 0; k < feed.output.size() / 2; ++k) {
      const double position = static_cast<double>(k) * r.GetStep() / 65536.0;
      for (int ch = 0; ch < 2; ++ch) {
        const double expected = 20000 * std::sin(2 * M_PI * 997 * position / c.from + ch);
        worst = std::max(worst, static_cast<int>(std::fabs(feed.output[k * 2 + ch] - expected)));
      }
    }
    // Linear interpolation of a 1 kHz tone: within 0.5 % of the amplitude.
    EXPECT_LE(worst, 100);
  }
}

TEST(ExportResampler, SixChannelsAreInterpolatedPairByPair) {
  CExportResampler r;
  ASSERT_EQ(r.Init(48000, 44100, 25, 16, 6, 5), S_OK);
  std::vector<int16_t> source(1920 * 6 * 3);
  for (size_t i = 0; i < source.size() / 6; ++i)
    for (int c = 0; c < 6; ++c) source[i * 6 + c] = static_cast<int16_t>(c * 1000 - 2500 + (i % 2) * 0);
  const Feed feed = Drive(r, source, 6, 48000, 25, 2);
  ASSERT_EQ(feed.frameSizes, (std::vector<LONG>{1764, 1764}));
  for (size_t k = 0; k < feed.output.size() / 6; ++k)
    for (int c = 0; c < 6; ++c) ASSERT_EQ(feed.output[k * 6 + c], c * 1000 - 2500) << k << " " << c;
}

TEST(ExportResampler, BadFormatsAndCallsAreRefused) {
  CExportResampler r;
  EXPECT_EQ(r.Init(48000, 44100, 25, 16, 1, 5), E_FAIL);
  EXPECT_EQ(r.Init(48000, 44100, 25, 24, 2, 5), E_FAIL);
  EXPECT_EQ(r.Init(0, 44100, 25, 16, 2, 5), E_FAIL);
  EXPECT_EQ(r.Init(48000, 0, 25, 16, 2, 5), E_FAIL);
  EXPECT_EQ(r.Init(48000, 44100, 0, 16, 2, 5), E_FAIL);
  const std::vector<int16_t> block(1920 * 2 * 8, 7);
  EXPECT_EQ(r.Process(block.data(), 1920 * 4), E_FAIL);  // not initialised
  ASSERT_EQ(r.Init(48000, 44100, 25, 16, 2, 5), S_OK);
  EXPECT_EQ(r.Process(nullptr, 1920 * 4), E_FAIL);
  EXPECT_EQ(r.Process(block.data(), 0), E_FAIL);
  EXPECT_EQ(r.Process(block.data(), static_cast<LONG>(block.size() * 2)), E_FAIL);  // more than the buffer holds
  EXPECT_EQ(r.GetFrame(), nullptr);
  EXPECT_EQ(r.GetFrameSize(), 0);
  EXPECT_EQ(r.Process(block.data(), 1920 * 4), 0);
  ASSERT_NE(r.GetFrame(), nullptr);
  EXPECT_EQ(r.Process(block.data(), 1920 * 4), E_FAIL);  // the complete frame is still held
  r.ReleaseFrame();
  EXPECT_EQ(r.Process(block.data(), 1918 * 4), 1);  // a few samples short: more is needed
  EXPECT_EQ(r.Process(block.data(), 2 * 4), 0);
  EXPECT_EQ(r.GetFrameSize(), 1764);
  r.ReleaseFrame();
  // A block far from one frame's worth is taken as the whole frame.
  EXPECT_EQ(r.Process(block.data(), 960 * 4), 0);
  EXPECT_EQ(r.GetFrameSize(), 1764);
  r.Clear();
  EXPECT_EQ(r.Process(block.data(), 1920 * 4), E_FAIL);
}

}  // namespace
