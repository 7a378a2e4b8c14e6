// Onsets of generated sounds: silence, single clicks and a click track.
#include "dsp/tempo/OnsetDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <cstdint>
#include <vector>

#include <unistd.h>

#include "dsp/tempo/StretchTestWaves.h"

namespace tempotest {
namespace {

// Feeds generated 16-bit stereo sounds to an OnsetDetector in blocks and checks the frames at
// which it reports onsets. Run passes consecutive pieces to DetectOnsets, each with its start
// frame, and collects the entries that the advance of od_OutputWrite shows as new. The detector
// carries its state from block to block, so some tests call SetUp again to start afresh. Expected
// places come from the frames where the clicks or bursts were put, and one test also compares with
// the aubioonset program.
struct Click {
  int32_t frame;
  int16_t level;
};

// 16-bit stereo silence with short decaying clicks.
std::vector<int16_t> ClickSound(int32_t frames, const std::vector<Click>& clicks) {
  std::vector<int16_t> sound(2 * frames, 0);
  for (const Click& c : clicks)
    for (int32_t f = 0; f < 80 && c.frame + f < frames; ++f) {
      // The sign flips on each frame and the level falls by a factor of e every 20 frames, so at
      // the cut after 80 about 2 % is left. Samples are assigned, not added: where clicks overlap,
      // the later one in the list wins.
      const double v = c.level * std::exp(-f / 20.0) * ((f % 2) ? -1 : 1);
      sound[2 * (c.frame + f)] = sound[2 * (c.frame + f) + 1] = static_cast<int16_t>(v);
    }
  return sound;
}

class StretchOnsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recent_.assign(kRecentOnsets, -1);
    output_.assign(kOnsetRingCapacity, -1);
    // Taken after assign, which may allocate: an earlier pointer could refer to storage already
    // given up. The detector writes straight into output_, where Run reads.
    detector_.od_Output = output_.data();
    ResetOnsetDetector(&detector_, 1);
  }
  // Runs the sound through in blocks of `blockFrames`; the onsets found.
  std::vector<int32_t> Run(const std::vector<int16_t>& sound, int32_t blockFrames, bool automatic, float sensitivity) {
    std::vector<int32_t> found;
    const int32_t frames = static_cast<int32_t>(sound.size() / 2);
    OnsetBlock block;
    block.ob_Recent = recent_.data();
    block.ob_Automatic = automatic;
    block.ob_Sensitivity = sensitivity;
    block.ob_Origin = 1;
    for (int32_t at = 0; at < frames; at += blockFrames) {
      block.ob_Int16 = sound.data() + 2 * at;
      block.ob_Position = at;
      // The last block may be shorter: 20000 frames in blocks of 4096 end with one of 3616.
      block.ob_Frames = std::min(blockFrames, frames - at);
      const int32_t before = detector_.od_OutputWrite;
      DetectOnsets(&detector_, &block);
      // Entries are read by plain index, which holds while the write index stays below
      // kOnsetRingCapacity.
      for (int32_t i = before; i < detector_.od_OutputWrite; ++i) found.push_back(output_[i]);
    }
    return found;
  }
  OnsetDetector detector_;
  std::vector<int32_t> recent_, output_;
};

TEST(StretchOnsetThresholdTest, SensitivityOnlyCountsInTheAutomaticAnalysis) {
  // The three automatic values lie on 5000 - 50 x sensitivity: 48 gives 5000 - 2400 = 2600.
  EXPECT_FLOAT_EQ(OnsetThreshold(true, 0), 5000);
  EXPECT_FLOAT_EQ(OnsetThreshold(true, 48), 2600);
  EXPECT_FLOAT_EQ(OnsetThreshold(true, 100), 0);
  EXPECT_FLOAT_EQ(OnsetThreshold(false, 0), 4000);
  EXPECT_FLOAT_EQ(OnsetThreshold(false, 100), 4000);
  // A lower threshold goes with a shorter distance. Passing true gives 450 even at 4000, where
  // false gives 2500.
  EXPECT_EQ(OnsetMinimumDistance(4000, false), 2500);
  EXPECT_EQ(OnsetMinimumDistance(80, false), 1000);
  EXPECT_EQ(OnsetMinimumDistance(50, false), 750);
  EXPECT_EQ(OnsetMinimumDistance(5, false), 450);
  EXPECT_EQ(OnsetMinimumDistance(4000, true), 450);
}

TEST_F(StretchOnsetTest, SilenceGivesNoOnsetEvenWithoutThreshold) {
  // Sensitivity 100 brings the threshold down to 0, so the threshold alone would not hold anything
  // back here.
  EXPECT_TRUE(Run(std::vector<int16_t>(2 * 20000, 0), 4096, true, 100).empty());
  EXPECT_TRUE(Run(ClickSound(20000, {{5000, 60}}), 4096, true, 100).empty());  // peak not above 200
}

TEST_F(StretchOnsetTest, SecondOnsetMustLieBeyondTheMinimumDistance) {
  // Sensitivity 98.4: threshold 80, minimum distance 1000 frames.
  const struct {
    int32_t second;
    // The clicks lie 1000 or 1100 frames apart, and a gap that only equals the minimum is not
    // enough. The second click is the louder one, so weakness cannot be why it is missing.
    size_t onsets;
  } cases[] = {{6000, 1}, {6100, 2}};
  for (const auto& c : cases) {
    SetUp();
    const std::vector<int32_t> found = Run(ClickSound(12000, {{5000, 8000}, {c.second, 16000}}), 3000, true, 98.4f);
    ASSERT_EQ(found.size(), c.onsets) << c.second;
    // Onsets are reported 50 frames ahead of their clicks here: 5000 gives 4950, and 6100 gives
    // 6050.
    EXPECT_EQ(found[0], 4950);
    if (c.onsets == 2) EXPECT_EQ(found[1], 6050);
    EXPECT_FLOAT_EQ(detector_.od_Threshold, 80.0f);
    EXPECT_EQ(detector_.od_MinDistance, 1000);
  }
}

TEST_F(StretchOnsetTest, ClickTrackOnsetsLieNearTheClicks) {
  // 120 beats a minute at 44.1 kHz, clicks off the step raster.
  std::vector<Click> clicks;
  // The first click falls on frame 22387 and the last on 176737, inside the 198450 frames of
  // sound.
  for (int32_t k = 1; k <= 8; ++k) clicks.push_back({k * 22050 + 337, 20000});
  const std::vector<int32_t> found = Run(ClickSound(9 * 22050, clicks), 1024, false, 48);
  ASSERT_EQ(found.size(), clicks.size());
  for (size_t i = 0; i < clicks.size(); ++i) EXPECT_NEAR(found[i], clicks[i].frame, 441) << i;  // 10 ms
  EXPECT_EQ(detector_.od_FirstOnset, found[0]);
  EXPECT_EQ(detector_.od_Ring[0].oe_Position, found[0]);
  EXPECT_GT(detector_.od_Ring[0].oe_Strength, 0.0f);
}

TEST_F(StretchOnsetTest, TheRangeEndsTheStepsAndTheTempoGridPredictsHalfBeats) {
  // Clicks at 1.1 s and 2.1 s; a range of 1.5 s sees only the first.
  std::vector<Click> clicks{{48510, 20000}, {92610, 20000}};
  // The second click, at 92610, lies past this end, although the sound is fed in up to 110250.
  SetOnsetRange(&detector_, 66150);
  EXPECT_EQ(Run(ClickSound(110250, clicks), 4096, false, 48).size(), 1u);
  EXPECT_EQ(detector_.od_StepsDone, 66);

  // At 120 BPM half a beat is 11025 frames: near each half-beat point the
  // next one is predicted, the last three kept.
  SetUp();
  SetOnsetTempoGrid(&detector_, 120.0);
  // No clicks are placed, so the predictions come from the grid alone.
  Run(ClickSound(60000, {}), 4096, false, 48);
  ASSERT_EQ(detector_.od_GridPredictionCount, 3);
  EXPECT_EQ(detector_.od_GridPredictions[0], 4 * 11025);
  EXPECT_EQ(detector_.od_GridPredictions[1], 5 * 11025);
  // 66150 lies beyond the 60000 frames fed in: it is predicted from the half-beat point at 55125.
  EXPECT_EQ(detector_.od_GridPredictions[2], 6 * 11025);
}

TEST_F(StretchOnsetTest, ToneBurstOnsetsLieNearTheBurstsAndAgreeWithAubio) {
  // 20 ms bursts of 1 kHz every half second, fading out.
  constexpr int32_t kFrames = 44100 * 4;
  std::vector<float> mono(kFrames, 0.0f);
  std::vector<int32_t> bursts;
  // Only whole bursts are placed: seven fit, the last starting at 154561.
  for (int32_t at = 22050 + 211; at + 882 < kFrames; at += 22050) {
    bursts.push_back(at);
    for (int32_t f = 0; f < 882; ++f)
      mono[at + f] = static_cast<float>(0.6 * std::sin(2 * M_PI * 1000.0 * f / 44100) * (1.0 - f / 882.0));
  }
  std::vector<int16_t> sound(2 * kFrames);
  for (int32_t f = 0; f < kFrames; ++f) sound[2 * f] = sound[2 * f + 1] = static_cast<int16_t>(mono[f] * 32767);
  const std::vector<int32_t> found = Run(sound, 2048, false, 48);
  ASSERT_EQ(found.size(), bursts.size());
  for (size_t i = 0; i < bursts.size(); ++i) EXPECT_NEAR(found[i], bursts[i], 441) << i;  // 10 ms
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto wave = std::filesystem::temp_directory_path() / ("jx_stretch_bursts_" + std::to_string(::getpid()) + ".wav");
  WriteWave(wave, mono);
  // Every onset aubioonset reads lies within 10 ms of one of ours, allowing for its own lead.
  for (const auto& line : RunAubio("/usr/bin/aubioonset", wave)) {
    const double frame = line[0] * 44100.0;
    double nearest = 1e9;
    for (int32_t ours : found) nearest = std::min(nearest, std::fabs(frame - ours));
    // The check runs one way: an onset of ours that aubioonset does not list passes. The bound is
    // 882 frames, 20 ms.
    EXPECT_LT(nearest, 2 * 441.0) << line[0];
  }
  std::filesystem::remove(wave);
}

}  // namespace
}  // namespace tempotest
