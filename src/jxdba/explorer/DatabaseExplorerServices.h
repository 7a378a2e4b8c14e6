// The media database as the explorer's "db::" location: the explorer's
// database tree (made once the database is logged in), its root scanner,
// the count of files it shows, searches, and the database following the
// explorer's file operations.
#pragma once

#include <cstdint>

class IScanner;

namespace jxdba {
class CDBTSWholeTree;
// The tree the explorer shows; null until it is made.
CDBTSWholeTree* ExplorerDatabaseTree();
// Drops the tree (before the connection ends).
void DeleteExplorerDatabaseTree();
}  // namespace jxdba

void InstallDatabaseExplorerServices();
