// The compound denoiser/dehisser/FFT filter as a chain sees it, and made by
// its type id on an object's chain, as the mixdown hears it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <iostream>
#include <random>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/samples/SamplePages.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/effects/ToneAndNoiseFixture.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

// Checks how many frames a block holds per format, then the compound effect at three levels:
// alone, inside a bare effect chain, and on a movie object rendered to a wave file. The tests on
// the effect alone read and write its denoiser, dehisser and filter through numbered parameters,
// buffers and commands. The chain test pushes blocks through by hand and expects the input back,
// late by the reported latency. The mixdown test first runs the engine offline over the same
// samples and takes a noise print from the lead-in, then uses that print and that output as the
// yardstick for the rendered file.
TEST(BlockFunFrames, FramesOfABlockByFormat) {
  EXPECT_EQ(BlockFunFrames(8192, 6), 2048);  // stereo 16-bit
  EXPECT_EQ(BlockFunFrames(8192, 5), 2048);  // mono float
  EXPECT_EQ(BlockFunFrames(8192, 7), 1024);
  EXPECT_EQ(BlockFunFrames(8192, 4), 4096);
  EXPECT_EQ(GetBlockFunFrameLength(nullptr), 2048);
}

// Fixture for the effect without a movie. A test takes its effects from Make, or pushes what it
// created elsewhere into effects_, and TearDown gives back one reference per entry even when an
// ASSERT has ended the test early.
class CompoundEffect : public ::testing::Test {
 protected:
  void TearDown() override {
    for (CAudioEffect* e : effects_) e->CloseEffect();
  }
  CCompoundDenoisDehiss* Make(int32_t typeId) {
    // Both installs run on every call, and some tests call Make several times, so installing again
    // has to stay harmless.
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    auto* c = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(typeId, nullptr, 0));
    // A failed creation or a different class gives null here. It is not stored, so TearDown has no
    // null to close, and the caller's ASSERT reports it.
    if (c) effects_.push_back(c);
    return c;
  }
  // One entry for each reference the test owns. An effect handed to a chain needs a further
  // reference of its own, or it would be closed twice.
  std::vector<CAudioEffect*> effects_;
};

// The members' type ids sit directly below the compound's: 203 has its denoiser at 200, its
// dehisser at 201 and its filter at 202. With the dehisser at its defaults the latency is 13240
// samples; without a dehisser it falls to 8144.
TEST_F(CompoundEffect, EachGroupFindsItsMembersAndTheDehissersModeGivesTheLatency) {
  for (int32_t typeId : {203, 353, 363}) {
    SCOPED_TRACE(typeId);
    CCompoundDenoisDehiss* c = Make(typeId);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->Denoiser(), nullptr);
    EXPECT_EQ(c->Denoiser()->GetTypeId(), typeId - 3);
    ASSERT_NE(c->Dehisser(), nullptr);
    EXPECT_EQ(c->Dehisser()->GetTypeId(), typeId - 2);
    ASSERT_NE(c->Filter(), nullptr);
    EXPECT_EQ(c->Filter()->GetTypeId(), typeId - 1);
    EXPECT_STREQ(c->GetEffectName(), "Denoiser/Dehisser/FFT Filter");
    EXPECT_EQ(c->UserGetPreviewOffsetInSamples(), 13240);
  }
  // Without its dehisser the chain still runs, in mode 2.
  CCompoundDenoisDehiss* c = Make(353);
  CAudioEffect* dehisser = c->Dehisser();
  c->RemoveEffect(dehisser, true);
  EXPECT_EQ(c->Dehisser(), nullptr);
  EXPECT_EQ(c->UserGetPreviewOffsetInSamples(), 8144);
  // A fresh compound needs no calculation because its members start switched off. Switching on the
  // denoiser alone is enough to change that.
  c->Denoiser()->SetEffectOn(true, true, false);
  EXPECT_TRUE(c->NeedsCalculation());
  EXPECT_NE(c->BlockFun(), nullptr);
}

TEST_F(CompoundEffect, MembersStartOffWithTheirDefaultsAndPresets) {
  CCompoundDenoisDehiss* c = Make(203);
  EXPECT_FALSE(c->NeedsCalculation());
  CAudioEffect* denoiser = c->Denoiser();
  EXPECT_STREQ(denoiser->GetPresetName(0), "Buzz_50Hz_Bright_1");
  char name[400] = {};
  EXPECT_EQ(denoiser->UserCommand(2, name), 0);
  EXPECT_STREQ(name, "Default");
  EXPECT_EQ(denoiser->UserCommand(1, const_cast<char*>("")), -1);
  EXPECT_EQ(denoiser->UserCommand(11, nullptr), -10);
  EXPECT_EQ(denoiser->GetParameterValueById(0), 50.0f);
  EXPECT_EQ(denoiser->GetParameterValueById(1), 12.0f);
  float lo, hi, def;
  denoiser->GetParameterRangeById(1, &lo, &hi, &def);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 40.0f);
  // The print holds 2049 floats of 4 bytes each, which gives the 8196 bytes expected of the buffer
  // size and later of the extra data.
  ASSERT_NE(denoiser->GetParameterFloatBuffer(11, 2049), nullptr);
  EXPECT_EQ(denoiser->GetParameterBufferSize(11), 8196);
  // The noise print goes with the settings buffer only once the denoiser was touched.
  auto* virtualDenoiser = dynamic_cast<CVirtualDenoiser*>(denoiser);
  ASSERT_NE(virtualDenoiser, nullptr);
  // Starting at -1 shows that the call itself writes the 0, and does not merely leave the variable
  // alone when it returns null.
  int32_t bytes = -1;
  EXPECT_EQ(virtualDenoiser->GetExtraSpecData(&bytes, 1), nullptr);
  EXPECT_EQ(bytes, 0);
  // Moving parameter 0 from its default of 50 to 60 counts as touching the denoiser, so the same
  // query now yields the print.
  denoiser->SetParameterValueById(0, 60.0f, true, false);
  EXPECT_NE(virtualDenoiser->GetExtraSpecData(&bytes, 1), nullptr);
  EXPECT_EQ(bytes, 8196);
  denoiser->SetParameterValueById(0, 50.0f, true, false);
  // The dehisser starts on its preset "Schwach".
  int32_t index = -1;
  EXPECT_STREQ(c->Dehisser()->GetCurrentPresetName(&index), "Schwach");
  EXPECT_EQ(c->Dehisser()->GetParameterValueById(0), 30.0f);
  EXPECT_EQ(c->Dehisser()->UserCommand(2, nullptr), -10);
  // The filter curve starts flat: no audible effect until one value moves.
  auto* filter = dynamic_cast<CVirtualFFT_Filter*>(c->Filter());
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->GetParameterBufferSize(10), 2048 * 4);
  EXPECT_FALSE(filter->HasAudibleEffect());
  // The pointer leads into the live curve, not to a copy: writing one of the 2048 values is enough
  // for HasAudibleEffect to change its answer, with no further call.
  filter->GetParameterFloatBuffer(10, 2048)[100] = 0.5f;
  EXPECT_TRUE(filter->HasAudibleEffect());
  EXPECT_EQ(filter->UserCommand(11, nullptr), -1);
}

// Every setting here is moved off its default first, so a copy that was merely created afresh
// would fail. The denoiser is switched on and the dehisser left off to show that each member's
// switch is carried over separately.
TEST_F(CompoundEffect, ACopyTakesTheMembersSettingsNoisePrintsNameAndSwitches) {
  CCompoundDenoisDehiss* c = Make(353);
  CAudioEffect* denoiser = c->Denoiser();
  denoiser->SetParameterValueById(1, 33.0f, false, false);
  denoiser->GetParameterFloatBuffer(11, 2049)[7] = 1234.0f;
  denoiser->UserCommand(1, const_cast<char*>("Tape hiss"));
  denoiser->SetEffectOn(true, true, false);
  c->Dehisser()->ApplyPreset(3, 0);
  // With 0x4 the call returns a separate object that has to be closed on its own. With 0, as the
  // chain test uses it, it yields another reference to the same effect.
  auto* copy = dynamic_cast<CCompoundDenoisDehiss*>(c->DuplicateEffect(0x4));
  ASSERT_NE(copy, nullptr);
  effects_.push_back(copy);
  ASSERT_NE(copy, c);
  EXPECT_EQ(copy->GetTypeId(), 353);
  EXPECT_EQ(copy->Denoiser()->GetParameterValueById(1), 33.0f);
  EXPECT_EQ(copy->Denoiser()->GetParameterFloatBuffer(11, 2049)[7], 1234.0f);
  char name[400] = {};
  copy->Denoiser()->UserCommand(2, name);
  EXPECT_STREQ(name, "Tape hiss");
  EXPECT_TRUE(copy->Denoiser()->IsEffectOn(false));
  EXPECT_FALSE(copy->Dehisser()->IsEffectOn(false));
  // 75 comes from preset 3, applied to the source above; the starting preset would give 30.
  EXPECT_EQ(copy->Dehisser()->GetParameterValueById(0), 75.0f);
  // Three members, as every compound has.
  int32_t members = 0;
  // A new compound already has its three members. If copying added the source's members to them
  // instead of setting them, this walk would count six.
  for (CAudioEffect* m = copy->FindFirstEff(0, 0); m; m = copy->FindNextEff(0, 0)) ++members;
  EXPECT_EQ(members, 3);
}

TEST_F(CompoundEffect, TheSpecOfACompoundHoldsItsFourPartsAndLoadsIntoAFreshOne) {
  CCompoundDenoisDehiss* c = Make(203);
  c->Denoiser()->SetParameterValueById(1, 21.0f, false, false);
  c->Dehisser()->SetParameterValueById(0, 77.0f, false, false);
  c->Filter()->SetParameterValueById(7, -3.0f, false, false);
  c->Denoiser()->UserCommand(1, const_cast<char*>("Hum of the fridge"));
  int32_t n = 0;
  const uint32_t* words = c->SaveEffectSpecToDWORDBuf(&n);
  ASSERT_NE(words, nullptr);
  // n counts 32-bit words, not bytes. The words are copied out because the returned memory does
  // not belong to the test.
  std::vector<uint32_t> settings(words, words + n);
  CCompoundDenoisDehiss* fresh = Make(203);
  EXPECT_EQ(fresh->LoadEffectSpecFromDWORDBuf(settings.data(), n), 0);
  EXPECT_EQ(fresh->Denoiser()->GetParameterValueById(1), 21.0f);
  EXPECT_EQ(fresh->Dehisser()->GetParameterValueById(0), 77.0f);
  EXPECT_EQ(fresh->Filter()->GetParameterValueById(7), -3.0f);
  char name[400] = {};
  fresh->Denoiser()->UserCommand(2, name);
  EXPECT_STREQ(name, "Hum of the fridge");
  int32_t members = 0;
  // Loading must fill the members that are already there; adding the saved ones beside them would
  // give more than three.
  for (CAudioEffect* m = fresh->FindFirstEff(0, 0); m; m = fresh->FindNextEff(0, 0)) ++members;
  EXPECT_EQ(members, 3);
}

TEST_F(CompoundEffect, ANoisePrintShorterThanTheFramesBinsIsRefusedAndTheBlockPassesUnreduced) {
  CCompoundDenoisDehiss* c = Make(203);
  CAudioEffect* denoiser = c->Denoiser();
  // A print of 100 values, as a damaged project could bring: the frame
  // reads 1024.
  std::vector<float> shortPrint(100, 1e6f);
  CAudioParameterBuffer* buffer = denoiser->FindParameterBuffer(11);
  ASSERT_NE(buffer, nullptr);
  buffer->SetBufferData(shortPrint.data(), 400, 0, 1, true, false);
  buffer->ReleaseAccess();
  EXPECT_EQ(denoiser->GetParameterBufferSize(11), 400);
  denoiser->SetEffectOn(true, true, false);
  // Value 2 in the dehisser's parameter 15 selects the mode with 8144 samples of latency. It is
  // set before play starts, and the latency is read back later instead of being written into the
  // loop.
  c->Dehisser()->SetParameterValueById(15, 2.0f, false, false);
  auto* chain = dynamic_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
  effects_.push_back(chain);
  // effects_ already holds a reference to c that TearDown closes, so the chain needs one of its
  // own to release.
  c->DuplicateEffect(0);  // the chain takes this reference
  chain->AddEffect(c);
  AudioPlayInfo info;
  info.mode = AFX_PLAY_SYNCHRON;
  info.sampleRate = 48000;
  // The calls nest: global start, then the formats, then local start, then the blocks, and the two
  // stops in reverse order.
  chain->GlobalPlayStart(&info);
  chain->SetProperty(4, kAfxMono16);
  chain->SetProperty(5, kAfxMono16);
  chain->LocalPlayStart(0);
  std::vector<int16_t> input(8 * 4096), output;
  // The sine moves by up to 8000 * 0.05 = 400 between neighbouring samples, so with a tolerance of
  // 2 a delay wrong by a single sample would show.
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<int16_t>(8000.0 * std::sin(0.05 * static_cast<double>(i)));
  for (size_t b = 0; b < input.size(); b += 4096) {
    // DoEffect works in place, so each block is a copy and input stays intact for the comparison.
    // 4096 mono 16-bit samples make the 8192 bytes passed.
    std::vector<int16_t> block(input.begin() + static_cast<std::ptrdiff_t>(b),
                               input.begin() + static_cast<std::ptrdiff_t>(b + 4096));
    chain->DoEffect(reinterpret_cast<uint8_t*>(block.data()), 8192, -1, nullptr, nullptr);
    output.insert(output.end(), block.begin(), block.end());
  }
  chain->LocalPlayStop();
  chain->GlobalPlayStop();
  EXPECT_EQ(c->StagedShortfall(), 0);
  const int32_t latency = c->UserGetPreviewOffsetInSamples();
  // The range starts well after the latency and ends before the 32768 samples run out. With 8144
  // of latency, output 20000 is compared with input 11856.
  for (int32_t i = 20000; i < 30000; ++i)
    ASSERT_NEAR(output[static_cast<size_t>(i)], input[static_cast<size_t>(i - latency)], 2) << i;
}

// The tone-plus-noise fixture, after a two-second noise-only lead-in, on
// both channels.
constexpr int32_t kSeconds = 6;
constexpr int32_t kLeadIn = 2 * kRate;
std::vector<int16_t> ToneAndNoise() { return dsptest::ToneAndNoise(kRate, kSeconds, kLeadIn); }
double NoiseDb(const std::vector<double>& x, size_t from) { return dsptest::NoiseDbOutsideTone(x, from, kRate); }

// Broadband noise: neither the camcorder's motor-noise peaks nor speech.
void WhiteNoiseSettings(CAudioEffect* denoiser) {
  // The offline denoiser and the object's denoiser both go through this function. Changing only
  // one of them would make the 0.5 dB comparison meaningless.
  denoiser->SetParameterValueById(26, 0.0f, false, false);
  denoiser->SetParameterValueById(27, 0.0f, false, false);
}

// Fixture for the mixdown. It adds the effect types and chain services to the movie set up by the
// base class, and offers the offline reference run and the render to a file.
class CompoundPlayback : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    InstallAudioEffectChainServices();
  }
  void TearDown() override {
    // The object's effects are freed while the movie and the chain services still exist. The
    // pointer stays null if a test stops before it adds an object.
    if (object_) FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  // An offline mono run of the engine over a memory track of the samples,
  // with the noise print from the lead-in through the engine's own analysis
  // window (returned in `print`).
  std::vector<double> Offline(const std::vector<int16_t>& mono, std::vector<float>* print) {
    SampleInfo* track = dsptest::NewMemoryTrack(mono, kRate, &media_);
    if (!track) return {};
    // The engine writes its result back into the track it reads, so the samples have to be put in
    // again after the short first run.
    auto put = [&] {
      VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
      for (int16_t v : mono) {
        *VPointerData<int16_t>(p) = v;
        VPointerAdvance(p);
      }
      FreeVPointer(p, __FILE__, __LINE__);
    };
    auto run = [&](CFFTMBFX& engine, int32_t length) {
      engine.m_pFrameSetup->frameLength = 2048;
      engine.m_pFrameSetup->windowCode = 3;
      engine.m_pNoiseFrameSetup->frameLength = 2048;
      engine.AllocateBuffers();
      engine.m_pRunState->realTime = 0;
      engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, length, 0,
                                   static_cast<int32_t>(track->si_Length), 1, 1, 0, 0, 2, nullptr);
    };
    CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
    run(engine, 10);  // builds the windows
    put();
    const WolaState* w = engine.m_pBlockState;
    const int32_t N = 2048, h = w->h;
    std::vector<double> sum(N / 2, 0.0);
    int32_t count = 0;
    // Centres advance by 1024 samples. The bounds keep the whole window inside the noise-only
    // lead-in: starting at h avoids negative indices, and centre + h < kLeadIn keeps the tone out
    // of the print.
    for (int32_t centre = h; centre + h < kLeadIn; centre += N / 2, ++count) {
      std::vector<float> frame(N + 2, 0.0f);
      // The window's middle lies at index 2 * N = 4096. The modulo folds a window longer than 2048
      // samples back onto the frame, so samples 2048 apart land in the same slot; that is why the
      // values are added, not assigned.
      for (int32_t j = -h; j < h; ++j) frame[(centre + j) % N] += mono[centre + j] * w->analysis[2 * N + j];
      RealFftForward(frame.data(), N);
      // The transform leaves real and imaginary parts side by side, so bin k sits at 2k and 2k +
      // 1. Magnitudes are summed and later divided by the number of frames.
      for (int32_t k = 0; k < N / 2; ++k) sum[k] += std::hypot(frame[2 * k], frame[2 * k + 1]);
    }
    // Sized to the effect's 2049-value parameter buffer so it can be copied there whole. Only the
    // first 1024 values are filled; the rest stay zero.
    print->assign(2049, 0.0f);
    for (int32_t k = 0; k < N / 2; ++k) (*print)[k] = static_cast<float>(sum[k] / count);
    std::copy(print->begin(), print->begin() + N / 2, engine.m_pDenoiseState->print);
    CCompoundDenoisDehiss* settings = new CCompoundDenoisDehiss(203);
    settings->Denoiser()->SetParameterValueById(0, 50.0f, false, false);
    settings->Denoiser()->SetParameterValueById(1, 40.0f, false, false);
    WhiteNoiseSettings(settings->Denoiser());
    settings->Denoiser()->SetModeFlags(0, false);
    engine.m_pDenoiserEffect = settings->Denoiser();
    run(engine, static_cast<int32_t>(mono.size()));
    // The engine only borrows the denoiser. The pointer is cleared before the compound that owns
    // it is closed, because the engine lives until the function returns.
    engine.m_pDenoiserEffect = nullptr;
    settings->CloseEffect();
    std::vector<double> out;
    VPointer* p = CreateVPointer(track, 0, VP_READ, 2, __FILE__, __LINE__);
    for (int64_t i = 0; i < track->si_Length; ++i) {
      out.push_back(*VPointerData<int16_t>(p) / 32767.0);
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return out;
  }
  std::vector<int16_t> Render(const char* name, int32_t frames, int32_t from = 0) {
    const auto file = folder_ / name;
    // A failed mixdown returns an empty vector, which the caller's check for two samples per frame
    // then catches.
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, from, from + frames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }
  PlayListEntry* object_ = nullptr;
};

}  // namespace

TEST_F(CompoundPlayback, TheMixdownOfAnObjectWithNoiseReductionIsCleanedAndHeardWhereTheObjectLies) {
  const std::vector<int16_t> mono = ToneAndNoise();
  std::vector<int16_t> stereo;
  // Both channels carry the same samples, which is what later allows left and right to be compared
  // directly.
  for (int16_t v : mono) stereo.insert(stereo.end(), {v, v});
  const int32_t length = kSeconds * kRate;
  const int32_t frames = length + kRate / 2;
  ASSERT_TRUE(NewMovie(1, frames));
  object_ = AddObject(0, 0, length, NewSource("tone", stereo, 2), 0);
  std::vector<float> print;
  const std::vector<double> offline = Offline(mono, &print);
  ASSERT_EQ(offline.size(), mono.size());

  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* compound = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  ASSERT_NE(compound, nullptr);
  CAudioEffect* denoiser = compound->Denoiser();
  compound->Dehisser()->SetParameterValueById(15, 2.0f, false, false);  // the 8144-sample mode
  denoiser->SetParameterValueById(0, 50.0f, false, false);
  denoiser->SetParameterValueById(1, 40.0f, false, false);
  WhiteNoiseSettings(denoiser);
  // The offline engine got its print directly; here the same values go in through parameter
  // buffers 11 and 12.
  for (int32_t id : {11, 12}) std::copy(print.begin(), print.end(), denoiser->GetParameterFloatBuffer(id, 2049));
  denoiser->SetEffectOn(true, true, false);
  ASSERT_TRUE(denoiser->IsEffectOn(false));
  const int32_t latency = compound->UserGetPreviewOffsetInSamples();
  EXPECT_EQ(latency, 8144);
  // No extra reference is taken this time: the chain gets the only one, and compound remains
  // usable for as long as the object keeps its chain.
  ASSERT_GT(static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(compound), -1);
  const std::vector<int16_t> mixed = Render("cleaned.WAV", frames);
  ASSERT_EQ(mixed.size(), 2u * frames);

  std::vector<double> left;
  for (size_t i = 0; i < mixed.size(); i += 2) left.push_back(mixed[i] / 32767.0);
  std::vector<double> input(mono.begin(), mono.end());
  for (double& v : input) v /= 32767.0;
  // The chain takes its 8144 frames of latency off: the mixdown lines up
  // with the offline run to the sample, the best match over a window around
  // it at no lag at all.
  int32_t best = -1;
  double bestError = 1e300;
  // Each lag is scored by its squared error over 4800 samples, one second after the tone has come
  // in. Searching for the smallest error tests the alignment without demanding identical samples.
  for (int32_t lag = -200; lag <= 200; ++lag) {
    double e = 0.0;
    for (int32_t i = 3 * kRate; i < 3 * kRate + 4800; ++i) {
      const double d = left[static_cast<size_t>(i + lag)] - offline[static_cast<size_t>(i)];
      e += d * d;
    }
    if (e < bestError) {
      bestError = e;
      best = lag;
    }
  }
  EXPECT_EQ(best, 0);
  // The tone comes in where it lies in the source, not the latency later.
  auto rms = [&](int32_t from, int32_t n) {
    double e = 0.0;
    for (int32_t i = from; i < from + n; ++i) e += left[static_cast<size_t>(i)] * left[static_cast<size_t>(i)];
    return std::sqrt(e / n);
  };
  // Without compensation the tone would start 8144 frames late and this window, 200 to 2200 frames
  // after the lead-in, would hold only noise. The next check covers the opposite case, a tone that
  // comes too early.
  EXPECT_GT(rms(kLeadIn + 200, 2000), 0.1);
  EXPECT_LT(rms(kLeadIn - 2200, 2000), 0.02);
  // Measuring starts at four seconds, two seconds into the tone, so its onset does not count.
  const double before = NoiseDb(input, 4 * kRate);
  const double offlineDb = NoiseDb(offline, 4 * kRate);
  const double after = NoiseDb(left, 4 * kRate);
  std::cout << "noise: input " << before << " dBFS, offline " << offlineDb << " dBFS, object chain " << after
            << " dBFS\n";
  // An input noise of -50 dBFS, for example, would have to come out at -62 dBFS or lower.
  EXPECT_LE(after, before - 12.0);
  EXPECT_NEAR(after, offlineDb, 0.5);
  // Played from the middle of the object the chain starts there with its
  // look-ahead: the piece lines up with the whole run.
  const int32_t from = 3 * kRate;
  const std::vector<int16_t> middle = Render("middle.WAV", kRate, from);
  ASSERT_EQ(middle.size(), 2u * kRate);
  int32_t bestMiddle = -1;
  double bestMiddleError = 1e300;
  for (int32_t lag = -200; lag <= 200; ++lag) {
    double e = 0.0;
    // Frame i of the piece corresponds to frame from + i of the whole run. The first half second
    // is left out, which also keeps i + lag from going below zero.
    for (int32_t i = kRate / 2; i < kRate / 2 + 4800; ++i) {
      const double d = middle[2 * static_cast<size_t>(i + lag)] / 32767.0 - left[static_cast<size_t>(from + i)];
      e += d * d;
    }
    if (e < bestMiddleError) {
      bestMiddleError = e;
      bestMiddle = lag;
    }
  }
  EXPECT_EQ(bestMiddle, 0);
  // The right channel is cleaned alike.
  EXPECT_NEAR(mixed[2 * 4 * kRate], mixed[2 * 4 * kRate + 1], 1);
  // What the engine read it was given: nothing was made up of silence.
  EXPECT_EQ(compound->StagedShortfall(), 0);
}

}  // namespace audiotest
