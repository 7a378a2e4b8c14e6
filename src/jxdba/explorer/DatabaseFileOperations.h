// The media database follows what the explorer does to files and folders
// on disk: a deleted file or folder loses its rows, a copied one gets new
// rows, a moved or renamed one keeps its rows under the new path.
#pragma once

#include <cstdint>

namespace jxdba {

// `path` is a plain path: a folder ends with "/" (it has neither a file
// name nor an extension), anything else names a file. `newPath` is the
// destination (a folder ending with "/" takes the file under its own name),
// null or empty for a delete. Mode 1 moves (or renames), any other copies.
// Answers 0 when done or when there is nothing to do (paths equal ignoring
// case); 0x8000000b for a folder aimed at a path with a file name and an
// extension; else the code of the database's exception handler once it
// gave up (an operation is tried 11 times at most).
int32_t NotifyDatabaseOfFileOperation(const char* path, const char* newPath, int32_t mode);

}  // namespace jxdba
