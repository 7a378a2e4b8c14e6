// A noise print taken from the lead-in of a real noisy clip (a wave file of
// the tone-plus-noise fixture) through the companion, and the denoiser
// cleaning the clip with it as much as with the print made by hand from the
// same lead-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <random>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/samples/SamplePages.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/effects/ToneAndNoiseFixture.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "model/media/MediaProjekts.h"
#include "records/Sample.h"

namespace {

using audiotest::kRate;
constexpr int32_t kSeconds = 6;
constexpr int32_t kLeadIn = 2 * kRate;
constexpr int32_t N = 2048;

std::vector<int16_t> ToneAndNoise() { return dsptest::ToneAndNoise(kRate, kSeconds, kLeadIn); }
double NoiseDb(const std::vector<double>& x, size_t from) { return dsptest::NoiseDbOutsideTone(x, from, kRate); }

class NoisePrintTake : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallNoisePrintCompanion();
  }
  void TearDown() override {
    SetSpectralCompanionMaker(nullptr);
    MovieTest::TearDown();
  }
  // The engine's offline mono run over the clip with `print` as its noise
  // print; the cleaned samples.
  std::vector<double> Clean(const std::vector<int16_t>& mono, const std::vector<float>& print) {
    std::vector<ProjektInfo*> owned;
    SampleInfo* track = dsptest::NewMemorySample(static_cast<int32_t>(mono.size()), 16, kRate, false, &owned);
    if (!track) return {};
    dsptest::PutTrackValues(track, mono);
    CFFTMBFX engine(kEngineCompound, 1, 1, N);
    Prepare(engine, track, 10);
    std::copy(print.begin(), print.end(), engine.m_pDenoiseState->print);
    auto* settings = new CCompoundDenoisDehiss(203);
    settings->Denoiser()->SetParameterValueById(0, 50.0f, false, false);
    settings->Denoiser()->SetParameterValueById(1, 40.0f, false, false);
    settings->Denoiser()->SetParameterValueById(26, 0.0f, false, false);
    settings->Denoiser()->SetParameterValueById(27, 0.0f, false, false);
    settings->Denoiser()->SetModeFlags(0, false);
    engine.m_pDenoiserEffect = settings->Denoiser();
    Prepare(engine, track, static_cast<int32_t>(mono.size()));
    engine.m_pDenoiserEffect = nullptr;
    settings->CloseEffect();
    std::vector<double> out;
    for (int16_t v : dsptest::GetTrackValues<int16_t>(track)) out.push_back(v / 32767.0);
    for (ProjektInfo* p : owned) DeleteProjekt(p);
    return out;
  }
  static void Prepare(CFFTMBFX& engine, SampleInfo* track, int32_t length) {
    engine.m_pFrameSetup->frameLength = N;
    engine.m_pFrameSetup->windowCode = 3;
    engine.m_pNoiseFrameSetup->frameLength = N;
    engine.AllocateBuffers();
    engine.m_pRunState->realTime = 0;
    engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, length, 0, static_cast<int32_t>(track->si_Length),
                                 1, 1, 0, 0, 2, nullptr);
  }
};

}  // namespace

TEST_F(NoisePrintTake, APrintTakenFromTheLeadInCleansTheClipAsTheHandMadeOneDoes) {
  const std::vector<int16_t> mono = ToneAndNoise();
  SampleInfo* source = NewSource("noisy", mono, 1);
  ASSERT_NE(source, nullptr);
  ProjektInfo* clip = media_.back();

  // The companion of an engine whose windows are built takes the lead-in.
  std::vector<ProjektInfo*> owned;
  SampleInfo* scratch = dsptest::NewMemorySample(kRate, 16, kRate, false, &owned);
  CFFTMBFX engine(kEngineCompound, 1, 1, N);
  Prepare(engine, scratch, 10);
  auto* compound = new CCompoundDenoisDehiss(203);
  CAudioEffect* denoiser = compound->Denoiser();
  engine.m_pDenoiserEffect = denoiser;
  auto* companion = dynamic_cast<CDSP1*>(engine.m_pNoiseDialog);
  ASSERT_NE(companion, nullptr);
  const int32_t length = NoisePrintSampleCount(kRate, NoisePrintLengthTenths(0.0f, 20000.0f));
  ASSERT_EQ(length, kLeadIn);
  ProjektInfo* sample = companion->TakeNoisePrintFromStretch(clip, 0, length);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(companion->m_pOwnNoisePrintSample, sample);
  EXPECT_EQ(companion->SelectedName(), "NoisePrint");
  std::vector<float> taken(engine.m_pDenoiseState->print, engine.m_pDenoiseState->print + N / 2);
  // The denoiser holds it in both channel prints and their backups.
  for (int32_t id : {11, 12, 13, 14, 15, 16}) {
    const float* buffer = denoiser->GetParameterFloatBuffer(id, N / 2);
    ASSERT_NE(buffer, nullptr) << id;
    EXPECT_EQ(std::vector<float>(buffer, buffer + N / 2), taken) << id;
  }
  engine.m_pDenoiserEffect = nullptr;
  compound->CloseEffect();

  // The print made by hand from the same lead-in, through the same window.
  const WolaState* w = engine.m_pBlockState;
  const int32_t h = w->h;
  std::vector<double> sum(N / 2, 0.0);
  int32_t count = 0;
  for (int32_t centre = h; centre + h < kLeadIn; centre += N / 2, ++count) {
    std::vector<float> frame(N + 2, 0.0f);
    for (int32_t j = -h; j < h; ++j) frame[(centre + j) % N] += mono[centre + j] * w->analysis[2 * N + j];
    RealFftForward(frame.data(), N);
    for (int32_t k = 0; k < N / 2; ++k) sum[k] += std::hypot(frame[2 * k], frame[2 * k + 1]);
  }
  std::vector<float> byHand(N / 2);
  for (int32_t k = 0; k < N / 2; ++k) byHand[k] = static_cast<float>(sum[k] / count);
  for (int32_t k = 0; k < N / 2; ++k) ASSERT_NEAR(taken[k], byHand[k], 1e-3 * byHand[k] + 1e-3) << k;
  for (ProjektInfo* p : owned) DeleteProjekt(p);

  std::vector<double> input(mono.begin(), mono.end());
  for (double& v : input) v /= 32767.0;
  const double before = NoiseDb(input, 4 * kRate);
  const double withTaken = NoiseDb(Clean(mono, taken), 4 * kRate);
  const double withHand = NoiseDb(Clean(mono, byHand), 4 * kRate);
  std::cout << "noise floor: input " << before << " dBFS, taken print " << withTaken << " dBFS, hand-made print "
            << withHand << " dBFS\n";
  EXPECT_LE(withTaken, before - 12.0);
  EXPECT_NEAR(withTaken, withHand, 0.5);
  // The sample is given up with the companion's next take or release.
  companion->ReleaseOwnNoisePrintSample();
  EXPECT_EQ(FindNoiseSampleProjekt(), nullptr);
}
