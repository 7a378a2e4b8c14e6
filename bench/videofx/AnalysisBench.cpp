// What the analyses of recordings cost: scene recognition over a generated
// 720 × 576 clip (10 minutes unless JX_BENCH_ANALYSIS_SECONDS says otherwise)
// beside ffmpeg's scene change filter over the same file, the search for
// black frames (every frame) beside ffmpeg's black and crop detection, and
// the image statistics of one frame beside a copy of its bytes. Both sides
// decode the same file; ffmpeg's time is its process's wall time.
// BM_SceneRecognitionAgainstScdet runs the two in turns (JX_BENCH_ROUNDS,
// 5 unless set) and gives the medians of wall and processor time (ours: this
// process's, all threads; ffmpeg's: the finished child's) and their ratios,
// so that a machine shared with other work compares them in one run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchClipMovie.h"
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

// Times whole-clip analyses and single-frame image statistics. The clip benchmarks share one
// generated file: they stop if it could not be made, those using the program's own reader open it
// as a movie, and the ffmpeg ones start a child process on the same path. Recognition writes scene
// markers into the clip's media, so old markers are deleted before a run and counted after it,
// both outside the timed part. The frame benchmarks need no file and work on patterns built in
// memory.
constexpr int32_t kRate = 48000;

// atoi gives 0 for text that does not start with a number, so "abc", "0" and "-5" fall back to 600
// just as an unset variable does.
int ClipSeconds() {
  const char* text = std::getenv("JX_BENCH_ANALYSIS_SECONDS");
  const int seconds = text ? std::atoi(text) : 600;
  return seconds > 0 ? seconds : 600;
}

// The clip is made on the first call and its path kept for the later benchmarks. An empty path
// means failure and is not remembered as such: the next call tries again. Callers test for empty
// before they build a ClipMovie or start ffmpeg.
const std::string& Clip() {
  static std::string path;
  if (path.empty()) path = MakeBenchSceneClip("jx-bench-analysis", ClipSeconds(), "720x576", "5");
  return path;
}

// A movie showing the whole clip through the program's own reader.
struct ClipMovie : BenchClipMovie {
  ClipMovie() : BenchClipMovie(Clip(), ClipSeconds(), 1) {}
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reports its own time, so only AnalyseRange counts; creating the recogniser, deleting markers and
// counting cuts stay outside. Without the deletion the count would include markers left in the
// shared media by an earlier pass.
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
  // 25 frames for each second of clip: 600 seconds make 15000 frames, divided by the reported
  // time.
  state.counters["frames/s"] =
      benchmark::Counter(25.0 * ClipSeconds() * state.iterations(), benchmark::Counter::kIsIterationInvariantRate);
}

// This clock adds up the processor time of all threads of this process but not of child processes,
// so ffmpeg's share has to come from TimeBenchProgram. Only the difference of two readings is
// used.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

int Rounds() {
  const char* text = std::getenv("JX_BENCH_ROUNDS");
  const int rounds = text ? std::atoi(text) : 5;
  return rounds > 0 ? rounds : 5;
}

// Alternating the two programs within a round lets a slow spell of the machine fall on both. All
// rounds run inside the single iteration, and the results are given as counters.
void BM_SceneRecognitionAgainstScdet(benchmark::State& state) {
  if (Clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  ClipMovie clip;
  if (!clip.object) return state.SkipWithError("the clip did not open");
  std::vector<double> oursWall, oursCpu, anchorWall, anchorCpu;
  int32_t scenes = 0;
  for (auto _ : state) {
    for (int round = 0; round < Rounds(); ++round) {
      const BenchProgramRun scdet =
          TimeBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", Clip(), "-vf", "scdet", "-f", "null", "-"});
      // A negative wall time marks a failed run; it must not reach the medians.
      if (scdet.wall < 0) return state.SkipWithError("ffmpeg failed");
      anchorWall.push_back(scdet.wall);
      anchorCpu.push_back(scdet.cpu);
      CSceneRecognition recognition;
      recognition.SetObject(clip.object);
      DeleteSceneMarkersInRange(clip.media, 0, clip.media->pi_Size, false);
      // Processor time is read before the wall clock starts and again after it stops, so its span
      // encloses the wall span.
      const double cpu = ProcessCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      recognition.AnalyseRange(0, clip.object->ple_EndSample - 1, nullptr, false);
      oursWall.push_back(Seconds(start));
      oursCpu.push_back(ProcessCpuSeconds() - cpu);
      scenes = CountSceneCutsInRange(clip.media, 0, clip.media->pi_Size);
    }
  }
  // A median ignores a single disturbed round: 10, 10, 11, 12 and 30 seconds give 11, where the
  // mean would be 14.6.
  const double ow = BenchMedian(oursWall), aw = BenchMedian(anchorWall);
  const double oc = BenchMedian(oursCpu), ac = BenchMedian(anchorCpu);
  state.counters["scenes"] = scenes;
  state.counters["ours s"] = ow;
  state.counters["scdet s"] = aw;
  // Below 1 means our side was quicker: 20 s against 40 s gives 0.5. A zero median gives 0 instead
  // of a division by zero.
  state.counters["ours/scdet"] = aw > 0 ? ow / aw : 0.0;
  state.counters["ours cpu s"] = oc;
  state.counters["scdet cpu s"] = ac;
  state.counters["cpu ours/scdet"] = ac > 0 ? oc / ac : 0.0;
}

// The time covers the whole child process, start-up and decoding included. The null output
// discards the frames, so no encoding or writing of a file is added.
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

// Setup is left out of the time. Run and DetermineBlackBars are timed together because the ffmpeg
// counterpart does both searches in one command.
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

// Both filters sit in one chain, so ffmpeg decodes the clip once for the two searches.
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
  // DIB rows are padded to multiples of 4 bytes; 720 * 3 = 2160 already is one, so width times 3
  // serves as the stride. A width not divisible by 4 would need padding here.
  const int w = 720, h = 576, stride = w * 3;
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h);
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *bi = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // The index counts from the start of the block, header included: the first pixel byte, at 40,
  // gets 40 * 7 / 5 = 56. Larger results wrap at 256.
  for (size_t i = sizeof(BITMAPINFOHEADER); i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 / 5);
  return bytes;
}

// Keeps the rhythm of a running analysis, where a frame is compared with the one before. Assign
// must come before Reset, or the next pass would compare against emptied statistics. In the first
// pass the previous statistics are still as constructed.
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

// The same pattern as packed 4:2:2 (YUY2, top-down rows).
std::vector<uint8_t> PatternFramePacked422() {
  // Packed 4:2:2 takes two bytes per pixel, so a row has 1440 bytes and the picture 829440.
  const int w = 720, h = 576, stride = w * 2;
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h);
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *bi = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 16, MAKEFOURCC('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0};
  for (size_t i = sizeof(BITMAPINFOHEADER); i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 / 5);
  return bytes;
}

// The cut test's histograms of one 720 × 576 frame, as scene recognition's
// helpers build them: /0 from a 24-bit frame, /1 from a YUY2 frame.
void BM_HistogramsPerFrame(benchmark::State& state) {
  std::vector<uint8_t> frame = state.range(0) ? PatternFramePacked422() : PatternFrame();
  // The frame is described once, before the loop, so only building the histograms is timed.
  const ImageInfoFrame described = DescribeImageInfoFrame(reinterpret_cast<BITMAPINFOHEADER*>(frame.data()));
  ImageHistograms histograms;
  for (auto _ : state) {
    BuildImageHistograms(described, &histograms);
    benchmark::DoNotOptimize(histograms.red[0]);
  }
}

// Copies the header along with the pixels, 40 + 2160 * 576 = 1244200 bytes. Both buffers exist
// before the loop, so no allocation is timed.
void BM_MemcpyOfTheFrame(benchmark::State& state) {
  std::vector<uint8_t> frame = PatternFrame();
  std::vector<uint8_t> copy(frame.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Manual time makes the library use what the body passes to SetIterationTime. The fixed single
// iteration stops it from repeating a whole-clip run to fill its minimum time.
BENCHMARK(BM_SceneRecognition)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegSceneDetect)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// This body sets no iteration time, so real time is used; it spans all rounds of both programs,
// and the comparison is in the counters.
BENCHMARK(BM_SceneRecognitionAgainstScdet)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlackFrameSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegBlackAndCropDetect)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageStatisticsPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistogramsPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfTheFrame)->Unit(benchmark::kMicrosecond);
