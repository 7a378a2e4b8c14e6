// The compound denoiser/dehisser/FFT filter as an object's chain runs it:
// ten minutes of stereo 48 kHz float blocks of 8192 frames through a chain
// (synchron, in place) holding the compound with its denoiser on. Beside it
// in the same run: ffmpeg afftdn on the same file (DenoiseBench.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "dsp/effects/SpectralEffects.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kSeconds = 600;
constexpr int32_t kBlockFrames = 8192;

void BM_CompoundEffectInAChainStereo10Min(benchmark::State& state) {
  InstallAudioEffectTypes();
  InstallSpectralEffectTypes();
  // One block of the cleaning fixture (a 1 kHz tone at -12 dBFS in white
  // noise at -40 dBFS), refilled before every call since the chain works in place.
  std::vector<float> source(2 * kBlockFrames);
  std::mt19937 random(2027);
  std::normal_distribution<double> noise(0.0, 0.01);
  for (int32_t i = 0; i < kBlockFrames; ++i) {
    const double t = 0.25 * std::sin(2.0 * M_PI * 1000.0 * i / kRate);
    source[2 * i] = static_cast<float>(t + noise(random));
    source[2 * i + 1] = static_cast<float>(t + noise(random));
  }
  std::vector<float> block(source.size());
  const int32_t blocks = kSeconds * kRate / kBlockFrames;
  for (auto _ : state) {
    state.PauseTiming();
    auto* chain = dynamic_cast<CAudioEffChain*>(CreateAudioEffect(1, nullptr, 0));
    auto* compound = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
    compound->Denoiser()->SetParameterValueById(26, 0.0f, false, false);
    float* print = compound->Denoiser()->GetParameterFloatBuffer(11, 2049);
    for (int32_t k = 0; k < 1024; ++k) print[k] = 328.0f;
    std::copy(print, print + 2049, compound->Denoiser()->GetParameterFloatBuffer(12, 2049));
    compound->Denoiser()->SetEffectOn(true, true, false);
    chain->AddEffect(compound);
    AudioPlayInfo info;
    info.mode = AFX_PLAY_SYNCHRON;
    info.sampleRate = kRate;
    chain->GlobalPlayStart(&info);
    chain->SetProperty(4, kAfxStereoFloat);
    chain->SetProperty(5, kAfxStereoFloat);
    chain->LocalPlayStart(0);
    state.ResumeTiming();
    for (int32_t b = 0; b < blocks; ++b) {
      std::copy(source.begin(), source.end(), block.begin());
      chain->DoEffect(reinterpret_cast<uint8_t*>(block.data()), static_cast<int32_t>(block.size() * 4), -1, nullptr,
                      nullptr);
    }
    state.PauseTiming();
    if (compound->StagedShortfall() != 0) state.SkipWithError("the engine read past its input");
    chain->LocalPlayStop();
    chain->GlobalPlayStop();
    chain->CloseEffect();
    state.ResumeTiming();
  }
  state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(blocks) * kBlockFrames / kRate *
                                                       static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompoundEffectInAChainStereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
