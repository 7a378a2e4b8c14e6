// Reading a 10-minute stereo 48 kHz 16-bit wave file through VPointer,
// sequentially and at random positions, computing its waveform overview, and
// converting the rate of a RAM track; each beside its anchor in the same run
// (pread of the same bytes, plain loops over arrays doing the same
// arithmetic). The file is generated once in a temporary folder; the page
// cache holds it for both sides. docs/performance.md gives the ratios.
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
#include "model/edit/RateConversion.h"
#include "model/media/SampleEngineServices.h"
#include "model/media/WaveformOverview.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"

namespace {

constexpr int32_t kBenchRate = 48000;
constexpr int32_t kBenchFrames = kBenchRate * 600;

// The bench file and the media project that reads it (a disk sample).
struct BenchTrack {
  std::filesystem::path folder;
  ProjektInfo* projekt = nullptr;
  SampleInfo* track = nullptr;

  std::filesystem::path wave;
  int fd = -1;  // the anchors' own descriptor on the same file

  BenchTrack() {
    folder = std::filesystem::temp_directory_path() / "jxstudio-samplebench";
    std::filesystem::create_directories(folder);
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (folder / "home").c_str(), 1);
    std::filesystem::create_directories(folder / "home");
    wave = folder / "bench.WAV";
    const uint32_t dataBytes = uint32_t(kBenchFrames) * 4;
    if (!std::filesystem::exists(wave) || std::filesystem::file_size(wave) != dataBytes + 44) {
      std::FILE* file = std::fopen(wave.c_str(), "wb");
      WriteBenchWaveHeader(file, kBenchRate, dataBytes);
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
    fd = open(wave.c_str(), O_RDONLY);
  }
};

constexpr int64_t kWaveDataOffset = 44;
constexpr int32_t kRandomReads = 100000;
constexpr int32_t kRandomElements = 64;

// Reads the bench file's data by pread in 32 KiB reads, as a plain program
// would, handing each read's values to the body.
template <typename Body>
void PreadBlocks(const BenchTrack& bench, std::vector<int16_t>& buffer, Body body) {
  const int64_t bytes = bench.track->si_Length * 2;
  buffer.resize(16384);
  for (int64_t at = 0; at < bytes; at += 32768) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(32768, bytes - at));
    const ssize_t got = pread(bench.fd, buffer.data(), want, kWaveDataOffset + at);
    if (got <= 0) return;
    body(buffer.data(), static_cast<int32_t>(got / 2));
  }
}

std::vector<int32_t> RandomPositions(int64_t length) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> position(0, static_cast<int32_t>(length - kRandomElements - 1));
  std::vector<int32_t> positions(kRandomReads);
  for (int32_t& p : positions) p = position(random);
  return positions;
}

BenchTrack& Bench() {
  static BenchTrack bench;
  return bench;
}

// Sums every element of the bench track read through one pointer; the body
// reads them and returns their sum.
template <typename Body>
void RunSequential(benchmark::State& state, Body body) {
  SampleInfo* track = Bench().track;
  if (!track) {
    state.SkipWithError("no bench track");
    return;
  }
  for (auto _ : state) {
    VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
    int64_t sum = body(pointer, track->si_Length);
    FreeVPointer(pointer, __FILE__, __LINE__);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * track->si_Length);
  state.SetBytesProcessed(state.iterations() * track->si_Length * 2);
}

// The element loop: one call per element.
void BM_VPointerSequential(benchmark::State& state) {
  RunSequential(state, [](VPointer* pointer, int64_t length) {
    int64_t sum = 0;
    for (int64_t i = 0; i < length; ++i) sum += ReadVPointerSampleAsShort(pointer);
    return sum;
  });
}
BENCHMARK(BM_VPointerSequential)->Unit(benchmark::kMillisecond);

// The run loop: the elements of each page's run summed in place.
void BM_VPointerSequentialRuns(benchmark::State& state) {
  RunSequential(state, [](VPointer* pointer, int64_t length) {
    int64_t sum = 0;
    for (int64_t left = length; left > 0;) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, VPointerRun(pointer)));
      const int16_t* data = VPointerData<int16_t>(pointer);
      for (int32_t i = 0; i < n; ++i) sum += data[i];
      left -= n;
      if (left > 0) VPointerSkip(pointer, n);
    }
    return sum;
  });
}
BENCHMARK(BM_VPointerSequentialRuns)->Unit(benchmark::kMillisecond);

// Anchor: the same bytes by pread in 32 KiB reads, summed by a plain loop.
void BM_PreadSequentialSum(benchmark::State& state) {
  BenchTrack& bench = Bench();
  if (!bench.track || bench.fd < 0) {
    state.SkipWithError("no bench track");
    return;
  }
  std::vector<int16_t> buffer;
  for (auto _ : state) {
    int64_t sum = 0;
    PreadBlocks(bench, buffer, [&](const int16_t* values, int32_t count) {
      for (int32_t i = 0; i < count; ++i) sum += values[i];
    });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * bench.track->si_Length);
  state.SetBytesProcessed(state.iterations() * bench.track->si_Length * 2);
}
BENCHMARK(BM_PreadSequentialSum)->Unit(benchmark::kMillisecond);

void BM_VPointerRandom(benchmark::State& state) {
  SampleInfo* track = Bench().track;
  if (!track) {
    state.SkipWithError("no bench track");
    return;
  }
  const std::vector<int32_t> positions = RandomPositions(track->si_Length);
  for (auto _ : state) {
    VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
    int64_t sum = 0;
    // 64 elements at each random position.
    for (int32_t p : positions) {
      MovePointer(pointer, p);
      for (int i = 0; i < kRandomElements; ++i) sum += ReadVPointerSampleAsShort(pointer);
    }
    FreeVPointer(pointer, __FILE__, __LINE__);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_VPointerRandom)->Unit(benchmark::kMillisecond);

// The same 64 elements at each position through the block access, summed
// in place (the elements past a block end from the next block).
void BM_VPointerRandomBlocks(benchmark::State& state) {
  SampleInfo* track = Bench().track;
  if (!track) {
    state.SkipWithError("no bench track");
    return;
  }
  const std::vector<int32_t> positions = RandomPositions(track->si_Length);
  for (auto _ : state) {
    VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
    int64_t sum = 0;
    for (int32_t p : positions) {
      for (int32_t done = 0; done < kRandomElements;) {
        const int32_t n = VPointerBlockAt(pointer, p + done, kRandomElements - done);
        if (n <= 0) break;
        const int16_t* data = VPointerData<int16_t>(pointer);
        for (int32_t i = 0; i < n; ++i) sum += data[i];
        done += n;
      }
    }
    FreeVPointer(pointer, __FILE__, __LINE__);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_VPointerRandomBlocks)->Unit(benchmark::kMillisecond);

// Anchor: the same 64 elements at the same positions by one pread each.
void BM_PreadRandom(benchmark::State& state) {
  BenchTrack& bench = Bench();
  if (!bench.track || bench.fd < 0) {
    state.SkipWithError("no bench track");
    return;
  }
  const std::vector<int32_t> positions = RandomPositions(bench.track->si_Length);
  int16_t buffer[kRandomElements];
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t p : positions) {
      if (pread(bench.fd, buffer, sizeof buffer, kWaveDataOffset + int64_t{p} * 2) != sizeof buffer) break;
      for (int i = 0; i < kRandomElements; ++i) sum += buffer[i];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(positions.size()));
}
BENCHMARK(BM_PreadRandom)->Unit(benchmark::kMillisecond);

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

// The overview's group value, as the overview computes it for stereo data.
inline int32_t BenchGroupPeak(const int16_t* values, int32_t frames, int32_t limit) {
  int32_t high = 0, low = 0;
  for (int32_t i = 0; i < frames; ++i) {
    int32_t value = values[2 * i];
    high = std::max(high, value);
    low = std::min(low, value);
  }
  return std::max(std::min(-low, limit), high);
}

// Anchor: the same file by pread in 32 KiB reads, the same group values
// into an array of the overview's length.
void BM_OverviewPlainLoop(benchmark::State& state) {
  BenchTrack& bench = Bench();
  if (!bench.track || bench.fd < 0) {
    state.SkipWithError("no bench track");
    return;
  }
  std::vector<int16_t> buffer, overview(static_cast<size_t>(bench.track->si_Length / kOverviewFactor) + 2);
  const int32_t limit = bench.track->si_MaxValue;
  for (auto _ : state) {
    size_t out = 0;
    PreadBlocks(bench, buffer, [&](const int16_t* values, int32_t count) {
      const int32_t frames = count / 2;
      for (int32_t f = 0; f < frames; f += kOverviewFactor) {
        const int32_t n = std::min(kOverviewFactor, frames - f);
        overview[out++] = static_cast<int16_t>(BenchGroupPeak(values + 2 * f, n, limit));
        overview[out++] = static_cast<int16_t>(BenchGroupPeak(values + 2 * f + 1, n, limit));
      }
    });
    benchmark::DoNotOptimize(overview.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bench.track->si_Length);
  state.SetBytesProcessed(state.iterations() * bench.track->si_Length * 2);
}
BENCHMARK(BM_OverviewPlainLoop)->Unit(benchmark::kMillisecond);

// Rate conversion of a one-minute stereo RAM track from 48 kHz to 44.1 kHz.
constexpr int32_t kRateFrames = 48000 * 60;
constexpr double kRateFactor = 44100.0 / 48000.0;

struct RateTracks {
  SampleInfo* source = nullptr;
  SampleInfo* destination = nullptr;
  std::vector<int16_t> plainSource, plainDestination;
  RateTracks() {
    BenchTrack& bench = Bench();
    if (!bench.projekt) return;
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Length = kRateFrames;
    params.sp_Bits = 16;
    params.sp_Flags = SF_MEMORY | SF_STEREO;
    source = CreateSample(bench.projekt, &params, "", false);
    params.sp_Length = static_cast<int32_t>(kRateFrames * kRateFactor);
    destination = CreateSample(bench.projekt, &params, "", false);
    plainSource.resize(size_t(kRateFrames) * 2);
    for (size_t i = 0; i < plainSource.size(); ++i)
      plainSource[i] = static_cast<int16_t>(12000 * std::sin(0.001 * double(i)));
    if (source) {
      VPointer* writer = CreateShortPointer(source, 0, VP_WRITE, __FILE__, __LINE__);
      for (int16_t v : plainSource) WriteVPointerSample(writer, v);
      FreeVPointer(writer, __FILE__, __LINE__);
    }
    if (destination) plainDestination.resize(static_cast<size_t>(destination->si_Length));
  }
};

RateTracks& Rates() {
  static RateTracks tracks;
  return tracks;
}

void BM_ConvertRate(benchmark::State& state) {
  RateTracks& tracks = Rates();
  if (!tracks.source || !tracks.destination) {
    state.SkipWithError("no rate tracks");
    return;
  }
  for (auto _ : state) ConvertRateShort(tracks.source, tracks.destination, 0, 1, kRateFactor);
  state.SetItemsProcessed(state.iterations() * tracks.destination->si_Length);
}
BENCHMARK(BM_ConvertRate)->Unit(benchmark::kMillisecond);

// Anchor: the same interpolation over plain arrays: the same fixed-point
// steps, the same reads past the end repeating the last frame.
void BM_ConvertRatePlainLoop(benchmark::State& state) {
  RateTracks& tracks = Rates();
  if (!tracks.source || !tracks.destination) {
    state.SkipWithError("no rate tracks");
    return;
  }
  const int16_t* in = tracks.plainSource.data();
  int16_t* out = tracks.plainDestination.data();
  const int64_t length = static_cast<int64_t>(tracks.plainSource.size());
  const int64_t frames = static_cast<int64_t>(tracks.plainDestination.size()) / 2;
  const int64_t one = int64_t{1} << kRateFractionBits;
  const int64_t step = static_cast<int64_t>(static_cast<double>(one) / kRateFactor);
  for (auto _ : state) {
    int64_t at = 0;
    auto read = [&] { return at < length ? in[at++] : in[length - 2 + (at++ & 1)]; };
    int32_t previous[2], next[2];
    for (int c = 0; c < 2; ++c) previous[c] = read();
    for (int c = 0; c < 2; ++c) next[c] = read();
    int64_t fraction = 0;
    for (int64_t k = 0; k < frames; ++k) {
      const int64_t weight = fraction >> 5;
      for (int c = 0; c < 2; ++c)
        out[2 * k + c] = static_cast<int16_t>(previous[c] + ((int64_t{next[c] - previous[c]} * weight) >> 15));
      fraction += step;
      while (fraction >= one) {
        for (int c = 0; c < 2; ++c) {
          previous[c] = next[c];
          next[c] = read();
        }
        fraction -= one;
      }
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tracks.plainDestination.size()));
}
BENCHMARK(BM_ConvertRatePlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
