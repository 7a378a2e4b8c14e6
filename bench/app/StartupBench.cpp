// The whole program started headless and closed again, as a user's start
// from the desktop ends in the main window: with a fresh home folder (the
// first start, which registers the program and writes its settings) and with
// the home of an earlier run (every later start). Each iteration is one
// process of the program built beside this benchmark, waited for; its wall
// time holds the start-up, the close the program is asked for at once, and
// the exit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program beside this binary; JXSTUDIO_BENCH_PROGRAM names another
// build of it (an earlier commit's, to compare).
std::string ProgramPath() {
  if (const char* other = std::getenv("JXSTUDIO_BENCH_PROGRAM")) return other;
  return (fs::read_symlink("/proc/self/exe").parent_path() / "jxstudio").string();
}

std::string MakeHome() {
  std::string pattern = (fs::temp_directory_path() / "jxstartbench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::string();
  fs::create_directory(pattern + "/run");
  fs::permissions(pattern + "/run", fs::perms::owner_all);
  return pattern;
}

// One run of the program in `home`; false when it did not end with 0.
bool RunProgram(const std::string& home) {
  std::vector<std::string> env = {"JXSTUDIO_HOME=" + home, "XDG_RUNTIME_DIR=" + home + "/run",
                                  "JXSTUDIO_CLOSE_AFTER_START=1", "QT_QPA_PLATFORM=offscreen",
                                  "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "JXSTUDIO_HOME" && name != "XDG_RUNTIME_DIR" && name != "JXSTUDIO_CLOSE_AFTER_START" &&
        name != "QT_QPA_PLATFORM" && name != "SDL_AUDIODRIVER")
      env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string program = ProgramPath();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartupFreshHome(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string home = MakeHome();
    state.ResumeTiming();
    if (!RunProgram(home)) state.SkipWithError("the program did not end with 0");
    state.PauseTiming();
    fs::remove_all(home);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupFreshHome)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_StartupSecondStart(benchmark::State& state) {
  const std::string home = MakeHome();
  if (!RunProgram(home)) state.SkipWithError("the first start did not end with 0");
  for (auto _ : state)
    if (!RunProgram(home)) state.SkipWithError("the program did not end with 0");
  fs::remove_all(home);
}
BENCHMARK(BM_StartupSecondStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
