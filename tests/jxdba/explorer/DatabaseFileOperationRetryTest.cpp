// The database following a file operation through the connection's
// exception handler: a row another connection holds locked is waited for and
// then given up with the handler's code, leaving the rows; once the lock is
// gone the same operation goes through; a server gone under the open
// connection is started again and the operation retried without a word.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/ServerControl.h"
#include "jxdba/explorer/DatabaseFileOperations.h"
#include "jxdba/explorer/ExplorerTreeFixture.h"
#include "support/Deadline.h"

namespace jxtest {
namespace {

using namespace jxdba;

class FileOperationRetryTest : public ExplorerTreeTest {
 protected:
  void EnterCatalogue() override {
    m_file = Enter("Pics/a.jpg");
    Enter("Arch/z.jpg");
    Commit();
  }
  // Whether the database has a row of that name in that folder of the disk
  // (folders are kept from the volume's root).
  bool HasRow(const std::string& folder, const std::string& name) {
    return Query("SELECT COUNT(*) FROM T_Files JOIN T_Directory ON C_DirectoryID=C_RefDirectoryID JOIN T_Filename ON "
                 "C_FilenameID=C_RefFilenameID WHERE C_Directory='/" +
                 folder + "' AND C_Filename='" + name + "'") == "1";
  }
  int32_t m_file = 0;
};

TEST_P(FileOperationRetryTest, ALockedRowIsGivenUpWithTheHandlersCodeAndTheMoveGoesThroughOnceItIsFree) {
  std::mutex lock;
  std::condition_variable changed;
  bool holding = false, done = false;
  std::thread holder([&] {
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    {
      client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
      tr.Start();
      client::Statement st(db, tr,
                           "UPDATE T_Files SET C_FileFlags = C_FileFlags WHERE C_FileID = " + std::to_string(m_file));
      st.Execute();
      std::unique_lock<std::mutex> hold(lock);
      holding = true;
      changed.notify_all();
      changed.wait(hold, [&] { return done; });
    }  // rolled back
    ReleaseDatabaseAccess();
  });
  {
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(changed.wait_for(hold, DefaultDeadline(), [&] { return holding; }));
  }
  const std::string from = m_disk + "Pics/a.jpg", to = m_disk + "Arch/";
  const auto start = std::chrono::steady_clock::now();
  const int32_t refused = NotifyDatabaseOfFileOperation(from.c_str(), to.c_str(), 1);
  const auto waited = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard<std::mutex> hold(lock);
    done = true;
    changed.notify_all();
  }
  holder.join();
  EXPECT_EQ(static_cast<uint32_t>(refused), 0x80000011u) << Access().LastError();
  EXPECT_GE(waited, std::chrono::milliseconds(1000));
  EXPECT_TRUE(HasRow("Pics/", "a.jpg"));
  EXPECT_FALSE(HasRow("Arch/", "a.jpg"));
  EXPECT_EQ(NotifyDatabaseOfFileOperation(from.c_str(), to.c_str(), 1), 0) << Access().LastError();
  EXPECT_FALSE(HasRow("Pics/", "a.jpg"));
  EXPECT_TRUE(HasRow("Arch/", "a.jpg"));
}

// The embedded engine runs in the process: only a server can go away.
using ServerFileOperationRetryTest = FileOperationRetryTest;

TEST_P(ServerFileOperationRetryTest, AServerGoneUnderTheConnectionIsStartedAgainAndTheDeleteFollows) {
  ASSERT_TRUE(Server());
  const std::string root = DatabaseServer::Instance().Root();
  ServerState before;
  ASSERT_TRUE(PrivateServer::ReadState(root, &before));
  ASSERT_TRUE(PrivateServer::Stop(root));
  // The thread's connection still thinks it is attached.
  EXPECT_EQ(NotifyDatabaseOfFileOperation((m_disk + "Arch/").c_str(), nullptr, 1), 0) << Access().LastError();
  ServerState after;
  ASSERT_TRUE(PrivateServer::ReadState(root, &after));
  EXPECT_NE(after.pid, before.pid);
  EXPECT_FALSE(HasRow("Arch/", "z.jpg"));
  EXPECT_TRUE(HasRow("Pics/", "a.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Modes, FileOperationRetryTest, ::testing::Values(DbMode::Embedded), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, ServerFileOperationRetryTest, ::testing::Values(DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
