// The scratch folders every test binary takes below its test's home folder.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ScratchDir, TheFirstCallGivesAnEmptyFolderBelowTheTestsHome) {
  // What lies at the place already (left by the program under test) goes.
  jxtest::WriteFileText(jxtest::HomeDir() / "movies" / "old.txt", "old");
  const fs::path dir = jxtest::ScratchDir("movies");
  EXPECT_EQ(jxtest::HomeDir() / "movies", dir);
  ASSERT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(jxtest::HomeDir() / "scratch", jxtest::ScratchDir());
}

TEST(ScratchDir, ALaterCallWithTheSameNameGivesTheSameFolderWithWhatTheTestPutIn) {
  const fs::path first = jxtest::ScratchDir("clips");
  jxtest::WriteFileText(first / "a.txt", "a");
  const fs::path other = jxtest::ScratchDir("photos");
  jxtest::WriteFileText(other / "b.txt", "b");
  EXPECT_NE(first, other);
  EXPECT_EQ(first, jxtest::ScratchDir("clips"));
  EXPECT_EQ("a", jxtest::ReadFileText(first / "a.txt"));
  EXPECT_EQ("b", jxtest::ReadFileText(jxtest::ScratchDir("photos") / "b.txt"));
  // A folder the test removed itself is there again, empty.
  fs::remove_all(first);
  EXPECT_TRUE(fs::is_directory(jxtest::ScratchDir("clips")));
  EXPECT_TRUE(fs::is_empty(first));
}

}  // namespace
