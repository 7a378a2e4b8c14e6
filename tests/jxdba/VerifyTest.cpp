// Verifying the schema of an existing database, and dropping the objects of
// earlier runs when the first process opens it.
#include "jxdba/DatabaseFixture.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/schema/NamedObjects.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace jxtest {
namespace {

// The layer's trace at its most detailed level, into a file of the test.
class TraceCapture {
 public:
  // The path is fixed first, because Text() reads the same file later. A trace that is already
  // open is closed before the new one starts, so lines from here on go to this file.
  TraceCapture() : m_path((HomeDir() / "jxDataBase.log").string()) {
    jxdba::CloseTrace();
    jxdba::OpenTrace(m_path.c_str(), true);
    jxdba::SetTraceLevel(4);
  }
  // Tracing ends up closed and at level 0, whatever level was set before the capture.
  ~TraceCapture() {
    jxdba::SetTraceLevel(0);
    jxdba::CloseTrace();
  }
  // Reads the file afresh on each call while the trace is still open, so a later call can return
  // more than an earlier one.
  std::string Text() const { return ReadFileText(m_path); }
  // The schema statements traced, each from its first line.
  std::vector<std::string> Statements() const {
    // Each mark is matched with its exact ending. Those that end in a colon without a space leave
    // whatever follows the colon in the result.
    static const char* const kMarks[] = {"CStoredProcedure::Create: ", "Execute_intern: ", "CTable::CreateNewTable:",
                                         "CTable::Create executes: ", "CConstraint::Create: ", "CIndex::Create: ",
                                         "CGenerator::Create: ", "CDBException::Create: ",
                                         "CUserDefinedFunction::Create: ", "CCollation::Create: ",
                                         "CVTableCatAssignCount::Create: ", "Execute : "};
    std::vector<std::string> found;
    std::istringstream in(Text());
    std::string line;
    // A statement traced over several lines yields one entry holding its first line, since the
    // lines after it carry no mark. The size of the result therefore counts statements, not lines.
    while (std::getline(in, line)) {
      for (const char* mark : kMarks) {
        // rfind with position 0 tests the start of the line alone. No mark is the beginning of
        // another, so a line is added at most once although the loop goes on.
        if (line.rfind(mark, 0) == 0) found.push_back(line.substr(std::string(mark).size()));
      }
    }
    return found;
  }

 private:
  std::string m_path;
};

// An empty list gives an empty string, so comparing with "" means that nothing was executed.
// Comparing joined text checks order and number at once and prints the statements on failure.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

using VerifyTest = DatabaseTest;

// The kind of a schema statement, by the nine kinds' order of verification;
// -1 for the description records, which follow their objects.
int KindOf(const std::string& sql) {
  // The entries are prefixes with their trailing space, and none is the start of another, so their
  // order here does not affect the result.
  static const struct {
    const char* start;
    int kind;
  } kinds[] = {{"CREATE COLLATION ", 0}, {"CREATE TABLE ", 1}, {"CREATE VIEW ", 1},  {"CREATE GENERATOR ", 2},
               {"CREATE SEQUENCE ", 2},  {"SET GENERATOR ", 2},  {"ALTER SEQUENCE ", 2}, {"CREATE EXCEPTION ", 3},
               {"CREATE FUNCTION ", 4},  {"CREATE PROCEDURE ", 5}, {"ALTER PROCEDURE ", 5}, {"ALTER TABLE ", 6},  {"CREATE INDEX ", 7},
               {"CREATE TRIGGER ", 8},   {"COMMENT ON ", -1}};
  for (const auto& k : kinds) {
    if (sql.rfind(k.start, 0) == 0) return k.kind;
  }
  // Stands for a statement that matches no prefix. It lies outside the nine counters, so callers
  // must rule it out before using the kind as an index.
  return 99;
}

// The word brings its own trailing space: " ADD CONSTRAINT " in "ALTER TABLE T_User ADD CONSTRAINT
// UK_TUser UNIQUE (...)" gives UK_TUser. Without a space or bracket after the name, the rest of
// the text is returned; without the word, an empty string.
std::string NameAfter(const std::string& sql, const std::string& word) {
  size_t at = sql.find(word);
  if (at == std::string::npos) return "";
  at += word.size();
  size_t end = sql.find_first_of(" (", at);
  return sql.substr(at, end - at);
}

TEST_P(VerifyTest, ANewFileGetsEveryObjectKindByKindInOrder) {
  std::vector<std::string> script;
  jxdba::SetSchemaScript(&script);
  jxdba::JXDBResult login = jxdba::LoginDatabaseWithTrace(0, nullptr, 1);
  // Unhooks the local vector before the assertion below can leave the test, so no pointer to a
  // destroyed vector stays behind.
  jxdba::SetSchemaScript(nullptr);
  ASSERT_EQ(login, jxdba::kJxdbOk) << Access().LastError();
  int counts[9] = {};
  int last = 0;
  std::vector<std::string> constraints, indexes, comments;
  for (const std::string& sql : script) {
    int kind = KindOf(sql);
    ASSERT_NE(kind, 99) << sql;
    // Description records are interleaved with their objects, so they take no part in the order
    // check, and -1 must not reach the counters.
    if (kind < 0) {
      comments.push_back(NameAfter(sql, "COMMENT ON "));
      continue;
    }
    // Kinds may repeat but never go back: a table after a generator would fail here.
    EXPECT_GE(kind, last) << sql;
    last = kind;
    ++counts[kind];
    if (kind == 6) constraints.push_back(NameAfter(sql, " ADD CONSTRAINT "));
    if (kind == 7) indexes.push_back(NameAfter(sql, "CREATE INDEX "));
  }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 22);  // the tables and the view
  EXPECT_EQ(counts[3], 4);
  EXPECT_EQ(counts[4], 5);
  // 27 procedures written twice make 54, which agrees with the 27 procedure descriptions counted
  // below.
  EXPECT_EQ(counts[5], 54);  // made empty first, as they call each other, then given their bodies
  EXPECT_EQ(counts[6], 59);
  EXPECT_EQ(counts[8], 18);
  // Stops the test on a wrong size, because fixed positions are read next.
  ASSERT_EQ(constraints.size(), 59u);
  // Every primary and unique key before the foreign keys that need them.
  EXPECT_EQ(constraints.front(), "PK_TFiles");
  // Positions 0 to 16 are the primary keys, 17 to 32 the unique keys and 33 to 58 the foreign
  // keys: 17 + 16 + 26 = 59.
  EXPECT_EQ(constraints[16], "PK_TCatAssignDesc");
  EXPECT_EQ(constraints[17], "UK_TFiles");
  EXPECT_EQ(constraints[33], "FK_CAT_CATID");
  EXPECT_EQ(constraints.back(), "FK_CatAssignDescID");
  EXPECT_EQ(Joined(indexes), "I_Directory\nI_VolumeSerial\nI_Location\nI_MediaCreationTm\nI_Drive\n");
  // One description record of a key, and one for each procedure and trigger.
  EXPECT_EQ(std::count(comments.begin(), comments.end(), "INDEX"), 1);
  EXPECT_EQ(std::count(comments.begin(), comments.end(), "PROCEDURE"), 27);
  EXPECT_EQ(std::count(comments.begin(), comments.end(), "TRIGGER"), 18);
  // Only the category generator is set: its first id is 2.
  Execute("INSERT INTO T_Category (C_CategoryID, C_Category) VALUES (0, 'First')");
  EXPECT_EQ(Query("SELECT C_CategoryID FROM T_Category"), "2");
  // GEN_ID with a step of 0 reads the generator without advancing it.
  EXPECT_EQ(Query("SELECT GEN_ID(G_PrimFileID, 0) FROM RDB$DATABASE"), "0");
}

TEST_P(VerifyTest, AnIntactDatabaseIsLeftAsItIs) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("INSERT INTO T_Category (C_CategoryID, C_Category) VALUES (0, 'Kept')");
  // Started after the first login, so the statements that created the database are not captured.
  TraceCapture trace;
  Access().VerifyDBObjects();
  EXPECT_EQ(Joined(trace.Statements()), "");
  // Shows that the trace was really written; otherwise the empty list above would prove nothing.
  EXPECT_NE(trace.Text().find("CDBAccess::VerifyDBObjects"), std::string::npos);
  // The generator keeps its value.
  Execute("INSERT INTO T_Category (C_CategoryID, C_Category) VALUES (0, 'Next')");
  // The row 'Kept' took id 2, so the next is 3. A generator set again by the verification would
  // hand out 2 once more.
  EXPECT_EQ(Query("SELECT C_CategoryID FROM T_Category WHERE C_Category = 'Next'"), "3");
}

TEST_P(VerifyTest, OlderOrInactiveObjectsAreAltered) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  // A description record is a version number, a bar and a text. Here 6 is below the program's 7,
  // so the trigger is altered; in the next statement the version is equal and the differing text
  // does not matter.
  Execute("COMMENT ON TRIGGER TR_ON_INSERT_DIR IS '6|older'");
  Execute("COMMENT ON TRIGGER TR_ON_DELETE_CATEGORY IS '1|the same version'");
  // The version stays current here, so being inactive is by itself enough for the trigger to be
  // altered.
  Execute("ALTER TRIGGER TR_ON_INSERT_USER INACTIVE");
  Execute("COMMENT ON PROCEDURE SP_GET_DIRID IS NULL");
  Execute("COMMENT ON PROCEDURE SP_COPY_STREAM IS 'not a record'");
  TraceCapture trace;
  Access().VerifyDBObjects();
  std::string statements = Joined(trace.Statements());
  EXPECT_NE(statements.find("ALTER TRIGGER TR_ON_INSERT_DIR ACTIVE BEFORE INSERT POSITION 1000"), std::string::npos)
      << statements;
  EXPECT_NE(statements.find("ALTER TRIGGER TR_ON_INSERT_USER ACTIVE BEFORE INSERT POSITION 100"), std::string::npos);
  EXPECT_NE(statements.find("ALTER PROCEDURE SP_GET_DIRID(INDIR VARCHAR(252)"), std::string::npos);
  // Neither an equal version nor a description that is no record leads to an alteration, while the
  // removed description of SP_GET_DIRID does.
  EXPECT_EQ(statements.find("TR_ON_DELETE_CATEGORY"), std::string::npos) << statements;
  EXPECT_EQ(statements.find("SP_COPY_STREAM"), std::string::npos) << statements;
  EXPECT_EQ(trace.Statements().size(), 6u) << statements;  // three alters, three comments
  EXPECT_EQ(Query("SELECT CAST(RDB$DESCRIPTION AS VARCHAR(80)) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                  "'TR_ON_INSERT_DIR'"),
            "7|flag inheritance and fill T_Constraining");
  EXPECT_EQ(Query("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TR_ON_INSERT_USER'"), "0");
}

TEST_P(VerifyTest, MissingPiecesAreAddedAlone) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("DROP TRIGGER TR_ON_INSERT_USER");
  Execute("ALTER TABLE T_Extension DROP C_ExtensionFlags, DROP C_MediatypeFlags");
  Execute("DROP INDEX I_Drive");
  // A key without its description is dropped and added again, although the constraint itself is
  // still in place.
  Execute("COMMENT ON INDEX UK_TVolume IS NULL");
  TraceCapture trace;
  Access().VerifyDBObjects();
  std::vector<std::string> statements = trace.Statements();
  // The order is that of the kinds: table columns, constraint, index, trigger, with each
  // description right after its object. Both missing columns come back in one statement.
  std::vector<std::string> expected = {
      "ALTER TABLE T_Extension ADD C_ExtensionFlags INT ,ADD C_MediatypeFlags INT ;",
      "ALTER TABLE T_Volume DROP CONSTRAINT UK_TVolume",
      "ALTER TABLE T_Volume ADD CONSTRAINT UK_TVolume UNIQUE (C_UniqueVolume)",
      "COMMENT ON INDEX UK_TVolume IS '1|'",
      "CREATE INDEX I_Drive ON T_Volume(C_Drive)",
      "CREATE TRIGGER TR_ON_INSERT_USER FOR T_User ACTIVE BEFORE INSERT POSITION 100",
      "COMMENT ON TRIGGER TR_ON_INSERT_USER IS '1|genrate userid'",
  };
  EXPECT_EQ(Joined(statements), Joined(expected));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T_EXTENSION'"), "4");
}

TEST_P(VerifyTest, ObjectsTheProgramDoesNotKnowAreLeftAlone) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("CREATE TABLE T_Other (C_Something INT)");
  Execute("ALTER TABLE T_Files ADD C_NotOurs INT");
  Execute("CREATE INDEX I_NotOurs ON T_Files(C_Title)");
  Execute("CREATE GENERATOR G_NotOurs");
  // A view of the program's name with other columns is kept as it is.
  Execute("DROP VIEW VT_CatAssignCount");
  // One column is enough to tell this view from the program's own, and the count of 1 at the end
  // shows that it was not replaced.
  Execute("CREATE VIEW VT_CatAssignCount (C_REFFILEID) AS SELECT C_RefFileID FROM T_CatAssign");
  TraceCapture trace;
  Access().VerifyDBObjects();
  EXPECT_EQ(Joined(trace.Statements()), "");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'VT_CATASSIGNCOUNT'"), "1");
}

TEST_P(VerifyTest, TheFirstProcessDropsRunTimeObjectsLastFoundFirst) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("CREATE TRIGGER DYN_SEL_0001 FOR T_User AFTER INSERT AS BEGIN END");
  Execute("CREATE TRIGGER DYN_SEL_0002 FOR T_User AFTER INSERT AS BEGIN END");
  Execute("CREATE VIEW DYN_VIEW_0001 (C) AS SELECT C_UserID FROM T_User");
  // The quotes keep this name in lower case, so the search for leftovers must find it in that form
  // too.
  Execute("CREATE VIEW \"dyn_view_lower\" (C) AS SELECT C_UserID FROM T_User");
  // Contains the run-time prefix, but not at its start, so it has to survive.
  Execute("CREATE VIEW X_DYN_VIEW_0001 (C) AS SELECT C_UserID FROM T_User");
  Execute("CREATE PROCEDURE DYN_SP_0001 AS BEGIN END");
  // The order the catalogue gives the triggers in.
  std::vector<std::string> triggers;
  {
    // The inner block destroys the statement and its transaction before the database is let go and
    // opened again.
    jxdba::client::Transaction tr(Db(), jxdba::client::Access::Read, jxdba::client::Isolation::Concurrency,
                                  jxdba::client::LockWait::NoWait);
    tr.Start();
    jxdba::client::Statement st(Db(), tr, "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS;");
    st.Execute();
    while (st.Fetch()) {
      std::string name = st.GetString(1);
      // Catalogue names come padded with blanks, so the name is cut at the first one.
      if (name.rfind("DYN_", 0) == 0) triggers.push_back(name.substr(0, name.find(' ')));
    }
  }
  ASSERT_EQ(triggers.size(), 2u);
  jxdba::CDBAccessMap::Instance().Forget();
  TraceCapture trace;
  // This login happens inside the capture and passes the same 4 the capture has set, where the
  // other logins pass 0.
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(4, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  std::vector<std::string> drops;
  for (const std::string& s : trace.Statements()) {
    if (s.rfind("DROP ", 0) == 0) drops.push_back(s);
  }
  // Two triggers, two views and one procedure. The order of the two views is left open; the query
  // below checks that they are gone.
  ASSERT_EQ(drops.size(), 5u) << Joined(drops);
  // The catalogue listed triggers[0] first, so triggers[1] must be dropped first.
  EXPECT_EQ(drops[0], "DROP TRIGGER \"" + triggers[1] + "\";");
  EXPECT_EQ(drops[1], "DROP TRIGGER \"" + triggers[0] + "\";");
  EXPECT_EQ(drops[4], "DROP PROCEDURE \"DYN_SP_0001\";");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('DYN_VIEW_0001', "
                  "'dyn_view_lower')"),
            "0");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'X_DYN_VIEW_0001'"), "1");
}

TEST_P(VerifyTest, AnotherHolderOfTheDatabaseKeepsItsObjects) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("CREATE VIEW DYN_VIEW_0007 (C) AS SELECT C_UserID FROM T_User");
  std::string lockFile = DatabaseFile() + ".lock";
  jxdba::CDBAccessMap::Instance().Forget();
  // Another process has the database open: it holds the lock shared.
  int other = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  // The file is opened without O_CREAT, so it must already exist from the first login.
  ASSERT_GE(other, 0);
  // flock belongs to the open file description, so this separate open conflicts with the layer's
  // own lock even within one process. It has to be taken after Forget and before the next login.
  ASSERT_EQ(flock(other, LOCK_SH), 0);
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  // With the lock shared elsewhere, the login succeeds but skips the cleanup, so the view is still
  // there.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DYN_VIEW_0007'"), "1");
  // This process holds it shared as well now: nobody can take it exclusively.
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
}

TEST_P(VerifyTest, AFailedVerificationReleasesTheCleanupLock) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  // Rows that the unique key, once added again, refuses.
  Execute("ALTER TABLE T_User DROP CONSTRAINT UK_TUser");
  Execute("INSERT INTO T_User (C_User) VALUES ('twice')");
  // With the key gone the second equal row is accepted, and adding UK_TUser again must then fail
  // during the login.
  Execute("INSERT INTO T_User (C_User) VALUES ('twice')");
  std::string lockFile = DatabaseFile() + ".lock";
  jxdba::CDBAccessMap::Instance().Forget();
  EXPECT_LT(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), 0);
  // Another process is not kept waiting for the failed preparation.
  int other = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // LOCK_NB makes a lock left behind show up as a failure instead of hanging the test. A shared
  // request is refused just when someone holds the file exclusively.
  EXPECT_EQ(flock(other, LOCK_SH | LOCK_NB), 0);
  close(other);
}

// Each test runs once against the embedded engine and once against a server.
INSTANTIATE_TEST_SUITE_P(Modes, VerifyTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
