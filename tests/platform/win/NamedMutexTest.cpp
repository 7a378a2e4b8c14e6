/*
 * Tests named mutexes that are backed by lock files, from the file name and folder up to ownership
 * shared between processes. The fixture takes the runtime folder out of the environment for each
 * test and puts it back afterwards. Within one process, helper threads stand for other owners,
 * since ownership belongs to a thread. For two processes a forked child and its parent take turns
 * through a pair of pipes, so each check runs at a known point of the other's progress.
 */
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Lock files go under the test's own home folder unless a test says otherwise.
class NamedMutexTest : public testing::Test {
 protected:
  // The environment belongs to the whole process, so the old value is kept for TearDown. The flag
  // tells a variable that was unset from one that was set but empty.
  void SetUp() override {
    if (const char* old = getenv("XDG_RUNTIME_DIR")) saved_ = old, hadRuntime_ = true;
    unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    if (hadRuntime_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }

  // The process id keeps test runs at the same time from meeting in one lock file. A forked child
  // must use a name built before the fork, as its own id differs.
  static std::string UniqueName(const char* stem) { return std::string(stem) + "-" + std::to_string(getpid()); }

 private:
  std::string saved_;
  bool hadRuntime_ = false;
};

namespace {

// One byte through a pipe, to step parent and child in turn.
void Send(int fd, char c) { ASSERT_EQ(write(fd, &c, 1), 1); }
// End of pipe or an error gives '?', which no step sends, so the comparison fails when the partner
// has died.
char Receive(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : '?';
}

// Permission bits without the file type; 0 when the path can't be read, which matches none of the
// expected modes.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

}  // namespace

TEST_F(NamedMutexTest, NamesBecomeFileNamesThatStayInTheFolder) {
  const struct {
    std::string name;
    std::string file;
  } cases[] = {
      {"CBex4App-088FA840-B10D-11D3-BC36-006067709674-DISCMAKER",
       "CBex4App-088FA840-B10D-11D3-BC36-006067709674-DISCMAKER.mutex"},
      {"../x", "%2E%2E%2Fx.mutex"},
      {"a/b", "a%2Fb.mutex"},
      {"a_b", "a_b.mutex"},
      {"C:~cache~JXLWTCF_MUTEX_", "C%3A%7Ecache%7EJXLWTCF_MUTEX_.mutex"},
  };
  for (const auto& c : cases) EXPECT_EQ(JxNamedObjectFileName(c.name), c.file);

  // Escaped in full, 300 slashes would take 900 characters, so the name has to be shortened. The
  // two differ in their last character alone, which plain cutting would lose.
  const std::string longA(300, '/'), longB = std::string(299, '/') + "x";
  const std::string fileA = JxNamedObjectFileName(longA), fileB = JxNamedObjectFileName(longB);
  EXPECT_LE(fileA.size(), 200u);
  EXPECT_NE(fileA, fileB);
  // A bare '~' sets shortened names apart: one in an ordinary name becomes %7E, as in the last
  // case above, so the two kinds can't collide.
  EXPECT_NE(fileA.find('~'), std::string::npos);
}

TEST_F(NamedMutexTest, FolderIsTheRuntimeFolderElseTheHomeRunFolder) {
  const std::string home = JxNamedObjectFolder();
  EXPECT_EQ(home, (jxtest::HomeDir() / "run").string());
  EXPECT_EQ(ModeOf(home), 0700u);

  const std::string runtime = jxtest::ScratchDir("runtime").string();
  chmod(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string folder = JxNamedObjectFolder();
  EXPECT_EQ(folder, runtime + "/jxstudio");
  EXPECT_EQ(ModeOf(folder), 0700u);

  HANDLE mutex = CreateMutex(nullptr, FALSE, UniqueName("Mode").c_str());
  ASSERT_NE(mutex, nullptr);
  // Creating the mutex has made its lock file, readable and writable for the user alone.
  EXPECT_EQ(ModeOf(folder + "/" + JxNamedObjectFileName(UniqueName("Mode"))), 0600u);
  CloseHandle(mutex);
}

TEST_F(NamedMutexTest, SameNameInOneProcessIsOneMutex) {
  const std::string name = UniqueName("InProcess");
  // Clears what earlier calls left, so the error read below comes from OpenMutex.
  SetLastError(0);
  EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  HANDLE first = CreateMutex(nullptr, TRUE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutex(nullptr, TRUE, name.c_str());  // initial owner ignored: it exists
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);

  // Needs another thread: a mutex lets its owner in again, so a wait on this one would succeed.
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT); }).join();
  EXPECT_TRUE(ReleaseMutex(opened));  // the one ownership, through any handle
  // Fails because ownership was taken once. Had the second CreateMutex counted as well, this
  // release would have succeeded.
  EXPECT_FALSE(ReleaseMutex(first));
  std::thread([&] {
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(second));
  }).join();

  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(opened);
  // The lock file is left behind, but no mutex lives on.
  EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(NamedMutexTest, ThreadEndingWhileOwningAbandonsIt) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, UniqueName("Abandoned").c_str());
  ASSERT_NE(mutex, nullptr);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); }).join();
  // Abandoned still means acquired, so a release is due. The join before it makes sure that the
  // owning thread has ended.
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  // The abandonment is reported once; after a proper release the next wait is an ordinary one.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST_F(NamedMutexTest, ForkedChildSeesTheMutexOwnershipAndAbandonment) {
  const std::string name = UniqueName("Instance");
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  // Forked before the mutex exists, so the child inherits no handle and must find it by name.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second process: it finds the mutex, cannot take it while the parent
    // owns it, takes it once released, and dies owning it.
    auto check = [&](bool ok, char code) {
      // A failed assertion in the child wouldn't reach the parent's test result. Instead a letter
      // other than the expected 't' or 'o' goes through the pipe and names the failed step, and
      // _exit leaves without running the parent's copied exit handlers.
      if (!ok) {
        char c = code;
        [[maybe_unused]] ssize_t n = write(toParent[1], &c, 1);
        _exit(1);
      }
    };
    // Waits until the parent has created and taken the mutex; otherwise the child could become its
    // first owner.
    check(Receive(toChild[0]) == 'c', 'a');
    HANDLE h = CreateMutex(nullptr, TRUE, name.c_str());
    check(h != nullptr && GetLastError() == ERROR_ALREADY_EXISTS, 'b');
    check(WaitForSingleObject(h, 0) == WAIT_TIMEOUT, 'd');
    check(WaitForSingleObject(h, 20) == WAIT_TIMEOUT, 'e');
    char c = 't';
    check(write(toParent[1], &c, 1) == 1, 'f');
    check(Receive(toChild[0]) == 'r', 'g');
    check(WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0, 'h');
    c = 'o';
    check(write(toParent[1], &c, 1) == 1, 'i');
    check(Receive(toChild[0]) == 'x', 'j');
    _exit(0);  // still owning it
  }
  // The parent gives up the child's ends. While it held the write end itself, a dead child would
  // never show as end of pipe and Receive would block.
  close(toChild[0]);
  close(toParent[1]);

  HANDLE mine = CreateMutex(nullptr, TRUE, name.c_str());
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  Send(toChild[1], 'c');
  EXPECT_EQ(Receive(toParent[0]), 't');  // the child found it and could not take it
  EXPECT_TRUE(ReleaseMutex(mine));
  Send(toChild[1], 'r');
  EXPECT_EQ(Receive(toParent[0]), 'o');  // the child owns it now
  EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);
  Send(toChild[1], 'x');
  int status = 0;
  // Reaping the child first makes certain that it is gone, so the wait below meets an abandoned
  // mutex and not a living owner.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(WaitForSingleObject(mine, INFINITE), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mine));
  EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);  // properly released since
  EXPECT_TRUE(ReleaseMutex(mine));
  CloseHandle(mine);
  close(toChild[1]);
  close(toParent[0]);
}
