// Reading a 10-minute stereo 48 kHz 16-bit wave file through VPointer,
// sequentially and at random positions, and computing its waveform overview.
// The file is generated once in a temporary folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "model/media/SampleEngineServices.h"
#include "model/media/WaveformOverview.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"

namespace {

constexpr int32_t kBenchRate = 48000;
constexpr int32_t kBenchFrames = kBenchRate * 600;

void PutBenchLe(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

// The bench file and the media project that reads it (a disk sample).
struct BenchTrack {
  std::filesystem::path folder;
  ProjektInfo* projekt = nullptr;
  SampleInfo* track = nullptr;

  BenchTrack() {
    folder = std::filesystem::temp_directory_path() / "jxstudio-samplebench";
    std::filesystem::create_directories(folder);
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (folder / "home").c_str(), 1);
    std::filesystem::create_directories(folder / "home");
    const std::filesystem::path wave = folder / "bench.WAV";
    const uint32_t dataBytes = uint32_t(kBenchFrames) * 4;
    if (!std::filesystem::exists(wave) || std::filesystem::file_size(wave) != dataBytes + 44) {
      std::FILE* file = std::fopen(wave.c_str(), "wb");
      std::fwrite("RIFF", 1, 4, file);
      PutBenchLe(file, dataBytes + 36, 4);
      std::fwrite("WAVEfmt ", 1, 8, file);
      PutBenchLe(file, 16, 4);
      PutBenchLe(file, 1, 2);
      PutBenchLe(file, 2, 2);
      PutBenchLe(file, kBenchRate, 4);
      PutBenchLe(file, kBenchRate * 4, 4);
      PutBenchLe(file, 4, 2);
      PutBenchLe(file, 16, 2);
      std::fwrite("data", 1, 4, file);
      PutBenchLe(file, dataBytes, 4);
      std::vector<int16_t> frames(2 * 48000);
      for (int32_t second = 0; second < 600; ++second) {
        for (int32_t i = 0; i < 48000; ++i) {
          double t = (second * 48000.0 + i) / kBenchRate;
          frames[2 * i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * t));
          frames[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 660 * t));
        }
        std::fwrite(frames.data(), sizeof(int16_t), frames.size(), file);
      }
      std::fclose(file);
    }
    InstallSampleEngineServices();
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    const std::string dir = folder.string() + "/";
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_DirName = dir.c_str();
    params.npp_FileName = "bench.HDP";
    params.npp_SampleRate = kBenchRate;
    params.npp_Sample.sp_Length = kBenchFrames;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
    projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (projekt) track = reinterpret_cast<SampleInfo*>(projekt->pi_SampleInfoList.mlh_Head);
    // Every block of an opened wave file has its data in the file.
    if (track)
      for (MinNode* node = track->si_BlockEntryList.mlh_Head; node->mln_Succ; node = node->mln_Succ)
        reinterpret_cast<BlockEntry*>(node)->be_Flags &= ~BE_NOT_IN_FILE;
  }
};

BenchTrack& Bench() {
  static BenchTrack bench;
  return bench;
}

void BM_VPointerSequential(benchmark::State& state) {
  SampleInfo* track = Bench().track;
  if (!track) {
    state.SkipWithError("no bench track");
    return;
  }
  for (auto _ : state) {
    VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
    int64_t sum = 0;
    for (int64_t i = 0; i < track->si_Length; ++i) sum += ReadVPointerSampleAsShort(pointer);
    FreeVPointer(pointer, __FILE__, __LINE__);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * track->si_Length);
  state.SetBytesProcessed(state.iterations() * track->si_Length * 2);
}
BENCHMARK(BM_VPointerSequential)->Unit(benchmark::kMillisecond);

void BM_VPointerRandom(benchmark::State& state) {
  SampleInfo* track = Bench().track;
  if (!track) {
    state.SkipWithError("no bench track");
    return;
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> position(0, static_cast<int32_t>(track->si_Length - 65));
  std::vector<int32_t> positions(100000);
  for (int32_t& p : positions) p = position(random);
  for (auto _ : state) {
    VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
    int64_t sum = 0;
    // 64 elements at each random position.
    for (int32_t p : positions) {
      MovePointer(pointer, p);
      for (int i = 0; i < 64; ++i) sum += ReadVPointerSampleAsShort(pointer);
    }
    FreeVPointer(pointer, __FILE__, __LINE__);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_VPointerRandom)->Unit(benchmark::kMillisecond);

void BM_WaveformOverview(benchmark::State& state) {
  BenchTrack& bench = Bench();
  if (!bench.track) {
    state.SkipWithError("no bench track");
    return;
  }
  // A RAM overview sample of length / 128 beside the disk track.
  static SampleInfo* overview = [&] {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Length = kBenchFrames / 128;
    params.sp_Bits = 16;
    params.sp_Flags = SF_MEMORY | SF_STEREO;
    SampleInfo* made = CreateSample(bench.projekt, &params, "", false);
    bench.track->si_Overview = made;
    return made;
  }();
  for (auto _ : state) UpdateSampleOverview(bench.track, 0, bench.track->si_Length, 0);
  benchmark::DoNotOptimize(overview);
  state.SetItemsProcessed(state.iterations() * bench.track->si_Length);
  state.SetBytesProcessed(state.iterations() * bench.track->si_Length * 2);
}
BENCHMARK(BM_WaveformOverview)->Unit(benchmark::kMillisecond);

}  // namespace
