/*
 * Exercises JxReplaceFile, which swaps in a whole new content for a target path and can keep the
 * previous file under a backup name. The tests compare contents, modes and the full set of names
 * left in a scratch directory, so a forgotten temporary file fails a test just as wrong content
 * does. Failures and deaths are forced through a step hook that receives a step's name; a nonzero
 * answer makes that step fail with this errno. A test that sets the hook in its own process has to
 * set it back to null before the next save.
 */
#include "platform/win/AtomicFile.h"

#include "platform/win/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A sorted set makes the comparison independent of the order in which the directory is read, and
// dot files are listed too, so a hidden leftover also shows.
std::set<std::string> AtomicTestNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The step a test makes fail, and with which error.
std::string g_failStep;
// Zero lets a step run. The test later expects EIO in errno, so the value has to travel from here
// out to the caller of the save.
int AtomicTestFailAt(const char* step) { return g_failStep == step ? EIO : 0; }

// In a child: the number of steps that may still run before it dies there.
int g_stepsLeft = 0;
// With g_stepsLeft at 2, two calls return and the third dies. _exit runs no destructors or exit
// handlers, so nothing is tidied up, as in a crash; 99 differs from the codes 0 and 1 the child
// uses for the save's own result.
int AtomicTestDieAt(const char*) {
  if (g_stepsLeft-- == 0) _exit(99);
  return 0;
}

}  // namespace

TEST(AtomicFile, ReplacesTheTargetAndKeepsTheOldOneAsBackup) {
  fs::path dir = jxtest::ScratchDir("atomic");
  std::string target = (dir / "Trip.LRF").string(), backup = (dir / "Trip_BAK.LR_").string();
  ASSERT_TRUE(JxReplaceFile(target, "first", 0644, backup));
  EXPECT_EQ(jxtest::ReadFileText(target), "first");
  EXPECT_FALSE(fs::exists(backup)) << "no old file, no backup";
  ASSERT_TRUE(JxReplaceFile(target, "second", 0644, backup));
  EXPECT_EQ(jxtest::ReadFileText(target), "second");
  EXPECT_EQ(jxtest::ReadFileText(backup), "first");
  // The backup name is taken by now, so this save has to replace it; just one earlier generation
  // is kept.
  ASSERT_TRUE(JxReplaceFile(target, "third", 0644, backup));
  EXPECT_EQ(jxtest::ReadFileText(backup), "second");
  EXPECT_EQ(AtomicTestNames(dir), (std::set<std::string>{"Trip.LRF", "Trip_BAK.LR_"}));
}

TEST(AtomicFile, NewFilesGetTheirModeAndExistingOnesKeepTheirs) {
  fs::path dir = jxtest::ScratchDir("atomic");
  std::string fresh = (dir / "fresh").string(), kept = (dir / "kept").string();
  ASSERT_TRUE(JxReplaceFile(fresh, "x", 0600));
  jxtest::WriteFileText(kept, "old");
  // chmod is not subject to the umask, so the file surely starts at 0640; the 0600 passed below
  // must then count for new files only.
  chmod(kept.c_str(), 0640);
  ASSERT_TRUE(JxReplaceFile(kept, "new", 0600));
  struct stat st;
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A link planted under a name a save might write first is never written
// through, whatever it points at: the names older versions used included.
TEST(AtomicFile, PlantedLinksAreNotWrittenThrough) {
  fs::path dir = jxtest::ScratchDir("atomic");
  fs::path victim = jxtest::ScratchDir("victim") / "precious.txt";
  jxtest::WriteFileText(victim, "precious");
  std::string target = (dir / "store").string();
  const std::string pid = std::to_string(static_cast<long>(getpid()));
  // The process id is part of both names, so the links lie where a save of this very process would
  // look.
  for (const std::string& planted : {target + ".new" + pid, target + ".tmp-" + pid}) fs::create_symlink(victim, planted);
  ASSERT_TRUE(JxReplaceFile(target, "content", 0600));
  EXPECT_EQ(jxtest::ReadFileText(victim), "precious");
  EXPECT_EQ(jxtest::ReadFileText(target), "content");
  // Had a planted link been used as the new file and renamed, the target would now be a link to
  // the victim.
  EXPECT_FALSE(fs::is_symlink(target));
}

TEST(AtomicFile, NewFilesOfCrashedSavesAreRemovedByTheNextSave) {
  fs::path dir = jxtest::ScratchDir("atomic");
  std::string target = (dir / "Trip.LRF").string();
  // These carry digits after ".new" or ".tmp-", the former optionally followed by a dot and six
  // characters. The names in the next set miss that pattern: no digits, seven characters, another
  // target or another suffix.
  const std::set<std::string> stale = {"Trip.LRF.new123", "Trip.LRF.new4567.aB3xYz", "Trip.LRF.tmp-89"};
  const std::set<std::string> others = {"Trip.LRF.newer", "Trip.LRF.new12.toolong", "Other.LRF.new5", "Trip.LRF.bak"};
  for (const std::string& name : stale) jxtest::WriteFileText(dir / name, std::string(1000, 'x'));
  for (const std::string& name : others) jxtest::WriteFileText(dir / name, "keep");
  // A save that is running holds its new file locked: that one stays.
  std::string running = (dir / "Trip.LRF.new1.abcdef").string();
  // An flock lock belongs to this open file, so a second open in the same process meets it as
  // well. The descriptor must stay open until the save has returned, since closing it drops the
  // lock.
  int held = open(running.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(JxReplaceFile(target, "saved", 0644));
  close(held);
  std::set<std::string> expected = others;
  expected.insert("Trip.LRF");
  expected.insert("Trip.LRF.new1.abcdef");
  EXPECT_EQ(AtomicTestNames(dir), expected);
}

TEST(AtomicFile, AFailedStepLeavesTheOldFilesAndNothingElse) {
  fs::path dir = jxtest::ScratchDir("atomic");
  std::string target = (dir / "t.ini").string(), backup = (dir / "t_BAK.ini").string();
  for (const char* step : {"create", "write", "fsync", "backup", "rename"}) {
    // Each round rebuilds both files while no hook is set, so one failed step cannot influence the
    // next.
    ASSERT_TRUE(JxReplaceFile(target, "old", 0644));
    jxtest::WriteFileText(backup, "older");
    g_failStep = step;
    JxSetAtomicFileStepHook(&AtomicTestFailAt);
    errno = 0;
    EXPECT_FALSE(JxReplaceFile(target, "new", 0644, backup)) << step;
    EXPECT_EQ(errno, EIO) << step;
    JxSetAtomicFileStepHook(nullptr);
    EXPECT_EQ(jxtest::ReadFileText(target), "old") << step;
    EXPECT_EQ(AtomicTestNames(dir), (std::set<std::string>{"t.ini", "t_BAK.ini"})) << step;
  }
}

// A process that dies at any step of a save leaves the target whole, old or
// new; the next save clears what the dead one left.
TEST(AtomicFile, DeathAtEveryStepLeavesTheOldOrTheNewFile) {
  fs::path dir = jxtest::ScratchDir("atomic");
  std::string target = (dir / "t").string(), backup = (dir / "t_BAK").string();
  // Different letters and lengths make a cut or mixed file equal to neither text.
  const std::string oldText(100000, 'o'), newText(150000, 'n');
  bool finished = false;
  int steps = 0;
  // Each round allows one step more than the last until the save completes; the limit of 20 ends
  // the loop if it never does.
  for (; !finished && steps < 20; ++steps) {
    ASSERT_TRUE(JxReplaceFile(target, oldText, 0644));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_stepsLeft = steps;
      JxSetAtomicFileStepHook(&AtomicTestDieAt);
      // The child must leave here, or it would go on running the parent's test. The hook it set
      // lives in its own copy of memory, so the parent's saves run without one.
      _exit(JxReplaceFile(target, newText, 0644, backup) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    finished = WEXITSTATUS(status) == 0;
    if (!finished) {
      ASSERT_EQ(WEXITSTATUS(status), 99);
    }
    std::string now = jxtest::ReadFileText(target);
    // A child may die after the new file has taken the target's name, so an unfinished save may
    // also show the new text.
    EXPECT_TRUE(now == (finished ? newText : oldText) || (!finished && now == newText)) << "died at step " << steps;
  }
  EXPECT_TRUE(finished);
  // The finishing round is counted too: a save with four steps completes when steps is 4 and
  // leaves it at 5.
  EXPECT_GE(steps, 5);
  ASSERT_TRUE(JxReplaceFile(target, "last", 0644, backup));
  EXPECT_EQ(AtomicTestNames(dir), (std::set<std::string>{"t", "t_BAK"}));
}

// The profile functions write through it: owner-only files, never through
// a link planted under the name older versions wrote first.
TEST(AtomicFile, ProfilesAreOwnerOnlyAndNotWrittenThroughLinks) {
  std::string profile = (jxtest::HomeDir() / "owner.ini").string();
  std::string planted = profile + ".tmp-" + std::to_string(static_cast<long>(getpid()));
  fs::path victim = jxtest::ScratchDir("victim") / "precious.txt";
  jxtest::WriteFileText(victim, "precious");
  // The home directory is not made fresh for this test, and create_symlink throws when the name is
  // already taken.
  fs::remove(profile);
  fs::remove(planted);
  fs::create_symlink(victim, planted);
  ASSERT_TRUE(WritePrivateProfileString("Main", "Key", "1", profile.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(victim), "precious");
  EXPECT_EQ(jxtest::ReadFileText(profile), "[Main]\r\nKey=1\r\n");
  struct stat st;
  ASSERT_EQ(stat(profile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  fs::remove(planted);
}
