/*
 * Checks how the program finds its own folders: the home folder from environment variables, the
 * program folder and the path of the running executable. The home tests change the process
 * environment through a scoped guard, so each block sees its own variables and the earlier values
 * return at its end.
 */
#include "platform/win/Folders.h"

#include "platform/win/Handles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets or clears an environment variable for one test and puts it back.
class FoldersTestEnv {
 public:
  FoldersTestEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may become invalid once setenv changes
    // the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~FoldersTestEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  // Empty optional means the variable was not set, which the destructor restores with unsetenv; a
  // variable set to "" is put back as "".
  std::optional<std::string> old_;
};

// Gives the permission bits only, or 0 if stat fails, so a folder that was not created fails a
// comparison with 0700.
mode_t FoldersTestModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

}  // namespace

TEST(Folders, HomeFolderFollowsTheEnvironment) {
  EXPECT_EQ(JxHomeDir(), jxtest::HomeDir().string());
  std::string scratch = jxtest::ScratchDir().string();
  {
    // The folder does not exist yet and the value ends in a slash: the call must create it and
    // return the path without the slash.
    FoldersTestEnv home("JXSTUDIO_HOME", (scratch + "/own/").c_str());
    EXPECT_EQ(JxHomeDir(), scratch + "/own");
    EXPECT_EQ(FoldersTestModeOf(scratch + "/own"), 0700u);
  }
  {
    FoldersTestEnv home("JXSTUDIO_HOME", nullptr);
    FoldersTestEnv config("XDG_CONFIG_HOME", (scratch + "/config").c_str());
    EXPECT_EQ(JxHomeDir(), scratch + "/config/jxstudio");
    EXPECT_EQ(FoldersTestModeOf(scratch + "/config/jxstudio"), 0700u);
  }
  {
    // An empty value must count as unset, so the search goes on to XDG_CONFIG_HOME and then HOME.
    FoldersTestEnv home("JXSTUDIO_HOME", "");
    FoldersTestEnv config("XDG_CONFIG_HOME", nullptr);
    FoldersTestEnv user("HOME", (scratch + "/user").c_str());
    EXPECT_EQ(JxHomeDir(), scratch + "/user/.config/jxstudio");
  }
  EXPECT_EQ(JxHomeDir(), jxtest::HomeDir().string());
}

TEST(Folders, AnExistingHomeFolderBecomesOwnerOnly) {
  std::string scratch = jxtest::ScratchDir().string();
  std::string open = scratch + "/open";
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  // mkdir's mode is reduced by the umask; chmod makes sure the folder really starts at 0755.
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  {
    FoldersTestEnv home("JXSTUDIO_HOME", open.c_str());
    EXPECT_EQ(JxHomeDir(), open);
  }
  EXPECT_EQ(FoldersTestModeOf(open), 0700u);
}

TEST(Folders, ProgramFolderHoldsTheAssembledData) {
  std::string program = JxProgramDir();
  ASSERT_FALSE(program.empty());
  EXPECT_NE(program.back(), '/');
  struct stat st;
  EXPECT_EQ(stat((program + "/strings").c_str(), &st), 0) << program;
}

TEST(Folders, ModuleFileNameIsTheExecutable) {
  char expected[PATH_MAX] = {};
  // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
  ASSERT_GT(readlink("/proc/self/exe", expected, sizeof expected - 1), 0);
  char path[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
  EXPECT_EQ(n, std::strlen(expected));
  EXPECT_STREQ(path, expected);
  EXPECT_EQ(GetModuleFileName(JxProgramInstance(), path, MAX_PATH), n);

  // Too small: cut, terminated, result = size, ERROR_INSUFFICIENT_BUFFER.
  char small[6];
  std::memset(small, 'x', sizeof small);
  SetLastError(0);
  // Size 5 leaves room for four characters and the terminator, so small[5] must keep its 'x'.
  EXPECT_EQ(GetModuleFileName(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), std::string(expected, 4));
  EXPECT_EQ(small[5], 'x');

  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(uintptr_t{0x1234}), path, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
