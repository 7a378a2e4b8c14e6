// The clean-up search over a tree of files beside `find DIR -type f` walking
// the same tree: the cleaner walks every folder, takes the side and preview
// files as candidates and looks up what belongs to each of them. Run at
// 10,000 and 100,000 files: the search should stay within twice the time of
// find, and ten times the files should cost at most twelve times the time.
// find with the files' sizes and times shows what the status look-ups alone
// cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <mutex>

#include "core/files/ProgramFolders.h"
#include "settings/cleaning/HardDiskCleaner.h"

namespace {

namespace fs = std::filesystem;

// A tree of `files` files, 1,000 a folder: pictures, and every tenth a
// preview, every fiftieth a description file of a picture beside it.
const fs::path& Tree(int files) {
  static std::map<int, fs::path> trees;
  auto it = trees.find(files);
  if (it != trees.end()) return it->second;
  const fs::path root = fs::temp_directory_path() / ("jx-cleaning-bench-" + std::to_string(files));
  if (!fs::exists(root / "done")) {
    fs::remove_all(root);
    for (int i = 0; i < files; ++i) {
      const fs::path folder = root / ("f" + std::to_string(i / 1000));
      if (i % 1000 == 0) fs::create_directories(folder);
      std::string name = "p" + std::to_string(i);
      name += (i % 10 == 0) ? ".PRV" : (i % 50 == 1) ? "_jpg.AVD" : ".jpg";
      std::ofstream(folder / name) << 'x';
    }
    std::ofstream(root / "done") << 'x';
  }
  return trees.emplace(files, root).first->second;
}

// The run's end, waited for without polling: a poll's sleep would be timed as
// part of the search.
class Done : public CHDCleanerListener {
 public:
  void OnFinished(CHardDiskCleaner*) override {
    std::lock_guard<std::mutex> lock(m);
    finished = true;
    ended.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m);
    ended.wait(lock, [this] { return finished; });
  }
  std::mutex m;
  std::condition_variable ended;
  bool finished = false;
};

// One search of the tree: the cleaner made, run and freed; the records it made.
size_t SearchOnce(const std::vector<std::string>& folders) {
  CHardDiskCleaner cleaner;
  Done done;
  cleaner.AddListener(&done);
  cleaner.SetJob(nullptr, &folders, true);
  cleaner.Start(kCleanSuperfluousFiles);
  done.Wait();
  cleaner.Stop();
  return cleaner.Records().size();
}

void BM_CleaningSearch(benchmark::State& state) {
  const fs::path& tree = Tree(static_cast<int>(state.range(0)));
  SetProgramFolder(kFolderExport, nullptr, "/nonexistent-export/");
  const std::vector<std::string> folders{tree.string()};
  size_t offered = 0;
  for (auto _ : state) offered = SearchOnce(folders);
  state.counters["records"] = static_cast<double>(offered);
}
BENCHMARK(BM_CleaningSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor: find listing every file of the same tree.
void BM_FindAnchor(benchmark::State& state) {
  const fs::path& tree = Tree(static_cast<int>(state.range(0)));
  const std::string command = "find '" + tree.string() + "' -type f > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
}
BENCHMARK(BM_FindAnchor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// find printing each file's size and times, as a folder search's record
// holds them: the same walk with one status look-up an entry, which the
// search cannot do without.
void BM_FindWithStatusAnchor(benchmark::State& state) {
  const fs::path& tree = Tree(static_cast<int>(state.range(0)));
  const std::string command = "find '" + tree.string() + "' -type f -printf '%s %A@ %T@\\n' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
}
BENCHMARK(BM_FindWithStatusAnchor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search and find taken in turns, each iteration one of each, so that a
// machine whose load changes meanwhile weighs on both alike: the medians of
// both and the median of the ratios of each pair.
void BM_CleaningSearchInTurnsWithFind(benchmark::State& state) {
  const fs::path& tree = Tree(static_cast<int>(state.range(0)));
  SetProgramFolder(kFolderExport, nullptr, "/nonexistent-export/");
  const std::vector<std::string> folders{tree.string()};
  const std::string command = "find '" + tree.string() + "' -type f > /dev/null";
  std::vector<double> search, find, ratio;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const Clock::time_point a = Clock::now();
    benchmark::DoNotOptimize(SearchOnce(folders));
    const Clock::time_point b = Clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
    const Clock::time_point c = Clock::now();
    search.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    find.push_back(std::chrono::duration<double, std::milli>(c - b).count());
    ratio.push_back(search.back() / find.back());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["search_ms"] = median(search);
  state.counters["find_ms"] = median(find);
  state.counters["ratio"] = median(ratio);
}
BENCHMARK(BM_CleaningSearchInTurnsWithFind)->Arg(10000)->Arg(100000)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
