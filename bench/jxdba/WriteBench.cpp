// Entering 10,000 files through the write statement (each found or inserted
// with its folder, then its title, size and tags written), beside the
// engine's script tool running the same lookups, inserts and updates as one
// script. Each run starts from a new database.
#include "BenchPlace.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/write/Write.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using namespace jxdba;

constexpr int kFiles = 10000;

// A new empty database; answers its file (the layer's connections ended).
std::string NewDatabase(const char* kind, int run) {
  // The kind and run number make the folder name, such as write0 or script2, which keeps the two
  // benchmarks and their runs apart.
  jxbench::UseFolder(jxbench::ThePlace().folder + "/" + kind + std::to_string(run));
  if (LoginDatabaseWithTrace(0, nullptr, 1) != kJxdbOk) return std::string();
  return CDBAccessMap::Instance().GetUserDependantDBFile();
}

void BM_WriteStatementEntersFiles(benchmark::State& state) {
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (NewDatabase("write", run++).empty()) {
      state.SkipWithError("no database");
      return;
    }
    IJXDBWrite* write = nullptr;
    CreateWrite(&write);
    state.ResumeTiming();
    // The same time, folder, volume, serial, artist and size appear in the tool's script; they
    // have to be changed in both places to keep the comparison fair.
    const int64_t time = 7;
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "file" + std::to_string(i) + ".mp3";
      const std::string title = "Title " + std::to_string(i);
      // One write object serves all files, and every field is set again for each. Only the name
      // and title differ, so the folder and artist are new to the database just once per run.
      write->SetDrive("/");
      write->SetDirectory("/music/");
      write->SetFileName(name.c_str());
      write->SetVolumeName("Disk");
      write->SetFilesystemName("EXT4");
      write->SetVolumeSerial(5);
      write->SetLocation(1);
      write->SetDirectoryType(0);
      write->SetLastWriteTime(&time);
      write->SetTitle(title.c_str());
      write->SetArtist("Abba");
      write->SetFilesize(4096, 0);
      if (write->Execute() != kJxdbOk) state.SkipWithError("execute failed");
    }
    // One commit covers all 10000 files, as the script's single COMMIT does, and it is part of the
    // measured time.
    write->Commit();
    write->Release();
    state.PauseTiming();
    CDBAccessMap::Instance().Forget();
    state.ResumeTiming();
  }
  state.counters["files"] = kFiles;
}
BENCHMARK(BM_WriteStatementEntersFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScriptToolRunsTheSameStatements(benchmark::State& state) {
  // The script is written once, before the timing. It can be replayed unchanged because each run
  // gives it a new database.
  const std::string script = jxbench::ThePlace().folder + "/write.sql";
  {
    std::ofstream out(script);
    out << "SET TERM ^ ;\n";
    // Makes the folder and its volume first, since the statements below look them up. The
    // terminator is changed only around this block, whose body contains semicolons.
    out << "EXECUTE BLOCK AS DECLARE d INT; BEGIN EXECUTE PROCEDURE SP_GET_DIRID('/music/', 0, 'Disk', 5, 'EXT4', 1, "
           "NULL, NULL) RETURNING_VALUES :d; END^\nSET TERM ; ^\n";
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "'file" + std::to_string(i) + ".mp3'";
      // The left join still answers the folder's row when the file is not there, with null in the
      // file columns, so one query looks up both.
      out << "SELECT C_DirectoryID,C_DirectoryFlags,C_FileID,C_LastWriteTime FROM T_Volume JOIN T_Directory ON "
             "(C_VolumeID=C_RefVolumeID AND C_Directory='/music/') LEFT JOIN T_Files ON (C_RefDirectoryID="
             "C_DirectoryID AND C_RefFilenameID=(SELECT C_FileNameID FROM T_Filename WHERE C_Filename="
          << name << ")) WHERE C_DirectoryType=0 AND C_Location=1 AND C_VolumeSerial=5;\n";
      // GEN_ID with 1 draws a new file id here, and GEN_ID with 0 in the UPDATE reads that id back
      // without advancing. This is how the script reaches the row just inserted, as it has no
      // variable to carry the returned id. It holds only while nothing else draws from the
      // generator in between.
      out << "INSERT INTO T_Files(C_FileID,C_RefFilenameID,C_RefDirectoryID,C_LastWriteTime,C_FACFlags) VALUES("
             "(SELECT GEN_ID(G_PrimFileID,1) FROM RDB$DATABASE),(SELECT result FROM SP_GET_FILENAMEID2("
          << name
          << ")),(SELECT C_DirectoryID FROM T_Directory WHERE C_Directory='/music/'),7,0) RETURNING C_FileID;\n";
      out << "UPDATE T_Files SET C_LastWriteTime=7,C_Filesize=4096,C_Title='Title " << i
          << "',C_RefArtistID=(SELECT RESULT FROM SP_GET_ARTISTID('Abba')),C_FACFlags=32773,C_MetaDataSource=0 "
             "WHERE C_FileID=GEN_ID(G_PrimFileID,0);\n";
    }
    out << "COMMIT;\n";
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string database = NewDatabase("script", run++);
    // The login that made the database has to end before the tool opens the file.
    CDBAccessMap::Instance().Forget();
    if (database.empty()) {
      state.SkipWithError("no database");
      return;
    }
    state.ResumeTiming();
    jxbench::RunScriptTool(script, "/dev/null", database);
  }
  state.counters["files"] = kFiles;
}
BENCHMARK(BM_ScriptToolRunsTheSameStatements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
