// Making the media database: the program creating a new database with its
// whole schema at first login, beside the engine's script tool running the
// same DDL (written out by the program) on another new database; and the
// start-up verification of an intact database.
#include "BenchPlace.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/schema/NamedObjects.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using jxbench::RunScriptTool;
using jxbench::ThePlace;
using jxbench::UseFolder;

// The program's DDL, recorded while it makes a database.
const std::vector<std::string>& ProgramScript() {
  // Recorded once, from a real login in a folder of its own, and then replayed in each round of
  // the tool's benchmark.
  static std::vector<std::string> script = [] {
    std::vector<std::string> recorded;
    UseFolder(ThePlace().folder + "/script");
    jxdba::SetSchemaScript(&recorded);
    jxdba::LoginDatabaseWithTrace(0, nullptr, 1);
    // Recording must stop before the lambda ends: the schema code was given the address of a local
    // vector.
    jxdba::SetSchemaScript(nullptr);
    jxdba::CDBAccessMap::Instance().Forget();
    return recorded;
  }();
  return script;
}

void BM_ProgramCreatesTheSchema(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each round gets its own folder, program0 to program4 over the five iterations, so that the
    // login has a database to create rather than one to open. Choosing the folder and dropping the
    // connection stay outside the timing.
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
  // Fetched before the loop, so the login that records the statements is not timed.
  const std::vector<std::string>& script = ProgramScript();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = ThePlace().folder + "/tool" + std::to_string(round++);
    fs::create_directories(folder);
    std::string file = folder + "/script.sql";
    {
      std::ofstream out(file);
      // The first COMMIT ends the transaction open after CREATE DATABASE, so that SET TRANSACTION
      // can start the one for the schema. With AUTODDL off the tool doesn't commit after each DDL
      // statement, and everything goes in with the single COMMIT at the end. The terminator
      // becomes ^ because trigger and procedure bodies contain semicolons.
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
    // The result is joined into one marked value, such as N=22,18 for 22 relations and 18 triggers
    // outside the system's own. The check can then search for it in the tool's output, whatever
    // headings and padding stand around it.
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
  // This login makes the database if it is not there yet; the timed ones then open it again.
  jxdba::LoginDatabaseWithTrace(0, nullptr, 1);
  for (auto _ : state) {
    state.PauseTiming();
    // Without dropping the connection first, the next login would not start from a closed
    // database.
    jxdba::CDBAccessMap::Instance().Forget();
    state.ResumeTiming();
    if (jxdba::LoginDatabaseWithTrace(0, nullptr, 1) != jxdba::kJxdbOk) state.SkipWithError("login failed");
  }
}
BENCHMARK(BM_VerifyAnIntactDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
