// The echo made by its type id on an object's chain, as the mixdown hears it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 12000;

class EchoPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    // One click at frame 100 on both channels.
    std::vector<int16_t> click(2 * 11000, 0);
    // Samples are interleaved, so indices 200 and 201 are the left and right values of frame 100.
    click[200] = click[201] = 16000;
    object_ = AddObject(0, 0, 10000, NewSource("click", click, 2), 0);
    object_->ple_StartOffset = object_->ple_StartSample;
    object_->ple_EndOffset = object_->ple_EndSample;
  }
  // Takes things down in the reverse order of SetUp: the object's effects go first, while the
  // movie still stands, and the chain services last.
  void TearDown() override {
    FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  // A failed mixdown gives an empty vector, which the callers catch by checking for 24000 samples.
  std::vector<int16_t> Render(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }
  PlayListEntry* object_ = nullptr;
};

}  // namespace

TEST_F(EchoPlaybackTest, TheOneDelayEchoRepeatsAClickOfTheObject) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  // The click must be clearly present in the plain mix, since the tolerances below are shares of
  // its level.
  ASSERT_GT(plain[200], 1000);
  CAudioEffect* echo = CreateAudioEffect(53, nullptr, 0);  // "One delay": b 0.8, one repeat
  ASSERT_NE(echo, nullptr);
  // 11026 values: the repeat comes 5512 stereo frames later.
  echo->SetParameterValueById(1, 11026.0f, false, false);
  echo->SetEffectOn(true, true, false);
  // The chain holds the echo from here on, so the test does not close it.
  ASSERT_GT(static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(echo), -1);
  const std::vector<int16_t> echoed = Render("echoed.WAV");
  ASSERT_EQ(echoed.size(), 2u * kFrames);
  // One repeat has the gain b / (1 + b), here about 0.444. It lands on frame 5612, inside the
  // 10000 frames of the object.
  const double gain = 0.8 / 1.8;
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(echoed[200 + c], plain[200 + c]);
    EXPECT_NEAR(echoed[2 * (100 + 5512) + c], plain[200 + c] * gain, plain[200 + c] * 0.01) << c;
  }
  int32_t loud = 0;
  for (size_t i = 0; i < echoed.size(); ++i)
    if (std::abs(echoed[i]) > 100) ++loud;
  // Two clicks on two channels make four loud samples. A further repeat, or one smeared over its
  // neighbours, would raise the count.
  EXPECT_EQ(loud, 4);
}

}  // namespace audiotest
