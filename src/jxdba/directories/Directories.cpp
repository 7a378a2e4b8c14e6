/*
 * Keeps T_Directory and T_Files in step with paths that were moved, copied or removed. The path
 * routines start with DescribePath, which splits a path into its volume and local directory, and
 * send their SQL through Run. Values are bound by position, so the order in which a routine fills
 * its SqlValues must match the order of the question marks in its text. Writes go through
 * InWriteTransaction, where a thrown exception rolls back and a plain return from the body
 * commits. Target folders are entered before any row is pointed at them.
 */
#include "jxdba/directories/Directories.h"

#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/Results.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/directories/DBDirectory.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/Write.h"

#include <array>
#include <memory>
#include <utility>

namespace jxdba {

namespace {

// One list per thread, so no lock is needed. Only Run adds to it; SQL that CDBDirectory or the
// write object sends by itself does not appear here.
thread_local std::vector<std::string> t_sent;

client::Database& ThreadDb() { return CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase(); }

// The text is recorded before Prepare, so a statement that fails is on the list too.
void Run(client::Statement& st, const char* who, const std::string& text, const SqlValues& values) {
  if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, std::string(who) + text);
  t_sent.push_back(text);
  st.Prepare(text);
  BindValues(st, values);
  st.Execute();
}

// Closing the cursor lets the same statement take its next text. An empty result means no row or a
// NULL in the first column; callers treat both as not found.
std::optional<int64_t> FetchInt(client::Statement& st) {
  std::optional<int64_t> value;
  if (st.Fetch()) value = st.GetInt(1);
  st.Close();
  return value;
}

// The upper-cased prefix test of a folder tree, collated as the columns.
std::string TreeTest() {
  // The prefix has to keep its closing "/": "/Music/" then matches itself and "/music/Rock/", but
  // not "/Musical/".
  return "UPPER(C_Directory) STARTING WITH UPPER(CAST(? AS VARCHAR(1024)) " +
         CDBAccessMap::Instance().GetCollation(1) + ")";
}

struct TreeRow {
  int64_t id = 0;
  std::string directory;
  std::optional<int64_t> type, created;
};

// The folder rows of the tree below `info`'s local directory, parents first.
std::vector<TreeRow> ReadTree(const DBPathInfo& info, const char* who) {
  client::Database& db = ThreadDb();
  client::Transaction tr(db, client::Access::Read, client::Isolation::Concurrency, client::LockWait::Wait);
  tr.Start();
  std::vector<TreeRow> rows;
  {
    client::Statement st(db, tr);
    SqlValues values;
    // The volume condition stands before the tree test in the WHERE clause, so its values must be
    // appended before the local directory.
    std::string volume = PathVolumeCondition(info, values);
    values.emplace_back(info.localDir);
    Run(st, who,
        "SELECT C_DirectoryID,C_Directory,C_DirectoryType,C_FolderCreationTm FROM T_Volume LEFT JOIN T_Directory ON "
        "C_RefVolumeID=C_VolumeID WHERE" +
            volume + " AND " + TreeTest() + " ORDER BY C_Directory",
        values);
    while (st.Fetch()) {
      std::optional<int64_t> id = st.GetInt(1);
      // The outer join can leave the directory columns NULL; such a row names no folder to move or
      // copy.
      if (!id || st.IsNull(2)) continue;
      rows.push_back({*id, st.GetString(2), st.GetInt(3), st.GetInt(4)});
    }
  }
  tr.Rollback();
  return rows;
}

// The folder object of a local directory on `info`'s volume, looked up
// through the caller's statement.
CDBDirectory FolderOf(client::Statement& st, const DBPathInfo& info, const std::string& localDir) {
  // A network volume is known by its share, which DescribePath stores in info.drive; for other
  // locations that field is empty and the drive root is passed.
  return CDBDirectory(localDir, 0, info.location == jxdbvlNetworkDrive ? info.drive : info.root, info.volumeName,
                      info.fileSystemName, info.serial, info.location, st);
}

// Searching from the character before the closing "/" finds the previous one: "/Music/Rock/" gives
// "/Music/". The root "/" has no parent and gives an empty string.
std::string ParentOf(const std::string& localDir) {
  if (localDir.size() <= 1) return std::string();
  size_t slash = localDir.rfind('/', localDir.size() - 2);
  return localDir.substr(0, slash + 1);
}

}  // namespace

DBPathInfo DescribePath(const std::string& path) {
  DBPathInfo info;
  CVolumeManager& volumes = CVolumeManager::Instance();
  info.root = volumes.GetDriveRoot(path.c_str());
  if (info.root.empty()) info.root = "/";
  // Without any "/" rfind gives npos, and npos + 1 wraps to 0: the whole path becomes the file
  // name and the folder stays empty.
  size_t slash = path.rfind('/');
  info.fileName = path.substr(slash + 1);
  std::string folder = path.substr(0, slash + 1);
  // Relies on the root ending with "/". With root "/mnt/usb/" the folder "/mnt/usb/Music/" is cut
  // to "Music/" and becomes "/Music/". A folder shorter than the root counts as the volume's root
  // directory.
  info.localDir = folder.size() >= info.root.size() ? "/" + folder.substr(info.root.size()) : "/";
  info.location = static_cast<uint32_t>(volumes.GetLocation(info.root.c_str()));
  std::array<char, 64> name{}, fs{};
  // When the volume cannot be read, both names stay empty and the path is still described.
  if (volumes.GetVolumeInfo(info.root.c_str(), name.data(), name.size(), &info.serial, nullptr, nullptr, fs.data(),
                            fs.size())) {
    info.volumeName = name.data();
    info.fileSystemName = fs.data();
  }
  std::array<char, 260> unc{};
  if (info.location == jxdbvlNetworkDrive && volumes.GetNetworkName(info.root.c_str(), unc.data(), unc.size()))
    info.drive = unc.data();
  return info;
}

std::string PathVolumeCondition(const DBPathInfo& info, SqlValues& values) {
  return VolumeCondition(info.location, info.serial, &info.drive, values);
}

// Walks the path from the root down, one procedure call per level, handing each id on as the next
// level's parent. For "/Music/Rock/" the calls are for "/", "/Music/" and "/Music/Rock/", and the
// last id is returned. Text after the last "/" is ignored, and a path without "/" is refused.
int64_t DirectoryIdInsert(client::Statement& st, const DBPathInfo& info, const std::string& localDir) {
  std::optional<int64_t> id;
  std::string current;
  size_t from = 0;
  while (from < localDir.size()) {
    size_t slash = localDir.find('/', from);
    if (slash == std::string::npos) break;
    current = localDir.substr(0, slash + 1);
    // The serial goes through int32_t first to keep its signed 32-bit form: 0xFFFFFFFF is sent as
    // -1, not as 4294967295.
    SqlValues values{current,
                     int64_t{0},
                     info.volumeName,
                     static_cast<int64_t>(static_cast<int32_t>(info.serial)),
                     info.fileSystemName,
                     static_cast<int64_t>(info.location)};
    std::string drive = "NULL";
    if (info.location == jxdbvlNetworkDrive) {
      values.emplace_back(info.drive);
      drive = "?";
    }
    std::string parent = "NULL";
    // Only the first level has no parent id yet, so NULL is written into the text there instead of
    // a bound value.
    if (id) {
      values.emplace_back(*id);
      parent = "?";
    }
    Run(st, "CDBDirectory::GetDirectoryID_insert ",
        "EXECUTE PROCEDURE SP_GET_DIRID(?,?,?,?,?,?," + drive + "," + parent + ")", values);
    id = FetchInt(st);
    if (!id) Refuse("CDBDirectory::GetDirectoryID_insert", "could not insert dir!");
    from = slash + 1;
  }
  if (!id) Refuse("CDBDirectory::GetDirectoryID_insert", "could not insert dir!");
  return *id;
}

// The tree is read in full before the write transaction starts, so the renames do not disturb the
// list being walked. Rows keep their C_DirectoryID, which lets file rows stay attached to their
// folder without being touched.
void MoveLocalDir(const std::string& source, const std::string& target) {
  static const char* const kWho = "jxdba::MoveLocalDir: ";
  const DBPathInfo src = DescribePath(source), dst = DescribePath(target);
  const size_t n = src.localDir.size();
  const bool clearInvisible = src.location != jxdbvlLocalFixedHD && dst.location == jxdbvlLocalFixedHD;
  const std::vector<TreeRow> tree = ReadTree(src, kWho);
  if (tree.empty()) return;
  // One transaction for the whole tree: the rows a clashing target folder
  // loses go only together with the renames that take their place, and a
  // rename that fails anywhere in the tree leaves every row as it was.
  InWriteTransaction([&](client::Statement& st) {
    for (const TreeRow& row : tree) {
      // Swaps the source prefix for the target's: moving "/A/" to "/C/" turns "/A/B/" into
      // "/C/B/", and "/A/" itself into "/C/".
      const std::string newDir = dst.localDir + row.directory.substr(n);
      std::optional<int64_t> parent;
      // Parents come first in the list, so a subfolder's parent has already been renamed by now
      // and is found under its new name.
      if (newDir != "/") parent = DirectoryIdInsert(st, dst, ParentOf(newDir));
      SqlValues values{newDir};
      std::string dstVolume = PathVolumeCondition(dst, values);
      Run(st, kWho,
          "SELECT C_DirectoryID FROM T_Directory WHERE C_Directory=? AND C_RefVolumeID=(SELECT C_VolumeID FROM "
          "T_Volume WHERE" +
              dstVolume + ")",
          values);
      std::optional<int64_t> clash = FetchInt(st);
      // The target name may already have a row. The row itself can also turn up, as when source
      // and target are the same, and must not be merged into itself and deleted.
      if (clash && *clash != row.id) {
        // For a file name present in both folders the moved folder's row wins. The clashing rows
        // have to go before the remaining files are taken over, or the folder would hold the same
        // name twice.
        Run(st, kWho,
            "DELETE FROM T_Files WHERE C_RefDirectoryID=? AND C_RefFilenameID IN (SELECT C_RefFilenameID FROM T_Files "
            "WHERE C_RefDirectoryID=?)",
            {*clash, row.id});
        Run(st, kWho, "UPDATE T_Files SET C_RefDirectoryID=? WHERE C_RefDirectoryID=?", {row.id, *clash});
        // Files and subfolders are handed over before the clashing row is deleted, so nothing
        // refers to it any more.
        Run(st, kWho, "UPDATE T_Directory SET C_RefParentDirID=? WHERE C_RefParentDirID=?", {row.id, *clash});
        Run(st, kWho, "DELETE FROM T_Directory WHERE C_DirectoryID=?", {*clash});
      }
      // The mask -2 clears bit 0x1 alone: flags 0x23 become 0x22. This applies only when the tree
      // comes to a local fixed disk from another kind of location.
      if (clearInvisible)
        Run(st, kWho, "UPDATE T_Files SET C_FileFlags=bin_and(C_FileFlags,-2) WHERE C_RefDirectoryID=?", {row.id});
      SqlValues rename{newDir};
      std::string volume = PathVolumeCondition(dst, rename);
      std::string parentMark = "NULL";
      if (parent) {
        rename.emplace_back(*parent);
        parentMark = "?";
      }
      rename.emplace_back(row.id);
      // The parent is set, not tested: a folder moved under another parent
      // keeps its row.
      Run(st, kWho,
          std::string("UPDATE T_Directory SET C_Directory=?, ") +
              (clearInvisible ? "C_DirectoryFlags=bin_and(C_DirectoryFlags,-2), " : "") +
              "C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE" + volume + "), C_RefParentDirID=" + parentMark +
              " WHERE C_DirectoryID=?",
          rename);
    }
  });
}

void CopyLocalDir(const std::string& source, const std::string& target) {
  static const char* const kWho = "jxdba::CopyLocalDir: ";
  const DBPathInfo src = DescribePath(source), dst = DescribePath(target);
  const size_t n = src.localDir.size();
  // Every folder has a transaction of its own, so a failure part way leaves the folders copied
  // before it in place.
  for (const TreeRow& row : ReadTree(src, kWho)) {
    // Only folders of type 0 are copied; a NULL type is skipped as well.
    if (!row.type || *row.type != 0) continue;
    InWriteTransaction([&](client::Statement& st) {
      // The new folder takes its parents' flags and the source's creation
      // time; none is entered below an excluded folder.
      CDBDirectory folder = FolderOf(st, dst, dst.localDir + row.directory.substr(n));
      // Must precede GetDirectoryID_insert, which is the call that enters the folder.
      if (row.created) folder.SetFolderCreationTime(*row.created);
      int32_t made = -1;
      if (folder.GetDirectoryID_insert(&made, st) < 0 || made < 0)
        Refuse("jxdba::CopyLocalDir", "NewDir.GetDirectoryID_insert failed", kJxdbFailed);
      Run(st, kWho, "EXECUTE PROCEDURE SP_COPY_DIRECTORY2(?,?)", {row.id, int64_t{made}});
    });
  }
}

void RemoveDir(const std::string& folder) {
  static const char* const kWho = "jxdba::RemoveDir: ";
  const DBPathInfo info = DescribePath(folder);
  InWriteTransaction([&](client::Statement& st) {
    SqlValues values{info.localDir};
    std::string volume = PathVolumeCondition(info, values);
    // File rows go first, because they are found through the folder rows that the second statement
    // deletes. Both texts use their marks in the same order, so one list of values serves both.
    Run(st, kWho,
        "DELETE FROM T_Files WHERE C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE " + TreeTest() +
            " AND C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE" + volume + "))",
        values);
    Run(st, kWho,
        "DELETE FROM T_Directory WHERE " + TreeTest() + " AND C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE" +
            volume + ")",
        values);
  });
}

namespace {

// Finds a file by name, local directory and volume together. If any of the three has no row, its
// subquery gives NULL, the comparison fails and the result is empty.
std::optional<int64_t> LookUpFile(client::Statement& st, const DBPathInfo& info) {
  SqlValues values{info.fileName, info.localDir};
  std::string volume = PathVolumeCondition(info, values);
  Run(st, "CDBFileInfo::GetFileID ",
      "SELECT C_FileID FROM T_Files WHERE C_RefFilenameID=(SELECT C_FilenameID FROM T_Filename WHERE C_Filename=?) "
      "AND C_RefDirectoryID=(SELECT C_DirectoryID FROM T_Directory WHERE C_Directory=? AND C_RefVolumeID=(SELECT "
      "C_VolumeID FROM T_Volume WHERE" +
          volume + "))",
      values);
  return FetchInt(st);
}

}  // namespace

void CopyOrMoveFileEntry(const std::string& source, const std::string& target, bool move) {
  static const char* const kWho = "CopyOrMoveFileEntry : ";
  const DBPathInfo src = DescribePath(source), dst = DescribePath(target);
  InWriteTransaction([&](client::Statement& st) {
    std::optional<int64_t> id = LookUpFile(st, src);
    if (!id) return;  // not catalogued: nothing follows
    CDBDirectory folder = FolderOf(st, dst, dst.localDir);
    int32_t dirId = -1;
    uint32_t dirFlags = 0;
    // Returning here ends the body normally, so the transaction commits and the file's row stays
    // unchanged.
    if (folder.GetDirectoryID_insert(&dirId, st) < 0 || dirId < 0 || folder.GetDirectoryFlags(&dirFlags) < 0) return;
    const int64_t dir = dirId, flags = dirFlags;
    Run(st, kWho, "EXECUTE PROCEDURE SP_GET_FILENAMEID(?)", {dst.fileName});
    std::optional<int64_t> name = FetchInt(st);
    if (!name) return;
    if (move) {
      // Removes another file's row under the target name. The test on C_FileID spares the moved
      // row when it already has that folder and name.
      Run(st, kWho, "DELETE FROM T_Files WHERE C_RefDirectoryID=? AND C_RefFilenameID=? AND C_FileID<>?",
          {dir, *name, *id});
      // The mask -4 clears the two lowest flags, which are then taken from the new folder: file
      // flags 0x13 with folder flags 0x2 give 0x12.
      Run(st, kWho,
          "UPDATE T_Files SET C_RefFileNameID=?, C_RefDirectoryID=?, C_FileFlags=bin_or(bin_and(C_FileFlags,-4),?) "
          "WHERE C_FileID=?",
          {*name, dir, flags & 3, *id});
    } else {
      Run(st, kWho, "EXECUTE PROCEDURE SP_COPY_ENTRY(?,?,?);", {*id, dir, *name});
    }
  });
}

void RemoveFileEntry(const std::string& file) {
  const DBPathInfo info = DescribePath(file);
  InWriteTransaction([&](client::Statement& st) {
    std::optional<int64_t> id = LookUpFile(st, info);
    if (id) Run(st, "jxdba::RemoveFileEntry ", "DELETE FROM T_Files WHERE C_FILEID=?;", {*id});
  });
}

// The look-up's read transaction is closed before the write object starts its work. The new id is
// fetched between Execute and Commit, and a failure in either Execute or GetFileID throws before
// Commit is reached.
int32_t GetFileID(const std::string& file, bool create) {
  const DBPathInfo info = DescribePath(file);
  std::optional<int64_t> id;
  {
    client::Database& db = ThreadDb();
    client::Transaction tr(db, client::Access::Read, client::Isolation::Concurrency, client::LockWait::Wait);
    tr.Start();
    {
      client::Statement st(db, tr);
      id = LookUpFile(st, info);
    }
    tr.Rollback();
  }
  if (id) return static_cast<int32_t>(*id);
  if (!create) return 0;
  IJXDBWrite* write = nullptr;
  if (CreateWrite(&write) != kJxdbOk) Refuse("CDBDirInfo::GetDirID", "could not construct IJXDBWrite", kJxdbFailed);
  // The object is given back through Release rather than delete, also when one of the refusals
  // below throws.
  std::unique_ptr<IJXDBWrite, void (*)(IJXDBWrite*)> held(write, [](IJXDBWrite* w) { w->Release(); });
  write->SetPath(file.c_str());
  JXDBResult result = write->Execute();
  if (result < 0) Refuse("CDBDirInfo::GetDirID", "IJXDBWrite::execute failed", result);
  int32_t made = 0;
  result = write->GetFileID(&made);
  if (result < 0) Refuse("CDBDirInfo::GetDirID", "IJXDBWrite::GetFileID failed", result);
  write->Commit();
  return made;
}

// Hands the list over and leaves an empty one for the next round.
std::vector<std::string> TakeDirectoryStatements() { return std::exchange(t_sent, {}); }

}  // namespace jxdba
