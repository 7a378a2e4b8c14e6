// Scrubbing a 1080p H.264 clip: 200 random frames fetched through the media
// project's frame reading (GetVideoFrameFromPhysicalPI, 24-bit RGB), beside
// what a user would do without the program: one ffmpeg run per frame,
// seeking and decoding that frame (`ffmpeg -ss T -i clip -frames:v 1`) into
// 24-bit BGR rawvideo, in the same process run and on the same clip and
// positions. Both decode from the key frame before each position to the
// frame; ffmpeg writes its frame to /dev/null, the reader hands it over in
// memory. The fair anchor is one process of ours that seeks and decodes to
// each frame with libavformat and libavcodec as a player does
// (jx_scrub_seeker, built beside this program): BM_ScrubAgainstOneProcessSeeker
// runs it and the media reader in turns and gives the medians and their
// ratio. The same seeker told to skip the pictures before each frame that
// nothing refers to and to stop at the frame's packet (--skip-nonref) runs in
// the same turns: the least the libraries decode for each frame without
// knowing which reference pictures later ones use; ours ÷ that is reported as
// well. Ours knows that from the slice headers and decodes stand-ins for the
// reference pictures nothing up to the frame uses; BM_ScrubMediaReader
// counts them. A second pass scrubs the same positions as thumbnails through the
// media frame cache (FetchMediaFrame), which then answers every one: its hit
// rate is reported.
//
// The clip (20 s, 25 frames per second, a key frame every second as
// camcorders write them) is made once with ffmpeg's libx264 into a temporary
// folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "formats/import/ImportController.h"
#include "formats/video/FfmpegVideoStream.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaders.h"
#include "video/media/ObjectFrames.h"

extern char** environ;

namespace {

constexpr int kScrubFrames = 200;
constexpr int kClipSeconds = 20;
constexpr int kClipRate = 25;

// Runs the program `all[0]` (looked up on PATH, or a path) with its
// arguments, standard output to /dev/null; true when it ended with 0.
bool Spawn(std::vector<std::string> all) {
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Run(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return Spawn(all);
}

const std::string& Clip() {
  static const std::string path = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "jx-scrub-bench";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "scrub1080.mp4").string();
    if (!std::filesystem::exists(file)) {
      std::fprintf(stderr, "making %s\n", file.c_str());
      if (!Run({"-f", "lavfi", "-i",
                "testsrc2=size=1920x1080:rate=" + std::to_string(kClipRate) + ":duration=" +
                    std::to_string(kClipSeconds),
                "-c:v", "libx264", "-preset", "veryfast", "-g", std::to_string(kClipRate), "-pix_fmt", "yuv420p",
                file}))
        return std::string();
    }
    return file;
  }();
  return path;
}

// The same random frame numbers for every run.
const std::vector<int>& Positions() {
  static const std::vector<int> frames = [] {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pick(0, kClipSeconds * kClipRate - 1);
    std::vector<int> out(kScrubFrames);
    for (int& f : out) f = pick(random);
    return out;
  }();
  return frames;
}

// A movie showing the clip on one track, as the program holds it.
struct Scene {
  ProjektInfo* movie = nullptr;
  ProjektInfo* media = nullptr;
  PlayListEntry* object = nullptr;

  Scene() {
    InitProgramBase();
    CreateImportController();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "scrub.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    params.npp_SampleRate = 48000;
    movie = CreateProjekt(&params, 0);
    media = OpenMediaFileProject(Clip().c_str(), movie, 0, 0, nullptr);
    if (!movie || !media) return;
    object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = kClipSeconds * 48000;
    object->ple_SourceProjekt = media;
    object->ple_SourceSample = FirstTrack(media);
    SampleInfo* track = FirstTrack(movie);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
  bool Ready() const { return object != nullptr; }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_ScrubMediaReader(benchmark::State& state) {
  Scene& scene = TheScene();
  if (Clip().empty() || !scene.Ready()) {
    state.SkipWithError("no clip");
    return;
  }
  const int64_t standIns = FfmpegVideoStandInsDecoded();
  for (auto _ : state) {
    for (int frame : Positions()) {
      const int32_t local = frame * (48000 / kClipRate);
      IJXVideoFrame* read = GetVideoFrameFromPhysicalPI(scene.media, local, local, scene.object);
      if (!read) {
        state.SkipWithError("frame not read");
        return;
      }
      benchmark::DoNotOptimize(read->GetColorBits());
      read->Release();
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kScrubFrames) * state.iterations(), benchmark::Counter::kIsRate);
  // Reference pictures that nothing up to the frame used, decoded as stand-ins.
  state.counters["stand-ins/fetch"] = static_cast<double>(FfmpegVideoStandInsDecoded() - standIns) /
                                      static_cast<double>(kScrubFrames * std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ScrubMediaReader)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ScrubFfmpegSeekPerFrame(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("no clip");
    return;
  }
  for (auto _ : state) {
    for (int frame : Positions()) {
      char time[32];
      std::snprintf(time, sizeof time, "%.3f", static_cast<double>(frame) / kClipRate);
      if (!Run({"-ss", time, "-i", Clip(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgr24", "/dev/null"})) {
        state.SkipWithError("ffmpeg failed");
        return;
      }
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kScrubFrames) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrubFfmpegSeekPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The anchor program beside this one.
std::string Seeker() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "jx_scrub_seeker").string();
}

// The 200 frames read through the media project, in milliseconds; negative
// when one was not read.
double ScrubOurs(Scene& scene) {
  const auto begin = std::chrono::steady_clock::now();
  for (int frame : Positions()) {
    const int32_t local = frame * (48000 / kClipRate);
    IJXVideoFrame* read = GetVideoFrameFromPhysicalPI(scene.media, local, local, scene.object);
    if (!read) return -1.0;
    benchmark::DoNotOptimize(read->GetColorBits());
    read->Release();
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The same frames by the anchor, its whole process, in milliseconds.
double ScrubAnchor(bool skipNonRef = false) {
  std::vector<std::string> all = {Seeker()};
  if (skipNonRef) all.push_back("--skip-nonref");
  all.push_back(Clip());
  for (int frame : Positions()) all.push_back(std::to_string(frame));
  const auto begin = std::chrono::steady_clock::now();
  if (!Spawn(all)) return -1.0;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// The media reader and the one-process seeker in turns on the same clip and
// positions, JX_BENCH_ROUNDS rounds (5 unless set): medians of both and ours ÷ anchor.
void BM_ScrubAgainstOneProcessSeeker(benchmark::State& state) {
  Scene& scene = TheScene();
  if (Clip().empty() || !scene.Ready() || !std::filesystem::exists(Seeker())) {
    state.SkipWithError("no clip or no jx_scrub_seeker");
    return;
  }
  const char* text = std::getenv("JX_BENCH_ROUNDS");
  const int kRounds = text && std::atoi(text) > 0 ? std::atoi(text) : 5;
  std::vector<double> ours, anchor, skipping;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const double a = ScrubAnchor();
      const double o = ScrubOurs(scene);
      const double k = ScrubAnchor(true);
      if (a < 0 || o < 0 || k < 0) {
        state.SkipWithError("a frame was not read");
        return;
      }
      anchor.push_back(a);
      ours.push_back(o);
      skipping.push_back(k);
    }
  }
  const double o = Median(ours), a = Median(anchor), k = Median(skipping);
  state.counters["ours ms"] = o;
  state.counters["anchor ms"] = a;
  state.counters["ours/anchor"] = a > 0 ? o / a : 0.0;
  state.counters["skipping anchor ms"] = k;
  state.counters["ours/skipping"] = k > 0 ? o / k : 0.0;
}
BENCHMARK(BM_ScrubAgainstOneProcessSeeker)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Thumbnails of the same positions through the media frame cache: the first
// pass reads them, the second is answered from the cache.
void BM_ScrubThumbnailsTwice(benchmark::State& state) {
  Scene& scene = TheScene();
  if (Clip().empty() || !scene.Ready()) {
    state.SkipWithError("no clip");
    return;
  }
  WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 0);  // read at once, no thread
  int64_t hits = 0, asked = 0;
  for (auto _ : state) {
    RemoveMediaFrames(nullptr, MEDIA_FRAME_THUMBNAIL);
    for (int pass = 0; pass < 2; ++pass) {
      for (int frame : Positions()) {
        const int64_t ms = int64_t{frame} * 1000 / kClipRate + 1;
        BITMAPINFOHEADER* out = nullptr;
        // Stored frames only: a hit, or nothing.
        const bool hit = FetchMediaFrameArgs(&out, scene.media, ms, 0, nullptr, 0, MEDIA_FRAME_THUMBNAIL, 0) == S_OK;
        if (!hit) FetchMediaFrameArgs(&out, scene.media, ms, 0, nullptr, MFR_READ_MISSING | MFR_READ_NOW,
                                      MEDIA_FRAME_THUMBNAIL, 0);
        if (pass == 1) {
          ++asked;
          hits += hit ? 1 : 0;
        }
        benchmark::DoNotOptimize(out);
      }
    }
  }
  state.counters["second pass hit rate"] = asked ? static_cast<double>(hits) / static_cast<double>(asked) : 0.0;
}
BENCHMARK(BM_ScrubThumbnailsTwice)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
