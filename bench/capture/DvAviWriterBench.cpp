// Two minutes of PAL DV (3000 frames of 144000 bytes) written from memory
// into a type-1 DV AVI with its indices, beside ffmpeg remuxing the same
// stream into an AVI (ffmpeg -f dv -i in.dv -c copy out.avi), what a user
// would run to wrap a DV stream.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "../BenchProgram.h"
#include "capture/dvcontroller/DvAviWriter.h"

namespace {

struct BenchFolder {
  BenchFolder()
      : path(std::filesystem::temp_directory_path() /
             ("jx-dvavi-bench-" + std::to_string(getpid()))) {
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

const std::filesystem::path &Tape() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = Folder() / "in.dv";
    RunBenchProgram({"ffmpeg",
                     "-nostdin",
                     "-loglevel",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc2=size=720x576:rate=25:duration=120",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=sample_rate=48000:duration=120",
                     "-c:v",
                     "dvvideo",
                     "-pix_fmt",
                     "yuv420p",
                     "-c:a",
                     "pcm_s16le",
                     "-ac",
                     "2",
                     "-f",
                     "dv",
                     p.string()});
    return p;
  }();
  return path;
}

void BM_DvAviWriteJx(benchmark::State &state) {
  std::ifstream in(Tape(), std::ios::binary);
  const std::vector<uint8_t> tape{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  const std::string out = (Folder() / "jx.avi").string();
  for (auto _ : state) {
    CDvAviWriter writer;
    writer.Open(out);
    for (size_t at = 0; at + kDvPalFrameBytes <= tape.size();
         at += kDvPalFrameBytes)
      writer.WriteFrame(&tape[at], kDvPalFrameBytes);
    if (!writer.Close())
      state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * tape.size()));
}

void BM_DvAviRemuxFfmpeg(benchmark::State &state) {
  const std::string in = Tape().string();
  const std::string out = (Folder() / "ffmpeg.avi").string();
  const double before = BenchChildCpuSeconds();
  for (auto _ : state) {
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f",
                         "dv", "-i", in, "-c", "copy", out}) != 0)
      state.SkipWithError("ffmpeg failed");
  }
  state.counters["child_cpu_s"] = BenchChildCpuSeconds() - before;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() *
                                               std::filesystem::file_size(in)));
}

} // namespace

BENCHMARK(BM_DvAviWriteJx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DvAviRemuxFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
