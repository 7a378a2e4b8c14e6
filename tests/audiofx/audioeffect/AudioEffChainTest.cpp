/*
 * Exercises a chain of audio effects with gain members, whose output can be computed by hand, and
 * recording members, which write each start, stop and calculation into a log. A test builds a
 * chain, hands it members, starts it globally, sets its two formats through properties 4 and 5,
 * starts it locally and then pulls data through it, in place or from a source. Other tests look
 * only at membership: lookup through the chain's cursor, creation by lookup, sorting against a
 * configuration, and removal. The chain holds the cursor itself, so any enumeration moves it for
 * later lookups.
 */
#include "audiofx/audioeffect/AudioEffChain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/support/TestEffects.h"

using afxtest::GainEffect;
using afxtest::RecordingEffect;

namespace {

// Closes the effect on scope exit, so an ASSERT that returns early still releases it. Members
// handed to a chain get no Closer of their own; only chains and the effect that was never added
// do. Where a log is used it is declared before the Closer, so it outlives the recording members
// that point to it.
struct Closer {
  CAudioEffect* effect;
  ~Closer() {
    if (effect) effect->CloseEffect();
  }
};

class AudioEffChainTest : public ::testing::Test {
 protected:
  // gtest runs this before each test body, so a test that registers its own makers does so after
  // the standard types are in place.
  void SetUp() override { InstallAudioEffectTypes(); }
};

// Walks the chain with its own cursor and therefore moves it: a test that needs the cursor at a
// certain member has to place it after calling this. An empty chain gives null at once and so an
// empty list. Flag 0x40 keeps the lookup from creating members while it counts them.
std::vector<CAudioEffect*> Members(CAudioEffChain* chain) {
  std::vector<CAudioEffect*> members;
  for (CAudioEffect* m = chain->FindFirstEff(4, 0x40); m; m = chain->FindNextEff(4, 0x40)) members.push_back(m);
  return members;
}

// Collects the members first and reads the types afterwards, so nothing disturbs the cursor during
// the walk.
std::vector<int32_t> MemberTypes(CAudioEffChain* chain) {
  std::vector<int32_t> types;
  for (CAudioEffect* m : Members(chain)) types.push_back(m->GetTypeId());
  return types;
}

// Sets the mode alone; the remaining fields keep whatever a default AudioPlayInfo holds.
AudioPlayInfo PlayInfo(uint32_t mode) {
  AudioPlayInfo info;
  info.mode = mode;
  return info;
}

}  // namespace

TEST_F(AudioEffChainTest, EnumeratesMembersInOrderAndRemovesOnlyMembers) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  EXPECT_EQ(chain->FindFirstEff(4, 0x40), nullptr);
  EXPECT_EQ(chain->GetTypeId(), 1);
  EXPECT_EQ(chain->GetEffectKind(), 2);
  auto* a = new GainEffect(1, 22);
  auto* b = new GainEffect(1, 81);
  auto* c = new GainEffect(1, 101);
  chain->AddEffect(a);
  chain->AddEffect(b);
  chain->AddEffect(c);
  EXPECT_EQ(Members(chain), (std::vector<CAudioEffect*>{a, b, c}));
  EXPECT_EQ(chain->FindFirstEff(80, 0x40), b);  // a single effect answers by family
  // This effect is not handed to the chain, so the refused removal leaves it with the test, which
  // closes it.
  auto* stranger = new GainEffect;
  Closer strangerCloser{stranger};
  EXPECT_EQ(chain->RemoveEffect(stranger, true), kAfxNotInChain);
  // Null has an error code of its own, distinct from the one for an effect that is not a member.
  // Neither failure may change the count checked next.
  EXPECT_EQ(chain->RemoveEffect(nullptr, true), kAfxInvalidRange);
  EXPECT_EQ(chain->GetEffectCount(), 3);
  chain->FindFirstEff(4, 0x40);  // the cursor on the first member
  // Removes the very member the cursor points at; a new walk must then start at b rather than at
  // the removed effect.
  EXPECT_EQ(chain->RemoveEffect(a, true), 0);
  EXPECT_EQ(Members(chain), (std::vector<CAudioEffect*>{b, c}));
  EXPECT_TRUE(chain->HasStateFlag(EFFECT_SETTINGS_CHANGED));
}

TEST_F(AudioEffChainTest, OnAndBypassAskedDeep) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  // The argument chooses between asking the members (true) and asking the chain's own setting
  // (false). Without members the deep question has nobody to say yes, while the chain itself is on
  // from the start.
  EXPECT_FALSE(chain->IsEffectOn(true));  // no member
  EXPECT_TRUE(chain->IsEffectOn(false));
  auto* a = new GainEffect;
  auto* b = new GainEffect;
  chain->AddEffect(a);
  chain->AddEffect(b);
  // With false as the second argument the change reaches the members and leaves the chain's own
  // bypass alone, which is why the next two answers differ.
  EXPECT_TRUE(chain->SetEffectBypass(true, false, false));
  EXPECT_TRUE(chain->IsEffectBypassed(true));
  EXPECT_FALSE(chain->IsEffectBypassed(false));
  EXPECT_TRUE(chain->SetEffectOn(false, false, false));
  EXPECT_FALSE(chain->IsEffectOn(true));
  // By now both members are bypassed and off, so the chain has nothing to calculate.
  EXPECT_FALSE(chain->NeedsCalculation());
}

TEST_F(AudioEffChainTest, DefaultConfigurationPlacesCreatedMembersAndSorts) {
  // Register makers for three families used as the configuration.
  for (int32_t type : {22, 81, 101, 171}) {
    // The maker passes the requested id on as the type of the new effect, so MemberTypes shows
    // which lookup created which member.
    RegisterAudioEffectType(type, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                     return new GainEffect(1, id);
                                   },
                                   kPresetDefault, false, nullptr});
  }
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  // Sorting needs a configuration and reports an error as long as none is set.
  EXPECT_EQ(chain->SortToDefaultConfiguration(false, nullptr), kAfxInvalidRange);
  // Entries cover whole families: 20 stands for type 22, 80 for 81 and 100 for 101. Type 171 has a
  // maker but no entry.
  const int32_t configuration[] = {20, 80, 100};
  ASSERT_EQ(chain->SetDefaultConfiguration(configuration, 3), 0);
  chain->AddEffect(new GainEffect(1, 101));
  // Without flag 0x40 a lookup that finds nothing creates the member. Entry 80 comes before entry
  // 100, so 81 is placed in front of the 101 already present.
  ASSERT_NE(chain->FindFirstEff(81, 0), nullptr);  // created before the equaliser
  EXPECT_EQ(MemberTypes(chain), (std::vector<int32_t>{81, 101}));
  ASSERT_NE(chain->FindFirstEff(22, 0), nullptr);  // created at the front
  EXPECT_EQ(MemberTypes(chain), (std::vector<int32_t>{22, 81, 101}));
  EXPECT_NE(chain->FindFirstEff(81, 0x40), nullptr);  // found, nothing created
  EXPECT_EQ(chain->GetEffectCount(), 3);
  EXPECT_EQ(chain->FindFirstEff(171, 0), nullptr);  // no entry covers it
  // Here 0 means that the members already stood in configuration order.
  EXPECT_EQ(chain->SortToDefaultConfiguration(false, nullptr), 0);

  // Out of order: covered members first in configuration order, then the rest.
  auto* mixed = new CAudioEffChain;
  Closer mixedCloser{mixed};
  mixed->SetDefaultConfiguration(configuration, 3);
  // The unusual gain 2.5 marks this member, so that a sort which lost its settings would be
  // noticed.
  auto* stereo = new GainEffect(2.5f, 171);
  mixed->AddEffect(new GainEffect(1, 101));
  mixed->AddEffect(stereo);
  mixed->AddEffect(new GainEffect(1, 22));
  // Starts as 101, 171, 22. Entry 20 takes 22 first, entry 80 finds nothing, entry 100 takes 101,
  // and the uncovered 171 goes to the end. The result is not 0 because the order was wrong.
  EXPECT_EQ(mixed->SortToDefaultConfiguration(false, nullptr), 6);
  EXPECT_EQ(MemberTypes(mixed), (std::vector<int32_t>{22, 101, 171}));
  EXPECT_FLOAT_EQ(Members(mixed)[2]->GetParameterValueById(0), 2.5f);  // keeps its settings
  // A member no entry covers never counts as in order; sorting again keeps the order.
  EXPECT_EQ(mixed->SortToDefaultConfiguration(false, nullptr), 6);
  EXPECT_EQ(MemberTypes(mixed), (std::vector<int32_t>{22, 101, 171}));
}

TEST_F(AudioEffChainTest, InvalidPlayModeStartsNoMember) {
  std::vector<std::string> log;
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  chain->AddEffect(new RecordingEffect(&log, "a"));
  // The two modes exclude each other. The chain has to notice this before it calls the first
  // member, hence the empty log and the missing playing flag.
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON_OFFSET | AFX_PLAY_ASYNCHRON);
  EXPECT_EQ(chain->GlobalPlayStart(&info), kAfxInvalidPlayMode);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(chain->HasStateFlag(EFFECT_GLOBAL_PLAYING));
}

TEST_F(AudioEffChainTest, MembersGetTheDerivedPlayMode) {
  struct Case {
    // The mode given to the chain, and the mode a member must then see in its own global start.
    uint32_t chainMode, memberMode;
  };
  // Synchron with offset turns into plain asynchron for the members. Synchron with latency stays
  // as it is only together with the fill-input flag and otherwise becomes asynchron too. Plain
  // synchron is passed on unchanged.
  for (const Case& c : {Case{AFX_PLAY_SYNCHRON_OFFSET, AFX_PLAY_ASYNCHRON},
                        Case{AFX_PLAY_SYNCHRON_LATENCY | AFX_PLAY_FILL_INPUT,
                             AFX_PLAY_SYNCHRON_LATENCY | AFX_PLAY_FILL_INPUT},
                        Case{AFX_PLAY_SYNCHRON_LATENCY, AFX_PLAY_ASYNCHRON}, Case{AFX_PLAY_SYNCHRON, AFX_PLAY_SYNCHRON}}) {
    std::vector<std::string> log;
    auto* chain = new CAudioEffChain;
    Closer closer{chain};
    auto* member = new RecordingEffect(&log, "a");
    chain->AddEffect(member);
    AudioPlayInfo info = PlayInfo(c.chainMode);
    ASSERT_EQ(chain->GlobalPlayStart(&info), 0);
    // Exactly one start per member, and a guard for the index in the next line.
    ASSERT_EQ(member->modes.size(), 1u);
    EXPECT_EQ(member->modes[0], c.memberMode) << std::hex << c.chainMode;
  }
}

TEST_F(AudioEffChainTest, FailedLocalStartStopsTheStartedMembersInOrder) {
  std::vector<std::string> log;
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  chain->AddEffect(new RecordingEffect(&log, "a"));
  auto* second = new RecordingEffect(&log, "b");
  // The middle member refuses, so there is one member before it to undo and one after it that must
  // not be reached.
  second->failLocalStart = true;
  chain->AddEffect(second);
  chain->AddEffect(new RecordingEffect(&log, "c"));
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON);
  ASSERT_EQ(chain->GlobalPlayStart(&info), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a.global start", "b.global start", "c.global start"}));
  log.clear();
  // Property 4 is the input format and property 5 the output format; both are set before the local
  // start.
  chain->SetProperty(4, kAfxStereo16);
  chain->SetProperty(5, kAfxStereo16);
  EXPECT_EQ(chain->LocalPlayStart(0), kAfxRefused);
  // Only a had started, so only a is stopped. The refusing b gets no stop, and c sees neither
  // call.
  EXPECT_EQ(log, (std::vector<std::string>{"a.local start", "b.local start", "a.local stop"}));
  EXPECT_FALSE(chain->HasStateFlag(EFFECT_LOCAL_PLAYING));
  log.clear();
  chain->GlobalPlayStop();
  // The failed local start leaves global play untouched: all three members had their global start,
  // so all three get the matching stop.
  EXPECT_EQ(log, (std::vector<std::string>{"a.global stop", "b.global stop", "c.global stop"}));
}

TEST_F(AudioEffChainTest, SynchronBlockLeavesOutOffBypassedAndTempoMembers) {
  std::vector<std::string> log;
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  auto* off = new RecordingEffect(&log, "off");
  auto* bypassed = new RecordingEffect(&log, "bypassed");
  // Type 148 makes this a tempo member. It is on and not bypassed, so its type alone is the reason
  // it is left out.
  auto* tempo = new RecordingEffect(&log, "tempo", 148);
  auto* plain = new RecordingEffect(&log, "plain");
  for (CAudioEffect* m : {static_cast<CAudioEffect*>(off), static_cast<CAudioEffect*>(bypassed),
                          static_cast<CAudioEffect*>(tempo), static_cast<CAudioEffect*>(plain)}) {
    chain->AddEffect(m);
  }
  off->SetEffectOn(false, true, false);
  bypassed->SetEffectBypass(true, true, false);
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON);
  ASSERT_EQ(chain->GlobalPlayStart(&info), 0);
  chain->SetProperty(4, kAfxStereo16);
  chain->SetProperty(5, kAfxStereo16);
  ASSERT_EQ(chain->LocalPlayStart(0), 0);
  // Drops the start entries, so that the log afterwards holds calculations only.
  log.clear();
  // 512 samples of two bytes give the 1024 bytes passed below, which is 256 stereo frames.
  std::vector<int16_t> block(512, 100);
  AfxOwnerData owner;
  EXPECT_EQ(chain->DoEffect(reinterpret_cast<uint8_t*>(block.data()), 1024, -1, &owner, nullptr), 0);
  EXPECT_EQ(log, std::vector<std::string>{"plain.calc"});
}

TEST_F(AudioEffChainTest, EmptyChainAnswersItsOwnInputConvertedAndUnitTempo) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  // The play info may be null; the asynchron tests start their chains this way.
  ASSERT_EQ(chain->GlobalPlayStart(nullptr), 0);
  afxtest::Source source;
  source.data = afxtest::Bytes(std::vector<int16_t>{16384, -8192, 32767, -32768});
  AfxOwnerData owner;
  owner.data = &source;
  chain->SetProperty(4, kAfxStereo16);
  chain->SetProperty(5, kAfxStereoFloat);
  ASSERT_EQ(chain->SetFillFunction(&owner, 0, &afxtest::SourceFill), 0);
  ASSERT_EQ(chain->LocalPlayStart(0), 0);
  // A global pointer to a local object, so it has to be cleared before the test ends. Only EXPECT
  // checks stand in between, which do not return early, so the reset below is reached even when
  // one fails.
  afxtest::DefaultSource() = &source;
  // Starts with values other than the expected ones, so that 1.0 and 0 prove that the chain wrote
  // the record.
  AfxTempoRecord tempo{0.5f, 7};
  std::vector<float> out(4);
  EXPECT_EQ(chain->UserAsynchronCalc(reinterpret_cast<uint8_t*>(out.data()), 16, &tempo, nullptr), 0);
  EXPECT_EQ(tempo.factor, 1.0f);
  EXPECT_EQ(tempo.flag, 0);
  afxtest::DefaultSource() = nullptr;
  // 16-bit samples are divided by 32768: 16384 gives 0.5 and -8192 gives -0.25. All four results
  // are exact in float, so plain equality holds.
  EXPECT_EQ(out, (std::vector<float>{0.5f, -0.25f, 32767 / 32768.0f, -1.0f}));
}

namespace {

// Three gains through a chain, in place block by block, against the gains
// applied by hand.
template <class T>
void RunSynchron(int32_t format, const std::vector<T>& input, const std::vector<T>& expected) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  for (float gain : {1.5f, 0.25f, 3.0f}) chain->AddEffect(new GainEffect(gain));
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON);
  ASSERT_EQ(chain->GlobalPlayStart(&info), 0);
  chain->SetProperty(4, format);
  chain->SetProperty(5, format);
  ASSERT_EQ(chain->LocalPlayStart(0), 0);
  // DoEffect works in place, so the input is copied and the caller's vector stays as it was.
  std::vector<T> data = input;
  AfxOwnerData owner;
  const int32_t blockBytes = 1024;
  auto* bytes = reinterpret_cast<uint8_t*>(data.data());
  // The size of the data must be a multiple of 1024 bytes, or the last block would run past the
  // end. 4096 samples make 8 blocks of 16-bit or 16 blocks of float data.
  for (size_t at = 0; at < data.size() * sizeof(T); at += blockBytes) {
    ASSERT_GE(chain->DoEffect(bytes + at, blockBytes, -1, &owner, nullptr), 0);
  }
  EXPECT_EQ(data, expected);
  chain->GlobalPlayStop();
}

}  // namespace

TEST_F(AudioEffChainTest, GainThroughThreeMembersMatchesTheGainByHand) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> values(-32768, 32767);
  std::vector<int16_t> pcm(4096);
  for (int16_t& v : pcm) v = static_cast<int16_t>(values(random));
  std::vector<int16_t> pcmExpected = pcm;
  // Applied step by step in chain order, because 16-bit results in between make this differ from
  // one gain of 1.125: 30000 * 1.5 = 45000 already leaves the 16-bit range before 0.25 brings it
  // down.
  for (int16_t& v : pcmExpected) v = afxtest::Gain16(afxtest::Gain16(afxtest::Gain16(v, 1.5f), 0.25f), 3.0f);
  RunSynchron<int16_t>(kAfxStereo16, pcm, pcmExpected);

  std::vector<float> floats(4096);
  for (size_t i = 0; i < floats.size(); ++i) floats[i] = pcm[i] / 32768.0f;
  std::vector<float> floatExpected = floats;
  // Multiplies from left to right like the chain does. Folding the factors could round
  // differently, and the comparison is exact.
  for (float& v : floatExpected) v = v * 1.5f * 0.25f * 3.0f;
  RunSynchron<float>(kAfxStereoFloat, floats, floatExpected);
}

TEST_F(AudioEffChainTest, AsynchronChainFeedsEachMemberFromTheOneBefore) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  for (float gain : {1.5f, 0.25f, 3.0f}) chain->AddEffect(new GainEffect(gain));
  ASSERT_EQ(chain->GlobalPlayStart(nullptr), 0);
  std::vector<float> input(2048);
  // The pattern repeats every 97 samples while a block holds 256, so neighbouring blocks differ
  // and a swapped or repeated block shows up.
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i % 97) / 97.0f - 0.5f;
  afxtest::Source source;
  source.data = afxtest::Bytes(input);
  AfxOwnerData owner;
  owner.data = &source;
  std::vector<float> output(input.size());
  auto* bytes = reinterpret_cast<uint8_t*>(output.data());
  for (size_t at = 0; at < output.size() * 4; at += 1024) {
    // The position counts frames: a stereo float frame has 8 bytes, so the blocks start at 0, 128,
    // 256 and so on.
    ASSERT_EQ(chain->FillAudioBufferAsynchron(bytes + at, 1024, &owner, static_cast<int64_t>(at / 8),
                                              kAfxStereoFloat, kAfxStereoFloat, &afxtest::SourceFill),
              0);
  }
  for (size_t i = 0; i < input.size(); ++i) ASSERT_EQ(output[i], input[i] * 1.5f * 0.25f * 3.0f) << i;
  // 2048 floats are 8192 bytes, or 8 blocks. Three members must not lead to three reads.
  EXPECT_EQ(source.calls, 8);  // the source is read once per block
  chain->GlobalPlayStop();
}

TEST_F(AudioEffChainTest, MemberAddedToAPlayingChainIsStarted) {
  std::vector<std::string> log;
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON);
  ASSERT_EQ(chain->GlobalPlayStart(&info), 0);
  chain->SetProperty(4, kAfxStereo16);
  chain->SetProperty(5, kAfxStereo16);
  ASSERT_EQ(chain->LocalPlayStart(0), 0);
  auto* late = new RecordingEffect(&log, "late");
  // The chain is already playing globally and locally, so adding has to catch up on both starts in
  // that order and pass on the input format as well.
  EXPECT_EQ(chain->AddEffect(late), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"late.global start", "late.local start"}));
  EXPECT_TRUE(late->HasStateFlag(EFFECT_LOCAL_PLAYING));
  EXPECT_EQ(late->GetInputFormat(), kAfxStereo16);
  auto* replacement = new RecordingEffect(&log, "new");
  // The replacement takes over the place and the playing state of the member it replaces.
  EXPECT_EQ(chain->ReplaceEffect(late, replacement, true), replacement);
  EXPECT_TRUE(replacement->HasStateFlag(EFFECT_LOCAL_PLAYING));
  EXPECT_EQ(Members(chain), std::vector<CAudioEffect*>{replacement});
}

TEST_F(AudioEffChainTest, MembersOutsideTheConfigurationAndUnusedMembersAreRemoved) {
  RegisterAudioEffectType(81, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                 return new GainEffect(1, id);
                               },
                               kPresetDefault, false, nullptr});
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  chain->AddEffect(new GainEffect(1, 81));
  chain->AddEffect(new GainEffect(1, 9001));  // no maker for its type
  // A nested chain whose only member has no maker either.
  auto* nested = new CAudioEffChain;
  nested->AddEffect(new GainEffect(1, 9001));
  chain->AddEffect(nested);
  const int32_t filters[] = {80};
  // Entry 80 covers 81 alone. The 9001 member and the nested chain both go, and the answer is the
  // number removed.
  EXPECT_EQ(chain->RemoveEffectsNotInConfiguration(filters, 1), 2);
  EXPECT_EQ(MemberTypes(chain), std::vector<int32_t>{81});
  EXPECT_EQ(chain->RemoveEffectsNotInConfiguration(nullptr, 0), 0);  // no list, no configuration

  // Off, reset and unchanged: unused.
  auto* unused = new GainEffect(1, 81);
  auto* changed = new GainEffect(1, 81);
  chain->AddEffect(unused);
  chain->AddEffect(changed);
  for (CAudioEffect* m : {static_cast<CAudioEffect*>(unused), static_cast<CAudioEffect*>(changed)}) {
    m->SetEffectOn(false, true, false);
    m->ResetParameters();
  }
  // Must follow the reset above, which would otherwise undo the change that saves this member.
  changed->SetParameterValueById(0, 2.0f, false, false);
  // Of three members only the unused one goes, and changed moves up to index 1. Unlike the call
  // above, the 2 here matches the members left, not those removed.
  EXPECT_EQ(chain->RemoveUnusedEffects(), 2);
  EXPECT_EQ(Members(chain)[1], changed);
}

TEST_F(AudioEffChainTest, AsynchronCalculationAnswersTheTempoOfItsTempoMembers) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  chain->AddEffect(new GainEffect(2.0f, 148));  // parameter 0 is its factor
  auto* inner = new CAudioEffChain;
  inner->AddEffect(new GainEffect(1.5f, 149));
  auto* resting = new GainEffect(3.0f, 150);
  resting->SetEffectOn(false, true, false);  // off: does not calculate
  inner->AddEffect(resting);
  chain->AddEffect(inner);
  chain->AddEffect(new GainEffect(4.0f, 81));
  ASSERT_EQ(chain->GlobalPlayStart(nullptr), 0);
  AfxTempoRecord tempo;
  std::vector<float> out(4);
  // The result is not checked, as only the tempo matters here. It is the product of the
  // calculating tempo members, nested ones included: 2.0 * 1.5 = 3.0. The one that is off and the
  // type 81 gain add nothing.
  chain->UserAsynchronCalc(reinterpret_cast<uint8_t*>(out.data()), 16, &tempo, nullptr);
  EXPECT_FLOAT_EQ(tempo.factor, 3.0f);
  EXPECT_EQ(tempo.flag, 0);
}

TEST_F(AudioEffChainTest, FindNextWithACreatingFilterAtTheLastMemberCreatesAtTheFront) {
  RegisterAudioEffectType(81, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                 return new GainEffect(1, id);
                               },
                               kPresetDefault, false, nullptr});
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  const int32_t configuration[] = {20, 80, 100};
  chain->SetDefaultConfiguration(configuration, 3);
  auto* equaliser = new GainEffect(1, 101);
  chain->AddEffect(equaliser);
  // Puts the cursor on the only member, so that the following search has nothing left to look at.
  ASSERT_EQ(chain->FindFirstEff(4, 0x40), equaliser);
  // The search runs forward from the cursor, finds no 81 and creates one. The configuration puts
  // it before 101, so it lands behind the cursor.
  CAudioEffect* created = chain->FindNextEff(81, 0);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(Members(chain), (std::vector<CAudioEffect*>{created, equaliser}));
  // With 0x40 a loop creates nothing.
  chain->FindFirstEff(4, 0x40);
  // The cursor is on the last of two members again, and the 81 in front of it is out of reach.
  chain->FindNextEff(4, 0x40);
  EXPECT_EQ(chain->FindNextEff(81, 0x40), nullptr);
  EXPECT_EQ(chain->GetEffectCount(), 2);
}
