// Playback of an eight-track movie (48 kHz stereo, one object a track)
// through SDL's dummy driver, which consumes samples at the real rate
// without a card:
//   BM_PlayCommandLatency: from the play command until the device runs with
//   its first buffer, for wave-out (6 buffers of 32768 frames) and the
//   looping output (one buffer of 8192 frames); beside it SDL alone opening
//   the same device and handing it one buffer of 8192 frames (the floor any
//   player on SDL pays).
//   BM_PlayCpuShare: two seconds of playback through the looping output with
//   its 2 ms timer; the counter cpu_share is this process's processor time
//   (all threads) over the wall time. BM_SoxMixCpuShare mixes the same eight
//   files for the same two seconds with sox (-m, to a null output) and
//   reports sox's processor time over those two seconds: the same mixing
//   work, without pacing.
#include "../BenchProgram.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/output/AudioEngine.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/media/AudioDevice.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kTracks = 8;
// 960000 frames at 48 kHz, ten times what BM_PlayCpuShare plays in one iteration, so its two
// seconds end long before the movie does.
constexpr int32_t kSeconds = 20;

// The environment is set up once, on the first call, and has to be in place before SDL audio is
// first used. A JXSTUDIO_HOME given by the caller is kept, while SDL_AUDIODRIVER is overwritten
// whatever it was.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "jxstudio-playbench";
    std::filesystem::create_directories(path / "home");
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return path;
  }();
  return folder;
}

// One tone file that every track plays.
std::filesystem::path ToneFile() {
  const auto path = Folder() / "tone.WAV";
  const uint32_t frames = kRate * kSeconds;
  // A file of the full length, 960000 * 4 + 44 = 3840044 bytes, is taken from an earlier run; one
  // cut short is written again. Length is the sole test, so delete the file after changing the
  // tone.
  if (std::filesystem::exists(path) && std::filesystem::file_size(path) == frames * 4 + 44) return path;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  WriteBenchWaveHeader(file, kRate, frames * 4);
  for (uint32_t f = 0; f < frames; ++f) {
    // Eight tracks play this same file in phase, so their peaks add up to 8 * 3000 = 24000, still
    // under the 16-bit limit of 32767.
    const auto v = static_cast<int16_t>(3000 * std::sin(2 * M_PI * 220 * f / kRate));
    const int16_t frame[2] = {v, static_cast<int16_t>(-v)};
    std::fwrite(frame, 2, 2, file);
  }
  std::fclose(file);
  return path;
}

// Built on the first call and shared by the playback benchmarks for the rest of the process; it is
// not freed.
ProjektInfo* Movie() {
  static ProjektInfo* movie = [] {
    InstallSampleEngineServices();
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = kTracks;
    params.npp_FileName = "play.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = kRate * kSeconds;
    ProjektInfo* made = CreateProjekt(&params, 0);
    made->pi_Periods = kRate;
    made->pi_Size = kRate * kSeconds;
    made->pi_RangeInfo.ri_Left = 0;
    made->pi_RangeInfo.ri_Right = made->pi_Size;
    InitProjectMixer(made);
    const std::string dir = Folder().string() + "/";
    // ToneFile() writes the wave here, before the media project that refers to it is created. The
    // source parameters hold bare pointers into dir and name, so both strings must outlive the
    // CreateProjekt call.
    const std::string name = ToneFile().filename().replace_extension(".HDP").string();
    NewProjektParams source;
    InitNewProjektParams(&source);
    source.npp_Type = PROJEKT_MEDIA;
    source.npp_DirName = dir.c_str();
    source.npp_FileName = name.c_str();
    source.npp_SampleRate = kRate;
    source.npp_Sample.sp_Length = made->pi_Size;
    source.npp_Sample.sp_Bits = 16;
    source.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
    ProjektInfo* file = CreateProjekt(&source, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    auto* sample = reinterpret_cast<SampleInfo*>(file->pi_SampleInfoList.mlh_Head);
    MinNode* node = made->pi_SampleInfoList.mlh_Head;
    // The walk counts tracks and does not test for the list's end, so kTracks must stay equal to
    // npp_TrackCount above.
    for (int32_t t = 0; t < kTracks; ++t, node = node->mln_Succ) {
      auto* track = reinterpret_cast<SampleInfo*>(node);
      track->si_TrackFlags = TRACK_DEFAULT_FLAGS;
      PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
      object->ple_StartZeit = 0;
      object->ple_EndZeit = object->ple_TempEndZeit = made->pi_Size;
      object->ple_EndSample = made->pi_Size;
      object->ple_SourceSample = sample;
      object->ple_Volume = 65535;
      // One lock for each object: the eight objects share a single sample, which is locked eight
      // times.
      LockSample(sample);
      AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    }
    return made;
  }();
  return movie;
}

// The choice of output is global and outlasts the benchmark, which is why the callers go back to
// wave-out when they finish.
void UseOutput(bool looping) {
  if (looping) {
    EnableDirectSoundOutput();
  } else {
    EnableWaveOutOutput();
    ProgramSettings.PlayBufferNumber = 6;
  }
}

// User plus system time of all threads of this process. Child processes are not in RUSAGE_SELF, so
// sox is measured through BenchChildCpuSeconds instead.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void BM_PlayCommandLatency(benchmark::State& state) {
  ProjektInfo* movie = Movie();
  if (!JxAudioAvailable()) {
    state.SkipWithError("no SDL audio driver");
    return;
  }
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  UseOutput(state.range(0) != 0);
  for (auto _ : state) {
    if (!StartPlayback(movie, 0, 0)) {
      state.SkipWithError("playback did not start");
      break;
    }
    // Stopping and closing happen with the clock paused, which leaves StartPlayback as the only
    // timed work.
    state.PauseTiming();
    StopPlayback(3);
    CloseAllPlayUnits();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) ? "looping output, 1 x 8192 frames" : "wave-out, 6 x 32768 frames");
  EnableWaveOutOutput();
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// the untimed teardown could make the run very long.
BENCHMARK(BM_PlayCommandLatency)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

// Hands SDL one buffer of silence, then nothing.
class OneBuffer final : public JxAudioStream {
 public:
  // The whole request is cleared whatever left_ says, so pulls past the budget still deliver
  // silence. The minimum keeps left_ from wrapping below zero: eight pulls of 4096 bytes bring
  // 32768 to 0, and later ones take nothing off.
  void Pull(uint8_t* out, uint32_t bytes) override {
    const uint32_t n = std::min<uint32_t>(bytes, left_);
    std::memset(out, 0, bytes);
    left_ -= n;
  }

 private:
  // 8192 frames of 4 bytes, two 16-bit channels.
  uint32_t left_ = 8192 * 4;
};

void BM_SdlOpenAndFirstBuffer(benchmark::State& state) {
  // Called for its side effect: it selects the dummy driver before SDL is asked for one, even when
  // this benchmark runs alone.
  Folder();
  if (!JxAudioAvailable()) {
    state.SkipWithError("no SDL audio driver");
    return;
  }
  JxAudioFormat format;
  format.rate = kRate;
  for (auto _ : state) {
    // Declared before the device, which holds a pointer to it, so that the device is destroyed
    // first on every way out of the loop.
    OneBuffer stream;
    std::unique_ptr<JxAudioDevice> device = JxOpenAudioDevice(0, format, &stream, nullptr);
    if (!device) {
      state.SkipWithError("the device did not open");
      break;
    }
    device->Start();
    state.PauseTiming();
    device.reset();
    state.ResumeTiming();
  }
  state.SetLabel("SDL alone, 1 x 8192 frames");
}
BENCHMARK(BM_SdlOpenAndFirstBuffer)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_PlayCpuShare(benchmark::State& state) {
  ProjektInfo* movie = Movie();
  if (!JxAudioAvailable()) {
    state.SkipWithError("no SDL audio driver");
    return;
  }
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  UseOutput(true);
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    StartPlayback(movie, 0, 0);
    // Sleeping takes almost no processor time, so what is counted comes from playback itself,
    // including its start and stop.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    StopPlayback(3);
    CloseAllPlayUnits();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ProcessCpuSeconds() - cpuStart;
  }
  // Time summed over threads: 0.1 s of processor time in 2 s of wall time gives 0.05, and several
  // busy threads could push it above 1.
  state.counters["cpu_share"] = cpu / wall;
  EnableWaveOutOutput();
}
// Real time is reported because the main thread mostly sleeps and its own processor time would say
// little.
BENCHMARK(BM_PlayCpuShare)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxMixCpuShare(benchmark::State& state) {
  std::vector<std::string> args = {"sox", "-m"};
  for (int32_t t = 0; t < kTracks; ++t) {
    // Without an explicit volume sox scales each input down by the number of inputs when mixing.
    args.push_back("-v");
    args.push_back("1");
    args.push_back(ToneFile().string());
  }
  // The type is named because /dev/null has no extension to tell it from; trim ends the mix after
  // two seconds of audio.
  for (const char* arg : {"-t", "wav", "/dev/null", "trim", "0", "2"}) args.push_back(arg);
  const double before = BenchChildCpuSeconds();
  for (auto _ : state) {
    if (RunBenchProgram(args) != 0) {
      state.SkipWithError("sox failed or not found");
      break;
    }
  }
  // Processor time per run over the two seconds of audio: 0.3 s for three runs gives 0.3 / 2 / 3 =
  // 0.05. The lower bound of 1 avoids a division by zero when no run was completed.
  state.counters["cpu_share"] = (BenchChildCpuSeconds() - before) / 2.0 / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_SoxMixCpuShare)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
