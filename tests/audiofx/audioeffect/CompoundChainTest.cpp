/*
 * Checks chains that hold other effects: rebuilding them from old saved states, compounds that
 * answer for their members, front ends that pass on to a compound, and two format converters.
 * FXSet turns the entries of an FxState into chain members, translating old codes to type ids and
 * 32-bit fractions to parameter values. The fixture registers the effect types that this needs
 * before each of its tests. Playing tests set the formats through properties 4 and 5 before they
 * process a block.
 */
#include "audiofx/audioeffect/CompoundChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/VirtualEffect.h"
#include "audiofx/effects/EchoDelay.h"
#include "audiofx/support/TestEffects.h"

using afxtest::GainEffect;

namespace {

// Closes the effect when the scope ends, so a failed ASSERT that returns early still gives it up.
// A chain is closed this way and not deleted.
struct Closer {
  CAudioEffect* effect;
  ~Closer() {
    if (effect) effect->CloseEffect();
  }
};

// Lists the member types in chain order. FindNextEff is not told where to continue, so the chain
// itself keeps the place of the search, and another search on it inside the loop would disturb
// this one.
std::vector<int32_t> MemberTypes(CAudioEffChain* chain) {
  std::vector<int32_t> types;
  for (CAudioEffect* m = chain->FindFirstEff(4, 0x40); m; m = chain->FindNextEff(4, 0x40)) types.push_back(m->GetTypeId());
  return types;
}

class CompoundChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    // Old code 60 is the graphic equaliser (101), 81 the stereo enhancer (171).
    for (int32_t type : {101, 171}) {
      // Both types become gains that carry the requested id, with a second parameter, id 5, from
      // -10 to 10. A state can then address one parameter by position and the other by id.
      RegisterAudioEffectType(type, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                       auto* gain = new GainEffect(1.0f, id);
                                       gain->AddParameter(5, "width", -10.0f, 10.0f, 0.0f, 0);
                                       return gain;
                                     },
                                     kPresetNone, false, nullptr});
    }
  }
};

}  // namespace

TEST_F(CompoundChainTest, OldEffectStatesRebuildTheChainWithOneMemberPerEntry) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  chain->AddEffect(new GainEffect);
  FxState empty;
  // An empty state is a success too: it removes the gain added above.
  EXPECT_EQ(FXSet(chain, empty), 1);
  EXPECT_EQ(chain->GetEffectCount(), 0);

  FxState state;
  // Parameter 0 by position at the minimum, id 5 by its id at the maximum.
  state.entries.push_back({0, 60, AFX_MODE_BYPASS, {{0, 0u}, {0x10000005u, 4294967295u}}});
  state.entries.push_back({1, 999, 0, {}});  // no such effect
  state.entries.push_back({7, 81, 0, {}});   // index beyond the count
  // 2147483648 is half of the 32-bit range, so the gain range 0..4 gives 2.0.
  state.entries.push_back({3, 81, 0, {{0, 2147483648u}}});
  EXPECT_EQ(FXSet(chain, state), 1);
  // Four entries make four places. Place 1 has an unknown code and place 2 has no entry, because
  // the third entry names index 7; both are filled with type 3, so the effect for index 3 keeps
  // its position.
  EXPECT_EQ(MemberTypes(chain), (std::vector<int32_t>{101, 3, 3, 171}));
  CAudioEffect* eq = chain->FindFirstEff(101, 0x40);
  EXPECT_FLOAT_EQ(eq->GetParameterValueById(0), 0.0f);
  EXPECT_FLOAT_EQ(eq->GetParameterValueById(5), 10.0f);
  EXPECT_TRUE(eq->IsEffectBypassed(false));
  EXPECT_NEAR(chain->FindFirstEff(171, 0x40)->GetParameterValueById(0), 2.0f, 1e-5);
}

// An old echo state (code 18) names its echo mode in parameter 3; the other
// values are fractions of that mode's ranges, not of the default one's.
TEST_F(CompoundChainTest, AnOldEchoStateTakesItsEchoModeBeforeItsValues) {
  InstallEchoDelayTypes();
  struct Case {
    double modeFraction;
    int32_t rangeSet;
    float delay;  // parameter 1 at half its range
  };
  // The mode is stored as a fraction of 999, so 5.0 / 999 selects mode 5. Half of that mode's
  // delay range is 44.1 + 0.5 * 2160.9 = 1124.55.
  const Case cases[] = {
      {5.0 / 999, 5, 44.1f + 0.5f * (2205.0f - 44.1f)},
      {7.0 / 999, 7, 0.5f * 88200.0f},
      {1.0 / 999, 1, 2205.0f + 0.5f * (132300.0f - 2205.0f)},
      {0.0, 0, 2205.0f + 0.5f * (88200.0f - 2205.0f)},
      // Beyond the ten modes the default ranges stay.
      {40.0 / 999, 0, 2205.0f + 0.5f * (88200.0f - 2205.0f)},
  };
  for (const Case& c : cases) {
    auto* chain = new CAudioEffChain;
    Closer closer{chain};
    FxState state;
    // Scales 0..1 to the full 32-bit range with rounding: 0.5 becomes 2147483648, and 1.0 still
    // fits as 4294967295.
    const auto word = [](double fraction) { return static_cast<uint32_t>(fraction * 4294967295.0 + 0.5); };
    // The mode stands last on purpose. Applied in list order, the delay would be scaled by the
    // default ranges and come out as 45102.5 in every case.
    state.entries.push_back(
        {0, 18, 0, {{0, word(0.25)}, {0x10000001u, word(0.5)}, {0x10000003u, word(c.modeFraction)}}});
    ASSERT_EQ(FXSet(chain, state), 1);
    CAudioEffect* echo = chain->FindFirstEff(41, 0x40);
    ASSERT_NE(echo, nullptr) << c.rangeSet;
    EXPECT_EQ(GetEchoRangeSetIfEcho(echo), c.rangeSet) << c.modeFraction;
    EXPECT_NEAR(echo->GetParameterValueById(1), c.delay, 0.05) << c.rangeSet;
    EXPECT_NEAR(echo->GetParameterValueById(0), 0.25, 1e-5) << c.rangeSet;
  }
}

TEST(CompoundTypes, SpectralGroupsAndOldCodes) {
  struct Case {
    int32_t type, compound, denoiser, dehisser, filter;
  };
  // Type 3 is the answer where there is no counterpart. A member such as 351 leads to its compound
  // 353, while a compound such as 363 leads to its three parts and has no compound of its own.
  const Case cases[] = {
      {351, 353, 3, 3, 3}, {363, 3, 360, 361, 362}, {201, 203, 3, 3, 3}, {203, 3, 200, 201, 202}, {190, 3, 3, 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompoundTypeOf(c.type), c.compound) << c.type;
    EXPECT_EQ(DenoiserTypeOf(c.type), c.denoiser) << c.type;
    EXPECT_EQ(DehisserTypeOf(c.type), c.dehisser) << c.type;
    EXPECT_EQ(FftFilterTypeOf(c.type), c.filter) << c.type;
  }
  // Several old codes may share a type, as 3 and 80 do with 169. Code 84 has none and gives 0.
  const int32_t codes[][2] = {{1, 1}, {3, 169}, {4, 10}, {15, 30}, {16, 39}, {41, 67}, {58, 95},
                              {60, 101}, {69, 139}, {71, 191}, {79, 147}, {80, 169}, {83, 192}, {84, 0}};
  for (const auto& c : codes) EXPECT_EQ(TypeIdOfOldEffectCode(c[0]), c[1]) << c[0];
}

TEST_F(CompoundChainTest, ACompoundAnswersForItsMembersOnceAndCopiesByType) {
  auto* compound = new CCompoundEffChain(203, 0, AFX_PROPERTY_SUPPORT_SYNCHRON);
  Closer closer{compound};
  EXPECT_EQ(compound->GetTypeId(), 203);
  EXPECT_EQ(compound->GetEffectKind(), 3);
  EXPECT_EQ(compound->GetEffectCategory(), 10);
  auto* part = new GainEffect(1.0f, 101);
  compound->AddEffect(part);
  EXPECT_EQ(compound->FindFirstEff(101, 0x40), part);
  // With 0xC0 the compound answers in place of its matching member, and only once, so the next
  // search finds nothing. With 0x40 the member itself is returned.
  EXPECT_EQ(compound->FindFirstEff(101, 0xC0), compound);
  EXPECT_EQ(compound->FindNextEff(101, 0xC0), nullptr);
  EXPECT_EQ(compound->RemoveUnusedEffects(), 0);
  EXPECT_EQ(compound->GetEffectCount(), 1);

  auto* source = new CCompoundEffChain(203, 0, AFX_PROPERTY_SUPPORT_SYNCHRON);
  Closer sourceCloser{source};
  auto* changed = new GainEffect(3.0f, 101);
  source->AddEffect(changed);
  // Without this flag the member counts as unchanged: mode 0x1 skips it and mode 0x2 copies it all
  // the same. Both return 0, so the result does not tell whether anything was copied.
  changed->ClearStateFlag(EFFECT_SETTINGS_CHANGED);
  EXPECT_EQ(compound->CopyEffectSettings(source, 0x1), 0);  // unchanged: kept
  EXPECT_FLOAT_EQ(part->GetParameterValueById(0), 1.0f);
  EXPECT_EQ(compound->CopyEffectSettings(source, 0x2), 0);
  EXPECT_FLOAT_EQ(part->GetParameterValueById(0), 3.0f);
  EXPECT_EQ(compound->CopyEffectSettings(nullptr, 0x2), kAfxInvalidArgument);
}

TEST_F(CompoundChainTest, AFrontEndHasNoCalculationAndSharesTheCompoundsLock) {
  CVirtualAudioEffect lonely(nullptr, 0, 0);
  lonely.SetState(EFFECT_CLOSED);  // never closed through the count: a stack object
  EXPECT_EQ(lonely.UserLocalPlayStart(), kAfxNoMemory);
  EXPECT_FALSE(lonely.LockEffect(0, true));
  EXPECT_EQ(lonely.GetCompoundEffect(), nullptr);
  EXPECT_EQ(lonely.DiscardAudioEffectBackup(), kAfxNoMemory);

  auto* compound = new CCompoundEffChain(203, 0, AFX_PROPERTY_SUPPORT_SYNCHRON);
  Closer closer{compound};
  // Declared after closer, so the front end is destroyed before its compound is closed. It takes
  // no reference of its own: the use count is still 1 at the end.
  CVirtualAudioEffect front(compound, 0, 0);
  front.SetState(EFFECT_CLOSED);
  EXPECT_EQ(front.UserGlobalPlayStart(), kAfxNoMemory);
  EXPECT_EQ(front.GetRealEffect(false), compound);
  EXPECT_TRUE(front.LockEffect(0, true));
  // A second lock on the same thread succeeds at once, and each lock is matched by its own unlock.
  EXPECT_TRUE(compound->LockEffect(0, true));  // the same re-entrant lock
  compound->UnlockEffect(0);
  front.UnlockEffect(0);
  EXPECT_EQ(compound->GetUseCount(), 1);
}

TEST_F(CompoundChainTest, TheShortToFloatConverterLeaves16BitOutput16Bit) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  CAudioEffect* converter = CreateAudioEffect(15, nullptr, 0);
  ASSERT_NE(converter, nullptr);
  EXPECT_TRUE(converter->HasPropertyFlags(AFX_PROP_CONVERTER | AFX_PROP_INVISIBLE));
  EXPECT_FALSE(converter->SetEffectOn(false, true, false));  // always on
  chain->AddEffect(converter);
  chain->AddEffect(new GainEffect(2.0f));
  AudioPlayInfo info;
  info.mode = AFX_PLAY_SYNCHRON;
  chain->SetProperty(4, kAfxStereo16);
  chain->SetProperty(5, kAfxStereo16);
  ASSERT_EQ(chain->GlobalPlayStart(&info), 0);
  std::vector<int16_t> block = {100, -200, 300, -400};
  // The block is processed in place: 8 bytes are two stereo frames of 16 bits. The doubled samples
  // come back in the same 16-bit layout, although a float converter stands before the gain.
  EXPECT_GE(chain->DoEffect(reinterpret_cast<uint8_t*>(block.data()), 8, -1, nullptr, nullptr), 0);
  EXPECT_EQ(block, (std::vector<int16_t>{200, -400, 600, -800}));
  chain->GlobalPlayStop();
}

TEST_F(CompoundChainTest, TheMonoToStereoConverterGivesEachFrameToBothChannels) {
  CAudioEffect* converter = CreateAudioEffect(17, nullptr, 0);
  ASSERT_NE(converter, nullptr);
  Closer closer{converter};
  EXPECT_TRUE(converter->HasPropertyFlags(AFX_PROP_CONVERTER | AFX_PROPERTY_FORCE_STEREO_CALC));
  EXPECT_FALSE(converter->SetEffectBypass(true, true, false));  // never bypassed
  ASSERT_EQ(converter->GlobalPlayStart(nullptr), 0);
  afxtest::Source source;
  source.data = afxtest::Bytes(std::vector<int16_t>{100, -200, 300, -400});
  AfxOwnerData owner;
  owner.data = &source;
  // Input is mono and output is stereo, so the 16 bytes requested below need only 8 bytes from the
  // fill function.
  converter->SetProperty(4, kAfxMono16);
  converter->SetProperty(5, kAfxStereo16);
  ASSERT_EQ(converter->SetFillFunction(&owner, 0, &afxtest::SourceFill), 0);
  ASSERT_EQ(converter->LocalPlayStart(0), 0);
  // Filled with 7, which is not in the expected output, so a sample left unwritten would show.
  std::vector<int16_t> out(8, 7);
  EXPECT_GE(converter->DoAsynchronEffect(reinterpret_cast<uint8_t*>(out.data()), 16, &owner, nullptr), 0);
  EXPECT_EQ(out, (std::vector<int16_t>{100, 100, -200, -200, 300, 300, -400, -400}));
  // Stopped in the reverse order of the starts, while source and owner still exist; closer runs
  // only after both are gone.
  converter->LocalPlayStop();
  converter->GlobalPlayStop();
}
