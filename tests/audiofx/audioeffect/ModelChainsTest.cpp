/*
 * Checks the effect chains attached to movies and objects: their default members, validation,
 * copying and the label the arranger draws from them. The fixture enters null effects under the
 * ids of the default rows, so a chain can be compared with its row by type id alone. Tests that
 * need a member which is switched on enter a GainEffect instead. The chain services have to be
 * installed while chains are made, copied or shown.
 */
#include "audiofx/audioeffect/ModelChains.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arranger/draw/ObjectDrawing.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/support/TestEffects.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/MixerServices.h"
#include "model/records/RecordAttachments.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

using afxtest::GainEffect;

namespace {

// Expects a chain, as the cast is unchecked. FindNextEff is not told where to go on, so the place
// is kept between the calls: do not start another search on the same chain inside this loop.
std::vector<int32_t> MemberTypes(CAudioEffect* effect) {
  std::vector<int32_t> types;
  auto* chain = static_cast<CAudioEffChain*>(effect);
  for (CAudioEffect* m = chain->FindFirstEff(4, 0x40); m; m = chain->FindNextEff(4, 0x40)) types.push_back(m->GetTypeId());
  return types;
}

std::vector<int32_t> Row(const int32_t* row) { return std::vector<int32_t>(row, row + ChainRowLength(row)); }

class ModelChainsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    // Other tests enter classes of their own under some of these ids.
    for (const auto* rows : {kMasterChainRows, kObjectChainRows}) {
      for (int32_t r = 0; r < 2; ++r) {
        for (int32_t i = 0; i < ChainRowLength(rows[r]); ++i) {
          // Type 15 is left as it is after InstallAudioEffectTypes; the other ids in the rows get
          // the null effect.
          if (rows[r][i] == 15) continue;
          RegisterAudioEffectType(rows[r][i], {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                                 return new CNULLEffect(id);
                                               },
                                               kPresetNone, false, nullptr});
        }
      }
    }
    InstallAudioEffectChainServices();
  }
  // Frees the chains while the services are still installed. Both calls run after each test, so
  // they also meet records for which no chains were made.
  void TearDown() override {
    FreeObjectAudioFX(&object_);
    DropMasterAudioFX(&movie_);
    UninstallAudioEffectChainServices();
  }
  // The braces zero the records, so both start without chains.
  ProjektInfo movie_{};
  PlayListEntry object_{};
};

}  // namespace

TEST_F(ModelChainsTest, NewChainsHoldTheirDefaultRowsInOrder) {
  // The ids are written out here because the later checks compare chains with the same tables and
  // would follow a changed row without failing.
  EXPECT_EQ(Row(kMasterChainRows[0]), (std::vector<int32_t>{84, 101, 102, 171}));
  EXPECT_EQ(Row(kMasterChainRows[1]), (std::vector<int32_t>{24, 40, 190}));
  EXPECT_EQ(Row(kObjectChainRows[0]), (std::vector<int32_t>{156, 150, 15, 193, 203, 120, 60, 84, 101, 171}));
  EXPECT_EQ(Row(kObjectChainRows[1]), (std::vector<int32_t>{24, 40, 191}));
  ASSERT_TRUE(InitMasterAudioFX(&movie_));
  int32_t count = 0;
  ASSERT_NE(GetMasterChainArray(&movie_, &count), nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(MemberTypes(GetMasterChain(&movie_, 0)), Row(kMasterChainRows[0]));
  EXPECT_EQ(MemberTypes(GetMasterChain(&movie_, 1)), Row(kMasterChainRows[1]));
  // A class that is not built stands in as a null effect that passes the
  // sound (switched off) under its own type id.
  CAudioEffect* enhancer = GetMasterChain(&movie_, 0)->FindFirstEff(171, 0x40);
  EXPECT_FALSE(enhancer->NeedsCalculation());
  // Initialising again replaces the chains.
  CAudioEffect* before = GetMasterChain(&movie_, 0);
  // Takes a second use of the old chain so that it outlives the replacement. Otherwise its address
  // could be used again for the new chain and the comparison would mean nothing. One use is left
  // afterwards, which the test gives back with CloseEffect.
  before->DuplicateEffect(0);
  InitMasterAudioFX(&movie_);
  EXPECT_NE(GetMasterChain(&movie_, 0), before);
  EXPECT_EQ(before->GetUseCount(), 1);
  before->CloseEffect();

  ASSERT_TRUE(InitObjectAudioFX(&object_, nullptr, -1));
  EXPECT_EQ(MemberTypes(GetObjectChain(&object_, 0)), Row(kObjectChainRows[0]));
  EXPECT_EQ(MemberTypes(GetObjectChain(&object_, 1)), Row(kObjectChainRows[1]));
  // 10 members from the first row and 3 from the second.
  EXPECT_EQ(CountObjectChainMembers(&object_), 13);
}

TEST_F(ModelChainsTest, ValidationFillsEmptyChainsAndDropsForeignMembers) {
  RegisterAudioEffectType(9501, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                   return new GainEffect(1.0f, id);
                                 },
                                 kPresetNone, false, nullptr});
  // With 0 as the last argument the chains are made empty; -1 in the other tests fills them with
  // the default rows.
  ASSERT_TRUE(InitObjectAudioFX(&object_, nullptr, 0));
  EXPECT_EQ(CountObjectChainMembers(&object_), 0);
  // The starting chain is wrong in three ways: 9501 belongs to no row, 156 stands behind 101
  // although the row begins with it, and the other members are missing.
  auto* first = static_cast<CAudioEffChain*>(GetObjectChain(&object_, 0));
  first->AddEffect(CreateAudioEffect(101, nullptr, 0));
  first->AddEffect(CreateAudioEffect(9501, nullptr, 0));
  first->AddEffect(CreateAudioEffect(156, nullptr, 0));
  EXPECT_TRUE(ValidateObjectAudioFX(&object_));
  // Reads through the pointer taken before the validation, which therefore has to repair the chain
  // in place and not replace it.
  EXPECT_EQ(MemberTypes(first), Row(kObjectChainRows[0]));
  EXPECT_EQ(MemberTypes(GetObjectChain(&object_, 1)), Row(kObjectChainRows[1]));
  // Unused members (off, reset and unchanged) go.
  EXPECT_EQ(RemoveUnusedObjectEffects(&object_), CountObjectChainMembers(&object_));
  EXPECT_EQ(RemoveUnusedObjectEffects(nullptr), -1);
}

TEST_F(ModelChainsTest, ACopiedObjectGetsChainsOfItsOwn) {
  ASSERT_TRUE(InitObjectAudioFX(&object_, nullptr, -1));
  PlayListEntry copy{};
  const AttachmentId kind = FindAttachmentKind<PlayListEntry>(kObjectAudioEffectsAttachment);
  ASSERT_GE(kind, 0);
  ASSERT_TRUE(CopyAttachment(kind, &object_, &copy));
  ASSERT_NE(GetObjectChain(&copy, 0), nullptr);
  // The copy has the same member types but a separate chain. With a shared one, freeing either
  // record would take the chain from the other.
  EXPECT_NE(GetObjectChain(&copy, 0), GetObjectChain(&object_, 0));
  EXPECT_EQ(MemberTypes(GetObjectChain(&copy, 0)), Row(kObjectChainRows[0]));
  // The fixture does not know this local record, so the test frees it. Pointer and count must both
  // be cleared, or the record would still claim chains that are gone.
  ASSERT_TRUE(FreeAttachment(kind, &copy));
  EXPECT_EQ(copy.ple_AudioFXChains, nullptr);
  EXPECT_EQ(copy.ple_AudioFXChainCount, 0);
}

TEST_F(ModelChainsTest, TheLabelNamesTheSwitchedOnVisibleMembers) {
  // The null effect from SetUp is switched off and would not appear in the label, so 101 gets a
  // class that is on.
  RegisterAudioEffectType(101, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                  return new GainEffect(1.0f, id);
                                },
                                kPresetNone, false, nullptr});
  ASSERT_TRUE(InitObjectAudioFX(&object_, nullptr, 0));
  static_cast<CAudioEffChain*>(GetObjectChain(&object_, 0))->AddEffect(CreateAudioEffect(101, nullptr, 0));
  static_cast<CAudioEffChain*>(GetObjectChain(&object_, 1))->AddEffect(new GainEffect(1.0f, 41));
  static_cast<CAudioEffChain*>(GetObjectChain(&object_, 1))->AddEffect(new GainEffect(1.0f, 62));
  // Type 62 stays in the chain but is switched off, so the label must leave it out.
  GetObjectChain(&object_, 1)->FindFirstEff(62, 0x40)->SetEffectOn(false, true, false);
  std::string label = "A";
  BuildObjectEffectLabel(&object_, &label);
  // The names are appended to the text already there, each after two spaces: 101 adds EQ, 41 from
  // the second chain adds ECHO.
  EXPECT_EQ(label, "A  EQ  ECHO");
  // The arranger shows them after the object's name.
  std::strcpy(object_.ple_Name, "Drums");
  // ProgramSettings is shared by the whole program, so the flags are put back at the end. The
  // checks in between are EXPECTs, which do not leave the test before that.
  const int32_t saved = ProgramSettings.DrawModes[0].flags;
  ProgramSettings.DrawModes[0].flags = 0x2;  // label: the object's name
  EXPECT_EQ(ComposeObjectLabel(&object_, &movie_), "Drums  EQ  ECHO");
  // Without the services the arranger shows the plain name. They are installed again afterwards
  // because TearDown frees the chains before it uninstalls them.
  UninstallAudioEffectChainServices();
  EXPECT_EQ(ComposeObjectLabel(&object_, &movie_), "Drums");
  InstallAudioEffectChainServices();
  ProgramSettings.DrawModes[0].flags = saved;
  InstallChainRowPlaceholders();
}

// Names match whatever their case, and Bar is also found inside a longer name such as "My Bar 3".
// "Intro" has no kind by itself; the flag 0x4000 makes it 32.
TEST(MarkerKinds, ByNameAndFlag) {
  const struct {
    const char* name;
    uint32_t flags;
    int32_t kind;
  } cases[] = {{"Beat", 0, 1},       {"beat", 0, 1},      {"Data end", 0, 2}, {"LOOP END", 0, 4}, {"Quar", 0, 16},
               {"Bar", 0, 8},        {"My Bar 3", 0, 8},  {"Intro", 0, 0},    {"Intro", 0x4000, 32}};
  for (const auto& c : cases) EXPECT_EQ(GetMarkerKind(c.name, c.flags), c.kind) << c.name;
  EXPECT_STREQ(GetMarkerKindName(8, nullptr), "Bar");
  // Kind 8 has a fixed name and needs no marker name, whereas kind 32 returns the name passed in.
  EXPECT_STREQ(GetMarkerKindName(32, "Intro"), "Intro");
}
