// Browsing an explorer list to a folder of 10,000 files until the list holds
// its sorted rows (offscreen), beside coreutils listing the same folder
// sorted with sizes and times (ls -l, a whole process); and the refresh after
// 1,000 files were added to the shown folder, to set beside the first browse.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kAdded = 1000;
namespace fs = std::filesystem;

fs::path MakeFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / name;
  fs::create_directories(dir);
  for (int i = 0; i < kFiles; ++i) {
    const fs::path file = dir / ("clip" + std::to_string(i) + (i % 2 ? ".avi" : ".MPG"));
    if (!fs::exists(file)) std::ofstream(file) << std::string(static_cast<size_t>(i % 97), 'x');
  }
  return dir;
}

// A window to hold the list, with no display behind it.
HWND Parent() {
  static HWND parent = [] {
    JxUsePresenter(JxPresenterKind::Null);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ExplorerBenchParent";
    RegisterClass(&wc);
    return CreateWindowEx(0, "ExplorerBenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                          nullptr, nullptr);
  }();
  return parent;
}

void BM_BrowseToFolder(benchmark::State& state) {
  const std::string location = "fs::" + MakeFolder("jx_explorer_list_bench").string() + "/";
  CJXExplorerConfig config;
  config.CreateFileList("IDC_JXTLC_FILES");
  config.CreateFileListWindow("IDC_JXTLC_FILES", Parent(), nullptr, nullptr);
  CJXExplorerJxtlcFileList* list = config.GetFileList(0);
  list->SetViewMode(kFileListDetails);
  for (auto _ : state) {
    list->ShowLocation(location, nullptr);
    benchmark::DoNotOptimize(list->GetItemCount());
  }
  if (list->GetItemCount() != kFiles) state.SkipWithError("not every file was listed");
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void BM_LsLong(benchmark::State& state) {
  const std::string folder = MakeFolder("jx_explorer_list_bench").string();
  for (auto _ : state)
    if (RunBenchProgram({"ls", "-l", folder}, true) != 0) {
      state.SkipWithError("ls failed or is not installed");
      break;
    }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

// The refresh one poll makes after 1,000 files came into the shown folder.
void BM_RefreshAfterThousandNewFiles(benchmark::State& state) {
  const fs::path dir = MakeFolder("jx_explorer_refresh_bench");
  const std::string location = "fs::" + dir.string() + "/";
  CJXExplorerConfig config;
  config.CreateFileList("IDC_JXTLC_FILES");
  config.CreateFileListWindow("IDC_JXTLC_FILES", Parent(), nullptr, nullptr);
  CJXExplorerJxtlcFileList* list = config.GetFileList(0);
  list->SetViewMode(kFileListDetails);
  list->BrowseTo(location);
  config.StartWatchingDrives();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kAdded; ++i) std::ofstream(dir / ("new" + std::to_string(i) + ".avi")) << "n";
    state.ResumeTiming();
    config.OnPollTimer();
    state.PauseTiming();
    if (list->GetItemCount() != kFiles + kAdded) state.SkipWithError("the new files were not listed");
    for (int i = 0; i < kAdded; ++i) fs::remove(dir / ("new" + std::to_string(i) + ".avi"));
    config.OnPollTimer();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_BrowseToFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LsLong)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RefreshAfterThousandNewFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
