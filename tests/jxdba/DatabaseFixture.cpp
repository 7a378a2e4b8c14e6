/*
 * Each case starts and ends with the layer's connections forgotten, and in server mode is also
 * tied to the shared private server between those two points. Queries and statements run on the
 * current thread's connection, each in a transaction of its own that is committed before the
 * helper returns, so later calls see the result. The script tool instead runs as a child process
 * on the same database file, after the layer has let go of it.
 */
#include "jxdba/DatabaseFixture.h"

#include "support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

// The database engine runs in the test process, with locks nested deeper than
// the thread checker's lock-order graph can follow (it stops the process when
// it overflows); races are still checked.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
extern "C" const char* __tsan_default_options() { return "detect_deadlocks=0"; }
#endif
#endif

namespace jxtest {

namespace {

// The comma expression makes the call while this constant is initialised and then yields true, so
// the lock folder does not depend on which test runs first.
const bool kLockFolderSet = (DatabaseServer::SetEngineLockFolder(), true);

}  // namespace

std::string ModeName(const ::testing::TestParamInfo<DbMode>& info) {
  return info.param == DbMode::Embedded ? "Embedded" : "Server";
}

void DatabaseTest::SetUp() {
  (void)kLockFolderSet;
  jxdba::CDBAccessMap::Instance().Forget();
  if (Server()) {
    // A failed start ends SetUp here, and the test body is then not run.
    ASSERT_TRUE(DatabaseServer::Instance().Start()) << "the private server did not start";
    DatabaseServer::Instance().UseInThisTest();
  }
}

void DatabaseTest::TearDown() {
  // The connections go first, so none is still held when the server is told that the test is over.
  jxdba::CDBAccessMap::Instance().Forget();
  if (Server()) DatabaseServer::Instance().EndOfTest();
}

std::string DatabaseTest::DatabaseFile() { return jxdba::CDBAccessMap::Instance().GetUserDependantDBFile(); }

std::string DatabaseTest::Query(const std::string& sql) {
  // Write access is needed even here, because callers also pass EXECUTE PROCEDURE calls that enter
  // rows. NoWait reports a lock conflict at once instead of hanging the test.
  jxdba::client::Transaction tr(Db(), jxdba::client::Access::Write, jxdba::client::Isolation::Concurrency,
                                jxdba::client::LockWait::NoWait);
  tr.Start();
  jxdba::client::Statement st(Db(), tr, sql);
  st.Execute();
  // Only the first column of the first row is read. The marker text keeps "no row" apart from a
  // row holding an empty string.
  std::string value = st.Fetch() ? st.GetString(1) : std::string("<no row>");
  st.Close();
  tr.Commit();
  return value;
}

void DatabaseTest::Execute(const std::string& sql) {
  jxdba::client::Transaction tr(Db(), jxdba::client::Access::Write, jxdba::client::Isolation::Concurrency,
                                jxdba::client::LockWait::NoWait);
  tr.Start();
  jxdba::client::Statement st(Db(), tr, sql);
  st.Execute();
  tr.Commit();
}

std::string DatabaseTest::Isql(const std::string& script) {
  std::string file = DatabaseFile();
  jxdba::CDBAccessMap::Instance().Forget();
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string item(*entry);
    // Inherited ISC_ settings are dropped so that they cannot compete with the user and password
    // added below.
    if (item.rfind("GTEST_", 0) == 0 || item.rfind("ISC_", 0) == 0) continue;
    env.push_back(item);
  }
  std::string target = file;
  if (Server()) {
    target = DatabaseServer::Instance().Address() + ":" + file;
    env.push_back("ISC_USER=SYSDBA");
    env.push_back("ISC_PASSWORD=" + jxdba::PrivateServer::AdminPassword());
  } else {
    env.push_back("ISC_USER=korva");
  }
  std::string input = (std::filesystem::temp_directory_path() / "jxdba-isql-XXXXXX").string();
  int in = mkstemp(input.data());
  (void)!write(in, script.data(), script.size());
  // The child shares this descriptor's offset, which the write left at the end; without the rewind
  // it would read no script at all.
  lseek(in, 0, SEEK_SET);
  std::string output = input + ".out";
  std::vector<std::string> args = {"/usr/bin/isql-fb", "-q", "-ch", "UTF8", target};
  std::vector<char*> argv;
  // The pointers refer into the strings of args, so args must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in order: output is opened first, then errors are sent to the same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in);
  std::string text;
  if (!failed) {
    int status = 0;
    // Waiting for the child's exit makes the output complete before it is read. If the spawn
    // failed, the answer is empty.
    waitpid(pid, &status, 0);
    text = ReadFileText(output);
  }
  unlink(input.c_str());
  unlink(output.c_str());
  return text;
}

}  // namespace jxtest
