// The spectral filter's preview filler at N = 8192: one 4096-frame stereo
// device buffer of 48 kHz sound per iteration, beside the buffer's own
// duration (85.3 ms), the time the playback gives the filler. The counter
// "ofDeadline" is the share of that time one fill takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "DspBenchTracks.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/SpectralPreviewFeed.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kFrames = kRate * 20;
constexpr int32_t kBufferFrames = 4096;
constexpr double kDeadlineMs = 1000.0 * kBufferFrames / kRate;

SampleInfo* Track() {
  static SampleInfo* track = [] {
    SampleInfo* t = dspbench::NewStereoMemoryTrack(kFrames, kRate);
    std::vector<int16_t> s(static_cast<size_t>(2) * kFrames);
    std::mt19937 random(93);
    std::normal_distribution<double> noise(0.0, 2000.0);
    for (int16_t& v : s) v = static_cast<int16_t>(std::clamp(noise(random), -30000.0, 30000.0));
    if (t) dspbench::FillTrack(t, s);
    return t;
  }();
  return track;
}

void BM_PreviewFillerN8192Stereo4096Frames(benchmark::State& state) {
  SampleInfo* track = Track();
  if (!track) {
    state.SkipWithError("no memory track");
    return;
  }
  OfflineFilterSettings().Resolution = 8192;
  OfflineFilterSettings().Filter_Precision_Realtime = 3;
  OfflineFilterSettings().Mode = 1;
  PrepareFilterCurves();
  for (FilterCurveSet& s : OfflineFilterCurves().sets)
    for (size_t i = 0; i < s.Gain.size(); ++i) s.Gain[i] = i < 400 ? 1.0f : 0.25f;
  OfflineFilterRunState().InputMode = 2;
  OfflineFilterRunState().ProcessType = OFFLINE_PROCESS_CURVES;
  SpectralPreviewFeed feed;
  feed.Publish();
  std::vector<int16_t> out(2 * kBufferFrames);
  int32_t position = 0;
  for (auto _ : state) {
    if (!feed.FillBlock(track, nullptr, 0, kFrames, 2, position, 2 * kBufferFrames, out.data()))
      state.SkipWithError("the fill failed");
    position = (position + kBufferFrames) % kFrames;
  }
  state.counters["ofDeadline"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kDeadlineMs * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreviewFillerN8192Stereo4096Frames)->Unit(benchmark::kMillisecond)->UseRealTime();

// A preview's start: the first device buffer of a new stream, for which
// the frames run until they have made it and half the output ring ahead
// (65536 values, 0.68 s of stereo sound). The playback fills its buffers
// before the device starts, so this is the wait before the preview sounds;
// arg 0 the method, arg 1 N.
void BM_PreviewStartStereo4096Frames(benchmark::State& state) {
  SampleInfo* track = Track();
  if (!track) {
    state.SkipWithError("no memory track");
    return;
  }
  OfflineFilterSettings().Resolution = static_cast<int32_t>(state.range(1));
  OfflineFilterSettings().Filter_Precision_Realtime = static_cast<int32_t>(state.range(0));
  OfflineFilterSettings().Mode = 1;
  PrepareFilterCurves();
  OfflineFilterRunState().InputMode = 2;
  OfflineFilterRunState().ProcessType = OFFLINE_PROCESS_CURVES;
  SpectralPreviewFeed feed;
  feed.Publish();
  std::vector<int16_t> out(2 * kBufferFrames);
  for (auto _ : state) {
    feed.Restart();
    if (!feed.FillBlock(track, nullptr, 0, kFrames, 2, 0, 2 * kBufferFrames, out.data()))
      state.SkipWithError("the fill failed");
  }
}
BENCHMARK(BM_PreviewStartStereo4096Frames)
    ->Args({3, 8192})
    ->Args({7, 2048})
    ->Args({5, 32768})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The deadline itself: the playback asks for the next buffer once the
// device has played this one.
void BM_DeviceBufferDuration4096Frames(benchmark::State& state) {
  for (auto _ : state) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(kDeadlineMs * 1000)));
}
BENCHMARK(BM_DeviceBufferDuration4096Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
