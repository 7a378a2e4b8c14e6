// The recorder's multiplexing: ten seconds of PAL MPEG-2 video at 18 Mbit/s
// with 224 kbit/s layer II sound, elementary streams made once by ffmpeg,
// fed in 64 KiB chunks through the MPEG multiplexing module (multiplexer
// library, file and ring buffer) into a program stream on disk; beside
// ffmpeg copying the same two streams into the same kind of file
// (`ffmpeg -c copy -f vob`). Wall time per run, the program's start included
// for the anchor.
#include "../BenchProgram.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Recording {
  fs::path folder, video, sound;
  std::vector<char> videoBytes, soundBytes;
  Recording() {
    folder = fs::temp_directory_path() / ("jx-muxbench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    video = folder / "video.m2v";
    sound = folder / "sound.mp2";
    RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=720x576:rate=25:duration=10", "-c:v", "mpeg2video", "-b:v", "18M", "-minrate",
                     "18M", "-maxrate", "18M", "-bufsize", "1835k", "-g", "15", "-bf", "2", "-f", "mpeg2video",
                     video.string()});
    RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "sine=frequency=440:sample_rate=48000:duration=10", "-ac", "2", "-c:a", "mp2", "-b:a", "224k",
                     "-f", "mp2", sound.string()});
    videoBytes = Read(video);
    soundBytes = Read(sound);
  }
  ~Recording() { fs::remove_all(folder); }
  static std::vector<char> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

const Recording& Streams() {
  static const Recording recording;
  return recording;
}

void BM_MpegMuxExport(benchmark::State& state) {
  const Recording& r = Streams();
  if (r.videoBytes.empty() || r.soundBytes.empty()) {
    state.SkipWithError("ffmpeg made no streams");
    return;
  }
  const fs::path target = r.folder / "ours.mpg";
  constexpr size_t kChunk = 65536;
  for (auto _ : state) {
    CMPEGMuxExport* module = CreateMPEGMuxExport();
    module->Configure(nullptr, 0, 0, 0, nullptr);
    if (FAILED(module->InitWriter(target.c_str(), nullptr, 0, nullptr, MPEGMUX_OPTION_MUX))) {
      state.SkipWithError("the multiplexer did not start");
      module->Release();
      return;
    }
    size_t v = 0, a = 0;
    while (v < r.videoBytes.size()) {
      const size_t n = std::min(kChunk, r.videoBytes.size() - v);
      module->WriteProprietaryData(0, 0, r.videoBytes.data() + v, static_cast<DWORD>(n), MPEGMUX_KIND_VIDEO);
      v += n;
      const size_t due = r.soundBytes.size() * v / r.videoBytes.size();
      if (due > a) {
        module->WriteProprietaryData(0, 0, r.soundBytes.data() + a, static_cast<DWORD>(due - a), MPEGMUX_KIND_SOUND);
        a = due;
      }
    }
    module->EndWriting();
    module->Release();
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(target)) / 1e6;
}
BENCHMARK(BM_MpegMuxExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Anchor_FfmpegCopyVob(benchmark::State& state) {
  const Recording& r = Streams();
  const fs::path target = r.folder / "anchor.mpg";
  for (auto _ : state) {
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", r.video.string(), "-i",
                         r.sound.string(), "-c", "copy", "-f", "vob", target.string()}) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(target)) / 1e6;
}
BENCHMARK(BM_Anchor_FfmpegCopyVob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
