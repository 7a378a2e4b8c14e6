/*
 * Drives effects through duplication, backup and restore, settings copies and a chain's block of
 * 32-bit words. The fixture registers types 9301 to 9303 with one effect class, so members differ
 * by type number and by the settings a test gives them. A backup puts a working copy where the
 * original stood, in a chain or in a pointer variable, and keeps the original until the backup is
 * restored or discarded. Use counts carry the ownership: a reference or a copy needs its own
 * CloseEffect, while an effect handed to AddEffect is left to the chain.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/support/TestEffects.h"

using afxtest::GainEffect;

namespace {

// Closes the effect when the scope ends, which also covers the early return of a failed ASSERT. It
// gives up exactly one use, so a test that takes a second reference has to close that one itself.
// A null pointer is allowed.
struct Closer {
  CAudioEffect* effect;
  ~Closer() {
    if (effect) effect->CloseEffect();
  }
};

// A gain with a byte buffer (id 7) that counts its calculations and can be
// asked to copy itself from inside its own calculation.
class BufferedGain : public GainEffect {
 public:
  explicit BufferedGain(int32_t typeId) : GainEffect(1.0f, typeId) {
    const uint8_t initial[4] = {1, 2, 3, 4};
    AddByteParameterBuffer(7, "curve", 4, initial, 0);
  }
  // The copy is attempted before the base class calculates, so it falls inside the running
  // calculation that must refuse it.
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override {
    if (copyInsideCalc) copiedInsideCalc = DuplicateEffect(0x4);
    return GainEffect::UserSynchronCalc(buffer, length, channels);
  }
  bool copyInsideCalc = false;
  // Starts at a non-null marker that is never dereferenced. A null found later therefore proves
  // that the calculation ran and that the copy was refused; a null start could not tell this from
  // a calculation that never happened.
  CAudioEffect* copiedInsideCalc = reinterpret_cast<CAudioEffect*>(1);
};

class EffectBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    // The three types share one class, and the factory passes its id on, so GetTypeId tells the
    // members apart.
    for (int32_t type : {9301, 9302, 9303}) {
      RegisterAudioEffectType(type, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                       return new BufferedGain(id);
                                     },
                                     kPresetNone, false, nullptr});
    }
  }
};

// Access obtained through FindParameterBuffer is given back with ReleaseAccess once the bytes are
// copied out. An id without a buffer gives an empty vector.
std::vector<uint8_t> BufferBytes(CAudioEffect* effect, int32_t id) {
  std::vector<uint8_t> bytes(static_cast<size_t>(effect->GetParameterBufferSize(id)));
  CAudioParameterBuffer* buffer = effect->FindParameterBuffer(id);
  if (!buffer) return {};
  buffer->GetBufferData(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 1);
  buffer->ReleaseAccess();
  return bytes;
}

// FindNextEff takes no position, so the chain itself remembers where the walk stands. Do not start
// a second walk on the same chain inside this loop.
std::vector<int32_t> MemberTypes(CAudioEffChain* chain) {
  std::vector<int32_t> types;
  for (CAudioEffect* m = chain->FindFirstEff(4, 0x40); m; m = chain->FindNextEff(4, 0x40)) types.push_back(m->GetTypeId());
  return types;
}

// Returns the chain's own pointers without taking a use of them, so they are good only while the
// members stay in the chain.
std::vector<CAudioEffect*> Members(CAudioEffChain* chain) {
  std::vector<CAudioEffect*> members;
  for (CAudioEffect* m = chain->FindFirstEff(4, 0x40); m; m = chain->FindNextEff(4, 0x40)) members.push_back(m);
  return members;
}

}  // namespace

TEST_F(EffectBackupTest, AReferenceIsTheSameEffectAndACopyCarriesEverySetting) {
  CAudioEffect* effect = CreateAudioEffect(9301, nullptr, 0);
  Closer closer{effect};
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->DuplicateEffect(0), effect);
  EXPECT_EQ(effect->GetUseCount(), 2);
  // Gives back the use that DuplicateEffect(0) added, from 2 to 1; the remaining one belongs to
  // the closer.
  effect->CloseEffect();

  effect->SetParameterValueById(0, 2.5f, false, false);
  // Six bytes go into a buffer created with four, so the copy below must take over the size as
  // well as the contents.
  const uint8_t curve[6] = {9, 8, 7, 6, 5, 4};
  CAudioParameterBuffer* buffer = effect->FindParameterBuffer(7);
  buffer->SetBufferData(curve, 6, 0, 1, true, false);
  buffer->ReleaseAccess();
  effect->SetEffectBypass(true, true, false);
  effect->SetProperty(1, 32000);
  // The mark is set on purpose before copying, so that the test can see it survive on the source
  // and stay off the copy.
  effect->SetModeFlags(effect->GetModeFlags() | AFX_MODE_COPY_MARK, false);

  CAudioEffect* copy = effect->DuplicateEffect(0x4);
  Closer copyCloser{copy};
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, effect);
  EXPECT_EQ(copy->GetTypeId(), 9301);
  EXPECT_EQ(copy->GetUseCount(), 1);
  EXPECT_FLOAT_EQ(copy->GetParameterValueById(0), 2.5f);
  EXPECT_EQ(BufferBytes(copy, 7), (std::vector<uint8_t>{9, 8, 7, 6, 5, 4}));  // resized to the source's
  EXPECT_TRUE(copy->IsEffectBypassed(false));
  EXPECT_EQ(copy->GetSampleRate(), 32000);
  EXPECT_TRUE(effect->TestModeBits(AFX_MODE_COPY_MARK));  // the source's mark is put back
  EXPECT_FALSE(copy->TestModeBits(AFX_MODE_COPY_MARK));   // and is not copied
  // Fails in one combination only: the copy reports changed settings although its source does not.
  EXPECT_FALSE(copy->HasStateFlag(EFFECT_SETTINGS_CHANGED) && !effect->HasStateFlag(EFFECT_SETTINGS_CHANGED));
}

TEST_F(EffectBackupTest, ACopyIsRefusedWhileTheEffectCalculates) {
  // Made directly instead of through the factory, because the test needs the members that only
  // BufferedGain has.
  auto* effect = new BufferedGain(9301);
  Closer closer{effect};
  AudioPlayInfo info;
  info.mode = AFX_PLAY_SYNCHRON;
  // The order matters: global start with the play mode, then the two formats, then the local
  // start, and only then DoEffect.
  ASSERT_EQ(effect->GlobalPlayStart(&info), 0);
  effect->SetProperty(4, kAfxStereo16);
  effect->SetProperty(5, kAfxStereo16);
  ASSERT_EQ(effect->LocalPlayStart(0), 0);
  effect->copyInsideCalc = true;
  // 64 samples of 16 bits are the 128 bytes passed to DoEffect, which makes 32 stereo frames.
  std::vector<int16_t> block(64, 1000);
  effect->DoEffect(reinterpret_cast<uint8_t*>(block.data()), 128, -1, nullptr, nullptr);
  EXPECT_EQ(effect->copiedInsideCalc, nullptr);
  // The refused copy must not leave an extra use behind either.
  EXPECT_EQ(effect->GetUseCount(), 1);
}

TEST_F(EffectBackupTest, ABackupInAChainIsRestoredOrDiscarded) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  CAudioEffect* first = CreateAudioEffect(9301, nullptr, 0);
  CAudioEffect* second = CreateAudioEffect(9302, nullptr, 0);
  chain->AddEffect(first);
  chain->AddEffect(second);
  second->SetParameterValueById(0, 0.5f, false, false);

  // Restore: the working copy's change is gone and the original is back.
  CAudioEffect* working = second->BackupEffectInChain(chain, 0);
  ASSERT_NE(working, nullptr);
  EXPECT_TRUE(working->HasAudioEffectBackup());
  EXPECT_EQ(Members(chain), (std::vector<CAudioEffect*>{first, working}));
  EXPECT_EQ(second->GetUseCount(), 1);  // held by the backup alone
  // Changes the working copy only. The original still holds 0.5, which is what the restore has to
  // bring back.
  working->SetParameterValueById(0, 3.0f, false, false);
  // A backup made in a chain is restored without a location. The returned pointer is the original,
  // back at its old position; the old working pointer is not used again.
  EXPECT_EQ(working->RestoreAudioEffectBackup(nullptr), second);
  EXPECT_EQ(Members(chain), (std::vector<CAudioEffect*>{first, second}));
  EXPECT_FLOAT_EQ(second->GetParameterValueById(0), 0.5f);
  EXPECT_EQ(second->GetUseCount(), 1);

  // Discard: the working copy stays with its change.
  working = second->BackupEffectInChain(chain, 0);
  ASSERT_NE(working, nullptr);
  working->SetParameterValueById(0, 3.0f, false, false);
  // Discarding lets go of the original, which the backup alone was holding, so `second` must not
  // be touched from here on.
  EXPECT_EQ(working->DiscardAudioEffectBackup(), 0);
  EXPECT_FALSE(working->HasAudioEffectBackup());
  EXPECT_EQ(Members(chain), (std::vector<CAudioEffect*>{first, working}));
  EXPECT_FLOAT_EQ(working->GetParameterValueById(0), 3.0f);
  // With no backup left, a further discard reports kAfxNoMemory; the code stands for "nothing to
  // discard" here, not for a failed allocation.
  EXPECT_EQ(working->DiscardAudioEffectBackup(), kAfxNoMemory);

  // An effect the chain does not hold, and a container that is no chain.
  auto* stranger = new GainEffect(1.0f, 9303);
  Closer strangerCloser{stranger};
  EXPECT_EQ(stranger->BackupEffectInChain(chain, 0), nullptr);
  EXPECT_EQ(stranger->BackupEffectInChain(first, 0), nullptr);
}

TEST_F(EffectBackupTest, ABackupInASlotRestoresOnlyToThatSlot) {
  CAudioEffect* slot = CreateAudioEffect(9301, nullptr, 0);
  CAudioEffect* other = nullptr;
  // The backup overwrites `slot`, so the original's address is kept separately for the comparisons
  // below.
  CAudioEffect* original = slot;
  original->SetParameterValueById(0, 0.25f, false, false);
  // Takes the address of the pointer variable, puts the working copy into it and stores the second
  // argument as the record's tag.
  CAudioEffect* working = original->BackupEffectAt(&slot, 1);
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(slot, working);
  EXPECT_EQ(working->GetBackupRecord()->tag, 1);
  working->SetParameterValueById(0, 2.0f, false, false);

  // Another location is refused and changes nothing.
  EXPECT_EQ(working->RestoreAudioEffectBackup(&other), nullptr);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(slot, working);
  EXPECT_TRUE(working->HasAudioEffectBackup());

  // Restoring through the location used for the backup writes the original back into it.
  EXPECT_EQ(working->RestoreAudioEffectBackup(&slot), original);
  EXPECT_EQ(slot, original);
  EXPECT_FLOAT_EQ(slot->GetParameterValueById(0), 0.25f);
  EXPECT_EQ(slot->GetUseCount(), 1);
  // Without a backup nothing happens and the effect stays open.
  EXPECT_EQ(slot->RestoreAudioEffectBackup(&slot), nullptr);
  EXPECT_EQ(slot->GetState(), EFFECT_OPENED);
  slot->CloseEffect();
}

// After two backups the slot holds `inner`, which keeps `outer`, which keeps `original`.
// Discarding on `inner` removes the middle link, and `inner` takes over the record of `outer`, so
// one restore then leads straight to `original`.
TEST_F(EffectBackupTest, NestedBackupsPassTheInnerRecordOnWhenDiscarded) {
  CAudioEffect* slot = CreateAudioEffect(9301, nullptr, 0);
  CAudioEffect* original = slot;
  CAudioEffect* outer = original->BackupEffectAt(&slot, 0);
  ASSERT_NE(outer, nullptr);
  CAudioEffect* inner = outer->BackupEffectAt(&slot, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(slot, inner);
  ASSERT_EQ(inner->DiscardAudioEffectBackup(), 0);  // drops `outer`
  ASSERT_TRUE(inner->HasAudioEffectBackup());
  EXPECT_EQ(inner->GetBackupRecord()->kept, original);
  EXPECT_EQ(inner->RestoreAudioEffectBackup(&slot), original);
  EXPECT_EQ(slot, original);
  slot->CloseEffect();
}

TEST_F(EffectBackupTest, DuplicatingWithFlag20CopiesABackedUpEffectUnlessTagged) {
  CAudioEffect* slot = CreateAudioEffect(9301, nullptr, 0);
  // From here on `slot` and `working` are the same pointer, and the first effect is reachable only
  // through the backup record.
  CAudioEffect* working = slot->BackupEffectAt(&slot, 0);
  CAudioEffect* copy = working->DuplicateEffect(0x20);
  EXPECT_NE(copy, working);
  copy->CloseEffect();
  // The backup was made with tag 0, for which flag 0x20 gave a separate copy. Changing the tag by
  // hand switches the same effect to the other branch.
  working->GetBackupRecord()->tag = 1;
  EXPECT_EQ(working->DuplicateEffect(0x20), working);  // the backup is dropped
  EXPECT_FALSE(working->HasAudioEffectBackup());
  // Both closes reach one effect, since `slot` still equals `working`: one for its own use and one
  // for the reference that the last DuplicateEffect returned.
  working->CloseEffect();
  slot->CloseEffect();
}

TEST_F(EffectBackupTest, SettingsAreCopiedFromTheContainersMemberOfTheSameType) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  CAudioEffect* source = CreateAudioEffect(9302, nullptr, 0);
  source->SetParameterValueById(0, 3.5f, false, false);
  chain->AddEffect(source);
  CAudioEffect* target = CreateAudioEffect(9302, nullptr, 0);
  Closer targetCloser{target};
  // A null container is an invalid argument, unlike a container that merely lacks the type, which
  // gives kAfxNotInChain below.
  EXPECT_EQ(target->CopyEffectSettings(nullptr, 0), kAfxInvalidArgument);
  EXPECT_EQ(target->CopyEffectSettings(chain, 0), 0);
  EXPECT_FLOAT_EQ(target->GetParameterValueById(0), 3.5f);

  CAudioEffect* lonely = CreateAudioEffect(9303, nullptr, 0);
  Closer lonelyCloser{lonely};
  // A value other than the default shows that the failed copy leaves the target's settings alone.
  lonely->SetParameterValueById(0, 0.75f, false, false);
  EXPECT_EQ(lonely->CopyEffectSettings(chain, 0), kAfxNotInChain);
  EXPECT_FLOAT_EQ(lonely->GetParameterValueById(0), 0.75f);
}

TEST_F(EffectBackupTest, AChainCopyHoldsCopiesOfItsMembers) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  EXPECT_EQ(chain->DuplicateEffect(0), chain);
  EXPECT_EQ(chain->GetUseCount(), 2);
  // Flag 0 on a chain also returns the same object with one more use, which is given back here.
  chain->CloseEffect();
  CAudioEffect* a = CreateAudioEffect(9301, nullptr, 0);
  CAudioEffect* b = CreateAudioEffect(9302, nullptr, 0);
  a->SetParameterValueById(0, 1.5f, false, false);
  chain->AddEffect(a);
  chain->AddEffect(b);
  auto* copy = static_cast<CAudioEffChain*>(chain->DuplicateEffect(0x4));
  Closer copyCloser{copy};
  ASSERT_NE(copy, chain);
  EXPECT_EQ(MemberTypes(copy), (std::vector<int32_t>{9301, 9302}));
  std::vector<CAudioEffect*> members = Members(copy);
  // The member has to be a new object that carries the value 1.5, not a second reference to `a`.
  EXPECT_NE(members[0], a);
  EXPECT_FLOAT_EQ(members[0]->GetParameterValueById(0), 1.5f);
}

TEST_F(EffectBackupTest, AChainTakesAnotherChainsMembersBySettings) {
  auto* target = new CAudioEffChain;
  Closer closer{target};
  EXPECT_EQ(target->CopyEffectSettings(nullptr, 0), kAfxInvalidArgument);
  // Copying a chain onto itself succeeds, and so does copying from a single effect, which adds no
  // member.
  EXPECT_EQ(target->CopyEffectSettings(target, 0), 0);
  CAudioEffect* single = CreateAudioEffect(9301, nullptr, 0);
  Closer singleCloser{single};
  EXPECT_EQ(target->CopyEffectSettings(single, 0), 0);
  EXPECT_EQ(target->GetEffectCount(), 0);

  CAudioEffect* own = CreateAudioEffect(9303, nullptr, 0);
  target->AddEffect(own);
  auto* source = new CAudioEffChain;
  Closer sourceCloser{source};
  CAudioEffect* s1 = CreateAudioEffect(9301, nullptr, 0);
  s1->SetParameterValueById(0, 2.0f, false, false);
  source->AddEffect(s1);
  source->AddEffect(CreateAudioEffect(9302, nullptr, 0));
  // The source's members come over as copies; the target's member of a type
  // the source lacks keeps its place behind nothing (front).
  EXPECT_EQ(target->CopyEffectSettings(source, 0), 0);
  EXPECT_EQ(MemberTypes(target), (std::vector<int32_t>{9303, 9301, 9302}));
  EXPECT_NE(Members(target)[1], s1);
  EXPECT_FLOAT_EQ(Members(target)[1]->GetParameterValueById(0), 2.0f);
  // Flag 0x4 keeps the target's own members out; 0x8 drops nothing that matches.
  EXPECT_EQ(target->CopyEffectSettings(source, 0x4), 0);
  // The target already held 9301 and 9302 from the first copy. It ends with two members and not
  // four, so repeated copies replace members of the same type instead of piling them up, and 9303
  // is gone.
  EXPECT_EQ(MemberTypes(target), (std::vector<int32_t>{9301, 9302}));
}

TEST_F(EffectBackupTest, AChainSettingsBlockRoundTripsItsMembers) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  CAudioEffect* a = CreateAudioEffect(9301, nullptr, 0);
  CAudioEffect* b = CreateAudioEffect(9302, nullptr, 0);
  a->SetParameterValueById(0, 2.0f, false, false);
  b->SetEffectOn(false, true, false);
  chain->AddEffect(a);
  chain->AddEffect(b);
  int32_t n = 0;
  const uint32_t* words = chain->SaveEffectSpecToDWORDBuf(&n);
  ASSERT_NE(words, nullptr);
  // Header, then per member its position and its own block (7 words: one parameter).
  const std::vector<uint32_t> head(words, words + 5);
  // The header holds the total word count, the chain's type 1, its mode flags, the member count 2,
  // and 14, the words of the two member blocks (2 * 7) without their position words.
  EXPECT_EQ(head, (std::vector<uint32_t>{static_cast<uint32_t>(n), 1, chain->GetModeFlags(), 2, 14}));
  // Each member takes one position word and seven block words, so the total is 5 + 2 * 8 = 21.
  EXPECT_EQ(n, 5 + 2 * 8);
  // Member 0 starts at word 5 with its position, followed by the block length at 6 and the type at
  // 7. Member 1 starts eight words later at 13, which puts its type at 15.
  EXPECT_EQ(words[5], 0u);
  EXPECT_EQ(words[6], 7u);
  EXPECT_EQ(words[7], 9301u);
  EXPECT_EQ(words[13], 1u);
  EXPECT_EQ(words[15], 9302u);
  // Copied into a vector so that the cases below can alter the words without touching what the
  // chain returned.
  std::vector<uint32_t> block(words, words + n);

  auto* loaded = new CAudioEffChain;
  Closer loadedCloser{loaded};
  EXPECT_EQ(loaded->LoadEffectSpecFromDWORDBuf(block.data(), n), 0);
  EXPECT_EQ(MemberTypes(loaded), (std::vector<int32_t>{9301, 9302}));
  EXPECT_FLOAT_EQ(Members(loaded)[0]->GetParameterValueById(0), 2.0f);
  EXPECT_FALSE(Members(loaded)[1]->IsEffectOn(false));

  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    int32_t result;
    size_t members;
  };
  std::vector<uint32_t> otherType = block;
  // Word 1 is the type, which must be the chain's 1.
  otherType[1] = 3;
  std::vector<uint32_t> cut = block;
  // Fifteen words end right after the second member's length word at 14. Word 0 is adjusted to
  // match, so the header agrees with the buffer and the load fails only at the second member.
  cut.resize(15);
  cut[0] = 15;  // the second block does not fit
  std::vector<uint32_t> unknown = block;
  // Word 15 is the second member's type, replaced by one that has no registration.
  unknown[15] = 9999;
  const Case cases[] = {
      {"another type", otherType, kAfxNoMemory, 0},
      {"short", {3, 1, 0}, kAfxNoMemory, 0},
      {"second block cut", cut, kAfxNoMemory, 1},
      {"unknown member", unknown, kAfxNoMemory, 1},
  };
  for (const Case& c : cases) {
    auto* target = new CAudioEffChain;
    Closer targetCloser{target};
    std::vector<uint32_t> w = c.words;
    EXPECT_EQ(target->LoadEffectSpecFromDWORDBuf(w.data(), static_cast<int32_t>(w.size())), c.result) << c.what;
    // A load that fails midway keeps the members it has already added, hence 1 for the two cases
    // that break at the second member.
    EXPECT_EQ(static_cast<size_t>(target->GetEffectCount()), c.members) << c.what;
  }
  EXPECT_EQ(loaded->LoadEffectSpecFromDWORDBuf(nullptr, 0), kAfxInvalidArgument);
}
