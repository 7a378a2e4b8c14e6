/*
 * Turns one explorer operation into a change of file or folder rows. The source path decides
 * between file and folder, an empty target means removal, and otherwise the mode picks move or
 * copy. The row functions run inside Guarded, so their database exceptions are retried and end as
 * a result code.
 */
#include "jxdba/explorer/DatabaseFileOperations.h"

#include <strings.h>

#include <string>

#include "jxdba/directories/Directories.h"
#include "jxdba/read/Retry.h"

namespace jxdba {

namespace {

// The file name (without its extension) and the extension of the path's last part.
void SplitName(const std::string& path, std::string* title, std::string* extension) {
  // "/a/b.tar.gz" gives the title "b.tar" and the extension "gz"; "/a/b/" gives two empty strings,
  // which is how NamesFile knows a folder.
  const size_t slash = path.find_last_of("/\\");
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = last.find_last_of('.');
  *title = dot == std::string::npos ? last : last.substr(0, dot);
  *extension = dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

bool NamesFile(const std::string& path) {
  std::string title, extension;
  SplitName(path, &title, &extension);
  return !title.empty() || !extension.empty();
}

template <class Operation>
JXDBResult Guarded(Operation&& operation) {
  return RunWithRetry([&] {
    operation();
    return kJxdbOk;
  });
}

}  // namespace

int32_t NotifyDatabaseOfFileOperation(const char* path, const char* newPath, int32_t mode) {
  if (!path || !*path) return kJxdbOk;
  const std::string source = path;
  const std::string target = newPath ? newPath : "";
  const bool move = mode == 1;
  if (NamesFile(source)) {
    if (target.empty()) return Guarded([&] { RemoveFileEntry(source); });
    if (strcasecmp(source.c_str(), target.c_str()) == 0) return kJxdbOk;
    std::string destination = target;
    // A folder as target takes the file under its own name: "/a/x.jpg" to "/b/" becomes
    // "/b/x.jpg".
    if (!NamesFile(destination)) {
      const size_t slash = source.find_last_of("/\\");
      if (destination.back() != '/' && destination.back() != '\\') destination.push_back('/');
      destination += slash == std::string::npos ? source : source.substr(slash + 1);
    }
    return Guarded([&] { CopyOrMoveFileEntry(source, destination, move); });
  }
  if (target.empty()) return Guarded([&] { RemoveDir(source); });
  if (strcasecmp(source.c_str(), target.c_str()) == 0) return kJxdbOk;
  std::string title, extension;
  SplitName(target, &title, &extension);
  // A target with a title alone still counts as a folder: "/b/c" passes and becomes "/b/c/", while
  // "/b/c.d" is refused.
  if (!title.empty() && !extension.empty()) return kJxdbInvalidArgument;
  std::string folder = target;
  if (folder.back() != '/' && folder.back() != '\\') folder.push_back('/');
  if (move) return Guarded([&] { MoveLocalDir(source, folder); });
  return Guarded([&] { CopyLocalDir(source, folder); });
}

}  // namespace jxdba
