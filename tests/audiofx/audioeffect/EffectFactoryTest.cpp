/*
 * Checks the way from a type number to a finished effect: the row registered for a type supplies
 * the maker function and the preset to apply, and CreateAudioEffect or CreateEffectChainFromTypes
 * uses it. The later cases look at type numbers alone, without creating effects, so they run
 * without the fixture that installs the types.
 */
#include "audiofx/audioeffect/EffectFactory.h"

#include <gtest/gtest.h>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/support/TestEffects.h"

namespace {

class EffectFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallAudioEffectTypes(); }
};

// A preset variant: a gain with three presets, made with preset 2.
CAudioEffect* MakePresetGain(int32_t, const AudioEffectOwner*) {
  // The type is fixed at 9100 whichever row calls this. Presets count from 0, so preset 2 sets the
  // gain to 2.0 and preset 1 leaves it at 1.0.
  auto* effect = new afxtest::GainEffect(1.0f, 9100);
  const int32_t ids[] = {0};
  for (float value : {0.5f, 1.0f, 2.0f}) effect->AddPreset("p", &value, ids, 1);
  return effect;
}

}  // namespace

TEST_F(EffectFactoryTest, VirtualFrontEndsNeedTheirFlag) {
  EXPECT_EQ(CreateAudioEffect(200, nullptr, 0), nullptr);
  CAudioEffect* denoiser = CreateAudioEffect(200, nullptr, kCreateVirtualEffects);
  ASSERT_NE(denoiser, nullptr);
  EXPECT_EQ(denoiser->GetEffectKind(), 1);
  EXPECT_EQ(denoiser->GetTypeId(), 200);
  EXPECT_STREQ(denoiser->GetEffectName(), "Denoiser");
  uint8_t block[16] = {};
  // A virtual front end can be created and named but refuses to process audio.
  EXPECT_EQ(denoiser->DoEffect(block, 16, -1, nullptr, nullptr), kAfxRefused);
  denoiser->CloseEffect();
  EXPECT_EQ(CreateAudioEffect(999, nullptr, 0), nullptr);
}

TEST_F(EffectFactoryTest, ChainAndNullEffectRows) {
  AudioEffectOwner owner;
  owner.sampleRate = 44100;
  CAudioEffect* chain = CreateAudioEffect(1, &owner, 0);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetEffectKind(), 2);
  EXPECT_EQ(chain->GetSampleRate(), 44100);
  chain->CloseEffect();
  CAudioEffect* none = CreateAudioEffect(3, nullptr, 0);
  ASSERT_NE(none, nullptr);
  // The null effect starts switched off.
  EXPECT_FALSE(none->IsEffectOn(false));
  EXPECT_STREQ(none->GetEffectName(), "no effect");
  none->CloseEffect();
}

TEST_F(EffectFactoryTest, RowsApplyTheirPresetAndClearTheChange) {
  RegisterAudioEffectType(9100, {&MakePresetGain, 2, false, nullptr});
  RegisterAudioEffectType(9101, {&MakePresetGain, 7, false, nullptr});  // missing: preset 1
  RegisterAudioEffectType(9102, {&MakePresetGain, kPresetNone, false, nullptr});
  struct Case {
    int32_t type;
    float gain;
  };
  for (const Case& c : {Case{9100, 2.0f}, Case{9101, 1.0f}, Case{9102, 1.0f}}) {
    CAudioEffect* effect = CreateAudioEffect(c.type, nullptr, 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), c.gain) << c.type;
    // Row 9102 applies no preset, so the cleared change flag is checked only for the rows that do.
    if (c.type != 9102) {
      EXPECT_FALSE(effect->HasStateFlag(EFFECT_SETTINGS_CHANGED)) << c.type;
    }
    effect->CloseEffect();
  }
  // Type 0 and the unregistered 777 are skipped, so four entries give two members. A count of zero
  // gives no chain at all instead of an empty one.
  const int32_t types[] = {9100, 0, 777, 9102};
  CAudioEffChain* chain = CreateEffectChainFromTypes(types, 4, nullptr);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetEffectCount(), 2);
  chain->CloseEffect();
  EXPECT_EQ(CreateEffectChainFromTypes(types, 0, nullptr), nullptr);
}

TEST(EffectTypes, FiltersMatchTheirFamilies) {
  struct Case {
    int32_t type, filter;
    bool matches;
  };
  // A family number matches its members but not always itself: 81 matches 80, yet 80 does not
  // match 80, while 300 matches only itself in these cases. Filter 0 lets type 5 through.
  for (const Case& c : {Case{81, 80, true}, Case{80, 80, false}, Case{5, 4, false}, Case{5, 0, true},
                        Case{27, 21, true}, Case{40, 21, false}, Case{148, 140, true}, Case{169, 140, true},
                        Case{170, 170, false}, Case{300, 300, true}, Case{301, 300, false}}) {
    EXPECT_EQ(EffectTypeMatches(c.type, c.filter), c.matches) << c.type << " " << c.filter;
  }
}

TEST(EffectTypes, NamesAndCategories) {
  EXPECT_STREQ(GetEffectTypeName(999), "unknown Effect ID");
  EXPECT_STREQ(GetEffectTypeName(40), "unknown Effect ID");
  EXPECT_STREQ(GetEffectTypeName(27), "short");
  EXPECT_STREQ(GetEffectTypeName(92), "limiter max");
  EXPECT_STREQ(GetEffectTypeName(95), "gate");
  EXPECT_STREQ(GetEffectTypeName(150), "Tempo-Pitch/Resample effect");
  EXPECT_EQ(EffectCategoryOfType(27), 5);
  EXPECT_EQ(EffectCategoryOfType(101), 3);
  EXPECT_EQ(EffectCategoryOfType(353), 10);
  EXPECT_EQ(EffectCategoryOfType(239), 15);
  EXPECT_EQ(EffectCategoryOfType(1), 0);
}
