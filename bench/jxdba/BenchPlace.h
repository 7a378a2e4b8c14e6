// What the media database benchmarks share: a temporary home for the run,
// a database folder named to the program, and the engine's script tool.
#pragma once

#include "jxdba/connection/DBAccess.h"
#include "platform/win/Registry.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace jxbench {

struct Place {
  Place() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jxdba-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    setenv("JXSTUDIO_HOME", folder.c_str(), 1);
    setenv("FIREBIRD_LOCK", (folder + "/lock").c_str(), 1);
    setenv("ISC_USER", "korva", 1);  // the script tool attaches as the program does
    std::filesystem::create_directories(folder + "/lock");
  }
  ~Place() {
    jxdba::CDBAccessMap::Instance().Forget();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
};

inline Place& ThePlace() {
  static Place place;
  return place;
}

// The program's database goes into `folder` from now on.
inline void UseFolder(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::string value = folder + "/";
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_LOCAL_MACHINE, jxdba::kDatabaseConfigKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  RegSetValueEx(key, "DBLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  jxdba::CDBAccessMap::Instance().Forget();
}

// Runs the script tool on `scriptFile`, its output into `output`.
inline void RunScriptTool(const std::string& scriptFile, const std::string& output = "/dev/null",
                          const std::string& database = std::string()) {
  std::vector<std::string> args = {"/usr/bin/isql-fb", "-q", "-b", "-i", scriptFile};
  if (!database.empty()) args.push_back(database);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace jxbench
