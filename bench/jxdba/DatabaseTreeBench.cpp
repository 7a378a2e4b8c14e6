// Listing one level of the explorer's database tree that holds 10,000
// photos (Photos, Year of creation, 2005): through the level's scanner, one
// explorer result per row with the file facts it reads, beside the engine's
// script tool running the same SELECT with its output to /dev/null.
#include "BenchPlace.h"
#include "explorer/locations/Scanner.h"
#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/explorer/DBScanners.h"
#include "jxdba/explorer/DBWholeTree.h"
#include "jxdba/read/Read.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace jxdba;

// Two benchmarks read the same level of one database: the first in this process through a scanner,
// the second by spawning the script tool. Both get the path from FilledDatabase, which fills the
// database on its first call; an empty path means the login failed, and they skip. SelectText
// builds the tool's query from the same m_photoYears element the scanner is given. Each benchmark
// checks that it found kFiles rows. Forget on the shared access map has to come before the tool
// runs.
constexpr int kFiles = 10000;

// The lambda runs on the first call only, so an empty path from a failed login is kept and not
// tried again.
const std::string& FilledDatabase() {
  static std::string file = [] {
    jxbench::UseFolder(jxbench::ThePlace().folder + "/database-tree");
    if (LoginDatabaseWithTrace(0, nullptr, 1) != kJxdbOk) return std::string();
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::Wait);
    tr.Start();
    // One block does all the inserts inside the engine, with no call per row. The counter is
    // raised before use, so ids run from 1 to 20,000: row 10,000 is still a .jpg of 2005, row
    // 10,001 the first .avi of 2006.
    client::Statement st(db, tr);
    // 10,000 photos of 2005 and as many videos of 2006 beside them.
    st.Execute("EXECUTE BLOCK AS DECLARE i INT = 0; DECLARE dir INT; DECLARE jpg INT; DECLARE avi INT; BEGIN "
               "EXECUTE PROCEDURE SP_GET_DIRID('/photos/', 0, 'Disk', 5, 'EXT4', 1, NULL, NULL) RETURNING_VALUES :dir; "
               "EXECUTE PROCEDURE SP_GET_EXTENSIONID('jpg') RETURNING_VALUES :jpg; "
               "EXECUTE PROCEDURE SP_GET_EXTENSIONID('avi') RETURNING_VALUES :avi; "
               "UPDATE T_Extension SET C_MediatypeFlags=4 WHERE C_ExtensionID=:jpg; "
               "UPDATE T_Extension SET C_MediatypeFlags=2 WHERE C_ExtensionID=:avi; "
               "WHILE (i < " + std::to_string(2 * kFiles) + ") DO BEGIN i = i + 1; "
               "INSERT INTO T_Filename (C_FilenameID, C_Filename) VALUES (:i, 'file' || :i || "
               "IIF(:i <= " + std::to_string(kFiles) + ", '.jpg', '.avi')); "
               "INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID, "
               "C_FileFlags, C_Filesize, C_MediaCreationTm) VALUES (:i, :i, :dir, 1000 + :i, "
               "IIF(:i <= " + std::to_string(kFiles) + ", :jpg, :avi), 0, 4096 * :i, "
               "IIF(:i <= " + std::to_string(kFiles) + ", 200506150000000000, 200606150000000000)); "
               "END END");
    tr.Commit();
    std::string path = CDBAccessMap::Instance().GetUserDependantDBFile();
    CDBAccessMap::Instance().Forget();
    return path;
  }();
  return file;
}

// SelectText writes the year 2005 as its own literal and the fill uses it in its dates, so all
// three must change together.
const int32_t kYear[4] = {2005, 0, 0, 0};
const int32_t kPresent[4] = {1, 0, 0, 0};

// The SELECT the level's scanner runs, its values written in.
std::string SelectText(CDBTSWholeTree& tree) {
  // Joins the year condition to the level's own one. BuildSelect leaves the values apart from the
  // text, and InlineValues writes them in, as the script file carries nothing but text.
  IJXDBCondition* element = nullptr;
  tree.m_photoYears.GetCondition(&element);
  IJXDBCondition* year = nullptr;
  CreateColumnCondition(&year, COL_Year, int32_t{2005}, 0);
  IJXDBCondition* both = nullptr;
  CombineConditions(&both, year, element, 0);
  IJXDBRead* read = nullptr;
  CreateRead(both, &read);
  read->AddColumnOfInterest(WholeTreeColumns(), 0);
  std::ostringstream text;
  SqlValues values;
  // BuildSelect is reached through CRead, so the unchecked cast needs CreateRead to hand out that
  // type.
  static_cast<CRead*>(read)->BuildSelect(text, 0, values);
  read->Release();
  both->Release();
  year->Release();
  element->Release();
  return InlineValues(text.str(), values);
}

void BM_TreeLevelThroughItsScanner(benchmark::State& state) {
  if (FilledDatabase().empty()) {
    state.SkipWithError("no database");
    return;
  }
  CDBTSWholeTree tree;
  int64_t total = 0;
  for (auto _ : state) {
    // Made anew in each iteration, so setting up the scanner is part of the time.
    CDBDistinctScanner scanner(&tree.m_photoYears, 1, kYear, kPresent);
    int rows = 0;
    // The loop owns each result and deletes it before asking for the next.
    for (IScannerResult* result = scanner.GetFirstResult(); result; result = scanner.GetNextResult()) {
      auto* file = static_cast<CDBFileResult*>(result);
      FILETIME written{};
      file->GetLastWriteTime(&written);
      std::string volume;
      file->GetComment(&volume);
      // Summing what was read, with DoNotOptimize after the loop, keeps the compiler from dropping
      // the reads.
      total += static_cast<int64_t>(std::string(result->GetName()).size() + volume.size()) + written.dwLowDateTime +
               (file->IsFixedDrive() ? 1 : 0);
      delete result;
      ++rows;
    }
    if (rows != kFiles) state.SkipWithError("rows missing");
  }
  benchmark::DoNotOptimize(total);
  state.counters["rows"] = kFiles;
  CDBAccessMap::Instance().Forget();
}
BENCHMARK(BM_TreeLevelThroughItsScanner)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScriptToolRunsTheLevelsSelect(benchmark::State& state) {
  const std::string& database = FilledDatabase();
  if (database.empty()) {
    state.SkipWithError("no database");
    return;
  }
  std::string text;
  {
    CDBTSWholeTree tree;
    text = SelectText(tree);
  }
  const std::string script = jxbench::ThePlace().folder + "/tree-select.sql";
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) text.pop_back();
  // Trailing blanks and semicolons are gone by now, so the statement ends in exactly one. The
  // temporary stream closes at the end of this line, before the tool opens the file.
  std::ofstream(script) << text << ";\n";
  CDBAccessMap::Instance().Forget();  // the engine gives the file to one process at a time
  // Once into a file: the tool finds the same rows.
  const std::string listed = jxbench::ThePlace().folder + "/tree-select.out";
  jxbench::RunScriptTool(script, listed, database);
  std::ifstream in(listed);
  int rows = 0;
  // Counting only lines with .jpg leaves out headings and blank lines. RunScriptTool returns no
  // status, so this count is what shows that the query worked.
  for (std::string line; std::getline(in, line);) rows += line.find(".jpg") != std::string::npos ? 1 : 0;
  if (rows != kFiles) state.SkipWithError("the script tool found other rows");
  // The time covers starting the process, attaching to the database and waiting for the tool to
  // exit.
  for (auto _ : state) jxbench::RunScriptTool(script, "/dev/null", database);
  state.counters["rows"] = kFiles;
}
BENCHMARK(BM_ScriptToolRunsTheLevelsSelect)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
