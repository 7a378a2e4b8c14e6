// The caller's cost of one log line: a level below the threshold (dropped at
// the level test) and a level that is formatted, stamped and queued; and the
// whole cost of a line until it is in the file (the writer's work counted:
// each iteration logs 10,000 lines and closes the logger, which writes them
// out), beside the same lines formatted and written with stdio.
#include "core/log/Logger.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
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

constexpr int kLinesPerBatch = 10000;

void BM_LogLinesWritten(benchmark::State& state) {
  std::string file = BenchLogFile();
  int i = 0;
  for (auto _ : state) {
    CLogger logger;
    logger.SetFileName(file.c_str());
    logger.SetLevel(1);
    logger.SetQuota(1 << 30);
    for (int n = 0; n < kLinesPerBatch; ++n) logger.LogF(3, "%s(%ld) frame %d ready", "Engine.cpp", 120L, ++i);
    logger.Close();
    state.PauseTiming();
    std::filesystem::remove(file);
    std::filesystem::remove(file + ".bak");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerBatch);
}
BENCHMARK(BM_LogLinesWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: the same lines, each with a local-time stamp, formatted by
// snprintf and written by a buffered stdio stream closed at the end of each
// batch.
void BM_StdioLinesWritten(benchmark::State& state) {
  std::string file = BenchLogFile();
  int i = 0;
  char line[256];
  for (auto _ : state) {
    std::FILE* out = std::fopen(file.c_str(), "a");
    for (int n = 0; n < kLinesPerBatch; ++n) {
      std::time_t now = std::time(nullptr);
      std::tm local;
      localtime_r(&now, &local);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &local);
      int length =
          std::snprintf(line, sizeof line, "%s %s(%ld) frame %d ready\n", stamp, "Engine.cpp", 120L, ++i);
      std::fwrite(line, 1, static_cast<size_t>(length), out);
    }
    std::fclose(out);
    state.PauseTiming();
    std::filesystem::remove(file);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerBatch);
}
BENCHMARK(BM_StdioLinesWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
