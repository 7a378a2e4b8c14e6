// Stretching ten minutes of stereo 44.1 kHz sound to 1.1 times its length:
// the time-stretch engine's grain splicing (input ring, grain scheduling and
// mixing, block by block) beside soundstretch, rubberband and ffmpeg atempo
// on the same file.
#include "../BenchProgram.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dsp/tempo/GrainModes.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = kRate * 600;
constexpr int32_t kBlock = 4096;

// A chord of three tones: 220, 277 and 330 Hz.
float ChordAt(int32_t frame) {
  const double t = static_cast<double>(frame) / kRate;
  return static_cast<float>(0.2 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.18 * t) +
                                   std::sin(2 * M_PI * 329.63 * t)));
}

std::string FixtureFile() {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "jx_dsp_bench_stretch.wav";
  std::error_code error;
  if (std::filesystem::exists(path, error) && std::filesystem::file_size(path, error) == kFrames * 4u + 44)
    return path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return path;
  WriteBenchWaveHeader(file, kRate, kFrames * 4u);
  std::vector<int16_t> second(2 * kRate);
  for (int32_t at = 0; at < kFrames; at += kRate) {
    for (int32_t i = 0; i < kRate; ++i) second[2 * i] = second[2 * i + 1] = static_cast<int16_t>(ChordAt(at + i) * 32767);
    std::fwrite(second.data(), 4, kRate, file);
  }
  std::fclose(file);
  return path;
}

int32_t FillChord(void*, void* destination, int32_t bytes, int32_t position) {
  auto* out = static_cast<float*>(destination);
  for (int32_t f = 0; f < bytes / 8; ++f) {
    const int32_t at = position + f;
    out[2 * f] = out[2 * f + 1] = at < kFrames ? ChordAt(at) : 0.0f;
  }
  return 1;
}

void BM_EngineGrainSplicingStretch10Min(benchmark::State& state) {
  for (auto _ : state) {
    StretchInputRing ring;
    ConstructStretchInputRing(&ring, STRETCH_RING_FLOAT, 0, 60000);
    StretchChainSource source;
    source.scs_Fill = &FillChord;
    StretchSourceReader reader{&ring, &source};
    auto engine = std::make_unique<GrainEngine>();
    ResetGrainEngine(engine.get());
    engine->ge_Reader = &reader;
    GrainRatios ratios;
    ratios.gr_Sola = ratios.gr_Grain = 1.1;
    EngineRatioInputs settings;
    const EngineGrainLengths lengths = SetEngineRatios(&ratios, &settings, 1.1);
    StretchProcess slot;
    slot.sp_SlotEnd = slot.sp_DataEnd = kFrames;
    std::vector<float> block(2 * kBlock);
    int32_t result = 1;
    int64_t produced = 0;
    for (int32_t b = 0; result == 1 || engine->ge_Live > 0; ++b) {
      const int32_t start = b * kBlock;
      if (result == 1) result = RunSolaMode(engine.get(), &ratios, start, start + kBlock, b == 0, &slot, lengths.egl_Short, 0);
      if (result == 0) break;
      MixGrainsFloat(engine.get(), block.data(), start, start + kBlock, 0, 1.0);
      produced += kBlock;
      benchmark::DoNotOptimize(block.data());
    }
    state.counters["frames"] = static_cast<double>(produced);
    ReleaseAllGrains(engine.get());
    FreeStretchInputRing(&ring);
  }
}
BENCHMARK(BM_EngineGrainSplicingStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void RunAnchor(benchmark::State& state, std::vector<std::string> args) {
  const std::string in = FixtureFile();
  const std::string out = (std::filesystem::temp_directory_path() / "jx_dsp_bench_stretch_out.wav").string();
  for (auto& a : args) {
    if (a == "IN") a = in;
    if (a == "OUT") a = out;
  }
  for (auto _ : state)
    if (RunBenchProgram(args, true) != 0) state.SkipWithError((args[0] + " failed or missing").c_str());
}

void BM_SoundstretchStretch10Min(benchmark::State& state) {
  RunAnchor(state, {"soundstretch", "IN", "OUT", "-tempo=-9.09"});
}
BENCHMARK(BM_SoundstretchStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RubberbandStretch10Min(benchmark::State& state) { RunAnchor(state, {"rubberband", "-q", "-t", "1.1", "IN", "OUT"}); }
BENCHMARK(BM_RubberbandStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FfmpegAtempoStretch10Min(benchmark::State& state) {
  RunAnchor(state, {"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-i", "IN", "-af", "atempo=0.909", "OUT"});
}
BENCHMARK(BM_FfmpegAtempoStretch10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
