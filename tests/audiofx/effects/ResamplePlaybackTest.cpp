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
#include "audio/output/BlockRenderer.h"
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
    object_->ple_StartOffset = object_->ple_StartSample;
    object_->ple_EndOffset = object_->ple_EndSample;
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

}  // namespace audiotest
