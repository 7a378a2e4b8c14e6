// Reading 100,000 catalogued files with six columns: through a read statement
// and one data set per row, every value taken from it, beside the engine's
// script tool running the same SELECT with its output to /dev/null.
#include "BenchPlace.h"
#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Read.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace jxdba;

constexpr int kRows = 100000;
// A function: the masks are made by another unit's start-up.
CJXDBCol SixColumns() {
  return COL_FileID | COL_Filename | COL_Directory | COL_Filesize | COL_Title | COL_LastWriteTime;
}

// The database with the files, made once; answers the file.
const std::string& FilledDatabase() {
  // The lambda runs once per process. A failed login leaves an empty string in the static, so
  // later calls answer empty too and both benchmarks skip themselves without trying again.
  static std::string file = [] {
    jxbench::UseFolder(jxbench::ThePlace().folder + "/read");
    if (LoginDatabaseWithTrace(0, nullptr, 1) != kJxdbOk) return std::string();
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::Wait);
    tr.Start();
    client::Statement st(db, tr);
    // One block makes all rows inside the engine, with no round trip per row. The counter goes up
    // before the inserts, so the ids run from 1 to 100000: row 1 is 'file1.mp3' with write time
    // 1001 and size 4096. The same number serves as file id and filename id, which links the two
    // tables without a lookup.
    st.Execute("EXECUTE BLOCK AS DECLARE i INT = 0; DECLARE dir INT; BEGIN "
               "EXECUTE PROCEDURE SP_GET_DIRID('/music/', 0, 'Disk', 5, 'EXT4', 1, NULL, NULL) RETURNING_VALUES :dir; "
               "WHILE (i < " + std::to_string(kRows) + ") DO BEGIN i = i + 1; "
               "INSERT INTO T_Filename (C_FilenameID, C_Filename) VALUES (:i, 'file' || :i || '.mp3'); "
               "INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID, "
               "C_FileFlags, C_Title, C_Filesize) VALUES (:i, :i, :dir, 1000 + :i, 0, 0, 'Title ' || :i, 4096 * :i); "
               "END END");
    tr.Commit();
    // The path is asked for while the login still stands; Forget then ends it, so that either
    // benchmark can open the file afresh.
    std::string path = CDBAccessMap::Instance().GetUserDependantDBFile();
    CDBAccessMap::Instance().Forget();
    return path;
  }();
  return file;
}

// Builds the SELECT from the same column mask as the statement benchmark, without executing it, so
// both sides ask the engine for the same columns. BuildSelect is called on CRead, so the cast
// relies on CreateRead making an object of that class.
std::string SelectText() {
  IJXDBRead* read = nullptr;
  CreateRead(nullptr, &read);
  read->AddColumnOfInterest(SixColumns(), 0);
  std::ostringstream text;
  SqlValues values;
  static_cast<CRead*>(read)->BuildSelect(text, 0, values);
  read->Release();
  return text.str();
}

void BM_ReadStatementAndDataSets(benchmark::State& state) {
  if (FilledDatabase().empty()) {
    state.SkipWithError("no database");
    return;
  }
  int64_t total = 0;
  for (auto _ : state) {
    IJXDBRead* read = nullptr;
    CreateRead(nullptr, &read);
    read->AddColumnOfInterest(SixColumns(), 0);
    if (read->Execute(-1) != kJxdbOk) state.SkipWithError("execute failed");
    IJXDBDataSet* row = nullptr;
    int rows = 0;
    // Fetch hands out one data set per row, and each is released before the next is fetched. The
    // loop ends on any result other than kJxdbOk, be it the end of the rows or a failure, so the
    // row count after it is what tells a broken read from a complete one.
    while (read->Fetch(&row) == kJxdbOk) {
      int32_t id = 0;
      int64_t size = 0, written = 0;
      std::string name, directory, title;
      row->GetFileID(id);
      row->GetFilename(name);
      row->GetDirectory(directory);
      row->GetFilesize(size);
      row->GetTitle(title);
      row->GetLastWriteTime(written);
      // Every value goes into the sum, and the sum into DoNotOptimize, so the compiler can't drop
      // the reads.
      total += id + size + written + static_cast<int64_t>(name.size() + directory.size() + title.size());
      row->Release();
      ++rows;
    }
    read->Release();
    if (rows != kRows) state.SkipWithError("rows missing");
  }
  benchmark::DoNotOptimize(total);
  state.counters["rows"] = kRows;
  // Ends this benchmark's connection, since the script tool needs the same file afterwards.
  CDBAccessMap::Instance().Forget();
}
BENCHMARK(BM_ReadStatementAndDataSets)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScriptToolRunsTheSameSelect(benchmark::State& state) {
  const std::string& database = FilledDatabase();
  if (database.empty()) {
    state.SkipWithError("no database");
    return;
  }
  const std::string script = jxbench::ThePlace().folder + "/select.sql";
  // The temporary stream is closed at the end of this statement, so the script is completely on
  // disk before the tool reads it.
  std::ofstream(script) << SelectText() << "\n";
  CDBAccessMap::Instance().Forget();  // the engine gives the file to one process at a time
  for (auto _ : state) jxbench::RunScriptTool(script, "/dev/null", database);
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_ScriptToolRunsTheSameSelect)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
