// The declipper as a chain effect: made by its type id, switched off by
// default, and on an object's chain as the mixdown hears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/system/Requesters.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/blockfun/DeclipEngine.h"
#include "dsp/effects/Declipper.h"
#include "dsp/effects/SpectralEffects.h"
#include "model/records/ShellServices.h"

namespace audiotest {
namespace {

ProjektInfo*& ActiveMovie() {
  static ProjektInfo* movie = nullptr;
  return movie;
}

class DeclipperEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    effect_ = dynamic_cast<CAEDeclipper*>(CreateAudioEffect(193, nullptr, 0));
    ASSERT_NE(effect_, nullptr);
  }
  void TearDown() override {
    if (effect_) effect_->CloseEffect();
  }
  CAEDeclipper* effect_ = nullptr;
};

TEST_F(DeclipperEffect, SwitchedOffItLeavesBlocksAloneAndMakesNoEngine) {
  EXPECT_STREQ(effect_->GetEffectName(), "Declipper");
  EXPECT_FALSE(effect_->IsEffectOn(false));
  std::vector<int16_t> block(2048, 12345);
  EXPECT_EQ(effect_->UserSynchronCalc(reinterpret_cast<uint8_t*>(block.data()), 4096, nullptr), 0);
  EXPECT_EQ(block[100], 12345);
  EXPECT_EQ(effect_->BlockFun(), nullptr);
  EXPECT_EQ(effect_->UserCommand(4, nullptr), -1);
  EXPECT_EQ(effect_->BlockFun(), nullptr);
  EXPECT_EQ(effect_->UserGetPreviewOffsetInSamples(), 600);
}

// The declipper has no dialog of its own: asked for one it makes its engine,
// says so with an OK button, and answers 3.
TEST_F(DeclipperEffect, ItsDialogOnlySaysThereIsNone) {
  ScriptedRequesters requesters;
  EXPECT_EQ(effect_->OpenPropertyDialog(nullptr), 3);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Sorry, there is no user interface available for this effect.");
  EXPECT_EQ(requesters.Shown()[0].type & 0xF, static_cast<UINT>(RequesterBox::kOk));
  ASSERT_NE(effect_->BlockFun(), nullptr);
  EXPECT_EQ(effect_->BlockFun()->OpenDialog(nullptr, effect_), 2);
}

TEST_F(DeclipperEffect, MetersFallBackAtLocalStopAndPeakHoldsStay) {
  effect_->SetParameterValueById(10, 3.0f, false, false);
  effect_->SetParameterValueById(11, 4.0f, false, false);
  effect_->SetParameterValueById(13, 5.0f, false, false);
  effect_->SetParameterValueById(14, 6.0f, false, false);
  effect_->UserLocalPlayStop();
  EXPECT_EQ(effect_->GetParameterValueById(10), -50.0f);
  EXPECT_EQ(effect_->GetParameterValueById(12), -50.0f);
  EXPECT_EQ(effect_->GetParameterValueById(14), -100.0f);
  EXPECT_EQ(effect_->GetParameterValueById(11), 4.0f);
  EXPECT_EQ(effect_->GetParameterValueById(13), 5.0f);
}

TEST_F(DeclipperEffect, PresetsSetTheirValuesAndTheShortestRunStaysTwo) {
  ASSERT_EQ(effect_->GetPresetCount(), 5);
  EXPECT_STREQ(effect_->GetPresetName(2), "Reduce Digital Clipping with 0 dB");
  effect_->ApplyPreset(4, 0);
  EXPECT_EQ(effect_->GetParameterValueById(0), 2.0f);
  EXPECT_EQ(effect_->GetParameterValueById(1), -1.5f);
  EXPECT_EQ(effect_->GetParameterValueById(4), 0.0f);
}

TEST_F(DeclipperEffect, WithoutAnActiveProjectNothingIsMeasured) {
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = nullptr; });
  EXPECT_EQ(MeasureClippingLevelDb(effect_), -200.0f);
  const float kept = effect_->GetParameterValueById(7);
  EXPECT_EQ(effect_->UserCommand(1, nullptr), -2);
  EXPECT_EQ(effect_->GetParameterValueById(7), kept);
}

TEST(DeclipperWrapper, ThePreviewCheckGivesADeclipperHostItsShortLookAheadInMonoAndStereo) {
  for (const int32_t format : {4, 6}) {
    SCOPED_TRACE(format);
    auto wrapperOwned = std::make_unique<CBlockFunDynamics>();
    CBlockFunDynamics& wrapper = *wrapperOwned;
    CAEDeclipper& host = *new CAEDeclipper;
    host.SetEffectOn(true, true, false);
    wrapper.BindHostEffect(&host);
    std::vector<int16_t> block(2048, 0);
    DynamicsBlockRequest r;
    r.data = reinterpret_cast<uint8_t*>(block.data());
    r.length = 4096;
    r.effect = &host;
    r.sampleType = 1;
    r.format = format;
    wrapper.ProcessBlock(r);  // the first block starts the run
    CFFTMBFX* e = wrapper.Engine();
    e->m_pDeclipHistory->previewLength = 0;
    e->m_pOptions->previewCheck = 1;
    EXPECT_FALSE(wrapper.RestartPending(format, 1));
    wrapper.ProcessBlock(r);
    EXPECT_EQ(e->m_pOptions->previewCheck, 0);
    // Mono has no room for the longer look-ahead: the run was set up anew
    // (the preview length of a declipper host is 600 either way).
    EXPECT_EQ(e->m_pDeclipHistory->previewLength, 600);
    wrapperOwned.reset();
    host.CloseEffect();
  }
}

class DeclipperPlayback : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    InstallAudioEffectChainServices();
  }
  void TearDown() override {
    ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = nullptr; });
    ActiveMovie() = nullptr;
    if (object_) FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  PlayListEntry* object_ = nullptr;
};

}  // namespace

TEST_F(DeclipperPlayback, AClippedSineOnAnObjectIsRebuiltInTheMixdownAndItsLevelMeasured) {
  // A 997 Hz sine at 1.5 x full scale clipped to 16 bits, both channels.
  const int32_t length = kRate;
  std::vector<double> sine(static_cast<size_t>(length));
  std::vector<int16_t> stereo;
  for (int32_t i = 0; i < length; ++i) {
    sine[static_cast<size_t>(i)] = 1.5 * std::sin(2.0 * M_PI * 997.0 * i / kRate);
    const auto v = static_cast<int16_t>(std::clamp(std::lrint(sine[static_cast<size_t>(i)] * 32768.0), -32767L, 32767L));
    stereo.insert(stereo.end(), {v, v});
  }
  const int32_t frames = length + 4096;
  ASSERT_TRUE(NewMovie(1, frames));
  object_ = AddObject(0, 0, length, NewSource("clipped", stereo, 2), 0);
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* declipper = dynamic_cast<CAEDeclipper*>(CreateAudioEffect(193, nullptr, 0));
  ASSERT_NE(declipper, nullptr);
  // Repaired at -6 dB without the limiter: the result compares with the
  // unclipped sine at that gain.
  declipper->SetParameterValueById(1, -6.0f, false, false);
  declipper->SetParameterValueById(3, 0.0f, false, false);
  declipper->SetEffectOn(true, true, false);
  ASSERT_GT(static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(declipper), -1);

  const auto file = folder_ / "declipped.WAV";
  ASSERT_EQ(MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, frames, -1), 1);
  const std::vector<int16_t> mixed = ReadWaveSamples(file);
  ASSERT_EQ(mixed.size(), 2u * frames);
  EXPECT_EQ(declipper->StagedShortfall(), 0);
  // The chain takes the look-ahead off: the repaired sine lies where the
  // clipped one did.
  const int32_t delay = 0;
  const double g = std::pow(10.0, -0.3);
  double before = 0.0, after = 0.0;
  for (int32_t i = 4096; i < length - 4096; ++i) {
    const double want = g * sine[static_cast<size_t>(i)];
    const double clipped = std::clamp(sine[static_cast<size_t>(i)], -32767.0 / 32768.0, 32767.0 / 32768.0);
    before += std::pow(g * clipped - want, 2.0);
    after += std::pow(mixed[2 * static_cast<size_t>(i + delay)] / 32768.0 - want, 2.0);
  }
  // The meters saw the clipped input at full scale, the output 6 dB below
  // it (the rebuilt peaks rise above the clipped ones) and a repair.
  EXPECT_NEAR(declipper->GetParameterValueById(11), 0.0f, 0.01f);
  EXPECT_GT(declipper->GetParameterValueById(13), -6.0f);
  EXPECT_LT(declipper->GetParameterValueById(13), 0.0f);
  // The clipping meter falls back at the end of play; the engine's record
  // keeps what the last block measured.
  EXPECT_EQ(declipper->GetParameterValueById(14), -100.0f);
  ASSERT_NE(declipper->BlockFun(), nullptr);
  EXPECT_GT(DeclipMeters(declipper->BlockFun()->Engine())->clippingDb, -40.0f);
  const double gainDb = 10.0 * std::log10(before / after);
  std::cout << "declipper in an object chain: RMS error against the unclipped sine falls by " << gainDb << " dB\n";
  EXPECT_GE(gainDb, 10.0);

  // The clipping level of the object's source: its peak 32767 less 0.1 dB.
  ActiveMovie() = movie_;
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return ActiveMovie(); }; });
  EXPECT_NEAR(MeasureClippingLevelDb(declipper), -0.1003, 1e-4);
  EXPECT_EQ(declipper->UserCommand(1, nullptr), 0);
  EXPECT_NEAR(declipper->GetParameterValueById(7), -0.1003, 1e-4);
}

}  // namespace audiotest
