// What the analyses of recordings cost: scene recognition over a generated
// 720 × 576 clip (10 minutes unless JX_BENCH_ANALYSIS_SECONDS says otherwise)
// beside ffmpeg's scene change filter over the same file, the search for
// black frames (every frame) beside ffmpeg's black and crop detection, and
// the image statistics of one frame beside a copy of its bytes. Both sides
// decode the same file; ffmpeg's time is its process's wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "core/memory/ProgramBase.h"
#include "formats/import/ImportController.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "model/records/VideoEngineServices.h"
#include "records/Ranges.h"
#include "video/media/MediaReaders.h"
#include "videofx/cutcommercial/CutCommercial.h"
#include "videofx/scenerecognition/ImageInfo.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 48000;

int ClipSeconds() {
  const char* text = std::getenv("JX_BENCH_ANALYSIS_SECONDS");
  const int seconds = text ? std::atoi(text) : 600;
  return seconds > 0 ? seconds : 600;
}

// Scenes of 20 seconds of four sources in turn, with two black frames
// between every second pair; made once and kept in the temporary folder.
const std::string& Clip() {
  static std::string path;
  if (!path.empty()) return path;
  const int seconds = ClipSeconds();
  const fs::path folder = fs::temp_directory_path() / "jx-bench-analysis";
  fs::create_directories(folder);
  const fs::path file = folder / ("clip-" + std::to_string(seconds) + ".avi");
  if (!fs::exists(file)) {
    const char* sources[] = {"testsrc2", "smptebars", "rgbtestsrc", "testsrc"};
    std::string graph, inputs;
    int n = 0;
    for (int at = 0; at < seconds; at += 20, ++n) {
      graph += std::string(sources[n % 4]) + "=size=720x576:rate=25:duration=" + std::to_string(std::min(20, seconds - at)) +
               ",format=yuv420p[s" + std::to_string(n) + "];";
      inputs += "[s" + std::to_string(n) + "]";
    }
    graph += inputs + "concat=n=" + std::to_string(n) + ":v=1:a=0[out]";
    const fs::path made = folder / "making.avi";
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-filter_complex", graph, "-map", "[out]",
                         "-c:v", "mpeg4", "-q:v", "5", "-g", "25", made.string()}) != 0)
      return path;
    fs::rename(made, file);
  }
  path = file.string();
  return path;
}

// A movie showing the clip through the program's own reader.
struct ClipMovie {
  ProjektInfo* movie = nullptr;
  ProjektInfo* media = nullptr;
  PlayListEntry* object = nullptr;
  SampleInfo* source = nullptr;

  ClipMovie() {
    InitProgramBase();
    CreateImportController();
    RegisterAttachmentKind(AttachmentKind<ProjektInfo>{kMediaReaderAttachment, nullptr, nullptr,
                                                       [](ProjektInfo* p) { ReleaseProjectReader(p); }});
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "analysis.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = kRate;
    movie = CreateProjekt(&params, 0);
    if (!movie) return;
    movie->pi_Periods = kRate;
    movie->pi_FrameRate = 25.0;
    media = OpenMediaFileProject(Clip().c_str(), movie, 0, 0, nullptr);
    if (!media) return;
    object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = ClipSeconds() * kRate;
    object->ple_StartSample = 0;
    object->ple_EndSample = ClipSeconds() * kRate;
    object->ple_SourceSample = FirstTrack(media);
    object->ple_SourceProjekt = media;
    LockSample(object->ple_SourceSample);
    SampleInfo* track = FirstTrack(movie);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
  ~ClipMovie() {
    if (movie) DeleteProjekt(movie);
    if (media) DeleteProjekt(media);
    DestroyImportController();
    FreeProgramBase();
  }
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_SceneRecognition(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  ClipMovie clip;
  if (!clip.object) return state.SkipWithError("the clip did not open");
  int32_t scenes = 0;
  for (auto _ : state) {
    CSceneRecognition recognition;
    recognition.SetObject(clip.object);
    DeleteSceneMarkersInRange(clip.media, 0, clip.media->pi_Size, false);
    const auto start = std::chrono::steady_clock::now();
    recognition.AnalyseRange(0, clip.object->ple_EndSample - 1, nullptr, false);
    state.SetIterationTime(Seconds(start));
    scenes = CountSceneCutsInRange(clip.media, 0, clip.media->pi_Size);
  }
  state.counters["scenes"] = scenes;
  state.counters["frames/s"] =
      benchmark::Counter(25.0 * ClipSeconds() * state.iterations(), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FfmpegSceneDetect(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", Clip(), "-vf", "scdet", "-f", "null", "-"},
                        true) != 0)
      return state.SkipWithError("ffmpeg failed");
    state.SetIterationTime(Seconds(start));
  }
}

void BM_BlackFrameSearch(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  ClipMovie clip;
  if (!clip.object) return state.SkipWithError("the clip did not open");
  for (auto _ : state) {
    CCutCommercial search;
    search.Setup(clip.movie, nullptr, true, false, false, 35.0f);
    const auto start = std::chrono::steady_clock::now();
    search.Run();
    search.DetermineBlackBars();
    state.SetIterationTime(Seconds(start));
  }
}

void BM_FfmpegBlackAndCropDetect(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", Clip(), "-vf", "blackdetect,cropdetect",
                         "-f", "null", "-"},
                        true) != 0)
      return state.SkipWithError("ffmpeg failed");
    state.SetIterationTime(Seconds(start));
  }
}

// One 720 × 576 RGB frame of a pattern, as a packed DIB.
std::vector<uint8_t> PatternFrame() {
  const int w = 720, h = 576, stride = w * 3;
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h);
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *bi = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  for (size_t i = sizeof(BITMAPINFOHEADER); i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 / 5);
  return bytes;
}

void BM_ImageStatisticsPerFrame(benchmark::State& state) {
  std::vector<uint8_t> frame = PatternFrame();
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
  CImageInfo current, previous;
  current.darkLevel = 35.0f;
  for (auto _ : state) {
    current.Analyse(bi, &previous, IMAGEINFO_CUT | IMAGEINFO_BLACK | IMAGEINFO_BORDERS);
    previous.Assign(current);
    current.Reset();
    benchmark::ClobberMemory();
  }
}

void BM_MemcpyOfTheFrame(benchmark::State& state) {
  std::vector<uint8_t> frame = PatternFrame();
  std::vector<uint8_t> copy(frame.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_SceneRecognition)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegSceneDetect)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlackFrameSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegBlackAndCropDetect)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageStatisticsPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfTheFrame)->Unit(benchmark::kMicrosecond);
