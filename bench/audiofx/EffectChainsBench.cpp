// The effect chains of movies and objects in the mixdown, and the offline
// normalising of a media file:
// - a mixdown of 8 stereo 16-bit 48 kHz tracks of 10 minutes with a volume
//   effect in the first chain of every object and of the master, beside the
//   same mixdown without chains, in the same run;
// - normalising a 10-minute stereo wave beside sox --norm on the same file.
// The input files are made once in a temporary folder; the page cache holds
// them for both sides.
#include "../BenchProgram.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/output/AudioEngine.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/proc/OfflineAudio.h"
#include "core/memory/DitherTable.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kTracks = 8;
constexpr int32_t kMinutes = 10;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "jxstudio-afxbench";
    std::filesystem::create_directories(path / "home");
    // Set only when the environment has no value, so a folder chosen outside wins. The static
    // initialiser does this once, on the first call of Folder.
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    return path;
  }();
  return folder;
}

std::filesystem::path InputFile(int32_t track) {
  const auto path = Folder() / ("track" + std::to_string(track) + ".WAV");
  // 48000 * 60 * 10 = 28,800,000 frames, the same length that BenchMovie and BM_NormalizeJx give
  // to OpenMedia.
  const uint32_t frames = static_cast<uint32_t>(kRate) * 60 * kMinutes;
  WriteBenchToneWave(path, kRate, frames, track);
  return path;
}

// Opens an existing 16-bit stereo wave as a media project. The project takes the wave's name with
// another extension (track0.WAV gives track0.HDP), and the frame count must be passed in by the
// caller.
ProjektInfo* OpenMedia(const std::filesystem::path& wave, int32_t frames) {
  const std::string dir = Folder().string() + "/";
  const std::string name = wave.filename().replace_extension(".HDP").string();
  NewProjektParams source;
  InitNewProjektParams(&source);
  source.npp_Type = PROJEKT_MEDIA;
  // The parameters hold bare pointers into dir and name, so both strings must live until
  // CreateProjekt has returned.
  source.npp_DirName = dir.c_str();
  source.npp_FileName = name.c_str();
  source.npp_SampleRate = kRate;
  source.npp_Sample.sp_Length = frames;
  source.npp_Sample.sp_Bits = 16;
  source.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
  return CreateProjekt(&source, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
}

// A movie of eight tracks, each with one object that plays its own wave from start to end. The
// object pointers are kept beside the track lists so that SetChains can reach them directly.
struct BenchMovie {
  ProjektInfo* movie = nullptr;
  std::vector<PlayListEntry*> objects;
  int32_t frames = kRate * 60 * kMinutes;

  BenchMovie() {
    // Services and effect types are installed before the first project is created and before
    // SetChains asks for an effect.
    InstallSampleEngineServices();
    InitProgramBase();
    InstallAudioEffectTypes();
    InstallAudioEffectChainServices();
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
    // Walks the movie's track list in step with t, which relies on CreateProjekt having made the
    // kTracks entries asked for above.
    MinNode* trackNode = movie->pi_SampleInfoList.mlh_Head;
    for (int32_t t = 0; t < kTracks; ++t, trackNode = trackNode->mln_Succ) {
      ProjektInfo* file = OpenMedia(InputFile(t), frames);
      // The list hands out node pointers; the cast is valid only while the node is the first
      // member of SampleInfo.
      auto* sample = reinterpret_cast<SampleInfo*>(file->pi_SampleInfoList.mlh_Head);
      auto* track = reinterpret_cast<SampleInfo*>(trackNode);
      track->si_TrackFlags = TRACK_DEFAULT_FLAGS;
      PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
      object->ple_StartZeit = 0;
      // Object time and source range both cover 0 to 28,800,000, so every track sounds for the
      // whole mixdown.
      object->ple_EndZeit = object->ple_TempEndZeit = frames;
      object->ple_EndSample = object->ple_OrigEndSample = frames;
      object->ple_SourceSample = sample;
      object->ple_Volume = 65535;
      LockSample(sample);
      // Links the object through its embedded node and passes the track's entry counter along with
      // it.
      AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
      objects.push_back(object);
    }
  }

  // A volume effect in the first chain of every object and of the master,
  // or no chains at all.
  void SetChains(bool on) {
    for (PlayListEntry* object : objects) {
      // Old chains go first, so repeated calls do not pile up effects. This matters because the
      // benchmark library may call the benchmark function several times while it looks for an
      // iteration count.
      FreeObjectAudioFX(object);
      if (!on) continue;
      InitObjectAudioFX(object, nullptr, 0);
      // The chain must exist before it can be fetched, hence the Init call just above. The new
      // effect is handed to the chain and not kept here.
      static_cast<CAudioEffChain*>(GetObjectChain(object, 0))->AddEffect(CreateAudioEffect(192, nullptr, 0));
    }
    FreeMasterAudioFX(movie);
    if (on) {
      InitMasterAudioFX(movie);
      // With the master, nine volume effects are in place: one for each of the eight objects and
      // this one.
      static_cast<CAudioEffChain*>(GetMasterChain(movie, 0))->AddEffect(CreateAudioEffect(192, nullptr, 0));
    }
  }
};

// Built on first use and never destroyed, so the benchmarks share one movie and no project is torn
// down at exit.
BenchMovie& Movie() {
  static BenchMovie* movie = new BenchMovie;
  return *movie;
}

void BM_MixdownEightTracks(benchmark::State& state) {
  BenchMovie& bench = Movie();
  const bool chains = state.range(0) != 0;
  bench.SetChains(chains);
  // These settings are globals, so they are set on every run to make both variants mix in the same
  // way.
  DitherType = 1;
  BuildDitherTable();
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  const auto out = Folder() / "mix.wav";
  for (auto _ : state) {
    if (!MixdownToFile(bench.movie, out.c_str(), MIXDOWN_RENDER_ONLY, 0, bench.frames, -1)) {
      // SkipWithError does not leave the loop by itself, so the break is needed.
      state.SkipWithError("mixdown failed");
      break;
    }
  }
  std::filesystem::remove(out);
  state.SetLabel(chains ? "a volume effect on every object and the master" : "no chains");
}

// A fresh copy of one input for each normalisation.
std::filesystem::path NormalizeInput() {
  const auto path = Folder() / "normalize.WAV";
  // The copy of the previous iteration is still there; without the overwrite option copy_file
  // would fail on it.
  std::filesystem::copy_file(InputFile(0), path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

void BM_NormalizeJx(benchmark::State& state) {
  // Called for its side effect: the constructor installs the services that OpenMedia needs. The
  // movie itself is not used.
  Movie();
  const int32_t frames = kRate * 60 * kMinutes;
  for (auto _ : state) {
    // Copying and opening are left out of the time, so that only the normalising and the writing
    // of its result count.
    state.PauseTiming();
    const auto input = NormalizeInput();
    ProjektInfo* media = OpenMedia(input, frames);
    state.ResumeTiming();
    // The null test comes first, so a file that did not open is never passed on.
    if (!media || !FindMaxLevelOfAllTracks(media)) {
      state.SkipWithError("normalising failed");
      break;
    }
    // Stays inside the timed part, because sox also has to write its result.
    WriteAllPagesOfProject(media);
    state.PauseTiming();
    // The media project must be closed before the next iteration copies a new file over the same
    // path.
    DeleteProjekt(media);
    state.ResumeTiming();
  }
}

void BM_NormalizeSox(benchmark::State& state) {
  const auto out = Folder() / "normalize-sox.wav";
  const double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    state.PauseTiming();
    const auto input = NormalizeInput();
    state.ResumeTiming();
    // -0.05 dB is a peak of about 0.994 of full scale. Sox writes to a second file and leaves the
    // copied input alone.
    const int result = RunBenchProgram({"sox", "--norm=-0.05", input.string(), out.string()});
    if (result != 0) {
      state.SkipWithError(result < 0 ? "sox not found" : "sox failed");
      break;
    }
  }
  // Only child processes are counted, so the file copy made by this process does not enter the
  // figure.
  state.counters["sox_cpu_ms"] = 1000.0 * (BenchChildCpuSeconds() - cpuBefore) / std::max<int64_t>(1, state.iterations());
  std::filesystem::remove(out);
}

}  // namespace

// Argument 0 runs without chains and 1 with them; the difference between the two times is the cost
// of the chains.
BENCHMARK(BM_MixdownEightTracks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_NormalizeJx)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_NormalizeSox)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
