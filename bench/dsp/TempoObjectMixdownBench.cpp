// An object at tempo 1.1 in a mixdown: ten minutes of the three-tone chord
// as a wave file, laid into a movie as one object whose tempo is set
// through its audio object's tempo slot (the tempo/pitch effect of its
// first chain, standard algorithm), mixed down to a wave file; beside
// soundstretch `-tempo=10` and rubberband `-T 1.1` on the same file, in the
// same run.
#include "StretchBenchSound.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioobject/AudioObject.h"
#include "audiofx/effects/Resample.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "dsp/effects/TempoPitch.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// The movie and both anchor programs use this one name, so they work on the same chord.
constexpr char kWave[] = "jx_dsp_bench_tempoobject.wav";

// The folder is made and JXSTUDIO_HOME is set on the first call only; later calls just return the
// path. A home that is already set is kept.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "jxstudio-tempobench";
    std::filesystem::create_directories(path / "home");
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    return path;
  }();
  return folder;
}

// The movie with its one object, made once.
struct TempoMovie {
  // The object stays null when either project can't be made, even if the movie itself exists, so
  // the object is the one to test.
  ProjektInfo* movie = nullptr;
  PlayListEntry* object = nullptr;
  int32_t frames = stretchbench::kFrames;

  // The effect types and chain services are installed first, because the tempo slot further down
  // needs them to build its effect. After that come the media project, the movie, the object on
  // its first track and the object's tempo.
  TempoMovie() {
    InstallSampleEngineServices();
    InitProgramBase();
    InstallAudioEffectTypes();
    InstallResampleTypes();
    InstallTempoPitchTypes();
    InstallChainRowPlaceholders();
    InstallAudioEffectChainServices();
    const std::filesystem::path wave = Folder() / "CHORD.WAV";
    std::error_code error;
    // Overwriting replaces a copy left by an earlier run, so the object plays the current chord.
    std::filesystem::copy_file(stretchbench::ChordWaveFile(kWave), wave,
                               std::filesystem::copy_options::overwrite_existing, error);
    const std::string dir = Folder().string() + "/";
    NewProjektParams source;
    InitNewProjektParams(&source);
    source.npp_Type = PROJEKT_MEDIA;
    // The params keep only a pointer to the text, so dir has to live until CreateProjekt has run.
    source.npp_DirName = dir.c_str();
    source.npp_FileName = "CHORD.HDP";
    source.npp_SampleRate = stretchbench::kRate;
    source.npp_Sample.sp_Length = frames;
    source.npp_Sample.sp_Bits = 16;
    source.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
    ProjektInfo* media = CreateProjekt(&source, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "tempo.vip";
    params.npp_DirName = "";
    params.npp_SampleRate = stretchbench::kRate;
    params.npp_Sample.sp_Length = frames;
    movie = CreateProjekt(&params, 0);
    // Leaving here keeps the object null, which the benchmark reads as no movie.
    if (!media || !movie) return;
    movie->pi_Periods = stretchbench::kRate;
    movie->pi_Size = frames;
    InitProjectMixer(movie);
    auto* track = reinterpret_cast<SampleInfo*>(movie->pi_SampleInfoList.mlh_Head);
    track->si_TrackFlags = TRACK_DEFAULT_FLAGS;
    auto* sample = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    // The object spans the whole movie, and its source range ends at the same frame count, so
    // before the tempo is set one movie frame stands for one source frame.
    object->ple_EndZeit = object->ple_TempEndZeit = frames;
    object->ple_EndSample = object->ple_OrigEndSample = frames;
    object->ple_SourceSample = sample;
    object->ple_SourceProjekt = media;
    object->ple_Volume = 65535;
    // The object now refers to the sample, which stays locked for the rest of the process since
    // the movie is never taken down.
    LockSample(sample);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    // The tempo through the object's tempo slot, as the editors set it.
    InitObjectAudioFX(object, nullptr, -1);
    std::unique_ptr<CAudioObject> audio(CAudioObject::Instantiate(kPlayListEntryAudioObjectKind, object));
    // The slot's effect is made first, then switched on, and only then given its values. Parameter
    // 0 takes the tempo, 1.1. The wrapper is gone when the constructor ends, so the settings have
    // to stay with the object for the mixdown to use them.
    audio->UpdateSlotEffects(kTempoSlot, false);
    audio->SetSlotOn(kTempoSlot, 1);
    audio->SetSlotParameterValue(kTempoSlot, 3, 1.0f, 1);
    audio->SetSlotParameterValue(kTempoSlot, 0, 1.1f, 1);
  }
};

// Never deleted, so no teardown of the movie runs while the process exits. The first call builds
// it before the timed loop starts.
TempoMovie& Movie() {
  static TempoMovie* movie = new TempoMovie;
  return *movie;
}

void BM_TempoObjectMixdown1_1_10Min(benchmark::State& state) {
  TempoMovie& bench = Movie();
  if (!bench.object) {
    state.SkipWithError("no movie");
    return;
  }
  const auto out = Folder() / "mix.wav";
  // Read after the tempo was set, so the mixdown covers the length the object has by then.
  const int32_t end = bench.object->ple_EndZeit;
  for (auto _ : state) {
    // Only a result of 1 counts as success; any other marks the run as failed and ends the loop.
    if (MixdownToFile(bench.movie, out.c_str(), MIXDOWN_RENDER_ONLY, 0, end, -1) != 1) {
      state.SkipWithError("mixdown failed");
      break;
    }
  }
  std::error_code error;
  // This is the end position asked of the mixdown, not a count read back from the file.
  state.counters["frames_out"] = static_cast<double>(end);
  // With an error code passed in, a missing file after a failed mixdown throws nothing.
  std::filesystem::remove(out, error);
}
BENCHMARK(BM_TempoObjectMixdown1_1_10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Ten percent faster is a speed of 1.1, so 600 seconds become about 545.
void BM_TempoObjectAnchorSoundstretchTempo10(benchmark::State& state) {
  stretchbench::RunStretchAnchor(state, kWave, {"soundstretch", "IN", "OUT", "-tempo=10"});
}
BENCHMARK(BM_TempoObjectAnchorSoundstretchTempo10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// The capital -T is a speed and shortens the sound; the small -t would be a ratio of lengths and
// make it longer.
void BM_TempoObjectAnchorRubberbandTempo1_1(benchmark::State& state) {
  stretchbench::RunStretchAnchor(state, kWave, {"rubberband", "-q", "-T", "1.1", "IN", "OUT"});
}
BENCHMARK(BM_TempoObjectAnchorRubberbandTempo1_1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
