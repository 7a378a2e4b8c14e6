// Running an outside program (sox, ffmpeg) from a benchmark: started with an
// argument vector, waited for, and its processor time, which the
// benchmark's own CPU column (this process) does not see.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

// Processor seconds of every finished child of this process.
inline double BenchChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Runs the program (found on PATH) to its end: 0 when it exited with 0, -1
// when it could not start, else its status. With `quiet` its standard output
// goes to /dev/null (a listing that is timed, not read).
inline int RunBenchProgram(std::vector<std::string> args, bool quiet = false) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Wall and processor seconds of one whole run of a program (negative when
// it failed): what benchmarks that run ours and an anchor as processes in
// turns compare.
struct BenchProgramRun {
  double wall = -1;
  double cpu = -1;
};
inline BenchProgramRun TimeBenchProgram(std::vector<std::string> args, bool quiet = true) {
  timespec start{}, end{};
  const double cpu = BenchChildCpuSeconds();
  clock_gettime(CLOCK_MONOTONIC, &start);
  const int rc = RunBenchProgram(std::move(args), quiet);
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (rc != 0) return {};
  return {static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec),
          BenchChildCpuSeconds() - cpu};
}

// The median of the values (0 without any).
inline double BenchMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
