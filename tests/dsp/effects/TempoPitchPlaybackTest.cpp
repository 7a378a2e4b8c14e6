// The tempo/pitch effect in an object's first chain as the mixdown hears it:
// at tempo 1.1 the object's source runs out after 1/1.1 of its length and
// its 440 Hz tone keeps its pitch; at pitch +5 the tone reads 587.3 Hz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MasterChains.h"
#include "audio/output/ObjectChains.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/settings/ProgramSettings.h"
#include "dsp/effects/TempoPitch.h"
#include "dsp/effects/TonePeak.h"

namespace audiotest {
namespace {

// Runs a tempo/pitch effect on a stereo 440 Hz tone and checks the result by two routes. Render
// puts the effect in the object's first chain and mixes the whole movie to a file, from which
// length and pitch are measured. The block tests call AudioRunObjectSourceChain themselves, block
// after block, and look at the engine's parameters or the chain's restart flag in between. On both
// routes InitObjectAudioFX comes before the object's chain is fetched. The wrapper test renders
// nothing and works on the object's own fields.
constexpr int32_t kRate = 44100, kFrames = 100000, kStart = 1000, kLength = 88000, kBlock = 4096;

class TempoPitchPlaybackTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallTempoPitchTypes();
    InstallAudioEffectChainServices();
    ASSERT_TRUE(NewMovie(1, kFrames));
    std::vector<int16_t> tone;
    for (int32_t i = 0; i < kLength; ++i) {
      const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / kRate));
      tone.push_back(v);
      tone.push_back(v);
    }
    // The object covers frames 1000 to 88999 of 100000, so the tone ends inside the movie even at
    // tempo 1.0 and its end can be measured.
    object_ = AddObject(0, kStart, kLength, NewSource("tone", tone, 2), 0);
  }
  void TearDown() override {
    FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  // The left channel of the mixdown with a tempo/pitch effect in the
  // object's first chain.
  std::vector<float> Render(float tempo, float pitch) {
    // EXPECT and not ASSERT: gtest's fatal checks return without a value, which does not compile
    // in a function that returns a vector.
    EXPECT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
    auto* effect = new CTempoPitchEff;
    effect->SetEffectOn(true, true, false);
    effect->SetParameterValueById(3, 1.0f, true, true);
    effect->SetParameterValueById(0, tempo, true, true);
    effect->SetParameterValueById(1, pitch, true, true);
    static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(effect);
    const auto file = folder_ / "tempo.WAV";
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kFrames, -1) != 1) return {};
    const std::vector<int16_t> samples = ReadWaveSamples(file);
    std::vector<float> left;
    for (size_t i = 0; i < samples.size(); i += 2) left.push_back(samples[i] / 32768.0f);
    return left;
  }
  PlayListEntry* object_ = nullptr;
};

using tonepeak::Cents;
using tonepeak::PeakHz;

// The frames after the object's start up to its last clearly heard one.
int32_t HeardFrames(const std::vector<float>& left) {
  // Starting at kStart makes a silent object count as 1 frame. A last loud sample at 80999 gives
  // 80999 + 1 - 1000 = 80000.
  int32_t last = kStart;
  for (int32_t i = kStart; i < static_cast<int32_t>(left.size()); ++i)
    if (std::fabs(left[i]) > 0.05f) last = i;
  return last + 1 - kStart;
}

}  // namespace

TEST_F(TempoPitchPlaybackTest, TempoOnePointOneEndsTheSourceAfterItsShareAndKeepsThePitch) {
  const std::vector<float> left = Render(1.1f, 0.0f);
  ASSERT_EQ(left.size(), static_cast<size_t>(kFrames));
  // 88000 / 1.1 = 80000 frames. The tolerance of 4096 is smaller than the 8000 frames between this
  // and the unchanged length, so an effect that did nothing would fail here.
  EXPECT_NEAR(HeardFrames(left), kLength / 1.1, kBlock);
  const double hz = PeakHz(left, kStart + 20000, 16384, 400.0, 480.0);
  EXPECT_NEAR(Cents(hz, 440.0), 0.0, 5.0) << hz;
}

TEST_F(TempoPitchPlaybackTest, PitchFiveSemitonesUpReads587HzAtTheSameLength) {
  const std::vector<float> left = Render(1.0f, 5.0f);
  ASSERT_EQ(left.size(), static_cast<size_t>(kFrames));
  // Five semitones up is 440 * 2^(5/12) = 587.33 Hz. The range 540 to 640 leaves out the unshifted
  // 440, and 5 cents are about 1.7 Hz here.
  const double hz = PeakHz(left, kStart + 20000, 16384, 540.0, 640.0);
  EXPECT_NEAR(Cents(hz, 587.33), 0.0, 5.0) << hz;
  EXPECT_NEAR(HeardFrames(left), kLength, kBlock);
}

// The wrapper of a MIDI object reads and writes the object's own tempo
// (its BPM against the movie's reference tempo) and transpose.
TEST_F(TempoPitchPlaybackTest, TheWrapperOfAMidiObjectKeepsTempoAndPitchInTheObject) {
  CPLETempoPitchSimple audio(object_);
  EXPECT_EQ(audio.Entry(), nullptr) << "an audio object is not served";
  EXPECT_EQ(audio.GetParameterValueById(0), 1.0f);
  EXPECT_EQ(audio.GetParameterValueById(1), 0.0f);

  movie_->pi_BPMInitial = 100.0f;
  object_->ple_BPM = 100.0f;
  // With bit 0x8 set the wrapper serves the object, so a second wrapper is made after this line.
  // Both BPM values are 100 by then, which makes the starting tempo factor 1.
  object_->ple_SourceSample->si_Kind |= 0x8;
  CPLETempoPitchSimple midi(object_);
  ASSERT_EQ(midi.Entry(), object_);
  EXPECT_EQ(midi.GetParameterCount(), 2);
  EXPECT_STREQ(midi.GetParameterNameById(0), "tempo factor");
  EXPECT_STREQ(midi.GetParameterNameById(1), "pitch factor");
  EXPECT_STREQ(midi.GetParameterNameById(2), "");
  float low = 0, high = 0, initial = 0;
  EXPECT_TRUE(midi.GetParameterRangeById(0, &low, &high, &initial));
  EXPECT_EQ(low, 0.5f);
  EXPECT_EQ(high, 2.0f);
  EXPECT_FALSE(midi.GetParameterRangeById(3, &low, &high, &initial));
  // The factor is stored as a BPM against the movie's reference: 1.25 * 100 = 125, and reading it
  // back gives 125 / 100 = 1.25.
  midi.SetParameterValueById(0, 1.25f, true, true);
  EXPECT_FLOAT_EQ(object_->ple_BPM, 125.0f);
  EXPECT_FLOAT_EQ(midi.GetParameterValueById(0), 1.25f);
  midi.SetParameterValueByIndex(1, 3.0f, true, true);
  EXPECT_EQ(object_->ple_Transpose, 3);
  EXPECT_EQ(midi.GetParameterValueById(1), 3.0f);
  EXPECT_EQ(midi.GetParameterValueById(7), 1.0f);
  midi.ResetParameters();
  EXPECT_FLOAT_EQ(object_->ple_BPM, 100.0f);
  EXPECT_EQ(object_->ple_Transpose, 0);
  object_->ple_SourceSample->si_Kind &= ~0x8u;
}

// The object's chain block by block as the renderer runs it: a tempo that
// moves the ratio past the check's bounds after the first block asks the
// object's chain to restart; the preview offset is the most input any tempo
// effect held ahead, never lowered.
// Each block tells the engine whether the object's source track carries the
// flagged-sample bit; a change of the bit shows from the next block.
TEST_F(TempoPitchPlaybackTest, EachBlockTellsTheEngineWhetherTheSourceTrackIsFlagged) {
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* effect = new CTempoPitchEff;
  effect->SetEffectOn(true, true, false);
  effect->SetParameterValueById(3, 1.0f, true, true);
  effect->SetParameterValueById(0, 1.1f, true, true);
  static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(effect);
  ASSERT_NE(object_->ple_SourceSample, nullptr);
  ObjectFillOwner owner{nullptr, movie_, Track(0), object_, 1};
  // Sized for the float output: 4096 frames * 2 channels * 4 bytes = 32768 bytes, the 8 * kBlock
  // passed below. The same frames in 16 bits take half of that.
  std::vector<float> block(2 * kBlock);
  // Block b starts at kStart + b * 4096, so run(2) starts at 9192. A failed ASSERT in here leaves
  // only the lambda, not the test.
  auto run = [&](int32_t b) {
    ASSERT_GE(AudioRunObjectSourceChain(object_, block.data(), 8 * kBlock, kStart + b * kBlock,
                                        CHAIN_FORMAT_INT16_STEREO, CHAIN_FORMAT_FLOAT_STEREO, &owner,
                                        ObjectTempoFillEntry),
              0);
  };
  // Both are bits of the engine's tep_Status. The 0x8 here is not the si_Kind bit of the same
  // value that the wrapper test sets on the track.
  constexpr uint32_t kFlaggedBit = 0x8, kAfterBlockBit = 0x1;
  run(0);
  EXPECT_EQ(effect->EngineParams().tep_Status & kFlaggedBit, 0u);
  EXPECT_NE(effect->EngineParams().tep_Status & kAfterBlockBit, 0u);
  object_->ple_SourceSample->si_Kind |= 0x2000000;
  run(1);
  EXPECT_NE(effect->EngineParams().tep_Status & kFlaggedBit, 0u);
  object_->ple_SourceSample->si_Kind &= ~0x2000000u;
  run(2);
  EXPECT_EQ(effect->EngineParams().tep_Status & kFlaggedBit, 0u);
}

TEST_F(TempoPitchPlaybackTest, ARatioChangeInPlayAsksTheObjectsChainToRestart) {
  const uint32_t flags4 = ProgramSettings.Flags4;
  ProgramSettings.Flags4 |= 0x400;
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* effect = new CTempoPitchEff;
  effect->SetEffectOn(true, true, false);
  effect->SetParameterValueById(3, 1.0f, true, true);
  effect->SetParameterValueById(0, 1.1f, true, true);
  auto* chain = static_cast<CAudioEffChain*>(GetObjectChain(object_, 0));
  chain->AddEffect(effect);
  ObjectFillOwner owner{nullptr, movie_, Track(0), object_, 1};
  std::vector<float> block(2 * kBlock);
  const int32_t before = effect->UserGetPreviewOffsetInSamples();
  int32_t held = 0;
  auto run = [&](int32_t b) {
    ASSERT_GE(AudioRunObjectSourceChain(object_, block.data(), 8 * kBlock, kStart + b * kBlock,
                                        CHAIN_FORMAT_INT16_STEREO, CHAIN_FORMAT_FLOAT_STEREO, &owner,
                                        ObjectTempoFillEntry),
              0);
    // Keeps the largest amount of input held after a block; the preview offset has to cover it at
    // the end.
    held = std::max(held, effect->GetBufferedSamples());
  };
  run(0);
  run(1);
  EXPECT_FALSE(chain->HasStateFlag(EFFECT_RESTART_REQUESTED)) << "the ratio stays within bounds";
  ASSERT_GT(effect->BlockCount(), 0);
  effect->SetParameterValueById(0, 1.5f, true, true);
  // The tempo jumped from 1.1 to 1.5 between two blocks. The block that meets the jump asks for
  // the restart but still runs with 1.1; the new value reaches the engine with run(3).
  run(2);
  EXPECT_TRUE(chain->HasStateFlag(EFFECT_RESTART_REQUESTED));
  EXPECT_EQ(effect->EngineParams().tep_TempoFactor, 1.1f) << "this block kept its parameters";
  // The request is taken off by hand. Left set, it would make the check after run(3) see this old
  // request instead of showing that no new one came.
  chain->ClearStateFlag(EFFECT_RESTART_REQUESTED);
  run(3);
  EXPECT_EQ(effect->EngineParams().tep_TempoFactor, 1.5f);
  EXPECT_FALSE(chain->HasStateFlag(EFFECT_RESTART_REQUESTED)) << "the state follows the ratio";
  const int32_t offset = effect->UserGetPreviewOffsetInSamples();
  EXPECT_GE(offset, before);
  EXPECT_GE(offset, held);
  EXPECT_LE(offset, 2 * 44100);
  // This effect was never in a chain and ran no block, yet it reports the same offset: the figure
  // is shared between instances, not kept in each.
  CTempoPitchEff other;
  EXPECT_EQ(other.UserGetPreviewOffsetInSamples(), offset) << "one figure for every tempo effect";
  chain->LocalPlayStop();
  chain->GlobalPlayStop();
  ProgramSettings.Flags4 = flags4;
}

}  // namespace audiotest
