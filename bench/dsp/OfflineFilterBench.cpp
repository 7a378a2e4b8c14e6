// The offline spectral filter over ten minutes of stereo 48 kHz sound
// (method 3, N = 8192, a flat curve; and method 8) beside ffmpeg afftfilt
// with a flat curve on the same file, and the splice search of the time
// stretch per splice at its FFT size of 2048.
#include "../BenchProgram.h"
#include "DspBenchTracks.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dsp/kernels/SpliceKernels.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kSeconds = 600;
constexpr int32_t kFrames = kRate * kSeconds;

// Two tones and white noise, stereo.
const std::vector<int16_t>& Fixture() {
  static std::vector<int16_t> samples = [] {
    std::vector<int16_t> s(static_cast<size_t>(2) * kFrames);
    std::mt19937 random(85);
    std::normal_distribution<double> noise(0.0, 300.0);
    for (int32_t i = 0; i < kFrames; ++i) {
      const double t = 6000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate) + 2000.0 * std::sin(2.0 * M_PI * 5100.0 * i / kRate);
      s[2 * i] = static_cast<int16_t>(std::lrint(t + noise(random)));
      s[2 * i + 1] = static_cast<int16_t>(std::lrint(t + noise(random)));
    }
    return s;
  }();
  return samples;
}

std::filesystem::path FixtureFile() { return dspbench::StereoWaveFile("jx_dsp_bench_offline_filter.wav", Fixture(), kRate); }

SampleInfo* MemoryTrack() {
  static SampleInfo* track = dspbench::NewStereoMemoryTrack(kFrames, kRate);
  return track;
}

// Ten minutes of stereo through one method of the filter at N = 8192.
void RunMethodN8192Stereo10Min(benchmark::State& state, int32_t method) {
  SampleInfo* track = MemoryTrack();
  if (!track) {
    state.SkipWithError("no memory track");
    return;
  }
  OfflineFilterSettings().Resolution = 8192;
  OfflineFilterSettings().Filter_Precision = method;
  PrepareFilterCurves();
  for (auto _ : state) {
    state.PauseTiming();
    dspbench::FillTrack(track, Fixture());
    state.ResumeTiming();
    if (RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, track, nullptr, 0, kFrames, 0, kFrames, 2, 0, 0) != 1)
      state.SkipWithError("the filter run failed");
  }
  state.counters["xRealTime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_OfflineFilterMethod3N8192Stereo10Min(benchmark::State& state) { RunMethodN8192Stereo10Min(state, 3); }
BENCHMARK(BM_OfflineFilterMethod3N8192Stereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The longest window the dialog offers (method 8, W = 2N), whose synthesis
// window is twice as long again so that a flat curve gives the input back.
void BM_OfflineFilterMethod8N8192Stereo10Min(benchmark::State& state) { RunMethodN8192Stereo10Min(state, 8); }
BENCHMARK(BM_OfflineFilterMethod8N8192Stereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FfmpegAfftfiltFlatStereo10Min(benchmark::State& state) {
  const std::string in = FixtureFile().string();
  const std::string out = (std::filesystem::temp_directory_path() / "jx_dsp_bench_afftfilt.wav").string();
  for (auto _ : state)
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-filter_threads", "1", "-i", in,
                         "-af", "afftfilt=real=re:imag=im:win_size=8192", out},
                        true) != 0)
      state.SkipWithError("ffmpeg failed");
  state.counters["xRealTime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegAfftfiltFlatStereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One splice of the grain splicer: a 900-frame fade compared at lag range
// +-450 through a 2048-point correlation of float stereo.
void BM_SpliceSearchPerSplice2048(benchmark::State& state) {
  const std::vector<int16_t>& s = Fixture();
  const int32_t frames = 200000;
  std::vector<float> source(s.begin(), s.begin() + 2 * frames);
  int32_t at = 5000;
  for (auto _ : state) {
    double similarity = 0.0;
    benchmark::DoNotOptimize(FindSpliceOffset(source.data(), nullptr, nullptr, nullptr, frames, at, 900, at + 1300,
                                              900, 2048, 1024, 900, 1.0, &similarity));
    at = at + 3000 < frames - 5000 ? at + 3000 : 5000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpliceSearchPerSplice2048)->Unit(benchmark::kMicrosecond);

}  // namespace
