/*
 * Keeps the explorer's single database tree and hands the database functions to the explorer
 * through its service table, which InstallDatabaseExplorerServices fills. CreateTree has to run
 * before CreateRootScanner, which answers null until then. Counting and text search build
 * conditions of their own and do not touch the tree.
 */
#include "jxdba/explorer/DatabaseExplorerServices.h"

#include <memory>
#include <new>

#include "explorer/locations/ExplorerLocationServices.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/explorer/DBSearchResultScanner.h"
#include "jxdba/explorer/DBWholeTree.h"
#include "jxdba/explorer/DatabaseFileOperations.h"
#include "jxdba/read/Retry.h"
#include "jxdba/search/DBSearchDlg.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/search/SearchConditions.h"

namespace jxdba {

namespace {

std::unique_ptr<CDBTSWholeTree>& Tree() {
  static std::unique_ptr<CDBTSWholeTree> tree;
  return tree;
}

IScanner* CreateRootScanner() { return Tree() ? Tree()->CreateScanner() : nullptr; }

int32_t Login(int32_t level, const char* traceFile) { return LoginDatabaseWithTrace(level, traceFile, 1); }

bool CreateTree() {
  // The old tree is destroyed before the new one is built, so scanners and results that point at
  // its elements must be finished by now.
  Tree().reset();
  Tree().reset(new (std::nothrow) CDBTSWholeTree);
  return Tree() != nullptr;
}

// Uses the tree root's condition, so the number matches the files the tree can show. A condition,
// read or count that fails gives -1, which keeps failure apart from an empty database (0).
int32_t CountFiles() {
  IJXDBCondition* condition = CreateTreeRootCondition();
  if (!condition) return -1;
  IJXDBRead* read = nullptr;
  int32_t count = -1;
  if (CreateRead(condition, &read) == kJxdbOk && read) {
    if (read->GetCount(&count) < 0) count = -1;
    read->Release();
  }
  condition->Release();
  return count;
}

int32_t ReleaseConnection() { return ReleaseDatabaseAccess(); }

IScanner* CreateTextSearch(const char* text, uint32_t limit) {
  if (!text || !*text) return nullptr;
  IJXDBCondition* condition = BuildQuickSearchCondition(text, 1 | 2 | 4);
  if (!condition) return nullptr;
  auto* scanner = new (std::nothrow) CDBSearchResultScanner(condition);
  condition->Release();
  if (!scanner) return nullptr;
  scanner->SetResultLimit(limit);
  scanner->SetMediaFlags(1, 1, 1);
  scanner->SetSearchText(text);
  return scanner;
}

// A null scanner or one of another class fails the cast and answers null.
const char* Describe(IScanner* scanner) {
  auto* search = dynamic_cast<CDBSearchResultScanner*>(scanner);
  return search ? search->GetDescription() : nullptr;
}

}  // namespace

CDBTSWholeTree* ExplorerDatabaseTree() { return Tree().get(); }

void DeleteExplorerDatabaseTree() { Tree().reset(); }

}  // namespace jxdba

void InstallDatabaseExplorerServices() {
  ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.createDatabaseRootScanner = jxdba::CreateRootScanner;
    s.notifyDatabaseOfFileOperation = jxdba::NotifyDatabaseOfFileOperation;
    s.invalidateDatabaseDrive = [](const char* root) { jxdba::InvalidateDatabaseDrive(root); };
    s.loginDatabase = jxdba::Login;
    s.createDatabaseTree = jxdba::CreateTree;
    s.countDatabaseFiles = jxdba::CountFiles;
    s.releaseDatabaseConnection = jxdba::ReleaseConnection;
    s.createDatabaseTextSearch = jxdba::CreateTextSearch;
    s.describeDatabaseSearch = jxdba::Describe;
    s.runDatabaseSearchDialog = jxdba::RunDatabaseSearchDialog;
  });
}
