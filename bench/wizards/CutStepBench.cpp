// What the video style's cut step costs when it recognises the scenes of a
// clip: a generated 5-minute clip with a hard cut every 20 seconds, cut by
// the step beside ffmpeg's scene selection (select='gt(scene,0.4)') over
// the same file. Both sides decode the same file; ffmpeg's time is its
// process's wall time. A whole run of a style over a 50-object movie of
// pictures is timed as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchClipMovie.h"
#include "../BenchProgram.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "formats/import/ImportController.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "model/records/VideoEngineServices.h"
#include "records/Ranges.h"
#include "video/media/MediaReaders.h"
#include "videofx/scenerecognition/SceneRecognition.h"
#include "wizards/stylerun/StyleRun.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = kBenchClipRate;
constexpr int kClipSeconds = 300;

const std::string& Clip() {
  static std::string path;
  if (path.empty()) path = MakeBenchSceneClip("jx-bench-styles", kClipSeconds, "320x240", "5");
  return path;
}

// A movie of five tracks showing the whole clip, in the style range.
struct ClipMovie : BenchClipMovie {
  ClipMovie() : BenchClipMovie(Clip(), kClipSeconds, 5) {
    if (object) object->ple_WizardFlags = WIZ_IN_RANGE;
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_StyleCutStepScenes(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  int32_t pieces = 0;
  for (auto _ : state) {
    ClipMovie clip;
    if (!clip.object) return state.SkipWithError("the clip did not open");
    VideoStyle style{};
    InitList(&style.vs_EntryList, &style.vs_EntryCount);
    CVideoStyleRun run(clip.movie);
    run.options.recognizeScenes = true;
    run.options.first = run.options.last = false;
    const auto start = std::chrono::steady_clock::now();
    run.ApplyCutEffects(&style, FirstTrack(clip.movie));
    state.SetIterationTime(Seconds(start));
    pieces = FirstTrack(clip.movie)->si_PlayListEntries;
  }
  state.counters["pieces"] = pieces;
}

void BM_FfmpegSceneSelect(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", Clip(), "-vf", "select='gt(scene,0.4)'",
                         "-f", "null", "-"},
                        true) != 0)
      return state.SkipWithError("ffmpeg failed");
    state.SetIterationTime(Seconds(start));
  }
}

// A whole run (cut to 2-second pieces, halve, shuffle, crossfades) of a
// style over a movie of 50 six-second pieces of the clip.
void BM_StyleRunFiftyObjects(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  const fs::path folder = fs::temp_directory_path() / "jx-bench-styles" / "Styles" / "party";
  fs::create_directories(folder);
  FILE* ini = std::fopen((folder / "style.ini").c_str(), "w");
  if (!ini) return state.SkipWithError("no style folder");
  std::fputs("[Style]\nname=Party\n[Transition]\nfile=crossfade\n[1]\nname=cut\ntype=9\nminlength=2\nmaxlength=2\n"
             "[2]\nname=half\ntype=10\nminlength=2\n[3]\nname=mix\ntype=11\n",
             ini);
  std::fclose(ini);
  int32_t objects = 0;
  for (auto _ : state) {
    ClipMovie clip;
    if (!clip.object) return state.SkipWithError("the clip did not open");
    std::snprintf(ProgramSettings.StyleDirectory, MAX_PATH, "%s/", folder.parent_path().c_str());
    SampleInfo* track = FirstTrack(clip.movie);
    clip.object->ple_EndZeit = clip.object->ple_TempEndZeit = 6 * kRate;
    clip.object->ple_EndSample = 6 * kRate;
    clip.object->ple_WizardFlags = 0;
    for (int i = 1; i < 50; ++i) {
      PlayListEntry* piece = CreatePlayListEntry(__FILE__, __LINE__, false);
      piece->ple_StartZeit = i * 6 * kRate;
      piece->ple_EndZeit = piece->ple_TempEndZeit = (i + 1) * 6 * kRate;
      piece->ple_StartSample = (i % 50) * 6 * kRate;
      piece->ple_EndSample = piece->ple_StartSample + 6 * kRate;
      piece->ple_SourceSample = clip.object->ple_SourceSample;
      piece->ple_SourceProjekt = clip.media;
      LockSample(piece->ple_SourceSample);
      AddTail(&track->si_PlayListEntryList, &piece->ple_MinNode, &track->si_PlayListEntries);
    }
    EnsureStyleLoaded(clip.movie, folder.c_str());
    SelectVideoStyleByName("Party");
    for (MinNode* node = GetHead(&GetSelectedVideoStyle()->vs_EntryList); node; node = GetSucc(node))
      reinterpret_cast<VideoStyleEntry*>(node)->vse_Flags |= VSE_ENABLED;
    CVideoStyleRun run(clip.movie);
    run.options.first = run.options.last = false;
    const auto start = std::chrono::steady_clock::now();
    run.ApplyStyle();
    state.SetIterationTime(Seconds(start));
    objects = track->si_PlayListEntries;
    FreeAllVideoStyles();
  }
  state.counters["objects after"] = objects;
}

}  // namespace

BENCHMARK(BM_StyleRunFiftyObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StyleCutStepScenes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FfmpegSceneSelect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
