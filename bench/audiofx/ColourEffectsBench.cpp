// The reverb and the echo over 10 minutes of stereo float at 44.1 kHz,
// beside what a user would run instead on the same samples in the same run:
// sox `reverb` for the reverb; sox `echos` and ffmpeg `aecho` for the echo
// (one repeat of 50 ms). Ours works on blocks of 4096 frames in memory; the
// outside programs read and write raw float files, which the page cache
// holds.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>

#include "TenMinuteStereo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/effects/EchoDelay.h"
#include "audiofx/effects/Reverb.h"

namespace {

constexpr int32_t kRate = benchaudio::kStereoRate;
// In frames; the sample vectors are indexed in floats, so one block is 2 * 4096 = 8192 entries.
constexpr int32_t kBlock = 4096;

const std::vector<float>& Input() { return benchaudio::TenMinuteStereo(); }

std::filesystem::path Folder() {
  static const std::filesystem::path folder = benchaudio::BenchFolder("jxstudio-colourbench");
  return folder;
}

std::string InputFile() { return benchaudio::TenMinuteStereoFile(Folder()); }

// The effect overwrites its buffer, so each iteration starts from a new copy of the input, made
// while the clock is stopped. The caller must have switched the effect on and set stereo float
// before, and the same effect object runs through all iterations.
void RunBlocks(CAudioEffect* effect, benchmark::State& state) {
  std::vector<float> data;
  for (auto _ : state) {
    state.PauseTiming();
    data = Input();
    state.ResumeTiming();
    for (size_t at = 0; at < data.size(); at += 2 * kBlock) {
      // The last block may be shorter: of 52,920,000 floats, 6459 full blocks leave 7872, which is
      // 3936 frames.
      const size_t n = std::min<size_t>(2 * kBlock, data.size() - at);
      // The length is in bytes: 8192 floats are 32768.
      effect->UserSynchronCalc(reinterpret_cast<uint8_t*>(data.data() + at), static_cast<int32_t>(n * 4), nullptr);
    }
    benchmark::DoNotOptimize(data.data());
  }
}

void BM_ReverbJx(benchmark::State& state) {
  auto* reverb = new CEasyReverb;
  reverb->SetEffectOn(true, true, false);
  // Has to match the buffers of RunBlocks, which reach the effect as plain bytes.
  reverb->SetProperty(4, kAfxStereoFloat);
  reverb->SetProperty(1, kRate);
  reverb->ApplyPreset(1, 0);  // "Medium"
  RunBlocks(reverb, state);
  reverb->CloseEffect();
}

void BM_EchoJx(benchmark::State& state) {
  auto* echo = new CEchoDelay;
  echo->SetEffectOn(true, true, false);
  echo->SetProperty(4, kAfxStereoFloat);
  echo->SetParameterValueById(0, 0.7f, false, false);
  // 2205 frames are 0.05 s at 44100 Hz, doubled because left and right count separately; the value
  // passed is 4412.
  echo->SetParameterValueById(1, 2.0f * 2205.0f + 2.0f, false, false);  // 50 ms of stereo values
  echo->SetParameterValueById(2, 1.0f, false, false);
  RunBlocks(echo, state);
  echo->CloseEffect();
}

// Takes the arguments by value so that it can put the real path in place of "IN". The input file
// is asked for before the loop, so making it is not timed.
void RunOutside(benchmark::State& state, std::vector<std::string> args) {
  const std::string input = InputFile();
  for (std::string& a : args)
    if (a == "IN") a = input;
  // Read before and after the loop; the difference is the processor time of the child programs
  // alone, averaged per iteration below.
  const double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    const int result = RunBenchProgram(args);
    if (result != 0) {
      state.SkipWithError(result < 0 ? "program not found" : "program failed");
      break;
    }
  }
  state.counters["child_cpu_ms"] =
      1000.0 * (BenchChildCpuSeconds() - cpuBefore) / std::max<int64_t>(1, state.iterations());
}

void BM_ReverbSox(benchmark::State& state) {
  const std::string out = (Folder() / "reverb-sox.f32").string();
  // A raw file has no header, so format, rate and channel count must be spelled out and must agree
  // with what InputFile writes.
  RunOutside(state, {"sox", "-t", "f32", "-r", "44100", "-c", "2", "IN", "-t", "f32", out, "reverb", "50", "50", "100"});
  std::filesystem::remove(out);
}

void BM_EchoSox(benchmark::State& state) {
  const std::string out = (Folder() / "echo-sox.f32").string();
  // Gains of 1 in and out, then one repeat after 50 ms at 0.41; the ffmpeg echo below gets the
  // same four numbers.
  RunOutside(state, {"sox", "-t", "f32", "-r", "44100", "-c", "2", "IN", "-t", "f32", out, "echos", "1", "1", "50", "0.41"});
  std::filesystem::remove(out);
}

void BM_EchoFfmpeg(benchmark::State& state) {
  const std::string out = (Folder() / "echo-ffmpeg.f32").string();
  // Options before -i describe the raw input, those after it the output. With -nostdin ffmpeg does
  // not read the terminal, and -y lets later iterations overwrite the file.
  RunOutside(state, {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "f32le", "-ar", "44100", "-ac", "2", "-i",
                     "IN", "-af", "aecho=1:1:50:0.41", "-f", "f32le", out});
  std::filesystem::remove(out);
}

}  // namespace

// Wall time is used throughout because the outside programs work in child processes, whose effort
// this process's own CPU time would not show.
BENCHMARK(BM_ReverbJx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReverbSox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EchoJx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EchoSox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EchoFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
