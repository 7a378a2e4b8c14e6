// The program as a person starts it: a fresh home folder, then exit code 0.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path ProgramPath() { return fs::read_symlink("/proc/self/exe").parent_path() / "jxstudio"; }

int RunProgram(const fs::path& home) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("JXSTUDIO_HOME", home.c_str(), 1);
    // Headless, the program closes its main window once it has started.
    setenv("JXSTUDIO_CLOSE_AFTER_START", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", home.parent_path().c_str(), 1);
    std::string path = ProgramPath().string();
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Startup, PreparesTheHomeFolderAndEndsWithZero) {
  fs::path home = jxtest::HomeDir() / "fresh";
  ASSERT_EQ(RunProgram(home), 0);
  struct stat st;
  ASSERT_EQ(stat(home.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(home / "registry" / "HKEY_CURRENT_USER"));
}
