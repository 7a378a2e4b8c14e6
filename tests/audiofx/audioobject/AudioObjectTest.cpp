// The audio objects of a movie and of its objects: the slots found in the
// owner's chains, the uses they hold, the karaoke switch, the entry's gains
// as the mixdown hears them, the effects file and the apply backups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../dxplugins/PlugInTestSupport.h"
#include "audio/MovieFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/TrackMixing.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioobject/AudioObject.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "audiofx/dialogs/EchoDialog.h"
#include "audiofx/effects/Distortion.h"
#include "audiofx/effects/Enhancer.h"
#include "audiofx/effects/GraphicEQ.h"
#include "audiofx/effects/Resample.h"
#include "audiofx/effects/Reverb.h"
#include "core/events/PlaybackEvent.h"
#include "core/system/Requesters.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "audiofx/support/TestEffects.h"
#include "support/TestSupport.h"

namespace audiotest {
namespace {

// The object covers frames 200 to 5199 of a movie of 6000, so there is silence before and after
// it.
constexpr int32_t kFrames = 6000, kStart = 200, kLength = 5000;

// Sets up a movie with one track and one stereo object for each test. object_ is borrowed from the
// movie and goes stale when an undo restore replaces the entries; the chains hanging on the
// entries are not freed with the movie and have to be released first.
class AudioObjectTest : public MovieTest {
 protected:
  void SetUp() override {
    // The base comes first because it provides the movie and the folder used below. The effect
    // types are installed before a test builds chains from the rows.
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallGraphicEqType();
    InstallEnhancerTypes();
    InstallReverbTypes();
    InstallDistortionTypes();
    InstallChainRowPlaceholders();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    for (int32_t i = 0; i < kLength; ++i) {
      // A sine with a period of about 90 frames (2 pi / 0.07), the same on both channels, so a
      // difference between left and right in a mixdown can come only from the gains and effects.
      const auto v = static_cast<int16_t>(10000 * std::sin(i * 0.07));
      source_.push_back(v);
      source_.push_back(v);
    }
    object_ = AddObject(0, kStart, kLength, NewSource("a", source_, 2), 0);
  }
  void TearDown() override {
    object_ = nullptr;
    // Walks the track's list instead of using object_, so that entries added by a test or brought
    // back by an undo step lose their chains too. The last node of the list is a mere end mark
    // without a successor and is not an entry.
    for (MinNode* n = Track(0)->si_PlayListEntryList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
      FreeObjectAudioFX(reinterpret_cast<PlayListEntry*>(n));
    }
    // Runs after each test, also when no master chains were made, and before the base class takes
    // the movie down.
    FreeMasterAudioFX(movie_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
    // The objects' plug-in slots went with the movie.
    if (plugIns_) dxp::UninstallPlugInHostServices();
  }
  // Called first by the tests that use plug-ins, since the catalogue has to be there before a
  // plug-in is looked up. The flag makes TearDown remove the host services again.
  void UsePlugIns() {
    plugintest::UseInstalledCatalogue();
    dxp::InstallPlugInHostServices();
    plugIns_ = true;
  }
  // Each call makes a new audio object on the current object_, with empty slots and no backups;
  // the caller owns it.
  std::unique_ptr<CAudioObject> EntryObject() {
    return std::unique_ptr<CAudioObject>(CAudioObject::Instantiate(kPlayListEntryAudioObjectKind, object_));
  }
  // Mixes the whole movie down and returns interleaved samples, two for each frame. A failed
  // mixdown gives an empty vector, so callers check the size before they index into it.
  std::vector<int16_t> Render(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }
  // Finds the entry through the movie, for use after a restore has freed the one object_ points
  // to.
  PlayListEntry* FirstObject() { return reinterpret_cast<PlayListEntry*>(Track(0)->si_PlayListEntryList.mlh_Head); }
  std::vector<int16_t> source_;
  PlayListEntry* object_ = nullptr;
  bool plugIns_ = false;
};

}  // namespace

// The number passed to Instantiate and the one GetObjectType answers are separate checks: the
// movie's object answers 0 and the entry's 4, while kind 2 makes nothing.
TEST_F(AudioObjectTest, InstantiateMakesTheTwoKindsAndRefusesOthers) {
  std::unique_ptr<CAudioObject> master(CAudioObject::Instantiate(kMasterAudioObjectKind, movie_));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->GetObjectType(), 0);
  EXPECT_EQ(master->GetProject(), movie_);
  EXPECT_EQ(EntryObject()->GetObjectType(), 4);
  EXPECT_EQ(CAudioObject::Instantiate(2, movie_), nullptr);
}

// Member i of the container is always chain i of the owner; a gap keeps its
// place with a "no effect", and the object holds one use of each chain.
TEST_F(AudioObjectTest, AChainArrayWithAGapGivesAContainerWithNoEffectThere) {
  CAudioEffect* a = CreateAudioEffect(1, nullptr, 0);
  CAudioEffect* b = CreateAudioEffect(1, nullptr, 0);
  CAudioEffect* chains[3] = {a, nullptr, b};
  // The array is a local one lent to the entry. It is taken off again below, because TearDown
  // would otherwise free the chains through a pointer into a stack frame that is gone.
  object_->ple_AudioFXChains = chains;
  object_->ple_AudioFXChainCount = 3;
  {
    // Container() is reached through the entry's own class, so the pointer is released and cast
    // here and deleted by hand below.
    auto* audio = static_cast<CPlayListEntryAudioObject*>(EntryObject().release());
    std::vector<CAudioEffect*> members = audio->Container()->TakeMemberReferences();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0], a);
    EXPECT_EQ(members[1]->GetTypeId(), 3);
    EXPECT_EQ(members[2], b);
    // TakeMemberReferences hands out a use of each member. Giving them back first leaves the two
    // that are counted next: the test's own and the audio object's.
    for (CAudioEffect* m : members) m->CloseEffect();
    EXPECT_EQ(a->GetUseCount(), 2);
    EXPECT_EQ(b->GetUseCount(), 2);
    delete audio;
  }
  EXPECT_EQ(a->GetUseCount(), 1);
  EXPECT_EQ(b->GetUseCount(), 1);
  object_->ple_AudioFXChains = nullptr;
  object_->ple_AudioFXChainCount = 0;
  a->CloseEffect();
  b->CloseEffect();
}

TEST_F(AudioObjectTest, ASlotLookupFindsCreatesOrLeavesEmptyAsTheChainRowsSay) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto audio = EntryObject();
  EXPECT_EQ(audio->GetSlotEffect(0), nullptr) << "slots are empty until looked up";
  EXPECT_EQ(audio->UpdateSlotEffects(0, false), 0);
  // The graphic equaliser is in the first chain's row: the lookup makes it.
  CAudioEffect* eq = audio->GetSlotEffect(0);
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(eq->GetTypeId(), 101);
  EXPECT_EQ(eq->GetUseCount(), 2) << "the chain's use and the slot's";
  EXPECT_EQ(audio->GetSlotEffectTypeId(0), 101);
  // The reverb family is found only when it is there.
  audio->UpdateSlotEffects(2, false);
  CAudioEffect* reverb = audio->GetSlotEffect(2);
  ASSERT_NE(reverb, nullptr) << "the second chain's row holds one";
  // Takes the reverb out of the chain behind the slot's back. The slot holds a use of its own
  // until the next lookup, which finds no reverb and, unlike the one for the equaliser, must not
  // make one.
  ASSERT_EQ(static_cast<CAudioEffChain*>(GetObjectChain(object_, 1))->RemoveEffect(reverb, true), 0);
  audio->UpdateSlotEffects(2, false);
  EXPECT_EQ(audio->GetSlotEffect(2), nullptr);
  EXPECT_EQ(GetObjectChain(object_, 1)->FindFirstEff(21, 0x40), nullptr) << "nothing made";
  // An empty slot still answers each question, with a mark of its own: type 3 for no effect,
  // 0x80000000 for the switches and -1 for the counts.
  EXPECT_EQ(audio->GetSlotEffectTypeId(2), 3);
  EXPECT_STREQ(audio->GetSlotEffectName(2), "");
  EXPECT_EQ(audio->GetSlotSwitchFlags(2), static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(audio->GetSlotParameterCount(2), -1);
  EXPECT_EQ(audio->GetSlotPresetCount(2), -1);
  EXPECT_EQ(audio->UpdateSlotEffects(30, false), 30) << "an unknown selector does nothing";
  // Type 102 is refused for this slot, and the refusal must leave the equaliser of type 101 in
  // place.
  EXPECT_FALSE(audio->SelectSlotEffectType(0, 102));
  EXPECT_EQ(audio->GetSlotEffectTypeId(0), 101);
  EXPECT_EQ(audio->GetSlotEffectOfKind4(0), nullptr);
  EXPECT_EQ(audio->GetSlotEffect(21), nullptr);
}

TEST_F(AudioObjectTest, SelectorAllRefreshesOnlyFilledSlotsAndOnlyWithRebuild) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto audio = EntryObject();
  audio->UpdateSlotEffects(0, false);
  CAudioEffect* eq = audio->GetSlotEffect(0);
  // Without the rebuild the call changes no slot: the filled one keeps its effect and the empty
  // ones stay empty.
  EXPECT_EQ(audio->UpdateSlotEffects(SlotSelectorAll, false), 20);
  EXPECT_EQ(audio->GetSlotEffect(0), eq);
  for (int32_t slot = 1; slot < kAudioObjectSlotCount; ++slot) EXPECT_EQ(audio->GetSlotEffect(slot), nullptr) << slot;
  // New chains for the object: the rebuild follows them, filled slots only.
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  audio->UpdateSlotEffects(SlotSelectorAll, true);
  ASSERT_NE(audio->GetSlotEffect(0), nullptr);
  // The addresses can be compared because the slot still held a use of the old equaliser while the
  // new chains were built, so the new one could not land in the same memory.
  EXPECT_NE(audio->GetSlotEffect(0), eq);
  EXPECT_TRUE(IsEffectInChain(GetObjectChain(object_, 0), audio->GetSlotEffect(0), 0));
  EXPECT_EQ(audio->GetSlotEffect(7), nullptr) << "not filled before: not looked up";
}

TEST_F(AudioObjectTest, AMovieWithoutDistortionAnswersTheNoValueMark) {
  ASSERT_TRUE(InitMasterAudioFX(movie_));
  std::unique_ptr<CAudioObject> master(CAudioObject::Instantiate(kMasterAudioObjectKind, movie_));
  master->UpdateSlotEffects(7, false);
  EXPECT_EQ(master->GetSlotEffect(7), nullptr) << "the master rows hold no distortion";
  // The largest float stands for "no value" here, because 0 and -1 may be real settings. The
  // channel gain, which is not negative, uses -1 for the same purpose further down.
  EXPECT_EQ(master->GetSlotParameterValue(7, 0), 3.4028235e38f);
  EXPECT_EQ(master->GetSlotEasyControlValue(7, 0), 3.4028235e38f);
  movie_->pi_BPM = 120.0;
  // The selectors used here are 1 for the tempo in BPM, 2 for the periods and 4 for the tempo
  // factor; 3 asks for the stretch algorithm, which the movie does not have.
  EXPECT_EQ(master->GetObjectInfo(0), -1.0);
  EXPECT_EQ(master->GetObjectInfo(1), 120.0);
  EXPECT_EQ(master->GetObjectInfo(2), movie_->pi_Periods);
  EXPECT_EQ(master->GetObjectInfo(4), 1.0);
  EXPECT_EQ(master->GetObjectInfo(3), static_cast<double>(3.4028235e38f));
  EXPECT_EQ(master->GetChannelGain(0), -1.0f);
}

TEST_F(AudioObjectTest, KaraokeIsActiveOnlyWithThePresetOfThatNameInAnyCase) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto audio = EntryObject();
  EXPECT_FALSE(audio->IsSlotActive(KaraokePseudoSlot));
  // The karaoke slot holds no effect of its own. Switching it on fills the enhancer's slot,
  // switches that effect on and gives it the preset that IsSlotActive looks for.
  audio->SetSlotOn(KaraokePseudoSlot, 1);
  CAudioEffect* enhancer = audio->GetSlotEffect(kEnhancerSlot);
  ASSERT_NE(enhancer, nullptr);
  EXPECT_TRUE(enhancer->IsEffectOn(false));
  EXPECT_TRUE(audio->IsSlotActive(KaraokePseudoSlot));
  // Another preset: still on, no karaoke.
  audio->ApplySlotPreset(kEnhancerSlot, 1);
  EXPECT_TRUE(audio->IsSlotActive(kEnhancerSlot));
  EXPECT_FALSE(audio->IsSlotActive(KaraokePseudoSlot));
  // A user preset of that name in other letters counts as well.
  enhancer->SetParameterValueById(0, 150.0f, false, true);
  EXPECT_FALSE(audio->IsSlotActive(KaraokePseudoSlot));
  const float width[] = {150};
  const int32_t ids[] = {0};
  ASSERT_EQ(enhancer->AddPreset("kArAoKe", width, ids, 1), 0);
  EXPECT_TRUE(audio->IsSlotActive(KaraokePseudoSlot));
  // The slot names the preset its values match.
  int32_t preset = -1;
  EXPECT_STREQ(audio->FindSlotCurrentPresetName(kEnhancerSlot, enhancer->GetParameterCount(), &preset), "kArAoKe");
  // An added preset goes to the end of the list.
  EXPECT_EQ(preset, enhancer->GetPresetCount() - 1);
  // The chain keeps the enhancer when the slot lets go of it, so the pointer may still be asked
  // for its switch below.
  audio->SetSlotOn(KaraokePseudoSlot, 0);
  EXPECT_FALSE(enhancer->IsEffectOn(false));
  EXPECT_EQ(audio->GetSlotEffect(kEnhancerSlot), nullptr) << "the slot gave its use back";
  EXPECT_FALSE(audio->IsSlotActive(KaraokePseudoSlot));
}

TEST_F(AudioObjectTest, ReplacingASlotEffectKeepsItsSwitchesAndItsPlace) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto audio = EntryObject();
  audio->UpdateSlotEffects(7, false);
  CAudioEffect* old = audio->GetSlotEffect(7);
  ASSERT_NE(old, nullptr);
  audio->SetSlotOn(7, 1);
  audio->SetSlotBypass(7, 1);
  const int32_t family = old->GetTypeId();
  // Whichever of the two types the row supplies, the other one is asked for, so the replacement is
  // a real change of type.
  const int32_t other = family == 61 ? 62 : 61;
  CAudioEffect* replacement = audio->ReplaceSlotEffect(7, other, 1);
  ASSERT_NE(replacement, nullptr);
  // From here the old effect is not touched again: the chain and the slot both hold the
  // replacement.
  EXPECT_EQ(audio->GetSlotEffect(7), replacement);
  EXPECT_EQ(replacement->GetTypeId(), other);
  EXPECT_TRUE(replacement->IsEffectOn(false));
  EXPECT_TRUE(replacement->IsEffectBypassed(false));
  EXPECT_TRUE(IsEffectInChain(GetObjectChain(object_, 0), replacement, 0));
  // Slot 2 was never looked up, so there is nothing to replace, even though the object's chains
  // hold a reverb.
  EXPECT_EQ(audio->ReplaceSlotEffect(2, 24, 1), nullptr) << "an empty slot";
  EXPECT_EQ(audio->ReplaceSlotEffect(25, 24, 1), nullptr);
}

TEST_F(AudioObjectTest, SwitchFlagsNotifyTheEntryOnlyWhenTheyChange) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto audio = EntryObject();
  audio->UpdateSlotEffects(0, false);
  const int32_t flags = audio->GetSlotSwitchFlags(0);
  EXPECT_EQ(audio->SetSlotSwitchFlags(0, flags, 1), flags);
  // Flipping the bit instead of setting it makes a real change whatever state the effect starts
  // in. The call answers the flags as they are afterwards.
  EXPECT_EQ(audio->SetSlotSwitchFlags(0, flags ^ 0x2, 1), flags ^ 0x2);
  EXPECT_EQ(audio->GetSlotSwitchFlags(0), flags ^ 0x2);
  EXPECT_EQ(audio->SetSlotSwitchFlags(3, 0, 1), static_cast<int32_t>(0x80000000u));
}

// Gains against volume and pan, and the mixdown of an object whose right
// gain was lowered.
TEST_F(AudioObjectTest, ChannelGainsFollowVolumeAndPanAndTheMixdownHearsThem) {
  auto audio = EntryObject();
  object_->ple_Volume = 65535;
  object_->ple_Pan = 0.5f;
  // The volume sets the louder side and the pan takes from the other: at full volume and pan 0.5
  // the left gets 1 - 0.5 = 0.5 and the right stays at 1.
  EXPECT_NEAR(audio->GetChannelGain(0), 0.5f, 1e-4);
  EXPECT_NEAR(audio->GetChannelGain(1), 1.0f, 1e-4);
  EXPECT_EQ(audio->GetChannelGain(2), -1.0f);
  audio->SetChannelGain(0, 0.5f);
  EXPECT_EQ(object_->ple_Volume, 65535);
  EXPECT_NEAR(object_->ple_Pan, 0.5f, 1e-4);

  object_->ple_Pan = 0.0f;
  // Cleared so that the next call can be seen to leave it alone; the flag goes with a changed
  // volume, not with a changed pan.
  object_->ple_Flags &= ~PLE_CHANGED;
  // The left stays the louder side at 1, so the volume keeps its 65535 and the pan takes the whole
  // difference: 0.3 - 1 = -0.7.
  audio->SetChannelGain(1, 0.3f);
  EXPECT_EQ(object_->ple_Volume, 65535);
  EXPECT_NEAR(object_->ple_Pan, -0.7f, 1e-3);
  EXPECT_FALSE(object_->ple_Flags & PLE_CHANGED) << "the volume stayed";
  audio->SetChannelGain(2, 0.1f);
  EXPECT_NEAR(object_->ple_Pan, -0.7f, 1e-3);

  const std::vector<int16_t> mixed = Render("gains.WAV");
  ASSERT_EQ(mixed.size(), 2u * kFrames);
  double left = 0, right = 0;
  // Leaves out 100 frames at both ends of the object, so that its edges do not disturb the ratio.
  for (int32_t k = kStart + 100; k < kStart + kLength - 100; ++k) {
    left += std::fabs(mixed[2 * k]);
    right += std::fabs(mixed[2 * k + 1]);
  }
  ASSERT_GT(left, 0);
  EXPECT_NEAR(right / left, 0.3, 0.02);

  // Now the louder side itself drops. The right is at 0.3, so 0.5 on the left is the new maximum:
  // the volume falls to half of 65535, and this marks the entry as changed.
  audio->SetChannelGain(0, 0.5f);
  EXPECT_NEAR(object_->ple_Volume, 0.5 * 65535, 2);
  EXPECT_TRUE(object_->ple_Flags & PLE_CHANGED);
}

TEST_F(AudioObjectTest, MergingCentresATinyPan) {
  float pan = 1.0f;
  int32_t volume = 0;
  // The volume is the larger side and the pan the share missing from the other: 1 - 20000 / 20001
  // is about 0.00005, small enough to count as centred.
  MergeVolumePan(20000, 20001, &pan, &volume);
  EXPECT_EQ(pan, 0.0f) << "0.00005 is the centre";
  EXPECT_EQ(volume, 20001);
  // With both sides at 0 there is no ratio to form; the pan has to come out as 0 and not as the
  // result of a division by zero.
  MergeVolumePan(0, 0, &pan, &volume);
  EXPECT_EQ(pan, 0.0f);
  int32_t l = 0, r = 0;
  // The way back: the pan of -0.25 leaves the left at the full 40000 and the right at 40000 x 0.75
  // = 30000.
  SplitVolumePan(-0.25f, 40000, &l, &r);
  EXPECT_EQ(l, 40000);
  EXPECT_EQ(r, 30000);
}

// The object's effects through a real file: the form and its first chunk
// at their offsets, then the settings back on another object.
TEST_F(AudioObjectTest, EffectsSavedToAFileComeBackOnAnotherObject) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto audio = EntryObject();
  audio->UpdateSlotEffects(0, false);
  audio->SetSlotOn(0, 1);
  audio->SetSlotParameterValue(0, 3, 6.0f, 1);
  // Read back instead of assuming 6, so the comparison after loading holds even if the effect
  // adjusts the value it is given.
  const float value = audio->GetSlotParameterValue(0, 3);
  const auto file = folder_ / "object.afx";
  EXPECT_EQ(audio->SaveEffectsToFile(nullptr), -2);
  ASSERT_EQ(audio->SaveEffectsToFile(file.c_str()), 0);
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(file);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // Bytes 8 to 11 are the form type ZYLO and bytes 12 to 15 the id of its first chunk, SAFX. That
  // chunk's size follows as a little-endian number; since it is 0, the next chunk starts right
  // after it at byte 20.
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "ZYLOSAFX");
  EXPECT_EQ(bytes[16] | bytes[17] << 8 | bytes[18] << 16 | bytes[19] << 24, 0) << "an empty chunk";
  EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 24), "LIST");

  // The second object has no chains of its own yet, so the load has to provide them. It shares the
  // source, not the effects, of the first.
  PlayListEntry* other = AddObject(0, kStart, 100, object_->ple_SourceSample, 0);
  std::unique_ptr<CAudioObject> second(CAudioObject::Instantiate(kPlayListEntryAudioObjectKind, other));
  EXPECT_EQ(second->LoadEffectsFromFile(nullptr), -2);
  EXPECT_EQ(second->LoadEffectsFromFile((folder_ / "missing.afx").c_str()), -2);
  ASSERT_EQ(second->LoadEffectsFromFile(file.c_str()), 0);
  second->UpdateSlotEffects(0, false);
  ASSERT_NE(second->GetSlotEffect(0), nullptr);
  EXPECT_TRUE(IsEffectInChain(GetObjectChain(other, 0), second->GetSlotEffect(0), 0));
  EXPECT_FLOAT_EQ(second->GetSlotParameterValue(0, 3), value);
  EXPECT_TRUE(second->GetSlotEffect(0)->IsEffectOn(false));
}

// A backup puts working copies into the object's chains; a nested one
// saves nothing; the restore brings back the chains and the gains.
TEST_F(AudioObjectTest, ARestoredBackupBringsBackChainsAndGains) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  CAudioEffect* original = GetObjectChain(object_, 0);
  auto audio = EntryObject();
  audio->UpdateSlotEffects(0, false);
  // With no backup on the stack the restore must do nothing and not count below zero.
  audio->RestoreApplyBackup();
  EXPECT_EQ(audio->GetBackupCount(), 0) << "nothing to restore";

  audio->CreateApplyBackup();
  ASSERT_EQ(audio->GetBackupCount(), 1);
  CAudioEffect* copy = GetObjectChain(object_, 0);
  EXPECT_NE(copy, original) << "a working copy";
  EXPECT_TRUE(copy->HasAudioEffectBackup());
  EXPECT_TRUE(IsEffectInChain(copy, audio->GetSlotEffect(0), 0)) << "the slots follow the copy";
  // The chains are working copies already, so the nested call just adds a record. Committing it
  // takes the count from 2 to 1 and must leave the outer backup in place.
  audio->CreateApplyBackup();
  EXPECT_EQ(audio->GetBackupCount(), 2);
  audio->CommitApplyBackup();
  EXPECT_EQ(audio->GetBackupCount(), 1) << "the nested record only pops";
  EXPECT_TRUE(GetObjectChain(object_, 0)->HasAudioEffectBackup());

  // Both changes go to the state after the backup: the parameter into the working copy, the gain
  // into the entry itself. The restore has to undo them by two ways, by putting the original chain
  // back and by writing the saved volume and pan.
  audio->SetSlotParameterValue(0, 3, 9.0f, 1);
  audio->SetChannelGain(1, 0.25f);
  audio->RestoreApplyBackup();
  EXPECT_EQ(audio->GetBackupCount(), 0);
  EXPECT_EQ(GetObjectChain(object_, 0), original);
  EXPECT_FALSE(original->HasAudioEffectBackup());
  EXPECT_EQ(object_->ple_Volume, 65535);
  EXPECT_EQ(object_->ple_Pan, 0.0f);
  ASSERT_NE(audio->GetSlotEffect(0), nullptr);
  EXPECT_TRUE(IsEffectInChain(original, audio->GetSlotEffect(0), 0));
  EXPECT_NE(audio->GetSlotParameterValue(0, 3), 9.0f);
}

// Committing keeps the applied state: the saved chains go, and with the
// stack empty the movie gets an undo step.
TEST_F(AudioObjectTest, ACommittedBackupKeepsTheCopyAndMakesAnUndoStep) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  // There has to be a current undo step before the backup is made, as the backup marks that step
  // as held until it is committed or restored.
  CreateUndoProjekt(movie_);
  ProjektInfo* step = GetCurrentUndoProjekt(movie_);
  ASSERT_NE(step, nullptr);
  const int32_t steps = movie_->pi_UndoProjekts;
  auto audio = EntryObject();
  audio->CreateApplyBackup();
  EXPECT_TRUE(step->pi_StateFlags & PS_UNDO_HELD);
  CAudioEffect* copy = GetObjectChain(object_, 0);
  audio->CommitApplyBackup();
  // The pointer stays the same: the commit keeps the working copy as the object's chain and drops
  // the original kept behind it.
  EXPECT_EQ(GetObjectChain(object_, 0), copy);
  EXPECT_FALSE(copy->HasAudioEffectBackup());
  EXPECT_FALSE(step->pi_StateFlags & PS_UNDO_HELD);
  EXPECT_EQ(movie_->pi_UndoProjekts, steps + 1);
}

// With an undo step held, the restore brings the movie back to it: the
// object is the step's copy, at the volume it had.
TEST_F(AudioObjectTest, ARestoreWithAHeldUndoStepBringsTheMovieBack) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  CreateUndoProjekt(movie_);
  auto audio = EntryObject();
  audio->CreateApplyBackup();
  // Changed on the entry directly, so bringing the old value back is the work of the undo step.
  object_->ple_Volume = 1000;
  // Frees the entry object_ points to, since the movie's content is replaced by that of the step.
  // From here the test may reach the object only through FirstObject.
  audio->RestoreApplyBackup();
  EXPECT_EQ(audio->GetProject(), nullptr) << "the object forgot the freed entry";
  EXPECT_EQ(audio->GetChannelGain(0), -1.0f);
  PlayListEntry* restored = FirstObject();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->ple_Volume, 65535);
  EXPECT_FALSE(GetCurrentUndoProjekt(movie_)->pi_StateFlags & PS_UNDO_HELD);
}

// Applying renders the chosen slot into the object's media and nothing
// else: afterwards, with the reverb that was on switched off again, the
// object sounds as it did with the distortion playing live.
TEST_F(AudioObjectTest, ApplyingASlotRendersOnlyItIntoTheObject) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  // The apply renders from the entry's media, so the entry needs one before the slot can be
  // applied.
  object_->ple_SourceProjekt = media_[0];
  auto audio = EntryObject();
  audio->UpdateSlotEffects(7, false);
  audio->UpdateSlotEffects(2, false);
  CAudioEffect* distortion = audio->ReplaceSlotEffect(7, 65, 1);
  CAudioEffect* reverb = audio->GetSlotEffect(2);
  ASSERT_NE(distortion, nullptr);
  ASSERT_NE(reverb, nullptr);
  const std::vector<int16_t> plain = Render("plain.WAV");
  audio->SetSlotOn(7, 1);
  const std::vector<int16_t> live = Render("live.WAV");
  ASSERT_EQ(live.size(), plain.size());
  // Without this the comparison at the end could pass with a distortion that does nothing.
  ASSERT_NE(live, plain) << "the distortion is heard";
  // The reverb is on while the distortion is applied. If it leaked into the rendered media, it
  // would still be heard after it is switched off for the last mixdown.
  audio->SetSlotOn(2, 1);
  ProjektInfo* media = object_->ple_SourceProjekt;
  audio->ApplySlotEffects(false);
  EXPECT_NE(object_->ple_SourceProjekt, media) << "the object plays a rendered copy";
  EXPECT_TRUE(reverb->IsEffectOn(false)) << "the reverb has its state back";
  EXPECT_FALSE(distortion->IsEffectOn(false)) << "the applied effect is off, at its defaults";
  EXPECT_FALSE(distortion->TestModeBits(0x100));
  // The live mixdown was made without the reverb, so it goes off before the two are compared.
  audio->SetSlotOn(2, 0);
  const std::vector<int16_t> after = Render("after.WAV");
  ASSERT_EQ(after.size(), live.size());
  int32_t worst = 0;
  // The applied sound is rounded to 16 bits once more on its way through the media, so samples may
  // differ by a step or two but not more.
  for (size_t i = 0; i < live.size(); ++i) worst = std::max(worst, std::abs(after[i] - live[i]));
  EXPECT_LE(worst, 2);
}

// Applying tells the render that an apply runs and by how much the speed
// effects it leaves out still change the object's speed: a resample at 1.25
// that stays on counts, one switched off does not; afterwards both are back
// as they were and the figures are neutral.
TEST_F(AudioObjectTest, ApplyingTellsTheRenderTheSpeedOfTheEffectsLeftOut) {
  // Reads the apply state while the render runs it.
  struct Probe : afxtest::GainEffect {
    Probe() : GainEffect(1.0f, 190) {}
    int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override {
      // Once seen, the flag stays set over the following blocks, while the factor is that of the
      // last block.
      applying = applying || IsApplyInProgress();
      compensation = TempoCompensationFactor();
      return GainEffect::UserSynchronCalc(buffer, length, channels);
    }
    bool applying = false;
    double compensation = 0.0;
  };
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  object_->ple_SourceProjekt = media_[0];
  CAudioEffect* chain = GetObjectChain(object_, 1);
  ASSERT_NE(chain, nullptr);
  auto* probe = new Probe;
  probe->SetEffectOn(true, true, false);
  auto* running = new CResampleEff;
  running->SetParameterValueById(0, 1.25f, true, true);
  running->SetEffectOn(true, true, false);
  auto* idle = new CResampleEff;
  // Never switched on, and set to 3 so that a mistake shows clearly: if it were counted, the
  // factor would be 1.25 x 3 = 3.75.
  idle->SetParameterValueById(0, 3.0f, true, true);
  auto* container = static_cast<CAudioEffChain*>(chain);
  container->AddEffect(probe);
  container->AddEffect(running);
  container->AddEffect(idle);
  auto audio = EntryObject();
  audio->UpdateSlotEffects(9, false);
  // The probe has to be the effect in the applied slot, as the apply leaves the other effects out
  // and would not run it.
  ASSERT_EQ(audio->GetSlotEffect(9), probe);
  ASSERT_FALSE(IsApplyInProgress());
  audio->ApplySlotEffects(false);
  // Checked first, because a probe that never ran would say nothing about the state during the
  // render.
  EXPECT_GT(probe->calculations, 0) << "the probe was rendered";
  EXPECT_TRUE(probe->applying);
  EXPECT_NEAR(probe->compensation, 1.25, 1e-6);
  EXPECT_FALSE(IsApplyInProgress());
  EXPECT_EQ(TempoCompensationFactor(), 1.0);
  EXPECT_TRUE(running->IsEffectOn(false));
  EXPECT_FALSE(idle->IsEffectOn(false));
  EXPECT_FLOAT_EQ(running->GetParameterValueById(0), 1.25f);
}

// The entry's answers: its media's rate and stretch algorithm, its tempo
// factor, and its tempo from the media's header, the media, or the movie; a
// MIDI object takes the movie's first tempo.
TEST_F(AudioObjectTest, TheEntryAnswersItsTempoFromItsMediaOrItsMovie) {
  object_->ple_SourceProjekt = media_[0];
  auto audio = EntryObject();
  ProjektInfo* media = object_->ple_SourceProjekt;
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(audio->GetObjectInfo(0), 1.0);
  EXPECT_EQ(audio->GetObjectInfo(2), media->pi_Periods);
  EXPECT_EQ(audio->GetObjectInfo(4), 1.0);
  EXPECT_EQ(audio->GetObjectInfo(5), static_cast<double>(kNoAudioObjectValue));
  media->pi_PiRv.pirv_TsAlgoInfo = 0;
  EXPECT_EQ(audio->GetObjectInfo(3), static_cast<double>(kNoAudioObjectValue)) << "no algorithm";
  // Only the low part of the field is the algorithm: 0x1203 answers 3. A field of 0 means that
  // none is set and gives the no-value mark.
  media->pi_PiRv.pirv_TsAlgoInfo = 0x1203;
  EXPECT_EQ(audio->GetObjectInfo(3), 3.0);

  // The first source that is not 0 wins: header, media, movie. In the last two rows the kind 0x8
  // passes over the header's 96 and the media's 100 and takes the movie's initial tempo, or its
  // current one when that is 0.
  struct Case {
    const char* name;
    uint32_t kind;
    double header, mediaBpm, movieInitial, movieBpm;
    double expected;
  };
  const Case cases[] = {
      {"the media's header", 0, 96.0, 100.0, 0.0, 120.0, 96.0},
      {"the media", 0, 0.0, 100.0, 0.0, 120.0, 100.0},
      {"the movie", 0, 0.0, 0.0, 0.0, 120.0, 120.0},
      {"a MIDI object's first tempo", 0x8, 96.0, 100.0, 140.0, 120.0, 140.0},
      {"a MIDI object in its movie's tempo", 0x8, 96.0, 100.0, 0.0, 120.0, 120.0},
  };
  const uint32_t kind = object_->ple_SourceSample->si_Kind;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    object_->ple_SourceSample->si_Kind = c.kind;
    if (c.header > 0) {
      ASSERT_TRUE(SetProjectBPM(&media->pi_PiRv, c.header, false));
    } else {
      // The header keeps its tempo in two parts, and both have to be 0 for it to count as missing;
      // otherwise the value of the row before would stay.
      media->pi_PiRv.pirv_BPM_Integer = 0;
      media->pi_PiRv.pirv_BPM_Fraction = 0;
    }
    media->pi_BPM = c.mediaBpm;
    movie_->pi_BPMInitial = c.movieInitial;
    movie_->pi_BPM = c.movieBpm;
    EXPECT_NEAR(audio->GetObjectInfo(1), c.expected, 1e-3);
  }
  object_->ple_SourceSample->si_Kind = kind;
}

// The preview plays the object alone; when the playback ends the movie's
// play switches and preview objects are as before. A preview that does not
// start leaves nothing behind.
TEST_F(AudioObjectTest, APreviewPlaysTheObjectAloneUntilThePlaybackEnds) {
  movie_->pi_PlaySwitches = PLAY_LOOP_OFF;
  auto audio = EntryObject();
  {
    // Makes the program believe that playback has started, without a sound device. The new set is
    // a copy of the current one with one function changed, and the former set goes back right
    // after the start.
    const PlaybackServices saved = PlaybackServiceSlot().Exchange([] {
      PlaybackServices s = PlaybackServiceSlot().Get();
      s.isPlaying = [](ProjektInfo*) { return true; };
      return s;
    }());
    audio->StartPreview();
    PlaybackServiceSlot().Exchange(saved);
  }
  EXPECT_EQ(movie_->pi_PlaySwitches, PLAY_SELECTED_OBJECTS_ONLY);
  EXPECT_EQ(movie_->pi_PlayPLE[0], object_);
  EXPECT_EQ(movie_->pi_PlayPLE[1], nullptr) << "a one-track source has no partner";
  // This event belongs to the running preview and must not end it; the switches are put back only
  // by the stop event below.
  events::OnPlaybackEvent().Publish({movie_, PLAYBACK_EVENT_PLAYING});
  EXPECT_EQ(movie_->pi_PlaySwitches, PLAY_SELECTED_OBJECTS_ONLY);
  events::OnPlaybackEvent().Publish({movie_, PLAYBACK_EVENT_STOPPED});
  EXPECT_EQ(movie_->pi_PlaySwitches, PLAY_LOOP_OFF);
  EXPECT_EQ(movie_->pi_PlayPLE[0], nullptr);

  // This time the real service answers and nothing plays, so the preview has to take back its
  // switches and its object at once, without waiting for an event.
  audio->StartPreview();
  EXPECT_EQ(movie_->pi_PlaySwitches, PLAY_LOOP_OFF);
  EXPECT_EQ(movie_->pi_PlayPLE[0], nullptr);
  StopPlayback(0);
}

// A MIDI object has nothing to render: the program says so and changes
// nothing.
TEST_F(AudioObjectTest, ApplyingOnAMidiObjectIsRefusedWithAMessage) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto audio = EntryObject();
  audio->UpdateSlotEffects(7, false);
  audio->SetSlotOn(7, 1);
  const uint32_t kind = object_->ple_SourceSample->si_Kind;
  // Turns the same object into a MIDI one for the length of the call. The former kind is put back
  // before the final checks and the clean-up.
  object_->ple_SourceSample->si_Kind = 0x8;
  ProjektInfo* media = object_->ple_SourceProjekt;
  {
    // Catches the message while it lives and answers it with OK, so the test does not wait for a
    // user; the list of shown boxes proves that there was exactly one.
    ScriptedRequesters script;
    script.QueueAnswer(RequesterBox::kIdOk);
    audio->ApplySlotEffects(false);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].kind, RequesterKind::MessageById);
  }
  object_->ple_SourceSample->si_Kind = kind;
  EXPECT_EQ(object_->ple_SourceProjekt, media);
  EXPECT_TRUE(audio->GetSlotEffect(7)->IsEffectOn(false));
}

// The object's plug-in chain waits in the backup while the object plays a
// copy; the restore brings it back, the commit keeps the copy; starting the
// copy is no change of the media.
TEST_F(AudioObjectTest, ABackupKeepsThePlugInChainWhileTheObjectPlaysACopy) {
  UsePlugIns();
  const int32_t stereo = plugintest::CatalogueIndex("Stereo Amplifier");
  ASSERT_GE(stereo, 0);
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  object_->ple_SourceProjekt = media_[0];
  // The address of the place that holds the chain, not the chain itself. It stays the same while
  // backup, restore and commit exchange what it points to, so each chain is read anew through it.
  dxp::FilterGraph** slot = dxp::ObjectPlugInChainSlot(object_);
  ASSERT_NE(slot, nullptr);
  dxp::CreateChain(slot, movie_, dxp::kChainRealtime, dxp::kSlotObject, false);
  ASSERT_NE(*slot, nullptr);
  ASSERT_EQ((*slot)->InsertPlugIn(-1, stereo, nullptr, false), S_OK);
  dxp::FilterGraph* original = *slot;
  // Taken after the plug-in was inserted, so that a difference later could come only from the
  // backup.
  const int32_t changes = GetProjektChangeCount(media_[0]);
  auto audio = EntryObject();
  EXPECT_EQ(audio->GetPluginGraphHandle(), static_cast<void*>(slot));

  audio->CreateApplyBackup();
  dxp::FilterGraph* copy = *slot;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->Count(), 1);
  EXPECT_TRUE(dxp::IsLiveChain(original)) << "kept in the backup";
  EXPECT_EQ(GetProjektChangeCount(media_[0]), changes);
  audio->RestoreApplyBackup();
  EXPECT_EQ(*slot, original);
  EXPECT_FALSE(dxp::IsLiveChain(copy));

  audio->CreateApplyBackup();
  // The next backup made a new copy; the one from the first round was closed by the restore.
  copy = *slot;
  audio->CommitApplyBackup();
  EXPECT_EQ(*slot, copy) << "the saved chain went with the record";

  // A backup left on the stack is freed with the object, its chain with it.
  audio->CreateApplyBackup();
  dxp::FilterGraph* third = *slot;
  // Here copy is the chain waiting in the open backup and third the one the object plays. Deleting
  // the audio object frees the first and leaves the second in its place.
  audio.reset();
  EXPECT_FALSE(dxp::IsLiveChain(copy));
  EXPECT_EQ(*slot, third);
  dxp::CloseChain(slot, true);
}

// A plug-in's property window open on the object's chain is closed when the
// chain goes into the backup; the copy the object plays opens none.
TEST_F(AudioObjectTest, ABackupClosesThePropertyWindowOfThePlugInChain) {
  UsePlugIns();
  // The property window needs a screen to open on, and the window hooks have to be in place before
  // it is asked for.
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  InstallPlugInWindows();
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  object_->ple_SourceProjekt = media_[0];
  dxp::FilterGraph** slot = dxp::ObjectPlugInChainSlot(object_);
  ASSERT_NE(slot, nullptr);
  dxp::CreateChain(slot, movie_, dxp::kChainRealtime, dxp::kSlotObject, false);
  ASSERT_EQ((*slot)->InsertPlugIn(-1, plugintest::CatalogueIndex("Stereo Amplifier"), nullptr, false), S_OK);
  dxp::FilterGraph* original = *slot;
  dxp::OpenNodeProperties(original->Node(0));
  ASSERT_NE(original->Node(0)->window, nullptr);
  // The handle is taken while the window is open, since the node's own pointer is null once it has
  // closed.
  const HWND window = static_cast<CWnd*>(original->Node(0)->window)->GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(window));
  auto audio = EntryObject();
  audio->CreateApplyBackup();
  // Lets the messages sent by the closing window run before its end is checked.
  JxPumpMessages();
  EXPECT_EQ(original->Node(0)->window, nullptr);
  EXPECT_FALSE(::IsWindow(window));
  ASSERT_NE(*slot, original);
  ASSERT_EQ((*slot)->Count(), 1);
  EXPECT_EQ((*slot)->Node(0)->window, nullptr);
  audio->RestoreApplyBackup();
  EXPECT_EQ(*slot, original);
  audio.reset();
  dxp::CloseChain(slot, true);
  JxPumpMessages();
  // The hooks are shared by the whole program, so the empty set goes back for the tests that
  // follow. The call after it drops the temporary window objects MFC has made for handles.
  dxp::WindowHooks() = dxp::PlugInWindowHooks{};
  CWnd::DeleteTempMap();
}

// Only the tempo slot's algorithm (id 3) asks the movie's first master chain
// to start again with its next block; other slots and ids leave it.
TEST_F(AudioObjectTest, TheMastersTempoAlgorithmAsksItsFirstChainToRestart) {
  ASSERT_TRUE(InitMasterAudioFX(movie_));
  std::unique_ptr<CAudioObject> master(CAudioObject::Instantiate(kMasterAudioObjectKind, movie_));
  CAudioEffect* first = GetMasterChain(movie_, 0);
  CAudioEffect* second = GetMasterChain(movie_, 1);
  ASSERT_TRUE(first && second);
  // Building the chains may already have asked for a restart, so both start from a known state.
  first->ClearStateFlag(EFFECT_RESTART_REQUESTED);
  second->ClearStateFlag(EFFECT_RESTART_REQUESTED);
  // Pairs of slot and parameter id. The first two have the tempo slot with other ids, the rest id
  // 3 with other slots, so neither half of the condition is enough alone.
  const int32_t untouched[][2] = {{5, 1}, {5, 2}, {4, 3}, {0, 3}, {23, 3}};
  for (const auto& c : untouched) {
    master->SlotParameterChanged(c[0], c[1]);
    EXPECT_FALSE(first->HasStateFlag(EFFECT_RESTART_REQUESTED)) << c[0] << "/" << c[1];
  }
  master->SlotParameterChanged(5, 3);
  EXPECT_TRUE(first->HasStateFlag(EFFECT_RESTART_REQUESTED));
  EXPECT_FALSE(second->HasStateFlag(EFFECT_RESTART_REQUESTED));
  first->ClearStateFlag(EFFECT_RESTART_REQUESTED);
}

// The movie's master effects through a real file: the form and its first
// chunk at their offsets, the value back after a change.
TEST_F(AudioObjectTest, MasterEffectsSavedToAFileComeBack) {
  ASSERT_TRUE(InitMasterAudioFX(movie_));
  std::unique_ptr<CAudioObject> master(CAudioObject::Instantiate(kMasterAudioObjectKind, movie_));
  master->UpdateSlotEffects(0, false);
  ASSERT_NE(master->GetSlotEffect(0), nullptr);
  master->SetSlotParameterValue(0, 3, 6.0f, 1);
  const float saved = master->GetSlotParameterValue(0, 3);
  const auto file = folder_ / "master.afx";
  ASSERT_EQ(master->SaveEffectsToFile(file.c_str()), 0);
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(file);
  ASSERT_GT(bytes.size(), 24u);
  // The form type is the same as in an object's file, but the first chunk is MAFX instead of SAFX,
  // which tells the two kinds of file apart.
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "ZYLOMAFX");
  // Moves the value to the other side of 0, so that the saved one can come back only from the
  // file.
  master->SetSlotParameterValue(0, 3, -6.0f, 1);
  ASSERT_EQ(master->LoadEffectsFromFile(file.c_str()), 0);
  ASSERT_NE(master->GetSlotEffect(0), nullptr) << "the filled slot was looked up again";
  EXPECT_TRUE(IsEffectInChain(GetMasterChain(movie_, 0), master->GetSlotEffect(0), 0));
  EXPECT_FLOAT_EQ(master->GetSlotParameterValue(0, 3), saved);
}

}  // namespace audiotest
