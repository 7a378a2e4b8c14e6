// The chains as the speakers hear them: a movie played on the virtual sound
// device sounds through its object's and its master's effects, sample for
// sample as its mixdown does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/PlaybackFixture.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/effects/Resample.h"
#include "audiofx/support/TestEffects.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 9600;

class ChainDevicePlaybackTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(ToneMovie(kFrames));
    object_ = reinterpret_cast<PlayListEntry*>(Track(0)->si_PlayListEntryList.mlh_Head);
    ASSERT_TRUE(object_ && object_->ple_MinNode.mln_Succ);
  }
  void TearDown() override {
    StopPlayback(3);
    Pump();
    CloseAllPlayUnits();
    Pump();
    FreeObjectAudioFX(object_);
    // The movie goes with its master chains before their kind is unregistered.
    PlaybackTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  static void AddGain(CAudioEffect* chain, float gain) {
    ASSERT_NE(chain, nullptr);
    static_cast<CAudioEffChain*>(chain)->AddEffect(new afxtest::GainEffect(gain));
  }
  // The whole movie played once through the wave-out road.
  std::vector<int16_t> Played() {
    SmallBuffers(4800, 4);
    EnableWaveOutOutput();
    movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
    JxVirtualAudio::StartRecording();
    EXPECT_EQ(1, StartPlayback(movie_, 0, 0));
    EXPECT_TRUE(RunUntilStopped(3000));
    std::vector<int16_t> played = FromFirstSound(JxVirtualAudio::Recording());
    CloseAllPlayUnits();
    Pump();
    return played;
  }

  PlayListEntry* object_ = nullptr;
};

TEST_F(ChainDevicePlaybackTest, TheObjectsAndTheMastersGainsAreHeardAsTheMixdownHasThem) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  AddGain(GetObjectChain(object_, 0), 0.5f);
  AddGain(GetMasterChain(movie_, 0), 0.5f);
  const std::vector<int16_t> reference = Mixdown(0, kFrames);
  ASSERT_EQ(reference.size(), 2u * kFrames);
  const std::vector<int16_t> played = Played();
  ASSERT_GE(played.size(), reference.size());
  int32_t worst = 0;
  for (int32_t f = 0; f < kFrames; ++f)
    for (int32_t c = 0; c < 2; ++c) {
      const size_t i = 2 * static_cast<size_t>(f) + c;
      ASSERT_EQ(played[i], reference[i]) << f << " " << c;
      worst = std::max(worst, static_cast<int32_t>(std::lround(std::fabs(played[i] - Tone(f, c) * 0.25))));
    }
  // A quarter of the tone: the object's half and the master's half.
  EXPECT_LE(worst, 1);
}

// An object's speed as the speakers hear it: the resample effect at 2.0 in
// its first chain plays its source twice as fast, as the mixdown does, and
// the rest of the object's length is silent.
TEST_F(ChainDevicePlaybackTest, AnObjectsSpeedIsHeardAsTheMixdownHasIt) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* resample = new CResampleEff;
  resample->SetEffectOn(true, true, false);
  resample->SetParameterValueById(0, 2.0f, true, true);
  static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(resample);
  const std::vector<int16_t> reference = Mixdown(0, kFrames);
  ASSERT_EQ(reference.size(), 2u * kFrames);
  const std::vector<int16_t> played = Played();
  ASSERT_GE(played.size(), reference.size());
  int32_t loud = 0;
  for (int32_t f = 0; f < kFrames; ++f)
    for (int32_t c = 0; c < 2; ++c) {
      const size_t i = 2 * static_cast<size_t>(f) + c;
      ASSERT_NEAR(played[i], reference[i], 1) << f << " " << c;
      if (f < kFrames / 2 - 8) {
        ASSERT_NEAR(played[i], Tone(2 * f + 2, c), 1) << f << " " << c;
        if (std::abs(played[i]) > 1000) ++loud;
      }
    }
  EXPECT_GT(loud, kFrames / 4);
  for (int32_t f = kFrames / 2 + 8; f < kFrames; ++f) ASSERT_EQ(played[2 * static_cast<size_t>(f)], 0) << f;
}

}  // namespace
}  // namespace audiotest
