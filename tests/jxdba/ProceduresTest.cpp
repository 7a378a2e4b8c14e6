// The stored procedures of the schema, run the way the layer's statements
// run them.
#include "jxdba/DatabaseFixture.h"
#include "jxdba/connection/DBAccess.h"

#include <gtest/gtest.h>

namespace jxtest {
namespace {

using ProceduresTest = DatabaseTest;

// Calling a procedure again with the same name must find the row entered before, not add another,
// so the tests compare the ids of repeated calls.
TEST_P(ProceduresTest, InsertOrLookUpGivesOneIdPerName) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  const std::string dir = "EXECUTE PROCEDURE SP_GET_DIRID('/media/stick/', 0, 'Stick', 77, 'vfat', 2, NULL, NULL)";
  std::string first = Query(dir);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(Query(dir), first);
  // The unique name is built from the location and the serial number: location 2 gives the prefix
  // REM, and serial 77 follows it, hence "REM:77".
  EXPECT_EQ(Query("SELECT C_UniqueVolume || ',' || C_VolumeName FROM T_Volume"), "REM:77,Stick");
  // A removable volume's folders are invisible.
  EXPECT_EQ(Query("SELECT C_DirectoryFlags FROM T_Directory WHERE C_DirectoryID = " + first), "1");
  // A NULL name gives no row at all, rather than a row with a NULL id, so the count is 0.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM SP_GET_ARTISTID(NULL)"), "0");
  std::string artist = Query("SELECT result FROM SP_GET_ARTISTID('Abba')");
  EXPECT_EQ(Query("SELECT result FROM SP_GET_ARTISTID('Abba')"), artist);
  // Either call may be evaluated first; whichever it is enters the name, and the other must find
  // the same id.
  EXPECT_EQ(Query("EXECUTE PROCEDURE SP_GET_FILENAMEID('a.mp3')"), Query("SELECT result FROM SP_GET_FILENAMEID2('a.mp3')"));
  std::string piano = Query("SELECT LocInstrID FROM SP_GET_SPINSTRID('Piano', 'Keys')");
  // Leaving out the group still finds the instrument, and the query below shows that its group
  // stays "Keys".
  EXPECT_EQ(Query("SELECT LocInstrID FROM SP_GET_SPINSTRID('Piano', NULL)"), piano);
  EXPECT_EQ(Query("SELECT G.C_SPInstrGroup FROM T_SPInstr I JOIN T_SPInstrGroup G ON G.C_SPInstrGroupID = "
                  "I.C_RefSPInstrGroupID WHERE I.C_SPInstrID = " + piano),
            "Keys");
  EXPECT_NE(Query("SELECT result FROM SP_INS_FACE_DESC(1, 2, 3, 4, 0)"), "");
}

TEST_P(ProceduresTest, AnEntryIsCopiedWithItsInformation) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  std::string source = Query("EXECUTE PROCEDURE SP_GET_DIRID('/home/u/Music/', 0, 'Disk', 5, 'ext4', 1, NULL, NULL)");
  std::string target = Query("EXECUTE PROCEDURE SP_GET_DIRID('/home/u/Copy/', 0, 'Disk', 5, 'ext4', 1, NULL, NULL)");
  std::string name = Query("EXECUTE PROCEDURE SP_GET_FILENAMEID('song.ogg')");
  // The extension reference is entered as 0; the joined "ogg" checked further down is worked out
  // from the file name by the schema's code.
  Execute("INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID, "
          "C_Title) VALUES (GEN_ID(G_PrimFileID, 1), " + name + ", " + source + ", 7, 0, 'A Song')");
  std::string file = Query("SELECT C_FileID FROM T_Files");
  Execute("INSERT INTO T_StreamInfo (C_RefFileID, C_Streamlen) VALUES (" + file + ", 1234)");
  std::string copy = Query("EXECUTE PROCEDURE SP_COPY_ENTRY(" + file + ", " + target + ", " + name + ")");
  ASSERT_NE(copy, "");
  // The copy must be a row of its own. The checks after this show that the title and the stream
  // length came along with it.
  EXPECT_NE(copy, file);
  EXPECT_EQ(Query("SELECT C_Title || ',' || E.C_Extension FROM T_Files F JOIN T_Extension E ON E.C_ExtensionID = "
                  "F.C_RefExtensionID WHERE C_FileID = " + copy),
            "A Song,ogg");
  EXPECT_EQ(Query("SELECT C_Streamlen FROM T_StreamInfo WHERE C_RefFileID = " + copy), "1234");
  // An unknown source id is no error: the procedure answers with an empty value and the statement
  // goes through.
  EXPECT_EQ(Query("EXECUTE PROCEDURE SP_COPY_ENTRY(999999, " + target + ", " + name + ")"), "");
  Execute("EXECUTE PROCEDURE SP_DELETE_ALL_ENTRIES");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_Files"), "0");
}

TEST_P(ProceduresTest, TheVolumeRepairReportsItsFailure) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Access().CallUniqueVolumeProc(), 1);
  // Removing the procedure forces the failure path. The call then answers 0 where it answered 1
  // before, and the last error has to name what was missing.
  Execute("DROP PROCEDURE SP_FILL_UNIQUE_VOLUME_COLUMN");
  EXPECT_EQ(Access().CallUniqueVolumeProc(), 0);
  EXPECT_NE(Access().LastError().find("SP_FILL_UNIQUE_VOLUME_COLUMN"), std::string::npos) << Access().LastError();
}

TEST_P(ProceduresTest, TheServiceModeIsNotAvailableHere) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  DWORD value = 0;
  DWORD size = sizeof value;
  Access().ShutdownServer();  // the default is written back: a process
  if (Server()) ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  // The read is asserted because value starts at 0 and would pass the next check even if nothing
  // had been read.
  ASSERT_EQ(jxdba::RegQueryValueDB("RunAsService", &value, &size, nullptr, HKEY_LOCAL_MACHINE), jxdba::kJxdbOk);
  EXPECT_EQ(value, 0u);
  DWORD one = 1;
  // With the value set to 1, both the restart and the shutdown must answer that the server is
  // unavailable.
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "RunAsService", REG_DWORD, &one, sizeof one);
  EXPECT_EQ(Access().RestartServer(), jxdba::kJxdbServerUnavailable);
  EXPECT_EQ(Access().ShutdownServer(), jxdba::kJxdbServerUnavailable);
}

// Each test is run once per mode, with the mode's name as suffix, for example
// Modes/ProceduresTest.TheVolumeRepairReportsItsFailure/Embedded.
INSTANTIATE_TEST_SUITE_P(Modes, ProceduresTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
