// The program's start-up (headless, to its main window, then closed) with the
// explorer opening a folder of 10,000 files, beside the same start-up with
// the explorer's start-up hook removed. Each iteration is one fresh process
// (this benchmark forked), waited for; the explorer's cost is the difference
// of the two.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "app/document/DocumentServices.h"
#include "app/services/InstallServices.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 10000;

fs::path Root() {
  static const fs::path root = [] {
    const fs::path path = fs::temp_directory_path() / "jx_explorer_startup_bench";
    fs::create_directories(path / "folder");
    for (int i = 0; i < kFiles; ++i) {
      const fs::path file = path / "folder" / ("clip" + std::to_string(i) + (i % 2 ? ".avi" : ".MPG"));
      if (!fs::exists(file)) std::ofstream(file) << std::string(static_cast<size_t>(i % 97), 'x');
    }
    return path;
  }();
  return root;
}

// A home of an earlier run whose explorer was left in the folder.
std::string MakeHome() {
  std::string pattern = (fs::temp_directory_path() / "jxexplorerstart.XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::string();
  fs::create_directory(pattern + "/run");
  fs::permissions(pattern + "/run", fs::perms::owner_all);
  const std::string ini = pattern + "/jxstudio.ini";
  const std::string folder = "fs::" + (Root() / "folder").string() + "/";
  WritePrivateProfileString("ExplorerV3", "lastActiveDirectory", folder.c_str(), ini.c_str());
  WritePrivateProfileString("ExplorerV3", "Default View", "2", ini.c_str());
  return pattern;
}

// One start and close in a fresh process; false when it did not end with 0.
bool StartOnce(const std::string& home, bool withExplorer) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    setenv("JXSTUDIO_HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    InstallServices();
    InstallDocumentServices();
    if (!withExplorer) SetAppHook("CreateExplorerLayoutWindow", AppHook());
    int code = 1;
    {
      CBex4App app;
      app.SetCommandLine({"-nocheck"});
      if (app.InitInstance()) {
        PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
        code = app.Run();
      }
    }
    std::_Exit(code);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Startup(benchmark::State& state, bool withExplorer) {
  Root();
  const std::string home = MakeHome();
  if (home.empty() || !StartOnce(home, withExplorer)) state.SkipWithError("the first start did not end with 0");
  for (auto _ : state)
    if (!StartOnce(home, withExplorer)) state.SkipWithError("the program did not end with 0");
  fs::remove_all(home);
}

void BM_StartupWithExplorerIn10kFolder(benchmark::State& state) { Startup(state, true); }
void BM_StartupWithoutExplorer(benchmark::State& state) { Startup(state, false); }

}  // namespace

BENCHMARK(BM_StartupWithExplorerIn10kFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StartupWithoutExplorer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
