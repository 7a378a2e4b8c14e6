/*
 * Drives the tempo/pitch effect with a synthetic tone and checks what it reports, how much input
 * it uses and which pitch comes out. Made builds an effect with chosen settings, and Play pulls
 * blocks from it while Tone supplies the input and counts the frames drawn. Comparing that count
 * with the blocks rendered gives the tempo, and a spectral peak search on the left channel gives
 * the pitch. Further tests cover mode bits, bypass and refusal, and a container that passes its
 * speed between two members. Those last ones and the factory test need the effect types installed
 * first.
 */
#include "dsp/effects/TempoPitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/Resample.h"
#include "core/settings/ProgramSettings.h"
#include "dsp/effects/TonePeak.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 1024;

// Releases an effect through CloseEffect instead of delete. Taking the base pointer lets the same
// deleter serve both CTempoPitchEff and a CAudioEffect made by the factory.
struct Closer {
  void operator()(CAudioEffect* e) const { e->CloseEffect(); }
};
using TempoPtr = std::unique_ptr<CTempoPitchEff, Closer>;

// A stereo float tone; counts the frames it handed out.
struct Tone {
  double hz = 440.0;
  // Serves as counter and as phase: it runs on across calls, so the tone has no jump where one
  // fill ends and the next begins.
  int64_t frames = 0;
  static int32_t Fill(AfxFillContext* context) {
    // The Tone is reached through the owner record, so its data field must point to a live Tone
    // before the first block is pulled.
    auto* self = static_cast<Tone*>(context->owner->data);
    auto* out = reinterpret_cast<float*>(context->buffer);
    // The length is in bytes and a stereo float frame takes 8, so 8192 bytes ask for 1024 frames.
    const int32_t n = context->length / 8;
    for (int32_t f = 0; f < n; ++f, ++self->frames) {
      out[2 * f] = out[2 * f + 1] = static_cast<float>(0.4 * std::sin(2 * M_PI * self->hz * self->frames / kRate));
    }
    return 1;
  }
};

// Returns an effect that is switched on, with its rate set and parameters 3, 0 and 1 holding
// algorithm, tempo and pitch. Setting parameter 3 also clears parameter 1013, so a test that wants
// 1013 set must do so afterwards.
TempoPtr Made(float tempo, float pitch, float algorithm) {
  TempoPtr t(new CTempoPitchEff);
  t->SetEffectOn(true, true, false);
  t->SetProperty(1, kRate);
  t->SetParameterValueById(3, algorithm, true, true);
  t->SetParameterValueById(0, tempo, true, true);
  t->SetParameterValueById(1, pitch, true, true);
  return t;
}

// `blocks` blocks of the tone through the framework's asynchronous entry;
// the left channel of the output; `used` gets the input frames used after
// each block.
// `modes` gets the effect's mode bits after each block; the owner record is
// of `kind`.
std::vector<float> Play(CAudioEffect* effect, Tone* tone, int32_t blocks, std::vector<int64_t>* used,
                        int32_t kind = 0, std::vector<uint32_t>* modes = nullptr) {
  // Global play has to be started before the first block and is ended after the last one,
  // following the local stop. A Tone passed in keeps its count afterwards, which is what the
  // callers read.
  EXPECT_EQ(effect->GlobalPlayStart(nullptr), 0);
  AfxOwnerData owner;
  owner.kind = kind;
  owner.data = tone;
  std::vector<float> left, block(2 * kBlock);
  for (int32_t b = 0; b < blocks; ++b) {
    // The size is given in bytes (2048 floats, 8192 bytes), but the position is in frames: block 3
    // starts at 3072.
    EXPECT_EQ(effect->FillAudioBufferAsynchron(reinterpret_cast<uint8_t*>(block.data()),
                                               static_cast<int32_t>(block.size() * sizeof(float)), &owner,
                                               static_cast<int64_t>(b) * kBlock, kAfxStereoFloat, kAfxStereoFloat,
                                               &Tone::Fill),
              0);
    // One channel is enough, because Tone writes the same value to both.
    for (int32_t f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
    // The figure is cumulative, so the input used between two blocks is the difference of their
    // entries.
    used->push_back(tone->frames);
    // The downcast holds only for a CTempoPitchEff, so a caller may pass `modes` only with such an
    // effect.
    if (modes) modes->push_back(static_cast<CTempoPitchEff*>(effect)->ModeBits());
  }
  effect->LocalPlayStop();
  effect->GlobalPlayStop();
  return left;
}

using tonepeak::Cents;
using tonepeak::PeakHz;

}  // namespace

TEST(TempoPitchEffect, AudibleOnlyWithAChangeOrAChosenAlgorithm) {
  struct Case {
    const char* name;
    float tempo, pitch, algorithm, automaticAlgo;
    uint32_t flags;
    bool audible;
  };
  // Algorithm 1 at neutral tempo and pitch counts as audible only when flag 1 is passed and
  // parameter 1013 is 0. A changed tempo or pitch counts even with flags 0.
  const Case cases[] = {
      {"neutral, algorithm 0", 1.0f, 0.0f, 0.0f, 0.0f, 1, false},
      {"algorithm 1, chosen", 1.0f, 0.0f, 1.0f, 0.0f, 1, true},
      {"algorithm 1, asked without flag 1", 1.0f, 0.0f, 1.0f, 0.0f, 0, false},
      {"algorithm 1, chosen automatically", 1.0f, 0.0f, 1.0f, 1.0f, 1, false},
      {"tempo 1.1", 1.1f, 0.0f, 0.0f, 0.0f, 0, true},
      {"pitch -3", 1.0f, -3.0f, 0.0f, 0.0f, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempoPtr t = Made(c.tempo, c.pitch, c.algorithm);
    // This must follow Made, whose setting of parameter 3 would reset 1013 to 0. The qualified
    // name calls the base class version directly.
    t->CAudioEffect::SetParameterValueById(1013, c.automaticAlgo, false, true);
    EXPECT_EQ(t->HasAudibleEffect(c.flags), c.audible);
  }
}

TEST(TempoPitchEffect, SettingTheAlgorithmTakesAwayTheAutomaticChoice) {
  TempoPtr t = Made(1.0f, 0.0f, 0.0f);
  // Set to 1 first, so that the 0 read back below can only come from setting parameter 3.
  t->CAudioEffect::SetParameterValueById(1013, 1.0f, false, true);
  t->SetParameterValueById(3, 2.0f, true, true);
  EXPECT_EQ(t->GetParameterValueById(1013), 0.0f);
  EXPECT_EQ(t->ApplyAlgorithmMode(), 0);
  EXPECT_EQ(t->ModeBits(), 0x4u);
}

TEST(TempoPitchEffect, AlgorithmModesAndTheRefusedSix) {
  // Indexed by algorithm number. Entry 6 is a filler that is never compared, since the loop skips
  // that algorithm.
  const uint32_t modes[] = {2, 8, 4, 32, 16, 512, 0, 128, 2048};
  TempoPtr t = Made(1.0f, 0.0f, 0.0f);
  for (int32_t algorithm = 0; algorithm <= 8; ++algorithm) {
    if (algorithm == 6) continue;
    t->SetParameterValueById(3, static_cast<float>(algorithm), false, true);
    EXPECT_EQ(t->ApplyAlgorithmMode(), 0) << algorithm;
    EXPECT_EQ(t->ModeBits(), modes[algorithm]) << algorithm;
  }
  // The loop ended on algorithm 8 with mode 2048, so finding 2048 again shows that a refusal
  // leaves the previous mode in place.
  t->SetParameterValueById(3, 6.0f, false, true);
  EXPECT_EQ(t->ApplyAlgorithmMode(), kAfxNoMemory);
  EXPECT_EQ(t->ModeBits(), 2048u);
}

TEST(TempoPitchEffect, RefusedAlgorithmProcessesNothingAndBypassHandsTheEngineNeutralValues) {
  struct Case {
    const char* name;
    float algorithm;
    bool bypassed;
  };
  for (const Case& c : {Case{"algorithm 6", 6.0f, false}, Case{"bypassed", 1.0f, true}}) {
    SCOPED_TRACE(c.name);
    TempoPtr t = Made(1.5f, 4.0f, c.algorithm);
    ASSERT_EQ(t->GlobalPlayStart(nullptr), 0);
    Tone tone;
    AfxOwnerData owner;
    owner.data = &tone;
    t->SetProperty(4, kAfxStereoFloat);
    t->SetProperty(5, kAfxStereoFloat);
    ASSERT_EQ(t->SetFillFunction(&owner, 0, &Tone::Fill), 0);
    // Bypass is set after the start and the fill function, so the effect was prepared with tempo
    // 1.5 and pitch 4 before it has to hand over neutral values.
    if (c.bypassed) t->SetEffectBypass(true, true, false);
    // The 7.0 marks untouched output: in the refused case it must still be there after three
    // calls.
    std::vector<float> block(2 * kBlock, 7.0f);
    for (int32_t b = 0; b < 3; ++b) {
      AfxTempoRecord info;
      // A value no valid factor has, so the check below proves that the call wrote the field. A
      // refused algorithm still reports the tempo of 1.5, while bypass reports 1.0.
      info.factor = -1.0f;
      EXPECT_EQ(t->UserAsynchronCalc(reinterpret_cast<uint8_t*>(block.data()), 8 * kBlock, &info, nullptr), 0);
      EXPECT_EQ(info.factor, c.bypassed ? 1.0f : 1.5f);
    }
    if (c.bypassed) {
      EXPECT_EQ(t->EngineParams().tep_TempoFactor, 1.0f);
      EXPECT_EQ(t->EngineParams().tep_Pitch, 0.0f);
      EXPECT_EQ(t->EngineParams().tep_Options, 0u);
      // One count for each of the three calls: bypassed blocks still go through the engine, unlike
      // those of the refused algorithm.
      EXPECT_EQ(t->BlockCount(), 3);
    } else {
      EXPECT_EQ(t->BlockCount(), 0);
      EXPECT_EQ(block[0], 7.0f);
    }
    t->GlobalPlayStop();
  }
}

TEST(TempoPitchEffect, TempoOnePointOneShortensAndKeepsThePitch) {
  TempoPtr t = Made(1.1f, 0.0f, 1.0f);
  Tone tone;
  constexpr int32_t kBlocks = 80;
  std::vector<int64_t> used;
  const std::vector<float> out = Play(t.get(), &tone, kBlocks, &used);
  // Past the engine's read-ahead the output is 1/1.1 of the input it uses,
  // within one block.
  const double input = static_cast<double>(used.back() - used[kBlocks / 4]);
  EXPECT_NEAR(input / 1.1, static_cast<double>(kBlocks - 1 - kBlocks / 4) * kBlock, kBlock);
  // Reads 16384 frames from the middle of the output, past the start-up. Plain resampling by 1.1
  // would move the tone to 484 Hz, some 165 cents off, far beyond the 5 allowed.
  const double hz = PeakHz(out, out.size() / 2, 16384, 400.0, 480.0);
  EXPECT_NEAR(Cents(hz, 440.0), 0.0, 5.0) << hz;
}

TEST(TempoPitchEffect, PitchFiveSemitonesUpReads587Hz) {
  TempoPtr t = Made(1.0f, 5.0f, 1.0f);
  Tone tone;
  constexpr int32_t kBlocks = 320;
  std::vector<int64_t> used;
  const std::vector<float> out = Play(t.get(), &tone, kBlocks, &used);
  const double hz = PeakHz(out, out.size() / 2, 16384, 540.0, 640.0);
  // Five semitones up from 440 Hz is 440 * 2^(5/12) = 587.33 Hz.
  EXPECT_NEAR(Cents(hz, 587.33), 0.0, 5.0) << hz;
  // At tempo 1 the input keeps pace with the output; the engine pulls its
  // input in pieces of up to two blocks.
  const double input = static_cast<double>(used.back() - used[kBlocks / 4]);
  EXPECT_NEAR(input, static_cast<double>(kBlocks - 1 - kBlocks / 4) * kBlock, 2 * kBlock);
}

// With the program's ratio check switched on, an object's standard
// algorithm at a ratio beyond its bounds (pitch +5 at tempo 1: 1.335) runs
// every block as the vocoder, sample for sample as the vocoder algorithm
// itself, and keeps its own mode between blocks; without the check it
// sounds otherwise.
TEST(TempoPitchEffect, AWideRatioRunsTheStandardAlgorithmAsTheVocoderEveryBlock) {
  // The settings are global to the program. They are put back before the first ASSERT below, so a
  // failing comparison cannot leave the check switched for later tests.
  const uint32_t flags4 = ProgramSettings.Flags4;
  // The ratio check runs for any owner; an object's own record (kind 4)
  // leads to its play list entry, which this tone has none of.
  constexpr int32_t kBlocks = 12, kOwned = 1;
  // Each run gets a new effect and a new tone starting at frame 0; only then can two outputs be
  // compared sample by sample.
  auto play = [&](float algorithm, bool check, std::vector<uint32_t>* modes) {
    if (check) {
      ProgramSettings.Flags4 |= 0x400;
    } else {
      ProgramSettings.Flags4 &= ~0x400u;
    }
    TempoPtr t = Made(1.0f, 5.0f, algorithm);
    Tone tone;
    std::vector<int64_t> used;
    return Play(t.get(), &tone, kBlocks, &used, kOwned, modes);
  };
  std::vector<uint32_t> modes;
  const std::vector<float> checked = play(1.0f, true, &modes);
  const std::vector<float> vocoder = play(8.0f, true, nullptr);
  const std::vector<float> unchecked = play(1.0f, false, nullptr);
  ProgramSettings.Flags4 = flags4;
  // 8 is the mode of algorithm 1 and 2048 that of algorithm 8, so the effect is back in its own
  // mode after each of the 12 blocks.
  EXPECT_EQ(modes, std::vector<uint32_t>(kBlocks, 8u));
  ASSERT_EQ(checked.size(), vocoder.size());
  EXPECT_EQ(checked, vocoder);
  // Two silent outputs would also be equal, so the energy shows that the match means something.
  double energy = 0.0;
  for (float v : vocoder) energy += v * v;
  EXPECT_GT(energy, 1.0) << "the vocoder is heard";
  EXPECT_NE(unchecked, vocoder);
}

TEST(TempoPitchEffect, ContainerSwitchMovesTheSpeedToTheResampleMember) {
  InstallAudioEffectTypes();
  InstallTempoPitchTypes();
  CAudioEffect* made = CreateAudioEffect(150, nullptr, 0);
  ASSERT_NE(made, nullptr);
  std::unique_ptr<CAudioEffect, Closer> container(made);
  EXPECT_EQ(container->GetTypeId(), 150);
  EXPECT_STREQ(container->GetEffectName(), "Tempo-Pitch/Resample effect");
  EXPECT_EQ(container->GetParameterValueById(5), 0.0f);
  // Both members are borrowed from the container; only the container is closed.
  CAudioEffect* tempo = container->FindFirstEff(148, 0x40);
  CAudioEffect* resample = container->FindFirstEff(149, 0x40);
  ASSERT_NE(tempo, nullptr);
  ASSERT_NE(resample, nullptr);
  tempo->SetEffectOn(true, true, false);
  tempo->SetParameterValueById(0, 2.0f, true, true);
  // Selecting 1 carries the factor across and swaps which member is on. The resample member also
  // shows it as a pitch: 12 * log2(2.0) = 12 semitones.
  container->SetParameterValueById(5, 1.0f, true, true);
  EXPECT_FLOAT_EQ(resample->GetParameterValueById(0), 2.0f);
  EXPECT_NEAR(resample->GetParameterValueById(1), 12.0f, 1e-4f);
  EXPECT_TRUE(resample->IsEffectOn(false));
  EXPECT_FALSE(tempo->IsEffectOn(false));
  // And back: the tempo/pitch member takes the factor as its tempo.
  resample->SetParameterValueById(0, 0.5f, true, true);
  container->SetParameterValueById(5, 0.0f, true, true);
  EXPECT_FLOAT_EQ(tempo->GetParameterValueById(0), 0.5f);
  EXPECT_TRUE(tempo->IsEffectOn(false));
  EXPECT_FALSE(resample->IsEffectOn(false));
}

// In play the selection hands the speed over at once as well: the member
// that takes it sounds from the next block on, with nothing left pending.
TEST(TempoPitchEffect, ContainerSwitchInPlayHandsTheSpeedOverAtOnce) {
  InstallAudioEffectTypes();
  InstallTempoPitchTypes();
  std::unique_ptr<CAudioEffect, Closer> container(CreateAudioEffect(150, nullptr, 0));
  ASSERT_NE(container, nullptr);
  CAudioEffect* tempo = container->FindFirstEff(148, 0x40);
  CAudioEffect* resample = container->FindFirstEff(149, 0x40);
  ASSERT_NE(tempo, nullptr);
  ASSERT_NE(resample, nullptr);
  tempo->SetEffectOn(true, true, false);
  tempo->SetParameterValueById(0, 1.5f, true, true);
  // Rate and both formats are set before play starts, and the state flag is asserted so that the
  // switch really happens during play.
  container->SetProperty(1, kRate);
  container->SetProperty(4, kAfxStereoFloat);
  container->SetProperty(5, kAfxStereoFloat);
  ASSERT_EQ(container->GlobalPlayStart(nullptr), 0);
  ASSERT_GE(container->LocalPlayStart(0), 0);
  ASSERT_TRUE(container->HasStateFlag(EFFECT_LOCAL_PLAYING));
  container->SetParameterValueById(5, 1.0f, true, true);
  // No block is rendered between the switch and these checks, so the hand-over must be complete
  // when SetParameterValueById returns.
  EXPECT_TRUE(resample->IsEffectOn(false));
  EXPECT_FALSE(tempo->IsEffectOn(false));
  EXPECT_FLOAT_EQ(resample->GetParameterValueById(0), 1.5f);
  container->LocalPlayStop();
  container->GlobalPlayStop();
}

TEST(TempoPitchEffect, FactoryMakesThePresetForms) {
  InstallTempoPitchTypes();
  struct Case {
    int32_t typeId;
    float algorithm;
  };
  // Types 142, 143 and 144 all yield an effect that reports type 148; they differ in the algorithm
  // preset, 0, 1 and 2. Each one starts switched off.
  for (const Case& c : {Case{142, 0.0f}, Case{143, 1.0f}, Case{144, 2.0f}, Case{148, 0.0f}}) {
    CAudioEffect* e = CreateAudioEffect(c.typeId, nullptr, 0);
    ASSERT_NE(e, nullptr) << c.typeId;
    EXPECT_EQ(e->GetTypeId(), 148);
    EXPECT_STREQ(e->GetEffectName(), "Tempo-Pitch effect");
    EXPECT_EQ(e->GetParameterValueById(3), c.algorithm) << c.typeId;
    EXPECT_FALSE(e->IsEffectOn(false));
    EXPECT_EQ(e->GetParameterValueById(16), 3.0f);
    EXPECT_EQ(e->GetParameterValueById(21), 50.0f);
    e->CloseEffect();
  }
}
