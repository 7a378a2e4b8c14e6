// The noise sample finder over 300 s of stereo 48 kHz sound at the five
// levels of a search (-50, -60, -55, -57, -56 dB) beside ffmpeg's
// silencedetect run at the same five levels on the same sound (a wave file),
// and the noise print analysis of a 20 s noise sample beside sox noiseprof
// on the same file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "../BenchWave.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleFinder.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// Builds a repeatable synthetic sound and times two noise analyses on it, each paired with a
// command-line program that works on the same values. The generated values go two ways: into a
// memory track for the in-process code and into a temporary wave file for ffmpeg or sox. Sounds
// and media projects are function-local statics, so they are made on first use and shared by later
// calls. Setup comes before the timing loops, and a failed setup skips the benchmark with an
// error.
constexpr int32_t kRate = 48000;
constexpr int32_t kSeconds = 300;
constexpr int32_t kLevels[] = {-50, -60, -55, -57, -56};

// Speech-loud noise with a quiet stretch of 1.2 s every 30 s.
std::vector<int16_t> Sound(int32_t seconds) {
  std::vector<int16_t> stereo(static_cast<size_t>(seconds) * kRate * 2);
  uint32_t noise = 7;
  for (size_t f = 0; f < stereo.size() / 2; ++f) {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
    noise = noise * 1664525u + 1013904223u;
    // Frames 0 to 57599 of every 1440000 are quiet.
    const bool quiet = (f % (30 * kRate)) < static_cast<size_t>(1.2 * kRate);
    // Reading the 32 bits as signed puts r in the range -1 up to but not including 1.
    const double r = static_cast<int32_t>(noise) / 2147483648.0;
    // The quiet stretches: magnitudes 20..60, never near-silent.
    const int16_t s = static_cast<int16_t>(quiet ? (r < 0 ? -1 : 1) * (20.0 + 40.0 * std::fabs(r)) : 9000.0 * r);
    stereo[2 * f] = s;
    stereo[2 * f + 1] = static_cast<int16_t>(-s);
  }
  return stereo;
}

std::string SoundFile(const char* name, const std::vector<int16_t>& sound) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  if (std::filesystem::exists(path)) return path.string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return path.string();
  // The header takes the data size in bytes, two for each value.
  WriteBenchWaveHeader(file, kRate, static_cast<uint32_t>(sound.size() * 2));
  std::fwrite(sound.data(), 2, sound.size(), file);
  std::fclose(file);
  return path.string();
}

ProjektInfo* Media(const std::vector<int16_t>& sound) {
  // Start-up runs once per process, and its result is kept: after a failure every later call
  // returns null.
  static bool started = [] {
    const auto home = std::filesystem::temp_directory_path() / "jxstudio-noisebench";
    std::filesystem::create_directories(home);
    // A value already in the environment wins, and the variable is set before the program base
    // comes up.
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", home.c_str(), 1);
    InstallSampleEngineServices();
    return InitProgramBase() == 1;
  }();
  if (!started) return nullptr;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "bench.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  // Length counts stereo frames, so 28800000 values make 14400000.
  params.npp_Sample.sp_Length = static_cast<int32_t>(sound.size() / 2);
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!media) return nullptr;
  media->pi_Periods = kRate;
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
  // Values are written in interleaved order, one 16-bit value per advance.
  for (int16_t v : sound) {
    *VPointerData<int16_t>(p) = v;
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return media;
}

const std::vector<int16_t>& LongSound() {
  static const std::vector<int16_t> sound = Sound(kSeconds);
  return sound;
}

void BM_NoiseFinderFiveLevels300s(benchmark::State& state) {
  static ProjektInfo* media = Media(LongSound());
  if (!media) {
    state.SkipWithError("no media project");
    return;
  }
  PlayListEntry object;
  std::memset(&object, 0, sizeof object);
  object.ple_SourceProjekt = media;
  // The end sample is inclusive, 14399999 here, while the end time below is the full count,
  // 14400000.
  object.ple_OrigEndSample = kSeconds * kRate - 1;
  object.ple_EndZeit = kSeconds * kRate;
  CNoiseSampleFinder finder(-50);
  // Search runs once outside the timing; the loop measures the level scans alone.
  if (!finder.Search(&object, 500, 5, false)) {
    state.SkipWithError("no work sample");
    return;
  }
  int32_t found = 0;
  std::vector<NoisePassage> passages;
  for (auto _ : state) {
    // Starting from zero makes the counter the total of one five-level pass, not of all
    // iterations.
    found = 0;
    for (int32_t level : kLevels) found += finder.ScanLevel(level, &passages);
  }
  state.counters["passages"] = found;
}
BENCHMARK(BM_NoiseFinderFiveLevels300s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SilenceDetectFiveLevels300s(benchmark::State& state) {
  const std::string file = SoundFile("jx_dsp_bench_noise300.wav", LongSound());
  const double before = BenchChildCpuSeconds();
  // Each iteration starts ffmpeg five times, so process start and reading the file count in the
  // time.
  for (auto _ : state)
    for (int32_t level : kLevels)
      if (RunBenchProgram({"ffmpeg", "-hide_banner", "-nostats", "-loglevel", "error", "-i", file, "-af",
                           "silencedetect=noise=" + std::to_string(level) + "dB:d=0.5", "-f", "null", "-"},
                          true) != 0) {
        state.SkipWithError("ffmpeg did not run");
        return;
      }
  // Child processor time is averaged per iteration, covering all five runs.
  state.counters["child_cpu_s"] = (BenchChildCpuSeconds() - before) / state.iterations();
}
BENCHMARK(BM_SilenceDetectFiveLevels300s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

const std::vector<int16_t>& ShortSound() {
  static const std::vector<int16_t> sound = [] {
    std::vector<int16_t> s = Sound(20);
    return s;
  }();
  return sound;
}

void BM_NoisePrintAnalysis20s(benchmark::State& state) {
  static ProjektInfo* media = Media(ShortSound());
  if (!media) {
    state.SkipWithError("no media project");
    return;
  }
  InstallNoisePrintCompanion();
  CFFTMBFX engine(kEngineCompound, 2, 1, 2048);
  engine.m_pFrameSetup->frameLength = 2048;
  // The cast gives null both for a missing object and for one of another type.
  auto* companion = dynamic_cast<CDSP1*>(engine.m_pNoiseDialog);
  if (!companion) {
    state.SkipWithError("no companion");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(companion->AnalyseNoisePrintSample(media));
  SetSpectralCompanionMaker(nullptr);
}
BENCHMARK(BM_NoisePrintAnalysis20s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SoxNoiseprof20s(benchmark::State& state) {
  const std::string file = SoundFile("jx_dsp_bench_noise20.wav", ShortSound());
  for (auto _ : state)
    if (RunBenchProgram({"sox", file, "-n", "noiseprof", "/dev/null"}, true) != 0) {
      state.SkipWithError("sox did not run");
      return;
    }
}
BENCHMARK(BM_SoxNoiseprof20s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
