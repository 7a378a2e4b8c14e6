// Listing a folder of 10,000 files (names, sizes and times) through the
// explorer's directory scanner, beside findutils doing the same listing as
// a whole process: find DIR -maxdepth 1 -printf '%s %T@ %f\n' > /dev/null.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "explorer/locations/DirectoryScanner.h"

namespace {

// The folder's contents, the check on the listing and both rates rest on this one count.
constexpr int kFiles = 10000;

// Fills the folder on the first call and leaves files from an earlier run as they are. Sizes run
// from 0 to 96 bytes and endings alternate: clip98 is even and 98 % 97 is 1, so it becomes a
// one-byte .MPG.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "jx_explorer_bench";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < kFiles; ++i) {
      const std::filesystem::path file = dir / ("clip" + std::to_string(i) + (i % 2 ? ".avi" : ".MPG"));
      if (!std::filesystem::exists(file)) std::ofstream(file) << std::string(static_cast<size_t>(i % 97), 'x');
    }
    return dir.string();
  }();
  return folder;
}

void BM_DirectoryScanner(benchmark::State& state) {
  // Folder() runs here, before the timed loop, so making the files is not measured.
  Win32DirectoryScanner scanner(Folder());
  size_t listed = 0;
  for (auto _ : state) {
    listed = 0;
    for (IScannerResult* r = scanner.GetFirstResult(); r; r = scanner.GetNextResult()) {
      // The caller owns each result and frees it at the end of the pass; the next one comes from
      // the scanner, not from the freed result.
      std::unique_ptr<IScannerResult> held(r);
      auto* file = dynamic_cast<IFileResultBase*>(r);
      uint64_t size = 0;
      FILETIME time{};
      file->GetFileSize(&size);
      file->GetLastWriteTime(&time);
      benchmark::DoNotOptimize(r->GetName());
      benchmark::DoNotOptimize(size);
      benchmark::DoNotOptimize(time);
      ++listed;
    }
  }
  // The count starts again at 0 in each iteration, so this checks the last listing.
  if (listed != kFiles) state.SkipWithError("not every file was listed");
  // Files over all iterations divided by the time: 20 listings in half a second show as 400,000.
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void BM_FindListing(benchmark::State& state) {
  const std::string folder = Folder();
  for (auto _ : state)
    if (RunBenchProgram({"find", folder, "-maxdepth", "1", "-printf", "%s %T@ %f\n"}, true) != 0) {
      // A failed run ends the loop, so no time is reported for a listing that was not made.
      state.SkipWithError("find failed or is not installed");
      break;
    }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_DirectoryScanner)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindListing)->Unit(benchmark::kMillisecond)->UseRealTime();
