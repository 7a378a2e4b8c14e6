// The schema's stored code that keeps linked entries, backups and volumes
// right, run in the database the layer made, and an older database whose
// volume table lacks its unique column brought up to date.
#include "jxdba/DatabaseFixture.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/Read.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace jxtest {
namespace {

class StoredCodeTest : public DatabaseTest {
 public:
  std::string QueryValue(const std::string& sql) { return Query(sql); }
  void Run(const std::string& sql) { Execute(sql); }
  // The volume table as it was before volumes had a unique name, with one
  // stick entered twice (volumes 1 and 2) and a fixed disk (3).
  void MakeOlderVolumeTable() {
    Execute("DROP TRIGGER TR_BEFORE_INSERT_VOLUME_VOLUME");
    Execute("DROP TRIGGER TR_BEFORE_UPDATE_VOLUME_VOLUME");
    Execute("DROP PROCEDURE SP_FILL_UNIQUE_VOLUME_COLUMN");
    Execute("ALTER TABLE T_Volume DROP CONSTRAINT UK_TVolume");
    Execute("ALTER TABLE T_Volume DROP C_UniqueVolume");
    Execute("INSERT INTO T_Volume (C_VolumeID, C_VolumeSerial, C_Location) VALUES (1, 77, 2)");
    Execute("INSERT INTO T_Volume (C_VolumeID, C_VolumeSerial, C_Location) VALUES (2, 77, 2)");
    Execute("INSERT INTO T_Volume (C_VolumeID, C_VolumeSerial, C_Location) VALUES (3, 99, 1)");
  }
};

// Catalogue entries made the way the layer's statements make them.
class Catalogue {
 public:
  explicit Catalogue(StoredCodeTest& test) : m_test(test) {}
  // A folder on the local disk with serial 5, found or entered.
  std::string Folder(const std::string& path, const std::string& parent = "NULL") {
    return m_test.QueryValue("EXECUTE PROCEDURE SP_GET_DIRID('" + path + "', 0, 'Disk', 5, 'ext4', 1, NULL, " +
                             parent + ")");
  }
  std::string Name(const std::string& name) {
    return m_test.QueryValue("EXECUTE PROCEDURE SP_GET_FILENAMEID('" + name + "')");
  }
  // A file entry with a title; answers its id.
  std::string File(const std::string& folder, const std::string& name, const std::string& title = "t") {
    std::string nameId = Name(name);
    m_test.Run("INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, "
               "C_RefExtensionID, C_Title) VALUES (GEN_ID(G_PrimFileID, 1), " +
               nameId + ", " + folder + ", 7, 0, '" + title + "')");
    return m_test.QueryValue("SELECT C_FileID FROM T_Files WHERE C_RefDirectoryID = " + folder +
                             " AND C_RefFilenameID = " + nameId);
  }

 private:
  StoredCodeTest& m_test;
};

TEST_P(StoredCodeTest, ABackupHangsBelowTheFileItKeepsAndEarlierBackupsBelowIt) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Catalogue cat(*this);
  std::string docs = cat.Folder("/home/u/docs/");
  std::string safe = cat.Folder("/home/u/safe/");
  std::string original = cat.File(docs, "report.txt", "Report");
  std::string first = cat.File(safe, "report.1");
  // Executable, with the backed-up file by name and folder.
  EXPECT_EQ(Query("EXECUTE PROCEDURE SP_SET_BACKUP_OF(" + first + ", 'report.txt', " + docs + ", 10, 100)"), original);
  // The backup entry now carries what the original knows.
  EXPECT_EQ(Query("SELECT C_Title FROM T_Files WHERE C_RefDirectoryID = " + safe), "Report");
  std::string firstNow = Query("SELECT C_BackupFile FROM T_BackupInfo WHERE C_RefFileID = " + original);
  EXPECT_EQ(Query("SELECT C_FileID FROM T_Files F JOIN T_Filename N ON N.C_FilenameID = F.C_RefFilenameID WHERE "
                  "N.C_Filename = 'report.1'"),
            firstNow);
  std::string second = cat.File(safe, "report.2");
  EXPECT_EQ(Query("EXECUTE PROCEDURE SP_SET_BACKUP_OF(" + second + ", 'report.txt', " + docs + ", 10, 200)"),
            original);
  // The chain: the original, its newest backup, and the older one below that.
  std::string secondNow = Query("SELECT C_BackupFile FROM T_BackupInfo WHERE C_RefFileID = " + original);
  EXPECT_NE(secondNow, firstNow);
  EXPECT_EQ(Query("SELECT C_BackupFile || ',' || C_BackupTime FROM T_BackupInfo WHERE C_RefFileID = " + secondNow),
            firstNow + ",100");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_BackupInfo"), "2");
  // A backed-up file the database does not know yet is entered with the
  // given write time and the folder's flags; the answer is empty.
  std::string third = cat.File(safe, "gone.1");
  EXPECT_EQ(Query("EXECUTE PROCEDURE SP_SET_BACKUP_OF(" + third + ", 'gone.txt', " + docs + ", 4242, 300)"), "");
  EXPECT_EQ(Query("SELECT F.C_LastWriteTime || ',' || F.C_FileFlags FROM T_Files F JOIN T_Filename N ON "
                  "N.C_FilenameID = F.C_RefFilenameID WHERE N.C_Filename = 'gone.txt' AND F.C_RefDirectoryID = " +
                  docs),
            "4242,0");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_BackupInfo WHERE C_RefFileID IS NULL AND C_BackupFile = " + third), "1");
}

TEST_P(StoredCodeTest, EntriesLinkedToAFileFollowItsRenameCopyAndDeletion) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Catalogue cat(*this);
  std::string photos = cat.Folder("/home/u/photos/");
  std::string base = cat.File(photos, "trip.jpx", "Trip");
  // The entries inside the file live in a folder named after it.
  std::string inside = cat.Folder("/home/u/photos/trip.jpx/", photos);
  std::string linked = cat.File(inside, "p1.jpg", "Inside");
  const std::string link = "EXECUTE PROCEDURE SP_LINK_HARD('/home/u/photos/', 'trip.jpx', " + linked + ")";
  Execute(link);
  Execute(link);  // once only
  EXPECT_EQ(Query("SELECT C_RefFileID || ',' || C_RefedFileID FROM T_HardReference"), linked + "," + base);
  try {
    Execute("EXECUTE PROCEDURE SP_LINK_HARD('/home/u/photos/', 'missing.jpx', " + linked + ")");
    ADD_FAILURE() << "a link without its base was made";
  } catch (const jxdba::client::Exception& e) {
    EXPECT_NE(std::string(e.ErrorMessage()).find("E_NO_HARD_LINK_BASE"), std::string::npos) << e.ErrorMessage();
  }
  // Renaming the file moves the folder of its entries along.
  Execute("UPDATE T_Files SET C_RefFilenameID = " + cat.Name("holiday.jpx") + " WHERE C_FileID = " + base);
  EXPECT_EQ(Query("SELECT C_Directory FROM T_Directory WHERE C_DirectoryID = " + inside), "/home/u/photos/holiday.jpx/");
  // A copy of the file takes copies of its entries in a folder of their own.
  std::string other = cat.Folder("/home/u/copy/");
  std::string copy = Query("EXECUTE PROCEDURE SP_COPY_ENTRY(" + base + ", " + other + ", " + cat.Name("c.jpx") + ")");
  ASSERT_NE(copy, "");
  EXPECT_EQ(Query("SELECT D.C_Directory || ',' || D.C_RefParentDirID || ',' || F.C_Title FROM T_HardReference H "
                  "JOIN T_Files F ON F.C_FileID = H.C_RefFileID JOIN T_Directory D ON D.C_DirectoryID = "
                  "F.C_RefDirectoryID WHERE H.C_RefedFileID = " + copy),
            "/home/u/copy/c.jpx/," + other + ",Inside");
  // Deleting the copy deletes its linked entries; the original's stay.
  Execute("DELETE FROM T_Files WHERE C_FileID = " + copy);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files WHERE C_Title = 'Inside'"), "1");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_HardReference"), "1");
}

TEST_P(StoredCodeTest, CategoryMembersAreFoundThroughTheTreeAndFaceRegionsGoWithTheirLastAssignment) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Catalogue cat(*this);
  std::string folder = cat.Folder("/home/u/pics/");
  std::string a = cat.File(folder, "a.jpg"), b = cat.File(folder, "b.jpg"), c = cat.File(folder, "c.jpg");
  Execute("INSERT INTO T_Category (C_CategoryID, C_Category) VALUES (0, 'People')");
  std::string people = Query("SELECT C_CategoryID FROM T_Category WHERE C_Category = 'People'");
  Execute("INSERT INTO T_Category (C_CategoryID, C_Category, C_ParentID) VALUES (0, 'Anna', " + people + ")");
  std::string anna = Query("SELECT C_CategoryID FROM T_Category WHERE C_Category = 'Anna'");
  std::string face = Query("SELECT result FROM SP_INS_FACE_DESC(0.1, 0.2, 0.3, 0.4, 0)");
  Execute("INSERT INTO T_CatAssign (C_RefCategoryID, C_RefFileID) VALUES (" + people + ", " + a + ")");
  Execute("INSERT INTO T_CatAssign (C_RefCategoryID, C_RefFileID, C_RefCatAssignDescID) VALUES (" + anna + ", " + b +
          ", " + face + ")");
  Execute("INSERT INTO T_CatAssign (C_RefCategoryID, C_RefFileID, C_RefCatAssignDescID) VALUES (" + anna + ", " + a +
          ", " + face + ")");
  EXPECT_EQ(Query("SELECT LIST(C_CatAFileID, ',') FROM (SELECT C_CatAFileID FROM SP_GET_CAT_MEMBERS(" + people +
                  ") ORDER BY 1)"),
            a + "," + a + "," + b);
  EXPECT_EQ(Query("SELECT LIST(C_CatARefID, ',') FROM SP_GET_CAT_AND_CHILDREN(" + people + ")"), people + "," + anna);
  // A renamed category marks its members' entries as written.
  Execute("ALTER TRIGGER TR_ON_UPDATE_FILE INACTIVE");
  Execute("UPDATE T_Files SET C_LastDBWriteTime = '2000-01-01'");
  Execute("ALTER TRIGGER TR_ON_UPDATE_FILE ACTIVE");
  Execute("UPDATE T_Category SET C_Category = 'Family' WHERE C_CategoryID = " + people);
  EXPECT_EQ(Query("SELECT LIST(C_FileID, ',') FROM (SELECT C_FileID FROM T_Files WHERE C_LastDBWriteTime > "
                  "'2001-01-01' ORDER BY 1)"),
            a + "," + b);
  // The face region stays while one assignment still uses it.
  Execute("DELETE FROM T_CatAssign WHERE C_RefFileID = " + b);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_CatAssignDesc"), "1");
  Execute("DELETE FROM T_CatAssign WHERE C_RefCatAssignDescID IS NOT NULL");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_CatAssignDesc"), "0");
  // A renamed file name gives its entries the new extension.
  Execute("UPDATE T_Filename SET C_Filename = 'a.png' WHERE C_Filename = 'a.jpg'");
  EXPECT_EQ(Query("SELECT E.C_Extension FROM T_Files F JOIN T_Extension E ON E.C_ExtensionID = F.C_RefExtensionID "
                  "WHERE F.C_FileID = " + a),
            "png");
}

TEST_P(StoredCodeTest, AnOlderVolumeTableGetsItsUniqueColumnAndTheRepairMergesItsDuplicates) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  MakeOlderVolumeTable();
  struct Folder {
    int id, volume;
    const char* path;
    const char* parent;
  } folders[] = {{10, 1, "/m/", "NULL"}, {11, 1, "/m/a/", "10"}, {20, 2, "/m/", "NULL"},
                 {21, 2, "/m/b/", "20"}, {22, 2, "/m/a/", "20"}, {30, 3, "/m/", "NULL"}};
  for (const Folder& f : folders) {
    Execute("INSERT INTO T_Directory (C_DirectoryID, C_Directory, C_RefVolumeID, C_DirectoryFlags, C_RefParentDirID) "
            "VALUES (" + std::to_string(f.id) + ", '" + f.path + "', " + std::to_string(f.volume) + ", 0, " +
            f.parent + ")");
  }
  Catalogue cat(*this);
  cat.File("10", "x.mp3", "kept");
  cat.File("20", "x.mp3", "twice");
  cat.File("20", "y.mp3", "moved");
  cat.File("22", "z.mp3", "merged");
  cat.File("21", "w.mp3", "below");
  jxdba::CDBAccessMap::Instance().Forget();
  // The column is added without NOT NULL, which the rows would break.
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Volume WHERE C_UniqueVolume IS NULL"), "3");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'TR_BEFORE_'"), "2");
  ASSERT_EQ(Access().CallUniqueVolumeProc(), 1) << Access().LastError();
  EXPECT_EQ(Query("SELECT LIST(C_VolumeID || '=' || C_UniqueVolume, ' ') FROM (SELECT * FROM T_Volume ORDER BY "
                  "C_VolumeID)"),
            "1=REM:77 3=FIX:99");
  EXPECT_EQ(Query("SELECT LIST(C_DirectoryID || ':' || C_Directory || '@' || C_RefVolumeID || '<' || "
                  "COALESCE(C_RefParentDirID, 0), ' ') FROM (SELECT * FROM T_Directory ORDER BY C_DirectoryID)"),
            "10:/m/@1<0 11:/m/a/@1<10 21:/m/b/@1<10 30:/m/@3<0");
  EXPECT_EQ(Query("SELECT LIST(C_Title || '@' || C_RefDirectoryID, ' ') FROM (SELECT * FROM T_Files ORDER BY "
                  "C_Title)"),
            "below@21 kept@10 merged@11 moved@10");
  // A new stick is refused when its unique name is taken.
  try {
    Execute("INSERT INTO T_Volume (C_VolumeID, C_VolumeSerial, C_Location) VALUES (4, 77, 2)");
    ADD_FAILURE() << "the same volume was entered twice";
  } catch (const jxdba::client::Exception& e) {
    EXPECT_NE(std::string(e.ErrorMessage()).find("UK_TVOLUME"), std::string::npos) << e.ErrorMessage();
  }
}

TEST_P(StoredCodeTest, TheRepairHandsADuplicateFilesBackupRecordsToItsTwin) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  MakeOlderVolumeTable();
  for (const char* row : {"10, '/m/', 1", "20, '/m/', 2", "30, '/d/', 3"}) {
    Execute(std::string("INSERT INTO T_Directory (C_DirectoryID, C_Directory, C_RefVolumeID, C_DirectoryFlags) "
                        "VALUES (") + row + ", 0)");
  }
  Catalogue cat(*this);
  // Both stick entries hold the same copies; the originals lie on the disk.
  std::map<std::string, std::string> id;
  for (const char* name : {"a.bak", "b.bak", "c.txt"}) {
    id[std::string("kept ") + name] = cat.File("10", name, std::string("kept ") + name);
    id[std::string("dup ") + name] = cat.File("20", name, std::string("dup ") + name);
  }
  for (const char* name : {"a.txt", "b.txt", "b2.txt", "c.1"}) id[name] = cat.File("30", name, name);
  auto backup = [&](const std::string& original, const std::string& copy, const std::string& name) {
    Execute("INSERT INTO T_BackupInfo (C_RefFileID, C_BackupFile, C_FilenameID, C_DirectoryID, C_BackupTime) "
            "VALUES (" + id[original] + ", " + id[copy] + ", " + cat.Name(name) + ", 30, 1)");
  };
  backup("a.txt", "dup a.bak", "a.txt");    // only the duplicate is a backup copy
  backup("b.txt", "kept b.bak", "b.txt");   // both are, of two files
  backup("b2.txt", "dup b.bak", "b2.txt");
  backup("dup c.txt", "c.1", "c.txt");      // the duplicate has a backup
  jxdba::CDBAccessMap::Instance().Forget();
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  ASSERT_EQ(Access().CallUniqueVolumeProc(), 1) << Access().LastError();
  EXPECT_EQ(Query("SELECT LIST(C_Title, ' ') FROM (SELECT * FROM T_Files WHERE C_RefDirectoryID IN (10, 20) ORDER BY "
                  "C_Title)"),
            "kept a.bak kept b.bak kept c.txt");
  EXPECT_EQ(Query("SELECT LIST(R, ' ') FROM (SELECT O.C_Title || '>' || C.C_Title AS R FROM T_BackupInfo B JOIN "
                  "T_Files O ON O.C_FileID = B.C_RefFileID JOIN T_Files C ON C.C_FileID = B.C_BackupFile ORDER BY 1)"),
            "a.txt>kept a.bak b.txt>kept b.bak kept c.txt>c.1");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_BackupInfo"), "3");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Volume"), "2");
}

TEST_P(StoredCodeTest, AStatementMeetingAVolumeEnteredTwiceHasTheVolumesRepairedAndGoesThrough) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  MakeOlderVolumeTable();
  Execute("INSERT INTO T_Directory (C_DirectoryID, C_Directory, C_RefVolumeID, C_DirectoryFlags) VALUES (10, '/m/', "
          "1, 0)");
  Execute("INSERT INTO T_Directory (C_DirectoryID, C_Directory, C_RefVolumeID, C_DirectoryFlags) VALUES (20, '/m/', "
          "2, 0)");
  Catalogue cat(*this);
  cat.File("10", "x.mp3", "kept");
  cat.File("20", "x.mp3", "twice");
  cat.File("20", "y.mp3", "moved");
  jxdba::CDBAccessMap::Instance().Forget();
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  // A file of the stick by its path: the stick's volume is looked up by a
  // single value, which two rows answer until the repair merged them.
  for (const char* name : {"x.mp3", "y.mp3"}) {
    SCOPED_TRACE(name);
    auto* condition = new jxdba::CFileCnd(std::string("/m/") + name, 77, 2);
    condition->AddRef();
    jxdba::IJXDBRead* read = nullptr;
    ASSERT_EQ(jxdba::CreateRead(condition, &read), jxdba::kJxdbOk);
    condition->Release();
    int32_t count = -1;
    EXPECT_EQ(read->GetCount(&count), jxdba::kJxdbOk) << Access().LastError();
    EXPECT_EQ(count, 1);
    read->Release();
  }
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Volume WHERE C_VolumeSerial = 77"), "1");
}

// Counts the posts of each event name it hears.
class PostCounter : public jxdba::client::EventSink {
 public:
  void OnEvent(const std::string& name, unsigned count) override {
    std::lock_guard<std::mutex> hold(m_lock);
    m_counts[name] += count;
  }
  unsigned Count(const std::string& name) {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_counts[name];
  }

 private:
  std::mutex m_lock;
  std::map<std::string, unsigned> m_counts;
};

TEST_P(StoredCodeTest, AWatchedFolderMarkAndTheNewFileCallPostTheirEvents) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Catalogue cat(*this);
  std::string folder = cat.Folder("/home/u/watched/");
  PostCounter posts;
  // No post reaches the counter once the test ends, however it ends.
  struct Registration {
    jxdba::client::Database& db;
    PostCounter& sink;
    ~Registration() { db.ClearEvents(&sink); }
  } registration{Db(), posts};
  Db().DefineEvent("EVT_WATCH_DIRS_CHANGED", &posts);
  Db().DefineEvent("EVT_NAKED_NEW_FILE", &posts);
  // The registration reaches the server a moment later: mark and unmark
  // the folder until a post is heard.
  bool watched = false;
  ASSERT_TRUE(WaitFor(
      "a post of the watch mark", [&] { return posts.Count("EVT_WATCH_DIRS_CHANGED") > 0; }, {},
      [&] {
        watched = !watched;
        // From NULL the first time: a change from no flags counts as well.
        Execute(std::string("UPDATE T_Directory SET C_DirectoryFlags = ") + (watched ? "65536" : "NULL") +
                " WHERE C_DirectoryID = " + folder);
      }));
  // A post of the other name, heard, shows that every earlier post arrived
  // too (the server delivers them in commit order).
  auto barrier = [&] {
    unsigned calls = posts.Count("EVT_NAKED_NEW_FILE");
    Execute("EXECUTE PROCEDURE SP_POST_FILE_CHANGED");
    return WaitFor("the new file post", [&] { return posts.Count("EVT_NAKED_NEW_FILE") > calls; });
  };
  ASSERT_TRUE(barrier());
  unsigned before = posts.Count("EVT_WATCH_DIRS_CHANGED");
  // Other flags post nothing; the next change of the mark posts once.
  Execute("UPDATE T_Directory SET C_DirectoryFlags = bin_or(COALESCE(C_DirectoryFlags, 0), 4) WHERE C_DirectoryID = " +
          folder);
  Execute("UPDATE T_Directory SET C_DirectoryFlags = bin_or(C_DirectoryFlags, 65536) - " +
          std::string(watched ? "65536" : "0") + " WHERE C_DirectoryID = " + folder);
  ASSERT_TRUE(barrier());
  EXPECT_EQ(posts.Count("EVT_WATCH_DIRS_CHANGED"), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoredCodeTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
