// Connections per thread, the retry of one operation, the user's row, the
// server the layer starts itself, and the passwords of the private server.
#include "jxdba/DatabaseFixture.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/ServerControl.h"
#include "jxdba/connection/Trace.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace jxtest {
namespace {

using jxdba::client::Access;
using jxdba::client::Isolation;
using jxdba::client::LockWait;

// The calling pattern of every statement of the layer, for one UPDATE.
jxdba::JXDBResult UpdateUser(const std::string& from, const std::string& to) {
  jxdba::DBRetryContext ctx;
  do {
    try {
      jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
      jxdba::client::Transaction tr(db, Access::Write, Isolation::Concurrency, LockWait::NoWait);
      tr.Start();
      jxdba::client::Statement st(db, tr, "UPDATE T_User SET C_User = ? WHERE C_User = ?");
      st.Set(1, to);
      st.Set(2, from);
      st.Execute();
      tr.Commit();
      return jxdba::kJxdbOk;
    } catch (const jxdba::client::Exception& e) {
      if (!jxdba::HandleExceptionForCurrentThread(e, ctx)) return ctx.result;
    }
  } while (ctx.NextAttempt());
  return ctx.result < 0 ? ctx.result : jxdba::kJxdbFailed;
}

// The same pattern for a statement without values.
jxdba::JXDBResult RunAsTheLayerDoes(const std::string& sql) {
  jxdba::DBRetryContext ctx;
  do {
    try {
      jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
      jxdba::client::Transaction tr(db, Access::Write, Isolation::Concurrency, LockWait::NoWait);
      tr.Start();
      jxdba::client::Statement st(db, tr, sql);
      st.Execute();
      tr.Commit();
      return jxdba::kJxdbOk;
    } catch (const jxdba::client::Exception& e) {
      if (!jxdba::HandleExceptionForCurrentThread(e, ctx)) return ctx.result;
    }
  } while (ctx.NextAttempt());
  return ctx.result < 0 ? ctx.result : jxdba::kJxdbFailed;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class UserName {
 public:
  explicit UserName(const char* name) {
    const char* old = getenv("USER");
    m_old = old ? old : "";
    setenv("USER", name, 1);
  }
  ~UserName() { setenv("USER", m_old.c_str(), 1); }

 private:
  std::string m_old;
};

TEST(RetryContextTest, LockWaitGivesUpAfterASecondAndAttemptsStopAtEleven) {
  jxdba::DBRetryContext ctx;
  auto start = std::chrono::steady_clock::now();
  int answers = 0;
  while (ctx.CheckLockWait()) {
    ++answers;
    ASSERT_TRUE(ctx.NextAttempt());  // lock waits are not attempts
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_GT(answers, 1);
  EXPECT_EQ(ctx.result, jxdba::kJxdbLockTimeout);
  EXPECT_EQ(ctx.retryCount, 0);
  jxdba::DBRetryContext attempts;
  int made = 1;
  while (attempts.NextAttempt()) ++made;
  EXPECT_EQ(made, 11);
}

TEST(CollationTest, OnlyPlainClausesAndNamesReachTheText) {
  jxdba::CDBAccessMap::Instance().Forget();
  const char bad[] = " COLLATE JX_UTF8_FS_NOCASE; DROP TABLE T_Files";
  const char good[] = " COLLATE UNICODE_CI ";
  const char charset[] = "UTF8 DEFAULT";
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "Collation 1", REG_SZ, bad, sizeof bad);
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "Collation 2", REG_SZ, good, sizeof good);
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "Charset", REG_SZ, charset, sizeof charset);
  jxdba::CDBAccessMap& map = jxdba::CDBAccessMap::Instance();
  EXPECT_EQ(map.GetCollation(0), "");
  EXPECT_EQ(map.GetCollation(1), " COLLATE JX_UTF8_FS_NOCASE ");
  EXPECT_EQ(map.GetCollation(2), " COLLATE UNICODE_CI ");
  EXPECT_EQ(map.GetCollation(3), "");
  EXPECT_EQ(jxdba::ConfiguredCharset(), "UTF8");
  map.Forget();
}

TEST(PasswordTest, RandomPasswordsHaveThirtyOneDistinctSafeCharacters) {
  std::set<std::string> seen;
  for (int round = 0; round < 20; ++round) {
    char password[jxdba::kPasswordBytes];
    jxdba::GenerateRandomPassword(password);
    EXPECT_EQ(password[31], 0);
    std::string text(password);
    ASSERT_EQ(text.size(), 31u);
    EXPECT_EQ(std::set<char>(text.begin(), text.end()).size(), 31u);
    EXPECT_EQ(text.find_first_of("\"'-? "), std::string::npos) << text;
    for (char c : text) EXPECT_TRUE(c >= 33 && c <= 126);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(FirstServerUseTest, AFreshHomeStartsItsServerAndMakesItsPasswords) {
  jxdba::CDBAccessMap::Instance().Forget();
  DWORD one = 1;
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "UseLocalhost", REG_DWORD, &one, sizeof one);
  const std::string root = jxdba::PrivateServer::Root();
  EXPECT_EQ(root, HomeDir().string() + "/database/server/");
  struct StopAtEnd {
    std::string root;
    ~StopAtEnd() {
      jxdba::CDBAccessMap::Instance().Forget();
      jxdba::PrivateServer::Stop(root);
    }
  } stop{root};
  // Nothing runs and no password exists yet.
  ASSERT_FALSE(jxdba::PrivateServer::Running(root));
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk)
      << jxdba::CDBAccessMap::Instance().FindOrCreateAccess()->LastError();
  EXPECT_TRUE(jxdba::PrivateServer::Running(root));
  jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
  {
    jxdba::client::Transaction tr(db, Access::Read, Isolation::Concurrency, LockWait::NoWait);
    tr.Start();
    jxdba::client::Statement st(db, tr, "SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE");
    st.Execute();
    ASSERT_TRUE(st.Fetch());
    EXPECT_EQ(st.GetString(1), "KORVA");
  }
  char user[jxdba::kPasswordBytes + 1] = {}, admin[jxdba::kPasswordBytes + 1] = {};
  DWORD size = jxdba::kPasswordBytes;
  ASSERT_EQ(jxdba::RegQueryValueDB("Password", user, &size, nullptr, HKEY_LOCAL_MACHINE), jxdba::kJxdbOk);
  size = jxdba::kPasswordBytes;
  ASSERT_EQ(jxdba::RegQueryValueDB("Returnvalue", admin, &size, nullptr, HKEY_LOCAL_MACHINE), jxdba::kJxdbOk);
  EXPECT_EQ(std::string(user).size(), 31u);
  EXPECT_EQ(std::string(admin).size(), 31u);
  EXPECT_STRNE(user, admin);
  // The passwords are kept only where the owner alone can read them, and
  // the server's own files hold neither.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(HomeDir())) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::string text = ReadFileText(entry.path().string());
    if (text.find(user) == std::string::npos && text.find(admin) == std::string::npos) continue;
    EXPECT_EQ(entry.path().string().find(root), std::string::npos) << entry.path();
    struct stat info;
    ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << entry.path();
  }
}

TEST(FirstServerUseTest, AServerThatCannotStartEndsTheLoginWithItsReason) {
  // The server's root lies below a plain file: nothing of it can be made.
  std::string blocker = (HomeDir() / "blocker").string();
  WriteFileText(blocker, "not a folder");
  std::string root = blocker + "/server/";
  DatabaseServer::SetValue(jxdba::kDatabaseKey, "DefaultInstance", REG_SZ, root.c_str(),
                           static_cast<DWORD>(root.size() + 1));
  DWORD one = 1;
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "UseLocalhost", REG_DWORD, &one, sizeof one);
  for (bool passwordKnown : {false, true}) {
    SCOPED_TRACE(passwordKnown ? "with a password from an earlier run" : "at the first run");
    jxdba::CDBAccessMap::Instance().Forget();
    if (passwordKnown) {
      char password[jxdba::kPasswordBytes];
      jxdba::GenerateRandomPassword(password);
      DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "Password", REG_BINARY, password, sizeof password);
    }
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(static_cast<uint32_t>(jxdba::LoginDatabaseWithTrace(0, nullptr, 1)), 0x8000000au)
        << jxdba::CDBAccessMap::Instance().FindOrCreateAccess()->LastError();
    EXPECT_LT(std::chrono::steady_clock::now() - start, DefaultDeadline());
    EXPECT_FALSE(jxdba::PrivateServer::Running(root));
  }
  jxdba::CDBAccessMap::Instance().Forget();
}

TEST(FirstServerUseTest, AServerThatCannotStartIsStartedAtMostElevenTimesForOneLogin) {
  std::string blocker = (HomeDir() / "blocker").string();
  WriteFileText(blocker, "not a folder");
  std::string root = blocker + "/server/";
  DatabaseServer::SetValue(jxdba::kDatabaseKey, "DefaultInstance", REG_SZ, root.c_str(),
                           static_cast<DWORD>(root.size() + 1));
  DWORD one = 1;
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "UseLocalhost", REG_DWORD, &one, sizeof one);
  char password[jxdba::kPasswordBytes];
  jxdba::GenerateRandomPassword(password);
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "Password", REG_BINARY, password, sizeof password);
  jxdba::CDBAccessMap::Instance().Forget();
  std::string path = (HomeDir() / "jxDataBase.log").string();
  jxdba::CloseTrace();
  jxdba::JXDBResult result = jxdba::LoginDatabaseWithTrace(4, path.c_str(), 1);
  jxdba::SetTraceLevel(0);
  jxdba::CloseTrace();
  // The login's attempts and those of the connection it asks for are one
  // operation: the restarts stop at eleven and the login ends with their result.
  EXPECT_EQ(static_cast<uint32_t>(result), 0x8000000au);
  EXPECT_EQ(CountOf(ReadFileText(path), "Going to restart server"), 11u);
  jxdba::CDBAccessMap::Instance().Forget();
}

TEST(HandlerTest, FailuresTheHandlerCannotMendEndWithTheirResult) {
  jxdba::CDBAccessMap::Instance().Forget();
  struct Case {
    int engineCode;
    uint32_t result;
  } cases[] = {
      {336330797, 0x80000013u},
      {335544430, 0x80000006u},  // the server ran out of memory
      {335544321, 0x80000000u},  // an arithmetic error, as every code the handler does not know
      {335544333, 0x80000000u},  // the server's internal error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engineCode);
    jxdba::DBRetryContext ctx;
    jxdba::client::SQLException e("Statement::Execute", "engine said no", -902, c.engineCode);
    EXPECT_EQ(jxdba::HandleExceptionForCurrentThread(e, ctx), 0);
    EXPECT_EQ(static_cast<uint32_t>(ctx.result), c.result);
    EXPECT_EQ(ctx.retryCount, 0);
    EXPECT_EQ(jxdba::CDBAccessMap::Instance().FindOrCreateAccess()->LastError(),
              "Statement::Execute :\nengine said no");
  }
  // The layer's own exception ends with its code; a negative result the
  // operation has already is kept.
  jxdba::DBRetryContext own;
  EXPECT_EQ(jxdba::HandleExceptionForCurrentThread(
                jxdba::CIBPPExtensionException("CDBAccessMap::VerifyDBFolder", "Could not get user name!",
                                               jxdba::kJxdbRegistryDenied),
                own),
            0);
  EXPECT_EQ(own.result, jxdba::kJxdbRegistryDenied);
  jxdba::DBRetryContext earlier;
  earlier.result = jxdba::kJxdbServerUnavailable;
  EXPECT_EQ(jxdba::HandleExceptionForCurrentThread(jxdba::client::SQLException("o", "m", -902, 335544321), earlier), 0);
  EXPECT_EQ(earlier.result, jxdba::kJxdbServerUnavailable);
  jxdba::CDBAccessMap::Instance().Forget();
}

using ConnectionTest = DatabaseTest;

TEST_P(ConnectionTest, EveryThreadGetsAConnectionOfItsOwn) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  jxdba::CDBAccess* mine = &Access();
  EXPECT_EQ(&Access(), mine);  // asked twice: the same, without a second connect
  std::string mainId = Query("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
  constexpr int kThreads = 3;
  std::mutex lock;
  std::set<jxdba::CDBAccess*> accesses{mine};
  std::set<std::string> ids{mainId};
  std::atomic<int> released{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      jxdba::CDBAccess& access = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread();
      jxdba::client::Transaction tr(access.GetDatabase(), Access::Read, Isolation::Concurrency, LockWait::NoWait);
      tr.Start();
      jxdba::client::Statement st(access.GetDatabase(), tr, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
      st.Execute();
      std::string id = st.Fetch() ? st.GetString(1) : "";
      st.Close();
      tr.Commit();
      {
        std::lock_guard<std::mutex> hold(lock);
        accesses.insert(&access);
        ids.insert(id);
      }
      if (jxdba::ReleaseDatabaseAccess() == 0 && jxdba::ReleaseDatabaseAccess() == 6) ++released;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(accesses.size(), kThreads + 1u);
  EXPECT_EQ(ids.size(), kThreads + 1u);
  EXPECT_EQ(released.load(), kThreads);
  EXPECT_EQ(jxdba::CDBAccessMap::Instance().ConnectionCount(), 1u);
}

TEST_P(ConnectionTest, AUserNameWithAnApostropheRoundTrips) {
  UserName user("O'Brien");
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  uint16_t id = Access().GetUserID();
  EXPECT_NE(id, 0);
  EXPECT_EQ(Access().GetUserID(), id);
  EXPECT_EQ(Query("SELECT C_User FROM T_User WHERE C_UserID = " + std::to_string(id)), "O'Brien");
  jxdba::CDBAccessMap::Instance().Forget();
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Access().GetUserID(), id);  // found again, not entered twice
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_User"), "1");
}

TEST_P(ConnectionTest, ALockHeldOverASecondGivesUp) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("INSERT INTO T_User (C_User) VALUES ('locked')");
  std::mutex lock;
  std::condition_variable changed;
  bool holding = false, done = false;
  std::thread holder([&] {
    jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    {
      jxdba::client::Transaction tr(db, Access::Write, Isolation::Concurrency, LockWait::NoWait);
      tr.Start();
      jxdba::client::Statement st(db, tr, "UPDATE T_User SET C_User = 'held' WHERE C_User = 'locked'");
      st.Execute();
      std::unique_lock<std::mutex> hold(lock);
      holding = true;
      changed.notify_all();
      changed.wait(hold, [&] { return done; });
    }  // rolled back
    jxdba::ReleaseDatabaseAccess();
  });
  {
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(changed.wait_for(hold, DefaultDeadline(), [&] { return holding; }));
  }
  auto start = std::chrono::steady_clock::now();
  jxdba::JXDBResult result = UpdateUser("locked", "mine");
  auto waited = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard<std::mutex> hold(lock);
    done = true;
    changed.notify_all();
  }
  holder.join();
  EXPECT_EQ(static_cast<uint32_t>(result), 0x80000011u) << Access().LastError();
  EXPECT_GE(waited, std::chrono::milliseconds(1000));
  // Once the lock is gone the same operation goes through.
  EXPECT_EQ(UpdateUser("locked", "mine"), jxdba::kJxdbOk);
}

TEST_P(ConnectionTest, LoginTracesItsHeaderButNoPassword) {
  std::string path = (HomeDir() / "jxDataBase.log").string();
  jxdba::CloseTrace();
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(4, path.c_str(), 1), jxdba::kJxdbOk) << Access().LastError();
  jxdba::SetTraceLevel(0);
  jxdba::CloseTrace();
  std::string trace = ReadFileText(path);
  EXPECT_EQ(trace.rfind("\n************************************************\nCDBAccess::Login\nDate: ", 0), 0u)
      << trace.substr(0, 200);
  EXPECT_NE(trace.find("CTable::CreateNewTable:\nCREATE TABLE T_Files("), std::string::npos);
  if (Server()) {
    char stored[jxdba::kPasswordBytes + 1] = {};
    DWORD size = jxdba::kPasswordBytes;
    ASSERT_EQ(jxdba::RegQueryValueDB("Password", stored, &size, nullptr, HKEY_LOCAL_MACHINE), jxdba::kJxdbOk);
    EXPECT_EQ(std::string(stored).size(), 31u);
    EXPECT_EQ(trace.find(stored), std::string::npos);
    EXPECT_EQ(trace.find(jxdba::PrivateServer::AdminPassword()), std::string::npos);
  }
}

TEST_P(ConnectionTest, AMissingFolderIsMadeAgainAndRemembered) {
  const char gone[] = "/nonexistent/jxdba/";
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "DBLocation", REG_SZ, gone, sizeof gone);
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  char value[261] = {};
  DWORD size = sizeof value - 1;
  ASSERT_EQ(jxdba::RegQueryValueDB("DBLocation", value, &size, nullptr, HKEY_LOCAL_MACHINE), jxdba::kJxdbOk);
  EXPECT_EQ(std::string(value), HomeDir().string() + "/database/Korva/Common/Database/");
}

TEST_P(ConnectionTest, AUserDependentDatabaseHasAFolderOfItsOwn) {
  UserName user("alice");
  DWORD one = 1;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, jxdba::kDatabaseConfigKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                           nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, "UserDependantDB", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegCloseKey(key);
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(DatabaseFile(), HomeDir().string() + "/database/Korva/Common/Database.alice/korva.fdb");
  char value[261] = {};
  DWORD size = sizeof value - 1;
  ASSERT_EQ(jxdba::RegQueryValueDB("DBLocation", value, &size, nullptr, HKEY_CURRENT_USER), jxdba::kJxdbOk);
  EXPECT_EQ(std::string(value), HomeDir().string() + "/database/Korva/Common/Database.alice/");
}

TEST_P(ConnectionTest, APlaceTheFileCannotHaveEndsTheLogin) {
  std::string shared = (HomeDir() / "shared").string() + "/";
  std::filesystem::create_directories(shared);
  struct Case {
    const char* user;
    bool sameFolder;
    const char* message;
  } cases[] = {
      // A user's own database in the folder everybody's lies in.
      {"alice", true, "Could not create user dependant DB-File!"},
      // A name that would reach outside the database folder's name.
      {"../alice", false, "Could not get user name!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    jxdba::CDBAccessMap::Instance().Forget();
    UserName user(c.user);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, jxdba::kDatabaseConfigKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    DWORD one = 1;
    RegSetValueEx(key, "UserDependantDB", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    if (c.sameFolder) {
      RegSetValueEx(key, "DBLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(shared.c_str()),
                    static_cast<DWORD>(shared.size() + 1));
    } else {
      RegDeleteValue(key, "DBLocation");
    }
    RegCloseKey(key);
    DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "DBLocation", REG_SZ, shared.c_str(),
                             static_cast<DWORD>(shared.size() + 1));
    EXPECT_EQ(static_cast<uint32_t>(jxdba::LoginDatabaseWithTrace(0, nullptr, 1)), 0x80000000u);
    std::string error = jxdba::CDBAccessMap::Instance().FindOrCreateAccess()->LastError();
    EXPECT_EQ(error, std::string("CDBAccessMap::VerifyDBFolder :\n") + c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(shared + "korva.fdb"));
}

TEST_P(ConnectionTest, ALostPasswordIsMadeAnew) {
  if (!Server()) GTEST_SKIP() << "the embedded engine takes no password";
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  jxdba::CDBAccessMap::Instance().Forget();
  char wrong[jxdba::kPasswordBytes] = "not the password of korva";
  DatabaseServer::SetValue(jxdba::kDatabaseConfigKey, "Password", REG_BINARY, wrong, sizeof wrong);
  // The user exists on the server: its password is changed.
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  char stored[jxdba::kPasswordBytes + 1] = {};
  DWORD size = jxdba::kPasswordBytes;
  ASSERT_EQ(jxdba::RegQueryValueDB("Password", stored, &size, nullptr, HKEY_LOCAL_MACHINE), jxdba::kJxdbOk);
  EXPECT_STRNE(stored, wrong);
  EXPECT_EQ(Query("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE"), "KORVA");
}

TEST_P(ConnectionTest, AStoppedServerIsStartedAgain) {
  if (!Server()) GTEST_SKIP() << "the embedded engine runs in the process";
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  jxdba::CDBAccessMap::Instance().Forget();
  const std::string root = DatabaseServer::Instance().Root();
  jxdba::ServerState before;
  ASSERT_TRUE(jxdba::PrivateServer::ReadState(root, &before));
  ASSERT_TRUE(jxdba::PrivateServer::Stop(root));
  EXPECT_NE(kill(before.pid, 0), 0);  // stopped by its pid
  EXPECT_FALSE(jxdba::PrivateServer::Running(root));
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  jxdba::ServerState after;
  ASSERT_TRUE(jxdba::PrivateServer::ReadState(root, &after));
  EXPECT_NE(after.pid, before.pid);
  EXPECT_TRUE(jxdba::PrivateServer::Running(root));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_FILES'"), "1");
}

TEST_P(ConnectionTest, ARestartOfARunningServerStartsNoSecondOne) {
  if (!Server()) GTEST_SKIP() << "the embedded engine runs in the process";
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  const std::string root = DatabaseServer::Instance().Root();
  jxdba::ServerState before, after;
  ASSERT_TRUE(jxdba::PrivateServer::ReadState(root, &before));
  EXPECT_EQ(Access().RestartServer(), jxdba::kJxdbOk);
  ASSERT_TRUE(jxdba::PrivateServer::ReadState(root, &after));
  EXPECT_EQ(after.pid, before.pid);
  EXPECT_EQ(after.port, before.port);
  // The connection was made again.
  EXPECT_EQ(Query("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE"), "KORVA");
}

TEST_P(ConnectionTest, AServerGoneUnderAnOpenConnectionIsStartedAgainForTheOperation) {
  if (!Server()) GTEST_SKIP() << "the embedded engine runs in the process";
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("INSERT INTO T_User (C_User) VALUES ('before')");
  const std::string root = DatabaseServer::Instance().Root();
  jxdba::ServerState before;
  ASSERT_TRUE(jxdba::PrivateServer::ReadState(root, &before));
  ASSERT_TRUE(jxdba::PrivateServer::Stop(root));
  // The thread's connection still thinks it is attached.
  EXPECT_EQ(UpdateUser("before", "after"), jxdba::kJxdbOk) << Access().LastError();
  jxdba::ServerState after;
  ASSERT_TRUE(jxdba::PrivateServer::ReadState(root, &after));
  EXPECT_NE(after.pid, before.pid);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_User WHERE C_User = 'after'"), "1");
}

TEST_P(ConnectionTest, AFileThatCannotBeMadeAgainIsTriedOnceAndTheOperationEnds) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  const std::filesystem::path file = DatabaseFile();
  if (Server()) {
    // A fresh server, which holds no file of an earlier attachment open.
    ASSERT_EQ(Access().ShutdownServer(), jxdba::kJxdbOk);
    ASSERT_EQ(jxdba::PrivateServer::Start(jxdba::PrivateServer::Root()), jxdba::kJxdbOk);
  }
  jxdba::ReleaseDatabaseAccess();
  // The database and its folder are gone and a plain file takes the folder's
  // place, so the database cannot be made again where the layer knows it.
  std::filesystem::remove_all(file.parent_path());
  WriteFileText(file.parent_path().string(), "not a folder");
  std::string path = (HomeDir() / "jxDataBase.log").string();
  jxdba::CloseTrace();
  jxdba::OpenTrace(path.c_str(), true);
  jxdba::SetTraceLevel(4);
  auto start = std::chrono::steady_clock::now();
  jxdba::JXDBResult result = UpdateUser("nobody", "somebody");
  jxdba::SetTraceLevel(0);
  jxdba::CloseTrace();
  EXPECT_EQ(static_cast<uint32_t>(result), 0x80000000u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, DefaultDeadline());
  EXPECT_FALSE(jxdba::CDBAccessMap::Instance().FindOrCreateAccess()->HasDatabase());
  EXPECT_TRUE(std::filesystem::is_regular_file(file.parent_path()));
  // One operation tries to make the database once.
  std::string trace = ReadFileText(path);
  EXPECT_EQ(CountOf(trace, "CDBAccess::CreateDatabase"), 1u) << trace;
  std::filesystem::remove(file.parent_path());
}

TEST_P(ConnectionTest, ADatabaseThatCannotBeOpenedIsTriedAgainOnceAndNeverMadeAnew) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("INSERT INTO T_User (C_User) VALUES ('kept')");
  const std::filesystem::path file = DatabaseFile();
  if (Server()) {
    ASSERT_EQ(Access().ShutdownServer(), jxdba::kJxdbOk);
    ASSERT_EQ(jxdba::PrivateServer::Start(jxdba::PrivateServer::Root()), jxdba::kJxdbOk);
  }
  jxdba::ReleaseDatabaseAccess();
  // Something the engine cannot open stands where the database is.
  const std::filesystem::path aside = file.string() + ".aside";
  std::filesystem::rename(file, aside);
  std::filesystem::create_directory(file);
  std::string path = (HomeDir() / "jxDataBase.log").string();
  jxdba::CloseTrace();
  jxdba::OpenTrace(path.c_str(), true);
  jxdba::SetTraceLevel(4);
  jxdba::JXDBResult result = UpdateUser("kept", "changed");
  jxdba::SetTraceLevel(0);
  jxdba::CloseTrace();
  EXPECT_EQ(static_cast<uint32_t>(result), 0x80000000u);
  const std::string trace = ReadFileText(path);
  EXPECT_EQ(CountOf(trace, "CDBAccess::HandleException:"), 3u) << trace;  // two attempts, then the caller's
  EXPECT_EQ(CountOf(trace, "CDBAccess::CreateDatabase"), 0u) << trace;
  EXPECT_TRUE(std::filesystem::is_directory(file));
  // Back in its place, the database is found as it was.
  std::filesystem::remove(file);
  std::filesystem::rename(aside, file);
  EXPECT_EQ(UpdateUser("kept", "changed"), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_User WHERE C_User = 'changed'"), "1");
}

TEST_P(ConnectionTest, AMetadataChangeOnATableInUseWaitsASecondForIt) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("CREATE TABLE T_Held (C_Value INT)");
  Execute("INSERT INTO T_Held (C_Value) VALUES (1)");
  std::mutex lock;
  std::condition_variable changed;
  bool holding = false, done = false;
  std::thread holder([&] {
    try {
      jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
      jxdba::client::Transaction tr(db, Access::Read, Isolation::Concurrency, LockWait::NoWait);
      tr.Start();
      jxdba::client::Statement st(db, tr, "SELECT C_Value FROM T_Held");
      st.Execute();
      st.Fetch();
      std::unique_lock<std::mutex> hold(lock);
      holding = true;
      changed.notify_all();
      changed.wait(hold, [&] { return done; });
    } catch (const jxdba::client::Exception&) {
      // The server went away under the reader.
    }
    std::lock_guard<std::mutex> hold(lock);
    holding = true;
    changed.notify_all();
    jxdba::ReleaseDatabaseAccess();
  });
  {
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(changed.wait_for(hold, DefaultDeadline(), [&] { return holding; }));
  }
  auto start = std::chrono::steady_clock::now();
  jxdba::JXDBResult result = RunAsTheLayerDoes("DROP TABLE T_Held");
  auto waited = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard<std::mutex> hold(lock);
    done = true;
    changed.notify_all();
  }
  holder.join();
  EXPECT_GE(waited, std::chrono::milliseconds(1000));
  // This engine reports the table in use as a lock conflict: the operation
  // waits for it like for a locked row and goes through once it is free.
  EXPECT_EQ(static_cast<uint32_t>(result), 0x80000011u) << Access().LastError();
  EXPECT_NE(Access().LastError().find("T_HELD"), std::string::npos) << Access().LastError();
  EXPECT_EQ(RunAsTheLayerDoes("DROP TABLE T_Held"), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_HELD'"), "0");
}

TEST_P(ConnectionTest, AFailedMetadataUpdateWaitsASecondThenShutsTheServerDownOnce) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  ASSERT_EQ(RunAsTheLayerDoes("CREATE TABLE T_Twice (C_Value INT)"), jxdba::kJxdbOk) << Access().LastError();
  jxdba::ServerState before{};
  if (Server()) ASSERT_TRUE(jxdba::PrivateServer::ReadState(DatabaseServer::Instance().Root(), &before));
  std::string path = (HomeDir() / "jxDataBase.log").string();
  jxdba::CloseTrace();
  jxdba::OpenTrace(path.c_str(), true);
  jxdba::SetTraceLevel(4);
  auto start = std::chrono::steady_clock::now();
  // The engine refuses the second one as a failed metadata update.
  jxdba::JXDBResult result = RunAsTheLayerDoes("CREATE TABLE T_Twice (C_Value INT)");
  auto waited = std::chrono::steady_clock::now() - start;
  jxdba::SetTraceLevel(0);
  jxdba::CloseTrace();
  EXPECT_EQ(static_cast<uint32_t>(result), 0x80000011u) << Access().LastError();
  EXPECT_NE(Access().LastError().find("unsuccessful metadata update"), std::string::npos) << Access().LastError();
  EXPECT_GE(waited, std::chrono::milliseconds(1000));
  EXPECT_EQ(CountOf(ReadFileText(path), "Going to shutdown server"), 1u);
  if (Server()) {
    // Shut down once, and started again for the attempt after it.
    jxdba::ServerState after{};
    ASSERT_TRUE(jxdba::PrivateServer::ReadState(DatabaseServer::Instance().Root(), &after));
    EXPECT_NE(after.pid, before.pid);
  }
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_TWICE'"), "1");
}

TEST_P(ConnectionTest, AConnectionEndedByTheEngineIsMadeAgainForTheNextAttempt) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("INSERT INTO T_User (C_User) VALUES ('before')");
  const std::string mine = Query("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
  // Another connection of the same user ends this thread's one, as the
  // engine's own monitoring lets it.
  std::thread other([&] {
    jxdba::client::Database& db = jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    jxdba::client::Transaction tr(db, Access::Write, Isolation::Concurrency, LockWait::NoWait);
    tr.Start();
    jxdba::client::Statement st(db, tr, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?");
    st.Set(1, int64_t{std::stoll(mine)});
    st.Execute();
    tr.Commit();
    jxdba::ReleaseDatabaseAccess();
  });
  other.join();
  // The next operation connects anew and goes through, and so do later ones
  // (the ended connection was kept and every operation failed with it).
  EXPECT_EQ(UpdateUser("before", "after"), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_NE(Query("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"), mine);
  EXPECT_EQ(UpdateUser("after", "again"), jxdba::kJxdbOk) << Access().LastError();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T_User WHERE C_User = 'again'"), "1");
}

TEST_P(ConnectionTest, AStatementMeetingAnUnknownNameHasTheSchemaVerifiedOnce) {
  ASSERT_EQ(jxdba::LoginDatabaseWithTrace(0, nullptr, 1), jxdba::kJxdbOk) << Access().LastError();
  Execute("ALTER TABLE T_Extension DROP C_MediatypeFlags");
  struct Case {
    const char* statement;
    jxdba::JXDBResult result;
  } cases[] = {
      // The column the schema has is added again and the statement goes through.
      {"UPDATE T_Extension SET C_MediatypeFlags = 1 WHERE C_MediatypeFlags IS NULL", jxdba::kJxdbOk},
      // A name no schema has: verified once, then given up.
      {"UPDATE T_Extension SET C_NoSuchColumn = 1", jxdba::kJxdbFailed},
  };
  std::string path = (HomeDir() / "jxDataBase.log").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    jxdba::CloseTrace();
    jxdba::OpenTrace(path.c_str(), true);
    jxdba::SetTraceLevel(4);
    const jxdba::JXDBResult result = RunAsTheLayerDoes(c.statement);
    jxdba::SetTraceLevel(0);
    jxdba::CloseTrace();
    EXPECT_EQ(result, c.result) << Access().LastError();
    EXPECT_EQ(CountOf(ReadFileText(path), "CDBAccess::VerifyDBObjects"), 1u);
  }
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T_EXTENSION' AND "
                  "RDB$FIELD_NAME = 'C_MEDIATYPEFLAGS'"),
            "1");
}

INSTANTIATE_TEST_SUITE_P(Modes, ConnectionTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
