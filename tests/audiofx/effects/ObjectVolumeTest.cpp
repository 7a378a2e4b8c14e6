/*
 * Checks a peak meter and the mixer slot wrappers, effects that leave the audio as it was. Effects
 * are made by type number through the factory, so each test installs the types first and ends by
 * closing what it made. The meter takes blocks through UserSynchronCalc and gives its levels as
 * parameters; a read lowers the stored peak, so the order of the reads is part of what is
 * expected. The wrappers are checked for name, slot and flags on their own, then for identity and
 * use count inside a chain.
 */
#include "audiofx/effects/ObjectVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/MixerSlotWrappers.h"

namespace {

// Hands the block over with its size in bytes, worked out from the sample type, and returns the
// effect's own result, where 0 is success.
template <class Sample>
int32_t Process(CAudioEffect* e, std::vector<Sample>& data) {
  return e->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data()), static_cast<int32_t>(data.size() * sizeof(Sample)),
                             nullptr);
}

// The added 1 keeps the logarithm finite at silence: 0 gives about -90.3 dB and 32767 exactly 0
// dB.
double Db(double level) { return 20.0 * std::log10((level + 1.0) / 32768.0); }

}  // namespace

TEST(ObjectVolume, ReadsTheBlockPeaksAndQuartersThemOnEachRead) {
  InstallAudioEffectTypes();
  CAudioEffect* meter = CreateAudioEffect(191, nullptr, 0);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->GetTypeId(), 191);
  EXPECT_EQ(meter->GetParameterCount(), 2);
  EXPECT_STREQ(meter->GetParameterNameById(1), "right volume");
  EXPECT_FALSE(meter->IsEffectOn(false));
  meter->SetProperty(4, kAfxStereo16);
  meter->ResetParameters();
  EXPECT_FLOAT_EQ(meter->GetParameterValueById(0), -70.0f);
  EXPECT_FLOAT_EQ(meter->GetParameterValueById(1), -70.0f);

  // Full scale on the left; on the right the largest value is not the last.
  std::vector<int16_t> block = {32767, 100, -32767, -9000, 5, 300};
  const auto before = block;
  ASSERT_EQ(Process(meter, block), 0);
  EXPECT_EQ(block, before);
  EXPECT_NEAR(meter->GetParameterValueById(0), 0.0, 1e-4);
  // The read above left 32767 >> 2 = 8191 behind, and 8192 / 32768 is a quarter.
  EXPECT_NEAR(meter->GetParameterValueById(0), Db(32767 >> 2), 1e-4);  // about -12 dB
  // The right peak is still whole, as reading the left doesn't touch it.
  EXPECT_NEAR(meter->GetParameterValueById(1), Db(9000), 1e-4);
  // Other ids read -70 and change nothing.
  EXPECT_FLOAT_EQ(meter->GetParameterValueById(5), -70.0f);
  meter->SetParameterValueById(0, -3.0f, true, false);  // read-only
  // This is the third read of id 0, so two quarterings have passed: 2047, about -24.1 dB. The
  // reads and the write in between must not have added another.
  EXPECT_NEAR(meter->GetParameterValueById(0), Db(32767 >> 4), 1e-4);

  meter->SetProperty(4, kAfxStereoFloat);
  // The reset clears the peaks left by the 16-bit block before the float block is measured.
  meter->ResetParameters();
  std::vector<float> floats = {1.0f, 0.25f, -0.5f, -0.5f};
  ASSERT_EQ(Process(meter, floats), 0);
  EXPECT_NEAR(meter->GetParameterValueById(0), 0.000265, 1e-5);  // 1.0 counts as 32768
  EXPECT_NEAR(meter->GetParameterValueById(1), Db(16384), 1e-4);
  // A null block is answered with an error code instead of being read.
  EXPECT_EQ(meter->UserSynchronCalc(nullptr, 8, nullptr), kAfxInvalidFormat);
  meter->CloseEffect();
}

TEST(MixerSlotWrappers, FactoryMakesEachSlotWithItsNameAndFlags) {
  InstallAudioEffectTypes();
  struct Case {
    int32_t typeId;
    const char* name;
    int32_t slot;
  };
  const Case cases[] = {{301, "Tromwerk fx wrapper", -1}, {302, "Equalizer", 2},        {303, "Distortion", 69},
                        {304, "Volume", 71},             {306, "DirectX Plugin (Post)", 38}, {309, "Delay/Reverb*", 39},
                        {312, "AUX Send (Post)*", 73}};
  for (const Case& c : cases) {
    CAudioEffect* e = CreateAudioEffect(c.typeId, nullptr, 0);
    ASSERT_NE(e, nullptr) << c.typeId;
    EXPECT_EQ(e->GetTypeId(), c.typeId);
    EXPECT_STREQ(e->GetEffectName(), c.name);
    // The slot number is only offered by the wrapper class, so the cast also proves which class
    // the factory made.
    auto* wrapper = dynamic_cast<CBexFXWrapper*>(e);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetMixerSlot(), c.slot);
    EXPECT_EQ(e->GetParameterCount(), 0);
    EXPECT_TRUE(e->IsEffectOn(false));
    e->CloseEffect();
  }
  // The volume slot can be neither bypassed nor switched off.
  CAudioEffect* volume = CreateAudioEffect(304, nullptr, 0);
  volume->SetModeFlags(AFX_MODE_OFF | AFX_MODE_BYPASS, false);
  EXPECT_TRUE(volume->IsEffectOn(false));
  EXPECT_FALSE(volume->IsEffectBypassed(false));
  volume->CloseEffect();
}

// The chain holds the wrapper: finding it reaches the same effect, a
// duplicate adds a use and a close takes it away; the audio passes.
TEST(MixerSlotWrappers, AWrapperInAChainIsTheEffectTheChainHolds) {
  InstallAudioEffectTypes();
  auto* chain = dynamic_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
  ASSERT_NE(chain, nullptr);
  CAudioEffect* wrapper = CreateAudioEffect(302, nullptr, 0);
  ASSERT_GT(chain->AddEffect(wrapper), -1);
  CAudioEffect* found = chain->FindFirstEff(302, 0);
  ASSERT_EQ(found, wrapper);
  // The count is taken after the chain has the wrapper, and the checks below compare against it,
  // so they don't depend on how many uses adding it makes.
  const int16_t uses = wrapper->GetUseCount();
  CAudioEffect* again = found->DuplicateEffect(0);
  EXPECT_EQ(again, wrapper);
  EXPECT_EQ(wrapper->GetUseCount(), uses + 1);
  // CloseEffect returns the uses that remain, so here it gives up the duplicate's use and the
  // chain's wrapper lives on.
  EXPECT_EQ(again->CloseEffect(), uses);
  EXPECT_EQ(wrapper->GetUseCount(), uses);
  std::vector<int16_t> block = {1000, -1000, 32767, -32768};
  const auto before = block;
  EXPECT_EQ(Process(wrapper, block), 0);
  EXPECT_EQ(block, before);
  // The wrapper gets no close of its own here, since the chain holds it.
  chain->CloseEffect();
}
