// The export's sound resampler beside libswresample on the same rates, one
// minute of 16-bit stereo a run, fed as the export feeds it: one video frame
// of source sound (25 frames a second) per call, every converted frame taken
// out. libswresample runs with its defaults (as a programmer would use it)
// and, as the closer match, with its linear interpolation and the shortest
// filter; each side converts the same source buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "export/vidx_export/ExportResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr double kFps = 25.0;
constexpr int kSeconds = 60;

// Fills a rate's buffer on first use and returns the same one afterwards, so both sides read
// identical samples and the callers make it before their timed loops. Slot 0 is for 48000 and slot
// 1 for every other rate, so a third rate would need its own slot.
const std::vector<int16_t>& Source(int rate) {
  static std::vector<int16_t> cache[2];
  std::vector<int16_t>& s = cache[rate == 48000 ? 0 : 1];
  if (s.empty()) {
    s.resize(static_cast<size_t>(rate) * kSeconds * 2);
    for (size_t i = 0; i < s.size() / 2; ++i) {
      // Interleaved stereo with a different tone per channel; both peaks stay below 32767, so the
      // cast cannot overflow.
      s[2 * i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * i / rate));
      s[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 1250.0 * i / rate));
    }
  }
  return s;
}

void Ours(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
  const std::vector<int16_t>& source = Source(from);
  // Whole frames for both rates: 48000 / 25 = 1920 and 44100 / 25 = 1764, giving 1500 blocks a
  // minute either way.
  const LONG block = static_cast<LONG>(from / kFps);
  const LONG blocks = static_cast<LONG>(source.size() / 2 / block);
  int64_t out = 0;
  for (auto _ : state) {
    // A new resampler each round, so no state carries over and its setup is part of the measured
    // time.
    CExportResampler r;
    r.Init(from, to, kFps, 16, 2, 9);
    for (LONG b = 0; b < blocks; ++b) {
      // The offset counts 16-bit samples (two per stereo frame), the length counts bytes: 1920
      // frames are 7680 bytes. A block is passed in when no converted frame is waiting, which the
      // draining loop below ensures.
      if (!r.GetFrame()) r.Process(source.data() + static_cast<size_t>(b) * block * 2, block * 4);
      while (const int16_t* frame = r.GetFrame()) {
        benchmark::DoNotOptimize(frame[0]);
        out += r.GetFrameSize();
        r.ReleaseFrame();
        if (r.GetFrame() == nullptr) break;
      }
    }
  }
  state.SetItemsProcessed(out);
  // Seconds of sound converted per measured second: 10 rounds taking 2 s give 600 / 2 = 300.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

void Swr(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
  const bool linear = state.range(2) != 0;
  const std::vector<int16_t>& source = Source(from);
  const int block = static_cast<int>(from / kFps);
  const int blocks = static_cast<int>(source.size() / 2 / block);
  // Room for a full second of output, far above the 1764 or 1920 frames a block yields on average.
  std::vector<int16_t> output(static_cast<size_t>(to) * 2);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  int64_t out = 0;
  for (auto _ : state) {
    SwrContext* swr = nullptr;
    // The output's layout, format and rate come before the input's.
    swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, to, &stereo, AV_SAMPLE_FMT_S16, from, 0, nullptr);
    // These options must be set before swr_init, which builds the filter from them.
    if (linear) {
      av_opt_set_int(swr, "linear_interp", 1, 0);
      av_opt_set_int(swr, "filter_size", 1, 0);
    }
    swr_init(swr);
    for (int b = 0; b < blocks; ++b) {
      // Packed 16-bit stereo is a single plane, so one pointer each way is enough.
      const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(source.data() + static_cast<size_t>(b) * block * 2)};
      uint8_t* o[1] = {reinterpret_cast<uint8_t*>(output.data())};
      // Capacity, input length and result are all counted in frames per channel, hence the
      // division by 2.
      const int n = swr_convert(swr, o, static_cast<int>(output.size() / 2), in, block);
      benchmark::DoNotOptimize(output[0]);
      out += n;
    }
    swr_free(&swr);
  }
  state.SetItemsProcessed(out);
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

// Arguments are the source rate, then the target rate; Swr reads a third, where 1 selects the
// linear variant.
BENCHMARK(Ours)->Name("ExportResampler/48000to44100")->Args({48000, 44100})->Unit(benchmark::kMillisecond);
BENCHMARK(Swr)->Name("Swresample/48000to44100/default")->Args({48000, 44100, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(Swr)->Name("Swresample/48000to44100/linear")->Args({48000, 44100, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Name("ExportResampler/44100to48000")->Args({44100, 48000})->Unit(benchmark::kMillisecond);
BENCHMARK(Swr)->Name("Swresample/44100to48000/default")->Args({44100, 48000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(Swr)->Name("Swresample/44100to48000/linear")->Args({44100, 48000, 1})->Unit(benchmark::kMillisecond);
