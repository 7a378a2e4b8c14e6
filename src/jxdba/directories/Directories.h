// The catalogue follows what happens to folders and files on disk: a moved
// folder tree keeps its rows under the new names (merged with rows already
// catalogued there), a copied tree gets new folder rows and copies of its file
// rows, a deleted tree or file loses its rows, a copied or moved file gets a
// row in its new folder. The routines let the layer's exceptions pass; their
// caller runs them in the retry pattern.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/SqlValues.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jxdba {

// The volume of a path and the path's local directory (from the drive root,
// "/" at both ends; for a file, its folder's).
struct DBPathInfo {
  std::string root;
  uint32_t location = 0;
  uint32_t serial = 0;
  std::string drive;  // the network name, for location 4
  std::string volumeName, fileSystemName;
  std::string localDir;
  std::string fileName;  // empty for a folder path (ending with "/")
};
DBPathInfo DescribePath(const std::string& path);

// " C_Location=? AND ..." for the path's volume, its values appended.
std::string PathVolumeCondition(const DBPathInfo& info, SqlValues& values);

// The id of the local directory on the path's volume, inserting it, its
// missing parents and the volume; the folder type is 0.
int64_t DirectoryIdInsert(client::Statement& st, const DBPathInfo& info, const std::string& localDir);

// Runs `body` on a read-write transaction of its own that does not wait,
// committed at the end; any failure rolls everything of it back.
template <class Body>
void InWriteTransaction(Body&& body) {
  client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
  client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
  tr.Start();
  try {
    client::Statement st(db, tr);
    body(st);
  } catch (...) {
    try {
      tr.Rollback();
    } catch (const client::Exception&) {
    }
    throw;
  }
  tr.Commit();
}

void MoveLocalDir(const std::string& source, const std::string& target);
void CopyLocalDir(const std::string& source, const std::string& target);
void RemoveDir(const std::string& folder);
void CopyOrMoveFileEntry(const std::string& source, const std::string& target, bool move);
void RemoveFileEntry(const std::string& file);

// The file's C_FileID; when it is not catalogued, 0, or with `create` the id
// of the row the write statement enters for it.
int32_t GetFileID(const std::string& file, bool create);

// The statements the routines of this thread ran (with "?" for their values)
// since the last call; for the trace's readers and tests.
std::vector<std::string> TakeDirectoryStatements();

}  // namespace jxdba
