// Folders and files followed in the catalogue: real files on simulated
// volumes entered through the write statement, then folders renamed, moved
// (also onto a catalogued folder and under another parent), copied and
// deleted, each followed by the rows as the engine's script tool lists them.
#include "jxdba/connection/DBAccess.h"
#include "jxdba/directories/Directories.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/DiskFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace jxtest {
namespace {

using namespace jxdba;

class DirectoryTest : public SimulatedDiskTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    SetUpDisk("dir-disk", 4711);
    // The names are picked to collide. /ab/ begins like /a/ without lying below it, x.mp3 exists
    // in both /a/ and /b/, and one name holds an apostrophe, a comment mark and a semicolon to
    // upset SQL built from text.
    for (const char* file : {"a/x.mp3", "a/o'k -- ;.mp3", "a/sub/y.mp3", "ab/z.mp3", "b/x.mp3", "b/w.mp3"}) Enter(file);
    // Takes away the statements recorded while the six files were entered.
    TakeDirectoryStatements();
  }
  // "folder+name" for every file row and "D folder" for every folder row.
  std::set<std::string> Rows() {
    // Two queries share one output, so 'F' marks file rows and 'D' folder rows. The file /a/x.mp3
    // appears as "F/a/x.mp3".
    std::string out = Isql(
        "SELECT 'F' || C_Directory || C_Filename FROM T_Files JOIN T_Directory ON C_DirectoryID=C_RefDirectoryID "
        "JOIN T_Filename ON C_FilenameID=C_RefFilenameID;\n"
        "SELECT 'D' || C_Directory FROM T_Directory;\n");
    std::set<std::string> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      line.erase(line.find_last_not_of(' ') + 1);
      // The slash after the marker keeps out headings and messages that happen to begin with F or
      // D.
      if (line.size() > 1 && (line[0] == 'F' || line[0] == 'D') && line[1] == '/') rows.insert(line);
    }
    return rows;
  }
  // Gives the id as text, or "<no row>" when the folder holds no such file, which the tests use to
  // check for absence.
  std::string IdOf(const std::string& directory, const std::string& name) {
    return Query("SELECT C_FileID FROM T_Files JOIN T_Directory ON C_DirectoryID=C_RefDirectoryID JOIN T_Filename ON "
                 "C_FilenameID=C_RefFilenameID WHERE C_Directory='" +
                 directory + "' AND C_Filename='" + name + "'");
  }
};

TEST_P(DirectoryTest, AFolderRenamedInPlaceKeepsItsTreeAndIds) {
  // The file in the subfolder is the one to watch: its id must survive although the folder passed
  // to the move is its parent.
  const std::string id = IdOf("/a/sub/", "y.mp3");
  MoveLocalDir(m_disk + "a/", m_disk + "c/");
  std::set<std::string> rows = Rows();
  // /ab/ has to stay as it is; a match on "/a" without the closing slash would have renamed it
  // too.
  EXPECT_TRUE(rows.count("F/c/x.mp3") && rows.count("F/c/o'k -- ;.mp3") && rows.count("F/c/sub/y.mp3") &&
              rows.count("D/c/sub/") && rows.count("F/ab/z.mp3"));
  EXPECT_FALSE(rows.count("D/a/") || rows.count("D/a/sub/"));
  EXPECT_EQ(IdOf("/c/sub/", "y.mp3"), id);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "6");
}

TEST_P(DirectoryTest, AFolderMovedOntoACataloguedOneMergesWithIt) {
  const std::string moved = IdOf("/a/", "x.mp3");
  MoveLocalDir(m_disk + "a/", m_disk + "b/");
  std::set<std::string> rows = Rows();
  EXPECT_TRUE(rows.count("F/b/x.mp3") && rows.count("F/b/w.mp3") && rows.count("F/b/sub/y.mp3"));
  // On a clash the moved row wins and keeps its id, while w.mp3, which has no counterpart in /a/,
  // stays.
  EXPECT_EQ(IdOf("/b/", "x.mp3"), moved);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "5");  // the target's own x.mp3 went
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Directory WHERE C_Directory='/b/'"), "1");
}

TEST_P(DirectoryTest, AFolderMovedUnderAnotherParentTakesItsTreeAlong) {
  MoveLocalDir(m_disk + "a/", m_disk + "ab/deep/");
  std::set<std::string> rows = Rows();
  EXPECT_TRUE(rows.count("F/ab/deep/x.mp3") && rows.count("F/ab/deep/sub/y.mp3") && rows.count("F/ab/z.mp3"));
  // The new path text is not enough: the parent link also has to change, from the root to /ab/.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Directory d JOIN T_Directory p ON p.C_DirectoryID=d.C_RefParentDirID "
                  "WHERE d.C_Directory='/ab/deep/' AND p.C_Directory='/ab/'"),
            "1");
}

TEST_P(DirectoryTest, AMoveThatFailsLeavesEveryRowAsItWas) {
  const std::set<std::string> before = Rows();
  // The rename is refused by the engine (as a lock conflict or a constraint
  // would): of the folder itself, or of its subfolder after the folder's own
  // rename and merge went through.
  Execute("CREATE EXCEPTION E_TEST_NO_RENAME 'no rename'");
  for (const char* refused : {"/b/", "/b/sub/"}) {
    SCOPED_TRACE(refused);
    // CREATE OR ALTER replaces the trigger of the pass before, so one folder name is refused at a
    // time. /b/sub/ comes into being only when /a/sub/ is renamed, so that pass fails late in the
    // move.
    Execute(std::string("CREATE OR ALTER TRIGGER TR_TEST_NO_RENAME FOR T_Directory BEFORE UPDATE AS BEGIN IF "
                        "(NEW.C_Directory = '") +
            refused + "') THEN EXCEPTION E_TEST_NO_RENAME; END");
    EXPECT_THROW(MoveLocalDir(m_disk + "a/", m_disk + "b/"), client::Exception);
    // The second pass also depends on this, since it starts from the rows that the first one put
    // back.
    EXPECT_EQ(Rows(), before);
  }
}

TEST_P(DirectoryTest, AFolderCopiedGetsNewRowsBesideTheOld) {
  MoveLocalDir(m_disk + "a/", m_disk + "a/");  // onto itself: nothing changes
  CopyLocalDir(m_disk + "a/", m_disk + "copy/");
  std::set<std::string> rows = Rows();
  EXPECT_TRUE(rows.count("F/a/x.mp3") && rows.count("F/copy/x.mp3") && rows.count("F/copy/sub/y.mp3") &&
              rows.count("F/copy/o'k -- ;.mp3"));
  // The six files plus copies of the three below /a/: x.mp3, the one with the apostrophe and
  // sub/y.mp3.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "9");
}

TEST_P(DirectoryTest, AFolderRemovedTakesItsSubfoldersButNotItsNamesakeSibling) {
  RemoveDir(m_disk + "a/");
  std::set<std::string> rows = Rows();
  EXPECT_FALSE(rows.count("D/a/") || rows.count("D/a/sub/") || rows.count("F/a/x.mp3"));
  EXPECT_TRUE(rows.count("F/ab/z.mp3") && rows.count("D/ab/"));
  // What remains is z.mp3 in /ab/ and the two files in /b/.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "3");
}

TEST_P(DirectoryTest, FileEntriesAreMovedCopiedAndRemoved) {
  const std::string moved = IdOf("/a/", "x.mp3");
  // /b/ has an x.mp3 of its own. As in a folder move its row gives way, so the count falls from
  // six to five.
  CopyOrMoveFileEntry(m_disk + "a/x.mp3", m_disk + "b/x.mp3", true);
  EXPECT_EQ(IdOf("/b/", "x.mp3"), moved);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "5");
  // /new/ is not catalogued, so the copy has to enter the folder too. The count is back at six.
  CopyOrMoveFileEntry(m_disk + "ab/z.mp3", m_disk + "new/z2.mp3", false);
  EXPECT_NE(IdOf("/new/", "z2.mp3"), "<no row>");
  EXPECT_NE(IdOf("/ab/", "z.mp3"), "<no row>");
  // A file that is not catalogued changes nothing.
  CopyOrMoveFileEntry(m_disk + "a/none.mp3", m_disk + "b/none.mp3", true);
  // Drops what the copies and moves sent, so the next take holds the statements of the removal
  // alone.
  TakeDirectoryStatements();
  RemoveFileEntry(m_disk + "b/w.mp3");
  std::vector<std::string> sent = TakeDirectoryStatements();
  ASSERT_FALSE(sent.empty());
  // The id travels as a parameter beside the statement, and the delete is the last thing sent.
  EXPECT_EQ(sent.back(), "DELETE FROM T_Files WHERE C_FILEID=?;");
  EXPECT_EQ(IdOf("/b/", "w.mp3"), "<no row>");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "5");
  EXPECT_EQ(GetFileID(m_disk + "b/w.mp3", false), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
