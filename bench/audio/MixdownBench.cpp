// The mixdown of 8 stereo 16-bit 48 kHz tracks into one 16-bit wave file,
// beside sox mixing the same files (sox -m, every input at volume 1 so both
// add the same signals) into the same folder, in the same run; and the
// mixing kernels in samples a second beside a memcpy of the same bytes.
// The input files are made once in a temporary folder on disk; the page
// cache holds them for both sides. Each side writes its own output file in
// that folder and deletes it afterwards (JXSTUDIO_BENCH_KEEP keeps them, to
// compare the two mixes).
#include "../BenchProgram.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerProject.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/SampleFormats.h"
#include "audio/playback/MixPrimitives16.h"
#include "core/memory/DitherTable.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/gdi/GdiSurface.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kTracks = 8;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "jxstudio-audiobench";
    std::filesystem::create_directories(path / "home");
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    return path;
  }();
  return folder;
}

// Track t of a length: a tone per track at a level that keeps the sum of
// eight below full scale.
std::filesystem::path InputFile(int32_t track, int32_t minutes) {
  const auto path = Folder() / ("track" + std::to_string(track) + "-" + std::to_string(minutes) + "min.WAV");
  const uint32_t frames = static_cast<uint32_t>(kRate) * 60 * minutes;
  WriteBenchToneWave(path, kRate, frames, track);
  return path;
}

// A movie of eight tracks, each with one object playing its file from start
// to end at unity volume.
struct BenchMovie {
  ProjektInfo* movie = nullptr;
  std::vector<ProjektInfo*> media;
  int32_t frames = 0;

  explicit BenchMovie(int32_t minutes) {
    frames = kRate * 60 * minutes;
    InstallSampleEngineServices();
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = kTracks;
    params.npp_FileName = "bench.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = frames;
    movie = CreateProjekt(&params, 0);
    movie->pi_Periods = kRate;
    movie->pi_Size = frames;
    InitProjectMixer(movie);
    const std::string dir = Folder().string() + "/";
    MinNode* trackNode = movie->pi_SampleInfoList.mlh_Head;
    for (int32_t t = 0; t < kTracks; ++t, trackNode = trackNode->mln_Succ) {
      const std::string name = InputFile(t, minutes).filename().replace_extension(".HDP").string();
      NewProjektParams source;
      InitNewProjektParams(&source);
      source.npp_Type = PROJEKT_MEDIA;
      source.npp_DirName = dir.c_str();
      source.npp_FileName = name.c_str();
      source.npp_SampleRate = kRate;
      source.npp_Sample.sp_Length = frames;
      source.npp_Sample.sp_Bits = 16;
      source.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
      ProjektInfo* file = CreateProjekt(&source, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
      media.push_back(file);
      auto* sample = reinterpret_cast<SampleInfo*>(file->pi_SampleInfoList.mlh_Head);
      auto* track = reinterpret_cast<SampleInfo*>(trackNode);
      track->si_TrackFlags = TRACK_DEFAULT_FLAGS;
      PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
      object->ple_StartZeit = 0;
      object->ple_EndZeit = object->ple_TempEndZeit = frames;
      object->ple_EndSample = frames;
      object->ple_SourceSample = sample;
      object->ple_Volume = 65535;
      LockSample(sample);
      AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    }
  }
};

BenchMovie& Movie(int32_t minutes) {
  static std::map<int32_t, BenchMovie*> movies;
  auto& movie = movies[minutes];
  if (!movie) movie = new BenchMovie(minutes);
  return *movie;
}

// The movie mixed down to `out` every iteration with that dither.
void RunMixdowns(benchmark::State& state, BenchMovie& bench, int32_t dither, const std::filesystem::path& out) {
  DitherType = dither;
  BuildDitherTable();
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  for (auto _ : state) {
    if (!MixdownToFile(bench.movie, out.c_str(), MIXDOWN_RENDER_ONLY, 0, bench.frames, -1)) {
      state.SkipWithError("mixdown failed");
      break;
    }
  }
  DitherType = 3;
}

// sox run every iteration with these arguments; its CPU time as a counter.
void RunSox(benchmark::State& state, const std::vector<std::string>& args) {
  const double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    const int result = RunBenchProgram(args);
    if (result != 0) {
      state.SkipWithError(result < 0 ? "sox not found" : "sox failed");
      break;
    }
  }
  state.counters["sox_cpu_ms"] = 1000.0 * (BenchChildCpuSeconds() - cpuBefore) / std::max<int64_t>(1, state.iterations());
}

void BM_MixdownJx(benchmark::State& state) {
  const auto minutes = static_cast<int32_t>(state.range(0));
  BenchMovie& bench = Movie(minutes);
  // Dither 3 is the program's default (triangular); 1 is none, as sox mixes
  // these files (its effects chain adds no dither here).
  const auto out = Folder() / "mix-jx.wav";
  RunMixdowns(state, bench, static_cast<int32_t>(state.range(1)), out);
  if (!std::getenv("JXSTUDIO_BENCH_KEEP")) std::filesystem::remove(out);
  state.SetItemsProcessed(state.iterations() * int64_t{bench.frames} * kTracks);
  state.counters["x_realtime"] = benchmark::Counter(double(bench.frames) / kRate * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}

void BM_MixdownSox(benchmark::State& state) {
  const auto minutes = static_cast<int32_t>(state.range(0));
  std::vector<std::string> args = {"sox", "-m"};
  for (int32_t t = 0; t < kTracks; ++t) {
    args.push_back("-v");
    args.push_back("1");
    args.push_back(InputFile(t, minutes).string());
  }
  const auto out = Folder() / "mix-sox.wav";
  args.push_back(out.string());
  RunSox(state, args);
  if (!std::getenv("JXSTUDIO_BENCH_KEEP")) std::filesystem::remove(out);
  const int64_t frames = int64_t{kRate} * 60 * minutes;
  state.SetItemsProcessed(state.iterations() * frames * kTracks);
  state.counters["x_realtime"] =
      benchmark::Counter(double(frames) / kRate * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MixdownJx)->Args({1, 1})->Args({1, 3})->Args({10, 1})->Args({10, 3})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MixdownSox)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same mix with track t's fader set through the mixer's channel control
// to -t dB, beside sox mixing the files with the gains those faders give
// (-D: no dither, as the mixdown here); after the runs the two outputs are
// compared sample by sample (max_diff, the largest difference in steps).
std::vector<double>& MixerGains() {
  static std::vector<double> gains;
  return gains;
}

void SetFadersThroughTheMixer(BenchMovie& bench) {
  if (!MixerGains().empty()) return;
  GdiEnsureGuiApplication();
  MixerCreatePanel(bench.movie, 1);
  int32_t t = 0;
  for (SampleInfo* track : TracksOf(bench.movie)) {
    SetSCtrlValue(FindStripSCtrl(bench.movie, track, 200, 0), DbToFader(-t), SCV_NOTIFY);
    MixerGains().push_back((track->si_Volume + 32768.0) * 0.0000152590219);
    ++t;
  }
  GetMixMaster(bench.movie)->mm_VolumeLeft = GetMixMaster(bench.movie)->mm_VolumeRight = 1.0f;
}

std::vector<int16_t> WaveSamples(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  std::vector<int16_t> samples;
  if (!f) return samples;
  uint8_t head[44];
  if (std::fread(head, 1, 44, f) == 44) {
    const uint32_t size = head[40] | (head[41] << 8) | (head[42] << 16) | (uint32_t(head[43]) << 24);
    samples.resize(size / 2);
    samples.resize(std::fread(samples.data(), 2, samples.size(), f));
  }
  std::fclose(f);
  return samples;
}

void BM_MixerFadersMixdownJx(benchmark::State& state) {
  const auto minutes = static_cast<int32_t>(state.range(0));
  BenchMovie& bench = Movie(minutes);
  SetFadersThroughTheMixer(bench);
  RunMixdowns(state, bench, 1, Folder() / "mixer-jx.wav");
  state.SetItemsProcessed(state.iterations() * int64_t{bench.frames} * kTracks);
}

void BM_MixerFadersMixdownSox(benchmark::State& state) {
  const auto minutes = static_cast<int32_t>(state.range(0));
  SetFadersThroughTheMixer(Movie(minutes));
  std::vector<std::string> args = {"sox", "-D", "-m"};
  for (int32_t t = 0; t < kTracks; ++t) {
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.9f", MixerGains()[static_cast<size_t>(t)]);
    args.push_back("-v");
    args.push_back(gain);
    args.push_back(InputFile(t, minutes).string());
  }
  const auto out = Folder() / "mixer-sox.wav";
  args.push_back(out.string());
  RunSox(state, args);
  // The mixer's output beside sox's.
  const std::vector<int16_t> ours = WaveSamples(Folder() / "mixer-jx.wav");
  const std::vector<int16_t> theirs = WaveSamples(out);
  int32_t maxDiff = ours.size() == theirs.size() && !ours.empty() ? 0 : -1;
  int64_t different = 0;
  for (size_t i = 0; maxDiff >= 0 && i < ours.size(); ++i) {
    const int32_t d = std::abs(ours[i] - theirs[i]);
    maxDiff = std::max(maxDiff, d);
    different += d != 0;
  }
  state.counters["max_diff"] = maxDiff;
  state.counters["samples_off"] = static_cast<double>(different);
  if (!std::getenv("JXSTUDIO_BENCH_KEEP")) {
    std::filesystem::remove(out);
    std::filesystem::remove(Folder() / "mixer-jx.wav");
  }
  const int64_t frames = int64_t{kRate} * 60 * minutes;
  state.SetItemsProcessed(state.iterations() * frames * kTracks);
}

BENCHMARK(BM_MixerFadersMixdownJx)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_MixerFadersMixdownSox)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Kernels over one block of 1 Mi stereo frames, items = samples.
constexpr int32_t kKernelFrames = 1 << 20;

void BM_MemcpyStereo16(benchmark::State& state) {
  std::vector<int16_t> src(2 * kKernelFrames, 1000), dst(2 * kKernelFrames);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 2);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kKernelFrames});
  state.SetBytesProcessed(state.iterations() * 4 * int64_t{kKernelFrames});
}

// Arguments: pan, set (1) or add (0), the SSE2 path (1) or the plain loops
// (0); both paths give the same samples. Adds take a block and its negative
// in turn, so the destination swings instead of running into the limits.
void BM_MixStereo16(benchmark::State& state) {
  const auto pan = static_cast<int32_t>(state.range(0));
  const bool set = state.range(1) != 0;
  const MixKernels saved = ActiveMixKernels();
  UseMixKernels(state.range(2) ? MixKernels::kSse2 : MixKernels::kPlain);
  std::vector<int16_t> up(2 * kKernelFrames, 1000), down(2 * kKernelFrames, -1000), dst(2 * kKernelFrames, 7);
  bool odd = false;
  for (auto _ : state) {
    MixStereo16((odd ? down : up).data(), dst.data(), 2 * kKernelFrames, pan, 0, set);
    odd = !odd;
    benchmark::DoNotOptimize(dst.data());
  }
  UseMixKernels(saved);
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kKernelFrames});
  state.SetBytesProcessed(state.iterations() * 4 * int64_t{kKernelFrames});
}

// A mono source into the stereo destination (the bytes are those written).
void BM_MixMonoToStereo16(benchmark::State& state) {
  const auto pan = static_cast<int32_t>(state.range(0));
  const MixKernels saved = ActiveMixKernels();
  UseMixKernels(state.range(1) ? MixKernels::kSse2 : MixKernels::kPlain);
  std::vector<int16_t> up(kKernelFrames, 1000), down(kKernelFrames, -1000), dst(2 * kKernelFrames, 7);
  bool odd = false;
  for (auto _ : state) {
    MixMonoToStereo16((odd ? down : up).data(), dst.data(), 2 * kKernelFrames, pan, 0, false);
    odd = !odd;
    benchmark::DoNotOptimize(dst.data());
  }
  UseMixKernels(saved);
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kKernelFrames});
  state.SetBytesProcessed(state.iterations() * 4 * int64_t{kKernelFrames});
}

void BM_MemcpyStereoFloat(benchmark::State& state) {
  std::vector<float> src(2 * kKernelFrames, 0.25f), dst(2 * kKernelFrames);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kKernelFrames});
  state.SetBytesProcessed(state.iterations() * 8 * int64_t{kKernelFrames});
}

void BM_MixStereoFloat(benchmark::State& state) {
  const auto pan = static_cast<int32_t>(state.range(0));
  std::vector<float> src(2 * kKernelFrames, 0.25f), dst(2 * kKernelFrames, 0.0f);
  for (auto _ : state) {
    MixStereoFloat(src.data(), dst.data(), 2 * kKernelFrames, pan, 0, false);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kKernelFrames});
  state.SetBytesProcessed(state.iterations() * 8 * int64_t{kKernelFrames});
}

void BM_FloatToInt16Dithered(benchmark::State& state) {
  DitherType = static_cast<int32_t>(state.range(0));
  BuildDitherTable();
  std::vector<float> src(2 * kKernelFrames, 0.25f);
  std::vector<int16_t> dst(2 * kKernelFrames);
  for (auto _ : state) {
    FloatToInt16Dithered(dst.data(), src.data(), 2 * kKernelFrames);
    benchmark::DoNotOptimize(dst.data());
  }
  DitherType = 3;
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kKernelFrames});
}

void BM_AddStereoBufferFloat(benchmark::State& state) {
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  std::vector<float> src(2 * kKernelFrames, 0.25f), dst(2 * kKernelFrames, 0.0f);
  for (auto _ : state) {
    AddStereoBuffer(dst.data(), src.data(), 0, kKernelFrames, 0);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t{kKernelFrames});
}

BENCHMARK(BM_MemcpyStereo16);
BENCHMARK(BM_MixStereo16)
    ->ArgNames({"pan", "set", "sse2"})
    ->ArgsProduct({{0, -16384, 16384}, {0, 1}, {0, 1}});
BENCHMARK(BM_MixMonoToStereo16)->ArgNames({"pan", "sse2"})->ArgsProduct({{0, 16384}, {0, 1}});
BENCHMARK(BM_MemcpyStereoFloat);
BENCHMARK(BM_MixStereoFloat)->Arg(0)->Arg(-16384);
BENCHMARK(BM_AddStereoBufferFloat);
BENCHMARK(BM_FloatToInt16Dithered)->Arg(1)->Arg(3);

}  // namespace
