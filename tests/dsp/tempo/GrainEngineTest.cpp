// Grains made from an input ring and mixed into blocks.
#include "dsp/tempo/GrainEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/tempo/StretchDiagnosticsRecorder.h"

namespace tempotest {
namespace {

// A ring over a chain of constant stereo frames.
class StretchGrainTest : public ::testing::Test {
 protected:
  // The fixture starts with a float engine and ring; a test that needs 16-bit samples calls
  // Make(1) first and gets both rebuilt.
  void SetUp() override { Make(0); }
  void TearDown() override {
    ReleaseAllGrains(engine_.get());
    FreeStretchInputRing(&ring_);
  }
  // May run more than once per test. Grains of the old engine are released before the engine is
  // replaced, and the ring is freed before it is constructed again. On the first call there is no
  // engine yet, and the ring being freed has only its default state.
  void Make(int32_t integer) {
    if (engine_) ReleaseAllGrains(engine_.get());
    FreeStretchInputRing(&ring_);
    engine_ = std::make_unique<GrainEngine>();
    ResetGrainEngine(engine_.get());
    engine_->ge_Integer = integer;
    ConstructStretchInputRing(&ring_, integer ? STRETCH_RING_INT16 : STRETCH_RING_FLOAT, 0, 20000);
    // The fill callback has to write the sample type the ring was constructed for, so both are
    // chosen from the same flag.
    source_.scs_Fill = integer ? &Fill16 : &FillFloat;
    reader_ = StretchSourceReader{&ring_, &source_};
    engine_->ge_Reader = &reader_;
  }
  static int32_t FillFloat(void*, void* destination, int32_t bytes, int32_t) {
    auto* out = static_cast<float*>(destination);
    // Even indices are the left channel and odd ones the right, so opposite signs show up a swap
    // of channels.
    for (int32_t i = 0; i < bytes / 4; ++i) out[i] = (i % 2) ? -0.5f : 0.5f;
    return 1;
  }
  static int32_t Fill16(void*, void* destination, int32_t bytes, int32_t) {
    auto* out = static_cast<int16_t*>(destination);
    // Close to full scale, so that two overlapping grains (60000) leave the 16-bit range.
    for (int32_t i = 0; i < bytes / 2; ++i) out[i] = 30000;
    return 1;
  }
  // Makes a grain from the given source frame at the given output frame; `limit` is the source
  // position beyond which no grain is made.
  int32_t Grain(int32_t source, int32_t output, int32_t length, const GrainRatios& ratios, int32_t fadeIn = 0,
                int32_t fadeOut = 0, int32_t limit = 100000) {
    return CreateGrain(engine_.get(), source, output, length, &ratios, 0, 0, limit, 100000, &process_, 1, 0, 0, 0, 0,
                       0, fadeIn, fadeOut);
  }
  GrainSlot& First() { return engine_->ge_Grains[0]; }

  std::unique_ptr<GrainEngine> engine_;
  StretchInputRing ring_;
  StretchChainSource source_;
  StretchSourceReader reader_;
  StretchProcess process_;
};

// A fade-in of 1500 on 1000 frames is shortened to 1000 and reported once, but the grain is still
// made and counted in its process.
TEST_F(StretchGrainTest, FadeLongerThanTheGrainIsCut) {
  StretchReports reports;
  ASSERT_EQ(Grain(0, 0, 1000, GrainRatios{}, 1500, 0), 1);
  EXPECT_EQ(First().gs_FadeIn, 1000);
  EXPECT_EQ(reports.Count("Grainlänge FadeIn geht schief"), 1);
  EXPECT_EQ(engine_->ge_Live, 1);
  EXPECT_EQ(process_.sp_Counters[0], 1);
}

TEST_F(StretchGrainTest, GrainBeyondTheSourceLimitIsNotMade) {
  StretchReports reports;
  // The result is 1 although no grain was made, so a caller can't take 1 as proof of a live grain.
  EXPECT_EQ(Grain(5000, 0, 1000, GrainRatios{}, 0, 0, 4000), 1);
  EXPECT_EQ(engine_->ge_Live, 0);
  EXPECT_EQ(First().gs_SourceFloat, nullptr);
  EXPECT_EQ(reports.Count("Problem Grainlänge"), 1);
  EXPECT_EQ(Grain(-5, 0, 1000, GrainRatios{}, 0, 0, 4000), 1);  // unsigned: far beyond
  EXPECT_EQ(engine_->ge_Live, 0);
}

TEST_F(StretchGrainTest, UnitRatiosMixStraightFromTheSourceAndHalfPitchDoubles) {
  ASSERT_EQ(Grain(0, 0, 100, GrainRatios{}), 1);
  // With all ratios at 1 nothing is resampled: the mixer reads the source samples themselves, not
  // a second buffer.
  EXPECT_EQ(First().gs_ReadFloat, First().gs_SourceFloat);
  GrainRatios half;
  half.gr_GrainPitch = 0.5;
  ASSERT_EQ(Grain(100, 0, 100, half), 1);
  const GrainSlot& pitched = engine_->ge_Grains[1];
  // Each output frame advances half a source frame, so 100 frames give about (100 - 1) / 0.5 + 1 =
  // 199.
  EXPECT_NEAR(pitched.gs_FinalLength, 200, 1);
  EXPECT_EQ(pitched.gs_OutputEnd, pitched.gs_FinalLength);
  for (int32_t f = 0; f < pitched.gs_FinalLength; ++f) {
    // Resampled frames come out at 0.98 of the source level, here 0.49; grains read straight from
    // the source keep their full level.
    ASSERT_FLOAT_EQ(pitched.gs_ReadFloat[2 * f], 0.5f * 0.98f) << f;
    ASSERT_FLOAT_EQ(pitched.gs_ReadFloat[2 * f + 1], -0.5f * 0.98f) << f;
  }
}

// Following the tempo ring, a pitched grain's resampler takes the ring's
// values as its ratio frame by frame; the same grain without following (or
// with the record off, as for pure resampling) keeps its own ratio.
TEST_F(StretchGrainTest, APitchedGrainFollowingTheTempoRingTakesItsRatios) {
  TempoFollowRecord follow;
  follow.tfr_Enabled = 1;
  follow.tfr_Values.assign(64, 0.5f);  // shorter than the grain: the cursor wraps
  engine_->ge_Follow = &follow;
  GrainRatios ratios;
  ratios.gr_GrainPitch = 0.25;
  struct Case {
    const char* what;
    int32_t following, enabled, length;
  } cases[] = {
      {"following: half a frame a step", 1, 1, 199},
      {"not following: a quarter", 0, 1, 397},
      {"the record off", 1, 0, 397},
  };
  // Grains of earlier cases stay live, so each case's grain lands in the next slot.
  int32_t index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ratios.gr_TempoFollow = c.following;
    follow.tfr_Enabled = c.enabled;
    // The lengths follow from 99 steps between 100 source frames: 99 / 0.5 + 1 = 199 with the
    // ring's values, 99 / 0.25 + 1 = 397 with the grain's own ratio.
    ASSERT_EQ(Grain(0, 0, 100, ratios), 1);
    const GrainSlot& grain = engine_->ge_Grains[index++];
    EXPECT_EQ(grain.gs_FinalLength, c.length);
    EXPECT_FLOAT_EQ(grain.gs_ReadFloat[2 * (grain.gs_FinalLength - 1)], 0.5f * 0.98f);
  }
  // Direct: a ratio of 1 resamples while following, and not otherwise.
  std::vector<float> in(2 * 10, 0.5f), out(2 * 100);
  // The record's 0.5 replaces the ratio of 1, giving 9 / 0.5 + 1 = 19 frames; without a record a
  // ratio of 1 writes none and returns 0.
  EXPECT_EQ(ResampleGrainFloat(in.data(), 10, out.data(), 100, 0, 1.0, &follow), 19);
  EXPECT_EQ(ResampleGrainFloat(in.data(), 10, out.data(), 100, 0, 1.0), 0);
}

TEST_F(StretchGrainTest, MixingAddsOverlapsAndReleasesFinishedGrains) {
  Make(1);
  ASSERT_EQ(Grain(0, 0, 300, GrainRatios{}), 1);
  // The grains cover output frames 0 to 299 and 100 to 399, so they overlap from 100 to 299.
  ASSERT_EQ(Grain(0, 100, 300, GrainRatios{}), 1);
  std::vector<int16_t> block(2 * 200);
  MixGrainsInt16(engine_.get(), block.data(), 0, 200, 0, 1, 1.0);
  EXPECT_EQ(block[2 * 50], 30000);
  EXPECT_EQ(block[2 * 150], 32767);  // two full-scale grains clip
  EXPECT_EQ(engine_->ge_Live, 2);
  // The same buffer now holds frames 200 to 399: index 50 is frame 250, under both grains, and
  // index 150 is frame 350, under the second alone. The old 32767 there gives way to 30000, so the
  // mixer replaces the block's contents instead of adding to them.
  MixGrainsInt16(engine_.get(), block.data(), 200, 400, 0, 1, 1.0);
  EXPECT_EQ(block[2 * 50], 32767);
  EXPECT_EQ(block[2 * 150], 30000);
  EXPECT_EQ(engine_->ge_Live, 0);  // both end inside the block
  EXPECT_EQ(First().gs_Source16, nullptr);
  EXPECT_EQ(First().gs_Mark, -999);
}

TEST_F(StretchGrainTest, FloatMixScalesByTheGain) {
  ASSERT_EQ(Grain(0, 10, 50, GrainRatios{}), 1);
  // The 9s must vanish even where no grain sounds, as the zeros at frames 0 and 60 show.
  std::vector<float> block(2 * 100, 9.0f);
  MixGrainsFloat(engine_.get(), block.data(), 0, 100, 0, 0.5);
  EXPECT_FLOAT_EQ(block[0], 0.0f);
  EXPECT_FLOAT_EQ(block[2 * 10], 0.25f);
  // Frame 59 is the last of the grain's 50 frames from 10 on; its end, 60, is exclusive.
  EXPECT_FLOAT_EQ(block[2 * 59 + 1], -0.25f);
  EXPECT_FLOAT_EQ(block[2 * 60], 0.0f);
  EXPECT_EQ(engine_->ge_Live, 0);
}

}  // namespace
}  // namespace tempotest
