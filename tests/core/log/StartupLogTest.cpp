// The program's start-up makes the logger, whose first line lands in the log
// file of the home folder.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

namespace startup_log_test {

int RunProgramIn(const std::filesystem::path& home) {
  std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "jxstudio").string();
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("JXSTUDIO_HOME", home.c_str(), 1);
    // Headless, the program closes its main window once it has started.
    setenv("JXSTUDIO_CLOSE_AFTER_START", "1", 1);
    setenv("XDG_RUNTIME_DIR", home.parent_path().c_str(), 1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace startup_log_test

TEST(StartupLog, FirstLineInTheHomeFolder) {
  auto home = jxtest::HomeDir() / "run";
  ASSERT_EQ(startup_log_test::RunProgramIn(home), 0);
  std::string log = jxtest::ReadFileText(home / "jxstudio.log");
  // The first line names the program; the presenter it chose follows (none
  // here: ctest runs on the offscreen platform); the start-up's lines follow.
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}: Reelcraft \(V[0-9.]+\) started)"
                                                "\r\n"
                                                R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}: Presenter: null)"
                                                "\r\n")))
      << log;
  struct stat st;
  ASSERT_EQ(stat((home / "jxstudio.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Links planted in the home at the log and at the registry store's lock are
// not followed: the program starts and ends as always, writes a fresh log
// and a fresh lock in their places, and leaves what they named untouched
// (a file of the user's kept as it was, a missing name still missing).
TEST(StartupLog, LinksPlantedAtTheLogAndTheLockAreNotFollowed) {
  auto home = jxtest::HomeDir() / "planted";
  auto outside = jxtest::ScratchDir("outside-the-home");
  std::filesystem::create_directories(home / "registry");
  jxtest::WriteFileText(outside / "diary.txt", "mine");
  std::filesystem::create_symlink(outside / "diary.txt", home / "jxstudio.log");
  std::filesystem::create_symlink(outside / "made-by-the-lock", home / "registry" / "HKEY_CURRENT_USER.lock");
  ASSERT_EQ(startup_log_test::RunProgramIn(home), 0);
  EXPECT_EQ(jxtest::ReadFileText(outside / "diary.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(outside / "made-by-the-lock"));
  for (const auto& own : {home / "jxstudio.log", home / "registry" / "HKEY_CURRENT_USER.lock"}) {
    SCOPED_TRACE(own.string());
    struct stat st;
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_NE(jxtest::ReadFileText(home / "jxstudio.log").find(") started"), std::string::npos);
}
