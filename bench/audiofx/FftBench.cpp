// The real FFT pair of the audio code (forward then inverse, in place, under
// its lock) beside FFTW itself on an aligned buffer with measured plans, the
// limit; and the compressor over ten minutes of stereo float.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/Compressor.h"
#include "audiofx/kernels/FftAccess.h"

namespace {

void Fill(float* data, int n) {
  for (int i = 0; i < n; ++i) data[i] = static_cast<float>(8000.0 * std::sin(0.01 * i) + 3000.0 * std::cos(0.37 * i));
}

void BM_RealFftPair(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> data(n + 2);
  Fill(data.data(), n);
  for (auto _ : state) {
    RealFftForward(data.data(), n);
    RealFftInverse(data.data(), n);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FftwMeasuredPair(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  float* data = fftwf_alloc_real(n + 2);
  auto* spectrum = reinterpret_cast<fftwf_complex*>(data);
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, data, spectrum, FFTW_MEASURE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spectrum, data, FFTW_MEASURE);
  Fill(data, n);
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(inverse);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations() * n);
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(data);
}

void BM_CompressorTenMinutesStereoFloat(benchmark::State& state) {
  constexpr int32_t kFramesPerBlock = 4410;
  constexpr int64_t kFrames = 44100LL * 600;
  std::vector<float> block(2 * kFramesPerBlock);
  for (int32_t i = 0; i < kFramesPerBlock; ++i)
    block[2 * i] = block[2 * i + 1] = static_cast<float>(0.6 * std::sin(0.05 * i) * (1 + (i / 441) % 3) / 3);
  for (auto _ : state) {
    CEasyCompressor c;
    c.SetEffectOn(true, true, false);
    c.SetProperty(4, kAfxStereoFloat);
    c.ApplyPreset(3, 0);
    c.UserLocalPlayStart();
    for (int64_t done = 0; done < kFrames; done += kFramesPerBlock)
      c.UserSynchronCalc(reinterpret_cast<uint8_t*>(block.data()), static_cast<int32_t>(block.size() * 4), nullptr);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(BM_RealFftPair)->Arg(256)->Arg(2048)->Arg(8192)->Arg(131072);
BENCHMARK(BM_FftwMeasuredPair)->Arg(256)->Arg(2048)->Arg(8192)->Arg(131072);
BENCHMARK(BM_CompressorTenMinutesStereoFloat)->Unit(benchmark::kMillisecond);
