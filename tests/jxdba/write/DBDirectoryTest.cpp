// Folders as the catalogue knows them, on a simulated volume: a folder not
// catalogued yet takes its nearest catalogued parent's flags and its own
// attributes, is entered with its missing parents (each linked to its parent),
// is refused below an excluded folder, and loses its own file rows on delete.
// The rows are read back with the engine's script tool.
#include "jxdba/connection/DBAccess.h"
#include "jxdba/directories/DBDirectory.h"
#include "jxdba/directories/Directories.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/DiskFixture.h"
#include "jxdba/write/Write.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace jxtest {
namespace {

using namespace jxdba;

// The tests compare catalogue rows with CDBDirectory objects on one fixed simulated volume. The
// last test adds a second volume, for a share, and takes that one away itself.
class DBDirectoryTest : public SimulatedDiskTest {
 protected:
  // The database has to be set up first, because SetUpDisk logs in to it and puts the disk's
  // folder below HomeDir().
  void SetUp() override {
    DatabaseTest::SetUp();
    SetUpDisk("dbdir-disk", 815);
  }
  // "folder <- parent folder" of every folder row ("-" for none).
  std::set<std::string> Links() {
    // The leading 'L' marks data rows among the headings and rules that the script tool prints.
    // The left join keeps folders without a parent, whose missing name would otherwise turn the
    // whole concatenation into NULL.
    std::string out = Isql(
        "SELECT 'L' || d.C_Directory || ' <- ' || COALESCE(p.C_Directory, '-') FROM T_Directory d LEFT JOIN "
        "T_Directory p ON p.C_DirectoryID=d.C_RefParentDirID;\n");
    std::set<std::string> links;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      // The tool pads its columns with blanks. On a line of nothing but blanks find_last_not_of
      // gives npos, the + 1 wraps to 0, and the line is emptied.
      line.erase(line.find_last_not_of(' ') + 1);
      // Catalogued folders start with "/", so a row reads "L/a/ <- /" and is kept as "/a/ <- /",
      // while headings are dropped.
      if (line.size() > 2 && line[0] == 'L' && line[1] == '/') links.insert(line.substr(1));
    }
    return links;
  }
};

TEST_P(DBDirectoryTest, AFolderNotCataloguedTakesItsParentsFlagsAndItsAttributes) {
  Enter("a/x.mp3");
  // 69 is 64 + 4 + 1. The 64 lies above the lower six bits, so a subfolder must inherit 5 and not
  // 69.
  Execute("UPDATE T_Directory SET C_DirectoryFlags=69 WHERE C_Directory='/a/'");  // 0x45
  // The folders are made on disk without being catalogued, so there are attributes to read but no
  // rows.
  std::filesystem::create_directories(m_disk + "a/.hidden/deeper");
  CDBDirectory hidden(m_disk + "a/.hidden");
  int32_t id = 0;
  // The type starts at 9 so that the 0 expected below proves that the call wrote it.
  uint32_t flags = 0, type = 9;
  EXPECT_EQ(hidden.GetDirectoryID(&id), kJxdbOk);
  // A missing row is no failure here: the call succeeds and gives -1 as the id.
  EXPECT_EQ(id, -1);
  EXPECT_EQ(hidden.GetDirectoryFlags(&flags), kJxdbOk);
  EXPECT_EQ(flags, 0x05u | jxdbdfHidden);  // the parent's lower six bits and its own hidden bit
  // The inherited 0x05 is left out, so this holds the folder's own share of the flags.
  EXPECT_EQ(hidden.FlagsToSet(), uint32_t{jxdbdfHidden});
  EXPECT_EQ(hidden.GetDirectoryType(&type), kJxdbOk);
  EXPECT_EQ(type, 0u);
  std::string directory, path, share;
  EXPECT_EQ(hidden.GetDirectory(directory), kJxdbOk);
  // The object was built from a path without a closing slash; both the catalogue form and the full
  // path come back with one.
  EXPECT_EQ(directory, "/a/.hidden/");
  EXPECT_EQ(hidden.GetPath(path), kJxdbOk);
  EXPECT_EQ(path, m_disk + "a/.hidden/");
  EXPECT_EQ(hidden.GetNetworkName(share), kJxdbWrongLocation);

  // The catalogued parent itself reads its row.
  CDBDirectory parent(m_disk + "a/");
  EXPECT_EQ(parent.GetDirectoryFlags(&flags), kJxdbOk);
  // For a catalogued folder the stored value comes back whole, including the 64 that the subfolder
  // did not inherit.
  EXPECT_EQ(flags, 69u);
  EXPECT_EQ(parent.GetDirectoryID(&id), kJxdbOk);
  EXPECT_EQ(std::to_string(id), Query("SELECT C_DirectoryID FROM T_Directory WHERE C_Directory='/a/'"));
  int64_t created = 0;
  EXPECT_EQ(parent.GetFolderCreationTime(&created), kJxdbFailed);  // the row has none
}

TEST_P(DBDirectoryTest, ACommitEntersTheMissingParentsTopDownEachLinkedToItsParent) {
  Enter("a/x.mp3");
  // The root and /a/ are already linked at this point. Taking them out afterwards leaves just the
  // rows that the commit added.
  const std::set<std::string> before = Links();
  std::filesystem::create_directories(m_disk + "a/b/c/d");
  CDBDirectory deep(m_disk + "a/b/c/d/");
  ASSERT_FALSE(deep.InDatabase());
  deep.SetDirectoryFlags(0x100);
  deep.SetFolderCreationTime(1234567);
  // One commit on the deepest folder has to enter /a/b/ and /a/b/c/ as well, since a row can link
  // only to a parent that has an id.
  ASSERT_EQ(deep.Commit(), kJxdbOk) << Access().LastError();
  std::set<std::string> links = Links();
  for (const std::string& link : before) links.erase(link);
  EXPECT_EQ(links, (std::set<std::string>{"/a/b/ <- /a/", "/a/b/c/ <- /a/b/", "/a/b/c/d/ <- /a/b/c/"}));
  // The flags and the creation time reach the row together.
  EXPECT_EQ(Query("SELECT C_DirectoryFlags || ',' || C_FolderCreationTm FROM T_Directory WHERE "
                  "C_Directory='/a/b/c/d/'"),
            "256,1234567");
  // A fresh object has to find the row in the database, so the creation time below cannot come
  // from what the first object still holds.
  CDBDirectory again(m_disk + "a/b/c/d/");
  int64_t created = 0;
  EXPECT_TRUE(again.InDatabase());
  EXPECT_EQ(again.GetFolderCreationTime(&created), kJxdbOk);
  EXPECT_EQ(created, 1234567);
  // The volume's root is entered with no parent.
  EXPECT_TRUE(Links().count("/ <- -"));
}

TEST_P(DBDirectoryTest, AFileWrittenIntoNewFoldersLinksEachFolderToItsParent) {
  Enter("m/n/o/song.mp3");
  // Nothing was entered before, so the whole set can be compared: one file brings in four folder
  // rows, the root included.
  EXPECT_EQ(Links(), (std::set<std::string>{"/ <- -", "/m/ <- /", "/m/n/ <- /m/", "/m/n/o/ <- /m/n/"}));
}

TEST_P(DBDirectoryTest, NothingIsEnteredBelowAnExcludedFolder) {
  Enter("a/x.mp3");
  // 32 is 0x20 and lies within the lower six bits that a folder without a row inherits, which is
  // how the exclusion reaches /a/b/c/.
  Execute("UPDATE T_Directory SET C_DirectoryFlags=32 WHERE C_Directory='/a/'");
  // Both refused attempts are measured against this count, so a parent such as /a/b/ entered
  // before the refusal would show up.
  const std::string folders = Query("SELECT COUNT(*) FROM T_Directory");
  std::filesystem::create_directories(m_disk + "a/b/c");
  // Neither b nor c is catalogued, so the flags come from two levels up.
  CDBDirectory below(m_disk + "a/b/c/");
  uint32_t flags = 0;
  EXPECT_EQ(below.GetDirectoryFlags(&flags), kJxdbOk);
  EXPECT_TRUE(flags & jxdbdfExcluded);
  EXPECT_EQ(below.Commit(), kJxdbParentExcluded);
  // The object remembers the refusal, so the outcome can be asked for again after Commit has
  // returned.
  EXPECT_EQ(below.GetStatus(), kJxdbParentExcluded);
  // The write statement refuses a file there the same way.
  std::ofstream(m_disk + "a/b/c/y.mp3") << "y";
  // With false the lookup enters nothing, and 0 says that the file has no row.
  EXPECT_EQ(GetFileID(m_disk + "a/b/c/y.mp3", false), 0);
  IJXDBWrite* write = nullptr;
  ASSERT_EQ(CreateWrite(&write), kJxdbOk);
  write->SetPath((m_disk + "a/b/c/y.mp3").c_str());
  EXPECT_EQ(write->Execute(), kJxdbParentExcluded);
  write->Release();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Directory"), folders);
}

TEST_P(DBDirectoryTest, ATooLongFolderFailsAndADeleteTakesOnlyTheFoldersOwnFiles) {
  // With a slash on both sides the name makes a folder text of 255 characters. A constructor
  // cannot return a result, so GetStatus carries the failure.
  CDBDirectory tooLong(m_disk + std::string(253, 'x'));
  EXPECT_EQ(tooLong.GetStatus(), kJxdbFailed);
  int32_t id = 0;
  // A folder that could not be taken in answers with the failure, unlike a merely uncatalogued
  // one, which gives success and -1.
  EXPECT_EQ(tooLong.GetDirectoryID(&id), kJxdbFailed);

  Enter("a/x.mp3");
  Enter("a/y.mp3");
  Enter("a/sub/z.mp3");
  CDBDirectory missing(m_disk + "elsewhere/");
  // Deleting a folder that has no row counts as done.
  EXPECT_EQ(missing.Delete(), kJxdbOk);
  CDBDirectory a(m_disk + "a/");
  ASSERT_TRUE(a.InDatabase());
  ASSERT_EQ(a.Delete(), kJxdbOk);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Directory WHERE C_Directory='/a/'"), "0");
  // Of the three files x.mp3 and y.mp3 go with /a/. The one in /a/sub/ stays, as does that
  // folder's row, although its parent's row is gone.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "1");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Directory WHERE C_Directory='/a/sub/'"), "1");
}

TEST_P(DBDirectoryTest, FilesAndFoldersFollowedIntoAHiddenFolderTakeItsBitsAndNoneGoBelowAnExcludedOne) {
  Enter("a/x.mp3");
  Enter("c/y.mp3");
  std::filesystem::create_directories(m_disk + ".h");
  std::filesystem::create_directories(m_disk + "a/b");
  // The last argument true moves the entry, false copies it. /.h/ has no row yet, so the move has
  // to enter it.
  CopyOrMoveFileEntry(m_disk + "a/x.mp3", m_disk + ".h/x.mp3", true);
  EXPECT_EQ(Query("SELECT C_DirectoryFlags FROM T_Directory WHERE C_Directory='/.h/'"), "2");
  // The mask 3 keeps the lower two bits, so other file flags cannot disturb the comparison.
  EXPECT_EQ(Query("SELECT bin_and(C_FileFlags, 3) FROM T_Files WHERE C_RefDirectoryID=(SELECT C_DirectoryID FROM "
                  "T_Directory WHERE C_Directory='/.h/')"),
            "2");

  Execute("UPDATE T_Directory SET C_DirectoryFlags=32 WHERE C_Directory='/a/'");
  const std::string folders = Query("SELECT COUNT(*) FROM T_Directory");
  const std::string files = Query("SELECT COUNT(*) FROM T_Files");
  // Turns the exception by which these functions report a refusal into its code, and gives kJxdbOk
  // when nothing was thrown. Other exception types pass through and fail the test.
  auto refusal = [](auto&& follow) {
    try {
      follow();
    } catch (const CIBPPExtensionException& e) {
      return e.Code();
    }
    return kJxdbOk;
  };
  // a/b exists on disk but has no row, so the refusal comes from the excluded /a/ above it.
  EXPECT_EQ(refusal([&] { CopyOrMoveFileEntry(m_disk + "c/y.mp3", m_disk + "a/b/y.mp3", false); }),
            kJxdbParentExcluded);
  EXPECT_EQ(refusal([&] { CopyLocalDir(m_disk + "c/", m_disk + "a/b/c/"); }), kJxdbParentExcluded);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Directory"), folders);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), files);
}

TEST_P(DBDirectoryTest, AFolderOnANetworkVolumeIsKeptByItsShare) {
  const std::string root = (HomeDir() / "dbdir-share").string();
  std::filesystem::create_directories(root + "/clips/2026");
  JxSimulatedVolume share;
  share.root = root;
  share.driveType = DRIVE_REMOTE;
  share.label = "Videos";
  share.fileSystem = "CIFS";
  share.universalName = "//host/videos";
  JxAddSimulatedVolume(share);
  // The fixture makes the same call whenever it adds or removes a volume; lookups after it have to
  // see the changed set of volumes.
  InvalidateDatabaseDrive(nullptr);
  {
    CDBDirectory clips(root + "/clips/2026/");
    uint32_t location = 0;
    std::string name;
    EXPECT_EQ(clips.GetLocation(&location), kJxdbOk);
    EXPECT_EQ(location, uint32_t{jxdbvlNetworkDrive});
    EXPECT_EQ(clips.GetNetworkName(name), kJxdbOk);
    // The share's name identifies the volume, not the local folder where it is mounted.
    EXPECT_EQ(name, "//host/videos");
    ASSERT_EQ(clips.Commit(), kJxdbOk) << Access().LastError();
  }
  // The rows are sorted in the inner query because LIST itself takes no order. The volume's root
  // and clips were entered along with the committed folder.
  EXPECT_EQ(Query("SELECT LIST(C_Directory, ' ') FROM (SELECT C_Directory FROM T_Directory JOIN T_Volume ON "
                  "C_VolumeID=C_RefVolumeID WHERE C_Drive='//host/videos' AND C_Location=4 ORDER BY 1)"),
            "/ /clips/ /clips/2026/");
  CDBDirectory again(root + "/clips/2026/");
  std::string path;
  EXPECT_TRUE(again.InDatabase());
  EXPECT_EQ(again.GetPath(path), kJxdbOk);
  // The row is kept under the share, yet the path comes back with the local root in front.
  EXPECT_EQ(path, root + "/clips/2026/");
  // TearDown removes the volume of m_disk only, so the share has to go here.
  JxRemoveSimulatedVolume(root);
  InvalidateDatabaseDrive(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, DBDirectoryTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
