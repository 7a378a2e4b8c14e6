// A 1080p movie of two clips with a one-second cross-fade, rendered frame by
// frame through the whole engine (the import's video reader decoding both
// clips, the list entries placing them, the first pass cross-fading the
// transition pair), beside melt and ffmpeg's xfade filter doing the same
// fade of the same files into raw BGR frames. Each side decodes both clips
// and produces 75 frames of 1920 × 1080 × 3 bytes; the programs write them
// to /dev/null. melt runs with one render thread (real_time=-1); ffmpeg once
// with its default threads and once with one thread for decoding and
// filtering. BM_DriverCrossFade1080p is the same movie as a whole process
// of ours on the same footing as those programs: jx_render_movie (built
// beside this program) loads a movie file of the two clips, made once by
// its "make" step through the program's own file adding and crossfade, and
// renders the 75 frames through the media projects and the frame caches
// into /dev/null. BM_CrossFadeProcessesInTurns runs the four processes in
// turns and gives the medians and ratios of one run. BM_EngineCrossFade1080p
// renders in this process with the clips already open, past the media
// projects and the frame caches: a figure of the engine alone, with no
// anchor doing that work.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 75;          // 3 s at 25 frames a second
constexpr int32_t kSecond = 48000;   // samples

bool Run(const std::vector<std::string>& args) { return RunBenchProgram(args) == 0; }

// Two 2-second H.264 clips, made once.
const std::vector<std::string>& Clips() {
  static std::vector<std::string> clips;
  if (!clips.empty()) return clips;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "jx_render_bench";
  std::filesystem::create_directories(folder);
  const char* sources[] = {"testsrc2=size=1920x1080:rate=25", "testsrc=size=1920x1080:rate=25"};
  for (int i = 0; i < 2; ++i) {
    const std::string path = (folder / (std::string(i ? "b" : "a") + ".mp4")).string();
    if (!std::filesystem::exists(path))
      Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", sources[i], "-t", "2", "-c:v",
           "libx264", "-preset", "fast", "-g", "25", "-pix_fmt", "yuv420p", path});
    clips.push_back(path);
  }
  return clips;
}

std::map<ProjektInfo*, IJXVideoStream*> g_streams;

IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
  auto it = g_streams.find(media);
  if (it == g_streams.end()) return nullptr;
  IJXVideoFrame* frame = nullptr;
  if (ReaderGetVideoFrame(it->second, local / 48, &frame, 0, __FILE__, __LINE__) != S_OK) return nullptr;
  return frame;
}

IJXVideoStream* OpenClip(const std::string& path) {
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  IJXVideoStream* stream = nullptr;
  module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
  module->Release();
  if (stream && stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0) != S_OK) {
    stream->Release();
    stream = nullptr;
  }
  return stream;
}

// The movie: clip a over [0, 2 s), clip b over [1 s, 3 s) on the same track,
// cross-fading over their overlap.
struct Movie {
  ProjektInfo* movie = nullptr;
  ProjektInfo media[2]{};
  SampleInfo* sources[2]{};
  bool ok = false;

  Movie() {
    InitProgramBase();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "bench.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 3 * kSecond;
    movie = CreateProjekt(&params, 0);
    if (!movie) return;
    SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, 0));
    track->si_Volume = 32767;
    for (int i = 0; i < 2; ++i) {
      media[i].pi_Type = PROJEKT_MEDIA;
      media[i].pi_Res[0] = kWidth;
      media[i].pi_Res[1] = kHeight;
      media[i].pi_AspectRatio = 16.0 / 9;
      IJXVideoStream* stream = OpenClip(Clips()[i]);
      if (!stream) return;
      g_streams[&media[i]] = stream;
      SampleParams sp;
      InitSampleParams(&sp);
      sp.sp_Flags = SF_MOVIE_TRACK;
      sp.sp_Length = 10;
      sources[i] = CreateSample(nullptr, &sp, nullptr, false);
      sources[i]->si_Kind = MEDIA_KIND_VIDEO;
      sources[i]->si_Length = 1000000;
      PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
      o->ple_StartZeit = i * kSecond;
      o->ple_EndZeit = o->ple_TempEndZeit = (i + 2) * kSecond;
      o->ple_StartSample = o->ple_OrigStartSample = 0;
      o->ple_EndSample = o->ple_OrigEndSample = 2 * kSecond;
      o->ple_SourceSample = sources[i];
      LockSample(sources[i]);
      o->ple_SourceProjekt = &media[i];
      o->ple_Volume = 65535;
      o->ple_VideoMixFlags = VMF_STAMP;
      ResetPLESizePosition(o);
      if (i == 0) {
        o->ple_Flags |= PLE_OVERLAP_END;
        o->ple_TempEndOffset = kSecond;
      } else {
        o->ple_Flags |= PLE_OVERLAP_START;
        o->ple_TempStartOffset = kSecond;
      }
      AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
    }
    ok = true;
  }
  ~Movie() {
    for (auto& [media, stream] : g_streams) stream->Release();
    g_streams.clear();
  }
};

void BM_EngineCrossFade1080p(benchmark::State& state) {
  static Movie movie;
  if (!movie.ok) {
    state.SkipWithError("the clips could not be made or opened (ffmpeg with libx264)");
    return;
  }
  VideoFrameReader saved = SetVideoFrameReader(&ReadClip);
  CGraphicBuffers buffers;
  buffers.CheckBuffersSize(kWidth, kHeight, __FILE__, __LINE__);
  const RECT rect{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    for (int n = 0; n < kFrames; ++n) {
      BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie.movie, n * 1920, nullptr, &rect,
                                                               {kWidth, kHeight}, 16.0 / 9, &buffers, DRBAA_OFFLINE);
      // The middle of the fade shows both clips: a black frame means nothing was read.
      if (!frame || (n == kFrames / 2 && GetLpbiPixels(frame)[3 * (kWidth * kHeight / 2 + kWidth / 3)] == 0 &&
                     GetLpbiPixels(frame)[3 * (kWidth * kHeight / 2 + kWidth / 3) + 1] == 0)) {
        state.SkipWithError("a frame was not rendered");
        break;
      }
      benchmark::DoNotOptimize(frame);
    }
  }
  SetVideoFrameReader(saved);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kFrames) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

void RunTool(benchmark::State& state, const std::vector<std::string>& args) {
  Clips();
  for (auto _ : state)
    if (!Run(args)) {
      state.SkipWithError((args[0] + " failed or is not installed").c_str());
      break;
    }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kFrames) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

std::string Driver() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "jx_render_movie").string();
}

// The movie file of the two clips, made once by the driver; empty when it
// could not be made.
const std::string& DriverMovie() {
  static const std::string movie = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "jx_render_bench";
    std::filesystem::create_directories(folder / "home");
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (folder / "home").c_str(), 1);
    const std::string path = (folder / "crossfade.LRF").string();
    const auto& c = Clips();
    if (RunBenchProgram({Driver(), "make", c[0], c[1], path}) != 0) return std::string();
    return path;
  }();
  return movie;
}

void BM_DriverCrossFade1080p(benchmark::State& state) {
  if (!std::filesystem::exists(Driver()) || DriverMovie().empty()) {
    state.SkipWithError("no jx_render_movie, or it could not make the movie file");
    return;
  }
  const std::vector<std::string> args{Driver(), "render", DriverMovie(), std::to_string(kFrames),
                                      std::to_string(kWidth), std::to_string(kHeight)};
  for (auto _ : state)
    if (RunBenchProgram(args, true) != 0) {
      state.SkipWithError("jx_render_movie failed");
      break;
    }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kFrames) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

std::vector<std::string> MeltArgs() {
  const auto& c = Clips();
  return {"melt", "-silent", c[0], "out=49", c[1], "out=49", "-mix", "25", "-mixer", "luma", "-consumer",
          "avformat:/dev/null", "f=rawvideo", "vcodec=rawvideo", "pix_fmt=bgr24", "an=1", "real_time=-1",
          "width=1920", "height=1080"};
}

// `one`: one thread for decoding, filtering and output.
std::vector<std::string> FfmpegXfadeArgs(bool one) {
  const auto& c = Clips();
  std::vector<std::string> args{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
  for (const std::string& clip : c) {
    if (one) args.insert(args.end(), {"-threads", "1"});
    args.insert(args.end(), {"-i", clip});
  }
  if (one) args.insert(args.end(), {"-filter_complex_threads", "1", "-threads", "1"});
  args.insert(args.end(), {"-filter_complex", "[0:v][1:v]xfade=transition=fade:duration=1:offset=1,format=bgr24",
                           "-f", "rawvideo", "/dev/null"});
  return args;
}

void BM_MeltCrossFade1080p(benchmark::State& state) { RunTool(state, MeltArgs()); }

void BM_FfmpegXfade1080p(benchmark::State& state) { RunTool(state, FfmpegXfadeArgs(state.range(0) == 1)); }

// Our driver, ffmpeg's xfade with its own threads and with one, and melt, as
// whole processes in turns (JX_BENCH_ROUNDS rounds, 5 unless set): the
// medians of each one's wall and processor time, and ours over each anchor.
void BM_CrossFadeProcessesInTurns(benchmark::State& state) {
  if (!std::filesystem::exists(Driver()) || DriverMovie().empty()) {
    state.SkipWithError("no jx_render_movie, or it could not make the movie file");
    return;
  }
  const char* text = std::getenv("JX_BENCH_ROUNDS");
  const int rounds = text && std::atoi(text) > 0 ? std::atoi(text) : 5;
  struct Side {
    const char* name;
    std::vector<std::string> args;
    std::vector<double> wall, cpu;
  };
  std::vector<Side> sides = {
      {"ours", {Driver(), "render", DriverMovie(), std::to_string(kFrames), std::to_string(kWidth),
                std::to_string(kHeight)}, {}, {}},
      {"xfade", FfmpegXfadeArgs(false), {}, {}},
      {"xfade 1 thread", FfmpegXfadeArgs(true), {}, {}},
      {"melt", MeltArgs(), {}, {}}};
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round)
      for (Side& side : sides) {
        const BenchProgramRun run = TimeBenchProgram(side.args);
        if (run.wall < 0) return state.SkipWithError((std::string(side.name) + " failed or is not installed").c_str());
        side.wall.push_back(run.wall);
        side.cpu.push_back(run.cpu);
      }
  }
  const double oursWall = BenchMedian(sides[0].wall), oursCpu = BenchMedian(sides[0].cpu);
  for (const Side& side : sides) {
    const double wall = BenchMedian(side.wall), cpu = BenchMedian(side.cpu);
    state.counters[std::string(side.name) + " ms"] = 1000 * wall;
    state.counters[std::string(side.name) + " cpu ms"] = 1000 * cpu;
    if (&side == &sides[0]) continue;
    state.counters["ours/" + std::string(side.name)] = wall > 0 ? oursWall / wall : 0.0;
    state.counters["cpu ours/" + std::string(side.name)] = cpu > 0 ? oursCpu / cpu : 0.0;
  }
}

}  // namespace

BENCHMARK(BM_EngineCrossFade1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DriverCrossFade1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_MeltCrossFade1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegXfade1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CrossFadeProcessesInTurns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
