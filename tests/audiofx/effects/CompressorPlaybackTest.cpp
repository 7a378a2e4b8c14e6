// The compressor made by its type id on an object's chain, as the mixdown
// hears it.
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
#include "audiofx/effects/Compressor.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 12000;

class CompressorPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    // A square wave of constant magnitude 16000 on both channels: every
    // block of the compressor sees the same peak.
    std::vector<int16_t> square;
    for (int32_t i = 0; i < 11000; ++i) {
      const int16_t v = i % 2 ? -16000 : 16000;
      square.insert(square.end(), {v, v});
    }
    object_ = AddObject(0, 0, 10000, NewSource("square", square, 2), 0);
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
  PlayListEntry* object_ = nullptr;
};

}  // namespace

TEST_F(CompressorPlaybackTest, AChainMadeByTypeIdCompressesTheObject) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  CAudioEffect* compressor = CreateAudioEffect(81, nullptr, 0);
  ASSERT_NE(compressor, nullptr);
  // Ratio 2 at -20 dB, quick attack and release, no volume.
  const float values[] = {2.0f, -20.0f, 1.0f, 10.0f, 0.0f, -100.0f};
  for (int32_t id = 0; id < 6; ++id) compressor->SetParameterValueById(id, values[id], false, false);
  compressor->SetEffectOn(true, true, false);
  ASSERT_GT(static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(compressor), -1);
  const std::vector<int16_t> compressed = Render("compressed.WAV");
  ASSERT_EQ(compressed.size(), 2u * kFrames);
  // The static law at 16000: the level 16000/32767 comes out at s·x + o.
  const double t = 0.1, k = t / 2.0, s = (1.0 - t) / (1.00001 - k);
  const double x = std::abs(plain[2 * 9000]) / 32767.0;
  const double expected = (s * x + 1.0 - s) * 32767.0;
  for (int32_t frame = 8000; frame < 9000; ++frame) {
    for (int32_t c = 0; c < 2; ++c) {
      const int32_t i = 2 * frame + c;
      ASSERT_NEAR(std::abs(compressed[i]), expected, 2.0) << frame;
      ASSERT_EQ(compressed[i] > 0, plain[i] > 0) << frame;
    }
  }
  // Past the object the mixdown stays silent.
  EXPECT_EQ(compressed[2 * 11000], 0);
}

}  // namespace audiotest
