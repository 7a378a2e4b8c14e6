// The tempo slot of an object's audio object: it takes the container's
// tempo/pitch or resample member as the container's selection says, the
// toggle selector switches it, a tempo set through the slot is heard in the
// mixdown, and a MIDI object's slot holds its own tempo wrapper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/BlockRenderer.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioobject/AudioObject.h"
#include "audiofx/effects/Resample.h"
#include "dsp/effects/TempoPitch.h"
#include "dsp/effects/TonePeak.h"

namespace audiotest {
namespace {

constexpr int32_t kRate = 44100, kFrames = 100000, kStart = 1000, kLength = 88000, kBlock = 4096;

class AudioObjectTempoSlotTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallResampleTypes();
    InstallTempoPitchTypes();
    InstallChainRowPlaceholders();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    std::vector<int16_t> tone;
    for (int32_t i = 0; i < kLength; ++i) {
      const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / kRate));
      tone.push_back(v);
      tone.push_back(v);
    }
    object_ = AddObject(0, kStart, kLength, NewSource("tone", tone, 2), 0);
    ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
    audio_.reset(CAudioObject::Instantiate(kPlayListEntryAudioObjectKind, object_));
  }
  void TearDown() override {
    audio_.reset();
    FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  CAudioEffect* TempoContainer() {
    return GetObjectChain(object_, 0)->FindFirstEff(CTempoPitchResampleEffContainer::kTypeId, 0x40);
  }
  std::vector<float> RenderLeft() {
    const auto file = folder_ / "slot.WAV";
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    const std::vector<int16_t> samples = ReadWaveSamples(file);
    std::vector<float> left;
    for (size_t i = 0; i < samples.size(); i += 2) left.push_back(samples[i] / 32768.0f);
    return left;
  }
  PlayListEntry* object_ = nullptr;
  std::unique_ptr<CAudioObject> audio_;
};

int32_t HeardFrames(const std::vector<float>& left) {
  int32_t last = kStart;
  for (int32_t i = kStart; i < static_cast<int32_t>(left.size()); ++i)
    if (std::fabs(left[i]) > 0.05f) last = i;
  return last + 1 - kStart;
}

}  // namespace

TEST_F(AudioObjectTempoSlotTest, TheToggleSelectorSwitchesTheMemberAndTwiceRestoresTheSelection) {
  CAudioEffect* container = TempoContainer();
  ASSERT_NE(container, nullptr);
  const float first = container->GetParameterValueById(5);
  ASSERT_EQ(first, 0.0f) << "the tempo/pitch member carries the speed";
  EXPECT_EQ(audio_->UpdateSlotEffects(kTempoSlot, false), kTempoSlot);
  EXPECT_EQ(audio_->GetSlotEffectTypeId(kTempoSlot), CTempoPitchEff::kTypeId);

  EXPECT_EQ(audio_->UpdateSlotEffects(SlotSelectorToggleTempoAlgorithm, false), kTempoSlot);
  EXPECT_EQ(container->GetParameterValueById(5), 1.0f);
  EXPECT_TRUE(container->HasStateFlag(EFFECT_RESTART_REQUESTED));
  EXPECT_EQ(audio_->GetSlotEffectTypeId(kTempoSlot), CResampleEff::kTypeId);

  audio_->UpdateSlotEffects(SlotSelectorToggleTempoAlgorithm, false);
  EXPECT_EQ(container->GetParameterValueById(5), first);
  EXPECT_EQ(audio_->GetSlotEffectTypeId(kTempoSlot), CTempoPitchEff::kTypeId);
}

TEST_F(AudioObjectTempoSlotTest, AnObjectWithoutTempoContainerLeavesTheSlotEmpty) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, 0));
  audio_->UpdateSlotEffects(SlotSelectorAll, true);
  audio_->UpdateSlotEffects(kTempoSlot, false);
  EXPECT_EQ(audio_->GetSlotEffect(kTempoSlot), nullptr);
  EXPECT_EQ(audio_->GetSlotParameterValue(kTempoSlot, 0), 3.4028235e38f);
  audio_->SetSlotOn(kTempoSlot, 1);  // nothing to switch
}

// The tempo set through the slot is the object's: the mixdown plays it in
// 1/1.1 of its length at its pitch, and the entry is marked for a redraw.
TEST_F(AudioObjectTempoSlotTest, ATempoSetThroughTheSlotIsHeardInTheMixdown) {
  audio_->UpdateSlotEffects(kTempoSlot, false);
  CAudioEffect* tempo = audio_->GetSlotEffect(kTempoSlot);
  ASSERT_NE(tempo, nullptr);
  object_->ple_Flags &= ~PLE_CHANGED;
  audio_->SetSlotOn(kTempoSlot, 1);
  audio_->SetSlotParameterValue(kTempoSlot, 3, 1.0f, 1);
  audio_->SetSlotParameterValue(kTempoSlot, 0, 1.1f, 1);
  EXPECT_TRUE(object_->ple_Flags & PLE_CHANGED);
  EXPECT_NEAR(audio_->GetObjectInfo(4), 1.0, 1e-6) << "no sample-rate adaption";
  EXPECT_NEAR(audio_->GetSlotParameterValue(kTempoSlot, 0), 1.1f, 1e-6);
  EXPECT_NEAR(object_->ple_EndZeit - object_->ple_StartZeit, kLength / 1.1, 1) << "the object follows its tempo";
  const std::vector<float> left = RenderLeft();
  ASSERT_EQ(left.size(), static_cast<size_t>(kFrames));
  EXPECT_NEAR(HeardFrames(left), kLength / 1.1, kBlock);
  const double hz = tonepeak::PeakHz(left, kStart + 20000, 16384, 400.0, 480.0);
  EXPECT_NEAR(tonepeak::Cents(hz, 440.0), 0.0, 5.0) << hz;
}

// The resample member through the slot: twice the speed, and the entry
// hears of a change of speed and pitch together.
TEST_F(AudioObjectTempoSlotTest, TheResampleMemberThroughTheSlotPlaysFaster) {
  audio_->UpdateSlotEffects(SlotSelectorToggleTempoAlgorithm, false);
  ASSERT_EQ(audio_->GetSlotEffectTypeId(kTempoSlot), CResampleEff::kTypeId);
  audio_->SetSlotOn(kTempoSlot, 1);
  audio_->SetSlotParameterValue(kTempoSlot, 0, 2.0f, 1);
  EXPECT_EQ(object_->ple_EndZeit - object_->ple_StartZeit, kLength / 2);
  const std::vector<float> left = RenderLeft();
  ASSERT_EQ(left.size(), static_cast<size_t>(kFrames));
  EXPECT_NEAR(HeardFrames(left), kLength / 2, kBlock);
  const double hz = tonepeak::PeakHz(left, kStart + 10000, 16384, 800.0, 960.0);
  EXPECT_NEAR(tonepeak::Cents(hz, 880.0), 0.0, 5.0) << hz;
}

// A MIDI object's slot 5 is its own wrapper, made new on every lookup; a
// backup records its tempo and pitch and the restore writes them back.
TEST_F(AudioObjectTempoSlotTest, AMidiObjectsTempoSlotHoldsItsOwnWrapper) {
  movie_->pi_BPMInitial = 100.0;
  object_->ple_BPM = 100.0f;
  const uint32_t kind = object_->ple_SourceSample->si_Kind;
  object_->ple_SourceSample->si_Kind = 0x8;
  audio_->UpdateSlotEffects(0, false);
  CAudioEffect* first = audio_->GetSlotEffect(kTempoSlot);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTypeId(), CPLETempoPitchSimple::kTypeId);
  audio_->UpdateSlotEffects(0, false);
  ASSERT_NE(audio_->GetSlotEffect(kTempoSlot), nullptr);
  EXPECT_EQ(audio_->GetSlotEffect(kTempoSlot)->GetTypeId(), CPLETempoPitchSimple::kTypeId);
  EXPECT_EQ(audio_->GetObjectInfo(1), 100.0) << "the movie's initial tempo";

  audio_->SetSlotParameterValue(kTempoSlot, 0, 1.25f, 1);
  EXPECT_FLOAT_EQ(object_->ple_BPM, 125.0f);
  audio_->CreateApplyBackup();
  audio_->SetSlotParameterValue(kTempoSlot, 0, 1.5f, 1);
  EXPECT_FLOAT_EQ(object_->ple_BPM, 150.0f);
  audio_->RestoreApplyBackup();
  EXPECT_FLOAT_EQ(object_->ple_BPM, 125.0f);
  object_->ple_SourceSample->si_Kind = kind;
}

// The loader drops the unused members of an object's chains: the tempo
// container loses both members exactly when neither is on with an audible
// change (an algorithm chosen by hand counts as one).
TEST_F(AudioObjectTempoSlotTest, UnusedTempoMembersGoTogether) {
  struct Case {
    const char* name;
    bool resample;  // the member slot 5 holds
    bool on;
    float factor;
    float algorithm;
    int32_t membersLeft;
  };
  const Case cases[] = {
      {"both off", false, false, 1.1f, 0.0f, 0},
      {"tempo on at 1.1", false, true, 1.1f, 0.0f, 2},
      {"tempo on at 1 with algorithm 0", false, true, 1.0f, 0.0f, 0},
      {"tempo on at 1 with algorithm 1 chosen", false, true, 1.0f, 1.0f, 2},
      {"resample on at 2", true, true, 2.0f, 0.0f, 2},
      {"resample on at 1", true, true, 1.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
    audio_->UpdateSlotEffects(SlotSelectorAll, true);
    audio_->UpdateSlotEffects(c.resample ? SlotSelectorToggleTempoAlgorithm : kTempoSlot, false);
    ASSERT_EQ(audio_->GetSlotEffectTypeId(kTempoSlot), c.resample ? CResampleEff::kTypeId : CTempoPitchEff::kTypeId);
    audio_->SetSlotOn(kTempoSlot, c.on ? 1 : 0);
    if (!c.resample) audio_->SetSlotParameterValue(kTempoSlot, 3, c.algorithm, 1);
    audio_->SetSlotParameterValue(kTempoSlot, 0, c.factor, 1);
    auto* container = static_cast<CAudioEffChain*>(TempoContainer());
    ASSERT_NE(container, nullptr);
    RemoveUnusedObjectEffects(object_);
    EXPECT_EQ(container->GetEffectCount(), c.membersLeft);
    EXPECT_TRUE(IsEffectInChain(GetObjectChain(object_, 0), container, 0)) << "the container keeps its place";
  }
}

}  // namespace audiotest
