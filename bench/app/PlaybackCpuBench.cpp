// Playback of a 1080p H.264 clip as a whole process, beside a player doing
// the same: BM_PlaybackProgram1080p runs jx_play_movie (built beside this
// program: the program started headless, the clip put into a new movie and
// played for ten seconds, the sound to SDL's dummy driver at the real rate,
// the pictures to the monitor); BM_PlaybackFfplay1080p runs
// `ffplay -an -autoexit -t 10` on the same clip with SDL's dummy video
// driver, whose window has the clip's size, and once more with the window
// at the monitor's 640 × 360. The counter cpu_s is the processor time of the
// ten seconds, all threads: for the program the span from the play command
// to the stop (it prints it), for ffplay its whole process.
// BM_PlaybackInTurns runs them in turns and gives the medians and ratios.
// The program renders about two seconds ahead into its frame cache, so in
// ten seconds it decodes and converts the pictures of twelve where ffplay
// decodes ten; BM_PlaybackWholeClipInTurns plays the whole clip once in both
// (ours with the transport's play-once, which stops at the movie's end
// instead of playing the range again, ffplay to the end of the file), so
// that each decodes, converts and shows every picture once.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 10;
constexpr int kClipSeconds = 12;

fs::path Folder() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / "jx_playback_cpu_bench";
    fs::create_directories(path / "home" / "run");
    fs::permissions(path / "home" / "run", fs::perms::owner_all);
    setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (path / "home" / "run").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return path;
  }();
  return folder;
}

// Twelve seconds of 1080p at 25 frames a second without sound, made once.
const std::string& Clip() {
  static const std::string clip = [] {
    const std::string path = (Folder() / "clip.mp4").string();
    if (!fs::exists(path) &&
        RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc2=size=1920x1080:rate=25", "-t", std::to_string(kClipSeconds), "-c:v", "libx264",
                         "-preset", "fast", "-g", "25", "-pix_fmt", "yuv420p", path}) != 0)
      return std::string();
    return path;
  }();
  return clip;
}

std::string Driver() { return (fs::read_symlink("/proc/self/exe").parent_path() / "jx_play_movie").string(); }

// One ten-second playback of the driver: its processor and wall seconds,
// false when it failed.
// `once`: the movie played once to its end, `seconds` the most it may take.
bool PlayInProgram(double* cpu, double* wall, int seconds = kSeconds, bool once = false) {
  const std::string figures = (Folder() / "figures.txt").string();
  // Each run starts from a new home: the program opens the movie it saved
  // last, which would then hold the clip twice.
  static int run = 0;
  const fs::path home = Folder() / ("home" + std::to_string(++run));
  fs::remove_all(home);
  fs::create_directories(home);
  setenv("JXSTUDIO_HOME", home.c_str(), 1);
  // The driver prints its figures; its standard output goes to a file.
  const int status = RunBenchProgram({"sh", "-c", "exec \"$0\" \"$1\" \"$2\" $4 >\"$3\"", Driver(), Clip(),
                                      std::to_string(seconds), figures, once ? "once" : ""});
  std::ifstream in(figures);
  return status == 0 && static_cast<bool>(in >> *cpu >> *wall);
}

// `monitorSize`: ffplay's window at the monitor's 640 × 360, else the clip's size.
std::vector<std::string> FfplayArgs(bool monitorSize) {
  std::vector<std::string> args{"ffplay", "-loglevel", "error", "-an", "-autoexit", "-t", std::to_string(kSeconds)};
  if (monitorSize) args.insert(args.end(), {"-x", "640", "-y", "360"});
  args.push_back(Clip());
  return args;
}

// The whole clip, the window at the clip's size or at the standard layout's
// monitor size (576 × 324).
std::vector<std::string> FfplayWholeClipArgs(bool monitorSize) {
  std::vector<std::string> args{"ffplay", "-loglevel", "error", "-an", "-autoexit"};
  if (monitorSize) args.insert(args.end(), {"-x", "576", "-y", "324"});
  args.push_back(Clip());
  return args;
}

void BM_PlaybackProgram1080p(benchmark::State& state) {
  if (Clip().empty() || !fs::exists(Driver())) {
    state.SkipWithError("no clip (ffmpeg with libx264) or no jx_play_movie");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    double c = 0, w = 0;
    if (!PlayInProgram(&c, &w)) {
      state.SkipWithError("jx_play_movie failed");
      break;
    }
    cpu += c;
    wall += w;
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

void BM_PlaybackFfplay1080p(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("no clip (ffmpeg with libx264)");
    return;
  }
  const std::vector<std::string> args = FfplayArgs(state.range(0) == 1);
  const double before = BenchChildCpuSeconds();
  for (auto _ : state)
    if (RunBenchProgram(args) != 0) {
      state.SkipWithError("ffplay failed or is not installed");
      break;
    }
  state.counters["cpu_s"] =
      benchmark::Counter(BenchChildCpuSeconds() - before, benchmark::Counter::kAvgIterations);
}

// The program for `seconds` and ffplay (at the clip's size and at `monitor`,
// from `ffplayArgs`) in turns, JX_BENCH_ROUNDS rounds (5 unless set): the
// medians of their processor seconds and ours over each, from one run.
void PlaybackInTurns(benchmark::State& state, int seconds, std::vector<std::string> (*ffplayArgs)(bool),
                     const std::string& monitor, bool once = false) {
  if (Clip().empty() || !fs::exists(Driver())) {
    state.SkipWithError("no clip (ffmpeg with libx264) or no jx_play_movie");
    return;
  }
  const char* text = std::getenv("JX_BENCH_ROUNDS");
  const int rounds = text && std::atoi(text) > 0 ? std::atoi(text) : 5;
  std::vector<double> ours, oursWall, clipSize, monitorSize;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      double c = 0, w = 0;
      if (!PlayInProgram(&c, &w, seconds, once)) return state.SkipWithError("jx_play_movie failed");
      ours.push_back(c);
      oursWall.push_back(w);
      for (int size = 0; size < 2; ++size) {
        const BenchProgramRun run = TimeBenchProgram(ffplayArgs(size == 1), false);
        if (run.cpu < 0) return state.SkipWithError("ffplay failed or is not installed");
        (size ? monitorSize : clipSize).push_back(run.cpu);
      }
    }
  }
  const double o = BenchMedian(ours), a = BenchMedian(clipSize), m = BenchMedian(monitorSize);
  state.counters["ours cpu s"] = o;
  state.counters["ours wall s"] = BenchMedian(oursWall);
  state.counters["ffplay cpu s"] = a;
  state.counters["ffplay " + monitor + " cpu s"] = m;
  state.counters["ours/ffplay"] = a > 0 ? o / a : 0.0;
  state.counters["ours/ffplay " + monitor] = m > 0 ? o / m : 0.0;
}

// Ten seconds, ffplay's second window at 640 x 360.
void BM_PlaybackInTurns(benchmark::State& state) { PlaybackInTurns(state, kSeconds, FfplayArgs, "640x360"); }

// The whole clip once, ffplay's second window at the monitor's 576 x 324;
// ours may take twice the clip's time to reach its end.
void BM_PlaybackWholeClipInTurns(benchmark::State& state) {
  PlaybackInTurns(state, 2 * kClipSeconds, FfplayWholeClipArgs, "576x324", true);
}

}  // namespace

BENCHMARK(BM_PlaybackProgram1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlaybackFfplay1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlaybackInTurns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlaybackWholeClipInTurns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
