// The chains of a movie and its objects as the engine hears them: a gain on
// one object and one on the master change the mixdown by exactly those
// gains, and chains of null effects leave it as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/support/TestEffects.h"
#include "core/samples/SamplePages.h"

namespace audiotest {
namespace {

constexpr int32_t kFrames = 12000;

class ChainPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(2, kFrames));
    std::vector<int16_t> a, b;
    for (int32_t i = 0; i < 10000; ++i) {
      a.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.05)));
      a.push_back(static_cast<int16_t>(6000 * std::cos(i * 0.03)));
      b.push_back(static_cast<int16_t>(5000 * std::sin(i * 0.11 + 1)));
      b.push_back(static_cast<int16_t>(-4000 * std::sin(i * 0.07)));
    }
    first_ = AddObject(0, 500, 9000, NewSource("a", a, 2), 100);
    second_ = AddObject(1, 2000, 8000, NewSource("b", b, 2), 0);
    only_ = std::vector<int16_t>();
  }
  void TearDown() override {
    FreeObjectAudioFX(first_);
    FreeObjectAudioFX(second_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }

  std::vector<int16_t> Render(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }

  static void AddGain(CAudioEffect* chain, float gain) {
    static_cast<CAudioEffChain*>(chain)->AddEffect(new afxtest::GainEffect(gain));
  }

  PlayListEntry* first_ = nullptr;
  PlayListEntry* second_ = nullptr;
  std::vector<int16_t> only_;
};

}  // namespace

TEST_F(ChainPlaybackTest, AnObjectGainAndAMasterGainAreHeardInTheMixdown) {
  // Each object alone, without chains.
  second_->ple_Flags |= PLE_MUTED;
  const std::vector<int16_t> firstAlone = Render("first.WAV");
  second_->ple_Flags &= ~PLE_MUTED;
  first_->ple_Flags |= PLE_MUTED;
  const std::vector<int16_t> secondAlone = Render("second.WAV");
  first_->ple_Flags &= ~PLE_MUTED;
  ASSERT_EQ(firstAlone.size(), 2u * kFrames);
  ASSERT_EQ(secondAlone.size(), 2u * kFrames);

  // Chains of their rows (null effects only) change nothing.
  ASSERT_TRUE(InitObjectAudioFX(first_, nullptr, -1));
  const std::vector<int16_t> plain = Render("plain.WAV");
  ASSERT_EQ(plain.size(), 2u * kFrames);

  // A gain of 0.5 on the first object's source chain, 0.25 on the master's.
  AddGain(GetObjectChain(first_, 0), 0.5f);
  AddGain(GetMasterChain(movie_, 0), 0.25f);
  const std::vector<int16_t> mixed = Render("mixed.WAV");
  ASSERT_EQ(mixed.size(), 2u * kFrames);
  int32_t worst = 0;
  for (size_t i = 0; i < mixed.size(); ++i) {
    const double expected = (0.5 * firstAlone[i] + secondAlone[i]) * 0.25;
    worst = std::max(worst, static_cast<int32_t>(std::lround(std::fabs(mixed[i] - expected))));
    const double direct = firstAlone[i] + secondAlone[i];
    ASSERT_LE(std::abs(plain[i] - direct), 1.0) << i;
  }
  EXPECT_LE(worst, 1);
  // Something was heard at all.
  EXPECT_GT(*std::max_element(mixed.begin(), mixed.end()), 1000);

  // The second chain of the object and of the master work on the finished sound.
  AddGain(GetObjectChain(first_, 1), 2.0f);
  AddGain(GetMasterChain(movie_, 1), 2.0f);
  const std::vector<int16_t> doubled = Render("doubled.WAV");
  ASSERT_EQ(doubled.size(), 2u * kFrames);
  worst = 0;
  for (size_t i = 0; i < doubled.size(); ++i) {
    const double expected = (firstAlone[i] + secondAlone[i]) * 0.25 * 2.0;
    worst = std::max(worst, static_cast<int32_t>(std::lround(std::fabs(doubled[i] - expected))));
  }
  EXPECT_LE(worst, 2);
}

}  // namespace audiotest

namespace audiotest {

TEST_F(ChainPlaybackTest, AnObjectOfAnotherMovieChangesNothingThere) {
  ASSERT_TRUE(InitObjectAudioFX(first_, nullptr, -1));
  second_->ple_Flags |= PLE_SELECTED;
  PlayListEntry stranger{};
  ASSERT_TRUE(InitObjectAudioFX(&stranger, nullptr, -1));
  ApplyObjectAudioFX(movie_, &stranger, false);
  EXPECT_TRUE(second_->ple_Flags & PLE_SELECTED) << "the marks stay";
  EXPECT_FALSE(second_->ple_Flags & PLE_WAS_SELECTED);
  EXPECT_NE(GetObjectChain(&stranger, 0), nullptr);
  FreeObjectAudioFX(&stranger);
}

TEST_F(ChainPlaybackTest, AnObjectsChainsAreRenderedIntoATrack) {
  ASSERT_TRUE(InitObjectAudioFX(first_, nullptr, 0));
  AddGain(GetObjectChain(first_, 0), 0.5f);
  AddGain(GetObjectChain(first_, 1), 0.5f);
  // A memory track of the source's shape takes the rendered sound.
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "render.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = 10000;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
  ProjektInfo* target = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  ASSERT_NE(target, nullptr);
  media_.push_back(target);
  auto* track = reinterpret_cast<SampleInfo*>(target->pi_SampleInfoList.mlh_Head);
  first_->ple_SourceProjekt = media_[0];
  EXPECT_EQ(RenderObjectIntoTrack(track, 0, kRate, first_, 0, 10000), 10000);
  EXPECT_FALSE(IsAudioProcessingActive());
  EXPECT_FALSE(GetObjectChain(first_, 0)->HasStateFlag(EFFECT_GLOBAL_PLAYING)) << "stopped afterwards";
  // The source read straight from its file, a quarter of it expected.
  VPointer* in = CreateShortPointer(first_->ple_SourceSample, 0, VP_READ, __FILE__, __LINE__);
  VPointer* out = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_TRUE(in && out);
  int32_t worst = 0;
  for (int32_t i = 0; i < 20000; ++i) {
    worst = std::max(worst, std::abs(*VPointerData<int16_t>(out) - *VPointerData<int16_t>(in) / 4));
    VPointerAdvance(in);
    VPointerAdvance(out);
  }
  FreeVPointer(in, __FILE__, __LINE__);
  FreeVPointer(out, __FILE__, __LINE__);
  EXPECT_LE(worst, 1);
  // A mono track takes the left channel of each rendered frame.
  params.npp_FileName = "mono.wav";
  params.npp_Sample.sp_Flags = SF_MEMORY;
  ProjektInfo* mono = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  ASSERT_NE(mono, nullptr);
  media_.push_back(mono);
  auto* monoTrack = reinterpret_cast<SampleInfo*>(mono->pi_SampleInfoList.mlh_Head);
  EXPECT_EQ(RenderObjectIntoTrack(monoTrack, 0, kRate, first_, 0, 10000), 10000);
  in = CreateShortPointer(first_->ple_SourceSample, 0, VP_READ, __FILE__, __LINE__);
  out = CreateShortPointer(monoTrack, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_TRUE(in && out);
  worst = 0;
  for (int32_t i = 0; i < 10000; ++i) {
    worst = std::max(worst, std::abs(*VPointerData<int16_t>(out) - *VPointerData<int16_t>(in) / 4));
    VPointerAdvance(in);
    VPointerAdvance(in);  // the right channel is not taken
    VPointerAdvance(out);
  }
  FreeVPointer(in, __FILE__, __LINE__);
  FreeVPointer(out, __FILE__, __LINE__);
  EXPECT_LE(worst, 1);
}

}  // namespace audiotest

namespace audiotest {

// Applying an object's effects writes them into a copy of its sound: the
// object then plays the copy without chains, so the mixdown sounds the same,
// and another selected object is left as it was.
TEST_F(ChainPlaybackTest, AppliedEffectsAreInTheObjectsNewSoundAndNoLongerInItsChains) {
  first_->ple_SourceProjekt = media_[0];
  second_->ple_SourceProjekt = media_[1];
  // Edited on the timeline: no frame grid moves the object's source offset.
  movie_->pi_TimeFormat = 6;
  EXPECT_EQ(first_->ple_StartSample, 100);
  ASSERT_TRUE(InitObjectAudioFX(first_, nullptr, -1));
  AddGain(GetObjectChain(first_, 1), 0.5f);
  const std::vector<int16_t> before = Render("before.WAV");
  ASSERT_EQ(before.size(), 2u * kFrames);
  ProjektInfo* oldSource = first_->ple_SourceProjekt;
  second_->ple_Flags |= PLE_SELECTED;
  ApplyObjectAudioFX(movie_, first_, true);
  EXPECT_NE(first_->ple_SourceProjekt, oldSource) << "a new copy of the sound";
  EXPECT_EQ(GetObjectChainArray(first_, nullptr), nullptr) << "the chains were applied and dropped";
  EXPECT_TRUE(first_->ple_Flags & PLE_CHANGED);
  EXPECT_EQ(first_->ple_StartSample, 100) << "it plays the same part of its sound";
  EXPECT_EQ(second_->ple_SourceProjekt, media_[1]) << "not processed";
  EXPECT_TRUE(second_->ple_Flags & PLE_SELECTED) << "and still selected";
  const std::vector<int16_t> after = Render("after.WAV");
  ASSERT_EQ(after.size(), before.size());
  int32_t worst = 0;
  for (size_t i = 0; i < after.size(); ++i) worst = std::max(worst, std::abs(after[i] - before[i]));
  EXPECT_LE(worst, 2);
  EXPECT_GT(*std::max_element(after.begin(), after.end()), 500);
}

}  // namespace audiotest

namespace audiotest {
namespace {

// Asks its chain for a restart while it calculates its first block, as a
// change of format or algorithm does.
class RestartAsking : public afxtest::RecordingEffect {
 public:
  using RecordingEffect::RecordingEffect;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override {
    if (++m_calls == 1 && chain) chain->SetStateFlag(EFFECT_RESTART_REQUESTED);
    return RecordingEffect::UserSynchronCalc(buffer, length, channels);
  }
  CAudioEffect* chain = nullptr;

 private:
  int32_t m_calls = 0;
};

}  // namespace

TEST_F(ChainPlaybackTest, AChainAskedToRestartStartsAgainBeforeItsNextBlock) {
  ASSERT_TRUE(InitObjectAudioFX(first_, nullptr, 0));
  std::vector<std::string> log;
  for (int32_t index : {0, 1}) {
    auto* effect = new RestartAsking(&log, index == 0 ? "source" : "post");
    effect->chain = GetObjectChain(first_, index);
    static_cast<CAudioEffChain*>(effect->chain)->AddEffect(effect);
  }
  ASSERT_EQ(Render("restart.WAV").size(), 2u * kFrames);
  for (const char* name : {"source", "post"}) {
    SCOPED_TRACE(name);
    const std::string n(name);
    std::vector<std::string> own;
    for (const std::string& line : log)
      if (line.rfind(n + ".", 0) == 0) own.push_back(line.substr(n.size() + 1));
    // Started, one block, stopped and started again, then the further blocks.
    const auto first = std::find(own.begin(), own.end(), "calc");
    ASSERT_NE(first, own.end());
    ASSERT_GE(own.end() - first, 4);
    EXPECT_EQ(std::count(own.begin(), first, "local start"), 1);
    EXPECT_EQ(*(first + 1), "local stop");
    EXPECT_EQ(*(first + 2), "local start");
    EXPECT_EQ(*(first + 3), "calc");
    EXPECT_FALSE(GetObjectChain(first_, n == "source" ? 0 : 1)->HasStateFlag(EFFECT_RESTART_REQUESTED));
  }
}

}  // namespace audiotest
