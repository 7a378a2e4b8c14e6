// Making the media database: the program creating a new database with its
// whole schema at first login, beside the engine's script tool running the
// same DDL (written out by the program) on another new database; and the
// start-up verification of an intact database.
#include "jxdba/connection/DBAccess.h"
#include "jxdba/schema/NamedObjects.h"
#include "platform/win/Registry.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Place {
  Place() {
    std::string pattern = (fs::temp_directory_path() / "jxdba-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    setenv("JXSTUDIO_HOME", folder.c_str(), 1);
    setenv("FIREBIRD_LOCK", (folder + "/lock").c_str(), 1);
    setenv("ISC_USER", "korva", 1);  // the script tool attaches as the program does
    fs::create_directories(folder + "/lock");
  }
  ~Place() {
    jxdba::CDBAccessMap::Instance().Forget();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::string folder;
};

Place& ThePlace() {
  static Place place;
  return place;
}

void UseFolder(const std::string& folder) {
  fs::create_directories(folder);
  std::string value = folder + "/";
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_LOCAL_MACHINE, jxdba::kDatabaseConfigKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  RegSetValueEx(key, "DBLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  jxdba::CDBAccessMap::Instance().Forget();
}

// The program's DDL, recorded while it makes a database.
const std::vector<std::string>& ProgramScript() {
  static std::vector<std::string> script = [] {
    std::vector<std::string> recorded;
    UseFolder(ThePlace().folder + "/script");
    jxdba::SetSchemaScript(&recorded);
    jxdba::LoginDatabaseWithTrace(0, nullptr, 1);
    jxdba::SetSchemaScript(nullptr);
    jxdba::CDBAccessMap::Instance().Forget();
    return recorded;
  }();
  return script;
}

void RunScriptTool(const std::string& scriptFile, const std::string& output = "/dev/null",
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

void BM_ProgramCreatesTheSchema(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    UseFolder(ThePlace().folder + "/program" + std::to_string(round++));
    state.ResumeTiming();
    if (jxdba::LoginDatabaseWithTrace(0, nullptr, 1) != jxdba::kJxdbOk) state.SkipWithError("login failed");
    state.PauseTiming();
    jxdba::CDBAccessMap::Instance().Forget();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProgramCreatesTheSchema)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScriptToolRunsTheSameDdl(benchmark::State& state) {
  const std::vector<std::string>& script = ProgramScript();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = ThePlace().folder + "/tool" + std::to_string(round++);
    fs::create_directories(folder);
    std::string file = folder + "/script.sql";
    {
      std::ofstream out(file);
      out << "CREATE DATABASE '" << folder << "/korva.fdb' USER korva PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n"
          << "COMMIT;\nSET AUTODDL OFF;\n"
          << "SET TRANSACTION READ WRITE NO WAIT ISOLATION LEVEL SNAPSHOT TABLE STABILITY;\nSET TERM ^ ;\n";
      for (const std::string& statement : script) out << statement << "^\n";
      out << "COMMIT^\n";
    }
    state.ResumeTiming();
    RunScriptTool(file);
    state.PauseTiming();
    // The tool made the same schema: count its objects.
    std::string query = folder + "/count.sql";
    std::ofstream(query) << "SELECT 'N=' || (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0) || ',' || "
                            "(SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0) FROM RDB$DATABASE;\n";
    RunScriptTool(query, folder + "/count.txt", folder + "/korva.fdb");
    std::ifstream in(folder + "/count.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("N=22,18") == std::string::npos) state.SkipWithError(("the tool's schema differs: " + text).c_str());
    state.ResumeTiming();
  }
  state.counters["statements"] = static_cast<double>(script.size());
}
BENCHMARK(BM_ScriptToolRunsTheSameDdl)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VerifyAnIntactDatabase(benchmark::State& state) {
  UseFolder(ThePlace().folder + "/intact");
  jxdba::LoginDatabaseWithTrace(0, nullptr, 1);
  for (auto _ : state) {
    state.PauseTiming();
    jxdba::CDBAccessMap::Instance().Forget();
    state.ResumeTiming();
    if (jxdba::LoginDatabaseWithTrace(0, nullptr, 1) != jxdba::kJxdbOk) state.SkipWithError("login failed");
  }
}
BENCHMARK(BM_VerifyAnIntactDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
