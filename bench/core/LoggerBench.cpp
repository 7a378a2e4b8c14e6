// The caller's cost of one log line: a level below the threshold (dropped at
// the level test) and a level that is formatted, stamped and queued.
#include "core/log/Logger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string BenchLogFile() {
  auto dir = std::filesystem::temp_directory_path() / "jxstudio-logger-bench";
  std::filesystem::create_directories(dir);
  return (dir / "bench.log").string();
}

void BM_LogLineDropped(benchmark::State& state) {
  CLogger logger;
  std::string file = BenchLogFile();
  logger.SetFileName(file.c_str());
  logger.SetLevel(5);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(logger.LogF(3, "%s(%ld) frame %d ready", "Engine.cpp", 120L, ++i));
  logger.Close();
  std::filesystem::remove(file);
}
BENCHMARK(BM_LogLineDropped);

void BM_LogLineQueued(benchmark::State& state) {
  CLogger logger;
  std::string file = BenchLogFile();
  logger.SetFileName(file.c_str());
  logger.SetLevel(1);
  // Room for every line: the writer keeps up or the quota would drop lines.
  logger.SetQuota(1 << 30);
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(logger.LogF(3, "%s(%ld) frame %d ready", "Engine.cpp", 120L, ++i));
  logger.Close();
  std::filesystem::remove(file);
  std::filesystem::remove(file + ".bak");
}
BENCHMARK(BM_LogLineQueued);

}  // namespace
