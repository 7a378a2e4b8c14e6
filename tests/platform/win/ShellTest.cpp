/*
 * Runs ShellExecute against a small shell script in place of the real opener, and checks both the
 * returned code and the exact arguments the script received. SetUp installs the script and
 * TearDown puts the former opener back. Open makes the call; Opened waits for the script's output
 * file, reads it and removes it, so a test that opens several targets must collect each result
 * before the next call.
 */
#include "platform/win/Shell.h"

#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes its argument count and arguments, one a
// line, to the file named by JX_TEST_OPENER_OUT.
class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    opener_ = jxtest::HomeDir() / "opener";
    out_ = jxtest::HomeDir() / "opened.txt";
    // Opened looks only at whether the output file exists. The script therefore writes under a
    // .tmp name and renames it when complete, so a half-written file is never read.
    jxtest::WriteFileText(opener_, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$JX_TEST_OPENER_OUT.tmp\"\n"
                                   "mv \"$JX_TEST_OPENER_OUT.tmp\" \"$JX_TEST_OPENER_OUT\"\n");
    chmod(opener_.c_str(), 0700);
    setenv("JX_TEST_OPENER_OUT", out_.c_str(), 1);
    previous_ = JxSetShellOpener(opener_.c_str());
  }
  void TearDown() override {
    JxSetShellOpener(previous_.c_str());
    unsetenv("JX_TEST_OPENER_OUT");
  }
  // What the opener received, once it ran.
  std::string Opened() {
    if (!jxtest::PollUntil([&] { return fs::exists(out_); })) return "<not run>";
    std::string text = jxtest::ReadFileText(out_);
    // Without the removal the next poll would find this old output at once.
    fs::remove(out_);
    return text;
  }
  INT_PTR Open(const char* target, const char* operation = "open", const char* parameters = nullptr,
               const char* directory = nullptr) {
    return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, operation, target, parameters, directory, 1));
  }

  fs::path opener_, out_;
  std::string previous_;
};

}  // namespace

TEST_F(ShellTest, AnAddressIsOneArgumentWhateverItHolds) {
  // A shell parsing this text would split it at the blank, run touch and the substitutions, and
  // leave a file named pwned. The leading 1 expected below shows that it arrived as a single
  // argument.
  const char* address = "https://example.com/a b;touch pwned'\"$(id)`id`&x=1|y";
  EXPECT_EQ(Open(address), kShellExecuteDone);
  EXPECT_EQ(Opened(), std::string("1\n") + address + "\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_EQ(Open("mailto:someone@example.com", nullptr), kShellExecuteDone);
  EXPECT_EQ(Opened(), "1\nmailto:someone@example.com\n");
}

TEST_F(ShellTest, OnlyWebAndMailAddressesAndExistingPathsAreOpened) {
  struct Case {
    const char* target;
    const char* operation;
    const char* parameters;
    INT_PTR result;
  };
  // The scheme matches in capitals too, a line break inside an address is refused, and so are
  // parameters given with an address. An unknown operation has its own code, SE_ERR_NOASSOC.
  const Case cases[] = {
      {"file:///etc/passwd", "open", nullptr, SE_ERR_ACCESSDENIED},
      {"javascript:alert(1)", "open", nullptr, SE_ERR_ACCESSDENIED},
      {"HTTPS://example.com/", "open", nullptr, kShellExecuteDone},
      {"https://example.com/\nsecond", "open", nullptr, SE_ERR_ACCESSDENIED},
      {"https://example.com/", "print", nullptr, SE_ERR_NOASSOC},
      {"https://example.com/", "open", "--flag", SE_ERR_ACCESSDENIED},
      {"/nonexistent/file.txt", "open", nullptr, SE_ERR_FNF},
      {"", "open", nullptr, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(Open(c.target, c.operation, c.parameters), c.result);
    if (c.result == kShellExecuteDone) Opened();
  }
}

TEST_F(ShellTest, ALocalPathIsHandedOverAbsolute) {
  fs::path folder = jxtest::ScratchDir("docs");
  // Handed over as it stands, this name would look like an option to the opener. Joined to the
  // directory it begins with the folder's path instead.
  jxtest::WriteFileText(folder / "-rf notes.txt", "x");
  EXPECT_EQ(Open("-rf notes.txt", "open", nullptr, folder.c_str()), kShellExecuteDone);
  EXPECT_EQ(Opened(), "1\n" + (folder / "-rf notes.txt").string() + "\n");
  EXPECT_EQ(Open(folder.c_str()), kShellExecuteDone);
  EXPECT_EQ(Opened(), "1\n" + folder.string() + "\n");
  // The folder exists, so SE_ERR_FNF here comes from the missing opener.
  JxSetShellOpener((jxtest::HomeDir() / "no-such-opener").c_str());
  EXPECT_EQ(Open(folder.c_str()), SE_ERR_FNF);
}
