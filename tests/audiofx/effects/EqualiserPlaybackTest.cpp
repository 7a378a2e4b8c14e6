// The graphic equaliser of a movie's master chain as the engine hears it: a
// band raised changes the mixdown exactly as the equaliser changes the mix
// by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/effects/GraphicEQ.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 24000;

class EqualiserPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    std::vector<int16_t> a;
    for (int32_t i = 0; i < kFrames; ++i) {
      a.push_back(static_cast<int16_t>(6000 * std::sin(i * 0.13) + 3000 * std::sin(i * 0.011)));
      a.push_back(static_cast<int16_t>(5000 * std::cos(i * 0.021) + 2000 * std::sin(i * 0.7)));
    }
    object_ = AddObject(0, 0, kFrames, NewSource("a", a, 2), 0);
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

TEST_F(EqualiserPlaybackTest, ARaisedBandOfTheMastersGraphicEqualiserIsHeardInTheMixdown) {
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);
  CAudioEffect* chain = GetMasterChain(movie_, 0);
  ASSERT_NE(chain, nullptr);
  CAudioEffect* found = chain->FindFirstEff(CGraphicEQ::kTypeId, 0);
  auto* eq = dynamic_cast<CGraphicEQ*>(found);
  ASSERT_NE(eq, nullptr) << "the master's row holds the graphic equaliser";
  EXPECT_FALSE(eq->IsEffectOn(false));
  const std::vector<int16_t> off = Render("off.WAV");
  EXPECT_EQ(off, plain);
  eq->SetParameterValueById(5, 12.0f, true, true);
  eq->SetParameterValueById(0, -12.5f, true, true);
  eq->SetEffectOn(true, true, false);
  const std::vector<int16_t> heard = Render("eq.WAV");
  ASSERT_EQ(heard.size(), 2u * kFrames);

  // The same equaliser on the plain mix by hand.
  CGraphicEQ hand;
  hand.SetEffectOn(true, true, false);
  hand.SetProperty(4, kAfxStereoFloat);
  // The row made it with its preset; the hand's copy takes every band.
  for (int32_t i = 0; i < 10; ++i) hand.SetParameterValueById(i, eq->GetParameterValueById(i), true, true);
  for (int32_t i = 0; i < 10; ++i) hand.Band(i)->PrepareForPlay(kRate);
  std::vector<float> mix(plain.size());
  for (size_t i = 0; i < plain.size(); ++i) mix[i] = plain[i] / 32768.0f;
  for (size_t at = 0; at < mix.size(); at += 2048) {
    const size_t n = std::min<size_t>(2048, mix.size() - at);
    hand.UserSynchronCalc(reinterpret_cast<uint8_t*>(mix.data() + at), static_cast<int32_t>(n * 4), nullptr);
  }
  int32_t worst = 0, changed = 0;
  for (size_t i = 0; i < heard.size(); ++i) {
    const double want = mix[i] * 32768.0;
    worst = std::max(worst, static_cast<int32_t>(std::lround(std::fabs(heard[i] - want))));
    changed += std::abs(heard[i] - plain[i]) > 50;
  }
  EXPECT_LE(worst, 2);
  EXPECT_GT(changed, static_cast<int32_t>(heard.size() / 4));
}

}  // namespace audiotest
