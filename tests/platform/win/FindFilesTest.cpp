/*
 * Runs the Win32 file search calls against real scratch folders and checks which names match, in
 * what order they come and what each record holds. Most listings go through one helper that walks
 * a search from its first entry to its end and closes it. Handle and descriptor counts are taken
 * before a search and compared afterwards, so a search that leaves something open fails its test.
 * Failed calls are followed at once by a check of the thread's last error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/FindFiles.h"
#include "support/TestSupport.h"

namespace {

// Returns the names in the order the search gave them. An empty list means that the first call
// failed, so the caller learns nothing about the reason from the result alone.
std::vector<std::string> FindListing(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(data.cFileName);
  } while (FindNextFile(h, &data));
  // Read before FindClose, which could change the last error. It tells a listing that ran out from
  // one that broke off early.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  return names;
}

}  // namespace

TEST(FindFiles, WildcardRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "name.*" also matches plain "name", while "*." takes only names without a dot. The é pattern
  // is split into two literals because a "c" right after \xA9 would be read as a further hex
  // digit. The pattern with many "a*" parts can be split over the name in a vast number of ways,
  // so a matcher that tries them all would hang here.
  const Case cases[] = {
      {"*", "anything.txt", true},
      {"*.*", "noextension", true},
      {"*.*", ".", true},
      {"*.txt", "NOTES.TXT", true},
      {"*.txt", "notes.txt.bak", false},
      {"*.TXT", "a.txt", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c",
       "a\xC3\xA9"
       "c",
       true},                                    // "?" is one character, not one byte
      {"\xC3\xA9*", "\xC3\x89T\xC3\x89", true},  // é matches É
      {"name.*", "name", true},
      {"name.*", "name.wav", true},
      {"name.*", "names", false},
      {"*.", "README", true},
      {"*.", "read.me", false},
      {"*.lrf", "take1.LRF", true},
      {"*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"", "x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(JxWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(FindFiles, ListsAFolderWithDotEntriesFirstAndFillsTheRecord) {
  auto dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / "b.TXT", "12345");
  jxtest::WriteFileText(dir / "a.txt", "");
  jxtest::WriteFileText(dir / "C.wav", "");
  std::filesystem::create_directory(dir / "sub.txt");
  size_t handles = JxOpenHandleCount();

  std::string base = dir.string();
  // Plain byte order would put "C.wav" before "a.txt", as 0x43 is less than 0x61; the expected
  // order ignores case.
  EXPECT_EQ(FindListing(base + "/*"), (std::vector<std::string>{".", "..", "a.txt", "b.TXT", "C.wav", "sub.txt"}));
  EXPECT_EQ(FindListing(base + "/*.*").size(), 6u);
  // A backslash separates folder and pattern as well, and the folder "sub.txt" is matched by its
  // name like a file.
  EXPECT_EQ(FindListing(base + "\\*.txt"), (std::vector<std::string>{"a.txt", "b.TXT", "sub.txt"}));
  EXPECT_EQ(JxOpenHandleCount(), handles);

  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile((base + "/b.*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "b.TXT");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  // File times count 100 ns steps from 1601, so the high half is nonzero for any present-day date.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_EQ(data.cAlternateFileName[0], 0);
  FindClose(h);

  // A name without wildcards finds that one entry, a folder included.
  h = FindFirstFile((base + "/sub.txt").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(FindNextFile(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(CloseHandle(h));  // a search is a kernel handle too
}

TEST(FindFiles, FailuresSayWhy) {
  auto dir = jxtest::ScratchDir();
  std::string base = dir.string();
  WIN32_FIND_DATA data;
  EXPECT_EQ(FindFirstFile((base + "/*.none").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFile((base + "/missing.txt").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFile((base + "/nofolder/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirstFile((base + "/").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(FindNextFile(nullptr, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FindFiles, EntriesRemovedDuringTheSearchAreSkipped) {
  auto dir = jxtest::ScratchDir();
  for (const char* n : {"a.x", "b.x", "c.x"}) jxtest::WriteFileText(dir / n, "");
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile((dir.string() + "/*.x").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.x");
  // Removed while the search stands on "a.x", so the next step must pass over "b.x" and still
  // succeed with "c.x".
  std::filesystem::remove(dir / "b.x");
  ASSERT_TRUE(FindNextFile(h, &data));
  EXPECT_STREQ(data.cFileName, "c.x");
  FindClose(h);
}

namespace {

// The iterator's own descriptor is counted too, so only the difference between two calls has a
// meaning.
size_t OpenDescriptorCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace

TEST(FindFiles, NamesComeInOrderOfTheirFoldedLettersAndLinksDescribeTheirTarget) {
  auto dir = jxtest::ScratchDir();
  // Folded: "A" 0x41, "Z" 0x5A, "_" 0x5F, "É" 0xC9, a lone byte 0xFF, "Б" 0x411, "Я" 0x42F.
  const std::vector<std::string> expected{"a.x", "Z.x", "_.x", "\xC3\xA9.x", "\xFF.x", "\xD0\xB1.x", "\xD0\xAF.x"};
  // Written in reverse, so the order of creation cannot pass for the sorted one. "_" after "a"
  // shows that letters fold to upper case: with lower case, "a" would be 0x61 and come after 0x5F.
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) jxtest::WriteFileText(dir / *it, "");
  jxtest::WriteFileText(dir / "target.y", "1234567");
  std::filesystem::create_symlink(dir / "target.y", dir / "link.y");
  const size_t descriptors = OpenDescriptorCount();

  EXPECT_EQ(FindListing(dir.string() + "/*.x"), expected);
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile((dir.string() + "/link.*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "link.y");
  // Seven bytes is the length of the text in "target.y", not the size of the link itself.
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(data.dwReserved0, IO_REPARSE_TAG_SYMLINK);
  EXPECT_TRUE(FindClose(h));
  // A search holds its folder open only while it runs.
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
}
