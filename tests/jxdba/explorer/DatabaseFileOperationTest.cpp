// The media database follows the explorer's file operations: copies, moves,
// renames and deletes of files and folders made through the explorer on a
// catalogued disk, each followed by the rows as the engine's script tool
// lists them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "jxdba/explorer/DatabaseExplorerServices.h"
#include "jxdba/explorer/DatabaseFileOperations.h"
#include "jxdba/explorer/ExplorerTreeFixture.h"

namespace jxtest {
namespace {

using namespace jxdba;
namespace fs = std::filesystem;

// Runs file operations against a small catalogue and compares the rows left in the database with
// those expected. Operations go in either through Run, which fills an ExplorerFileOperation as the
// explorer would, or straight to the database calls, and Rows reads the outcome back as text. The
// services that link the two live in a shared slot, so SetUp saves the slot before installing the
// database ones and TearDown restores it. Steps inside a test build on the rows left by earlier
// steps, so their order matters.
class DatabaseFileOperationTest : public ExplorerTreeTest {
 protected:
  void SetUp() override {
    // Read before the install below; taken afterwards, the copy would already hold the database
    // services and TearDown would restore the wrong ones.
    m_saved = ExplorerLocationServiceSlot().Get();
    InstallDatabaseExplorerServices();
    ExplorerTreeTest::SetUp();
  }
  void TearDown() override {
    ExplorerTreeTest::TearDown();
    // Last, in the reverse order of SetUp, so the base fixture is torn down with the services it
    // was set up with.
    ExplorerLocationServiceSlot().Update([this](ExplorerLocationServices& s) { s = m_saved; });
  }
  void EnterCatalogue() override {
    // Pics has a subfolder, so an operation on the folder must also reach rows a level deeper.
    for (const char* file : {"Pics/a.jpg", "Pics/b.jpg", "Pics/sub/c.jpg", "Arch/z.jpg", "Other/x.mp3"}) Enter(file);
    Commit();
  }
  // "folder+name" of every file row.
  std::set<std::string> Rows() {
    // The leading F marks the data lines, so headings and rulers in the tool's output can be told
    // from rows.
    std::istringstream in(Isql(
        "SELECT 'F' || C_Directory || C_Filename FROM T_Files JOIN T_Directory ON C_DirectoryID=C_RefDirectoryID "
        "JOIN T_Filename ON C_FilenameID=C_RefFilenameID;\n"));
    std::set<std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
      // The tool may pad its columns. On a blank line the search gives npos, and npos + 1 wraps to
      // 0, so the line is simply emptied.
      line.erase(line.find_last_not_of(' ') + 1);
      // The size is checked before the characters are indexed. "F/Pics/a.jpg" is kept as
      // "/Pics/a.jpg".
      if (line.size() > 2 && line[0] == 'F' && line[1] == '/') rows.insert(line.substr(1));
    }
    return rows;
  }
  std::string Path(const std::string& relative) const { return m_disk + relative; }
  void Run(int32_t operation, std::vector<std::string> files, const std::string& from, const std::string& to) {
    ExplorerFileOperation op;
    for (const std::string& file : files) op.files.push_back("fs::" + Path(file));
    // An empty folder argument becomes the disk's own path, because Path only prepends m_disk;
    // that is how the tests name the disk's top folder.
    op.sourceFolder = "fs::" + Path(from);
    op.targetFolder = "fs::" + Path(to);
    op.operation = operation;
    RunFileOperation(op);
  }
  ExplorerLocationServices m_saved;
};

TEST_P(DatabaseFileOperationTest, TheExplorersOperationsAreFollowedRowByRow) {
  using Set = std::set<std::string>;
  Run(kFileOpCopy, {"Pics/a.jpg"}, "Pics/", "Arch/");
  EXPECT_EQ(Rows(), (Set{"/Arch/a.jpg", "/Arch/z.jpg", "/Other/x.mp3", "/Pics/a.jpg", "/Pics/b.jpg", "/Pics/sub/c.jpg"}));
  // A copy into its own folder is catalogued under the name it got.
  Run(kFileOpCopy, {"Pics/b.jpg"}, "Pics/", "Pics/");
  EXPECT_EQ(Rows().count("/Pics/Copy of b.jpg"), 1u) << ::testing::PrintToString(Rows());
  Run(kFileOpMove, {"Pics/sub"}, "Pics/", "Arch/");
  Set rows = Rows();
  EXPECT_TRUE(rows.count("/Arch/sub/c.jpg"));
  EXPECT_FALSE(rows.count("/Pics/sub/c.jpg"));
  // The two renames cover both accepted spellings, with the fs:: prefix and without it; the second
  // renames a folder given without a closing slash.
  EXPECT_TRUE(RenameFileOrFolderInDatabase("fs::" + Path("Pics/b.jpg"), "fs::" + Path("Pics/bb.jpg")));
  EXPECT_TRUE(RenameFileOrFolderInDatabase(Path("Other"), Path("Others")));
  rows = Rows();
  EXPECT_TRUE(rows.count("/Pics/bb.jpg") && rows.count("/Others/x.mp3"));
  EXPECT_FALSE(rows.count("/Pics/b.jpg") || rows.count("/Other/x.mp3"));
  Run(kFileOpCopy, {"Pics"}, "", "Others/");
  EXPECT_TRUE(Rows().count("/Others/Pics/a.jpg") && Rows().count("/Pics/a.jpg"));
  Run(kFileOpDelete, {"Arch/z.jpg"}, "Arch/", "");
  EXPECT_FALSE(Rows().count("/Arch/z.jpg"));
  Run(kFileOpDelete, {"Arch"}, "", "");
  // Pics has three files by now, a.jpg, Copy of b.jpg and bb.jpg; with their copies under Others
  // and x.mp3 that makes seven rows. Deleting Arch also took the copied a.jpg and the moved
  // sub/c.jpg.
  EXPECT_EQ(Rows(), (Set{"/Others/Pics/a.jpg", "/Others/Pics/Copy of b.jpg", "/Others/Pics/bb.jpg",
                         "/Others/x.mp3", "/Pics/a.jpg", "/Pics/Copy of b.jpg", "/Pics/bb.jpg"}));
  EXPECT_FALSE(fs::exists(Path("Arch")));
}

TEST_P(DatabaseFileOperationTest, CasesWithNothingToDoOrAWrongTargetChangeNothing) {
  const std::set<std::string> before = Rows();
  struct Case {
    const char* name;
    std::string path, newPath;
    // 0 keeps the source rows, as for a copy; 1 gives them up, as for a move, or for a delete when
    // there is no target.
    int32_t mode;
    int32_t result;
  } cases[] = {
      {"no path", "", "", 1, 0},
      {"a file onto itself ignoring case", Path("Pics/a.jpg"), Path("PICS/A.JPG"), 1, 0},
      {"a folder onto itself ignoring case", Path("Pics/"), Path("pics/"), 1, 0},
      {"a folder copied onto a file name", Path("Pics/"), Path("x.y"), 0, kJxdbInvalidArgument},
      {"a folder moved onto a file name", Path("Pics/"), Path("Arch/x.y"), 1, kJxdbInvalidArgument},
      {"a file not catalogued", Path("Pics/none.jpg"), Path("Arch/"), 1, 0},
  };
  // A closing slash marks a folder, so Pics/ onto x.y is refused in either mode, while a path that
  // differs only in case or has no row counts as success.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jxdba::NotifyDatabaseOfFileOperation(c.path.c_str(), c.newPath.c_str(), c.mode), c.result);
  }
  EXPECT_EQ(jxdba::NotifyDatabaseOfFileOperation(nullptr, nullptr, 1), 0);
  // One comparison covers all the calls above, since a change made by any of them would still show
  // here.
  EXPECT_EQ(Rows(), before);
  // A file moved into a folder keeps its name there.
  EXPECT_EQ(jxdba::NotifyDatabaseOfFileOperation(Path("Pics/a.jpg").c_str(), Path("Arch/").c_str(), 1), 0);
  EXPECT_TRUE(Rows().count("/Arch/a.jpg"));
  EXPECT_FALSE(Rows().count("/Pics/a.jpg"));
  // A folder deleted takes everything below it.
  EXPECT_EQ(jxdba::NotifyDatabaseOfFileOperation(Path("Pics/").c_str(), nullptr, 1), 0);
  // Only b.jpg and sub/c.jpg were left under Pics; a.jpg survives because it was moved to Arch
  // first.
  EXPECT_EQ(Rows(), (std::set<std::string>{"/Arch/a.jpg", "/Arch/z.jpg", "/Other/x.mp3"}));
}

// A database that refuses the change: the caller hears the failure, the rows stay.
TEST_P(DatabaseFileOperationTest, ARefusedChangeIsReportedAndLeavesTheRows) {
  const std::set<std::string> before = Rows();
  Execute("CREATE EXCEPTION E_TEST_NO_DELETE 'no delete'");
  // Raised before each row is deleted, so the failure comes from the engine in the middle of the
  // operation, not from a check of the arguments.
  Execute("CREATE TRIGGER TR_TEST_NO_DELETE FOR T_Files BEFORE DELETE AS BEGIN EXCEPTION E_TEST_NO_DELETE; END");
  EXPECT_LT(jxdba::NotifyDatabaseOfFileOperation(Path("Pics/a.jpg").c_str(), nullptr, 1), 0);
  EXPECT_LT(jxdba::NotifyDatabaseOfFileOperation(Path("Pics/").c_str(), nullptr, 1), 0);
  EXPECT_EQ(Rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, DatabaseFileOperationTest, ::testing::Values(DbMode::Embedded), ModeName);

}  // namespace
}  // namespace jxtest
