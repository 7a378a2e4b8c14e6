// The peak sub file of a minute of captured stereo sound (48000 Hz, 16 bit,
// read from disk in 64 KiB buffers as a capture delivers it), beside sox
// measuring the extremes of the same file (sox … -n stat: one pass over
// every sample, what a user would run for the levels of a recording).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "../BenchProgram.h"
#include "capture/capturebase/SubFileWriter.h"

namespace {

constexpr int kSeconds = 60;
constexpr int kRate = 48000;

// A folder for this run, removed when the process ends.
struct BenchFolder {
  BenchFolder() : path(std::filesystem::temp_directory_path() / ("jx-peak-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

std::filesystem::path Folder() {
  static const BenchFolder folder;
  return folder.path;
}

// A minute of two sines with a little noise, raw 16-bit little-endian.
const std::filesystem::path& Sound() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = Folder() / "minute.raw";
    std::vector<int16_t> samples(static_cast<size_t>(kSeconds) * kRate * 2);
    uint32_t noise = 12345;
    for (size_t f = 0; f < samples.size() / 2; ++f) {
      noise = noise * 1664525u + 1013904223u;
      const double t = static_cast<double>(f) / kRate;
      samples[2 * f] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * t) + (noise >> 24) - 128);
      samples[2 * f + 1] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 660 * t));
    }
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    return p;
  }();
  return path;
}

void BM_PeakSubFileJx(benchmark::State& state) {
  const std::filesystem::path in = Sound();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    CSubFileWriter writer;
    writer.OpenSubFile((Folder() / "minute.avi").c_str());
    std::ifstream file(in, std::ios::binary);
    while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || file.gcount() > 0)
      writer.ProcessBuffer(reinterpret_cast<const BYTE*>(buffer.data()), static_cast<LONG>(file.gcount()));
    writer.CloseSubFile(static_cast<int64_t>(kSeconds) * kRate);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSeconds * kRate * 4);
}

void BM_PeakStatSox(benchmark::State& state) {
  const std::string in = Sound().string();
  const double before = BenchChildCpuSeconds();
  for (auto _ : state) {
    const int result = RunBenchProgram(
        {"sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", in, "-n", "stat"}, true);
    if (result != 0) {
      state.SkipWithError(result < 0 ? "sox not found" : "sox failed");
      return;
    }
  }
  state.counters["sox_cpu_ms"] = 1000.0 * (BenchChildCpuSeconds() - before) / std::max<int64_t>(1, state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSeconds * kRate * 4);
}

BENCHMARK(BM_PeakSubFileJx)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PeakStatSox)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
