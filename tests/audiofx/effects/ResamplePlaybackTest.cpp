// The resample effect in an object's first chain as the mixdown hears it:
// the chain pulls twice the source through the object's tempo fill, so the
// object plays its source at twice the speed, an octave up, until the
// source runs out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MasterChains.h"
#include "audio/output/ObjectChains.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/effects/Resample.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 12000, kStart = 500, kOffset = 100, kSourceFrames = 10000, kLength = 9000;

class ResamplePlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    // The tempo/pitch rows belong to the signal-processing library; stand-ins
    // other tests left there stay out of this chain.
    for (int32_t type : {148, 150}) RegisterAudioEffectType(type, AudioEffectTypeRow{});
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    for (int32_t i = 0; i < kSourceFrames; ++i) {
      source_.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.05)));
      source_.push_back(static_cast<int16_t>(6000 * std::cos(i * 0.03)));
    }
    object_ = AddObject(0, kStart, kLength, NewSource("a", source_, 2), kOffset);
  }
  void TearDown() override {
    FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  std::vector<int16_t> Render(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }
  std::vector<int16_t> source_;
  PlayListEntry* object_ = nullptr;
};

}  // namespace

TEST_F(ResamplePlaybackTest, FactorTwoInTheFirstChainPlaysTheSourceTwiceAsFast) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* resample = new CResampleEff;
  resample->SetEffectOn(true, true, false);
  resample->SetParameterValueById(0, 2.0f, true, true);
  static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(resample);
  const std::vector<int16_t> mixed = Render("fast.WAV");
  ASSERT_EQ(mixed.size(), 2u * kFrames);
  // Object frame k is source frame 2k + 2 from the object's offset on, up to
  // the end of the object's part of the source.
  const int32_t heard = (kLength - 2) / 2;
  for (int32_t k = 0; k < heard; ++k) {
    for (int32_t c = 0; c < 2; ++c) {
      ASSERT_NEAR(mixed[2 * (kStart + k) + c], source_[2 * (kOffset + 2 * k + 2) + c], 1) << "frame " << k;
    }
  }
  for (int32_t k = heard + 1; k < kLength; ++k) ASSERT_EQ(mixed[2 * (kStart + k)], 0) << "frame " << k;
  EXPECT_FALSE(GetObjectChain(object_, 0)->HasStateFlag(EFFECT_GLOBAL_PLAYING)) << "stopped afterwards";
}

// The same with the engine in 16 bits: the chain's float members run into a
// float block that is narrowed for the engine, so the object sounds and at
// the same speed.
TEST_F(ResamplePlaybackTest, FactorTwoPlaysTheSourceTwiceAsFastOnA16BitEngineToo) {
  const int32_t saved = AudioEngineFormat;
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* resample = new CResampleEff;
  resample->SetEffectOn(true, true, false);
  resample->SetParameterValueById(0, 2.0f, true, true);
  static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(resample);
  const std::vector<int16_t> mixed = Render("fast16.WAV");
  AudioEngineFormat = saved;
  ASSERT_EQ(mixed.size(), 2u * kFrames);
  const int32_t heard = (kLength - 2) / 2;
  for (int32_t k = 0; k < heard; ++k) {
    for (int32_t c = 0; c < 2; ++c) {
      ASSERT_NEAR(mixed[2 * (kStart + k) + c], source_[2 * (kOffset + 2 * k + 2) + c], 1) << "frame " << k;
    }
  }
  for (int32_t k = heard + 1; k < kLength; ++k) ASSERT_EQ(mixed[2 * (kStart + k)], 0) << "frame " << k;
}

// Block by block as the renderer runs the object's first chain: the
// invisible form marks its fill context for a restart when its local play
// starts; a reset in play starts the context again in the resample mode and
// the object goes on sounding, now at its reset factor 1.
TEST_F(ResamplePlaybackTest, TheInvisibleFormMarksItsContextAndAResetInPlayKeepsTheSound) {
  for (const bool invisible : {false, true}) {
    SCOPED_TRACE(invisible ? "invisible" : "visible");
    ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, 0));
    CResampleEff* resample = invisible ? new CInvResampleEffect : new CResampleEff;
    resample->SetEffectOn(true, true, false);
    resample->SetParameterValueById(0, 2.0f, true, true);
    auto* chain = static_cast<CAudioEffChain*>(GetObjectChain(object_, 0));
    chain->AddEffect(resample);
    ObjectFillOwner owner{nullptr, movie_, Track(0), object_, 1};
    constexpr int32_t kBlockFrames = 512;
    std::vector<float> block(2 * kBlockFrames);
    auto run = [&](int32_t b) {
      return AudioRunObjectSourceChain(object_, block.data(), 8 * kBlockFrames, kStart + b * kBlockFrames,
                                       CHAIN_FORMAT_INT16_STEREO, CHAIN_FORMAT_FLOAT_STEREO, &owner,
                                       ObjectTempoFillEntry);
    };
    ASSERT_GE(run(0), 0);
    AfxFillContext* context = resample->GetFillContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ((context->flags & 0x4) != 0, invisible);
    // Frame k of the first block is source frame 2k + 2 from the object's offset.
    EXPECT_NEAR(block[2 * 100] * 32768.0f, source_[2 * (kOffset + 2 * 100 + 2)], 1.5);

    resample->ResetParameters();
    EXPECT_EQ(context->processingMode, 1);
    EXPECT_EQ(context->flags & 0x7u, 0u) << "the running state starts again";
    EXPECT_NE(context->owner, nullptr) << "the fill still has its owner";
    EXPECT_EQ(resample->GetParameterValueById(0), 1.0f);
    // At a factor of its own again, the effect goes on pulling the object's
    // source through the same fill.
    resample->SetParameterValueById(0, 2.0f, true, true);
    ASSERT_GE(run(1), 0);
    EXPECT_EQ(resample->GetFillContext(), context);
    double level = 0;
    for (int32_t k = 0; k < kBlockFrames; ++k) level += std::fabs(block[2 * k]);
    EXPECT_GT(level / kBlockFrames, 0.05) << "the object still sounds";
    chain->LocalPlayStop();
    chain->GlobalPlayStop();
    FreeObjectAudioFX(object_);
  }
}

}  // namespace audiotest
