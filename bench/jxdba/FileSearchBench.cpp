// The file search walking a tree of 100,000 files (100 folders of 1,000),
// matching every path, beside `find DIR -type f` doing the same walk.
#include "BenchPlace.h"
#include "jxdba/search/FileSearch.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;

// Builds the tree on the first call and returns the same path afterwards. Both benchmarks call it
// before their timed loop, so making the files is not measured and both walk the same folders.
const std::string& Tree() {
  static std::string root = [] {
    std::string folder = jxbench::ThePlace().folder + "/tree/";
    for (int f = 0; f < kFolders; ++f) {
      std::string dir = folder + "d" + std::to_string(f) + "/";
      std::filesystem::create_directories(dir);
      // Each temporary stream creates an empty file and closes it at once, so no descriptors pile
      // up. The paths run from d0/f0.mp3 to d99/f999.mp3.
      for (int i = 0; i < kFilesPerFolder; ++i) std::ofstream(dir + "f" + std::to_string(i) + ".mp3");
    }
    return folder;
  }();
  return root;
}

void BM_FileSearchWalksTheTree(benchmark::State& state) {
  const std::string& root = Tree();
  for (auto _ : state) {
    jxdba::CFileSearch search;
    search.SetStartFolder(root);
    search.SetPattern("/");
    // The expected count is 100 * 1000 = 100000; a short walk is reported as an error instead of
    // passing as a fast one.
    if (search.Search() != kFolders * kFilesPerFolder) state.SkipWithError("files missing");
  }
  state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK(BM_FileSearchWalksTheTree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FindWalksTheTree(benchmark::State& state) {
  const std::string& root = Tree();
  for (auto _ : state) {
    std::vector<std::string> args = {"/usr/bin/find", root, "-type", "f"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      // Waiting keeps the whole walk inside the timed iteration and reaps the child.
      waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK(BM_FindWalksTheTree)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
