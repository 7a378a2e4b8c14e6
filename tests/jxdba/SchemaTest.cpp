// The media database made at first use: the file, and the whole schema as the
// engine's own script tool shows it.
#include "jxdba/DatabaseFixture.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/Trace.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace jxtest {
namespace {

using SchemaTest = DatabaseTest;

// Every word the script tool shows, without trailing punctuation.
std::set<std::string> Words(const std::string& output) {
  // Splitting at white space copes with however many columns the tool prints. A set keeps a
  // repeated word once, so the counts below are of distinct names; "T_FILES;" is kept as
  // "T_FILES".
  std::set<std::string> words;
  std::istringstream in(output);
  std::string word;
  while (in >> word) {
    while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.pop_back();
    words.insert(word);
  }
  return words;
}

// The words of lines that start with a name (the lines below a name list what
// it depends on).
std::set<std::string> Names(const std::string& output) {
  std::set<std::string> names;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines, indented lines and lines of "=" are passed over. Heading words still get in,
    // but the prefix count drops them.
    if (line.empty() || line[0] == ' ' || line[0] == '=') continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) names.insert(word);
  }
  return names;
}

size_t CountPrefixed(const std::set<std::string>& names, const std::string& prefix) {
  size_t n = 0;
  // Searching backwards from position 0 can match only at the start of the name, so "T_" counts
  // T_FILES but not VT_CATASSIGNCOUNT. Each match adds 1.
  for (const std::string& name : names) n += name.rfind(prefix, 0) == 0;
  return n;
}

TEST_P(SchemaTest, FirstLoginCreatesTheFileInDialectThree) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  std::string file = DatabaseFile();
  // The path is below the test's own home folder, so no real user's database is touched.
  EXPECT_EQ(file, HomeDir().string() + "/database/Korva/Common/Database/korva.fdb");
  EXPECT_EQ(Query("SELECT MON$SQL_DIALECT FROM MON$DATABASE"), "3");
  // The engine pads names in its system tables with blanks, hence the TRIM.
  EXPECT_EQ(Query("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"), "UTF8");
  jxdba::CDBAccessMap::Instance().Forget();
  // The header page: its size at offset 16 (little-endian). UTF8 keys of 252
  // characters need the larger page.
  std::vector<uint8_t> bytes = ReadFileBytes(file);
  // Offsets 16 and 17 are read next, so the file must be long enough; the assertion stops the test
  // before an access past the end.
  ASSERT_GT(bytes.size(), 18u);
  // The second byte is the high one: 8192 is stored as 0 and 32, and 32 shifted by 8 bits gives
  // 8192.
  EXPECT_EQ(bytes[16] | (bytes[17] << 8), 8192);
}

TEST_P(SchemaTest, ASingleByteCharacterSetKeepsTheSmallPage) {
  // The private server is not given the engine's character set module.
  if (Server()) GTEST_SKIP() << "single-byte character sets are an embedded choice";
  const char charset[] = "WIN1252";
  // The value has to be in place before the login, because that login creates the database and its
  // character set with it. The size of the array includes the terminating null.
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "Charset", REG_SZ, charset, sizeof charset);
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Query("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"), "WIN1252");
  // The collation is named after the character set, so this database has its own in place of
  // JX_UTF8_FS_NOCASE.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME = 'JX_WIN1252_FS_NOCASE'"), "1");
  std::string file = DatabaseFile();
  jxdba::CDBAccessMap::Instance().Forget();
  std::vector<uint8_t> bytes = ReadFileBytes(file);
  ASSERT_GT(bytes.size(), 18u);
  // Here the two bytes are 0 and 16, and 16 shifted by 8 bits gives 4096, half the page size of
  // the UTF8 database.
  EXPECT_EQ(bytes[16] | (bytes[17] << 8), 4096);
}

TEST_P(SchemaTest, TheScriptToolShowsEveryObject) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  std::string tables = Isql("SHOW TABLES;\n");
  std::set<std::string> names = Words(tables);
  // The count and the list below work together: the list has 21 names as well, so a missing table
  // and an unexpected one both fail. The names are in capitals because the engine stores unquoted
  // names that way.
  EXPECT_EQ(CountPrefixed(names, "T_"), 21u) << tables;
  for (const char* t : {"T_FILES", "T_FILENAME", "T_DIRECTORY", "T_VOLUME", "T_EXTENSION", "T_ALBUM", "T_GENRE",
                        "T_ARTIST", "T_CATEGORY", "T_CATASSIGN", "T_BACKUPINFO", "T_VISUALINFO", "T_STREAMINFO",
                        "T_SOFTREFERENCE", "T_HARDREFERENCE", "T_USER", "T_SPINSTR", "T_SPINSTRGROUP", "T_SPSTYLE",
                        "T_SPSTYLEGROUP", "T_CATASSIGNDESC"}) {
    EXPECT_TRUE(names.count(t)) << t << " missing from\n" << tables;
  }
  EXPECT_EQ(CountPrefixed(Words(Isql("SHOW VIEWS;\n")), "VT_"), 1u);
  EXPECT_TRUE(Words(Isql("SHOW VIEWS;\n")).count("VT_CATASSIGNCOUNT"));
  std::string view = Isql("SHOW VIEW VT_CatAssignCount;\n");
  // The engine keeps a view's source as it was written, so the text must match in case and
  // spacing, including the lower-case table name.
  EXPECT_NE(view.find("SELECT C_RefFileID,COUNT(C_RefFileID) FROM t_catassign GROUP BY C_RefFileID"), std::string::npos)
      << view;
  EXPECT_EQ(CountPrefixed(Words(Isql("SHOW TRIGGERS;\n")), "TR_"), 18u);
  std::string procedures = Isql("SHOW PROCEDURES;\n");
  // Names is used here instead of Words so that a procedure listed only as a dependency of another
  // is not taken for an entry of its own.
  EXPECT_EQ(CountPrefixed(Names(procedures), "SP_"), 27u) << procedures;
  std::string generators = Isql("SHOW GENERATORS;\n");
  EXPECT_EQ(CountPrefixed(Words(generators), "G_"), 16u) << generators;
  std::string exceptions = Isql("SHOW EXCEPTIONS;\n");
  EXPECT_EQ(CountPrefixed(Words(exceptions), "E_"), 4u) << exceptions;
  // Each SELECT puts a tag before its value so that its answer can be found in the tool's combined
  // output. The "C=" query counts keys outside the engine's own tables. The "I=" query leaves out
  // indices that back a constraint, so only those created separately are counted. The descriptions
  // are cast to text because they are blobs.
  std::string counts = Isql(
      "SELECT 'C=' || COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', "
      "'FOREIGN KEY') AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$';\n"
      "SELECT 'I=' || COUNT(*) FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS(SELECT 1 "
      "FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME);\n"
      "SELECT 'UK=' || CAST(RDB$DESCRIPTION AS VARCHAR(40)) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UK_TVOLUME';\n"
      "SELECT 'TR=' || CAST(RDB$DESCRIPTION AS VARCHAR(80)) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
      "'TR_ON_DELETE_ARCHIVE';\n"
      "SELECT 'SP=' || CAST(RDB$DESCRIPTION AS VARCHAR(80)) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
      "'SP_COPY_ENTRY';\n"
      "SELECT 'CO=' || TRIM(RDB$COLLATION_NAME) || ',' || RDB$CHARACTER_SET_ID FROM RDB$COLLATIONS WHERE "
      "RDB$COLLATION_NAME STARTING WITH 'JX_';\n"
      "SELECT 'FN=' || COUNT(*) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;\n");
  for (const char* expected : {"C=59", "I=5", "UK=1|", "TR=1|removes childs hardlinked via T_HardReference",
                               "SP=7|reaction on entry copy", "CO=JX_UTF8_FS_NOCASE,4", "FN=5"}) {
    EXPECT_NE(counts.find(expected), std::string::npos) << expected << " not in\n" << counts;
  }
}

// The statements have no input but their literals, so each expected value can be worked out by
// hand. An extension is what follows the last dot, so "archive.tar.gz" gives "gz". It may have up
// to 32 characters; the case with 33 gives an empty string, as does a name without a dot.
TEST_P(SchemaTest, TheSchemasCodeRuns) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  // The negative operands check that the functions work on two's complement: -1 has all bits set,
  // so bin_and with 65536 leaves 65536, while -8 ends in the bits 000, and adding the bits of 3
  // makes it end in 011, which is -5.
  struct Case {
    const char* sql;
    const char* value;
  } cases[] = {
      {"EXECUTE PROCEDURE SP_EXTRACT_EXTENSION('a.mp3')", "mp3"},
      {"EXECUTE PROCEDURE SP_EXTRACT_EXTENSION('noextension')", ""},
      {"EXECUTE PROCEDURE SP_EXTRACT_EXTENSION('archive.tar.gz')", "gz"},
      {"EXECUTE PROCEDURE SP_EXTRACT_EXTENSION('a.123456789012345678901234567890123')", ""},
      {"EXECUTE PROCEDURE SP_EXTRACT_EXTENSION('a.12345678901234567890123456789012')",
       "12345678901234567890123456789012"},
      // The functions keep the conversion of quoted literals.
      {"SELECT bin_and(7, '3') FROM RDB$DATABASE", "3"},
      {"SELECT bin_and(-1, 65536) FROM RDB$DATABASE", "65536"},
      {"SELECT bin_or(4, '1') FROM RDB$DATABASE", "5"},
      {"SELECT bin_or(-8, 3) FROM RDB$DATABASE", "-5"},
      {"SELECT strlen('abc') FROM RDB$DATABASE", "3"},
      {"SELECT substr('abcdef', 2, 4) FROM RDB$DATABASE", "bcd"},
      {"SELECT '<' || substr('abc', 4, 5) || '>' FROM RDB$DATABASE", "<>"},
      {"SELECT CASE WHEN getExactTimestamp() IS NOT NULL THEN 1 END FROM RDB$DATABASE", "1"},
  };
  // The last two arguments of substr are the first and last position, not a length: 2 and 4 of
  // "abcdef" give "bcd". A start beyond the end gives an empty string and not NULL, since a NULL
  // would have made the whole concatenation NULL instead of "<>".
  for (const Case& c : cases) EXPECT_EQ(Query(c.sql), c.value) << c.sql;
}

TEST_P(SchemaTest, TriggersKeepTheirRules) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  // The first category id is 2 (the generator starts at 1).
  Execute("INSERT INTO T_Category (C_CategoryID, C_Category) VALUES (0, 'Holidays')");
  // The insert passed 0 as the id, and the trigger replaced it with the next value of the
  // generator.
  EXPECT_EQ(Query("SELECT C_CategoryID FROM T_Category WHERE C_Category = 'Holidays'"), "2");
  Execute("INSERT INTO T_Volume (C_VolumeID, C_VolumeSerial, C_Location, C_UniqueVolume) VALUES (1, 1234, 1, '')");
  // The empty unique name is filled in on insert: location 1 gives FIX, and the serial number
  // follows.
  EXPECT_EQ(Query("SELECT C_UniqueVolume FROM T_Volume WHERE C_VolumeID = 1"), "FIX:1234");
  try {
    Execute("INSERT INTO T_Volume (C_VolumeID, C_VolumeSerial, C_Location, C_UniqueVolume) VALUES (2, 1, 5, '')");
    // Reached only if the insert did not throw, so a missing refusal fails the test instead of
    // passing unnoticed.
    ADD_FAILURE() << "location 5 was taken";
  } catch (const jxdba::client::Exception& e) {
    // The message holds more than the exception's name, so the name is searched for within it.
    EXPECT_NE(std::string(e.ErrorMessage()).find("E_UNKNOWN_VOL_LOCATION"), std::string::npos) << e.ErrorMessage();
  }
  // A file below an excluded folder is refused; the folder's case does not matter to a lookup.
  Execute("INSERT INTO T_Directory (C_DirectoryID, C_Directory, C_RefVolumeID, C_DirectoryFlags) VALUES (1, "
          "'/Música/', 1, 32)");
  try {
    // The new folder names folder 1 as its parent, which was entered with the exclusion flag 32.
    Execute("INSERT INTO T_Directory (C_DirectoryID, C_Directory, C_RefVolumeID, C_RefParentDirID) VALUES (2, "
            "'/Música/x/', 1, 1)");
    ADD_FAILURE() << "a folder below an excluded one was taken";
  } catch (const jxdba::client::Exception& e) {
    EXPECT_NE(std::string(e.ErrorMessage()).find("E_INSERT_BELOW_EXCLUSION"), std::string::npos) << e.ErrorMessage();
  }
  // The lookup differs from the stored name in an accented letter too, so the collation must fold
  // case beyond plain ASCII.
  EXPECT_EQ(Query("SELECT C_DirectoryID FROM T_Directory WHERE C_Directory = '/MÚSICA/'"), "1");
  // A file entry gets its extension, flags and write time from the triggers.
  Execute("UPDATE T_Directory SET C_DirectoryFlags = 4 WHERE C_DirectoryID = 1");
  // The flags were just changed from 32 to 4, which lifts the exclusion; otherwise the file entry
  // below would be refused.
  Execute("INSERT INTO T_Filename (C_FilenameID, C_Filename) VALUES (7, 'Song.MP3')");
  Execute("INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID) "
          "VALUES (1, 7, 1, 0, 0)");
  // The entry was made with extension reference 0 and no flags or database write time. The result
  // shows the extension in the file name's own case, the flags 4 taken over from the folder, and a
  // write time that is no longer NULL.
  EXPECT_EQ(Query("SELECT E.C_Extension || ',' || F.C_FileFlags || ',' || CASE WHEN F.C_LastDBWriteTime IS NULL THEN "
                  "'none' ELSE 'set!' END FROM T_Files F JOIN T_Extension E ON E.C_ExtensionID = F.C_RefExtensionID"),
            "MP3,4,set!");
}

// Both modes run the same checks, except that the single-byte character set test skips itself in
// server mode.
INSTANTIATE_TEST_SUITE_P(Modes, SchemaTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
