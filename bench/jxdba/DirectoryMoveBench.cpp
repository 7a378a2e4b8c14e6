// Moving a catalogued folder with 100,000 file rows below it (100 subfolders
// of 1,000 files) in a database that also holds 10,000 other folders: the
// tree is found by its upper-cased prefix and each folder renamed, beside
// the engine's script tool running the same statements (the tree's select,
// and per folder the parent's lookup, the clash test and the rename, all in
// one transaction). Each run moves the folder there and back again.
#include "BenchPlace.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/directories/Directories.h"
#include "jxdba/volumes/VolumeManager.h"
#include "platform/win/Volumes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace jxdba;

// Both benchmarks move "/big/" to "/moved/" and back in one catalogue, which TheCatalogue builds
// once. The first calls MoveLocalDir in this process; the second replays a script from WriteMove
// through the script tool. Since each iteration ends with the tree at "/big/" again, iterations
// and benchmarks can follow one another on the same rows. The access map is told to Forget the
// database before the tool is started.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
constexpr int kOtherFolders = 10000;
constexpr uint32_t kSerial = 5;

// An empty database path means the login failed; both benchmarks test for it and skip.
struct Catalogue {
  std::string disk;      // the simulated volume's root, with a "/" at its end
  std::string database;  // the database file
};

// The database and the volume, made once: the tree "/big/" and the other folders.
const Catalogue& TheCatalogue() {
  static Catalogue made = [] {
    Catalogue c;
    c.disk = jxbench::ThePlace().folder + "/disk/";
    std::filesystem::create_directories(c.disk);
    JxSimulatedVolume volume;
    // The volume's root goes in without the final slash that disk keeps: ".../disk/" becomes
    // ".../disk".
    volume.root = c.disk.substr(0, c.disk.size() - 1);
    volume.driveType = DRIVE_FIXED;
    // Serial, label and file system are the same values the scripts pass to SP_GET_DIRID, and
    // WriteMove selects by this serial. If they differed, the program and the scripts would not
    // mean the same volume.
    volume.serial = kSerial;
    volume.label = "Disk";
    volume.fileSystem = "EXT4";
    JxAddSimulatedVolume(volume);
    InvalidateDatabaseDrive(nullptr);
    jxbench::UseFolder(jxbench::ThePlace().folder + "/move");
    if (LoginDatabaseWithTrace(0, nullptr, 1) != kJxdbOk) return c;
    c.database = CDBAccessMap::Instance().GetUserDependantDBFile();
    CDBAccessMap::Instance().Forget();
    const std::string script = jxbench::ThePlace().folder + "/fill.sql";
    {
      // The block has semicolons inside, so the terminator is switched to ^ while it is read and
      // set back before COMMIT. It makes 100 folders of 1,000 files under "/big/" and 10,000 empty
      // folders under "/other/". The inner scope closes the file before the tool reads it.
      std::ofstream out(script);
      out << "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE top INT; DECLARE d INT; DECLARE o INT; DECLARE i INT; "
             "DECLARE j INT; DECLARE n INT; BEGIN\n"
             "  EXECUTE PROCEDURE SP_GET_DIRID('/big/', 0, 'Disk', "
          << kSerial << ", 'EXT4', 1, NULL, NULL) RETURNING_VALUES :top;\n"
          << "  i = 0; WHILE (i < " << kFolders << ") DO BEGIN\n"
          << "    EXECUTE PROCEDURE SP_GET_DIRID('/big/d' || :i || '/', 0, 'Disk', " << kSerial
          << ", 'EXT4', 1, NULL, :top) RETURNING_VALUES :d;\n"
          << "    j = 0; WHILE (j < " << kFilesPerFolder << ") DO BEGIN\n"
          << "      SELECT result FROM SP_GET_FILENAMEID2('f' || :j || '.mp3') INTO :n;\n"
          << "      INSERT INTO T_Files(C_FileID,C_RefFilenameID,C_RefDirectoryID,C_LastWriteTime,C_FACFlags) "
             "VALUES(GEN_ID(G_PrimFileID,1), :n, :d, 7, 0);\n"
          << "      j = j + 1; END\n"
          << "    i = i + 1; END\n"
          << "  EXECUTE PROCEDURE SP_GET_DIRID('/other/', 0, 'Disk', " << kSerial
          << ", 'EXT4', 1, NULL, NULL) RETURNING_VALUES :o;\n"
          << "  i = 0; WHILE (i < " << kOtherFolders << ") DO BEGIN\n"
          << "    EXECUTE PROCEDURE SP_GET_DIRID('/other/o' || :i || '/', 0, 'Disk', " << kSerial
          << ", 'EXT4', 1, NULL, :o) RETURNING_VALUES :d;\n"
          << "    i = i + 1; END\n"
          << "END^\nSET TERM ; ^\nCOMMIT;\n";
    }
    jxbench::RunScriptTool(script, "/dev/null", c.database);
    return c;
  }();
  return made;
}

std::string Collation() { return CDBAccessMap::Instance().GetCollation(1); }

// The statements the move sends, with their values as literals.
void WriteMove(std::ofstream& out, const std::string& from, const std::string& to) {
  // Starts with a blank because it is appended straight after WHERE.
  const std::string volume = " C_Location=1 AND C_VolumeSerial=" + std::to_string(kSerial);
  // Finds the tree in a read-only transaction of its own. The prefix ends in a slash, so "/big/"
  // matches itself and "/big/d57/" but would not match "/bigger/".
  out << "SET TRANSACTION READ ONLY WAIT;\n"
      << "SELECT C_DirectoryID,C_Directory,C_DirectoryType,C_FolderCreationTm FROM T_Volume LEFT JOIN T_Directory ON "
         "C_RefVolumeID=C_VolumeID WHERE"
      << volume << " AND UPPER(C_Directory) STARTING WITH UPPER(CAST('" << from << "' AS VARCHAR(1024)) "
      << Collation() << ") ORDER BY C_Directory;\nCOMMIT;\n";
  // All the renames share this transaction. With NO WAIT a lock conflict is an error at once
  // instead of a pause in the timing.
  out << "SET TRANSACTION NO WAIT;\n";
  auto folder = [&](const std::string& oldDir, const std::string& newDir, const std::string& parent) {
    // The parent and each folder above it, found or made.
    for (const std::string& above : parent == "/" ? std::vector<std::string>{"/"} : std::vector<std::string>{"/", parent})
      out << "EXECUTE PROCEDURE SP_GET_DIRID('" << above << "', 0, 'Disk', " << kSerial << ", 'EXT4', 1, NULL, NULL);\n";
    // The clash test: the script does nothing with its result, it only bears the cost of the
    // lookup.
    out << "SELECT C_DirectoryID FROM T_Directory WHERE C_Directory='" << newDir
        << "' AND C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE" << volume << ");\n";
    out << "UPDATE T_Directory SET C_Directory='" << newDir
        << "', C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE" << volume
        << "), C_RefParentDirID=(SELECT C_DirectoryID FROM T_Directory WHERE C_Directory='" << parent
        << "') WHERE C_Directory='" << oldDir << "';\n";
  };
  // The top folder goes first, so that the subfolders find "/moved/" as the renamed row. In the
  // other order SP_GET_DIRID would make a second one.
  folder(from, to, "/");
  // For i = 57, "/big/d57/" becomes "/moved/d57/" with parent "/moved/". Each subfolder takes four
  // statements and the top folder three, 403 in all.
  for (int i = 0; i < kFolders; ++i) {
    const std::string sub = "d" + std::to_string(i) + "/";
    folder(from + sub, to + sub, to);
  }
  out << "COMMIT;\n";
}

void BM_MoveLocalDirFollowsTheMove(benchmark::State& state) {
  const Catalogue& c = TheCatalogue();
  if (c.database.empty()) {
    state.SkipWithError("no database");
    return;
  }
  // TheCatalogue ends with Forget, so the login is done again here, outside the timed loop.
  if (LoginDatabaseWithTrace(0, nullptr, 1) != kJxdbOk) {
    state.SkipWithError("no login");
    return;
  }
  for (auto _ : state) {
    // One iteration holds two moves, there and back, so the reported time is for both.
    MoveLocalDir(c.disk + "big/", c.disk + "moved/");
    state.PauseTiming();
    // Samples one file between the two moves, with the clock stopped: it must have an id under the
    // new path and none under the old.
    const bool moved = GetFileID(c.disk + "moved/d57/f999.mp3", false) > 0 &&
                       GetFileID(c.disk + "big/d57/f999.mp3", false) == 0;
    state.ResumeTiming();
    MoveLocalDir(c.disk + "moved/", c.disk + "big/");
    // Reported only after the move back, so a failed check does not keep the return move from
    // being tried.
    if (!moved) state.SkipWithError("the rows did not follow");
  }
  CDBAccessMap::Instance().Forget();
  state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK(BM_MoveLocalDirFollowsTheMove)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScriptToolRunsTheSameMove(benchmark::State& state) {
  const Catalogue& c = TheCatalogue();
  if (c.database.empty()) {
    state.SkipWithError("no database");
    return;
  }
  const std::string script = jxbench::ThePlace().folder + "/move.sql";
  {
    std::ofstream out(script);
    // The script connects by itself, which is why RunScriptTool gets no database below. SET NAMES
    // stands first because it applies to connections opened after it.
    out << "SET NAMES UTF8;\nCONNECT '" << c.database << "';\n";
    WriteMove(out, "/big/", "/moved/");
    // The second move undoes the first, so the same script can be run again in every iteration.
    WriteMove(out, "/moved/", "/big/");
  }
  CDBAccessMap::Instance().Forget();
  // Process start, connecting and both moves are all inside the time.
  for (auto _ : state) jxbench::RunScriptTool(script, "/dev/null");
  state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK(BM_ScriptToolRunsTheSameMove)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
