// Runs a command-line tool the tests compare with (an oracle or an anchor)
// from an argument vector, without a shell, and gives back what it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace jxtest {

// The lines `args` (the tool's path first) prints on its standard output,
// kept for the moment in the file `scratch`; empty when the tool is not
// installed or does not start. Its errors are dropped.
inline std::vector<std::string> ToolLines(const std::vector<std::string>& args, const std::string& scratch) {
  std::vector<std::string> lines;
  if (args.empty() || !std::filesystem::exists(args.front())) return lines;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return lines;
  int status = 0;
  waitpid(pid, &status, 0);
  if (std::FILE* file = std::fopen(scratch.c_str(), "r")) {
    char text[256];
    while (std::fgets(text, sizeof text, file)) lines.emplace_back(text);
    std::fclose(file);
  }
  std::filesystem::remove(scratch);
  return lines;
}

}  // namespace jxtest
